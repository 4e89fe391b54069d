/*
 * Checks the bookmark list on a composition with its own undo manager, then the compact bookmark
 * record, standard scales, the transformation step of the document's axes and the extenders. Tests
 * that need stored input write it to memory first, as raw stream values or through Content, and
 * rewind before reading. Expected values are chosen to differ from the defaults where a default
 * could hide a missing read or write.
 */
#include "base/Log.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "documents/composition/Composition.h"
#include "documents/composition/CompositionExtender.h"
#include "documents/tests/CompositionFixture.h"
#include "documents/tests/RecordingMapView.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/ShortCut.h"

#include <QApplication>

#include <cmath>
#include <numbers>

namespace ovl::test {

namespace {

struct Bookmarks : CompositionFixture {
    // The undo tests dereference the composition's undo manager, so it has to exist before any
    // bookmark is added.
    Bookmarks() { Composition.SetOwnUndoManager(true); }

    TContainerBookmarks& List() { return Composition.Bookmarks(); }
    // The descriptions in list order, so that one comparison checks count, order and content.
    std::vector<std::string> Descriptions()
    {
        std::vector<std::string> result;
        for (int i = 0; i < List().Count(); ++i)
            result.push_back(List().Items(i).Description());
        return result;
    }

    TComposition Composition{Unit};
};

/// A content property stream in memory written by write, for reading.
std::unique_ptr<TPropertyStream> Content(const TPropertyStreamFormats& formats,
                                         const std::function<void(TPropertyStream&)>& write,
                                         TBytesStream& bytes)
{
    {
        // The writer lives only in this scope: it is closed and destroyed before the bytes are
        // read again.
        auto stream = formats.DefaultPropertyStreamClass().Create(BorrowStream(bytes), "");
        write(*stream);
        stream->CloseAll();
    }
    // Writing left the position at the end. The returned stream reads from bytes, so callers
    // declare bytes first and let it outlive the stream.
    bytes.SetPosition(0);
    return formats.OpenPropertyStreamOnStream(bytes, "", true, nullptr);
}

} // namespace

// The number and the id are searched for separately. The second bookmark gets number 1 and id 1
// but is renamed to number 3. The third therefore finds number 1 free again and takes id 2. The
// fourth finds 1 taken and gets number 2 with id 3. The bookmark without a view has id 0, which
// blocks none of them.
TEST_F(Bookmarks, FromAViewTheyTakeTheFirstFreeNumberAndId)
{
    {
        RecordingMapView view;
        view.ZoomToPoint(4, 1, {10, 20}, asNone);
        List().Add(nullptr); // no view: no description, id 0
        List().Add(&view).SetDescription("Закладка 3");
        List().Add(&view);
        List().Add(&view);
        EXPECT_EQ(Descriptions(),
                  (std::vector<std::string>{"", "Закладка 3", "Закладка 1", "Закладка 2"}));
        EXPECT_EQ(List().Items(0).Id(), 0);
        EXPECT_EQ(List().Items(1).Id(), 1);
        EXPECT_EQ(List().Items(3).Id(), 3);
        EXPECT_EQ(List().Items(3).ViewScale(), 4);
        EXPECT_EQ(List().Items(3).ViewCenter().X, view.VisibleFlatCenter().X);

        List().GoById(&view, 99); // no such id: nothing
        // Moved away from where the view stands, so the checks below can pass only if GoById
        // really zoomed.
        List().Items(2).SetViewCenter({50, 60});
        List().GoById(&view, List().Items(2).Id());
        EXPECT_NEAR(view.VisibleFlatCenter().X, 50, 1e-6);
        EXPECT_NEAR(view.VisibleFlatCenter().Y, 60, 1e-6);
    }
}

// Walks back through the history one step at a time. SetDescription only writes its field, so each
// round of the loop leaves a single step, the one of Add. The deletion and the clearing are each
// undone before the next part, which makes the third Add the step undone after them.
TEST_F(Bookmarks, UndoOfAddDeleteAndClear)
{
    auto& undo = *Composition.UndoManager();
    for (const char* name : {"a", "b", "c"})
        List().Add(nullptr).SetDescription(name);
    // Remains valid after Delete, because the undo step holds the object itself.
    TContainerBookmark* middle = &List().Items(1);

    List().Delete(1);
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"a", "c"}));
    undo.Undo(1);
    ASSERT_EQ(List().Count(), 3);
    EXPECT_EQ(&List().Items(1), middle); // the same object, at its old index

    List().Clear();
    EXPECT_EQ(List().Count(), 0);
    undo.Undo(1);
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"a", "b", "c"}));

    undo.Undo(1); // the third add
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"a", "b"}));
    // Undoing the Add went through Delete, which handed the bookmark to a new step; redo inserts
    // it from there.
    undo.Redo(1);
    EXPECT_EQ(List().Count(), 3);
}

