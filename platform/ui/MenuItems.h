#pragma once
// Menu items as data: a tree of items with caption, check mark, default (bold)
// entry, radio mark, shortcut, image and click handler, shown as a QMenu. An
// item owns its sub-items; the caption "-" makes a separator line.

#include "platform/rtl/ShortCut.h"
#include "platform/ui/BarComponent.h"
#include "platform/ui/PostedCall.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QMenu;

namespace ovl {

class TMenuItem : public TBarComponent {
public:
    /// The caption that makes an item a separator line.
    static constexpr const char* LineCaption = "-";

    explicit TMenuItem(TBarComponent* owner = nullptr);
    /// Frees its sub-items and leaves its parent item.
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string value) { FCaption = std::move(value); }
    /// A separator line (caption "-").
    bool IsLine() const { return FCaption == LineCaption; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    /// The default entry of a menu, shown bold.
    bool Default() const { return FDefault; }
    void SetDefault(bool value) { FDefault = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    /// The check mark is a radio mark.
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value) { FRadioItem = value; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value) { FShortCut = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    /// Index into the menu's images; -1: none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }

    /// Runs when the item is chosen; sender is the item.
    TNotifyEvent OnClick;
    /// Runs OnClick when enabled.
    virtual void Click();

    /// The item this one is a sub-item of, or null.
    TMenuItem* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FItems.size()); }
    /// Sub-item index (0 .. Count() - 1).
    TMenuItem* Items(int index) const { return FItems.at(index); }
    /// Puts item at index (0 .. Count()); the item leaves its former parent and
    /// is freed with this one. Raises EListError for another index or for an item
    /// that would contain itself.
    void Insert(int index, TMenuItem* item);
    /// Appends item (Insert at Count()).
    void Add(TMenuItem* item) { Insert(Count(), item); }
    /// Takes item out of the sub-items without freeing it.
    void Remove(TMenuItem* item);
    /// Position of a sub-item, -1 when it is not one.
    int IndexOf(const TMenuItem* item) const;

    /// Expires when the item is freed.
    std::weak_ptr<const void> Token() const { return FGuard.Token(); }

private:
    std::string FCaption;
    bool FChecked = false;
    bool FDefault = false;
    bool FEnabled = true;
    bool FRadioItem = false;
    TShortCut FShortCut = 0;
    bool FVisible = true;
    int FImageIndex = -1;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems; // owned
    TLifeGuard FGuard;
};

/// Images of a menu by index at a pixel size; an empty image for none.
using TMenuImageSource = std::function<QImage(int index, int size)>;

/// Fills menu with the sub-items of root: hidden items hidden, lines as
/// separators, items with sub-items as sub-menus, radio items in exclusive
/// groups of neighbours. A chosen item's Click runs after the menu closed.
void FillQMenu(QMenu& menu, const TMenuItem& root, const TMenuImageSource& images = {});

/// A context menu: its root item's sub-items shown at a screen point.
class TPopupMenu : public TBarComponent {
public:
    explicit TPopupMenu(TBarComponent* owner = nullptr);
    ~TPopupMenu() override;
    /// The root; its sub-items are the menu.
    TMenuItem& Items() { return *FItems; }
    void SetImages(TMenuImageSource images) { FImages = std::move(images); }
    /// Shows the menu at the screen point (x, y) and returns when it closes.
    void Popup(int x, int y);

private:
    std::unique_ptr<TMenuItem> FItems;
    TMenuImageSource FImages;
};

} // namespace ovl
