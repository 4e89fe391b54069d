// The inspector rows of point sign styles: the rows of one style and of a
// selection, the colour and text rows, the preview sizes; and the rows in a
// real property tree, edited with the keyboard, with the catalogue's trees
// beside them.

#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "controls/inspector/PropertyTree.h"
#include "controls/trees/TreeView.h"
#include "exfonts/tests/RowTyping.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopographicSigns.h"
#include "platform/rtl/StringList.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace ovl::test::topo_symbol_style_rows_test {
namespace {

// A flat record of one inspector row, so that a whole row tree can be checked with a single
// comparison. The defaulted equality compares all five fields, so a row with the right caption but
// the wrong depth, second id or image still fails.
struct TRow {
    int Level;
    std::string Name;
    std::int32_t Id;
    std::int32_t Id2;
    int Image;
    friend bool operator==(const TRow&, const TRow&) = default;
};

// GoogleTest finds this operator through the namespace of TRow and prints rows readably when a
// comparison fails; without it a mismatch would show as raw bytes.
std::ostream& operator<<(std::ostream& S, const TRow& R)
{
    return S << R.Level << " " << R.Name << " #" << R.Id << "/" << R.Id2 << " img " << R.Image;
}

// Every row with its depth, rows followed by their sub-rows.
void CollectRows(const TProperties& Rows, int Level, std::vector<TRow>& Result)
{
    for (int i = 0; i < Rows.Count(); ++i) {
        TProperty* P = Rows.Properties(i);
        // The row is stored before its sub-rows are visited, so the list is in display order, and
        // Level alone tells where a branch ends: levels 0, 1, 2, 2 are a label, its check box and
        // two rows below that.
        Result.push_back({Level, P->Name(), P->Id(), P->Id2(), P->ImageIndex()});
        if (P->HasSubProperties())
            CollectRows(*P->GetSubProperties(), Level + 1, Result);
    }
}

std::vector<TRow> RowsOf(const TProperties& Rows)
{
    std::vector<TRow> Result;
    CollectRows(Rows, 0, Result);
    return Result;
}

// Owner is declared before Style because Style is built with its address: members are constructed
// in this order and destroyed in reverse, so Owner outlives Style.
class TopoSymbolStyleRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTopoSigns();
        // The kind decides which rows exist at all; with tskNone only the label and the check box
        // would be made.
        Style.SetKind(tskSign);
        Style.SetSign(MakeTopoSignCode(0, 1)); // colours 0 and 2, texts numbered 5 and 2
    }
    static std::int32_t Id(TTopoPropertyIdIndex Index) { return TopoPropertyId(Index); }
    // Rows for colours and texts share one id and differ in Id2, which holds the colour or text
    // index. Find(Rows, tpiSymbolColors, 2) therefore gives the row captioned №2, while the
    // default 0 gives №1. The result is null when there is no such row.
    TProperty* Find(TProperties& Rows, TTopoPropertyIdIndex Index, std::int32_t Id2 = 0)
    {
        return Rows.Find(TPropertyIds{Id(Index), Id2}, nullptr, false, true);
    }

    TStyleOwner Owner;
    TTopoSymbolStyleAux Style{&Owner, nullptr};
};

