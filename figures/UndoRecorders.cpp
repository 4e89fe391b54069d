// The recorders of the undo manager: how each packs its value into an item's
// buffer, and what restoring or dropping the item does.

#include "base/values/Temporal.h"
#include "figures/UndoBlobStream.h"
#include "figures/UndoBlock.h"
#include "figures/UndoManager.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace ovl {

namespace {

// Values of fixed size are stored as their bytes, followed by the indexes.
// Texts (strings, characters) are stored as the indexes, a 32-bit byte count
// and the bytes, or as the bytes alone in the plain form.
template <class T>
constexpr bool IsTextValue = std::is_same_v<T, std::string> || std::is_same_v<T, char16_t>;

// Appends the in-memory bytes of Value to the end of Buffer. The copy goes through memcpy because
// the write position need not be aligned for T: an index after a one-byte value starts at offset
// 1.
template <class T> void PutRaw(TBytes& Buffer, const T& Value)
{
    // A type that owns memory, such as std::string, would leave only its internal pointers in the
    // buffer; those values go through PutText instead.
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t At = Buffer.size();
    Buffer.resize(At + sizeof(T));
    std::memcpy(Buffer.data() + At, &Value, sizeof(T));
}

// Counterpart of PutRaw. When the buffer ends before Offset + sizeof(T), the result is the
// value-initialized T, so a short buffer reads as 0 or nullptr and not as stray memory.
template <class T> T GetRaw(const TBytes& Buffer, std::size_t Offset)
{
    T Value{};
    if (Offset + sizeof(T) <= Buffer.size())
        std::memcpy(&Value, Buffer.data() + Offset, sizeof(T));
    return Value;
}

// Writes no terminator, so zero bytes inside the text survive; GetText finds the end of the text
// from the end of the buffer.
void PutText(TBytes& Buffer, const std::string& Value)
{
    Buffer.insert(Buffer.end(), Value.begin(), Value.end());
}

void PutText(TBytes& Buffer, char16_t Value)
{
    PutRaw(Buffer, Value);
}

// Size in bytes, not characters: a char16_t counts as 2.
template <class T> std::int32_t TextSize(const T& Value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return static_cast<std::int32_t>(Value.size());
    else
        return sizeof(T);
}

// Takes a string from Offset to the end of the buffer without looking at the stored byte count.
// That holds only while the text is the last thing in the buffer, so nothing may be appended after
// it.
template <class T> T GetText(const TBytes& Buffer, std::size_t Offset)
{
    if constexpr (std::is_same_v<T, std::string>)
        return Offset <= Buffer.size() ? std::string(Buffer.begin() + Offset, Buffer.end())
                                       : std::string();
    else
        return GetRaw<char16_t>(Buffer, Offset);
}

// The buffer of a value with no, one or two indexes.
template <class T> TBytes EncodeValue(const T& Value, std::initializer_list<std::int32_t> Indexes)
{
    TBytes Buffer;
    // Room for the value, its indexes and a byte count. This is only a hint: sizeof(std::string)
    // says nothing about the text's length, and a long text makes the buffer grow.
    Buffer.reserve(sizeof(T) + 4 * (Indexes.size() + 1));
    // Example: "abc" with index 7 becomes the 4 bytes of 7, the 4 bytes of the count 3, then the 3
    // characters, 11 bytes in all. Without an index it is just the 3 characters.
    if constexpr (IsTextValue<T>) {
        for (std::int32_t Index : Indexes)
            PutRaw(Buffer, Index);
        if (Indexes.size() > 0)
            PutRaw(Buffer, TextSize(Value));
        PutText(Buffer, Value);
    } else {
        // A bool always takes one byte here, whatever sizeof(bool) is. ValueSize must give the
        // same size or the indexes behind it are read from the wrong place.
        if constexpr (std::is_same_v<T, bool>)
            Buffer.push_back(Value ? 1 : 0);
        else
            PutRaw(Buffer, Value);
        for (std::int32_t Index : Indexes)
            PutRaw(Buffer, Index);
    }
    return Buffer;
}

// Bytes that a value of fixed size takes in the buffer, and so the offset of its first index. Not
// meant for texts, whose indexes come first.
template <class T> std::size_t ValueSize()
{
    return std::is_same_v<T, bool> ? 1 : sizeof(T);
}

// Reads back what EncodeValue wrote: the value and IndexCount indexes.
template <class T> T DecodeValue(const TBytes& Buffer, int IndexCount, std::int32_t* Indexes)
{
    if constexpr (IsTextValue<T>) {
        for (int I = 0; I < IndexCount; ++I)
            Indexes[I] = GetRaw<std::int32_t>(Buffer, 4 * I);
        // Skips the indexes and the byte count: the text starts at 8 with one index and at 12 with
        // two. The plain form has neither, so it starts at 0.
        return GetText<T>(Buffer, IndexCount > 0 ? 4 * IndexCount + 4 : 0);
    } else {
        // The indexes follow the value: for a double they lie at offsets 8 and 12, for a bool at 1
        // and 5.
        for (int I = 0; I < IndexCount; ++I)
            Indexes[I] = GetRaw<std::int32_t>(Buffer, ValueSize<T>() + 4 * I);
        if constexpr (std::is_same_v<T, bool>)
            return !Buffer.empty() && Buffer[0] != 0;
        else
            return GetRaw<T>(Buffer, 0);
    }
}

// The pointer lies at the front of the buffer, before any indexes, so one reader serves all three
// object kinds.
TObject* DecodeObject(const TBytes& Buffer)
{
    return GetRaw<TObject*>(Buffer, 0);
}

} // namespace

