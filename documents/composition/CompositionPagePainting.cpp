// A page drawn: its back page first, then its own layers bottom to top in
// time slices. The page only schedules: each layer is drawn by a drawing
// job of its own, straight on paper, metafiles and windows (a partly
// transparent layer through a transient picture), or for a bitmap (a view's
// or a one-shot paint's) into pictures of the page, which are then
// composed. Every picture is blended by the one compositor
// (TLayerCompositor).

#include "base/Log.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/composition/LayerCompositor.h"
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
    bool FBackPageDrawed = false;
    bool FCurrentUpdateStarted = false;
    std::unique_ptr<TObject> FCurrentUpdateData;
};

// Which of a page's kept pictures a layer goes to.
enum TPictureGroup { pgBelow, pgActive, pgAbove, pgCount };

// A layer to draw again into a kept picture, and where.
struct TKeptStep {
    TCompositionLayer* Layer = nullptr;
    TPictureGroup Group = pgBelow;
    TRect Rect{};
};

// A page's drawing through the pictures a view keeps: the layers drawn,
// bottom to top in their groups, the steps that draw the stale parts of the
// pictures again, and how far they got.
struct TKeptDrawing {
    // The view's pictures planned with; null before the plan.
    TPagePictures* Owner = nullptr;
    TPageLayerPictures* Pictures = nullptr;
    std::array<std::vector<TCompositionLayer*>, pgCount> Groups;
    // The part of each picture drawn again, and whether a layer failed there.
    std::array<TRect, pgCount> Redrawn{};
    std::array<bool, pgCount> Failed{};
    std::vector<TKeptStep> Steps;
    size_t Next = 0;
    // The part of the page picture known fully transparent: each layer of a
    // sum leaves it so when it is added.
    TRect Blank{};
};

struct TLayerSlice;

// One layer's drawing: its phases on a target in slices (start, steps until
// it finishes, finish), each inside the layer's clip regions and, when
// given, the part of a picture drawn again; the transform it draws through
// (its own, aimed at its layer over its rectangle once), its phase data, a
// transient picture for a partly transparent layer drawn on a target that
// is no kept picture, and whether it failed.
class TLayerDrawJob {
public:
    // The job of layer over rect of the slice's view.
    TLayerDrawJob(TCompositionLayer& layer, TLayerSlice& s, const TRect& rect);
    TLayerDrawJob(const TLayerDrawJob&) = delete;
    TLayerDrawJob& operator=(const TLayerDrawJob&) = delete;

    TCompositionLayer& Layer() const { return FLayer; }
    // The transform the layer is drawn through.
    TCompositionPaintTransformator& Paint() { return FPaint; }
    // Whether the starting phase ran.
    bool Started() const { return FStarted; }
    // Whether a phase failed (logged once per drawing of the page).
    bool Failed() const { return FFailed; }
    // The transient picture the layer is drawn into; null when none.
    std::unique_ptr<TBitmap>& Transient() { return FTransient; }
    // One slice on target: the starting phase first, then the drawing; the
    // finishing phase when the layer finished drawing. Within, when not
    // null, narrows target to the part of a picture drawn again; with hooks
    // the layer hooks run around the phases. A layer that fails is done
    // with, also after it said work remained: retrying it would fail again,
    // and without a deadline for ever. True when the layer finished.
    bool Run(TLayerSlice& s, TCanvas& target, const TRect* within, bool hooks);

private:
    void Phase(TLayerSlice& s, TCanvas& target, const TRect* within, TDrawPhase phase,
               bool& finished);

    TCompositionLayer& FLayer;
    TCompositionPaintTransformator FPaint;
    bool FStarted = false;
    bool FFailed = false;
    std::unique_ptr<TObject> FData;
    std::unique_ptr<TBitmap> FTransient;
};

// The phase data of a page's own layers: what is still to draw, the
// drawing of the current layer, and the drawing through pictures for a
// bitmap.
class TCompositionDrawData : public TObject {
public:
    // The layers still to draw, taken from the end.
    std::vector<TCompositionLayer*>& Layers() { return FLayers; }
    // The drawing of the layer begun and not finished; empty when none.
    std::optional<TLayerDrawJob>& Job() { return FJob; }
    TKeptDrawing& Kept() { return FKept; }
    // Logs why layer failed, once per drawing of the page: a layer fails in
    // one refresh at most once in the log, however many phases fail.
    void ReportFailure(const TCompositionLayer& layer, const std::exception& error)
    {
        if (FReportedLayer == &layer)
            return;
        FReportedLayer = &layer;
        WriteToLog(Format(SLayerDrawFailed, layer.Caption(), error.what()), lpNone);
    }

private:
    std::vector<TCompositionLayer*> FLayers;
    std::optional<TLayerDrawJob> FJob;
    const TCompositionLayer* FReportedLayer = nullptr;
    TKeptDrawing FKept;
};

