#include "base/Log.h"
#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/tests/LayerFixture.h"
#include "documents/tests/SwatchLayer.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/Metafile.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ovl::test {
namespace {

/// A clock that stands still at a chosen tick.
class TStillClock : public TTickClock {
public:
    TTickCount Ticks() override { return Now; }
    TTickCount Now = 1000;
};

class PagePaintingTest : public LayerFixture {
protected:
    PagePaintingTest()
    {
        Unit.LayerClasses().RegisterLayerClass(TSwatchLayer::StaticClass(), "", "", 0);
        Target.Canvas().Brush().SetColor(RGB(255, 255, 255));
        Target.Canvas().FillRect({0, 0, 10, 10});
    }

    TSwatchLayer& AddSwatch(const std::string& caption, COLORREF color,
                            TFolderLayer* folder = nullptr)
    {
        auto* layer = static_cast<TSwatchLayer*>(
            TSwatchLayer::StaticClass()->Create(&Page(), folder != nullptr ? folder : &Root()));
        layer->SetCaption(caption);
        layer->Color = color;
        layer->Log = &Log;
        return *layer;
    }
    void PaintAll() { Composition->Paint(Target.Canvas(), View, false, false, false, 4); }
    /// The target's pixel as (r, g, b).
    COLORREF Pixel(int x, int y)
    {
        const std::uint8_t* p = Target.ScanLine(y) + x * 3;
        return RGB(p[2], p[1], p[0]);
    }

