/*
 * Exercises a triangulation and its input elements, chiefly source points and structural lines,
 * through their public calls. Most tests follow one pattern: the fixture adds elements to one
 * triangulation, an edit is made, and then the values, the built flag, the undo count or the
 * streamed bytes are compared. Streaming an element to bytes serves as the exact comparison of its
 * state before an edit, after it, and after undo or redo. Undo counts mean something only relative
 * to the last clearing of the history, so the order of setup, clearing and edit matters. Drag
 * feedback is checked by recording the drawn lines instead of painting them.
 */
#include "base/streams/StreamHelpers.h"
#include "figures/UndoManager.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/rtl/StringList.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "testsupport/ErrorOf.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test {

namespace {

using TBytes = std::vector<std::uint8_t>;
using TTriples = std::vector<std::array<double, 3>>;

// Turns an element into its saved bytes, so two states can be compared in one step. A difference
// shows up here only if saving writes it.
TBytes StreamOf(TFigure& Figure)
{
    TBytesStream S;
    Figure.SaveToStream(S);
    return S.Bytes();
}

// Little-endian golden bytes built by hand.
struct TGolden {
    TBytes Bytes;
    // Int, Byte and Dbl go through Raw and return the builder, so a chain of calls reads in the
    // order of the stream's fields.
    TGolden& Int(std::int32_t V) { return Raw(&V, 4); }
    TGolden& Byte(std::uint8_t V) { return Raw(&V, 1); }
    TGolden& Dbl(double V) { return Raw(&V, 8); }
    // Appends the value's memory as it lies, so the result is little-endian only on a
    // little-endian host.
    TGolden& Raw(const void* P, std::size_t N)
    {
        const auto* B = static_cast<const std::uint8_t*>(P);
        Bytes.insert(Bytes.end(), B, B + N);
        return *this;
    }
    /// The element header of a visible figure with flag word Flags.
    TGolden& Header(std::uint32_t Flags = 0) { return Int(1).Int(1).Raw(&Flags, 4); }
};

// A triangulation with an undo manager, in a chosen format.
class TrnElementsTest : public ::testing::Test {
protected:
    // The undo manager must exist before a test body runs, because the helpers and tests
    // dereference Trn.UndoManager() without checking it.
    void SetUp() override { Trn.SetOwnUndoManager(true); }
    TTrnSource& AddSource() { return *static_cast<TTrnSource*>(Trn.GetSources().Add()); }
    // Adds a line with the given points and then clears the undo history, so a test counts only
    // its own later edits. The clearing covers the whole triangulation: steps recorded earlier for
    // other elements are lost too.
    TTrnBreak& AddLine(std::initializer_list<TDoublePoint3D> Points)
    {
        auto& Line = *static_cast<TTrnBreak*>(Trn.GetBreaks().Add());
        // An empty list leaves the new line without points, which the tests for empty lines and
        // for loading into a fresh line rely on.
        if (Points.size() > 0)
            Line.SetAllPoints(std::span<const TDoublePoint3D>(Points.begin(), Points.size()));
        Trn.UndoManager()->Clear();
        return Line;
    }
    // Reads the points back through the public getter, so the comparison does not depend on how
    // the current format stores coordinates.
    TTriples PointsOf(const TTrnBreak& Line)
    {
        TTriples Result;
        for (int i = 0; i < Line.GetPointCount(); ++i) {
            const TDoublePoint3D P = Line.GetPoint3D(i);
            Result.push_back({P.X, P.Y, P.Z});
        }
        return Result;
    }

    // Created anew for each test. The tests count on its starting format being tfDouble, which
    // decides the class of the sources that AddSource makes.
    TTriangulation Trn{nullptr};
};

} // namespace

// -- Triangulation state --------------------------------------------------------------------

TEST_F(TrnElementsTest, ClearIsOneUndoStepAndDropsTheModel)
{
    AddSource().SetPosition({1, 2});
    AddLine({{0, 0, 0}, {1, 1, 1}});
    Trn.NewNode();
    Trn.SetBuilt(true);
    std::array<std::uint8_t, 16> Digest{};
    // One nonzero byte is enough to tell a wiped digest from a kept one after Clear.
    Digest[3] = 9;
    Trn.CacheHash(0, Digest);
    Trn.ProfileCache().Add("профиль");
    // The setup has left steps of its own. Without this the count of 1 below could not be pinned
    // on Clear.
    Trn.UndoManager()->Clear();

    Trn.Clear();
    EXPECT_EQ(Trn.GetSources().Count(), 0);
    EXPECT_EQ(Trn.GetBreaks().Count(), 0);
    EXPECT_EQ(Trn.GetNodes().Count(), 0);
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Trn.HashCache()[3], 0);
    EXPECT_EQ(Trn.ProfileCache().Count(), 0);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 1);
    // A single step has to restore the sources and the lines together, with their coordinates, and
    // not one set per step.
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(Trn.GetSources().Count(), 1);
    EXPECT_EQ(Trn.GetBreaks().Count(), 1);
    EXPECT_EQ(Trn.GetSources().SourceAt(0)->GetY(), 2);

    // A pending file read is dropped, not done.
    Trn.DeferLoad(Trn.GetFileName());
    Trn.Clear();
    EXPECT_TRUE(Trn.IsDataLoaded());
    EXPECT_EQ(Trn.GetSources().Count(), 1);
}

