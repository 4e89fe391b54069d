#pragma once
// What the information window of a raster says: its file, format, texts and
// the structure of its levels.

#include "raster/RasterKinds.h"

#include <string>

namespace ovl {

class TRaster;

/// The bit depth of a kind as the window names it ("24 бита (16 млн.
/// цветов)"); "(неизвестно)" for a value that is no kind.
std::string RasterDepthText(TRasterKind kind);
/// The name of a cell coding ("Zlib"); "" for a value that is no coding.
std::string CompressionMethodName(TCompressionMethod method);
/// The name of the format a raster was read from ("Trelvanex Raster").
std::string RasterFormatName(TFileFormat format);
/// The level structure, one line each: the level count, then per level an
/// empty line, its number, size, depth, scale, cells, cell size, cell
/// memory and coding.
std::string RasterLevelsText(const TRaster& raster);
/// Shows the information window of raster, modal, over the active window.
void ShowRasterInformation(const TRaster& raster);

} // namespace ovl
