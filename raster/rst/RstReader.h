#pragma once
// Reads the header and the cell tables of an RST image into a raster; the
// cells themselves are decoded later, one at a time. Every count, kind,
// size, palette and offset is checked against the level geometry and the
// stream's length before anything is allocated for it, and no two cells may
// share bytes of the stream.

#include <cstdint>

namespace ovl {

class TRaster;
class TStream;

/// The eight bytes an RST image starts with.
inline constexpr char kRstSignature[] = "VOZIDEDO";
/// The RST version written and understood.
inline constexpr std::int32_t kRstVersion = 1;

inline constexpr const char* SRstDamaged = "Файл растра имеет неверный формат или поврежден";
inline constexpr const char* SRstBadFileSize =
    "Файл растра имеет неверный формат или поврежден\r(размер файла в заголовке не "
    "соответствует действительности)";
inline constexpr const char* SRstBadRasterSize =
    "Файл растра имеет неверный формат или поврежден\r(неверный размер растра)";
inline constexpr const char* SRstBadLayerSize =
    "Файл растра имеет неверный формат или поврежден\r(неверный размер слоя растра)";
inline constexpr const char* SRstBadLayerScale =
    "Файл растра имеет неверный формат или поврежден\r(неверный масштаб слоя растра)";
inline constexpr const char* SRstBadKind =
    "Файл растра имеет неверный формат или поврежден\r(неверный тип данных растра)";
inline constexpr const char* SRstBadLayerCount =
    "Файл растра имеет неверный формат или поврежден\r(неверное количество слоев растра)";
inline constexpr const char* SRstBadPalette =
    "Файл растра имеет неверный формат или поврежден\r(неверная палитра слоя растра)";
inline constexpr const char* SRstBadCells =
    "Файл растра имеет неверный формат или поврежден\r(неверное деление слоя растра на ячейки)";
inline constexpr const char* SRstBadCellPlace =
    "Файл растра имеет неверный формат или поврежден\r(данные ячейки растра вне файла)";

class TRstReader {
public:
    /// Reads from stream, whose position is just after the signature, into
    /// raster (closed, its levels cleared). Raises ERasterError with the
    /// message of the first check that fails (size, version, raster size,
    /// then per level size, scale, kind, palette, cells, cell places), or
    /// EVersionMismatch for a newer version.
    static void Read(TRaster& raster, TStream& stream);
};

} // namespace ovl
