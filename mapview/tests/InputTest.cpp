/*
 * Sends mouse, wheel, keyboard and cursor input to a shown map view and checks who receives it, in
 * what order, and what the view does when nobody takes it. A recording mode logs its calls and
 * answers as its script says, while handlers set on the view's InputEvents log theirs; the tests
 * compare these logs with the expected order. Where the view itself acts, its scale and origin are
 * compared with a twin view driven by direct calls, or with known numbers. The fixture selects the
 * recording mode for each test once the base has made the view.
 */
#include "base/gui/KeyState.h"
#include "mapview/modes/ContainerModeMeasureDistance.h"
#include "mapview/modes/ContainerModeMeasureSquare.h"
#include "mapview/tests/TrackingFixture.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QWheelEvent>

namespace ovl::test {

namespace {

/// What the test mode saw and how it answers.
struct TInputScript {
    // Calls in order of arrival. Tests clear it between steps, and some let the view's own
    // handlers write here too, so that one list shows the combined order.
    std::vector<std::string> Log;
    // Copied into the handled flag of mouse presses and releases; the wheel does not use it.
    bool HandleMouse = false;
    // Makes the mode take Escape by zeroing the key; other keys pass unchanged.
    bool TakeEscape = false;
    /// The view, to tell whether its mouse events were disabled.
    const TCustomContainer* View = nullptr;
};

// Logs what the view passes to its mode. It keeps no state of its own, so a test can change its
// answers at any moment through the script.
class TInputMode : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    // Data() is the pointer given to SelectMode, so this mode must be selected with a TInputScript
    // that outlives it; the static_cast relies on that.
    TInputScript& Script() { return *static_cast<TInputScript*>(Data()); }
    void MouseDown(TMouseButton button, TShiftState, int x, int y, bool& handled) override
    {
        Script().Log.push_back("down " + std::to_string(button) + " " + std::to_string(x) + "," +
                               std::to_string(y));
        handled = Script().HandleMouse;
    }
    void MouseUp(TMouseButton button, TShiftState, int, int, bool& handled) override
    {
        Script().Log.push_back("up " + std::to_string(button));
        handled = Script().HandleMouse;
    }
    void KeyDown(int& key, TShiftState) override
    {
        Script().Log.push_back("key " + std::to_string(key));
        // A zeroed key tells the view that the mode used it. Escape then does not reset the mode,
        // though its character and release still arrive.
        if (Script().TakeEscape && key == VkEscape)
            key = 0;
    }
    void KeyUp(int& key, TShiftState) override
    {
        Script().Log.push_back("key up " + std::to_string(key));
    }
    void KeyPress(char32_t& key) override
    {
        Script().Log.push_back("key press " + std::to_string(int(key)));
    }
    void MouseWheel(TShiftState, TPoint, bool down, bool&) override
    {
        // The suffix records the lock at the moment of the call, since the view has unlocked again
        // by the time a test can look. The handled flag stays untouched, so the notch goes on to
        // the view's handlers and then to its own action.
        Script().Log.push_back(
            std::string("wheel ") + (down ? "down" : "up") +
            (Script().View && !Script().View->AllowMouseEvents() ? " locked" : ""));
    }
    // A number no other cursor in these tests has, so seeing it proves that the mode was asked.
    int GetCursor(TShiftState, int, int) override { return 7; }
};

const TContainerModeClass& InputModeClass()
{
    // The factory calls InputModeClass() again, which works because it runs when a mode is
    // created, after cls is complete. The static gives one object, whose address the tests compare
    // with GetActiveModeClass().
    static const TContainerModeClass cls("TInputMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TInputMode>(InputModeClass(), view, data);
    });
    return cls;
}

const TContainerModeClass& OtherModeClass()
{
    // Creates the plain base handler, which writes to no log: input that goes to it shows up as
    // missing from Mode.Log.
    static const TContainerModeClass cls("TOtherMode", [](TModeContainer* view, void* data) {
        return std::make_unique<TContainerModeHandler>(OtherModeClass(), view, data);
    });
    return cls;
}

