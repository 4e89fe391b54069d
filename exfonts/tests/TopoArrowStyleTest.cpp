// Arrow and dimension styles: the defaults the unit makes, the jog clamps
// of the undoable setters (whose common path TopoStyleSettersTest.cpp
// covers), Assign both ways, the stored items (defaults
// unwritten), and the inspector rows, listed and edited with the keys.

#include "base/streams/PropertyStreamBinary.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyComboRows.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "controls/inspector/PropertyStyleRows.h"
#include "controls/inspector/PropertyTree.h"
#include "exfonts/tests/RowTyping.h"
#include "exfonts/tests/TopoFixtures.h"
#include "exfonts/topo/TopoDimensionStyle.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ovl::test::topo_arrow_style_test {
namespace {

// Two styles report to one recording owner, so a test can tell from the undo steps and the report
// count whether a change went through the undoable setters or was made silently.
class TopoArrowStyleTest : public ::testing::Test {
protected:
    void SetUp() override { StartTopoSigns(); }

    // Names of the recorded undo steps, oldest first; tests compare the whole list, so a
    // superfluous step fails as well as a missing one.
    std::vector<std::string> Steps() const { return Owner.Steps(); }

    // Declared before the styles, which keep a pointer to it: members are built in this order and
    // destroyed in reverse, so the owner outlives both.
    TStyleOwner Owner;
    TTopoDimensionStyle Dimension{&Owner, nullptr};
    TTopoArrowStyle Arrow{&Owner, nullptr};
};

TEST_F(TopoArrowStyleTest, UnitMakesTheDefaultsAndStylesStartSilentlyWithThem)
{
    const TTopoArrowStyle* DefaultArrow = FindDefaultTopoArrowStyle();
    const TTopoDimensionStyle* DefaultDimension = FindDefaultTopoDimensionStyle();
    ASSERT_NE(DefaultArrow, nullptr);
    ASSERT_NE(DefaultDimension, nullptr);
    // The dimension styles are listed through their arrow base, so the shared part is held to the
    // same defaults in both classes.
    const std::vector<const TTopoArrowStyle*> All = {DefaultArrow, DefaultDimension, &Arrow,
                                                     &Dimension};
    for (const TTopoArrowStyle* S : All) {
        SCOPED_TRACE(S->Description());
        EXPECT_EQ(S->LineWidth(), 0.2);
        EXPECT_EQ(S->LineColor(), clBlack);
        EXPECT_EQ(S->NotchKind(), nkArrowNormalSolid);
        EXPECT_EQ(S->NotchSize(), 1.0);
        EXPECT_EQ(S->Description(), "Не доделано");
    }
    EXPECT_FALSE(Dimension.JogLineShow());
    EXPECT_EQ(Dimension.JogLinePosition(), 0.25);
    EXPECT_EQ(Dimension.JogLineFactor(), 1.0);
    EXPECT_TRUE(Dimension.LeadersShow());
    // Building a style must fill in its values directly; going through the setters would show up
    // here as steps or reports.
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 0);
    EXPECT_EQ(Owner.Reports, 0);
}

