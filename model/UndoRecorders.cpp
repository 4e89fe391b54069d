// The recorders of the undo manager: how each packs its value into an item's
// buffer, and what restoring or dropping the item does.

#include "base/Temporal.h"
#include "model/UndoBlock.h"
#include "model/UndoManager.h"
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

// Appends the object's memory as it stands, so the byte order and any padding are those of the
// running program. The result suits a buffer read back by the same program, not a format to
// exchange. Successive calls lay values end to end without alignment gaps, and GetRaw has to be
// given matching offsets.
template <class T> void PutRaw(TBytes& Buffer, const T& Value)
{
    // Stops the build for types such as std::string, whose bytes hold pointers that would dangle
    // once the source object is gone. Such a type needs its own PutText and GetText handling.
    static_assert(std::is_trivially_copyable_v<T>);
    // The old size has to be taken before the resize, since it is the offset at which the new
    // bytes start.
    const std::size_t At = Buffer.size();
    Buffer.resize(At + sizeof(T));
    std::memcpy(Buffer.data() + At, &Value, sizeof(T));
}

// The counterpart of PutRaw. The caller supplies the type and the offset, as the buffer itself
// carries no description of its contents.
template <class T> T GetRaw(const TBytes& Buffer, std::size_t Offset)
{
    // Value-initialised so that a buffer too short for the read yields zero, or a null pointer,
    // instead of indeterminate bytes.
    T Value{};
    // Copying with memcpy lets a value start at an odd offset, as the index behind a one-byte bool
    // does. A cast pointer would need proper alignment there.
    if (Offset + sizeof(T) <= Buffer.size())
        std::memcpy(&Value, Buffer.data() + Offset, sizeof(T));
    return Value;
}

// Adds the characters without a terminator or a length. In the plain form the end of the buffer
// marks the end of the text; in the indexed forms EncodeValue writes the count first.
void PutText(TBytes& Buffer, const std::string& Value)
{
    Buffer.insert(Buffer.end(), Value.begin(), Value.end());
}

// A character is one 16-bit unit, so it takes two bytes, the same number that TextSize reports for
// it.
void PutText(TBytes& Buffer, char16_t Value)
{
    PutRaw(Buffer, Value);
}

// Counts bytes, not characters: a string holding one two-byte UTF-8 character gives 2, and a
// char16_t gives 2 as well. The result must stay a 32-bit integer, because EncodeValue writes it
// with PutRaw and DecodeValue skips exactly four bytes for it.
template <class T> std::int32_t TextSize(const T& Value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return static_cast<std::int32_t>(Value.size());
    else
        return sizeof(T);
}

// A string runs from Offset to the end of the buffer, so text has to be the last thing in it; the
// stored count is not consulted. An offset equal to the buffer size gives an empty string, and one
// past the end does too, instead of forming an invalid iterator range.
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
    // The two layouts differ in order. The integer 5 with index 3 becomes the value in bytes 0 to
    // 3 and the index in bytes 4 to 7. The string "AB" with index 3 becomes the index in bytes 0
    // to 3, the count 2 in bytes 4 to 7 and the letters in bytes 8 and 9. DecodeValue repeats
    // these offsets, so a change here needs the same change there.
    TBytes Buffer;
    // Just a capacity hint. For a string, sizeof(T) is the size of the string object and not of
    // its text, so a long text still makes the buffer grow.
    Buffer.reserve(sizeof(T) + 4 * (Indexes.size() + 1));
    if constexpr (IsTextValue<T>) {
        for (std::int32_t Index : Indexes)
            PutRaw(Buffer, Index);
        // The plain form omits the count, which is why DecodeValue starts reading at offset 0 when
        // IndexCount is 0.
        if (Indexes.size() > 0)
            PutRaw(Buffer, TextSize(Value));
        PutText(Buffer, Value);
    } else {
        // A bool is normalised to a single 0 or 1 byte, so its stored size does not depend on
        // sizeof(bool). ValueSize makes the same exception.
        if constexpr (std::is_same_v<T, bool>)
            Buffer.push_back(Value ? 1 : 0);
        else
            PutRaw(Buffer, Value);
        for (std::int32_t Index : Indexes)
            PutRaw(Buffer, Index);
    }
    return Buffer;
}

// Gives the offset of the first index behind a value of fixed size. It has to agree with the
// number of bytes EncodeValue writes for T: 1 for bool, 8 for a double.
template <class T> std::size_t ValueSize()
{
    return std::is_same_v<T, bool> ? 1 : sizeof(T);
}