TEST_F(TrnElementsTest, RemoveSourcesKeepsTheBuiltState)
{
    AddSource();
    AddLine({{0, 0, 0}, {1, 1, 1}});
    Trn.SetBuilt(true);
    // Unlike the ordinary edits tested further down, removing the input this way leaves a built
    // model marked as built. Sources and lines go in one step, so one undo returns both.
    Trn.RemoveSources();
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(Trn.GetSources().Count() + Trn.GetBreaks().Count(), 0);
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(Trn.GetSources().Count() + Trn.GetBreaks().Count(), 2);
}

TEST_F(TrnElementsTest, DataFormatPicksTheSourceClassAndClears)
{
    AddSource().SetPosition({1.25, 2});
    Trn.SetDataFormat(tfDouble); // the same: data kept
    EXPECT_EQ(Trn.GetSources().Count(), 1);
    // A value outside the enumeration is ignored without an error, and the format stays as it was.
    Trn.SetDataFormat(static_cast<TTriangulationFormat>(7));
    EXPECT_EQ(Trn.DataFormat(), tfDouble);

    const struct {
        TTriangulationFormat Format;
        TFigureClass Class;
    } Cases[] = {{tfInteger, &TTrnIntSource::StaticClass()},
                 {tfSingle, &TTrnSglSource::StaticClass()},
                 {tfDouble, &TTrnDblSource::StaticClass()}};
    for (int caseIndex = 0; const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        AddSource();
        // For the integer and single cases this makes the change and the next call repeats it with
        // no effect. The double case goes through integer first, so the next call is a real change
        // to tfDouble.
        Trn.SetDataFormat(C.Format == tfDouble ? tfInteger : C.Format);
        Trn.SetDataFormat(C.Format);
        EXPECT_EQ(Trn.GetSources().Count(), 0);
        EXPECT_EQ(Trn.DataFormat(), C.Format);
        EXPECT_EQ(Trn.GetSources().FigureClass(), C.Class);
        EXPECT_EQ(AddSource().ClassType(), C.Class);
        // A source made by NewSource knows its triangulation and has the class of the current
        // format, but it is not a member of the set, hence index -1.
        auto Free = Trn.GetSources().NewSource();
        EXPECT_EQ(Free->ClassType(), C.Class);
        EXPECT_EQ(Free->Index(), -1);
        EXPECT_EQ(Free->GetTriangulation(), &Trn);
    }
}

TEST_F(TrnElementsTest, UndoingAFormatChangeBringsBackTheFormatWithTheSources)
{
    AddSource().SetPosition({1.25, 2});
    // Adding and placing the source may already have left steps, so the counts below are taken
    // relative to this one.
    const int Steps = Trn.UndoManager()->GetUndoCount();
    Trn.SetDataFormat(tfSingle);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), Steps + 1);
    // The second round shows that undo and redo leave nothing behind: the format, the class for
    // new sources and the stored source must match again each time. The value 1.25 would not
    // survive a detour through integer storage.
    for (int Round = 0; Round < 2; ++Round) {
        Trn.UndoManager()->Undo(1);
        EXPECT_EQ(Trn.DataFormat(), tfDouble);
        ASSERT_EQ(Trn.GetSources().Count(), 1);
        EXPECT_EQ(Trn.GetSources().FigureClass(), &TTrnDblSource::StaticClass());
        EXPECT_EQ(Trn.GetSources().SourceAt(0)->ClassType(), &TTrnDblSource::StaticClass());
        EXPECT_EQ(Trn.GetSources().SourceAt(0)->GetPosition().X, 1.25);
        Trn.UndoManager()->Redo(1);
        EXPECT_EQ(Trn.DataFormat(), tfSingle);
        EXPECT_EQ(Trn.GetSources().Count(), 0);
        EXPECT_EQ(Trn.GetSources().FigureClass(), &TTrnSglSource::StaticClass());
    }
    // Without input there is nothing to bring back: no step.
    Trn.SetDataFormat(tfInteger);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), Steps + 1);
}

TEST_F(TrnElementsTest, PrecisionsAndProfileCache)
{
    // Negative precisions are raised to 0, while a positive one such as 7 is kept as given.
    Trn.SetLinePrecision(-5);
    Trn.SetCrossPrecision(-1);
    Trn.SetSourcePrecision(7);
    EXPECT_EQ(Trn.LinePrecision(), 0);
    EXPECT_EQ(Trn.CrossPrecision(), 0);
    EXPECT_EQ(Trn.SourcePrecision(), 7);

    for (const char* Name : {"a", "b", "c", "d"})
        Trn.ProfileCache().Add(Name);
    // Trimming cuts from the end: of a, b, c, d the first two remain, so index 1 still holds b. A
    // negative limit, as in the second call, empties the cache.
    Trn.TrimProfileCache(2);
    ASSERT_EQ(Trn.ProfileCache().Count(), 2);
    EXPECT_EQ(Trn.ProfileCache().Strings(1), "b");
    Trn.TrimProfileCache(-1);
    EXPECT_EQ(Trn.ProfileCache().Count(), 0);
}

