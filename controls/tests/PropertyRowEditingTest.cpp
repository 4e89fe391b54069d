// Value rows edited in a property tree on the offscreen platform: in-place
// editors opened, typed into and left with real keys and clicks, and the
// change each edit reports after the editor's own handling returned.

#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyDateRows.h"
#include "controls/inspector/PropertyEditors.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyTree.h"
#include "platform/rtl/StringList.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

using TLog = std::vector<std::string>;

// Holds a tree in a shown form and logs each reported change as "name=value". Tests fill the tree,
// open a row, type into whatever widget has the focus and compare the log. Reports are posted, so
// they reach the log when Drain() runs the event queue, not while the key or click is being
// handled.
class RowEditingTest : public testing::Test {
protected:
    void SetUp() override
    {
        form.resize(460, 320);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(0, 0, 0, 0);
        // The form owns the tree through Qt's parent link, so the plain pointer needs no delete.
        tree = new TPropertyTree(&form);
        layout->addWidget(tree);
        tree->SetSourceWidth(150);
        // The value is logged through AsString(), so the expected strings also check how a row
        // formats its value.
        tree->OnPropertyChange = [this](TPropertyTree*, TProperty* p, bool) {
            log.push_back(p->Name() + "=" + p->AsString());
        };
        // Qt gives keyboard focus to widgets of the active window, and Retype and CommitWith find
        // their target through focusWidget().
        Activate(&form, tree);
    }

    TTreeProperties& Rows() { return tree->Properties(); }

    template <class F> void Fill(F fill)
    {
        // Clearing and filling form one update, so the tree can match the new rows against the old
        // ones at the end. OpenRowTakesTheRebuiltSettings relies on this.
        Rows().BeginUpdate();
        Rows().Clear();
        fill(Rows());
        Rows().EndUpdate();
    }

    /// Makes prop current and opens its editor with the focus, as Enter does.
    void Open(TProperty* prop)
    {
        tree->setFocus();
        tree->SetCurrent(prop);
        Key(tree, Qt::Key_Return);
        Drain();
    }

    /// Selects the whole text of the focused edit and types text.
    void Retype(const QString& text)
    {
        QWidget* w = QApplication::focusWidget();
        // A failed ASSERT leaves this helper alone; the calling test goes on after it.
        ASSERT_NE(w, nullptr);
        // Ctrl+A selects the old text, so the first typed character replaces it instead of joining
        // it.
        Key(w, Qt::Key_A, Qt::ControlModifier);
        Type(w, text);
    }

    /// Presses key in the focused widget; the change is checked before and
    /// after the posted report arrives.
    void CommitWith(int key, const std::string& expected, Qt::KeyboardModifiers mods = {})
    {
        Key(QApplication::focusWidget(), key, mods);
        // The log must be empty on entry, as a leftover entry would look like a report made too
        // early. It is cleared at the end so that calls can follow one another.
        EXPECT_TRUE(log.empty()) << "reported before the handler returned";
        Drain();
        EXPECT_EQ(log, TLog{expected});
        log.clear();
    }

    QWidget form;
    TPropertyTree* tree = nullptr;
    TLog log;
};

TEST_F(RowEditingTest, CheckBoxByClickAndSpace)
{
    TPropertyBoolean* box = nullptr;
    TPropertyBoolean* icon = nullptr;
    Fill([&](TProperties& p) {
        box = p.AddBoolean("Флажок", false, {1});
        icon = p.AddBoolean("Значок", true, {2});
        icon->SetStateOnIcon(true);
    });
    const TRect r = tree->DisplayRect(box->Node(), false);
    // The value begins three pixels past the name column, and eight more land inside the box. The
    // height is the middle of the row.
    const QPoint onBox(tree->SourceWidth() + 3 + 8, (r.Top + r.Bottom) / 2);
    Mouse(tree->viewport(), QEvent::MouseButtonPress, onBox);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, onBox);
    // The state changes during the click itself; just the report waits for Drain().
    EXPECT_EQ(box->CheckState(), cbChecked);
    EXPECT_TRUE(log.empty());
    Drain();
    EXPECT_EQ(log, TLog{"Флажок=1"});
    log.clear();

    tree->SetCurrent(icon);
    // With the state on the icon, the check mark is the node's state image, so it is read from the
    // tree and not from the value column.
    EXPECT_EQ(tree->GetNodeState(icon->Node()), tnsCheckCheckedNormal);
    Key(tree, Qt::Key_Space);
    Drain();
    EXPECT_EQ(icon->CheckState(), cbUnchecked);
    EXPECT_EQ(log, TLog{"Значок=0"});
}