struct Input : TrackingFixture {
    TInputScript Mode;
    std::vector<std::string> Events;

    void SetUp() override
    {
        // The base makes View, so it must run before the lines below use it.
        TrackingFixture::SetUp();
        Mode.View = View.get();
        // The mode gets the address of Mode, so later changes to the script take effect without
        // selecting the mode again.
        View->SelectMode(&InputModeClass(), &Mode, -1, -1);
        View->InputEvents().OnMouseDown = [this](TCustomContainer&, int b, unsigned, int, int) {
            Events.push_back("OnMouseDown " + std::to_string(b));
        };
        View->InputEvents().OnMouseUp = [this](TCustomContainer&, int b, unsigned, int, int) {
            Events.push_back("OnMouseUp " + std::to_string(b));
        };
        View->InputEvents().OnPopupMenu = [this](TCustomContainer&, QMenu*&, bool& handled) {
            Events.push_back("OnPopupMenu");
            handled = true;
        };
    }
};

TEST_F(Input, TheModeSeesInputFirstAndHandledStopsIt)
{
    Press(30, 20, Qt::RightButton);
    Release(30, 20, Qt::RightButton);
    EXPECT_EQ(Mode.Log, (std::vector<std::string>{"down 1 30,20", "up 1"}));
    // The right press opens the menu; its release never reaches OnMouseUp.
    EXPECT_EQ(Events, (std::vector<std::string>{"OnMouseDown 1", "OnPopupMenu"}));
    EXPECT_EQ(View->CurrentPopupPoint(), (TPoint{30, 20}));

    Mode.Log.clear();
    Events.clear();
    // OnMouseDown fires even for a press the mode handled; what the flag stops is the popup menu
    // and OnMouseUp. The last press, at 41,26, still becomes LastMouseDownPos.
    Mode.HandleMouse = true;
    Press(40, 25, Qt::RightButton);
    Release(40, 25, Qt::RightButton);
    Click(41, 26);
    EXPECT_EQ(Events, (std::vector<std::string>{"OnMouseDown 1", "OnMouseDown 0"}));
    EXPECT_EQ(View->LastMouseDownPos(), (TPoint{41, 26}));

    // With mouse events locked a press is recorded and goes no further.
    Mode.Log.clear();
    View->DisableMouseEvents();
    Press(10, 10);
    Release(10, 10);
    EXPECT_EQ(View->LastMouseDownPos(), (TPoint{10, 10}));
    // The lock holds back the press but not the release, so the mode logs an up without a down.
    EXPECT_EQ(Mode.Log, (std::vector<std::string>{"up 0"}));
    View->EnableMouseEvents();
    // One call more than there were disables: the surplus must leave the events allowed.
    View->EnableMouseEvents();
    EXPECT_TRUE(View->AllowMouseEvents());
}

