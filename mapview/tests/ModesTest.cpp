/*
 * Tests how a view registers, switches and drops its modes. Scripted handlers append their calls
 * to the log of a TModeScript, which reaches them as the data pointer given to SelectMode or
 * RegisterMode_; the tests compare that log, the active handler and a count of mode-change events.
 * A handler writes through the pointer as late as its deactivation, so a script must outlive the
 * handlers that use it, or the view must be reset first. The last tests choose modes by clicks on
 * a real tool bar and check an owner-drawn glyph and a popup verb with a second kind of handler.
 */
#include "controls/ModeBarButtons.h"
#include "mapview/tests/MapViewFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/BarManager.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QToolBar>
#include <QToolButton>

namespace ovl::test {

namespace {

/// What a test mode logs and how it misbehaves; handed over as its data.
struct TModeScript {
    std::vector<std::string> Log;
    bool FailActivate = false;
    // Read again at each query, so a test can turn sub-modes on and off after the mode is
    // registered.
    int Groups = 0;
};

class TScriptedMode : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    /// The script; a mode made with no data (a default mode) follows a
    /// script of its own.
    TModeScript& Script() { return Data() ? *static_cast<TModeScript*>(Data()) : FOwnScript; }
    // Entries have the form "TContainerModePan.activate", so one log shared by several modes still
    // tells whose call came when.
    void Note(const std::string& what)
    {
        Script().Log.push_back(ModeClass().ClassName() + "." + what);
    }

private:
    // Stands in when Data() is null, as for a default mode; without it Script() would dereference
    // a null pointer.
    TModeScript FOwnScript;

public:
    void PrepareToActivate() override { Note("prepare"); }
    void Activate() override
    {
        // Logged before the throw, so a failed activation still leaves its entry.
        Note("activate");
        if (Script().FailActivate)
            throw Exception("не включается");
    }
    void Reactivate() override { Note("reactivate"); }
    void Deactivate() override { Note("deactivate"); }
    void SelectDefaultSubMode() override { Note("defaultSub"); }
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override
    {
        // The base fills in all the values first; the hint, image, enabled flag and shortcut stay
        // as it set them, and HandlerConveniences checks those defaults.
        TContainerModeHandler::GetModeDefinition(caption, description, hint, imageIndex, enabled,
                                                 shortCut);
        caption = ModeClass().ClassName();
        description = "Описание " + caption;
    }
    int GetSubModeGroupNumber() override { return Script().Groups; }
};

// Declared without a body: an index that has no specialisation below compiles but fails to link.
template <int N> const TContainerModeClass& ModeClass();

// The static gives one class object per index, so the tests can compare classes by address. The
// factory names ModeClass<N>() again, which works as long as it runs after cls is built; a call
// during the construction would re-enter the static's initialisation.
#define OVL_TEST_MODE_CLASS(N, NAME)                                                               \
    template <> const TContainerModeClass& ModeClass<N>()                                          \
    {                                                                                              \
        static const TContainerModeClass cls(NAME, [](TModeContainer* view, void* data) {          \
            return std::make_unique<TScriptedMode>(ModeClass<N>(), view, data);                    \
        });                                                                                        \
        return cls;                                                                                \
    }
// The first letter matters to the registry tests: the id they expect for this class is
// "ContainerModePan", without the T.
OVL_TEST_MODE_CLASS(0, "TContainerModePan")
OVL_TEST_MODE_CLASS(1, "TContainerModeZoom")
OVL_TEST_MODE_CLASS(2, "TContainerModeMeasure")
#undef OVL_TEST_MODE_CLASS

} // namespace

// The script and the event counter are shared by the steps of a test, so a test clears the log or
// notes the count before the step it wants to examine.
struct Modes : MapViewFixture {
    TModeScript Script;
    int ModeChanges = 0;
    void SetUp() override
    {
        MapViewFixture::SetUp();
        View->Events().OnModeChange = [this](TCustomContainer&) { ++ModeChanges; };
    }
};

