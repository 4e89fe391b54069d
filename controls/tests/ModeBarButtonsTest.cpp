/*
 * Checks the bar buttons that stand for the modes of a view. Setup gives a button a mode class, a
 * source for the view and a data pointer, here a TModeProfile from which the test modes take their
 * captions, images and sub-modes. Opening the drop-down asks the mode for its sub-modes again,
 * while UpdateItems brings the button's own state up to date, so tests call one or the other
 * before they look. Profiles are passed by address and must outlive the buttons that use them.
 */
#include "controls/ModeBarButtons.h"

#include "controls/tests/FakeModeView.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/BarManager.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {

/// What a test mode describes; handed to the mode as its data.
struct TModeProfile {
    std::string Caption;
    // Mode images start at 10, group images at 100 and sub-mode images at 200, so the number on a
    // button tells which of the three it came from.
    int Image = 10;
    bool Enabled = true;
    /// One list of sub-mode captions per group.
    std::vector<std::vector<std::string>> Groups;
};

// Reads the profile anew at each call and keeps no copy, so a change a test makes shows at the
// next query.
class TTestMode : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    // The cast is unchecked: the data given to Setup or SelectMode has to be a TModeProfile and
    // must not be null.
    const TModeProfile& Profile() const { return *static_cast<const TModeProfile*>(Data()); }

    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override
    {
        caption = Profile().Caption;
        description = "описание";
        hint = "Подсказка: " + Profile().Caption;
        imageIndex = Profile().Image;
        enabled = Profile().Enabled;
        shortCut = scCtrl | 'M';
    }
    int GetSubModeGroupNumber() override { return static_cast<int>(Profile().Groups.size()); }
    void GetSubModeGroupDefinition(int group, std::string& name, int& number,
                                   TImageIndex& image) override
    {
        name = "Группа " + std::to_string(group);
        // at() throws for a group out of range, so a wrong number from the button fails the test
        // instead of reading past the end.
        number = static_cast<int>(Profile().Groups.at(group).size());
        image = 100 + group;
    }
    void GetSubModeDefinition(int group, int index, std::string& caption, TImageIndex& image,
                              bool& enabled, TShortCut& shortCut) override
    {
        caption = Profile().Groups.at(group).at(index);
        image = 200 + index;
        enabled = true;
        shortCut = 0;
    }
};

const TContainerModeClass& TestModeClass()
{
    // Modes are compared by the address of their class object, so there is one static object for
    // each class. The creator names this function again, which works because it runs after the
    // static has been initialized.
    static const TContainerModeClass cls("TTestMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TTestMode>(TestModeClass(), view, data);
    });
    return cls;
}

/// A mode that knows its sub-modes only from its view, as a drawing mode
/// knows the kinds of figures of what its view shows, and draws them.
class TViewBoundMode : public TTestMode {
public:
    using TTestMode::TTestMode;
    int GetSubModeGroupNumber() override
    {
        // Without a view the mode claims one group, and the next method gives that group one
        // sub-mode. That makes a plain button, so a mode asked without its view can be told from
        // the outside.
        return Container() ? TTestMode::GetSubModeGroupNumber() : 1;
    }
    void GetSubModeGroupDefinition(int group, std::string& name, int& number,
                                   TImageIndex& image) override
    {
        // The base call fills in the name and image; without a view just the number is then
        // replaced.
        TTestMode::GetSubModeGroupDefinition(group, name, number, image);
        if (!Container())
            number = 1;
    }
    void GetSubModeDefinition(int group, int index, std::string& caption, TImageIndex& image,
                              bool& enabled, TShortCut& shortCut) override
    {
        if (Container())
            TTestMode::GetSubModeDefinition(group, index, caption, image, enabled, shortCut);
        else
            caption = "Без вида";
    }
    bool IsSubModeOwnerDraw() override { return Container() != nullptr; }
    void DrawSubModeExample(int group, int index, TCanvas& canvas, TRect& rect) override
    {
        // The colour encodes the place of the sub-mode: group 0, index 1 gives RGB(0, 0, 150), so
        // one pixel tells which sample was drawn.
        canvas.Brush().SetColor(RGB(0, 40 * group, 100 + 50 * index));
        canvas.FillRect(rect);
    }
};

