/*
 * Holds what can be known of a renderer class without an instance, and makes renderers from it.
 * The parent pointers form a chain that InheritsFrom climbs, while Create runs the stored maker
 * and then captions the result.
 */
#include "documents/renderers/RendererClass.h"

#include "documents/renderers/Renderer.h"

#include <utility>

namespace ovl {

TRendererClassInfo::TRendererClassInfo(std::string name, const TRendererClassInfo* parent,
                                       TCreate create, std::string description,
                                       TImageIndex imageIndex, std::vector<std::uint8_t> supported)
    : FName(std::move(name)), FParent(parent), FCreate(std::move(create)),
      FDescription(std::move(description)), FImageIndex(imageIndex),
      FSupported(std::move(supported))
{
}

bool TRendererClassInfo::InheritsFrom(const TRendererClassInfo* ancestor) const
{
    // Starts at the class itself, so a class counts as its own descendant; a null ancestor gives
    // false, because the loop ends before null is compared.
    for (const TRendererClassInfo* c = this; c != nullptr; c = c->FParent)
        if (c == ancestor)
            return true;
    return false;
}

TRenderer* TRendererClassInfo::Create(TRenderers* AOwner) const
{
    TRenderer* renderer = FCreate ? FCreate(AOwner) : nullptr;
    // A renderer starts captioned with the description of its own class,
    // which its base constructors cannot know yet.
    if (renderer != nullptr)
        renderer->SetCaption(FDescription);
    return renderer;
}

} // namespace ovl
