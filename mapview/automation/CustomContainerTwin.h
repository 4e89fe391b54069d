#pragma once
// The automation twin of the map view: ICustomContainer, whose members
// forward to the view on the GUI thread, and IExecutableHost, which runs a
// client's work on the GUI thread for any thread. The view makes its twin on
// the first request (Com) and tells it when it goes; the twin then does
// nothing and answers neutral values (GetViewScale 1), while
// ExecuteSynchronized goes on working. Descendant views register a twin
// class of their own (RegisterContainerTwinClass), whose twin derives from
// TCCustomContainerImpl with its own interface.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/ContainerIntf.h"

#include <string>

namespace ovl {

class TCustomContainer;
class TProgramUnits;

/// Message of an ordinal outside its enumeration.
inline constexpr const char* SContainerBadOrdinal = "Значение вне перечисления";
/// Message of a registered mode's index outside the list.
inline constexpr const char* SContainerModeIndex = "Индекс списка вне допустимых пределов";
/// Message of a call the GUI thread could not be handed.
inline constexpr const char* SContainerNoGuiThread = "Главный поток программы не принял вызов";

/// What every map view twin answers whatever its interface: the view it
/// forwards to. Lets an argument be recognised as a view of this program.
class TContainerTwinLink {
public:
    /// The view, or null once it is gone.
    virtual TCustomContainer* CustomContainer() const = 0;

protected:
    TContainerTwinLink() = default;
    ~TContainerTwinLink() = default;
};

/// The members of ICustomContainer and IExecutableHost for a twin whose
/// interface I is ICustomContainer or derives from it. The twin never owns
/// its view.
template <class I>
class TCCustomContainerImpl : public TAutoImpl<TComAutoObject, I, IExecutableHost>,
                              public TContainerTwinLink {
public:
    /// AView: the view (may be null), linked, not owned.
    explicit TCCustomContainerImpl(TCustomContainer* AView);

    TCustomContainer* CustomContainer() const override { return FView.get(); }

    // IExecutableHost
    ComResult<bool> ExecuteSynchronized(const ComPtr<IExecutable>& Executable) override;

    // ICustomContainer
    ComResult<std::int32_t> GetContentBitmap() override;
    ComResult<std::int32_t> GetContentDC() override;
    ComResult<std::int32_t> GetHandle() override;
    ComResult<std::int32_t> GetDC() override;
    ComResult<std::int32_t> GetContentWidth() override;
    ComResult<std::int32_t> GetContentHeight() override;
    ComResult<double> GetViewScale() override;
    ComResult<void> SetViewScale(double Value) override;
    ComResult<ComPtr<IFlatPoint>> GetViewOrigin() override;
    ComResult<void> SetViewOrigin(const ComPtr<IFlatPoint>& Value) override;
    ComResult<void> SetViewOriginByRef(const ComPtr<IFlatPoint>& Value) override;
    ComResult<ComPtr<IFlatPoint>> TrackFlatPoint(std::int32_t Reserved) override;
    ComResult<ComPtr<IModelPoint>> TrackModelPoint(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapeMultipoint>> TrackFlatMultipoint(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapeMultipoint>> TrackModelMultipoint(std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatRectangle(std::int32_t InternalLineCountX,
                                                    std::int32_t InternalLineCountY,
                                                    std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackModelRectangle(std::int32_t ShapeType,
                                                          std::int32_t InternalLineCountX,
                                                          std::int32_t InternalLineCountY,
                                                          std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatFillRectangle(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackModelFillRectangle(std::int32_t ShapeType,
                                                             std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatFixedRect(const ComPtr<IFlatPoint>& Size, bool Snap,
                                                    std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackZoomRect(std::int32_t WidthAspect, std::int32_t HeightAspect,
                                               std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackZoomRectangle(std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatCircle(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackModelCircle(std::int32_t ShapeType,
                                                       std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatFillCircle(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackModelFillCircle(std::int32_t ShapeType,
                                                          std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatEllipse(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackModelEllipse(std::int32_t ShapeType,
                                                        std::int32_t Reserved) override;
    ComResult<ComPtr<IFlatRect>> TrackFlatFillEllipse(std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackModelFillEllipse(std::int32_t ShapeType,
                                                           std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackFlatSegment(std::int32_t ShapeType,
                                                       std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackModelSegment(std::int32_t ShapeType,
                                                        std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackFlatPolyline(std::int32_t ShapeType,
                                                        std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolyline>> TrackModelPolyline(std::int32_t ShapeType,
                                                         std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackFlatPolygon(std::int32_t ShapeType,
                                                      std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackModelPolygon(std::int32_t ShapeType,
                                                       std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackFlatFillPolygon(std::int32_t ShapeType,
                                                          std::int32_t Reserved) override;
    ComResult<ComPtr<IShapePolygon>> TrackModelFillPolygon(std::int32_t ShapeType,
                                                           std::int32_t Reserved) override;
    ComResult<void> TrackZoomIn() override;
    ComResult<void> TrackZoomOut() override;
    ComResult<void> MasterSelect() override;
    ComResult<void> MasterPan() override;
    ComResult<bool> Pan() override;
    ComResult<void> ZoomInCenter() override;
    ComResult<void> ZoomOutCenter() override;
    ComResult<void> ZoomToAll() override;
    ComResult<void> ZoomToRect(const ComPtr<IFlatRect>& Rect) override;
    ComResult<void> ZoomToScale(double Scale, double ScaleXY, bool Animated) override;
    ComResult<void> ZoomToView(double Scale, double ScaleXY, const ComPtr<IFlatPoint>& ViewOrigin,
                               bool Animated) override;
    ComResult<void> ZoomToRectEx(const ComPtr<IFlatRect>& Rect, double ScaleXY,
                                 bool Animated) override;
    ComResult<void> ZoomToPoint(double Scale, double ScaleXY, const ComPtr<IFlatPoint>& Point,
                                bool Animated) override;
    ComResult<void> PanTo(std::int32_t Direction, bool LargeStep) override;
    ComResult<bool> PanToPoint(const ComPtr<IPoint>& Point) override;
    ComResult<void> PrintView(const std::string& Title) override;
    ComResult<void> DisableRefresh() override;
    ComResult<void> EnableRefresh() override;
    ComResult<void> UpdateContentAll() override;
    ComResult<void> UpdateCursor() override;
    ComResult<void> QueryMouseCapture() override;
    ComResult<void> SaveCurrentView() override;
    ComResult<void> RestoreLastView() override;
    ComResult<double> GetLastViewScale() override;
    ComResult<ComPtr<IModelPoint>> GetLastViewOrigin() override;
    ComResult<void> UpdateScrollBars() override;
    ComResult<ComPtr<ICustomContainer>> GetMasterContainer() override;
    ComResult<void> SetMasterContainer(const ComPtr<ICustomContainer>& Value) override;
    ComResult<void> SetMasterContainerByRef(const ComPtr<ICustomContainer>& Value) override;
    ComResult<std::int32_t> GetWidth() override;
    ComResult<std::int32_t> GetHeight() override;
    ComResult<ComPtr<IFlatPoint>> GetVisibleCenter() override;
    ComResult<void> SetVisibleCenter(const ComPtr<IFlatPoint>& Value) override;
    ComResult<void> SetVisibleCenterByRef(const ComPtr<IFlatPoint>& Value) override;
    ComResult<void> CheckBoundsInView(const ComPtr<IFlatRect>& Rect, bool Animated) override;
    ComResult<std::int32_t> GetForceCursor() override;
    ComResult<void> SetForceCursor(std::int32_t Value) override;
    ComResult<ComPtr<IContainerSurface>> GetContentModelSurface() override;
    ComResult<ComPtr<IContainerSurface>> GetContentDeviceSurface() override;
    ComResult<ComPtr<IContainerSurface>> GetScreenModelSurface() override;
    ComResult<ComPtr<IContainerSurface>> GetScreenDeviceSurface() override;
    ComResult<ComPtr<IContainerSurface>> GetMemoryModelSurface() override;
    ComResult<ComPtr<IContainerSurface>> GetMemoryDeviceSurface() override;
    ComResult<void> Invalidate() override;
    ComResult<void> Repaint() override;
    ComResult<ComPtr<IContainerModeHandler>> GetActiveMode() override;
    ComResult<void> SetActiveMode(const ComPtr<IContainerModeHandler>& Value) override;
    ComResult<void> SetActiveModeByRef(const ComPtr<IContainerModeHandler>& Value) override;
    ComResult<void> SelectModeDirect(const ComPtr<IContainerModeHandler>& Mode,
                                     std::int32_t SubModeGroup, std::int32_t SubModeIndex) override;
    ComResult<void> SelectModeByName(const std::string& Name, std::int32_t SubModeGroup,
                                     std::int32_t SubModeIndex) override;
    ComResult<std::int32_t> GetRegisteredModeCount() override;
    ComResult<ComPtr<IContainerModeHandler>> GetRegisteredMode(std::int32_t Index) override;
    ComResult<ComPtr<IContainerModeHandler>>
    RegisterModeCOM(const ComPtr<IContainerModeEvents>& Events) override;
    ComResult<ComPtr<IFlatRect>> GetImageExtent() override;
    ComResult<void> RefreshContent(bool EraseBackground) override;
    ComResult<ComPtr<IFlatRect>> GetVisibleExtent() override;
    ComResult<void> SetVisibleExtent(const ComPtr<IFlatRect>& Value) override;
    ComResult<void> SetVisibleExtentByRef(const ComPtr<IFlatRect>& Value) override;
    ComResult<std::int32_t> GetMultipointTracker() override;
    ComResult<void> SetMultipointTracker(std::int32_t Value) override;
    ComResult<std::int32_t> GetTrackStopMode() override;
    ComResult<void> SetTrackStopMode(std::int32_t Value) override;
    ComResult<void> SetScrollBars(bool Value) override;
    ComResult<bool> GetScrollBars() override;
    ComResult<void> SetBorderStyle(std::int32_t Value) override;
    ComResult<std::int32_t> GetBorderStyle() override;
    ComResult<void> SetScrollTracking(bool Value) override;
    ComResult<bool> GetScrollTracking() override;
    ComResult<void> FlashDevicePoint(std::int32_t X, std::int32_t Y) override;
    ComResult<void> FlashFlatPoint(double X, double Y) override;
    ComResult<void> FlashModelPoint(double X, double Y, std::int32_t Reserved) override;
    ComResult<void> FlashDevicePoints(const Variant& Points) override;
    ComResult<void> FlashFlatPoints(const Variant& Points) override;
    ComResult<void> FlashModelPoints(const Variant& Points, std::int32_t Reserved) override;
    ComResult<void> HighlightDevicePoint(std::int32_t X, std::int32_t Y) override;
    ComResult<void> HighlightFlatPoint(double X, double Y) override;
    ComResult<void> HighlightModelPoint(double X, double Y, std::int32_t Reserved) override;
    ComResult<void> LockRefresh() override;
    ComResult<void> UnlockRefresh() override;
    ComResult<void> SetShowGrid(bool Value) override;
    ComResult<bool> GetShowGrid() override;
    ComResult<void> SetGridSizeX(double Value) override;
    ComResult<double> GetGridSizeX() override;
    ComResult<double> GetUsedGridSizeX() override;
    ComResult<void> SetGridSizeY(double Value) override;
    ComResult<double> GetGridSizeY() override;
    ComResult<double> GetUsedGridSizeY() override;
    ComResult<void> SetGridType(std::int32_t Value) override;
    ComResult<std::int32_t> GetGridType() override;
    ComResult<std::int32_t> GetUsedGridType() override;
    ComResult<void> SetGridColor(std::int32_t Value) override;
    ComResult<std::int32_t> GetGridColor() override;
    ComResult<std::int32_t> GetUsedGridColor() override;

protected:
    /// Runs a track of the view; the user's cancel and every other failure
    /// give null, as does a shape of another interface than R's.
    template <class R, class F> ComResult<ComPtr<R>> Track(F&& track);
    /// Track of a shape by the view's Method (shape type, layer): the
    /// client's ShapeType is checked first, and a type outside a byte gives
    /// null as a cancel does.
    template <class R, class TMethod>
    ComResult<ComPtr<R>> TrackShape(TMethod Method, std::int32_t ShapeType);
    /// Track of a flat rectangle or circle by the view's Method (layer
    /// only), answered as a rectangle (a circle's bounding square).
    template <class TMethod> ComResult<ComPtr<IFlatRect>> TrackFlatRect(TMethod Method);
    /// An interactive zoom by the view's Method, showing Cursor for its
    /// duration.
    ComResult<void> TrackZoom(int Cursor, void (TCustomContainer::*Method)());

    TTwinRef<TCustomContainer> FView{*this};
};

/// The twin of map views that register none of their own.
class TCCustomContainer final : public TCCustomContainerImpl<ICustomContainer> {
public:
    using TCCustomContainerImpl::TCCustomContainerImpl;
};

extern template class TCCustomContainerImpl<ICustomContainer>;

/// Makes a twin of a view (linked, not owned) of one twin class.
using TContainerTwinClass = ComPtr<ICustomContainer> (*)(TCustomContainer* AView);

/// Registers the twin class of the views whose ClassName() is ViewClassName
/// in the running program (GUI thread only); nothing for a null twin class.
/// Raises EUnitNotStarted when no program has the "ContainerTwins" unit.
void RegisterContainerTwinClass(const std::string& ViewClassName, TContainerTwinClass TwinClass);
/// The twin class the running program registered for the view's class;
/// TCCustomContainer's when none is.
TContainerTwinClass GetComClass(const TCustomContainer& View);
/// Adds the unit "ContainerTwins", which gives the program its registry of
/// view twin classes; the units that register them come after it.
void AddContainerTwinsUnit(TProgramUnits& Program);
/// The view's own twin, made on the first request.
ComPtr<ICustomContainer> Com(TCustomContainer& View);
/// The view behind a map view twin of this program; null for a foreign
/// object, for null and once the view is gone (an object test, not a query).
TCustomContainer* ContainerOfIntf(const ComPtr<ICustomContainer>& Intf);

} // namespace ovl
