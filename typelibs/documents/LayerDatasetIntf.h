#pragma once
// The automation interfaces of a vector layer's dataset and of a renderer.

#include "typelibs/documents/DatasetIntf.h"

namespace ovl {

class IFigure;
class IVectorContainer;
class IVectorLayer;

/// The records of a vector layer's figures: the members of IDataset, then
/// those of the figures. A twin whose dataset is gone answers nil, 0, -1
/// (DefId), False and true (NoLinks) and ignores the rest. An interface
/// argument counts only when it is a twin of the class the member names;
/// any other counts as nil.
class ILayerDataset : public IDataset {
public:
    static constexpr TGUID IID{
        0x60040035, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDataset;
    static const TDispatchTable& DispatchTable();

    /// The one figure shown alone; nil without layer or figure.
    virtual ComResult<ComPtr<IFigure>> GetAloneFigure() = 0;
    /// Makes a figure twin's figure the alone one and reopens on it; a
    /// figure that already is alone leaves the dataset as it stands.
    virtual ComResult<void> SetAloneFigure(const ComPtr<IFigure>& Value) = 0;
    /// The same as SetAloneFigure.
    virtual ComResult<void> SetAloneFigureRef(const ComPtr<IFigure>& Value) = 0;
    /// The figure of the active record; nil without layer or record.
    virtual ComResult<ComPtr<IFigure>> GetFigure() = 0;
    /// Moves to the record of a figure twin's figure.
    virtual ComResult<void> SetFigure(const ComPtr<IFigure>& Value) = 0;
    /// The same as SetFigure.
    virtual ComResult<void> SetFigureRef(const ComPtr<IFigure>& Value) = 0;
    /// Index of the first linked field.
    virtual ComResult<std::int32_t> GetMainFieldCount() = 0;
    /// Index of the first browser-item field.
    virtual ComResult<std::int32_t> GetVirtualFieldOffset() = 0;
    /// Whether field FieldIndex (from 0) has a detail record to show.
    virtual ComResult<bool> GetLinkedFieldAvailable(std::int32_t FieldIndex) = 0;
    /// 0 unresolved, 1 error, 2 no link, 3 linked, 4 new.
    virtual ComResult<std::int32_t> GetLinkedFieldStatus(std::int32_t FieldIndex) = 0;
    /// Unselects every record; whether anything changed.
    virtual ComResult<bool> SelectNone() = 0;
    /// Selects every record; whether anything changed.
    virtual ComResult<bool> SelectAll() = 0;
    /// Inverts the selection; whether there was a record.
    virtual ComResult<bool> SelectInvert() = 0;
    /// Orders the records by up to three fields ("" ignored after the first).
    virtual ComResult<void> SortRecords(const std::string& Field1, const std::string& Field2,
                                        const std::string& Field3, bool Ascending1, bool Ascending2,
                                        bool Ascending3) = 0;
    /// Drops the selected records.
    virtual ComResult<void> ExcludeSelected() = 0;
    /// Drops the records that are not selected.
    virtual ComResult<void> ExcludeNonSelected() = 0;
    /// The layer's twin; nil without layer.
    virtual ComResult<ComPtr<IVectorLayer>> GetLayer() = 0;
    /// The layer of a vector-layer twin, else none (which closes).
    virtual ComResult<void> SetLayer(const ComPtr<IDispatch>& Value) = 0;
    /// The same as SetLayer.
    virtual ComResult<void> SetLayerRef(const ComPtr<IDispatch>& Value) = 0;
    /// The figure definition id; negative for every figure.
    virtual ComResult<std::int32_t> GetDefId() = 0;
    virtual ComResult<void> SetDefId(std::int32_t Value) = 0;
    virtual ComResult<bool> GetNoLinks() = 0;
    virtual ComResult<void> SetNoLinks(bool Value) = 0;
    /// 0 all figures, 1 a subset, 2 the alone figure, 3 fields only.
    virtual ComResult<std::int32_t> GetMode() = 0;
    /// Fails for an ordinal beyond 3, changing nothing.
    virtual ComResult<void> SetMode(std::int32_t Value) = 0;
    /// The twin of the dataset's own browser items; nil while the program
    /// has no twins of them.
    virtual ComResult<ComPtr<IDispatch>> GetBrowserItems() = 0;
    /// The twin of the items as they were on opening; nil without any.
    virtual ComResult<ComPtr<IDispatch>> GetMainBrowserItems() = 0;
    /// Copies the items of a browser-items twin; anything else empties them.
    virtual ComResult<void> SetBrowserItems(const ComPtr<IDispatch>& Value) = 0;
    /// The same as SetBrowserItems.
    virtual ComResult<void> SetBrowserItemsRef(const ComPtr<IDispatch>& Value) = 0;
};

/// A renderer of a vector layer's figures. A twin whose renderer is gone
/// (deleted, or with its layer) answers False, 0, -1 (Index), "" and nil,
/// and ignores the rest.
class IRenderer : public IDispatch {
public:
    static constexpr TGUID IID{
        0x61070010, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IDispatch;
    static const TDispatchTable& DispatchTable();

    /// Runs the renderer's editor over the map view of Container (a
    /// vector-container twin, else none); fails when Container is no
    /// vector container's interface. Whether anything was edited.
    virtual ComResult<bool> EditProperties(const ComPtr<IDispatch>& Container) = 0;
    /// Marks the per-figure data for computing anew.
    virtual ComResult<void> InvalidateFigureData() = 0;
    /// Bit n set for each shape type code n (0 to 31) the class draws.
    virtual ComResult<std::int32_t> SupportedLayers() = 0;
    /// 0 unchecked, 1 checked, 2 grayed.
    virtual ComResult<std::int32_t> VisibleState() = 0;
    /// The twin of the renderer's layer; nil without one.
    virtual ComResult<ComPtr<IDispatch>> Layer() = 0;
    virtual ComResult<std::string> Caption() = 0;
    virtual ComResult<void> SetCaption(const std::string& Value) = 0;
    virtual ComResult<bool> Visible() = 0;
    virtual ComResult<void> SetVisible(bool Value) = 0;
    /// Whether the legend row is expanded.
    virtual ComResult<bool> WithLegend() = 0;
    virtual ComResult<void> SetWithLegend(bool Value) = 0;
    /// Position in the layer's list of the DefId; -1 without one.
    virtual ComResult<std::int32_t> Index() = 0;
    virtual ComResult<void> SetIndex(std::int32_t Value) = 0;
    /// Takes the renderer out of its layer and frees it; the twin is
    /// detached.
    virtual ComResult<void> Delete() = 0;
    virtual ComResult<std::int32_t> RendererCode() = 0;
};

} // namespace ovl