TEST_F(TopoArrowStyleTest, JogValuesAreClampedAndAClampToTheStoredValueRecordsNothing)
{
    struct TCase {
        double Put;
        double Position;
        double Factor;
    };
    // The same number is put into both properties because their ranges differ: the position is
    // kept in 0 to 1, the factor in 0.01 to 100. So 1.5 becomes 1 as a position but stays 1.5 as a
    // factor, while 0 is a valid position and rises to 0.01 as a factor.
    for (const TCase& C :
         {TCase{1.5, 1, 1.5}, TCase{-0.5, 0, 0.01}, TCase{0, 0, 0.01}, TCase{1000, 1, 100},
          TCase{0.5, 0.5, 0.5}, TCase{std::nan(""), 0, 0.01}}) {
        SCOPED_TRACE(C.Put);
        // A style without an owner must accept changes too; there is then nowhere to record a
        // step.
        TTopoDimensionStyle S(nullptr, nullptr);
        S.SetJogLinePosition(C.Put);
        S.SetJogLineFactor(C.Put);
        EXPECT_EQ(S.JogLinePosition(), C.Position) << C.Put;
        EXPECT_EQ(S.JogLineFactor(), C.Factor) << C.Put;
    }

    // Stores 1 and, on the next line, 0.01: both differ from the defaults 0.25 and 1, hence two
    // steps.
    Dimension.SetJogLinePosition(1.5);
    Dimension.SetJogLineFactor(0);
    ASSERT_EQ(Owner.Undo.GetUndoCount(), 2);
    // The comparison with the stored value has to come after the clamp: 7 becomes 1 and -3 becomes
    // 0.01, both already stored. Comparing the raw numbers would record steps that change nothing.
    Dimension.SetJogLinePosition(7);
    Dimension.SetJogLineFactor(-3);
    Dimension.SetJogLinePosition(1 + 1e-14);
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 2) << "clamped to the stored values";
    // Not a number is clamped to the lower end, an undoable change like any.
    Dimension.SetJogLinePosition(std::nan(""));
    // Comparisons with NaN are false, so a clamp made of plain less-than tests would let it
    // through and store it.
    Dimension.SetJogLineFactor(std::nan(""));
    EXPECT_EQ(Dimension.JogLinePosition(), 0);
    EXPECT_EQ(Dimension.JogLineFactor(), 0.01);
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 3) << "the factor was at its lower end already";
}

TEST_F(TopoArrowStyleTest, ResetCopiesTheDefaultOfTheClassThroughTheSetters)
{
    Dimension.SetLineColor(clBlue);
    Dimension.SetJogLineShow(true);
    // Drops the steps of the preparation, so that the list below holds those of Reset alone.
    Owner.Undo.Clear();
    Dimension.Reset();
    EXPECT_EQ(Dimension.LineColor(), clBlack);
    EXPECT_FALSE(Dimension.JogLineShow());
    // One step for each property that really changed; those already at their default add none. The
    // jog step shows that the dimension default was copied and not just the arrow part.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение цвета стрелки",
                                                 "Изменение отображения зигзага разрыва"}));
}

TEST_F(TopoArrowStyleTest, AssignBothWays)
{
    // Has no owner, so preparing it leaves no steps in the list checked below.
    TTopoArrowStyle Source(nullptr, nullptr);
    Source.SetLineWidth(0.7);
    Source.SetNotchKind(nkSlashBackward);
    Dimension.SetJogLineShow(true);
    Dimension.SetJogLinePosition(0.6);
    Dimension.SetLeadersShow(false);
    Owner.Undo.Clear();
    Dimension.Assign(&Source);
    EXPECT_EQ(Dimension.LineWidth(), 0.7);
    EXPECT_EQ(Dimension.NotchKind(), nkSlashBackward);
    EXPECT_TRUE(Dimension.JogLineShow()) << "an arrow leaves the jog and leaders";
    EXPECT_EQ(Dimension.JogLinePosition(), 0.6);
    EXPECT_FALSE(Dimension.LeadersShow());
    // Colour and notch size are equal in both styles, so copying them records nothing.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение толщины стрелки",
                                                 "Изменение типа окончания стрелки"}));

    Dimension.SetNotchSize(4);
    // The other direction: an arrow takes the shared part of a dimension style and has no place
    // for the rest.
    Arrow.Assign(&Dimension);
    EXPECT_EQ(Arrow.LineWidth(), 0.7);
    EXPECT_EQ(Arrow.NotchKind(), nkSlashBackward);
    EXPECT_EQ(Arrow.NotchSize(), 4);

    TTopoDimensionStyle Copy(nullptr, nullptr);
    // Between two dimension styles the jog and leader values are copied as well.
    Copy.Assign(&Dimension);
    EXPECT_TRUE(Copy.JogLineShow());
    EXPECT_EQ(Copy.JogLinePosition(), 0.6);
    EXPECT_FALSE(Copy.LeadersShow());

    const int Before = Owner.Undo.GetUndoCount();
    // A null source is accepted and changes nothing.
    Arrow.Assign(nullptr);
    EXPECT_EQ(Owner.Undo.GetUndoCount(), Before);
}

