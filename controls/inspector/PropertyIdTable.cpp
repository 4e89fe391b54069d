/*
 * Reserves a block of row ids at start-up and hands them out by index. The unit added by
 * AddFolderDialogsUnit runs Fill, and Id refuses to answer before that, so no page gets the zeros
 * the array starts with.
 */
#include "controls/inspector/PropertyIdTable.h"

#include "controls/inspector/PropertyIds.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

constexpr const char* STableFilledTwice = "Таблица идентификаторов свойств уже заполнена";
constexpr const char* STableNotFilled = "Таблица идентификаторов свойств не заполнена";
constexpr const char* SIdIndexOutOfRange = "Индекс идентификатора свойства вне диапазона (%d)";

} // namespace

void TPropertyIdTable::Fill()
{
    // A second block would leave the pages with ids no row was built with.
    if (FFilled)
        throw EListError(STableFilledTwice);
    for (int32_t& id : FIds)
        id = NewPropertyId();
    // Set after the loop, so Id keeps refusing if drawing an id raises partway.
    FFilled = true;
}

int32_t TPropertyIdTable::Id(int index) const
{
    if (!FFilled)
        throw EListError(STableNotFilled);
    if (index < 0 || index >= Count)
        throw EListError(Format(SIdIndexOutOfRange, index));
    return FIds[size_t(index)];
}

void AddFolderDialogsUnit(TStartupList& list, TPropertyIdTable& table)
{
    // The table is captured by reference and must still exist when the unit is initialised.
    list.AddUnit("FoldDlgs", [&table] { table.Fill(); });
}

} // namespace ovl
