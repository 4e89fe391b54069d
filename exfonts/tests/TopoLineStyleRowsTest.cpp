// The inspector rows of line styles: by kind, outline and plural captions,
// the width in paper and in view units, edits mapped back, a selection
// merged into common rows, and the rows in a real property tree edited
// with the keys.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertiesCoordinates.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "controls/inspector/PropertyTree.h"
#include "exfonts/tests/StyleListings.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test::topo_line_style_rows_test {
namespace {

// A map at 1:2000 in metres, shown in kilometres: a model metre is half a
// paper millimetre and a thousandth of a view unit.
class TMapUnits : public IPropertiesCoordinates {
public:
    // Points pass through unchanged; it is the distances that are converted. A row that mixed up
    // the two conversions would show a wrong number.
    TViewPoint PointModelToView(const TModelPoint& P) override { return {P.X, P.Y}; }
    TModelPoint PointViewToModel(const TViewPoint& P) override { return {P.X, P.Y}; }
    IGeometryFlasher* GeometryFlasher() override { return nullptr; }
    // The two pairs of distance functions are exact inverses, so an edited value comes back to the
    // model unit it started from. A width of 0.6 shows as 0.3 on paper and as 0.0006 in view
    // units.
    double DistanceModelToView(double V) override { return V / 1000; }
    double DistanceViewToModel(double V) override { return V * 1000; }
    double DistanceModelToPaper(double V) override { return V / 2; }
    double DistancePaperToModel(double V) override { return V * 2; }
    // The unit names end up in the row captions: "мм" follows the paper width and "км" the view
    // width.
    void GetUnits(std::string& AxisX, std::string& AxisY, std::string& PaperUnit,
                  std::string& CoordinateUnit, std::string& DistanceUnit,
                  std::string& SquareUnit) override
    {
        AxisX = "X";
        AxisY = "Y";
        PaperUnit = "мм";
        CoordinateUnit = "км";
        DistanceUnit = "км";
        SquareUnit = "км2";
    }
    int FloatDigits() override { return 4; }
};

class TopoLineStyleRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTopoSigns();
        // The convertor has to be set before Clear, which is when the units are read. In the other
        // order the captions and values would not use this map's units.
        Rows.SetCoordinateConvertor(&Units);
        Rows.Clear(); // the units are taken then
    }
    // Looks a row up by its topo property id, nested rows included. It gives null when the row is
    // not there, so callers check the result before they use it.
    static TProperty* Find(TProperties& In, TTopoPropertyIdIndex Index, std::int32_t Id2 = 0)
    {
        return In.Find(TPropertyIds{TopoPropertyId(Index), Id2}, nullptr, false, true);
    }

    TMapUnits Units;
    TRootProperties Rows;
    TStyleOwner Owner;
    TTopoLineStyle Style{&Owner, nullptr};
};

