/*
 * Holds two lists, layer classes and their user-interface classes, and answers searches over them
 * in registration order. Stored layers are matched by id or, lacking one, by class name after old
 * names are mapped; files are matched by the masks inside the filter texts. The user-interface
 * search climbs the class ancestry instead of asking for an exact match.
 */
#include "documents/layers/LayerClassRegistry.h"

#include "base/values/FileFilters.h"
#include "documents/layers/CompositionLayerGui.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"

#include <array>
#include <utility>

namespace ovl {

namespace {

// Old class names that stored documents may still carry.
constexpr std::array<std::pair<const char*, const char*>, 3> ObsoleteLayerClasses{{
    {"TDXFLAYER", "TDXFDRAWINGLAYER"},
    {"TDRAWINGLAYER", "TDRAWDRAWINGLAYER"},
    {"TGRAPHICLAYER", "TGISDRAWINGLAYER"},
}};

// A constructor has no address, so this function stands in for it where a
// TCompositionLayerGuiClass pointer is needed.
std::unique_ptr<TCompositionLayerGui> MakeBaseLayerGui(TCompositionLayer& layer)
{
    return std::make_unique<TCompositionLayerGui>(layer);
}

// True when a mask part ("*.SHP;*.SHX") names the extension ("SHP") whole.
bool MaskHoldsExtension(const std::string& masks, const std::string& extension)
{
    if (extension.empty())
        return false;
    // The search goes on after a partial hit. In "*.SHPX;*.SHP" the extension "SHP" is first found
    // at 2, where "X" follows, and then at 9, where the text ends, which counts.
    for (size_t at = masks.find(extension); at != std::string::npos;
         at = masks.find(extension, at + 1)) {
        const bool dotBefore = at == 0 || masks[at - 1] == '.';
        const size_t end = at + extension.size();
        const bool endAfter = end == masks.size() || masks[end] == ';';
        if (dotBefore && endAfter)
            return true;
    }
    return false;
}

} // namespace

void TLayerClassRegistry::RegisterLayerClass(TCompositionLayerClass layerClass,
                                             const std::string& filter,
                                             const std::string& imageText, std::uint32_t flags)
{
    if (layerClass != nullptr)
        FClasses.push_back({layerClass, filter, imageText, flags});
}

std::string TLayerClassRegistry::MapObsoleteLayerClass(const std::string& className)
{
    // The table is in upper case, so the name is raised before comparing; callers must compare the
    // result with an upper-cased name too.
    auto name = UpperCase(className);
    for (const auto& [oldName, newName] : ObsoleteLayerClasses)
        if (name == oldName)
            return newName;
    return name;
}

const TLayerClassRegistration*
TLayerClassRegistry::FindLayerClassRegistration(const TGUID& layerClassID,
                                                const std::string& className) const
{
    // The name counts only with a null id. A given id that no class reports yields null, even if
    // the name would match.
    if (layerClassID == GUID_NULL) {
        const auto name = MapObsoleteLayerClass(className);
        for (const auto& registration : FClasses)
            if (UpperCase(registration.LayerClass->ClassName()) == name)
                return &registration;
        return nullptr;
    }
    for (const auto& registration : FClasses)
        if (registration.LayerClass->LayerClassID() == layerClassID)
            return &registration;
    return nullptr;
}

const TLayerClassRegistration&
TLayerClassRegistry::GetLayerClassRegistration(const TGUID& layerClassID,
                                               const std::string& className) const
{
    const auto* registration = FindLayerClassRegistration(layerClassID, className);
    if (registration == nullptr)
        throw Exception(Format(SLayerClassNotRegistered, className));
    // The reference leads into FClasses and holds only until the next registration.
    return *registration;
}

std::string TLayerClassRegistry::GetLayerFileFilter() const
{
    std::string filter;
    for (const auto& registration : FClasses) {
        if ((registration.Flags & LayerClassOpenable) == 0)
            continue;
        // Each filter is itself made of parts divided by bars, so "A|*.a" and "B|*.b" join to
        // "A|*.a|B|*.b".
        if (!filter.empty())
            filter += '|';
        filter += registration.Filter;
    }
    return MakeFileFilterWithAll(filter, SAllLayerFormats);
}

TCompositionLayerClass TLayerClassRegistry::FindClassForFile(const std::string& fileName) const
{
    // Extension and filter are both upper-cased, which makes the match ignore letter case; the
    // leading dot goes because MaskHoldsExtension expects a bare extension.
    auto extension = UpperCase(ExtractFileExt(fileName));
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    for (const auto& registration : FClasses) {
        if ((registration.Flags & LayerClassOpenable) == 0)
            continue;
        // The filter alternates descriptions and masks: every second part.
        const auto filter = UpperCase(registration.Filter);
        size_t start = 0;
        // For "Shapes|*.shp;*.shx" part 0 is the description and part 1 the masks. Testing odd
        // parts only keeps an extension mentioned in a description from matching.
        for (int part = 0; start <= filter.size(); ++part) {
            const size_t bar = filter.find('|', start);
            const size_t end = bar == std::string::npos ? filter.size() : bar;
            if (part % 2 == 1 && MaskHoldsExtension(filter.substr(start, end - start), extension))
                return registration.LayerClass;
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
    }
    return nullptr;
}

void TLayerClassRegistry::RegisterLayerGui(TCompositionLayerClass layerClass,
                                           TCompositionLayerGuiClass guiClass)
{
    if (layerClass != nullptr && guiClass != nullptr)
        FGuis.push_back({layerClass, guiClass});
}

TCompositionLayerGuiClass
TLayerClassRegistry::FindLayerGuiClass(TCompositionLayerClass layerClass) const
{
    // Ancestry is the outer loop, so the nearest class wins over registration order: a class
    // registered after its parent still gets its own entry.
    for (auto c = layerClass; c != nullptr; c = c->Parent())
        for (const auto& registration : FGuis)
            if (registration.LayerClass == c)
                return registration.GuiClass;
    // The result is never null, so it can be called without a check.
    return &MakeBaseLayerGui;
}

} // namespace ovl
