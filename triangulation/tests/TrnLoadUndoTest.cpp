// Undo and redo around loads: the history before a load stays usable, and
// every state comes back byte for byte.

#include "figures/FigureView.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/TestFolder.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnCutting.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/tests/TrnFileSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// A built surface over a Size x Size grid with a line, a region and a
// modifier; Lift moves every height, so that two files differ throughout.
TBytes BuiltFile(int Size, double Lift)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    for (int i = 0; i < Size; ++i)
        for (int j = 0; j < Size; ++j) {
            TModelPoint Pos{i * 20.0, j * 20.0};
            T.AddSource(Pos, Lift + i + j, 0, false);
        }
    // With Size 6 the grid runs from 0 to 100, so Far is 100, the line goes from (10, 10) to (90,
    // 50) and the region spans 30 to 70 both ways.
    const double Far = (Size - 1) * 20.0;
    const TModelPoint Line[] = {{10, 10}, {Far - 10, Far / 2}};
    const double LineZ[] = {Lift + 7, Lift + 7};
    T.AddPolyline(Line, false, 0, LineZ);
    const TModelPoint Region[] = {{30, 30}, {30, Far - 30}, {Far - 30, Far - 30}, {Far - 30, 30}};
    T.AddPolygon(Region, Lift + 5, {});
    const TModelPoint Painter[] = {{15, 15}, {25, 35}};
    T.AddModifier(Painter, tmkPainter, clRed);
    T.Build(false);
    // The saved bytes have to hold a built model, because Play expects Built() right after loading
    // them.
    EXPECT_TRUE(T.Built());
    return Saved(T);
}

// Built on the first call and kept for the run. Steps store the address of these bytes, so they
// must outlive every history that uses them. Holds 36 sources with heights from 0 to 10.
const TBytes& FileA()
{
    static const TBytes Bytes = BuiltFile(6, 0);
    return Bytes;
}

const TBytes& FileB()
{
    // Holds 16 sources with heights from 100 to 106, out of reach of the heights in FileA.
    static const TBytes Bytes = BuiltFile(4, 100);
    return Bytes;
}

// The old format: four source points, rebuilt after reading.
const TBytes& OldFile()
{
    static const TBytes Bytes = [] {
        TBytes B;
        // Appends the raw memory of V, so the type of the argument fixes the width of the field.
        // That is why counts are cast: an uncast Signature.size() would take 8 bytes on a 64-bit
        // build instead of 4.
        auto Put = [&B](const auto& V) {
            const auto* P = reinterpret_cast<const std::uint8_t*>(&V);
            B.insert(B.end(), P, P + sizeof V);
        };
        const std::string Signature = TrnOldFileSignature;
        Put(static_cast<std::int32_t>(Signature.size()));
        B.insert(B.end(), Signature.begin(), Signature.end());
        Put(std::int32_t(3));
        Put(std::uint8_t(1));
        B.resize(B.size() + 32 + 32 + 16);
        Put(std::int32_t(4));
        // Three doubles for each of the four points, x, y and z: (0, 0, 1), (10, 0, 2), (0, 10, 3)
        // and (10, 10, 4).
        for (double V : {0., 0., 1., 10., 0., 2., 0., 10., 3., 10., 10., 4.})
            Put(V);
        Put(std::int32_t(0));
        Put(std::int32_t(0));
        return B;
    }();
    return Bytes;
}

// One step of a history. Edits and loads are undo steps; a refused load is
// none.
struct TStep {
    // The kind decides what Play expects. Edit, ModelEdit, LoadFile and CutLoad add one state;
    // FailedModelEdit and RefusedLoad must leave content and both stacks as they were; Undo and
    // Redo move between states already recorded.
    enum TKind {
        Edit,
        ModelEdit,
        FailedModelEdit,
        LoadFile,
        CutLoad,
        RefusedLoad,
        Undo,
        Redo
    } Kind;
    std::string Name;
    // Set for the three edit kinds and called without a null check, so such a step must supply it.
    std::function<void(TTriangulation&)> Do = nullptr;
    // Not owned. Set for LoadFile and CutLoad, and dereferenced by Play after the step was made,
    // so it must point to bytes that stay alive.
    const TBytes* File = nullptr;
    int Count = 1;
    /// A load writes the file's bytes back as read.
    bool SameBytes = true;
};

