/*
 * Tests the automation interface of a document: an interface object, called its twin here, passes
 * calls on to a TComposition and hands out further twins for its bookmarks, standard scales and
 * depository. Calls go in through the typed interface or by member name with Variant arguments,
 * and the results are compared with the document itself; some tests change the document and read
 * through the twin instead. Three kinds of answer are kept apart: a success with a value, a
 * failure for an argument out of range, and a neutral success once the object behind the twin is
 * gone. Twins are reference counted and may outlive what they stand for, so several tests hold one
 * across a deletion.
 */
#include "documents/automation/CompositionTwin.h"

#include "documents/automation/ContainerBookmarkTwin.h"
#include "documents/automation/StandardScaleTwin.h"
#include "documents/composition/Composition.h"
#include "documents/states/StandardScale.h"
#include "figures/UndoManager.h"
#include "geometry/automation/ValueWrappers.h"
#include "testsupport/documents/CompositionFixture.h"
#include "typelibs/core/DepositoryIntf.h"
#include "typelibs/core/GeometryIntf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ovl::test {

namespace {

class CompositionTwin : public CompositionFixture {
protected:
    CompositionTwin()
    {
        Composition = std::make_unique<TComposition>(Unit);
        // The tests call Undo, CanUndo and Clear on the document's undo manager, and steps
        // recorded by any other document would upset those checks.
        Composition->SetOwnUndoManager(true);
    }

    // Held by pointer so that a test can destroy the document halfway through while its twins are
    // still held.
    std::unique_ptr<TComposition> Composition;
};

} // namespace

TEST_F(CompositionTwin, ReadsAndWritesTheDocumentByNameAndDirectly)
{
    ComPtr<IComposition> twin = Com(*Composition);
    EXPECT_EQ(Com(*Composition).get(), twin.get()); // one twin per document
    PutByName(*twin, "Caption", {Variant("План")}).Check();
    twin->SetAuthor("Автор").Check();
    // Units cross the interface as plain integers: 4 goes in here and must come out of the
    // document as muMeters below.
    PutByName(*twin, "SourceUnit", {Variant(4)}).Check();
    twin->SetSystemAxesRotation(0.5).Check();
    twin->SetBackColor(0x00FF00).Check();
    EXPECT_EQ(Composition->Caption(), "План");
    EXPECT_EQ(Composition->Author(), "Автор");
    EXPECT_EQ(Composition->SourceUnit(), muMeters);
    EXPECT_EQ(Composition->SystemAxesRotation(), 0.5);
    EXPECT_EQ(Composition->BackColor(), 0x00FF00u);
    EXPECT_EQ(CallByName(*twin, "DisplayCaption").Value().AsString(), "План");
    EXPECT_EQ(CallByName(*twin, "BackColor").Value().AsInteger(), 0x00FF00);
    EXPECT_TRUE(twin->Modified().Value());
    // The setters record undo steps as a user's changes do.
    Composition->UndoManager()->Undo(1);
    // SetBackColor was the last write above, so a single step back restores the colour a new
    // document has. A setter added after it would be the one undone instead, and this check would
    // fail.
    EXPECT_EQ(Composition->BackColor(), 0xFFFFFFu);
}

// Unlike the setters in the test above, the scale range leaves no undo step and does not mark the
// document modified. Both checks rely on the document being fresh, so no other setter may run
// before them.
TEST_F(CompositionTwin, ScaleRangeIsStoredWithoutUndoOrChange)
{
    ComPtr<IComposition> twin = Com(*Composition);
    twin->SetMinScale(0.001).Check();
    twin->SetMaxScale(1000).Check();
    EXPECT_EQ(Composition->MinScale(), 0.001);
    EXPECT_EQ(Composition->MaxScale(), 1000);
    EXPECT_FALSE(Composition->Modified());
    EXPECT_FALSE(Composition->UndoManager()->CanUndo());
    EXPECT_TRUE(twin->SetMinScale(-1).Failed()); // below zero: refused, range kept
    EXPECT_EQ(Composition->MinScale(), 0.001);
}