// Values no model can work with are refused, and the setting stays; any
// negative angle tolerance, -infinity too, switches the preference off.
TEST_F(TrnElementsTest, SettingsRefuseValuesNoModelCanKeep)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    for (double Direction : {NaN, Inf, -Inf}) {
        SCOPED_TRACE(Direction);
        EXPECT_EQ(ErrorOf([&] { Trn.SetPreferredRibDirection(Direction); }), STrnBadRibDirection);
        // 135 is the starting value. Reading it after each refusal shows that the check runs
        // before anything is stored.
        EXPECT_EQ(Trn.PreferredRibDirection(), 135);
    }
    for (double Precision : {NaN, Inf}) {
        SCOPED_TRACE(Precision);
        EXPECT_EQ(ErrorOf([&] { Trn.SetPreferredAnglePrecision(Precision); }),
                  STrnBadAnglePrecision);
        EXPECT_EQ(Trn.PreferredAnglePrecision(), -1);
    }
    Trn.SetPreferredAnglePrecision(-Inf);
    EXPECT_EQ(Trn.PreferredAnglePrecision(), -Inf);
    // A finite direction is kept as given and is not brought into one turn: -400 reads back as
    // -400, not as -40 or 320.
    Trn.SetPreferredRibDirection(-400);
    EXPECT_EQ(Trn.PreferredRibDirection(), -400);

    EXPECT_EQ(ErrorOf([&] { Trn.SetCompressionLevel(static_cast<TTrnCompressionLevel>(4)); }),
              STrnBadCompressionLevel);
    EXPECT_EQ(Trn.CompressionLevel(), TTrnCompressionLevel::None);
}

TEST_F(TrnElementsTest, SetSourceChecksTheFormat)
{
    AddSource();
    Trn.SetBuilt(true);
    // The setter must match the current format, here tfDouble. A mismatch raises the error before
    // the source or the built state is touched, which is why Built() is still true afterwards.
    EXPECT_EQ(ErrorOf([&] { Trn.SetSourceInt(0, 1, 2, 3, 4, true); }), STrnCheckIntegerFormat);
    EXPECT_EQ(ErrorOf([&] { Trn.SetSourceSgl(0, 4, 1, 2, 3, true); }), STrnCheckSingleFormat);
    EXPECT_TRUE(Trn.Built());
    // Argument order differs between the setters. Here the id 4 follows the index and the
    // coordinates come after it, while SetSourceInt takes the coordinates first and the id after
    // them, as the later call with -7, 8, 9, 10 shows.
    Trn.SetSourceDbl(0, 4, 1.5, 2, 3, true);
    const TTrnSource& S = *Trn.GetSources().SourceAt(0);
    EXPECT_EQ(S.GetX(), 1.5);
    EXPECT_EQ(S.GetZ(), 3);
    EXPECT_EQ(S.Id(), 4);
    EXPECT_TRUE(S.WithoutZ());
    EXPECT_FALSE(Trn.Built());

    Trn.SetDataFormat(tfInteger);
    // The format change has emptied the set, so index 0 needs a new source before it can be set.
    AddSource();
    Trn.SetSourceInt(0, -7, 8, 9, 10, false);
    EXPECT_EQ(Trn.GetSources().SourceAt(0)->GetX(), -7);
    EXPECT_EQ(Trn.GetSources().SourceAt(0)->Id(), 10);
    EXPECT_EQ(ErrorOf([&] { Trn.SetSourceDbl(0, 1, 1, 1, 1, false); }), STrnCheckDoubleFormat);
}

// Invalidate drops the working lists that ribs and triangles carry for a build, but keeps the
// nodes and triangles themselves. It acts only while the model is marked as built.
TEST_F(TrnElementsTest, InvalidateFreesTheBuildListsOnly)
{
    TTrnNode& A = Trn.NewNode();
    TTrnNode& B = Trn.NewNode();
    TTrnRib& Rib = Trn.NewRib();
    Rib.P = {&A, &B};
    Rib.NeedStructs();
    TTrnTriangle& T = Trn.NewTriangle();
    // Adding even a null region makes the triangle own a list, which gives Invalidate something to
    // free.
    T.AddRegion(nullptr);
    Trn.Invalidate(); // not built: nothing changes
    EXPECT_NE(Rib.FStructs, nullptr);
    Trn.SetBuilt(true);
    Trn.Invalidate();
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Rib.FStructs, nullptr);
    EXPECT_EQ(T.RegionList(), nullptr);
    EXPECT_EQ(Trn.GetNodes().Count(), 2);
    EXPECT_EQ(Trn.GetTriangles().Count(), 1);
}

// -- The element base ------------------------------------------------------------------------

TEST_F(TrnElementsTest, ElementStreamsAreGoldenInEveryFormat)
{
    const struct {
        TTriangulationFormat Format;
        double In;
        double Stored;
        std::size_t LineBytes;
    } Cases[] = {
        {tfInteger, 2.5, 2, 36}, {tfSingle, 0.1, double(0.1f), 36}, {tfDouble, 0.1, 0.1, 72}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.In << " " << C.Stored << " " << C.LineBytes);
        Trn.SetDataFormat(C.Format);
        TTrnSource& S = AddSource();
        S.SetId(77);
        S.SetWithoutZ(true);
        S.SetPosition3D({C.In, -3, 1e3});
        EXPECT_EQ(StreamOf(S),
                  TGolden().Header().Int(77).Byte(1).Dbl(C.Stored).Dbl(-3).Dbl(1e3).Bytes);

        TTrnBreak& L = AddLine({{C.In, 1, 2}, {4, 5, 6}, {7, 8, 9}});
        L.SetId(-2);
        L.SetSmooth(true);
        L.SetIsoline(true);
        EXPECT_EQ(L.Points().size(), C.LineBytes);
        TGolden Line;
        // The byte 0x09 has bits 0 and 3 set, one for each of the two options switched on above.
        // The point count follows it, then X, Y and Z of each point.
        Line.Header().Int(-2).Byte(0x09).Int(3).Dbl(C.Stored).Dbl(1).Dbl(2);
        Line.Dbl(4).Dbl(5).Dbl(6).Dbl(7).Dbl(8).Dbl(9);
        EXPECT_EQ(StreamOf(L), Line.Bytes);

        // Round trip into fresh elements of the set.
        TTrnBreak& Copy = AddLine({});
        TBytesStream In(StreamOf(L));
        Copy.LoadFromStream(In);
        EXPECT_EQ(StreamOf(Copy), StreamOf(L));
    }
}

