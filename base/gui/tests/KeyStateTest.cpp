/*
 * Checks what the key state functions answer while input is being handled, and how Qt keys map to
 * virtual key codes. TStateProbe queries the state inside its event handlers, since the answer has
 * to match the event in progress. QTest sends events with chosen modifiers and buttons, and the
 * test compares the stored snapshots afterwards.
 */
#include "base/gui/KeyState.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

/// Records what the key state says while each input event is handled.
class TStateProbe : public QWidget {
public:
    // The single-key answers and the combined set are taken at the same moment, so a case can
    // check that they agree.
    struct TSeen {
        bool Shift, Ctrl, Alt;
        TShiftState State;
    };
    std::vector<TSeen> Seen;

protected:
    void keyPressEvent(QKeyEvent*) override { Record(); }
    void mousePressEvent(QMouseEvent*) override { Record(); }

private:
    void Record()
    {
        Seen.push_back(
            {IsShiftDown(false), IsCtrlDown(false), IsAltDown(false), GetCurrentShiftState()});
    }
};

TEST(KeyState, ModifiersAndButtonsOfTheEventHandled)
{
    TStateProbe probe;
    probe.resize(50, 50);
    probe.show();
    const struct {
        Qt::KeyboardModifiers Modifiers;
        bool Shift, Ctrl, Alt;
        TShiftState State;
    } cases[] = {
        {Qt::NoModifier, false, false, false, 0},
        {Qt::ShiftModifier, true, false, false, ssShift},
        {Qt::ControlModifier, false, true, false, ssCtrl},
        {Qt::AltModifier, false, false, true, ssAlt},
        {Qt::ShiftModifier | Qt::ControlModifier, true, true, false, ssShift | ssCtrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Shift << " " << c.Ctrl << " " << c.Alt);
        // Emptied for each case, so that a snapshot of the previous one cannot pass for a result
        // of this one.
        probe.Seen.clear();
        // The modifiers are pressed first, then A: the last press is A's.
        QTest::keyClick(&probe, Qt::Key_A, c.Modifiers);
        ASSERT_FALSE(probe.Seen.empty());
        EXPECT_EQ(probe.Seen.back().Shift, c.Shift) << int(c.Modifiers);
        EXPECT_EQ(probe.Seen.back().Ctrl, c.Ctrl) << int(c.Modifiers);
        EXPECT_EQ(probe.Seen.back().Alt, c.Alt) << int(c.Modifiers);
        EXPECT_EQ(probe.Seen.back().State, c.State) << int(c.Modifiers);
    }
    const struct {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        TShiftState State;
    } presses[] = {
        {Qt::LeftButton, Qt::NoModifier, ssLeft},
        {Qt::RightButton, Qt::ShiftModifier, ssRight | ssShift},
        {Qt::MiddleButton, Qt::ControlModifier, ssMiddle | ssCtrl},
    };
    for (int caseIndex = 0; const auto& p : presses) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        probe.Seen.clear();
        QTest::mousePress(&probe, p.Button, p.Modifiers, QPoint(10, 10));
        // mousePress sends no separate presses for the modifiers, so there is a single snapshot,
        // unlike with keyClick above.
        ASSERT_EQ(probe.Seen.size(), 1u);
        EXPECT_EQ(probe.Seen[0].State, p.State) << int(p.Button);
        // Asked after the handler has returned and before the release: a button has to count as
        // down for as long as it is held, not just during its press event.
        EXPECT_TRUE(IsKeyDown(p.Button == Qt::LeftButton    ? VkLButton
                              : p.Button == Qt::RightButton ? VkRButton
                                                            : VkMButton,
                              true));
        // The release lets the next case start with no button held; a left button still down could
        // show up in the state expected to be ssRight | ssShift.
        QTest::mouseRelease(&probe, p.Button, p.Modifiers, QPoint(10, 10));
        EXPECT_FALSE(IsKeyDown(VkLButton, true));
        EXPECT_FALSE(IsKeyDown(VkRButton, true));
        EXPECT_FALSE(IsKeyDown(VkMButton, true));
    }
    // Keys the system tells no state of answer false.
    EXPECT_FALSE(IsKeyDown('A', true));
}

TEST(KeyState, VirtualKeysOfQtKeys)
{
    // Return and Enter share code 13, and digits and letters have their character codes. Function
    // keys count up from 0x70, so F12 is 0x70 + 11 = 0x7B. Key_Launch0 stands for keys that are
    // not mapped, which give 0.
    const struct {
        int Qt, Vk;
    } cases[] = {
        {Qt::Key_Escape, 27}, {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},  {Qt::Key_Backspace, 8},
        {Qt::Key_Space, 32},  {Qt::Key_Insert, 45},   {Qt::Key_0, 48},      {Qt::Key_9, 57},
        {Qt::Key_A, 65},      {Qt::Key_F1, 0x70},     {Qt::Key_F12, 0x7B},  {Qt::Key_Control, 17},
        {Qt::Key_Left, 0x25}, {Qt::Key_Delete, 0x2E}, {Qt::Key_Launch0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Qt << " " << c.Vk);
        EXPECT_EQ(QtKeyToVirtualKey(c.Qt), c.Vk) << c.Qt;
    }
}

} // namespace
} // namespace ovl::test