// Encodes the value at the time of the call, so later changes to the caller's variable do not
// matter. The restore function holds only the setter and decodes the value from the item when it
// runs.
template <class T>
void TUndoManager::RememberValue(TUndoDataType Kind, const T& Value, TUndoSetter<T> UndoMethod,
                                 const TUndoCaption& Caption)
{
    if (!GetEnabled())
        return;
    // Without a setter this stays empty, yet the item is still added with its value.
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Setter = std::move(UndoMethod)](TUndoItem& Item) {
            Setter(DecodeValue<T>(Item.Buffer, 0, nullptr));
        };
    AddUndoItem(Kind, EncodeValue(Value, {}), Caption, std::move(Restore));
}

template <class T>
void TUndoManager::RememberValueIndexed(TUndoDataType Kind, std::int32_t Index, const T& Value,
                                        TUndoSetterIndexed<T> UndoMethod,
                                        const TUndoCaption& Caption)
{
    if (!GetEnabled())
        return;
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Setter = std::move(UndoMethod)](TUndoItem& Item) {
            std::int32_t Indexes[1];
            // Decoding must be a statement of its own: it fills Indexes, and inside the Setter
            // call the compiler could read Indexes[0] before that happened.
            T Value = DecodeValue<T>(Item.Buffer, 1, Indexes);
            Setter(Indexes[0], Value);
        };
    AddUndoItem(Kind, EncodeValue(Value, {Index}), Caption, std::move(Restore));
}

template <class T>
void TUndoManager::RememberValueIndexed2(TUndoDataType Kind, std::int32_t Index1,
                                         std::int32_t Index2, const T& Value,
                                         TUndoSetterIndexed2<T> UndoMethod,
                                         const TUndoCaption& Caption)
{
    if (!GetEnabled())
        return;
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Setter = std::move(UndoMethod)](TUndoItem& Item) {
            std::int32_t Indexes[2];
            // As in the single-index form, decode first and call afterwards; the indexes come back
            // in the order they were encoded, Index1 then Index2.
            T Value = DecodeValue<T>(Item.Buffer, 2, Indexes);
            Setter(Indexes[0], Indexes[1], Value);
        };
    AddUndoItem(Kind, EncodeValue(Value, {Index1, Index2}), Caption, std::move(Restore));
}

// -- Value recorders ----------------------------------------------------------

#define OVL_DEFINE_VALUE_RECORDERS(Plain, Stem, T, Param)                                          \
    void TUndoManager::Remember##Plain(Param Value, TUndoSetter<T> UndoMethod,                     \
                                       const TUndoCaption& UndoCaption)                            \
    {                                                                                              \
        RememberValue<T>(udt##Stem, Value, std::move(UndoMethod), UndoCaption);                    \
    }                                                                                              \
    void TUndoManager::Remember##Stem##Indexed(std::int32_t Index, Param Value,                    \
                                               TUndoSetterIndexed<T> UndoMethod,                   \
                                               const TUndoCaption& UndoCaption)                    \
    {                                                                                              \
        RememberValueIndexed<T>(udt##Stem##Indexed, Index, Value, std::move(UndoMethod),           \
                                UndoCaption);                                                      \
    }                                                                                              \
    void TUndoManager::Remember##Stem##Indexed2(std::int32_t Index1, std::int32_t Index2,          \
                                                Param Value, TUndoSetterIndexed2<T> UndoMethod,    \
                                                const TUndoCaption& UndoCaption)                   \
    {                                                                                              \
        RememberValueIndexed2<T>(udt##Stem##Indexed2, Index1, Index2, Value,                       \
                                 std::move(UndoMethod), UndoCaption);                              \
    }
