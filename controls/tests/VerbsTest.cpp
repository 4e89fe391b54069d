/*
 * Checks an ordered list of menu commands and the two kinds of menu built from it. The first tests
 * cover placing, id checks, the forms of adding and the search through sub-lists. The rest build a
 * TMenuItem tree, which mirrors hidden verbs and separators one to one, and a bar menu, which
 * leaves hidden verbs out and folds separators into group lines. In both, a click reaches the
 * caller's handler with the item as sender, and the ids are read from that item.
 */
#include "controls/Verbs.h"

#include <gtest/gtest.h>

namespace ovl::test {

// Captions in list order, so one comparison checks both content and placing.
std::vector<std::string> Captions(const TVerbs& verbs)
{
    std::vector<std::string> captions;
    for (int i = 0; i < verbs.Count(); ++i)
        captions.push_back(verbs.Items(i)->Caption());
    return captions;
}

TEST(Verbs, AddPlacesBeforeIndexOrAppends)
{
    TVerbs verbs;
    // The list grows as A, then A B, A B C, D A B C, D A B C E and at last D A F B C E. Both -1
    // and 7, which lies beyond the end, append.
    verbs.Add("A", {1});
    verbs.Add("B", {2}, -1);
    verbs.Add("C", {3}, 2); // Index = Count appends
    verbs.Add("D", {4}, 0);
    verbs.Add("E", {5}, 7);
    verbs.Add("F", {6}, 2);
    EXPECT_EQ(Captions(verbs), (std::vector<std::string>{"D", "A", "F", "B", "C", "E"}));
    // Index() is the current place, not the order of adding: F came last but stands at 2.
    EXPECT_EQ(verbs.Items(2)->Index(), 2);
}

TEST(Verbs, IdsAreCheckedBeforeTheListChanges)
{
    TVerbs verbs;
    verbs.Add("A", {1});
    struct {
        std::initializer_list<int32_t> Ids;
        const char* Message;
    } bad[] = {
        {{}, "Массив Ids идентификаторов элементов меню должен иметь длину от 1 до 4"},
        {{1, 2, 3, 4, 5}, "Массив Ids идентификаторов элементов меню должен иметь длину от 1 до 4"},
        {{0, 0},
         "Массив Ids идентификаторов элементов меню должен иметь хотя бы одно ненулевое "
         "значение"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.Message);
        try {
            // Index 0 would put a wrongly added X in front of A, and the check after the catch
            // would show it.
            verbs.Add("X", c.Ids, 0);
            ADD_FAILURE() << "no error";
        } catch (const EVerbError& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(Captions(verbs), std::vector<std::string>{"A"});
    }
    // Zeros may come before the first id that is set, and a short list is filled up with zeros to
    // four.
    const TVerb* verb = verbs.Add("Z", {0, 0, 5});
    EXPECT_EQ(verb->Ids(), (TVerbIds{0, 0, 5, 0}));
}

TEST(Verbs, AddFormsSetImageShortcutAndSeparators)
{
    TVerbs verbs;
    const TVerb* save = verbs.Add("Сохранить", 7, "Ctrl+S", {1});
    // A shortcut text whose key is not recognised gives no shortcut at all, not a bare Ctrl and
    // not an error.
    const TVerb* nokey = verbs.Add("Другое", 8, "Ctrl+Нет", {2});
    const TVerb* line = verbs.AddSeparator({3});
    const TVerb* sub = verbs.AddSubMenu("Ещё", 9, {4});
    EXPECT_EQ(save->ImageIndex(), 7);
    EXPECT_EQ(save->ShortCut(), scCtrl | 'S');
    EXPECT_EQ(nokey->ShortCut(), 0);
    EXPECT_EQ(line->Caption(), "-");
    EXPECT_EQ(line->ImageIndex(), -1);
    // Being a sub-menu is a property of its own; it holds before any sub-verb has been added.
    EXPECT_TRUE(sub->SubMenu());
    EXPECT_FALSE(sub->HasSubVerbs());
}

TEST(Verbs, FindLooksIntoSubListsOnlyAfterTheWholeList)
{
    TVerbs verbs;
    TVerb* menu = verbs.AddSubMenu("Меню", {9});
    TVerb* nested = menu->SubVerbs().Add("Вложенный", {1});
    TVerb* outerLater = verbs.Add("Внешний", {1});
    TVerb* deep = menu->SubVerbs().Add("Только внутри", {2, 3});
    // The nested verb has the same ids and its menu stands earlier, yet the later verb of the
    // outer list wins even with the sub-list search on.
    EXPECT_EQ(verbs.Find(1, 0, 0, 0, false), outerLater);
    EXPECT_EQ(verbs.Find(1, 0, 0, 0, true), outerLater);
    // The ids 2 and 3 exist only inside the sub-list, so this search finds nothing until the last
    // argument allows going down.
    EXPECT_EQ(verbs.Find(2, 3, 0, 0, false), nullptr);
    EXPECT_EQ(verbs.Find(2, 3, 0, 0, true), deep);
    EXPECT_EQ(menu->SubVerbs().Find(1, 0, 0, 0, false), nested);
}

/// "A", "-", "-", "B", "-".
void FillSample(TVerbs& verbs)
{
    // The sample has two separators in a row and one at the end, the cases in which the two menu
    // kinds differ.
    verbs.Add("A", {1});
    verbs.AddSeparator({2});
    verbs.AddSeparator({3});
    verbs.Add("B", {4, 1});
    verbs.AddSeparator({5});
}

TEST(VerbsMenu, EveryVerbGivesAnItemWithItsIds)
{
    TVerbs verbs;
    FillSample(verbs);
    verbs.Items(0)->SetVisible(false);
    TMenuItem root;
    auto* existing = new TMenuItem(&root);
    root.Add(existing);
    std::vector<TVerbIds> clicked;
    // Index 0 puts the new items before the existing one: five verbs and that item make 6, and the
    // existing one moves to 5.
    verbs.PrepareMenu(&root, 0, [&](TObject* sender) {
        clicked.push_back(dynamic_cast<TVerbMenuItem*>(sender)->Ids);
    });
    ASSERT_EQ(root.Count(), 6);
    EXPECT_EQ(root.Items(5), existing); // inserted in front of it
    int lines = 0;
    for (int i = 0; i < 5; ++i)
        lines += root.Items(i)->IsLine();
    EXPECT_EQ(lines, 3);
    EXPECT_FALSE(root.Items(0)->Visible()); // a hidden verb gives a hidden item
    // Item 3 is B; the hidden A and both separators before it keep their places, so verb and item
    // indexes agree.
    root.Items(3)->Click();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], (TVerbIds{4, 1, 0, 0}));
}

