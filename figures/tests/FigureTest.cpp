/*
 * Tests single figures outside any set: flags and the changes they report, updates that gather
 * reports, undo of the shadow, the compact stream with the copies and snapshots that rest on it,
 * polygon tests, and lookups that go by the nearest registered class. Small descendants of TFigure
 * give the base something to store, own or outline. TFigureOwner receives their reports and lends
 * its undo manager, and the fixture joins one figure to one such owner. The last tests cover
 * companion objects and the start-up of the unit.
 */
#include "figures/Figure.h"

#include "base/packs/NumberPacks.h"
#include "base/streams/PropertyIdCounter.h"
#include "base/streams/StreamHelpers.h"
#include "figures/FigureGui.h"
#include "figures/FigurePack.h"
#include "figures/FigureStartup.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ovl::test {
namespace {

// An owner with its own manager that logs what its figures report.
class TFigureOwner : public IFigureEvents {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(TFigure* Sender, TFigureChanges Changes) override
    {
        // Kept one by one instead of merged, so that tests can count the reports as well as read
        // their bits.
        Reports.push_back({Sender, Changes});
    }

    struct TReport {
        // Need not be the figure that was changed: a part reports through the figure that owns it.
        TFigure* Sender;
        TFigureChanges Changes;
    };
    TUndoManager Manager;
    std::vector<TReport> Reports;
};

// A figure with one point that it stores after the base's compact form.
class TPointFigure : public TFigure {
public:
    using TFigure::TFigure;
    static const TFigureClassInfo& StaticClass()
    {
        // One static record per class, so its address can serve as the identity that ClassType()
        // returns and the lookups compare.
        static const TFigureClassInfo Info("TPointFigure", &TFigure::StaticClass(),
                                           ConstructorOf<TPointFigure>(), sizeof(TPointFigure));
        return Info;
    }
    // Each descendant needs its own override. Class checks and clones go by this record, not by
    // the C++ type, so a class without one would pass for its parent.
    TFigureClass ClassType() const override { return &StaticClass(); }

    void TransformCoordinates(ICoordinateConvertor& Convertor) override
    {
        P = Convertor.Convert(P);
    }
    using TFigure::TransformCoordinates;
    void SaveToStream(TStream& S) override
    {
        // The base writes 8 bytes and the two doubles follow; loading has to read them in the same
        // order.
        TFigure::SaveToStream(S);
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
    }
    void LoadFromStream(TStream& S) override
    {
        TFigure::LoadFromStream(S);
        // Set directly, without reporting fctXY, which is why the assign test sees fctVisible
        // alone.
        P.X = ReadStreamDouble(S);
        P.Y = ReadStreamDouble(S);
    }
    void OwnPointObjectsChanged() override { ++PointHooks; }
    void OwnPartObjectsChanged() override { ++PartHooks; }

