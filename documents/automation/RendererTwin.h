#pragma once
// The twin of a renderer. The renderer makes it on the first request and
// tells it when it goes (deleted from its list, or freed with its layer):
// the twin is then detached for good.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/LayerDatasetIntf.h"

namespace ovl {

class TRenderer;

/// IRenderer over a renderer of a vector layer, never owning it.
class TCRenderer final : public TAutoImpl<TComAutoObject, IRenderer> {
public:
    /// ARenderer: the renderer (may be null), linked, not owned.
    explicit TCRenderer(TRenderer* ARenderer);

    /// The renderer, nullptr once it is gone.
    TRenderer* Renderer() const { return FRenderer.get(); }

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
    TTwinRef<TRenderer> FRenderer{*this};
};

/// The renderer's own twin, made on the first request.
ComPtr<IRenderer> Com(TRenderer& Renderer);

} // namespace ovl
