/*
 * Checks how a base of figure sets stands between its owner and its sets: which undo manager it
 * hands out, how changes and the modified mark travel, and how searches, bounds and selection run
 * over several sets. Each test builds its own TBoxBase, whose constructor switches on a manager of
 * its own, and passes a TBaseOwner where the owner's manager or the reports matter.
 */
#include "figures/FigureBase.h"

#include "figures/FigurePack.h"
#include "figures/FigureView.h"
#include "figures/tests/FigureSetTestSupport.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// An owner with a manager of its own that logs the base's reports.
class TBaseOwner : public IFigureBaseEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureBaseChanged(TFigureBase* Sender, TFiguresChanges Changes) override
    {
        // Changes are bit flags, so reports pile up with OR; a test can ask which kinds arrived,
        // not how often.
        Seen |= Changes;
    }
    TUndoManager Manager;
    TFiguresChanges Seen = 0;
};

TEST(FigureBase, OwnOrOwnersUndoManager)
{
    TBaseOwner Owner;
    TBoxBase Base(1, &Owner);
    TUndoManager* Own = Base.GetUndoManager();
    EXPECT_NE(Own, &Owner.Manager);
    EXPECT_EQ(Base.GetUndoManager(), Own);
    EXPECT_EQ(Base.List().GetUndoManager(), Own);
    Base.SetOwnUndoManager(false);
    EXPECT_EQ(Base.GetUndoManager(), &Owner.Manager);

    TFigureBase Orphan(nullptr);
    EXPECT_EQ(Orphan.GetUndoManager(), nullptr);
    EXPECT_EQ(Orphan.Caption(), "Фигуры");
    EXPECT_EQ(Orphan.FigureSetCount(), 0);
}

TEST(FigureBase, ChangesOfItsSetsReachTheOwner)
{
    TBaseOwner Owner;
    TBoxBase Base(1, &Owner);
    Base.List().AddBox(0, 0, 1, 1)->SetSelected(true);
    // Masked, because other kinds come along: SetBox inside AddBox adds fctXY.
    EXPECT_EQ(Owner.Seen & (fctAdd | fctSelected), fctAdd | fctSelected);
}

TEST(FigureBase, ClearingModifiedClearsTheSetsSettingItDoesNot)
{
    TBoxBase Base(2);
    Base.List(0).AddBox(0, 0, 1, 1);
    EXPECT_TRUE(Base.Modified());
    EXPECT_TRUE(Base.List(0).Modified());
    EXPECT_FALSE(Base.List(1).Modified());

    Base.SetModified(false);
    EXPECT_FALSE(Base.List(0).Modified());
    Base.SetModified(true);
    EXPECT_FALSE(Base.List(0).Modified());
    EXPECT_FALSE(Base.List(1).Modified());
}

TEST(FigureBase, SearchesAndBoundsSkipHiddenSets)
{
    TBoxBase Base(2);
    TFigure* A = Base.List(0).AddBox(0, 0, 1, 1);
    TFigure* B = Base.List(1).AddBox(1, 1, 2, 2);
    Base.List(1).AddBox(50, 50, 51, 51);

    TFigurePack Found;
    Found.Add(&Base, false); // emptied first
    Base.FindFiguresAt(TModelPoint{1, 1}, &Found, nullptr, nullptr);
    ASSERT_EQ(Found.Count(), 2);
    EXPECT_TRUE(Found.Exists(A) && Found.Exists(B));
    EXPECT_EQ(Base.Bounds().Xmax, 51);

    Base.List(1).SetVisible(false);
    Base.FindFiguresAt(ModelRect(0, 0, 100, 100), &Found, nullptr, nullptr);
    // B and the far box are in the hidden set, so A alone is left. The pack still held two figures
    // from the first search, so the search must have emptied it.
    EXPECT_EQ(Found.Count(), 1);
    EXPECT_EQ(Base.Bounds().Xmax, 1);

    Base.List(0).SetVisible(false);
    EXPECT_EQ(Base.Bounds().Xmin, EmptyModelRect.Xmin);
    Base.FindFiguresAt(TModelPoint{1, 1}, nullptr, nullptr, nullptr);
}

TEST(FigureBase, SelectAllReachesEverySet)
{
    TBoxBase Base(2);
    Base.List(0).AddBox(0, 0, 1, 1);
    Base.List(1).AddBox(0, 0, 1, 1);
    Base.SelectAll();
    EXPECT_EQ(Base.List(0).SelectedCount() + Base.List(1).SelectedCount(), 2);
    Base.UnselectAll();
    EXPECT_EQ(Base.List(1).SelectedCount(), 0);
}

} // namespace
} // namespace ovl::test