// Walks one view through the kinds of switch: first use, another class, same mode again, new
// sub-mode, and no mode. The return value tells whether anything was switched, and the log shows
// which handler calls that took.
TEST_F(Modes, SelectingRegistersOnFirstUseAndSwitches)
{
    EXPECT_TRUE(View->SelectMode(&ModeClass<0>(), &Script, -1, -1));
    ASSERT_EQ(View->RegisteredModeCount(), 1);
    TContainerModeHandler* pan = View->ActiveMode();
    // Internal because SelectMode made the handler on demand; one made through RegisterMode_ is
    // not.
    EXPECT_TRUE(pan->Internal());
    EXPECT_TRUE(pan->IsActive());
    EXPECT_EQ(View->GetActiveModeClass(), &ModeClass<0>());
    EXPECT_EQ(View->ModeDescription(), "Описание TContainerModePan");

    EXPECT_TRUE(View->SelectMode(&ModeClass<1>(), &Script, 2, 3));
    EXPECT_EQ(View->ActiveMode()->SubModeGroup(), 2);
    EXPECT_EQ(View->ActiveMode()->SubModeIndex(), 3);
    EXPECT_FALSE(pan->IsActive());
    // The new mode is prepared while the old one is still active, and activated after the old one
    // has been left.
    EXPECT_EQ(Script.Log, (std::vector<std::string>{
                              "TContainerModePan.prepare", "TContainerModePan.activate",
                              "TContainerModeZoom.prepare", "TContainerModePan.deactivate",
                              "TContainerModeZoom.activate"}));
    EXPECT_EQ(ModeChanges, 2);

    // The same mode again with kept values only reactivates it.
    Script.Log.clear();
    // A sub-mode argument of -1 keeps the current value: the group stays 2 and the index 3 is
    // already set, so nothing changes and the result is false.
    EXPECT_FALSE(View->SelectMode(&ModeClass<1>(), &Script, -1, 3));
    EXPECT_EQ(Script.Log, std::vector<std::string>{"TContainerModeZoom.reactivate"});
    // A new sub-mode cycles the same handler.
    Script.Log.clear();
    // The index goes from 3 to 4. The handler is left and entered again without a new prepare, and
    // this counts as a mode change, the third.
    EXPECT_TRUE(View->SelectMode(&ModeClass<1>(), &Script, -1, 4));
    EXPECT_EQ(Script.Log, (std::vector<std::string>{"TContainerModeZoom.deactivate",
                                                    "TContainerModeZoom.activate"}));
    EXPECT_EQ(View->ActiveMode()->SubModeIndex(), 4);
    EXPECT_EQ(ModeChanges, 3);

    // A null class leaves the active mode. The second such call finds none to leave and returns
    // false.
    EXPECT_TRUE(View->SelectMode(nullptr, nullptr, -1, -1));
    EXPECT_EQ(View->ActiveMode(), nullptr);
    EXPECT_FALSE(View->SelectMode(nullptr, nullptr, -1, -1));
}

TEST_F(Modes, FailingActivateDoesNotBlockTheSwitch)
{
    TModeScript failing;
    failing.FailActivate = true;
    // The exception from Activate is swallowed here: the call still returns true and the failing
    // mode counts as the active one.
    EXPECT_TRUE(View->SelectMode(&ModeClass<0>(), &failing, -1, -1));
    EXPECT_EQ(View->GetActiveModeClass(), &ModeClass<0>());
    EXPECT_TRUE(View->SelectMode(&ModeClass<1>(), &Script, -1, -1));
    EXPECT_EQ(View->GetActiveModeClass(), &ModeClass<1>());
    // During a sub-mode change the failure reaches the caller.
    EXPECT_TRUE(View->SelectMode(&ModeClass<0>(), &failing, -1, -1));
    // Group 5 differs from the current one while class and data are the same, which makes this a
    // sub-mode change and not a switch of modes.
    EXPECT_THROW(View->SelectMode(&ModeClass<0>(), &failing, 5, -1), Exception);
    View.reset(); // before the script its mode reads
}

