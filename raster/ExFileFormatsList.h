#pragma once
// The program's list of picture file formats: which graphic class saves and
// loads a picture by its extension or stored class name.

#include "platform/gdi/codecs/PictureRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

/// One format of the list.
struct TExFileFormat {
    TGraphicClass GraphicClass;
    std::string Extension;       ///< lower case, without the dot
    std::string Description;     ///< the text given, else the platform's text of DescResID
    std::uint32_t DescResID = 0; ///< number of a platform description text; 0 for none
};

class TExFileFormatsList {
public:
    /// A list of "wmf" and "emf" (metafiles), "ico" (icons) and "bmp"
    /// (bitmaps), described by the platform's texts.
    TExFileFormatsList();

    /// Adds extension (a leading dot dropped, kept in lower case) for
    /// graphicClass. An empty description takes the platform's text of
    /// descId (PictureDescriptionText); descId is kept either way.
    void Add(const std::string& extension, const std::string& description, std::uint32_t descId,
             const TGraphicClass& graphicClass);
    /// The class added last for extension (dot and letter case ignored);
    /// nullptr when none.
    const TGraphicClass* FindExt(const std::string& extension) const;
    /// The class added last of that name; nullptr when none.
    const TGraphicClass* FindClassName(const std::string& className) const;
    /// Deletes every entry of the class named className.
    void Remove(const std::string& className);
    /// The entries in the order added.
    const std::vector<TExFileFormat>& Formats() const { return FFormats; }

private:
    std::vector<TExFileFormat> FFormats;
};

/// The running program's list (its "Rasters" unit's); raises
/// EUnitNotStarted when no program runs.
TExFileFormatsList& ExFileFormats();

} // namespace ovl
