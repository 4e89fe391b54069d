/*
 * Supplies named colour scales, resolves system colours, mixes colours and converts them between
 * channel orders, hue-saturation-brightness and text. Scale lookups share one table built on first
 * use: scales 0 to 3 are stepped palettes, 4 to 50 are gradients blended between stops. TColor
 * keeps red in its low byte while the gradient tables and RGBToHSB work with 0xRRGGBB, so values
 * cross over through FromRrggbb or SwapRedBlue. The changeable state is a process-wide source of
 * system colours and a flash phase held by the running program, for which AddFlashColorUnit adds
 * the start-up unit.
 */
#include "base/values/Colors.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace ovl {

namespace {

// A name's position is its scale number, the same index that Scales() and TGradient::Scale use.
// Inserting or reordering names without moving the stops would label scales with the wrong
// colours.
const char* const ScaleNames[ColorScaleCount] = {
    "Стандартные цвета",
    "Цвета Web",
    "Цвета Window",
    "Цвета Max OS",
    "Серые тона",
    "Щедрый урожай",
    "Пастель",
    "Минералы",
    "Фрукты и овощи",
    "Холодные тона",
    "Теплые тона",
    "Осенние листья",
    "Экваториальные леса",
    "В открытом море",
    "Красные цвета",
    "Оранжевые цвета",
    "Желтые цвета",
    "Зеленовато-желтые цвета",
    "Зеленые цвета",
    "Зеленовато-синие цвета",
    "Циановые цвета",
    "Синие цвета",
    "Пурпурные цвета",
    "Фиолетовые цвета",
    "Синие и красные тона",
    "Серые и красные тона",
    "Синие и оранжевые тона",
    "Пурпурные и оранжевые тона",
    "Зеленые и красные тона",
    "Зеленые и оранжевые тона",
    "Коричневые и сине-зеленые тона",
    "Фиолетовые и зеленые тона",
    "Цианистые и красные тона",
    "Цианистые и оранжевые тона",
    "Желтые, оранжевые и красные тона",
    "Бежево-коричневые тона",
    "Красные, пурпурные и синие тона",
    "Зеленые, цианистые и синие тона",
    "Желтые, зеленые и темно-синие тона",
    "Возвышенность 1",
    "Возвышенность 2",
    "Рельеф",
    "Мировой рельеф",
    "Высота на уровне моря",
    "Радуга",
    "Полный спектр",
    "Цветовой круг",
    "Осадки",
    "Температура",
    "Поверхность земли 1",
    "Поверхность земли 2",
};

const char* const ScaleIndexError = "Неверный номер цветовой шкалы: %d";

// A stop written as 0xRRGGBB, as colour tables are usually read.
constexpr TColor FromRrggbb(uint32_t rrggbb)
{
    // RGB places red in the lowest byte, so the table value 0xFF8000 becomes the colour value
    // 0x0080FF.
    return TColor(RGB(uint8_t(rrggbb >> 16), uint8_t(rrggbb >> 8), uint8_t(rrggbb)));
}

// One gradient: the scale it belongs to and its evenly spaced stops. The initializer_list refers
// to a backing array and does not own it; the table being a namespace-scope constant keeps those
// arrays alive for the whole run.
struct TGradient {
    // Index into Scales(), from 4 to 50 in the table. The stops are appended to that scale, so a
    // second entry with the same number would lengthen it, not replace it.
    int Scale;
    std::initializer_list<uint32_t> Stops; // 0xRRGGBB
};

// The stops of the gradient scales, first to last.
constexpr TGradient Gradients[] = {
    {4, {0xFFFFFF, 0x000000}},
    {5, {0xFFF5C0, 0xFBE69A, 0xF7D774, 0xF0C557, 0xE8B33A, 0xE0A02C, 0xD98E1E, 0xC77A1E, 0xB5651D,
         0xA0581C, 0x8C4A1B, 0x7C6C1F, 0x6B8E23, 0x82AE2A, 0x9ACD32, 0xB2D450, 0xC9DB6E, 0xDEE087,
         0xF2E6A0, 0xE9C886, 0xE0A96D, 0xD07C5D, 0xC0504D, 0x9E3E3A, 0x7B2D26}},
    {6, {0xFBB4AE, 0xDEBEC3, 0xC1C8D8, 0xB8D3DD, 0xC2DFD1, 0xCCEBC5, 0xD3DED1,
         0xDAD1DE, 0xE4CED8, 0xF1D3BF, 0xFED9A6, 0xFEE8B5, 0xFFF7C4, 0xFAF7C9,
         0xEFE8C3, 0xE5D8BD, 0xEFD9D0, 0xF8DAE3, 0xFBDFED, 0xF6E8F0, 0xF2F2F2}},
    {7, {0x2F4F4F, 0x47676F, 0x5F7F8F, 0x7791A0, 0x8FA3B0, 0xA4B4BC, 0xB8C4C8, 0xC8CAC4, 0xD8D0C0,
         0xD0BC9C, 0xC8A878, 0xB49064, 0xA07850, 0x8D6945, 0x7A5A3A, 0x6A6242, 0x5A6B4A, 0x6C8262,
         0x7F9A7A, 0x94AC91, 0xA8BFA8, 0xBCCCC0, 0xD0D8D8, 0xDCE0E4, 0xE8E8F0}},
    {8,
     {0xE41A1C, 0xF24C0E, 0xFF7F00, 0xFFAC18, 0xFFD92F, 0xD2D842, 0xA6D854, 0x7AC44F, 0x4DAF4A,
      0x349440, 0x1B7837, 0x5A636D, 0x984EA3, 0x8A409C, 0x7B3294}},
    {9,
     {0xE0F3F8, 0xC6E6F0, 0xABD9E9, 0x90C3DD, 0x74ADD1, 0x5C91C2, 0x4575B4, 0x3B56A4, 0x313695,
      0x422E8E, 0x542788, 0x40146A, 0x2D004B}},
    {10,
     {0xFFFFCC, 0xFFF5B3, 0xFFEA9A, 0xFEDF82, 0xFECE6A, 0xFEB852, 0xFEA245, 0xFD8D3C, 0xFC6932,
      0xF84728, 0xEA2920, 0xD8131F, 0xC20425, 0xA30026, 0x800026}},
    {11,
     {0xFFF7BC, 0xFEE89C, 0xFED470, 0xFEB946, 0xFE9929, 0xF07A19, 0xDC5E0B, 0xBF4602, 0x993404,
      0x732906, 0x792905, 0x80300A, 0x5A3A1A}},
    {12, {0xF7FCB9, 0xE9F7AF, 0xDCF1A5, 0xC9E99B, 0xB5E092, 0x9FD788, 0x86CC7F, 0x6EC174,
          0x55B567, 0x3EA75B, 0x31964F, 0x238443, 0x13773E, 0x036B38, 0x005B32, 0x004B2C,
          0x074225, 0x133D1E, 0x1D401C, 0x264E22, 0x305D29, 0x3F6D31, 0x4E7D3A}},
    {13,
     {0xF7FBFF, 0xEAF3FB, 0xDEEBF7, 0xD2E3F3, 0xC6DBEF, 0xB2D2E8, 0x9ECAE1, 0x84BCDC, 0x6BAED6,
      0x56A0CE, 0x4292C6, 0x3282BE, 0x2171B5, 0x1461A8, 0x08519C, 0x084084, 0x08306B, 0x062756,
      0x041E42}},
    {14,
     {0xFFFFFF, 0xFFD4D4, 0xFFAAAA, 0xFF8080, 0xFF5555, 0xFF2A2A, 0xFF0000, 0xDA0505, 0xB50B0B,
      0x901010, 0x6A1515, 0x451B1B, 0x202020}},
    {15,
     {0xFFFFFF, 0xFFEAD4, 0xFFD5AA, 0xFFC080, 0xFFAA55, 0xFF952A, 0xFF8000, 0xDA7005, 0xB5600B,
      0x905010, 0x6A4015, 0x45301B, 0x202020}},
    {16,
     {0xFFFFFF, 0xFFFFD4, 0xFFFFAA, 0xFFFF80, 0xFFFF55, 0xFFFF2A, 0xFFFF00, 0xDADA05, 0xB5B50B,
      0x909010, 0x6A6A15, 0x45451B, 0x202020}},
    {17,
     {0xFFFFFF, 0xF4FFD4, 0xEAFFAA, 0xE0FF80, 0xD5FF55, 0xCAFF2A, 0xC0FF00, 0xA5DA05, 0x8BB50B,
      0x709010, 0x556A15, 0x3B451B, 0x202020}},
    {18,
     {0xFFFFFF, 0xD4F4D4, 0xAAEAAA, 0x80E080, 0x55D555, 0x2ACA2A, 0x00C000, 0x05A505, 0x0B8B0B,
      0x107010, 0x155515, 0x1B3B1B, 0x202020}},
    {19,
     {0xFFFFFF, 0xD4F4EF, 0xAAEADF, 0x80E0D0, 0x55D5C0, 0x2ACAB0, 0x00C0A0, 0x05A58B, 0x0B8B75,
      0x107060, 0x15554B, 0x1B3B35, 0x202020}},
    {20,
     {0xFFFFFF, 0xD4FFFF, 0xAAFFFF, 0x80FFFF, 0x55FFFF, 0x2AFFFF, 0x00FFFF, 0x05DADA, 0x0BB5B5,
      0x109090, 0x156A6A, 0x1B4545, 0x202020}},
    {21,
     {0xFFFFFF, 0xD4D4FF, 0xAAAAFF, 0x8080FF, 0x5555FF, 0x2A2AFF, 0x0000FF, 0x0505DA, 0x0B0BB5,
      0x101090, 0x15156A, 0x1B1B45, 0x202020}},
    {22,
     {0xFFFFFF, 0xF4D4F4, 0xEAAAEA, 0xE080E0, 0xD555D5, 0xCA2ACA, 0xC000C0, 0xA505A5, 0x8B0B8B,
      0x701070, 0x551555, 0x3B1B3B, 0x202020}},
    {23,
     {0xFFFFFF, 0xEAD4FF, 0xD5AAFF, 0xC080FF, 0xAA55FF, 0x952AFF, 0x8000FF, 0x7005DA, 0x600BB5,
      0x501090, 0x40156A, 0x301B45, 0x202020}},
    {24,
     {0x0000A0, 0x2929AE, 0x5252BD, 0x7C7CCC, 0xA5A5DA, 0xCECEE8, 0xF7F7F7, 0xEECECE, 0xE5A5A5,
      0xDC7C7C, 0xD25252, 0xC92929, 0xC00000}},
    {25,
     {0x404040, 0x5E5E5E, 0x7D7D7D, 0x9C9C9C, 0xBABABA, 0xD8D8D8, 0xF7F7F7, 0xEECECE, 0xE5A5A5,
      0xDC7C7C, 0xD25252, 0xC92929, 0xC00000}},
    {26,
     {0x0040C0, 0x295EC9, 0x527DD2, 0x7C9CDC, 0xA5BAE5, 0xCED8EE, 0xF7F7F7, 0xF8E3CE, 0xFACFA5,
      0xFBBC7C, 0xFCA852, 0xFE9429, 0xFF8000}},
    {27,
     {0x800080, 0x942994, 0xA852A8, 0xBC7CBC, 0xCFA5CF, 0xE3CEE3, 0xF7F7F7, 0xF8E3CE, 0xFACFA5,
      0xFBBC7C, 0xFCA852, 0xFE9429, 0xFF8000}},
    {28,
     {0x008000, 0x299429, 0x52A852, 0x7CBC7C, 0xA5CFA5, 0xCEE3CE, 0xF7F7F7, 0xEECECE, 0xE5A5A5,
      0xDC7C7C, 0xD25252, 0xC92929, 0xC00000}},
    {29,
     {0x008000, 0x299429, 0x52A852, 0x7CBC7C, 0xA5CFA5, 0xCEE3CE, 0xF7F7F7, 0xF8E3CE, 0xFACFA5,
      0xFBBC7C, 0xFCA852, 0xFE9429, 0xFF8000}},
    {30,
     {0x8C510A, 0x9E6D32, 0xB08859, 0xC2A480, 0xD3C0A8, 0xE5DBD0, 0xF7F7F7, 0xCEDFDE, 0xA5C7C4,
      0x7CAEAA, 0x539691, 0x2A7E78, 0x01665E}},
    {31,
     {0x762A83, 0x8C4C96, 0xA16EAA, 0xB690BD, 0xCCB3D0, 0xE2D5E4, 0xF7F7F7, 0xD2E2D7, 0xAECDB7,
      0x89B897, 0x64A277, 0x408D57, 0x1B7837}},
    {32,
     {0x008B8B, 0x299D9D, 0x52AFAF, 0x7CC1C1, 0xA5D3D3, 0xCEE5E5, 0xF7F7F7, 0xEECECE, 0xE5A5A5,
      0xDC7C7C, 0xD25252, 0xC92929, 0xC00000}},
    {33,
     {0x008B8B, 0x299D9D, 0x52AFAF, 0x7CC1C1, 0xA5D3D3, 0xCEE5E5, 0xF7F7F7, 0xF8E3CE, 0xFACFA5,
      0xFBBC7C, 0xFCA852, 0xFE9429, 0xFF8000}},
    {34,
     {0xFFFFB2, 0xFFEE95, 0xFEDD79, 0xFECC5C, 0xFEB751, 0xFDA247, 0xFD8D3C, 0xF97233, 0xF45629,
      0xF03B20, 0xDF2722, 0xCE1424, 0xBD0026}},
    {35,
     {0xF5F0DC, 0xEFE5CA, 0xE8DAB7, 0xDECAA2, 0xD2B78B, 0xC5A475, 0xB49064, 0xA37C52, 0x936B45,
      0x845C38, 0x724C2C, 0x5E3D22, 0x4A2E18}},
    {36,
     {0xFF0000, 0xEA0020, 0xD50040, 0xC00060, 0xAB006B, 0x950075, 0x800080, 0x6B008B, 0x550095,
      0x4000A0, 0x2B00C0, 0x1500DF, 0x0000FF}},
    {37,
     {0x00C000, 0x00C035, 0x00C06B, 0x00C0A0, 0x00C0AB, 0x00C0B5, 0x00C0C0, 0x00ABC0, 0x0095C0,
      0x0080C0, 0x0055C0, 0x002BC0, 0x0000C0}},
    {38,
     {0xFFFF80, 0xD7F273, 0xB0E565, 0x88D458, 0x60C04B, 0x3DAC45, 0x309860, 0x23847B, 0x1B6075,
      0x143868, 0x0D1B5B, 0x070D4D, 0x000040}},
    {39,
     {0xAFFEE6, 0x97FE96, 0xFEF782, 0x7ACC00, 0x018200, 0xE5A100, 0xE57C1F, 0xDB6700, 0xC74A23,
      0xA90000, 0x573414, 0xB9B9B9, 0xFFFFFF}},
    {40,
     {0xF5FFF0, 0xD0F2BE, 0xADE399, 0xCDE196, 0xF3D993, 0xE1B671, 0xC88C50, 0xA76237, 0x854D2B,
      0x8C7364, 0xB7B7B7, 0xEAEAEA, 0xFFFFFF}},
    {41, {0x004000, 0x008000, 0x80E080, 0xE0E000, 0x804000, 0xC00000, 0xFF0000}},
    {42,
     {0x404040, 0x000080, 0x00C0C0, 0x004000, 0x008000, 0x40C080, 0xA0E040, 0xE0E000, 0x804000,
      0xC00000}},
    {43,
     {0x002080, 0x0044B0, 0x2078E0, 0x58B0FF, 0xA0E0FF, 0x28B070, 0x30B040, 0x80C848, 0xE0E060,
      0xC89848, 0xA06030, 0xA07058, 0xFFFFFF}},
    {44, {0xFF0000, 0xFF8000, 0xFFFF00, 0x008000, 0x00FFFF, 0x0000FF, 0x800080}},
    {45,
     {0xFF0000, 0xFE5A00, 0xFEB300, 0xF1FE00, 0x97FE00, 0x03FE00, 0x00FE93, 0x00FEED, 0x00B7FE,
      0x0000FF, 0xAF00FE, 0xFE00F5, 0xFE009B}},
    {46, {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0x0000FF}},
    {47,
     {0xFFFFFF, 0xEAF5FF, 0xD0E8FF, 0xB0D8FF, 0x90C8FF, 0x6BB0FF, 0x4090FF, 0x1570EA, 0x0055CB,
      0x0040A0, 0x2B2B8B, 0x551580, 0x800080}},
    {48,
     {0xFFFFFF, 0xF06496, 0xAF00FE, 0x0000FF, 0x0082FF, 0x00D1DC, 0x00FEB1, 0x00FF00, 0xB5FF00,
      0xFFFF00, 0xFEB300, 0xCB4800, 0xB30000}},
    {49,
     {0x3C6E28, 0x558730, 0x75A03F, 0x96B955, 0xB7CB71, 0xD0CD89, 0xC8B478, 0xAF935F, 0x96784D,
      0x7D6441, 0x857864, 0xC0C0C0, 0xFFFFFF}},
    {50,
     {0x0A5A0A, 0x208020, 0x46A032, 0x73B944, 0xA0C85A, 0xCDD780, 0xDCD291, 0xD7BE8E, 0xC8A078,
      0xAA825A, 0x8C6946, 0x70553A, 0x5A4632}},
};

// These are the first 16 entries of scale 0, so their order is visible to whoever picks a colour
// from that scale by position.
constexpr TColor BasicColors[16] = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                    clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                    clBlue,  clFuchsia, clAqua,   clWhite};

