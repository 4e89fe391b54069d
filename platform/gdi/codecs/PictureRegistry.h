#pragma once
// The platform's picture registry: which graphic class reads a file by its
// extension and which one a stored class name makes, with the filter of
// every registered extension for file dialogs.

#include "platform/gdi/Graphic.h"
#include "platform/ui/ClipboardFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TProgramUnits;

/// A graphic class as the registry knows it: its name (the ClassName of
/// its graphics) and how to make an empty one.
struct TGraphicClass {
    std::string Name;
    std::function<std::unique_ptr<TGraphic>()> Create;
};

/// The registry entry of graphic class T named name.
template <class T> TGraphicClass GraphicClassOf(std::string name)
{
    return TGraphicClass{std::move(name),
                         [] { return std::unique_ptr<TGraphic>(std::make_unique<T>()); }};
}

/// One registered extension.
struct TPictureFileFormat {
    std::string Extension; ///< lower case, without the dot
    std::string Description;
    TGraphicClass GraphicClass;
};

inline constexpr const char* SPictureAllFiles = "All";

/// Numbers of the platform's texts that describe its own picture formats
/// (what a format list keeps as a description's number).
inline constexpr std::uint32_t SVMetafilesId = 1;
inline constexpr std::uint32_t SVEnhMetafilesId = 2;
inline constexpr std::uint32_t SVIconsId = 3;
inline constexpr std::uint32_t SVBitmapsId = 4;

/// The platform's text of description number id ("Metafiles", "Enhanced
/// Metafiles", "Icons", "Bitmaps"); "" for any other number.
std::string PictureDescriptionText(std::uint32_t id);

class TPictureRegistry {
public:
    /// With platformFormats the platform's own: "wmf" and "emf" (TMetafile,
    /// "Metafiles", "Enhanced Metafiles"), "ico" (TIcon, "Icons"), "bmp"
    /// (TBitmap, "Bitmaps"), and with encodedFormats "png" (TPngImage) and
    /// "jpg", "jpeg" (TJPEGImage).
    explicit TPictureRegistry(bool platformFormats = true, bool encodedFormats = true);

    /// Registers extension (a leading dot is dropped, letter case ignored)
    /// for the class; the class becomes known by its name too.
    void RegisterFileFormat(const std::string& extension, const std::string& description,
                            const TGraphicClass& graphicClass);
    /// Forgets every extension and clipboard format of the class named
    /// className, and the class.
    void UnregisterGraphicClass(const std::string& className);
    /// Pictures on the clipboard in format are read by the class (the one
    /// registered last wins).
    void RegisterClipboardFormat(const TClipboardFormat& format, const TGraphicClass& graphicClass);

    /// The class registered last for extension (dot and case as above);
    /// nullptr when none.
    const TGraphicClass* FindExtension(const std::string& extension) const;
    /// The class of that name registered last; nullptr when none.
    const TGraphicClass* FindClassName(const std::string& className) const;
    /// The class registered last for clipboard format; nullptr when none.
    const TGraphicClass* FindClipboardFormat(const TClipboardFormat& format) const;
    /// The formats in the order of registration.
    const std::vector<TPictureFileFormat>& Formats() const { return FFormats; }

    /// The file dialog filter: "All (*.a;*.b)|*.a;*.b" first, then one
    /// "description (*.x)|*.x" pair per extension in the order of
    /// registration.
    std::string GraphicFilter() const;

private:
    struct TClipboardEntry {
        TClipboardFormat Format;
        TGraphicClass GraphicClass;
    };

    std::vector<TPictureFileFormat> FFormats;
    std::vector<TGraphicClass> FClasses;
    std::vector<TClipboardEntry> FClipboardFormats;
};

/// The running program's picture registry (its "PictureRegistry" unit's);
/// raises EUnitNotStarted when no program runs.
TPictureRegistry& PictureRegistry();
/// Adds the unit "PictureRegistry", which gives the program its picture
/// registry with the built-in formats.
void AddPictureRegistryUnit(TProgramUnits& program);

/// extension without its dot, in lower case ("" for "").
std::string NormalizePictureExtension(const std::string& extension);

} // namespace ovl
