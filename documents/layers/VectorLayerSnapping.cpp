// Snapping of a vector layer's figures: their adjust points are pulled onto
// the snap points, segments and circles of the figures of other layers, or
// onto the view's grid.

#include "base/gui/KeyState.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/FigureEditingView.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/composition/VectorComposition.h"
#include "documents/layers/FigureSnapGeometry.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/core/MapView.h"
#include "platform/rtl/Exception.h"

#include <cmath>
#include <functional>
#include <optional>

namespace ovl {

namespace {

double PointDistance(const TModelPoint& a, const TModelPoint& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

/// Restores a flag of the view or composition on every exit.
class FlagRestore {
public:
    FlagRestore(std::function<void(bool)> set, bool old) : FSet(std::move(set)), FOld(old) {}
    ~FlagRestore() { FSet(FOld); }
    FlagRestore(const FlagRestore&) = delete;
    FlagRestore& operator=(const FlagRestore&) = delete;

private:
    std::function<void(bool)> FSet;
    bool FOld;
};

} // namespace

TFigureEditingView* TVectorLayer::EditingView() const
{
    return Composition() != nullptr ? TFigureEditingView::Of(Composition()->GetContainer())
                                    : nullptr;
}

TCoordinateTransformator* TVectorLayer::ViewTransformator() const
{
    TFigureEditingView* view = EditingView();
    return view != nullptr ? view->MapView().CurrentTransformator(nullptr) : nullptr;
}

std::vector<TVectorLayer*> TVectorLayer::SnapLayerList()
{
    std::vector<TVectorLayer*> result;
    if (!SupportsSnapping() || Page() == nullptr)
        return result;
    for (const int id : FSnapLayers) {
        auto* layer = dynamic_cast<TVectorLayer*>(Page()->LayerBySeqID(id));
        if (layer != nullptr && layer->SupportsSnapping())
            result.push_back(layer);
    }
    return result;
}

bool TVectorLayer::SnapsAdjustPoint(TFigure* Figure, int Number,
                                    TCoordinateTransformator* Transformator, TModelPoint& P)
{
    const TAdjustPoint point = GetAdjustPoint(Figure, Number, Transformator);
    if (point.PointType == atHidden || !GetAdjustPointSnapped(Figure, Number, Transformator))
        return false;
    P = point.Position;
    return true;
}

namespace {

/// Refuses a read-only figure: through the editing view when there is one
/// (which shows the figure), else by itself.
void CheckNotReadOnly(TFigureEditingView* view, TVectorLayer& layer, TFigure* figure)
{
    if (view != nullptr)
        view->CheckFigureReadOnly(layer, figure);
    else if (figure != nullptr && figure->ReadOnly())
        throw Exception(SFigureProtected);
}

} // namespace

bool TVectorLayer::SnapFigure(TFigure* Figure)
{
    if (IsAltDown(false))
        return SnapFigureToNearestAdjustPoint(this, Figure);
    bool moved = false;
    for (int i = 0; i < GetAdjustPointCount(Figure); ++i)
        moved = SnapFigureAdjustPoint(Figure, i) || moved;
    return moved;
}

bool TVectorLayer::SnapFigureAdjustPoint(TFigure* Figure, int AdjustPointIndex)
{
    // A read-only figure is refused whether or not anything lies near it, so
    // that the caller hears of it the same way every time.
    CheckNotReadOnly(EditingView(), *this, Figure);
    if (GetAdjustPointSnapType(Figure, AdjustPointIndex) == asMoveFigure)
        return SnapFigureToNearestAdjustPoint(this, Figure);
    const double precision = GetPrecision();
    double best = UndefinedValue;
    TModelPoint target;
    for (TVectorLayer* layer : SnapLayerList()) {
        TFigure* to = nullptr;
        TModelPoint snapped;
        const double d =
            layer->CanSnapFigureAdjustPoint(Figure, AdjustPointIndex, precision, this, to, snapped);
        if (d < best) {
            best = d;
            target = snapped;
        }
    }
    if (!(best < precision))
        return false;
    MoveAdjustPoint(Figure, AdjustPointIndex, target, ViewTransformator());
    return true;
}

bool TVectorLayer::SnapFigureToNearestAdjustPoint(TVectorLayer* FigureLayer, TFigure* Figure)
{
    if (FigureLayer == nullptr)
        return false;
    CheckNotReadOnly(EditingView(), *FigureLayer, Figure);
    if (!SupportsSnapping())
        return false;
    const double precision = GetPrecision();
    TCoordinateTransformator* transformator = ViewTransformator();
    double best = UndefinedValue;
    TModelPoint from;
    TModelPoint target;
    for (TVectorLayer* layer : SnapLayerList())
        for (int i = 0; i < FigureLayer->GetAdjustPointCount(Figure); ++i) {
            const TAdjustPoint point = FigureLayer->GetAdjustPoint(Figure, i, transformator);
            if (point.PointType == atHidden)
                continue;
            TFigure* to = nullptr;
            TModelPoint snapped;
            const double d =
                layer->CanSnapFigureAdjustPoint(Figure, i, precision, FigureLayer, to, snapped);
            if (d < best) {
                best = d;
                from = point.Position;
                target = snapped;
            }
        }
    if (!(best < precision))
        return false;
    FigureLayer->MoveFigureModel(Figure, {target.X - from.X, target.Y - from.Y});
    return true;
}

double TVectorLayer::CanSnapFigureAdjustPoint(TFigure* Figure, int AdjustPointIndex,
                                              double MaxShift, TVectorLayer* FigureLayer,
                                              TFigure*& SnapToFigure, TModelPoint& SnappedPoint)
{
    double best = UndefinedValue;
    TModelPoint p;
    if (FigureLayer == nullptr ||
        !FigureLayer->SnapsAdjustPoint(Figure, AdjustPointIndex, ViewTransformator(), p))
        return best;
    TLayerFigures candidates;
    GetFiguresAtRect(InflateModelRect(Figure->Bounds(), MaxShift), candidates);
    std::erase(candidates, Figure);
    // Points first: a later point at the same distance wins.
    for (TFigure* candidate : candidates)
        for (int i = 0; i < GetSnapPointCount(candidate); ++i) {
            const TModelPoint q = GetSnapPoint(candidate, i);
            const double d = PointDistance(p, q);
            if (d <= best) {
                best = d;
                SnappedPoint = q;
                SnapToFigure = candidate;
            }
        }
    if (best >= MaxShift)
        for (TFigure* candidate : candidates)
            for (int i = 0; i < GetSnapSegmentCount(candidate); ++i) {
                TModelPoint q;
                double d = UndefinedValue;
                if (SnapFigurePointToSegment(p, GetSnapSegment(candidate, i), MaxShift, q, d) &&
                    d <= best) {
                    best = d;
                    SnappedPoint = q;
                    SnapToFigure = candidate;
                }
            }
    if (best >= MaxShift)
        for (TFigure* candidate : candidates)
            for (int i = 0; i < GetSnapCircleCount(candidate); ++i) {
                TModelPoint q;
                double d = UndefinedValue;
                if (SnapFigurePointToCircle(p, GetSnapCircle(candidate, i), MaxShift, q, d) &&
                    d <= best) {
                    best = d;
                    SnappedPoint = q;
                    SnapToFigure = candidate;
                }
            }
    return best;
}

bool TVectorLayer::CanSnapToFigureAdjustPoint(TFigure* ToFigure, TVectorLayer* ToLayer)
{
    if (ToLayer == nullptr || ToFigure == nullptr)
        return false;
    const double tolerance = GetPrecision();
    TCoordinateTransformator* transformator = ViewTransformator();
    TLayerFigures candidates;
    GetFiguresAtRect(InflateModelRect(ToFigure->Bounds(), tolerance), candidates);
    std::erase(candidates, ToFigure);
    bool result = false;
    const auto moveTo = [&](TFigure* figure, int number, TModelPoint q) {
        try {
            CheckNotReadOnly(EditingView(), *this, figure);
            MoveAdjustPoint(figure, number, q, transformator);
            result = true;
        } catch (const std::exception&) {
            // Swallowed: a point that cannot move stays; the others are tried.
        }
    };
    for (TFigure* candidate : candidates)
        for (int n = 0; n < GetAdjustPointCount(candidate); ++n) {
            TModelPoint p;
            if (!SnapsAdjustPoint(candidate, n, transformator, p))
                continue;
            for (int i = 0; i < ToLayer->GetSnapCircleCount(ToFigure); ++i) {
                TModelPoint q;
                double d = UndefinedValue;
                if (SnapFigurePointToCircle(p, ToLayer->GetSnapCircle(ToFigure, i), tolerance, q,
                                            d) &&
                    std::fabs(d) <= tolerance)
                    moveTo(candidate, n, q);
            }
            for (int i = 0; i < ToLayer->GetSnapSegmentCount(ToFigure); ++i) {
                TModelPoint q;
                double d = UndefinedValue;
                if (SnapFigurePointToSegment(p, ToLayer->GetSnapSegment(ToFigure, i), tolerance, q,
                                             d) &&
                    std::fabs(d) <= tolerance)
                    moveTo(candidate, n, q);
            }
            for (int i = 0; i < ToLayer->GetSnapPointCount(ToFigure); ++i) {
                const TModelPoint q = ToLayer->GetSnapPoint(ToFigure, i);
                if (PointDistance(p, q) <= tolerance)
                    moveTo(candidate, n, q);
            }
        }
    return result;
}

bool TVectorLayer::SnapToFigure(TFigure* Figure)
{
    if (Page() == nullptr)
        return false;
    bool result = false;
    const int ownId = GetSeqID();
    try {
        const std::function<void(TFolderLayer&)> walk = [&](TFolderLayer& folder) {
            for (int i = 0; i < folder.LayerCount(); ++i) {
                TCompositionLayer* child = folder.Layers(i);
                if (auto* sub = dynamic_cast<TFolderLayer*>(child)) {
                    walk(*sub);
                    continue;
                }
                auto* layer = dynamic_cast<TVectorLayer*>(child);
                if (layer == nullptr || !layer->SupportsSnapping())
                    continue;
                const std::vector<int>& ids = layer->SnapLayers();
                if (std::find(ids.begin(), ids.end(), ownId) != ids.end())
                    result = layer->CanSnapToFigureAdjustPoint(Figure, this) || result;
            }
        };
        walk(Page()->Layers());
    } catch (const std::exception&) {
        // Swallowed: what moved so far stays.
    }
    return result;
}

bool TVectorLayer::SnapToFigures(const std::vector<TFigure*>& Figures)
{
    bool result = false;
    for (TFigure* figure : Figures)
        result = SnapToFigure(figure) || result;
    return result;
}

bool TVectorLayer::SnapFigures(const std::vector<TFigure*>& Figures)
{
    for (TFigure* figure : Figures)
        CheckNotReadOnly(EditingView(), *this, figure);
    bool result = false;
    for (TFigure* figure : Figures)
        result = SnapFigure(figure) || result;
    return result;
}

bool TVectorLayer::SnapVectorFigure(TVectorLayer* FigureLayer, TFigure* Figure, double MaxShift)
{
    if (FigureLayer == nullptr || Figure == nullptr)
        return false;
    CheckNotReadOnly(EditingView(), *FigureLayer, Figure);
    const TModelRect bounds = Figure->Bounds();
    const double size = (bounds.Xmax - bounds.Xmin) + (bounds.Ymax - bounds.Ymin);
    TCoordinateTransformator* transformator = ViewTransformator();
    TLayerFigures candidates;
    GetFiguresAtRect(InflateModelRect(bounds, MaxShift), candidates);
    std::erase(candidates, Figure);
    bool result = false;
    for (int n = 0; n < FigureLayer->GetAdjustPointCount(Figure); ++n) {
        TModelPoint p;
        if (!FigureLayer->SnapsAdjustPoint(Figure, n, transformator, p))
            continue;
        double best = MaxShift;
        bool found = false;
        TModelPoint q;
        for (TFigure* candidate : candidates)
            for (int i = 0; i < GetSnapPointCount(candidate); ++i) {
                const TModelPoint s = GetSnapPoint(candidate, i);
                const double d = PointDistance(p, s);
                if (d <= best) {
                    best = d;
                    q = s;
                    found = true;
                }
            }
        if (!found)
            for (TFigure* candidate : candidates)
                for (int i = 0; i < GetSnapSegmentCount(candidate); ++i) {
                    TModelPoint s;
                    double d = UndefinedValue;
                    if (SnapFigurePointToSegment(p, GetSnapSegment(candidate, i), MaxShift, s, d) &&
                        d <= best) {
                        best = d;
                        q = s;
                        found = true;
                    }
                }
        if (!found)
            for (TFigure* candidate : candidates)
                for (int i = 0; i < GetSnapCircleCount(candidate); ++i) {
                    TModelPoint s;
                    double d = UndefinedValue;
                    if (SnapFigurePointToCircle(p, GetSnapCircle(candidate, i), MaxShift, s, d) &&
                        d <= best) {
                        best = d;
                        q = s;
                        found = true;
                    }
                }
        if (found && std::fabs(p.X - q.X) + std::fabs(p.Y - q.Y) > 1e-10 * size) {
            FigureLayer->MoveAdjustPoint(Figure, n, q, transformator);
            result = true;
        }
    }
    return result;
}

void TVectorLayer::SnapFigureToGrid(TFigure* Figure, bool ForceSnap, bool Interactive)
{
    TFigureEditingView* editing = EditingView();
    TVectorComposition* composition = VectorComposition();
    TMapView* view = editing != nullptr ? &editing->MapView() : nullptr;
    if (view == nullptr || Figure == nullptr || !(ForceSnap || view->SnapToGrid()))
        return;
    CheckNotReadOnly(editing, *this, Figure);
    FlagRestore gridRestore([view](bool v) { view->SetSnapToGrid(v); }, view->SnapToGrid());
    view->SetSnapToGrid(true);
    std::optional<FlagRestore> nearRestore;
    if (composition != nullptr) {
        nearRestore.emplace([composition](bool v) { composition->SetSnapToGridOnlyNear(v); },
                            composition->SnapToGridOnlyNear());
        if (!Interactive)
            composition->SetSnapToGridOnlyNear(false);
    }
    TCoordinateTransformator* transformator = ViewTransformator();
    TAdjustPointDynArray points;
    GetAdjustPoints(Figure, points, transformator);
    InUpdate(SSnapFigureToGrid, [&] {
        for (int n = 0; n < int(points.size()); ++n) {
            if (points[size_t(n)].PointType == atHidden ||
                !GetAdjustPointSnapped(Figure, n, transformator))
                continue;
            TModelPoint p = points[size_t(n)].Position;
            if (transformator != nullptr) {
                TFlatPoint flat;
                transformator->PointsModelToFlat(1, &p, &flat);
                view->PointSnapToGrid(flat, false);
                transformator->PointsFlatToModel(1, &flat, &p);
            }
            MoveAdjustPoint(Figure, n, p, transformator);
        }
    });
}

void TVectorLayer::SnapFiguresToGrid(const std::vector<TFigure*>& Figures, bool ForceSnap,
                                     bool Interactive)
{
    TVectorComposition* composition = VectorComposition();
    if (!ForceSnap && (composition == nullptr || !composition->SnapToGrid()))
        return;
    TFigureEditingView* view = EditingView();
    for (TFigure* figure : Figures)
        CheckNotReadOnly(view, *this, figure);
    for (TFigure* figure : Figures)
        SnapFigureToGrid(figure, true, Interactive);
}

} // namespace ovl