TStep Edit(std::string Name, std::function<void(TTriangulation&)> Do)
{
    return {TStep::Edit, std::move(Name), std::move(Do)};
}
// The model alone changes in place: undo puts back its built state too.
TStep Boundary()
{
    return {TStep::ModelEdit, "boundary", [](TTriangulation& T) {
                // The polygon is held here for the length of the call; IncrementalAddBoundary gets
                // just the raw pointer.
                auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(
                    TModelPointDynArray{{5, 5}, {10, 95}, {95, 90}, {90, 10}});
                IncrementalAddBoundary(T, Polygon.get());
            }};
}
// A point without a place on the grid fails the build midway.
TStep FailedBoundary()
{
    return {TStep::FailedModelEdit, "failed boundary", [](TTriangulation& T) {
                auto Polygon = TShapeMultipart::CreateNew<TShapePolygon>(
                    TModelPointDynArray{{10, 10}, {std::nan(""), 50}, {90, 90}, {90, 10}});
                // The exception is caught here, so the step ends normally and Play goes on to
                // check that the failed build left neither changed content nor an undo step.
                EXPECT_THROW(IncrementalAddBoundary(T, Polygon.get()), Exception);
            }};
}
// Keeps the address of File, not a copy: pass FileA() or FileB(), never a temporary.
TStep LoadOf(const TBytes& File, std::string Name)
{
    return {TStep::LoadFile, "load " + Name, nullptr, &File};
}
TStep OldLoad()
{
    TStep Step{TStep::LoadFile, "load the old format", nullptr, &OldFile()};
    // Saving does not give the old format back, so Play skips the comparison with the file and
    // takes what Saved returns as the expected state.
    Step.SameBytes = false;
    return Step;
}
TStep CutLoadOf(const TBytes& File)
{
    // Takes the whole file; Play cuts off the end in its own copy, leaving the shared bytes
    // intact.
    return {TStep::CutLoad, "cut load", nullptr, &File};
}
TStep RefusedLoad()
{
    return {TStep::RefusedLoad, "refused load"};
}
TStep Undo(int Count)
{
    return {TStep::Undo, "undo " + std::to_string(Count), nullptr, nullptr, Count};
}
TStep Redo(int Count)
{
    return {TStep::Redo, "redo " + std::to_string(Count), nullptr, nullptr, Count};
}

// The edits: each is one undo step, and those on existing elements keep
// the element itself in their record.
TStep AddSource()
{
    return Edit("add source", [](TTriangulation& T) {
        TModelPoint Pos{33, 44};
        T.AddSource(Pos, 9, 5, false);
    });
}
TStep MoveSource()
{
    return Edit("move source", [](TTriangulation& T) { T.SetSourceDbl(0, 8, 1, 2, 3, false); });
}
TStep RemoveSource()
{
    return Edit("remove source",
                [](TTriangulation& T) { T.GetSources().Remove(T.GetSources().SourceAt(0)); });
}
TStep AddLine()
{
    return Edit("add line", [](TTriangulation& T) {
        const TModelPoint Line[] = {{0, 0}, {50, 60}, {70, 10}};
        T.AddPolyline(Line, true, 4, {});
    });
}
TStep EditLine()
{
    // Works on the line at index 0, so a history must have one at this point. The same goes for
    // the other steps that change an existing element: a source, a region or a modifier has to
    // come from an earlier step or load.
    return Edit("edit line", [](TTriangulation& T) {
        T.GetBreaks().BreakAt(0)->SetPointXY(0, {3, 4});
    });
}
TStep AddRegion()
{
    return Edit("add region", [](TTriangulation& T) {
        const TModelPoint Region[] = {{0, 0}, {0, 40}, {40, 40}, {40, 0}};
        T.AddPolygon(Region, 2, {});
    });
}
TStep RecolourRegion()
{
    return Edit("recolour region",
                [](TTriangulation& T) { T.GetAreas().AreaAt(0)->SetColor(clBlue); });
}
TStep AddModifier()
{
    return Edit("add modifier", [](TTriangulation& T) {
        const TModelPoint Cut[] = {{5, 5}, {45, 25}};
        T.AddModifier(Cut, tmkCutter, clGreen);
    });
}
TStep MoveModifier()
{
    return Edit("move modifier", [](TTriangulation& T) {
        T.GetModifiers().ModifierAt(0)->SetPoint(1, {7, 8});
    });
}

// Bytes as they stand once an edit of the input dropped the built state of
// the model they hold (an edit's undo changes the input again).
TBytes Unbuilt(const TBytes& Bytes)
{
    // A separate triangulation without an owner, so working out the expected bytes does not touch
    // the history under test.
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    Load(T, Bytes);
    T.Invalidate();
    return Saved(T);
}

