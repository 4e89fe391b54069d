/*
 * Turns the bar and menu data into Qt widgets and keeps them in step. CollectShown flattens a link
 * list into the items to show; FillLinksMenu makes menu entries from that, and TBar::SyncControl
 * makes tool bar actions. With an idle service, UpdateItems runs in its update pass: it lets the
 * actions refresh the items, then syncs the bars, which rebuild only when the shape of what they
 * show changes and otherwise just copy state. Widgets keep raw item pointers beside a token that
 * expires with the item, and the token is to be checked before the pointer is used.
 */
#include "platform/ui/BarManager.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/Action.h"
#include "platform/ui/IdleService.h"
#include "platform/ui/PostedCall.h"
#include "platform/ui/ShortCutKeys.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace ovl {

// --- TBarItemRegistry -------------------------------------------------------

void TBarItemRegistry::Register(TEntry entry)
{
    const std::string name = entry.ClassName;
    FEntries[name] = std::move(entry);
}

bool TBarItemRegistry::Unregister(const std::string& className)
{
    return FEntries.erase(className) > 0;
}

const TBarItemRegistry::TEntry* TBarItemRegistry::Find(const std::string& className) const
{
    const auto it = FEntries.find(className);
    return it == FEntries.end() ? nullptr : &it->second;
}

TBarItem* TBarItemRegistry::CreateItem(const std::string& className, TBarComponent* owner) const
{
    const TEntry* entry = Find(className);
    // Null covers both an unknown class name and an entry without a Create function.
    return entry && entry->Create ? entry->Create(owner) : nullptr;
}

std::vector<std::string> TBarItemRegistry::ClassNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : FEntries)
        names.push_back(name);
    return names;
}

// --- Shown items ------------------------------------------------------------

namespace {

bool IsChecked(const TBarItem& item)
{
    const auto* button = dynamic_cast<const TBarButton*>(&item);
    return button &&
           (button->ButtonStyle() == bsChecked || button->ButtonStyle() == bsCheckedDropDown);
}

/// The links of a drop-down: a sub item's own, or a drop-down button's menu.
const TBarItemLinks* DropDownLinks(const TBarItem& item)
{
    if (const auto* sub = dynamic_cast<const TBarSubItem*>(&item))
        return &sub->ItemLinks();
    // The style decides as well as the menu: a bsDefault button with a menu set gives null and
    // stays an ordinary button.
    if (const auto* button = dynamic_cast<const TBarButton*>(&item))
        if ((button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown) &&
            button->DropDownMenu())
            return &button->DropDownMenu()->ItemLinks();
    return nullptr;
}

/// An item where it is shown, with the group line before it.
struct TShownLink {
    TBarItem* Item;
    bool BeginGroup;
};

/// The items that links show: containers give their links (after their data),
/// items not shown are left out, and a group line moves to the next shown item.
void CollectShown(const TBarItemLinks& links, bool group, std::vector<TShownLink>& out)
{
    for (int i = 0; i < links.Count(); ++i) {
        TBarItemLink* link = links.Items(i);
        TBarItem* item = link->Item();
        if (!item)
            continue;
        // A pending line survives skipped items: with A shown, B hidden with BeginGroup and C
        // shown, the result is A without and C with a line.
        group = group || link->BeginGroup();
        if (auto* container = dynamic_cast<TBarContainerItem*>(item)) {
            if (container->Visible() != ivAlways)
                continue;
            // The handler may refill the container, so its links are read only afterwards; this
            // happens on each collection, including each SyncControl of a built bar.
            container->GetData();
            const size_t before = out.size();
            CollectShown(container->ItemLinks(), group, out);
            // The container's first shown item took the pending line; if it showed nothing, the
            // line stays for the next item outside.
            if (out.size() > before)
                group = false;
            continue;
        }
        if (item->Visible() != ivAlways)
            continue;
        out.push_back({item, group});
        group = false;
    }
}

/// The item's glyph when it has one, else the manager's image of its index.
QIcon ItemIcon(const TBarItem& item, const TBarManager* manager)
{
    if (const TBitmap* glyph = item.Glyph())
        return QIcon(QPixmap::fromImage(glyph->ToImage()));
    return manager ? manager->Icon(item.ImageIndex()) : QIcon();
}

void RunClickLater(TBarItem* item)
{
    // Queued instead of called directly, so that the menu's exec can return before the click
    // handler runs. The token goes along because the item may be freed in between.
    PostCall(qApp, item->Token(), [item] { item->Click(); });
}

void FillLinksMenu(QMenu& menu, const TBarItemLinks& links, const TBarManager* manager);

void AddDropDownMenu(QMenu& parent, TBarItem& item, const TBarItemLinks& links,
                     const TBarManager* manager)
{
    QMenu* sub = parent.addMenu(ItemIcon(item, manager), ToQString(item.Caption()));
    sub->setEnabled(item.Enabled());
    const std::weak_ptr<const void> token = item.Token();
    const TBarItemLinks* source = &links;
    // Filled on each opening, not now: entries reflect the state at that moment, OnGetData
    // handlers of nested containers run only when needed, and sub items that refer back to each
    // other don't recurse without end.
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, token, source, manager] {
        sub->clear();
        if (!token.expired())
            FillLinksMenu(*sub, *source, manager);
    });
}

