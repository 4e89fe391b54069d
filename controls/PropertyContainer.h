#pragma once
// The map view as inspector rows and verbs see it: highlight and flash model
// points, give the view's transformator, let the user pick a point. The map
// view implements it; rows and verbs hold it as a plain pointer.

#include "geometry/records/GeometryTypes.h"
#include "geometry/records/PointRecords.h"

#include <span>
#include <string_view>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;

/// Identity of IContainer.
inline constexpr std::string_view IID_IContainer = "{48041D3E-99C9-4AE8-BC30-237A28DA6C01}";

/// Draws extra figures (device pixels) on the flashing canvas; data is the
/// caller's.
using TFlashDrawProc = void (*)(TCanvas& canvas, const void* data);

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
    /// Lets the user pick a point.
    virtual TModelPoint TrackModelPoint(const void* layer) = 0;
    virtual void SetCursor(int cursor) = 0;

protected:
    ~IContainer() = default;
};

} // namespace ovl