TEST_F(TrnElementsTest, NewerStreamVersionsAreRefusedByName)
{
    TTrnSource& S = AddSource();
    TTrnBreak& L = AddLine({{0, 0, 0}, {1, 1, 1}});
    const std::pair<TTrnFigure*, const char*> Cases[] = {
        {&S, "исходная точка"},
        {&L, "структурная линия"},
        {static_cast<TTrnFigure*>(Trn.GetAreas().Add()), "регион"},
        {static_cast<TTrnFigure*>(Trn.GetFlips().Add()), "переброска рёбер"},
        {static_cast<TTrnFigure*>(Trn.GetModifiers().Add()), "модификатор"}};
    for (const auto& [Figure, Name] : Cases) {
        SCOPED_TRACE(Name);
        // clang before 16, which the naming check parses with, cannot capture
        // a structured binding in a lambda.
        TTrnFigure* const Element = Figure;
        TBytes Bytes = StreamOf(*Element);
        const TBytes Before = Bytes;
        // The first byte is the low byte of the leading version word, so this turns version 1 into
        // version 2 and leaves the rest of the stream valid.
        Bytes[0] = 2;
        TBytesStream In(Bytes);
        EXPECT_EQ(ErrorOf([&] { Element->LoadFromStream(In); }),
                  std::string("Необходимо обновить версию программы, т.к. произошла ошибка "
                              "версии при считывании [") +
                      Name + "]");
        // The version is checked before any field is taken over, so a refused load leaves the
        // element as it was.
        EXPECT_EQ(StreamOf(*Element), Before);
    }
    // A count beyond the bytes is a read error, not an allocation.
    TBytes Bytes = StreamOf(L);
    // Offset 17 is the low byte of the point count: 12 bytes of header, 4 of id and 1 of options
    // come before it. The count becomes 127, which needs 127 * 24 = 3048 bytes of coordinates
    // where the stream has 48.
    Bytes[17] = 0x7F;
    TBytesStream In(Bytes);
    EXPECT_THROW(L.LoadFromStream(In), EReadError);
    EXPECT_EQ(L.GetPointCount(), 2);
}

TEST_F(TrnElementsTest, AssignCopiesWithinAKindOnly)
{
    TTrnSource& S = AddSource();
    S.SetPosition3D({1, 2, 3});
    // Visibility is set away from its default so that the copy is seen to take it over along with
    // the coordinates.
    S.SetVisible(false);
    TTrnSource& T = AddSource();
    T.Assign(&S);
    EXPECT_EQ(StreamOf(T), StreamOf(S));
    EXPECT_FALSE(T.Visible());

    TTrnBreak& L = AddLine({{5, 5, 5}, {6, 6, 6}});
    const TBytes Line = StreamOf(L);
    L.Assign(&S); // another kind: nothing, no error
    L.Assign(nullptr);
    EXPECT_EQ(StreamOf(L), Line);
    S.Assign(&L);
    EXPECT_EQ(S.GetX(), 1);
}

// An element outside the sets, whether it knows a triangulation or has none, can be edited without
// marking the model as not built and without recording an undo step.
TEST_F(TrnElementsTest, FreeElementsLeaveTheModelAlone)
{
    Trn.SetBuilt(true);
    auto Source = Trn.GetSources().NewSource();
    Source->SetPosition({5, 6});
    TTrnBreak Line(nullptr);
    Line.SetAllPoints(std::vector<TDoublePoint3D>{{0, 0, 0}, {1, 1, 1}});
    Line.SetSmooth(true);
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(Line.GetTriangulation(), nullptr);
    EXPECT_FALSE(Trn.UndoManager()->CanUndo());
}

// -- Edits, undo and read-only ---------------------------------------------------------------

