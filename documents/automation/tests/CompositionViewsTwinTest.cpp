// The document's members that take map view objects: the views' own
// twins, bookmarks of a view and going back to them, over real views
// offscreen.

#include "documents/automation/CompositionTwin.h"
#include "documents/automation/tests/LayerTwinFixture.h"
#include "geometry/automation/ValueWrappers.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "typelibs/core/GeometryIntf.h"

namespace ovl::test {

// Adds nothing of its own; it gives these tests a suite name on top of LayerTwinFixture.
class CompositionViewsTwin : public LayerTwinFixture {};

TEST_F(CompositionViewsTwin, ContainersAnswerTheViewsOwnTwins)
{
    ComPtr<IComposition> twin = Com(*Composition);
    const ComResult<ComPtr<IDispatch>> none = twin->Container();
    EXPECT_TRUE(none.Failed());
    EXPECT_EQ(none.Message(), SNoContainer);
    TLayeredContainer& first = AddView();
    TLayeredContainer& second = AddView();
    EXPECT_EQ(twin->ContainerCount().Value(), 2);
    // Goes from the answered object back to the view behind it, so the checks compare views by
    // identity and not by their properties.
    const auto viewOf = [](const ComPtr<IDispatch>& d) {
        return ContainerOfIntf(d.As<ICustomContainer>());
    };
    EXPECT_EQ(viewOf(twin->Containers(1).Value()), &second);
    // With two views open, Container answers the one added first, the same as index 0.
    EXPECT_EQ(viewOf(twin->Container().Value()), &first);
    // Both sides are brought to IDispatch before the raw pointers are compared; equality shows
    // that the document hands out the view's existing twin and not a second one.
    EXPECT_EQ(twin->Containers(0).Value().get(), static_cast<IDispatch*>(Com(first).get()));
    EXPECT_EQ(viewOf(InterfaceFromVariant<IDispatch>(
                  CallByName(*twin, "Containers", {Variant(1)}).Value())),
              &second);
    // Two views have the indexes 0 and 1, so 2 is the first one refused.
    EXPECT_TRUE(twin->Containers(2).Failed());
}

TEST_F(CompositionViewsTwin, BookmarksOfAViewTwinAndNothingForAnyOtherArgument)
{
    AddFill("Заливка");
    TLayeredContainer& view = AddView();
    // Scale 3 and centre (4, 6) are what the bookmark taken below has to remember.
    view.ZoomToPoint(3, 1, {4, 6}, asNone);
    ComPtr<IComposition> twin = Com(*Composition);
    ComPtr<IDispatch> viewTwin(Com(view));

    // The last two are real automation objects, so it is not enough for the document to test the
    // argument for null.
    const struct {
        const char* Name;
        ComPtr<IDispatch> Argument;
    } notViews[] = {
        {"nil", nullptr},
        {"the document's twin", ComPtr<IDispatch>(twin)},
        {"a point object", ComPtr<IDispatch>(MakeFlatPointIntf({4, 6}))},
    };
    for (const auto& c : notViews) {
        SCOPED_TRACE(c.Name);
        const ComResult<ComPtr<IContainerBookmark>> added = twin->AddBookmark(c.Argument);
        EXPECT_TRUE(added.Succeeded());
        EXPECT_EQ(added.Value(), nullptr);
        // The list is still empty, so index 0 does not exist, yet the call succeeds: without a
        // view the index does not matter. With a real view a bad index fails, as the end of the
        // test shows.
        EXPECT_TRUE(twin->GoToBookmark(c.Argument, 0).Succeeded());
    }
    EXPECT_EQ(Composition->Bookmarks().Count(), 0);

    ComPtr<IContainerBookmark> bookmark = twin->AddBookmark(viewTwin).Value();
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(Composition->Bookmarks().Count(), 1);
    EXPECT_EQ(bookmark->ViewScale().Value(), 3);
    const ComPtr<IModelPoint> center = bookmark->ViewCenter().Value();
    EXPECT_NEAR(center->X().Value(), 4, 1e-9);
    EXPECT_NEAR(center->Y().Value(), 6, 1e-9);
    ASSERT_TRUE(CallByName(*twin, "AddBookmark", {VariantFromInterface(viewTwin)}).Succeeded());
    EXPECT_EQ(twin->BookmarkCount().Value(), 2);

    // Going back to the first bookmark moves the view there.
    view.ZoomToPoint(0.5, 1, {-20, 30}, asNone);
    twin->GoToBookmark(viewTwin, 0).Check();
    EXPECT_EQ(view.ViewScale(), 3);
    EXPECT_NEAR(view.VisibleFlatCenter().X, 4, 1e-6);
    EXPECT_TRUE(twin->GoToBookmark(viewTwin, 7).Failed());
}

} // namespace ovl::test
