/*
 * Reads and writes the shared settings directly in the dialog's working copy, so the pages have
 * one common store for them. Start must come first, as the accessors work on the item it stores. A
 * setter of a shared setting changes the copy and then calls SharedChanged, which has the pages
 * show it before the edit is reported.
 */
#include "databases/gui/items/pages/ItemSettings.h"

#include "databases/browser/BrowserItem.h"

namespace ovl {

void TItemSettings::Start(TBrowserItem& Copy, const TItemSources& Sources)
{
    FItem = &Copy;
    FSources = Sources;
    // Has to be read before the next line overwrites it in the copy.
    FVisible = Copy.Visible();
    Copy.SetVisible(true);
}

TFieldView TItemSettings::View() const
{
    return FItem->FieldView();
}

void TItemSettings::SetView(TFieldView Value)
{
    FItem->SetFieldView(Value);
    SharedChanged();
}

bool TItemSettings::WordWrap() const
{
    return FItem->MemoWordWrap();
}

void TItemSettings::SetWordWrap(bool Value)
{
    FItem->SetMemoWordWrap(Value);
    SharedChanged();
}

bool TItemSettings::HorizontalScroller() const
{
    const TScrollStyle Bars = FItem->MemoScrollBars();
    return Bars == ssHorizontal || Bars == ssBoth;
}

void TItemSettings::SetHorizontalScroller(bool Value)
{
    // The other bar's state is read back and passed along: from ssVertical, true gives ssBoth and
    // false leaves ssVertical.
    SetScrollBars(Value, VerticalScroller());
    // Wrapping goes off before the pages are told, so one refresh shows both changes. Hiding the
    // bar does not turn wrapping on again.
    if (Value)
        FItem->SetMemoWordWrap(false);
    SharedChanged();
}

bool TItemSettings::VerticalScroller() const
{
    const TScrollStyle Bars = FItem->MemoScrollBars();
    return Bars == ssVertical || Bars == ssBoth;
}

void TItemSettings::SetVerticalScroller(bool Value)
{
    SetScrollBars(HorizontalScroller(), Value);
    SharedChanged();
}

void TItemSettings::SetScrollBars(bool Horizontal, bool Vertical)
{
    FItem->SetMemoScrollBars(Horizontal && Vertical ? ssBoth
                             : Horizontal           ? ssHorizontal
                             : Vertical             ? ssVertical
                                                    : ssNone);
}

bool TItemSettings::RangeCheck() const
{
    return FItem->RangeCheck();
}

void TItemSettings::SetRangeCheck(bool Value)
{
    FItem->SetRangeCheck(Value);
    SharedChanged();
}

const std::string& TItemSettings::DisplayFormat() const
{
    return FItem->DisplayFormat();
}

void TItemSettings::SetDisplayFormat(const std::string& Value)
{
    FItem->SetDisplayFormat(Value);
    SharedChanged();
}

bool TItemSettings::AutoDisplay() const
{
    return FItem->AutoDisplay();
}

void TItemSettings::SetAutoDisplay(bool Value)
{
    FItem->SetAutoDisplay(Value);
    SharedChanged();
}

void TItemSettings::SetNotify(TNotify Shared, TNotify Edited)
{
    FShared = std::move(Shared);
    FEdited = std::move(Edited);
}

void TItemSettings::Edited() const
{
    // Empty until SetNotify hands over a callback, and calling an empty std::function throws.
    if (FEdited)
        FEdited();
}

void TItemSettings::SharedChanged() const
{
    if (FShared)
        FShared();
    Edited();
}

} // namespace ovl