TEST_F(TopoLineStyleRowsTest, RowsFollowTheKind)
{
    // Two leading spaces in a caption stand for one level of nesting, so the lists check the tree
    // as well as the order. A pen line offers colour and width below the switch for the sign.
    Style.GetProperties(Rows, false, false, true, false, false, plsMain);
    EXPECT_EQ(RowCaptions(Rows), (std::vector<std::string>{
                                     "Оформление линии",
                                     "  Рисовать линию",
                                     "    Топографическая линия",
                                     "    Цвет линии",
                                     "    Толщина линии, мм",
                                     "    Предварительный просмотр",
                                 }))
        << "no by-segments row for a pen line";

    Rows.Clear();
    // A sign line swaps the pen's width row for scale, reverse and by-segments rows, and the
    // switch for the sign gets group and item rows below it. The first two flags change the
    // captions to outlines and to the plural.
    Style.SetSignStyle(MakeTopoSignCode(0, 1), clRed, 100);
    Style.GetProperties(Rows, true, true, true, false, false, plsMain);
    EXPECT_EQ(RowCaptions(Rows), (std::vector<std::string>{
                                     "Оформление контуров",
                                     "  Рисовать линии",
                                     "    Топографические линии",
                                     "      Группа знаков",
                                     "      Тип знаков",
                                     "    Масштаб знаков, %",
                                     "    Обратная отрисовка",
                                     "    Рисовать отрезками",
                                     "    Предварительный просмотр",
                                 }))
        << "the test line types use no adjustable colour";
    auto* Item = dynamic_cast<TPropertyIntCombo*>(Find(Rows, tpiLineItem));
    ASSERT_NE(Item, nullptr);
    // The item number is the second part of the code made from (0, 1).
    EXPECT_EQ(Item->Value(), 1);

    Rows.Clear();
    // Without a line there is nothing to adjust, so the switch that turns it on is the one row
    // left. The last flag is set this time, which leaves out the heading, so the switch has index
    // 0.
    Style.SetNoneStyle();
    Style.GetProperties(Rows, false, false, true, true, true, plsMain);
    EXPECT_EQ(RowCaptions(Rows), (std::vector<std::string>{"Рисовать линию"}));
    EXPECT_TRUE(Rows.Properties(0)->Disabled()) << "locked";

    Rows.Clear();
    // A permanent line has no row for turning it off, so the list now starts with the switch for
    // the sign.
    Style.SetPermanentLine(true);
    Style.GetProperties(Rows, false, false, false, false, true, plsMain);
    EXPECT_EQ(RowCaptions(Rows)[0], "Топографическая линия") << "no row switches it off";
}

TEST_F(TopoLineStyleRowsTest, WidthInPaperAndInViewUnits)
{
    // The row shows 0.5 model units as 0.25 on paper. The edited 0.3 is doubled on its way back,
    // and the style stores 0.6.
    Style.SetWidth(0.5);
    Style.GetProperties(Rows, false, false, false, false, true, plsMain);
    auto* Paper = dynamic_cast<TPropertyDouble*>(Find(Rows, tpiLineWidth));
    ASSERT_NE(Paper, nullptr);
    EXPECT_DOUBLE_EQ(Paper->Value(), 0.25);
    Paper->SetValue(0.3);
    EXPECT_TRUE(Style.SetProperty(*Paper, false));
    EXPECT_DOUBLE_EQ(Style.Width(), 0.6);

    TRootProperties View;
    View.SetCoordinateConvertor(&Units);
    View.Clear();
    // This form shows the width in view units: 0.6 / 1000 = 0.0006, and 0.002 comes back as 2. The
    // row has an id of its own, which tells SetProperty which of the two conversions to undo.
    Style.GetModelProperties(View, false, false, false, false, true, plsMain);
    auto* Model = dynamic_cast<TPropertyDouble*>(Find(View, tpiLineViewWidth));
    ASSERT_NE(Model, nullptr);
    EXPECT_EQ(Model->Name(), "Толщина линии, км");
    EXPECT_DOUBLE_EQ(Model->Value(), 0.0006);
    Model->SetValue(0.002);
    EXPECT_TRUE(Style.SetProperty(*Model, false));
    EXPECT_DOUBLE_EQ(Style.Width(), 2.0);
    // The newest undo record has the highest index, so this is the caption of the edit just made.
    EXPECT_EQ(Owner.Undo.GetUndoCaption(Owner.Undo.GetUndoCount() - 1), "Изменение толщины линии");
}