// The 16 basic colours, the web cube from black up, and a grey ramp to F9F9F9.
std::vector<TColor> StandardPalette()
{
    std::vector<TColor> p(BasicColors, BasicColors + 16);
    // Cube index 0 is white and 215 black, so counting down makes the cube start at black.
    for (int i = 215; i >= 0; --i)
        p.push_back(GetPaletteCubeColor(i));
    for (int i = 0; i < 24; ++i) {
        // The ramp runs from 0x13 to 0x13 + 230 = 0xF9 in steps of 10, which stays within a byte.
        // With 16 basic and 216 cube colours the 24 greys bring the palette to 256 entries.
        const auto g = uint8_t(0x13 + 10 * i);
        p.push_back(TColor(RGB(g, g, g)));
    }
    return p;
}

// The halftone palette of the system: 10 static colours, the 6 x 6 x 6 cube,
// a grey ramp, and the 10 static colours of the top.
std::vector<TColor> WindowsPalette()
{
    // Written as 0xRRGGBB, unlike TColor values, hence the conversion through FromRrggbb below.
    static constexpr uint32_t low[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                         0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
    static constexpr uint32_t high[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                          0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<TColor> p;
    for (uint32_t c : low)
        p.push_back(FromRrggbb(c));
    // Red varies fastest and blue slowest, and the levels rise from 0 to 255. GetPaletteCubeColor
    // counts the other way round, with blue fastest and the levels falling, so it cannot stand in
    // for these loops.
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                p.push_back(TColor(RGB(uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b))));
    for (int i = 1; i <= 20; ++i) {
        // Integer division gives greys from 12 (i = 1) to 242 (i = 20), leaving out pure black and
        // white, which the static colours supply. The total is 10 + 216 + 20 + 10 = 256.
        const auto v = uint8_t(i * 255 / 21);
        p.push_back(TColor(RGB(v, v, v)));
    }
    for (uint32_t c : high)
        p.push_back(FromRrggbb(c));
    return p;
}

// The system palette of the other desktop: the cube from white (without black),
// ramps of red, green, blue and grey, and black.
std::vector<TColor> MacPalette()
{
    std::vector<TColor> p;
    // Stopping at 214 leaves out the cube's black, index 215, which is appended as the last entry
    // instead. The sizes add up to 215 + 40 + 1 = 256.
    for (int i = 0; i < 215; ++i)
        p.push_back(GetPaletteCubeColor(i));
    // The levels skip the multiples of 0x33, such as 0xCC and 0x99, which the cube already
    // contains.
    static constexpr uint8_t ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88,
                                         0x77, 0x55, 0x44, 0x22, 0x11};
    for (uint8_t v : ramp)
        p.push_back(TColor(RGB(v, 0, 0)));
    for (uint8_t v : ramp)
        p.push_back(TColor(RGB(0, v, 0)));
    for (uint8_t v : ramp)
        p.push_back(TColor(RGB(0, 0, v)));
    for (uint8_t v : ramp)
        p.push_back(TColor(RGB(v, v, v)));
    p.push_back(clBlack);
    return p;
}