// Makes bitmap a 32-bit one of width x height, keeping its pixels when it is.
void FitPicture(TBitmap& bitmap, int width, int height)
{
    if (bitmap.PixelFormat() != pf32bit)
        bitmap.SetPixelFormat(pf32bit);
    if (bitmap.Width() != width || bitmap.Height() != height)
        bitmap.SetSize(width, height);
}

// A page composed from kept pictures: the target's part under the slice's
// rectangle is copied into the page's picture when it begins, the pictures
// and the layer hooks go there, and it is copied back when it ends, also
// when a hook fails.
class TComposedSlice {
public:
    TComposedSlice(TCanvas& target, const QImage& pixels, TBitmap& page, const TRect& rect)
        : FTarget(target), FPage(page), FRect(rect)
    {
        FitPicture(FPage, pixels.width(), pixels.height());
        for (int y = FRect.Top; y < FRect.Bottom; ++y)
            std::memcpy(FPage.ScanLine(y) + size_t(FRect.Left) * 4,
                        pixels.constScanLine(y) + size_t(FRect.Left) * 4,
                        size_t(FRect.Width()) * 4);
    }
    ~TComposedSlice()
    {
        try {
            FTarget.Handle().BitBlt(FRect.Left, FRect.Top, FRect.Width(), FRect.Height(),
                                    FPage.Canvas().Handle(), FRect.Left, FRect.Top, SRCCOPY);
        } catch (const std::exception& error) {
            // A destructor cannot raise: the view shows what it had, and
            // the log says why.
            WriteToLog(error.what(), lpNone);
        }
    }
    TComposedSlice(const TComposedSlice&) = delete;
    TComposedSlice& operator=(const TComposedSlice&) = delete;

    TCanvas& Canvas() { return FPage.Canvas(); }
    TBitmap& Bitmap() { return FPage; }

private:
    TCanvas& FTarget;
    TBitmap& FPage;
    TRect FRect;
};

// Narrows a kept picture's canvas to the part drawn again, for a scope,
// its hatches aligned as the target's.
class TPictureClipScope {
public:
    TPictureClipScope(TCanvas& canvas, const TRect& rect, TCanvas& target) : FDC(canvas.Handle())
    {
        FDC.SelectClipRgn(nullptr);
        FDC.IntersectClipRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
        const TPoint origin = target.Handle().GetBrushOrgEx();
        FDC.SetBrushOrgEx(origin.X, origin.Y);
    }
    ~TPictureClipScope() { FDC.SelectClipRgn(nullptr); }
    TPictureClipScope(const TPictureClipScope&) = delete;
    TPictureClipScope& operator=(const TPictureClipScope&) = delete;

private:
    TDeviceContext& FDC;
};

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

// Narrows the drawing canvas by a layer's clip regions for a scope.
class TLayerClipScope {
public:
    TLayerClipScope(TCompositionLayer& layer, TCanvas& canvas,
                    TCoordinateTransformator& transformator)
        : FDC(canvas.Handle()), FOld(layer.IntersectClipRegion(FDC, transformator))
    {
    }
    ~TLayerClipScope() { TCompositionLayer::RestoreClipRegion(FDC, std::move(FOld)); }
    TLayerClipScope(const TLayerClipScope&) = delete;
    TLayerClipScope& operator=(const TLayerClipScope&) = delete;

private:
    TDeviceContext& FDC;
    std::unique_ptr<TCompositionLayer::TClipRestoreList> FOld;
};

// How the caches of layers are named: this and the layer's GUID.
constexpr const char* SLayerCachePrefix = "Layer";

// What one drawing phase hands every layer it draws.
struct TLayerSlice {
    TLayeredComposition* Composition;
    TCompositionPage& Page;
    TCanvas& Canvas;
    TCompositionCache* Cache;
    TCoordinateTransformator& Flat;
    TTickCount TimeOverTick;
    TCompositionDrawData& Data;
    bool SelectedOnly = false;
    bool PaintDeselected = false;
    // Passed to every layer hook of the phase.
    bool Handled = false;

