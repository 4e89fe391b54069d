#include "documents/automation/RendererTwin.h"

#include "documents/Renderer.h"
#include "documents/Renderers.h"
#include "documents/VectorContainer.h"
#include "documents/VectorLayer.h"
#include "documents/automation/VectorLayerTwin.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "platform/rtl/Exception.h"

namespace ovl {

/// "Визуализатор не принадлежит слою": a renderer outside any layer.
inline constexpr const char* SRendererWithoutLayer = "Визуализатор не принадлежит слою";

TCRenderer::TCRenderer(TCVectorLayer* ALayerTwin, TRenderer* ARenderer, int ADefId)
    : FLayerTwin(ALayerTwin), FRenderer(ARenderer), FDefId(ADefId)
{
}

TCRenderer::~TCRenderer()
{
    Detach();
}

void TCRenderer::Detach()
{
    if (FRenderer && FLayerTwin)
        FLayerTwin->ForgetRendererTwin(FRenderer);
    FRenderer = nullptr;
}

TRenderer* TCRenderer::Renderer()
{
    // The renderer tells no one when it goes: it counts as alive only while
    // its layer still lists it.
    if (FRenderer && !FLayerTwin->HoldsRenderer(FRenderer, FDefId))
        Detach();
    return FRenderer;
}

template <class R, class F> ComResult<R> TCRenderer::Get(R neutral, F&& fn) noexcept
{
    return SafeCall([&]() -> R {
        TRenderer* renderer = Renderer();
        return renderer ? R(fn(*renderer)) : std::move(neutral);
    });
}

template <class F> ComResult<void> TCRenderer::Put(F&& fn) noexcept
{
    return SafeCall([&] {
        if (TRenderer* renderer = Renderer())
            fn(*renderer);
    });
}

ComResult<bool> TCRenderer::EditProperties(const ComPtr<IDispatch>& Container)
{
    return Get(false, [&](TRenderer& r) {
        TVectorContainer* container = nullptr;
        if (Container) {
            container =
                dynamic_cast<TVectorContainer*>(ContainerOfIntf(Container.As<ICustomContainer>()));
            if (!container)
                throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
        }
        return r.EditProperties(0, container);
    });
}

ComResult<void> TCRenderer::InvalidateFigureData()
{
    return Put([](TRenderer& r) { r.InvalidateFigureData(); });
}

ComResult<std::int32_t> TCRenderer::SupportedLayers()
{
    return Get(std::int32_t{0}, [](TRenderer& r) {
        std::uint32_t mask = 0;
        for (std::uint8_t code : r.ClassType()->GetSupportedLayers())
            if (code < 32)
                mask |= std::uint32_t{1} << code;
        return std::int32_t(mask);
    });
}

ComResult<std::int32_t> TCRenderer::VisibleState()
{
    return Get(std::int32_t{0}, [](TRenderer& r) { return std::int32_t(r.GetVisibleState()); });
}

ComResult<ComPtr<IDispatch>> TCRenderer::Layer()
{
    return Get(ComPtr<IDispatch>(), [](TRenderer& r) {
        TVectorLayer* layer = r.GetLayer();
        return layer ? ComPtr<IDispatch>(Com(*layer)) : ComPtr<IDispatch>();
    });
}

ComResult<std::string> TCRenderer::Caption()
{
    return Get(std::string(), [](TRenderer& r) { return r.Caption(); });
}

ComResult<void> TCRenderer::SetCaption(const std::string& Value)
{
    return Put([&](TRenderer& r) { r.SetCaption(Value); });
}

ComResult<bool> TCRenderer::Visible()
{
    return Get(false, [](TRenderer& r) { return r.GetVisible(); });
}

ComResult<void> TCRenderer::SetVisible(bool Value)
{
    return Put([&](TRenderer& r) { r.SetVisible(Value); });
}

ComResult<bool> TCRenderer::WithLegend()
{
    return Get(false, [](TRenderer& r) { return r.WithLegend(); });
}

ComResult<void> TCRenderer::SetWithLegend(bool Value)
{
    return Put([&](TRenderer& r) { r.SetWithLegend(Value); });
}

ComResult<std::int32_t> TCRenderer::Index()
{
    return Get(std::int32_t{-1}, [](TRenderer& r) { return r.GetIndex(); });
}

ComResult<void> TCRenderer::SetIndex(std::int32_t Value)
{
    return Put([&](TRenderer& r) { r.SetIndex(Value); });
}

ComResult<void> TCRenderer::Delete()
{
    return Put([&](TRenderer& r) {
        TRenderers* renderers = r.GetLayer() ? r.GetLayer()->GetRenderers(FDefId) : nullptr;
        Detach();
        if (renderers)
            renderers->Remove(&r);
    });
}

ComResult<std::int32_t> TCRenderer::RendererCode()
{
    return Get(std::int32_t{0}, [](TRenderer& r) { return r.GetRendererCode(); });
}

ComPtr<IRenderer> Com(TRenderer& Renderer)
{
    TVectorLayer* layer = Renderer.GetLayer();
    if (!layer)
        throw EOleException(SRendererWithoutLayer, E_FAIL);
    ComPtr<IVectorLayer> layerIntf = Com(*layer);
    auto* layerTwin = dynamic_cast<TCVectorLayer*>(layerIntf.get());
    if (!layerTwin)
        throw EOleException(SRendererWithoutLayer, E_FAIL);
    return ComPtr<IRenderer>(layerTwin->RendererTwin(Renderer));
}

} // namespace ovl