TEST_F(RowEditingTest, IntegerTypedDigitOpensTheEditor)
{
    TPropertyInteger* row = nullptr;
    TPropertyInteger* fixed = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddInteger("Число", 5, {1});
        fixed = p.AddInteger("Равные", 3, IntegerRange(3, 3, 1), {2});
    });
    tree->setFocus();
    tree->SetCurrent(row);
    // Making a row current already creates its editor, but the focus stays in the tree. The width
    // of 100 is the default, as no control width was set.
    ASSERT_TRUE(row->Editor());
    EXPECT_FALSE(row->Editor()->hasFocus());
    EXPECT_EQ(row->Editor()->width(), 100);
    // The digit is sent to the tree, which passes it on to the editor. It replaces the old text:
    // the result is "7", not "57".
    Key(tree, Qt::Key_7, Qt::NoModifier, "7");
    Drain();
    EXPECT_TRUE(row->Editor()->hasFocus());
    EXPECT_EQ(row->Editor()->Text(), "7");
    CommitWith(Qt::Key_Return, "Число=7");
    // Enter went on to the next row.
    EXPECT_EQ(tree->Current(), fixed);
    // An editor lives as long as its row is current; moving on removes it.
    EXPECT_EQ(row->Editor(), nullptr);

    // Equal bounds: no range check, any value goes in.
    ASSERT_TRUE(fixed->Editor());
    EXPECT_FALSE(fixed->Editor()->RangeCheck());
    Open(fixed);
    Retype("42");
    CommitWith(Qt::Key_Return, "Равные=42");
}

TEST_F(RowEditingTest, UnchangedOrProgramValuesReportNothing)
{
    TPropertyInteger* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddInteger("Число", 5, {1});
        p.AddInteger("Другое", 1, {2});
    });
    Open(row);
    // The same value typed again is no change, so Enter moves on without a report.
    Retype("5");
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Drain();
    EXPECT_TRUE(log.empty());

    Open(row);
    // A value set by the program shows in the open editor at once but does not count as an edit.
    // Leaving with Tab therefore reports nothing and keeps 9.
    row->SetValue(9);
    EXPECT_EQ(row->Editor()->Text(), "9");
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    Drain();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(row->Value(), 9);
}

TEST_F(RowEditingTest, DoubleWithPairedValue)
{
    TPropertyDouble* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddDouble("Длина", 1.5, {1});
        // The second editor shows the value times the paired factor, 1.5 * 1000 = 1500. One extra
        // digit on top of the row's two decimals gives "1500.000".
        row->SetPaired(1000);
        row->SetPairedDeltaDigits(1);
        row->SetControlWidth(0);
    });
    Open(row);
    ASSERT_TRUE(row->Editor());
    ASSERT_TRUE(row->PairedEditor());
    const int w = tree->ParamWidth();
    EXPECT_EQ(row->Editor()->width(), w / 2);
    // The second editor takes what the halving leaves, so an odd width loses no pixel.
    EXPECT_EQ(row->PairedEditor()->width(), w - w / 2);
    EXPECT_EQ(row->PairedEditor()->Text(), "1500.000");

    // Typing the paired value sets the row's value.
    row->PairedEditor()->setFocus();
    Retype("2500");
    // The way back divides by the factor: 2500 / 1000 = 2.5. One report carries both numbers.
    CommitWith(Qt::Key_Return, "Длина=2.50; 2500.000");
    EXPECT_DOUBLE_EQ(row->Value(), 2.5);
}

// A paired text that is no number yet ("-" half typed) is not taken back:
// the row keeps its value instead of the paired editor's bound. Committed,
// the text reads as that bound, which stays within the row's range.
TEST_F(RowEditingTest, PairedTextThatIsNoNumberLeavesTheRow)
{
    TPropertyDouble* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddDouble("Длина", 1.5, {1});
        row->SetPaired(1000);
        // An interactive row reports while typing, so a half typed text reaching the row would
        // show up in the log.
        row->SetInteractive(true);
        row->SetControlWidth(0);
    });
    Open(row);
    ASSERT_TRUE(row->PairedEditor());
    row->PairedEditor()->setFocus();
    Retype("-");
    Drain();
    EXPECT_EQ(row->Value(), 1.5);
    EXPECT_TRUE(log.empty());
    // The typing continues behind the "-" and makes "-2000", which is -2 after dividing by 1000.
    // The digits in between may report too, so the last entry alone is compared.
    Type(QApplication::focusWidget(), "2000");
    Drain();
    EXPECT_EQ(row->Value(), -2);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Длина=-2.00; -2000.00");

    Retype("-");
    Key(QApplication::focusWidget(), Qt::Key_Return);
    Drain();
    // The bound itself is not spelled out; the check is that the committed value is finite and not
    // below the row's minimum.
    EXPECT_TRUE(std::isfinite(row->Value()));
    EXPECT_GE(row->Value(), row->MinValue());
}