    // The layer hooks, handed the transform the layer is drawn through.
    void BeforeLayer(TCompositionLayer& layer, TCanvas& target, TCoordinateTransformator& paint)
    {
        if (Composition != nullptr)
            Composition->DoBeforeLayerDraw(layer, target, Handled, paint);
    }
    void AfterLayer(TCompositionLayer& layer, TCanvas& target, TCoordinateTransformator& paint)
    {
        if (Composition != nullptr)
            Composition->DoAfterLayerDraw(layer, target, Handled, paint);
    }
    // Aims paint over deviceRect of the flat transformator's view, the flat
    // transformator's steps following the layer's.
    void Aim(TCompositionPaintTransformator& paint, const TRect& deviceRect)
    {
        paint.Setup(deviceRect, Flat.ViewOrigin(), Flat.ViewScale(), Flat.ScaleXY(),
                    Flat.SizeFactor());
        paint.SetOutputTransformator(&Flat);
    }
};

TLayerDrawJob::TLayerDrawJob(TCompositionLayer& layer, TLayerSlice& s, const TRect& rect)
    : FLayer(layer), FPaint(s.Composition, &layer, s.Flat)
{
    s.Aim(FPaint, rect);
}

void TLayerDrawJob::Phase(TLayerSlice& s, TCanvas& target, const TRect* within, TDrawPhase phase,
                          bool& finished)
{
    std::optional<TPictureClipScope> picture;
    if (within != nullptr)
        picture.emplace(target, *within, s.Canvas);
    const TLayerClipScope clip(FLayer, target, FPaint);
    try {
        FLayer.UpdateContent(target, s.Cache, FPaint, phase, s.TimeOverTick, s.SelectedOnly,
                             s.PaintDeselected, FData, finished);
    } catch (const std::exception& error) {
        s.Data.ReportFailure(FLayer, error);
        FFailed = true;
        finished = true;
    }
}

bool TLayerDrawJob::Run(TLayerSlice& s, TCanvas& target, const TRect* within, bool hooks)
{
    // A view may hand each slice a transformator of its own.
    FPaint.SetOutputTransformator(&s.Flat);
    bool finished = true;
    if (!FStarted) {
        FStarted = true;
        if (hooks) {
            const TLayerClipScope clip(FLayer, target, FPaint);
            s.BeforeLayer(FLayer, target, FPaint);
        }
        // A layer that cannot start counts as drawn: the rest of the page
        // still shows.
        Phase(s, target, within, dpStarting, finished);
        if (FFailed)
            FData.reset();
    }
    finished = true;
    Phase(s, target, within, dpDrawing, finished);
    if (!finished)
        return false;
    // A failure here leaves its picture so far, still worth showing.
    Phase(s, target, within, dpFinishing, finished);
    FData.reset();
    if (hooks) {
        const TLayerClipScope clip(FLayer, target, FPaint);
        s.AfterLayer(FLayer, target, FPaint);
    }
    return true;
}

// One slice of a layer drawn on the target, a partly transparent one
// through a transient picture blended when it finishes. True when the
// layer finished.
bool DrawLayerDirectly(TLayerSlice& s, TLayerDrawJob& job)
{
    // Every partly transparent layer goes through a picture of its own,
    // whatever the target: a window or a printer blends too. The job's
    // transform is moved onto the picture once, before the layer starts.
    const std::uint8_t transparency = job.Layer().UsedTransparency();
    const TRect deviceRect = s.Flat.DeviceRect();
    std::unique_ptr<TBitmap>& picture = job.Transient();
    if (!job.Started() && transparency != 0) {
        const double scale = s.Flat.ViewScale();
        const TFlatPoint origin = s.Flat.ViewOrigin();
        TLayerCompositor::PreparePicture(picture, deviceRect.Width(), deviceRect.Height());
        job.Paint().Setup({0, 0, picture->Width(), picture->Height()},
                          {origin.X + deviceRect.Left / scale, origin.Y - deviceRect.Top / scale},
                          scale, s.Flat.ScaleXY(), s.Flat.SizeFactor());
    }
    if (!job.Run(s, picture ? picture->Canvas() : s.Canvas, nullptr, true))
        return false;
    if (picture)
        TLayerCompositor::BlendOnto(*picture, s.Canvas, deviceRect.TopLeft(),
                                    std::uint8_t(255 - transparency));
    return true;
}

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
    bool draw = layer.CanShow(&s.Flat, false, nullptr);
    if (draw && s.Composition != nullptr)
        draw = s.Composition->LayerPassesFilter(layer);
    if (s.Composition != nullptr && s.Composition->OnLayerDrawFilter)
        s.Composition->OnLayerDrawFilter(s.Page, layer, draw);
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

