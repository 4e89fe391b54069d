#pragma once
// The triangulation file format: constants of the header and the error of a
// damaged body. The reader and writer are TTriangulation's SaveToStream and
// LoadFromStream.

#include "platform/rtl/Format.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <cstdint>
#include <string_view>

namespace ovl {

class TStream;

/// The signature of the current format, the bytes "TRNG".
inline constexpr std::int32_t TrnFileSignature = 0x474E5254;
/// The older signature of the current format, the bytes 'T', 0, 'R', 0;
/// accepted with TrnFileOtherSignatureVersion only.
inline constexpr std::int32_t TrnFileOtherSignature = 0x00520054;
inline constexpr std::int32_t TrnFileOtherSignatureVersion = 8;
/// The version written.
inline constexpr std::int32_t TrnFileVersion = 9;
/// The signature string of the old format and its highest version.
inline constexpr const char* TrnOldFileSignature = "Terrova Triangulation File. Version 1.0";
inline constexpr std::int32_t TrnOldFileVersion = 3;
/// The names of the format in its version errors.
inline constexpr const char* STrnTypeName = "триангуляция";
inline constexpr const char* STrnOldTypeName = "триангуляция старого формата";
/// Progress captions.
inline constexpr const char* STrnSavingProgress = "Сохранение триангуляции...";
inline constexpr const char* STrnLoadingProgress = "Загрузка триангуляции...";
/// Raised when the rename of a saved file fails.
inline constexpr const char* STrnSaveFileError = "Ошибка сохранения триангуляции в файл \"%s\"";
/// The error of a load from a file names it; the cause follows.
inline constexpr const char* STrnLoadFileError = "Ошибка чтения триангуляции из файла \"%s\"";
/// Raised for a damaged or cut triangulation body.
inline constexpr const char* STrnFileCorrupt =
    "Файл триангуляции повреждён: данные обрываются или противоречат друг другу";

/// Raised for a count of records that the body cannot hold; %s names the
/// section or the part of a record that announced it.
inline constexpr const char* STrnPartTooLarge =
    "Файл триангуляции повреждён: %s объявляет больше данных, чем вмещает файл";

/// Width in bytes (2, 3 or 4) of the indices of Count elements.
constexpr int TrnIndexWidth(std::int64_t Count)
{
    return Count >= 16777215 ? 4 : Count >= 65535 ? 3 : 2;
}

/// A triangulation body that ends early or holds counts, indices or values
/// that cannot be; the triangulation read into is left empty.
class ETrnFileError : public ETrnException {
public:
    ETrnFileError() : ETrnException(STrnFileCorrupt) {}
    /// A count announced by Part (in words, "раздел исходных точек") that the
    /// body cannot hold.
    explicit ETrnFileError(std::string_view Part) : ETrnException(Format(STrnPartTooLarge, Part)) {}
};

/// Reads the signature and version a triangulation stream starts with and
/// checks them as a load does: raises ETrnInvalidSignature, ETrnFileError or
/// the version's error. Old tells the old format. Returns the version.
std::int32_t ReadTrnHeader(TStream& AStream, bool& Old);

} // namespace ovl
