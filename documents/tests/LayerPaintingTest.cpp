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
#include "documents/tests/LayerPaintingFixture.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/TickClock.h"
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

TEST_F(LayerPaintingTest, PicturesComposeAlikeWhetherLayerHooksListenOrNot)
{
    // Without hooks the pictures are laid over the target a band of rows at
    // a time (a few rows at this width), with them one picture after the
    // other, the hooks of its layers between. Tall boxes cross the bands, a
    // refresh of a part starts and ends inside one, and each way must show
    // what a fresh drawing shows.
    constexpr int Width = 2000;
    constexpr int Height = 30;
    const TFlatPoint origin{0, Height};
    struct Case {
        const char* Name;
        // The transparency of the top, the active and the bottom layer.
        std::uint8_t Transparency[3];
    };
    const Case cases[] = {{"opaque", {0, 0, 0}}, {"partly transparent", {90, 0, 150}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Page().Layers().Clear();
        std::vector<TBoxLayer*> layers;
        for (int i = 0; i < 3; ++i) {
            TBoxLayer& layer = AddLayer(0);
            for (int k = 0; k < 150; ++k) {
                const double left = 3 + 13 * k + 2 * i;
                layer.Boxes.push_back({left, 27.0 - k % 5, left + 8, 2.0 + i + k % 7});
            }
            layer.SetTransparency(c.Transparency[i]);
            layers.push_back(&layer);
        }
        Page().SetActiveLayer(layers[1]);
        TBoxLayer& edited = *layers[1];
        for (const bool hooked : {false, true}) {
            SCOPED_TRACE(hooked);
            int hookCalls = 0;
            if (hooked)
                Composition->OnAfterLayerDraw =
                    [&hookCalls](TLayeredComposition&, TCompositionLayer&, TCanvas&,
                                 TCoordinateTransformator&, bool&) { ++hookCalls; };
            TDrawing view(Width, Height, origin, 1);
            DrawWhole(view);
            EXPECT_EQ(hookCalls, hooked ? 3 : 0) << "the hooks run, once a layer, when they listen";
            EXPECT_EQ(Pixels(*view.Target), Fresh(view));
            // A box of the active layer moved and back, each time the part
            // around it refreshed as a view refreshes it: background first.
            for (const double step : {1.0, -1.0}) {
                TModelRect& box = edited.Boxes[40];
                const TModelRect before = box;
                box = {before.Xmin + step, before.Ymax, before.Xmax + step, before.Ymin};
                edited.PaintAreaChanged({std::min(before.Xmin, box.Xmin), before.Ymax,
                                         std::max(before.Xmax, box.Xmax), before.Ymin});
                const TRect part{500, 1, 700, 29};
                view.Target->Canvas().Brush().SetColor(RGB(255, 255, 255));
                view.Target->Canvas().FillRect(part);
                view.View.Setup(part, origin, 1, 1, 1, muUnknown);
                DrawWhole(view);
                view.View.Setup({0, 0, Width, Height}, origin, 1, 1, 1, muUnknown);
                EXPECT_EQ(Pixels(*view.Target), Fresh(view));
            }
            Composition->OnAfterLayerDraw = nullptr;
        }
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
    const std::size_t picture = budget / 4;
    struct Case {
        int Layers;
        bool Active;
        // Whether one layer below the active one is partly transparent.
        bool Transparent;
        std::size_t Bytes;
    };
    // Opaque layers are drawn one over the other into the picture of their
    // group; a group with a partly transparent layer draws each layer alone
    // in the page picture first, and takes it too.
    const Case cases[] = {{3, true, false, 3 * picture},
                          {40, true, false, 3 * picture},
                          {40, false, false, picture},
                          {40, true, true, budget},
                          {40, false, true, 2 * picture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layers);
        SCOPED_TRACE(c.Transparent);
        Page().Layers().Clear();
        for (int i = 0; i < c.Layers; ++i)
            AddLayer(2, i % 7);
        Page().SetActiveLayer(c.Active ? Page().Layers().Layers(c.Layers / 2) : nullptr);
        if (c.Transparent)
            Page().Layers().Layers(c.Layers - 1)->SetTransparency(100);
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

} // namespace
} // namespace ovl::test
