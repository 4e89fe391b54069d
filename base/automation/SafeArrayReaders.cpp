/*
 * Turns safe arrays from automation clients into typed arrays of numbers and points. Each reader
 * empties its result, lets Elements check the shape and unpack the array into variants, and then
 * converts these one by one. An unsuitable element becomes 0 instead of being dropped, so later
 * elements keep their places and X and Y stay paired.
 */
#include "base/automation/SafeArrayReaders.h"

#include "platform/rtl/Variant.h"

#include <limits>

namespace ovl {

namespace {

// varBoolean is not listed, so a Boolean element reads as 0 even when it is true.
bool IsIntegerType(TVarType t)
{
    return t == varSmallint || t == varInteger || t == varShortInt || t == varByte ||
           t == varWord || t == varLongWord || t == varInt64;
}

bool IsNumericType(TVarType t)
{
    return IsIntegerType(t) || t == varSingle || t == varDouble || t == varCurrency;
}

/// The elements of a one-dimensional array that holds some; false for
/// anything else.
bool Elements(const Variant& A, std::vector<Variant>& out)
{
    out.clear();
    if (VarArrayDimCount(A) != 1)
        return false;
    const int low = VarArrayLowBound(A);
    const int high = VarArrayHighBound(A);
    // An empty array has its upper bound below the lower one, for example 0 and -1.
    if (high < low)
        return false;
    // Both bounds are inclusive and the lower one need not be 0: bounds 1 and 4 give 4 elements,
    // stored in out from index 0.
    out.reserve(static_cast<std::size_t>(high - low + 1));
    for (int i = low; i <= high; ++i)
        out.push_back(VarArrayGet(A, i));
    return true;
}

double NumberOrZero(const Variant& e)
{
    return IsNumericType(e.VarType() & varTypeMask) ? e.AsDouble() : 0.0;
}

std::int32_t Int32OrZero(const Variant& e)
{
    if (!IsIntegerType(e.VarType() & varTypeMask))
        return 0;
    // Read at 64 bits so that the range test comes before narrowing: the unsigned value 4294967295
    // gives 0 here, not -1.
    const std::int64_t v = e.AsInt64();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(v);
}

} // namespace

bool SafeArrayToIntegerDynArray(const Variant& A, TIntegerDynArray& Result)
{
    Result.clear();
    std::vector<Variant> items;
    if (!Elements(A, items))
        return false;
    for (const Variant& e : items) {
        const TVarType t = e.VarType() & varTypeMask;
        std::int32_t value = 0;
        // Narrower than IsIntegerType: a varByte or varInt64 element gives 0 here, though the
        // double reader takes it.
        if (t == varInteger || t == varSmallint || t == varCurrency) {
            try {
                value = e.AsInteger();
            } catch (const EVariantOverflowError&) {
                // Swallowed: a currency beyond 32 bits counts as no integer
            }
        }
        Result.push_back(value);
    }
    return true;
}

bool SafeArrayToDoubleDynArray(const Variant& A, TDoubleDynArray& Result)
{
    Result.clear();
    std::vector<Variant> items;
    if (!Elements(A, items))
        return false;
    for (const Variant& e : items)
        Result.push_back(NumberOrZero(e));
    return true;
}

bool SafeArrayToModelPointDynArray(const Variant& A, TModelPointDynArray& Result)
{
    Result.clear();
    std::vector<Variant> items;
    if (!Elements(A, items))
        return false;
    // Testing i + 1 keeps the Y access in range: 5 elements give points from 0 and 1, then 2 and
    // 3, and the fifth is left out. A single element gives true with no points.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        Result.push_back(TModelPoint{NumberOrZero(items[i]), NumberOrZero(items[i + 1])});
    return true;
}

bool SafeArrayToPointDynArray(const Variant& A, TPointDynArray& Result)
{
    Result.clear();
    std::vector<Variant> items;
    if (!Elements(A, items))
        return false;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        Result.push_back(TPoint{Int32OrZero(items[i]), Int32OrZero(items[i + 1])});
    return true;
}

} // namespace ovl
