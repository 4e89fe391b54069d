#pragma once
// Reading and writing the parts that the figure records share: design points
// in the current and in the old integer form, strings and counts bounded by
// the bytes the stream still holds.

#include "exfonts/figures/FigureTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TStream;

/// The last item version whose figures store coordinates as 16-bit integers.
inline constexpr std::int32_t LastInt16CoordinateVersion = 9;

/// The first item version whose figure headers store the pen width as a
/// Single; older headers keep it in one byte and are three bytes shorter.
inline constexpr std::int32_t FirstSinglePenWidthVersion = 7;

/// Writes a design point as two Singles (x first).
void WriteFigurePoint(TStream& S, TSinglePoint P);
/// Reads a design point of item version `Version`: two Singles, or two
/// signed 16-bit integers for versions up to LastInt16CoordinateVersion.
TSinglePoint ReadFigurePoint(TStream& S, std::int32_t Version);
/// Bytes of one design point in the record form of item version `Version`.
std::int64_t FigurePointSize(std::int32_t Version);

/// The first item version whose rulers and fill bounds store their sides as
/// Singles; older records keep them as 32-bit integers.
inline constexpr std::int32_t FirstSingleRectVersion = 10;

/// Reads a rectangle (Left, Top, Right, Bottom) of item version `Version`:
/// four Singles, or four 32-bit integers before FirstSingleRectVersion.
TSingleRect ReadFigureRect(TStream& S, std::int32_t Version);

/// Writes a signed 16-bit field.
void WriteFigureInt16(TStream& S, std::int16_t Value);
/// Reads a signed 16-bit field.
std::int16_t ReadFigureInt16(TStream& S);

/// Raises EExFontReadError naming `What` unless `Count` (0 or more) units of
/// `UnitSize` bytes each fit in what the stream holds after its position.
/// Called before anything is allocated for the units.
void CheckCountFits(TStream& S, std::int64_t Count, std::int64_t UnitSize, std::string_view What);

/// Reads a string in the form of WriteStreamString (Windows-1251 bytes,
/// returned as UTF-8), refusing a count the stream cannot hold before
/// anything is allocated.
std::string ReadFigureString(TStream& S, std::string_view What);

/// Writes a string list: a 32-bit count, then every string as
/// WriteStreamString writes it.
void WriteFigureStrings(TStream& S, const std::vector<std::string>& Strings);
/// Reads a string list in the form of WriteFigureStrings, refusing a count
/// the stream cannot hold (four bytes a string at least) before anything is
/// allocated.
std::vector<std::string> ReadFigureStrings(TStream& S, std::string_view What);

} // namespace ovl
