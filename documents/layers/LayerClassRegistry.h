#pragma once
// The layer classes a program knows: the classes through which stored
// layers are made again (with their file filters and images) and the
// user-interface classes of layers. One per program, kept by the documents
// unit.

#include "documents/layers/CompositionLayerClass.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TCompositionLayer;
class TCompositionLayerGui;

/// A stored layer names a class no registration knows: the class name.
inline constexpr const char* SLayerClassNotRegistered = "Тип слоя %s не зарегистрирован в системе";
/// Caption of the filter entry that takes every supported layer file.
inline constexpr const char* SAllLayerFormats = "Все поддерживаемые форматы";

/// Flag of a registration offered in the open-layer file filter.
inline constexpr std::uint32_t LayerClassOpenable = 2;

/// One registered layer class.
struct TLayerClassRegistration {
    TCompositionLayerClass LayerClass = nullptr;
    /// File-dialog filter text ("Описание|*.ext;*.ext2").
    std::string Filter;
    /// The image index in decimal, a "%", then further text.
    std::string ImageText;
    /// LayerClassOpenable among others.
    std::uint32_t Flags = 0;
};

/// Makes the user-interface object of a layer.
using TCompositionLayerGuiClass = std::unique_ptr<TCompositionLayerGui> (*)(TCompositionLayer&);

class TLayerClassRegistry {
public:
    /// What EditProperties of a layer's user-interface object calls (the
    /// layer, the active renderer); nothing of the system sets it.
    using TLayerPropertiesHook = std::function<void(TCompositionLayer& layer, int activeRenderer)>;

    /// Appends a registration; a null class is ignored.
    void RegisterLayerClass(TCompositionLayerClass layerClass, const std::string& filter,
                            const std::string& imageText, std::uint32_t flags);
    /// The registrations in order.
    const std::vector<TLayerClassRegistration>& Registrations() const { return FClasses; }
    /// With a null id: the first registration whose class name equals
    /// className (old names mapped, letter case ignored); else the first
    /// whose class reports that id. Null when none.
    const TLayerClassRegistration* FindLayerClassRegistration(const TGUID& layerClassID,
                                                              const std::string& className) const;
    /// The same, raising Exception SLayerClassNotRegistered when none.
    const TLayerClassRegistration& GetLayerClassRegistration(const TGUID& layerClassID,
                                                             const std::string& className) const;
    /// The filters of the openable registrations joined, with the entry
    /// that takes them all first.
    std::string GetLayerFileFilter() const;
    /// The first openable registration whose masks hold fileName's
    /// extension ("*.shp;*.shx" holds "shp", "*.shpx" does not); null when
    /// none.
    TCompositionLayerClass FindClassForFile(const std::string& fileName) const;

    /// Appends a user-interface class for a layer class; null on either side
    /// is ignored and an earlier registration of the class wins.
    void RegisterLayerGui(TCompositionLayerClass layerClass, TCompositionLayerGuiClass guiClass);
    /// The user-interface class of the nearest registered ancestor of
    /// layerClass (itself first); the base user-interface class when none.
    TCompositionLayerGuiClass FindLayerGuiClass(TCompositionLayerClass layerClass) const;

    const TLayerPropertiesHook& LayerPropertiesHook() const { return FLayerPropertiesHook; }
    void SetLayerPropertiesHook(TLayerPropertiesHook hook)
    {
        FLayerPropertiesHook = std::move(hook);
    }

    /// The upper-cased name a stored old class name now stands for
    /// ("TDXFLAYER" becomes "TDXFDRAWINGLAYER"); others upper-cased as they are.
    static std::string MapObsoleteLayerClass(const std::string& className);

private:
    struct TGuiRegistration {
        TCompositionLayerClass LayerClass;
        TCompositionLayerGuiClass GuiClass;
    };

    std::vector<TLayerClassRegistration> FClasses;
    std::vector<TGuiRegistration> FGuis;
    TLayerPropertiesHook FLayerPropertiesHook;
};

} // namespace ovl
