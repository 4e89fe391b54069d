// The layered map view on Qt's offscreen platform: its current layer, its
// zoom to selected layers, and the finders that answer which layers,
// documents and views show a data client of a real shape file.

#include "documents/editing/LayeredContainer.h"

#include "datafiles/DataClient.h"
#include "documents/data/DataClientFinders.h"
#include "documents/tests/LayerFixture.h"
#include "documents/tests/SwatchLayer.h"
#include "figures/DataClientCreator.h"
#include "figures/UndoManager.h"
#include "mapview/MapViewUnit.h"
#include "mapview/view/Refresher.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileCreator.h"

#include <QApplication>

namespace ovl::test {
namespace {

// Exercises layered map views over documents of swatch layers: the current layer, the extent after
// a zoom, the finders that look a data client up, and the way reload and legend notices arrive.
// The fixture brings up the view unit before each test and drops the views before it finalizes
// that unit. AddView returns a shown view of fixed size whose selection events collect in
// Selections, so a test can compare the whole sequence. Drawing proceeds in slices of the
// refresher, so a test that needs finished content calls RunRefresher first.
class LayeredContainerTest : public LayerFixture {
protected:
    void SetUp() override { ViewUnit.Initialize(nullptr); }
    void TearDown() override
    {
        // The views were built on ViewUnit, so they go while it is still initialized.
        Views.clear();
        ViewUnit.Finalize();
    }
    TLayeredContainer& AddView(TViewComposition& composition)
    {
        // Each view sits behind its own pointer, so the reference returned here stays valid when a
        // later AddView makes the vector grow.
        auto& view = *Views.emplace_back(std::make_unique<TLayeredContainer>(ViewUnit));
        view.SetBorderStyle(bsNone);
        view.SetScrollBars(ssNone);
        view.resize(200, 100);
        view.show();
        QApplication::processEvents();
        view.SetComposition(&composition);
        // The handler is set after the composition, so Selections holds only what happens after
        // the view is attached.
        view.OnLayerSelected = [this](TLayeredContainer&, TCompositionLayer* oldLayer,
                                      TCompositionLayer* newLayer) {
            Selections.emplace_back(oldLayer, newLayer);
        };
        return view;
    }
    TSwatchLayer& AddSwatch(TCompositionPage& page, const std::string& caption)
    {
        // The cast holds because TSwatchLayer's own class object does the creating.
        auto* layer =
            static_cast<TSwatchLayer*>(TSwatchLayer::StaticClass()->Create(&page, &page.Layers()));
        layer->SetCaption(caption);
        return *layer;
    }
    /// A client of a new shape file of points held by no manager.
    static TDataClient* NewShapeClient()
    {
        auto* client = new TDataClient(nullptr, &ShapeFileCreator());
        client->Replace(ShapeFileCreator().CreateInMemory(ShapeFileClientVariant(stPoint)));
        return client;
    }

    void RunRefresher()
    {
        // The cap turns a refresh that never finishes into a failed check instead of a hang.
        for (int i = 0; i < 1000 && ViewUnit.Refresher().Refreshing(); ++i)
            ViewUnit.Refresher().Tick();
        QApplication::processEvents();
    }