TEST_F(Bookmarks, ChangesMarkTheDocumentModified)
{
    // Reset first, so that only the Add below can set the flag.
    Composition.SetModified(false);
    List().Add(nullptr);
    EXPECT_TRUE(Composition.Modified());
}

// The first bookmark has just the older item names. The second has both names of the centre, to
// show which one is preferred, and no scale at all, so it falls back to 1.0.
TEST_F(Bookmarks, OlderDocumentsWithFlatCenterAndFlatDeviceScale)
{
    TBytesStream bytes;
    auto stream = Content(
        Formats,
        [](TPropertyStream& s) {
            s.CreateDir("Bookmarks");
            s.WriteInteger("Count", 2, 0);
            s.CreateDir("Bookmark_0");
            s.WriteXY("FlatCenter", 3, 4);
            s.WriteDouble("FlatDeviceScale", 2.5, 1.0);
            s.WriteString("Description", "Старая", "");
            s.Close();
            s.CreateDir("Bookmark_1");
            s.WriteXY("ViewCenter", 5, 6);
            s.WriteXY("FlatCenter", 7, 8);
            s.Close();
            s.Close();
        },
        bytes);
    List().LoadFrom(*stream);
    ASSERT_EQ(List().Count(), 2);
    EXPECT_EQ(List().Items(0).ViewCenter().X, 3);
    EXPECT_EQ(List().Items(0).ViewCenter().Y, 4);
    EXPECT_EQ(List().Items(0).ViewScale(), 2.5);
    EXPECT_EQ(List().Items(0).Description(), "Старая");
    EXPECT_EQ(List().Items(1).ViewCenter().X, 5); // the new item wins
    EXPECT_EQ(List().Items(1).ViewScale(), 1.0);
}

// Version 15 is the last without an id and 16 the first with one. The stored id is 42 and the
// caller's is 7, so the result shows which source was used.
TEST(ContainerBookmark, CompactFormOfOlderVersions)
{
    // The id is stored from version 16 on; older records take the caller's.
    const struct {
        int Version;
        bool IdStored;
        int ExpectedId;
    } cases[] = {{15, false, 7}, {16, true, 42}, {20, true, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Version);
        TBytesStream bytes;
        // The order is that of the record: centre X, centre Y, scale, description, then the id.
        // ScaleXY has no place in it.
        WriteStreamDouble(bytes, 12.5);
        WriteStreamDouble(bytes, -3.25);
        WriteStreamDouble(bytes, 0.125);
        WriteStreamString(bytes, "Склад");
        if (c.IdStored)
            WriteStreamInteger(bytes, 42);
        bytes.SetPosition(0);
        TContainerBookmark bookmark(nullptr);
        bookmark.LoadFromStreamObsolete(bytes, c.Version, 7);
        EXPECT_EQ(bookmark.ViewCenter().X, 12.5);
        EXPECT_EQ(bookmark.ViewCenter().Y, -3.25);
        EXPECT_EQ(bookmark.ViewScale(), 0.125);
        EXPECT_EQ(bookmark.Description(), "Склад");
        EXPECT_EQ(bookmark.Id(), c.ExpectedId);
        EXPECT_EQ(bytes.Position(), bytes.Size()); // the whole record and no more
    }
}

// The reader takes the whole record into locals before it assigns a field, so a cut at any point
// must leave all the old values. With eight bytes to a double, the centre fills bytes 0 to 15 and
// the scale 16 to 23: a cut at 3 falls in X, at 20 in the scale and at 30 in the description.
TEST(ContainerBookmark, ACutCompactRecordChangesNothing)
{
    TBytesStream whole;
    WriteStreamDouble(whole, 12.5);
    WriteStreamDouble(whole, -3.25);
    WriteStreamDouble(whole, 0.125);
    WriteStreamString(whole, "Склад");
    WriteStreamInteger(whole, 42);
    const auto full = whole.Bytes();
    // Cut inside the centre, the scale, the description and the id.
    for (const std::size_t cut :
         {std::size_t(3), std::size_t(20), std::size_t(30), full.size() - 1}) {
        SCOPED_TRACE(cut);
        TBytesStream bytes;
        bytes.WriteBuffer(full.data(), std::int64_t(cut));
        bytes.SetPosition(0);
        TContainerBookmark bookmark(nullptr);
        // These values differ from both the defaults and the record, so a reset would show as well
        // as a partial read.
        bookmark.SetViewCenter({1, 2});
        bookmark.SetViewScale(3);
        bookmark.SetDescription("Прежняя");
        bookmark.SetId(5);
        // The version must be at least 16: an older one reads no id, and the cut in the last byte
        // would go unnoticed.
        EXPECT_THROW(bookmark.LoadFromStreamObsolete(bytes, 16, 0), EReadError);
        EXPECT_EQ(bookmark.ViewCenter().X, 1);
        EXPECT_EQ(bookmark.ViewCenter().Y, 2);
        EXPECT_EQ(bookmark.ViewScale(), 3);
        EXPECT_EQ(bookmark.Description(), "Прежняя");
        EXPECT_EQ(bookmark.Id(), 5);
    }
}

