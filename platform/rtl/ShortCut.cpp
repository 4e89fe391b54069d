/*
 * Converts between a shortcut's packed number and its menu text, both ways through one key-name
 * function. Writing takes the key code from the low byte, names it and puts the modifier texts in
 * front. Reading strips modifier prefixes, then tries key codes until one has the remaining name,
 * so a key added to the name table works in both directions.
 */
#include "platform/rtl/ShortCut.h"

#include "platform/rtl/TextCase.h"

#include <array>
#include <string_view>

namespace ovl {

namespace {

constexpr std::string_view ShiftText = "Shift+";
constexpr std::string_view CtrlText = "Ctrl+";
constexpr std::string_view AltText = "Alt+";

struct TKeyName {
    uint8_t Key;
    std::string_view Name;
};

// Keys whose names are not a single letter, digit or function-key number.
constexpr std::array<TKeyName, 39> NamedKeys{{
    {0x08, "BkSp"},  {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},     {0x20, "Space"},
    {0x21, "PgUp"},  {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},    {0x25, "Left"},
    {0x26, "Up"},    {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},     {0x2E, "Del"},
    {0x60, "Num 0"}, {0x61, "Num 1"}, {0x62, "Num 2"}, {0x63, "Num 3"},   {0x64, "Num 4"},
    {0x65, "Num 5"}, {0x66, "Num 6"}, {0x67, "Num 7"}, {0x68, "Num 8"},   {0x69, "Num 9"},
    {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num Del"}, {0x6F, "Num /"},
    {0xBA, ";"},     {0xBB, "="},     {0xBC, ","},     {0xBD, "-"},       {0xBE, "."},
    {0xBF, "/"},     {0xC0, "`"},     {0xDB, "["},     {0xDD, "]"},
}};

std::string KeyName(uint8_t key)
{
    // Letter and digit keys carry the ASCII code of the capital or digit. Lowercase codes must not
    // pass here: 0x61 is 'a' in ASCII but Num 1 in the table.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    // F1 to F24: 0x74 gives 0x74 - 0x70 + 1 = 5, so "F5".
    if (key >= 0x70 && key <= 0x87)
        return "F" + std::to_string(key - 0x70 + 1);
    if (key == 0xDC)
        return "\\";
    if (key == 0xDE)
        return "'";
    for (const TKeyName& named : NamedKeys)
        if (named.Key == key)
            return std::string(named.Name);
    return {};
}

bool StartsWithCaseless(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

} // namespace

std::string ShortCutToText(TShortCut shortCut)
{
    // 0x4053 has the key byte 0x53, 'S', and the scCtrl bit, which gives "Ctrl+S".
    const std::string name = KeyName(static_cast<uint8_t>(shortCut & 0xFF));
    if (name.empty())
        return {};
    std::string text;
    if (shortCut & scShift)
        text += ShiftText;
    if (shortCut & scCtrl)
        text += CtrlText;
    if (shortCut & scAlt)
        text += AltText;
    return text + name;
}

TShortCut TextToShortCut(const std::string& text)
{
    std::string_view rest = text;
    TShortCut modifiers = 0;
    // Each pass takes one prefix off, and a repeated one changes nothing: "ctrl+shift+s" gives
    // 0x4000 | 0x2000 | 0x53 = 0x6053.
    for (;;) {
        if (StartsWithCaseless(rest, ShiftText)) {
            modifiers |= scShift;
            rest.remove_prefix(ShiftText.size());
        } else if (StartsWithCaseless(rest, CtrlText)) {
            modifiers |= scCtrl;
            rest.remove_prefix(CtrlText.size());
        } else if (StartsWithCaseless(rest, AltText)) {
            modifiers |= scAlt;
            rest.remove_prefix(AltText.size());
        } else {
            break;
        }
    }
    if (rest.empty())
        return 0;
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and never end the loop.
    for (int key = 0x08; key <= 0xFF; ++key) {
        const std::string name = KeyName(static_cast<uint8_t>(key));
        if (!name.empty() && SameText(name, rest))
            return static_cast<TShortCut>(modifiers | key);
    }
    return 0;
}

} // namespace ovl