const TContainerModeClass& ViewBoundModeClass()
{
    static const TContainerModeClass cls("TViewBoundMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TViewBoundMode>(ViewBoundModeClass(), view, data);
    });
    return cls;
}

// Creates the same TTestMode under a second class object, so a test can vary the class while the
// data stays the same.
const TContainerModeClass& OtherModeClass()
{
    static const TContainerModeClass cls("TOtherMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TTestMode>(OtherModeClass(), view, data);
    });
    return cls;
}

struct ModeButtons : testing::Test {
    TFakeView View;
    // The view that the buttons are given; null stands for having none.
    TModeContainer* Current = &View;
    TBarManager Manager;
    TGetContainerEvent GetView()
    {
        // Captures the fixture and not the view, so changing Current also affects buttons that
        // were set up earlier.
        return [this](TObject*, TModeContainer*& view) { view = Current; };
    }
    /// The sub-mode captions the drop-down shows now ("|" for a group line,
    /// "[group]" for a group's sub item).
    static std::vector<std::string> DropDown(TContainerModeBarButton& button)
    {
        std::vector<std::string> shown;
        if (!button.PopupContainer())
            return shown;
        // Fills the drop-down as opening it would. Without this call the links would show an
        // earlier build or nothing.
        button.PopupContainer()->GetData();
        const TBarItemLinks& links = button.PopupContainer()->ItemLinks();
        for (int i = 0; i < links.Count(); ++i) {
            // The separator is a flag on the link that follows it, so the "|" is added before that
            // link's caption.
            if (links.Items(i)->BeginGroup())
                shown.push_back("|");
            TBarItem* item = links.Items(i)->Item();
            if (auto* sub = dynamic_cast<TBarSubItem*>(item)) {
                shown.push_back("[" + sub->Caption() + "]");
                for (int j = 0; j < sub->ItemLinks().Count(); ++j)
                    shown.push_back(sub->ItemLinks().Items(j)->Item()->Caption());
            } else {
                shown.push_back(item->Caption());
            }
        }
        return shown;
    }
};

