/*
 * Runs the edits of a figure list and checks what each one leaves behind: order and indices, undo
 * records, selection, attributes, spatial index and reports to the base. Every test uses a fixture
 * of four boxes whose creation has been wiped from the history, so undo counts start at zero.
 * Tables of lambdas hold one scenario per row, and the rows that need a fresh history or an owner
 * that listens build their own TBoxBase inside the loop. Sets without storage or without editing
 * exist to provoke the error texts.
 */
#include "figures/FigureSet.h"

#include "base/Progress.h"
#include "base/packs/NumberPacks.h"
#include "figures/FigurePack.h"
#include "figures/FigureView.h"
#include "figures/tests/FigureSetTestSupport.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

struct FigureSetTest : ::testing::Test {
    FigureSetTest()
    {
        for (int I = 0; I < 4; ++I)
            List.AddBox(I, I, I + 1, I + 1);
        // Drops the records of the four adds, so that a test counts its own edits only.
        Base.Undo().Clear();
        Before = List.Figures();
    }

    // Checks the two back references a set keeps in each figure: its index and its owner. An edit
    // that shifts figures without renumbering them fails here.
    void ExpectIndicesArePositions()
    {
        for (int I = 0; I < List.Count(); ++I) {
            EXPECT_EQ(List.GetItem(I)->Index(), I);
            EXPECT_EQ(List.GetItem(I)->FigureSet(), &List);
        }
    }

    TBoxBase Base;
    // Refers into Base and so has to be declared after it, since members are built in the order of
    // declaration.
    TBoxList& List = Base.List();
    // Plain pointers that own nothing; once a test frees a figure, its entry must not be
    // dereferenced.
    std::vector<TFigure*> Before;
};

// -- Editing under undo -------------------------------------------------------------

struct TEditCase {
    const char* Name;
    // Runs once on a list of four boxes and must leave exactly one undo record.
    std::function<void(TBoxList&)> Edit;
    // A kind that has to be among those reported; others may come with it.
    TFiguresChanges Change;
    int CountAfter;
};

// Each row is edited, undone and redone on a list of its own. Undo is compared by pointer, so
// removed figures have to be kept alive and put back, not rebuilt as copies.
TEST_F(FigureSetTest, EditsUndoAndRedoExactly)
{
    const TEditCase Cases[] = {
        {"add", [](TBoxList& L) { L.AddBox(9, 9, 10, 10); }, fctAdd, 5},
        {"remove", [](TBoxList& L) { L.Delete(1); }, fctDelete, 3},
        {"move", [](TBoxList& L) { L.Move(0, 3); }, fctMove, 4},
        {"exchange", [](TBoxList& L) { L.Exchange(3, 1); }, fctExchange, 4},
        {"count down", [](TBoxList& L) { L.SetCount(1); }, fctDelete, 1},
        {"count up", [](TBoxList& L) { L.SetCount(6); }, fctAdd, 6},
        {"clear", [](TBoxList& L) { L.Clear(); }, fctDelete, 0},
        {"insert", [](TBoxList& L) { L.Insert(1, new TBoxFigure(nullptr)); }, fctAdd, 5},
        {"sort",
         [](TBoxList& L) {
             // Answers -1 when A has the larger Xmin, so the order is descending: 0, 1, 2, 3
             // becomes 3, 2, 1, 0.
             L.Sort([](TFigure* A, TFigure* B) {
                 return static_cast<TBoxFigure*>(B)->Box.Xmin <
                                static_cast<TBoxFigure*>(A)->Box.Xmin
                            ? -1
                            : 1;
             });
         },
         fctMove, 4},
    };
    struct TReporter : IFigureBaseEvents {
        // Null will do, because TBoxBase turns on a manager of its own in its constructor.
        TUndoManager* GetUndoManager() override { return nullptr; }
        void FigureBaseChanged(TFigureBase*, TFiguresChanges Changes) override { Seen |= Changes; }
        TFiguresChanges Seen = 0;
    };
    for (const TEditCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TReporter Reporter;
        TBoxBase Own(1, &Reporter);
        TBoxList& L = Own.List();
        for (int I = 0; I < 4; ++I)
            L.AddBox(I, I, I + 1, I + 1);
        // The setup must not count as a result. Its adds left records, and they set fctAdd in
        // Seen, which would let the rows that expect fctAdd pass whatever the edit reported.
        Own.Undo().Clear();
        Reporter.Seen = 0;
        const std::vector<TFigure*> Old = L.Figures();

        Case.Edit(L);
        EXPECT_EQ(L.Count(), Case.CountAfter);
        EXPECT_TRUE(Reporter.Seen & Case.Change);
        // Compound edits are one step too: SetCount(1) drops three figures and Clear drops four,
        // yet a single Undo has to bring all of them back.
        EXPECT_EQ(Own.Undo().GetUndoCount(), 1);
        const std::vector<TFigure*> After = L.Figures();

        Own.Undo().Undo(1);
        EXPECT_EQ(L.Figures(), Old);
        Own.Undo().Redo(1);
        ASSERT_EQ(L.Count(), Case.CountAfter);
        for (int I = 0; I < L.Count(); ++I) {
            EXPECT_EQ(L.GetItem(I)->Index(), I);
            // Figures that survived come back as the same objects.
            if (std::find(Old.begin(), Old.end(), After[I]) != Old.end()) {
                // Figures the edit itself added are not in Old; for them the index is the only
                // check.
                EXPECT_EQ(L.GetItem(I), After[I]);
            }
        }
    }
}