TEST_F(TopoSymbolStyleRowsTest, RowsOfOneStyle)
{
    TRootProperties Rows;
    Style.GetProperties(Rows, false, false, false, plsMain, "", false);
    // Level 2 rows hang under the check box. Captions count the rows from 1, whereas Id2 keeps the
    // sign's own index: the colours are numbered 1 and 2 but carry 0 and 2.
    EXPECT_EQ(RowsOf(Rows), (std::vector<TRow>{
                                {0, "Оформление узла", Id(tpiSymbolLabel), 0, 3088},
                                {1, "Рисовать условный знак", Id(tpiSymbolDraw), 0, 3091},
                                {2, "Группа знаков", Id(tpiSymbolGroup), 0, 3090},
                                {2, "Тип знака", Id(tpiSymbolSign), 0, 3092},
                                {2, "Цвет условного знака №1", Id(tpiSymbolColors), 0, 3036},
                                {2, "Цвет условного знака №2", Id(tpiSymbolColors), 2, 3037},
                                {2, "Поворот знака, °", Id(tpiSymbolRotation), 0, 3093},
                                {2, "Масштаб знака, %", Id(tpiSymbolScale), 0, 3094},
                                // Rows in the order of the text numbers: number 2 is text 1.
                                {2, "Строка в знаке №1", Id(tpiSymbolTexts), 1, 3031},
                                {2, "Строка в знаке №2", Id(tpiSymbolTexts), 0, 3032},
                                {2, "Предварительный просмотр", Id(tpiSymbolPreview), 0, 135},
                            }));
    // Group and sign rows hold the two parts of the code set in SetUp, MakeTopoSignCode(0, 1).
    EXPECT_EQ(Find(Rows, tpiSymbolGroup)->AsInteger(), 0);
    EXPECT_EQ(Find(Rows, tpiSymbolSign)->AsInteger(), 1);
    auto* Signs = dynamic_cast<TPropertyIntCombo*>(Find(Rows, tpiSymbolSign));
    ASSERT_NE(Signs, nullptr);
    EXPECT_EQ(Signs->Items().Count(), 3);

    // Plural captions, a caption of the caller's, appearance only, locked.
    TRootProperties Many;
    Style.GetProperties(Many, true, true, false, plsMain, "Узлы", true);
    const std::vector<TRow> ManyRows = RowsOf(Many);
    // The eleven rows of the full list less the group and sign rows. The two colours move up to
    // places 2 and 3, which puts the rotation at 4 and the scale at 5.
    ASSERT_EQ(ManyRows.size(), 9u);
    EXPECT_EQ(ManyRows[0], (TRow{0, "Узлы", Id(tpiSymbolLabel), 0, 3089}));
    EXPECT_EQ(ManyRows[1].Name, "Рисовать условные знаки");
    EXPECT_EQ(ManyRows[2].Name, "Цвет условных знаков №1");
    EXPECT_EQ(ManyRows[4].Name, "Поворот знаков, °");
    EXPECT_EQ(ManyRows[5].Name, "Масштаб знаков, %");
    EXPECT_TRUE(Find(Many, tpiSymbolScale)->Disabled());
}

TEST_F(TopoSymbolStyleRowsTest, OneColourAndNoTextsAndNoKind)
{
    Style.SetSign(MakeTopoSignCode(3, 1)); // colour 3 and one text
    TRootProperties Rows;
    Style.GetProperties(Rows, false, false, true, plsNormal, "", true);
    const std::vector<TRow> All = RowsOf(Rows);
    // Label, one colour, rotation, scale, one text and preview. Without the check box the rows
    // hang directly under the label, hence level 1 below.
    ASSERT_EQ(All.size(), 6u);
    // A single colour gets a caption without a number and an image of its own, but Id2 is still
    // the colour index 3, not 0.
    EXPECT_EQ(All[1], (TRow{1, "Цвет условного знака", Id(tpiSymbolColors), 3, 3035}));
    EXPECT_EQ(All[4], (TRow{1, "Строка в знаке", Id(tpiSymbolTexts), 0, 3030}));

    // "Дом" has a text without a number: no row for it.
    Style.SetSign(MakeTopoSignCode(1, 0));
    TRootProperties House;
    Style.GetProperties(House, false, false, true, plsNormal, "", true);
    EXPECT_EQ(Find(House, tpiSymbolTexts), nullptr);

    Style.SetKind(tskNone);
    TRootProperties None;
    Style.GetProperties(None, false, false, false, plsMain, "", false);
    EXPECT_EQ(RowsOf(None).size(), 2u) << "label and check box only";
    EXPECT_FALSE(Find(None, tpiSymbolDraw)->AsBoolean());
}

// A row carries the edited value and SetProperty takes it over into the style, using the row's ids
// to choose what to set. The result tells whether the row belonged to the style.
TEST_F(TopoSymbolStyleRowsTest, RowsEditTheStyle)
{
    TRootProperties Rows;
    Style.GetProperties(Rows, false, false, false, plsMain, "", false);
    auto* Scale = dynamic_cast<TPropertyDouble*>(Find(Rows, tpiSymbolScale));
    ASSERT_NE(Scale, nullptr);
    Scale->SetValue(75);
    EXPECT_TRUE(Style.SetProperty(*Scale, false));
    EXPECT_EQ(Style.Scale(), 75);
    auto* Colour = Find(Rows, tpiSymbolColors, 2);
    ASSERT_NE(Colour, nullptr);
    // The cast is unchecked and relies on colour rows being TPropertyColor; if their class
    // changes, this line must change with it.
    static_cast<TPropertyColor*>(Colour)->SetColor(clBlue);
    EXPECT_TRUE(Style.SetProperty(*Colour, false));
    EXPECT_EQ(Style.Colors(2), clBlue);
    auto* Draw = static_cast<TPropertyBoolean*>(Find(Rows, tpiSymbolDraw));
    Draw->SetValue(false);
    // Clearing the check box is stored as a kind, not as a separate flag: the style becomes
    // tskNone.
    EXPECT_TRUE(Style.SetProperty(*Draw, true));
    EXPECT_EQ(Style.Kind(), tskNone);
    TPropertyLabel Other(nullptr);
    // An id from the catalogue tree, not from a style's rows, so the style must decline it and
    // return false.
    Other.SetIds({Id(tpiTreeGroup)});
    EXPECT_FALSE(Style.SetProperty(Other, false));
}

