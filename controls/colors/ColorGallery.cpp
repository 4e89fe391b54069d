/*
 * Builds the data behind the colour gallery: named colour tables, swatch images and groups of
 * items. The tables are made once on first call and shared by reference, while palette rows are
 * computed from the base hues on each call. FillColorGallery and GetColorGalleryImages walk the
 * same tables in the same order, and an item finds its picture by position alone, so the two must
 * change together. Filling creates the items unselected, so SelectGalleryColor has to run after
 * it.
 */
#include "controls/colors/ColorGallery.h"

#include "base/gui/ImageList.h"
#include "platform/rtl/Format.h"

#include <QImage>
#include <QPainter>

#include <cctype>
#include <memory>

namespace ovl {

namespace {

constexpr const char* SGreyName = "Серый %d%%";
constexpr const char* SDarkerName = "%s с затемнением %d%%";
constexpr const char* SLighterName = "%s с осветлением %d%%";
constexpr int ImageSide = 13;
constexpr int PaletteRows = 19;

// Red sits in the low byte and blue in bits 16..23: Rgb(255, 128, 0) gives 0x0080FF.
TColor Rgb(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

QImage GalleryImage(TColor color, bool openTop, bool openBottom)
{
    QImage image(ImageSide, ImageSide, QImage::Format_ARGB32);
    image.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    QPainter p(&image);
    p.setPen(QColor(192, 192, 192));
    // The frame of (0, top) - (13, bottom), pushed out where rows join.
    const int top = openTop ? -1 : 0;
    // What falls outside the image is clipped. With both sides open the frame spans rows -1..13
    // while the image has rows 0..12, so both horizontal lines vanish and the left and right edges
    // remain.
    const int bottom = openBottom ? ImageSide + 1 : ImageSide;
    p.drawRect(0, top, ImageSide - 1, bottom - top - 1);
    return image;
}

} // namespace

const std::vector<TGalleryColor>& StandardGalleryColors()
{
    static const std::vector<TGalleryColor> colors = {
        {Rgb(255, 0, 0), "Красный"},
        {Rgb(0, 255, 0), "Зелёный"},
        {Rgb(255, 255, 0), "Жёлтый"},
        {Rgb(0, 0, 255), "Синий"},
        {Rgb(255, 0, 255), "Лиловый"},
        {Rgb(0, 255, 255), "Бирюзовый"},
        {Rgb(128, 0, 0), "Коричневый"},
        {Rgb(0, 128, 0), "Тёмно-зелёный"},
        {Rgb(128, 128, 0), "Коричнево-зелёный"},
        {Rgb(0, 0, 128), "Тёмно-синий"},
        {Rgb(128, 0, 128), "Тёмно-лиловый"},
        {Rgb(0, 128, 128), "Сине-зелёный"},
    };
    return colors;
}

const std::vector<TGalleryColor>& GreyGalleryColors()
{
    static const std::vector<TGalleryColor> colors = [] {
        // Tenths of 255 with halves rounded up: 30% is 76.5, stored as 77. The percentage in a
        // name is thus the share of white.
        const int levels[] = {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
        std::vector<TGalleryColor> out;
        for (int i = 0; i < 11; ++i) {
            const std::string name = i == 0    ? "Чёрный"
                                     : i == 10 ? "Белый"
                                               : Format(SGreyName, i * 10);
            out.push_back({Rgb(levels[i], levels[i], levels[i]), name});
        }
        return out;
    }();
    return colors;
}

const std::vector<TGalleryColor>& PaletteBaseColors()
{
    static const std::vector<TGalleryColor> colors = {
        {Rgb(255, 0, 0), "Красный"},     {Rgb(255, 128, 0), "Оранжевый"},
        {Rgb(255, 255, 0), "Жёлтый"},    {Rgb(128, 255, 0), "Жёлто-зелёный"},
        {Rgb(0, 255, 0), "Зелёный"},     {Rgb(0, 255, 128), "Сине-зелёный"},
        {Rgb(0, 255, 255), "Бирюзовый"}, {Rgb(0, 128, 255), "Светло-синий"},
        {Rgb(0, 0, 255), "Синий"},       {Rgb(128, 0, 255), "Фиолетовый"},
        {Rgb(255, 0, 255), "Лиловый"},   {Rgb(255, 0, 128), "Красно-лиловый"},
    };
    return colors;
}

// The level counts tenths of black or white, and the two weights add up to 10: level -3 passes 3
// for black and 7 for the hue, and the name says 30%. Past 10 either way the hue's weight would
// turn negative.
std::vector<TGalleryColor> GetShadeColors(int level)
{
    std::vector<TGalleryColor> out;
    for (const TGalleryColor& base : PaletteBaseColors()) {
        if (level < 0)
            out.push_back({MixColors(clBlack, base.Color, -level, 10 + level),
                           Format(SDarkerName, base.Name, -10 * level)});
        else if (level == 0)
            out.push_back(base);
        else
            out.push_back({MixColors(clWhite, base.Color, level, 10 - level),
                           Format(SLighterName, base.Name, 10 * level)});
    }
    return out;
}

std::string GalleryCaption(const std::string& name, TColor color)
{
    // The mask drops the top byte, the swap puts red first, and the precision of 6 keeps leading
    // zeros: pure blue, 0xFF0000, prints as 0000ff.
    std::string hex = Format("%.6x", int(SwapRedBlue(uint32_t(color) & 0xFFFFFF)));
    for (char& c : hex)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return Format("%s (RGB = %s)", name, hex);
}

TImageList& GetColorGalleryImages()
{
    static const std::unique_ptr<TImageList> images = [] {
        auto list = std::make_unique<TImageList>();
        list->SetSize(ImageSide, ImageSide);
        for (const TGalleryColor& c : StandardGalleryColors())
            list->Add(GalleryImage(c.Color, false, false));
        for (const TGalleryColor& c : GreyGalleryColors())
            list->Add(GalleryImage(c.Color, false, false));
        for (int row = 0; row < PaletteRows; ++row) {
            // Rows 0..8 and 10..18 each join into one block: the first keeps its top line, the
            // last its bottom line, those between have neither. Row 9, the unmixed hues, matches
            // no range and gets a full frame.
            const bool openTop = (row >= 1 && row <= 8) || row >= 11;
            const bool openBottom = row <= 7 || (row >= 10 && row <= 17);
            for (const TGalleryColor& c : GetShadeColors(row - 9))
                list->Add(GalleryImage(c.Color, openTop, openBottom));
        }
        return list;
    }();
    return *images;
}

void FillColorGallery(TColorGallery& gallery)
{
    gallery.ColumnCount = 11;
    gallery.SpaceBetweenGroups = 1;
    gallery.Groups.clear();
    auto addItems = [](TColorGalleryGroup& group, const std::vector<TGalleryColor>& colors,
                       int firstImage) {
        for (size_t i = 0; i < colors.size(); ++i)
            group.Items.push_back({colors[i].Color, GalleryCaption(colors[i].Name, colors[i].Color),
                                   firstImage + int(i), false});
    };
    TColorGalleryGroup standard{SStandardColorsGroup, 1, 1, {}};
    addItems(standard, StandardGalleryColors(), 0);
    TColorGalleryGroup greys{SGreyShadesGroup, 3, 1, {}};
    addItems(greys, GreyGalleryColors(), 12);
    // Spacing belongs to a group, so the palette takes three: -1 lets shaded rows overlap by a
    // pixel, 13 sets the lone base row apart. The one header stands above all three.
    TColorGalleryGroup darker{SPaletteColorsGroup, 1, -1, {}};
    TColorGalleryGroup base{"", 1, 13, {}};
    TColorGalleryGroup lighter{"", 1, -1, {}};
    for (int row = 0; row < PaletteRows; ++row) {
        TColorGalleryGroup& group = row < 9 ? darker : row == 9 ? base : lighter;
        // Row 12, for example, holds level 3 and starts at image 23 + 144 = 167.
        addItems(group, GetShadeColors(row - 9), 23 + 12 * row);
    }
    gallery.Groups = {standard, greys, darker, base, lighter};
}

// Clears earlier marks too, and can mark several items: pure red is both a standard colour and a
// base hue.
void SelectGalleryColor(TColorGallery& gallery, TColor color)
{
    for (TColorGalleryGroup& group : gallery.Groups)
        for (TColorGalleryItem& item : group.Items)
            item.Selected = item.Tag == color;
}

} // namespace ovl