// Plays Steps on a triangulation with a document's undo manager, keeping
// the bytes every state must have: after each step the content and both
// stack depths are checked; at the end the whole history is undone and
// redone, state by state, twice.
void Play(const std::vector<TStep>& Steps)
{
    struct TState {
        TBytes Bytes;
        bool ByEdit = false; // reached by an edit, not a load
    };
    // Declared before T, and so destroyed after it: T is given a pointer to this owner.
    TDocumentOwner Owner;
    TUndoManager& Manager = Owner.Manager;
    TTriangulation T(&Owner);
    T.SetUseProgress(false);
    // States from the start up to the current one, which is at the back. The first is the empty
    // triangulation, which no undo step leads to, hence the minus one in Check.
    std::vector<TState> Done{{Saved(T)}};
    // States that were undone, with the next one to redo at the back. After three edits and a load
    // Done holds 5 states and Undone none; after Undo(4) they hold 1 and 4.
    std::vector<TState> Undone;
    auto Check = [&] {
        EXPECT_EQ(Saved(T), Done.back().Bytes);
        EXPECT_EQ(Manager.GetUndoCount(), static_cast<int>(Done.size()) - 1);
        EXPECT_EQ(Manager.GetRedoCount(), static_cast<int>(Undone.size()));
    };
    // Records the state a new step led to. Undone is cleared because a new step must drop whatever
    // could still be redone.
    auto Stepped = [&](bool ByEdit) {
        Done.push_back({Saved(T), ByEdit});
        Undone.clear();
    };
    // Moves the current state over to Undone. If an edit had led to it, undoing changes the input
    // again and the state below loses its built part, so its expected bytes are rewritten for
    // good: load A, move a source, undo, and the result must match A invalidated, not A itself.
    // Undoing a load or a model edit must give the earlier bytes exactly.
    auto UndoOne = [&] {
        Manager.Undo(1);
        Undone.push_back(std::move(Done.back()));
        Done.pop_back();
        if (Undone.back().ByEdit)
            Done.back().Bytes = Unbuilt(Done.back().Bytes);
    };
    // Expects the bytes the state had when it was undone, including any rewriting by UndoOne.
    // Undone must not be empty.
    auto RedoOne = [&] {
        Manager.Redo(1);
        Done.push_back(std::move(Undone.back()));
        Undone.pop_back();
    };
    // A step that raises ends the case with its name; the next case runs.
    std::string Where;
    auto Perform = [&](const TStep& Step) {
        switch (Step.Kind) {
        case TStep::Edit:
        case TStep::ModelEdit:
            Step.Do(T);
            // Both kinds run alike; the flag is what makes a later undo expect an unbuilt state
            // below an Edit, but an untouched one below a ModelEdit.
            Stepped(Step.Kind == TStep::Edit);
            break;
        case TStep::FailedModelEdit:
            Step.Do(T);
            break;
        case TStep::LoadFile:
            Load(T, *Step.File);
            if (Step.SameBytes) {
                EXPECT_EQ(Saved(T), *Step.File);
            }
            EXPECT_TRUE(T.Built());
            Stepped(false);
            break;
        case TStep::CutLoad: {
            TBytes Cut = *Step.File;
            // Losing the last 3 bytes lets the signature pass and makes the load fail later, after
            // the old content has been given up. Unlike a refused load, this one therefore counts
            // as an undo step.
            Cut.resize(Cut.size() - 3);
            EXPECT_THROW(Load(T, Cut), ETrnFileError);
            // Left empty; its step keeps what stood before.
            EXPECT_EQ(T.GetSources().Count() + T.GetBreaks().Count() + T.GetNodes().Count(), 0);
            Stepped(false);
            break;
        }
        case TStep::RefusedLoad:
            // These bytes fail at the signature. No state is recorded, so Check also demands that
            // steps waiting to be redone survive the refusal.
            EXPECT_THROW(Load(T, TBytes{'P', 'K', 3, 4, 20, 0, 0, 0}), ETrnInvalidSignature);
            break;
        case TStep::Undo:
            for (int i = 0; i < Step.Count; ++i)
                UndoOne();
            break;
        case TStep::Redo:
            for (int i = 0; i < Step.Count; ++i)
                RedoOne();
            break;
        }
    };
    try {
        for (const TStep& Step : Steps) {
            // The assignment is deliberate: the trace is gone by the time the handler below runs,
            // while Where still names the step.
            SCOPED_TRACE(Where = Step.Name);
            Perform(Step);
            Check();
        }
        // The second round goes through records that undo and redo have already swapped once,
        // which shows that a pass does not wear them out.
        for (int Round = 0; Round < 2; ++Round) {
            SCOPED_TRACE(Where = Round == 0 ? "undo all" : "undo all again");
            while (Done.size() > 1) {
                UndoOne();
                Check();
            }
            // Also redoes states that the steps themselves left undone, so a case ending in
            // Undo(2) still gets to its last state.
            while (!Undone.empty()) {
                RedoOne();
                Check();
            }
        }
    } catch (const std::exception& E) {
        ADD_FAILURE() << Where << " raised: " << E.what();
    }
}

