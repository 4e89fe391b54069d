/*
 * Turns menu verbs into bar items and rewrites the alpha bytes of 32-bit bitmaps. Both creators
 * pass through TakeCommonState, so a button and a sub item made from one verb agree; only the
 * button adds the check state. Both alpha routines hand a per-pixel lambda to ForEachPixel, which
 * alone settles the pixel format and the row range.
 */
#include "controls/BarUtils.h"

#include "platform/gdi/Bitmap.h"
#include "platform/ui/BarItems.h"

#include <functional>

namespace ovl {

namespace {

template <typename TItem> void TakeCommonState(TItem& item, const TMenuVerb& verb)
{
    item.SetCaption(verb.Caption);
    item.SetEnabled(!verb.Disabled);
    item.SetShortCut(verb.ShortCut);
    // A visible verb leaves the item's initial visibility untouched.
    if (!verb.Visible)
        item.SetVisible(ivNever);
    item.SetImageIndex(verb.ImageIndex);
}

/// Runs pixel on every pixel (blue, green, red, alpha bytes) of the rows the
/// routines' row rules select; nothing for a missing or non-32-bit bitmap.
void ForEachPixel(TBitmap* bitmap, int fromRow, int toRow,
                  const std::function<void(uint8_t* bgra)>& pixel)
{
    if (!bitmap || bitmap->PixelFormat() != pf32bit)
        return;
    const int height = bitmap->Height();
    if (fromRow < 0 || fromRow >= height)
        fromRow = 0;
    // With height 16, the defaults (-1, -1) become rows 0..15. A range such as 5..2 passes both
    // checks and selects no row.
    if (toRow < 0 || toRow >= height)
        toRow = height - 1;
    const int width = bitmap->Width();
    for (int row = fromRow; row <= toRow; ++row) {
        uint8_t* line = bitmap->ScanLine(row);
        for (int x = 0; x < width; ++x)
            pixel(line + 4 * x);
    }
}

} // namespace

TBarButton* CreateBarButtonFromVerb(const TMenuVerb& verb, TBarComponent* owner)
{
    auto* button = new TBarButton(owner);
    TakeCommonState(*button, verb);
    if (verb.Checked) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
    }
    return button;
}

TBarSubItem* CreateBarSubItemFromVerb(const TMenuVerb& verb, TBarComponent* owner)
{
    auto* item = new TBarSubItem(owner);
    TakeCommonState(*item, verb);
    return item;
}

void SetBitmapAlpha(TBitmap* bitmap, uint8_t alpha, int fromRow, int toRow)
{
    ForEachPixel(bitmap, fromRow, toRow, [alpha](uint8_t* bgra) { bgra[3] = alpha; });
}

void SetBitmapAlphaByColor(TBitmap* bitmap, TColor color, int fromRow, int toRow)
{
    const TColor rgb = ColorToRGB(color);
    // TColor keeps red in its low byte while the pixels start with blue: 0xFF8000 gives red 0x00,
    // green 0x80, blue 0xFF.
    const uint8_t red = rgb & 0xFF;
    const uint8_t green = (rgb >> 8) & 0xFF;
    const uint8_t blue = (rgb >> 16) & 0xFF;
    ForEachPixel(bitmap, fromRow, toRow, [=](uint8_t* bgra) {
        if (bgra[0] == blue && bgra[1] == green && bgra[2] == red) {
            // The match ignores the old alpha.
            bgra[0] = bgra[1] = bgra[2] = bgra[3] = 0;
        } else {
            bgra[3] = 255;
        }
    });
}

} // namespace ovl
