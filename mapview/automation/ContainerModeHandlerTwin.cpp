/*
 * Passes automation calls on to a map view's interaction mode, to which the twin holds only a
 * link. Queries go through FHandler.Call, whose first argument is the answer given once the mode
 * is gone; members that fill out parameters go through FHandler.Do, which then leaves the caller's
 * values alone. Com and ModeHandlerOfIntf translate between a mode and its twin in the two
 * directions.
 */
#include "mapview/automation/ContainerModeHandlerTwin.h"

#include "geometry/automation/SurfaceTwin.h"
#include "mapview/modes/ContainerModeCOM.h"
#include "platform/gdi/Canvas.h"

namespace ovl {

TCContainerModeHandler::TCContainerModeHandler(TContainerModeHandler* AHandler)
{
    // The link is made without ownership, so releasing the twin leaves the view's mode alive.
    FHandler.Attach(AHandler, false);
}

ComResult<std::int32_t> TCContainerModeHandler::SubModeGroup()
{
    return FHandler.Call(std::int32_t{-1}, [](auto& h) { return h.SubModeGroup(); });
}

ComResult<std::int32_t> TCContainerModeHandler::SubModeIndex()
{
    return FHandler.Call(std::int32_t{-1}, [](auto& h) { return h.SubModeIndex(); });
}

ComResult<void> TCContainerModeHandler::GetModeDefinition(std::string& Caption,
                                                          std::string& Description,
                                                          std::string& Hint,
                                                          std::int32_t& ImageIndex, bool& Enabled,
                                                          std::int32_t& ShortCut)
{
    return FHandler.Do([&](auto& h) {
        // Locals in the mode's own types start from the caller's values, so whatever the mode
        // doesn't set goes back unchanged. They are copied back only after the call returns: if it
        // throws, ImageIndex and ShortCut keep their old values, while the strings and Enabled are
        // written directly.
        TImageIndex image = ImageIndex;
        TShortCut shortCut = TShortCut(ShortCut);
        h.GetModeDefinition(Caption, Description, Hint, image, Enabled, shortCut);
        ImageIndex = image;
        ShortCut = shortCut;
    });
}

ComResult<std::int32_t> TCContainerModeHandler::SubModeGroupNumber()
{
    // Zero, unlike the -1 of the index queries, lets a client's loop over the groups of a gone
    // mode end at once.
    return FHandler.Call(std::int32_t{0}, [](auto& h) { return h.GetSubModeGroupNumber(); });
}

ComResult<void> TCContainerModeHandler::GetSubModeGroupDefinition(std::int32_t SubModeGroup,
                                                                  std::string& GroupName,
                                                                  std::int32_t& ItemNumber,
                                                                  std::int32_t& ImageIndex)
{
    return FHandler.Do([&](auto& h) {
        // ItemNumber makes the same round trip as ImageIndex, while GroupName is filled in place.
        int items = ItemNumber;
        TImageIndex image = ImageIndex;
        h.GetSubModeGroupDefinition(SubModeGroup, GroupName, items, image);
        ItemNumber = items;
        ImageIndex = image;
    });
}

ComResult<void> TCContainerModeHandler::GetSubModeDefinition(std::int32_t SubModeGroup,
                                                             std::int32_t SubModeIndex,
                                                             std::string& Caption,
                                                             std::int32_t& ImageIndex,
                                                             bool& Enabled, std::int32_t& ShortCut)
{
    return FHandler.Do([&](auto& h) {
        TImageIndex image = ImageIndex;
        TShortCut shortCut = TShortCut(ShortCut);
        h.GetSubModeDefinition(SubModeGroup, SubModeIndex, Caption, image, Enabled, shortCut);
        ImageIndex = image;
        ShortCut = shortCut;
    });
}

ComResult<bool> TCContainerModeHandler::IsSubModeOwnerDraw()
{
    return FHandler.Call(false, [](auto& h) { return h.IsSubModeOwnerDraw(); });
}

ComResult<void> TCContainerModeHandler::DrawSubModeExample(std::int32_t SubModeGroup,
                                                           std::int32_t SubModeIndex,
                                                           std::int32_t DC, std::int32_t Left,
                                                           std::int32_t Top, std::int32_t Right,
                                                           std::int32_t Bottom)
{
    return FHandler.Do([&](auto& h) {
        // The handle is resolved inside the lambda, so a gone mode answers success without looking
        // at DC.
        TCanvas canvas(&DeviceContextOfHandle(DC));
        // The four values are edges, not sizes: Left 10 and Right 42 span 32 units.
        TRect rect{Left, Top, Right, Bottom};
        h.DrawSubModeExample(SubModeGroup, SubModeIndex, canvas, rect);
    });
}

ComResult<bool> TCContainerModeHandler::HasSubModes()
{
    return FHandler.Call(false, [](auto& h) { return h.HasSubModes(); });
}

ComResult<bool> TCContainerModeHandler::IsActive()
{
    return FHandler.Call(false, [](auto& h) { return h.IsActive(); });
}

ComResult<std::string> TCContainerModeHandler::IdString()
{
    return FHandler.Call(std::string(), [](auto& h) { return h.GetIdString(); });
}

ComResult<ComPtr<IContainerModeEvents>> TCContainerModeHandler::Handler()
{
    return FHandler.Call(ComPtr<IContainerModeEvents>(), [](auto& h) {
        // The client's event object is taken from a TContainerModeCOM; for another kind of mode
        // the answer is a null pointer, still with success.
        auto* client = dynamic_cast<TContainerModeCOM*>(&h);
        return client ? client->Handler() : ComPtr<IContainerModeEvents>();
    });
}

ComPtr<IContainerModeHandler> Com(TContainerModeHandler& Handler)
{
    return TwinOf<TCContainerModeHandler, IContainerModeHandler>(Handler);
}

TContainerModeHandler* ModeHandlerOfIntf(const ComPtr<IContainerModeHandler>& Intf)
{
    // The cast goes to the twin class itself, as the raw mode pointer is not part of the
    // interface; a null Intf simply casts to null.
    auto* twin = dynamic_cast<TCContainerModeHandler*>(Intf.get());
    return twin ? twin->ModeHandler() : nullptr;
}

} // namespace ovl