// Every edit of a listed element is one undo step that undoes and redoes
// exactly and drops a built model; a read-only element refuses it unchanged.
TEST_F(TrnElementsTest, EveryEditUndoesRedoesAndInvalidates)
{
    struct TConvertor : ICoordinateConvertor {
        // Y gets an offset because doubling alone would leave a point at the origin where it is.
        // The line's first point goes from (0, 0) to (0, 1), so the transform always shows.
        TModelPoint Convert(const TModelPoint& P) override { return {P.X * 2, P.Y + 1}; }
    };
    using TSourceEdit = std::function<void(TTrnSource&)>;
    using TLineEdit = std::function<void(TTrnBreak&)>;
    const std::pair<const char*, TSourceEdit> SourceEdits[] = {
        {"SetX", [](TTrnSource& S) { S.SetX(10); }},
        {"SetY", [](TTrnSource& S) { S.SetY(10); }},
        {"SetZ", [](TTrnSource& S) { S.SetZ(10); }},
        {"SetPosition",
         [](TTrnSource& S) {
             S.SetPosition({7, 8});
         }},
        {"SetPosition3D",
         [](TTrnSource& S) {
             S.SetPosition3D({7, 8, 9});
         }},
        {"SetId", [](TTrnSource& S) { S.SetId(42); }},
        {"SetWithoutZ", [](TTrnSource& S) { S.SetWithoutZ(true); }},
        {"Transform",
         [](TTrnSource& S) {
             TConvertor C;
             S.TransformCoordinates(C);
         }},
        {"Handle",
         [](TTrnSource& S) {
             // Dragging with no canvas or transformator is allowed: the move is made and nothing
             // is drawn.
             S.MoveAdjustPoint(0, {}, {3, 3}, mppMoved, nullptr, nullptr);
         }},
    };
    const std::pair<const char*, TLineEdit> LineEdits[] = {
        {"SetPointXY",
         [](TTrnBreak& L) {
             L.SetPointXY(1, {9, 9});
         }},
        {"SetPoint3D",
         [](TTrnBreak& L) {
             L.SetPoint3D(0, {9, 9, 9});
         }},
        {"SetPointCount", [](TTrnBreak& L) { L.SetPointCount(5); }},
        {"Shrink", [](TTrnBreak& L) { L.SetPointCount(2); }},
        {"SetNewPointCount", [](TTrnBreak& L) { L.SetNewPointCount(6); }},
        {"InsertPoint",
         [](TTrnBreak& L) {
             L.InsertPoint(1, {0.5, 0.5});
         }},
        {"DeletePoint", [](TTrnBreak& L) { L.DeletePoint(0); }},
        {"SetAllPoints",
         [](TTrnBreak& L) {
             L.SetAllPoints(std::vector<TDoublePoint3D>{{1, 1, 1}, {3, 3, 3}});
         }},
        {"Validate", [](TTrnBreak& L) { L.Validate(); }},
        {"Smooth", [](TTrnBreak& L) { L.SetSmooth(true); }},
        {"WithoutZ", [](TTrnBreak& L) { L.SetWithoutZ(true); }},
        {"CutTriangles", [](TTrnBreak& L) { L.SetCutTriangles(true); }},
        {"Isoline", [](TTrnBreak& L) { L.SetIsoline(true); }},
        {"SetId", [](TTrnBreak& L) { L.SetId(5); }},
        {"Transform",
         [](TTrnBreak& L) {
             TConvertor C;
             L.TransformCoordinates(C);
         }},
        {"MoveHandle",
         [](TTrnBreak& L) {
             // Even handles stand for points and odd ones for the middles between them, so handle
             // 2 is point 1.
             L.MoveAdjustPoint(2, {}, {4, 4}, mppMoved, nullptr, nullptr);
         }},
        {"InsertHandle",
         [](TTrnBreak& L) {
             // Handle 3 lies between points 1 and 2, so the call inserts a point there. The
             // mppSimple mode commits the edit just as mppMoved does.
             L.MoveAdjustPoint(3, {}, {4, 4}, mppSimple, nullptr, nullptr);
         }},
        {"DeleteHandles",
         [](TTrnBreak& L) {
             // Handles 0 and 4 are points 0 and 2. Two of the four points remain, the fewest that
             // deletion allows.
             L.DeleteAdjustPoints(std::vector<int>{0, 4});
         }},
    };
    TUndoManager& Undo = *Trn.UndoManager();
    // Runs one edit through its whole cycle: do, undo, redo, undo, then a refused attempt while
    // read-only. It needs an edit that really changes the element, and it leaves the element in
    // its first state.
    const auto Check = [&](const char* Name, TTrnFigure& Element,
                           const std::function<void()>& Edit) {
        SCOPED_TRACE(Name);
        Undo.Clear();
        const TBytes Before = StreamOf(Element);
        Trn.SetBuilt(true);
        Edit();
        EXPECT_FALSE(Trn.Built());
        const TBytes After = StreamOf(Element);
        // Guards the table itself: an edit without effect would make the undo and redo comparisons
        // below pass for nothing.
        EXPECT_NE(After, Before);
        EXPECT_EQ(Undo.GetUndoCount(), 1);
        // Marks the model as built again, so that the flag falling afterwards is the work of the
        // undo and not of the edit.
        Trn.SetBuilt(true);
        Undo.Undo(1);
        EXPECT_EQ(StreamOf(Element), Before);
        EXPECT_FALSE(Trn.Built());
        Undo.Redo(1);
        EXPECT_EQ(StreamOf(Element), After);
        // Returns to the starting state, so the read-only attempt can be compared with Before.
        Undo.Undo(1);

        Element.SetReadOnly(true);
        EXPECT_EQ(ErrorOf(Edit), SFigureReadOnly);
        Element.SetReadOnly(false);
        EXPECT_EQ(StreamOf(Element), Before);
    };
    for (const auto& [Name, Edit] : SourceEdits) {
        SCOPED_TRACE(Name);
        TTrnSource& S = AddSource();
        S.SetPosition3D({1, 2, 3});
        // The named capture gives the lambda a plain reference to the edit, because a structured
        // binding cannot be captured directly by the older clang mentioned above.
        Check(Name, S, [&, &Edit = Edit] { Edit(S); });
    }
    for (const auto& [Name, Edit] : LineEdits) {
        SCOPED_TRACE(Name);
        // The first two points share X and Y and differ only in height, which gives Validate a
        // repeat to remove.
        TTrnBreak& L = AddLine({{0, 0, 0}, {0, 0, 5}, {2, 0, 1}, {4, 0, 2}});
        Check(Name, L, [&, &Edit = Edit] { Edit(L); });
    }
}

// -- Source points --------------------------------------------------------------------------