// Gives View a real wheel event and the twin the direct call it should amount to, then compares
// scale, X/Y ratio and origin.
TEST_F(Input, TheWheelNavigatesByTheKeysHeld)
{
    View->SetAllowScaleXY(true);
    auto twin = MakeView(200, 100);
    twin->SetAllowScaleXY(true);
    const TPoint p{60, 40};
    // The pan step is divided by this desktop setting, so the expected value must use it too; the
    // lower bound of 1 avoids dividing by zero.
    const double lines = std::max(1, QApplication::wheelScrollLines());
    const struct {
        const char* Name;
        Qt::KeyboardModifiers Keys;
        bool Down;
        std::function<void(TCustomContainer&)> Expected;
    } cases[] = {
        {"none down", Qt::NoModifier, true,
         [&](TCustomContainer& v) { v.ZoomOutCenter(&p, asQuick, true); }},
        {"none up", Qt::NoModifier, false,
         [&](TCustomContainer& v) { v.ZoomInCenter(&p, asQuick, true); }},
        {"shift down", Qt::ShiftModifier, true,
         [&](TCustomContainer& v) {
             const TFlatRect r = v.VisibleFlatExtent();
             // With 3 scroll lines and a visible height of 50 (100 pixels at scale 2) the step is
             // -40 * 50 / 3000, about -0.67 flat units.
             v.PanToDistance(0, (-120 / lines) * (r.Ymax - r.Ymin) / 3000, nullptr, asQuick);
         }},
        {"shift alt up", Qt::ShiftModifier | Qt::AltModifier, false,
         [&](TCustomContainer& v) {
             const TFlatRect r = v.VisibleFlatExtent();
             // Turning up pans x by a negative step, while turning down pans y by a negative one,
             // so the two axes answer the wheel with opposite signs. A width of 100 with 3 lines
             // gives about -1.33.
             v.PanToDistance((-120 / lines) * (r.Xmax - r.Xmin) / 3000, 0, nullptr, asQuick);
         }},
        {"ctrl down", Qt::ControlModifier, true,
         [&](TCustomContainer& v) { v.ZoomXYCenter(true, true, &p, asQuick, true); }},
        {"ctrl alt up", Qt::ControlModifier | Qt::AltModifier, false,
         [&](TCustomContainer& v) { v.ZoomXYCenter(false, false, &p, asQuick, true); }},
        {"shift ctrl does nothing", Qt::ShiftModifier | Qt::ControlModifier, true,
         [](TCustomContainer&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The view looks at the keys held now, not at the event's modifiers, so cases with keys
        // can run just where sent key presses count as held.
        if (c.Keys != Qt::NoModifier && !TestKeysAreHeldNow())
            continue;
        // Both views start each case from the same place, so one case cannot leak into the next.
        for (TCustomContainer* v : {View.get(), twin.get()})
            v->ZoomToView(2, 1, {10, 90}, asNone);
        // The keys are read as held now: press them as the keyboard would.
        for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt})
            if (c.Keys & (key == Qt::Key_Shift     ? Qt::ShiftModifier
                          : key == Qt::Key_Control ? Qt::ControlModifier
                                                   : Qt::AltModifier))
                QTest::keyPress(View.get(), key, c.Keys);
        // An angle delta of 120 is one notch in Qt, negative when the wheel turns down. The pixel
        // delta stays empty.
        QWheelEvent wheel(QPointF(p.X, p.Y), Port()->mapToGlobal(QPointF(p.X, p.Y)), QPoint(),
                          QPoint(0, c.Down ? -120 : 120), Qt::NoButton, c.Keys, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(Port(), &wheel);
        QTest::keyRelease(View.get(), Qt::Key_Shift, Qt::NoModifier);
        c.Expected(*twin);
        EXPECT_DOUBLE_EQ(View->ViewScale(), twin->ViewScale());
        EXPECT_DOUBLE_EQ(View->ScaleXY(), twin->ScaleXY());
        EXPECT_DOUBLE_EQ(View->ViewOrigin().X, twin->ViewOrigin().X);
        EXPECT_DOUBLE_EQ(View->ViewOrigin().Y, twin->ViewOrigin().Y);
    }
}

// Covers a turn that another widget hands over with a screen position. The mode must see the mouse
// locked during the call, and the lock must be gone afterwards.
TEST_F(Input, AWheelPassedOnActsAsTheViewsOwnWithTheMouseLocked)
{
    auto twin = MakeView(200, 100);
    const TPoint p{60, 40};
    const TPoint screen{Port()->mapToGlobal(QPoint(p.X, p.Y)).x(),
                        Port()->mapToGlobal(QPoint(p.X, p.Y)).y()};
    for (TCustomContainer* v : {View.get(), twin.get()})
        v->ZoomToView(2, 1, {10, 90}, asNone);
    // Half a notch waits for the other half.
    EXPECT_FALSE(View->ForwardMouseWheel(0, -60, screen));
    EXPECT_TRUE(Mode.Log.empty());
    // The two halves add up to -120, one full notch, and the result becomes true because the view
    // acted on it.
    EXPECT_TRUE(View->ForwardMouseWheel(0, -60, screen));
    EXPECT_EQ(Mode.Log, (std::vector<std::string>{"wheel down locked"}));
    EXPECT_TRUE(View->AllowMouseEvents());
    // The twin zooms about the client point, so equal origins show that the view mapped the screen
    // position back correctly.
    twin->ZoomOutCenter(&p, asQuick, true);
    EXPECT_DOUBLE_EQ(View->ViewScale(), twin->ViewScale());
    EXPECT_DOUBLE_EQ(View->ViewOrigin().X, twin->ViewOrigin().X);
    EXPECT_DOUBLE_EQ(View->ViewOrigin().Y, twin->ViewOrigin().Y);
}

TEST_F(Input, TheControlsOwnEventsFollowTheMode)
{
    // Every event goes to the mode's log, so that the order shows.
    std::vector<std::string>& log = Mode.Log;
    // Only the handlers set below write to this log. OnMouseDown from SetUp still writes to
    // Events, which is why presses appear here just once, from the mode.
    TContainerInputEvents& events = View->InputEvents();
    events.OnMouseUp = [&](TCustomContainer&, int b, unsigned, int, int) {
        log.push_back("OnMouseUp " + std::to_string(b));
    };
    events.OnClick = [&](TCustomContainer&) { log.push_back("OnClick"); };
    events.OnDblClick = [&](TCustomContainer&) { log.push_back("OnDblClick"); };
    events.OnKeyUp = [&](TCustomContainer&, int& key, unsigned) {
        log.push_back("OnKeyUp " + std::to_string(key));
    };
    events.OnKeyPress = [&](TCustomContainer&, char32_t& key) {
        log.push_back("OnKeyPress " + std::to_string(int(key)));
    };
    // The key code is 65 for the A key, while the character is 97, a lowercase a, because Shift is
    // not held. The mode comes before the view's handler at each stage.
    Key(Qt::Key_A);
    EXPECT_EQ(log, (std::vector<std::string>{"key 65", "key press 97", "OnKeyPress 97", "key up 65",
                                             "OnKeyUp 65"}));

    log.clear();
    Click(30, 20);
    // Qt sends the second press of a double click as its own event type. The mode sees it as an
    // ordinary down, and the release that follows gives OnDblClick in place of a second OnClick.
    test::Mouse(Port(), QEvent::MouseButtonDblClick, QPoint(30, 20));
    Release(30, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 30,20", "up 0", "OnMouseUp 0", "OnClick",
                                             "down 0 30,20", "up 0", "OnMouseUp 0", "OnDblClick"}));

    // A release the mode takes, or one dragged off the view, is no click.
    log.clear();
    Mode.HandleMouse = true;
    Click(30, 20);
    Mode.HandleMouse = false;
    Press(30, 20);
    // Releasing at x = -20 still reports OnMouseUp, since the mode did not take it, but no
    // OnClick.
    Release(-20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 30,20", "up 0", "down 0 30,20", "up 0",
                                             "OnMouseUp 0"}));
}

