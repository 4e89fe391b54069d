// Continuing a polyline by hand: the user adds points to one of its ends,
// and the polyline takes them in one undo step.

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/view/CustomContainer.h"
#include "platform/rtl/ScopeExit.h"
#include "shapes/figures/ShapeMultipart.h"

namespace ovl {

namespace {

constexpr const char* SContinuePolylineStatus =
    "Укажите новые точки полилинии. Завершение - правая кнопка. Используйте $i1Alt$iw для "
    "привязки к узлам";
constexpr const char* SContinuePolylineUndo = "Ручной ввод точек полилинии";

/// No limit on the distance to the nearest end.
constexpr double AnyDistance = 1.7e308;

} // namespace

void TCustomContainer::ContinueInputPolyline(TShapeMultipart* Polyline, const TModelPoint* Pos)
{
    if (!Polyline || Polyline->PartNumber() == 0)
        return;
    int part = -1;
    int point = -1;
    bool atStart = false;
    if (Pos && Polyline->FindNearestPolylineEndPoint(*Pos, AnyDistance, part, point)) {
        atStart = point == 0;
    } else {
        part = Polyline->PartNumber() - 1;
        point = Polyline->PartPointNumber(part) - 1;
        if (point < 0)
            return;
    }
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    FTrack->State().Clear();
    TFlatPoint end = t->PointModelToFlat(Polyline->GetPoint(part, point));
    // A view that edits no figures takes the end as the track's first point
    // itself: the user's first click is then a new point, not the end.
    if (!AddTrackPoint(end))
        FTrack->State().AddPoint() = end;
    FTrack->SetTracking(false);
    FTrack->State().SetKeepPointsBeforeNextTrack(true);

    {
        StatusMessage(SContinuePolylineStatus);
        const TScopeExit cleared([this] { StatusMessageClear(); });
        TrackModelPolylineShape(3, nullptr);
    }

    const std::vector<TFlatPoint> tracked = TrackedList();
    t = CurrentTransformator(nullptr);
    Polyline->BeginUpdate(SContinuePolylineUndo);
    const TScopeExit endUpdate([Polyline] { Polyline->EndUpdate(); });
    const int count = Polyline->PartPointNumber(part);
    if (atStart) {
        // Each goes before the first: they come out in reverse order.
        for (size_t i = 1; i < tracked.size(); ++i)
            Polyline->InsertPoint(part, 0, t->PointFlatToModel(tracked[i]));
    } else {
        Polyline->SetPartPointNumber(part, count + int(tracked.size()) - 1);
        for (size_t i = 1; i < tracked.size(); ++i)
            Polyline->SetPoint(part, count + int(i) - 1, t->PointFlatToModel(tracked[i]));
    }
}

} // namespace ovl
