/*
 * Pins the hot key a caption's ampersand marks, the Latin character on a Cyrillic letter's key,
 * and the accelerator match that accepts either one.
 */
#include "base/values/AccelKeys.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(AccelKeysTest, HotKeyOfCaption)
{
    EXPECT_EQ(CaptionHotKey("&Открыть"), U'О');
    EXPECT_EQ(CaptionHotKey("Save && &Exit"), U'E');
    // A doubled ampersand is a literal one and marks nothing, so this gives 0, as does an
    // ampersand with no character after it.
    EXPECT_EQ(CaptionHotKey("A&&B"), 0u);
    EXPECT_EQ(CaptionHotKey("Trailing&"), 0u);
    EXPECT_EQ(CaptionHotKey("None"), 0u);
}

TEST(AccelKeysTest, CyrillicKeyToLatinFollowsTheTableOrder)
{
    // Either case of a Cyrillic letter gives the lower-case Latin one; 0 means no counterpart.
    const std::pair<char32_t, char32_t> cases[] = {
        {U'Й', U'q'}, {U'ф', U'a'},  {U'О', U'j'}, {U'Х', U'['}, {U'Ъ', U']'},
        {U'Ж', U';'}, {U'Э', U'\''}, {U'Б', U','}, {U'ю', U'.'}, {U'Ё', U'`'},
        {U'?', U'/'}, {U'Q', 0},     {U'1', 0}};
    for (auto [cyrillic, latin] : cases) {
        SCOPED_TRACE(static_cast<unsigned>(cyrillic));
        EXPECT_EQ(CyrillicKeyToLatin(cyrillic), latin) << static_cast<unsigned>(cyrillic);
    }
}

TEST(AccelKeysTest, AcceleratorInBothLayouts)
{
    struct Case {
        char32_t Key;
        const char* Caption;
        bool Fires;
    };
    // The match works one way: J fires "&Открыть" because О sits on that key, but О does not fire
    // "&Join".
    const Case cases[] = {
        {U'О', "&Открыть", true}, {U'о', "&Открыть", true}, {U'J', "&Открыть", true},
        {U'j', "&Открыть", true}, {U'A', "&Фильтр", true},  {U'K', "&Открыть", false},
        {U'О', "&Join", false},   {U'j', "&Join", true},    {U'J', "Открыть", false},
        {U'О', "Открыть", false}, {U'x', "E&xit", true},    {0, "&Exit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Caption << " " << c.Fires);
        EXPECT_EQ(IsAccelAnyLayout(c.Key, c.Caption), c.Fires)
            << c.Caption << " " << static_cast<unsigned>(c.Key);
    }
}

} // namespace
} // namespace ovl::test
