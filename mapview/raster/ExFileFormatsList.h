#pragma once
// The program's list of picture file formats: which graphic class saves and
// loads a picture by its extension or stored class name.

#include "platform/gdi/PictureRegistry.h"

#include <string>

namespace ovl {

class TExFileFormatsList {
public:
    /// A list of "wmf" and "emf" (metafiles) and "bmp" (bitmaps).
    TExFileFormatsList();

    /// Adds extension (without dot, kept in lower case) for graphicClass;
    /// descId (a resource number where descriptions were resources) is
    /// not kept: descriptions are texts here.
    void Add(const std::string& extension, const std::string& description, int descId,
             const TGraphicClass& graphicClass);
    /// The class added last for extension; nullptr when none.
    const TGraphicClass* FindExt(const std::string& extension) const;
    /// The class added last of that name; nullptr when none.
    const TGraphicClass* FindClassName(const std::string& className) const;
    /// Deletes every entry of the class named className.
    void Remove(const std::string& className);
    /// The entries in the order added.
    const std::vector<TPictureFileFormat>& Formats() const { return FFormats.Formats(); }

private:
    TPictureRegistry FFormats{true, false};
};

/// The program's list (made on first use).
TExFileFormatsList& ExFileFormats();

} // namespace ovl