TEST_F(TopoLineStyleRowsTest, RowsEditTheStyle)
{
    Style.GetProperties(Rows, false, false, true, false, true, plsMain);
    auto* Sign = dynamic_cast<TPropertyBoolean*>(Find(Rows, tpiLineSign));
    ASSERT_NE(Sign, nullptr);
    Sign->SetValue(true);
    // The row has just been switched on, and handing it over turns the pen line into a sign line.
    EXPECT_TRUE(Style.SetProperty(*Sign, true));
    EXPECT_EQ(Style.Kind(), tlkSign);

    // The rows were built for a pen line and have no group, scale, reverse or by-segments row.
    // They are built again now that the kind has changed.
    Rows.Clear();
    Style.GetProperties(Rows, false, false, true, false, true, plsMain);
    struct TCase {
        TTopoPropertyIdIndex Row;
        // Edit changes the row as a user would, and Took tells whether the style has the value
        // afterwards.
        std::function<void(TProperty&)> Edit;
        std::function<bool(const TTopoLineStyle&)> Took;
    };
    // The cases share one style and one set of rows, so their order matters: the edits of a sign
    // line come first, then the sign is switched off, then the line itself. A new group sets the
    // item back to 0, and a scale of 40000 is held at 10000.
    const TCase Cases[] = {
        {tpiLineGroup, [](TProperty& P) { static_cast<TPropertyIntCombo&>(P).SetValue(1); },
         [](const TTopoLineStyle& S) { return S.SignGroup() == 1 && S.SignItem() == 0; }},
        {tpiLineScale, [](TProperty& P) { static_cast<TPropertyDouble&>(P).SetValue(40000); },
         [](const TTopoLineStyle& S) { return S.Scale() == 10000; }},
        {tpiLineReverse, [](TProperty& P) { static_cast<TPropertyBoolean&>(P).SetValue(true); },
         [](const TTopoLineStyle& S) { return S.ReverseDraw(); }},
        {tpiLineBySegments, [](TProperty& P) { static_cast<TPropertyBoolean&>(P).SetValue(true); },
         [](const TTopoLineStyle& S) { return S.DrawBySegments(); }},
        {tpiLineSign, [](TProperty& P) { static_cast<TPropertyBoolean&>(P).SetValue(false); },
         [](const TTopoLineStyle& S) { return S.Kind() == tlkSolid; }},
        {tpiLineDraw, [](TProperty& P) { static_cast<TPropertyBoolean&>(P).SetValue(false); },
         [](const TTopoLineStyle& S) { return S.Kind() == tlkNone; }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Row);
        TProperty* Row = Find(Rows, C.Row);
        ASSERT_NE(Row, nullptr) << C.Row;
        C.Edit(*Row);
        EXPECT_TRUE(Style.SetProperty(*Row, false)) << C.Row;
        EXPECT_TRUE(C.Took(Style)) << C.Row;
    }
    // A row with the id of some other property is refused, so a caller can offer the same row to
    // several objects and see which one took it.
    TPropertyLabel Other(nullptr);
    Other.SetIds({TopoPropertyId(tpiSymbolScale)});
    EXPECT_FALSE(Style.SetProperty(Other, false));
}

// A selection: each style's rows merged into the rows they share, mixed
// values empty, an edit given to every style.
TEST_F(TopoLineStyleRowsTest, SelectionShowsCommonRows)
{
    TTopoLineStyle Second(&Owner, nullptr);
    Second.SetWidth(0.8);
    Style.GetProperties(Rows, false, true, false, false, false, plsMain);
    TRootProperties SecondRows;
    SecondRows.SetCoordinateConvertor(&Units);
    SecondRows.Clear();
    Second.GetProperties(SecondRows, false, true, false, false, false, plsMain);
    // Merges the second style's rows into Rows, which then stands for both. The caption is plural,
    // and a value that differs between the styles is shown as none.
    Rows.CompoundWith({&SecondRows});
    EXPECT_EQ(Rows.Properties(0)->Name(), "Оформление линий");
    auto* Width = dynamic_cast<TPropertyDouble*>(Find(Rows, tpiLineWidth));
    ASSERT_NE(Width, nullptr);
    EXPECT_TRUE(Width->None()) << "widths differ";
    // The mark for mixed values has to be taken off, or the row would still count as having no
    // value to hand on. The paper width 1 then becomes 2 in each style.
    Width->SetNone(false);
    Width->SetValue(1);
    for (TTopoLineStyle* S : {&Style, &Second}) {
        SCOPED_TRACE(S == &Style ? "first" : "second");
        EXPECT_TRUE(S->SetProperty(*Width, false));
    }
    EXPECT_EQ(Style.Width(), 2);
    EXPECT_EQ(Second.Width(), 2);
}