TEST_F(TrnElementsTest, SourcesRoundOrRefuseWhatTheirStorageCannotHold)
{
    Trn.SetDataFormat(tfInteger);
    TTrnSource& I = AddSource();
    // Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2. The last
    // pair is the largest 32-bit integer, which must still be accepted.
    const std::pair<double, double> Rounded[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2147483647, 2147483647}};
    for (const auto& [In, Out] : Rounded) {
        SCOPED_TRACE(In);
        I.SetX(In);
        EXPECT_EQ(I.GetX(), Out) << In;
    }
    const double Inf = std::numeric_limits<double>::infinity();
    // 2147483647.5 is the narrow case: it lies half a unit above the largest integer and would
    // round to 2147483648, which no longer fits.
    for (double Bad : {3e9, -3e9, 2147483647.5, std::nan(""), Inf}) {
        SCOPED_TRACE(Bad);
        I.SetPosition({1, 1});
        EXPECT_THROW(I.SetX(Bad), ETrnCoordinateRange) << Bad;
        // X is acceptable here and only Y is bad. Both are checked before either is stored,
        // otherwise X would read 5 afterwards.
        EXPECT_THROW(I.SetPosition({5, Bad}), ETrnCoordinateRange) << Bad;
        EXPECT_EQ(I.GetPosition().X, 1); // nothing stored
    }

    Trn.SetDataFormat(tfSingle);
    TTrnSource& S = AddSource();
    // 1e40 is an ordinary double but lies beyond the float range, which ends near 3.4e38.
    for (double Bad : {1e40, -1e40, std::nan(""), Inf}) {
        SCOPED_TRACE(Bad);
        S.SetZ(4);
        EXPECT_THROW(S.SetPosition3D({1, 1, Bad}), ETrnCoordinateRange) << Bad;
        EXPECT_EQ(S.GetX(), 0);
        EXPECT_EQ(S.GetZ(), 4);
    }
    TTrnBreak& L = AddLine({{0, 0, 0}, {1, 1, 1}});
    // Lines keep to the same range as sources, and a refused point keeps its old coordinates.
    EXPECT_THROW(L.SetPoint3D(1, {1e40, 0, 0}), ETrnCoordinateRange);
    EXPECT_EQ(L.GetPoint3D(1).X, 1);
}

TEST_F(TrnElementsTest, SourceGeometryAndShape)
{
    TTrnSource& S = AddSource();
    S.SetPosition3D({10, 20, 7});
    // The offsets are 3 and 4, so the distance is 5. The height 7 plays no part in it.
    EXPECT_DOUBLE_EQ(S.DistanceTo({13, 24}, 0), 5);
    const TModelRect B = S.Bounds();
    EXPECT_EQ(B.Xmin, 10);
    EXPECT_EQ(B.Ymax, 20);
    std::unique_ptr<TShapeFigure> Shape = S.AsShape();
    auto* P = dynamic_cast<TShapePointMZ*>(Shape.get());
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Position().X, 10);
    EXPECT_EQ(*P->ZRef(), 7);
    EXPECT_EQ(S.GetAdjustPointCount(), 1);
    // A source has a single handle, and it cannot be deleted: the call reports false and raises no
    // error.
    EXPECT_FALSE(S.DeleteAdjustPoints(std::vector<int>{0}));
    S.SetReadOnly(true);
    EXPECT_EQ(S.GetAdjustPointCount(), 0);
}

// -- Structural lines -----------------------------------------------------------------------

TEST_F(TrnElementsTest, LinePointCountsAndInterpolation)
{
    TTrnBreak& L = AddLine({{0, 0, 0}, {10, 0, 10}});
    // The added points are spread evenly along the line, heights included: from 0 to 10 in three
    // steps gives 10/3 and 20/3.
    L.SetNewPointCount(4);
    ASSERT_EQ(L.GetPointCount(), 4);
    const double Third = 10.0 / 3;
    const TDoublePoint3D Want[] = {
        {0, 0, 0}, {Third, 0, Third}, {2 * Third, 0, 2 * Third}, {10, 0, 10}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(L.GetPoint3D(i).X, Want[i].X, 1e-12) << i;
        EXPECT_NEAR(L.GetPoint3D(i).Z, Want[i].Z, 1e-12) << i;
    }
    // A count below 2 is raised to 2. Shrinking cuts points from the end and does not spread them
    // anew, so point 1 stays at 10/3 and the old end at 10 is gone.
    L.SetNewPointCount(1);
    EXPECT_EQ(L.GetPointCount(), 2);
    EXPECT_DOUBLE_EQ(L.GetPoint3D(1).X, Third);

    // Growing by one in tfDouble adds 24 zero bytes; an empty line grows
    // to two points on its first insertion.
    const std::size_t Size = L.Points().size();
    L.SetPointCount(3);
    EXPECT_EQ(L.Points().size(), Size + 24);
    EXPECT_TRUE(
        std::all_of(L.Points().end() - 24, L.Points().end(), [](auto b) { return b == 0; }));
    TTrnBreak& Empty = AddLine({});
    EXPECT_FALSE(Empty.IsValid());
    EXPECT_EQ(Empty.GetAdjustPointCount(), 0);
    Empty.InsertPoint(0, {3, 4});
    EXPECT_EQ(PointsOf(Empty), (TTriples{{3, 4, 0}, {0, 0, 0}}));

    // An insertion takes the height of the point it pushes up.
    TTrnBreak& Z = AddLine({{0, 0, 1}, {2, 0, 5}});
    Z.InsertPoint(1, {1, 0});
    // Index 3 is one past the last point, so this appends. No point is pushed up, and the height
    // is 0.
    Z.InsertPoint(3, {3, 0});
    EXPECT_EQ(PointsOf(Z), (TTriples{{0, 0, 1}, {1, 0, 5}, {2, 0, 5}, {3, 0, 0}}));
}