    TModelPoint P{0, 0};
    int PointHooks = 0;
    int PartHooks = 0;

protected:
    TModelRect GetBounds() override { return {P.X, P.Y, P.X, P.Y}; }
};

// Descendants for the class-dependent operations.
class TOtherFigure : public TPointFigure {
public:
    using TPointFigure::TPointFigure;
    static const TFigureClassInfo& StaticClass()
    {
        static const TFigureClassInfo Info("TOtherFigure", &TPointFigure::StaticClass(),
                                           ConstructorOf<TOtherFigure>(), sizeof(TOtherFigure));
        return Info;
    }
    TFigureClass ClassType() const override { return &StaticClass(); }
};

// Two steps below TPointFigure, so that a lookup has to climb past a class in between.
class TThirdFigure : public TOtherFigure {
public:
    using TOtherFigure::TOtherFigure;
    static const TFigureClassInfo& StaticClass()
    {
        static const TFigureClassInfo Info("TThirdFigure", &TOtherFigure::StaticClass(),
                                           ConstructorOf<TThirdFigure>(), sizeof(TThirdFigure));
        return Info;
    }
    TFigureClass ClassType() const override { return &StaticClass(); }
};

// A data object that counts the live instances.
class TCountedData : public TObject {
public:
    explicit TCountedData(int& ALive) : Live(ALive) { ++Live; }
    ~TCountedData() override { --Live; }
    // Refers to the test's own counter, which has to outlive each instance because the destructor
    // writes to it.
    int& Live;
};

std::vector<std::uint8_t> CompactBytes(TFigure& Figure)
{
    TBytesStream Stream;
    Figure.SaveToStream(Stream);
    return Stream.Bytes();
}

struct FigureTest : ::testing::Test {
    // Declared before Figure, so it exists when the figure is built and is destroyed after it.
    TFigureOwner Owner;
    TPointFigure Figure{&Owner};
};

// -- Flags and changes -----------------------------------------------------------

struct TFlagCase {
    const char* Name;
    std::function<void(TFigure&, bool)> Set;
    std::function<bool(const TFigure&)> Get;
    bool Initial;
    // The exact bits of the single report, or 0 when the setter must report nothing.
    TFigureChanges Change;
    bool RecordsUndo;
};

TEST_F(FigureTest, FlagSettersReportTheirChangeOnceAndOnlyShadowRecordsUndo)
{
    const TFlagCase Cases[] = {
        {"Selected", &TFigure::SetSelected, &TFigure::Selected, false, fctSelected, false},
        {"Visible", &TFigure::SetVisible, &TFigure::Visible, true, fctVisible, false},
        {"ReadOnly", &TFigure::SetReadOnly, &TFigure::ReadOnly, false, fctReadOnly, false},
        {"Shadow", &TFigure::SetShadow, &TFigure::GetShadow, false, fctShadow, true},
        {"OwnDataObject", &TFigure::SetOwnDataObject, &TFigure::OwnDataObject, false, 0, false},
        {"OwnPointObjects", &TFigure::SetOwnPointObjects, &TFigure::OwnPointObjects, false, 0,
         false},
        {"OwnPartObjects", &TFigure::SetOwnPartObjects, &TFigure::OwnPartObjects, false, 0, false},
    };
    for (const TFlagCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new owner for each row, so that reports and records of one flag don't show up under
        // the next.
        TFigureOwner CaseOwner;
        TPointFigure Subject(&CaseOwner);
        EXPECT_EQ(Case.Get(Subject), Case.Initial);

        Case.Set(Subject, Case.Initial); // unchanged: nothing at all
        EXPECT_TRUE(CaseOwner.Reports.empty());
        EXPECT_EQ(CaseOwner.Manager.GetUndoCount(), 0);

        // Flips the flag whatever its starting value, as Visible starts true and the others false.
        Case.Set(Subject, !Case.Initial);
        EXPECT_EQ(Case.Get(Subject), !Case.Initial);
        if (Case.Change) {
            ASSERT_EQ(CaseOwner.Reports.size(), 1u);
            EXPECT_EQ(CaseOwner.Reports[0].Sender, &Subject);
            EXPECT_EQ(CaseOwner.Reports[0].Changes, Case.Change);
        } else {
            EXPECT_TRUE(CaseOwner.Reports.empty());
        }
        EXPECT_EQ(CaseOwner.Manager.GetUndoCount(), Case.RecordsUndo ? 1 : 0);
        // Outside an update a change goes out at once, so nothing may be left pending in the
        // figure.
        EXPECT_EQ(Subject.GetChanges(), 0);
    }
}

TEST_F(FigureTest, OwnershipHooksRunOncePerChange)
{
    Figure.SetOwnPointObjects(true);
    Figure.SetOwnPointObjects(true);
    Figure.SetOwnPartObjects(true);
    Figure.SetOwnPartObjects(false);
    // The second call repeats the value and must not run the hook, so points count 1; parts go on
    // and off again, which makes 2.
    EXPECT_EQ(Figure.PointHooks, 1);
    EXPECT_EQ(Figure.PartHooks, 2);
}

TEST_F(FigureTest, ChangesInsideAnUpdateAreReportedOnceAtTheOutermostEnd)
{
    Figure.BeginUpdate("Правка");
    Figure.SetVisible(false);
    Figure.BeginUpdate("Вложенная");
    Figure.SetSelected(true);
    // Updates nest: this end closes the inner one and must send nothing. The outer end then sends
    // both bits in one report.
    Figure.EndUpdate();
    EXPECT_TRUE(Owner.Reports.empty());
    Figure.EndUpdate();

    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Changes, fctVisible | fctSelected);
}