TEST_F(TopoSymbolStyleRowsTest, PreviewVerbsChooseTheSizeOfTheKind)
{
    TRootProperties Rows;
    Style.GetProperties(Rows, false, false, false, plsMain, "", false);
    TProperty* Preview = Find(Rows, tpiSymbolPreview);
    ASSERT_NE(Preview, nullptr);
    auto* Menu = dynamic_cast<TPropertyMenu*>(Preview->Actions(0));
    ASSERT_NE(Menu, nullptr);
    ASSERT_EQ(Menu->VerbCount(), 5);
    std::vector<std::string> Captions;
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE(v);
        Captions.push_back(Menu->Verbs(v)->Caption());
        EXPECT_EQ(Menu->Verbs(v)->ImageIndex(), 1284 + v);
        // A verb's position is also the preview scale it stands for, from 0 for the largest to 4
        // for the smallest, so exactly the verb matching the current scale is checked.
        EXPECT_EQ(Menu->Verbs(v)->Checked(), v == TopoPreviewScale(tpkSymbols));
    }
    EXPECT_EQ(Captions, (std::vector<std::string>{"Очень крупно", "Крупно", "Нормально", "Мелко",
                                                  "Очень мелко"}));
    // The scale is shared by all styles and outlives this test, so it is put back at the end;
    // otherwise later previews would be drawn at size 4.
    const TPreviewScale Kept = TopoPreviewScale(tpkSymbols);
    // A copy of a verb (as menus are copied) keeps its size.
    std::unique_ptr<TPropertyVerb> Copy = Menu->Verbs(4)->Clone();
    Copy->Click(Preview);
    EXPECT_EQ(TopoPreviewScale(tpkSymbols), 4);
    EXPECT_EQ(TopoPreviewScale(tpkLines), 2) << "each kind its own";
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE(v);
        // The menu was made before the click, yet its check marks follow: they reflect the current
        // scale rather than the one at creation.
        EXPECT_EQ(Menu->Verbs(v)->Checked(), v == 4) << v;
    }
    TopoPreviewScale(tpkSymbols) = Kept;
}

TEST_F(TopoSymbolStyleRowsTest, SelectionShowsCommonValuesAndSetsEveryStyle)
{
    TTopoSymbolStyleAux Second(&Owner, nullptr);
    Second.Assign(static_cast<const TTopoSymbolStyle&>(Style));
    // After the copy the rotation is the only difference between the two styles, so it alone
    // should come up empty while scale and colours show their common values.
    Second.SetRotation(1.0);
    std::vector<TTopoSymbolStyle*> Both = {&Style, &Second};
    TRootProperties Rows;
    TTopoSymbolStyle::GetSymbolsPropertyList(Both, Rows);
    EXPECT_EQ(Rows.Properties(0)->Name(), "Оформление узлов");
    auto* Angle = dynamic_cast<TPropertyAngle*>(Find(Rows, tpiSymbolRotation));
    ASSERT_NE(Angle, nullptr);
    EXPECT_TRUE(Angle->None()) << "rotations differ: empty";
    auto* Scale = dynamic_cast<TPropertyDouble*>(Find(Rows, tpiSymbolScale));
    ASSERT_NE(Scale, nullptr);
    EXPECT_FALSE(Scale->None());
    EXPECT_EQ(Scale->Value(), 100);
    EXPECT_EQ(Find(Rows, tpiSymbolColors, 2)->Name(), "Цвет условных знаков №2");

    // The row came up empty because the values differ, so it is marked as holding a value before
    // the angle is handed to both styles.
    Angle->SetNone(false);
    Angle->SetRadians(0.25);
    EXPECT_TRUE(TTopoSymbolStyle::SetSymbolsProperty(Both, *Angle));
    EXPECT_EQ(Style.Rotation(), 0.25);
    EXPECT_EQ(Second.Rotation(), 0.25);

    // One drawn, one not: a greyed check box and nothing more.
    Second.SetKind(tskNone);
    TRootProperties Mixed;
    TTopoSymbolStyle::GetSymbolsPropertyList(Both, Mixed);
    auto* Draw = dynamic_cast<TPropertyBoolean*>(Find(Mixed, tpiSymbolDraw));
    ASSERT_NE(Draw, nullptr);
    EXPECT_EQ(Draw->CheckState(), cbGrayed);
    EXPECT_EQ(RowsOf(Mixed).size(), 2u);

    // An empty selection gives no rows at all, not even the label.
    TRootProperties NoRows;
    TTopoSymbolStyle::GetSymbolsPropertyList({}, NoRows);
    EXPECT_EQ(NoRows.Count(), 0);
}

