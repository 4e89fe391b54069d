#pragma once
// The twin of a vector layer: the members of every layer twin, then those
// of its figures, their snapping, datasets, selection, clipboard and
// flashing.

#include "documents/automation/CompositionLayerTwin.h"
#include "typelibs/documents/VectorLayerIntf.h"

#include <vector>

namespace ovl {

class IObjectCollection;
class TFigure;
class TFigureTwinBase;
class TVectorLayer;

/// "Недоступно для этого слоя": the layer's user interface offers no
/// figure clipboard.
inline constexpr const char* SVectorLayerMemberNotAvailable = "Недоступно для этого слоя";
/// The layer's user interface could not copy the selected figures.
inline constexpr const char* SFiguresNotCopied = "Не удалось скопировать фигуры в буфер обмена";

/// IVectorLayer over a vector layer, which it never owns.
class TCVectorLayer final : public TCCompositionLayerImpl<IVectorLayer> {
public:
    /// ALayer: the layer (may be null), linked, not owned.
    explicit TCVectorLayer(TVectorLayer* ALayer);

    /// The layer, nullptr once it is gone.
    TVectorLayer* VectorLayer() const;

    ComResult<bool> HotLinkSupported() override;
    ComResult<void> HotLinkAction(const ComPtr<IDispatch>& Container, const ComPtr<IFigure>& Figure,
                                  const std::string& AttrValue) override;
    ComResult<bool> HotLinkExists(const ComPtr<IDispatch>& Container,
                                  const ComPtr<IModelPoint>& Pos) override;
    ComResult<ComPtr<IHotLink>> HotLink(std::int32_t DefID) override;
    ComResult<ComPtr<IFigure>> FigureAtPoint(const ComPtr<IModelPoint>& Pos, double Delta) override;
    ComResult<ComPtr<IObjectCollection>> FiguresAtPoint(const ComPtr<IModelPoint>& Pos,
                                                        double Delta) override;
    ComResult<ComPtr<IObjectCollection>> FiguresAtRect(const ComPtr<IModelRect>& Rect,
                                                       bool Inside) override;
    ComResult<ComPtr<IObjectCollection>> FiguresInPolygon(const ComPtr<IDispatch>& Polygon,
                                                          bool OnlyInside) override;
    ComResult<ComPtr<IObjectCollection>>
    FiguresAtPolyline(const ComPtr<IDispatch>& Polyline) override;
    ComResult<std::int32_t> FigureVerbCount(const ComPtr<IFigure>& Figure) override;
    ComResult<ComPtr<IMenuVerb>> FigureVerb(const ComPtr<IFigure>& Figure,
                                            const ComPtr<IDispatch>& Container,
                                            std::int32_t VerbIndex,
                                            const ComPtr<IModelPoint>& Pos) override;
    ComResult<void> ExecuteFigureVerb(const ComPtr<IFigure>& Figure,
                                      const ComPtr<IDispatch>& Container, std::int32_t VerbIndex,
                                      const ComPtr<IModelPoint>& Pos) override;
    ComResult<std::string> FigureDescription(const ComPtr<IFigure>& Figure) override;
    ComResult<std::string> FigureName(const ComPtr<IFigure>& Figure) override;
    ComResult<bool> CanPaste() override;
    ComResult<void> Copy() override;
    ComResult<bool> Paste() override;
    ComResult<bool> SnapAllFigures() override;
    ComResult<bool> SnapFigure(const ComPtr<IFigure>& Figure) override;
    ComResult<std::int32_t> SnapPointCount(const ComPtr<IFigure>& Figure) override;
    ComResult<ComPtr<IModelPoint>> SnapPoint(const ComPtr<IFigure>& Figure,
                                             std::int32_t Index) override;
    ComResult<std::int32_t> SnapSegmentCount(const ComPtr<IFigure>& Figure) override;
    ComResult<void> SnapSegment(const ComPtr<IFigure>& Figure, std::int32_t Index, double& X1,
                                double& Y1, double& X2, double& Y2) override;
    ComResult<bool> SnapAfterDraw() override;
    ComResult<void> SetSnapAfterDraw(bool Value) override;
    ComResult<bool> SnapAfterEdit() override;
    ComResult<void> SetSnapAfterEdit(bool Value) override;
    ComResult<std::int32_t> SnapLayerCount() override;
    ComResult<ComPtr<ICompositionLayer>> SnapLayer(std::int32_t Index) override;
    ComResult<void> AddSnapLayer(const ComPtr<ICompositionLayer>& Layer) override;
    ComResult<void> DeleteSnapLayer(std::int32_t Index) override;
    ComResult<ComPtr<IDatasetLinks>> DatasetLinks() override;
    ComResult<ComPtr<IDatasetLinks>> DefIDDatasetLinks(std::int32_t DefID) override;
    ComResult<ComPtr<IDispatch>> BrowserItems(std::int32_t DefID) override;
    ComResult<ComPtr<ILayerDataset>> CreateDataset(std::int32_t Mode, std::int32_t DefID,
                                                   bool NoLinks) override;
    ComResult<ComPtr<IFigure>> DefIDFigure(std::int32_t Index, std::int32_t DefID) override;
    ComResult<std::int32_t> DefIDFigureCount(std::int32_t DefID) override;
    ComResult<std::int32_t> DefIDCount() override;
    ComResult<std::int32_t> DefID(std::int32_t Index) override;
    ComResult<bool> SelectFigures(const ComPtr<IObjectCollection>& Figures) override;
    ComResult<ComPtr<IObjectCollection>> SelectedFigures() override;
    ComResult<ComPtr<IObjectCollection>> AllFigures() override;
    ComResult<ComPtr<IObjectCollection>> DefIDFigures(std::int32_t DefID) override;
    ComResult<void> FlashSelected(bool CheckInView, std::int32_t FlashNumber) override;
    ComResult<void> UnselectAll() override;

private:
    /// The twin of Found (nil for none), the last one kept (see FLastFound).
    ComPtr<IFigure> TwinOfFound(TFigure* Found);
    /// The twin of Found, kept as the last one when it is a figure twin.
    ComPtr<IFigure> KeepTwinOf(TFigure& Found);
    /// fn(layer) as an automation result; `neutral` without a layer.
    template <class R, class F> ComResult<R> Get(R neutral, F&& fn) const noexcept;
    /// fn(layer); nothing without a layer.
    template <class F> ComResult<void> Put(F&& fn) const noexcept;
    /// Sets or clears one snap option.
    ComResult<void> SetSnapOption(std::uint8_t Option, bool Value);

    /// The twin FigureAtPoint answered last, kept for the next answer.
    ComPtr<IFigure> FLastFound;
    /// FLastFound as the figure twin it is, to ask for its figure.
    TFigureTwinBase* FLastFoundTwin = nullptr;
};

extern template class TCCompositionLayerImpl<IVectorLayer>;

/// The layer's own twin, made on the first request.
ComPtr<IVectorLayer> Com(TVectorLayer& Layer);
/// A read-only collection of the figures' twins, in order.
ComPtr<IObjectCollection> FigureCollection(const std::vector<TFigure*>& Figures);

} // namespace ovl
