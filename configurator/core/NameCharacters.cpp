#include "configurator/core/NameCharacters.h"

#include "configurator/core/Regex.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Utf8.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>

namespace ovl {

namespace {

// Unicode's properties through Qt's and PCRE2's tables: the Unicode version
// travels with the libraries, not with this code. The joiners stay for the
// walk that tells where a script needs them.
const char* const SUnshownPattern =
    R"((?:(?![\x{200C}\x{200D}])[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{DI}])+)";
const char* const SSpacesPattern = R"(\p{Zs}+)";
const char* const SPictographicPattern = R"(^\p{ExtPict}$)";

constexpr char32_t KZwnj = 0x200C;
constexpr char32_t KZwj = 0x200D;
constexpr unsigned KViramaClass = 9; // Canonical_Combining_Class of a virama

const char* const SContains = " содержит ";
const char* const SMixedEnd =
    ". На вид такое слово не отличить от набранного одним алфавитом, и его легко спутать с "
    "другим наименованием. Наберите слово буквами одного алфавита.";
const char* const SControlEnd =
    " символ). Управляющие символы (перевод строки, табуляция и подобные) в наименованиях "
    "недопустимы: уберите его.";
const char* const SJoinerEnd =
    " символ). Он допустим только там, где его требует письмо: между буквами, которые "
    "соединяются (как в персидском), после вирамы или внутри эмодзи; здесь уберите его.";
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
    case U'\u200C':
        return "несоединитель нулевой ширины U+200C";
    case U'\u200D':
        return "соединитель нулевой ширины U+200D";
    default:
        break;
    }
    const std::string code = "U+" + IntToHex(static_cast<std::int64_t>(c), 4);
    return IsControlCodePoint(c) ? "управляющий символ " + code : "невидимый символ " + code;
}

// The characters of `name` as a window shows them: a byte that starts no
// valid UTF-8 sequence is one replacement character U+FFFD.
std::u32string CodePoints(std::string_view name)
{
    const QList<uint> ucs4 = QString::fromUtf8(name.data(), qsizetype(name.size())).toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

std::string ToUtf8(std::u32string_view text)
{
    return QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString();
}

bool IsForbidden(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool IsVirama(char32_t c)
{
    return QChar::combiningClass(c) == KViramaClass;
}

bool IsPictographic(char32_t c)
{
    return RegexIsMatch(SPictographicPattern, ToUtf8(std::u32string(1, c)));
}

// What may stand inside an emoji sequence between a pictograph and a joiner:
// the emoji presentation selector and the skin tone modifiers.
bool IsEmojiTail(char32_t c)
{
    return c == 0xFE0F || (c >= 0x1F3FB && c <= 0x1F3FF);
}

// Whether the joiner at `at` is one Unicode's identifier rules allow: a ZWNJ
// or a ZWJ after a virama; a ZWNJ between a letter that joins to its left
// and one that joins to its right, marks between them (Arabic, Persian,
// Syriac...); a ZWJ between two pictographs of an emoji sequence.
bool JoinerAllowed(const std::u32string& text, std::size_t at)
{
    const char32_t joiner = text[at];
    if (at > 0 && IsVirama(text[at - 1]))
        return true;
    std::size_t before = at;
    std::size_t after = at + 1;
    if (joiner == KZwnj) {
        while (before > 0 && QChar::joiningType(text[before - 1]) == QChar::Joining_Transparent)
            --before;
        while (after < text.size() && QChar::joiningType(text[after]) == QChar::Joining_Transparent)
            ++after;
        if (before == 0 || after >= text.size())
            return false;
        const QChar::JoiningType left = QChar::joiningType(text[before - 1]);
        const QChar::JoiningType right = QChar::joiningType(text[after]);
        return (left == QChar::Joining_Left || left == QChar::Joining_Dual) &&
               (right == QChar::Joining_Right || right == QChar::Joining_Dual);
    }
    while (before > 0 && IsEmojiTail(text[before - 1]))
        --before;
    return before > 0 && after < text.size() && IsPictographic(text[before - 1]) &&
           IsPictographic(text[after]);
}

// The scripts a word of one alphabet may still mix: Chinese characters with
// Japanese kana and with Korean hangul are written together.
QChar::Script ScriptGroup(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return script;
    }
}

// The script of a letter; Script_Common for what belongs to no one script
// (digits, marks, signs).
QChar::Script LetterScript(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    if (!QChar::isLetter(c) || script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return QChar::Script_Common;
    return ScriptGroup(script);
}

bool InWord(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// "латинская" for a Latin letter, as the adjective of "буква".
std::string ScriptAdjective(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Latin:
        return "латинская";
    case QChar::Script_Cyrillic:
        return "кириллическая";
    case QChar::Script_Greek:
        return "греческая";
    case QChar::Script_Armenian:
        return "армянская";
    case QChar::Script_Georgian:
        return "грузинская";
    default:
        break;
    }
    return "другого письма (U+" + IntToHex(static_cast<std::int64_t>(c), 4) + ")";
}

bool IsAllowedJoiner(const std::u32string& text, std::size_t at)
{
    return (text[at] == KZwnj || text[at] == KZwj) && JoinerAllowed(text, at);
}

} // namespace

TForbiddenCharacter FirstForbiddenCharacter(std::string_view name)
{
    const std::u32string text = CodePoints(name);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsForbidden(text[i]) && !IsAllowedJoiner(text, i))
            return {text[i], int(i) + 1};
    return {};
}

