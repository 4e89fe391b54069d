/*
 * Tests the twins of figure sets and figure bases on a small model: a base that owns one list of
 * unit squares. The fixture fills the list with three squares, and its tests read and change them
 * through the twins. The free tests build their own bases so that they can destroy them early,
 * checking neutral answers, an orphaned clone and who frees a base.
 */
#include "figures/automation/FigureSetTwin.h"

#include "figures/FigureBase.h"
#include "figures/FigureSet.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

// A square of side 1 at its corner.
class TCellFigure : public TFigure {
public:
    using TFigure::TFigure;
    // The info object is built on the first call and then shared, so its address can serve as the
    // identity of the class.
    static const TFigureClassInfo& StaticClass()
    {
        static const TFigureClassInfo Info("TCellFigure", &TFigure::StaticClass(),
                                           ConstructorOf<TCellFigure>(), sizeof(TCellFigure));
        return Info;
    }
    TFigureClass ClassType() const override { return &StaticClass(); }
    TModelPoint Corner{0, 0};

protected:
    // A corner at (2, 0) gives a rectangle from 2 to 3 in X and from 0 to 1 in Y.
    TModelRect GetBounds() override
    {
        return ModelRect(Corner.X, Corner.Y, Corner.X + 1, Corner.Y + 1);
    }
};

class TCellList : public TFigureList {
public:
    explicit TCellList(TFigureBase* ABase) : TFigureList(ABase)
    {
        // Sets the class of the figures that Add creates; the fixture's static_cast to TCellFigure
        // depends on it.
        FFigureClass = &TCellFigure::StaticClass();
    }
    std::string FigureName() const override { return "Ячейка"; }
};

// A base of one list of cells; counts live instances.
class TCellBase : public TFigureBase {
public:
    TCellBase() : TFigureBase(nullptr) { ++Live; }
    ~TCellBase() override
    {
        // This must run in the most derived destructor, while List still exists and the virtual
        // calls still reach TCellBase. After this body List is destroyed, and only then the
        // TFigureBase part.
        BeforeDestruction();
        --Live;
    }
    int FigureSetCount() const override { return 1; }
    // The index is ignored, as a count of one leaves 0 as the only valid one.
    TFigureSet* GetFigureSet(int) const override { return List.get(); }

    // The list receives its base as a raw pointer. The TFigureBase part is already constructed
    // when this initialiser runs.
    std::unique_ptr<TCellList> List = std::make_unique<TCellList>(this);
    static inline int Live = 0;
};

struct FigureSetTwinTest : ::testing::Test {
    FigureSetTwinTest()
    {
        // The corners lie at X = 0, 2 and 4, with gaps of 1 between the squares.
        for (int I = 0; I < 3; ++I)
            static_cast<TCellFigure*>(Base.List->Add())->Corner = TModelPoint{2.0 * I, 0};
    }
    TCellBase Base;
    // Declared after Base because it refers to a list that Base creates.
    TCellList& List = *Base.List;
};

TEST_F(FigureSetTwinTest, SetTwinAnswersByInterfaceAndByName)
{
    ComPtr<IFigureSet> Twin = Com(List);
    EXPECT_EQ(Com(List), Twin);
    EXPECT_EQ(Twin->GetCount().Value(), 3);
    EXPECT_EQ(CallByName(*Twin, "Count").Value().AsInteger(), 3);
    EXPECT_EQ(Twin->GetItem(1).Value(), Com(*List.GetItem(1)));
    EXPECT_FALSE(Twin->GetItem(7).Succeeded());
    // The last square starts at 4 and is 1 wide, so the union of the bounds ends at 5.
    EXPECT_EQ(IntfToModelRect(Twin->GetBounds().Value()).Xmax, 5);
    EXPECT_EQ(Twin->GetCaption().Value(), "Фигуры");
    EXPECT_EQ(CallByName(*Twin, "FigureName").Value().AsString(), "Ячейка");
    PutByName(*Twin, "Visible", {Variant(false)}).Check();
    EXPECT_FALSE(List.Visible());
    EXPECT_EQ(Twin->GetFigureBase().Value(), Com(Base));
}

TEST_F(FigureSetTwinTest, FigureTwinReachesItsSet)
{
    ComPtr<IFigure> Figure = Com(*List.GetItem(0));
    ComPtr<IDispatch> Set = Figure->GetFigureSet().Value();
    EXPECT_EQ(FigureSetOfIntf(Set), &List);

    // The clone is given the set as its owner without being inserted: it knows List, yet has index
    // -1 and the count stays at 3.
    ComPtr<IFigure> Empty = Figure->CloneEmpty(Set).Value();
    TFigure* Made = FigureOfIntf(Empty);
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->FigureSet(), &List);
    EXPECT_EQ(Made->Index(), -1);
    EXPECT_EQ(List.Count(), 3) << "not added";
    EXPECT_EQ(FigureOfIntf(Figure->CloneEmpty(nullptr).Value())->FigureSet(), nullptr);

    Figure->Delete().Check();
    EXPECT_EQ(List.Count(), 2);
    EXPECT_EQ(Figure->GetIndex().Value(), -1) << "the removed figure is kept by undo, unlinked";
}