// Stops of every scale as colour values, built once.
const std::array<std::vector<TColor>, ColorScaleCount>& Scales()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the table is not changed afterwards. References to its vectors therefore stay valid for
    // callers.
    static const auto scales = [] {
        std::array<std::vector<TColor>, ColorScaleCount> s;
        s[0] = StandardPalette();
        for (int i = 0; i < 216; ++i)
            s[1].push_back(GetPaletteCubeColor(i));
        s[2] = WindowsPalette();
        s[3] = MacPalette();
        for (const TGradient& g : Gradients)
            for (uint32_t c : g.Stops)
                s[g.Scale].push_back(FromRrggbb(c));
        return s;
    }();
    return scales;
}

// The process's, not a program's: system colours follow the application
// object's palette, one per process, and are asked before any program starts.
std::atomic<TSystemColorSource> systemColorSource{nullptr};

// The unit name shared by AddFlashColorUnit, which registers the phase, and SwitchFlashColor,
// which asks for it; the two must stay the same.
constexpr const char* SFlashColorUnit = "FlashColor";

/// The phase of the blinking highlight: the program's, so a switch made in
/// one program never reaches the next.
struct TFlashPhase {
    // False selects yellow and true fuchsia, so a program starts with the yellow phase.
    bool Switched = false;
};

