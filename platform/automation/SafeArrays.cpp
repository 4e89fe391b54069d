/*
 * Converts between Variant byte arrays and plain byte vectors, checking each element on the way
 * in.
 */
#include "platform/automation/SafeArrays.h"

#include "platform/automation/ComResult.h"

namespace ovl {

std::vector<std::uint8_t> SafeArrayToBytes(const Variant& array)
{
    if (!VarIsArray(array))
        throw EOleException(SNotByteArray, E_INVALIDARG);
    const int low = VarArrayLowBound(array);
    const int high = VarArrayHighBound(array);
    std::vector<std::uint8_t> bytes;
    // Both bounds are inclusive: 0 to 2 reserves 3, and an empty array with bounds 0 and -1
    // reserves 0.
    bytes.reserve(static_cast<std::size_t>(high - low + 1));
    for (int i = low; i <= high; ++i) {
        const Variant e = VarArrayGet(array, i);
        std::int64_t value = -1;
        try {
            value = e.AsInt64();
        } catch (const EVariantError&) {
            // Swallowed: a value that does not convert is refused below as no byte.
        }
        // The starting -1 makes a failed conversion fail here too; an unassigned element is
        // refused whatever number it converts to.
        if (e.IsEmpty() || value < 0 || value > 255)
            throw EOleException(SNotByteArray, E_INVALIDARG);
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

Variant BytesToSafeArray(std::span<const std::uint8_t> bytes)
{
    Variant array = VarArrayCreate(0, static_cast<int>(bytes.size()) - 1, varByte);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        VarArrayPut(array, Variant::FromByte(bytes[i]), static_cast<int>(i));
    return array;
}

} // namespace ovl
