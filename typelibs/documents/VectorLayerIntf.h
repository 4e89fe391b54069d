#pragma once
// The automation interface of a vector layer.

#include "typelibs/documents/CompositionLayerIntf.h"

namespace ovl {

class IDatasetLinks;
class IFigure;
class IHotLink;
class ILayerDataset;
class IMenuVerb;
class IModelPoint;
class IModelRect;
class IObjectCollection;

/// A layer of figures: the members of ICompositionLayer, then those of its
/// figures. A twin whose layer is gone answers nil, 0, -1 (DefID), "" and
/// False and ignores the rest. Container, layer and figure arguments count
/// only when they are twins of this program; any other counts as nil.
class IVectorLayer : public ICompositionLayer {
public:
    static constexpr TGUID IID{
        0x60040031, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ICompositionLayer;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<bool> HotLinkSupported() = 0;
    /// Runs the hot link of Figure's DefID with AttrValue over Container.
    virtual ComResult<void> HotLinkAction(const ComPtr<IDispatch>& Container,
                                          const ComPtr<IFigure>& Figure,
                                          const std::string& AttrValue) = 0;
    /// Whether a figure with a hot link lies at Pos (model units).
    virtual ComResult<bool> HotLinkExists(const ComPtr<IDispatch>& Container,
                                          const ComPtr<IModelPoint>& Pos) = 0;
    /// The hot link of DefID; nil without one.
    virtual ComResult<ComPtr<IHotLink>> HotLink(std::int32_t DefID) = 0;
    /// The first figure within Delta (model units) of Pos; nil for none.
    virtual ComResult<ComPtr<IFigure>> FigureAtPoint(const ComPtr<IModelPoint>& Pos,
                                                     double Delta) = 0;
    /// Every figure within Delta of Pos.
    virtual ComResult<ComPtr<IObjectCollection>> FiguresAtPoint(const ComPtr<IModelPoint>& Pos,
                                                                double Delta) = 0;
    /// The figures inside Rect when Inside, else those touching it.
    virtual ComResult<ComPtr<IObjectCollection>> FiguresAtRect(const ComPtr<IModelRect>& Rect,
                                                               bool Inside) = 0;
    /// The figures in a polygon twin's polygon (an empty list otherwise).
    virtual ComResult<ComPtr<IObjectCollection>> FiguresInPolygon(const ComPtr<IDispatch>& Polygon,
                                                                  bool OnlyInside) = 0;
    /// The figures a polyline twin's polyline crosses (an empty list
    /// otherwise).
    virtual ComResult<ComPtr<IObjectCollection>>
    FiguresAtPolyline(const ComPtr<IDispatch>& Polyline) = 0;
    /// The number of the figure's menu verbs; 0 without a user interface.
    virtual ComResult<std::int32_t> FigureVerbCount(const ComPtr<IFigure>& Figure) = 0;
    /// Verb VerbIndex of the figure at Pos (model units) in Container (a
    /// layered view twin); empty without a view or a user interface.
    virtual ComResult<ComPtr<IMenuVerb>> FigureVerb(const ComPtr<IFigure>& Figure,
                                                    const ComPtr<IDispatch>& Container,
                                                    std::int32_t VerbIndex,
                                                    const ComPtr<IModelPoint>& Pos) = 0;
    virtual ComResult<void> ExecuteFigureVerb(const ComPtr<IFigure>& Figure,
                                              const ComPtr<IDispatch>& Container,
                                              std::int32_t VerbIndex,
                                              const ComPtr<IModelPoint>& Pos) = 0;
    virtual ComResult<std::string> FigureDescription(const ComPtr<IFigure>& Figure) = 0;
    virtual ComResult<std::string> FigureName(const ComPtr<IFigure>& Figure) = 0;
    /// Whether the clipboard holds figures the layer takes; False when its
    /// user interface has no figure clipboard.
    virtual ComResult<bool> CanPaste() = 0;
    /// Copies the selected figures to the clipboard; fails without a figure
    /// clipboard and when the copy fails.
    virtual ComResult<void> Copy() = 0;
    /// Pastes the clipboard's figures through the document's first view;
    /// whether any came (False without a view); fails without a figure
    /// clipboard.
    virtual ComResult<bool> Paste() = 0;
    virtual ComResult<bool> SnapAllFigures() = 0;
    /// Pulls the figure's points onto the snap layers; whether any moved.
    virtual ComResult<bool> SnapFigure(const ComPtr<IFigure>& Figure) = 0;
    virtual ComResult<std::int32_t> SnapPointCount(const ComPtr<IFigure>& Figure) = 0;
    virtual ComResult<ComPtr<IModelPoint>> SnapPoint(const ComPtr<IFigure>& Figure,
                                                     std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> SnapSegmentCount(const ComPtr<IFigure>& Figure) = 0;
    /// The segment's end points (model units); left unchanged without a
    /// layer.
    virtual ComResult<void> SnapSegment(const ComPtr<IFigure>& Figure, std::int32_t Index,
                                        double& X1, double& Y1, double& X2, double& Y2) = 0;
    virtual ComResult<bool> SnapAfterDraw() = 0;
    virtual ComResult<void> SetSnapAfterDraw(bool Value) = 0;
    virtual ComResult<bool> SnapAfterEdit() = 0;
    virtual ComResult<void> SetSnapAfterEdit(bool Value) = 0;
    virtual ComResult<std::int32_t> SnapLayerCount() = 0;
    /// The page's layer with the sequence id of entry Index; nil when it
    /// has no twin.
    virtual ComResult<ComPtr<ICompositionLayer>> SnapLayer(std::int32_t Index) = 0;
    /// Appends the sequence id of a layer twin's layer (nil ignored).
    virtual ComResult<void> AddSnapLayer(const ComPtr<ICompositionLayer>& Layer) = 0;
    virtual ComResult<void> DeleteSnapLayer(std::int32_t Index) = 0;
    /// The layer's dataset links; nil without them.
    virtual ComResult<ComPtr<IDatasetLinks>> DatasetLinks() = 0;
    /// The dataset links of DefID; nil without them.
    virtual ComResult<ComPtr<IDatasetLinks>> DefIDDatasetLinks(std::int32_t DefID) = 0;
    /// The twin of DefID's browser items; nil without one.
    virtual ComResult<ComPtr<IDispatch>> BrowserItems(std::int32_t DefID) = 0;
    /// A new dataset of the layer's figures of DefID in Mode (0 to 3),
    /// opened, owned by its twin; nil when it cannot be opened.
    virtual ComResult<ComPtr<ILayerDataset>> CreateDataset(std::int32_t Mode, std::int32_t DefID,
                                                           bool NoLinks) = 0;
    /// Figure Index of DefID; nil outside the list.
    virtual ComResult<ComPtr<IFigure>> DefIDFigure(std::int32_t Index, std::int32_t DefID) = 0;
    virtual ComResult<std::int32_t> DefIDFigureCount(std::int32_t DefID) = 0;
    /// The number of figure definition ids (1 for a layer without groups).
    virtual ComResult<std::int32_t> DefIDCount() = 0;
    /// Definition id Index; -1 for every figure.
    virtual ComResult<std::int32_t> DefID(std::int32_t Index) = 0;
    /// Selects the figure twins of Figures (other items skipped); whether
    /// the layer needs a redraw.
    virtual ComResult<bool> SelectFigures(const ComPtr<IObjectCollection>& Figures) = 0;
    virtual ComResult<ComPtr<IObjectCollection>> SelectedFigures() = 0;
    virtual ComResult<ComPtr<IObjectCollection>> AllFigures() = 0;
    virtual ComResult<ComPtr<IObjectCollection>> DefIDFigures(std::int32_t DefID) = 0;
    /// Flashes the selected figures in the document's first view when it is
    /// an editing view; nothing otherwise.
    virtual ComResult<void> FlashSelected(bool CheckInView, std::int32_t FlashNumber) = 0;
    virtual ComResult<void> UnselectAll() = 0;
};

} // namespace ovl