uint8_t ClampChannel(int64_t v)
{
    // Takes 64 bits because MixColors can pass results far outside a byte when its weights have
    // opposite signs.
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

// Fixed palette that ColorToRGB falls back on while no source is installed. The index is a COLOR_
// constant, and one not listed gives black, as the frame and text colours do.
COLORREF ClassicSystemColor(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR:
        return RGB(200, 200, 200);
    case COLOR_BACKGROUND:
        return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
        return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION:
    case COLOR_APPWORKSPACE:
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    case COLOR_MENU:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_BTNFACE:
    case COLOR_INACTIVECAPTIONTEXT:
    case COLOR_3DLIGHT:
    case COLOR_MENUBAR:
        return RGB(212, 208, 200);
    case COLOR_WINDOW:
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    case COLOR_HOTLIGHT:
        return RGB(0, 0, 128);
    case COLOR_GRADIENTACTIVECAPTION:
        return RGB(166, 202, 240);
    case COLOR_GRADIENTINACTIVECAPTION:
        return RGB(192, 192, 192);
    case COLOR_MENUHILIGHT:
        return RGB(49, 106, 197);
    default: // frames and texts
        return RGB(0, 0, 0);
    }
}

TSystemColorSource SetSystemColorSource(TSystemColorSource source)
{
    // The exchange installs the new source and hands back the old one in a single atomic step, so
    // a caller can put it back later. A null source returns ColorToRGB to the classic palette.
    return systemColorSource.exchange(source);
}