TEST_F(RowEditingTest, DoubleEditorShowsInfinityAsText)
{
    TPropertyDouble* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddDouble("Предел", std::numeric_limits<double>::infinity(), {1});
    });
    tree->SetCurrent(row);
    ASSERT_TRUE(row->Editor());
    EXPECT_EQ(row->Editor()->Text(), "INF");
}

TEST_F(RowEditingTest, AngleRowEditedAndOpenedEmptyWhenNone)
{
    TPropertyAngle* row = nullptr;
    TPropertyAngle* mixed = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddAngle("Угол", 0, apDegrees, arUnlimited, aoRightCCW, {1});
        mixed = p.AddAngle("Смешанный", 1, {2});
        mixed->SetAllowNone(true);
        mixed->SetNone(true);
    });
    Open(row);
    ASSERT_TRUE(row->Editor());
    EXPECT_EQ(row->Editor()->width(), 150);
    Retype("30");
    // The row is typed and shown in degrees but holds radians, so 30 is stored as pi / 6. The
    // small tolerance allows for rounding in the conversion.
    CommitWith(Qt::Key_Return, "Угол=30°");
    EXPECT_NEAR(row->Radians(), M_PI / 6, 1e-12);
    EXPECT_EQ(tree->Current(), mixed);
    ASSERT_TRUE(mixed->Editor());
    // Enter moved to the next row, whose editor opens in the none state and not with the angle of
    // 1 it was created with.
    EXPECT_TRUE(mixed->Editor()->GetNone());
}

TEST_F(RowEditingTest, AngleTabRunsThroughItsFieldsThenBackToTheTree)
{
    TPropertyAngle* row = nullptr;
    TPropertyAngle* next = nullptr;
    Fill([&](TProperties& p) {
        p.AddInteger("До", 0, {1});
        // Without a format given, the editor has degrees, minutes and seconds as separate fields.
        row = p.AddAngle("Угол", 0.5, {2});
        next = p.AddAngle("Следующий", 0.5, apDegrees, arUnlimited, aoRightCCW, {3});
    });
    Open(row);
    ASSERT_TRUE(row->Editor());
    EXPECT_TRUE(row->Editor()->hasFocus());
    // Tab between the fields moves the focus at once. The third Tab leaves the row, and that step
    // is finished by Drain().
    Key(row->Editor(), Qt::Key_Tab);
    EXPECT_TRUE(row->Editor()->MinutesField()->hasFocus());
    Key(row->Editor()->MinutesField(), Qt::Key_Tab);
    EXPECT_TRUE(row->Editor()->SecondsField()->hasFocus());
    Key(row->Editor()->SecondsField(), Qt::Key_Tab);
    Drain();
    EXPECT_EQ(tree->Current(), next);
    EXPECT_TRUE(tree->hasFocus());

    // At whole degrees Tab leaves at once; Shift+Tab goes back a row.
    Open(next);
    Key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    Drain();
    EXPECT_EQ(tree->Current(), row);
    EXPECT_TRUE(log.empty());
}

TEST_F(RowEditingTest, InteractiveRowReportsEveryChange)
{
    TPropertyDouble* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddDouble("Длина", 1, {1});
        row->SetInteractive(true);
    });
    Open(row);
    Retype("3");
    Drain();
    // Typing over the selection is a single change, so there is no entry for an emptied text. The
    // next digit joins the "3" and gives 35; the log is not cleared, so both entries are compared.
    EXPECT_EQ(log, TLog{"Длина=3.00"});
    Type(QApplication::focusWidget(), "5");
    Drain();
    EXPECT_EQ(log, (TLog{"Длина=3.00", "Длина=35.00"}));
}

