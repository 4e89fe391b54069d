/*
 * Records undo items that a client's automation handler restores. A recorder puts its data into
 * the item's bytes or into the captures of a lambda and passes both to RememberComItem with a kind
 * and a cookie; the lambda later calls the handler's Restore. The captured ComPtr keeps the
 * handler alive as long as the lambda exists. Single values share RememberComValue, where Encode
 * and Decode undo each other, and only buffers add a release step.
 */
#include "figures/automation/UndoComRecorders.h"

#include "figures/UndoManager.h"
#include "platform/automation/SafeArrays.h"

#include <cstring>
#include <span>
#include <type_traits>

namespace ovl {

namespace {

// Fixed-size values are kept as their bytes (a Boolean as one byte, 0 or
// 1), texts as their UTF-8 bytes.
template <class T> TBytes Encode(const T& Value)
{
    // The length depends on T: true gives the single byte 1, a std::int32_t gives 4 bytes, and the
    // text "abc" gives 3 bytes with no terminator.
    if constexpr (std::is_same_v<T, std::string>) {
        return TBytes(Value.begin(), Value.end());
    } else if constexpr (std::is_same_v<T, bool>) {
        return TBytes{static_cast<std::uint8_t>(Value ? 1 : 0)};
    } else {
        TBytes Buffer(sizeof(T));
        // This copies the value's own bytes in the machine's order, so a new T has to be trivially
        // copyable.
        std::memcpy(Buffer.data(), &Value, sizeof(T));
        return Buffer;
    }
}

template <class T> T Decode(const TBytes& Buffer)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(Buffer.begin(), Buffer.end());
    } else if constexpr (std::is_same_v<T, bool>) {
        // An empty buffer reads as false, and any first byte other than 0 reads as true.
        return !Buffer.empty() && Buffer[0] != 0;
    } else {
        // A buffer that is too short leaves the zero value: 3 bytes read as a std::int32_t give 0.
        // Bytes beyond sizeof(T) are ignored.
        T Value{};
        if (Buffer.size() >= sizeof(T))
            std::memcpy(&Value, Buffer.data(), sizeof(T));
        return Value;
    }
}

template <class TIntf, class T>
void RememberComValue(TUndoManager& Manager, TUndoDataType Kind, const ComPtr<TIntf>& Handler,
                      const T& Data, const std::string& UndoCaption, std::int32_t Cookie)
{
    if (!Handler)
        return;
    Manager.RememberComItem(
        Kind, Encode(Data), Cookie,
        [Handler](const TBytes& Buffer, std::int32_t ItemCookie) {
            // The buffer carries no type of its own, so Decode has to use the same T as Encode;
            // sharing one template parameter ensures that.
            Handler->Restore(Decode<T>(Buffer), ItemCookie).Check();
        },
        nullptr, UndoCaption);
}

} // namespace

void RememberComMethod(TUndoManager& Manager, const ComPtr<IUndoRestoreMethod>& Handler,
                       const std::string& UndoCaption, std::int32_t Cookie)
{
    if (!Handler)
        return;
    // The item has no data, so the cookie is all that the handler gets to tell one item from
    // another.
    Manager.RememberComItem(
        udtComMethod, {}, Cookie,
        [Handler](const TBytes&, std::int32_t ItemCookie) { Handler->Restore(ItemCookie).Check(); },
        nullptr, UndoCaption);
}

