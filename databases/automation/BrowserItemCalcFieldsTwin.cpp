/*
 * Lets automation clients count, fetch, add and delete the calculated fields of a list. Fields
 * leave here as twins obtained from Com, and an index is checked against the live list before the
 * list sees it.
 */
#include "databases/automation/BrowserItemCalcFieldsTwin.h"

#include "databases/automation/BrowserItemCalcFieldTwin.h"
#include "databases/automation/BrowserItemsTwin.h"
#include "databases/browser/CalcField.h"
#include "databases/browser/CalcFields.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

/// Raises for an Index outside Fields.
void CheckIndex(const TCalcFields& Fields, std::int32_t Index)
{
    // Indexes start at 0: with three fields 0 to 2 pass, while 3 and -1 raise. An empty list
    // rejects every index.
    if (Index < 0 || Index >= Fields.Count())
        throw Exception(Format(SBrowserItemIndex, Index));
}

} // namespace

TCCalcFields::TCCalcFields(TCalcFields* AFields)
{
    FCalcFields.Attach(AFields, false);
}

ComPtr<ICalcFields> Com(TCalcFields& Fields)
{
    return TwinOf<TCCalcFields, ICalcFields>(Fields);
}

// Each member forwards to the list; the first argument of Call is the
// answer once the list is gone.

ComResult<std::int32_t> TCCalcFields::Count()
{
    return FCalcFields.Call(0, [](auto& l) { return l.Count(); });
}

ComResult<ComPtr<ICalcField>> TCCalcFields::Item(std::int32_t Index)
{
    return FCalcFields.Call(ComPtr<ICalcField>(), [&](auto& l) {
        CheckIndex(l, Index);
        return Com(l.Items(Index));
    });
}

ComResult<void> TCCalcFields::Clear()
{
    return FCalcFields.Do([](auto& l) { l.Clear(); });
}

ComResult<ComPtr<ICalcField>> TCCalcFields::Add()
{
    // The client gets the new field's twin at once and can fill it in without looking up its
    // index.
    return FCalcFields.Call(ComPtr<ICalcField>(), [](auto& l) { return Com(l.Add()); });
}

ComResult<void> TCCalcFields::Delete(std::int32_t Index)
{
    return FCalcFields.Do([&](auto& l) {
        CheckIndex(l, Index);
        l.Delete(Index);
    });
}

} // namespace ovl
