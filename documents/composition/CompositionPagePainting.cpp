// A page drawn: its back page first, then its own layers bottom to top in
// time slices. The page only schedules: it plans the steps of one drawing
// (a layer each, and where its picture goes) and walks them until the clock
// runs out; each step is a layer's draw job (TLayerDrawJob). For a bitmap (a
// view's or a one-shot paint's) the jobs draw the stale parts of pictures of
// the page's layers, which are then composed; on paper, metafiles and
// windows they draw straight on the target. Every picture is blended by the
// one compositor (TLayerCompositor).

#include "base/Log.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/composition/LayerCompositor.h"
#include "documents/composition/LayerDrawJob.h"
#include "documents/composition/LayerPicture.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/composition/PagePictures.h"
#include "documents/layers/CompositionLayer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "geometry/primitives/RectMath.h"
#include "mapview/core/CompositionCache.h"
#include "mapview/core/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Format.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ovl {

namespace {

// A layer that failed while drawing: its caption, the reason.
constexpr const char* SLayerDrawFailed = "Слой \"%s\" не нарисован: %s";
// A page whose drawing failed before its layers: its caption, the reason.
constexpr const char* SPageDrawFailed = "Лист \"%s\" не нарисован: %s";

// The phase data of a page's full update.
class TCompositionPageUpdateData : public TObject {
public:
    /// The back page is done.
    bool BackPageDrawed() const { return FBackPageDrawed; }
    void SetBackPageDrawed() { FBackPageDrawed = true; }
    /// The starting phase of the part being drawn was run.
    bool CurrentUpdateStarted() const { return FCurrentUpdateStarted; }
    void SetCurrentUpdateStarted(bool Value) { FCurrentUpdateStarted = Value; }
    /// The phase data of the part being drawn (owned); its phases replace it.
    std::unique_ptr<TObject>& CurrentUpdateData() { return FCurrentUpdateData; }

private:
    bool FBackPageDrawed = false;
    bool FCurrentUpdateStarted = false;
    std::unique_ptr<TObject> FCurrentUpdateData;
};

// Where a step's layer is drawn: into one of a page's kept pictures, or
// (pgTarget) straight on the target.
enum TPictureGroup { pgBelow, pgActive, pgAbove, pgCount, pgTarget = pgCount };

// A layer to draw, where, and the part of a kept picture drawn again.
struct TDrawStep {
    TCompositionLayer* Layer = nullptr;
    TPictureGroup Group = pgTarget;
    TRect Rect{};
};

// A page's drawing planned: the steps, bottom to top, and how far they got;
// drawn through the pictures a view keeps, also the layers of each picture,
// the part of it drawn again, whether a layer failed there and whether its
// layers are drawn straight into it (the active layer's, and a group of
// opaque layers, drawn one over the other as one layer draws its figures)
// or each alone and added to it (a group with a partly transparent layer).
struct TPageDrawing {
    bool Planned = false;
    // The view's pictures planned with; null when drawn straight on the
    // target.
    TPagePictures* Owner = nullptr;
    TPageLayerPictures* Pictures = nullptr;
    std::array<std::vector<TCompositionLayer*>, pgCount> Groups;
    std::array<TRect, pgCount> Redrawn{};
    std::array<bool, pgCount> Failed{};
    std::array<bool, pgCount> Straight{};
    // Whether the part of each picture drawn again was cleared: just before
    // its first layer is drawn, so that the picture is still in the cache
    // when its layers draw into it.
    std::array<bool, pgCount> Cleared{};
    std::vector<TDrawStep> Steps;
    size_t Next = 0;
    // The part of the page picture known fully transparent: each layer of a
    // sum leaves it so when it is added.
    TRect Blank{};
};

// The phase data of a page's own layers: the layers to draw, the drawing
// planned, and the job of the layer begun and not finished.
class TCompositionDrawData : public TObject {
public:
    // The layers to draw, top to bottom; cleared once drawn.
    std::vector<TCompositionLayer*>& Layers() { return FLayers; }
    // The drawing of the layer begun and not finished; empty when none.
    std::optional<TLayerDrawJob>& Job() { return FJob; }
    TPageDrawing& Drawing() { return FDrawing; }
    // Logs why job's layer failed, once per drawing of the page: a layer
    // fails in one refresh at most once in the log, however many phases
    // fail.
    void ReportFailure(const TLayerDrawJob& job)
    {
        if (FReportedLayer == &job.Layer())
            return;
        FReportedLayer = &job.Layer();
        try {
            std::rethrow_exception(job.Error());
        } catch (const std::exception& error) {
            WriteToLog(Format(SLayerDrawFailed, job.Layer().Caption(), error.what()), lpNone);
        }
    }

private:
    std::vector<TCompositionLayer*> FLayers;
    std::optional<TLayerDrawJob> FJob;
    const TCompositionLayer* FReportedLayer = nullptr;
    TPageDrawing FDrawing;
};

// Makes bitmap a 32-bit one of width x height, keeping its pixels when it is.
void FitPicture(TBitmap& bitmap, int width, int height)
{
    if (bitmap.PixelFormat() != pf32bit)
        bitmap.SetPixelFormat(pf32bit);
    if (bitmap.Width() != width || bitmap.Height() != height)
        bitmap.SetSize(width, height);
}

// Keeps a page in its composition's set of pages being drawn for a scope.
class TPageUpdateScope {
public:
    TPageUpdateScope(TLayeredComposition* composition, const TCompositionPage& page)
        : FComposition(composition), FPage(page),
          FEntered(composition == nullptr || composition->EnterPageUpdate(page))
    {
    }
    ~TPageUpdateScope()
    {
        if (FEntered && FComposition != nullptr)
            FComposition->LeavePageUpdate(FPage);
    }
    TPageUpdateScope(const TPageUpdateScope&) = delete;
    TPageUpdateScope& operator=(const TPageUpdateScope&) = delete;
    bool Entered() const { return FEntered; }

private:
    TLayeredComposition* FComposition;
    const TCompositionPage& FPage;
    bool FEntered;
};

// How the caches of layers are named: this and the layer's GUID.
constexpr const char* SLayerCachePrefix = "Layer";

// What one drawing phase of a page hands its steps.
struct TLayerSlice {
    TCompositionPage& Page;
    TCanvas& Canvas;
    TLayerDrawContext& Context;
    TCompositionDrawData& Data;