void FillLinksMenu(QMenu& menu, const TBarItemLinks& links, const TBarManager* manager)
{
    std::vector<TShownLink> shown;
    CollectShown(links, false, shown);
    for (const TShownLink& entry : shown) {
        TBarItem& item = *entry.Item;
        // No separator at the very top; a menu that already holds entries does get one before the
        // first group.
        if (entry.BeginGroup && !menu.actions().isEmpty())
            menu.addSeparator();
        if (const TBarItemLinks* dropDown = DropDownLinks(item)) {
            AddDropDownMenu(menu, item, *dropDown, manager);
            continue;
        }
        QAction* action = menu.addAction(ItemIcon(item, manager), ToQString(item.Caption()));
        action->setEnabled(item.Enabled());
        action->setCheckable(IsChecked(item));
        if (const auto* button = dynamic_cast<const TBarButton*>(&item))
            action->setChecked(button->Down());
        action->setShortcut(ShortCutToKeySequence(item.ShortCut()));
        if (!item.Hint().empty())
            action->setToolTip(ToQString(item.Hint()));
        TBarItem* target = &item;
        const std::weak_ptr<const void> token = item.Token();
        QObject::connect(action, &QAction::triggered, action, [target, token] {
            if (!token.expired())
                RunClickLater(target);
        });
    }
}

TBarManager* ManagerOf(const TBarComponent* component)
{
    for (TBarComponent* owner = component->Owner(); owner; owner = owner->Owner())
        if (auto* manager = dynamic_cast<TBarManager*>(owner))
            return manager;
    return nullptr;
}

} // namespace

void TBarPopupMenu::Popup(int x, int y)
{
    QMenu menu;
    // Without a manager among the owners the menu still works, but only items with a glyph get an
    // icon.
    FillLinksMenu(menu, FItemLinks, ManagerOf(this));
    menu.exec(QPoint(x, y));
}

// --- TBar -------------------------------------------------------------------

struct TBar::TImpl {
    struct TControl {
        TBarItem* Item;
        std::weak_ptr<const void> Token;
        QAction* Action;
    };
    // Becomes null by itself when Qt deletes the tool bar with its parent; Control then builds a
    // new one.
    QPointer<QToolBar> ToolBar;
    /// What a control was built from: the item, its group line and how it drops down.
    struct TShape {
        const TBarItem* Item;
        bool BeginGroup;
        TBarOwnDropDown OwnDropDown;
        // Compares item addresses, not contents: a changed caption or enabled state needs no
        // rebuild.
        bool operator==(const TShape&) const = default;
    };
    std::vector<TShape> Shown; // what the tool bar was built from
    std::vector<TControl> Controls;
};

TBar::TBar(TBarManager* manager)
    : TBarComponent(manager), FManager(manager), FImpl(std::make_unique<TImpl>())
{
    FManager->FBars.push_back(this);
}

TBar::~TBar()
{
    auto& bars = FManager->FBars;
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    delete FImpl->ToolBar.data();
}

QToolBar* TBar::Control(QWidget* parent)
{
    if (!FImpl->ToolBar) {
        FImpl->ToolBar = new QToolBar(ToQString(FCaption), parent);
        // Forgets what the former tool bar showed; equal shapes would make SyncControl skip
        // filling the new one.
        FImpl->Shown.clear();
        SyncControl();
    }
    return FImpl->ToolBar;
}