TEST_F(FigureTest, ShadowUndoPutsTheOldValueBack)
{
    Figure.SetShadow(true);
    ASSERT_EQ(Owner.Manager.GetUndoCount(), 1);
    EXPECT_EQ(Owner.Manager.GetUndoCaption(0), "Изменение видимости тени");

    Owner.Manager.Undo(1);
    EXPECT_FALSE(Figure.GetShadow());
    Owner.Manager.Redo(1);
    EXPECT_TRUE(Figure.GetShadow());
}

TEST_F(FigureTest, ReportedChangesClearTheCacheMarksTheySpoil)
{
    struct {
        TFigureChanges Changes;
        // The marks that must be gone afterwards; the rest of the eight have to survive.
        std::vector<int> Cleared;
    } const Cases[] = {
        {fctXY, {FigureCacheBounds, FigureCacheUserData}},
        {fctZ, {FigureCacheZRange}},
        {fctM, {FigureCacheMRange}},
        {fctLook | fctSelected, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Changes);
        // All eight marks are set first, so that one wrongly cleared shows up as well as one
        // wrongly kept.
        for (int Mark = 0; Mark < 8; ++Mark)
            Figure.SetCached(Mark);
        Figure.AddChanges(Case.Changes);
        for (int Mark = 0; Mark < 8; ++Mark) {
            const bool Cleared =
                std::find(Case.Cleared.begin(), Case.Cleared.end(), Mark) != Case.Cleared.end();
            EXPECT_EQ(Figure.IsCached(Mark), !Cleared) << "mark " << Mark;
        }
    }
    // The last row spoils no mark, so all eight are still set: they fill the low byte of the flag
    // word.
    EXPECT_EQ(Figure.Flags() & 0xFF, 0xFFu);
}

// A figure that owns parts is their owner, as figures with sub-figures are.
class TPartsFigure : public TPointFigure, public IFigureEvents {
public:
    using TPointFigure::TPointFigure;
    // Joins the owner interface to the method of the same name inherited from the figure: what a
    // part reports goes on to the base, which passes it up as a change of the whole.
    void FigureChanged(TFigure* Sender, TFigureChanges Changes) override
    {
        TPointFigure::FigureChanged(Sender, Changes);
    }
    // A part asks its owner for the manager, and the whole hands on that of its own owner, so one
    // history serves both levels.
    TUndoManager* GetUndoManager() override { return TPointFigure::GetUndoManager(); }
};

TEST_F(FigureTest, MemoryCountsTheFiguresOwnClassAndItsCompanion)
{
    // With equal sizes, a Memory() that counted just the base class would pass unnoticed.
    static_assert(sizeof(TPointFigure) > sizeof(TFigure), "the test needs a larger class");
    EXPECT_EQ(Figure.Memory(), sizeof(TPointFigure));
    Figure.Gui(); // no companion class is registered for it: the base's
    // The companion counts only once it exists, so the check without it has to run before the
    // first call of Gui().
    EXPECT_EQ(Figure.Memory(), sizeof(TPointFigure) + sizeof(TFigureGui));
}

TEST_F(FigureTest, AFigureToldOfAChangedPartReportsTheChangesAsItsOwn)
{
    TPointFigure Part(nullptr);
    // Called by hand, since Part has no owner to pass the change on. The report has to name
    // Figure, not Part.
    Figure.FigureChanged(&Part, fctXY | fctLook);
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Sender, &Figure);
    EXPECT_EQ(Owner.Reports[0].Changes, fctXY | fctLook);
}

