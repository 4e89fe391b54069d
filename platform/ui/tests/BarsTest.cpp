/*
 * Tests the bar components, actions, registry, menus and tool bars, and the plain menu item tree.
 * Most objects are created with new and handed to an owner, so the tests check both what an owner
 * frees and what happens when an object is deleted earlier. Menus are filled and triggered without
 * being opened, and posted clicks are delivered by hand with sendPostedEvents.
 */
#include "platform/rtl/Exception.h"
#include "platform/ui/Action.h"
#include "platform/ui/BarManager.h"
#include "platform/ui/MenuItems.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>

namespace ovl::test {

TEST(BarComponents, OwnerFreesWhatItOwnsAndFreedItemsLeaveOwnerAndLinks)
{
    TBarManager manager;
    auto* container = new TBarContainerItem(&manager);
    auto* a = new TBarButton(container);
    auto* b = new TBarButton(container);
    TBarItemLinks links;
    links.Add()->SetItem(a);
    links.Add()->SetItem(b);
    // The same item is linked twice on purpose: deleting it must remove both links, taking the
    // list from three entries to one.
    links.Add()->SetItem(a);
    ASSERT_EQ(a->LinkCount(), 2);

    delete a; // freed directly: it leaves its owner and every list that showed it
    EXPECT_EQ(container->ComponentCount(), 1);
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.Items(0)->Item(), b);
    EXPECT_EQ(b->BarManager(), &manager);

    // Frees b, the last component, and with it the last link in a list the container knows nothing
    // about.
    container->DestroyComponents();
    EXPECT_EQ(links.Count(), 0);
    EXPECT_EQ(container->ComponentCount(), 0);
}

// The action lives in an inner scope so that it dies before the button linked to it.
TEST(BarActions, LinkedItemsTakeOnlyWhatChanged)
{
    TBarManager manager;
    auto* button = new TBarButton(&manager);
    {
        TAction action;
        action.SetCaption("Режим");
        action.SetImageIndex(5);
        button->SetAction(&action);
        EXPECT_EQ(button->Caption(), "Режим");
        EXPECT_EQ(button->ImageIndex(), 5);

        button->SetCaption("Своё"); // the item's own caption stays until the action's changes
        // Changing the check mark must pass on only that state; a full copy of the action would
        // overwrite the caption set just above.
        action.SetChecked(true);
        EXPECT_EQ(button->Caption(), "Своё");
        EXPECT_TRUE(button->Down());
        action.SetEnabled(false);
        EXPECT_FALSE(button->Enabled());

        int executed = 0;
        action.OnExecute = [&](TObject*) { ++executed; };
        // The button is enabled again on its own, so only the disabled action can be what stops
        // the click.
        button->SetEnabled(true);
        button->Click(); // a disabled action does not run
        EXPECT_EQ(executed, 0);
        action.SetEnabled(true);
        button->Click();
        EXPECT_EQ(executed, 1);
    }
    EXPECT_EQ(button->Action(), nullptr); // the action's death is noticed
    button->Click();
}

// Three clicks are made and two counted: the plain and the checked style both run OnClick, only
// the checked style toggles Down, and the disabled button does nothing.
TEST(BarActions, CheckedButtonsWithoutActionToggle)
{
    TBarButton button(nullptr);
    int clicks = 0;
    button.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &button);
        ++clicks;
    };
    button.Click();
    EXPECT_FALSE(button.Down());
    button.SetButtonStyle(bsChecked);
    button.Click();
    EXPECT_TRUE(button.Down());
    button.SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 2);
}

TEST(BarRegistry, MakesItemsByClassName)
{
    TBarItemRegistry registry;
    registry.Register(
        {"TBarButton", [](TBarComponent* o) { return new TBarButton(o); }, bckButton, true});
    TBarManager manager;
    // The owner given to CreateItem must reach the factory function, which the Owner() check
    // confirms; the manager then frees the item.
    TBarItem* item = registry.CreateItem("TBarButton", &manager);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Owner(), &manager);
    EXPECT_EQ(registry.CreateItem("TUnknown", &manager), nullptr);
    EXPECT_TRUE(registry.Unregister("TBarButton"));
    EXPECT_EQ(registry.Find("TBarButton"), nullptr);
}

