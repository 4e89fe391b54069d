#include "configurator/core/NameCharacters.h"

#include "configurator/core/Regex.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <cstdint>

namespace ovl {

namespace {

// Unicode's categories through PCRE2's tables: the Unicode version travels
// with the library, not with this code.
const char* const SForbiddenPattern = R"([\p{Cc}\p{Cf}\p{Zl}\p{Zp}])";
const char* const SUnshownPattern = R"([\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{DI}]+)";
const char* const SSpacesPattern = R"(\p{Zs}+)";

const char* const SContains = " содержит ";
const char* const SControlEnd =
    " символ). Управляющие символы (перевод строки, табуляция и подобные) в наименованиях "
    "недопустимы: уберите его.";
const char* const SInvisibleEnd =
    " символ). Разделители строк и абзацев и невидимые символы в наименованиях недопустимы: "
    "уберите его.";

// The character `c` as the object of "содержит".
std::string CharacterName(char32_t c)
{
    switch (c) {
    case U'\n':
        return "перевод строки";
    case U'\r':
        return "возврат каретки";
    case U'\t':
        return "табуляцию";
    case U'\u2028':
        return "разделитель строк U+2028";
    case U'\u2029':
        return "разделитель абзацев U+2029";
    case U'\u200B':
        return "пробел нулевой ширины U+200B";
    case U'\u00AD':
        return "мягкий перенос U+00AD";
    default:
        break;
    }
    const std::string code = "U+" + IntToHex(static_cast<std::int64_t>(c), 4);
    return IsControlCodePoint(c) ? "управляющий символ " + code : "невидимый символ " + code;
}

} // namespace

TForbiddenCharacter FirstForbiddenCharacter(std::string_view name)
{
    const std::size_t at = RegexFind(SForbiddenPattern, name);
    if (at == std::string_view::npos)
        return {};
    TForbiddenCharacter found;
    for (std::size_t pos = 0; pos <= at && pos < name.size();) {
        NextUtf8CodePoint(name, pos, found.Character);
        ++found.Position;
    }
    return found;
}

std::string ForbiddenCharacterRefusal(std::string_view start, std::string_view what,
                                      std::string_view name)
{
    const TForbiddenCharacter found = FirstForbiddenCharacter(name);
    if (!found)
        return {};
    return std::string(start) + std::string(what) + SContains + CharacterName(found.Character) +
           " (" + std::to_string(found.Position) + "-й" +
           (IsControlCodePoint(found.Character) ? SControlEnd : SInvisibleEnd);
}

std::string ShownNameKey(std::string_view name)
{
    std::string key =
        RegexReplaceAll(SSpacesPattern, RegexReplaceAll(SUnshownPattern, name, ""), " ");
    const std::size_t first = key.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    key = key.substr(first, key.find_last_not_of(' ') - first + 1);
    return AnsiLowerCase(key);
}

} // namespace ovl
