#pragma once
// Value types of the map view: pan directions, paste modes, one saved view,
// and the events a view raises (the types it shares with documents are in
// mapview/core/ContentTypes.h).

#include "base/values/ModelUnit.h"
#include "mapview/core/ContentTypes.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMenu;

namespace ovl {

class TBarContainerItem;
class TBarPopupMenu;
class TCanvas;
class TCoordinateTransformator;
class TCustomContainer;
class TObject;

/// Where pasted figures go: where they were copied, to the middle of the
/// view, or to where the user drags them.
enum TPasteFromClipboardMode { pcmCoordinates, pcmCenterView, pcmUserMoving };

/// Directions of a pan step, in flat axes (Y up).
enum TPanDirection {
    pdUp,
    pdUpRight,
    pdRight,
    pdDownRight,
    pdDown,
    pdDownLeft,
    pdLeft,
    pdUpLeft,
    pdNone,
};

/// One saved view: scale, origin and vertical stretch.
class TContainerView {
public:
    TContainerView(double viewScale, const TFlatPoint& viewOrigin, double scaleXY)
        : FViewScale(viewScale), FViewOrigin(viewOrigin), FScaleXY(scaleXY)
    {
    }
    /// Device pixels per flat unit.
    double ViewScale() const { return FViewScale; }
    /// The flat point at the client's top-left pixel.
    const TFlatPoint& ViewOrigin() const { return FViewOrigin; }
    /// Vertical to horizontal scale.
    double ScaleXY() const { return FScaleXY; }

private:
    double FViewScale;
    TFlatPoint FViewOrigin;
    double FScaleXY;
};

/// Raised with the view.
using TContainerNotifyEvent = std::function<void(TCustomContainer& sender)>;
/// May change a scale or vertical stretch about to be taken.
using TValidateScaleEvent = std::function<void(TCustomContainer& sender, double& value)>;
/// May change the full extent the view reports.
using TGetFullExtentEvent = std::function<void(TCustomContainer& sender, TFlatRect& extent)>;
/// A text for the status line.
using TStatusMessageEvent =
    std::function<void(TCustomContainer& sender, const std::string& message)>;
/// Draws one slice of the content in place of the document; updateData is the
/// slot kept between slices (owned by the view).
using TUpdateContentEvent = std::function<void(
    TCustomContainer& sender, TCanvas& canvas, TCoordinateTransformator& flatTransformator,
    TDrawPhase phase, TTickCount timeOverTick, std::unique_ptr<TObject>& updateData,
    bool& updateFinished)>;

/// A mouse button with the keys and buttons held, at client (x, y).
using TContainerMouseEvent =
    std::function<void(TCustomContainer& sender, int button, unsigned shift, int x, int y)>;
/// A key (virtual-key code) that the handler may take by setting it to 0.
using TContainerKeyEvent = std::function<void(TCustomContainer& sender, int& key, unsigned shift)>;
/// A character typed, which the handler may take by setting it to 0.
using TContainerKeyPressEvent = std::function<void(TCustomContainer& sender, char32_t& key)>;
/// A wheel turn of wheelDelta (120 a notch, negative towards the user) at
/// mousePos (screen pixels); handled keeps the view from acting on it.
using TContainerMouseWheelEvent =
    std::function<void(TCustomContainer& sender, unsigned shift, int wheelDelta,
                       const TPoint& mousePos, bool& handled)>;
/// One wheel notch at mousePos (screen pixels); handled keeps the view from
/// navigating.
using TContainerMouseWheelUpDownEvent = std::function<void(TCustomContainer& sender, unsigned shift,
                                                           const TPoint& mousePos, bool& handled)>;
/// May replace the menu shown (null: none) or take the click (handled).
using TContainerPopupEvent =
    std::function<void(TCustomContainer& sender, QMenu*& menu, bool& handled)>;
/// The hint for client (x, y).
using TContainerHintEvent =
    std::function<void(TCustomContainer& sender, int x, int y, std::string& hint)>;
/// The cursor over a flat point.
using TContainerPosEvent = std::function<void(TCustomContainer& sender, const TFlatPoint& pos)>;
/// A point about to be fixed; continueTracking false ends the track.
using TContainerTrackedEvent =
    std::function<void(TCustomContainer& sender, TFlatPoint& pos, bool& continueTracking)>;

/// The input events of a view; each may be empty.
struct TContainerInputEvents {
    TContainerMouseEvent OnMouseDown;
    TContainerMouseEvent OnMouseMove;
    TContainerMouseEvent OnMouseUp;
    /// A left press and release on the view, after OnMouseUp.
    TContainerNotifyEvent OnClick;
    /// A left double click, after the OnMouseUp of its second release.
    TContainerNotifyEvent OnDblClick;
    /// A wheel turn, before the view acts on its notches.
    TContainerMouseWheelEvent OnMouseWheel;
    /// A notch the active mode left: towards the user / away from it.
    TContainerMouseWheelUpDownEvent OnMouseWheelDown;
    TContainerMouseWheelUpDownEvent OnMouseWheelUp;
    TContainerKeyEvent OnKeyDown;
    /// After the active mode's KeyUp.
    TContainerKeyEvent OnKeyUp;
    /// After the active mode's KeyPress.
    TContainerKeyPressEvent OnKeyPress;
    TContainerPopupEvent OnPopupMenu;
    /// Gives the bar menu and the container of its local items, which the
    /// active mode refills before each opening (either may be left null):
    /// without a menu, a right drag pans.
    std::function<void(TCustomContainer& sender, TBarPopupMenu*& menu,
                       TBarContainerItem*& localItems)>
        OnBarPopupMenu;
    TContainerNotifyEvent OnBeforePopupMenu;
    TContainerNotifyEvent OnAfterPopupMenu;
    TContainerHintEvent OnGetHint;
    TContainerPosEvent OnCursorPosChange;
    TContainerTrackedEvent OnTracked;
    TContainerPosEvent OnTrackedObject;
};

/// The published events of a view; each may be empty.
struct TContainerEvents {
    TUpdateContentEvent OnUpdateContent;
    TContainerNotifyEvent OnBeforeContentDraw;
    TContainerNotifyEvent OnAfterContentDraw;
    TContainerNotifyEvent OnBeforePaint;
    TContainerNotifyEvent OnAfterPaint;
    TGetFullExtentEvent OnGetFullExtent;
    TContainerNotifyEvent OnModeChange;
    TContainerNotifyEvent OnScaleChange;
    TValidateScaleEvent OnValidateScale;
    TValidateScaleEvent OnValidateScaleXY;
    TStatusMessageEvent OnStatusMessage;
};

} // namespace ovl