TEST_F(RowEditingTest, DateRowEditedAndClearedToNone)
{
    TPropertyDateTime* row = nullptr;
    TPropertyDateTime* far = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddDate("Дата", EncodeDate(2024, 3, 9), {1});
        row->SetAllowNone(true);
        far = p.AddDate("Далёкая", 1e9, {2});
    });
    Open(row);
    ASSERT_TRUE(row->Editor());
    EXPECT_EQ(row->Editor()->Text(), "09-03-2024");
    // The editor shows the day first and supplies the separators itself, so 10032024 is 10 March
    // 2024. The row's own text puts the month first: "03/10/2024".
    Retype("10032024");
    CommitWith(Qt::Key_Return, "Дата=03/10/2024");

    Open(row);
    row->Editor()->SetNone(false);
    Key(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // Deleting the whole text makes the value none, which is allowed for this row. The report then
    // has nothing after the equals sign.
    Key(QApplication::focusWidget(), Qt::Key_Delete);
    CommitWith(Qt::Key_Return, "Дата=");
    EXPECT_TRUE(row->None());

    // A value the editor cannot show puts today in instead.
    tree->SetCurrent(far);
    ASSERT_TRUE(far->Editor());
    // The floor drops any time of day before the comparison with today. The row keeps 1e9, because
    // showing a substitute commits nothing.
    EXPECT_EQ(std::floor(far->Editor()->Value()), Date());
    EXPECT_EQ(far->DateTime(), 1e9);
}

TEST_F(RowEditingTest, PointEditorsSplitTheWidthAndTabThroughThem)
{
    TPropertyPoint* flat = nullptr;
    TPropertyPoint3D* space = nullptr;
    TPropertyInteger* after = nullptr;
    Fill([&](TProperties& p) {
        flat = p.AddPoint("Точка", {1, 2}, 1, {1});
        // The Y axis alone is limited, to 0 to 10.
        flat->SetRange(TPropertyCoordinates::axY, true, 0, 10);
        space = p.AddPoint3D("Точка 3D", {1, 2, 3}, 1, {2});
        after = p.AddInteger("После", 0, {3});
    });
    using A = TPropertyCoordinates;
    Open(flat);
    ASSERT_TRUE(flat->Editor(A::axX) && flat->Editor(A::axY));
    // The column has room for two editors of the default width; a narrower one is shared out, as
    // EditorWidthsFollowTheRule shows.
    EXPECT_EQ(flat->Editor(A::axX)->width(), 100);
    EXPECT_EQ(flat->Editor(A::axY)->width(), 100);
    EXPECT_TRUE(flat->Editor(A::axX)->hasFocus());
    Retype("4");
    // Tab commits the coordinate just typed but stays in the row until the last editor. The 25
    // typed for Y is out of range and goes in as the upper limit, 10.
    CommitWith(Qt::Key_Tab, "Точка=4.00; 2.00");
    EXPECT_TRUE(flat->Editor(A::axY)->hasFocus());
    Retype("25"); // out of the Y range
    CommitWith(Qt::Key_Tab, "Точка=4.00; 10.00");
    EXPECT_EQ(tree->Current(), space);

    Open(space);
    // Walking through without typing opens one axis after another, and the Tab on Z leaves for the
    // next row. Nothing was changed, so nothing is reported.
    for (A::TAxis axis : {A::axX, A::axY, A::axZ}) {
        SCOPED_TRACE(static_cast<int>(axis));
        ASSERT_TRUE(space->Editor(axis));
        EXPECT_TRUE(space->Editor(axis)->hasFocus()) << axis;
        Key(QApplication::focusWidget(), Qt::Key_Tab);
        Drain();
    }
    EXPECT_EQ(tree->Current(), after);
    EXPECT_TRUE(log.empty());

    Open(space);
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    Retype("7");
    // The edit of Y leaves X and Z as they were, although the report shows all three.
    CommitWith(Qt::Key_Tab, "Точка 3D=1.00; 7.00; 3.00");
    EXPECT_TRUE(space->Editor(A::axZ)->hasFocus());
    Key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(space->Editor(A::axY)->hasFocus());
}