TEST_F(TopoArrowStyleTest, StoredItemsLeaveDefaultsUnwritten)
{
    // Items equal to their defaults are not written, so a fresh style leaves both streams empty.
    EXPECT_TRUE(StoredNames([&](TPropertyStream& S) { Dimension.SaveTo(S, ""); }).empty());
    EXPECT_TRUE(StoredNames([&](TPropertyStream& S) { Dimension.SaveGeometryTo(S); }).empty());

    // The changes are spread over both groups: colour and notch kind are saved by SaveTo, notch
    // size, jog and leaders by SaveGeometryTo.
    Dimension.SetLineColor(0x123456);
    Dimension.SetNotchKind(nkNone);
    Dimension.SetNotchSize(3);
    Dimension.SetJogLineFactor(2);
    Dimension.SetLeadersShow(false);
    EXPECT_EQ(StoredNames([&](TPropertyStream& S) { Dimension.SaveTo(S, ""); }),
              (std::vector<std::string>{"LineColor", "NotchKind"}));
    EXPECT_EQ(StoredNames([&](TPropertyStream& S) { Dimension.SaveGeometryTo(S); }),
              (std::vector<std::string>{"JogLineFactor", "LeadersShow", "NotchSize"}));

    // Appearance in a directory, read back directly: no undo, no report.
    TPropertyStreamBinary Stream("");
    // Appearance goes into the named directory, while geometry is written without one; the loads
    // below must follow the same layout.
    Dimension.SaveTo(Stream, "Arrow");
    Dimension.SaveGeometryTo(Stream);
    // Reading starts from the root again after the writes.
    Stream.OpenRoot();
    TStyleOwner Other;
    TTopoDimensionStyle Loaded(&Other, nullptr);
    Loaded.LoadFrom(Stream, "Arrow");
    EXPECT_EQ(Loaded.LineColor(), 0x123456);
    EXPECT_EQ(Loaded.NotchKind(), nkNone);
    EXPECT_EQ(Other.Undo.GetUndoCount() + Other.Reports, 0);
    // The geometry is not loaded yet: the notch size is still 1 here against 3 in Dimension.
    // EqualTo therefore compares the appearance and ignores these differences.
    EXPECT_TRUE(Loaded.EqualTo(Dimension));

    // Geometry through the setters: undoable.
    Loaded.LoadGeometryFrom(Stream);
    EXPECT_EQ(Loaded.NotchSize(), 3);
    EXPECT_EQ(Loaded.JogLineFactor(), 2);
    EXPECT_FALSE(Loaded.LeadersShow());
    // Notch size, jog factor and leaders differ from the defaults; the other geometry values come
    // back unchanged and add no step.
    EXPECT_EQ(Other.Undo.GetUndoCount(), 3);

    // An absent directory reads nothing.
    Loaded.SetLineColor(clRed);
    Stream.OpenRoot();
    Loaded.LoadFrom(Stream, "NoSuchDir");
    EXPECT_EQ(Loaded.LineColor(), clRed);
}