    TBitmap Target{10, 10, pf24bit};
    TPaintFlatTransformator View{{0, 0, 10, 10}, {0, 10}, 1, 1, 1, muUnknown};
    std::vector<std::string> Log;
};

TEST_F(PagePaintingTest, TheFirstLayerOfAFolderIsDrawnLastUnlessReversed)
{
    AddSwatch("a", RGB(255, 0, 0));
    AddSwatch("b", RGB(0, 255, 0));
    auto& folder = AddFolder("f");
    AddSwatch("c", RGB(0, 0, 255), &folder);
    AddSwatch("d", RGB(0, 0, 0), &folder);
    struct Case {
        bool reverse;
        std::vector<std::string> order;
        COLORREF top;
    };
    for (const Case& c : {Case{false, {"d", "c", "b", "a"}, RGB(255, 0, 0)},
                          Case{true, {"a", "b", "c", "d"}, RGB(0, 0, 0)}}) {
        SCOPED_TRACE(c.reverse);
        Log.clear();
        Composition->SetReverseLayerOrder(c.reverse);
        PaintAll();
        EXPECT_EQ(Log, c.order) << "reversed: " << c.reverse;
        EXPECT_EQ(Pixel(5, 5), c.top) << "reversed: " << c.reverse;
    }
}

TEST_F(PagePaintingTest, TransparentLayersBlendByCoverageNotByColour)
{
    // The second row's colour is the value older painters took for "not
    // drawn": here it blends like any other.
    struct Case {
        std::uint8_t transparency;
        COLORREF color;
        COLORREF expected;
    };
    for (const Case& c :
         {Case{0, RGB(255, 0, 0), RGB(255, 0, 0)}, Case{128, RGB(255, 0, 0), RGB(255, 128, 128)},
          Case{128, RGB(0, 0, 1), RGB(128, 128, 128)},
          Case{255, RGB(255, 0, 0), RGB(255, 255, 255)}}) {
        SCOPED_TRACE(c.transparency);
        Target.Canvas().Brush().SetColor(RGB(255, 255, 255));
        Target.Canvas().FillRect({0, 0, 10, 10});
        auto& layer = AddSwatch("слой", c.color);
        layer.Area = {0, 10, 5, 0}; // the left half
        layer.SetTransparency(c.transparency);
        PaintAll();
        EXPECT_EQ(Pixel(2, 5), c.expected) << int(c.transparency);
        EXPECT_EQ(Pixel(7, 5), RGB(255, 255, 255)) << "outside the layer stays untouched";
        EXPECT_EQ(layer.Slices, c.transparency == 255 ? 0 : 1);
        delete &layer;
    }
}

TEST_F(PagePaintingTest, ATransparentLayerBlendsOnAPrinterPageToo)
{
    // A printer's page has no pixels to read back: the layer still goes
    // through its own picture and is blended, not drawn opaque.
    auto& layer = AddSwatch("слой", RGB(255, 0, 0));
    layer.SetTransparency(128);
    QImage page(10, 10, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        TPainterDC printer(static_cast<QPaintDevice&>(page), TDeviceKind::dkPrinter);
        TCanvas canvas;
        canvas.SetHandle(&printer);
        Composition->Paint(canvas, View, false, false, false, 4);
        canvas.SetHandle(nullptr);
    }
    const QRgb pixel = page.pixel(5, 5);
    EXPECT_EQ(qRed(pixel), 255);
    EXPECT_NEAR(qGreen(pixel), 128, 1);
    EXPECT_NEAR(qBlue(pixel), 128, 1);
}

TEST_F(PagePaintingTest, AHalfTransparentLayerBlendsOverTheLayersBelow)
{
    AddSwatch("над", RGB(0, 0, 255)).SetTransparency(128);
    AddSwatch("под", RGB(255, 0, 0));
    PaintAll();
    EXPECT_EQ(Pixel(3, 3), RGB(128, 0, 127));
}

TEST_F(PagePaintingTest, ADeadlineInThePastDrawsNoLayer)
{
    TStillClock clock;
    Composition->SetPaintClock(&clock);
    AddSwatch("a", RGB(255, 0, 0));
    TCompositionCache cache;
    std::unique_ptr<TObject> data;
    bool finished = true;
    Composition->UpdateContent(Target.Canvas(), &cache, View, dpStarting, 0, data, finished);
    Composition->UpdateContent(Target.Canvas(), &cache, View, dpDrawing, clock.Now, data, finished);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(Log.empty());
    Composition->UpdateContent(Target.Canvas(), &cache, View, dpDrawing, clock.Now + 1, data,
                               finished);
    EXPECT_TRUE(finished);
    EXPECT_EQ(Log.size(), 1U);
    Composition->UpdateContent(Target.Canvas(), &cache, View, dpFinishing, 0, data, finished);
    EXPECT_EQ(data, nullptr);
    Composition->SetPaintClock(nullptr);
}

TEST_F(PagePaintingTest, AnEmptyPageFinishesEvenPastItsDeadline)
{
    TStillClock clock;
    Composition->SetPaintClock(&clock);
    TCompositionCache cache;
    std::unique_ptr<TObject> data;
    bool finished = false;
    Composition->UpdateContent(Target.Canvas(), &cache, View, dpStarting, 0, data, finished);
    Composition->UpdateContent(Target.Canvas(), &cache, View, dpDrawing, 0, data, finished);
    EXPECT_TRUE(finished);
    Composition->SetPaintClock(nullptr);
}

TEST_F(PagePaintingTest, AFailingLayerCountsAsFinishedAndThePageGoesOn)
{
    // Failing at once, and failing after reporting that work remains: with
    // no deadline the second used to be retried forever.
    for (int succeeding : {0, 1}) {
        SCOPED_TRACE(succeeding);
        Log.clear();
        auto& above = AddSwatch("над", RGB(0, 0, 255));
        above.Area = {5, 10, 10, 0};
        auto& failing = AddSwatch("сбой", RGB(255, 0, 0));
        failing.SlicesNeeded = 3;
        failing.SlicesBeforeFailure = succeeding;
        auto& below = AddSwatch("под", RGB(0, 255, 0));
        // The failure is not lost: logged at the level the log keeps by
        // default, once for each drawing of the page.
        std::vector<std::string> logged;
        ProcessLog().SetHook([&logged](const std::string& text, TLogPrecision level) {
            if (level <= lpNone)
                logged.push_back(text);
        });
        PaintAll();
        EXPECT_EQ(failing.Slices, succeeding + 1);
        EXPECT_EQ(below.Slices, 1);
        EXPECT_EQ(above.Slices, 1);
        EXPECT_EQ(Pixel(7, 5), RGB(0, 0, 255));
        PaintAll();
        ProcessLog().SetHook({});
        EXPECT_EQ(logged,
                  std::vector<std::string>(2, "Слой \"сбой\" не нарисован: слой не рисуется"));
        delete &below;
        delete &failing;
        delete &above;
    }
}

TEST_F(PagePaintingTest, ALayerNeedingSeveralSlicesResumesWhereItStopped)
{
    auto& slow = AddSwatch("медленный", RGB(255, 0, 0));
    slow.SlicesNeeded = 3;
    int starts = 0;
    Composition->OnBeforeLayerDraw = [&](TLayeredComposition&, TCompositionLayer&, TCanvas&,
                                         TCoordinateTransformator&, bool&) { ++starts; };
    PaintAll();
    EXPECT_EQ(slow.Slices, 3);
    EXPECT_EQ(starts, 1) << "the starting phase runs once per layer";
}

TEST_F(PagePaintingTest, PaintWithFilterPassesItsOptionsAndResetsThem)
{
    auto& kept = AddSwatch("a", RGB(255, 0, 0));
    auto& filtered = AddSwatch("b", RGB(0, 255, 0));
    int param = 0;
    const auto filter = [&](TCompositionLayer& layer, void* p) {
        EXPECT_EQ(p, &param);
        return &layer != &filtered;
    };
    Composition->PaintWithFilter(Target.Canvas(), View, filter, &param, true, true, false, 4);
    EXPECT_TRUE(kept.LastSelectedOnly);
    EXPECT_EQ(filtered.Slices, 0);
    EXPECT_FALSE(Composition->UpdateContentSelectedOnly());
    EXPECT_FALSE(Composition->UpdatePaintDeselected());
    EXPECT_TRUE(Composition->LayerPassesFilter(filtered));

    // A layer whose extent fails is left out of it: the smooth painter,
    // which asks for the extent, still paints.
    kept.ExtentFails = true;
    EXPECT_NO_THROW(
        Composition->PaintWithFilter(Target.Canvas(), View, filter, &param, true, true, true, 4));
    kept.ExtentFails = false;
    // Also when the page fails (a filter that raises): the paint ends, it
    // does not wait for ever for the page to finish.
    const auto failing = [](TCompositionLayer&, void*) -> bool { throw Exception("filter"); };
    for (const bool smooth : {false, true})
        EXPECT_NO_THROW(Composition->PaintWithFilter(Target.Canvas(), View, failing, &param, true,
                                                     true, smooth, 4));
    EXPECT_FALSE(Composition->UpdateContentSelectedOnly());
    EXPECT_FALSE(Composition->UpdatePaintDeselected());
    EXPECT_TRUE(Composition->LayerPassesFilter(filtered));
}

/// A layer that pictures of views leave out.
class TScreenOnlyLayer : public TSwatchLayer {
public:
    using TSwatchLayer::TSwatchLayer;
    bool ExcludeFromPicture() const override { return true; }
};

TEST_F(PagePaintingTest, APictureOfTheViewLeavesOutLayersExcludedFromPictures)
{
    auto& shown = AddSwatch("на картинке", RGB(0, 255, 0));
    shown.Area = {0, 10, 5, 0};
    auto* hidden = new TScreenOnlyLayer(&Page(), &Root());
    hidden->AfterConstruction();
    hidden->Area = {5, 10, 10, 0};
    Composition->PaintPicture(Target.Canvas(), View);
    EXPECT_EQ(Pixel(2, 5), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(7, 5), RGB(255, 255, 255));
    EXPECT_EQ(hidden->Slices, 0);
    EXPECT_TRUE(Composition->LayerPassesFilter(*hidden)) << "the filter ends with the picture";
}

TEST_F(PagePaintingTest, APageReachedAgainWhileDrawnDrawsNothing)
{
    auto& layer = AddSwatch("a", RGB(255, 0, 0));
    int nested = 0;
    layer.OnDraw = [&](TSwatchLayer&) {
        if (nested++ == 0)
            PaintAll();
    };
    PaintAll();
    EXPECT_EQ(layer.Slices, 1);
}

TEST_F(PagePaintingTest, TheBackPageIsDrawnBeneath)
{
    TPagedComposition paged(Unit);
    auto& back = paged.Pages(0);
    auto& front = paged.AddPage();
    auto* under =
        static_cast<TSwatchLayer*>(TSwatchLayer::StaticClass()->Create(&back, &back.Layers()));
    under->Color = RGB(0, 255, 0);
    under->SlicesNeeded = 2;
    auto* over =
        static_cast<TSwatchLayer*>(TSwatchLayer::StaticClass()->Create(&front, &front.Layers()));
    over->Area = {5, 10, 10, 0};
    front.SetBackPage(&back);
    paged.Paint(Target.Canvas(), View, false, false, false, 4);
    EXPECT_EQ(under->Slices, 2);
    EXPECT_EQ(Pixel(2, 2), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(7, 2), RGB(255, 0, 0));
}

/// A white 32-bit bitmap of the view's size, as a view's content and a
/// bitmap painted or exported are.
std::unique_ptr<TBitmap> WhiteBitmap32()
{
    auto bitmap = std::make_unique<TBitmap>(10, 10, pf32bit);
    bitmap->Canvas().Brush().SetColor(RGB(255, 255, 255));
    bitmap->Canvas().FillRect({0, 0, 10, 10});
    return bitmap;
}

/// The bitmap's pixels as colours (0xBBGGRR).
std::vector<std::uint32_t> PixelsOf(TBitmap& bitmap)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.Canvas().Pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

/// The image's pixels as colours (0xBBGGRR), as PixelsOf a bitmap gives.
std::vector<std::uint32_t> PixelsOf(const QImage& image)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            pixels.push_back(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)));
        }
    return pixels;
}

