/*
 * Checks the conversion between scale numbers and ratio text, and the edit control built on it.
 * The table tests call the free functions directly; the control tests use a TScaleEdit, often on
 * an active form whose callbacks append one letter each to a log, so the number and order of
 * reports can be compared. The control holds a committed scale beside its text: typing changes the
 * text, and Enter, a step key or a call of Scale() turns a readable text into the scale. That call
 * can therefore report events and rewrite the text, so its place in a test matters.
 */
#include "controls/edits/ScaleEdit.h"

#include "controls/trees/ComboList.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovl::test {
namespace {

TEST(ScaleText, WritesRatiosInTheirShortestRoundedForm)
{
    struct TCase {
        double Scale;
        const char* Text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Scales of 1 and above are written n:1 and smaller ones 1:n, with 1.23456 shortened to 1.2346
    // and 12345.678 to 12346. Zero, negative and non-finite scales give an empty text, and so does
    // 5e-324, whose reciprocal overflows to infinity.
    const TCase cases[] = {
        {1 / 25000.0, "1:25000"},
        {2, "2:1"},
        {1, "1:1"},
        {1 / 3.0, "1:3"},
        {0.00125, "1:800"},
        {1.23456, "1.2346:1"},
        {1 / 12345.678, "1:12346"},
        {1 / 12345.4, "1:12345"}, // decimals round, never truncate
        {1 / 999999.7, "1:1000000"},
        {0, ""},
        {-2, ""},
        {nan, ""},
        {inf, ""},
        {5e-324, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ScaleToText(c.Scale), c.Text);
    }
    EXPECT_EQ(ScaleToTextDigits(8, 1 / 12345.678), "1:12345.68");
}

TEST(ScaleText, ReadsRatiosAndPlainNumbers)
{
    struct TCase {
        const char* Text;
        bool Reads;
        double Scale;
    };
    // A number without a colon is the scale itself, so "1000" reads as 1000 and not as 1:1000.
    // Spaces between digits, a decimal comma, an exponent and a trailing shortcut are accepted; a
    // missing side or a zero after the colon is not.
    const TCase cases[] = {
        {"1:500 (Ctrl+3)", true, 1 / 500.0},
        {"1 : 25 000", true, 1 / 25000.0},
        {"2:1", true, 2},
        {"1000", true, 1000},
        {"1,5:1", true, 1.5},
        {"1:2e3", true, 1 / 2000.0},
        {"1:0", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {":5", false, 0},
        {"1:", false, 0},
        {"1.2.3", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double scale = -7;
        EXPECT_EQ(TextToScale(c.Text, scale), c.Reads);
        if (c.Reads)
            EXPECT_DOUBLE_EQ(scale, c.Scale);
        else
            EXPECT_EQ(scale, -7); // untouched
    }
}

TEST(ScaleText, PresetRowsRunFromTheBaseToAThousandTimesIt)
{
    const std::vector<std::string> simple = ScaleRowItems(srSimple100);
    ASSERT_EQ(simple.size(), 10u);
    EXPECT_EQ(simple[0], "1:100");
    EXPECT_EQ(simple[2], "1:500");
    EXPECT_EQ(simple[9], "1:100000");
    const std::vector<std::string> ctrl = ScaleRowItems(srCtrl1);
    ASSERT_EQ(ctrl.size(), 10u);
    EXPECT_EQ(ctrl[0], "1:1 (Ctrl+1)");
    EXPECT_EQ(ctrl[9], "1:1000 (Ctrl+0)");
    EXPECT_EQ(ScaleRowItems(srSimple100000)[9], "1:100000000");
    EXPECT_TRUE(ScaleRowItems(srCustom).empty());
}

struct TScaleForm {
    QWidget Form;
    TScaleEdit* Edit = new TScaleEdit(&Form);
    QLineEdit* Other = new QLineEdit(&Form);
    std::string Events;

    TScaleForm()
    {
        Form.resize(300, 100);
        Edit->setGeometry(10, 10, 120, 21);
        Other->move(10, 50);
        Edit->SetOnChange([this](TScaleEdit*) { Events += "C"; });
        Edit->SetOnEnter([this](TScaleEdit*) { Events += "E"; });
        Edit->SetOnEnterNoChange([this](TScaleEdit*) { Events += "N"; });
        test::Activate(&Form, Edit);
    }
    // Typing logs a change per character, so the log is emptied at the end and holds just what the
    // following step reports.
    void Retype(const QString& text)
    {
        Edit->setFocus();
        Edit->selectAll();
        Key(Edit, Qt::Key_Delete);
        Type(Edit, text);
        Events.clear();
    }
};

TEST(ScaleEdit, StartsAtOneToOneWithTheHundredsRow)
{
    TScaleEdit edit;
    EXPECT_EQ(edit.Text(), "1:1");
    EXPECT_EQ(edit.Scale(), 1);
    EXPECT_EQ(edit.ScaleRow(), srSimple100);
    EXPECT_EQ(edit.Items(), ScaleRowItems(srSimple100));
    EXPECT_TRUE(edit.ComboMode());
}

TEST(ScaleEdit, SettingClampsToTheLimitsAndReportsOnlyWithEvents)
{
    TScaleForm f;
    f.Edit->SetScaleNotify(1 / 1000.0);
    EXPECT_EQ(f.Edit->Text(), "1:1000");
    EXPECT_EQ(f.Events, "CE");
    f.Edit->SetScaleNotify(1 / 1000.0);
    EXPECT_EQ(f.Events, "CEN");

    f.Events.clear();
    // The current 1:1000 (0.001) lies below the new minimum of 0.002, so it is lifted to 1:500 and
    // reported as a change.
    f.Edit->SetMinScale(1 / 500.0); // re-clamps with events
    EXPECT_EQ(f.Edit->Scale(), 1 / 500.0);
    EXPECT_EQ(f.Edit->Text(), "1:500");
    EXPECT_EQ(f.Events, "CE");
    f.Edit->SetMinScale(-1); // not positive: ignored
    EXPECT_EQ(f.Edit->MinScale(), 1 / 500.0);

    f.Events.clear();
    f.Edit->SetScale(1e-9);
    f.Edit->SetScale(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(f.Edit->Scale(), 1 / 500.0);
    // 0.002 already fits under 0.01, so this reports N and moves nothing; the later 5 is cut to
    // 0.01 silently because SetScale fires no events.
    f.Edit->SetMaxScale(0.01);
    f.Edit->SetScale(5);
    EXPECT_EQ(f.Edit->Scale(), 0.01);
    EXPECT_EQ(f.Events, "N"); // only SetMaxScale reported (nothing moved)

    f.Events.clear();
    f.Edit->SetEnabled(false);
    f.Edit->SetScaleNotify(1 / 200.0);
    EXPECT_EQ(f.Edit->Text(), "1:200");
    EXPECT_EQ(f.Events, "");
}

TEST(ScaleEdit, EnterCommitsAReadableTextAndEscapeRevertsIt)
{
    TScaleForm f;
    f.Edit->SetScale(1 / 1000.0);

    f.Retype("1:0");
    Key(f.Edit, Qt::Key_Return);
    EXPECT_EQ(f.Edit->Scale(), 1 / 1000.0);
    EXPECT_EQ(f.Edit->Text(), "1:0"); // kept as typed
    Key(f.Edit, Qt::Key_Escape);
    EXPECT_EQ(f.Edit->Text(), "1:1000");

    f.Retype("1:25000");
    Key(f.Edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.Edit->Scale(), 1 / 25000.0);
    EXPECT_EQ(f.Edit->Text(), "1:25000");
    EXPECT_EQ(f.Events, "CE");

    // The x, the space and the semicolon are dropped while typing, though TextToScale accepts
    // spaces in a text passed to it.
    f.Retype("x :;1");
    EXPECT_EQ(f.Edit->Text(), ":1"); // only scale characters are typed
}

TEST(ScaleEdit, TypingReportsChangesAndTheScaleIsReadOnDemand)
{
    TScaleForm f;
    f.Edit->setFocus();
    f.Edit->selectAll();
    f.Events.clear();
    Type(f.Edit, "2:1");
    EXPECT_EQ(f.Events, "CCC");
    // Reading is what commits the typed text, which adds the fourth C and the E; an earlier read
    // would change the log checked above.
    EXPECT_EQ(f.Edit->Scale(), 2);
    EXPECT_EQ(f.Events, "CCCCE");
}

TEST(ScaleEdit, AProgramsScaleIsNotMovedByItsRoundedText)
{
    TScaleEdit edit;
    const double scale = 1 / 12345.678;
    edit.SetScale(scale);
    EXPECT_EQ(edit.Text(), "1:12346");
    // Reading 1:12346 back would give a slightly different number, so the control must not parse a
    // text that it wrote itself.
    EXPECT_EQ(edit.Scale(), scale);
}

TEST(ScaleEdit, StepsMultiplyTheCommittedScale)
{
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Mods;
        const char* From;
        const char* To;
    };
    // Plain arrows scale by 1.25 and its inverse, page keys by 2, Shift arrows by 0.95 and its
    // inverse: 1000 / 1.25 = 800, 1000 / 0.95 = 1052.6. The last row shows that a typed text is
    // committed first, because 2000 / 1.25 = 1600, while the old 1:1000 would have given 800.
    const TCase cases[] = {
        {Qt::Key_Up, Qt::NoModifier, "1:1000", "1:800"},
        {Qt::Key_Down, Qt::NoModifier, "1:1000", "1:1250"},
        {Qt::Key_PageUp, Qt::NoModifier, "1:1000", "1:500"},
        {Qt::Key_PageDown, Qt::NoModifier, "1:1000", "1:2000"},
        {Qt::Key_Up, Qt::ShiftModifier, "1:1000", "1:950"},
        {Qt::Key_Down, Qt::ShiftModifier, "1:1000", "1:1052.6"},
        {Qt::Key_Up, Qt::NoModifier, "1:2000", "1:1600"}, // a typed text first
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.To);
        TScaleForm f;
        f.Edit->SetScale(1 / 1000.0);
        f.Retype(c.From);
        Key(f.Edit, c.Key, c.Mods);
        EXPECT_EQ(f.Edit->Text(), c.To);
        EXPECT_EQ(f.Events.back(), 'E');
    }
}

TEST(ScaleEdit, ProgramItemsStayUntilAPresetRowIsChosen)
{
    TScaleEdit edit;
    edit.SetItems({"1:7", "1:70"});
    EXPECT_EQ(edit.ScaleRow(), srCustom);
    EXPECT_EQ(edit.Items(), (std::vector<std::string>{"1:7", "1:70"}));
    // ScaleRowItems(srCustom) is empty, so choosing this row has to leave the list alone instead
    // of refilling it.
    edit.SetScaleRow(srCustom);
    EXPECT_EQ(edit.Items().size(), 2u);
    edit.SetScaleRow(srCtrl10);
    EXPECT_EQ(edit.Items(), ScaleRowItems(srCtrl10));
}

TEST(ScaleEdit, AChosenRowGoesIntoTheTextAndIsReadWithoutItsShortcut)
{
    TScaleForm f;
    f.Edit->SetScaleRow(srCtrl100);
    f.Edit->DropDown();
    ASSERT_NE(f.Edit->ComboList(), nullptr);
    f.Edit->ComboList()->setCurrentRow(2);
    f.Edit->SelectFromComboList();
    EXPECT_EQ(f.Edit->Text(), "1:500 (Ctrl+3)");
    // This read commits "1:500 (Ctrl+3)" as 1/500 and rewrites the text without the shortcut, so
    // the two text checks must stand on either side of it.
    EXPECT_EQ(f.Edit->Scale(), 1 / 500.0);
    EXPECT_EQ(f.Edit->Text(), "1:500");
    Drain();
}

} // namespace
} // namespace ovl::test