    TCoordinateTransformator& Output() { return *Context.Output; }
    TLayeredComposition* Composition() { return Context.Composition; }
};

// Frees the caches, with their pictures, of layers no page holds any more
// (a layer deleted, or kept only by an undo step), below cache.
void DropCachesNotIn(TCompositionCache& cache, const std::set<std::string>& live)
{
    for (const std::string& name : cache.ChildNames()) {
        if (name.starts_with(SLayerCachePrefix) && live.count(name) == 0)
            cache.DeleteChild(name);
        else if (TCompositionCache* child = cache.FindChild(name))
            DropCachesNotIn(*child, live);
    }
}

// Frees what the view keeps of layers and pages no longer in composition.
void DropPicturesOfLayersGone(TCompositionCache& cache, const TLayeredComposition& composition)
{
    std::set<std::string> live;
    std::vector<TGUID> roots;
    for (int i = 0; i < composition.PageCount(); ++i) {
        roots.push_back(composition.Pages(i).Layers().LayerID());
        composition.Pages(i).ForEachLayer([&live](TCompositionLayer& layer) {
            live.insert(SLayerCachePrefix + GUIDToString(layer.LayerID()));
        });
    }
    DropCachesNotIn(cache, live);
    if (auto* pictures = dynamic_cast<TPagePictures*>(cache.GetItem(TPagePictures::CacheName)))
        pictures->Keep(roots);
}

// Whether layer is drawn on this page in this view: shown at its scale and
// passing the document's filters.
bool LayerDrawn(TLayerSlice& s, TCompositionLayer& layer)
{
    bool draw = layer.CanShow(&s.Output(), false, nullptr);
    TLayeredComposition* composition = s.Composition();
    if (draw && composition != nullptr)
        draw = composition->LayerPassesFilter(layer);
    if (composition != nullptr && composition->OnLayerDrawFilter)
        composition->OnLayerDrawFilter(s.Page, layer, draw);
    return draw;
}

TLayerPicture& GroupPicture(TPageLayerPictures& pictures, TPictureGroup group)
{
    switch (group) {
    case pgBelow:
        return pictures.Below;
    case pgActive:
        return pictures.Active;
    default:
        return pictures.Above;
    }
}

// Whether every layer of a group draws opaque: the group is then drawn
// straight into its picture.
bool AllOpaque(const std::vector<TCompositionLayer*>& layers)
{
    return std::all_of(layers.begin(), layers.end(), [](const TCompositionLayer* layer) {
        return layer->UsedTransparency() == 0;
    });
}

// Groups the layers drawn (bottom to top) around the page's active layer
// into the view's pictures of the page, each fitted to the view and
// following its layers, and plans to draw again their stale parts inside
// sliceRect. The view's page picture, where a layer of a sum is drawn
// alone, is made the view's size when a sum is drawn again.
void PlanKeptSteps(TLayerSlice& s, std::vector<TCompositionLayer*> drawn, const TRect& sliceRect,
                   const QImage& pixels)
{
    TPageDrawing& plan = s.Data.Drawing();
    plan.Pictures = &plan.Owner->Of(s.Page.Layers().LayerID());
    const auto active = std::find(drawn.begin(), drawn.end(), s.Page.ActiveLayer());
    if (active == drawn.end()) {
        plan.Groups[pgBelow] = std::move(drawn);
    } else {
        plan.Groups[pgBelow].assign(drawn.begin(), active);
        plan.Groups[pgActive] = {*active};
        plan.Groups[pgAbove].assign(active + 1, drawn.end());
    }
    const int width = pixels.width();
    const int height = pixels.height();
    TCoordinateTransformator& output = s.Output();
    // The areas the layers changed, each through a transform of its layer's
    // own over the pictures: made only for a layer that changed.
    const TLayerAreaToPicture changes = [&s, &output, width, height](const TCompositionLayer& layer,
                                                                     const TModelRect& area) {
        TCompositionPaintTransformator paint(s.Composition(),
                                             const_cast<TCompositionLayer*>(&layer), output);
        paint.Setup({0, 0, width, height}, output.ViewOrigin(), output.ViewScale(),
                    output.ScaleXY(), output.SizeFactor());
        return paint.SimpleRectModelToDevice(area);
    };
    for (int g = 0; g < pgCount; ++g) {
        const auto group = TPictureGroup(g);
        TLayerPicture& picture = GroupPicture(*plan.Pictures, group);
        if (plan.Groups[g].empty()) {
            picture.Release();
            continue;
        }
        picture.Fit({output.ViewOrigin(), output.ViewScale(), output.ScaleXY(), output.SizeFactor(),
                     width, height, s.Context.SelectedOnly, s.Context.PaintDeselected});
        picture.Follow(plan.Groups[g], changes);
        // Also how a picture not drawn again is composed.
        plan.Straight[g] = group == pgActive || AllOpaque(plan.Groups[g]);
        const TRect redrawn = PictureRectIntersection(picture.Stale(), sliceRect);
        plan.Redrawn[g] = redrawn;
        if (IsEmptyPictureRect(redrawn))
            continue;
        if (!plan.Straight[g])
            FitPicture(plan.Owner->Page(), width, height);
        for (TCompositionLayer* layer : plan.Groups[g])
            plan.Steps.push_back({layer, group, redrawn});
    }
}

// Plans the page's drawing: the layers it draws, bottom to top, straight on
// the target (owner null), or through owner, the pictures a view keeps.
void PlanDrawing(TLayerSlice& s, TPagePictures* owner, const TRect& sliceRect, const QImage* pixels)
{
    TPageDrawing& plan = s.Data.Drawing();
    plan = {};
    plan.Planned = true;
    plan.Owner = owner;
    s.Data.Job().reset();
    std::vector<TCompositionLayer*> drawn;
    for (auto it = s.Data.Layers().rbegin(); it != s.Data.Layers().rend(); ++it)
        if (LayerDrawn(s, **it))
            drawn.push_back(*it);
    if (owner != nullptr) {
        PlanKeptSteps(s, std::move(drawn), sliceRect, *pixels);
        return;
    }
    for (TCompositionLayer* layer : drawn)
        plan.Steps.push_back({layer, pgTarget, {}});
}

// One slice of the next step. Straight on the target, its layer drawn
// whole; into a kept picture, drawn again inside the step's rectangle,
// straight into the picture, or alone into the page picture and then added
// to its sum. True when the layer finished.
bool DrawStep(TLayerSlice& s, TPageDrawing& plan)
{
    const TDrawStep& step = plan.Steps[plan.Next];
    TCompositionLayer& layer = *step.Layer;
    std::optional<TLayerDrawJob>& job = s.Data.Job();
    const bool summed = step.Group != pgTarget && !plan.Straight[step.Group];
    TBitmap* page = plan.Owner != nullptr ? &plan.Owner->Page() : nullptr;
    if (!job) {
        if (step.Group != pgTarget && !plan.Cleared[step.Group]) {
            GroupPicture(*plan.Pictures, step.Group).Clear(step.Rect);
            plan.Cleared[step.Group] = true;
        }
        job.emplace(layer, s.Context, step.Group == pgTarget ? s.Output().DeviceRect() : step.Rect);
        if (summed && !RectInRect(step.Rect, plan.Blank)) {
            TLayerCompositor::Clear(*page, step.Rect);
            plan.Blank = step.Rect;
        }
    }
    if (step.Group == pgTarget) {
        if (!job->RunOnto(s.Context, s.Canvas))
            return false;
    } else {
        TLayerPicture& picture = GroupPicture(*plan.Pictures, step.Group);
        if (!job->RunInto(s.Context, summed ? *page : picture.Bitmap(), step.Rect, s.Canvas))
            return false;
        // A failed layer is drawn again next time, as it was before pictures
        // were kept: its picture stays stale.
        if (job->Failed())
            plan.Failed[step.Group] = true;
        if (summed)
            TLayerCompositor::Add(*page, picture.Bitmap(), step.Rect,
                                  std::uint8_t(255 - layer.UsedTransparency()));
    }
    if (job->Failed())
        s.Data.ReportFailure(*job);
    job.reset();
    return true;
}

// Blends the kept picture of group g over rect of the target: a sum by its
// own alpha, a picture drawn straight at its layer's opacity.
void BlendGroup(TLayerSlice& s, TPageDrawing& plan, int g, const TRect& rect)
{
    TLayerPicture& picture = GroupPicture(*plan.Pictures, TPictureGroup(g));
    if (!plan.Straight[g]) {
        TLayerCompositor::BlendSum(picture.Bitmap(), s.Canvas, rect);
    } else if (const std::uint8_t transparency =
                   g == pgActive ? plan.Groups[g].front()->UsedTransparency() : 0;
               transparency != 255) {
        TLayerCompositor::Blend(picture.Bitmap(), s.Canvas, rect, std::uint8_t(255 - transparency));
    }
}

// Whether the kept picture of group g is laid over the target as it is: a
// picture drawn straight, at full opacity.
bool LaidAsItIs(const TPageDrawing& plan, int g)
{
    return plan.Straight[g] && (g != pgActive || plan.Groups[g].front()->UsedTransparency() == 0);
}

// The kept pictures composed band by band when nothing is drawn between
// them: each band of the target's rows (BandBytes at most, so it stays in
// the cache) takes every picture in turn, and the target is read and
// written once instead of once a picture. Pictures laid as they are, one
// after the other, go over a band together.
void ComposeInBands(TLayerSlice& s, TPageDrawing& plan, const TRect& sliceRect)
{
    constexpr int BandBytes = 64 * 1024;
    const int rows = std::max(1, BandBytes / (4 * std::max(1, sliceRect.Width())));
    for (int top = sliceRect.Top; top < sliceRect.Bottom; top += rows) {
        const TRect band{sliceRect.Left, top, sliceRect.Right,
                         std::min(top + rows, sliceRect.Bottom)};
        std::array<const TBitmap*, pgCount> stack{};
        size_t stacked = 0;
        for (int g = 0; g < pgCount; ++g) {
            if (plan.Groups[g].empty())
                continue;
            if (LaidAsItIs(plan, g)) {
                stack[stacked++] = &GroupPicture(*plan.Pictures, TPictureGroup(g)).Bitmap();
                continue;
            }
            TLayerCompositor::BlendStack({stack.data(), stacked}, s.Canvas, band);
            stacked = 0;
            BlendGroup(s, plan, g, band);
        }
        TLayerCompositor::BlendStack({stack.data(), stacked}, s.Canvas, band);
    }
}

// The page composed inside sliceRect from its kept pictures, bottom to top,
// each blended straight into the target's pixels; the hooks of a picture's
// layers, when any listen, run in the layers' order over it.
void ComposeKeptPictures(TLayerSlice& s, TPageDrawing& plan, const TRect& sliceRect)
{
    TLayeredComposition* composition = s.Composition();
    const bool hooked = composition != nullptr && composition->HasLayerDrawHooks();
    if (!hooked)
        ComposeInBands(s, plan, sliceRect);
    // No layer is drawn here, so no job owns a transform: the one handed to
    // the hooks is aimed at each layer in turn, made once, as a page may
    // hold hundreds of layers and the view composes at every refresh.
    std::optional<TCompositionPaintTransformator> hooks;
    if (hooked) {
        TCoordinateTransformator& output = s.Output();
        hooks.emplace(composition, output);
        hooks->Setup(sliceRect, output.ViewOrigin(), output.ViewScale(), output.ScaleXY(),
                     output.SizeFactor());
    }
    for (int g = 0; g < pgCount; ++g) {
        if (plan.Groups[g].empty())
            continue;
        if (hooked)
            BlendGroup(s, plan, g, sliceRect);
        if (!plan.Failed[g])
            GroupPicture(*plan.Pictures, TPictureGroup(g)).Drawn(plan.Redrawn[g]);
        if (!hooks)
            continue;
        for (TCompositionLayer* layer : plan.Groups[g]) {
            hooks->SetCompositionLayer(layer);
            TLayerDrawJob::RunHooks(s.Context, *layer, s.Canvas, *hooks);
        }
    }
}

// The planned steps, one after the other until the clock runs out. True
// when the page's layers are all drawn.
bool DrawSteps(TLayerSlice& s, TTickClock* clock)
{
    TPageDrawing& plan = s.Data.Drawing();
    while (plan.Next < plan.Steps.size()) {
        if (clock != nullptr && clock->Ticks() >= s.Context.TimeOverTick)
            return false;
        if (DrawStep(s, plan))
            ++plan.Next;
    }
    return true;
}

} // namespace

