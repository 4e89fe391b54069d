#pragma once
// One rubber-band track of a map view: the kind of figure asked for, the
// points fixed so far (flat coordinates) and the cursor's last position.

#include "base/values/Colors.h"
#include "records/PointRecords.h"

#include <functional>
#include <vector>

namespace ovl {

class TCustomContainer;

/// The kind of figure a track asks for.
enum TTrackFigure {
    tfNone,
    tfPoint,
    tfMultipoint,
    tfRectangle,
    tfSelectRectangle,
    tfFillRectangle,
    tfZoomRectangle,
    tfFixedRectangle,
    tfCircle,
    tfSelectCircle,
    tfSelectCircle2,
    tfFillCircle,
    tfEllipse,
    tfFillEllipse,
    tfLine,
    tfPolyline,
    tfPolygon,
    tfSelectPolygon,
    tfSelectPolygon2,
    tfFillPolygon,
};

/// The marker a multipoint track draws at each point.
enum TMultipointTracker {
    mtNone,
    mtCircle1,
    mtCircle2,
    mtCircle3,
    mtSquare1,
    mtSquare2,
    mtSquare3,
    mtTriangle1,
    mtTriangle2,
    mtTriangle3,
};

/// Stored only: the rules that end a track do not read it.
enum TTrackStopMode { tsNone, tsDblClick, tsRightClick };

/// The snap marks a snapping view draws.
enum TDrawSnapFigure : unsigned { dsCircle = 1, dsCross = 2 };
using TDrawSnapFigures = unsigned;

/// May change the fill colour (clNoFill: none) and the frame of a selection
/// figure.
using TSelectModeCallback = std::function<void(TColor& fillColor, bool& solidFrame)>;

/// The fill colour that means "no fill" to a select callback.
inline constexpr TColor clNoFill = TColor(0x1FFFFFFF);

/// Whether the second point of a kind may come from releasing the button.
bool IsDragFigure(TTrackFigure figure);
/// Whether a release always adds the second point of a drag kind.
bool IsReleaseAlwaysFigure(TTrackFigure figure);
/// The kinds that Enter, a right click or the menu finish, and whose last
/// point Backspace takes back: the selection polygons among them, which
/// otherwise could not end at all.
bool IsOpenEndedFigure(TTrackFigure figure);
/// The open-ended kinds whose next point Ctrl turns in angle steps (with
/// tfLine); the selection polygons are drawn freely.
bool IsAngleStepFigure(TTrackFigure figure);
/// The filled kinds, which follow the cursor only over finished content.
bool IsFillFigure(TTrackFigure figure);
/// c moved to n x s + s / 2 with n = round((c - s / 2) / s): the centre of a
/// fixed rectangle of size s on a raster of its own size; false (c kept) for
/// a raster of no size.
bool SnapToOwnRaster(double& c, double s);

/// One track of a view.
class TTrackState {
public:
    /// A state of container (required: null raises Exception).
    explicit TTrackState(TCustomContainer* container);

    TCustomContainer* Container() const { return FContainer; }
    TTrackFigure Figure() const { return FFigure; }
    void SetFigure(TTrackFigure value) { FFigure = value; }
    /// Clears this state and copies state's points, kind, fixed size, line
    /// counts and previous position (not the keep flag nor the callback);
    /// a state of another view raises Exception. Null leaves it cleared.
    void CopyFrom(const TTrackState* state);
    /// Deletes the points, unless KeepPointsBeforeNextTrack: then only that
    /// flag is reset.
    void Clear();
    /// Appends a point and answers it.
    TFlatPoint& AddPoint();
    /// Removes the last point (none: nothing).
    void DeleteLastPoint();
    int Count() const { return int(FPoints.size()); }
    /// Point index (0 .. Count() - 1), flat coordinates.
    const TFlatPoint& Point(int index) const { return FPoints.at(size_t(index)); }
    const std::vector<TFlatPoint>& PointList() const { return FPoints; }
    /// Point index in the view's device pixels.
    TPoint DevicePoint(int index) const;

    /// Width (X) and height (Y) of a fixed rectangle, flat units.
    TFlatPoint TrackFixedRectSize() const { return FTrackFixedRectSize; }
    void SetTrackFixedRectSize(const TFlatPoint& value) { FTrackFixedRectSize = value; }
    /// Inner lines of a rectangle's rubber band.
    int RectangleLineCountX() const { return FRectangleLineCountX; }
    void SetRectangleLineCountX(int value) { FRectangleLineCountX = value; }
    int RectangleLineCountY() const { return FRectangleLineCountY; }
    void SetRectangleLineCountY(int value) { FRectangleLineCountY = value; }
    /// The last position processed; undefined at the start of a track.
    TFlatPoint TrackPrevPos() const { return FTrackPrevPos; }
    void SetTrackPrevPos(const TFlatPoint& value) { FTrackPrevPos = value; }
    /// The next Clear keeps the points (once).
    bool KeepPointsBeforeNextTrack() const { return FKeepPointsBeforeNextTrack; }
    void SetKeepPointsBeforeNextTrack(bool value) { FKeepPointsBeforeNextTrack = value; }
    const TSelectModeCallback& SelectModeCallback() const { return FSelectModeCallback; }
    void SetSelectModeCallback(TSelectModeCallback value)
    {
        FSelectModeCallback = std::move(value);
    }

private:
    TCustomContainer* FContainer;
    TTrackFigure FFigure = tfNone;
    std::vector<TFlatPoint> FPoints;
    TFlatPoint FTrackFixedRectSize{0, 0};
    int FRectangleLineCountX = 0;
    int FRectangleLineCountY = 0;
    TFlatPoint FTrackPrevPos = UndefinedFlatPoint;
    bool FKeepPointsBeforeNextTrack = false;
    TSelectModeCallback FSelectModeCallback;
};

} // namespace ovl
