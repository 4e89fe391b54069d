#pragma once
// A renderer draws the figures of one figure definition id (DefId) of a
// vector layer, may keep a data block of its own per figure, offers its
// legend rows and stores its settings. The base class draws plain default
// symbols; descendants that draw labels expose the label box of a figure
// with adjust points that the user drags to move, resize or turn it.

#include "base/MenuVerb.h"
#include "controls/inspector/PropertyControlRows.h"
#include "documents/renderers/RendererClass.h"
#include "figures/UpdatableObject.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Types.h"
#include "records/GeometryRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TMapView;
class TFigure;
class TProperties;
class TProperty;
class TPropertyStream;
class TRenderers;
class TStream;
class TVectorLayer;

/// The label manipulations a renderer allows (a bit set kept in one byte).
enum TRendererAdjustPointType : std::uint8_t {
    raMove = 1,
    raSize = 2,
    raRotate = 4,
    raDx = 8,
    raDy = 16,
};
using TRendererAdjustPointTypes = std::uint8_t;

/// The object name of the per-figure data in version errors.
inline constexpr const char* SRendererDataObject = "Данные визуализатора";
/// A renderer copied or assigned while it belongs to no layer of a
/// composition: its settings are written in the composition's formats.
inline constexpr const char* SRendererWithoutLayer =
    "Визуализатор не принадлежит слою композиции: его настройки нельзя скопировать";

class TRenderer : public TOwnedObject {
public:
    /// AOwner (may be nullptr) owns the renderer and outlives it.
    explicit TRenderer(TRenderers* AOwner);
    ~TRenderer() override;
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    static TRendererClass StaticClass();
    /// The class of the object; every descendant answers its own.
    virtual TRendererClass ClassType() const { return StaticClass(); }

    // -- Inputs of a paint, set by the painting layer (none owned) -----------------
    // A layer lends them for one slice of its drawing (TRendererPaintScope,
    // through its TLayerPaintContext): between slices a renderer holds none,
    // so views drawing the same layer in turn never draw on each other.