TColor ColorToRGB(TColor color)
{
    if (!IsSystemColor(color))
        return color;
    // The pointer is read once into a local. Reading it again for the call could meet a null
    // stored by another thread after the test.
    const TSystemColorSource source = systemColorSource.load();
    const int index = int(uint32_t(color) & 0xFF);
    // The low byte of a system colour is its index. The mask clears the top byte of whatever the
    // source returns, so the result is a plain colour.
    return TColor((source ? source(index) : ClassicSystemColor(index)) & 0xFFFFFF);
}

uint32_t ColorToARGB(TColor color)
{
    // System colours are resolved first, and the alpha is fully opaque.
    return ColorRefToArgb(COLORREF(ColorToRGB(color)), 255);
}

uint32_t SwapRedBlue(uint32_t value)
{
    // Bytes 1 and 3 stay in place while bytes 0 and 2 trade: 0x11223344 becomes 0x11443322.
    // Applying it twice restores the value, so the same function serves both directions.
    return (value & 0xFF00FF00u) | ((value & 0xFF) << 16) | ((value >> 16) & 0xFF);
}

std::string GetColorScaleName(int index)
{
    // A bad index raises here, while GetColorScaleStopCount answers 0 and GetScaleColor returns
    // colour 0 for the same index.
    if (index < 0 || index >= ColorScaleCount)
        throw EListError(Format(ScaleIndexError, index));
    return ScaleNames[index];
}

