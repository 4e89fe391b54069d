/*
 * Builds and tears down the map view control and implements its transform setters, extent queries,
 * status texts and in-place text editing. A transform setter hands its value to FScale; unless
 * FScale answers false, the content is refreshed and ViewChanged passes the news to listeners,
 * cursor feedback and the active mode. The extents are not stored here but computed on request,
 * the visible one by putting the client rectangle through the one shared layer transformator. The
 * document supplies units and scale limits and may be absent, so its readers test FComposition
 * first. Destruction follows a deliberate order, because twins, handlers, callbacks and surfaces
 * can outlast or reach back to the view.
 */
#include "mapview/view/CustomContainer.h"

#include "base/gui/Cursors.h"
#include "base/gui/ImageList.h"
#include "base/values/ModelUnit.h"
#include "controls/edits/RotatedTextEdit.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/CompositionCache.h"
#include "mapview/core/ViewComposition.h"
#include "mapview/view/ContainerEventHandler.h"
#include "mapview/view/ContainerTaskResult.h"
#include "mapview/view/ContainerTransformators.h"
#include "mapview/view/Refresher.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/IdleService.h"
#include "typelibs/documents/ContainerIntf.h"

#include <QCursor>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Draws a running in-place text edit again after each paint of the view,
/// which covers it with the content.
class TTextEditRepainter : public TContainerEventHandler {
public:
    /// editParent: the widget the edit is a child of (the view's viewport).
    explicit TTextEditRepainter(QWidget* editParent) : FEditParent(editParent) {}

    void AfterPaint() override
    {
        // The lookup takes direct children only and gives null while no edit is open, so a paint
        // at such a moment draws nothing extra.
        if (auto* edit =
                FEditParent->findChild<TRotatedEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
            // The caret comes after the text so that it ends up on top of it.
            edit->Redraw();
            edit->DrawCaret();
        }
    }

private:
    QWidget* FEditParent;
};

} // namespace

TCustomContainer::TCustomContainer(TMapViewUnit& unit, QWidget* parent)
    : QAbstractScrollArea(parent), FUnit(unit),
      FRefresh(std::make_unique<TContainerRefresh>(clWindow)), FColor(clWindow)
{
    FTransformator = std::make_unique<TContainerLayerTransformator>(this);
    FTrack = std::make_unique<TContainerTrackSession>(*this);
    // Without tracking, Qt reports moves only while a button is held, and hover feedback such as
    // status coordinates and hints would stand still.
    viewport()->setMouseTracking(true);
    FOutputTransformator = std::make_unique<TContainerOutputTransformator>(this);
    setFocusPolicy(Qt::StrongFocus);
    // Painting copies a finished picture over the window, so Qt need not clear the viewport first;
    // with these two attributes off, the erased background could flicker through.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    ApplyBorderStyle();
    ApplyScrollBarPolicy();
    ConnectScrollBar(true);
    ConnectScrollBar(false);
    // The view joins the unit only after its transformators, track session and scroll bars are set
    // up, so whatever reaches it through the unit finds them in place.
    FUnit.AddView(this);
    // The idle service is optional. Without one FIdleHandler stays -1, which the destructor reads
    // as nothing to remove.
    if (TIdleService* idle = FUnit.IdleService())
        FIdleHandler = idle->AddUpdateHandler([this] { IdleModes(); });
}

void TCustomContainer::IdleModes()
{
    // A mode's Idle may register or free modes: walk a copy of the list.
    std::vector<TContainerModeHandler*> modes;
    for (const auto& mode : FRegisteredModes)
        modes.push_back(mode.get());
    // Each mode is looked up again before its call, since an earlier Idle may have freed it. The
    // lookup compares addresses and does not dereference the pointer, so a stale entry is simply
    // skipped.
    for (TContainerModeHandler* mode : modes)
        if (GetRegisteredModeIndex(mode) >= 0)
            mode->Idle();
}

