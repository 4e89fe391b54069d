#pragma once
// The bar manager: owner of the tool bars, items and popup menus of a window,
// the source of their images, and the link to the idle update pass that keeps
// items and their shown controls in step with the program's state.

#include "platform/ui/BarItems.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QIcon;
class QImage;
class QMenu;
class QToolBar;
class QWidget;

namespace ovl {

class TIdleService;

/// The kind of control that shows an item on a bar (bckOwnDropDown: a button
/// that opens a drop-down of the item's own).
enum TBarControlKind { bckButton, bckLargeButton, bckSubItem, bckContainer, bckOwnDropDown };

/// Item kinds by class name: how to make one and which control shows it. The
/// program owns one registry; units register their kinds at start-up.
class TBarItemRegistry {
public:
    using TCreateItem = std::function<TBarItem*(TBarComponent* owner)>;

    struct TEntry {
        std::string ClassName;
        TCreateItem Create;
        TBarControlKind Control = bckButton;
        bool VisibleToUser = true; ///< offered to users who customise bars
    };

    /// Registers a kind (replacing an earlier one of the same name).
    void Register(TEntry entry);
    /// Forgets a kind; false when it was not registered.
    bool Unregister(const std::string& className);
    /// The kind of a class name, or null.
    const TEntry* Find(const std::string& className) const;
    /// A new item of the kind, owned by owner; null for an unknown name.
    TBarItem* CreateItem(const std::string& className, TBarComponent* owner) const;
    /// The registered names, sorted.
    std::vector<std::string> ClassNames() const;

private:
    std::map<std::string, TEntry> FEntries;
};

class TBarManager;

/// A tool bar: its links shown as a QToolBar.
class TBar : public TBarComponent {
public:
    explicit TBar(TBarManager* manager);
    ~TBar() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string value) { FCaption = std::move(value); }
    TBarItemLinks& ItemLinks() { return FItemLinks; }
    TBarManager& Manager() const { return *FManager; }

    /// The tool bar that shows the links, made on first request as a child of
    /// parent (Qt owns it then).
    QToolBar* Control(QWidget* parent = nullptr);
    /// Brings the tool bar in step: rebuilt when the links changed (containers
    /// asked for their data first), else the controls take the items' state.
    void SyncControl();

private:
    struct TImpl;
    TBarManager* FManager;
    std::string FCaption;
    TBarItemLinks FItemLinks;
    std::unique_ptr<TImpl> FImpl;
};

class TBarManager : public TBarComponent {
public:
    /// Images by index at a pixel size; an empty image for none.
    using TImageSource = std::function<QImage(int index, int size)>;

    /// With idle, every update pass updates the actions of the items and then
    /// the shown bars (the service must outlive the manager).
    explicit TBarManager(TIdleService* idle = nullptr);
    ~TBarManager() override;

    void SetImages(TImageSource images) { FImages = std::move(images); }
    /// The image of an index (16 x 16); a null image for none.
    QImage Image(int index) const;
    /// The icon of an image index; a null icon for none.
    QIcon Icon(int index) const;

    /// Adds a tool bar (owned by the manager).
    TBar* AddBar(const std::string& caption);
    int BarCount() const { return static_cast<int>(FBars.size()); }
    TBar* Bars(int index) const { return FBars.at(index); }

    /// Runs the update of every action linked to an item the manager owns
    /// (directly or through owners), then brings the bars in step.
    void UpdateItems();

    /// Fills menu with the controls of links (containers replaced by their
    /// links after their data, sub items and drop-down buttons as sub-menus
    /// filled at each opening, group lines as separators). Clicks run the
    /// items' Click after the menu has closed.
    void FillMenu(QMenu& menu, const TBarItemLinks& links);

private:
    friend class TBar;
    TIdleService* FIdle;
    int FIdleHandler = 0;
    TImageSource FImages;
    std::vector<TBar*> FBars; // owned as components
};

} // namespace ovl
