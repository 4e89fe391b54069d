/*
 * Passes the list's calls on to the picture registry it holds, and offers one list shared by the
 * whole program.
 */
#include "mapview/raster/ExFileFormatsList.h"

namespace ovl {

TExFileFormatsList::TExFileFormatsList() = default;

void TExFileFormatsList::Add(const std::string& extension, const std::string& description,
                             int /*descId*/, const TGraphicClass& graphicClass)
{
    FFormats.RegisterFileFormat(extension, description, graphicClass);
}

const TGraphicClass* TExFileFormatsList::FindExt(const std::string& extension) const
{
    return FFormats.FindExtension(extension);
}

const TGraphicClass* TExFileFormatsList::FindClassName(const std::string& className) const
{
    return FFormats.FindClassName(className);
}

void TExFileFormatsList::Remove(const std::string& className)
{
    FFormats.UnregisterGraphicClass(className);
}

TExFileFormatsList& ExFileFormats()
{
    // A function-local static is built once, on the first call; later calls return the same
    // object.
    static TExFileFormatsList list;
    return list;
}

} // namespace ovl
