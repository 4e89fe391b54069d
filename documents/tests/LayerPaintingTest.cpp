// Layers drawn through their renderers and through the pictures a view
// keeps of them: renderers hold a view's canvas only during a slice; a
// picture is drawn again only where one of its layers changed, or when the
// view changed other than by whole pixels; a page takes at most four
// pictures of the view's size however many layers it has.

#include "documents/DocumentsRegistration.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayerPicture.h"
#include "documents/composition/LayeredView.h"
#include "documents/composition/PagePictures.h"
#include "documents/composition/VectorComposition.h"
#include "documents/layers/LayerPaintContext.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/RendererPaintScope.h"
#include "documents/renderers/Renderers.h"
#include "documents/tests/CompositionFixture.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/MapViewUnit.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/Refresher.h"
#include "mapview/view/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

constexpr int BoxDefId = 1;
constexpr std::uint8_t PolylineShape = 3;

/// A vector layer of box outlines of one DefId, drawn by its renderer a few
/// boxes per slice from the canvas the renderer was lent; it counts its
/// slices and keeps the device rectangle of each.
class TBoxLayer : public TVectorLayer {
public:
    TBoxLayer(TCompositionPage* page, TFolderLayer* parent)
        : TVectorLayer(page, parent), FRenderers(this, PolylineShape, BoxDefId)
    {
        FRenderers.Add(TRenderer::StaticClass());
    }
    int GetDefIDShapeType(int /*DefID*/) override { return PolylineShape; }
    int GetRendererCount(int DefID) override { return DefID == BoxDefId ? FRenderers.Count() : 0; }
    TRenderer* GetRenderer(int /*DefID*/, int Index) override { return FRenderers.Items(Index); }
    TRenderers* GetRenderers(int DefID) override
    {
        return DefID == BoxDefId ? &FRenderers : nullptr;
    }
    TRenderer& Renderer() { return *FRenderers.Items(0); }

    void UpdateContentFigures(TCanvas& /*Canvas*/, TCompositionCache* /*Cache*/,
                              TCoordinateTransformator& Transformator, TTickCount /*TimeOverTick*/,
                              bool /*SelectedOnly*/, bool /*PaintDeselected*/,
                              int& CurrentUpdateFigure, int& /*CurrentDefId*/,
                              int& /*CurrentRenderer*/, bool& UpdateFinished) override
    {
        ++Slices;
        Rects.push_back(Transformator.DeviceRect());
        const int first = CurrentUpdateFigure == TCompositionLayerUpdateContentData::NoPlace
                              ? 0
                              : CurrentUpdateFigure;
        const int last = std::min(int(Boxes.size()), first + BoxesPerSlice);
        TRenderer& renderer = Renderer();
        if (first == 0)
            renderer.RenderStart();
        for (int i = first; i < last; ++i) {
            const TModelRect& b = Boxes[size_t(i)];
            const TModelPoint corners[] = {{b.Xmin, b.Ymin},
                                           {b.Xmax, b.Ymin},
                                           {b.Xmax, b.Ymax},
                                           {b.Xmin, b.Ymax},
                                           {b.Xmin, b.Ymin}};
            TPoint device[5];
            Transformator.ModelToDevice(5, corners, device);
            const int counts[] = {5};
            renderer.SetDeviceFigure(device, 5, counts, 1);
            renderer.RenderPolyline(nullptr);
        }
        CurrentUpdateFigure = last;
        UpdateFinished = last >= int(Boxes.size());
    }

    std::vector<TModelRect> Boxes;
    int BoxesPerSlice = 1000;
    int Slices = 0;
    std::vector<TRect> Rects;

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override { DefIDList = {BoxDefId}; }

private:
    TRenderers FRenderers;
};

/// A clock one tick further at every reading: a drawing phase given the
/// next tick as its deadline draws one slice.
class TSteppingClock : public TTickClock {
public:
    TTickCount Ticks() override { return Now++; }
    TTickCount Now = 1000;
};