// The rows in a property tree as a user edits them; each change rebuilds
// the rows, as an inspector does.
class TopoLineStyleTreeTest : public TopoLineStyleRowsTest, public IObjectEvents {
protected:
    void SetUp() override
    {
        TopoLineStyleRowsTest::SetUp();
        // Form is the parent and deletes the tree with itself, so there is no delete in the
        // fixture.
        Tree = new TPropertyTree(&Form);
        Form.resize(520, 420);
        Tree->resize(520, 420);
        Tree->SetSourceWidth(250);
        Tree->Properties().SetCoordinateConvertor(&Units);
        Tree->OnPropertyChange = [this](TPropertyTree*, TProperty* Prop, bool Clicked) {
            Node.SetProperty(*Prop, Clicked);
        };
        Activate(&Form, Tree);
    }
    TUndoManager* GetUndoManager() override { return &Owner.Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override
    {
        // The rebuild waits for the event loop because the change comes from inside SetProperty,
        // while the tree is still working with the edited row. Clearing the rows at once would
        // destroy that row under its caller.
        QTimer::singleShot(0, &Form, [this] { Rebuild(); });
    }
    void Rebuild()
    {
        // The update bracket joins the clearing and the refilling into one change of the tree.
        // Rows found before this call are gone afterwards and must be looked up again.
        TTreeProperties& Tp = Tree->Properties();
        Tp.BeginUpdate();
        Tp.Clear();
        Node.GetProperties(Tp, false, false, true, false, false, plsMain);
        Tp.EndUpdate();
        ++Rebuilds;
    }
    void Settle()
    {
        // Waits for the rebuild count to rise, for at most 2000 milliseconds, then lets the
        // remaining events run. Call it after a change, since without one it waits out the whole
        // time.
        const int Before = Rebuilds;
        WaitUntil([&] { return Rebuilds > Before; }, 2000);
        Drain();
    }
    // Opens the row's editor with Return, selects the old text so that typing replaces it, and
    // confirms with Return. The row is looked up on every call because each rebuild makes new
    // ones. A failed ASSERT leaves this helper but not the test that called it.
    void TypeInto(TTopoPropertyIdIndex Index, const QString& Text)
    {
        TProperty* Row = Find(Tree->Properties(), Index);
        ASSERT_NE(Row, nullptr);
        Tree->setFocus();
        Tree->SetCurrent(Row);
        Key(Tree, Qt::Key_Return);
        Drain();
        // Opening an editor moves the focus into it, which is how it is found. If the tree still
        // has the focus, no editor was opened.
        QWidget* Editor = QApplication::focusWidget();
        ASSERT_NE(Editor, nullptr);
        ASSERT_NE(Editor, Tree) << "no editor opened";
        Key(Editor, Qt::Key_A, Qt::ControlModifier);
        Type(Editor, Text);
        Key(Editor, Qt::Key_Return);
        Settle();
    }

    QWidget Form;
    TPropertyTree* Tree = nullptr;
    TTopoLineStyle Node{this, nullptr};
    int Rebuilds = 0;
};

TEST_F(TopoLineStyleTreeTest, WidthAndScaleEditedWithTheKeys)
{
    // Called directly, because the tree is still empty and no change has happened that would queue
    // a rebuild.
    Rebuild();
    Drain();
    TypeInto(tpiLineWidth, "0.3");
    EXPECT_DOUBLE_EQ(Node.Width(), 0.6) << "0.3 paper millimetres at 1:2000";
    // Changed in code and not by keys, but it is reported in the same way and queues a rebuild.
    // The test has to wait for it, since the scale row does not exist for a pen line.
    Node.SetSignStyle(MakeTopoSignCode(0, 0), clBlue, 100);
    Settle();
    TypeInto(tpiLineScale, "20000");
    EXPECT_EQ(Node.Scale(), 10000) << "clamped";
    // One step takes back the typed scale and leaves the sign style set before it, so the scale is
    // 100 again.
    Owner.Undo.Undo(1);
    EXPECT_EQ(Node.Scale(), 100);
}

} // namespace
} // namespace ovl::test::topo_line_style_rows_test