TEST_F(TrnElementsTest, LineDeletionKeepsTwoPoints)
{
    TTrnBreak& L = AddLine({{0, 0, 0}, {1, 1, 1}});
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ErrorOf([&] { L.DeletePoint(i); }), STrnBreakMinPoints);
        EXPECT_EQ(L.GetPointCount(), 2);
    }
    L.DeletePoint(5); // outside: ignored
    // Covers the two refused deletions as well as the ignored one: none of them may leave an undo
    // step.
    EXPECT_FALSE(Trn.UndoManager()->CanUndo());

    TTrnBreak& Three = AddLine({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(ErrorOf([&] {
                  // Handles 0 and 2 are points 0 and 1, and removing both would leave one point.
                  // The whole request is refused, so not even the first of them goes.
                  Three.DeleteAdjustPoints(std::vector<int>{0, 2});
              }),
              STrnBreakMinPoints);
    EXPECT_EQ(Three.GetPointCount(), 3);
    // 1 and 3 are middle handles, 9 and -2 do not exist. With no real point among them the call
    // returns false and changes nothing.
    EXPECT_FALSE(Three.DeleteAdjustPoints(std::vector<int>{1, 3, 9, -2}));
    EXPECT_TRUE(Three.DeleteAdjustPoints(std::vector<int>{2}));
    EXPECT_EQ(PointsOf(Three), (TTriples{{0, 0, 0}, {2, 2, 2}}));
}

TEST_F(TrnElementsTest, ValidateRemovesRepeatsLikeAnEdit)
{
    TTrnBreak& L = AddLine({{0, 0, 1}, {0, 0, 2}, {5, 5, 3}});
    // Reading the bounds here fills their cache before the line is edited.
    EXPECT_EQ(L.Bounds().Xmax, 5);
    Trn.SetBuilt(true);
    L.Validate();
    // Points count as repeats when X and Y agree, whatever their heights. The later one stays, so
    // the height is 2 and not 1.
    EXPECT_EQ(PointsOf(L), (TTriples{{0, 0, 2}, {5, 5, 3}}));
    EXPECT_FALSE(Trn.Built());
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 1);

    // Nothing to remove: no step, and read-only is no obstacle.
    L.SetReadOnly(true);
    L.Validate();
    L.SetReadOnly(false);

    // Two equal points become a valid one-point line; the bounds follow.
    TTrnBreak& Same = AddLine({{7, 7, 0}, {7, 7, 1}});
    EXPECT_EQ(Same.Bounds().Xmax, 7);
    Same.SetPointXY(1, {7, 7});
    Same.SetPointXY(0, {7, 7});
    Same.Validate();
    // Validate may go below the two points that deletion insists on. The handle count of 1 follows
    // the same rule as for longer lines, 2 * n - 1.
    EXPECT_EQ(Same.GetPointCount(), 1);
    EXPECT_TRUE(Same.IsValid());
    EXPECT_EQ(Same.GetAdjustPointCount(), 1);
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(Same.GetPointCount(), 2);
}

TEST_F(TrnElementsTest, LineGeometry)
{
    TTrnBreak& L = AddLine({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}});
    EXPECT_TRUE(L.IsClosed());
    // Only the height of the last point changes, and that is enough to open the line: closing
    // compares Z as well as X and Y.
    L.SetPoint3D(2, {0, 0, 1});
    EXPECT_FALSE(L.IsClosed());
    EXPECT_DOUBLE_EQ(L.DistanceTo({0.5, 2}, 0), 2);

    TTrnBreak& M = AddLine({{0, 0, 1}, {4, 2, 2}});
    TModelRect B = M.Bounds();
    EXPECT_EQ(B.Xmax, 4);
    M.SetPointXY(1, {8, -3}); // the cached bounds are dropped
    B = M.Bounds();
    EXPECT_EQ(B.Xmax, 8);
    EXPECT_EQ(B.Ymin, -3);
    std::unique_ptr<TShapeFigure> Shape = M.AsShape();
    auto* P = dynamic_cast<TShapePolylineMZ*>(Shape.get());
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->PartNumber(), 1);
    EXPECT_EQ(P->GetPoint(0, 1).X, 8);
    EXPECT_EQ(P->GetZ(0, 1), 2);

    Trn.SetDataFormat(tfInteger);
    TTrnBreak& I = AddLine({{2.5, 3.5, -2.5}, {0, 0, 0}});
    EXPECT_EQ(I.GetPoint3D(0).X, 2);
    EXPECT_EQ(I.GetPoint3D(0).Y, 4);
    EXPECT_EQ(I.GetPoint3D(0).Z, -2);
}

// -- Handles --------------------------------------------------------------------------------

