/*
 * Carries automation calls over to a list of browser items and wraps the items it answers in their
 * own twins. Each action runs as a lambda through FBrowserItems, which skips it when the list is
 * gone. The dialogs are fetched at the moment of the call, so the twin keeps no pointer to them.
 * BrowserItemsOf goes the other way, from an interface back to the list.
 */
#include "databases/automation/BrowserItemsTwin.h"

#include "databases/automation/BrowserItemCalcFieldsTwin.h"
#include "databases/automation/BrowserItemTwin.h"
#include "databases/automation/BrowserItemTwinDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

/// The twin of Item, nil for none.
ComPtr<IBrowserItem> TwinOrNil(TBrowserItem* Item)
{
    // Com takes a reference, so a search that found nothing has to be turned into nil before it
    // gets there.
    return Item ? Com(*Item) : ComPtr<IBrowserItem>();
}

} // namespace

TCBrowserItems::TCBrowserItems(TBrowserItems* AItems)
{
    FBrowserItems.Attach(AItems, false);
}

ComPtr<IBrowserItems> Com(TBrowserItems& Items)
{
    return TwinOf<TCBrowserItems, IBrowserItems>(Items);
}

TBrowserItems* BrowserItemsOf(const ComPtr<IBrowserItems>& Items)
{
    // The cast gives nullptr for nil and for an IBrowserItems implemented by another class, so
    // foreign objects end as "no list" without an exception.
    auto* twin = dynamic_cast<TCBrowserItems*>(Items.get());
    return twin ? twin->BrowserItems() : nullptr;
}

// Each member forwards to the list; the first argument of Call is the
// answer once the list is gone.

ComResult<ComPtr<IBrowserItem>> TCBrowserItems::Add()
{
    return FBrowserItems.Call(ComPtr<IBrowserItem>(), [](auto& l) { return Com(l.Add()); });
}

ComResult<void> TCBrowserItems::MakeDefault()
{
    return FBrowserItems.Do([](auto& l) { l.MakeDefault(nullptr); });
}

ComResult<void> TCBrowserItems::AddDialog()
{
    return FBrowserItems.Do([](auto& l) { l.AddDialog(BrowserItemDialogsInForce()); });
}

ComResult<std::int32_t> TCBrowserItems::Count()
{
    return FBrowserItems.Call(0, [](auto& l) { return l.Count(); });
}

ComResult<ComPtr<IBrowserItem>> TCBrowserItems::Item(std::int32_t Index)
{
    return FBrowserItems.Call(ComPtr<IBrowserItem>(), [&](auto& l) {
        // With three items, 0 to 2 pass, while -1 and 3 raise the message with that index. The
        // test sits inside the lambda, so a twin whose list is gone answers nil for whatever index
        // it is given.
        if (Index < 0 || Index >= l.Count())
            throw Exception(Format(SBrowserItemIndex, Index));
        return Com(l.Items(Index));
    });
}

ComResult<bool> TCBrowserItems::EditProperties()
{
    return FBrowserItems.Call(false, [](auto& l) {
        return l.EditProperties(BrowserItemDialogsInForce(), std::string(), nullptr, nullptr,
                                nullptr);
    });
}

ComResult<ComPtr<IBrowserItem>> TCBrowserItems::FindByFieldName(const std::string& Name)
{
    return FBrowserItems.Call(ComPtr<IBrowserItem>(),
                              [&](auto& l) { return TwinOrNil(l.FindBrowserItemByName(Name)); });
}

ComResult<ComPtr<IBrowserItem>> TCBrowserItems::FindByDisplayName(const std::string& Name)
{
    return FBrowserItems.Call(ComPtr<IBrowserItem>(), [&](auto& l) {
        return TwinOrNil(l.FindBrowserItemByDisplayName(Name));
    });
}

ComResult<ComPtr<ICalcFields>> TCBrowserItems::CalcFields()
{
    return FBrowserItems.Call(ComPtr<ICalcFields>(), [](auto& l) { return Com(l.CalcFields()); });
}

} // namespace ovl
