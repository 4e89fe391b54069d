#pragma once
// Bar items: the commands of tool bars and drop-down menus as data. An item
// appears wherever a link refers to it (a bar, a sub item, a container, a
// popup menu); links carry the group line above the item. Items follow a
// linked action, or carry their own state and click handler.

#include "platform/rtl/ShortCut.h"
#include "platform/rtl/Types.h"
#include "platform/ui/BarComponent.h"
#include "platform/ui/PostedCall.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TAction;
class TBarItem;
class TBarManager;
class TBitmap;

/// When an item is shown.
enum TBarItemVisible { ivNever, ivInCustomizing, ivAlways };

/// How a button behaves: plain, pressed state kept (checked), with a drop-down
/// arrow, or both.
enum TBarButtonStyle { bsDefault, bsChecked, bsDropDown, bsCheckedDropDown };

/// Where the control of an item with a drop-down of its own opens it on a bar:
/// none, the arrow of a split button, or the whole button.
enum TBarOwnDropDown { odNone, odArrow, odWhole };

class TBarItemLinks;

/// One appearance of an item in a link list.
class TBarItemLink {
public:
    ~TBarItemLink();
    TBarItemLink(const TBarItemLink&) = delete;
    TBarItemLink& operator=(const TBarItemLink&) = delete;

    /// The item shown; null until set.
    TBarItem* Item() const { return FItem; }
    void SetItem(TBarItem* item);
    /// A group line is drawn before the item.
    bool BeginGroup() const { return FBeginGroup; }
    void SetBeginGroup(bool value) { FBeginGroup = value; }

private:
    friend class TBarItemLinks;
    friend class TBarItem;
    explicit TBarItemLink(TBarItemLinks& list) : FList(&list) {}

    TBarItemLinks* FList; // the list that owns the link
    TBarItem* FItem = nullptr;
    bool FBeginGroup = false;
};

/// An ordered list of links; owns its links, not the items.
class TBarItemLinks {
public:
    TBarItemLinks() = default;
    ~TBarItemLinks();
    TBarItemLinks(const TBarItemLinks&) = delete;
    TBarItemLinks& operator=(const TBarItemLinks&) = delete;

    /// Nestable update bracket: changes inside it count as one.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

    int Count() const { return static_cast<int>(FLinks.size()); }
    /// Link index (0 .. Count() - 1).
    TBarItemLink* Items(int index) const { return FLinks.at(index).get(); }
    /// Appends a new, empty link.
    TBarItemLink* Add();
    /// Frees every link.
    void Clear();
    /// Frees link index.
    void Delete(int index);
    /// Position of link, -1 when it is not in the list.
    int IndexOf(const TBarItemLink* link) const;

    /// Counts every change of the list (links added, removed, re-pointed).
    unsigned Version() const { return FVersion; }

private:
    friend class TBarItem;
    friend class TBarItemLink;
    void Remove(TBarItemLink* link);
    void Changed() { ++FVersion; }

    std::vector<std::unique_ptr<TBarItemLink>> FLinks;
    int FUpdateCount = 0;
    unsigned FVersion = 0;
};

/// Base of the bar items.
class TBarItem : public TBarComponent {
public:
    explicit TBarItem(TBarComponent* owner);
    /// Leaves every link list that shows it.
    ~TBarItem() override;

    /// The class name under which the item's kind is registered.
    virtual std::string ClassName() const { return "TBarItem"; }
    /// The manager that owns the item (directly or through its owners), or null.
    TBarManager* BarManager() const;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }
    /// Index into the manager's images; -1: none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    TBarItemVisible Visible() const { return FVisible; }
    void SetVisible(TBarItemVisible value) { FVisible = value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }

    /// The linked action (not owned; forgotten when it is destroyed), or null.
    TAction* Action() const { return FAction; }
    /// Links action: the item takes its state now and on every change, and a
    /// click executes it.
    void SetAction(TAction* action);

    /// The item's own picture (32 bits, alpha used), shown instead of the image
    /// of ImageIndex; null when it has none. Owned by the item.
    const TBitmap* Glyph() const { return FGlyph.get(); }
    /// Takes a copy of glyph; null clears it.
    void SetGlyph(const TBitmap* glyph);

    /// How the item's own drop-down (DropDown) opens from its control on a bar;
    /// odNone for items without one (menus of links are the bar's own work).
    virtual TBarOwnDropDown OwnDropDown() const { return odNone; }
    /// Shows the item's own drop-down under screenRect (its control, in screen
    /// pixels) and returns when it has closed. Does nothing in the base.
    virtual void DropDown(const TRect& screenRect) { (void)screenRect; }

    /// Runs when the item is clicked and has no action; sender is the item.
    TNotifyEvent OnClick;
    /// What a click does: the action's Execute, else OnClick.
    virtual void Click();

    /// Number of links showing the item.
    int LinkCount() const { return static_cast<int>(FLinks.size()); }
    /// Expires when the item is destroyed: controls that show it check it.
    std::weak_ptr<const void> Token() const { return FGuard.Token(); }