int GetColorScaleStopCount(int index)
{
    if (index < 0 || index >= ColorScaleCount)
        return 0;
    return int(Scales()[index].size());
}

TColor GetScaleColor(int scale, double ratio)
{
    if (scale < 0 || scale >= ColorScaleCount)
        return 0;
    const std::vector<TColor>& stops = Scales()[scale];
    // n is the number of intervals, one less than the stops, so a ratio of 1 lands exactly on the
    // last stop.
    const int n = int(stops.size()) - 1;
    const double position = n * ratio;
    // NaN has to be caught before the conversion to int further down, which has no defined result
    // for it. Negative ratios stick to the first stop.
    if (std::isnan(position) || position < 0)
        return stops.front();
    // Besides holding large ratios at the last stop, this keeps an infinite or huge position away
    // from the conversion to int.
    if (position >= n + 1.0)
        return stops.back();
    const int k = int(std::floor(position));
    // Scales 0 to 3 are palettes whose neighbouring entries are unrelated, so the entry at or
    // below the position is taken unblended. The test k >= n also keeps the read of stops[k + 1]
    // below inside the vector.
    if (scale < 4 || k >= n)
        return stops[k];
    // For scale 4, white to black, a ratio of 0.25 gives n = 1, k = 0 and e = 0.25. Each channel
    // is 0.75 * 255 = 191.25, rounded to 191.
    const double e = position - k;
    const COLORREF a = COLORREF(stops[k]);
    const COLORREF b = COLORREF(stops[k + 1]);
    auto channel = [e](uint8_t x, uint8_t y) { return ClampByte((1 - e) * x + e * y); };
    return TColor(RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                      channel(GetBValue(a), GetBValue(b))));
}

TColor GetScaleColorByRatio(int32_t a, int32_t b, int scale)
{
    // Added in 64 bits, since two large int32 values can overflow their own type. The ratio is a's
    // share of the sum: a = 1 and b = 3 give 0.25. When the sum is zero there is no share to
    // compute, and colour 0 is returned.
    const int64_t sum = int64_t(a) + b;
    if (sum == 0)
        return 0;
    return GetScaleColor(scale, double(a) / double(sum));
}