TEST_F(FigureTest, OwnedFigureReportsThroughItsOwnerFigure)
{
    TPartsFigure Whole(&Owner);
    TPointFigure Part(&Whole);
    EXPECT_EQ(Part.GetUndoManager(), &Owner.Manager);
    Part.SetSelected(true);
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Sender, &Whole);
    EXPECT_EQ(Owner.Reports[0].Changes, fctSelected);
    // Having an owner figure doesn't put the part into a set.
    EXPECT_EQ(Part.FigureSet(), nullptr);
}

TEST_F(FigureTest, ModifyingOperationsRefuseAReadOnlyFigure)
{
    Figure.SetReadOnly(true);
    TIntegerPack Indices(false, false);
    // One index is needed: with none, DeleteAdjustPoints returns before it looks at the read-only
    // flag, as a later test shows.
    Indices.Add(0, false);
    TBytesStream Stream;
    TPointFigure Free(nullptr);
    Free.SaveToStream(Stream);
    // Rewound so that the load finds valid data, which leaves the read-only flag as the reason to
    // refuse.
    Stream.SetPosition(0);

    const std::function<void()> Operations[] = {
        [&] { Figure.MoveDelta(1, 1); },
        [&] { Figure.TransformCoordinates(1, 0, 0, 0, 1, 0); },
        [&] {
            Figure.MoveAdjustPointTo(0, {1, 1}, nullptr);
        },
        [&] { Figure.DeleteAdjustPoints(&Indices); },
        [&] { Figure.LoadFromStream(Stream); },
        [&] { Figure.Assign(&Free); },
    };
    for (int caseIndex = 0; const auto& Operation : Operations) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        try {
            Operation();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), SFigureReadOnly);
        }
    }
    // Still at its start, so no operation moved the point before it raised.
    EXPECT_EQ(Figure.P.X, 0);
}

// -- Compact stream --------------------------------------------------------------

TEST_F(FigureTest, CompactFormIsVersionOneAndTheFlagWord)
{
    Figure.SetSelected(true);
    Figure.SetVisible(false);
    Figure.SetCached(0);
    TPointFigure Bare(nullptr);
    TBytesStream Stream;
    // Qualified, so that the base's part alone is written, without the point TPointFigure adds.
    Figure.TFigure::SaveToStream(Stream);
    // Little-endian: four bytes of version 1, then the flag word 0xC0000080. Its two top bits come
    // from selected and hidden, its 0x80 from cache mark 0.
    EXPECT_EQ(Stream.Bytes(), (std::vector<std::uint8_t>{1, 0, 0, 0, 0x80, 0, 0, 0xC0}));
    // Version and flags take 8 bytes, two doubles of 8 bytes each add 16: 24 in all.
    EXPECT_EQ(CompactBytes(Bare).size(), 8u + 16u);
}

TEST_F(FigureTest, LoadingAppliesOnlyTheHiddenBit)
{
    struct {
        const char* Name;
        std::uint32_t SourceFlags;
        std::uint32_t TargetFlags;
        std::uint32_t Expected;
    } const Cases[] = {
        {"selected read-only source into a plain target", FigureFlagSelected | FigureFlagReadOnly,
         0, 0},
        {"hidden source hides", FigureFlagHidden | FigureFlagShadow, 0, FigureFlagHidden},
        {"visible source shows a hidden target", 0, FigureFlagHidden, 0},
        {"target's own flags stay", FigureFlagHidden,
         FigureFlagSelected | FigureFlagShadow | FigureFlagOwnDataObject | 0x01,
         FigureFlagHidden | FigureFlagSelected | FigureFlagShadow | FigureFlagOwnDataObject | 0x01},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TBytesStream Stream;
        // Writes the compact form by hand, a version and then the flag word, so that a row can
        // carry bits of its choice.
        WriteStreamVersion(Stream, 1);
        WriteStreamCardinal(Stream, Case.SourceFlags);
        Stream.SetPosition(0);

        TFigureOwner CaseOwner;
        TPointFigure Target(&CaseOwner);
        Target.SetSelected((Case.TargetFlags & FigureFlagSelected) != 0);
        Target.SetVisible((Case.TargetFlags & FigureFlagHidden) == 0);
        Target.SetShadow((Case.TargetFlags & FigureFlagShadow) != 0);
        Target.SetOwnDataObject((Case.TargetFlags & FigureFlagOwnDataObject) != 0);
        // Cache marks run downwards through the low byte: mark 0 is 0x80 and mark 7 is 0x01.
        if (Case.TargetFlags & 0x01)
            Target.SetCached(7);
        // Confirms that the setters produced the row's starting word; if they had not, the
        // comparison with Expected would mean nothing.
        ASSERT_EQ(Target.Flags(), Case.TargetFlags);

        // Qualified, because the stream ends after the flag word and the override would go on to
        // read two doubles.
        Target.TFigure::LoadFromStream(Stream);
        // In the last row the target keeps its selection, shadow, ownership and cache mark and
        // gains the hidden bit; in the first it takes over neither of the source's two flags.
        EXPECT_EQ(Target.Flags(), Case.Expected);
    }
}