TEST_F(FigureSetTwinTest, BaseTwinAnswersByInterfaceAndByName)
{
    ComPtr<IFigureBase> Twin = Com(Base);
    EXPECT_EQ(Twin->GetFigureSetCount().Value(), 1);
    EXPECT_EQ(FigureSetOfIntf(Twin->GetFigureSet(0).Value()), &List);
    EXPECT_EQ(IntfToModelRect(Twin->GetBounds().Value()).Xmin, 0);
    EXPECT_EQ(CallByName(*Twin, "Caption").Value().AsString(), "Фигуры");
    // Filling the list in the fixture has already marked the base as modified. Clearing the flag
    // on the base must clear it on its list too.
    EXPECT_TRUE(Twin->GetModified().Value());
    PutByName(*Twin, "Modified", {Variant(false)}).Check();
    EXPECT_FALSE(Base.Modified());
    EXPECT_FALSE(List.Modified());
}

TEST(FigureSetTwin, TwinsTurnNeutralWhenTheirObjectsDie)
{
    auto Base = std::make_unique<TCellBase>();
    Base->List->Add();
    ComPtr<IFigureSet> Set = Com(*Base->List);
    ComPtr<IFigureBase> BaseTwin = Com(*Base);
    // Destroying the base destroys its list as well, so both twins lose their objects at once.
    Base.reset();

    EXPECT_EQ(Set->GetCount().Value(), 0);
    // Success with a null item, whereas a live set fails for an index it does not have.
    EXPECT_EQ(Set->GetItem(0).Value(), nullptr);
    EXPECT_EQ(Set->GetBounds().Value(), nullptr);
    EXPECT_EQ(Set->GetFigureBase().Value(), nullptr);
    EXPECT_FALSE(Set->GetVisible().Value());
    EXPECT_TRUE(Set->SetVisible(true).Succeeded());
    EXPECT_EQ(Set->GetCaption().Value(), "");
    EXPECT_EQ(BaseTwin->GetFigureSetCount().Value(), 0);
    EXPECT_EQ(BaseTwin->GetFigureSet(0).Value(), nullptr);
    EXPECT_EQ(BaseTwin->GetBounds().Value(), nullptr);
    EXPECT_FALSE(BaseTwin->GetModified().Value());
    EXPECT_TRUE(BaseTwin->SetModified(true).Succeeded());
    EXPECT_EQ(BaseTwin->GetCaption().Value(), "");
}

TEST(FigureSetTwin, EmptyCloneMayOutliveItsSet)
{
    auto Base = std::make_unique<TCellBase>();
    // The clone belongs to its own twin, so it survives the base although its set does not.
    ComPtr<IFigure> Empty =
        Com(*Base->List->Add())->CloneEmpty(ComPtr<IDispatch>(Com(*Base->List))).Value();
    Base.reset();
    EXPECT_EQ(Empty->GetIndex().Value(), -1);
    Empty = nullptr; // frees the clone without asking the freed set
}

TEST(FigureSetTwin, BaseTwinOwnsOnlyWhatItMade)
{
    {
        ComPtr<IFigureBase> Made(CreateComObject<TCFigureBase>());
        // A twin created without arguments makes a base of its own, which has no sets.
        EXPECT_NE(dynamic_cast<TCFigureBase*>(Made.get())->FigureBase(), nullptr);
        EXPECT_EQ(Made->GetFigureSetCount().Value(), 0);
    }
    // A snapshot, so the checks below count only the bases made from here on.
    const int Live = TCellBase::Live;
    {
        TCellBase Linked;
        ComPtr<IFigureBase> Twin = Com(Linked);
        // Releases the only client reference while Linked is still in scope; the counter shows
        // that the base was not destroyed with it.
        Twin = nullptr;
        EXPECT_EQ(TCellBase::Live, Live + 1) << "a linked twin leaves its base";
    }
    {
        // Here false makes the twin the owner of the new base, so the end of this block must free
        // it.
        ComPtr<IFigureBase> Owning(CreateComObject<TCFigureBase>(new TCellBase, false));
        EXPECT_EQ(TCellBase::Live, Live + 1);
    }
    EXPECT_EQ(TCellBase::Live, Live) << "an owning twin frees its base";
}

} // namespace
} // namespace ovl::test