// Each entry of the list yields three methods. FontStyle with the stem FontStyles, for instance,
// gives RememberFontStyle, RememberFontStylesIndexed and RememberFontStylesIndexed2 with the kinds
// udtFontStyles, udtFontStylesIndexed and udtFontStylesIndexed2. A new type therefore needs its
// three kinds in TUndoDataType too.
OVL_UNDO_VALUE_TYPES(OVL_DEFINE_VALUE_RECORDERS)
#undef OVL_DEFINE_VALUE_RECORDERS

// -- Other recorders ----------------------------------------------------------

void TUndoManager::RememberMethod(TUndoMethod UndoMethod, const TUndoCaption& UndoCaption)
{
    // With no value to keep, an item without a method would hold nothing, so none is added.
    if (!UndoMethod)
        return;
    AddUndoItem(udtMethod, {}, UndoCaption,
                [Method = std::move(UndoMethod)](TUndoItem&) { Method(); });
}

// Copies the Size bytes into the item. Later calls of UndoMethod and FreeMethod receive the
// address of that copy, not the caller's pointer, so they must work from the contents. Only the
// disabled branch passes the original pointer.
void TUndoManager::RememberBuffer(const void* Buffer, std::int32_t Size,
                                  TUndoMethodBuffer UndoMethod, TFreeMethod FreeMethod,
                                  const TUndoCaption& UndoCaption)
{
    if (!GetEnabled()) {
        // The caller handed the data over: nothing keeps it now.
        if (FreeMethod)
            FreeMethod(Buffer, Size);
        return;
    }
    if (Size < 0)
        throw EUndoException(SUndoNegativeSize);
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
            Method(Item.Buffer.data(), static_cast<std::int32_t>(Item.Buffer.size()));
            // Cleared only after Method has returned. If Method throws, the free method stays with
            // the item and can still release the data.
            Item.FreeMethod = nullptr;
        };
    std::function<void(TUndoItem&)> Free;
    // An empty buffer gets no free method, although restoring it still calls UndoMethod with a
    // size of 0.
    if (FreeMethod && Size > 0)
        Free = [Method = FreeMethod](TUndoItem& Item) {
            Method(Item.Buffer.data(), static_cast<std::int32_t>(Item.Buffer.size()));
        };
    const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
    // Buffer is not read when Size is 0, so it may be null then.
    TBytes Copy = Size > 0 ? TBytes(Bytes, Bytes + Size) : TBytes();
    AddUndoItem(udtBuffer, std::move(Copy), UndoCaption, std::move(Restore), std::move(Free));
}

void TUndoManager::RememberStream(TBytesStream* Stream, TUndoMethodStream UndoMethod,
                                  const TUndoCaption& UndoCaption)
{
    if (!Stream || !GetEnabled())
        return;
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
            // The method reads from a temporary stream built from the item's bytes; the caller's
            // stream is not kept and need not outlive the recording.
            TBytesStream Copy(Item.Buffer);
            Method(Copy);
        };
    AddUndoItem(udtStream, Stream->Bytes(), UndoCaption, std::move(Restore));
}

// Records the item first and returns its still empty stream for the caller to fill. The caller
// only borrows the pointer: the stream dies when the item is restored or dropped. The result is
// nullptr when nothing was recorded.
THandleStream* TUndoManager::RememberBlob(TUndoMethodBlob UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    if (!GetEnabled())
        return nullptr;
    if (!UndoMethod)
        throw EUndoException(SUndoNoMethod);
    // In memory, not a temporary file: a history of thousands of element
    // edits would hold a descriptor each.
    auto Stream = std::make_unique<TUndoBlobStream>();
    THandleStream* Result = Stream.get();
    TBytes Buffer;
    // The buffer holds only the stream's address, so what the caller writes later reaches the item
    // without another call.
    PutRaw(Buffer, Stream.get());
    auto Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
        // Ownership leaves the item before Method runs: the stream is deleted on return or on an
        // exception, and clearing FreeMethod prevents a second deletion.
        std::unique_ptr<TUndoBlobStream> Owned(GetRaw<TUndoBlobStream*>(Item.Buffer, 0));
        Item.FreeMethod = nullptr;
        // The caller's writing left the position behind the data.
        Owned->SetPosition(0);
        Method(*Owned);
    };
    auto Free = [](TUndoItem& Item) { delete GetRaw<TUndoBlobStream*>(Item.Buffer, 0); };
    // If the item is not added, Stream still owns the blob and deletes it on return.
    if (!AddUndoItem(udtBlob, std::move(Buffer), UndoCaption, std::move(Restore), std::move(Free)))
        return nullptr;
    Stream.release(); // the item owns it now
    return Result;
}

