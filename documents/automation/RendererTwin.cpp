/*
 * Lets automation clients work with a layer's renderer by forwarding each member to it. The
 * constructor links the renderer through FRenderer, and each member then goes through that link:
 * reads use Call with a neutral answer for a renderer that is gone, while setters and actions use
 * Do, which then does nothing. Com gives out the renderer's twin, and Layer leads from the
 * renderer back to the twin of its layer.
 */
#include "documents/automation/RendererTwin.h"

#include "documents/automation/VectorLayerTwin.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/Renderers.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "platform/rtl/Exception.h"

namespace ovl {

TCRenderer::TCRenderer(TRenderer* ARenderer)
{
    FRenderer.Attach(ARenderer, false);
}

ComResult<bool> TCRenderer::EditProperties(const ComPtr<IDispatch>& Container)
{
    // An empty Container is allowed and reaches the renderer as a null view. One that is given but
    // is not a vector editing view fails with E_NOINTERFACE instead of being treated as absent.
    return FRenderer.Call(false, [&](TRenderer& r) {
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
    return FRenderer.Do([](TRenderer& r) { r.InvalidateFigureData(); });
}

ComResult<std::int32_t> TCRenderer::SupportedLayers()
{
    // Packs the supported layer codes into a bit mask, one bit for each code: codes 0, 2 and 5
    // give 1 + 4 + 32 = 37. Codes from 32 up are left out, since the mask has no bit for them and
    // such a shift is undefined. Code 31 sets the sign bit, so the client then sees a negative
    // number.
    return FRenderer.Call(std::int32_t{0}, [](TRenderer& r) {
        std::uint32_t mask = 0;
        for (std::uint8_t code : r.ClassType()->GetSupportedLayers())
            if (code < 32)
                mask |= std::uint32_t{1} << code;
        return std::int32_t(mask);
    });
}

ComResult<std::int32_t> TCRenderer::VisibleState()
{
    return FRenderer.Call(std::int32_t{0},
                          [](TRenderer& r) { return std::int32_t(r.GetVisibleState()); });
}

ComResult<ComPtr<IDispatch>> TCRenderer::Layer()
{
    return FRenderer.Call(ComPtr<IDispatch>(), [](TRenderer& r) {
        TVectorLayer* layer = r.GetLayer();
        return layer ? ComPtr<IDispatch>(Com(*layer)) : ComPtr<IDispatch>();
    });
}

ComResult<std::string> TCRenderer::Caption()
{
    return FRenderer.Call(std::string(), [](TRenderer& r) { return r.Caption(); });
}

ComResult<void> TCRenderer::SetCaption(const std::string& Value)
{
    return FRenderer.Do([&](TRenderer& r) { r.SetCaption(Value); });
}

ComResult<bool> TCRenderer::Visible()
{
    return FRenderer.Call(false, [](TRenderer& r) { return r.GetVisible(); });
}

ComResult<void> TCRenderer::SetVisible(bool Value)
{
    return FRenderer.Do([&](TRenderer& r) { r.SetVisible(Value); });
}

ComResult<bool> TCRenderer::WithLegend()
{
    return FRenderer.Call(false, [](TRenderer& r) { return r.WithLegend(); });
}

ComResult<void> TCRenderer::SetWithLegend(bool Value)
{
    return FRenderer.Do([&](TRenderer& r) { r.SetWithLegend(Value); });
}

ComResult<std::int32_t> TCRenderer::Index()
{
    // The neutral answer is -1 here, not the 0 of the other integer members.
    return FRenderer.Call(std::int32_t{-1}, [](TRenderer& r) { return r.GetIndex(); });
}

ComResult<void> TCRenderer::SetIndex(std::int32_t Value)
{
    return FRenderer.Do([&](TRenderer& r) { r.SetIndex(Value); });
}

ComResult<void> TCRenderer::Delete()
{
    // The list frees the renderer, which detaches this twin.
    return FRenderer.Do([](TRenderer& r) {
        // A renderer without an owning list stays as it is. After Remove, r must not be used
        // again.
        if (TRenderers* renderers = r.Owner())
            renderers->Remove(&r);
    });
}

ComResult<std::int32_t> TCRenderer::RendererCode()
{
    return FRenderer.Call(std::int32_t{0}, [](TRenderer& r) { return r.GetRendererCode(); });
}

ComPtr<IRenderer> Com(TRenderer& Renderer)
{
    return TwinOf<TCRenderer, IRenderer>(Renderer);
}

} // namespace ovl