TEST(VerbsMenu, SubListsBecomeSubMenus)
{
    TVerbs verbs;
    // SubVerbs() is called without adding anything, which leaves the verb with a sub-list that is
    // empty.
    verbs.AddSubMenu("Пустой", {1})->SubVerbs();
    TVerb* hidden = verbs.AddSubMenu("Скрытые", {2});
    hidden->SubVerbs().Add("x", {3})->SetVisible(false);
    TMenuItem root;
    bool clicked = false;
    verbs.PrepareMenu(&root, 0, [&](TObject*) { clicked = true; });
    ASSERT_EQ(root.Count(), 2);
    EXPECT_EQ(root.Items(0)->Count(), 0); // empty sub-list: no children and no handler
    root.Items(0)->Click();
    EXPECT_FALSE(clicked);
    ASSERT_EQ(root.Items(1)->Count(), 1); // all hidden: a sub-menu with hidden children
    EXPECT_FALSE(root.Items(1)->Items(0)->Visible());
    verbs.PrepareMenu(nullptr, 0, {}); // nothing happens
}

// Writes "|" before an item whose link begins a group, so group lines can be compared together
// with the captions.
std::vector<std::string> LinkTexts(const TBarItemLinks& links)
{
    std::vector<std::string> texts;
    for (int i = 0; i < links.Count(); ++i) {
        if (links.Items(i)->BeginGroup())
            texts.push_back("|");
        texts.push_back(links.Items(i)->Item()->Caption());
    }
    return texts;
}

TEST(VerbsBarMenu, SeparatorsBecomeOneGroupLineAboveTheNextShownItem)
{
    TVerbs verbs;
    FillSample(verbs);
    verbs.Items(0)->SetChecked(true);
    TBarContainerItem container(nullptr);
    std::vector<TVerbIds> clicked;
    verbs.PrepareBarMenu(&container, [&](TObject* sender) {
        clicked.push_back(dynamic_cast<TVerbBarButton*>(sender)->Ids);
    });
    // The two separators between A and B become one line above B, and the last one vanishes
    // because no item follows it.
    EXPECT_EQ(LinkTexts(container.ItemLinks()), (std::vector<std::string>{"A", "|", "B"}));
    auto* a = dynamic_cast<TVerbBarButton*>(container.ItemLinks().Items(0)->Item());
    ASSERT_NE(a, nullptr);
    // A checked verb needs both: the checked button style and the pressed state.
    EXPECT_EQ(a->ButtonStyle(), bsChecked);
    EXPECT_TRUE(a->Down());
    container.ItemLinks().Items(1)->Item()->Click();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], (TVerbIds{4, 1, 0, 0}));
}

TEST(VerbsBarMenu, HiddenVerbsAndEmptySubListsGiveNoItem)
{
    TVerbs verbs;
    verbs.Add("Скрытый", {1})->SetVisible(false);
    TVerb* allHidden = verbs.AddSubMenu("Все скрыты", {2});
    allHidden->SubVerbs().Add("x", {3})->SetVisible(false);
    TVerb* sub = verbs.AddSubMenu("Меню", {4});
    sub->SubVerbs().Add("Вложенный", {5});
    TBarContainerItem container(nullptr);
    verbs.PrepareBarMenu(&container, {});
    // A sub-menu whose verbs are all hidden is left out here, whereas PrepareMenu keeps it with
    // hidden children.
    EXPECT_EQ(LinkTexts(container.ItemLinks()), std::vector<std::string>{"Меню"});
    auto* subItem = dynamic_cast<TBarSubItem*>(container.ItemLinks().Items(0)->Item());
    ASSERT_NE(subItem, nullptr);
    EXPECT_EQ(LinkTexts(subItem->ItemLinks()), std::vector<std::string>{"Вложенный"});
    // Nested items belong to the container too, not to the sub-item that shows them.
    EXPECT_EQ(subItem->ItemLinks().Items(0)->Item()->Owner(), &container);
}

TEST(VerbsBarMenu, ASecondBuildLeavesOnlyItsOwnItems)
{
    TVerbs first;
    FillSample(first);
    TVerbs second;
    second.Add("C", {7});
    TBarContainerItem container(nullptr);
    first.PrepareBarMenu(&container, {});
    second.PrepareBarMenu(&container, {});
    EXPECT_EQ(LinkTexts(container.ItemLinks()), std::vector<std::string>{"C"});
    // Counting components as well as links shows that the first build's items are gone from the
    // container, not just unlinked.
    EXPECT_EQ(container.ComponentCount(), 1);
}

} // namespace ovl::test