// Returns the name of a temporary file for the caller to write, or an empty string when nothing
// was recorded. The item stores the name, not the contents, so the file must stay in place until
// the restore.
std::string TUndoManager::RememberFile(TUndoMethodFile UndoMethod, const std::string& Extension,
                                       const TUndoCaption& UndoCaption)
{
    if (!GetEnabled())
        return {};
    if (!UndoMethod)
        throw EUndoException(SUndoNoMethod);
    const std::string FileName = Temporal::GetTmpFileName("MEM", Extension);
    auto Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
        const std::string Name(Item.Buffer.begin(), Item.Buffer.end());
        Item.FreeMethod = nullptr;
        // The file goes whether Method succeeds or throws, since the cleared FreeMethod will no
        // longer remove it.
        try {
            Method(Name);
        } catch (...) {
            std::remove(Name.c_str());
            throw;
        }
        std::remove(Name.c_str());
    };
    auto Free = [](TUndoItem& Item) {
        const std::string Name(Item.Buffer.begin(), Item.Buffer.end());
        std::remove(Name.c_str());
    };
    bool Recorded = false;
    // Until the item exists nothing else would delete the file, so both an exception and a refusal
    // remove it here.
    try {
        Recorded = AddUndoItem(udtFile, TBytes(FileName.begin(), FileName.end()), UndoCaption,
                               std::move(Restore), std::move(Free));
    } catch (...) {
        std::remove(FileName.c_str());
        throw;
    }
    if (!Recorded) {
        std::remove(FileName.c_str());
        return {};
    }
    return FileName;
}

// Common part of the three object recorders. The buffer holds the pointer followed by the indexes,
// but restoring reads only the pointer, because the setter already carries its indexes.
void TUndoManager::RememberObjectItem(TUndoDataType Kind, TObject* Value, const TBytes& Indexes,
                                      std::function<void(TObject*)> Setter, bool AutoFree,
                                      const TUndoCaption& Caption)
{
    // With AutoFree the object belongs to this call from the start, so an early return, an
    // exception or a refused item deletes it. Without AutoFree the guard is empty and ownership
    // stays with the caller.
    std::unique_ptr<TObject> Owned(AutoFree ? Value : nullptr);
    if (!GetEnabled())
        return; // an owned object goes at once
    TBytes Buffer;
    PutRaw(Buffer, Value);
    Buffer.insert(Buffer.end(), Indexes.begin(), Indexes.end());
    std::function<void(TUndoItem&)> Restore;
    if (Setter)
        Restore = [Method = std::move(Setter)](TUndoItem& Item) {
            // The setter owns the object from the call on.
            Item.FreeMethod = nullptr;
            Method(DecodeObject(Item.Buffer));
        };
    std::function<void(TUndoItem&)> Free;
    // Without AutoFree there is no free method, and dropping the item leaves the object alone.
    if (AutoFree)
        Free = [](TUndoItem& Item) { delete DecodeObject(Item.Buffer); };
    // The guard lets go only once the item has taken over the deletion.
    if (AddUndoItem(Kind, std::move(Buffer), Caption, std::move(Restore), std::move(Free)))
        Owned.release();
}

void TUndoManager::RememberObject(TObject* Value, TUndoMethodObject UndoMethod, bool AutoFree,
                                  const TUndoCaption& UndoCaption)
{
    RememberObjectItem(udtObject, Value, {}, std::move(UndoMethod), AutoFree, UndoCaption);
}