TEST_F(FigureTest, BadCompactStreamsRaise)
{
    TBytesStream Newer;
    // One above the version that saving writes, so the load has to refuse it.
    WriteStreamVersion(Newer, 2);
    WriteStreamCardinal(Newer, 0);
    Newer.SetPosition(0);
    EXPECT_THROW(Figure.TFigure::LoadFromStream(Newer), EVersionMismatch);

    // The version is complete, but only one of the four flag bytes follows.
    TBytesStream Truncated({1, 0, 0, 0, 0x40});
    EXPECT_THROW(Figure.TFigure::LoadFromStream(Truncated), EReadError);
    EXPECT_TRUE(Figure.Visible());
}

// -- Copies and snapshots --------------------------------------------------------------

TEST_F(FigureTest, AssignCopiesThroughTheCompactFormInOneUpdate)
{
    TPointFigure Source(nullptr);
    Source.P = {3, 4};
    Source.SetVisible(false);
    Source.SetSelected(true);

    Figure.Assign(&Source);
    EXPECT_EQ(Figure.P.X, 3);
    EXPECT_EQ(Figure.P.Y, 4);
    EXPECT_FALSE(Figure.Visible());
    // The source was selected, but loading takes over the hidden bit alone.
    EXPECT_FALSE(Figure.Selected());
    ASSERT_EQ(Owner.Reports.size(), 1u);
    EXPECT_EQ(Owner.Reports[0].Changes, fctVisible);

    // Null is accepted and does nothing: the report count stays at 1.
    Figure.Assign(nullptr);
    EXPECT_EQ(Owner.Reports.size(), 1u);
}

TEST_F(FigureTest, AssignFromAnotherClassRaises)
{
    // A descendant is another class too, in either direction.
    TOtherFigure Derived(nullptr);
    const std::pair<TFigure*, TFigure*> Cases[] = {{&Figure, &Derived}, {&Derived, &Figure}};
    for (const auto& [Target, Source] : Cases) {
        SCOPED_TRACE(Target);
        try {
            Target->Assign(Source);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), SFigureAssignOtherClass);
        }
        // The refusal must not leave an update open, or the figure would hold back its reports
        // from then on.
        EXPECT_EQ(Target->GetUpdateCount(), 0);
    }
}

TEST_F(FigureTest, CloneAndCloneEmptyMakeFiguresOfTheSameClass)
{
    TOtherFigure Source(&Owner);
    Source.P = {5, 6};
    Source.SetVisible(false);

    // False gives a free copy: it has the point and the hidden state of the source, but no manager
    // and the index -1, although the source has an owner.
    std::unique_ptr<TFigure> Copy(Source.Clone(false));
    ASSERT_EQ(Copy->ClassType(), &TOtherFigure::StaticClass());
    EXPECT_EQ(static_cast<TOtherFigure&>(*Copy).P.X, 5);
    EXPECT_FALSE(Copy->Visible());
    EXPECT_EQ(Copy->GetUndoManager(), nullptr);
    EXPECT_EQ(Copy->Index(), -1);

    // Takes over the class but not the state: the source is hidden and the new figure visible. Its
    // owner is the one passed in.
    std::unique_ptr<TFigure> Empty = Source.CloneEmpty(&Owner);
    EXPECT_EQ(Empty->ClassType(), &TOtherFigure::StaticClass());
    EXPECT_EQ(Empty->GetUndoManager(), &Owner.Manager);
    EXPECT_TRUE(Empty->Visible());
}