// Index 10 is the last with a shortcut and stands for the digit 0; 11 and -1 lie just outside the
// table on either side.
TEST(StandardScale, DescriptionsAndKeys)
{
    const std::string ctrl2 = ShortCutToText(TShortCut(scCtrl | '2'));
    const struct {
        double Scale;
        int KeyIndex;
        TShortCut Key;
        // What follows the scale text in the description; empty when there is no shortcut.
        std::string Suffix;
    } cases[] = {
        {1.0 / 2000, 2, TShortCut(scCtrl | '2'), " (" + ctrl2 + ")"},
        {1.0 / 2000, 10, TShortCut(scCtrl | '0'), " (" + ShortCutToText(scCtrl | '0') + ")"},
        {1.0 / 2000, 0, 0, ""},
        {1.0 / 2000, 11, 0, ""}, // outside the key table: no shortcut
        {1.0 / 2000, -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.KeyIndex);
        const TStandardScale scale(c.Scale, c.KeyIndex);
        EXPECT_EQ(scale.Key(), c.Key);
        EXPECT_EQ(scale.Description(), "1:2000" + c.Suffix);
    }
    // The cases above build their suffix with ShortCutToText as the code does, so the text itself
    // is pinned here once.
    EXPECT_EQ(ctrl2, "Ctrl+2");
}

// The composition already has 1:1 with Ctrl+1 before the test adds 1:500. The flag decides whether
// the shortcuts are part of the strings.
TEST_F(Bookmarks, StandardScaleStringsOfTheDocument)
{
    Composition.AddStandardScale(1.0 / 500, 2);
    EXPECT_EQ(Composition.StandardScalesStrings(false), (std::vector<std::string>{"1:1", "1:500"}));
    EXPECT_EQ(Composition.StandardScalesStrings(true),
              (std::vector<std::string>{"1:1 (Ctrl+1)", "1:500 (Ctrl+2)"}));
}

// For each orientation and rotation, converts points and directions to flat and back and expects
// the start again. The direction methods are also checked against the point conversion, so the two
// cannot drift apart unnoticed.
TEST(CompositionTransformationStep, PointsAndAnglesRoundTripInEveryOrientation)
{
    const TDoublePoint points[] = {{3, 4}, {-7.5, 2}, {0, 0}, {1e6, -2e6}};
    for (int axes = 0; axes <= int(saXdown_Yleft); ++axes) {
        for (const double rotation : {0.0, 0.3, -2.0}) {
            SCOPED_TRACE(std::to_string(axes) + " " + std::to_string(rotation));
            TCompositionTransformationStep step;
            step.Setup(TSystemAxes(axes), rotation);
            for (int caseIndex = 0; const auto& p : points) {
                SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
                TDoublePoint flat;
                TDoublePoint back;
                step.ModelToFlat(1, &p, &flat);
                step.FlatToModel(1, &flat, &back);
                // The tolerance grows with the coordinate: 1e-9 at 0, but about 1e-3 at 1e6, where
                // rounding errors are larger.
                EXPECT_NEAR(back.X, p.X, 1e-9 * (1 + std::abs(p.X)));
                EXPECT_NEAR(back.Y, p.Y, 1e-9 * (1 + std::abs(p.Y)));
            }
            for (const double angle : {0.0, 0.7, 2.5, -1.2}) {
                SCOPED_TRACE(angle);
                // The flat angle is the direction of the converted unit step.
                const TDoublePoint from{10, 20};
                // One unit from the start point in the direction angle. Converting both ends gives
                // the expected flat direction without using the method under test.
                const TDoublePoint to{10 + std::cos(angle), 20 + std::sin(angle)};
                TDoublePoint f[2];
                const TDoublePoint m[2] = {from, to};
                step.ModelToFlat(2, m, f);
                const double flatAngle = step.DirectionModelToFlat(from, angle);
                // Angles that differ by full turns are the same direction: 4.0 and -2.283185
                // differ by 2 pi, and remainder brings that to about 0.
                EXPECT_NEAR(std::remainder(flatAngle - std::atan2(f[1].Y - f[0].Y, f[1].X - f[0].X),
                                           2 * std::numbers::pi),
                            0, 1e-9);
                // The way back starts from f[0], the flat image of the start point, as this method
                // takes its point in flat coordinates.
                const double back = step.DirectionFlatToModel(f[0], flatAngle);
                EXPECT_NEAR(std::remainder(back - angle, 2 * std::numbers::pi), 0, 1e-9);
            }
            // Turning does not change handedness, so the expectation depends on the axes alone and
            // not on the rotation.
            EXPECT_EQ(step.IsMirror(), axes == saXright_Ydown || axes == saXleft_Yup ||
                                           axes == saXup_Yright || axes == saXdown_Yleft);
        }
    }
}

