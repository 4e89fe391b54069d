#pragma once
// A map view's rubber-band tracking: the running track and the suspended
// ones, the steps that feed, accept and finish its points, the commands of
// the point-input menu and its keys, the failure the tracking loop is to
// raise, the options of the track and the last snapped point, drawn as a
// mark. The view runs the loop and asks the session for each step.

#include "controls/inspector/PropertyContainer.h"
#include "mapview/modes/TrackState.h"
#include "records/PointRecords.h"

#include <exception>
#include <memory>
#include <vector>

class QMenu;
class QMouseEvent;
class QPoint;

namespace ovl {

class ITrackHandler;
class TCanvas;
class TCustomContainer;

/// Owned by its view, one per view.
class TContainerTrackSession {
public:
    /// The session of view (which outlives it), with no track running.
    explicit TContainerTrackSession(TCustomContainer& view);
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
    bool Push();
    /// Brings the last suspended track back; false when there is none.
    bool Pop();
    /// The number of suspended tracks.
    int StackCount() const { return int(FTrackStack.size()); }
    /// Whether a paint draws rubber bands or a snap mark.
    bool ShowsFigures() const;

    // ---- the steps of a track
    /// A button went down: the press that started a track is no longer
    /// the one the track may take as its first point.
    void PressStarted() { FTrackDownUsed = false; }
    /// The press that started the track was taken.
    bool TrackDownUsed() const { return FTrackDownUsed; }
    /// The flat position of the cursor at client (x, y); a zoom rectangle
    /// with an aspect keeps its aspect.
    TFlatPoint MovePos(int x, int y);
    /// The cursor moved to pos: it runs through the snaps and the mode, and
    /// the band follows it.
    void Feed(const TFlatPoint& pos);
    /// A click at p: it runs through the snaps and is offered to the track;
    /// the track ends when it takes no more points.
    void Accept(TFlatPoint p);
    /// Snaps point and offers it to the mode and OnTracked, then appends
    /// it; continueTracking false ends the track.
    void AcceptPoint(TFlatPoint& point, bool& continueTracking);
    /// The track is complete: it stops and OnTrackedObject hears of it.
    void Finish();
    /// Runs the pending command of the loop (PointsPopupMenuVariant) at p,
    /// which it moves where the command leaves the cursor; the point
    /// constructions go to the handler with layer. Cancelling raises
    /// EEscapeAbort.
    void ExecuteCommand(TFlatPoint& p, const void* layer);
    /// A key pressed during the track (Qt key code): Escape raises
    /// EEscapeAbort, the others become commands or finish the figure.
    void KeyDown(int qtKey);
    /// The right button released during the track: with Shift it opens the
    /// point-input menu, else it finishes or cancels the figure.
    void RightButtonUp(const QMouseEvent& event);

    // ---- the point-input menu
    /// The pending command of the tracking loop (-1: none; 0 cancel, 1
    /// finish, 2 delete the last point, 10..21 point constructions).
    int PointsPopupMenuVariant() const { return FTrackPointsPopupMenuVariant; }
    void SetPointsPopupMenuVariant(int value) { FTrackPointsPopupMenuVariant = value; }
    /// Shows the menu at at (global) and waits for it to close; a chosen
    /// item becomes the pending command.
    void ShowPointsMenu(const QPoint& at);
    /// The menu (not owned: the view is its parent), or null before the
    /// first ShowPointsMenu.
    QMenu* PointsMenu() const { return FTrackPointsMenu; }
    /// The point-input menu is open.
    bool MenuOpen() const { return FTrackMenuOpen; }
    /// Where the menu opened (flat), forgotten by the read; false when none
    /// was kept.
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
    /// Forgets the snapped point.
    void ClearLastSnapped() { FLastSnapped = false; }

    // ---- drawing
    /// The snap mark, then the rubber bands.
    void Draw(TCanvas& canvas);
    /// The snap mark, when snapping marked a point.
    void DrawSnapMark(TCanvas& canvas);
    /// The rubber bands alone: the suspended tracks, top first, then the
    /// running one.
    void DrawStates(TCanvas& canvas);

private:
    /// Runs a tracked position through the mode, the snaps, OnTracking, the
    /// fixed rectangle's raster and Ctrl's angle steps; from previousPos.
    void PointPipeline(const TFlatPoint& previousPos, TFlatPoint& currentPos);
    /// Snaps a tracked point to the grid, Shift turning the snapping the
    /// other way for it.
    void SnapToGrid(TFlatPoint& point);
    /// Marks (or forgets) the snap of a tracked point: given is the point
    /// before snapping, onGrid after the grid, snapped after both.
    void MarkSnappedPoint(const TFlatPoint& given, const TFlatPoint& onGrid,
                          const TFlatPoint& snapped);

    TCustomContainer& FView;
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
    /// The snapped point (client pixels) and the figures of its mark
    /// (dsCircle, dsCross).
    TPoint FLastSnappedTrackedPoint{0, 0};
    TDrawSnapFigures FLastSnappedTrackedPointEllipse = 0;
};

} // namespace ovl
