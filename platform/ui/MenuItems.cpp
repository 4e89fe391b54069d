/*
 * Keeps a tree of menu items and turns it into a QMenu on demand. Insert and Remove change the
 * parent link and the sub-item list together, and the destructor relies on Remove to unlink.
 * FillQMenu copies the state of the items into actions while filling, so a later change to an item
 * shows only in a menu filled afterwards. A chosen action reaches Click through a posted call
 * guarded by the item's token.
 */
#include "platform/ui/MenuItems.h"

#include "platform/gdi/QtBridge.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ShortCutKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* MenuIndexError = "Индекс пункта меню вне допустимого диапазона";
constexpr const char* MenuCycleError = "Пункт меню не может содержать сам себя";

} // namespace

TMenuItem::TMenuItem(TBarComponent* owner) : TBarComponent(owner) {}

TMenuItem::~TMenuItem()
{
    // Each deleted sub-item calls Remove on this one and shortens the list, so the loop takes the
    // last entry afresh instead of iterating over a changing vector.
    while (!FItems.empty())
        delete FItems.back(); // takes itself out of FItems
    if (FParent)
        FParent->Remove(this);
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (index < 0 || index > Count())
        throw EListError(MenuIndexError);
    // Meeting item on the way up to the root means it is this item or an ancestor; linking it here
    // would close a ring that the recursive fill could not leave.
    for (const TMenuItem* up = this; up; up = up->FParent)
        if (up == item)
            throw EListError(MenuCycleError);
    if (item->FParent)
        item->FParent->Remove(item);
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

namespace {

QIcon MenuIcon(const TMenuImageSource& images, int index)
{
    if (index < 0 || !images)
        return {};
    const QImage image = images(index, 16);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

void FillQMenu(QMenu& menu, const TMenuItem& root, const TMenuImageSource& images)
{
    // Neighbouring radio items share a group until a line or an ordinary item resets it: radio A,
    // radio B, "-", radio C give the groups {A, B} and {C}.
    QActionGroup* radioGroup = nullptr;
    for (int i = 0; i < root.Count(); ++i) {
        TMenuItem* item = root.Items(i);
        QAction* action = nullptr;
        if (item->IsLine()) {
            action = menu.addSeparator();
        } else if (item->Count() > 0) {
            QMenu* sub =
                menu.addMenu(MenuIcon(images, item->ImageIndex()), ToQString(item->Caption()));
            FillQMenu(*sub, *item, images);
            action = sub->menuAction();
        } else {
            action =
                menu.addAction(MenuIcon(images, item->ImageIndex()), ToQString(item->Caption()));
            action->setShortcut(ShortCutToKeySequence(item->ShortCut()));
            action->setCheckable(item->Checked() || item->RadioItem());
            action->setChecked(item->Checked());
            const std::weak_ptr<const void> token = item->Token();
            // The context is qApp, not the action, because Popup's menu is destroyed on return and
            // would take the pending call with it. The raw item pointer is used only while the
            // token is alive.
            QObject::connect(action, &QAction::triggered, action,
                             [item, token] { PostCall(qApp, token, [item] { item->Click(); }); });
        }
        if (item->RadioItem() && !item->IsLine()) {
            if (!radioGroup)
                radioGroup = new QActionGroup(&menu);
            radioGroup->addAction(action);
        } else {
            radioGroup = nullptr;
        }
        action->setEnabled(item->Enabled());
        action->setVisible(item->Visible());
        if (item->Default()) {
            QFont font = action->font();
            font.setBold(true);
            action->setFont(font);
        }
    }
}

TPopupMenu::TPopupMenu(TBarComponent* owner)
    : TBarComponent(owner), FItems(std::make_unique<TMenuItem>())
{
}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int x, int y)
{
    QMenu menu;
    FillQMenu(menu, *FItems, FImages);
    menu.exec(QPoint(x, y));
}

} // namespace ovl