TEST_F(TopoArrowStyleTest, GeometryFromAnEmptyDirectoryRecordsOnlyTheChanges)
{
    Dimension.SetNotchSize(5);
    Dimension.SetJogLinePosition(0.9);
    Dimension.SetLineWidth(3);
    Owner.Undo.Clear();
    TPropertyStreamBinary Empty("");
    // A missing item is read as its default, so an empty stream resets the geometry: 5 goes back
    // to 1 and 0.9 to 0.25. This differs from LoadFrom, which leaves the style alone when its
    // directory is absent.
    Dimension.LoadGeometryFrom(Empty);
    EXPECT_EQ(Dimension.NotchSize(), 1);
    EXPECT_FALSE(Dimension.JogLineShow());
    EXPECT_EQ(Dimension.JogLinePosition(), 0.25);
    EXPECT_EQ(Dimension.JogLineFactor(), 1);
    EXPECT_TRUE(Dimension.LeadersShow());
    EXPECT_EQ(Dimension.LineWidth(), 3) << "appearance is not geometry";
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение размера окончания стрелки",
                                                 "Изменение положения зигзага разрыва"}));

    // Out-of-range stored values are clamped as a put is.
    TPropertyStreamBinary Wild("");
    // The last argument is the default, at which the item would not be written; 4 and 0.001 differ
    // from it and do reach the stream.
    Wild.WriteDouble("JogLinePosition", 4, 0.25);
    Wild.WriteDouble("JogLineFactor", 0.001, 1);
    Dimension.LoadGeometryFrom(Wild);
    EXPECT_EQ(Dimension.JogLinePosition(), 1);
    EXPECT_EQ(Dimension.JogLineFactor(), 0.01);
}

// ---- inspector rows

struct TRow {
    // Depth in the tree: 0 for a top row, 1 for a row beneath it.
    int Level;
    std::string Name;
    std::int32_t Id;
    int Image;
    bool Disabled;
    // Lets whole row lists be compared at once, which checks order and nesting together with the
    // contents.
    friend bool operator==(const TRow&, const TRow&) = default;
};

// Used by the test framework to print rows readably when two lists differ.
std::ostream& operator<<(std::ostream& S, const TRow& R)
{
    return S << R.Level << " " << R.Name << " #" << R.Id << " img " << R.Image
             << (R.Disabled ? " disabled" : "");
}

