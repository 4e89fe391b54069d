/*
 * Sorts figure kinds into groups, rounds a coordinate onto a raster, and keeps the points of one
 * track. A state is tied at construction to one container, which it uses to refuse copies from
 * elsewhere and to turn flat points into device pixels. The points live in one vector that adding,
 * deleting and clearing change; a one-shot flag lets a single Clear leave them in place.
 */
#include "mapview/modes/TrackState.h"

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/view/CustomContainer.h"
#include "platform/rtl/Exception.h"

#include <cmath>

namespace ovl {

namespace {

const char* const SNoTrackContainer =
    "При создании состояния трассировки необходимо указать контейнер";
const char* const SForeignTrackState =
    "Параметры состояния трассировки можно копировать только внутри одного контейнера";

} // namespace

bool IsDragFigure(TTrackFigure figure)
{
    switch (figure) {
    case tfRectangle:
    case tfSelectRectangle:
    case tfFillRectangle:
    case tfZoomRectangle:
    case tfCircle:
    case tfSelectCircle:
    case tfSelectCircle2:
    case tfFillCircle:
    case tfEllipse:
    case tfFillEllipse:
    case tfLine:
        return true;
    default:
        return false;
    }
}

bool IsReleaseAlwaysFigure(TTrackFigure figure)
{
    return figure == tfSelectRectangle || figure == tfZoomRectangle || figure == tfSelectCircle ||
           figure == tfSelectCircle2;
}

bool IsOpenEndedFigure(TTrackFigure figure)
{
    return IsAngleStepFigure(figure) || figure == tfSelectPolygon || figure == tfSelectPolygon2;
}

bool IsAngleStepFigure(TTrackFigure figure)
{
    return figure == tfMultipoint || figure == tfPolyline || figure == tfPolygon ||
           figure == tfFillPolygon;
}

bool IsFillFigure(TTrackFigure figure)
{
    return figure == tfFillRectangle || figure == tfFillCircle || figure == tfFillEllipse ||
           figure == tfFillPolygon;
}

bool SnapToOwnRaster(double& c, double s)
{
    // With s = 10 and c = 27, (27 - 5) / 10 = 2.2 rounds to 2, so c becomes 25. With s = 0 the
    // division gives an infinity or NaN and r ends as NaN, which the test below turns into false.
    const double r = std::round((c - s / 2) / s) * s + s / 2;
    if (!std::isfinite(r))
        return false;
    c = r;
    return true;
}

TTrackState::TTrackState(TCustomContainer* container) : FContainer(container)
{
    if (!container)
        throw Exception(SNoTrackContainer);
}

void TTrackState::CopyFrom(const TTrackState* state)
{
    // A copy replaces the points even when the next track was to keep them:
    // kept points and copied ones together would be a track no one made.
    FKeepPointsBeforeNextTrack = false;
    Clear();
    if (!state)
        return;
    // The points are already cleared here, so a refused copy leaves this state without points but
    // with its old figure and sizes.
    if (state->FContainer != FContainer)
        throw Exception(SForeignTrackState);
    FPoints = state->FPoints;
    FFigure = state->FFigure;
    FTrackFixedRectSize = state->FTrackFixedRectSize;
    FRectangleLineCountX = state->FRectangleLineCountX;
    FRectangleLineCountY = state->FRectangleLineCountY;
    FTrackPrevPos = state->FTrackPrevPos;
}

void TTrackState::Clear()
{
    if (FKeepPointsBeforeNextTrack)
        FKeepPointsBeforeNextTrack = false;
    else
        FPoints.clear();
}

TFlatPoint& TTrackState::AddPoint()
{
    // The reference points into the vector: a later AddPoint may move the points and leave it
    // dangling.
    return FPoints.emplace_back();
}

void TTrackState::DeleteLastPoint()
{
    if (!FPoints.empty())
        FPoints.pop_back();
}

TPoint TTrackState::DevicePoint(int index) const
{
    // Worked out afresh with the container's current transformator; an index out of range raises
    // std::out_of_range from Point.
    return FContainer->CurrentTransformator(nullptr)->PointFlatToDevice(Point(index));
}

} // namespace ovl