// Groups the layers the page draws (bottom to top) around its active layer
// into the view's pictures of the page, each fitted to the view and
// following its layers, and plans to draw again their stale parts inside
// sliceRect. The view's page picture, where a layer of a sum is drawn
// alone, is made the view's size.
void PlanKeptDrawing(TLayerSlice& s, TPagePictures& owner, const TRect& sliceRect,
                     const QImage& pixels)
{
    TKeptDrawing& kept = s.Data.Kept();
    kept = {};
    kept.Owner = &owner;
    kept.Pictures = &owner.Of(s.Page.Layers().LayerID());
    std::vector<TCompositionLayer*> drawn;
    for (auto it = s.Data.Layers().rbegin(); it != s.Data.Layers().rend(); ++it)
        if (LayerDrawn(s, **it))
            drawn.push_back(*it);
    const auto active = std::find(drawn.begin(), drawn.end(), s.Page.ActiveLayer());
    if (active == drawn.end()) {
        kept.Groups[pgBelow] = std::move(drawn);
    } else {
        kept.Groups[pgBelow].assign(drawn.begin(), active);
        kept.Groups[pgActive] = {*active};
        kept.Groups[pgAbove].assign(active + 1, drawn.end());
    }
    const int width = pixels.width();
    const int height = pixels.height();
    FitPicture(owner.Page(), width, height);
    // Maps the areas the layers changed onto the pictures.
    TCompositionPaintTransformator changes(s.Composition, s.Flat);
    s.Aim(changes, {0, 0, width, height});
    for (int g = 0; g < pgCount; ++g) {
        const auto group = TPictureGroup(g);
        TLayerPicture& picture = GroupPicture(*kept.Pictures, group);
        if (kept.Groups[g].empty()) {
            picture.Release();
            continue;
        }
        picture.Fit({s.Flat.ViewOrigin(), s.Flat.ViewScale(), s.Flat.ScaleXY(), s.Flat.SizeFactor(),
                     width, height, s.SelectedOnly, s.PaintDeselected});
        picture.Follow(kept.Groups[g], changes);
        const TRect redrawn = PictureRectIntersection(picture.Stale(), sliceRect);
        kept.Redrawn[g] = redrawn;
        if (IsEmptyPictureRect(redrawn))
            continue;
        picture.Clear(redrawn);
        for (TCompositionLayer* layer : kept.Groups[g])
            kept.Steps.push_back({layer, group, redrawn});
    }
}

// One slice of the next step: its layer drawn again inside the step's
// rectangle, into the active layer's picture, or alone into the page
// picture and then added to its sum. True when the layer finished.
bool DrawKeptStep(TLayerSlice& s, TKeptDrawing& kept, TBitmap& page)
{
    const TKeptStep& step = kept.Steps[kept.Next];
    TCompositionLayer& layer = *step.Layer;
    TLayerPicture& picture = GroupPicture(*kept.Pictures, step.Group);
    const bool summed = step.Group != pgActive;
    std::optional<TLayerDrawJob>& job = s.Data.Job();
    if (!job) {
        job.emplace(layer, s, step.Rect);
        if (summed && !RectInRect(step.Rect, kept.Blank)) {
            TLayerCompositor::Clear(page, step.Rect);
            kept.Blank = step.Rect;
        }
    }
    TCanvas& target = summed ? page.Canvas() : picture.Bitmap().Canvas();
    if (!job->Run(s, target, &step.Rect, false))
        return false;
    // A failed layer is drawn again next time, as it was before pictures
    // were kept: its picture stays stale.
    if (job->Failed())
        kept.Failed[step.Group] = true;
    job.reset();
    if (summed)
        TLayerCompositor::Add(page, picture.Bitmap(), step.Rect,
                              std::uint8_t(255 - layer.UsedTransparency()));
    return true;
}

