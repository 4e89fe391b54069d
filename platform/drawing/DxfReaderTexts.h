#pragma once
// The messages of the DXF reader: a file it cannot take and why.

namespace ovl::dxfreadertexts {

/// A damaged file: the line and the reason (one of the reasons below).
inline constexpr const char* SDamaged = "Файл DXF повреждён (строка %d): %s";
/// A file that ends inside a section: the line and the section.
inline constexpr const char* SCutShort = "Файл DXF оборван (строка %d): раздел \"%s\" не закончен";
inline constexpr const char* SBinary =
    "Двоичный DXF не поддерживается: сохраните чертёж как текстовый DXF";
/// A file that opened but could not be read to its end: its name.
inline constexpr const char* SCannotRead = "Не удалось прочитать файл чертежа \"%s\"";

/// The entities of kinds not drawn: their number and the kinds with counts.
inline constexpr const char* SSkippedKinds =
    "Не показаны объекты видов, которые здесь не рисуются (%d; чертёж, сохранённый снова, их "
    "сохраняет): %s";

// The reasons of SDamaged.
inline constexpr const char* SExpectedNumber = "ожидалось число, а стоит \"%s\"";
inline constexpr const char* SExpectedInteger = "ожидалось целое число, а стоит \"%s\"";
inline constexpr const char* SExpectedGroupCode = "ожидался код группы, а стоит \"%s\"";
inline constexpr const char* SNoValueAfterCode = "после кода группы нет значения";
inline constexpr const char* SExpectedCodeZero = "ожидался код 0, а стоит %d";
inline constexpr const char* SExpectedSection = "ожидалось начало раздела, а стоит \"%s\"";
inline constexpr const char* SHatchLacksGroup = "в штриховке нет группы %d";
inline constexpr const char* SUnknownHatchEdge = "неизвестный вид края штриховки %d";

} // namespace ovl::dxfreadertexts
