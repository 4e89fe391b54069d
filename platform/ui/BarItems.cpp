/*
 * Keeps three relations in step: items with the links that show them, links with the lists that
 * own them, and items with the action they follow. SetItem maintains both ends of a link, so that
 * destroying an item can find and free its links, and destroying a link takes it out of its item.
 * SetAction subscribes the item to its action, whose notifications arrive in ActionChanged and
 * overwrite the item's own fields. Clicks go through Click, which prefers the action over OnClick.
 */
#include "platform/ui/BarItems.h"

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Action.h"
#include "platform/ui/BarManager.h"

#include <algorithm>

namespace ovl {

// --- TBarItemLink -----------------------------------------------------------

TBarItemLink::~TBarItemLink()
{
    SetItem(nullptr);
}

void TBarItemLink::SetItem(TBarItem* item)
{
    if (item == FItem)
        return;
    if (FItem)
        FItem->FLinks.erase(std::remove(FItem->FLinks.begin(), FItem->FLinks.end(), this),
                            FItem->FLinks.end());
    FItem = item;
    if (FItem)
        FItem->FLinks.push_back(this);
    FList->Changed();
}

// --- TBarItemLinks ----------------------------------------------------------

TBarItemLinks::~TBarItemLinks()
{
    // Clears explicitly while the list is whole, because a link's destructor can call back into
    // its list.
    Clear();
}

void TBarItemLinks::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
}

TBarItemLink* TBarItemLinks::Add()
{
    FLinks.push_back(std::unique_ptr<TBarItemLink>(new TBarItemLink(*this)));
    Changed();
    return FLinks.back().get();
}

void TBarItemLinks::Clear()
{
    // Links leave their items as they go.
    while (!FLinks.empty())
        FLinks.pop_back();
    Changed();
}

void TBarItemLinks::Delete(int index)
{
    // Destroying a link that has an item already counts one change, so deleting it raises FVersion
    // by two, say from 5 to 7; compare versions for inequality only.
    FLinks.erase(FLinks.begin() + index);
    Changed();
}

int TBarItemLinks::IndexOf(const TBarItemLink* link) const
{
    for (size_t i = 0; i < FLinks.size(); ++i)
        if (FLinks[i].get() == link)
            return static_cast<int>(i);
    return -1;
}

void TBarItemLinks::Remove(TBarItemLink* link)
{
    const int index = IndexOf(link);
    if (index >= 0)
        Delete(index);
}

// --- TBarItem ---------------------------------------------------------------

TBarItem::TBarItem(TBarComponent* owner) : TBarComponent(owner) {}

// Unsubscribes first so that the action can't call a dead item. The loop ends because Remove frees
// the link, whose destructor erases it from FLinks.
TBarItem::~TBarItem()
{
    SetAction(nullptr);
    // No list keeps showing a dead item: its links go with it.
    while (!FLinks.empty())
        FLinks.back()->FList->Remove(FLinks.back());
}

TBarManager* TBarItem::BarManager() const
{
    for (TBarComponent* owner = Owner(); owner; owner = owner->Owner())
        if (auto* manager = dynamic_cast<TBarManager*>(owner))
            return manager;
    return nullptr;
}

void TBarItem::SetAction(TAction* action)
{
    if (action == FAction)
        return;
    if (FAction)
        FAction->RemoveClient(FActionClient);
    FAction = action;
    FActionClient = 0;
    if (!FAction)
        return;
    // The lambda holds this, so the subscription must be dropped before the item dies. A null
    // action means the action is being destroyed: the pointer is only cleared, without
    // RemoveClient.
    FActionClient = FAction->AddClient([this](TAction* changed, unsigned changes) {
        if (changed)
            ActionChanged(*changed, changes);
        else
            FAction = nullptr;
    });
    ActionChanged(*FAction, TAction::acAll);
}

void TBarItem::SetGlyph(const TBitmap* glyph)
{
    FGlyph = glyph ? std::make_unique<TBitmap>(*glyph) : nullptr;
}

void TBarItem::ActionChanged(const TAction& action, unsigned changes)
{
    if (changes & TAction::acCaption)
        FCaption = action.Caption();
    if (changes & TAction::acHint)
        FHint = action.Hint();
    if (changes & TAction::acImageIndex)
        FImageIndex = action.ImageIndex();
    if (changes & TAction::acEnabled)
        FEnabled = action.Enabled();
    if (changes & TAction::acShortCut)
        FShortCut = action.ShortCut();
    if (changes & TAction::acVisible)
        FVisible = action.Visible() ? ivAlways : ivNever;
}

void TBarItem::Click()
{
    if (!FEnabled)
        return;
    if (FAction)
        FAction->Execute();
    else if (OnClick)
        OnClick(this);
}

// --- TBarButton, TBarContainerItem ------------------------------------------

void TBarButton::Click()
{
    if (!Enabled())
        return;
    // Toggles before the handler runs, so OnClick sees the new Down. With an action, Down comes
    // from its check mark instead.
    if (!Action() && (FButtonStyle == bsChecked || FButtonStyle == bsCheckedDropDown))
        FDown = !FDown;
    TBarItem::Click();
}

void TBarButton::ActionChanged(const TAction& action, unsigned changes)
{
    TBarItem::ActionChanged(action, changes);
    if (changes & TAction::acChecked)
        FDown = action.Checked();
}

void TBarContainerItem::GetData()
{
    if (OnGetData)
        OnGetData(this);
}

} // namespace ovl