// Follows one turn along its path: OnMouseWheel first, then the mode, then OnMouseWheelDown or
// OnMouseWheelUp, and last the view's own zoom. Each handler can end the path by setting handled.
TEST_F(Input, TheWheelEventsMayTakeTheTurnOrTheNotch)
{
    const TPoint p{60, 40};
    const QPoint global = Port()->mapToGlobal(QPoint(p.X, p.Y));
    const TPoint screen{global.x(), global.y()};
    View->ZoomToView(2, 1, {10, 90}, asNone);
    std::vector<std::string>& log = Mode.Log;
    // The handlers capture these flags by reference, so changing one later changes the answers
    // without setting the handlers again.
    bool takeTurn = true;
    bool takeNotch = true;
    TContainerInputEvents& events = View->InputEvents();
    events.OnMouseWheel = [&](TCustomContainer&, unsigned, int delta, const TPoint& at,
                              bool& handled) {
        log.push_back("OnMouseWheel " + std::to_string(delta));
        EXPECT_EQ(at, screen);
        handled = takeTurn;
    };
    events.OnMouseWheelDown = [&](TCustomContainer&, unsigned, const TPoint&, bool& handled) {
        log.push_back("OnMouseWheelDown");
        handled = takeNotch;
    };
    events.OnMouseWheelUp = [&](TCustomContainer&, unsigned, const TPoint&, bool& handled) {
        log.push_back("OnMouseWheelUp");
        handled = takeNotch;
    };
    const auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(p.X, p.Y), QPointF(global), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Port(), &wheel);
    };
    turn(-120);
    // A taken turn counts as used, so the result is true although neither the mode nor the zoom
    // saw it.
    EXPECT_TRUE(View->ForwardMouseWheel(0, 120, screen));
    EXPECT_EQ(log, (std::vector<std::string>{"OnMouseWheel -120", "OnMouseWheel 120"}));
    EXPECT_DOUBLE_EQ(View->ViewScale(), 2);

    log.clear();
    takeTurn = false;
    turn(-120);
    turn(120);
    EXPECT_EQ(log, (std::vector<std::string>{"OnMouseWheel -120", "wheel down", "OnMouseWheelDown",
                                             "OnMouseWheel 120", "wheel up", "OnMouseWheelUp"}));
    EXPECT_DOUBLE_EQ(View->ViewScale(), 2) << "the notches were taken";

    takeNotch = false;
    turn(120);
    EXPECT_GT(View->ViewScale(), 2) << "nothing took the notch: the view zooms in";
}

