#pragma once
// The automation twin of the layered document: the members of the plain
// document's twin, then those of its active page (layers, assemblies,
// painting on a device context of the handle table).

#include "documents/automation/CompositionTwin.h"
#include "typelibs/documents/CompositionLayerIntf.h"

namespace ovl {

class TCompositionLayer;
class TCompositionPage;
class TLayeredComposition;

/// ILayeredComposition over a document it does not own. Without the
/// document or an active page the page's members answer null or 0 and do
/// nothing.
class TCLayeredComposition final : public TCCompositionImpl<ILayeredComposition> {
public:
    /// AComposition: the document (may be null), linked, not owned.
    explicit TCLayeredComposition(TLayeredComposition* AComposition);
    /// The document, or nullptr once it is gone.
    TLayeredComposition* LayeredComposition() const;

    ComResult<void> Paint(std::int32_t DC, const ComPtr<IRect>& DeviceRect,
                          const ComPtr<IFlatPoint>& ViewOrigin, double ViewScale, double ScaleXY,
                          double SizeFactor, bool SelectedOnly, bool PaintDeselected) override;
    ComResult<ComPtr<IFolderLayer>> Layers() override;
    ComResult<ComPtr<ICompositionLayer>> AddLayerFromFile(const std::string& FileName) override;
    ComResult<ComPtr<ICompositionLayer>> LayerBySeqID(std::int32_t SeqID) override;
    ComResult<ComPtr<ICompositionLayer>> CreateLayer(const std::string& ClassName,
                                                     const ComPtr<IFolderLayer>& Parent,
                                                     std::int32_t CreateVariant, bool ShowDialog,
                                                     const std::string& Params) override;
    ComResult<ComPtr<ICompositionLayer>> LayerByName(const std::string& Name) override;
    ComResult<ComPtr<IProjection>> Projection() override;
    ComResult<ComPtr<IAssembly>> AddAssembly() override;
    ComResult<void> DeleteAssembly(std::int32_t Index) override;
    ComResult<void> MoveAssembly(std::int32_t FromIndex, std::int32_t ToIndex) override;
    ComResult<std::int32_t> AssemblyCount() override;
    ComResult<ComPtr<IAssembly>> Assembly(std::int32_t Index) override;

private:
    /// fn(page) as an automation result on the active page; neutral without
    /// one.
    template <class R, class F> ComResult<R> OnPage(R neutral, F&& fn);
    /// fn(page) on the active page; nothing without one.
    template <class F> ComResult<void> DoOnPage(F&& fn);
    /// Each view of the document after layer was added: its legends, a
    /// repaint, a zoom to all when asked, a full refresh.
    void RefreshViews(TCompositionLayer* layer, bool zoomToAll);
};

/// The document's own twin, made on the first request.
ComPtr<ILayeredComposition> Com(TLayeredComposition& Composition);
/// The document behind a layered document twin of this program; null for a
/// foreign object, for null and once the document is gone.
TLayeredComposition* LayeredCompositionOfIntf(const ComPtr<ILayeredComposition>& Intf);

} // namespace ovl
