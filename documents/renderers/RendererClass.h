#pragma once
// What a renderer class tells about itself without an instance: its name,
// its base class, how a renderer of it is made, its description and the
// shape types it draws. Stored renderers are made again from it by name.

#include "base/MenuVerb.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovl {

class TRenderer;
class TRenderers;

/// The image index of the standard image lists that stands for a renderer.
inline constexpr TImageIndex DefaultRendererImageIndex = 4864;
/// What the base renderer class is described as.
inline constexpr const char* SDefaultRendererDescription = "Простая ненастраиваемая";

/// One renderer class. Made once per class (the class's StaticClass);
/// compared by identity.
class TRendererClassInfo {
public:
    /// A new renderer of the class owned by AOwner (may be nullptr: a
    /// free-standing renderer the caller owns).
    using TCreate = std::function<TRenderer*(TRenderers* AOwner)>;

    /// name: the class name ("TRenderer"); parent: the base class (nullptr
    /// for the base); description: what users see; supported: the base
    /// shape types (1 point, 3 polyline, 5 polygon, 8 multipoint) it draws.
    TRendererClassInfo(std::string name, const TRendererClassInfo* parent, TCreate create,
                       std::string description, TImageIndex imageIndex = DefaultRendererImageIndex,
                       std::vector<std::uint8_t> supported = {1, 3, 5, 8});
    TRendererClassInfo(const TRendererClassInfo&) = delete;
    TRendererClassInfo& operator=(const TRendererClassInfo&) = delete;

    const std::string& ClassName() const { return FName; }
    /// The base class; nullptr for the renderer base.
    const TRendererClassInfo* Parent() const { return FParent; }
    /// True for this class and its descendants of ancestor.
    bool InheritsFrom(const TRendererClassInfo* ancestor) const;
    /// A new renderer of the class (see TCreate); the constructor has run
    /// to its end.
    TRenderer* Create(TRenderers* AOwner) const;
    /// What the class is called in lists and legends.
    const std::string& GetDescription() const { return FDescription; }
    /// The image of a new renderer of the class for a shape type (the same
    /// for every type unless a class says otherwise).
    TImageIndex GetNewImageIndex(std::uint8_t /*ShapeType*/) const { return FImageIndex; }
    /// The base shape types the class draws.
    const std::vector<std::uint8_t>& GetSupportedLayers() const { return FSupported; }

private:
    std::string FName;
    const TRendererClassInfo* FParent;
    TCreate FCreate;
    std::string FDescription;
    TImageIndex FImageIndex;
    std::vector<std::uint8_t> FSupported;
};

using TRendererClass = const TRendererClassInfo*;

/// The maker of a renderer class T constructed from its owner.
template <class T> TRendererClassInfo::TCreate RendererCreatorOf()
{
    return [](TRenderers* owner) -> TRenderer* { return new T(owner); };
}

} // namespace ovl