namespace {

void SyncAction(QAction& action, const TBarItem& item, const TBarManager& manager)
{
    action.setText(ToQString(item.Caption()));
    action.setToolTip(ToQString(item.Hint().empty() ? item.Caption() : item.Hint()));
    action.setIcon(ItemIcon(item, &manager));
    action.setEnabled(item.Enabled());
    action.setCheckable(IsChecked(item));
    if (const auto* button = dynamic_cast<const TBarButton*>(&item))
        action.setChecked(button->Down());
    action.setShortcut(ShortCutToKeySequence(item.ShortCut()));
}

Qt::ToolButtonStyle ButtonStyleOf(const TBarItem& item, const QIcon& icon)
{
    // Checked first, so a button without an image shows its caption even when ShowCaption is
    // false.
    if (icon.isNull())
        return Qt::ToolButtonTextOnly;
    const auto* button = dynamic_cast<const TBarButton*>(&item);
    // Also ahead of the large button test: a large button without caption shows only its icon.
    if (button && !button->ShowCaption())
        return Qt::ToolButtonIconOnly;
    if (dynamic_cast<const TBarLargeButton*>(&item))
        return Qt::ToolButtonTextUnderIcon;
    return Qt::ToolButtonTextBesideIcon;
}

/// The arrow part of a split tool button.
QRect ArrowRect(const QToolButton& button)
{
    // QToolButton::initStyleOption is protected, so the option is filled by hand. The
    // MenuButtonPopup feature makes the style set aside an arrow part to measure.
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.toolButtonStyle = button.toolButtonStyle();
    return button.style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu,
                                          &button);
}

/// Opens an item's own drop-down from its tool button on a press of the arrow
/// (or anywhere, for odWhole); other presses reach the button. The drop-down
/// runs after the press, so that the bar may be rebuilt meanwhile.
class TOwnDropDownFilter : public QObject {
public:
    TOwnDropDownFilter(TBarItem* item, QToolButton* button)
        : QObject(button), FItem(item), FToken(item->Token()), FButton(button)
    {
        // An empty menu makes the style draw the arrow; it is never shown.
        button->setMenu(new QMenu(button));
        // The button is the filter's parent, so both die together and FButton needs no guard.
        button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The second press of a quick pair arrives as a double click event, so both types count as
        // a press.
        if (watched != FButton || (event->type() != QEvent::MouseButtonPress &&
                                   event->type() != QEvent::MouseButtonDblClick))
            return false;
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || FToken.expired() || !FItem->Enabled())
            return false;
        const TBarOwnDropDown kind = FItem->OwnDropDown();
        if (kind == odNone ||
            (kind == odArrow && !ArrowRect(*FButton).contains(mouse->position().toPoint())))
            return false;
        const QPoint at = FButton->mapToGlobal(QPoint(0, 0));
        // Right and bottom are one past the last pixel: a button at (100, 40) of 60 by 24 gives
        // 100, 40, 160, 64.
        const TRect rect{at.x(), at.y(), at.x() + FButton->width(), at.y() + FButton->height()};
        // Local copies for the posted call: a rebuild deletes the button and this filter with it,
        // so the call must not capture this.
        QPointer<QToolButton> button = FButton;
        TBarItem* item = FItem;
        button->setDown(true);
        PostCall(qApp, FToken, [item, rect, button] {
            item->DropDown(rect);
            if (button)
                button->setDown(false);
        });
        // Eats the press, so Qt neither opens the empty menu nor triggers the action.
        return true;
    }

private:
    TBarItem* FItem;
    std::weak_ptr<const void> FToken;
    QToolButton* FButton;
};

} // namespace