std::string OneLineName(std::string_view name)
{
    const std::u32string text = CodePoints(name);
    std::u32string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!IsForbidden(c) || IsAllowedJoiner(text, i))
            shown += c;
        else if (c < 0x20)
            shown += char32_t(0x2400 + c);
        else if (c == 0x7F)
            shown += char32_t(0x2421);
        else if (c == 0x85 || c == 0x2028 || c == 0x2029)
            shown += char32_t(0x2424);
        else
            for (char ascii : "<U+" + IntToHex(static_cast<std::int64_t>(c), 4) + ">")
                shown += char32_t(ascii);
    }
    return ToUtf8(shown);
}

std::string NfcName(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()))
        .normalized(QString::NormalizationForm_C)
        .toStdString();
}

std::string ForbiddenCharacterRefusal(std::string_view start, std::string_view what,
                                      std::string_view name)
{
    const TForbiddenCharacter found = FirstForbiddenCharacter(name);
    if (!found)
        return {};
    return std::string(start) + std::string(what) + SContains + CharacterName(found.Character) +
           " (" + std::to_string(found.Position) + "-й" +
           (IsControlCodePoint(found.Character)                   ? SControlEnd
            : found.Character == KZwnj || found.Character == KZwj ? SJoinerEnd
                                                                  : SInvisibleEnd);
}

std::string ShownNameKey(std::string_view name)
{
    // Broken UTF-8 first made whole, so that the patterns see every character.
    const std::u32string text =
        CodePoints(RegexReplaceAll(SUnshownPattern, ToUtf8(CodePoints(name)), ""));
    std::u32string shown;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] != KZwnj && text[i] != KZwj) || JoinerAllowed(text, i))
            shown += text[i];
    std::string key = RegexReplaceAll(SSpacesPattern, ToUtf8(shown), " ");
    const std::size_t first = key.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    key = key.substr(first, key.find_last_not_of(' ') - first + 1);
    return NfcName(AnsiLowerCase(NfcName(key)));
}

std::string MixedScriptRefusal(std::string_view start, std::string_view what, std::string_view name)
{
    const std::u32string text = CodePoints(name);
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = begin;
        while (end < text.size() && InWord(text[end]))
            ++end;
        std::size_t first = text.size();
        for (std::size_t i = begin; i < end; ++i) {
            const QChar::Script script = LetterScript(text[i]);
            if (script == QChar::Script_Common)
                continue;
            if (first == text.size()) {
                first = i;
            } else if (script != LetterScript(text[first])) {
                const std::u32string_view word(text.data() + begin, end - begin);
                return std::string(start) + std::string(what) + " «" + std::string(name) +
                       "» смешивает в слове «" + ToUtf8(word) + "» буквы разных алфавитов: «" +
                       ToUtf8(std::u32string(1, text[first])) + "» — " +
                       ScriptAdjective(text[first]) + " буква, а «" +
                       ToUtf8(std::u32string(1, text[i])) + "» (" + std::to_string(i + 1) +
                       "-й символ) — " + ScriptAdjective(text[i]) + SMixedEnd;
            }
        }
        begin = std::max(end, begin + 1);
    }
    return {};
}

} // namespace ovl
