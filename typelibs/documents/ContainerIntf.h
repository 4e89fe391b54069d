#pragma once
// The map view's automation interfaces: the view itself (ICustomContainer),
// its interaction modes (IContainerModeHandler), the host that runs a
// client's work on the GUI thread (IExecutableHost, IExecutable) and the
// application adapters that a program hands to its modes. Booleans travel as
// WordBool (bool here), handles of device contexts and windows as integers of
// the process's handle table, enumerations as their ordinals. A Reserved
// argument is ignored; layers are never passed (flat coordinates of the
// document).

#include "platform/automation/DispatchTable.h"
#include "typelibs/core/ContainsIntf.h"
#include "typelibs/core/GeometryIntf.h"
#include "typelibs/figures/ShapesIntf.h"
#include "typelibs/figures/SurfaceIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// Work a client hands to the GUI thread; a failing result is the caller's
/// error.
class IExecutable : public IUnknown {
public:
    static constexpr TGUID IID{
        0x600D000E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;

    /// Runs the work; Result: its answer.
    virtual ComResult<void> Execute(bool& Result) = 0;
};

/// Runs a client's IExecutable on the GUI thread.
class IExecutableHost : public IUnknown {
public:
    static constexpr TGUID IID{
        0x600D000F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IUnknown;

    /// Runs Executable on the GUI thread (directly when called there, else
    /// blocking the caller until it ran) and answers its result; false for
    /// null. A failure of Execute is the caller's error result.
    virtual ComResult<bool> ExecuteSynchronized(const ComPtr<IExecutable>& Executable) = 0;
};

/// What a program offers its modes (stored by the view, called by modes of
/// other subsystems; its members are theirs to define).
class IContainerModeApplicationAdapter : public IUnknown {
public:
    static constexpr TGUID IID{
        0x983A3970, 0xE181, 0x4438, {0xBA, 0x6C, 0x7F, 0xE0, 0xF0, 0x55, 0x8E, 0xBD}};
    using TParent = IUnknown;
};

/// The adapter of the placing modes.
class IContainerPlaceModeApplicationAdapter : public IContainerModeApplicationAdapter {
public:
    static constexpr TGUID IID{
        0x0C9AD409, 0x0116, 0x4892, {0xBD, 0xD3, 0x9C, 0xE3, 0xB3, 0x64, 0x76, 0x37}};
    using TParent = IContainerModeApplicationAdapter;
};

/// An interaction mode of a map view. Without its mode every member answers
/// a neutral value (-1 for group and index) and succeeds.
class IContainerModeHandler : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6004001A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> SubModeGroup() = 0;
    virtual ComResult<std::int32_t> SubModeIndex() = 0;
    /// The incoming values are the mode's starting values.
    virtual ComResult<void> GetModeDefinition(std::string& Caption, std::string& Description,
                                              std::string& Hint, std::int32_t& ImageIndex,
                                              bool& Enabled, std::int32_t& ShortCut) = 0;
    virtual ComResult<std::int32_t> SubModeGroupNumber() = 0;
    virtual ComResult<void> GetSubModeGroupDefinition(std::int32_t SubModeGroup,
                                                      std::string& GroupName,
                                                      std::int32_t& ItemNumber,
                                                      std::int32_t& ImageIndex) = 0;
    virtual ComResult<void> GetSubModeDefinition(std::int32_t SubModeGroup,
                                                 std::int32_t SubModeIndex, std::string& Caption,
                                                 std::int32_t& ImageIndex, bool& Enabled,
                                                 std::int32_t& ShortCut) = 0;
    virtual ComResult<bool> IsSubModeOwnerDraw() = 0;
    /// DC: a device-context handle of the process's table.
    virtual ComResult<void> DrawSubModeExample(std::int32_t SubModeGroup, std::int32_t SubModeIndex,
                                               std::int32_t DC, std::int32_t Left, std::int32_t Top,
                                               std::int32_t Right, std::int32_t Bottom) = 0;
    virtual ComResult<bool> HasSubModes() = 0;
    virtual ComResult<bool> IsActive() = 0;
    virtual ComResult<std::string> IdString() = 0;
    /// The client's events of a client-driven mode; null for other modes.
    virtual ComResult<ComPtr<IContainerModeEvents>> Handler() = 0;
};

/// The map view. Point and rectangle arguments are flat unless named
/// otherwise; a null one fails with "COM-объект недоступен". Tracking
/// members answer null when the user cancels or the shape type does not
/// fit. Once the view is gone every member does nothing and answers its
/// neutral value (GetViewScale 1).
class ICustomContainer : public IDispatch {
public:
    static constexpr TGUID IID{
        0x6004001C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Handles of the content bitmap's device context (the first two), the
    /// view's window and the window canvas's device context.
    virtual ComResult<std::int32_t> GetContentBitmap() = 0;
    virtual ComResult<std::int32_t> GetContentDC() = 0;
    virtual ComResult<std::int32_t> GetHandle() = 0;
    virtual ComResult<std::int32_t> GetDC() = 0;
    /// Pixels.
    virtual ComResult<std::int32_t> GetContentWidth() = 0;
    virtual ComResult<std::int32_t> GetContentHeight() = 0;
    /// Device pixels per flat unit.
    virtual ComResult<double> GetViewScale() = 0;
    virtual ComResult<void> SetViewScale(double Value) = 0;
    /// A change of the answer's coordinates moves the view while it lives.
    virtual ComResult<ComPtr<IFlatPoint>> GetViewOrigin() = 0;
    virtual ComResult<void> SetViewOrigin(const ComPtr<IFlatPoint>& Value) = 0;
    virtual ComResult<void> SetViewOriginByRef(const ComPtr<IFlatPoint>& Value) = 0;
    virtual ComResult<ComPtr<IFlatPoint>> TrackFlatPoint(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IModelPoint>> TrackModelPoint(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapeMultipoint>> TrackFlatMultipoint(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapeMultipoint>> TrackModelMultipoint(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatRectangle(std::int32_t InternalLineCountX,
                                                            std::int32_t InternalLineCountY,
                                                            std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackModelRectangle(std::int32_t ShapeType,
                                                                  std::int32_t InternalLineCountX,
                                                                  std::int32_t InternalLineCountY,
                                                                  std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatFillRectangle(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackModelFillRectangle(std::int32_t ShapeType,
                                                                     std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatFixedRect(const ComPtr<IFlatPoint>& Size,
                                                            bool Snap, std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>>
    TrackZoomRect(std::int32_t WidthAspect, std::int32_t HeightAspect, std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackZoomRectangle(std::int32_t Reserved) = 0;
    /// The bounding square of the tracked circle.
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatCircle(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackModelCircle(std::int32_t ShapeType,
                                                               std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatFillCircle(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackModelFillCircle(std::int32_t ShapeType,
                                                                  std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatEllipse(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackModelEllipse(std::int32_t ShapeType,
                                                                std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IFlatRect>> TrackFlatFillEllipse(std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackModelFillEllipse(std::int32_t ShapeType,
                                                                   std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackFlatSegment(std::int32_t ShapeType,
                                                               std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackModelSegment(std::int32_t ShapeType,
                                                                std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackFlatPolyline(std::int32_t ShapeType,
                                                                std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> TrackModelPolyline(std::int32_t ShapeType,
                                                                 std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackFlatPolygon(std::int32_t ShapeType,
                                                              std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackModelPolygon(std::int32_t ShapeType,
                                                               std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackFlatFillPolygon(std::int32_t ShapeType,
                                                                  std::int32_t Reserved) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> TrackModelFillPolygon(std::int32_t ShapeType,
                                                                   std::int32_t Reserved) = 0;
    virtual ComResult<void> TrackZoomIn() = 0;
    virtual ComResult<void> TrackZoomOut() = 0;
    virtual ComResult<void> MasterSelect() = 0;
    virtual ComResult<void> MasterPan() = 0;
    /// True when the pan ran to its end.
    virtual ComResult<bool> Pan() = 0;
    virtual ComResult<void> ZoomInCenter() = 0;
    virtual ComResult<void> ZoomOutCenter() = 0;
    virtual ComResult<void> ZoomToAll() = 0;
    virtual ComResult<void> ZoomToRect(const ComPtr<IFlatRect>& Rect) = 0;
    virtual ComResult<void> ZoomToScale(double Scale, double ScaleXY, bool Animated) = 0;
    virtual ComResult<void> ZoomToView(double Scale, double ScaleXY,
                                       const ComPtr<IFlatPoint>& ViewOrigin, bool Animated) = 0;
    virtual ComResult<void> ZoomToRectEx(const ComPtr<IFlatRect>& Rect, double ScaleXY,
                                         bool Animated) = 0;
    virtual ComResult<void> ZoomToPoint(double Scale, double ScaleXY,
                                        const ComPtr<IFlatPoint>& Point, bool Animated) = 0;
    /// Direction: TPanDirection (0 up ... 7 up-left, 8 none).
    virtual ComResult<void> PanTo(std::int32_t Direction, bool LargeStep) = 0;
    /// Point: a device point; true when the view moved.
    virtual ComResult<bool> PanToPoint(const ComPtr<IPoint>& Point) = 0;
    virtual ComResult<void> PrintView(const std::string& Title) = 0;
    virtual ComResult<void> DisableRefresh() = 0;
    virtual ComResult<void> EnableRefresh() = 0;
    virtual ComResult<void> UpdateContentAll() = 0;
    virtual ComResult<void> UpdateCursor() = 0;
    /// Does nothing (there is no mouse capture to query).
    virtual ComResult<void> QueryMouseCapture() = 0;
    virtual ComResult<void> SaveCurrentView() = 0;
    virtual ComResult<void> RestoreLastView() = 0;
    /// 0 / null when no view is saved.
    virtual ComResult<double> GetLastViewScale() = 0;
    virtual ComResult<ComPtr<IModelPoint>> GetLastViewOrigin() = 0;
    virtual ComResult<void> UpdateScrollBars() = 0;
    virtual ComResult<ComPtr<ICustomContainer>> GetMasterContainer() = 0;
    /// A view of this program, else (null or foreign) no master.
    virtual ComResult<void> SetMasterContainer(const ComPtr<ICustomContainer>& Value) = 0;
    virtual ComResult<void> SetMasterContainerByRef(const ComPtr<ICustomContainer>& Value) = 0;
    /// Client pixels.
    virtual ComResult<std::int32_t> GetWidth() = 0;
    virtual ComResult<std::int32_t> GetHeight() = 0;
    virtual ComResult<ComPtr<IFlatPoint>> GetVisibleCenter() = 0;
    virtual ComResult<void> SetVisibleCenter(const ComPtr<IFlatPoint>& Value) = 0;
    virtual ComResult<void> SetVisibleCenterByRef(const ComPtr<IFlatPoint>& Value) = 0;
    virtual ComResult<void> CheckBoundsInView(const ComPtr<IFlatRect>& Rect, bool Animated) = 0;
    /// A cursor index (0: none forced); a write keeps the low 16 bits.
    virtual ComResult<std::int32_t> GetForceCursor() = 0;
    virtual ComResult<void> SetForceCursor(std::int32_t Value) = 0;
    virtual ComResult<ComPtr<IContainerSurface>> GetContentModelSurface() = 0;
    virtual ComResult<ComPtr<IContainerSurface>> GetContentDeviceSurface() = 0;
    virtual ComResult<ComPtr<IContainerSurface>> GetScreenModelSurface() = 0;
    virtual ComResult<ComPtr<IContainerSurface>> GetScreenDeviceSurface() = 0;
    virtual ComResult<ComPtr<IContainerSurface>> GetMemoryModelSurface() = 0;
    virtual ComResult<ComPtr<IContainerSurface>> GetMemoryDeviceSurface() = 0;
    /// Only once the content is complete.
    virtual ComResult<void> Invalidate() = 0;
    virtual ComResult<void> Repaint() = 0;
    virtual ComResult<ComPtr<IContainerModeHandler>> GetActiveMode() = 0;
    /// Only a mode handler of this program's views; others and null are
    /// ignored.
    virtual ComResult<void> SetActiveMode(const ComPtr<IContainerModeHandler>& Value) = 0;
    virtual ComResult<void> SetActiveModeByRef(const ComPtr<IContainerModeHandler>& Value) = 0;
    virtual ComResult<void> SelectModeDirect(const ComPtr<IContainerModeHandler>& Mode,
                                             std::int32_t SubModeGroup,
                                             std::int32_t SubModeIndex) = 0;
    /// Name: the mode's class name without its first letter, in any case.
    virtual ComResult<void> SelectModeByName(const std::string& Name, std::int32_t SubModeGroup,
                                             std::int32_t SubModeIndex) = 0;
    virtual ComResult<std::int32_t> GetRegisteredModeCount() = 0;
    /// Index from 0; one outside the list fails.
    virtual ComResult<ComPtr<IContainerModeHandler>> GetRegisteredMode(std::int32_t Index) = 0;
    /// A new mode driven by Events; null for null Events.
    virtual ComResult<ComPtr<IContainerModeHandler>>
    RegisterModeCOM(const ComPtr<IContainerModeEvents>& Events) = 0;
    virtual ComResult<ComPtr<IFlatRect>> GetImageExtent() = 0;
    virtual ComResult<void> RefreshContent(bool EraseBackground) = 0;
    virtual ComResult<ComPtr<IFlatRect>> GetVisibleExtent() = 0;
    virtual ComResult<void> SetVisibleExtent(const ComPtr<IFlatRect>& Value) = 0;
    virtual ComResult<void> SetVisibleExtentByRef(const ComPtr<IFlatRect>& Value) = 0;
    /// TMultipointTracker (0 none ... 9).
    virtual ComResult<std::int32_t> GetMultipointTracker() = 0;
    virtual ComResult<void> SetMultipointTracker(std::int32_t Value) = 0;
    /// TTrackStopMode (0 none, 1 double click, 2 right click).
    virtual ComResult<std::int32_t> GetTrackStopMode() = 0;
    virtual ComResult<void> SetTrackStopMode(std::int32_t Value) = 0;
    /// True: both scroll bars; false: none.
    virtual ComResult<void> SetScrollBars(bool Value) = 0;
    virtual ComResult<bool> GetScrollBars() = 0;
    /// TBorderStyle (0 none, 1 single).
    virtual ComResult<void> SetBorderStyle(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetBorderStyle() = 0;
    virtual ComResult<void> SetScrollTracking(bool Value) = 0;
    virtual ComResult<bool> GetScrollTracking() = 0;
    virtual ComResult<void> FlashDevicePoint(std::int32_t X, std::int32_t Y) = 0;
    virtual ComResult<void> FlashFlatPoint(double X, double Y) = 0;
    virtual ComResult<void> FlashModelPoint(double X, double Y, std::int32_t Reserved) = 0;
    /// Points: alternating X and Y; the points are joined in pairs.
    virtual ComResult<void> FlashDevicePoints(const Variant& Points) = 0;
    virtual ComResult<void> FlashFlatPoints(const Variant& Points) = 0;
    virtual ComResult<void> FlashModelPoints(const Variant& Points, std::int32_t Reserved) = 0;
    virtual ComResult<void> HighlightDevicePoint(std::int32_t X, std::int32_t Y) = 0;
    virtual ComResult<void> HighlightFlatPoint(double X, double Y) = 0;
    virtual ComResult<void> HighlightModelPoint(double X, double Y, std::int32_t Reserved) = 0;
    virtual ComResult<void> LockRefresh() = 0;
    virtual ComResult<void> UnlockRefresh() = 0;
    virtual ComResult<void> SetShowGrid(bool Value) = 0;
    virtual ComResult<bool> GetShowGrid() = 0;
    /// Flat units.
    virtual ComResult<void> SetGridSizeX(double Value) = 0;
    virtual ComResult<double> GetGridSizeX() = 0;
    virtual ComResult<double> GetUsedGridSizeX() = 0;
    virtual ComResult<void> SetGridSizeY(double Value) = 0;
    virtual ComResult<double> GetGridSizeY() = 0;
    virtual ComResult<double> GetUsedGridSizeY() = 0;
    /// TContainerGridType (0 dots beneath ... 9 squares above); a write
    /// keeps the low byte.
    virtual ComResult<void> SetGridType(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetGridType() = 0;
    virtual ComResult<std::int32_t> GetUsedGridType() = 0;
    /// A COLORREF.
    virtual ComResult<void> SetGridColor(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetGridColor() = 0;
    virtual ComResult<std::int32_t> GetUsedGridColor() = 0;
};

} // namespace ovl
