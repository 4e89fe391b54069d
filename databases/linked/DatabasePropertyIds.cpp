/*
 * Hands out a fixed block of inspector row ids: Fill draws them once from the process-wide counter
 * and Id maps a position to its number, so Fill must run before the first lookup.
 */
#include "databases/linked/DatabasePropertyIds.h"

#include "base/streams/PropertyIdCounter.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

constexpr const char* SIdsTakenTwice = "Идентификаторы свойств БД уже выделены";
constexpr const char* SIdsNotTaken = "Идентификаторы свойств БД не выделены";
constexpr const char* SIdOutsideBlock = "Идентификатор свойства БД вне блока (%d)";

} // namespace

void TDatabasePropertyIds::Fill()
{
    // Rows built with the first block would not be recognised any more.
    if (FFilled)
        throw EListError(SIdsTakenTwice);
    for (std::int32_t& Id : FIds)
        Id = NewPropertyId();
    // Set last, so a block whose drawing failed midway still counts as unfilled.
    FFilled = true;
}

std::int32_t TDatabasePropertyIds::Id(int Index) const
{
    if (!FFilled)
        throw EListError(SIdsNotTaken);
    if (Index < 0 || Index >= Count)
        throw EListError(Format(SIdOutsideBlock, Index));
    return FIds[static_cast<std::size_t>(Index)];
}

} // namespace ovl