/// A pf32bit bitmap filled white, as a view's content.
std::unique_ptr<TBitmap> WhiteBitmap(int width, int height)
{
    auto bitmap = std::make_unique<TBitmap>(width, height, pf32bit);
    bitmap->Canvas().Brush().SetColor(RGB(255, 255, 255));
    bitmap->Canvas().FillRect({0, 0, width, height});
    return bitmap;
}

/// The pixels of a bitmap as 0xRRGGBB.
std::vector<std::uint32_t> Pixels(TBitmap& bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.Canvas().Pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

/// The pixels of the renderer's lines among pixels.
long BluePixels(const std::vector<std::uint32_t>& pixels)
{
    return long(std::count(pixels.begin(), pixels.end(), std::uint32_t(RGB(0, 0, 255))));
}

/// A drawing of the document in progress: its target, cache and phase data.
struct TDrawing {
    TDrawing(int width, int height, TFlatPoint origin, double scale)
        : Target(WhiteBitmap(width, height)),
          View({0, 0, width, height}, origin, scale, 1, 1, muUnknown)
    {
    }
    std::unique_ptr<TBitmap> Target;
    TPaintFlatTransformator View;
    TCompositionCache Cache;
    std::unique_ptr<TObject> Data;
    bool Finished = false;
};

class LayerPaintingTest : public CompositionFixture {
protected:
    LayerPaintingTest()
    {
        RegisterDocumentLayers(Unit.LayerClasses());
        Unit.Renderers().RegisterClass(TRenderer::StaticClass());
        Composition = std::make_unique<TVectorComposition>(Unit);
        Composition->SetOwnUndoManager(true);
    }
    ~LayerPaintingTest() override { Composition->SetPaintClock(nullptr); }

    TCompositionPage& Page() { return *Composition->ActivePage(); }
    /// A layer of count boxes 4 x 3 in a row from (2 + shift, 2), 6 apart.
    TBoxLayer& AddLayer(int count, double shift = 0)
    {
        auto* layer = new TBoxLayer(&Page(), &Page().Layers());
        layer->AfterConstruction();
        for (int i = 0; i < count; ++i)
            layer->Boxes.push_back({2 + shift + 6.0 * i, 5, 6 + shift + 6.0 * i, 2});
        return *layer;
    }
    /// Drawing's next phase: dpDrawing draws one slice with the stepping
    /// clock, the whole phase without it.
    void Step(TDrawing& drawing, TDrawPhase phase)
    {
        const TTickCount deadline = phase == dpDrawing && Stepping ? Clock.Now + 1 : ~TTickCount(0);
        Composition->UpdateContent(drawing.Target->Canvas(), &drawing.Cache, drawing.View, phase,
                                   deadline, drawing.Data, drawing.Finished);
    }
    /// Drawing from start to end; with the stepping clock one slice a step.
    void DrawWhole(TDrawing& drawing)
    {
        Step(drawing, dpStarting);
        do
            Step(drawing, dpDrawing);
        while (!drawing.Finished);
        Step(drawing, dpFinishing);
    }
    /// The document drawn afresh, without kept pictures, as drawing's view.
    std::vector<std::uint32_t> Fresh(TDrawing& drawing)
    {
        auto target = WhiteBitmap(drawing.Target->Width(), drawing.Target->Height());
        std::unique_ptr<TObject> data;
        bool finished = false;
        auto& canvas = target->Canvas();
        Composition->UpdateContent(canvas, nullptr, drawing.View, dpStarting, ~TTickCount(0), data,
                                   finished);
        do
            Composition->UpdateContent(canvas, nullptr, drawing.View, dpDrawing, ~TTickCount(0),
                                       data, finished);
        while (!finished);
        Composition->UpdateContent(canvas, nullptr, drawing.View, dpFinishing, ~TTickCount(0), data,
                                   finished);
        std::vector<std::uint32_t> pixels = Pixels(*target);
        EXPECT_GT(BluePixels(pixels), 0) << "the boxes are drawn";
        return pixels;
    }
    void Repaint(TDrawing& drawing)
    {
        drawing.Target->Canvas().Brush().SetColor(RGB(255, 255, 255));
        drawing.Target->Canvas().FillRect(
            {0, 0, drawing.Target->Width(), drawing.Target->Height()});
        DrawWhole(drawing);
    }

    std::unique_ptr<TVectorComposition> Composition;
    TSteppingClock Clock;
    /// Whether a drawing phase draws one slice (the clock is the paint clock).
    bool Stepping = false;
};

TEST_F(LayerPaintingTest, ARendererHoldsTheInputsOfAPaintOnlyWithinItsScope)
{
    TBoxLayer& layer = AddLayer(1);
    TRenderer& renderer = layer.Renderer();
    auto bitmap = WhiteBitmap(4, 4);
    TPaintFlatTransformator view({0, 0, 4, 4}, {0, 4}, 1, 1, 1, muUnknown);
    const TPoint points[] = {{0, 0}, {3, 3}};
    const int counts[] = {2};
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        try {
            const TLayerPaintContext context(layer, bitmap->Canvas(), view);
            EXPECT_EQ(context.RendererCount(), 1);
            EXPECT_EQ(renderer.Canvas(), &bitmap->Canvas());
            EXPECT_EQ(renderer.Transformator(), &view);
            renderer.SetDeviceFigure(points, 2, counts, 1);
            renderer.SetSelected(true);
            if (fails)
                throw std::runtime_error("the slice fails");
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(fails);
        }
        EXPECT_EQ(renderer.Canvas(), nullptr);
        EXPECT_EQ(renderer.Transformator(), nullptr);
        EXPECT_EQ(renderer.DevicePoints(), nullptr);
        EXPECT_EQ(renderer.DevicePartNumber(), 0);
        EXPECT_FALSE(renderer.Selected());
    }
}