int TCustomContainer::GetRegisteredModeIndex(const TContainerModeHandler* mode) const
{
    for (size_t i = 0; i < FRegisteredModes.size(); ++i)
        if (FRegisteredModes[i].get() == mode)
            return int(i);
    return -1;
}

TCustomContainer::~TCustomContainer()
{
    FDestroying = true;
    // Withdraws the free notification, whose callback captures this; an image list destroyed later
    // would otherwise write into a dead view.
    SetPopupMenuImages(nullptr);
    // An in-place text edit running on the view ends with it, before any
    // event of the destruction can reach the edit's loop.
    for (TRotatedEdit* edit :
         viewport()->findChildren<TRotatedEdit*>(QString(), Qt::FindDirectChildrenOnly))
        delete edit;
    // Twins go neutral first: nothing the destruction calls may reach the
    // view through them.
    while (TTwinLink* twin = FCom.First()) {
        // The twin leaves the list before it is told, so First moves on to the next one and the
        // loop ends whatever ObjectGone does.
        FCom.Remove(twin);
        twin->ObjectGone();
    }
    ReleaseTrackFilters();
    // The registered callback captures this and must not be run by the idle service once the view
    // is gone.
    if (TIdleService* idle = FUnit.IdleService(); idle && FIdleHandler >= 0)
        idle->RemoveUpdateHandler(FIdleHandler);
    // The handlers belong to whoever added them: they are only let go here.
    if (FEventHandlers) {
        // Handlers may outlive the view, so their back pointer is cleared before the list is
        // dropped.
        for (TContainerEventHandler* handler : *FEventHandlers)
            handler->FContainer = nullptr;
        FEventHandlers.reset();
    }
    try {
        // Leaves the active mode while the document, the surfaces and the mode list still exist,
        // because the mode may use them on its way out. The added event handlers are already
        // detached by now.
        SelectModeDirect(nullptr, DestroyMarker, -1);
    } catch (...) {
        // Swallowed: a mode that fails to leave must not stop the view's destruction.
    }
    if (FComposition) {
        FComposition->RemoveContainer(this);
        FComposition = nullptr;
    }
    FUnit.RemoveView(this);
    // Slots without a surface are null. The others learn that the view is gone before the array
    // lets them go.
    for (auto& surface : FSurfaces)
        if (surface)
            surface->ContainerGone();
    FSurfaces = {};
    FRegisteredModes.clear();
    // If the deselection above threw, this could still point at a mode that the cleared list has
    // just freed.
    FActiveMode = nullptr;
}

// ---- document ---------------------------------------------------------------

void TCustomContainer::SetComposition(TViewComposition* composition)
{
    if (composition == FComposition)
        return;
    // The mode is changed while the old document is still attached, so that the mode being left
    // can finish with the document it was working on.
    SelectDefaultMode(false);
    if (FComposition)
        FComposition->RemoveContainer(this);
    FComposition = composition;
    if (FComposition)
        FComposition->AddContainer(this);
    // At design time no map content is drawn, so a repaint is enough.
    if (FDesigning)
        Invalidate();
    else
        RefreshContent(true, true);
    CompositionChanged();
}

// Called from the document's own destruction, so the view only drops its pointer and does not call
// RemoveContainer. Unlike SetComposition, this neither changes the mode nor runs
// CompositionChanged.
void TCustomContainer::CompositionGone(TViewComposition* composition)
{
    if (composition != FComposition)
        return;
    FComposition = nullptr;
    RefreshContent(true, true);
}

// A view cannot be its own master; such a call keeps the present one. Only a repaint is scheduled,
// the map content is not redrawn.
void TCustomContainer::SetMasterContainer(TCustomContainer* master)
{
    if (master == this)
        return;
    FMasterContainer = master;
    Invalidate();
}

// ---- view transform -----------------------------------------------------------

void TCustomContainer::SetViewScale(double value)
{
    // The value passes all limits before it is stored. When FScale answers false, nothing is
    // redrawn or announced.
    if (!FScale->SetViewScale(ValidateScale(value)))
        return;
    RefreshContent(true, true);
    ViewChanged();
}