// Reads back what EncodeValue wrote: the value and IndexCount indexes.
template <class T> T DecodeValue(const TBytes& Buffer, int IndexCount, std::int32_t* Indexes)
{
    // IndexCount must equal the number of indexes given to EncodeValue, as the buffer does not
    // record it. Indexes needs room for that many entries and may be null when the count is 0,
    // since the loops then do not run.
    if constexpr (IsTextValue<T>) {
        for (int I = 0; I < IndexCount; ++I)
            Indexes[I] = GetRaw<std::int32_t>(Buffer, 4 * I);
        // Skips the indexes and the four-byte count: one index puts the text at 4 * 1 + 4 = 8, two
        // put it at 12.
        return GetText<T>(Buffer, IndexCount > 0 ? 4 * IndexCount + 4 : 0);
    } else {
        // Indexes follow the value here. For a double with two indexes they are read at 8 + 0 = 8
        // and 8 + 4 = 12.
        for (int I = 0; I < IndexCount; ++I)
            Indexes[I] = GetRaw<std::int32_t>(Buffer, ValueSize<T>() + 4 * I);
        // An empty buffer reads as false, in line with the zero that GetRaw returns for a read
        // that does not fit.
        if constexpr (std::is_same_v<T, bool>)
            return !Buffer.empty() && Buffer[0] != 0;
        else
            return GetRaw<T>(Buffer, 0);
    }
}

// Recovers the address that RememberObjectItem put at the front of the buffer. It works for the
// indexed kinds too, because the indexes come after the pointer. The call transfers no ownership;
// the restore and free steps decide that.
TObject* DecodeObject(const TBytes& Buffer)
{
    return GetRaw<TObject*>(Buffer, 0);
}

} // namespace

// Value is what the setter will receive on restoring, so callers pass the state to return to,
// normally the one before their change. The value is encoded during the call and can be altered
// afterwards. As the template body lives in this source file, other source files can link only to
// the instantiations made here.
template <class T>
void TUndoManager::RememberValue(TUndoDataType Kind, const T& Value, TUndoSetter<T> UndoMethod,
                                 const TUndoCaption& Caption)
{
    if (!GetEnabled())
        return;
    // Stays empty when there is no setter, yet the item is still added with its value. Wrapping an
    // empty setter in the lambda would instead make Restore look callable.
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Setter = std::move(UndoMethod)](TUndoItem& Item) {
            // Decodes from the item passed in at restore time, not from a captured copy, so the
            // buffer is the sole holder of the value.
            Setter(DecodeValue<T>(Item.Buffer, 0, nullptr));
        };
    AddUndoItem(Kind, EncodeValue(Value, {}), Caption, std::move(Restore));
}

// Works like RememberValue, with one index stored in the buffer beside the value. The setter gets
// the index first and the value second, whichever order the layout uses.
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
            // The count 1 matches the single index encoded below. Decoding has to finish before
            // the setter call, because the same call fills Indexes.
            T Value = DecodeValue<T>(Item.Buffer, 1, Indexes);
            Setter(Indexes[0], Value);
        };
    AddUndoItem(Kind, EncodeValue(Value, {Index}), Caption, std::move(Restore));
}

// The form for two indexes. Their order is kept throughout: Index1 is written first, comes back as
// Indexes[0] and is the setter's first argument.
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
            // The count 2 sets the text offset to 12 and fills both entries. With a count of 1, a
            // string would start inside the second index or the byte count.
            T Value = DecodeValue<T>(Item.Buffer, 2, Indexes);
            Setter(Indexes[0], Indexes[1], Value);
        };
    AddUndoItem(Kind, EncodeValue(Value, {Index1, Index2}), Caption, std::move(Restore));
}

// -- Value recorders ----------------------------------------------------------