TEST(FigureClassMapTest, AClassTakesTheFirstValueOfItsNearestRegisteredClass)
{
    TFigureClassMap<int> Map;
    Map.Register(&TPointFigure::StaticClass(), 1);
    Map.Register(&TThirdFigure::StaticClass(), 3);
    // A second value for the same class is ignored, so 1 stands and not 9.
    Map.Register(&TPointFigure::StaticClass(), 9);
    // Registering without a class must do no harm, and looking up null still has to find nothing.
    Map.Register(nullptr, 7);
    const struct {
        const char* Name;
        TFigureClass Class;
        int Expected; // 0: none
    } Cases[] = {
        {"itself, registered twice", &TPointFigure::StaticClass(), 1},
        {"its parent's", &TOtherFigure::StaticClass(), 1},
        {"its own before its ancestors'", &TThirdFigure::StaticClass(), 3},
        {"an ancestor of every registered one", &TFigure::StaticClass(), 0},
        {"no class", nullptr, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Climbs from the class towards its ancestors. TOtherFigure has no entry and gets 1 from
        // TPointFigure, while TThirdFigure stops at its own 3.
        const int* Found = Map.Find(Case.Class);
        // Find answers null when nothing fits; 0 can express that because no class is registered
        // with it.
        EXPECT_EQ(Found ? *Found : 0, Case.Expected);
    }
}

// A stream that is no snapshot.
class TForeignStream : public TStream {
public:
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(const void*, std::int64_t Count) override { return Count; }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
};

TEST_F(FigureTest, RestoreStateTakesOnlySnapshots)
{
    Figure.P = {1, 2};
    std::unique_ptr<TMemoryStream> State = Figure.RememberState();
    Figure.P = {7, 8};
    Figure.SetVisible(false);
    // The snapshot is handed over by move, so it serves for one restore.
    Figure.RestoreState(std::move(State));
    EXPECT_EQ(Figure.P.X, 1);
    EXPECT_TRUE(Figure.Visible());

    // The first entry stays null and the second is no snapshot; both have to raise the same text.
    std::unique_ptr<TStream> Foreign[2];
    Foreign[1] = std::make_unique<TForeignStream>();
    for (auto& Bad : Foreign) {
        try {
            Figure.RestoreState(std::move(Bad));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), SFigureRestoreState);
        }
    }
}

// -- Base operations ------------------------------------------------------------------

TEST_F(FigureTest, BaseOperationsAreNeutral)
{
    // TPointFigure overrides none of the operations asked here, so the answers are those of the
    // base.
    EXPECT_EQ(Figure.DistanceTo({1, 1}, 0), UndefinedValue);
    const TAdjustPoint Handle = Figure.GetAdjustPoint(0, nullptr);
    EXPECT_EQ(Handle.PointType, atHidden);
    EXPECT_FALSE(Handle.Selectable);
    EXPECT_EQ(Handle.Position.X, 0);
    EXPECT_EQ(Handle.Position.Y, 0);
    EXPECT_EQ(Figure.GetAdjustPointCursor(0, nullptr), 104);
    EXPECT_EQ(Figure.Caption(), "Фигура");
    EXPECT_EQ(Figure.GetContactCount(), 0);
    // Starts with one entry, so that the check proves the call empties the array and doesn't
    // merely add nothing.
    TModelPointDynArray Positions{{1, 1}};
    Figure.GetAdjustPoints(Positions, nullptr);
    EXPECT_TRUE(Positions.empty());

    const TMenuVerb Verb = Figure.Gui().GetVerb(0, {0, 0}, nullptr);
    EXPECT_TRUE(Verb.Caption.empty());
    EXPECT_TRUE(Verb.Visible);
    EXPECT_EQ(Verb.ImageIndex, -1);
    EXPECT_FALSE(Verb.Checked || Verb.Default || Verb.Disabled || Verb.RadioItem);
}