// Two handlers of one class are told apart by their data pointers alone, so a lookup needs both
// parts of the key to match.
TEST_F(Modes, RegistryFindsByExactClassDataAndId)
{
    TModeScript other;
    TContainerModeHandler* a = View->RegisterMode_(&ModeClass<0>(), &Script);
    TContainerModeHandler* b = View->RegisterMode_(&ModeClass<0>(), &other);
    EXPECT_FALSE(a->Internal());
    EXPECT_EQ(View->GetRegisteredMode(&ModeClass<0>(), &other, false), b);
    EXPECT_EQ(View->GetRegisteredMode(&ModeClass<1>(), &Script, false), nullptr);
    EXPECT_TRUE(View->ExistsMode(&ModeClass<0>(), &Script));
    // Both handlers have this id; the lookup gives the one registered first. Ids are compared with
    // case, names without, as the next lines show.
    EXPECT_EQ(View->GetRegisteredModeById("ContainerModePan"), a);
    EXPECT_EQ(View->GetRegisteredModeById("containermodepan"), nullptr);
    EXPECT_TRUE(View->SelectModeByName("containermodepan", -1, -1));
    EXPECT_EQ(View->ActiveMode(), a);
    EXPECT_FALSE(View->SelectModeById("containermodepan", -1, -1));
    EXPECT_FALSE(View->SelectModeByName("nothing", -1, -1));
    EXPECT_EQ(a->GetIdString(), "ContainerModePan");
    // The second handler's data is a local of this test, so the view has to go before it does.
    View.reset();
}

TEST_F(Modes, UnregisteringTheActiveModeLeavesItFirst)
{
    // This registers the mode at index 0, and the next line puts another at index 1. The log is
    // cleared afterwards so that it holds just what unregistering causes.
    View->SelectMode(&ModeClass<0>(), &Script, -1, -1);
    View->RegisterMode_(&ModeClass<1>(), &Script);
    Script.Log.clear();
    EXPECT_TRUE(View->UnregisterMode(0)); // by index: the active one
    EXPECT_EQ(View->ActiveMode(), nullptr);
    EXPECT_EQ(Script.Log, std::vector<std::string>{"TContainerModePan.deactivate"});
    // One mode is left, so index 5 is out of range and gives false, not an exception.
    EXPECT_FALSE(View->UnregisterMode(5));
    // Uses the handler that was registered above and is now the last one; removing it by class and
    // data therefore brings the count to 0.
    View->SelectMode(&ModeClass<1>(), &Script, -1, -1);
    EXPECT_TRUE(View->UnregisterMode(&ModeClass<1>(), &Script));
    EXPECT_EQ(View->ActiveMode(), nullptr);
    EXPECT_EQ(View->RegisteredModeCount(), 0);
    EXPECT_FALSE(View->UnregisterMode(&ModeClass<1>(), &Script));
}

TEST_F(Modes, DefaultModeAndEscape)
{
    EXPECT_TRUE(View->IsDefaultModeActive()); // both none
    View->SetDefaultMode(&ModeClass<2>());
    View->SelectDefaultMode(true);
    ASSERT_EQ(View->GetActiveModeClass(), &ModeClass<2>());
    // A default mode is set by class alone, so its handler gets no data and TScriptedMode falls
    // back on its own script.
    EXPECT_EQ(View->ActiveMode()->Data(), nullptr);
    View->SelectMode(&ModeClass<0>(), &Script, -1, -1);
    int escape = TContainerModeHandler::VkEscape;
    // TScriptedMode does not override KeyDown: it is the base handler that answers Escape by going
    // back to the default mode.
    View->ActiveMode()->KeyDown(escape, 0);
    EXPECT_TRUE(View->IsDefaultModeActive());

    // Already active: no default sub-mode is forced.
    TModeScript defaults;
    View->SetDefaultMode(&ModeClass<1>());
    // A handler of the default class with other data must not be mistaken for the default one,
    // which has null data.
    View->RegisterMode_(&ModeClass<1>(), &defaults);
    View->SelectDefaultMode(true); // the handler with nil data, made on demand
    EXPECT_EQ(View->ActiveMode()->Data(), nullptr);
    const int changes = ModeChanges;
    View->SelectDefaultMode(true);
    EXPECT_EQ(ModeChanges, changes);
    // The registered handler points at the local script, so the view is destroyed first.
    View.reset();
}