// The rows in a property tree beside the catalogue's tree view, as a user
// sees them; each change rebuilds the rows, as an inspector does.
class TopoSymbolStyleTreeTest : public TopoSymbolStyleRowsTest, public IObjectEvents {
protected:
    void SetUp() override
    {
        // The base set-up starts the sign catalogue, which the styles and trees of these tests
        // use.
        TopoSymbolStyleRowsTest::SetUp();
        Form.resize(760, 520);
        auto* Layout = new QHBoxLayout(&Form);
        Layout->setContentsMargins(0, 0, 0, 0);
        // Both trees become children of Form, which deletes them; the fixture's pointers only
        // refer to them.
        Tree = new TPropertyTree(&Form);
        Tree->SetSourceWidth(250);
        Layout->addWidget(Tree, 3);
        Signs = new TCustomTreeView(&Form);
        Layout->addWidget(Signs, 2);
        // Edits take the same two paths as the row building in Rebuild: several styles through the
        // static method, one through its own. front() needs a non-empty Selection, so Show must
        // come before any edit.
        Tree->OnPropertyChange = [this](TPropertyTree*, TProperty* Prop, bool Clicked) {
            if (Selection.size() > 1)
                TTopoSymbolStyle::SetSymbolsProperty(Selection, *Prop);
            else
                Selection.front()->SetProperty(*Prop, Clicked);
        };
        Activate(&Form, Tree);
    }
    TUndoManager* GetUndoManager() override { return &Owner.Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override
    {
        // Rebuilding is put off to the event loop because a change may be reported while the edit
        // handler is still using its row, and Rebuild clears the rows. With Form as context, the
        // call is dropped if the form is gone. Each report queues its own rebuild.
        QTimer::singleShot(0, &Form, [this] { Rebuild(); });
    }
    void Show(std::vector<TTopoSymbolStyle*> Styles)
    {
        Selection = std::move(Styles);
        Rebuild();
        Drain();
    }
    void Rebuild()
    {
        // The catalogue test fills the same tree with other rows and leaves Selection empty;
        // returning here keeps a change of Node from wiping them.
        if (Selection.empty())
            return;
        TTreeProperties& Rows = Tree->Properties();
        Rows.BeginUpdate();
        Rows.Clear();
        if (Selection.size() > 1)
            TTopoSymbolStyle::GetSymbolsPropertyList(Selection, Rows);
        else
            Selection.front()->GetProperties(Rows, false, false, false, plsMain, "", false);
        Rows.EndUpdate();
        // Counted last, so that whoever waits on the counter sees finished rows.
        ++Rebuilds;
    }
    void Settle()
    {
        // Only rebuilds after this point count, so call this straight after a change, before
        // events are processed. Drain then lets further queued rebuilds run, as when two styles
        // changed.
        const int Before = Rebuilds;
        WaitUntil([&] { return Rebuilds > Before; }, 2000);
        Drain();
    }
    // Types Text into the editor of the row found by Index with the keys.
    void TypeInto(TTopoPropertyIdIndex Index, const QString& Text)
    {
        // The row is looked up anew for each entry, since every rebuild replaces the rows and
        // earlier pointers no longer hold.
        TypeIntoRow(*Tree, Find(Tree->Properties(), Index), Text);
        Settle();
    }
    void Shot(const char* Name)
    {
        // Pictures are saved only when the variable names a directory; the checks do not depend on
        // them.
        if (const char* Dir = std::getenv("OVL_SCREENSHOT_DIR"))
            Form.grab().save(QString(Dir) + "/" + Name);
    }

    QWidget Form;
    TPropertyTree* Tree = nullptr;
    TCustomTreeView* Signs = nullptr;
    // These styles report to the fixture, unlike the inherited Style, which reports to Owner. That
    // is what makes their changes rebuild the tree, while their undo steps still land in
    // Owner.Undo.
    TTopoSymbolStyleAux Node{this, nullptr};
    TTopoSymbolStyleAux Other{this, nullptr};
    std::vector<TTopoSymbolStyle*> Selection;
    int Rebuilds = 0;
};

TEST_F(TopoSymbolStyleTreeTest, OneStyleEditedWithTheKeys)
{
    Node.SetStyle(MakeTopoSignCode(0, 1), clRed, 0, 100);
    // Drops steps left by the set-up, so the count of 2 below covers just the two typed scales.
    Owner.Undo.Clear();
    TopographicSigns().Symbols().BuildTreeView(*Signs, Node.Sign(), true);
    Show({&Node});
    TypeInto(tpiSymbolScale, "250");
    EXPECT_EQ(Node.Scale(), 250);
    TypeInto(tpiSymbolScale, "20000");
    EXPECT_EQ(Node.Scale(), 10000) << "clamped";
    ASSERT_EQ(Owner.Undo.GetUndoCount(), 2);
    EXPECT_EQ(Owner.Undo.GetUndoCaption(0), "Изменение масштаба условного знака");
    // Takes back one step, the clamped entry, so the scale goes from 10000 to the 250 typed before
    // it.
    Owner.Undo.Undo(1);
    EXPECT_EQ(Node.Scale(), 250);
    Settle();
    Shot("topo-symbol-rows.png");
}

TEST_F(TopoSymbolStyleTreeTest, SelectionEditedWithTheKeys)
{
    Node.SetStyle(MakeTopoSignCode(0, 1), clRed, 0.5, 100);
    Other.SetStyle(MakeTopoSignCode(0, 1), clRed, 1.0, 100);
    Show({&Node, &Other});
    auto* Angle = dynamic_cast<TPropertyAngle*>(Find(Tree->Properties(), tpiSymbolRotation));
    ASSERT_NE(Angle, nullptr);
    EXPECT_TRUE(Angle->None());
    Shot("topo-symbol-selection-rows.png");
    // The row is typed in degrees and the styles keep radians: 90 becomes π/2, about 1.5708, in
    // both, replacing 0.5 and 1.0.
    TypeInto(tpiSymbolRotation, "90");
    EXPECT_NEAR(Node.Rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(Other.Rotation(), std::numbers::pi / 2, 1e-9);

    // Changed directly rather than through a row, so this also checks that the tree follows
    // changes from outside.
    Other.SetKind(tskNone);
    Settle();
    auto* Draw = dynamic_cast<TPropertyBoolean*>(Find(Tree->Properties(), tpiSymbolDraw));
    ASSERT_NE(Draw, nullptr);
    EXPECT_EQ(Draw->CheckState(), cbGrayed);
    EXPECT_EQ(Find(Tree->Properties(), tpiSymbolRotation), nullptr);
    Shot("topo-symbol-mixed-rows.png");
}

TEST_F(TopoSymbolStyleTreeTest, CatalogueTreesAsTheUserSeesThem)
{
    TTreeProperties& Rows = Tree->Properties();
    Rows.BeginUpdate();
    TopographicSigns().Symbols().PrepareTree(
        Rows, "м", [this](TProperty*, TCanvas& Canvas, const TRect& Rect, unsigned) {
            Node.PaintPreview(Canvas, Rect, true);
        });
    Rows.EndUpdate();
    Drain();
    // Set after the rows were prepared: the paint callback reads Node each time it draws, so
    // previews painted from now on show this style.
    Node.SetStyle(MakeTopoSignCode(3, 1), clBlue, 0, 100);
    // Expanded with the keys: the group makes its sign rows then.
    ASSERT_EQ(Rows.Count(), 3);
    Tree->setFocus();
    Tree->SetCurrent(Rows.Properties(2));
    Key(Tree, Qt::Key_Right);
    Drain();
    TProperties* Found = Rows.Properties(2)->SubPropertiesIfAny();
    ASSERT_NE(Found, nullptr);
    ASSERT_EQ(Found->Count(), 1);
    // The search was for a small "м" and matches the capital, so case is ignored; the matched
    // letter is set off by markup within the name. The plain tree view below shows the same name
    // without markup.
    EXPECT_EQ(Found->Properties(0)->Name(), "$+b$icМ$i0$*bачта");
    Tree->SetCurrent(Found->Properties(0));
    Key(Tree, Qt::Key_Right);
    Drain();
    TopographicSigns().Symbols().BuildTreeView(*Signs, MakeTopoSignCode(3, 1), true);
    Drain();
    ASSERT_NE(Signs->Selected(), nullptr);
    EXPECT_EQ(Signs->Selected()->Text(), "Мачта");
    Shot("topo-catalogue-trees.png");
}

} // namespace
} // namespace ovl::test::topo_symbol_style_rows_test