void TCompositionPage::UpdateFullContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                         TCoordinateTransformator& FlatTransformator,
                                         TDrawPhase DrawPhase, TTickCount TimeOverTick,
                                         std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished)
{
    UpdateFinished = true;
    const TPageUpdateScope scope(FComposition, *this);
    if (!scope.Entered())
        return;
    switch (DrawPhase) {
    case dpStarting:
        UpdateData = std::make_unique<TCompositionPageUpdateData>();
        break;
    case dpDrawing:
        try {
            DrawFullContent(ACanvas, Cache, FlatTransformator, TimeOverTick, UpdateData,
                            UpdateFinished);
        } catch (const std::exception& error) {
            // A failing back page or hook must not take the view down with
            // it: what was drawn stays, and the log says why. The page is
            // done with: drawing it again would fail again, and a painter
            // waiting for it to finish would wait for ever.
            WriteToLog(Format(SPageDrawFailed, Caption(), error.what()), lpNone);
            UpdateFinished = true;
        }
        break;
    case dpFinishing:
        UpdateData.reset();
        break;
    }
}

void TCompositionPage::DrawFullContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                       TCoordinateTransformator& FlatTransformator,
                                       TTickCount TimeOverTick,
                                       std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished)
{
    auto* data = dynamic_cast<TCompositionPageUpdateData*>(UpdateData.get());
    if (data == nullptr)
        return;
    if (!data->BackPageDrawed()) {
        if (TCompositionPage* back = BackPage()) {
            if (!data->CurrentUpdateStarted()) {
                data->SetCurrentUpdateStarted(true);
                back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                                        data->CurrentUpdateData(), UpdateFinished);
            }
            back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                                    data->CurrentUpdateData(), UpdateFinished);
            if (!UpdateFinished)
                return;
            back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                                    data->CurrentUpdateData(), UpdateFinished);
            data->CurrentUpdateData().reset();
            data->SetCurrentUpdateStarted(false);
        }
        data->SetBackPageDrawed();
    }
    if (!data->CurrentUpdateStarted()) {
        data->SetCurrentUpdateStarted(true);
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                          data->CurrentUpdateData(), UpdateFinished);
    }
    UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                      data->CurrentUpdateData(), UpdateFinished);
    if (UpdateFinished)
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                          data->CurrentUpdateData(), UpdateFinished);
}