TEST(TrnLoadUndo, HistoriesAroundLoads)
{
    // Undo and Redo counts must fit the history, since UndoOne and RedoOne do not check for an
    // empty stack. In the second case 8 steps are made; Undo(7) leaves 1, Redo(3) gives 4, Undo(1)
    // gives 3 and Redo(5) returns to 8, with file B loaded.
    const struct {
        const char* Name;
        std::vector<TStep> Steps;
    } Cases[] = {
        {"three edits, a load, undo back through them",
         {AddSource(), AddLine(), AddRegion(), LoadOf(FileA(), "A"), Undo(4), Redo(4)}},
        {"edits of every kind of element before a load",
         {LoadOf(FileA(), "A"), MoveSource(), EditLine(), RecolourRegion(), MoveModifier(),
          RemoveSource(), AddModifier(), LoadOf(FileB(), "B"), Undo(7), Redo(3), Undo(1), Redo(5)}},
        {"load undone and redone several times",
         {AddSource(), AddModifier(), LoadOf(FileA(), "A"), Undo(1), Redo(1), Undo(1), Redo(1),
          Undo(3), Redo(3)}},
        {"edits after the load, undone back through it",
         {AddSource(), LoadOf(FileA(), "A"), MoveSource(), EditLine(), AddRegion(), Undo(5),
          Redo(2), Undo(1), Redo(4)}},
        {"a load over a loaded model",
         {LoadOf(FileA(), "A"), EditLine(), LoadOf(FileB(), "B"), RecolourRegion(),
          LoadOf(FileA(), "A"), Undo(5), Redo(5), Undo(2)}},
        {"a new edit after undoing a load drops the loaded content",
         {AddSource(), LoadOf(FileA(), "A"), EditLine(), Undo(2), AddLine(), EditLine(), Undo(3),
          Redo(1)}},
        {"a cut file leaves it empty, the history before it usable",
         {AddSource(), MoveSource(), AddLine(), CutLoadOf(FileA()), Undo(1), EditLine(), Undo(4),
          Redo(4)}},
        {"a cut file over a loaded model",
         {LoadOf(FileA(), "A"), RecolourRegion(), CutLoadOf(FileB()), Undo(2), Redo(2)}},
        {"a model edit between input edits and loads",
         {AddSource(), LoadOf(FileA(), "A"), MoveSource(), Boundary(), EditLine(),
          LoadOf(FileB(), "B"), Undo(5), Redo(2), Boundary(), Undo(4), Redo(4)}},
        {"a failed model edit keeps the history",
         {LoadOf(FileA(), "A"), RecolourRegion(), FailedBoundary(), Undo(1), Boundary(),
          FailedBoundary(), Undo(2), Redo(2)}},
        {"the old format", {AddSource(), AddLine(), OldLoad(), MoveSource(), Undo(3), Redo(3)}},
        {"a refused file changes nothing and adds no step",
         {AddSource(), MoveSource(), RefusedLoad(), Undo(1), RefusedLoad(), Redo(1)}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Play(C.Steps);
    }
}

TModelPoint Corner(TFigure& Figure)
{
    const TModelRect Bounds = Figure.Bounds();
    return {Bounds.Xmin, Bounds.Ymax};
}

TEST(TrnLoadUndo, UndoPutsBackTheSameElementsAndTheirBookkeeping)
{
    TDocumentOwner Owner;
    TTriangulation T(&Owner);
    T.SetUseProgress(false);
    Load(T, FileA());
    // Plain addresses, not owned. They are compared to show that undo brings back the very same
    // objects rather than equal copies.
    struct TElements {
        TFigure* Source;
        TFigure* Line;
        TFigure* Node;
        TFigure* Triangle;
    };
    auto ElementsOf = [&T] {
        return TElements{T.GetSources().GetItem(0), T.GetBreaks().GetItem(0),
                         T.GetNodes().GetItem(0), T.GetTriangles().GetItem(0)};
    };
    auto Nearest = [&T](const TModelPoint& At) {
        return T.GetSources().SpatialIndex().FindNearestFigureAt(At, 1e-6, nullptr, nullptr);
    };
    // Reads through E, so call it just when those elements are back in T. Selected is the count
    // expected among sources and among lines alike, which is why the test selects one of each.
    auto Expect = [&](const TElements& E, int Selected) {
        EXPECT_EQ(T.GetSources().GetItem(0), E.Source);
        EXPECT_EQ(T.GetBreaks().GetItem(0), E.Line);
        EXPECT_EQ(T.GetNodes().GetItem(0), E.Node);
        EXPECT_EQ(T.GetTriangles().GetItem(0), E.Triangle);
        EXPECT_EQ(E.Source->FigureSet(), &T.GetSources());
        EXPECT_EQ(T.GetSources().SelectedCount(), Selected);
        EXPECT_EQ(T.GetBreaks().SelectedCount(), Selected);
        EXPECT_EQ(Nearest(Corner(*E.Source)), E.Source);
    };
    const TElements Old = ElementsOf();
    Old.Source->SetSelected(true);
    Old.Line->SetSelected(true);
    // Taken before the load, while the source is still in the set. Until the undo, Old.Source is
    // compared but not read.
    const TModelPoint OldAt = Corner(*Old.Source);
    // Shows that the index finds the source before the load; without this the inequality after the
    // load would prove nothing.
    ASSERT_EQ(Nearest(OldAt), Old.Source);

    Load(T, FileB());
    const TElements New = ElementsOf();
    EXPECT_EQ(T.GetSources().SelectedCount(), 0);
    // Both files have a source at (0, 0), so what counts is which object the index returns, not
    // whether it finds one.
    EXPECT_NE(Nearest(OldAt), Old.Source);
    for (int Round = 0; Round < 2; ++Round) {
        Owner.Manager.Undo(1);
        Expect(Old, 1);
        Owner.Manager.Redo(1);
        Expect(New, 0);
    }
}

TEST(TrnLoadUndo, TheStepWeighsTheElementsItKeeps)
{
    // The kept elements count against the manager's memory limit like any
    // other undo data: over a small limit the older steps go, the load's
    // own step stays whole.
    TDocumentOwner Owner;
    Owner.Manager.SetMemoryLimit(2 * MinUndoMemoryLimit);
    TTriangulation T(&Owner);
    T.SetUseProgress(false);
    TModelPoint Pos{1, 2};
    T.AddSource(Pos, 3, 0, false);
    Load(T, FileA());
    // This load replaces a single source, so its step is light and both steps fit under the limit.
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 2);
    Load(T, FileB());
    // One step is left, yet usage is above half the limit: the elements of file A are being
    // counted, not just a small record of the load.
    EXPECT_GT(Owner.Manager.GetMemoryUsage(), MinUndoMemoryLimit);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    EXPECT_EQ(Saved(T), FileA());
}

TEST(TrnLoadUndo, ALoadOverAnUnreadFileKeepsTheFilesContent)
{
    TestFolder Dir;
    const std::string Name = Dir / "surface.trn";
    {
        // The block ends the writing triangulation before the file is opened again.
        TTriangulation Source(nullptr);
        Load(Source, FileA());
        Source.SaveCopyTo(Name);
    }
    std::unique_ptr<TTriangulation> T = TTriangulation::CreateFromFile(Name);
    T->SetUseProgress(false);
    // There is no document owner here, so the triangulation needs its own manager, set before the
    // load for that load to be recorded.
    T->SetOwnUndoManager(true);
    // Neither setter may trigger reading; otherwise the load below would replace content already
    // in memory and the test would miss its case.
    EXPECT_FALSE(T->IsDataLoaded());
    Load(*T, FileB());
    T->UndoManager()->Undo(1);
    // The content of A was never asked for before the load, yet undo must produce it in full.
    EXPECT_EQ(Saved(*T), FileA());
    T->UndoManager()->Redo(1);
    EXPECT_EQ(Saved(*T), FileB());
}

} // namespace
} // namespace ovl::test
