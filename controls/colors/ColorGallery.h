#pragma once
// The colour gallery in the style of office ribbons: twelve standard colours,
// eleven greys and twelve hues in nine darker and nine lighter shades, each
// with its name; its images and its groups of items.

#include "base/values/Colors.h"

#include <string>
#include <vector>

namespace ovl {

class TImageList;

inline constexpr const char* SStandardColorsGroup = "Стандартные цвета";
inline constexpr const char* SGreyShadesGroup = "Оттенки серого";
inline constexpr const char* SPaletteColorsGroup = "Палитра цветов";
inline constexpr const char* SColorNone = "Нет";

/// A named colour of the gallery.
struct TGalleryColor {
    TColor Color = clBlack;
    std::string Name;
};

/// The 12 standard colours.
const std::vector<TGalleryColor>& StandardGalleryColors();
/// The 11 greys from black to white.
const std::vector<TGalleryColor>& GreyGalleryColors();
/// The 12 base hues of the palette.
const std::vector<TGalleryColor>& PaletteBaseColors();
/// The 12 base hues at shade level -9..9 (negative darker, positive lighter),
/// named after their base and level.
std::vector<TGalleryColor> GetShadeColors(int level);

/// "name (RGB = rrggbb)": the colour in red, green, blue order, lower case.
std::string GalleryCaption(const std::string& name, TColor color);

/// The gallery's 251 images of 13 x 13 pixels: standard colours 0..11, greys
/// 12..22, then palette row i (level i - 9) at 23 + 12 i .. 34 + 12 i; framed in
/// silver so that the darker rows, the base row and the lighter rows each form
/// one framed block. Made on first use; GUI thread only.
TImageList& GetColorGalleryImages();

/// One colour item: its colour (Tag), caption, image and selection.
struct TColorGalleryItem {
    TColor Tag = clBlack;
    std::string Caption;
    int ImageIndex = -1;
    bool Selected = false;
};

/// A group of items with an optional header and its own item spacings.
struct TColorGalleryGroup {
    std::string Header; ///< empty: no header
    int SpaceBetweenItemsHorizontally = 1;
    int SpaceBetweenItemsVertically = -1;
    std::vector<TColorGalleryItem> Items;
};

/// The gallery's groups and layout options.
struct TColorGallery {
    int ColumnCount = 11;
    int SpaceBetweenGroups = 1;
    std::vector<TColorGalleryGroup> Groups;
};

/// Rebuilds the groups: standard colours, greys, the darker palette rows, the
/// base row and the lighter rows.
void FillColorGallery(TColorGallery& gallery);
/// Selects exactly the items whose Tag is color.
void SelectGalleryColor(TColorGallery& gallery, TColor color);

} // namespace ovl
