#pragma once
// The factory through which the file manager opens, creates and copies shape
// file clients, and the start-up unit that registers ".shp" and ".shpx".

#include "figures/DataClientCreator.h"
#include "shapes/figures/ShapeTypes.h"

#include <cstdint>

namespace ovl {

class TProgramUnits;

/// The texts and extensions of the two shape file types.
inline constexpr const char* SShapeFileKind = "Шейп-файл";
inline constexpr const char* SShapeFileKinds = "Шейп-файлы";
inline constexpr const char* SShapeFileDialogTitle = "Выбор шейп-файла";
inline constexpr const char* SShapeFileXmlKind = "Шейп-файл XML";
inline constexpr const char* SShapeFileXmlKinds = "Шейп-файлы XML";
inline constexpr const char* SShapeFileXmlDialogTitle = "Выбор шейп-файла XML";
inline constexpr const char* ShapeFileSavePrefix = "Shape";
inline constexpr const char* ShapeFileExt = ".shp";

/// The client variant of a shape file: its shape type code.
inline void* ShapeFileClientVariant(TShapeType ShapeType)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(ShapeType));
}
/// The shape type code a client variant carries.
inline TShapeType ShapeTypeOfClientVariant(void* ClientVariant)
{
    return static_cast<TShapeType>(reinterpret_cast<std::uintptr_t>(ClientVariant));
}

/// Makes TShapeFile clients; RootPath is not used. The client variant is the
/// shape type code (ShapeFileClientVariant). Errors of the shape file pass
/// unchanged.
class TShapeFileCreator : public TDataClientCreator {
public:
    /// The file's XML form for ".shpx", its ESRI triple otherwise.
    std::unique_ptr<TObject> CreateFromFile(const std::string& FileName,
                                            const std::string& RootPath) const override;
    /// A file read from the compressed form at Stream's position.
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream,
                                              const std::string& RootPath) const override;
    /// A new file of the variant's type with the column "ID"; nothing is
    /// written before a save.
    std::unique_ptr<TObject> CreateNewFile(const std::string& FileName,
                                           void* ClientVariant) const override;
    /// A new temporary file of the variant's type with the column "ID".
    std::unique_ptr<TObject> CreateInMemory(void* ClientVariant) const override;
    /// A copy of Data; EInvalidCast, before anything is made, unless Data is
    /// a shape file.
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string& RootPath) const override;
    /// A 32-bit integer (little-endian) read from Stream; its low 7 bits.
    void* LoadClientVariantFromStream(TStream& Stream, const std::string& RootPath) const override;
    /// The integer "ShapeType" (0 when absent); its low 7 bits.
    void* LoadClientVariantFrom(TPropertyStream& Stream,
                                const std::string& RootPath) const override;
};

/// The one shape file creator.
const TShapeFileCreator& ShapeFileCreator();

/// The file type index of ".shp" in the running program; -1 until its unit
/// was initialised.
int ShapeFileType();
/// The file type index of ".shpx" in the running program; -1 until its unit
/// was initialised.
int ShapeFileXmlType();

/// Adds the unit that registers the ".shp" and then the ".shpx" file type
/// with the shape file creator, and keeps both indexes.
void AddShapeFileTypesUnit(TProgramUnits& Program);

} // namespace ovl
