#pragma once
// The twin of a vector layer's dataset: the members of a dataset's twin,
// then those of the layer's figures.

#include "databases/automation/DatasetTwin.h"
#include "typelibs/documents/LayerDatasetIntf.h"

namespace ovl {

class TLayerDataset;

/// ILayerDataset over a layer dataset, owning it only when it was made
/// for the twin (CreateLayerDatasetTwin, a layer's CreateDataset).
class TCLayerDataset final : public TCDatasetImpl<ILayerDataset> {
public:
    /// Attached to `ADataset`, not owning it.
    explicit TCLayerDataset(TLayerDataset* ADataset);

    /// The wrapped dataset, nullptr once detached.
    TLayerDataset* LayerDataset() const;

    ComResult<ComPtr<IFigure>> GetAloneFigure() override;
    ComResult<void> SetAloneFigure(const ComPtr<IFigure>& Value) override;
    ComResult<void> SetAloneFigureRef(const ComPtr<IFigure>& Value) override;
    ComResult<ComPtr<IFigure>> GetFigure() override;
    ComResult<void> SetFigure(const ComPtr<IFigure>& Value) override;
    ComResult<void> SetFigureRef(const ComPtr<IFigure>& Value) override;
    ComResult<std::int32_t> GetMainFieldCount() override;
    ComResult<std::int32_t> GetVirtualFieldOffset() override;
    ComResult<bool> GetLinkedFieldAvailable(std::int32_t FieldIndex) override;
    ComResult<std::int32_t> GetLinkedFieldStatus(std::int32_t FieldIndex) override;
    ComResult<bool> SelectNone() override;
    ComResult<bool> SelectAll() override;
    ComResult<bool> SelectInvert() override;
    ComResult<void> SortRecords(const std::string& Field1, const std::string& Field2,
                                const std::string& Field3, bool Ascending1, bool Ascending2,
                                bool Ascending3) override;
    ComResult<void> ExcludeSelected() override;
    ComResult<void> ExcludeNonSelected() override;
    ComResult<ComPtr<IVectorLayer>> GetLayer() override;
    ComResult<void> SetLayer(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetLayerRef(const ComPtr<IDispatch>& Value) override;
    ComResult<std::int32_t> GetDefId() override;
    ComResult<void> SetDefId(std::int32_t Value) override;
    ComResult<bool> GetNoLinks() override;
    ComResult<void> SetNoLinks(bool Value) override;
    ComResult<std::int32_t> GetMode() override;
    ComResult<void> SetMode(std::int32_t Value) override;
    ComResult<ComPtr<IDispatch>> GetBrowserItems() override;
    ComResult<ComPtr<IDispatch>> GetMainBrowserItems() override;
    ComResult<void> SetBrowserItems(const ComPtr<IDispatch>& Value) override;
    ComResult<void> SetBrowserItemsRef(const ComPtr<IDispatch>& Value) override;

private:
    /// fn(dataset) as an automation result; `neutral` once detached.
    template <class R, class F> ComResult<R> Get(R neutral, F&& fn) const noexcept;
    /// fn(dataset); nothing once detached.
    template <class F> ComResult<void> Put(F&& fn) const noexcept;
};

/// The class of TCLayerDataset.
const TComponentTwinClass& LayerDatasetTwinClass();

/// The dataset's own twin (made on the first request, not owning it);
/// raises EInvalidCast when the dataset already has a twin of another kind.
ComPtr<ILayerDataset> Com(TLayerDataset& Dataset);

/// A twin over a new layer dataset without layer that it owns, as a client
/// that makes one asks.
ComPtr<ILayerDataset> CreateLayerDatasetTwin();

/// The layer dataset behind a twin of this program; nullptr for anything
/// else and once the dataset is gone.
TLayerDataset* LayerDatasetOfInterface(const ComPtr<IDispatch>& Intf);

} // namespace ovl
