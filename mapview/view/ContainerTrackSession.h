#pragma once
// The state of a map view's rubber-band tracking: the running track and the
// suspended ones, the pending command of the tracking loop, the failure the
// loop is to raise, the options of the track, and the last snapped point
// drawn as a mark. It runs no loop and draws nothing: the view does, asking
// it.

#include "controls/inspector/PropertyContainer.h"
#include "mapview/modes/TrackState.h"
#include "records/PointRecords.h"

#include <exception>
#include <memory>
#include <vector>

class QMenu;

namespace ovl {

class ITrackHandler;
class TCustomContainer;

/// Owned by its view, one per view.
class TContainerTrackSession {
public:
    /// The session of view (which outlives it), with no track running.
    explicit TContainerTrackSession(TCustomContainer* view);
    ~TContainerTrackSession();
    TContainerTrackSession(const TContainerTrackSession&) = delete;
    TContainerTrackSession& operator=(const TContainerTrackSession&) = delete;

    // ---- the running track
    /// A track runs; false ends the running loop at its next turn.
    bool Tracking() const { return FTracking; }
    void SetTracking(bool value) { FTracking = value; }
    /// The running track's figure and points.
    TTrackState& State() { return *FTrackState; }
    const TTrackState& State() const { return *FTrackState; }
    /// A new track starts: its points, menu position, snap mark and failure
    /// are forgotten, and it runs.
    void Begin();
    /// The track ends: the press that may have started it is used, and a
    /// failure recorded is dropped.
    void End();
    /// A failure inside the track: the first one is kept for the loop to
    /// raise, and the track ends.
    void Fail(std::exception_ptr error);
    /// Raises the failure kept by Fail, if any.
    void RethrowFailure() const;
    /// Suspends the running track (kept and drawn) and clears the state the
    /// next track starts from; false, changing nothing, when none runs.
    bool Push(TCustomContainer* view);
    /// Brings the last suspended track back; false when there is none.
    bool Pop();
    /// The suspended tracks, oldest first.
    const std::vector<std::unique_ptr<TTrackState>>& Stack() const { return FTrackStack; }
    /// Whether a paint draws rubber bands or a snap mark.
    bool ShowsFigures() const;

    // ---- input of the loop
    /// The press that started the track was taken (cleared at every press).
    bool TrackDownUsed() const { return FTrackDownUsed; }
    void SetTrackDownUsed(bool value) { FTrackDownUsed = value; }
    /// The pending command of the tracking loop (-1: none; 0 cancel, 1
    /// finish, 2 delete the last point, 10..21 point constructions).
    int PointsPopupMenuVariant() const { return FTrackPointsPopupMenuVariant; }
    void SetPointsPopupMenuVariant(int value) { FTrackPointsPopupMenuVariant = value; }
    /// The point-input menu (not owned: the view is its parent), or null.
    QMenu* PointsMenu() const { return FTrackPointsMenu; }
    void SetPointsMenu(QMenu* menu) { FTrackPointsMenu = menu; }
    /// The point-input menu is open.
    bool MenuOpen() const { return FTrackMenuOpen; }
    void SetMenuOpen(bool value) { FTrackMenuOpen = value; }
    /// Where the point-input menu opened (flat); undefined otherwise.
    void SetMenuPos(const TFlatPoint& value) { FTrackMenuPos = value; }
    /// The menu position, forgotten by the read; false when none was kept.
    bool TakeMenuPos(TFlatPoint& pos);

    // ---- options
    /// The fixed rectangle's centre snaps to a raster of its own size.
    bool FixedRectShap() const { return FTrackFixedRectShap; }
    void SetFixedRectShap(bool value) { FTrackFixedRectShap = value; }
    /// Aspect of the zoom rectangle (0: free).
    double AspectWidth() const { return FTrackAspectWidth; }
    double AspectHeight() const { return FTrackAspectHeight; }
    void SetAspect(double width, double height);
    /// Grid and nearest-point snapping of tracked points.
    bool SnapTracking() const { return FSnapTracking; }
    void SetSnapTracking(bool value) { FSnapTracking = value; }
    TMultipointTracker MultipointTracker() const { return FMultipointTracker; }
    void SetMultipointTracker(TMultipointTracker value) { FMultipointTracker = value; }
    TTrackStopMode StopMode() const { return FTrackStopMode; }
    void SetStopMode(TTrackStopMode value) { FTrackStopMode = value; }
    /// The client of point constructions (not owned), or null.
    ITrackHandler* Handler() const { return FTrackHandler; }
    void SetHandler(ITrackHandler* value) { FTrackHandler = value; }
    /// Called with every moved position of a track (may be empty).
    const TTrackingPosEvent& OnTracking() const { return FOnTracking; }
    void SetOnTracking(const TTrackingPosEvent& handler) { FOnTracking = handler; }

    // ---- the snap mark
    /// A snapped point is marked (and drawn while SnapTracking).
    bool LastSnapped() const { return FLastSnapped; }
    /// Forgets the snapped point.
    void ClearLastSnapped() { FLastSnapped = false; }
    /// Marks a snapped point (client pixels) with figures (dsCircle, dsCross);
    /// the line ends stay where they were.
    void SetLastSnapped(TPoint point, TDrawSnapFigures figures)
    {
        FLastSnapped = true;
        FLastSnappedTrackedPoint = point;
        FLastSnappedTrackedPointEllipse = figures;
    }
    /// The snapped point, the ends of its lines along X and Y (client
    /// pixels) and the figures drawn (dsCircle, dsCross, dsLineX, dsLineY).
    TPoint LastSnappedTrackedPoint() const { return FLastSnappedTrackedPoint; }
    TPoint LastSnappedTrackedPointToX() const { return FLastSnappedTrackedPointToX; }
    TPoint LastSnappedTrackedPointToY() const { return FLastSnappedTrackedPointToY; }
    TDrawSnapFigures LastSnappedTrackedPointEllipse() const
    {
        return FLastSnappedTrackedPointEllipse;
    }

private:
    bool FTracking = false;
    std::unique_ptr<TTrackState> FTrackState;
    std::vector<std::unique_ptr<TTrackState>> FTrackStack;
    bool FTrackDownUsed = false;
    bool FTrackFixedRectShap = false;
    double FTrackAspectWidth = 0;
    double FTrackAspectHeight = 0;
    bool FSnapTracking = true;
    TMultipointTracker FMultipointTracker = mtSquare1;
    TTrackStopMode FTrackStopMode = tsRightClick;
    int FTrackPointsPopupMenuVariant = -1;
    QMenu* FTrackPointsMenu = nullptr;
    TFlatPoint FTrackMenuPos = UndefinedFlatPoint;
    bool FTrackMenuOpen = false;
    ITrackHandler* FTrackHandler = nullptr;
    TTrackingPosEvent FOnTracking;
    std::exception_ptr FTrackError;
    bool FLastSnapped = false;
    TPoint FLastSnappedTrackedPoint{0, 0};
    TPoint FLastSnappedTrackedPointToX{0, 0};
    TPoint FLastSnappedTrackedPointToY{0, 0};
    TDrawSnapFigures FLastSnappedTrackedPointEllipse = 0;
};

} // namespace ovl
