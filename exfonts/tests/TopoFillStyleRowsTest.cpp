// The inspector rows of fill styles: by kind, a sign that brings its own
// background, the none colour, the offset in paper units with a mixed
// coordinate kept, a selection merged into common rows, and the rows in a
// real property tree edited with the keys.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyPointRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "controls/inspector/PropertyTree.h"
#include "exfonts/tests/StyleListings.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::topo_fill_style_rows_test {
namespace {

// Fills property rows from a fill style, changes values in those rows, and hands a row back to the
// style to see what it makes of it. GetProperties writes the rows, Find picks one by its
// identifier, and SetProperty carries its value into the style. Rows has to be cleared before it
// is filled again, as it outlives a change of kind. The tree fixture closes the loop: an edit in
// the tree reaches its style, whose change report queues a rebuild of the tree's rows.
class TopoFillStyleRowsTest : public ::testing::Test {
protected:
    void SetUp() override { StartTopoSigns(); }
    static TProperty* Find(TProperties& In, TTopoPropertyIdIndex Index, std::int32_t Id2 = 0)
    {
        return In.Find(TPropertyIds{TopoPropertyId(Index), Id2}, nullptr, false, true);
    }

    TRootProperties Rows;
    TStyleOwner Owner;
    // Declared after Owner, and so destroyed before it, because the style reports to that owner.
    TTopoFillStyle Style{&Owner, nullptr};
};

TEST_F(TopoFillStyleRowsTest, RowsFollowTheKind)
{
    Style.GetProperties(Rows, false, false, false, plsMain);
    // A solid fill has its colour row but no rows for a sign's settings; the sign fill below shows
    // the reverse.
    EXPECT_EQ(RowCaptions(Rows), (std::vector<std::string>{
                                     "Оформление заливки",
                                     "  Условные знаки",
                                     "  Фоновая закраска",
                                     "    Цвет фона",
                                     "  Предварительный просмотр",
                                 }));

    Rows.Clear();
    Style.SetSignStyle(MakeTopoSignCode(0, 1), clRed, 100);
    Style.GetProperties(Rows, true, false, true, plsMain);
    EXPECT_EQ(RowCaptions(Rows), (std::vector<std::string>{
                                     "Условные знаки",
                                     "  Группа знаков",
                                     "  Тип знаков",
                                     "  Масштаб знаков, %",
                                     "  Смещение по X и Y, мм",
                                     "Фоновая закраска",
                                     "Предварительный просмотр",
                                 }));

    // A sign the font lacks brings its own background: a read-only colour.
    Rows.Clear();
    // The test fill font has group 0 alone, so group 4 is out of its reach. The switch for the
    // background then goes away.
    Style.SetSign(MakeTopoSignCode(4, 0));
    Style.GetProperties(Rows, false, true, true, plsMain);
    TProperty* Back = Find(Rows, tpiFillBackColor);
    ASSERT_NE(Back, nullptr);
    EXPECT_TRUE(Back->ReadOnly());
    EXPECT_TRUE(Back->Disabled()) << "locked";
    EXPECT_EQ(Find(Rows, tpiFillBack), nullptr);

    Rows.Clear();
    Style.SetNoneStyle();
    Style.GetProperties(Rows, false, false, true, plsMain);
    EXPECT_EQ(RowCaptions(Rows), (std::vector<std::string>{"Условные знаки", "Фоновая закраска"}));
}

TEST_F(TopoFillStyleRowsTest, RowsEditTheStyle)
{
    Style.GetProperties(Rows, false, false, true, plsMain);
    auto* Back = dynamic_cast<TPropertyColor*>(Find(Rows, tpiFillBackColor));
    ASSERT_NE(Back, nullptr);
    Back->SetColor(clBlue);
    EXPECT_TRUE(Style.SetProperty(*Back, false));
    EXPECT_EQ(Style.BackColor(), clBlue);
    // None acts on the kind and is not stored as a colour: blue stays behind the now transparent
    // fill.
    Back->SetColor(clNone);
    EXPECT_TRUE(Style.SetProperty(*Back, false));
    EXPECT_EQ(Style.Kind(), tfkNone) << "the none colour makes the fill transparent";
    EXPECT_EQ(Style.BackColor(), clBlue);

    auto* Signs = dynamic_cast<TPropertyBoolean*>(Find(Rows, tpiFillSigns));
    ASSERT_NE(Signs, nullptr);
    Signs->SetValue(true);
    EXPECT_TRUE(Style.SetProperty(*Signs, true));
    EXPECT_EQ(Style.Kind(), tfkSign);
    auto* Fill = dynamic_cast<TPropertyBoolean*>(Find(Rows, tpiFillBack));
    ASSERT_NE(Fill, nullptr);
    Fill->SetValue(true);
    EXPECT_TRUE(Style.SetProperty(*Fill, true));
    EXPECT_EQ(Style.Kind(), tfkSignOverSolid);

    // The first rows were made for a solid fill and have no row for the sign's type, so they are
    // made anew now that the kind has signs.
    Rows.Clear();
    Style.GetProperties(Rows, false, false, true, plsMain);
    auto* Item = dynamic_cast<TPropertyIntCombo*>(Find(Rows, tpiFillItem));
    ASSERT_NE(Item, nullptr);
    Item->SetValue(1);
    EXPECT_TRUE(Style.SetProperty(*Item, false));
    EXPECT_EQ(Style.SignItem(), 1);
    auto* Scale = dynamic_cast<TPropertyDouble*>(Find(Rows, tpiFillScale));
    ASSERT_NE(Scale, nullptr);
    Scale->SetValue(0);
    EXPECT_TRUE(Style.SetProperty(*Scale, false));
    EXPECT_EQ(Style.Scale(), 1);

    // A row with the identifier of a line setting is not the fill's to handle, which the false
    // result tells the caller.
    TPropertyLabel Other(nullptr);
    Other.SetIds({TopoPropertyId(tpiLineWidth)});
    EXPECT_FALSE(Style.SetProperty(Other, false));
}

// The offset row: an edit of one coordinate of a selection whose other
// coordinate is mixed keeps each style's own value there.
TEST_F(TopoFillStyleRowsTest, OffsetKeepsAMixedCoordinate)
{
    TTopoFillStyle Second(&Owner, nullptr);
    Style.SetSignStyle(MakeTopoSignCode(0, 0), clRed, 100);
    Second.SetSignStyle(MakeTopoSignCode(0, 0), clRed, 100);
    Style.SetOffset({1, 2});
    Second.SetOffset({1, 5});
    Style.GetProperties(Rows, true, false, false, plsMain);
    TRootProperties SecondRows;
    Second.GetProperties(SecondRows, true, false, false, plsMain);
    // X is 1 in both styles and stays known; Y is 2 in one and 5 in the other, so the merged row
    // marks it as none.
    Rows.CompoundWith({&SecondRows});
    EXPECT_EQ(Rows.Properties(0)->Name(), "Оформление заливок");
    auto* Offset = dynamic_cast<TPropertyPoint*>(Find(Rows, tpiFillOffset));
    ASSERT_NE(Offset, nullptr);
    EXPECT_FALSE(Offset->NoneX());
    EXPECT_TRUE(Offset->NoneY());
    Offset->SetPoint(TViewPoint{3, 0});
    // The 0 put in Y is a filler: with the none mark set, applying the row writes 3 to X and
    // leaves 2 and 5 alone.
    Offset->SetNoneY(true);
    for (TTopoFillStyle* S : {&Style, &Second}) {
        SCOPED_TRACE(S == &Style ? "first" : "second");
        EXPECT_TRUE(S->SetProperty(*Offset, false));
    }
    EXPECT_EQ(Style.Offset().X, 3);
    EXPECT_EQ(Style.Offset().Y, 2);
    EXPECT_EQ(Second.Offset().X, 3);
    EXPECT_EQ(Second.Offset().Y, 5);
    // Both styles share one undo list and Second was edited last, so a single step back concerns
    // it.
    Owner.Undo.Undo(1);
    EXPECT_EQ(Second.Offset().X, 1) << "undo brings back the old offset";
}

// The fixture itself is Node's owner: it lends out Owner's undo manager but answers change reports
// by rebuilding the tree.
class TopoFillStyleTreeTest : public TopoFillStyleRowsTest, public IObjectEvents {
protected:
    void SetUp() override
    {
        TopoFillStyleRowsTest::SetUp();
        Tree = new TPropertyTree(&Form);
        Form.resize(520, 420);
        Tree->resize(520, 420);
        Tree->SetSourceWidth(250);
        Tree->OnPropertyChange = [this](TPropertyTree*, TProperty* Prop, bool Clicked) {
            Node.SetProperty(*Prop, Clicked);
        };
        Activate(&Form, Tree);
    }
    TUndoManager* GetUndoManager() override { return &Owner.Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override
    {
        // The report arrives while the tree is still inside OnPropertyChange with the edited row.
        // Clearing the rows at once would pull that row away, so the rebuild waits for the event
        // loop.
        QTimer::singleShot(0, &Form, [this] { Rebuild(); });
    }
    void Rebuild()
    {
        TTreeProperties& Tp = Tree->Properties();
        Tp.BeginUpdate();
        Tp.Clear();
        Node.GetProperties(Tp, false, false, false, plsMain);
        Tp.EndUpdate();
        ++Rebuilds;
    }
    void Settle()
    {
        // The count is taken at entry, so call this before the queued rebuild can run; otherwise
        // the wait goes on to its limit.
        const int Before = Rebuilds;
        WaitUntil([&] { return Rebuilds > Before; }, 2000);
        Drain();
    }

    QWidget Form;
    TPropertyTree* Tree = nullptr;
    TTopoFillStyle Node{this, nullptr};
    int Rebuilds = 0;
};

TEST_F(TopoFillStyleTreeTest, ScaleEditedWithTheKeys)
{
    Node.SetSignStyle(MakeTopoSignCode(0, 0), clRed, 100);
    Owner.Undo.Clear();
    Rebuild();
    // SetSignStyle has queued a rebuild as well. It must run before Find, or it would clear the
    // rows later and leave Row dangling.
    Drain();
    TProperty* Row = Find(Tree->Properties(), tpiFillScale);
    ASSERT_NE(Row, nullptr);
    Tree->setFocus();
    Tree->SetCurrent(Row);
    Key(Tree, Qt::Key_Return);
    Drain();
    QWidget* Editor = QApplication::focusWidget();
    ASSERT_NE(Editor, nullptr);
    ASSERT_NE(Editor, Tree) << "no editor opened";
    // Selects the old text so that 250 replaces 100 and is not added to it.
    Key(Editor, Qt::Key_A, Qt::ControlModifier);
    Type(Editor, "250");
    Key(Editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Node.Scale(), 250);
    // The list was emptied after the setup, so the one step is the whole edit, not one for each
    // digit typed.
    ASSERT_EQ(Owner.Undo.GetUndoCount(), 1);
    EXPECT_EQ(Owner.Undo.GetUndoCaption(0), "Изменение масштаба знаков заливки");
}

} // namespace
} // namespace ovl::test::topo_fill_style_rows_test