TEST_F(LayerPaintingTest, TwoViewsDrawingInTurnDrawWhatEachDrawsAlone)
{
    TBoxLayer& layer = AddLayer(6);
    layer.BoxesPerSlice = 2;
    Composition->SetPaintClock(&Clock);
    Stepping = true;
    // The second view is larger, further out and moved: every pixel of it
    // differs from the first's.
    const auto views = [] {
        return std::make_pair(std::make_unique<TDrawing>(40, 12, TFlatPoint{0, 10}, 1),
                              std::make_unique<TDrawing>(90, 30, TFlatPoint{1, 12}, 2));
    };
    std::vector<std::uint32_t> aloneA;
    std::vector<std::uint32_t> aloneB;
    {
        auto [a, b] = views();
        DrawWhole(*a);
        DrawWhole(*b);
        aloneA = Pixels(*a->Target);
        aloneB = Pixels(*b->Target);
    }
    ASSERT_EQ(layer.Slices, 6);
    ASSERT_GT(BluePixels(aloneA), 0) << "the boxes are drawn";
    ASSERT_GT(BluePixels(aloneB), 0) << "the boxes are drawn";

    auto [a, b] = views();
    Step(*a, dpStarting);
    Step(*b, dpStarting);
    a->Finished = false;
    b->Finished = false;
    int turns = 0;
    while (!a->Finished || !b->Finished) {
        for (TDrawing* drawing : {a.get(), b.get()})
            if (!drawing->Finished) {
                Step(*drawing, dpDrawing);
                // Between slices the shared renderer holds no view's canvas.
                EXPECT_EQ(layer.Renderer().Canvas(), nullptr);
                EXPECT_EQ(layer.Renderer().Transformator(), nullptr);
            }
        ASSERT_LT(++turns, 10);
    }
    Step(*a, dpFinishing);
    Step(*b, dpFinishing);
    EXPECT_EQ(layer.Slices, 12);
    EXPECT_EQ(Pixels(*a->Target), aloneA);
    EXPECT_EQ(Pixels(*b->Target), aloneB);
}