TEST_F(ModeButtons, SetupChoosesPlainOrDropDown)
{
    // A single sub-mode needs no choice, so the button stays plain but takes the group's image,
    // 100. Several in one group give a flat drop-down, where the caption "-" becomes a separator.
    // With two groups each gets a sub item, and the button keeps the mode's own image, 10.
    struct {
        TModeProfile Profile;
        TBarButtonStyle Style;
        int Image;
        std::vector<std::string> Shown;
    } cases[] = {
        {{"Без групп", 10, true, {}}, bsChecked, 10, {}},
        {{"Один", 10, true, {{"Единственный"}}}, bsChecked, 100, {}},
        {{"Три", 10, true, {{"Первый", "-", "Второй", "Третий"}}},
         bsCheckedDropDown,
         100,
         {"Первый", "|", "Второй", "Третий"}},
        {{"Группы", 10, true, {{"А1", "А2"}, {"Б1"}}},
         bsCheckedDropDown,
         10,
         {"[Группа 0]", "А1", "А2", "[Группа 1]", "Б1"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Image);
        TContainerModeBarButton button(&Manager);
        button.Setup(&TestModeClass(), GetView(), &c.Profile);
        EXPECT_EQ(button.ButtonStyle(), c.Style) << c.Profile.Caption;
        EXPECT_EQ(button.Caption(), c.Profile.Caption);
        EXPECT_EQ(button.ImageIndex(), c.Image) << c.Profile.Caption;
        EXPECT_EQ(button.DefaultHint(), "Подсказка: " + c.Profile.Caption);
        EXPECT_FALSE(button.ShowCaption());
        EXPECT_EQ(DropDown(button), c.Shown) << c.Profile.Caption;
        // Plain buttons have no container. In the caption the class name TTestMode appears without
        // its leading T; in the menu's name it appears whole.
        if (button.PopupContainer()) {
            EXPECT_EQ(button.PopupContainer()->Caption(), "Режим TestMode");
            EXPECT_EQ(button.PopupMenu()->Name(), "ModeBarButton_DropDownMenu_TTestMode");
        }
    }
}

TEST_F(ModeButtons, AModeIsAskedThroughItsViewAndItsDrawnSubModesShowTheirSamples)
{
    TModeProfile profile{"Рисование", 10, true, {{"Линия", "Дуга"}}};
    // The source yields no view while this button is set up, so the mode reports its single
    // stand-by sub-mode and the button stays plain.
    Current = nullptr;
    TContainerModeBarButton blind(&Manager);
    blind.Setup(&ViewBoundModeClass(), GetView(), &profile);
    EXPECT_EQ(blind.ButtonStyle(), bsChecked) << "asked without a view";

    Current = &View;
    TContainerModeBarButton button(&Manager);
    button.Setup(&ViewBoundModeClass(), GetView(), &profile);
    ASSERT_EQ(button.ButtonStyle(), bsCheckedDropDown);
    ASSERT_EQ(DropDown(button), (std::vector<std::string>{"Линия", "Дуга"}));
    // The second sub-mode has index 1, so its sample must be blue 100 + 50 * 1 = 150.
    const TBarItem* arc = button.PopupContainer()->ItemLinks().Items(1)->Item();
    ASSERT_NE(arc->Glyph(), nullptr);
    EXPECT_EQ(arc->Glyph()->ToImage().pixelColor(8, 8), QColor(0, 0, 150));
    // No sub-mode has been chosen, so after the update the button carries the sample of index 0,
    // blue 100.
    Manager.UpdateItems();
    ASSERT_NE(button.Glyph(), nullptr) << "the current sub-mode's sample";
    EXPECT_EQ(button.Glyph()->ToImage().pixelColor(8, 8), QColor(0, 0, 100));

    // The groups are the mode's at each opening.
    profile.Groups = {{"Линия"}, {"Круг"}};
    // The same button goes from a flat list to sub items without another Setup.
    EXPECT_EQ(DropDown(button),
              (std::vector<std::string>{"[Группа 0]", "Линия", "[Группа 1]", "Круг"}));
}

TEST_F(ModeButtons, WithoutClassOrViewSourceTheButtonKeepsNoMode)
{
    TModeProfile profile{"Режим", 10, true, {}};
    // Setup takes nothing over unless it has both a class and a view source; each is left out once
    // here.
    TContainerModeBarButton noClass(&Manager);
    noClass.Setup(nullptr, GetView(), &profile);
    EXPECT_EQ(noClass.ModeClass(), nullptr);
    TContainerModeBarButton noSource(&Manager);
    noSource.Setup(&TestModeClass(), {}, &profile);
    EXPECT_EQ(noSource.ModeClass(), nullptr);
}

TEST_F(ModeButtons, DownOnlyForTheActiveClassAndData)
{
    TModeProfile mine{"Мой", 10, true, {}};
    TModeProfile other{"Другой", 11, true, {}};
    TContainerModeBarButton button(&Manager);
    button.Setup(&TestModeClass(), GetView(), &mine);

    // Nothing is selected in the view yet, so the button is up but enabled.
    Manager.UpdateItems();
    EXPECT_FALSE(button.Down());
    EXPECT_TRUE(button.Enabled());
    EXPECT_EQ(button.ShortCut(), scCtrl | 'M');

    // The click goes through the view's SelectMode, and the pressed state follows at the next
    // update.
    button.Click();
    EXPECT_EQ(View.Selections, 1);
    Manager.UpdateItems();
    EXPECT_TRUE(button.Down());

    View.SelectMode(&TestModeClass(), &other, -1, -1); // same class, other data
    Manager.UpdateItems();
    EXPECT_FALSE(button.Down());
    View.SelectMode(&OtherModeClass(), &mine, -1, -1); // same data, other class
    Manager.UpdateItems();
    EXPECT_FALSE(button.Down());

    mine.Enabled = false;
    // Class and data both match the active mode here, so being disabled is the one reason for the
    // button to be up.
    View.SelectMode(&TestModeClass(), &mine, -1, -1);
    Manager.UpdateItems();
    EXPECT_FALSE(button.Down()); // a disabled mode is never shown pressed
    EXPECT_FALSE(button.Enabled());

    Current = nullptr;
    mine.Enabled = true;
    Manager.UpdateItems();
    EXPECT_FALSE(button.Enabled());
    button.Click(); // disabled without a view: nothing happens
    // One click and three direct selections make 4; the click without a view adds nothing.
    EXPECT_EQ(View.Selections, 4);
}

TEST_F(ModeButtons, DropDownFollowsTheCurrentSubModeAndIsRebuiltAtEachOpening)
{
    TModeProfile profile{"Рисование", 10, true, {{"Линия", "Дуга", "Круг"}}};
    TContainerModeBarButton button(&Manager);
    button.Setup(&TestModeClass(), GetView(), &profile);
    // The sub-mode buttons are created when the drop-down is filled, so this call has to come
    // before they are fetched.
    ASSERT_EQ(DropDown(button), (std::vector<std::string>{"Линия", "Дуга", "Круг"}));
    TBarItem* firstBuild = button.PopupContainer()->ItemLinks().Items(1)->Item();
    auto* arc = dynamic_cast<TSubModeBarButton*>(firstBuild);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->ButtonStyle(), bsChecked);
    EXPECT_EQ(arc->SubModeIndex(), 1);

    // Selects sub-mode 1 in the view. The main button then shows that sub-mode's caption and
    // image, 200 + 1 = 201, while its hint stays the mode's.
    arc->Click();
    Manager.UpdateItems();
    EXPECT_TRUE(button.Down());
    EXPECT_EQ(button.Caption(), "Дуга"); // the current sub-mode's caption and image
    EXPECT_EQ(button.ImageIndex(), 201);
    EXPECT_EQ(button.Hint(), "Подсказка: Рисование");
    EXPECT_TRUE(arc->Down());
    auto* line =
        dynamic_cast<TSubModeBarButton*>(button.PopupContainer()->ItemLinks().Items(0)->Item());
    EXPECT_FALSE(line->Down());

    profile.Groups[0].push_back("Эллипс");
    // Refilling deletes the buttons of the former build, so arc and line must not be used from
    // here on.
    EXPECT_EQ(DropDown(button), (std::vector<std::string>{"Линия", "Дуга", "Круг", "Эллипс"}));
    // Three old buttons left in place would make this 7.
    EXPECT_EQ(button.PopupContainer()->ComponentCount(), 4); // the old buttons were freed
    // With no view to ask, the drop-down comes up empty and does not keep its last entries.
    Current = nullptr;
    EXPECT_EQ(DropDown(button), std::vector<std::string>{});
}

TEST(ModeBarButtonsUnit, RegistersTheButtonKinds)
{
    TStartupList startup;
    TBarItemRegistry registry;
    // The unit is added to the startup list first; Initialize then runs the list, before the
    // registry is asked for the kinds.
    AddModeBarButtonsUnit(startup, registry);
    startup.Initialize();
    for (const char* name :
         {"TContainerModeBarButton", "TContainerModeBarLargeButton", "TSubModeBarButton"}) {
        SCOPED_TRACE(name);
        const TBarItemRegistry::TEntry* entry = registry.Find(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->VisibleToUser);
        // The item is created without an owner, so the test has to delete it.
        std::unique_ptr<TBarItem> item(registry.CreateItem(name, nullptr));
        EXPECT_EQ(item->ClassName(), name);
    }
    EXPECT_EQ(registry.Find("TContainerModeBarLargeButton")->Control, bckLargeButton);
}

} // namespace ovl::test