TEST_F(FigureSetTest, RemovedFigureComesBackWithItsAttributes)
{
    // Comes before any SetFigureAttrs, because a list without this switch refuses attribute
    // storage, as ErrorTexts shows.
    List.SetSupportAttrs(true);
    List.GetItem(2)->SetFigureAttrs("a=2");
    TFigure* Removed = List.GetItem(2);
    const int Live = TBoxFigure::Live;

    List.Remove(Removed);
    EXPECT_EQ(TBoxFigure::Live, Live) << "kept by the undo record";
    // The figure once at 3 has closed the gap and must answer with its new index, 2.
    EXPECT_EQ(List.GetItem(2), Before[3]);
    EXPECT_EQ(List.GetItem(2)->Index(), 2);
    EXPECT_EQ(Base.Undo().GetUndoCaption(0), "Удаление фигуры");

    Base.Undo().Undo(1);
    EXPECT_EQ(List.Figures(), Before);
    EXPECT_EQ(Removed->GetFigureAttrs(), "a=2");
    ExpectIndicesArePositions();

    Base.Undo().Redo(1);
    EXPECT_EQ(List.Count(), 3);
    // After the redo the removed figure is held by its record alone. Clearing the history destroys
    // it, so Removed and Before[2] dangle from here on.
    Base.Undo().Clear();
    EXPECT_EQ(TBoxFigure::Live, Live - 1) << "freed with its record";
}

TEST_F(FigureSetTest, RemovalWhileLoadingFreesAtOnceAndRecordsNothing)
{
    const int Live = TBoxFigure::Live;
    List.SetLoading(true);
    List.Delete(0);
    List.SetLoading(false);
    // No record takes the figure over while loading, so the list has to free it within Delete.
    EXPECT_EQ(TBoxFigure::Live, Live - 1);
    EXPECT_EQ(Base.Undo().GetUndoCount(), 0);
    ExpectIndicesArePositions();
}

TEST_F(FigureSetTest, ClearIsOneStepAndEarlierRecordsFindTheirFigures)
{
    Before[1]->SetShadow(true);
    List.Clear();
    ASSERT_EQ(Base.Undo().GetUndoCount(), 2);
    // Captions count from the oldest record: 0 is the shadow change, 1 the clear.
    EXPECT_EQ(Base.Undo().GetUndoCaption(1), "Удаление всех фигур");

    // Undo runs from the newest record back. The first step returns the cleared figures, the
    // second resets the shadow of Before[1]; that works only because the same object came back, to
    // which the older record still refers.
    Base.Undo().Undo(2);
    EXPECT_EQ(List.Figures(), Before);
    EXPECT_FALSE(Before[1]->GetShadow());
    ExpectIndicesArePositions();
}

