/*
 * Exercises the complex edit from the outside: when a change is committed and with which reason,
 * how its popup opens and closes, and which keys, clicks and wheel turns it takes for itself. The
 * small form types build a window with the edit, something to move the focus to and a TModifyLog;
 * a test sends events, lets pending ones run with Drain, and compares the log. Commits come from
 * leaving, Enter, a step, a timer or destruction, and a commit without a pending change adds no
 * entry. Later parts cover controls made for a drop-down, shortcut claims and the multi-line mode.
 */
#include "controls/edits/NumericEdit.h"
#include "controls/edits/TextEdit.h"
#include "controls/tests/ModifyLog.h"
#include "controls/trees/ComboList.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ovl::test {
namespace {

// A form with a complex edit and a plain edit to leave to.
struct TForm {
    test::TModifyLog Log; // outlives the edits, which may report as they go
    QWidget Form;
    TComplexEdit* Edit = new TComplexEdit(&Form);
    QLineEdit* Other = new QLineEdit(&Form);

    TForm()
    {
        Form.resize(300, 100);
        Edit->setGeometry(10, 10, 150, 21);
        Other->setGeometry(10, 50, 150, 21);
        Log.Attach(Edit);
        test::Activate(&Form, Edit);
    }
    // Moving the focus away is what makes the edit commit with mrExit and close its popup. Drain
    // then runs whatever was queued, so callers can check the outcome straight away.
    void Leave()
    {
        Other->setFocus(Qt::OtherFocusReason);
        Drain();
    }
};

// Each case runs on a fresh form and lists the full log it expects, so a missing commit and a
// repeated one both fail.
TEST(ComplexEdit, OnModifyFiresOncePerCommittedChangeWithItsReason)
{
    struct TCase {
        const char* Name;
        std::function<void(TForm&)> Run;
        TEvents Expected;
    };
    // setText, unlike SetText, leaves the new text as a pending change: the cases below see it
    // committed later, whereas the first case shows that SetText leaves nothing to commit.
    auto appendOnStep = [](TForm& f) {
        f.Edit->SetOnUpDown(
            [](TCustomComplexEdit* e, TUpDownDirection) { e->setText(e->text() + "+"); });
    };
    const TCase cases[] = {
        {"a program's text, then leaving",
         [](TForm& f) {
             f.Edit->SetText("abc");
             f.Leave();
         },
         {}},
        {"typing, then leaving",
         [](TForm& f) {
             Type(f.Edit, "ab");
             f.Leave();
         },
         {{mrExit, "ab"}}},
        {"leaving unchanged", [](TForm& f) { f.Leave(); }, {}},
        {"typing back to the committed text",
         [](TForm& f) {
             f.Edit->SetText("a");
             // Puts the caret at the end so that the "b" is appended and Backspace removes that
             // same letter, bringing back the committed "a".
             f.Edit->end(false);
             Type(f.Edit, "b");
             Key(f.Edit, Qt::Key_Backspace);
             f.Leave();
         },
         {}},
        {"Enter commits, a second Enter and leaving do not",
         [](TForm& f) {
             f.Edit->SetModifyByReturn(mbrDisableDialogEnter);
             Type(f.Edit, "x");
             Key(f.Edit, Qt::Key_Return);
             // The first Enter has made "x" the committed text, so this one finds nothing to
             // report.
             Key(f.Edit, Qt::Key_Return);
             f.Leave();
         },
         {{mrEnter, "x"}}},
        {"Enter without ModifyByReturn commits nothing",
         [](TForm& f) {
             Type(f.Edit, "x");
             Key(f.Edit, Qt::Key_Return);
             f.Leave();
         },
         {{mrExit, "x"}}},
        {"a step with ModifyByUpDown",
         [=](TForm& f) {
             appendOnStep(f);
             f.Edit->SetModifyByUpDown(true);
             Key(f.Edit, Qt::Key_Up);
             f.Leave();
         },
         {{mrUpDown, "+"}}},
        {"a step without ModifyByUpDown waits for leaving",
         [=](TForm& f) {
             appendOnStep(f);
             Key(f.Edit, Qt::Key_Up);
             // Page Down is a step too, and the handler ignores the direction, hence two plus
             // signs in one commit.
             Key(f.Edit, Qt::Key_PageDown);
             f.Leave();
         },
         {{mrExit, "++"}}},
        {"a step on a read-only edit",
         [=](TForm& f) {
             appendOnStep(f);
             f.Edit->SetModifyByUpDown(true);
             f.Edit->SetReadOnly(true);
             Key(f.Edit, Qt::Key_Up);
             f.Leave();
         },
         {}},
        {"the button's action with ModifyByUpDown",
         [](TForm& f) {
             f.Edit->SetModifyByUpDown(true);
             f.Edit->SetOnButtonClick([](TCustomComplexEdit* e) { e->setText("picked"); });
             Key(f.Edit, Qt::Key_F4);
             f.Leave();
         },
         {{mrUpDown, "picked"}}},
        {"the timer commits a typed run once",
         [](TForm& f) {
             f.Edit->SetModifyTimeout(40);
             Type(f.Edit, "123");
             test::WaitUntil([&] { return !f.Log.Events.empty(); });
             // The condition cannot become true, so this just waits, for three times the 40 ms
             // timeout, to give a wrong second commit time to appear.
             test::WaitUntil([] { return false; }, 120);
             f.Leave();
         },
         {{mrTimeout, "123"}}},
        {"another edit's change commits the pending one",
         [](TForm& f) {
             // With timeouts of a minute neither timer can fire during the test. The second edit
             // is not attached to the log, so the one entry expected is the first edit's.
             auto* second = new TComplexEdit(&f.Form);
             second->SetModifyTimeout(60000);
             f.Edit->SetModifyTimeout(60000);
             Type(f.Edit, "a");
             second->setText("b");
             f.Edit->SetModifyTimeout(0);
         },
         {{mrTimeout, "a"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm f;
        c.Run(f);
        EXPECT_EQ(f.Log.Events, c.Expected);
        // The log's depth counts handlers that are running at the same time; above 1 a commit
        // would have started inside another.
        EXPECT_LE(f.Log.MaxDepth, 1);
    }
}

// The handler raises values below 50 to 50 while the commit of "7" is still running. That inner
// commit must not call the handler again; it stays pending and comes out as "50" the next time the
// edit is left. The value is then no longer below 50, so the chain ends.
TEST(ComplexEdit, AHandlerThatChangesTheValueDoesNotReenter)
{
    QWidget form;
    auto* edit = new TIntegerEdit(&form);
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    test::TModifyLog log;
    edit->SetOnModify([&](TCustomComplexEdit* sender, TModifyReason reason) {
        log.Events.emplace_back(reason, sender->Text());
        ++log.Depth;
        log.MaxDepth = std::max(log.MaxDepth, log.Depth);
        if (edit->Value() < 50)
            edit->SetValueNotify(50); // commits inside the commit: held back
        --log.Depth;
    });
    test::Activate(&form, edit);
    // The typed digit replaces what the edit shows at the start instead of being added to it.
    edit->selectAll();
    Type(edit, "7");
    other->setFocus();
    Drain();
    EXPECT_EQ(log.MaxDepth, 1);
    EXPECT_EQ(log.Events, (TEvents{{mrExit, "7"}}));
    EXPECT_EQ(edit->Text(), "50");
    // The handler's own change is reported at the next commit.
    edit->setFocus();
    other->setFocus();
    Drain();
    EXPECT_EQ(log.Events, (TEvents{{mrExit, "7"}, {mrExit, "50"}}));
}

// The exception passes through the commit and out of Key. If the edit still took itself to be
// inside a commit afterwards, the second Enter would be held back and calls would stay at 1.
TEST(ComplexEdit, AFailingHandlerLeavesLaterCommitsWorking)
{
    TForm f;
    int calls = 0;
    f.Edit->SetModifyByReturn(mbrDisableDialogEnter);
    f.Edit->SetOnModify([&](TCustomComplexEdit*, TModifyReason) {
        if (++calls == 1)
            throw std::runtime_error("handler failed");
    });
    Type(f.Edit, "a");
    EXPECT_THROW(Key(f.Edit, Qt::Key_Return), std::runtime_error);
    Type(f.Edit, "b");
    Key(f.Edit, Qt::Key_Return);
    EXPECT_EQ(calls, 2);
}

// The comparison is between the text before the step and the text after it. The first step goes
// from empty through "1" to "12" and reports once; the second passes through "1" again but ends on
// "12", so nothing has changed.
TEST(ComplexEdit, StepsHoldBackOnChangeUntilTheStepIsDone)
{
    TForm f;
    int changes = 0;
    f.Edit->SetOnChange([&](TCustomComplexEdit*) { ++changes; });
    f.Edit->SetOnUpDown([](TCustomComplexEdit* e, TUpDownDirection) {
        e->setText("1");
        e->setText("12"); // two text changes inside one step
    });
    Key(f.Edit, Qt::Key_Up);
    EXPECT_EQ(changes, 1);
    Key(f.Edit, Qt::Key_Up); // no change of the text: no notification
    EXPECT_EQ(changes, 1);
}

// A dialog with a default button around a complex edit with presets.
struct TDialogForm {
    test::TModifyLog Log;
    QDialog Dialog;
    TComplexEdit* Edit = new TComplexEdit(&Dialog);
    QPushButton* Ok = new QPushButton("OK", &Dialog);
    int Pressed = 0;

    TDialogForm()
    {
        Dialog.resize(300, 120);
        Edit->setGeometry(10, 10, 150, 21);
        Ok->setGeometry(10, 60, 80, 25);
        Ok->setDefault(true);
        QObject::connect(Ok, &QPushButton::clicked, [this] { ++Pressed; });
        Edit->SetComboItems({"один", "два", "три"});
        Log.Attach(Edit);
        test::Activate(&Dialog, Edit);
    }
};

TEST(ComplexEdit, EnterGoesToTheDialogAsModifyByReturnSays)
{
    struct TCase {
        const char* Name;
        TModifyByReturn Mode;
        bool ComboOpen;
        bool OwnPopupOpen;
        int Pressed;
        TEvents Events;
        const char* Text;
    };
    // With an open preset list, Enter takes the row and commits with mrEnter even under mbrNone,
    // and the dialog does not get the key. A popup with the owner's control is different: Enter
    // goes to the dialog and the text stays uncommitted, even under mbrDisableDialogEnter.
    const TCase cases[] = {
        {"mbrNone presses the default button", mbrNone, false, false, 1, {}, "x"},
        {"mbrDisableDialogEnter commits, the dialog stays",
         mbrDisableDialogEnter,
         false,
         false,
         0,
         {{mrEnter, "x"}},
         "x"},
        {"mbrEnableDialogEnter commits and presses",
         mbrEnableDialogEnter,
         false,
         false,
         1,
         {{mrEnter, "x"}},
         "x"},
        {"an open list takes Enter for its row only",
         mbrEnableDialogEnter,
         true,
         false,
         0,
         {{mrEnter, "два"}},
         "два"},
        {"an open list with mbrNone", mbrNone, true, false, 0, {{mrEnter, "два"}}, "два"},
        {"another popup leaves Enter to the dialog",
         mbrDisableDialogEnter,
         false,
         true,
         1,
         {},
         "x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialogForm d;
        d.Edit->SetModifyByReturn(c.Mode);
        QWidget popupControl;
        popupControl.resize(60, 40);
        Type(d.Edit, "x");
        if (c.ComboOpen) {
            d.Edit->SetComboMode(true);
            Key(d.Edit, Qt::Key_F4);
            ASSERT_NE(d.Edit->ComboList(), nullptr);
            Key(d.Edit, Qt::Key_Down);
            Key(d.Edit, Qt::Key_Down); // no row matched "x": the first Down selects row 0
        }
        if (c.OwnPopupOpen) {
            d.Edit->SetPopupControl(&popupControl);
            Key(d.Edit, Qt::Key_F4);
            ASSERT_TRUE(d.Edit->IsDroppedDown());
        }
        Key(d.Edit, Qt::Key_Return);
        EXPECT_EQ(d.Pressed, c.Pressed);
        EXPECT_EQ(d.Log.Events, c.Events);
        EXPECT_EQ(d.Edit->Text(), c.Text);
        if (c.ComboOpen) {
            EXPECT_FALSE(d.Edit->IsDroppedDown());
        }
        // Closes the popup of the last case, which Enter leaves open.
        d.Edit->CloseUp(false);
    }
}

// One Escape must do one thing. If the key that closes the list also reached the dialog, the user
// would lose the whole dialog when dismissing the list.
TEST(ComplexEdit, EscapeClosesThePopupFirstThenTheDialog)
{
    TDialogForm d;
    d.Edit->SetComboMode(true);
    Key(d.Edit, Qt::Key_F4);
    ASSERT_TRUE(d.Edit->IsDroppedDown());
    Key(d.Edit, Qt::Key_Escape);
    EXPECT_FALSE(d.Edit->IsDroppedDown());
    EXPECT_TRUE(d.Dialog.isVisible());
    Key(d.Edit, Qt::Key_Escape);
    EXPECT_FALSE(d.Dialog.isVisible());
    EXPECT_EQ(d.Dialog.result(), QDialog::Rejected);
}

TEST(ComplexEdit, ThePopupKeepsTheFocusOnTheEditAndClosesAsItShould)
{
    TForm f;
    QWidget control;
    control.resize(80, 60);
    f.Edit->SetPopupControl(&control);
    int closed = 0;
    // Starts as true so that the false reported by the first close-up can be told from no report
    // at all.
    bool lastSelected = true;
    f.Edit->SetOnCloseUp([&](TCustomComplexEdit*, bool selected) {
        ++closed;
        lastSelected = selected;
    });

    Key(f.Edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(f.Edit->IsDroppedDown());
    EXPECT_TRUE(f.Edit->hasFocus());
    EXPECT_TRUE(control.isVisible());
    // The control loses its focus policy while it is in the popup; otherwise a click on it could
    // take the focus from the edit, and leaving the edit closes the popup.
    EXPECT_EQ(control.focusPolicy(), Qt::NoFocus);

    Key(f.Edit, Qt::Key_F4); // the button toggles
    EXPECT_FALSE(f.Edit->IsDroppedDown());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(lastSelected);
    EXPECT_EQ(control.parentWidget(), nullptr); // the owner's control goes back

    f.Edit->PressButton();
    ASSERT_TRUE(f.Edit->IsDroppedDown());
    test::Mouse(f.Other, QEvent::MouseButtonPress, {2, 2}); // a press elsewhere
    EXPECT_FALSE(f.Edit->IsDroppedDown());

    f.Edit->PressButton();
    test::Mouse(&control, QEvent::MouseButtonPress, {2, 2}); // a press inside the popup
    EXPECT_TRUE(f.Edit->IsDroppedDown());
    // For use from within the control's own handlers: the request is queued, so the control is not
    // taken away while its code is still running.
    f.Edit->PostCloseUp();
    EXPECT_TRUE(f.Edit->IsDroppedDown()); // closes only after the handler returns
    Drain();
    EXPECT_FALSE(f.Edit->IsDroppedDown());

    f.Edit->PressButton();
    f.Leave();
    EXPECT_FALSE(f.Edit->IsDroppedDown());
    // The four are F4, the press elsewhere, PostCloseUp and leaving the edit. The press inside the
    // popup does not count.
    EXPECT_EQ(closed, 4);
}

TEST(ComplexEdit, DropDownIsRefusedOrCancelled)
{
    TForm f;
    QWidget control;
    control.resize(80, 60);
    f.Edit->SetPopupControl(&control);
    // Setting handled tells the edit that the drop-down has been dealt with, so it opens no popup
    // of its own.
    f.Edit->SetOnDropDown([](TCustomComplexEdit*, bool& handled) { handled = true; });
    f.Edit->PressButton();
    EXPECT_FALSE(f.Edit->IsDroppedDown());
    f.Edit->SetOnDropDown(nullptr);
    f.Edit->SetReadOnly(true);
    Key(f.Edit, Qt::Key_F4);
    f.Edit->PressButton();
    EXPECT_FALSE(f.Edit->IsDroppedDown());
    // A control destroyed by its owner is forgotten.
    auto* gone = new QWidget;
    // The edit has to notice the deletion; a pointer kept beyond it would dangle at the next
    // drop-down.
    f.Edit->SetPopupControl(gone);
    delete gone;
    EXPECT_EQ(f.Edit->PopupControl(), nullptr);
}

// The focus moves to an edit that sits inside the outer one. That must not count as leaving,
// whereas going on to Other must.
TEST(ComplexEdit, AnEditInThePostfixAreaKeepsTheOuterPopupOpen)
{
    TForm f;
    f.Edit->SetPostfixWidth(40);
    auto* inner = new TComplexEdit(f.Edit->PostfixControl());
    // Automatic sizing would replace the height of 15 set on the next line.
    inner->SetAutoSize(false);
    inner->setGeometry(0, 0, 40, 15);
    // Its parent is visible already, and Qt does not show a child added later by itself; a hidden
    // widget could not take the focus.
    inner->show();
    QWidget control;
    control.resize(50, 50);
    f.Edit->SetPopupControl(&control);
    f.Edit->PressButton();
    ASSERT_TRUE(f.Edit->IsDroppedDown());
    inner->setFocus();
    Drain();
    EXPECT_TRUE(inner->hasFocus());
    EXPECT_TRUE(f.Edit->IsDroppedDown());
    f.Leave();
    EXPECT_FALSE(f.Edit->IsDroppedDown());
}

TEST(ComplexEdit, WheelStepsNearTheEditAndTypingFiltersCharacters)
{
    TForm f;
    std::vector<TUpDownDirection> steps;
    f.Edit->SetOnUpDown([&](TCustomComplexEdit*, TUpDownDirection d) { steps.push_back(d); });
    // Sends the wheel to the edit with a position in its own coordinates, which may lie outside
    // it, as x = 400 does for an edit 150 pixels wide.
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods, QPoint at) {
        QWheelEvent e(QPointF(at), QPointF(f.Edit->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Edit, &e);
    };
    wheel(120, Qt::NoModifier, {5, 5});
    wheel(-120, Qt::ControlModifier, {5, 5});
    wheel(120, Qt::ControlModifier | Qt::ShiftModifier, {5, 5});
    wheel(120, Qt::NoModifier, {400, 5}); // too far away
    // On the wheel Ctrl with Shift makes a small step. A click on the arrows with both keys makes
    // a large one, as ArrowClicksStepWithTheModifiersOfTheClick shows, so the two mappings cannot
    // simply be merged.
    EXPECT_EQ(steps, (std::vector<TUpDownDirection>{uddUp, uddLargeDown, uddSmallUp}));

    f.Edit->SetOnCharValidate(
        [](TCustomComplexEdit*, char32_t key, bool& valid) { valid = key != U'x'; });
    Type(f.Edit, "axb");
    EXPECT_EQ(f.Edit->Text(), "ab");
    QApplication::clipboard()->setText("zz");
    // Blocks the ways in which a user alters the text: typing, Backspace, paste and cut. The text
    // must still be "ab" after trying them.
    f.Edit->SetEditorEnabled(false);
    Type(f.Edit, "c");
    Key(f.Edit, Qt::Key_Backspace);
    Key(f.Edit, Qt::Key_V, Qt::ControlModifier);
    f.Edit->selectAll();
    Key(f.Edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.Edit->Text(), "ab");
    f.Edit->SetEditorEnabled(true);
    // Drops the selection made for the cut; with it the paste would replace "ab" and give "zz".
    f.Edit->end(false);
    Key(f.Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Edit->Text(), "abzz");
}

// The darkest grey level in the text area of an edit's picture.
int DarkestText(QWidget* w)
{
    const QImage image = w->grab().toImage();
    int darkest = 255;
    // The margin of 4 pixels leaves out the frame, and stopping at half the width leaves out
    // whatever is drawn at the right. An area without text gives the grey of the background.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() / 2; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// Both edits show the same word, one as text and one as placeholder, so the glyphs are alike and
// the darkest pixel differs by colour alone. Levels are compared with a gap of 40 rather than
// fixed values, which allows for smoothing and fonts.
TEST(TextEdit, NoneShowsItsPlaceholderInGreyUntilTyping)
{
    QWidget form;
    auto* none = new TTextEdit(&form);
    auto* plain = new TTextEdit(&form);
    auto* other = new QLineEdit(&form);
    none->setGeometry(0, 0, 120, 21);
    plain->setGeometry(0, 30, 120, 21);
    other->move(0, 60);
    plain->SetText("(нет)");
    none->SetText("x");
    none->SetNone(true);
    EXPECT_TRUE(none->GetNone());
    EXPECT_EQ(none->Text(), "");
    EXPECT_EQ(none->GetDisplayValue(), "(нет)");
    // The focus goes to a third edit, so that neither picture contains a caret.
    test::Activate(&form, other);
    EXPECT_LT(DarkestText(plain), 100);
    EXPECT_GT(DarkestText(none), DarkestText(plain) + 40);

    none->setFocus();
    Type(none, "q");
    EXPECT_FALSE(none->GetNone());
    EXPECT_EQ(none->GetDisplayValue(), "q");
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

// While the popup is open the control is a child of the popup, and Qt deletes children with their
// parent. The edit must therefore return it to keeper as it goes down, or the owner would be left
// with a deleted control.
TEST(ComplexEdit, AFormClosedWithItsPopupOpenGivesTheOwnersControlBack)
{
    QWidget keeper;
    auto* control = new QWidget(&keeper);
    control->resize(40, 40);
    {
        QWidget form;
        auto* edit = new TComplexEdit(&form);
        edit->SetPopupControl(control);
        test::Activate(&form, edit);
        edit->PressButton();
        ASSERT_TRUE(edit->IsDroppedDown());
    }
    EXPECT_EQ(control->parentWidget(), &keeper);
}

} // namespace
} // namespace ovl::test

#include "controls/edits/ComplexEditParts.h"

namespace ovl::test {
namespace {

// The part of type T among the edit's children (the parts have no meta-object
// of their own, so findChild cannot tell them apart).
template <class T> T* PartOf(QWidget* edit)
{
    for (QObject* child : edit->children())
        if (auto* part = dynamic_cast<T*>(child))
            return part;
    return nullptr;
}

// Sends a press and a release to the middle of the widget with the given modifiers. As Qt does,
// the release carries the left button as its cause but no longer lists it among the buttons held
// down.
void ClickCentre(QWidget* w, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPoint at(w->width() / 2, w->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mods);
        QApplication::sendEvent(w, &e);
    }
}

// Ctrl makes a step large and Shift makes it small; with both, Ctrl wins. A plain click gives the
// ordinary step.
TEST(ComplexEdit, ArrowClicksStepWithTheModifiersOfTheClick)
{
    TForm f;
    std::vector<TUpDownDirection> steps;
    f.Edit->SetOnUpDown([&](TCustomComplexEdit*, TUpDownDirection d) { steps.push_back(d); });
    auto* arrows = PartOf<TEditArrows>(f.Edit);
    ASSERT_NE(arrows, nullptr);
    f.Other->setFocus();
    Drain();
    ClickCentre(arrows->UpButton());
    EXPECT_TRUE(f.Edit->hasFocus()); // a click focuses the edit first
    ClickCentre(arrows->UpButton(), Qt::ControlModifier);
    ClickCentre(arrows->DownButton(), Qt::ShiftModifier);
    ClickCentre(arrows->DownButton(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(steps,
              (std::vector<TUpDownDirection>{uddUp, uddLargeUp, uddSmallDown, uddLargeDown}));
    f.Edit->SetReadOnly(true);
    ClickCentre(arrows->UpButton());
    // Still the four steps from above: the click on the read-only edit added none.
    EXPECT_EQ(steps.size(), 4u);
}

TEST(ComplexEdit, TheButtonTogglesThePopup)
{
    TForm f;
    QWidget control;
    control.resize(50, 50);
    f.Edit->SetPopupControl(&control);
    auto* button = PartOf<TComboSpeedButton>(f.Edit);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    ClickCentre(button);
    EXPECT_TRUE(f.Edit->IsDroppedDown());
    // If this press counted as one elsewhere, it would close the popup and the click would open it
    // again.
    ClickCentre(button); // a press on the edit's own button is no press elsewhere
    EXPECT_FALSE(f.Edit->IsDroppedDown());
    f.Edit->SetButtonShow(false);
    EXPECT_FALSE(button->isVisible());
}

// An edit that makes a popup control for each drop-down.
class TMakingEdit : public TComplexEdit {
public:
    int Made = 0, Shown = 0, Destroyed = 0;
    QPointer<QWidget> Last;

protected:
    QWidget* CreatePopupControl() override
    {
        ++Made;
        Last = new QWidget;
        Last->resize(30, 30);
        return Last;
    }
    void PopupControlShown(QWidget*) override { ++Shown; }
    void DestroyPopupControl(QWidget* control) override
    {
        ++Destroyed;
        // The base class does the actual disposal; without this call the control made above would
        // outlive its popup.
        TComplexEdit::DestroyPopupControl(control);
    }
};

TEST(ComplexEdit, AControlMadeForADropDownLivesUntilTheCloseUp)
{
    QWidget form;
    auto* edit = new TMakingEdit;
    edit->setParent(&form);
    test::Activate(&form, edit);
    edit->PressButton();
    ASSERT_TRUE(edit->IsDroppedDown());
    EXPECT_EQ(edit->Shown, 1);
    edit->CloseUp(false);
    // The deletion may be left to the event loop, so pending events run before Last is checked.
    Drain();
    EXPECT_EQ(edit->Destroyed, 1);
    EXPECT_TRUE(edit->Last.isNull());
    EXPECT_EQ(edit->PopupControl(), nullptr);
    edit->PressButton();
    // A control is made afresh at the second drop-down, since the first is gone and nothing is
    // kept for reuse.
    EXPECT_EQ(edit->Made, 2);
    delete edit; // with the popup open
    Drain();
}

// The timer of a minute cannot have fired, so the commit must come from the destructor, which
// reports it as mrTimeout. The log stands outside the block because it is written to while the
// form is being destroyed.
TEST(ComplexEdit, DestroyingAnEditCommitsItsPendingChange)
{
    test::TModifyLog log;
    {
        QWidget form;
        auto* edit = new TTextEdit(&form);
        log.Attach(edit);
        test::Activate(&form, edit);
        edit->SetModifyTimeout(60000);
        Type(edit, "ab");
        EXPECT_TRUE(log.Events.empty());
    }
    EXPECT_EQ(log.Events, (TEvents{{mrTimeout, "ab"}}));
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

// Before a key can trigger a shortcut, Qt asks the focused widget with a ShortcutOverride event;
// accepting it keeps the key for the widget. The edit claims a key just where it would act on it,
// so Enter depends on ModifyByReturn, and a read-only edit gives up F4.
TEST(ComplexEdit, ClaimsItsKeysBeforeTheWindowsShortcuts)
{
    TForm f;
    auto claims = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::ShortcutOverride, key, mods);
        // Key events start out accepted, so without this an event nobody handled would look like a
        // claimed key.
        e.ignore();
        QApplication::sendEvent(f.Edit, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(claims(Qt::Key_F4, Qt::NoModifier));
    EXPECT_TRUE(claims(Qt::Key_Down, Qt::AltModifier));
    EXPECT_TRUE(claims(Qt::Key_PageUp, Qt::ControlModifier));
    EXPECT_FALSE(claims(Qt::Key_Return, Qt::NoModifier)); // mbrNone: the dialog's
    EXPECT_FALSE(claims(Qt::Key_Escape, Qt::NoModifier));
    f.Edit->SetModifyByReturn(mbrDisableDialogEnter);
    EXPECT_TRUE(claims(Qt::Key_Return, Qt::NoModifier));
    f.Edit->SetReadOnly(true);
    EXPECT_FALSE(claims(Qt::Key_F4, Qt::NoModifier));
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

// A dialog with a multi-line text edit, its default button and an edit to leave to.
struct TMultilineDialog {
    test::TModifyLog Log;
    QDialog Dialog;
    TTextEdit* Edit = new TTextEdit(&Dialog);
    QPushButton* Ok = new QPushButton("OK", &Dialog);
    QLineEdit* Other = new QLineEdit(&Dialog);
    int Pressed = 0;
    int Changes = 0;

    TMultilineDialog()
    {
        Dialog.resize(300, 160);
        // Switched on before the geometry is set; a single-line edit would keep its automatic
        // height instead of the 80 pixels.
        Edit->SetMultiline(true);
        Edit->setGeometry(10, 10, 200, 80);
        Ok->setGeometry(10, 100, 80, 25);
        Ok->setDefault(true);
        Other->setGeometry(100, 100, 100, 21);
        QObject::connect(Ok, &QPushButton::clicked, [this] { ++Pressed; });
        Edit->SetOnChange([this](TCustomComplexEdit*) { ++Changes; });
        Log.Attach(Edit);
        test::Activate(&Dialog, Edit);
    }
    // In multi-line mode the focus is on the inner text widget, not on the edit, so keys are sent
    // to whatever holds it at that moment.
    QWidget* Focused() const { return QApplication::focusWidget(); }
};

// Typing goes to the inner widget, but text, change notices and commits must come from the edit as
// in single-line mode. Ctrl with Enter starts a new line, since plain Enter keeps its meaning for
// commits and the dialog.
TEST(ComplexEdit, AMultilineEditTypesLinesAndCommitsAsAnEdit)
{
    TMultilineDialog d;
    d.Edit->SetText("a\nb");
    ASSERT_NE(d.Edit->MultilineFace(), nullptr);
    EXPECT_EQ(d.Edit->MultilineFace()->toPlainText(), "a\nb");
    ASSERT_EQ(d.Focused(), d.Edit->MultilineFace());
    EXPECT_EQ(d.Edit->height(), 80); // not the automatic single-line height

    Key(d.Focused(), Qt::Key_End, Qt::ControlModifier);
    Type(d.Focused(), "c");
    Key(d.Focused(), Qt::Key_Return, Qt::ControlModifier);
    Type(d.Focused(), "d");
    EXPECT_EQ(d.Edit->Text(), "a\nbc\nd");
    // The three are "c", the new line and "d"; setting the text from the program was not counted.
    EXPECT_EQ(d.Changes, 3);

    Key(d.Focused(), Qt::Key_Return); // mbrNone: the default button, no new line
    EXPECT_EQ(d.Pressed, 1);
    EXPECT_EQ(d.Edit->Text(), "a\nbc\nd");
    d.Edit->SetModifyByReturn(mbrDisableDialogEnter);
    Key(d.Focused(), Qt::Key_Return);
    EXPECT_EQ(d.Pressed, 1);
    EXPECT_EQ(d.Log.Events, (TEvents{{mrEnter, "a\nbc\nd"}}));

    Type(d.Focused(), "e");
    d.Other->setFocus(Qt::OtherFocusReason);
    Drain();
    EXPECT_EQ(d.Log.Events.back(), std::make_pair(mrExit, std::string("a\nbc\nde")));
}

TEST(ComplexEdit, MultilineTakesScrollBarsAndWrappingAndCanBeUndone)
{
    struct TCase {
        TScrollStyle Bars;
        bool Wrap;
        Qt::ScrollBarPolicy Horizontal, Vertical;
        QPlainTextEdit::LineWrapMode Mode;
    };
    // ssNone and ssBoth set both policies alike, and ssVertical sets them apart, so swapped
    // directions would be noticed. Wrapping goes with the widget's width or is off.
    const TCase cases[] = {
        {ssNone, false, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff, QPlainTextEdit::NoWrap},
        {ssVertical, true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn,
         QPlainTextEdit::WidgetWidth},
        {ssBoth, false, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn, QPlainTextEdit::NoWrap},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Bars));
        TMultilineDialog d;
        d.Edit->SetScrollBars(c.Bars);
        d.Edit->SetWordWrap(c.Wrap);
        QPlainTextEdit* face = d.Edit->MultilineFace();
        EXPECT_EQ(face->horizontalScrollBarPolicy(), c.Horizontal);
        EXPECT_EQ(face->verticalScrollBarPolicy(), c.Vertical);
        EXPECT_EQ(face->lineWrapMode(), c.Mode);
    }

    TMultilineDialog d;
    d.Edit->SetNone(true);
    d.Other->setFocus(Qt::OtherFocusReason);
    Drain();
    // Grabbing paints the edit, and the placeholder is read after that, with the focus already
    // elsewhere.
    d.Edit->grab();
    EXPECT_EQ(d.Edit->MultilineFace()->placeholderText(), "(нет)");

    d.Edit->SetMultiline(false);
    EXPECT_EQ(d.Edit->MultilineFace(), nullptr);
    // Back in single-line mode the automatic height applies again: 21 pixels at 96 dpi, scaled by
    // integer division, so 120 dpi gives 26.
    EXPECT_EQ(d.Edit->height(), d.Edit->logicalDpiY() * 21 / 96);
}

} // namespace
} // namespace ovl::test