/// The largest difference of a colour channel between two pictures of the
/// same size (0x1000 when their sizes differ).
int ChannelDistance(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.size() != b.size())
        return 0x1000;
    int distance = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            distance = std::max(
                distance, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return distance;
}

TEST_F(PagePaintingTest, TheViewPaintAndTheFlashGiveTheSamePixels)
{
    // A page drawn for a view (through the pictures it keeps), by Paint (a
    // one-shot bitmap, as export takes it) and a layer drawn as the flash of
    // its figures draws it must show the same pixels, whatever the layers'
    // transparency: each is blended once, the same way.
    struct Case {
        const char* name;
        std::uint8_t lower;
        std::uint8_t upper;
        std::uint8_t top;
    };
    // The top layer overlaps the upper one: the two share the picture above
    // the active layer, drawn one over the other when both are opaque, each
    // alone and summed when one is not.
    for (const Case& c :
         {Case{"opaque", 0, 0, 0}, Case{"upper half", 0, 128, 0}, Case{"both", 100, 200, 0},
          Case{"lower only", 77, 0, 0}, Case{"top half over opaque", 0, 0, 128},
          Case{"all three", 100, 200, 50}}) {
        SCOPED_TRACE(c.name);
        auto& lower = AddSwatch("под", RGB(200, 30, 10));
        lower.Area = {0, 10, 6, 0};
        lower.SetTransparency(c.lower);
        auto& upper = AddSwatch("над", RGB(10, 60, 250));
        upper.Area = {3, 8, 10, 2};
        upper.SetTransparency(c.upper);
        auto& top = AddSwatch("верх", RGB(20, 220, 40));
        top.Area = {5, 9, 8, 4};
        top.SetTransparency(c.top);
        Page().SetActiveLayer(&lower);

        auto shown = WhiteBitmap32();
        TCompositionCache cache;
        std::unique_ptr<TObject> data;
        bool finished = false;
        for (const TDrawPhase phase : {dpStarting, dpDrawing, dpFinishing})
            Composition->UpdateContent(shown->Canvas(), &cache, View, phase, ~TTickCount(0), data,
                                       finished);
        auto painted = WhiteBitmap32();
        Composition->Paint(painted->Canvas(), View);
        EXPECT_EQ(PixelsOf(*painted), PixelsOf(*shown)) << "Paint and the view";
        // Drawn straight on targets whose pixels cannot be read back: each
        // transparent layer goes through a picture of its own, blended
        // premultiplied by the device (one level of a channel apart at
        // most, as the compositor promises).
        TMetafile printed;
        {
            TMetafileDC recording(printed);
            TCanvas canvas;
            canvas.SetHandle(&recording);
            TPaintFlatTransformator printing{{0, 0, 10, 10}, {0, 10}, 1, 1, 1, muUnknown};
            printing.SetPrinting(true);
            Composition->Paint(canvas, printing);
            canvas.SetHandle(nullptr);
        }
        QImage paper(10, 10, QImage::Format_ARGB32);
        paper.fill(Qt::white);
        {
            TPainterDC player(paper);
            printed.Play(player);
        }
        EXPECT_LE(ChannelDistance(PixelsOf(paper), PixelsOf(*shown)), 1) << "printing";
        TBitmap window(10, 10, pf24bit);
        window.Canvas().Brush().SetColor(RGB(255, 255, 255));
        window.Canvas().FillRect({0, 0, 10, 10});
        Composition->Paint(window.Canvas(), View);
        EXPECT_LE(ChannelDistance(PixelsOf(window), PixelsOf(*shown)), 1) << "a 24-bit target";

        // The flash draws one layer alone: compared with the page of that
        // layer alone.
        const std::vector<TSwatchLayer*> all{&lower, &upper, &top};
        for (TSwatchLayer* alone : all) {
            for (TSwatchLayer* other : all)
                other->SetVisible(other == alone);
            auto page = WhiteBitmap32();
            Composition->Paint(page->Canvas(), View);
            auto flashed = WhiteBitmap32();
            TCompositionPaintTransformator paint(Composition.get(), alone, View);
            alone->DrawContent(flashed->Canvas(), nullptr, paint, true, false);
            EXPECT_EQ(PixelsOf(*flashed), PixelsOf(*page)) << "the flash of " << alone->Caption();
        }
        for (TSwatchLayer* layer : all)
            delete layer;
    }
}