void TCompositionPage::UpdateSelfContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                         TCoordinateTransformator& FlatTransformator,
                                         TDrawPhase DrawPhase, TTickCount TimeOverTick,
                                         std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished)
{
    UpdateFinished = true;
    switch (DrawPhase) {
    case dpStarting: {
        if (FComposition != nullptr)
            FComposition->DoBeforeContentDraw(ACanvas, FlatTransformator);
        UpdateData.reset();
        auto data = std::make_unique<TCompositionDrawData>();
        GetLayersForDrawing(data->Layers(), nullptr, FlatTransformator.Printing());
        UpdateData = std::move(data);
        break;
    }
    case dpDrawing:
        DrawLayers(ACanvas, Cache, FlatTransformator, TimeOverTick, UpdateData.get(),
                   UpdateFinished);
        break;
    case dpFinishing:
        UpdateData.reset();
        if (Cache != nullptr && !Cache->Transient() && FComposition != nullptr)
            DropPicturesOfLayersGone(*Cache, *FComposition);
        if (FComposition != nullptr)
            FComposition->DoAfterContentDraw(ACanvas, FlatTransformator);
        break;
    }
}

void TCompositionPage::DrawLayers(TCanvas& ACanvas, TCompositionCache* Cache,
                                  TCoordinateTransformator& FlatTransformator,
                                  TTickCount TimeOverTick, TObject* UpdateData,
                                  bool& UpdateFinished)
{
    auto* data = dynamic_cast<TCompositionDrawData*>(UpdateData);
    if (data == nullptr)
        return;
    UpdateFinished = data->Layers().empty();
    if (UpdateFinished)
        return;
    TLayerDrawContext context{FComposition, &FlatTransformator, Cache, TimeOverTick};
    context.SelectedOnly = FComposition != nullptr && FComposition->UpdateContentSelectedOnly();
    context.PaintDeselected = FComposition != nullptr && FComposition->UpdatePaintDeselected();
    TLayerSlice slice{*this, ACanvas, context, *data};
    // A bitmap is drawn through pictures of the page's layers, composed: a
    // view's keeps them in its cache for the next drawing, a one-shot paint's
    // (Paint, export) for this drawing only, so both give the same pixels at
    // the same cost. Paper and metafiles are drawn on directly.
    const QImage* pixels = Cache != nullptr && !FlatTransformator.Printing()
                               ? TLayerCompositor::ReadablePixels(ACanvas)
                               : nullptr;
    const TRect sliceRect = pixels != nullptr
                                ? PictureRectIntersection(FlatTransformator.DeviceRect(),
                                                          {0, 0, pixels->width(), pixels->height()})
                                : TRect{};
    TPagePictures* owner = IsEmptyPictureRect(sliceRect)
                               ? nullptr
                               : &Cache->GetItem<TPagePictures>(TPagePictures::CacheName);
    TPageDrawing& plan = data->Drawing();
    // A view that dropped its cache meanwhile is planned for again.
    if (!plan.Planned || plan.Owner != owner)
        PlanDrawing(slice, owner, sliceRect, pixels);
    TTickClock* clock = FComposition != nullptr ? &FComposition->PaintClock() : nullptr;
    if (!DrawSteps(slice, clock))
        return;
    if (owner != nullptr)
        ComposeKeptPictures(slice, plan, sliceRect);
    data->Layers().clear();
    UpdateFinished = true;
}

} // namespace ovl