void RememberComBuffer(TUndoManager& Manager, const ComPtr<IUndoRestoreBuffer>& Handler,
                       const Variant& Data, std::int32_t Size, const std::string& UndoCaption,
                       std::int32_t Cookie)
{
    if (!Handler)
        return;
    // The sign is tested first, because the casts to std::size_t below would turn a negative Size
    // into a huge one.
    if (Size < 0)
        throw EUndoException(SUndoNegativeSize);
    // With Size 0 Data is not converted at all, so it need not hold an array.
    TBytes Bytes = Size > 0 ? SafeArrayToBytes(Data) : TBytes();
    // Size may be less than the array but not more: with Size 4 an array of 10 bytes is cut to its
    // first 4, while one of 3 bytes raises the exception.
    if (Bytes.size() < static_cast<std::size_t>(Size))
        throw EUndoException(SUndoBufferTooShort);
    Bytes.resize(static_cast<std::size_t>(Size));
    auto Restore = [Handler](const TBytes& Buffer, std::int32_t ItemCookie) {
        Handler
            ->Restore(BytesToSafeArray(Buffer), static_cast<std::int32_t>(Buffer.size()),
                      ItemCookie)
            .Check();
    };
    auto Release = [Handler](const TBytes& Buffer, std::int32_t ItemCookie) {
        Handler
            ->FreeData(BytesToSafeArray(Buffer), static_cast<std::int32_t>(Buffer.size()),
                       ItemCookie)
            .Check();
    };
    // Bytes and Release are passed without std::move, because both are needed again when the
    // manager does not keep the item. The handler's FreeData is then called at once with the same
    // bytes and cookie.
    if (!Manager.RememberComItem(udtComBuffer, Bytes, Cookie, Restore, Release, UndoCaption))
        Release(Bytes, Cookie); // nothing keeps the block now
}

void RememberComArray(TUndoManager& Manager, const ComPtr<IUndoRestoreArray>& Handler,
                      const Variant& Data, const std::string& UndoCaption, std::int32_t Cookie)
{
    // Data that is not an array is passed over silently, just like a null handler.
    if (!Handler || !Data.IsArray())
        return;
    // The copy lives in the item's restore method and goes with the item.
    Manager.RememberComItem(
        udtComArray, {}, Cookie,
        [Handler, Copy = Data](const TBytes&, std::int32_t ItemCookie) {
            Handler->Restore(Copy, ItemCookie).Check();
        },
        nullptr, UndoCaption);
}

void RememberComUnknown(TUndoManager& Manager, const ComPtr<IUndoRestoreUnknown>& Handler,
                        const ComPtr<IUnknown>& Data, const std::string& UndoCaption,
                        std::int32_t Cookie)
{
    // Unlike the other recorders, this one records an item even without a handler, and its restore
    // method is then empty. With a handler the lambda also holds a reference to Data, which keeps
    // that object alive along with the item.
    TUndoComMethod Restore;
    if (Handler)
        Restore = [Handler, Data](const TBytes&, std::int32_t ItemCookie) {
            Handler->Restore(Data, ItemCookie).Check();
        };
    Manager.RememberComItem(udtComUnknown, {}, Cookie, std::move(Restore), nullptr, UndoCaption);
}

void RememberComBoolean(TUndoManager& Manager, const ComPtr<IUndoRestoreBoolean>& Handler,
                        bool Data, const std::string& UndoCaption, std::int32_t Cookie)
{
    // T is deduced from Data, so the bool selects the one-byte form in Encode and Decode.
    RememberComValue(Manager, udtComBoolean, Handler, Data, UndoCaption, Cookie);
}

void RememberComInteger(TUndoManager& Manager, const ComPtr<IUndoRestoreInteger>& Handler,
                        std::int32_t Data, const std::string& UndoCaption, std::int32_t Cookie)
{
    RememberComValue(Manager, udtComInteger, Handler, Data, UndoCaption, Cookie);
}

void RememberComDouble(TUndoManager& Manager, const ComPtr<IUndoRestoreDouble>& Handler,
                       double Data, const std::string& UndoCaption, std::int32_t Cookie)
{
    RememberComValue(Manager, udtComDouble, Handler, Data, UndoCaption, Cookie);
}

void RememberComString(TUndoManager& Manager, const ComPtr<IUndoRestoreString>& Handler,
                       const std::string& Data, const std::string& UndoCaption, std::int32_t Cookie)
{
    // The text's length is the buffer's length, so an empty text and zero bytes inside a text come
    // back unchanged.
    RememberComValue(Manager, udtComString, Handler, Data, UndoCaption, Cookie);
}

} // namespace ovl