void TUndoManager::RememberObjectIndexed(std::int32_t Index, TObject* Value,
                                         TUndoMethodObjectIndexed UndoMethod, bool AutoFree,
                                         const TUndoCaption& UndoCaption)
{
    std::function<void(TObject*)> Setter;
    // Wrapped only when a method was given. A lambda around an empty method would look like a
    // valid setter to RememberObjectItem and throw std::bad_function_call on restore.
    if (UndoMethod)
        Setter = [Index, Method = std::move(UndoMethod)](TObject* Object) {
            Method(Index, Object);
        };
    TBytes Indexes;
    PutRaw(Indexes, Index);
    RememberObjectItem(udtObjectIndexed, Value, Indexes, std::move(Setter), AutoFree, UndoCaption);
}

void TUndoManager::RememberObjectIndexed2(std::int32_t Index1, std::int32_t Index2, TObject* Value,
                                          TUndoMethodObjectIndexed2 UndoMethod, bool AutoFree,
                                          const TUndoCaption& UndoCaption)
{
    std::function<void(TObject*)> Setter;
    if (UndoMethod)
        Setter = [Index1, Index2, Method = std::move(UndoMethod)](TObject* Object) {
            Method(Index1, Index2, Object);
        };
    // With 8-byte pointers Index1 lands at offset 8 of the item's buffer and Index2 at 12.
    TBytes Indexes;
    PutRaw(Indexes, Index1);
    PutRaw(Indexes, Index2);
    RememberObjectItem(udtObjectIndexed2, Value, Indexes, std::move(Setter), AutoFree, UndoCaption);
}

void TUndoManager::RememberUnknownItem(TUndoDataType Kind, const ComPtr<IUnknown>& Value,
                                       const TBytes& Indexes, TUndoMethodUnknown Setter,
                                       const TUndoCaption& Caption)
{
    if (!GetEnabled())
        return;
    TBytes Buffer;
    // The bare address, which adds no reference of its own; restoring uses Held and never reads it
    // back.
    PutRaw(Buffer, Value.get());
    Buffer.insert(Buffer.end(), Indexes.begin(), Indexes.end());
    std::function<void(TUndoItem&)> Restore;
    // The restore method keeps the item's reference: dropping the item drops
    // the method and with it the reference.
    if (Setter)
        Restore = [Held = Value, Method = std::move(Setter)](TUndoItem&) { Method(Held); };
    // No free method is passed, as destroying the restore function already releases the interface.
    AddUndoItem(Kind, std::move(Buffer), Caption, std::move(Restore), nullptr);
}

void TUndoManager::RememberUnknown(const ComPtr<IUnknown>& Value, TUndoMethodUnknown UndoMethod,
                                   const TUndoCaption& UndoCaption)
{
    RememberUnknownItem(udtUnknown, Value, {}, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberUnknownIndexed(std::int32_t Index, const ComPtr<IUnknown>& Value,
                                          TUndoMethodUnknownIndexed UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    TUndoMethodUnknown Setter;
    // An empty method must stay an empty Setter here as well, so that RememberUnknownItem sees
    // there is nothing to call.
    if (UndoMethod)
        Setter = [Index, Method = std::move(UndoMethod)](const ComPtr<IUnknown>& Interface) {
            Method(Index, Interface);
        };
    TBytes Indexes;
    PutRaw(Indexes, Index);
    RememberUnknownItem(udtUnknownIndexed, Value, Indexes, std::move(Setter), UndoCaption);
}

void TUndoManager::RememberUnknownIndexed2(std::int32_t Index1, std::int32_t Index2,
                                           const ComPtr<IUnknown>& Value,
                                           TUndoMethodUnknownIndexed2 UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    TUndoMethodUnknown Setter;
    if (UndoMethod)
        Setter = [Index1, Index2, Method = std::move(UndoMethod)](
                     const ComPtr<IUnknown>& Interface) { Method(Index1, Index2, Interface); };
    TBytes Indexes;
    PutRaw(Indexes, Index1);
    PutRaw(Indexes, Index2);
    RememberUnknownItem(udtUnknownIndexed2, Value, Indexes, std::move(Setter), UndoCaption);
}

// Throws EListError unless Index lies in 0 to Count - 1: a Count of 3 accepts 0, 1 and 2, a Count
// of 0 accepts nothing.
void TUndoManager::CheckListIndex(std::size_t Count, std::int32_t Index)
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (Index < 0 || static_cast<std::size_t>(Index) >= Count)
        throw EListError(Format(SListIndexError, Index));
}

} // namespace ovl