    TMapViewUnit ViewUnit;
    std::vector<std::unique_ptr<TLayeredContainer>> Views;
    std::vector<std::pair<TCompositionLayer*, TCompositionLayer*>> Selections;
};

TEST_F(LayeredContainerTest, AViewOfAPlainDocumentHasNoCurrentLayer)
{
    TComposition plain(Unit);
    auto& view = AddView(plain);
    auto& layer = AddSwatch(Page(), "a");
    // A plain TComposition has no layers to choose from, so the call is dropped: the getters stay
    // null and no event is raised, although the layer itself is real.
    view.SetCurrentLayer(&layer);
    EXPECT_EQ(view.CurrentLayer(), nullptr);
    EXPECT_EQ(view.GetLayeredComposition(), nullptr);
    EXPECT_FALSE(view.IsVisibleCurrentLayer());
    EXPECT_EQ(view.GetCurrentUndoManager(), nullptr);
    EXPECT_TRUE(Selections.empty());
    // The static lookup accepts a null view and answers null.
    EXPECT_EQ(TLayeredContainer::CurrentTransformator(nullptr, &layer), nullptr);
}

TEST_F(LayeredContainerTest, OnlyARealChangeOfTheCurrentLayerIsAnnounced)
{
    TPagedComposition paged(Unit);
    // The document gets an undo manager of its own so that the view has one to report below.
    paged.SetOwnUndoManager(true);
    auto& first = paged.Pages(0);
    auto& a = AddSwatch(first, "a");
    auto& b = AddSwatch(first, "b");
    auto& other = paged.AddPage();
    auto& elsewhere = AddSwatch(other, "c");
    // The active page decides which layers the view accepts: a and b from here on, but not the one
    // on the added page.
    paged.SetActivePageIndex(0);
    auto& view = AddView(paged);

    view.SetCurrentLayer(&a);
    view.SetCurrentLayer(&a);
    view.SetCurrentLayer(&elsewhere); // another page's: nothing changes
    view.SetCurrentLayer(&b);
    using Pair = std::pair<TCompositionLayer*, TCompositionLayer*>;
    // Four calls leave two events. The repeated a and the refused layer add none, and the old
    // layer of the second event is still a, so the refusal did not clear the current layer either.
    EXPECT_EQ(Selections, (std::vector<Pair>{{nullptr, &a}, {&a, &b}}));
    EXPECT_EQ(first.ActiveLayer(), &b);
    EXPECT_EQ(view.GetCurrentUndoManager(), paged.UndoManager());
    EXPECT_TRUE(view.IsVisibleCurrentLayer());
    // 255 is fully transparent: b remains the current layer but no longer counts as visible.
    b.SetTransparency(255);
    EXPECT_FALSE(view.IsVisibleCurrentLayer());
}

TEST_F(LayeredContainerTest, ZoomsToTheSelectedLayersOnly)
{
    auto& a = AddSwatch(Page(), "a");
    // The order is Xmin, Ymax, Xmax, Ymin, so this is a square of 200 by 200 units.
    a.Area = {100, 300, 300, 100};
    auto& view = AddView(*Composition);
    // The extent of 2000 by 1000 has the 2:1 shape of the 200 by 100 view.
    view.ZoomToRect({0, 1000, 2000, 0}, 1, asNone);
    const TFlatRect before = view.VisibleFlatExtent();
    view.ZoomToSelectedLayers();
    EXPECT_DOUBLE_EQ(view.VisibleFlatExtent().Xmin, before.Xmin) << "nothing selected";
    EXPECT_DOUBLE_EQ(view.VisibleFlatExtent().Ymax, before.Ymax);

    a.SetSelected(true);
    view.ZoomToSelectedLayers();
    for (int i = 0; i < 100; ++i)
        QApplication::processEvents(); // a zoom may be animated
    const TFlatRect after = view.VisibleFlatExtent();
    // The extent grown by 10 on each side fits, and fills the height.
    EXPECT_LE(after.Xmin, 90 + 1e-6);
    // The grown square is 220 by 220 units in a view twice as wide as high. Height is the tighter
    // side, so Y must match 90 and 310 exactly, while X shows about 440 units and can only be
    // bounded from one side at each end.
    EXPECT_GE(after.Xmax, 310 - 1e-6);
    EXPECT_NEAR(after.Ymin, 90, 1e-6);
    EXPECT_NEAR(after.Ymax, 310, 1e-6);
}

TEST_F(LayeredContainerTest, FindersListLayersDocumentsAndViewsOnce)
{
    TDataClient* client = NewShapeClient();
    TDataClient* unrelated = NewShapeClient();
    auto& a = AddSwatch(Page(), "a");
    a.SetClient(client);
    auto& b = AddSwatch(Page(), "b");
    // b and d hold copies, so they are found through the data they share with client and not by
    // comparing client pointers.
    b.SetClient(client->Copy());
    AddSwatch(Page(), "c").SetClient(unrelated);
    TLayeredComposition second(Unit);
    auto& d = AddSwatch(*second.ActivePage(), "d");
    d.SetClient(client->Copy());
    TLayeredComposition unseen(Unit);
    auto& v1 = AddView(*Composition);
    auto& v2 = AddView(*Composition);
    auto& v3 = AddView(second);
    // This document has a view but no layer with the data, so neither may turn up in the results.
    AddView(unseen);

    using Layers = std::vector<TCompositionLayer*>;
    const TObject* data = client->Data();
    // Case 0 looks up by client and case 1 by the data behind it; both must give the same list in
    // the same order.
    for (int caseIndex = 0; const auto& found : {FindByClient(Unit, client, fsmLayers),
                                                 FindByData(Unit, data, fsmLayers)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(found.Layers, (Layers{&a, &b, &d}));
    }
    for (int caseIndex = 0; const auto& found : {FindByClient(Unit, client, fsmCompositions),
                                                 FindByData(Unit, data, fsmCompositions)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        // Two views show the first document, yet it is listed once.
        EXPECT_EQ(found.Compositions,
                  (std::vector<TLayeredComposition*>{Composition.get(), &second}));
    }
    for (int caseIndex = 0; const auto& found : {FindByClient(Unit, client, fsmContainers),
                                                 FindByData(Unit, data, fsmContainers)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        EXPECT_EQ(found.Containers, (std::vector<TMapView*>{&v1, &v2, &v3}));
    }
    EXPECT_EQ(FindLayersOfClient(Unit, client), (Layers{&a, &b, &d}));
    EXPECT_TRUE(FindByClient(Unit, nullptr, fsmLayers).Layers.empty());
    EXPECT_TRUE(FindByData(Unit, nullptr, fsmContainers).Containers.empty());
}

TEST_F(LayeredContainerTest, AReloadedShapeFileRefreshesTheViewsAndLayersShowingIt)
{
    SetNotifyDataClientChangedHook([this](TObject* Data) { NotifyDataClientChanged(Unit, Data); });
    TDataClient* client = NewShapeClient();
    auto& shown = AddSwatch(Page(), "точки");
    shown.SetClient(client);
    auto& other = AddSwatch(Page(), "другой");
    other.SetClient(NewShapeClient());
    auto& current = AddView(*Composition);
    current.SetCurrentLayer(&shown);
    // The flag serves as a marker: a reload notice clears it, so a flag still set means the layer
    // heard nothing.
    shown.SetModified(true);
    current.ZoomToRect({0, 10, 10, 0}, 1, asNone);
    // Another document shows the same data.
    TLayeredComposition second(Unit);
    auto& alsoShown = AddSwatch(*second.ActivePage(), "те же точки");
    alsoShown.SetClient(client->Copy());
    alsoShown.SetModified(true);
    // The view must be fully drawn first, or finding it out of date later would prove nothing.
    RunRefresher();
    ASSERT_TRUE(current.ContentUpdated());

    // Data nobody shows change nothing.
    auto stray = ShapeFileCreator().CreateInMemory(ShapeFileClientVariant(stPoint));
    // The stray file is of the same kind as the shown one but belongs to no layer, so markers and
    // drawn content must survive its notice.
    dynamic_cast<IDataFile&>(*stray).NotifyChanged();
    EXPECT_TRUE(shown.GetModified());
    EXPECT_TRUE(current.ContentUpdated());

    dynamic_cast<IDataFile&>(*client->Data()).NotifyChanged();
    EXPECT_FALSE(shown.GetModified()) << "the layer heard of the reload";
    EXPECT_FALSE(current.ContentUpdated()) << "the view of its current layer draws anew";
    EXPECT_FALSE(alsoShown.GetModified()) << "every layer showing the data hears of it";
    // The hook captures the fixture, so it is emptied before the fixture is destroyed.
    SetNotifyDataClientChangedHook({});
}

TEST_F(LayeredContainerTest, LegendRefreshesOfTheDocumentReachItsViews)
{
    auto& view = AddView(*Composition);
    std::vector<TRefreshLegendsMode> modes;
    view.OnRefreshLegend = [&](TLayeredContainer& sender, TRefreshLegendsMode mode, TObject*, int) {
        EXPECT_EQ(&sender, &view);
        modes.push_back(mode);
    };
    Composition->RefreshLegends(rlmFull, nullptr, 0);
    // A refresh with rlmNone must not reach the view, which leaves rlmFull as the single recorded
    // mode.
    Composition->RefreshLegends(rlmNone, nullptr, 0);
    EXPECT_EQ(modes, std::vector<TRefreshLegendsMode>{rlmFull});
}

} // namespace
} // namespace ovl::test