TEST_F(LayerPaintingTest, AChangeOfTheActiveLayerRedrawsThatLayerOnly)
{
    TBoxLayer& below = AddLayer(3);
    TBoxLayer& changed = AddLayer(3, 1);
    TBoxLayer& above = AddLayer(3, 2);
    above.SetTransparency(100);
    Page().SetActiveLayer(&changed);
    TDrawing view(40, 12, {0, 10}, 1);
    DrawWhole(view);
    EXPECT_EQ(below.Slices + changed.Slices + above.Slices, 3);
    EXPECT_EQ(Pixels(*view.Target), Fresh(view));

    // Nothing changed: every layer comes from its picture.
    for (TBoxLayer* layer : {&below, &changed, &above})
        layer->Slices = 0;
    Repaint(view);
    EXPECT_EQ(below.Slices + changed.Slices + above.Slices, 0);
    EXPECT_EQ(Pixels(*view.Target), Fresh(view));

    changed.Boxes[1] = {9, 9, 12, 7};
    changed.AddChanges({ccObject});
    below.Slices = 0;
    above.Slices = 0;
    changed.Slices = 0;
    Repaint(view);
    EXPECT_EQ(changed.Slices, 1);
    EXPECT_EQ(below.Slices, 0);
    EXPECT_EQ(above.Slices, 0);
    EXPECT_EQ(Pixels(*view.Target), Fresh(view));
}

TEST_F(LayerPaintingTest, AFolderChangeRedrawsItsLayersAndNotTheOthers)
{
    TBoxLayer& outside = AddLayer(2);
    auto* folder =
        static_cast<TFolderLayer*>(TFolderLayer::StaticClass()->Create(&Page(), &Page().Layers()));
    auto* inside = new TBoxLayer(&Page(), folder);
    inside->AfterConstruction();
    inside->Boxes = {{20, 8, 30, 3}};
    Page().SetActiveLayer(inside);
    TDrawing view(40, 12, {0, 10}, 1);
    DrawWhole(view);
    outside.Slices = 0;
    inside->Slices = 0;
    // A child's change reaches its folder, and is no change of the folder.
    inside->AddChanges({ccObject});
    Repaint(view);
    EXPECT_EQ(inside->Slices, 1);
    EXPECT_EQ(outside.Slices, 0);
    folder->SetCaption("папка");
    Repaint(view);
    EXPECT_EQ(inside->Slices, 2);
    EXPECT_EQ(outside.Slices, 0);
}