void TCustomContainer::SetViewOrigin(const TFlatPoint& value)
{
    if (!FScale->SetViewOrigin(value))
        return;
    RefreshContent(true, true);
    ViewChanged();
}

// The value goes straight to FScale; ValidateScaleXY and its event are not consulted here.
void TCustomContainer::SetScaleXY(double value)
{
    if (!FScale->SetScaleXY(value))
        return;
    RefreshContent(true, true);
    ViewChanged();
}

void TCustomContainer::SetAllowScaleXY(bool value)
{
    if (!FScale->SetAllowScaleXY(value))
        return;
    RefreshContent(true, true);
    ViewChanged();
}

// Moving a limit also pulls the current scale inside it. With a scale of 0.5 and a new minimum of
// 2, ForceScale gives 2 and SetViewScale redraws at that scale, subject to the document's limits
// and OnValidateScale.
void TCustomContainer::SetMinScale(double value)
{
    if (FScale->SetMinScale(value))
        SetViewScale(FScale->ForceScale(FScale->ViewScale()));
}

void TCustomContainer::SetMaxScale(double value)
{
    if (FScale->SetMaxScale(value))
        SetViewScale(FScale->ForceScale(FScale->ViewScale()));
}

void TCustomContainer::SetMinScaleXY(double value)
{
    if (FScale->SetMinScaleXY(value))
        SetScaleXY(FScale->ForceScaleXY(FScale->ScaleXY()));
}

void TCustomContainer::SetMaxScaleXY(double value)
{
    if (FScale->SetMaxScaleXY(value))
        SetScaleXY(FScale->ForceScaleXY(FScale->ScaleXY()));
}

// Applies the limits in turn, the view's own both first and last, so the event cannot push the
// result past them. With view limits 0.1 to 10 and document limits 1 to 5, a value of 50 becomes
// 10, then 5; if the event then sets 20, the result is 10. The event can therefore go beyond the
// document's limits but not the view's.
double TCustomContainer::ValidateScale(double value)
{
    value = FScale->ForceScale(value);
    if (FComposition)
        value =
            TContainerScale::ForceInto(value, FComposition->MinScale(), FComposition->MaxScale());
    if (FEvents.OnValidateScale)
        FEvents.OnValidateScale(*this, value);
    return FScale->ForceScale(value);
}

// While stretching is not allowed the answer is 1 and the event is not raised.
double TCustomContainer::ValidateScaleXY(double value)
{
    if (!FScale->AllowScaleXY())
        return 1;
    value = FScale->ForceScaleXY(value);
    if (FEvents.OnValidateScaleXY)
        FEvents.OnValidateScaleXY(*this, value);
    return FScale->ForceScaleXY(value);
}

TCustomContainer* TCustomContainer::Of(TMapView* view)
{
    return dynamic_cast<TCustomContainer*>(view);
}

TTickClock& TCustomContainer::ViewClock()
{
    return FUnit.Clock();
}

TCoordinateTransformator& TCustomContainer::WindowTransformator()
{
    return *FOutputTransformator;
}

// Rebinds the one shared object. VisibleFlatExtent and ImageFlatExtent pass null, so calling
// either also unbinds a transformator obtained earlier for a layer.
TCoordinateTransformator* TCustomContainer::CurrentTransformator(const void* layer)
{
    FTransformator->SetLayer(layer);
    return FTransformator.get();
}

TModelUnit TCustomContainer::FlatUnit() const
{
    return FComposition ? FComposition->SourceUnit() : muUnknown;
}

TModelUnit TCustomContainer::DistanceUnit() const
{
    return FComposition ? FComposition->DistanceUnit() : muUnknown;
}

TModelUnit TCustomContainer::SquareUnit() const
{
    return FComposition ? FComposition->SquareUnit() : muUnknown;
}