TColor GetFlashColor()
{
    // FindRunning may yield null, and the colour is then yellow, the same as for an unswitched
    // phase. Drawing code can thus ask for the colour without a phase being present.
    const auto* phase = TProgramUnits::FindRunning<TFlashPhase>();
    return phase && phase->Switched ? clFuchsia : clYellow;
}

void SwitchFlashColor()
{
    auto& phase = TProgramUnits::Running<TFlashPhase>(SFlashColorUnit);
    phase.Switched = !phase.Switched;
}

void AddFlashColorUnit(TProgramUnits& Program)
{
    // The start-up action creates the phase object inside the program. It captures Program by
    // reference, so the program must still exist when the unit runs.
    Program.List().AddUnit(SFlashColorUnit, [&Program] { Program.Object<TFlashPhase>(); });
}

TColor MixColorsFloat(TColor color1, TColor color2, double w1, double w2)
{
    const COLORREF c1 = COLORREF(ColorToRGB(color1));
    const COLORREF c2 = COLORREF(ColorToRGB(color2));
    const double sum = w1 + w2;
    // Weights are relative, so they need not add up to 1, but they cannot be normalised when they
    // cancel. The first colour, already resolved from a system colour, is returned then.
    if (sum == 0)
        return TColor(c1);
    auto mix = [&](uint8_t x, uint8_t y) {
        // Fractions are cut, not rounded: weights 1 and 3 over channel values 255 and 0 give
        // 63.75, hence 63. This matches the integer division in MixColors.
        const double v = std::trunc((w1 * x + w2 * y) / sum);
        // NaN fails both range comparisons, so without its own test it would reach the conversion
        // to a byte, which is undefined for it. Weights of opposite sign can push v outside
        // 0..255, hence the clamps.
        return uint8_t(std::isnan(v) || v < 0 ? 0 : v > 255 ? 255 : v);
    };
    return TColor(RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
                      mix(GetBValue(c1), GetBValue(c2))));
}

TColor MixColors(TColor color1, TColor color2, int32_t w1, int32_t w2)
{
    const COLORREF c1 = COLORREF(ColorToRGB(color1));
    const COLORREF c2 = COLORREF(ColorToRGB(color2));
    const int64_t sum = int64_t(w1) + w2;
    if (sum == 0)
        return TColor(c1);
    auto mix = [&](uint8_t x, uint8_t y) {
        // An int32 weight times a channel fits easily in 64 bits, and so does the sum of two such
        // products. Dividing after adding loses less than dividing each product would.
        return ClampChannel((int64_t(w1) * x + int64_t(w2) * y) / sum);
    };
    return TColor(RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
                      mix(GetBValue(c1), GetBValue(c2))));
}

TColor GetPaletteCubeColor(int index)
{
    if (index < 0 || index >= 216)
        return clNone;
    // The index is read as three base-6 digits, red first and blue last, each step lowering its
    // channel by 51. Index 7 has the digits 0, 1, 1 and gives (255, 204, 204); index 215 has 5, 5,
    // 5 and gives black.
    return TColor(RGB(uint8_t(255 - 51 * (index / 36)), uint8_t(255 - 51 * ((index / 6) % 6)),
                      uint8_t(255 - 51 * (index % 6))));
}

uint8_t ClampByte(double x)
{
    // NaN and out-of-range values are settled before rounding, so Round sees just values strictly
    // between 0 and 255 and its result fits a byte.
    if (std::isnan(x) || x <= 0)
        return 0;
    if (x >= 255)
        return 255;
    return uint8_t(Round(x));
}