TEST_F(LayerPaintingTest, AChangeOfTheViewDropsThePicturesAndAPanKeepsThemMoved)
{
    TBoxLayer& first = AddLayer(3);
    TBoxLayer& second = AddLayer(3, 1);
    TDrawing view(40, 12, {0, 10}, 1);
    DrawWhole(view);
    struct Case {
        const char* Name;
        TFlatPoint Origin;
        double Scale;
        // The device rectangle each layer is drawn in again.
        TRect Redrawn;
    };
    const Case cases[] = {
        {"zoom", {0, 10}, 2, {0, 0, 40, 12}},
        {"pan by 5 pixels", {2.5, 10}, 2, {35, 0, 40, 12}},
        {"pan by a part of a pixel", {2.75, 10}, 2, {0, 0, 40, 12}},
        {"pan by 3 pixels up", {2.75, 8.5}, 2, {0, 9, 40, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        view.View.Setup({0, 0, 40, 12}, c.Origin, c.Scale, 1, 1, muUnknown);
        for (TBoxLayer* layer : {&first, &second}) {
            layer->Slices = 0;
            layer->Rects.clear();
        }
        Repaint(view);
        for (TBoxLayer* layer : {&first, &second}) {
            EXPECT_EQ(layer->Slices, 1);
            ASSERT_EQ(layer->Rects.size(), 1U);
            EXPECT_EQ(layer->Rects[0], c.Redrawn);
        }
        EXPECT_EQ(Pixels(*view.Target), Fresh(view));
    }
}

TEST_F(LayerPaintingTest, AnEditRedrawsTheFiguresBoundsInTheChangedLayerOnly)
{
    TBoxLayer& other = AddLayer(3);
    TBoxLayer& edited = AddLayer(3, 1);
    Page().SetActiveLayer(&edited);
    TDrawing view(40, 12, {0, 10}, 1);
    DrawWhole(view);
    other.Slices = 0;
    edited.Slices = 0;
    edited.Rects.clear();
    const TModelRect before = edited.Boxes[1];
    edited.Boxes[1] = {before.Xmin + 1, before.Ymax, before.Xmax + 1, before.Ymin};
    edited.PaintAreaChanged({before.Xmin, before.Ymax, before.Xmax + 1, before.Ymin});
    Repaint(view);
    EXPECT_EQ(other.Slices, 0);
    EXPECT_EQ(edited.Slices, 1);
    // The bounds (9, 5)-(14, 2) at device (9, 5)-(14, 8) and the margin of
    // rounding and lines around them.
    ASSERT_EQ(edited.Rects.size(), 1U);
    EXPECT_EQ(edited.Rects[0], (TRect{7, 3, 16, 10}));
    EXPECT_EQ(Pixels(*view.Target), Fresh(view));
    // The areas reach a picture made before several edits, and the edits
    // after a whole change do not hide it.
    edited.AddChanges({ccObject});
    edited.PaintAreaChanged({1, 1, 2, 0});
    edited.Rects.clear();
    Repaint(view);
    ASSERT_EQ(edited.Rects.size(), 1U);
    EXPECT_EQ(edited.Rects[0], (TRect{0, 0, 40, 12}));
}

TEST_F(LayerPaintingTest, ADeletedLayerLeavesThePicturesAndItsCacheGoes)
{
    AddLayer(2);
    TBoxLayer& deleted = AddLayer(2, 1);
    TDrawing view(40, 12, {0, 10}, 1);
    view.Cache.GetChild("Other");
    TCompositionCache::GetLayerCacheFromPage(&view.Cache, &deleted, &Page());
    DrawWhole(view);
    EXPECT_EQ(view.Cache.ChildCount(), 2);
    // The undo step keeps the layer; it still leaves the view.
    Page().Layers().DeleteLayer(deleted.GetIndex());
    Repaint(view);
    EXPECT_EQ(view.Cache.ChildCount(), 1);
    EXPECT_NE(view.Cache.FindChild("Other"), nullptr) << "what is not a layer's stays";
    EXPECT_EQ(Pixels(*view.Target), Fresh(view));
}

/// Whether a and b differ by at most tolerance in every channel.
bool Near(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int tolerance)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (const int shift : {0, 8, 16})
            if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > tolerance)
                return false;
    return true;
}

TEST_F(LayerPaintingTest, KeptPicturesShowWhatAFreshDrawingShowsThroughEdits)
{
    struct Case {
        const char* Name;
        // The transparency of each of the four layers, top to bottom; 255:
        // hidden.
        std::uint8_t Transparency[4];
        int Active;
        // What each channel may differ by: partly transparent pixels of two
        // layers summed in one picture over the background round otherwise.
        int Tolerance;
    };
    const Case cases[] = {
        {"opaque", {0, 0, 0, 0}, 1, 0},
        {"opaque, none active", {0, 0, 0, 0}, -1, 0},
        {"partly transparent alone in its picture", {0, 120, 0, 60}, 1, 0},
        {"partly transparent over opaque", {0, 120, 0, 60}, 2, 0},
        {"partly transparent stacked in one picture", {0, 0, 120, 60}, 1, 1},
        {"hidden", {0, 255, 0, 0}, 2, 0},
    };
    constexpr std::uint8_t Hidden = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Page().Layers().Clear();
        std::vector<TBoxLayer*> layers;
        for (int i = 0; i < 4; ++i) {
            // Wide boxes overlapping those of the layers below.
            TBoxLayer& layer = AddLayer(4, 1.5 * i);
            for (TModelRect& box : layer.Boxes)
                box.Xmax += 3;
            if (c.Transparency[i] == Hidden)
                layer.SetVisible(false);
            else
                layer.SetTransparency(c.Transparency[i]);
            layers.push_back(&layer);
        }
        Page().SetActiveLayer(c.Active >= 0 ? layers[size_t(c.Active)] : nullptr);
        TDrawing view(40, 12, {0, 10}, 1);
        DrawWhole(view);
        EXPECT_TRUE(Near(Pixels(*view.Target), Fresh(view), c.Tolerance));
        // An edit of the active layer, of the top layer, of the bottom one;
        // then the second layer shown or hidden, the third given another
        // transparency.
        for (const int edited : {std::max(c.Active, 0), 0, 3}) {
            SCOPED_TRACE(edited);
            TBoxLayer& layer = *layers[size_t(edited)];
            const TModelRect before = layer.Boxes[1];
            layer.Boxes[1] = {before.Xmin + 1, before.Ymax + 1, before.Xmax + 1, before.Ymin};
            layer.PaintAreaChanged({before.Xmin, before.Ymax + 1, before.Xmax + 1, before.Ymin});
            Repaint(view);
            EXPECT_TRUE(Near(Pixels(*view.Target), Fresh(view), c.Tolerance));
        }
        layers[1]->SetVisible(!layers[1]->Visible());
        Repaint(view);
        EXPECT_TRUE(Near(Pixels(*view.Target), Fresh(view), c.Tolerance));
        layers[2]->SetTransparency(200);
        Repaint(view);
        EXPECT_TRUE(Near(Pixels(*view.Target), Fresh(view), c.Tolerance + 1));
    }
}

