#pragma once
// The twin of a renderer. A renderer keeps no link to its twins, so the
// twin holds its layer's twin and finds the renderer in the layer's list of
// its DefId on every call: once the renderer left the list (deleted, or the
// layer gone) the twin is detached for good.

#include "base/automation/AutomationBase.h"
#include "typelibs/LayerDatasetIntf.h"

namespace ovl {

class TCVectorLayer;
class TRenderer;

/// IRenderer over a renderer of a vector layer, never owning it.
class TCRenderer final : public TAutoImpl<TComAutoObject, IRenderer> {
public:
    /// ALayerTwin: the twin of the renderer's layer, kept alive by this
    /// twin; ARenderer: one of the layer's renderers of ADefId.
    TCRenderer(TCVectorLayer* ALayerTwin, TRenderer* ARenderer, int ADefId);
    ~TCRenderer() override;

    /// The renderer while it is in its layer's list; nullptr after.
    TRenderer* Renderer();

    ComResult<bool> EditProperties(const ComPtr<IDispatch>& Container) override;
    ComResult<void> InvalidateFigureData() override;
    ComResult<std::int32_t> SupportedLayers() override;
    ComResult<std::int32_t> VisibleState() override;
    ComResult<ComPtr<IDispatch>> Layer() override;
    ComResult<std::string> Caption() override;
    ComResult<void> SetCaption(const std::string& Value) override;
    ComResult<bool> Visible() override;
    ComResult<void> SetVisible(bool Value) override;
    ComResult<bool> WithLegend() override;
    ComResult<void> SetWithLegend(bool Value) override;
    ComResult<std::int32_t> Index() override;
    ComResult<void> SetIndex(std::int32_t Value) override;
    ComResult<void> Delete() override;
    ComResult<std::int32_t> RendererCode() override;

private:
    /// fn(renderer) as an automation result; `neutral` once detached.
    template <class R, class F> ComResult<R> Get(R neutral, F&& fn) noexcept;
    /// fn(renderer); nothing once detached.
    template <class F> ComResult<void> Put(F&& fn) noexcept;
    /// Leaves the renderer for good.
    void Detach();

    ComPtr<TCVectorLayer> FLayerTwin;
    TRenderer* FRenderer;
    int FDefId;
};

/// The renderer's twin: the one its layer's twin keeps while it lives, else
/// a new one. Raises EOleException for a renderer outside any layer, whose
/// lifetime a twin could not follow.
ComPtr<IRenderer> Com(TRenderer& Renderer);

} // namespace ovl
