// A tool bar as the user meets it: a container of verbs and a mode button with
// its drop-down, clicked with the mouse, following the map view in the idle pass.

#include "controls/ModeBarButtons.h"
#include "controls/Verbs.h"
#include "controls/tests/FakeModeView.h"
#include "platform/ui/BarManager.h"
#include "platform/ui/IdleService.h"
#include "platform/ui/ImageCatalogue.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ovl::test {

namespace {

// A mode with one group of three sub-modes. It answers through reference parameters; those left
// unnamed, such as the shortcuts, keep what the caller put in them.
class TDrawMode : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    void GetModeDefinition(std::string& caption, std::string&, std::string& hint,
                           TImageIndex& image, bool& enabled, TShortCut&) override
    {
        caption = "Рисование";
        hint = "Рисование фигур";
        image = 3;
        enabled = true;
    }
    int GetSubModeGroupNumber() override { return 1; }
    void GetSubModeGroupDefinition(int, std::string& name, int& number, TImageIndex& image) override
    {
        name = "Фигуры";
        // Must equal the number of captions in GetSubModeDefinition, which indexes its array
        // without a bounds check.
        number = 3;
        image = 4;
    }
    void GetSubModeDefinition(int, int index, std::string& caption, TImageIndex& image, bool&,
                              TShortCut&) override
    {
        static const char* captions[] = {"Линия", "Дуга", "Круг"};
        caption = captions[index];
        // Gives images 5, 6 and 7 for the three sub-modes, following the 3 of the mode and the 4
        // of the group.
        image = 5 + index;
    }
};

const TContainerModeClass& DrawModeClass()
{
    // One static object, because the mode is recognised by its address: the test compares
    // GetActiveModeClass with &DrawModeClass(). The factory may call DrawModeClass itself since it
    // runs only when a mode is created, after this initialisation has finished.
    static const TContainerModeClass cls("TDrawMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TDrawMode>(DrawModeClass(), view, data);
    });
    return cls;
}

void ClickButtonFace(QWidget* button)
{
    // A quarter of the width left of the centre keeps the click off the arrow at the right edge.
    // On a button 40 pixels wide the centre is at 19 and the click lands at 9.
    const QPoint at = button->rect().center() - QPoint(button->width() / 4, 0);
    Mouse(button, QEvent::MouseButtonPress, at);
    Mouse(button, QEvent::MouseButtonRelease, at);
    Drain();
}

} // namespace

TEST(BarWidgets, VerbContainerAndModeButtonOnAToolBar)
{
    // Declared before the manager that is given its address, so it outlives the manager.
    TIdleService idle;
    TImageCatalogue catalogue;
    TBarManager manager(&idle);
    manager.SetImages([&](int index, int size) { return catalogue.Image(index, size); });
    TFakeView view;
    // The mode button asks for its view through a handler that reads this variable, so assigning
    // to it later is enough to swap or remove the view.
    TModeContainer* current = &view;

    TVerbs verbs;
    verbs.Add("Копировать", 1, "Ctrl+C", {10});
    verbs.AddSeparator({11});
    verbs.Add("Вставить", 2, {12, 1});
    auto* container = new TBarContainerItem(&manager);
    std::vector<TVerbIds> clicked;
    // One handler serves the verbs in the container; it tells them apart by the Ids of the button
    // that sent the click.
    verbs.PrepareBarMenu(container, [&](TObject* sender) {
        clicked.push_back(dynamic_cast<TVerbBarButton*>(sender)->Ids);
    });
    auto* mode = new TContainerModeBarButton(&manager);
    mode->Setup(
        &DrawModeClass(), [&](TObject*, TModeContainer*& v) { v = current; }, nullptr);

    TBar* bar = manager.AddBar("Правка");
    bar->ItemLinks().Add()->SetItem(container);
    TBarItemLink* modeLink = bar->ItemLinks().Add();
    modeLink->SetItem(mode);
    modeLink->SetBeginGroup(true);

    QMainWindow window;
    QToolBar* toolBar = bar->Control(&window);
    window.addToolBar(toolBar);
    window.resize(420, 120);
    Activate(&window, toolBar);
    // The first pass brings the controls into line with their items and the view before anything
    // is checked.
    idle.RunUpdatePass();

    // Copy, line, paste, line, mode.
    const QList<QAction*> actions = toolBar->actions();
    // Three buttons and two separators: one separator is the verb list's own, the other comes from
    // SetBeginGroup on the mode's link.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[3]->isSeparator());
    auto* paste = qobject_cast<QToolButton*>(toolBar->widgetForAction(actions[2]));
    auto* modeButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(actions[4]));
    ASSERT_TRUE(paste && modeButton);
    EXPECT_EQ(modeButton->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(modeButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // A picture is written only when the environment variable is set; the test's outcome does not
    // depend on it.
    if (const char* shot = std::getenv("OVL_SCREENSHOT_DIR"))
        window.grab().save(QString(shot) + "/toolbar.png");

    ClickButtonFace(paste);
    ASSERT_EQ(clicked.size(), 1u);
    // The verb was added with two ids; the places not given are zero.
    EXPECT_EQ(clicked[0], (TVerbIds{12, 1, 0, 0}));

    EXPECT_FALSE(modeButton->isChecked());
    ClickButtonFace(modeButton);
    idle.RunUpdatePass();
    EXPECT_EQ(view.GetActiveModeClass(), &DrawModeClass());
    EXPECT_TRUE(modeButton->isChecked());

    // The drop-down lists the sub-modes at opening; choosing one selects it.
    std::vector<std::string> shown;
    // Queued before showMenu, which does not return until the menu closes: the timer fires inside
    // the menu's own event loop, reads the entries and then ends the wait.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            shown.push_back(a->text().toStdString());
        for (QAction* a : menu->actions())
            if (a->text() == "Круг")
                a->trigger();
        // Triggering an action from code does not close the menu, so without this call showMenu
        // would go on waiting.
        menu->close();
    });
    modeButton->showMenu();
    Drain();
    EXPECT_EQ(shown, (std::vector<std::string>{"Линия", "Дуга", "Круг"}));
    idle.RunUpdatePass();
    EXPECT_EQ(view.ActiveMode()->SubModeIndex(), 2);
    EXPECT_EQ(modeButton->toolTip().toStdString(), "Рисование фигур");
    // The button takes the caption of the chosen sub-mode, while its tool tip above is still the
    // hint of the whole mode.
    EXPECT_EQ(mode->Caption(), "Круг");

    // The button isn't told of this change; the next idle pass finds it by looking at the view,
    // and clears the check while leaving the button enabled.
    view.SelectMode(nullptr, nullptr, -1, -1); // the view leaves the mode by itself
    idle.RunUpdatePass();
    EXPECT_FALSE(modeButton->isChecked());
    EXPECT_TRUE(modeButton->isEnabled());

    // Only the mode button depends on the view, so the paste button must stay enabled.
    current = nullptr; // no map view: disabled
    idle.RunUpdatePass();
    EXPECT_FALSE(modeButton->isEnabled());
    EXPECT_TRUE(paste->isEnabled());
}

} // namespace ovl::test