TEST_F(LayerPaintingTest, AnEditOfALayerSummedWithOthersRedrawsThemInsideItsBoundsOnly)
{
    // Each layer added goes below those added before.
    TBoxLayer& top = AddLayer(3);
    TBoxLayer& active = AddLayer(3, 1);
    TBoxLayer& edited = AddLayer(3, 2);
    TBoxLayer& bottom = AddLayer(3, 3);
    bottom.SetTransparency(80);
    Page().SetActiveLayer(&active);
    TDrawing view(40, 12, {0, 10}, 1);
    DrawWhole(view);
    for (TBoxLayer* layer : {&top, &active, &edited, &bottom}) {
        layer->Slices = 0;
        layer->Rects.clear();
    }
    const TModelRect before = edited.Boxes[1];
    edited.Boxes[1] = {before.Xmin + 1, before.Ymax, before.Xmax + 1, before.Ymin};
    edited.PaintAreaChanged({before.Xmin, before.Ymax, before.Xmax + 1, before.Ymin});
    Repaint(view);
    EXPECT_EQ(top.Slices, 0);
    EXPECT_EQ(active.Slices, 0);
    // The layers below the active one share a picture: both are drawn
    // again, inside the bounds (10, 5)-(15, 2) and the margin only.
    for (TBoxLayer* layer : {&edited, &bottom}) {
        ASSERT_EQ(layer->Rects.size(), 1U);
        EXPECT_EQ(layer->Rects[0], (TRect{8, 3, 17, 10}));
    }
    EXPECT_EQ(Pixels(*view.Target), Fresh(view));
}

TEST_F(LayerPaintingTest, APageTakesFourPicturesOfTheViewWhateverItsLayers)
{
    constexpr int Width = 40;
    constexpr int Height = 12;
    const std::size_t budget = std::size_t(4) * 4 * Width * Height;
    struct Case {
        int Layers;
        bool Active;
        std::size_t Bytes;
    };
    // Without an active layer one sum and the page picture.
    const Case cases[] = {{3, true, budget}, {40, true, budget}, {40, false, budget / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layers);
        Page().Layers().Clear();
        for (int i = 0; i < c.Layers; ++i)
            AddLayer(2, i % 7);
        Page().SetActiveLayer(c.Active ? Page().Layers().Layers(c.Layers / 2) : nullptr);
        TDrawing view(Width, Height, {0, 10}, 1);
        DrawWhole(view);
        const auto* pictures =
            dynamic_cast<const TPagePictures*>(view.Cache.GetItem(TPagePictures::CacheName));
        ASSERT_NE(pictures, nullptr);
        EXPECT_EQ(pictures->Bytes(), c.Bytes);
        EXPECT_EQ(Pixels(*view.Target), Fresh(view));
    }
}