    /// The canvas and transformator of the paint under way; nullptr outside
    /// a slice.
    void SetPaintInputs(TCanvas* ACanvas, TCoordinateTransformator* ATransformator)
    {
        FCanvas = ACanvas;
        FTransformator = ATransformator;
    }
    /// The device points of the figure about to be drawn: PointNumber
    /// points in PartNumber parts of PartCounts points each.
    void SetDeviceFigure(const TPoint* Points, int PointNumber, const int* PartCounts,
                         int PartNumber)
    {
        FDevicePoints = Points;
        FDevicePointNumber = PointNumber;
        FDevicePartCounts = PartCounts;
        FDevicePartNumber = PartNumber;
    }
    TCanvas* Canvas() const { return FCanvas; }
    TCoordinateTransformator* Transformator() const { return FTransformator; }
    const TPoint* DevicePoints() const { return FDevicePoints; }
    int DevicePointNumber() const { return FDevicePointNumber; }
    const int* DevicePartCounts() const { return FDevicePartCounts; }
    int DevicePartNumber() const { return FDevicePartNumber; }
    /// Whether the figure being drawn is selected.
    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }

    // -- Settings ----------------------------------------------------------------------

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    virtual bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    /// Whether the legend row is expanded.
    bool WithLegend() const { return FWithLegend; }
    void SetWithLegend(bool value) { FWithLegend = value; }
    /// Draw only between MinDrawScale and MaxDrawScale.
    bool ScaleCheck() const { return FScaleCheck; }
    void SetScaleCheck(bool value) { FScaleCheck = value; }
    double MinDrawScale() const { return FMinDrawScale; }
    void SetMinDrawScale(double value) { FMinDrawScale = value; }
    double MaxDrawScale() const { return FMaxDrawScale; }
    void SetMaxDrawScale(double value) { FMaxDrawScale = value; }
    /// Size factor of the drawn symbols (1: as designed).
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double value) { FScaleFactor = value; }
    /// Settings changed since they were saved.
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    TRendererAdjustPointTypes PossibleAdjustPointKinds() const { return FPossibleAdjustPointKinds; }
    /// Sets the label manipulations allowed (a descendant's choice; none here).
    virtual void SetPossibleAdjustPointKinds() { FPossibleAdjustPointKinds = 0; }
    /// Index of the point of a multipoint that the last hit test found.
    int CurrentFigureNumber() const { return FCurrentFigureNumber; }

    // -- Owner ---------------------------------------------------------------------------

    TRenderers* Owner() const { return FOwner; }
    /// The owner's layer; nullptr without owner.
    TVectorLayer* GetLayer() const;
    /// The owner's DefId; -1 without owner.
    int GetDefId() const;
    /// The owner's shape type code; 0 without owner.
    std::uint8_t OwnerShapeType() const;
    /// Position in the owner's list; -1 without owner.
    int GetIndex() const;
    /// Moves the renderer to Value in its owner's list; nothing without owner.
    void SetIndex(int Value);
    /// The class's image for the owner's shape type.
    TImageIndex GetImageIndex() const;
    /// The renderer's automation twins, told when it goes.
    TTwinSlot& ComSlot() { return FCom; }

    // -- Per-figure data ------------------------------------------------------------------

    /// Bytes of the renderer's data per figure (0: none).
    int DataSize() const { return FDataSize; }
    /// Offset of the data in a figure's user-data block.
    int DataOffset() const { return FDataOffset; }
    void SetDataOffset(int value) { FDataOffset = value; }
    /// Offset used instead of DataOffset for the figures of DefId.
    void SetTypedDataOffset(int DefId, int Offset) { FTypedDataOffsets[DefId] = Offset; }
    bool ValidFigureData() const { return FValidFigureData; }
    void SetValidFigureData(bool value) { FValidFigureData = value; }
    /// The figure's DataSize bytes: inside the layer's user-data block of the
    /// figure, or a zeroed block of the renderer's own when the layer keeps
    /// none for it (kept until the renderer goes). nullptr when DataSize is 0
    /// and the layer keeps no block.
    void* GetFigureData(TFigure* Figure);
    /// Computes the data of the listed figures (all of the DefId with
    /// InitAllFigures); true when done. Nothing here.
    virtual bool InitFiguresData(const std::vector<TFigure*>& /*Figures*/, bool /*InitAllFigures*/)
    {
        return false;
    }
    /// InitFiguresData of the one figure.
    bool InitFigureData(TFigure* Figure);
    void InvalidateFigureData() { FValidFigureData = false; }
    /// Computes the data of all figures of the DefId when they are not
    /// valid. A computation that fails leaves them invalid (the layer still
    /// draws). The canvas of the paint keeps its clip region.
    void NeedFigureData();
    /// Version 1, then DataSize bytes per figure in list order.
    virtual void SaveDataToStream(TStream& S, const std::vector<TFigure*>& Figures);
    /// Reads what SaveDataToStream wrote for the same list in the same order;
    /// a newer version raises EVersionMismatch. The data become valid.
    virtual void LoadDataFromStream(TStream& S, const std::vector<TFigure*>& Figures);

    // -- Drawing ---------------------------------------------------------------------------

    /// Device pixels around a figure that the drawing covers.
    virtual double GetDrawSlack() { return 0; }
    /// Before the figures of one paint: the pen and brush of the shape type.
    virtual void RenderStart();
    virtual void RenderFinish() {}
    /// One pixel at the first device point: red, or the flash colour.
    virtual void RenderPoint(TFigure* Point);
    /// The device parts as polygons: grey, or the flash colour.
    virtual void RenderPolygon(TFigure* Polygon);
    /// The device parts as polylines: blue, or the flash colour.
    virtual void RenderPolyline(TFigure* Polyline);
    /// One pixel per device point: green, or the flash colour.
    virtual void RenderMultipoint(TFigure* Multipoint, const TModelRect* Bounds);

    // -- Legend -----------------------------------------------------------------------------

    /// The renderer's rows in Properties: a check box of its visibility,
    /// named by its caption, and the rows of LegendBuild below it. A double
    /// click on either row edits the renderer.
    void GetLegendProperties(TCanvas* ACanvas, TProperties& Properties, TVectorLayer* Layer,
                             bool RendererHidden);
    /// Adds the legend picture rows under the check box: one owner-painted
    /// row of LegendSize's height painted by LegendPaint.
    virtual void LegendBuild(TCanvas* ACanvas, TProperties& Properties, TVectorLayer* Layer,
                             bool RendererHidden);
    /// Applies an edited legend row of the renderer's own; false here.
    virtual bool SetLegendProperty(TProperty* /*Prop*/) { return false; }
    /// Paints the legend picture in Rect; nothing here.
    virtual void LegendPaint(TCanvas& /*ACanvas*/, TRect& /*Rect*/, bool /*Enabled*/) {}
    /// The size of the legend picture in pixels (100 x 15 here).
    virtual void LegendSize(TCanvas* ACanvas, int& Width, int& Height);
    /// Runs the editor registered for the class or its nearest ancestor;
    /// false when there is none.
    bool EditProperties(int NodeTagEx, TMapView* AContainer);
    /// Unchecked or checked by the visibility.
    virtual TCheckBoxState GetVisibleState() const
    {
        return GetVisible() ? cbChecked : cbUnchecked;
    }
    /// The code reported through automation.
    virtual int GetRendererCode() const { return 0; }

    // -- Label boxes and adjust points --------------------------------------------------------

    /// The allowed manipulations for Figure.
    virtual TRendererAdjustPointTypes GetFigureAdjustPointKinds(TFigure* /*Figure*/)
    {
        return FPossibleAdjustPointKinds;
    }
    bool CanEditRenderer() const { return FPossibleAdjustPointKinds != 0; }
    virtual int GetAdjustPointCount() { return 0; }
    /// 0..7 around the label box from its corner P3, 8 its centre; the
    /// undefined point without a box or for another number.
    virtual TModelPoint GetAdjustPointPos(TFigure* Figure, int Number);
    /// Applies a finished drag; nothing here.
    virtual void MoveAdjustPointTo(TMapView* /*Container*/, TFigure* /*Figure*/, int /*Number*/,
                                   double /*Adx*/, double /*Ady*/)
    {
    }
    virtual void DblClick(TMapView* /*Container*/, TFigure* /*Figure*/, int /*X*/, int /*Y*/) {}
    /// Where the label of Figure hangs: a point's position, a polygon's
    /// bounds centre, the current point of a multipoint, else the middle of
    /// the longest segment (undefined without one).
    virtual TModelPoint GetCenterPos(TFigure* AFigure, bool Moving);
    /// The four corners of Figure's label box; false when it has none.
    virtual bool GetTextVertices(TFigure* /*Figure*/, std::array<TModelPoint, 4>& /*Points*/)
    {
        return false;
    }
    /// The adjust point drawn filled; -1 for none.
    virtual int GetCenterPointNumder() { return -1; }
    TRendererAdjustPointTypes GetAdjustPointKind(TFigure* Figure, int Number);
    void DrawAdjustPoint(int Number, TCanvas& ACanvas, const TPoint& Pos,
                         TRendererAdjustPointTypes Kind, int BrushStyle);
    void DrawAdjustPoints(TCanvas& ACanvas, TFigure* Figure, int BrushStyle);
    /// The adjust point under Pos within DeltaModelPixels (model units): its
    /// number, -1 to move the whole label, -2 for none.
    int HotAdjustPoint(TFigure* Figure, const TModelPoint& Pos, double DeltaModelPixels);
    /// Draws the feedback of dragging point Number (-1: the whole label) by
    /// (dx, dy) model units on the container's canvas, not-xor, so that
    /// drawing it again erases it. A handle that gives no scale or turn
    /// (one on the label's centre) raises the silent EAbort.
    void MovingAdjustPointBy(TMapView& Container, TFigure* Figure, int Number, double dx,
                             double dy);
    /// Distance from Pos to the label box (0 inside); 1.7e308 without a box.
    double GetDistanceToRend(TFigure* Figure, const TModelPoint& Pos);
    /// The layer's figure whose label box is nearest to Pos within MaxShift.
    TFigure* GetFigureAtRendPos(const TModelPoint& Pos, double MaxShift);
    /// Remembers the multipoint's point nearest to Pos (0 for other shapes).
    void FindCurrentFigureNumber(TFigure* Figure, const TModelPoint& Pos);

    // -- Settings storage ------------------------------------------------------------------------

    virtual void SaveTo(TPropertyStream& Stream);
    virtual void LoadFrom(TPropertyStream& Stream);
    /// A renderer of the same class and settings owned by AOwner, with the
    /// data offset and the modified and valid-data flags copied.
    TRenderer* CreateCopy(TRenderers* AOwner);
    /// Takes Renderer's settings.
    void Assign(TRenderer& Renderer);

