/*
 * Fills and searches the table that links a file extension or class name to a graphic class.
 * Extensions pass through the same normalization when added and when looked up. Both searches run
 * from the back, so a later entry hides an earlier one until it is removed.
 */
#include "raster/ExFileFormatsList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/rtl/ProgramUnits.h"
#include "raster/RasterRegistration.h"

#include <algorithm>

namespace ovl {

TExFileFormatsList::TExFileFormatsList()
{
    // One class serves both extensions, so removing "TMetafile" drops wmf and emf together.
    const TGraphicClass metafile = GraphicClassOf<TMetafile>("TMetafile");
    Add("wmf", "", SVMetafilesId, metafile);
    Add("emf", "", SVEnhMetafilesId, metafile);
    Add("ico", "", SVIconsId, GraphicClassOf<TIcon>("TIcon"));
    Add("bmp", "", SVBitmapsId, GraphicClassOf<TBitmap>("TBitmap"));
}

void TExFileFormatsList::Add(const std::string& extension, const std::string& description,
                             std::uint32_t descId, const TGraphicClass& graphicClass)
{
    FFormats.push_back({graphicClass, NormalizePictureExtension(extension),
                        description.empty() ? PictureDescriptionText(descId) : description,
                        descId});
}

// The result points into the vector: a later Add or Remove can leave it dangling, so use or copy
// it before changing the list.
const TGraphicClass* TExFileFormatsList::FindExt(const std::string& extension) const
{
    const std::string wanted = NormalizePictureExtension(extension);
    for (auto it = FFormats.rbegin(); it != FFormats.rend(); ++it)
        if (it->Extension == wanted)
            return &it->GraphicClass;
    return nullptr;
}

// Unlike an extension, the name is compared exactly, letter case included.
const TGraphicClass* TExFileFormatsList::FindClassName(const std::string& className) const
{
    for (auto it = FFormats.rbegin(); it != FFormats.rend(); ++it)
        if (it->GraphicClass.Name == className)
            return &it->GraphicClass;
    return nullptr;
}

void TExFileFormatsList::Remove(const std::string& className)
{
    // By name, not by kind: a class is registered under its name, and no
    // registered class derives from another, so the two remove the same.
    std::erase_if(FFormats,
                  [&](const TExFileFormat& f) { return f.GraphicClass.Name == className; });
}

TExFileFormatsList& ExFileFormats()
{
    return TProgramUnits::Running<TExFileFormatsList>(SRastersUnit);
}

} // namespace ovl