// A figure whose outline is the segment from its point to End.
class TSegmentFigure : public TPointFigure {
public:
    using TPointFigure::TPointFigure;
    void CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode) override
    {
        // The segment is given for the shape mode only; in other modes the figure has no outline.
        if (Mode == gcmShape)
            Collector.AddSegment(P, End, nullptr);
    }
    TModelPoint End{0, 0};
};

TEST_F(FigureTest, PolygonTestsAnalyseTheCollectedOutline)
{
    const TModelPointDynArray Square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct {
        const char* Name;
        TModelPoint A, B;
        // Inside asks for the whole segment, Contacts for some part of it: (2, 2)-(20, 2) leaves
        // the square at X = 10, so it touches without being inside.
        bool Inside, Contacts;
    } const Cases[] = {
        {"inside", {2, 2}, {8, 8}, true, true},
        {"one end outside", {2, 2}, {20, 2}, false, true},
        {"crossing", {-5, 5}, {15, 5}, false, true},
        {"apart", {20, 20}, {30, 30}, false, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TSegmentFigure Segment(nullptr);
        Segment.P = Case.A;
        Segment.End = Case.B;
        EXPECT_EQ(Segment.IsInsidePolygon(Square, true), Case.Inside);
        EXPECT_EQ(Segment.ContactsWithPolygon(Square, false), Case.Contacts);
    }
    // The base figure collects nothing: never inside, never touching.
    EXPECT_FALSE(Figure.IsInsidePolygon(Square, false));
    EXPECT_FALSE(Figure.ContactsWithPolygon(Square, true));
}

TEST_F(FigureTest, DeleteAdjustPointsWithoutIndicesSkipsTheReadOnlyCheck)
{
    Figure.SetReadOnly(true);
    TIntegerPack Empty(false, false);
    EXPECT_FALSE(Figure.DeleteAdjustPoints(&Empty));
    // A null pack counts as an empty one: nothing to delete, false as the answer and no exception.
    EXPECT_FALSE(Figure.DeleteAdjustPoints(static_cast<const TIntegerPack*>(nullptr)));
}

TEST_F(FigureTest, MovesGoThroughTransformCoordinates)
{
    Figure.P = {1, 2};
    // The point can be reached only through the TransformCoordinates override, so (1, 2) turning
    // into (11, 22) shows that the move went that way.
    Figure.MoveBy({10, 20});
    EXPECT_EQ(Figure.P.X, 11);
    EXPECT_EQ(Figure.P.Y, 22);
    // Factors 2 for X and 3 for Y with no offsets: 11 * 2 = 22 and 22 * 3 = 66.
    Figure.TransformCoordinates(2, 0, 0, 0, 3, 0);
    EXPECT_EQ(Figure.P.X, 22);
    EXPECT_EQ(Figure.P.Y, 66);
}

TEST_F(FigureTest, OwnedDataObjectIsFreedWithTheFigure)
{
    int Live = 0;
    // Outlives the inner block. Borrowing only refers to it and must leave it alone, so one of the
    // two instances remains.
    TCountedData Kept(Live);
    {
        TPointFigure Owning(nullptr);
        Owning.SetDataObject(new TCountedData(Live));
        // The bare pointer alone gives no ownership; this flag makes the figure free the object
        // when it is destroyed.
        Owning.SetOwnDataObject(true);
        TPointFigure Borrowing(nullptr);
        Borrowing.SetDataObject(&Kept);
        EXPECT_EQ(Live, 2);
    }
    EXPECT_EQ(Live, 1);
}

TEST_F(FigureTest, DeleteFreesAFreeFigure)
{
    int Live = 0;
    auto* Free = new TPointFigure(nullptr);
    Free->SetDataObject(new TCountedData(Live));
    Free->SetOwnDataObject(true);
    // No set holds the figure, so this destroys it and the pointer is dead afterwards. Live
    // falling to 0 proves that the destructor ran.
    Free->Delete();
    EXPECT_EQ(Live, 0);
}

TEST_F(FigureTest, FigurePackOrdersByAddressAndOwnsNothing)
{
    TPointFigure Second(nullptr);
    TFigurePack Pack;
    // Both figures are automatic objects, so a pack that freed its contents would destroy them
    // twice.
    Pack.Add(&Second, false);
    Pack.Add(&Figure, false);
    ASSERT_EQ(Pack.Count(), 2);
    // Two separate objects may lie in either order in memory, so the expected first figure is
    // worked out, not fixed.
    TFigure* Low = std::min<TFigure*>(&Figure, &Second);
    EXPECT_EQ(Pack.GetFigure(0), Low);
}

// -- Companion classes and start-up ----------------------------------------------------

class TOtherGui : public TFigureGui {
public:
    using TFigureGui::TFigureGui;
    static const TFigureGuiClassInfo& StaticClass()
    {
        static const TFigureGuiClassInfo Info(
            "TOtherGui", [](TFigure& F) { return std::make_unique<TOtherGui>(F); },
            sizeof(TOtherGui));
        return Info;
    }
};

TEST(FigureGuiRegistry, FindsTheNearestRegisteredAncestor)
{
    // A null factory is enough, because this test compares records and builds no companion.
    static const TFigureGuiClassInfo Late("TLateGui", nullptr, sizeof(TFigureGui));
    TFigureGuiRegistry Registry;
    Registry.Register(&TOtherFigure::StaticClass(), &TOtherGui::StaticClass());
    // Comes second for its class and must be ignored. So must the next two entries, each of which
    // has a null on one side.
    Registry.Register(&TOtherFigure::StaticClass(), &Late);
    Registry.Register(nullptr, &Late);
    Registry.Register(&TPointFigure::StaticClass(), nullptr);

    struct {
        TFigureClass Class;
        TFigureGuiClass Expected;
    } const Cases[] = {
        {&TOtherFigure::StaticClass(), &TOtherGui::StaticClass()},
        {&TThirdFigure::StaticClass(), &TOtherGui::StaticClass()},
        {&TPointFigure::StaticClass(), &TFigureGui::StaticClass()},
        {&TFigure::StaticClass(), &TFigureGui::StaticClass()},
    };
    for (int caseIndex = 0; const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // Nothing valid is registered for TPointFigure or TFigure, yet the lookup falls back to
        // the record of TFigureGui instead of null.
        EXPECT_EQ(Registry.Find(Case.Class), Case.Expected) << Case.Class->ClassName();
    }
}

TEST(FigureGuiRegistry, FigureMakesItsCompanionFromTheProcessRegistryOnce)
{
    // Goes into the registry of the whole process and outlasts this test. The tests that expect
    // the base companion use TPointFigure, which this entry doesn't affect.
    RegisterFigureGui(&TThirdFigure::StaticClass(), &TOtherGui::StaticClass());
    TThirdFigure Figure(nullptr);
    TFigureGui& Gui = Figure.Gui();
    EXPECT_NE(dynamic_cast<TOtherGui*>(&Gui), nullptr);
    EXPECT_EQ(&Gui.Figure(), &Figure);
    // The same address again: the second call returns the companion already made.
    EXPECT_EQ(&Figure.Gui(), &Gui);
}

TEST(FiguresUnit, TakesItsIdsAndRegistersTheBaseCompanion)
{
    TProgramUnits Program;
    AddFiguresUnit(Program);
    // Other code may have drawn ids before, so the test takes one to learn where the counter
    // stands. Initialize must then take the next FigurePropertyIdCount ids without a gap, and the
    // id drawn after it shows that it took no more.
    const std::int32_t Before = NewPropertyId();
    Program.Initialize();

    const TFigurePropertyIds& Ids = FigurePropertyIds();
    for (int I = 0; I < FigurePropertyIdCount; ++I)
        ASSERT_EQ(Ids[I], Before + 1 + I);
    EXPECT_EQ(NewPropertyId(), Before + 1 + FigurePropertyIdCount);
    EXPECT_EQ(FindFigureGuiClass(&TFigure::StaticClass()), &TFigureGui::StaticClass());
}

} // namespace
} // namespace ovl::test