protected:
    /// Takes what changed of the action's state (TAction::TChange bits):
    /// caption, hint, image, enabled, shortcut, visible.
    virtual void ActionChanged(const TAction& action, unsigned changes);

private:
    friend class TBarItemLink;

    std::string FCaption;
    std::string FHint;
    int FImageIndex = -1;
    bool FEnabled = true;
    TBarItemVisible FVisible = ivAlways;
    TShortCut FShortCut = 0;
    TAction* FAction = nullptr;
    int FActionClient = 0;
    std::vector<TBarItemLink*> FLinks; // links that show the item
    std::unique_ptr<TBitmap> FGlyph;
    TLifeGuard FGuard;
};

class TBarPopupMenu;

/// A button: clicked, kept pressed (checked styles) or dropping down a menu.
class TBarButton : public TBarItem {
public:
    explicit TBarButton(TBarComponent* owner) : TBarItem(owner) {}
    std::string ClassName() const override { return "TBarButton"; }

    TBarButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TBarButtonStyle value) { FButtonStyle = value; }
    /// Pressed state of the checked styles.
    bool Down() const { return FDown; }
    void SetDown(bool value) { FDown = value; }
    /// The menu of the drop-down styles (not owned), or null.
    TBarPopupMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TBarPopupMenu* menu) { FDropDownMenu = menu; }
    /// The caption is shown beside the image on a bar.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool value) { FShowCaption = value; }

    /// A checked button without action toggles Down first.
    void Click() override;

protected:
    /// Also the pressed state from the action's check mark.
    void ActionChanged(const TAction& action, unsigned changes) override;

private:
    TBarButtonStyle FButtonStyle = bsDefault;
    bool FDown = false;
    TBarPopupMenu* FDropDownMenu = nullptr;
    bool FShowCaption = true;
};

/// A large button (image above the caption on a bar).
class TBarLargeButton : public TBarButton {
public:
    explicit TBarLargeButton(TBarComponent* owner) : TBarButton(owner) {}
    std::string ClassName() const override { return "TBarLargeButton"; }
};

/// An item that drops down its own links.
class TBarSubItem : public TBarItem {
public:
    explicit TBarSubItem(TBarComponent* owner) : TBarItem(owner) {}
    std::string ClassName() const override { return "TBarSubItem"; }
    TBarItemLinks& ItemLinks() { return FItemLinks; }
    const TBarItemLinks& ItemLinks() const { return FItemLinks; }

private:
    TBarItemLinks FItemLinks;
};

/// An item that stands for its links in place: where it is shown, its links are
/// shown instead, after OnGetData has had the chance to fill them.
class TBarContainerItem : public TBarItem {
public:
    explicit TBarContainerItem(TBarComponent* owner) : TBarItem(owner) {}
    std::string ClassName() const override { return "TBarContainerItem"; }
    TBarItemLinks& ItemLinks() { return FItemLinks; }
    const TBarItemLinks& ItemLinks() const { return FItemLinks; }

    /// Runs each time the links are about to be shown; sender is the container.
    TNotifyEvent OnGetData;
    /// Runs OnGetData when assigned.
    void GetData();

private:
    TBarItemLinks FItemLinks;
};

/// A drop-down menu of links; shown at a point or under a drop-down button.
class TBarPopupMenu : public TBarComponent {
public:
    explicit TBarPopupMenu(TBarComponent* owner) : TBarComponent(owner) {}
    TBarItemLinks& ItemLinks() { return FItemLinks; }
    const TBarItemLinks& ItemLinks() const { return FItemLinks; }
    /// Shows the menu with its top-left corner at the screen point (x, y) and
    /// returns when it closes; a chosen item's click runs after that.
    void Popup(int x, int y);

private:
    TBarItemLinks FItemLinks;
};

} // namespace ovl