// Flattens a menu into comparable strings, with "-" for a separator. toStdString gives UTF-8,
// which is what the Cyrillic literals are compared with.
std::vector<std::string> MenuTexts(const QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

// The group starts at the container's link, but the container has no entry of its own and its
// first item is hidden, so the separator must appear before the second item.
TEST(BarMenus, ContainersExpandInPlaceAndGroupsMoveToTheNextShownItem)
{
    TBarManager manager;
    TBarPopupMenu popup(&manager);
    auto* first = new TBarButton(&manager);
    first->SetCaption("Первый");
    auto* container = new TBarContainerItem(&manager);
    int getData = 0;
    container->OnGetData = [&](TObject*) {
        ++getData;
        // The handler runs at each fill, so it first drops the links and items of the previous
        // one; otherwise the second menu would list them again.
        container->ItemLinks().Clear();
        container->DestroyComponents();
        auto* hidden = new TBarButton(container);
        hidden->SetCaption("Скрытый");
        hidden->SetVisible(ivNever);
        auto* shown = new TBarButton(container);
        shown->SetCaption("Второй");
        container->ItemLinks().Add()->SetItem(hidden);
        container->ItemLinks().Add()->SetItem(shown);
    };
    popup.ItemLinks().Add()->SetItem(first);
    TBarItemLink* link = popup.ItemLinks().Add();
    link->SetItem(container);
    link->SetBeginGroup(true);

    QMenu menu;
    manager.FillMenu(menu, popup.ItemLinks());
    EXPECT_EQ(MenuTexts(menu), (std::vector<std::string>{"Первый", "-", "Второй"}));
    QMenu again;
    manager.FillMenu(again, popup.ItemLinks());
    EXPECT_EQ(getData, 2); // the data are asked at each opening
}

TEST(BarMenus, ClickRunsAfterTheMenuHandlerReturned)
{
    TBarManager manager;
    TBarItemLinks links;
    auto* button = new TBarButton(&manager);
    button->SetCaption("Команда");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    links.Add()->SetItem(button);
    QMenu menu;
    manager.FillMenu(menu, links);
    // trigger() only posts the click, so the counter stays at 0 until the posted events are sent.
    menu.actions().at(0)->trigger();
    EXPECT_EQ(clicks, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(clicks, 1);

    menu.actions().at(0)->trigger();
    delete button; // freed before the posted click: nothing runs
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(clicks, 1);
}

TEST(BarToolBars, RebuiltOnlyWhenTheLinksChange)
{
    TBarManager manager;
    TBar* bar = manager.AddBar("Панель");
    auto* a = new TBarButton(&manager);
    a->SetCaption("A");
    bar->ItemLinks().Add()->SetItem(a);
    QToolBar* toolBar = bar->Control();
    ASSERT_EQ(toolBar->actions().size(), 1);
    // The action's address is kept to prove that a change of state updates the existing action
    // instead of building a new one.
    QAction* shown = toolBar->actions().at(0);

    a->SetEnabled(false);
    manager.UpdateItems();
    ASSERT_EQ(toolBar->actions().at(0), shown); // same control, new state
    EXPECT_FALSE(shown->isEnabled());

    auto* b = new TBarButton(&manager);
    b->SetCaption("B");
    TBarItemLink* link = bar->ItemLinks().Add();
    link->SetItem(b);
    link->SetBeginGroup(true);
    manager.UpdateItems();
    // Three actions: A, the separator for the group begun at B, and B.
    ASSERT_EQ(toolBar->actions().size(), 3);
    EXPECT_TRUE(toolBar->actions().at(1)->isSeparator());
    EXPECT_EQ(toolBar->actions().at(2)->text(), "B");

    delete a;
    manager.UpdateItems();
    // With A gone, B is the first shown item, so its group mark no longer produces a separator.
    ASSERT_EQ(toolBar->actions().size(), 1);
    EXPECT_EQ(toolBar->actions().at(0)->text(), "B");
}

// Two relations are tested together: root owns every item as a component, while the menu tree is
// built separately with Add and Insert.
TEST(MenuItems, InsertRemoveAndFree)
{
    TMenuItem root;
    auto* a = new TMenuItem(&root);
    auto* b = new TMenuItem(&root);
    root.Add(a);
    root.Insert(0, b);
    EXPECT_EQ(root.IndexOf(b), 0);
    // root has two sub-items, so 2 would be the highest valid index and 3 raises. The new item
    // already belongs to root as a component and is freed with it.
    EXPECT_THROW(root.Insert(3, new TMenuItem(&root)), EListError);
    // a sits below root, so the walk up from a meets root and the insert is refused.
    EXPECT_THROW(a->Add(&root), EListError);
    auto* child = new TMenuItem(&root);
    a->Add(child);
    // child is a component of root but a sub-item of a, so it goes with a and must also leave
    // root's component list: four created, two freed, two left.
    delete a; // frees its sub-items, leaves its parent
    EXPECT_EQ(root.Count(), 1);
    EXPECT_EQ(root.ComponentCount(), 2); // b and the item the failed Insert left unplaced
}

TEST(MenuItems, FillShowsLinesHiddenDefaultAndSubMenus)
{
    TMenuItem root;
    const char* captions[] = {"Открыть", "-", "Скрытый", "Подменю"};
    for (const char* caption : captions) {
        auto* item = new TMenuItem(&root);
        item->SetCaption(caption);
        root.Add(item);
    }
    root.Items(0)->SetDefault(true);
    root.Items(0)->SetShortCut(scCtrl | 'O');
    // A hidden item still gets an action, so the menu has four entries and the indexes below match
    // those of root.
    root.Items(2)->SetVisible(false);
    auto* sub = new TMenuItem(&root);
    sub->SetCaption("Вложенный");
    // A single radio item is enough to create a group, here inside the sub-menu.
    sub->SetRadioItem(true);
    sub->SetChecked(true);
    root.Items(3)->Add(sub);

    QMenu menu;
    FillQMenu(menu, root);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->font().bold());
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isVisible());
    ASSERT_NE(actions[3]->menu(), nullptr);
    const QAction* nested = actions[3]->menu()->actions().at(0);
    EXPECT_TRUE(nested->isChecked());
    ASSERT_NE(nested->actionGroup(), nullptr);
    EXPECT_TRUE(nested->actionGroup()->isExclusive());
}

} // namespace ovl::test