TEST_F(CompositionTwin, BadArgumentsFailAndChangeNothing)
{
    ComPtr<IComposition> twin = Com(*Composition);
    // Holds the calls that return no value, so they share one function type. The getters return
    // different result types and are checked one by one after the loop. Name is only a label for
    // the failure trace here.
    const struct {
        const char* Name;
        std::function<ComResult<void>()> Call;
    } cases[] = {
        {"unit 11", [&] { return twin->SetDistanceUnit(11); }},
        {"unit -1", [&] { return twin->SetSquareUnit(-1); }},
        {"axes 8", [&] { return twin->SetSystemAxes(8); }},
        {"bookmark 0 of none", [&] { return twin->DeleteBookmark(0); }},
        {"scale 5 of 1", [&] { return twin->DeleteStandardScale(5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(c.Call().Failed());
    }
    EXPECT_TRUE(twin->Bookmarks(0).Failed());
    // A new document already has one standard scale, at index 0, so 1 is the first index past the
    // end. Its bookmark and view lists are empty, so there even 0 is out of range.
    EXPECT_TRUE(twin->StandardScales(1).Failed());
    EXPECT_TRUE(twin->Containers(0).Failed());
    // Kept in a variable because both the failure and its message are checked: with no view open,
    // the caller gets the SNoContainer text.
    const auto noView = twin->Container();
    EXPECT_TRUE(noView.Failed());
    EXPECT_EQ(noView.Message(), SNoContainer);
    // Looks for side effects of all the refused calls together. The refused square unit and axes
    // have no check of their own and would show up through Modified.
    EXPECT_EQ(Composition->DistanceUnit(), muUnknown);
    EXPECT_EQ(Composition->StandardScaleCount(), 1);
    EXPECT_FALSE(Composition->Modified());
}

TEST_F(CompositionTwin, BookmarksAndScalesThroughTheirTwins)
{
    ComPtr<IComposition> twin = Com(*Composition);
    // Only a map view's automation object makes a bookmark.
    ComPtr<IDispatch> notAView = twin;
    // An argument that is no view gives a null bookmark, and the count below shows that nothing
    // was added to the list.
    EXPECT_EQ(twin->AddBookmark(notAView).Value(), nullptr);
    EXPECT_EQ(twin->AddBookmark(nullptr).Value(), nullptr);
    EXPECT_EQ(Composition->Bookmarks().Count(), 0);

    // Added straight to the document's list without a view, so the bookmark's twin can be tested
    // with no map view at hand. The reference serves to compare what the twin wrote with what is
    // stored.
    auto& bookmark = Composition->Bookmarks().Add(nullptr);
    // The id differs from the bookmark's index, 0, so a twin that answered the index as its id
    // would fail below.
    bookmark.SetId(3);
    ComPtr<IContainerBookmark> b = twin->Bookmarks(0).Value();
    ASSERT_NE(b, nullptr);
    b->SetDescription("Склад").Check();
    // 12.5, -3 and 0.25 are exact in binary floating point, which lets the checks below compare
    // for equality without a tolerance.
    b->SetViewCenter(MakeModelPointIntf({12.5, -3})).Check();
    b->SetViewScale(0.25).Check();
    EXPECT_EQ(bookmark.Description(), "Склад");
    EXPECT_EQ(bookmark.ViewCenter().X, 12.5);
    EXPECT_EQ(bookmark.ViewCenter().Y, -3);
    EXPECT_EQ(bookmark.ViewScale(), 0.25);
    EXPECT_EQ(b->Id().Value(), 3);
    // The centre handed out is a copy.
    ComPtr<IModelPoint> center = b->ViewCenter().Value();
    center->SetX(100).Check();
    EXPECT_EQ(bookmark.ViewCenter().X, 12.5);
    // A null point is refused as a failure and the stored centre stays as it was, whereas
    // AddBookmark above takes null without an error.
    EXPECT_TRUE(b->SetViewCenter(nullptr).Failed());
    EXPECT_EQ(bookmark.ViewCenter().X, 12.5);

    // The new scale goes behind the one a new document has, so the document's own copy is read at
    // index 1 below.
    ComPtr<IStandardScale> added = twin->AddStandardScale().Value();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(twin->StandardScaleCount().Value(), 2);
    added->SetScale(0.0005).Check();
    // Index 2 lies within 1 to 10, the indexes shown to have a key in the key index test, so the
    // Key comparison below is not just zero against zero.
    added->SetKeyIndex(2).Check();
    EXPECT_EQ(Composition->StandardScales(1).Scale(), 0.0005);
    // The expected description and key are read from the document, so this pins that both sides
    // agree and not what the text or key is.
    EXPECT_EQ(added->Description().Value(), Composition->StandardScales(1).Description());
    EXPECT_EQ(added->Key().Value(), Composition->StandardScales(1).Key());
    // A scale its document dropped answers neutrally.
    twin->DeleteStandardScale(1).Check();
    EXPECT_EQ(added->Scale().Value(), 1.0);
    EXPECT_EQ(added->KeyIndex().Value(), 0);
    // Writing is as quiet as reading: a caller that still holds the twin gets no error, only a
    // write without effect on the document.
    EXPECT_TRUE(added->SetScale(3).Succeeded());
    twin->ClearBookmarks().Check();
    EXPECT_EQ(Composition->Bookmarks().Count(), 0);
}

TEST_F(CompositionTwin, EveryGetterAnswersTheDocumentThroughTheInterfaceAndByName)
{
    // The texts differ from one another, and so do the three units, so a getter wired to the wrong
    // property fails. Values are set on the document directly, which keeps the twin's setters out
    // of this test.
    Composition->SetCaption("Генплан");
    Composition->SetAuthor("Петров");
    Composition->SetCompany("Изыскания");
    Composition->SetDescription("Участок 5");
    Composition->SetDistanceUnit(muKilometers);
    Composition->SetSourceUnit(muMeters);
    Composition->SetSquareUnit(muFeet);
    Composition->SetSystemAxes(saXdown_Yleft);
    Composition->SetSystemAxesRotation(0.25);
    Composition->SetScaleRange(0.002, 500);
    Composition->SetShowScrollBars(true);
    Composition->SetBackColor(0x102030);
    // Together with the scale a new document starts with this makes two, the StandardScaleCount
    // expected below.
    Composition->AddStandardScale(0.5, 3);
    Composition->Bookmarks().Add(nullptr);
    ComPtr<IComposition> twin = Com(*Composition);
    using I = IComposition;
    // Name is the real member name here, since the loop passes it to CallByName. Direct wraps each
    // typed result in a Variant so that text, numbers and booleans fit one table. A new getter
    // needs one row to be tested both ways.
    const struct {
        const char* Name;
        std::function<Variant(I&)> Direct;
        Variant Expected;
    } cases[] = {
        {"Caption", [](I& i) { return Variant(i.Caption().Value()); }, Variant("Генплан")},
        {"DisplayCaption", [](I& i) { return Variant(i.DisplayCaption().Value()); },
         Variant(Composition->DisplayCaption())},
        {"Author", [](I& i) { return Variant(i.Author().Value()); }, Variant("Петров")},
        {"Company", [](I& i) { return Variant(i.Company().Value()); }, Variant("Изыскания")},
        {"Description", [](I& i) { return Variant(i.Description().Value()); },
         Variant("Участок 5")},
        {"FileName", [](I& i) { return Variant(i.FileName().Value()); }, Variant("")},
        {"RootPath", [](I& i) { return Variant(i.RootPath().Value()); },
         Variant(Composition->RootPath())},
        {"Modified", [](I& i) { return Variant(i.Modified().Value()); }, Variant(true)},
        {"ContainerCount", [](I& i) { return Variant(i.ContainerCount().Value()); }, Variant(0)},
        {"DistanceUnit", [](I& i) { return Variant(i.DistanceUnit().Value()); },
         Variant(int(muKilometers))},
        {"SourceUnit", [](I& i) { return Variant(i.SourceUnit().Value()); },
         Variant(int(muMeters))},
        {"SystemAxes", [](I& i) { return Variant(i.SystemAxes().Value()); },
         Variant(int(saXdown_Yleft))},
        {"SystemAxesRotation", [](I& i) { return Variant(i.SystemAxesRotation().Value()); },
         Variant(0.25)},
        {"MinScale", [](I& i) { return Variant(i.MinScale().Value()); }, Variant(0.002)},
        {"MaxScale", [](I& i) { return Variant(i.MaxScale().Value()); }, Variant(500.0)},
        {"ShowScrollBars", [](I& i) { return Variant(i.ShowScrollBars().Value()); }, Variant(true)},
        {"BookmarkCount", [](I& i) { return Variant(i.BookmarkCount().Value()); }, Variant(1)},
        {"StandardScaleCount", [](I& i) { return Variant(i.StandardScaleCount().Value()); },
         Variant(2)},
        {"BackColor", [](I& i) { return Variant(i.BackColor().Value()); }, Variant(0x102030)},
        {"SquareUnit", [](I& i) { return Variant(i.SquareUnit().Value()); }, Variant(int(muFeet))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Comparing as text lets one line serve every row; it does not check which type the
        // Variant carries.
        EXPECT_EQ(c.Direct(*twin).AsString(), c.Expected.AsString());
        const ComResult<Variant> byName = CallByName(*twin, c.Name);
        // ASSERT leaves the test at the first name that fails, before Value() is read from a
        // failed result, so later rows do not run.
        ASSERT_TRUE(byName.Succeeded()) << byName.Message();
        EXPECT_EQ(byName.Value().AsString(), c.Expected.AsString());
    }
    // The members that answer objects, by name.
    EXPECT_NE(CallByName(*twin, "Bookmarks", {Variant(0)}).Value().AsInterface(), nullptr);
    EXPECT_NE(CallByName(*twin, "StandardScales", {Variant(1)}).Value().AsInterface(), nullptr);
    EXPECT_NE(CallByName(*twin, "Depository").Value().AsInterface(), nullptr);
}

TEST_F(CompositionTwin, AKeyIndexIsStoredAsGivenAndAnswersNoKeyOutsideTheTable)
{
    ComPtr<IStandardScale> scale = Com(*Composition)->AddStandardScale().Value();
    // The added scale sits at index 1. The reference is used through the whole loop, so the test
    // must not add or remove scales after this.
    TStandardScale& stored = Composition->StandardScales(1);
    // Any index is stored, even a negative one, and only 1 to 10 lead to a key. For example 11
    // reads back as 11 while Key answers 0. The rows 0, 1, 10 and 11 pin both ends of the range.
    const struct {
        std::int32_t KeyIndex;
        bool HasKey;
    } cases[] = {{0, false}, {1, true}, {10, true}, {11, false}, {99, false}, {-3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.KeyIndex);
        ASSERT_TRUE(PutByName(*scale, "KeyIndex", {Variant(c.KeyIndex)}).Succeeded());
        EXPECT_EQ(stored.KeyIndex(), c.KeyIndex);
        EXPECT_EQ(scale->KeyIndex().Value(), c.KeyIndex);
        EXPECT_EQ(scale->Key().Value() != 0, c.HasKey);
        EXPECT_EQ(CallByName(*scale, "Key").Value().AsInteger(), scale->Key().Value());
    }
}

TEST_F(CompositionTwin, ABookmarkByNameAndOnceItIsGone)
{
    auto& bookmark = Composition->Bookmarks().Add(nullptr);
    bookmark.SetId(9);
    bookmark.SetDescription("Мост");
    bookmark.SetViewScale(0.5);
    bookmark.SetScaleXY(2);
    bookmark.SetViewCenter({3, 4});
    ComPtr<IContainerBookmark> twin = Com(*Composition)->Bookmarks(0).Value();
    // Live is the answer while the bookmark exists, Gone the neutral one afterwards. They differ
    // in every row, so a twin that lost its bookmark too early, or remembered old values, would
    // fail.
    const struct {
        const char* Name;
        std::string Live;
        std::string Gone;
    } cases[] = {
        {"Description", "Мост", ""},
        {"ViewScale", "0.5", "1"},
        {"ScaleXY", "2", "1"},
        {"Id", "9", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CallByName(*twin, c.Name).Value().AsString(), c.Live);
    }
    // The centre is an object and has no useful text form, so it stays out of the table and is
    // unwrapped from the Variant here.
    const ComPtr<IModelPoint> center =
        InterfaceFromVariant<IModelPoint>(CallByName(*twin, "ViewCenter").Value());
    EXPECT_EQ(center->Y().Value(), 4);
    PutByName(*twin, "ViewScale", {Variant(0.125)}).Check();
    EXPECT_EQ(bookmark.ViewScale(), 0.125);

    // Clearing the list alone leaves the bookmark alive for undo, so both calls are needed before
    // the twin loses it. After them the reference `bookmark` dangles, and the checks below go
    // through the twin only.
    Composition->Bookmarks().Clear();
    Composition->UndoManager()->Clear(); // the cleared list is freed, not kept for undo
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CallByName(*twin, c.Name).Value().AsString(), c.Gone);
    }
    // A lost bookmark gives no point at all instead of one at zero, so callers have to check for
    // null.
    EXPECT_EQ(twin->ViewCenter().Value(), nullptr);
    EXPECT_TRUE(twin->SetDescription("x").Succeeded());
}

TEST_F(CompositionTwin, ADocumentThatIsGoneAnswersNeutrally)
{
    ComPtr<IComposition> twin = Com(*Composition);
    // The scale's and the depository's twins are fetched while the document is alive, because they
    // are to be tested after its end too.
    ComPtr<IStandardScale> scale = twin->StandardScales(0).Value();
    ComPtr<IDepository> depository = twin->Depository().Value();
    ASSERT_NE(depository, nullptr);
    // Destroys the document under three held twins. Composition is null from here on, so nothing
    // below may go through it.
    Composition.reset();
    EXPECT_EQ(twin->BackColor().Value(), 0xFFFFFF);
    EXPECT_EQ(twin->Caption().Value(), "");
    EXPECT_EQ(twin->MaxScale().Value(), 0);
    EXPECT_FALSE(twin->ShowScrollBars().Value());
    // Success does not promise an object: with the document gone, the call succeeds and its value
    // is null.
    const auto added = twin->AddStandardScale();
    EXPECT_TRUE(added.Succeeded());
    EXPECT_EQ(added.Value(), nullptr);
    EXPECT_TRUE(twin->SetCaption("x").Succeeded());
    EXPECT_TRUE(twin->Print("x").Succeeded());
    EXPECT_EQ(scale->Scale().Value(), 1.0);
    EXPECT_EQ(depository->Count().Value(), 0);
}

} // namespace ovl::test