TEST_F(PagePaintingTest, TheFlashDrawsALayerWholeAndRaisesItsFailure)
{
    // The flash has no deadline: a layer needing several slices is drawn to
    // its end, transparent or not, and a failure reaches the caller once the
    // layer is done with.
    struct Case {
        const char* name;
        std::uint8_t transparency;
        int slicesBeforeFailure;
        int slices;
        bool raises;
    };
    for (const Case& c :
         {Case{"opaque", 0, -1, 3, false}, Case{"transparent", 128, -1, 3, false},
          Case{"failing", 0, 1, 2, true}, Case{"failing transparent", 128, 0, 1, true}}) {
        SCOPED_TRACE(c.name);
        auto& layer = AddSwatch("вспышка", RGB(255, 0, 0));
        layer.Area = {0, 10, 5, 0};
        layer.SlicesNeeded = 3;
        layer.SlicesBeforeFailure = c.slicesBeforeFailure;
        layer.SetTransparency(c.transparency);
        auto flashed = WhiteBitmap32();
        TCompositionPaintTransformator paint(Composition.get(), &layer, View);
        if (c.raises)
            EXPECT_THROW(layer.DrawContent(flashed->Canvas(), nullptr, paint, true, false),
                         Exception);
        else
            EXPECT_NO_THROW(layer.DrawContent(flashed->Canvas(), nullptr, paint, true, false));
        EXPECT_EQ(layer.Slices, c.slices);
        EXPECT_TRUE(layer.LastSelectedOnly);
        if (!c.raises)
            EXPECT_EQ(flashed->Canvas().Pixel(2, 5) & 0xFFFFFFu,
                      c.transparency == 0 ? RGB(255, 0, 0) : RGB(255, 128, 128));
        delete &layer;
    }
}

} // namespace
} // namespace ovl::test