TEST_F(Input, EscapeResetsTheModeUnlessTheModeTakesIt)
{
    View->SetDefaultMode(&OtherModeClass());
    Mode.TakeEscape = true;
    // The mode zeroes the key, so the view stays in it and the whole press, character and release
    // go to its log.
    Key(Qt::Key_Escape);
    EXPECT_EQ(View->GetActiveModeClass(), &InputModeClass());
    Mode.TakeEscape = false;
    Key(Qt::Key_Escape);
    EXPECT_EQ(View->GetActiveModeClass(), &OtherModeClass());
    // The second press reset the mode: its character and release went to the other.
    EXPECT_EQ(Mode.Log,
              (std::vector<std::string>{"key 27", "key press 27", "key up 27", "key 27"}));
}

TEST_F(Input, CursorsAndHints)
{
    Move(20, 20);
    EXPECT_EQ(View->Cursor(), 7); // the mode's
    // A forced cursor overrides the mode's own 7.
    View->SetForceCursor(119);
    EXPECT_EQ(View->Cursor(), 119);
    if (TestKeysAreHeldNow()) {
        QTest::keyPress(View.get(), Qt::Key_Control, Qt::ControlModifier);
        // The cursor is chosen anew after each key change: 124 while Ctrl is held, 119 again once
        // it is released.
        View->UpdateCursor();
        EXPECT_EQ(View->Cursor(), 124);
        QTest::keyRelease(View.get(), Qt::Key_Control, Qt::NoModifier);
        View->UpdateCursor();
        EXPECT_EQ(View->Cursor(), 119);
    }
    View->SetForceCursor(0);

    View->InputEvents().OnGetHint = [](TCustomContainer&, int x, int, std::string& hint) {
        hint = x < 100 ? "Левая половина" : "Правая половина";
    };
    Move(30, 30);
    EXPECT_EQ(Port()->toolTip(), QString("Левая половина"));
    // The same text within the hint pause does not restart the hint.
    Port()->setToolTip("marker");
    Clock.Now += 100;
    // Only 100 ticks have passed, so the planted marker survives. After 1000 more the same text is
    // written again. A different text, as at x = 150, needs no wait.
    Move(31, 30);
    EXPECT_EQ(Port()->toolTip(), QString("marker"));
    Clock.Now += 1000;
    Move(32, 30);
    EXPECT_EQ(Port()->toolTip(), QString("Левая половина"));
    Move(150, 30);
    EXPECT_EQ(View->CurrentHint(), "Правая половина");
}