// The block extent is updated before OnScaleChange, so its listeners see the new state. The active
// mode is read and told last, after the simulated mouse move, whose handlers may have changed it.
void TCustomContainer::ViewChanged()
{
    UpdateBlockExtent();
    if (FEvents.OnScaleChange)
        FEvents.OnScaleChange(*this);
    // What follows the cursor (the status coordinates, a rubber band, the
    // cross-hair, the hint) follows the new view at once, not at the next
    // move of the mouse. A view off the screen has no cursor over it.
    if (viewport()->isVisible()) {
        const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
        if (viewport()->rect().contains(at)) {
            FLastMousePos = {at.x(), at.y()};
            // A simulated move with an empty shift state: held keys and buttons are not reported.
            MouseMove(0, at.x(), at.y());
        }
    }
    if (FActiveMode)
        FActiveMode->Navigate();
}

// ---- extents ------------------------------------------------------------------

TFlatRect TCustomContainer::FullExtent()
{
    TFlatRect extent = FComposition ? FComposition->FullFlatExtent() : EmptyFlatRect;
    // The event receives the extent by reference and may replace it, also when no document is
    // attached and it starts out empty.
    if (FEvents.OnGetFullExtent)
        FEvents.OnGetFullExtent(*this, extent);
    return extent;
}

TFlatRect TCustomContainer::VisibleFlatExtent()
{
    return CurrentTransformator(nullptr)->RectDeviceToFlat(ClientRect());
}

void TCustomContainer::SetVisibleFlatExtent(const TFlatRect& value)
{
    ZoomToRect(value, FScale->ScaleXY(), asNormal);
}

TFlatPoint TCustomContainer::VisibleFlatCenter()
{
    return FlatRectCenter(VisibleFlatExtent());
}

void TCustomContainer::SetVisibleFlatCenter(const TFlatPoint& value)
{
    ZoomToPoint(FScale->ViewScale(), FScale->ScaleXY(), value, asNormal);
}

TFlatRect TCustomContainer::ImageFlatExtent()
{
    TBitmap& content = Content();
    return CurrentTransformator(nullptr)->RectDeviceToFlat(
        {0, 0, content.Width(), content.Height()});
}

TRect TCustomContainer::ClientRect() const
{
    return {0, 0, ClientWidth(), ClientHeight()};
}

int TCustomContainer::ClientWidth() const
{
    return viewport()->width();
}

int TCustomContainer::ClientHeight() const
{
    return viewport()->height();
}

void TCustomContainer::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    // The colour fills the background, so that is erased; the extents stay the same, so the scroll
    // bars are left alone.
    RefreshContent(true, false);
}

// ---- automation -----------------------------------------------------------------

void TCustomContainer::SetModeApplicationAdapter(ComPtr<IContainerModeApplicationAdapter> value)
{
    FModeApplicationAdapter = std::move(value);
}

void TCustomContainer::SetPlaceModeApplicationAdapter(
    ComPtr<IContainerPlaceModeApplicationAdapter> value)
{
    FPlaceModeApplicationAdapter = std::move(value);
}

// ---- status -------------------------------------------------------------------

void TCustomContainer::StatusMessage(const std::string& message)
{
    if (FEvents.OnStatusMessage)
        FEvents.OnStatusMessage(*this, message);
}

// Reports length, offsets and direction in degrees. From (0, 0) to (3, 4) the length is 5, the
// offsets are 3 and 4 and the angle is about 53.1. Vertical lines are handled apart: straight up
// gives 90, straight down 270, and two equal points give 0.
void TCustomContainer::StatusDistances(const TModelPoint& pos1, const TModelPoint& pos2)
{
    const double dx = pos2.X - pos1.X;
    const double dy = pos2.Y - pos1.Y;
    const double length = std::hypot(dx, dy);
    double angle;
    if (dx != 0) {
        angle = std::atan2(dy, dx) * 180 / M_PI;
        // Coordinates that are not finite can make the angle NaN; the text then shows 0.
        if (!std::isfinite(angle))
            angle = 0;
    } else if (dy > 0) {
        angle = 90;
    } else if (dy < 0) {
        angle = 270;
    } else {
        angle = 0;
    }
    const TModelUnit from = FlatUnit();
    const TModelUnit to = DistanceUnit();
    StatusMessage(Format(SStatusDistances, FormatUnitValue(from, to, length),
                         FormatUnitValue(from, to, dx), FormatUnitValue(from, to, dy), angle));
}