// Walks depth first, adding a row before its sub rows, so the flat list has the order of a fully
// opened tree.
void CollectRows(const TProperties& Rows, int Level, std::vector<TRow>& Result)
{
    for (int i = 0; i < Rows.Count(); ++i) {
        TProperty* P = Rows.Properties(i);
        Result.push_back({Level, P->Name(), P->Id(), P->ImageIndex(), P->Disabled()});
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

std::int32_t Id(TTopoPropertyIdIndex Index)
{
    return TopoPropertyId(Index);
}

// Also reaches nested rows, such as the jog position on level 1. Most callers use the result
// unchecked, so the style must be in a state that lists the row.
TProperty* Find(TProperties& Rows, TTopoPropertyIdIndex Index)
{
    return Rows.Find(TPropertyIds{Id(Index)}, nullptr, false, true);
}

TEST_F(TopoArrowStyleTest, RowsOfBothStyles)
{
    TRootProperties ArrowRows;
    ArrowRows.Clear(); // as an inspector starts: the units of a list without a convertor
    Arrow.GetProperties(ArrowRows, false);
    EXPECT_EQ(RowsOf(ArrowRows), (std::vector<TRow>{
                                     {0, "Цвет линии", Id(tpiArrowColor), 3035, false},
                                     {0, "Толщина линии, мм", Id(tpiArrowWidth), 3100, false},
                                     {0, "Тип окончания", Id(tpiArrowNotchKind), 3351, false},
                                     {1, "Размер окончания", Id(tpiArrowNotchSize), 3342, false},
                                 }));
    // A checked cast, since the class of the row is part of what is tested: the kind must be
    // offered as a list of choices.
    auto* Kinds = dynamic_cast<TPropertyIntCombo*>(Find(ArrowRows, tpiArrowNotchKind));
    ASSERT_NE(Kinds, nullptr);
    ASSERT_EQ(Kinds->Items().Count(), 16);
    EXPECT_EQ(Kinds->Items().Strings(0), "Нет окончания");
    EXPECT_EQ(Kinds->Items().Strings(15), "Штрих обратный");
    // The row carries the enumeration value itself.
    EXPECT_EQ(Kinds->AsInteger(), nkArrowNormalSolid);

    // Jog on, so that its two sub rows are listed; no notch, so that no size row is expected under
    // the notch kind.
    Dimension.SetJogLineShow(true);
    Dimension.SetNotchKind(nkNone);
    TRootProperties DimensionRows;
    DimensionRows.Clear();
    // True asks for rows that cannot be edited, and each row expected below is disabled
    // accordingly.
    Dimension.GetProperties(DimensionRows, true);
    EXPECT_EQ(RowsOf(DimensionRows),
              (std::vector<TRow>{
                  {0, "Показывать линии выноски", Id(tpiDimensionLeaders), 3420, true},
                  {0, "Цвет линии", Id(tpiArrowColor), 3035, true},
                  {0, "Толщина линии, мм", Id(tpiArrowWidth), 3100, true},
                  {0, "Тип засечек", Id(tpiArrowNotchKind), 3351, true},
                  {0, "Зигзаг разрыва", Id(tpiDimensionJog), 3473, true},
                  {1, "Положение, %", Id(tpiDimensionJogPosition), 3475, true},
                  {1, "Масштаб, %", Id(tpiDimensionJogFactor), 3474, true},
              }));
    auto* DimensionKinds = dynamic_cast<TPropertyIntCombo*>(Find(DimensionRows, tpiArrowNotchKind));
    ASSERT_NE(DimensionKinds, nullptr);
    EXPECT_EQ(DimensionKinds->Items().Strings(0), "Нет засечек");
    EXPECT_EQ(DimensionKinds->Items().Strings(1), "Стрелка короткая (сплошная)");
    // Fractions are shown as percentages: a position of 0.25 reads 25 and a factor of 1 reads 100.
    EXPECT_EQ(Find(DimensionRows, tpiDimensionJogPosition)->AsDouble(), 25);
    EXPECT_EQ(Find(DimensionRows, tpiDimensionJogFactor)->AsDouble(), 100);
}

TEST_F(TopoArrowStyleTest, RowsSetTheStyleAndOtherRowsAreNotTaken)
{
    // Must come before GetProperties, as the jog sub rows are looked up and used below.
    Dimension.SetJogLineShow(true);
    TRootProperties Rows;
    Dimension.GetProperties(Rows, false);
    auto* Position = static_cast<TPropertyDouble*>(Find(Rows, tpiDimensionJogPosition));
    // Changes the row alone. The style follows when SetProperty recognises the row by its id and
    // takes the value over, dividing percentages by 100: 40 becomes 0.4, and 250 further down
    // becomes 2.5.
    Position->SetValue(40);
    EXPECT_TRUE(Dimension.SetProperty(*Position, false));
    EXPECT_DOUBLE_EQ(Dimension.JogLinePosition(), 0.4);
    auto* Factor = static_cast<TPropertyDouble*>(Find(Rows, tpiDimensionJogFactor));
    Factor->SetValue(250);
    EXPECT_TRUE(Dimension.SetProperty(*Factor, false));
    EXPECT_DOUBLE_EQ(Dimension.JogLineFactor(), 2.5);
    auto* Colour = static_cast<TPropertyColor*>(Find(Rows, tpiArrowColor));
    Colour->SetColor(clGreen);
    EXPECT_TRUE(Dimension.SetProperty(*Colour, false));
    EXPECT_EQ(Dimension.LineColor(), clGreen);
    auto* Leaders = static_cast<TPropertyBoolean*>(Find(Rows, tpiDimensionLeaders));
    Leaders->SetValue(false);
    EXPECT_TRUE(Dimension.SetProperty(*Leaders, true));
    EXPECT_FALSE(Dimension.LeadersShow());

    // The arrow style does not take the dimension's rows.
    EXPECT_FALSE(Arrow.SetProperty(*Leaders, true));
    TPropertyLabel Other(nullptr);
    Other.SetIds({Id(tpiTreeGroup)});
    EXPECT_FALSE(Dimension.SetProperty(Other, false));
}

// The rows in a property tree, as a user sees them; each change rebuilds
// the rows, as an inspector does.
class TopoArrowStyleTreeTest : public TopoArrowStyleTest, public IObjectEvents {
protected:
    void SetUp() override
    {
        TopoArrowStyleTest::SetUp();
        Form.resize(420, 300);
        auto* Layout = new QVBoxLayout(&Form);
        Layout->setContentsMargins(0, 0, 0, 0);
        Tree = new TPropertyTree(&Form);
        Tree->SetSourceWidth(220);
        Layout->addWidget(Tree);
        // An edit runs in a circle: the tree calls this, SetProperty changes the style, the style
        // calls ObjectChanged, and that queues a rebuild of the rows.
        Tree->OnPropertyChange = [this](TPropertyTree*, TProperty* Prop, bool Clicked) {
            Edited.SetProperty(*Prop, Clicked);
        };
        Activate(&Form, Tree);
        Rebuild();
        Drain();
    }
    // Hands out the recorder of the base fixture, so Steps() also lists the changes made to
    // Edited.
    TUndoManager* GetUndoManager() override { return &Owner.Undo; }
    void ObjectChanged(TObject*, std::uint32_t) override
    {
        // Queued and not done at once: the change may come from a row that is still handling its
        // edit, and Rebuild clears the rows. With Form as the context, the call is dropped if the
        // form is destroyed first.
        QTimer::singleShot(0, &Form, [this] { Rebuild(); });
    }
    void Rebuild()
    {
        TTreeProperties& Rows = Tree->Properties();
        Rows.BeginUpdate();
        Rows.Clear();
        Edited.GetProperties(Rows, false);
        Rows.EndUpdate();
        // Counted so that Settle can tell a finished rebuild from a pending one.
        ++Rebuilds;
    }
    void Settle()
    {
        // Taken before events are processed. A setter merely queues the rebuild, so the count
        // still has its old value here and the wait ends when it rises, or after two seconds.
        const int Before = Rebuilds;
        WaitUntil([&] { return Rebuilds > Before; }, 2000);
        Drain();
    }
    // Opens the editor of the row with Enter and types Text into it.
    void TypeInto(TTopoPropertyIdIndex Index, const QString& Text)
    {
        // The row is looked up anew each time, because the previous edit has replaced the rows.
        // The Settle after it lets the next call find the new ones.
        TypeIntoRow(*Tree, Find(Tree->Properties(), Index), Text);
        Settle();
    }

    QWidget Form;
    // Owned by Form, its Qt parent, so it is not deleted here.
    TPropertyTree* Tree = nullptr;
    // Reports to this fixture and not to Owner, since the fixture has to hear of changes to
    // rebuild the rows.
    TTopoDimensionStyle Edited{this, nullptr};
    int Rebuilds = 0;
};

TEST_F(TopoArrowStyleTreeTest, JogEditedWithTheKeys)
{
    Edited.SetJogLineShow(true);
    // Without this wait the jog rows would not be in the tree yet when the first of them is looked
    // up.
    Settle();
    Owner.Undo.Clear();
    TypeInto(tpiDimensionJogPosition, "60");
    EXPECT_DOUBLE_EQ(Edited.JogLinePosition(), 0.6);
    TypeInto(tpiDimensionJogFactor, "50");
    EXPECT_DOUBLE_EQ(Edited.JogLineFactor(), 0.5);
    TypeInto(tpiArrowWidth, "2");
    EXPECT_DOUBLE_EQ(Edited.LineWidth(), 2);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение положения зигзага разрыва",
                                                 "Изменение масштаба зигзага разрыва",
                                                 "Изменение толщины стрелки"}));
    // Takes back the latest step, the width, which returns from 2 to its default 0.2.
    Owner.Undo.Undo(1);
    EXPECT_DOUBLE_EQ(Edited.LineWidth(), 0.2);
}

} // namespace
} // namespace ovl::test::topo_arrow_style_test
