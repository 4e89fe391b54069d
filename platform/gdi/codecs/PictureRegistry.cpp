/*
 * Keeps three lists that tie graphic classes to file extensions, class names and clipboard
 * formats, and builds the file dialog filter from the first. Registration appends to a list and
 * also records the class by name. The lookups then search from the back, so a newer entry hides an
 * older one without removing it. Extensions pass through one normalizing function both when stored
 * and when looked up, so the two compare as plain strings. The running program holds one such
 * registry as a unit's object, reached through PictureRegistry().
 */
#include "platform/gdi/codecs/PictureRegistry.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SPictureRegistryUnit = "PictureRegistry";

} // namespace

std::string NormalizePictureExtension(const std::string& extension)
{
    // One leading dot goes, no more: ".PNG" becomes "png", while "..png" becomes ".png".
    const std::string bare =
        !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
    return AnsiLowerCase(bare);
}

std::string PictureDescriptionText(std::uint32_t id)
{
    switch (id) {
    case SVMetafilesId:
        return "Metafiles";
    case SVEnhMetafilesId:
        return "Enhanced Metafiles";
    case SVIconsId:
        return "Icons";
    case SVBitmapsId:
        return "Bitmaps";
    default:
        return {};
    }
}

TPictureRegistry::TPictureRegistry(bool platformFormats, bool encodedFormats)
{
    if (platformFormats) {
        // Both metafile extensions share this class, so unregistering "TMetafile" drops "wmf" and
        // "emf" together.
        const TGraphicClass metafile = GraphicClassOf<TMetafile>("TMetafile");
        RegisterFileFormat("wmf", PictureDescriptionText(SVMetafilesId), metafile);
        RegisterFileFormat("emf", PictureDescriptionText(SVEnhMetafilesId), metafile);
        RegisterFileFormat("ico", PictureDescriptionText(SVIconsId),
                           GraphicClassOf<TIcon>("TIcon"));
        RegisterFileFormat("bmp", PictureDescriptionText(SVBitmapsId),
                           GraphicClassOf<TBitmap>("TBitmap"));
    }
    if (!encodedFormats)
        return;
    RegisterFileFormat("png", "Portable Network Graphics", GraphicClassOf<TPngImage>("TPngImage"));
    const TGraphicClass jpeg = GraphicClassOf<TJPEGImage>("TJPEGImage");
    RegisterFileFormat("jpg", "JPEG Image File", jpeg);
    RegisterFileFormat("jpeg", "JPEG Image File", jpeg);
}

void TPictureRegistry::RegisterFileFormat(const std::string& extension,
                                          const std::string& description,
                                          const TGraphicClass& graphicClass)
{
    FFormats.push_back({NormalizePictureExtension(extension), description, graphicClass});
    // There is no check for duplicates: a class with two extensions, such as "TJPEGImage", stands
    // here twice.
    FClasses.push_back(graphicClass);
}

void TPictureRegistry::UnregisterGraphicClass(const std::string& className)
{
    // Classes are matched by name because their Create functions cannot be compared with each
    // other. All three lists are cleared alike, or a lookup could still find the class.
    std::erase_if(FFormats,
                  [&](const TPictureFileFormat& f) { return f.GraphicClass.Name == className; });
    std::erase_if(FClasses, [&](const TGraphicClass& c) { return c.Name == className; });
    std::erase_if(FClipboardFormats,
                  [&](const TClipboardEntry& e) { return e.GraphicClass.Name == className; });
}

void TPictureRegistry::RegisterClipboardFormat(const TClipboardFormat& format,
                                               const TGraphicClass& graphicClass)
{
    FClipboardFormats.push_back({format, graphicClass});
    FClasses.push_back(graphicClass);
}

const TGraphicClass* TPictureRegistry::FindClipboardFormat(const TClipboardFormat& format) const
{
    // The result points into the vector, so it holds only until the next registration or removal.
    for (auto it = FClipboardFormats.rbegin(); it != FClipboardFormats.rend(); ++it)
        if (it->Format == format)
            return &it->GraphicClass;
    return nullptr;
}

const TGraphicClass* TPictureRegistry::FindExtension(const std::string& extension) const
{
    const std::string wanted = NormalizePictureExtension(extension);
    for (auto it = FFormats.rbegin(); it != FFormats.rend(); ++it)
        if (it->Extension == wanted)
            return &it->GraphicClass;
    return nullptr;
}

const TGraphicClass* TPictureRegistry::FindClassName(const std::string& className) const
{
    for (auto it = FClasses.rbegin(); it != FClasses.rend(); ++it)
        if (it->Name == className)
            return &*it;
    return nullptr;
}

std::string TPictureRegistry::GraphicFilter() const
{
    std::string masks;
    std::string pairs;
    // With "wmf" and "emf" alone this gives "All (*.wmf;*.emf)|*.wmf;*.emf|Metafiles
    // (*.wmf)|*.wmf|Enhanced Metafiles (*.emf)|*.emf". An extension registered twice is listed
    // twice.
    for (const TPictureFileFormat& f : FFormats) {
        const std::string mask = "*." + f.Extension;
        masks += (masks.empty() ? "" : ";") + mask;
        pairs += "|" + f.Description + " (" + mask + ")|" + mask;
    }
    return std::string(SPictureAllFiles) + " (" + masks + ")|" + masks + pairs;
}

TPictureRegistry& PictureRegistry()
{
    return TProgramUnits::Running<TPictureRegistry>(SPictureRegistryUnit);
}

void AddPictureRegistryUnit(TProgramUnits& program)
{
    // The lambda holds program by reference, so program must still exist whenever the unit runs
    // it.
    program.List().AddUnit(SPictureRegistryUnit,
                           [&program] { program.Object<TPictureRegistry>(); });
}

} // namespace ovl