// Takes 0xRRGGBB, with red in the high byte, so a TColor must pass through SwapRedBlue first. Hue
// comes out in whole degrees from 0 to 359, saturation and brightness on a scale of 0 to 255.
void RGBToHSB(THSB& hsb, uint32_t rgb)
{
    const int red = int((rgb >> 16) & 0xFF);
    const int green = int((rgb >> 8) & 0xFF);
    const int blue = int(rgb & 0xFF);
    const int max = std::max({red, green, blue});
    const int min = std::min({red, green, blue});
    hsb.Brightness = int16_t(max);
    // Black has no maximum to divide by and counts as unsaturated.
    hsb.Saturation = int16_t(max == 0 ? 0 : (max - min) * 255 / max);
    // This is reached by greys alone: a difference of just 1 already gives 255 / max, which is at
    // least 1. Past this return delta is therefore non-zero and the divisions below are defined.
    if (hsb.Saturation == 0) {
        hsb.Hue = 0;
        return;
    }
    const int delta = max - min;
    int hue;
    // The largest channel picks the third of the circle, and the other two give the offset within
    // it. Orange 0xFF8000 gives 60 * 128 / 255 = 30. On a tie red wins over green and green over
    // blue; yellow still gets 60 by the red branch.
    if (red == max)
        hue = 60 * (green - blue) / delta;
    else if (green == max)
        hue = 60 * (blue - red) / delta + 120;
    else
        hue = 60 * (red - green) / delta + 240;
    // Reds with more blue than green come out negative: 0xFF0080 gives -30, which becomes 330.
    if (hue < 0)
        hue += 360;
    hsb.Hue = int16_t(hue);
}

void HSBToRGB(const THSB& hsb, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    const int v = std::clamp<int>(hsb.Brightness, 0, 255);
    const int s = std::clamp<int>(hsb.Saturation, 0, 255);
    // Without saturation the hue has no influence, and the three channels equal the brightness.
    if (s == 0) {
        red = green = blue = uint8_t(v);
        return;
    }
    // The remainder of a negative number is negative in C++, so a turn is added and the remainder
    // taken again: -30 becomes 330. That holds sector within 0..5.
    const int hue = ((hsb.Hue % 360) + 360) % 360;
    const int sector = hue / 60;
    const int r = hue % 60;
    // e is the brightness scaled by the saturation, up to 65025. The divisor 15300 below is 255 *
    // 60, which removes the saturation scale and the degrees of a sector in one division, after
    // multiplying, to lose less precision.
    const int e = v * s;
    // v is the strongest channel and p the weakest; q falls from v towards p across a sector and t
    // rises from p towards v. For hue 30 at full saturation and brightness p is 0 and t is 255 -
    // 127 = 128, which restores the orange 0xFF8000.
    const int p = v - e / 255;
    const int q = v - r * e / 15300;
    const int t = v - e * (60 - r) / 15300;
    int rgb[3];
    switch (sector) {
    case 0:
        rgb[0] = v, rgb[1] = t, rgb[2] = p;
        break;
    case 1:
        rgb[0] = q, rgb[1] = v, rgb[2] = p;
        break;
    case 2:
        rgb[0] = p, rgb[1] = v, rgb[2] = t;
        break;
    case 3:
        rgb[0] = p, rgb[1] = q, rgb[2] = v;
        break;
    case 4:
        rgb[0] = t, rgb[1] = p, rgb[2] = v;
        break;
    default:
        // Sector 5, from magenta back to red.
        rgb[0] = v, rgb[1] = p, rgb[2] = q;
        break;
    }
    red = ClampChannel(rgb[0]);
    green = ClampChannel(rgb[1]);
    blue = ClampChannel(rgb[2]);
}

TColor SetColorSaturationBrightness(TColor color, int s, int b)
{
    THSB hsb;
    // System colours are resolved first, and the swap supplies the channel order that RGBToHSB
    // expects. Of its three results just the hue survives. A grey has hue 0, so raising its
    // saturation turns it red.
    RGBToHSB(hsb, SwapRedBlue(uint32_t(ColorToRGB(color)) & 0xFFFFFF));
    // Clamped before narrowing, because a large int would not keep its value in an int16_t.
    hsb.Saturation = int16_t(std::clamp(s, 0, 255));
    hsb.Brightness = int16_t(std::clamp(b, 0, 255));
    uint8_t red, green, blue;
    HSBToRGB(hsb, red, green, blue);
    return TColor(RGB(red, green, blue));
}

// ---- colour texts

namespace {

// A colour and the constant name it is written as. Literal values are in TColor order with blue
// highest: clSkyBlue's 0xF0CAA6 is the colour that WindowsPalette writes as 0xA6CAF0.
struct TColorName {
    TColor Color;
    const char* Name;
};

// The colour constants with names, in the VCL's order (the first name of a
// value wins).
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

} // namespace

std::string ColorToString(TColor color)
{
    // The value is compared as it stands, without ColorToRGB, so a system colour keeps its own
    // name and is not reported as whatever it currently resolves to.
    for (const TColorName& entry : ColorNames)
        if (entry.Color == color)
            return entry.Name;
    // Eight hex digits keep the top byte too, so an unnamed value loses nothing: 0x123456 becomes
    // "$00123456".
    return Format("$%.8x", uint32_t(color));
}

} // namespace ovl
