#pragma once
// The map view as inspector rows and verbs see it: highlight and flash model
// points, give the view's transformator, let the user pick a point. The map
// view implements it; rows and verbs hold it as a plain pointer.

#include "records/GeometryArrays.h"
#include "records/GeometryTypes.h"
#include "records/PointRecords.h"

#include <functional>
#include <span>
#include <string_view>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TFigure;

/// Identity of IContainer.
inline constexpr std::string_view IID_IContainer = "{48041D3E-99C9-4AE8-BC30-237A28DA6C01}";

/// Draws extra figures (device pixels) on the flashing canvas; data is the
/// caller's.
using TFlashDrawProc = void (*)(TCanvas& canvas, const void* data);

/// Called at every step of an interactive track with the previous and the
/// current position (flat coordinates); the handler may move currentPos.
using TTrackingPosEvent =
    std::function<void(void* sender, const TFlatPoint& previousPos, TFlatPoint& currentPos)>;

/// The map view. Layer is an opaque layer handle; nullptr means the view's
/// own coordinates. Nobody takes ownership of a container through this.
class IContainer {
public:
    /// Marks one model point on the map.
    virtual void HighlightModelPoint(const TModelPoint& point, const void* layer) = 0;
    /// Flashes the points (and the lines, polyline or polygon through them, by
    /// mode); drawProc, when given, draws with data on each flash. With
    /// removeDuplicates a repeated point is drawn at its last occurrence only.
    virtual void FlashModelPoints(std::span<const TModelPoint> points, const void* layer,
                                  bool removeDuplicates, TFlashDrawProc drawProc, const void* data,
                                  TFlashPointsMode mode) = 0;
    /// The view's transformator (owned by the view).
    virtual TCoordinateTransformator* CurrentTransformator(const void* layer) = 0;
    /// The view's cursor (a cursor index of the cursor catalogue).
    virtual int Cursor() = 0;
    /// Lets the user pick a point. A cancelled pick raises EAbort.
    virtual TModelPoint TrackModelPoint(const void* layer) = 0;
    virtual void SetCursor(int cursor) = 0;

    // ---- tracking and showing what an edit does (a view that cannot do
    // one of these keeps the neutral default)

    /// The handler raised at every tracking step (may be empty).
    virtual TTrackingPosEvent OnTracking() { return {}; }
    virtual void SetOnTracking(const TTrackingPosEvent& /*handler*/) {}
    /// Number of points fixed so far by the running track.
    virtual int GetTrackedCount() { return 0; }
    /// Fixed point index (0 .. GetTrackedCount() - 1) of the running track,
    /// flat coordinates.
    virtual TFlatPoint GetTrackedPoint(int /*index*/) { return UndefinedFlatPoint; }
    /// Lets the user draw a polygon / polyline (mode: the shape type code
    /// that is drawn) and answers its points in model coordinates. A
    /// cancelled track raises EAbort; a view that cannot track answers none.
    virtual TModelPointDynArray TrackModelPolygon(int /*mode*/, const void* /*layer*/)
    {
        return {};
    }
    virtual TModelPointDynArray TrackModelPolyline(int /*mode*/, const void* /*layer*/)
    {
        return {};
    }
    /// Redraws the content after a change of the shown data.
    virtual void RefreshContent() {}
    /// Flashes edit handles indices of figure on the edited layer.
    virtual void FlashAdjustPoints(TFigure& /*figure*/, std::span<const int> /*indices*/) {}
    /// Moves the mouse cursor onto a model point.
    virtual void MoveCursorToModelPoint(const TModelPoint& /*point*/, const void* /*layer*/) {}

protected:
    ~IContainer() = default;
};

} // namespace ovl