// The page composed inside sliceRect from its pictures, bottom to top; the
// hooks of a picture's layers run, in the layers' order, over it.
void ComposeKeptDrawing(TLayerSlice& s, TKeptDrawing& kept, const QImage& pixels,
                        const TRect& sliceRect)
{
    TComposedSlice composed(s.Canvas, pixels, kept.Owner->Page(), sliceRect);
    // The transform handed to the hooks of the composed layers, aimed at
    // each in turn: made once, as a page may hold hundreds of them.
    TCompositionPaintTransformator hooks(s.Composition, s.Flat);
    s.Aim(hooks, sliceRect);
    for (int g = 0; g < pgCount; ++g) {
        if (kept.Groups[g].empty())
            continue;
        TLayerPicture& picture = GroupPicture(*kept.Pictures, TPictureGroup(g));
        if (g != pgActive) {
            TLayerCompositor::BlendSum(picture.Bitmap(), composed.Bitmap(), sliceRect);
        } else if (const std::uint8_t transparency = kept.Groups[g].front()->UsedTransparency();
                   transparency != 255) {
            TLayerCompositor::Blend(picture.Bitmap(), composed.Bitmap(), sliceRect,
                                    std::uint8_t(255 - transparency));
        }
        if (!kept.Failed[g])
            picture.Drawn(kept.Redrawn[g]);
        for (TCompositionLayer* layer : kept.Groups[g]) {
            hooks.SetCompositionLayer(layer);
            const TLayerClipScope clip(*layer, composed.Canvas(), hooks);
            s.BeforeLayer(*layer, composed.Canvas(), hooks);
            s.AfterLayer(*layer, composed.Canvas(), hooks);
        }
    }
}

// The page's layers in a view's bitmap through the pictures the view keeps:
// the stale parts inside sliceRect drawn again, step by step until the
// clock runs out, then the page composed. True when the page finished.
bool DrawKeptLayers(TLayerSlice& s, TTickClock* clock, const QImage& pixels, const TRect& sliceRect)
{
    TCompositionDrawData& data = s.Data;
    auto& owner = s.Cache->GetItem<TPagePictures>(TPagePictures::CacheName);
    TKeptDrawing& kept = data.Kept();
    // A view that dropped its cache meanwhile is planned for again.
    if (kept.Owner != &owner) {
        PlanKeptDrawing(s, owner, sliceRect, pixels);
        data.Job().reset();
    }
    while (kept.Next < kept.Steps.size()) {
        if (clock != nullptr && clock->Ticks() >= s.TimeOverTick)
            return false;
        if (DrawKeptStep(s, kept, owner.Page()))
            ++kept.Next;
    }
    ComposeKeptDrawing(s, kept, pixels, sliceRect);
    return true;
}

// The page's layers drawn straight on the target, bottom to top, a layer
// at a time until the clock runs out. True when the page finished.
bool DrawLayersDirectly(TLayerSlice& s, TTickClock* clock)
{
    std::vector<TCompositionLayer*>& layers = s.Data.Layers();
    std::optional<TLayerDrawJob>& job = s.Data.Job();
    while (!layers.empty() && (clock == nullptr || clock->Ticks() < s.TimeOverTick)) {
        TCompositionLayer& layer = *layers.back();
        if (!job) {
            if (!LayerDrawn(s, layer)) {
                layers.pop_back();
                continue;
            }
            job.emplace(layer, s, s.Flat.DeviceRect());
        }
        if (!DrawLayerDirectly(s, *job))
            continue;
        job.reset();
        layers.pop_back();
    }
    return layers.empty();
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
    if (!data->FBackPageDrawed) {
        if (TCompositionPage* back = BackPage()) {
            if (!data->FCurrentUpdateStarted) {
                data->FCurrentUpdateStarted = true;
                back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                                        data->FCurrentUpdateData, UpdateFinished);
            }
            back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                                    data->FCurrentUpdateData, UpdateFinished);
            if (!UpdateFinished)
                return;
            back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                                    data->FCurrentUpdateData, UpdateFinished);
            data->FCurrentUpdateData.reset();
            data->FCurrentUpdateStarted = false;
        }
        data->FBackPageDrawed = true;
    }
    if (!data->FCurrentUpdateStarted) {
        data->FCurrentUpdateStarted = true;
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                          data->FCurrentUpdateData, UpdateFinished);
    }
    UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                      data->FCurrentUpdateData, UpdateFinished);
    if (UpdateFinished)
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                          data->FCurrentUpdateData, UpdateFinished);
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
    std::vector<TCompositionLayer*>& layers = data->Layers();
    UpdateFinished = layers.empty();
    TLayerSlice slice{FComposition, *this, ACanvas, Cache, FlatTransformator, TimeOverTick, *data};
    slice.SelectedOnly = FComposition != nullptr && FComposition->UpdateContentSelectedOnly();
    slice.PaintDeselected = FComposition != nullptr && FComposition->UpdatePaintDeselected();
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
    TTickClock* clock = FComposition != nullptr ? &FComposition->PaintClock() : nullptr;
    if (layers.empty())
        return;
    if (IsEmptyPictureRect(sliceRect) ? DrawLayersDirectly(slice, clock)
                                      : DrawKeptLayers(slice, clock, *pixels, sliceRect)) {
        layers.clear();
        UpdateFinished = true;
    }
}

} // namespace ovl
