#pragma once
// The automation twin of a list of browser items.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/BrowserItemIntf.h"

namespace ovl {

class TBrowserItems;

/// Message of a position outside a list; %d is the position.
inline constexpr const char* SBrowserItemIndex = "Индекс списка вне допустимых пределов (%d)";

/// IBrowserItems over a TBrowserItems, which it never owns. Once the list
/// is gone it answers 0 and nil and ignores the actions.
class TCBrowserItems final : public TAutoImpl<TComAutoObject, IBrowserItems> {
public:
    /// The twin of AItems (may be nullptr: a detached twin).
    explicit TCBrowserItems(TBrowserItems* AItems);
    /// The list, or nullptr once it is gone.
    TBrowserItems* BrowserItems() const { return FBrowserItems.get(); }

    ComResult<ComPtr<IBrowserItem>> Add() override;
    ComResult<void> MakeDefault() override;
    ComResult<void> AddDialog() override;
    ComResult<std::int32_t> Count() override;
    ComResult<ComPtr<IBrowserItem>> Item(std::int32_t Index) override;
    ComResult<bool> EditProperties() override;
    ComResult<ComPtr<IBrowserItem>> FindByFieldName(const std::string& Name) override;
    ComResult<ComPtr<IBrowserItem>> FindByDisplayName(const std::string& Name) override;
    ComResult<ComPtr<ICalcFields>> CalcFields() override;

private:
    TTwinRef<TBrowserItems> FBrowserItems{*this};
};

/// The list's twin, made on the first request; the list does not own it.
ComPtr<IBrowserItems> Com(TBrowserItems& Items);

/// The list behind Items when it is a live twin of this library; nullptr
/// for nil, another object or a twin whose list is gone.
TBrowserItems* BrowserItemsOf(const ComPtr<IBrowserItems>& Items);

} // namespace ovl