// Works in two steps: the tool bar's actions are rebuilt only when the shape differs or an item
// has died, then state is copied to the controls on each call. Without a tool bar it returns at
// once, so OnGetData handlers aren't run for a bar that has no control.
void TBar::SyncControl()
{
    QToolBar* bar = FImpl->ToolBar;
    if (!bar)
        return;
    std::vector<TShownLink> shown;
    CollectShown(FItemLinks, false, shown);
    std::vector<TImpl::TShape> signature;
    for (const TShownLink& entry : shown)
        signature.push_back({entry.Item, entry.BeginGroup, entry.Item->OwnDropDown()});
    // A new item can be allocated at the address of a freed one and make the shapes look equal;
    // the expired token gives it away.
    const bool stale = std::any_of(FImpl->Controls.begin(), FImpl->Controls.end(),
                                   [](const TImpl::TControl& c) { return c.Token.expired(); });

    if (signature != FImpl->Shown || stale) {
        // actions() returns a copy, so the removals don't disturb the loop. Only actions parented
        // to the bar, which includes its separators, are deleted.
        for (QAction* action : bar->actions()) {
            bar->removeAction(action);
            if (action->parent() == bar)
                delete action;
        }
        FImpl->Controls.clear();
        for (const TShownLink& entry : shown) {
            TBarItem* item = entry.Item;
            if (entry.BeginGroup && !bar->actions().isEmpty())
                bar->addSeparator();
            auto* action = new QAction(bar);
            bar->addAction(action);
            const std::weak_ptr<const void> token = item->Token();
            TImpl* impl = FImpl.get();
            QObject::connect(action, &QAction::triggered, action, [item, token, action, impl] {
                if (token.expired())
                    return;
                item->Click();
                // The item decides the pressed state, not Qt's own toggling.
                if (!token.expired())
                    if (const auto* button = dynamic_cast<const TBarButton*>(item))
                        action->setChecked(button->Down());
                (void)impl;
            });
            // Links drop down through a menu refilled on each opening; an item with a drop-down of
            // its own goes to the filter, and links take precedence if both exist.
            if (const TBarItemLinks* links = DropDownLinks(*item)) {
                if (auto* toolButton = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                    auto* menu = new QMenu(toolButton);
                    const TBarManager* manager = FManager;
                    QObject::connect(menu, &QMenu::aboutToShow, menu,
                                     [menu, links, token, manager] {
                                         menu->clear();
                                         if (!token.expired())
                                             FillLinksMenu(*menu, *links, manager);
                                     });
                    toolButton->setMenu(menu);
                    // A sub item opens from the whole button; a drop-down button keeps its click
                    // and opens from the arrow.
                    toolButton->setPopupMode(dynamic_cast<TBarSubItem*>(item)
                                                 ? QToolButton::InstantPopup
                                                 : QToolButton::MenuButtonPopup);
                }
            } else if (const TBarOwnDropDown own = item->OwnDropDown(); own != odNone) {
                if (auto* toolButton = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                    new TOwnDropDownFilter(item, toolButton);
                    toolButton->setPopupMode(own == odWhole ? QToolButton::InstantPopup
                                                            : QToolButton::MenuButtonPopup);
                }
            }
            FImpl->Controls.push_back({item, token, action});
        }
        FImpl->Shown = std::move(signature);
    }

    // Items are used without a token check, as an expired token has forced a rebuild above.
    for (const TImpl::TControl& control : FImpl->Controls) {
        SyncAction(*control.Action, *control.Item, *FManager);
        if (auto* toolButton = qobject_cast<QToolButton*>(bar->widgetForAction(control.Action)))
            toolButton->setToolButtonStyle(ButtonStyleOf(*control.Item, control.Action->icon()));
    }
}

// --- TBarManager ------------------------------------------------------------

TBarManager::TBarManager(TIdleService* idle) : FIdle(idle)
{
    // The handler holds this, so the destructor has to remove it. Without an idle service
    // UpdateItems runs only when called.
    if (FIdle)
        FIdleHandler = FIdle->AddUpdateHandler([this] { UpdateItems(); });
}

TBarManager::~TBarManager()
{
    if (FIdle)
        FIdle->RemoveUpdateHandler(FIdleHandler);
    // Bars and items go while the manager is still whole.
    DestroyComponents();
}

QImage TBarManager::Image(int index) const
{
    // Gives a null QImage for -1, the index of an item without image, and when FImages is empty.
    if (index < 0 || !FImages)
        return {};
    return FImages(index, 16);
}

QIcon TBarManager::Icon(int index) const
{
    const QImage image = Image(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

TBar* TBarManager::AddBar(const std::string& caption)
{
    auto* bar = new TBar(this);
    bar->SetCaption(caption);
    return bar;
}

namespace {

void CollectItems(const TBarComponent& component,
                  std::vector<std::pair<TBarItem*, std::weak_ptr<const void>>>& out)
{
    for (int i = 0; i < component.ComponentCount(); ++i) {
        TBarComponent* child = component.Components(i);
        if (auto* item = dynamic_cast<TBarItem*>(child))
            out.emplace_back(item, item->Token());
        CollectItems(*child, out);
    }
}

} // namespace

// Bars are synced last, so they show the state that OnUpdate handlers have just set. An action
// linked to three items has its OnUpdate run three times per pass.
void TBarManager::UpdateItems()
{
    std::vector<std::pair<TBarItem*, std::weak_ptr<const void>>> items;
    CollectItems(*this, items);
    // An update may free items (a handler rebuilding a list): each is checked.
    for (const auto& [item, token] : items)
        if (!token.expired() && item->Action())
            item->Action()->Update();
    const std::vector<TBar*> bars = FBars;
    for (TBar* bar : bars)
        bar->SyncControl();
}

void TBarManager::FillMenu(QMenu& menu, const TBarItemLinks& links)
{
    // Adds to what the menu already holds; nothing is cleared. Nested menus keep the manager
    // pointer to load icons when they open.
    FillLinksMenu(menu, links, this);
}

} // namespace ovl