// The handler is registered but not selected, so these queries must work on a mode that is not
// active.
TEST_F(Modes, HandlerConveniences)
{
    Script.Groups = 2;
    TContainerModeHandler* h = View->RegisterMode_(&ModeClass<0>(), &Script);
    EXPECT_EQ(h->GetModeCaption(), "TContainerModePan");
    EXPECT_EQ(h->GetModeImageIndex(), TContainerModeHandler::DefaultModeImage);
    EXPECT_TRUE(h->GetModeEnabled());
    EXPECT_EQ(h->GetModeShortCut(), 0);
    EXPECT_EQ(h->GetModeHint(), "");
    EXPECT_TRUE(h->HasSubModes());
    EXPECT_FALSE(h->IsActive());
    Script.Groups = 0;
    EXPECT_FALSE(h->HasSubModes());
    // Starts as true so that the false below shows that the base MouseDown writes the flag.
    bool handled = true;
    h->MouseDown(mbLeft, 0, 1, 1, handled);
    EXPECT_FALSE(handled);
}

// Uses a view of its own, which can be destroyed while the script is still there to receive the
// entry. The log proves that the handler is deactivated and not just deleted.
TEST_F(Modes, DestroyingTheViewLeavesTheActiveMode)
{
    auto view = MakeView(30, 30);
    view->SelectMode(&ModeClass<0>(), &Script, -1, -1);
    Script.Log.clear();
    view.reset();
    EXPECT_EQ(Script.Log, std::vector<std::string>{"TContainerModePan.deactivate"});
}

TEST_F(Modes, ClicksOnModeButtonsSelectModesOnARealView)
{
    // Declared before the form, so the form is destroyed first.
    TBarManager manager;
    TBar* bar = manager.AddBar("Режимы");
    TModeContainer* current = View.get();
    // The buttons ask for their view through this callback; it reads a local by reference, so it
    // must not be called after the test returns.
    TGetContainerEvent getView = [&](TObject*, TModeContainer*& v) { v = current; };
    auto* pan = new TContainerModeBarButton(&manager);
    pan->Setup(&ModeClass<0>(), getView, &Script);
    auto* zoom = new TContainerModeBarButton(&manager);
    zoom->Setup(&ModeClass<1>(), getView, &Script);
    bar->ItemLinks().Add()->SetItem(pan);
    bar->ItemLinks().Add()->SetItem(zoom);
    QWidget form;
    QToolBar* toolBar = bar->Control(&form);
    form.resize(300, 60);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(toolBar->actions().size(), 2);

    // The check marks are refreshed by UpdateItems, so it has to run before isChecked is read. A
    // failed ASSERT_NE leaves this lambda but not the test.
    auto click = [&](int index) {
        QWidget* button = toolBar->widgetForAction(toolBar->actions().at(index));
        ASSERT_NE(button, nullptr);
        Click(button, button->rect().center());
        Drain();
        manager.UpdateItems();
    };
    // The second button goes first, so that the click on the first one must also release a button
    // that was checked.
    click(1);
    EXPECT_EQ(View->GetActiveModeClass(), &ModeClass<1>());
    EXPECT_TRUE(toolBar->actions().at(1)->isChecked());
    click(0);
    EXPECT_EQ(View->GetActiveModeClass(), &ModeClass<0>());
    EXPECT_TRUE(toolBar->actions().at(0)->isChecked());
    EXPECT_FALSE(toolBar->actions().at(1)->isChecked());
}

} // namespace ovl::test