// ---- hooks ------------------------------------------------------------------------

void TCustomContainer::UndoManagerStart(const std::string& caption)
{
    if (TUndoManager* manager = GetCurrentUndoManager())
        manager->Start(caption);
}

// Asks for the manager anew instead of remembering the one UndoManagerStart used, so the current
// manager must stay the same between the two calls.
void TCustomContainer::UndoManagerFinish()
{
    if (TUndoManager* manager = GetCurrentUndoManager())
        manager->Finish();
}

// A linear search for the nearest eligible point, with the tolerance tested only on the winner.
// For distances 5, 3 and 3 and a tolerance of 4 the result is 1: the comparison is strict, so the
// earlier of equal points wins.
int TCustomContainer::FindHotAdjustPointIndex(const void* layer,
                                              std::span<const TAdjustPoint> items,
                                              bool onlySelectable, const TModelPoint& modelPos)
{
    int best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const TAdjustPoint& item = items[i];
        if (item.PointType == atHidden || (onlySelectable && !item.Selectable))
            continue;
        const double d = std::hypot(item.Position.X - modelPos.X, item.Position.Y - modelPos.Y);
        if (best < 0 || d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    // The tolerance is taken at modelPos in model units, so it matches distances measured there. A
    // point exactly at the tolerance misses, and the negated comparison also turns down a NaN
    // distance.
    if (best < 0 || !(bestDistance < CurrentTransformator(layer)->DeltaModelPixels(modelPos)))
        return -1;
    return best;
}

bool TCustomContainer::EditRotatedText(const TSurfacePoint& Position, std::string& Text,
                                       double FontSize, double Angle,
                                       TPointTextPlacement TextPlacement, TColor BackgroundColor,
                                       int EditCursor)
{
    // Lives on the stack for the length of the edit. Should the view be destroyed meanwhile, its
    // destructor clears the repainter's back pointer.
    TTextEditRepainter repainter(viewport());
    AddEventHandler(&repainter);
    // The edit runs its own loop, in which the view may be destroyed: the
    // callbacks then find nothing to do, and nothing of the view is touched
    // after it.
    QPointer<TCustomContainer> alive(this);
    return ovl::EditRotatedText(
        viewport(), Canvas(), Position, EditCursor, 1, 0,
        [alive](int cursor) {
            if (!alive)
                return 0;
            // Swaps the forced cursor and returns the old one, the value the next callback needs
            // to restore it.
            const int previous = alive->ForceCursor();
            alive->SetForceCursor(cursor);
            return previous;
        },
        [alive](int previous) {
            if (alive)
                alive->SetForceCursor(previous);
        },
        [alive] {
            if (alive)
                alive->RefreshContent(true, true);
        },
        [alive] { return alive ? alive->VisibleFlatExtent() : TFlatRect{}; },
        BackgroundColor == -1 ? FColor : BackgroundColor, TextPlacement, Angle, FontSize, Text);
}

// ---- IContainer -----------------------------------------------------------------

void TCustomContainer::SetCursor(int cursor)
{
    FCursor = cursor;
    viewport()->setCursor(ScreenCursors().Cursor(cursor));
}

void TCustomContainer::SetPopupMenuImages(const TImageList* images)
{
    if (images == FPopupMenuImages)
        return;
    // The address of the member is the key of the registration, so the old list must be released
    // before the pointer is overwritten. The callback merely clears the pointer, because the list
    // is already being destroyed.
    if (FPopupMenuImages)
        FPopupMenuImages->RemoveFreeNotification(&FPopupMenuImages);
    FPopupMenuImages = images;
    if (FPopupMenuImages)
        FPopupMenuImages->FreeNotification(
            &FPopupMenuImages, [this](const TImageList*) { FPopupMenuImages = nullptr; });
}

} // namespace ovl
