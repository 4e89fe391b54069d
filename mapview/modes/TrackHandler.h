#pragma once
// The client of a map view's point constructions and snaps.

#include "records/PointRecords.h"

#include <string_view>

namespace ovl {

/// Identity of ITrackHandler.
inline constexpr std::string_view IID_ITrackHandler = "{15D8F5E3-5E86-4936-B219-CC08F33EF48A}";

class TCustomContainer;

/// The client of point constructions and snaps of a track (not owned by the
/// view).
class ITrackHandler {
public:
    /// A point construction (the view's TrackPointsPopupMenuVariant tells
    /// which); point is the current position and may be changed.
    virtual void TrackConstruction(TCustomContainer& sender, TFlatPoint& point,
                                   const void* layer) = 0;
    /// After every paint of the view.
    virtual void AfterPaint(TCustomContainer& sender) = 0;
    /// The dynamic notification; no caller in the view.
    virtual void Notify(TCustomContainer& sender, int code, void* data) = 0;
    /// A snapped cursor position.
    virtual void SnapPosition(TCustomContainer& sender, TFlatPoint& previousPos,
                              TFlatPoint& currentPos) = 0;

protected:
    ~ITrackHandler() = default;
};

} // namespace ovl