TEST_F(Input, AChangedViewMovesTheMouseWhereTheCursorRests)
{
    std::vector<std::string> moves;
    View->InputEvents().OnMouseMove = [&](TCustomContainer&, int, unsigned shift, int x, int y) {
        moves.push_back(std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    TFlatPoint under{};
    View->InputEvents().OnCursorPosChange = [&](TCustomContainer&, const TFlatPoint& pos) {
        under = pos;
    };
    // The cursor rests over the view: the status, a rubber band and the
    // hint follow each change of the view at once.
    Move(30, 40);
    moves.clear();
    View->SetViewScale(View->ViewScale() * 2);
    // Two changes with two moves each make the four entries expected below.
    View->SetViewOrigin({View->ViewOrigin().X + 5, View->ViewOrigin().Y});
    // Each change refreshes (one move) and then tells of the new view (one more).
    EXPECT_EQ(moves, (std::vector<std::string>(4, "0 30,40")));
    // Flat() is taken after the changes, so the reported position must come from the new view and
    // not from the one the cursor first entered.
    EXPECT_DOUBLE_EQ(under.X, Flat(30, 40).X);
    EXPECT_DOUBLE_EQ(under.Y, Flat(30, 40).Y);
    // A refresh of the data moves it too, unless it leaves the scroll bars alone.
    View->UpdateContentAll();
    moves.clear();
    View->RefreshContent(TRect{0, 0, 10, 10}, false, false);
    EXPECT_TRUE(moves.empty());
    View->UpdateContentAll();
    View->RefreshContent(true, true);
    EXPECT_EQ(moves, (std::vector<std::string>{"0 30,40"}));
    // Away from the view, or with the view hidden, nothing moves.
    QCursor::setPos(Port()->mapToGlobal(QPoint(260, 50)));
    WaitUntil([] { return false; }, 50);
    moves.clear();
    View->SetViewScale(View->ViewScale() * 2);
    EXPECT_TRUE(moves.empty());
    // Brings the cursor back over the view, so that hiding it is the sole reason for the silence
    // that follows.
    Move(30, 40);
    moves.clear();
    View->hide();
    View->SetViewScale(View->ViewScale() * 2);
    EXPECT_TRUE(moves.empty());
}

TEST_F(Input, ANewModeShowsItsCursorAtOnce)
{
    // The cursor rests over the view: the new mode's cursor is shown without
    // waiting for the mouse to move.
    Move(30, 40);
    ASSERT_TRUE(View->SelectMode(&TContainerModeMeasureDistance::Class(), nullptr, -1, -1));
    EXPECT_EQ(View->Cursor(), 125);
    ASSERT_TRUE(View->SelectMode(&TContainerModeMeasureSquare::Class(), nullptr, -1, -1));
    EXPECT_EQ(View->Cursor(), 126);
}

TEST_F(Input, TheRightButtonWithoutMenus)
{
    // Without the recording mode and the popup handler from SetUp, nothing stands between the
    // right button and the view's own behaviour.
    View->SelectMode(nullptr, nullptr, -1, -1);
    View->InputEvents().OnPopupMenu = nullptr;
    View->ZoomToView(1, 1, {0, 0}, asNone);
    // No menu at all: a right click does nothing.
    Press(50, 50, Qt::RightButton);
    Release(50, 50, Qt::RightButton);
    EXPECT_DOUBLE_EQ(View->ViewOrigin().X, 0);
    EXPECT_FALSE(View->InsidePopupMenu());
    // A bar menu handler that gives no menu: a right drag pans.
    View->InputEvents().OnBarPopupMenu = [](TCustomContainer&, TBarPopupMenu*& menu,
                                            TBarContainerItem*&) { menu = nullptr; };
    // Queued before the press because the pan runs inside Press, which returns when the release
    // has ended it. At scale 1 the drag of 20,10 pixels moves the origin by -20 and +10, as flat y
    // runs upwards.
    Script({[&] {
        Move(70, 60);
        Release(70, 60, Qt::RightButton);
    }});
    Press(50, 50, Qt::RightButton);
    EXPECT_DOUBLE_EQ(View->ViewOrigin().X, -20);
    EXPECT_DOUBLE_EQ(View->ViewOrigin().Y, 10);
}

} // namespace
} // namespace ovl::test