TEST_F(FigureSetTest, FreeingWithoutRecordsEmptiesTheHistory)
{
    const std::pair<const char*, std::function<void(TBoxList&)>> Cases[] = {
        {"remove", [](TBoxList& L) { L.Delete(1); }},
        {"clear", [](TBoxList& L) { L.Clear(); }},
    };
    for (const auto& [Name, Free] : Cases) {
        SCOPED_TRACE(Name);
        TBoxBase Own;
        TBoxList& L = Own.List();
        L.AddBox(0, 0, 1, 1);
        L.AddBox(1, 1, 2, 2)->SetShadow(true);
        // A locked manager takes no record, so the removed figures are freed at once. The earlier
        // records of the adds and the shadow would then point to freed figures, which is why the
        // whole history has to go.
        Own.Undo().Lock();
        Free(L);
        Own.Undo().Unlock();
        EXPECT_FALSE(Own.Undo().CanUndo()) << "its records referred to freed figures";
    }
}

TEST_F(FigureSetTest, EdgeCases)
{
    // Moving a figure onto its own place is no edit: it leaves neither a record nor a pending
    // change.
    List.Move(2, 2);
    EXPECT_EQ(Base.Undo().GetUndoCount(), 0);
    EXPECT_EQ(List.GetChanges(), 0);

    TBoxList Empty;
    // An empty list has nothing to clear, so Clear must not raise here, while ErrorTexts has a
    // filled read-only list raise on the same call.
    Empty.SetReadOnly(true);
    EXPECT_NO_THROW(Empty.Clear());

    // A negative count is taken as zero and empties the list.
    List.SetCount(-5);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(FigureSetTest, DeleteMarkedFiguresClosesTheGapsAndForgetsTheHistory)
{
    List.SetSupportAttrs(true);
    List.AddBox(8, 8, 9, 9);
    for (int I = 0; I < 5; ++I)
        List.GetItem(I)->SetFigureAttrs("#" + std::to_string(I));
    List.GetItem(0)->SetMarkedForDeletion(true);
    List.GetItem(2)->SetMarkedForDeletion(true);
    // A marked figure is selected as well, to show that its removal also takes it out of the
    // selection.
    List.GetItem(2)->SetSelected(true);
    const std::vector<TFigure*> Old = List.Figures();
    // Without a history at this point, finding none after the deletion would prove nothing.
    ASSERT_TRUE(Base.Undo().CanUndo());

    // Of the indices 0 to 4, figures 0 and 2 go. The old 1, 3 and 4 slide to 0, 1 and 2 and take
    // their attributes along, so position 1 now answers "#3".
    List.DeleteMarkedFigures();
    EXPECT_EQ(List.Figures(), (std::vector<TFigure*>{Old[1], Old[3], Old[4]}));
    ExpectIndicesArePositions();
    EXPECT_EQ(List.GetItem(1)->GetFigureAttrs(), "#3");
    EXPECT_EQ(List.SelectedCount(), 0);
    EXPECT_FALSE(Base.Undo().CanUndo());
    TFigurePack Found;
    // The area covers all the boxes, so a count of 3 shows that the spatial index let go of both
    // deleted figures; an entry left behind would point to a freed one.
    List.SpatialIndex().FindFiguresAt(ModelRect(-100, -100, 100, 100), &Found, nullptr, nullptr);
    EXPECT_EQ(Found.Count(), 3);
}

TEST_F(FigureSetTest, SortKeepsIndicesAndAttributesWithTheirFigures)
{
    List.SetSupportAttrs(true);
    for (int I = 0; I < 4; ++I)
        List.GetItem(I)->SetFigureAttrs("#" + std::to_string(I));
    List.Sort([](TFigure* A, TFigure* B) { return B->Bounds().Xmin < A->Bounds().Xmin ? -1 : 1; });
    EXPECT_EQ(List.Figures(), (std::vector<TFigure*>{Before[3], Before[2], Before[1], Before[0]}));
    ExpectIndicesArePositions();
    // Attributes belong to the figure, not to the position: Before[3] now stands first and still
    // has "#3".
    EXPECT_EQ(Before[3]->GetFigureAttrs(), "#3");
    EXPECT_EQ(Before[0]->GetFigureAttrs(), "#0");

    // A null comparison must be accepted. This runs before the list turns read-only, where a sort
    // has to raise.
    List.Sort(nullptr);
    List.SetReadOnly(true);
    EXPECT_THROW(List.Sort([](TFigure*, TFigure*) { return 0; }), Exception);
}

TEST_F(FigureSetTest, FigureFreedDirectlyLeavesItsSet)
{
    Before[1]->SetSelected(true);
    // Nobody tells the list beforehand, so the figure's destruction itself has to take it out of
    // the list, the selection and the spatial index and have the rest renumbered.
    delete Before[1];
    EXPECT_EQ(List.Figures(), (std::vector<TFigure*>{Before[0], Before[2], Before[3]}));
    ExpectIndicesArePositions();
    EXPECT_EQ(List.SelectedCount(), 0);
    TFigurePack Found;
    List.SpatialIndex().FindFiguresAt(ModelRect(-100, -100, 100, 100), &Found, nullptr, nullptr);
    EXPECT_EQ(Found.Count(), 3);
}

TEST_F(FigureSetTest, SetDependentFigureOperations)
{
    // With true the copy joins the set of its source, here as the fifth figure at index 4; the
    // copy made with false in the figure tests stays free.
    TFigure* Copy = Before[0]->Clone(true);
    EXPECT_EQ(List.Count(), 5);
    EXPECT_EQ(Copy->Index(), 4);
    EXPECT_EQ(Copy->Bounds().Xmax, 1);
    EXPECT_EQ(Base.Undo().GetUndoCaption(0), "Создание копии фигуры");

    Copy->Delete();
    EXPECT_EQ(List.Count(), 4);

    EXPECT_TRUE(Before[0]->CanModify());
    List.SetReadOnly(true);
    // The figure's own read-only flag was never set; the flag of its set is enough to forbid
    // changes and updates.
    EXPECT_FALSE(Before[0]->CanModify());
    EXPECT_THROW(Before[0]->BeginUpdate(TUndoCaption("x")), Exception);
    // Without attribute support the getter answers an empty text instead of raising.
    EXPECT_EQ(Before[0]->GetFigureAttrs(), "");
}

// -- Errors -------------------------------------------------------------------------

// An editable set that supplies no storage.
class TBareSet : public TEditableFigureSet {
public:
    TBareSet() : TEditableFigureSet(nullptr) {}
    int Count() const override { return 1; }
    TFigure* GetItem(int) const override { return nullptr; }
    using TEditableFigureSet::DoClear;
    using TEditableFigureSet::DoDelete;
    using TEditableFigureSet::DoExchange;
    using TEditableFigureSet::DoMove;
};

// A set that refuses every change.
class TFixedSet : public TFigureSet {
public:
    TFixedSet() : TFigureSet(nullptr) {}
    // One rather than zero: EdgeCases shows that clearing an empty list raises nothing even when
    // read-only, and Clear has to raise here.
    int Count() const override { return 1; }
    TFigure* GetItem(int) const override { return nullptr; }
};

TEST_F(FigureSetTest, ErrorTexts)
{
    TBoxList ReadOnly;
    // The box goes in first, since a read-only list refuses to add.
    ReadOnly.AddBox(0, 0, 1, 1);
    ReadOnly.SetReadOnly(true);
    TBoxList Other;
    // Belongs to another list, while Free below belongs to none; both have to be refused as not in
    // List.
    TFigure* Stranger = Other.AddBox(0, 0, 1, 1);
    TBoxList NoClass;
    NoClass.SetFigureClass(nullptr);
    TBareSet Bare;
    TFixedSet Fixed;
    TAffineConvertor Shift(1, 0, 1, 0, 1, 0);
    TBoxFigure Free(nullptr);

    const std::vector<std::pair<std::function<void()>, std::string>> Cases = {
        {[&] { ReadOnly.Add(); }, SFigureSetReadOnly},
        {[&] { ReadOnly.Delete(0); }, SFigureSetReadOnly},
        {[&] { ReadOnly.Move(0, 1); }, SFigureSetReadOnly},
        {[&] { ReadOnly.Exchange(0, 1); }, SFigureSetReadOnly},
        {[&] { ReadOnly.Clear(); }, SFigureSetReadOnly},
        {[&] { ReadOnly.SetCount(3); }, SFigureSetReadOnly},
        {[&] { ReadOnly.TransformCoordinates(ReadOnly.First(), Shift); }, SFigureSetReadOnly},
        {[&] { ReadOnly.SetFieldData(nullptr, nullptr, nullptr); }, SFigureSetReadOnly},
        {[&] { Fixed.Clear(); }, SFigureSetReadOnly},
        {[&] { Fixed.Add(); }, SFigureSetReadOnly},
        {[&] { Fixed.Remove(&Free); }, SFigureSetReadOnly},
        {[&] { Fixed.Move(0, 1); }, SFigureSetReadOnly},
        {[&] { Fixed.Exchange(0, 1); }, SFigureSetReadOnly},
        {[&] { Fixed.TransformCoordinates(&Free, Shift); }, SFigureSetReadOnly},
        {[&] { List.Remove(Stranger); }, SFigureNotInSet},
        {[&] { List.Remove(&Free); }, SFigureNotInSet},
        {[&] { NoClass.Add(); }, SFigureClassNotSet},
        {[&] { Bare.Add(&Free); }, SDoAddNotImplemented},
        {[&] { Bare.DoClear(); }, SDoClearNotImplemented},
        {[&] { Bare.DoMove(0, 1); }, SDoMoveNotImplemented},
        {[&] { Bare.DoExchange(0, 1); }, SDoExchangeNotImplemented},
        {[&] { Bare.DoDelete(0); }, SDoDeleteNotImplemented},
        {[&] { List.CreateAttrStorages(); }, SFigureAttrsNotSupported},
        {[&] { List.GetItem(4); }, "List index out of bounds (4)"},
    };
    for (std::size_t I = 0; I < Cases.size(); ++I) {
        SCOPED_TRACE(I);
        try {
            Cases[I].first();
            // Reached only when the call returned normally. The failure is recorded and the loop
            // goes on, so one bad row doesn't hide the others.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), Cases[I].second);
        }
    }
    // The rows aimed at List worked on the fixture's own boxes, and a refused call must not have
    // changed them.
    EXPECT_EQ(List.Figures(), Before);
}

// -- Selection ------------------------------------------------------------------------

struct TSelectionCase {
    const char* Name;
    std::function<void(TBoxList&, TBoxBase&)> Act;
    // The number selected after Act, which starts with figures 0 and 1 selected.
    int Count;
};

TEST_F(FigureSetTest, SelectionFollowsFlagsAndRemovals)
{
    const TSelectionCase Cases[] = {
        {"hide a selected", [](TBoxList& L, TBoxBase&) { L.GetItem(0)->SetVisible(false); }, 1},
        {"select a hidden",
         [](TBoxList& L, TBoxBase&) {
             L.GetItem(2)->SetVisible(false);
             // The flag is set, but a hidden figure must not count, so the total stays at 2.
             L.GetItem(2)->SetSelected(true);
         },
         2},
        {"show a hidden selected",
         [](TBoxList& L, TBoxBase&) {
             L.GetItem(2)->SetVisible(false);
             L.GetItem(2)->SetSelected(true);
             // Once shown again, the figure counts by the flag it kept: 0, 1 and 2 make 3.
             L.GetItem(2)->SetVisible(true);
         },
         3},
        {"remove a selected", [](TBoxList& L, TBoxBase&) { L.Delete(1); }, 1},
        {"remove and undo",
         [](TBoxList& L, TBoxBase& B) {
             L.Delete(1);
             // The selection has to return with the figure: the count goes from 2 to 1 and back to
             // 2.
             B.Undo().Undo(1);
         },
         2},
        {"remove while locked",
         [](TBoxList& L, TBoxBase& B) {
             B.Undo().Lock();
             // Freed at once because of the lock; a cache that still listed the figure would hold
             // a dangling pointer.
             L.Delete(0);
             B.Undo().Unlock();
         },
         1},
        {"count down", [](TBoxList& L, TBoxBase&) { L.SetCount(1); }, 1},
        {"clear", [](TBoxList& L, TBoxBase&) { L.Clear(); }, 0},
        {"clear while loading",
         [](TBoxList& L, TBoxBase&) {
             L.SetLoading(true);
             L.Clear();
             L.SetLoading(false);
         },
         0},
        {"unselect all", [](TBoxList& L, TBoxBase&) { L.UnselectAll(); }, 0},
        {"select all", [](TBoxList& L, TBoxBase&) { L.SelectAll(); }, 4},
    };
    for (const TSelectionCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TBoxBase Own;
        TBoxList& L = Own.List();
        for (int I = 0; I < 4; ++I)
            L.AddBox(I, I, I + 1, I + 1);
        L.GetItem(0)->SetSelected(true);
        L.GetItem(1)->SetSelected(true);
        ASSERT_NE(L.Selected(), nullptr); // the cache exists from here on

        Case.Act(L, Own);
        EXPECT_EQ(L.SelectedCount(), Case.Count);
        // Selected() may be null when nothing is selected, which counts as 0. Comparing the cached
        // pack with the same number exposes a cache that missed the edit.
        const int Cached = L.Selected() ? L.Selected()->Count() : 0;
        EXPECT_EQ(Cached, Case.Count);
        // Reads every cached figure: AddressSanitizer sees a freed one.
        const TModelRect Bounds = L.SelectedBounds();
        if (Case.Count == 0) {
            EXPECT_EQ(Bounds.Xmin, EmptyModelRect.Xmin);
        }
    }
}

TEST_F(FigureSetTest, SelectedBoundsUniteTheSelectedFigures)
{
    EXPECT_EQ(List.Selected(), nullptr);
    EXPECT_EQ(List.SelectedBounds().Xmax, EmptyModelRect.Xmax);
    Before[0]->SetSelected(true);
    Before[2]->SetSelected(true);
    const TModelRect R = List.SelectedBounds();
    EXPECT_EQ(R.Xmin, 0);
    EXPECT_EQ(R.Ymax, 3);
    // Moves a figure that is already selected. The boxes now end at 1, 6 and 4, so the union ends
    // at 6; bounds remembered from before the move would end at 4.
    static_cast<TBoxFigure*>(Before[2])->SetBox(5, 5, 6, 6);
    Before[3]->SetSelected(true);
    EXPECT_EQ(List.SelectedBounds().Xmax, 6);
}

// -- Set-level operations ---------------------------------------------------------------

TEST_F(FigureSetTest, TransformCoordinatesShowsProgress)
{
    // Starts at -1, so that a begin that never came can't pass for a count.
    int Total = -1;
    ProgressService().OnProgressBegin = [&](int Count, const std::string&, bool) { Total = Count; };
    auto Figures = List.CreateFigurePack();
    // X becomes 1*X + 0*Y + 10 and Y stays, which takes the Xmin of box 3 from 3 to 13.
    TAffineConvertor Shift(1, 0, 10, 0, 1, 0);
    List.TransformCoordinates(*Figures, Shift);
    // The handler writes to the local Total, so it has to come off before the test ends.
    ProgressService().OnProgressBegin = nullptr;

    EXPECT_EQ(Total, 4);
    // Level 0 means that the begin was matched by an end. It is read again after the refused call,
    // because an exception must not leave the progress open.
    EXPECT_EQ(ProgressService().Level(), 0);
    EXPECT_EQ(Before[3]->Bounds().Xmin, 13);

    List.SetReadOnly(true);
    EXPECT_THROW(List.TransformCoordinates(*Figures, Shift), Exception);
    EXPECT_EQ(ProgressService().Level(), 0);
}

TEST_F(FigureSetTest, TagsAndExtraction)
{
    Before[1]->SetVisible(false);
    List.SetAllTags(7);
    // True limits the call to visible figures: 7 went to all four, 3 goes to all but the hidden
    // Before[1].
    List.SetAllTags(3, true);
    EXPECT_EQ(Before[1]->Tag(), 7);
    EXPECT_EQ(Before[0]->Tag(), 3);
    int Seen = 0;
    // Data comes back to the filter untyped and leads to Seen, which is 0, so figure 0 alone takes
    // the tag 5.
    List.SetAllTags(
        5, [](TFigure* F, void* Data) { return F->Index() == *static_cast<int*>(Data); }, &Seen);
    EXPECT_EQ(Before[0]->Tag(), 5);
    List.SetAllTags(9, TFigureFilterMethod([](TFigure* F) { return F->Index() == 3; }));
    EXPECT_EQ(Before[3]->Tag(), 9);
    EXPECT_EQ(Before[2]->Tag(), 3);

    EXPECT_EQ(List.CreateFigurePack()->Count(), 4);
    List.ExtractFigureList(nullptr);
    EXPECT_EQ(List.First(), Before[0]);
    EXPECT_EQ(List.Last(), Before[3]);
}

TEST_F(FigureSetTest, ModifiedReachesTheBase)
{
    // The fixture's adds have marked the list and the base as modified, so both marks are reset
    // before anything is measured.
    List.SetModified(false);
    Base.SetModified(false);
    // A tag must not mark the set as modified, whereas the selection below must mark both set and
    // base.
    Before[0]->SetTag(1);
    EXPECT_FALSE(List.Modified());
    Before[0]->SetSelected(true);
    EXPECT_TRUE(List.Modified());
    EXPECT_TRUE(Base.Modified());
}

// Marking many figures at once reaches the base in one report, where a
// SetShadow for each would send one each; figures the short way cannot take
// (recorded for undo, in an update of their own, of no set) go SetShadow's
// way and keep its undo and its reports.
TEST_F(FigureSetTest, ShadowsSetTogetherReportOnce)
{
    struct TCounter : IFigureBaseEvents {
        TUndoManager* GetUndoManager() override { return nullptr; }
        void FigureBaseChanged(TFigureBase*, TFiguresChanges Changes) override
        {
            // Adds 1 for a report that carries fctShadow, whatever other bits come with it.
            Reports += (Changes & fctShadow) != 0;
        }
        int Reports = 0;
    };
    TCounter Counter;
    TBoxBase Own(1, &Counter);
    TBoxList& L = Own.List();
    for (int I = 0; I < 4; ++I)
        L.AddBox(I, I, I + 1, I + 1);
    Own.Undo().Clear();
    L.SetModified(false);
    const std::vector<TFigure*> All = L.Figures();
    auto Shadows = [&All] {
        std::vector<bool> Flags;
        for (TFigure* F : All)
            Flags.push_back(F->GetShadow());
        return Flags;
    };

    // Under the lock nothing is recorded, which opens the short way: four marks change and one
    // report goes out.
    Own.Undo().Lock();
    L.SetShadows(All, true);
    EXPECT_EQ(Shadows(), std::vector<bool>(4, true));
    EXPECT_EQ(Counter.Reports, 1);
    EXPECT_TRUE(L.Modified());
    L.SetShadows(All, true);
    EXPECT_EQ(Counter.Reports, 1) << "nothing changed, nothing to report";

    // A figure in an update reports when its update closes.
    All[0]->BeginUpdate("Правка");
    // Takes figures 0 and 1. Figure 1 changes the short way and is reported now, as number 2;
    // figure 0 is inside an update, so its report follows with EndUpdate as number 3.
    L.SetShadows(std::span(All).first(2), false);
    EXPECT_EQ(Counter.Reports, 2);
    All[0]->EndUpdate();
    EXPECT_EQ(Counter.Reports, 3);
    EXPECT_EQ(Shadows(), (std::vector<bool>{false, false, true, true}));
    Own.Undo().Unlock();
    // The lock covered everything so far, so the records counted below come from the next call
    // alone.
    EXPECT_EQ(Own.Undo().GetUndoCount(), 0);

    // Recorded: undo gives every figure its old mark back.
    L.SetShadows(All, true);
    EXPECT_EQ(Shadows(), std::vector<bool>(4, true));
    // Undoes however many records the call made. Figures 2 and 3 were marked already, so 0 and 1
    // are the ones that have to go back.
    Own.Undo().Undo(Own.Undo().GetUndoCount());
    EXPECT_EQ(Shadows(), (std::vector<bool>{false, false, true, true}));

    TBoxFigure Free(nullptr);
    TFigure* const Alone[] = {&Free};
    L.SetShadows(Alone, true);
    EXPECT_TRUE(Free.GetShadow());
}

} // namespace
} // namespace ovl::test