TEST_F(RowEditingTest, EditorWidthsFollowTheRule)
{
    TPropertyInteger* whole = nullptr;
    TPropertyInteger* fixed = nullptr;
    TPropertyPoint* flat = nullptr;
    Fill([&](TProperties& p) {
        whole = p.AddInteger("Вся", 1, {1});
        whole->SetControlWidth(0);
        fixed = p.AddInteger("Сто", 1, {2});
        flat = p.AddPoint("Точка", {1, 2}, 1, {3});
    });
    // The editors are shown directly with rectangles made up here, so the widths do not depend on
    // the layout of the tree.
    QWidget* parent = tree->viewport();
    const TRect narrow{10, 0, 70, 18};
    whole->ShowEditor(parent, {10, 0, 90, 18}, false);
    // TRect holds edges while QRect takes a size: 90 - 10 = 80. Control width 0 takes all of it;
    // the default of 100 is cut to the 60 available in the narrow one.
    EXPECT_EQ(whole->Editor()->geometry(), QRect(10, 0, 80, 18));
    fixed->ShowEditor(parent, narrow, false);
    EXPECT_EQ(fixed->Editor()->width(), 60);

    flat->ShowEditor(parent, {10, 0, 161, 18}, false);
    // The width is 161 - 10 = 151. X gets 151 / 2 = 75, Y the remaining 76, and Y starts at 10 +
    // 75 = 85.
    EXPECT_EQ(flat->Editor(TPropertyCoordinates::axX)->width(), 75);
    EXPECT_EQ(flat->Editor(TPropertyCoordinates::axY)->width(), 76);
    EXPECT_EQ(flat->Editor(TPropertyCoordinates::axY)->x(), 85);
    flat->HideEditor();
    EXPECT_EQ(flat->Editor(TPropertyCoordinates::axX), nullptr);

    // A read-only row opens nothing.
    fixed->HideEditor();
    // The editor from above is hidden first, so that the null check below speaks for the read-only
    // ShowEditor call alone.
    fixed->SetReadOnly(true);
    fixed->ShowEditor(parent, narrow, false);
    EXPECT_EQ(fixed->Editor(), nullptr);
}

TEST_F(RowEditingTest, EditorFreedByItsParentIsForgotten)
{
    TPropertyDouble* row = nullptr;
    Fill([&](TProperties& p) {
        row = p.AddDouble("Длина", 1, {1});
        row->SetPaired(2);
    });
    auto* parent = new QWidget(&form);
    row->ShowEditor(parent, {0, 0, 100, 18}, false);
    ASSERT_TRUE(row->Editor() && row->PairedEditor());
    // Qt deletes child widgets with their parent, so both editors go without the row having hidden
    // them. The row must drop its pointers, or the next SetCurrent would work with freed widgets
    // instead of creating new ones.
    delete parent;
    EXPECT_EQ(row->Editor(), nullptr);
    EXPECT_EQ(row->PairedEditor(), nullptr);
    tree->SetCurrent(row);
    ASSERT_TRUE(row->Editor());
    EXPECT_EQ(row->Editor()->parentWidget(), tree->viewport());
}

TEST_F(RowEditingTest, OpenRowTakesTheRebuiltSettings)
{
    TPropertyDouble* row = nullptr;
    Fill([&](TProperties& p) { row = p.AddDouble("Пикет", 1205.5, {1}); });
    Open(row);
    ASSERT_TRUE(row->Editor());
    EXPECT_EQ(row->Editor()->Text(), "1205.50");
    Fill([&](TProperties& p) {
        TPropertyDouble* fresh = p.AddDouble("Пикет", 1310, {1});
        // Two digits after the plus and one decimal split 1310 into 13 hundreds and 10.0, hence
        // "13+10.0".
        fresh->SetPicketPlusDigits(2);
        fresh->SetPicketDecimal(1);
    });
    // The tree keeps the old row object and gives it the new value and settings, so the checks go
    // on using row and not fresh.
    EXPECT_EQ(tree->Current(), row);
    ASSERT_TRUE(row->Editor());
    EXPECT_EQ(row->Editor()->Text(), "13+10.0");
    EXPECT_EQ(row->AsString(), "13+10.0");
    // The chainage edit that took the plain one's place commits as it did.
    EXPECT_TRUE(row->Editor()->ModifyByUpDown());
    EXPECT_EQ(row->Editor()->ModifyByReturn(), mbrEnableDialogEnter);
}

TEST_F(RowEditingTest, CustomScaleRowOffersItsPresets)
{
    TPropertyScale* row = nullptr;
    TStringList presets;
    presets.Add("1:500");
    presets.Add("1:2000");
    Fill([&](TProperties& p) {
        row = p.AddScale("Масштаб", 0.001, TScaleRange{}, srCustom, {1});
        row->SetScales(presets);
    });
    Open(row);
    ASSERT_TRUE(row->Editor());
    // The drop-down list keeps the presets in the order they were added.
    EXPECT_EQ(row->Editor()->Items(), (std::vector<std::string>{"1:500", "1:2000"}));
    // The scale is typed into the edit, not picked from the list, and is reported like any other
    // committed text.
    Retype("1:500");
    CommitWith(Qt::Key_Return, "Масштаб=1:500");
}

} // namespace

} // namespace ovl::test