protected:
    /// Descendants with per-figure data set their size before any is asked.
    void SetDataSize(int value) { FDataSize = value; }
    void SetPossibleKinds(TRendererAdjustPointTypes value) { FPossibleAdjustPointKinds = value; }
    /// The eight adjust points 0..7 of a box.
    static std::array<TModelPoint, 8> BoxAdjustPoints(const std::array<TModelPoint, 4>& Box);

private:
    TRenderers* FOwner;
    std::string FCaption;
    bool FVisible = true;
    bool FSelected = false;
    bool FWithLegend = true;
    int FDevicePointNumber = 0;
    const TPoint* FDevicePoints = nullptr;
    int FDevicePartNumber = 0;
    const int* FDevicePartCounts = nullptr;
    TCanvas* FCanvas = nullptr;
    int FDataOffset = 0;
    bool FValidFigureData = false;
    bool FScaleCheck = false;
    double FMinDrawScale = 1e-6;
    double FMaxDrawScale = 1e6;
    bool FModified = true;
    TCoordinateTransformator* FTransformator = nullptr;
    double FScaleFactor = 1.0;
    int FCurrentFigureNumber = 0;
    int FDataSize = 0;
    std::map<int, int> FTypedDataOffsets;
    TRendererAdjustPointTypes FPossibleAdjustPointKinds = 0;
    /// Data of figures for which the layer keeps no block, one per figure.
    std::map<const TFigure*, std::vector<std::uint8_t>> FOwnData;
    TTwinSlot FCom;
};

} // namespace ovl