TEST_F(LayerPaintingTest, PaintingThroughACacheLeavesANewDocumentUnmodified)
{
    AddLayer(2);
    Composition->SetModified(false);
    TDrawing view(40, 12, {0, 10}, 1);
    DrawWhole(view);
    EXPECT_FALSE(Composition->Modified());
}

/// The document in a real view on Qt's offscreen platform.
class LayerPaintingViewTest : public LayerPaintingTest {
protected:
    void SetUp() override { ViewUnit.Initialize(nullptr); }
    void TearDown() override
    {
        View.reset();
        ViewUnit.Finalize();
    }
    void ShowView()
    {
        View = std::make_unique<TCustomContainer>(ViewUnit);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->resize(200, 100);
        View->show();
        QApplication::processEvents();
        View->SetComposition(Composition.get());
        View->SetViewOrigin({0, 20});
        View->SetViewScale(4);
        RunRefresher();
    }
    void RunRefresher()
    {
        for (int i = 0; i < 1000 && ViewUnit.Refresher().Refreshing(); ++i)
            ViewUnit.Refresher().Tick();
        QApplication::processEvents();
    }

    TMapViewUnit ViewUnit;
    std::unique_ptr<TCustomContainer> View;
};

TEST_F(LayerPaintingViewTest, AnEditAsksTheViewForTheFiguresBoundsOnly)
{
    TBoxLayer& other = AddLayer(3);
    TBoxLayer& edited = AddLayer(3, 1);
    Page().SetActiveLayer(&edited);
    ShowView();
    ASSERT_TRUE(View->ContentUpdated());
    other.Slices = 0;
    edited.Slices = 0;
    edited.Rects.clear();
    const TModelRect before = edited.Boxes[0];
    edited.Boxes[0] = {before.Xmin, before.Ymax + 1, before.Xmax, before.Ymin};
    edited.PaintAreaChanged({before.Xmin, before.Ymax + 1, before.Xmax, before.Ymin});
    TCoordinateTransformator* t = LayerTransformator(View.get(), &edited);
    const TRect bounds =
        t->SimpleRectModelToDevice({before.Xmin, before.Ymax + 1, before.Xmax, before.Ymin});
    const int margin = TLayerPaintArea::Margin;
    const TRect area{
        std::min(bounds.Left, bounds.Right) - margin, std::min(bounds.Top, bounds.Bottom) - margin,
        std::max(bounds.Left, bounds.Right) + margin, std::max(bounds.Top, bounds.Bottom) + margin};
    EXPECT_EQ(View->UpdateRect(), area);
    RunRefresher();
    EXPECT_EQ(other.Slices, 0);
    EXPECT_EQ(edited.Slices, 1);
    ASSERT_EQ(edited.Rects.size(), 1U);
    EXPECT_EQ(edited.Rects[0], area);
    // What the view shows is what a fresh drawing shows.
    const QImage shown = View->Content().ToImage();
    auto fresh = WhiteBitmap(shown.width(), shown.height());
    fresh->Canvas().Brush().SetColor(COLORREF(shown.pixel(199, 0) & 0xFFFFFFu));
    fresh->Canvas().FillRect({0, 0, shown.width(), shown.height()});
    TPaintFlatTransformator whole({0, 0, shown.width(), shown.height()}, View->ViewOrigin(),
                                  View->ViewScale(), 1, 1, muUnknown);
    Composition->Paint(fresh->Canvas(), whole);
    const QImage expected = fresh->ToImage();
    int blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            blue += (shown.pixel(x, y) & 0xFFFFFFu) == 0x0000FFu ? 1 : 0;
    ASSERT_GT(blue, 0) << "the boxes are shown";
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, expected.pixel(x, y) & 0xFFFFFFu)
                << x << ", " << y;
}

} // namespace
} // namespace ovl::test