namespace ovl::test {

namespace {

/// A mode with an owner-drawn sample and one popup verb.
class TDrawnMode : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    bool IsSubModeOwnerDraw() override { return true; }
    void DrawSubModeExample(int, int, TCanvas& canvas, TRect& rect) override
    {
        // The low byte of this colour is red, so the pixel reads back from the QImage as
        // 0xFFFF0000.
        canvas.Brush().SetColor(0x0000FF);
        // The margin of 4 leaves the ground visible at the corner. In a 16 pixel square the fill
        // covers 4 to 11, which takes in the tested middle (8, 8) but not (0, 0).
        canvas.FillRect({rect.Left + 4, rect.Top + 4, rect.Right - 4, rect.Bottom - 4});
    }
    void AddPopupVerbs(TVerbs& verbs) override { verbs.Add("Сделать", {7, 8, 0, 0}); }
    void ExecutePopupVerb(const TVerbIds& ids) override { Executed = ids; }
    TVerbIds Executed{};
};

// One object for the whole run, built on first use; its factory refers back to it in the same way
// as the macro's classes.
const TContainerModeClass& DrawnModeClass()
{
    static const TContainerModeClass cls("TDrawnMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TDrawnMode>(DrawnModeClass(), view, data);
    });
    return cls;
}

} // namespace

TEST_F(Modes, OwnerDrawnGlyphsAndPopupVerbs)
{
    // The cast holds because the factory of this class makes a TDrawnMode. Null data is fine here,
    // as the handler never reads it.
    auto* mode = static_cast<TDrawnMode*>(View->RegisterMode_(&DrawnModeClass(), nullptr));
    TBarManager manager;
    auto* button = new TBarButton(&manager);
    // Any image index but -1 would do: the loop expects it to be reset once a glyph is set.
    button->SetImageIndex(5);
    for (bool large : {false, true}) {
        SCOPED_TRACE(large);
        ASSERT_TRUE(mode->MakeSubModeGlyph(0, 0, *button, large));
        ASSERT_NE(button->Glyph(), nullptr);
        const QImage glyph = button->Glyph()->ToImage();
        const int side = large ? 32 : 16;
        EXPECT_EQ(glyph.width(), side);
        EXPECT_EQ(qAlpha(glyph.pixel(0, 0)), 0);                 // the fuchsia ground
        EXPECT_EQ(glyph.pixel(side / 2, side / 2), 0xFFFF0000u); // the sample, opaque
        EXPECT_EQ(button->ImageIndex(), -1);
    }
    // A bare base handler, made directly and not registered. It has no owner drawing, so
    // MakeSubModeGlyph returns false and also removes the glyph left by the loop.
    TContainerModeHandler plain(DrawnModeClass(), View.get(), nullptr);
    EXPECT_FALSE(static_cast<TContainerModeHandler&>(plain).IsSubModeOwnerDraw());
    EXPECT_FALSE(plain.MakeSubModeGlyph(0, 0, *button, false));
    EXPECT_EQ(button->Glyph(), nullptr);

    auto* items = new TBarContainerItem(&manager);
    mode->FillUpPopupItems(*items);
    ASSERT_EQ(items->ItemLinks().Count(), 1);
    const int paints = View->DrawCount();
    items->ItemLinks().Items(0)->Item()->Click();
    // Delivers posted events first, so that a verb run from one has taken effect before Executed
    // is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(mode->Executed, (TVerbIds{7, 8, 0, 0}));
    View->Repaint();
    EXPECT_GT(View->DrawCount(), paints);
}

} // namespace ovl::test