// The first call must leave the vector empty, so the one step counted later comes from the second
// call. Undo shows that setting the rotation is itself an undoable change.
TEST_F(Bookmarks, TheDocumentAddsItsAxesStepOnlyWhenItTurnsSomething)
{
    TTransformationSteps steps;
    Composition.AddTransformationSteps(nullptr, steps);
    EXPECT_TRUE(steps.empty());
    Composition.SetSystemAxesRotation(0.5);
    Composition.AddTransformationSteps(nullptr, steps);
    ASSERT_EQ(steps.size(), 1U);
    EXPECT_EQ(Composition.SystemAxesTransformationStep().Rotation(), 0.5);
    Composition.UndoManager()->Undo(1);
    EXPECT_EQ(Composition.SystemAxesTransformationStep().Rotation(), 0);
}

namespace {

/// An extender that keeps one text in the document.
class NoteExtender : public TCompositionExtender {
public:
    using TCompositionExtender::TCompositionExtender;
    // The name under which ExtenderByName finds it.
    std::string ExtenderName() const override { return "Note"; }
    void SaveTo(TPropertyStream& stream) override { stream.WriteString("Text", Text, ""); }
    void LoadFrom(TPropertyStream& stream) override { Text = stream.ReadString("Text", ""); }
    // Counted so that the test can tell one call per load from none or several.
    void BeforeLoad(TPropertyStream&) override { ++BeforeLoads; }
    std::string Text;
    int BeforeLoads = 0;
};

} // namespace

// Covers a round trip through a stream for a registered extender, and a document with data of an
// extender nobody registered, which must load with one log entry.
TEST_F(Bookmarks, ExtendersStoreTheirDataAndUnknownOnesAreLogged)
{
    // Registered before the compositions are made: source has its extender right after
    // construction.
    Unit.RegisterExtender(MakeCompositionExtenderClass<TComposition, NoteExtender>());
    TComposition source(Unit);
    ASSERT_EQ(source.ExtenderCount(), 1);
    // The cast holds because NoteExtender is the one extender registered here.
    static_cast<NoteExtender*>(source.ExtenderByName("Note"))->Text = "заметка";
    EXPECT_EQ(source.ExtenderByName("Other"), nullptr);
    TBytesStream bytes;
    source.SaveToStream(bytes);

    TComposition loaded(Unit);
    bytes.SetPosition(0);
    loaded.LoadFromStream(bytes);
    auto& note = static_cast<NoteExtender&>(loaded.Extenders(0));
    EXPECT_EQ(note.Text, "заметка");
    EXPECT_EQ(note.BeforeLoads, 1);

    // A document with data of an extender this program does not have.
    std::vector<std::string> logged;
    // The hook writes to a local vector, so it is taken off again below before the test ends.
    ProcessLog().SetHook(
        [&logged](const std::string& text, TLogPrecision) { logged.push_back(text); });
    TBytesStream other;
    auto content = Content(
        Formats,
        [](TPropertyStream& s) {
            s.CreateDir("Extenders");
            s.CreateDir("Lost");
            s.WriteString("Text", "x", "");
            s.Close();
            s.Close();
        },
        other);
    loaded.LoadFrom(*content);
    ProcessLog().SetHook(nullptr);
    // Stops the test here on a wrong count, as the next line reads the first entry. That entry has
    // to name the unknown extender.
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_NE(logged[0].find("Lost"), std::string::npos) << logged[0];
}

} // namespace ovl::test