void TUndoManager::RememberGuid(const TGUID& Value, TUndoSetter<TGUID> UndoMethod,
                                const TUndoCaption& UndoCaption)
{
    // Kind labels the item, while the template argument decides the byte layout. Nothing in the
    // decoding compares the two, so each wrapper has to pass a matching pair.
    RememberValue<TGUID>(udtGuid, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberGuidIndexed(std::int32_t Index, const TGUID& Value,
                                       TUndoSetterIndexed<TGUID> UndoMethod,
                                       const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TGUID>(udtGuidIndexed, Index, Value, std::move(UndoMethod), UndoCaption);
}

// A GUID takes 16 bytes, so the indexes lie at 16 and 20 and the buffer is 24 bytes long.
void TUndoManager::RememberGuidIndexed2(std::int32_t Index1, std::int32_t Index2,
                                        const TGUID& Value, TUndoSetterIndexed2<TGUID> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TGUID>(udtGuidIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                 UndoCaption);
}

// The plain form is a one-byte buffer, 1 for true and 0 for false.
void TUndoManager::RememberBoolean(bool Value, TUndoSetter<bool> UndoMethod,
                                   const TUndoCaption& UndoCaption)
{
    RememberValue<bool>(udtBoolean, Value, std::move(UndoMethod), UndoCaption);
}

// The index starts at offset 1, directly behind the flag, for a total of five bytes.
void TUndoManager::RememberBooleanIndexed(std::int32_t Index, bool Value,
                                          TUndoSetterIndexed<bool> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<bool>(udtBooleanIndexed, Index, Value, std::move(UndoMethod), UndoCaption);
}

// For true with the indexes 2 and 7, byte 0 is 1, the 2 starts at offset 1 and the 7 at offset 5,
// nine bytes in all.
void TUndoManager::RememberBooleanIndexed2(std::int32_t Index1, std::int32_t Index2, bool Value,
                                           TUndoSetterIndexed2<bool> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<bool>(udtBooleanIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                UndoCaption);
}

// Takes the same single byte as a bool but keeps its full range: 200 comes back as 200, whereas
// the bool path would reduce it to 1.
void TUndoManager::RememberByte(std::uint8_t Value, TUndoSetter<std::uint8_t> UndoMethod,
                                const TUndoCaption& UndoCaption)
{
    RememberValue<std::uint8_t>(udtByte, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberByteIndexed(std::int32_t Index, std::uint8_t Value,
                                       TUndoSetterIndexed<std::uint8_t> UndoMethod,
                                       const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<std::uint8_t>(udtByteIndexed, Index, Value, std::move(UndoMethod),
                                       UndoCaption);
}

// The indexes lie at 1 and 5 as for a bool, here because sizeof(std::uint8_t) is 1 and not through
// the exception in ValueSize.
void TUndoManager::RememberByteIndexed2(std::int32_t Index1, std::int32_t Index2,
                                        std::uint8_t Value,
                                        TUndoSetterIndexed2<std::uint8_t> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<std::uint8_t>(udtByteIndexed2, Index1, Index2, Value,
                                        std::move(UndoMethod), UndoCaption);
}

// Stored as four bytes with the sign kept, so -1 is restored as -1.
void TUndoManager::RememberInteger(std::int32_t Value, TUndoSetter<std::int32_t> UndoMethod,
                                   const TUndoCaption& UndoCaption)
{
    RememberValue<std::int32_t>(udtInteger, Value, std::move(UndoMethod), UndoCaption);
}

// Index and value have the same type, so exchanging them at a call compiles without complaint. The
// index is the first argument, although the value comes first in the buffer.
void TUndoManager::RememberIntegerIndexed(std::int32_t Index, std::int32_t Value,
                                          TUndoSetterIndexed<std::int32_t> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<std::int32_t>(udtIntegerIndexed, Index, Value, std::move(UndoMethod),
                                       UndoCaption);
}

// With the indexes 1 and 2 and the value 9, the buffer holds 9, 1, 2 and the setter is called with
// 1, 2, 9. All three are 32-bit integers, so the compiler cannot notice a wrong order.
void TUndoManager::RememberIntegerIndexed2(std::int32_t Index1, std::int32_t Index2,
                                           std::int32_t Value,
                                           TUndoSetterIndexed2<std::int32_t> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<std::int32_t>(udtIntegerIndexed2, Index1, Index2, Value,
                                        std::move(UndoMethod), UndoCaption);
}

// Has the size of an integer item but is decoded as unsigned: 4294967295 comes back as that number
// and not as -1.
void TUndoManager::RememberCardinal(std::uint32_t Value, TUndoSetter<std::uint32_t> UndoMethod,
                                    const TUndoCaption& UndoCaption)
{
    RememberValue<std::uint32_t>(udtCardinal, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberCardinalIndexed(std::int32_t Index, std::uint32_t Value,
                                           TUndoSetterIndexed<std::uint32_t> UndoMethod,
                                           const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<std::uint32_t>(udtCardinalIndexed, Index, Value, std::move(UndoMethod),
                                        UndoCaption);
}

void TUndoManager::RememberCardinalIndexed2(std::int32_t Index1, std::int32_t Index2,
                                            std::uint32_t Value,
                                            TUndoSetterIndexed2<std::uint32_t> UndoMethod,
                                            const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<std::uint32_t>(udtCardinalIndexed2, Index1, Index2, Value,
                                         std::move(UndoMethod), UndoCaption);
}

// The colour is stored in its own representation, with no conversion on the way in or out, so the
// setter receives the very value that was recorded.
void TUndoManager::RememberColor(TColor Value, TUndoSetter<TColor> UndoMethod,
                                 const TUndoCaption& UndoCaption)
{
    RememberValue<TColor>(udtColor, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberColorIndexed(std::int32_t Index, TColor Value,
                                        TUndoSetterIndexed<TColor> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TColor>(udtColorIndexed, Index, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberColorIndexed2(std::int32_t Index1, std::int32_t Index2, TColor Value,
                                         TUndoSetterIndexed2<TColor> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TColor>(udtColorIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                  UndoCaption);
}

// The bytes of the float are copied and no text conversion takes place, so restoring introduces no
// rounding.
void TUndoManager::RememberSingle(float Value, TUndoSetter<float> UndoMethod,
                                  const TUndoCaption& UndoCaption)
{
    RememberValue<float>(udtSingle, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberSingleIndexed(std::int32_t Index, float Value,
                                         TUndoSetterIndexed<float> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<float>(udtSingleIndexed, Index, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberSingleIndexed2(std::int32_t Index1, std::int32_t Index2, float Value,
                                          TUndoSetterIndexed2<float> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<float>(udtSingleIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                 UndoCaption);
}

// Eight bytes, copied without rounding like a float. Passing a double through RememberSingle
// instead would lose precision before the value reached the buffer.
void TUndoManager::RememberDouble(double Value, TUndoSetter<double> UndoMethod,
                                  const TUndoCaption& UndoCaption)
{
    RememberValue<double>(udtDouble, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberDoubleIndexed(std::int32_t Index, double Value,
                                         TUndoSetterIndexed<double> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<double>(udtDoubleIndexed, Index, Value, std::move(UndoMethod),
                                 UndoCaption);
}

// The value fills bytes 0 to 7 and the indexes start at 8 and 12, giving 16 bytes.
void TUndoManager::RememberDoubleIndexed2(std::int32_t Index1, std::int32_t Index2, double Value,
                                          TUndoSetterIndexed2<double> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<double>(udtDoubleIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                  UndoCaption);
}

// The buffer is the text alone. Zero bytes inside the string survive, because the length comes
// from the buffer and not from a terminator. An empty string gives an empty buffer and is restored
// as an empty string.
void TUndoManager::RememberString(const std::string& Value, TUndoSetter<std::string> UndoMethod,
                                  const TUndoCaption& UndoCaption)
{
    RememberValue<std::string>(udtString, Value, std::move(UndoMethod), UndoCaption);
}

// Uses the text layout with the index in front. For an empty string the buffer is still eight
// bytes, the index and a count of 0, and the read at offset 8 equals the size and gives an empty
// string.
void TUndoManager::RememberStringIndexed(std::int32_t Index, const std::string& Value,
                                         TUndoSetterIndexed<std::string> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<std::string>(udtStringIndexed, Index, Value, std::move(UndoMethod),
                                      UndoCaption);
}

// Two indexes and the count occupy 12 bytes, so "AB" makes a buffer of 14 bytes with its first
// letter at offset 12.
void TUndoManager::RememberStringIndexed2(std::int32_t Index1, std::int32_t Index2,
                                          const std::string& Value,
                                          TUndoSetterIndexed2<std::string> UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<std::string>(udtStringIndexed2, Index1, Index2, Value,
                                       std::move(UndoMethod), UndoCaption);
}

// Holds one UTF-16 unit. A character that needs a surrogate pair does not fit into one item of
// this kind; RememberString takes text of any length.
void TUndoManager::RememberChar(char16_t Value, TUndoSetter<char16_t> UndoMethod,
                                const TUndoCaption& UndoCaption)
{
    RememberValue<char16_t>(udtChar, Value, std::move(UndoMethod), UndoCaption);
}

// A character counts as text, so the index comes before it, unlike the numeric kinds. The buffer
// is 4 bytes of index, 4 of count (the value 2) and 2 of character, ten in total.
void TUndoManager::RememberCharIndexed(std::int32_t Index, char16_t Value,
                                       TUndoSetterIndexed<char16_t> UndoMethod,
                                       const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<char16_t>(udtCharIndexed, Index, Value, std::move(UndoMethod),
                                   UndoCaption);
}

// The character lies at offset 12 and the buffer is 14 bytes long, the same shape as a two-byte
// string with two indexes.
void TUndoManager::RememberCharIndexed2(std::int32_t Index1, std::int32_t Index2, char16_t Value,
                                        TUndoSetterIndexed2<char16_t> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<char16_t>(udtCharIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                    UndoCaption);
}

// Encoded exactly as RememberByte does it; the kind is what tells the two items apart. The set of
// styles has to fit into one byte.
void TUndoManager::RememberFontStyle(std::uint8_t Value, TUndoSetter<std::uint8_t> UndoMethod,
                                     const TUndoCaption& UndoCaption)
{
    RememberValue<std::uint8_t>(udtFontStyles, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberFontStylesIndexed(std::int32_t Index, std::uint8_t Value,
                                             TUndoSetterIndexed<std::uint8_t> UndoMethod,
                                             const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<std::uint8_t>(udtFontStylesIndexed, Index, Value, std::move(UndoMethod),
                                       UndoCaption);
}

void TUndoManager::RememberFontStylesIndexed2(std::int32_t Index1, std::int32_t Index2,
                                              std::uint8_t Value,
                                              TUndoSetterIndexed2<std::uint8_t> UndoMethod,
                                              const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<std::uint8_t>(udtFontStylesIndexed2, Index1, Index2, Value,
                                        std::move(UndoMethod), UndoCaption);
}

// Again one byte, set apart from RememberByte and RememberFontStyle by its kind alone. The three
// setters have the same signature, so the compiler does not catch a setter meant for another of
// them.
void TUndoManager::RememberFontCharset(std::uint8_t Value, TUndoSetter<std::uint8_t> UndoMethod,
                                       const TUndoCaption& UndoCaption)
{
    RememberValue<std::uint8_t>(udtFontCharset, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberFontCharsetIndexed(std::int32_t Index, std::uint8_t Value,
                                              TUndoSetterIndexed<std::uint8_t> UndoMethod,
                                              const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<std::uint8_t>(udtFontCharsetIndexed, Index, Value, std::move(UndoMethod),
                                       UndoCaption);
}

void TUndoManager::RememberFontCharsetIndexed2(std::int32_t Index1, std::int32_t Index2,
                                               std::uint8_t Value,
                                               TUndoSetterIndexed2<std::uint8_t> UndoMethod,
                                               const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<std::uint8_t>(udtFontCharsetIndexed2, Index1, Index2, Value,
                                        std::move(UndoMethod), UndoCaption);
}

// The structure is stored whole, as sizeof(TPoint) bytes, and its indexed forms put the indexes
// directly behind it. A member that is not trivially copyable would stop the build in PutRaw.
void TUndoManager::RememberPoint(const TPoint& Value, TUndoSetter<TPoint> UndoMethod,
                                 const TUndoCaption& UndoCaption)
{
    RememberValue<TPoint>(udtPoint, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberPointIndexed(std::int32_t Index, const TPoint& Value,
                                        TUndoSetterIndexed<TPoint> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TPoint>(udtPointIndexed, Index, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberPointIndexed2(std::int32_t Index1, std::int32_t Index2,
                                         const TPoint& Value,
                                         TUndoSetterIndexed2<TPoint> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TPoint>(udtPointIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                  UndoCaption);
}

// The offset of the indexes is computed from sizeof, so a change to the fields of TModelPoint
// moves them in the encoder and the decoder alike, without an edit here.
void TUndoManager::RememberModelPoint(const TModelPoint& Value, TUndoSetter<TModelPoint> UndoMethod,
                                      const TUndoCaption& UndoCaption)
{
    RememberValue<TModelPoint>(udtModelPoint, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberModelPointIndexed(std::int32_t Index, const TModelPoint& Value,
                                             TUndoSetterIndexed<TModelPoint> UndoMethod,
                                             const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TModelPoint>(udtModelPointIndexed, Index, Value, std::move(UndoMethod),
                                      UndoCaption);
}

void TUndoManager::RememberModelPointIndexed2(std::int32_t Index1, std::int32_t Index2,
                                              const TModelPoint& Value,
                                              TUndoSetterIndexed2<TModelPoint> UndoMethod,
                                              const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TModelPoint>(udtModelPointIndexed2, Index1, Index2, Value,
                                       std::move(UndoMethod), UndoCaption);
}

// The three forms differ in the kind, the setter's signature and the number of indexes; the bytes
// of the point itself are the same in each.
void TUndoManager::RememberDoublePoint3D(const TDoublePoint3D& Value,
                                         TUndoSetter<TDoublePoint3D> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValue<TDoublePoint3D>(udtDoublePoint3D, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberDoublePoint3DIndexed(std::int32_t Index, const TDoublePoint3D& Value,
                                                TUndoSetterIndexed<TDoublePoint3D> UndoMethod,
                                                const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TDoublePoint3D>(udtDoublePoint3DIndexed, Index, Value,
                                         std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberDoublePoint3DIndexed2(std::int32_t Index1, std::int32_t Index2,
                                                 const TDoublePoint3D& Value,
                                                 TUndoSetterIndexed2<TDoublePoint3D> UndoMethod,
                                                 const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TDoublePoint3D>(udtDoublePoint3DIndexed2, Index1, Index2, Value,
                                          std::move(UndoMethod), UndoCaption);
}

// Value is taken by reference but encoded before the call returns, so a temporary or a local
// rectangle may be passed.
void TUndoManager::RememberRect(const TRect& Value, TUndoSetter<TRect> UndoMethod,
                                const TUndoCaption& UndoCaption)
{
    RememberValue<TRect>(udtRect, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberRectIndexed(std::int32_t Index, const TRect& Value,
                                       TUndoSetterIndexed<TRect> UndoMethod,
                                       const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TRect>(udtRectIndexed, Index, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberRectIndexed2(std::int32_t Index1, std::int32_t Index2,
                                        const TRect& Value, TUndoSetterIndexed2<TRect> UndoMethod,
                                        const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TRect>(udtRectIndexed2, Index1, Index2, Value, std::move(UndoMethod),
                                 UndoCaption);
}

// A separate kind and type from RememberRect. The setter has to take a TModelRect, as DecodeValue
// rebuilds the type that was stored and converts nothing.
void TUndoManager::RememberModelRect(const TModelRect& Value, TUndoSetter<TModelRect> UndoMethod,
                                     const TUndoCaption& UndoCaption)
{
    RememberValue<TModelRect>(udtModelRect, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberModelRectIndexed(std::int32_t Index, const TModelRect& Value,
                                            TUndoSetterIndexed<TModelRect> UndoMethod,
                                            const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TModelRect>(udtModelRectIndexed, Index, Value, std::move(UndoMethod),
                                     UndoCaption);
}

void TUndoManager::RememberModelRectIndexed2(std::int32_t Index1, std::int32_t Index2,
                                             const TModelRect& Value,
                                             TUndoSetterIndexed2<TModelRect> UndoMethod,
                                             const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TModelRect>(udtModelRectIndexed2, Index1, Index2, Value,
                                      std::move(UndoMethod), UndoCaption);
}

// The whole figure is one value, so a single item restores it in one setter call and never leaves
// it partly restored between calls.
void TUndoManager::RememberParallelogram(const TParallelogram& Value,
                                         TUndoSetter<TParallelogram> UndoMethod,
                                         const TUndoCaption& UndoCaption)
{
    RememberValue<TParallelogram>(udtParallelogram, Value, std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberParallelogramIndexed(std::int32_t Index, const TParallelogram& Value,
                                                TUndoSetterIndexed<TParallelogram> UndoMethod,
                                                const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TParallelogram>(udtParallelogramIndexed, Index, Value,
                                         std::move(UndoMethod), UndoCaption);
}

void TUndoManager::RememberParallelogramIndexed2(std::int32_t Index1, std::int32_t Index2,
                                                 const TParallelogram& Value,
                                                 TUndoSetterIndexed2<TParallelogram> UndoMethod,
                                                 const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TParallelogram>(udtParallelogramIndexed2, Index1, Index2, Value,
                                          std::move(UndoMethod), UndoCaption);
}

// Follows the same path as RememberParallelogram with its own type, and therefore its own stored
// size and index offsets.
void TUndoManager::RememberModelParallelogram(const TModelParallelogram& Value,
                                              TUndoSetter<TModelParallelogram> UndoMethod,
                                              const TUndoCaption& UndoCaption)
{
    RememberValue<TModelParallelogram>(udtModelParallelogram, Value, std::move(UndoMethod),
                                       UndoCaption);
}

void TUndoManager::RememberModelParallelogramIndexed(
    std::int32_t Index, const TModelParallelogram& Value,
    TUndoSetterIndexed<TModelParallelogram> UndoMethod, const TUndoCaption& UndoCaption)
{
    RememberValueIndexed<TModelParallelogram>(udtModelParallelogramIndexed, Index, Value,
                                              std::move(UndoMethod), UndoCaption);
}

// Index1 and Index2 reach the setter in this order, ahead of the figure, as in the other forms
// with two indexes.
void TUndoManager::RememberModelParallelogramIndexed2(
    std::int32_t Index1, std::int32_t Index2, const TModelParallelogram& Value,
    TUndoSetterIndexed2<TModelParallelogram> UndoMethod, const TUndoCaption& UndoCaption)
{
    RememberValueIndexed2<TModelParallelogram>(udtModelParallelogramIndexed2, Index1, Index2, Value,
                                               std::move(UndoMethod), UndoCaption);
}

// -- Other recorders ----------------------------------------------------------

void TUndoManager::RememberMethod(TUndoMethod UndoMethod, const TUndoCaption& UndoCaption)
{
    // An item of this kind carries no data, so without a method it would have nothing to restore,
    // and none is added. The value recorders differ: they add an item even when the setter is
    // missing.
    if (!UndoMethod)
        return;
    // The buffer is empty, so whatever the method needs must be captured in it and must still be
    // valid when the item is restored.
    AddUndoItem(udtMethod, {}, UndoCaption,
                [Method = std::move(UndoMethod)](TUndoItem&) { Method(); });
}

// Keeps a copy of Size bytes in the item. Both callbacks, when called through the item, receive
// the address and length of that copy. With recording disabled no copy exists, and FreeMethod is
// called at once with the caller's own pointer.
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
    // A negative size has to be refused before the copy below, where it would otherwise be taken
    // for an empty buffer.
    if (Size < 0)
        throw EUndoException(SUndoNegativeSize);
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
            Method(Item.Buffer.data(), static_cast<std::int32_t>(Item.Buffer.size()));
            // Cleared once the method has returned, so that dropping the item later does not run
            // the free step on data already handed over. If the method throws, the free step stays
            // in place.
            Item.FreeMethod = nullptr;
        };
    std::function<void(TUndoItem&)> Free;
    // An empty buffer gets no free step, as it holds no data to release.
    if (FreeMethod && Size > 0)
        Free = [Method = FreeMethod](TUndoItem& Item) {
            Method(Item.Buffer.data(), static_cast<std::int32_t>(Item.Buffer.size()));
        };
    const auto* Bytes = static_cast<const std::uint8_t*>(Buffer);
    // With Size 0 the pointer is not read, so it may be null then. For a larger size it has to
    // point to at least that many readable bytes.
    TBytes Copy = Size > 0 ? TBytes(Bytes, Bytes + Size) : TBytes();
    AddUndoItem(udtBuffer, std::move(Copy), UndoCaption, std::move(Restore), std::move(Free));
}

// Records the bytes the stream holds at the time of the call. The stream pointer is not kept, so
// the caller remains its owner and later writes do not reach the item. A null stream records
// nothing.
void TUndoManager::RememberStream(TBytesStream* Stream, TUndoMethodStream UndoMethod,
                                  const TUndoCaption& UndoCaption)
{
    if (!Stream || !GetEnabled())
        return;
    std::function<void(TUndoItem&)> Restore;
    if (UndoMethod)
        Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
            // The method gets a stream made for this one call, so it must not keep a reference to
            // it after returning.
            TBytesStream Copy(Item.Buffer);
            Method(Copy);
        };
    AddUndoItem(udtStream, Stream->Bytes(), UndoCaption, std::move(Restore));
}

// Creates a stream on a temporary file and returns it for the caller to fill after the item has
// been recorded. The item owns the stream: the caller must not delete it, and must stop using it
// once the item is restored or dropped. A null result means that nothing was recorded.
THandleStream* TUndoManager::RememberBlob(TUndoMethodBlob UndoMethod,
                                          const TUndoCaption& UndoCaption)
{
    if (!GetEnabled())
        return nullptr;
    // Checked after the enabled test, so a disabled manager returns null even without a method.
    // The check comes before the file is created, so the exception leaves no file behind.
    if (!UndoMethod)
        throw EUndoException(SUndoNoMethod);
    const int Handle = Temporal::CreateTemporalFile("MEM", ".BLB");
    if (Handle < 0)
        throw Exception(STmpFileNameError);
    // Owned by this pointer until the item has been accepted, so every early exit below destroys
    // the stream.
    auto Stream = std::make_unique<THandleStream>(Handle, true);
    THandleStream* Result = Stream.get();
    TBytes Buffer;
    // The buffer holds the address of the stream, not its contents. A unique_ptr captured in the
    // lambda would not do, since std::function needs a copyable target.
    PutRaw(Buffer, Result);
    auto Restore = [Method = std::move(UndoMethod)](TUndoItem& Item) {
        // Ownership moves from the item to this pointer, so the stream is destroyed when the step
        // ends, also when the method throws.
        std::unique_ptr<THandleStream> Owned(GetRaw<THandleStream*>(Item.Buffer, 0));
        // Has to come before the method runs: Owned will delete the stream, and a free step left
        // in the item would delete it a second time.
        Item.FreeMethod = nullptr;
        // Writing left the position behind the last byte, so without this the method would start
        // reading at the end.
        Owned->SetPosition(0);
        Method(*Owned);
    };
    // Runs when the item goes without having been restored; the restore step removes it because it
    // deletes the stream itself.
    auto Free = [](TUndoItem& Item) { delete GetRaw<THandleStream*>(Item.Buffer, 0); };
    if (!AddUndoItem(udtBlob, std::move(Buffer), UndoCaption, std::move(Restore), std::move(Free)))
        return nullptr;
    // Done only after AddUndoItem reported success. Releasing earlier would leak the stream if the
    // item were refused.
    Stream.release(); // the item owns it now
    return Result;
}

// Hands the caller a temporary file name to write to and records that name, not the contents of
// the file. The data is read when the method runs, so the file has to stay in place and unchanged
// until then. An empty result means that nothing was recorded and there is no file to write.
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
        // From here on this step removes the file itself, on both ways out, so the free step is no
        // longer needed.
        Item.FreeMethod = nullptr;
        try {
            Method(Name);
        } catch (...) {
            // With the free step cleared, nothing else would delete the file after a failed
            // restore. The exception still reaches the caller.
            std::remove(Name.c_str());
            throw;
        }
        // The file is deleted after the method returns, so the method has to read or copy what it
        // needs during the call.
        std::remove(Name.c_str());
    };
    auto Free = [](TUndoItem& Item) {
        // The name is stored without a terminator, so it is rebuilt from the full range of the
        // buffer; std::remove needs the terminated form that c_str gives.
        const std::string Name(Item.Buffer.begin(), Item.Buffer.end());
        std::remove(Name.c_str());
    };
    bool Recorded = false;
    try {
        Recorded = AddUndoItem(udtFile, TBytes(FileName.begin(), FileName.end()), UndoCaption,
                               std::move(Restore), std::move(Free));
    } catch (...) {
        // The caller never learns the name when an exception leaves this function, so the file has
        // to be removed here. If it does not exist, std::remove merely reports a failure, which is
        // ignored.
        std::remove(FileName.c_str());
        throw;
    }
    if (!Recorded) {
        // A refused item gets the same cleanup as an exception, but is reported through an empty
        // name.
        std::remove(FileName.c_str());
        return {};
    }
    return FileName;
}

// The common path of the three object recorders. The buffer holds the object's address followed by
// the index bytes; the object itself is not copied. With AutoFree the object belongs to this call,
// then to the item, and finally to the setter. Without it, the caller has to keep the object alive
// for as long as the item may be restored.
void TUndoManager::RememberObjectItem(TUndoDataType Kind, TObject* Value, const TBytes& Indexes,
                                      std::function<void(TObject*)> Setter, bool AutoFree,
                                      const TUndoCaption& Caption)
{
    // Takes ownership before the first return, so an object passed with AutoFree is also deleted
    // when recording is disabled, the item is refused or an exception is thrown. It stays empty
    // without AutoFree.
    std::unique_ptr<TObject> Owned(AutoFree ? Value : nullptr);
    if (!GetEnabled())
        return; // an owned object goes at once
    TBytes Buffer;
    PutRaw(Buffer, Value);
    // The indexes go behind the pointer, so DecodeObject finds the address at offset 0 in every
    // object kind. The restore step decodes just the pointer; the setter has the indexes captured.
    Buffer.insert(Buffer.end(), Indexes.begin(), Indexes.end());
    std::function<void(TUndoItem&)> Restore;
    if (Setter)
        Restore = [Method = std::move(Setter)](TUndoItem& Item) {
            // The setter owns the object from the call on.
            Item.FreeMethod = nullptr;
            Method(DecodeObject(Item.Buffer));
        };
    std::function<void(TUndoItem&)> Free;
    // Without AutoFree the item gets no free step, and dropping it leaves the object untouched.
    if (AutoFree)
        Free = [](TUndoItem& Item) { delete DecodeObject(Item.Buffer); };
    // Ownership passes to the item only on success; otherwise Owned deletes the object when the
    // function returns.
    if (AddUndoItem(Kind, std::move(Buffer), Caption, std::move(Restore), std::move(Free)))
        Owned.release();
}

void TUndoManager::RememberObject(TObject* Value, TUndoMethodObject UndoMethod, bool AutoFree,
                                  const TUndoCaption& UndoCaption)
{
    // There is no enabled test here on purpose of ownership: the call has to reach
    // RememberObjectItem, which also deletes an owned object when nothing is recorded.
    RememberObjectItem(udtObject, Value, {}, std::move(UndoMethod), AutoFree, UndoCaption);
}

void TUndoManager::RememberObjectIndexed(std::int32_t Index, TObject* Value,
                                         TUndoMethodObjectIndexed UndoMethod, bool AutoFree,
                                         const TUndoCaption& UndoCaption)
{
    std::function<void(TObject*)> Setter;
    // Setter has to stay empty when there is no method. A lambda around an empty method would
    // count as present, and RememberObjectItem would then build a restore step that calls nothing
    // valid.
    if (UndoMethod)
        Setter = [Index, Method = std::move(UndoMethod)](TObject* Object) {
            Method(Index, Object);
        };
    TBytes Indexes;
    PutRaw(Indexes, Index);
    // The index travels twice: captured in Setter for the call, and as four bytes in the item's
    // buffer.
    RememberObjectItem(udtObjectIndexed, Value, Indexes, std::move(Setter), AutoFree, UndoCaption);
}

void TUndoManager::RememberObjectIndexed2(std::int32_t Index1, std::int32_t Index2, TObject* Value,
                                          TUndoMethodObjectIndexed2 UndoMethod, bool AutoFree,
                                          const TUndoCaption& UndoCaption)
{
    std::function<void(TObject*)> Setter;
    // Both indexes are captured by value, so the setter does not depend on the caller's variables
    // when it runs later.
    if (UndoMethod)
        Setter = [Index1, Index2, Method = std::move(UndoMethod)](TObject* Object) {
            Method(Index1, Index2, Object);
        };
    TBytes Indexes;
    // Index1 is appended before Index2, the same order as in the buffers of the value recorders
    // with two indexes.
    PutRaw(Indexes, Index1);
    PutRaw(Indexes, Index2);
    RememberObjectItem(udtObjectIndexed2, Value, Indexes, std::move(Setter), AutoFree, UndoCaption);
}

// Accepts 0 to Count - 1 and throws for anything else. With a Count of 0 every index is refused;
// with 3, index 2 passes and 3 throws.
void TUndoManager::CheckListIndex(std::size_t Count, std::int32_t Index)
{
    // The sign is tested before the cast, so the conversion to an unsigned type is applied only to
    // values it leaves unchanged. The comparison is then made in the type of Count, without
    // narrowing a large count.
    if (Index < 0 || static_cast<std::size_t>(Index) >= Count)
        throw EListError(Format(SListIndexError, Index));
}

} // namespace ovl