TEST_F(TrnElementsTest, LineHandlesAndDragBands)
{
    TTrnBreak& L = AddLine({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}});
    // Three points and the two middles between them. Handle 3 lies between (10, 0) and (20, 10),
    // hence (15, 5).
    ASSERT_EQ(L.GetAdjustPointCount(), 5);
    const TAdjustPoint H3 = L.GetAdjustPoint(3, nullptr);
    EXPECT_EQ(H3.Position.X, 15);
    EXPECT_EQ(H3.Position.Y, 5);
    EXPECT_EQ(H3.PointType, atNew);
    EXPECT_FALSE(H3.Selectable);
    EXPECT_EQ(L.GetAdjustPoint(4, nullptr).PointType, atMain);
    EXPECT_TRUE(L.GetAdjustPoint(4, nullptr).Selectable);

    TRecordingDC Dc;
    TCanvas Canvas(&Dc);
    TCoordinateTransformator Transformator;
    // Returns the lines drawn since the last call and empties the recorder, so each check sees one
    // drag step. R2_NOT inverts the pixels, so drawing a band a second time erases it.
    const auto Segments = [&] {
        std::vector<std::vector<TPoint>> Lines;
        for (const TRecordedCall& c : Dc.Calls()) {
            EXPECT_EQ(c.State.Rop2, R2_NOT);
            EXPECT_EQ(c.Call.Points.size(), 2u);
            Lines.push_back(c.Call.Points);
        }
        Dc.Clear();
        return Lines;
    };
    const TPoint P0 = Transformator.PointModelToDevice({0, 0});
    const TPoint P1 = Transformator.PointModelToDevice({10, 0});
    const TPoint P2 = Transformator.PointModelToDevice({20, 10});
    const TPoint At = Transformator.PointModelToDevice({12, 3});
    const TBytes Before = StreamOf(L);

    // Point 1: bands from point 0 and to point 2; moving changes nothing.
    L.MoveAdjustPoint(2, {10, 0}, {10, 0}, mppStart, &Canvas, &Transformator);
    EXPECT_TRUE(Segments().empty());
    // The second argument is the previous position and the third the new one. The first two lines
    // run through the old position P1, the last two through At, so the next step can erase what
    // this one leaves.
    L.MoveAdjustPoint(2, {10, 0}, {12, 3}, mppMoving, &Canvas, &Transformator);
    EXPECT_EQ(Segments(),
              (std::vector<std::vector<TPoint>>{{P0, P1}, {P1, P2}, {P0, At}, {At, P2}}));
    // Cancelling draws the bands at the last position once more, which removes them, and stores
    // nothing.
    L.MoveAdjustPoint(2, {12, 3}, {12, 3}, mppCancel, &Canvas, &Transformator);
    EXPECT_EQ(Segments(), (std::vector<std::vector<TPoint>>{{P0, At}, {At, P2}}));
    EXPECT_EQ(StreamOf(L), Before);
    EXPECT_FALSE(Trn.UndoManager()->CanUndo());

    // The last point has one neighbour; mppMoved moves it once.
    L.MoveAdjustPoint(4, {20, 10}, {12, 3}, mppMoved, &Canvas, &Transformator);
    EXPECT_EQ(Segments(), (std::vector<std::vector<TPoint>>{{P1, P2}}));
    EXPECT_EQ(L.GetPointXY(2).X, 12);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 1);

    // A middle handle inserts after its point; indices outside are ignored.
    L.MoveAdjustPoint(1, {5, 0}, {5, 1}, mppMoved, nullptr, nullptr);
    EXPECT_EQ(L.GetPointCount(), 4);
    EXPECT_EQ(L.GetPointXY(1).Y, 1);
    // The line now has four points and so handles 0 to 6, which puts 8 just as far outside as -1
    // for this purpose.
    L.MoveAdjustPoint(8, {}, {1, 1}, mppMoved, nullptr, nullptr);
    L.MoveAdjustPoint(-1, {}, {1, 1}, mppMoved, nullptr, nullptr);
    EXPECT_EQ(L.GetPointCount(), 4);
    L.SetReadOnly(true);
    EXPECT_EQ(L.GetAdjustPointCount(), 0);
}

TEST_F(TrnElementsTest, SourceDragDrawsCrosses)
{
    TTrnSource& S = AddSource();
    S.SetPosition({10, 20});
    TRecordingDC Dc;
    TCanvas Canvas(&Dc);
    TCoordinateTransformator Transformator;
    const TPoint A = Transformator.PointModelToDevice({10, 20});
    const TPoint B = Transformator.PointModelToDevice({30, 40});
    // A GDI line stops short of its end pixel, so running from -4 to +5 paints nine pixels centred
    // on the point. The vertical arm comes first, and the comparison depends on that order.
    const auto Cross = [](TPoint c) {
        return std::vector<std::vector<TPoint>>{{{c.X, c.Y - 4}, {c.X, c.Y + 5}},
                                                {{c.X - 4, c.Y}, {c.X + 5, c.Y}}};
    };
    // A moving step draws the cross at the previous position, then the one at the new position.
    // The source itself stays at X = 10 until mppMoved.
    S.MoveAdjustPoint(0, {10, 20}, {30, 40}, mppMoving, &Canvas, &Transformator);
    std::vector<std::vector<TPoint>> Lines;
    for (const TRecordedCall& c : Dc.Calls())
        Lines.push_back(c.Call.Points);
    std::vector<std::vector<TPoint>> Want = Cross(A);
    const auto Second = Cross(B);
    Want.insert(Want.end(), Second.begin(), Second.end());
    EXPECT_EQ(Lines, Want);
    EXPECT_EQ(S.GetX(), 10);
    // Drops the steps left by adding and placing the source, so the count of 1 belongs to the
    // finished drag.
    Trn.UndoManager()->Clear();
    S.MoveAdjustPoint(0, {30, 40}, {30, 40}, mppMoved, &Canvas, &Transformator);
    EXPECT_EQ(S.GetX(), 30);
    EXPECT_EQ(Trn.UndoManager()->GetUndoCount(), 1);
}

} // namespace ovl::test
