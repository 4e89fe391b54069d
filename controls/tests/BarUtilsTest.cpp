/*
 * Checks the helpers that rewrite a bitmap's alpha bytes, those that turn a menu verb into bar
 * items, and the help link with its handler. The bitmap tests fill a small image with known bytes,
 * run the helper on it in place and read the bytes back through ScanLine. The item tests pass no
 * owner and hold the results in unique_ptr, so each test frees what it creates.
 */
#include "controls/BarUtils.h"

#include "controls/HelpLink.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/BarItems.h"

#include <gtest/gtest.h>

namespace ovl::test {

/// A 32-bit bitmap of solid rows: pixel bytes blue, green, red, alpha.
std::unique_ptr<TBitmap> Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r, uint8_t a,
                               TPixelFormat format = pf32bit)
{
    auto bitmap = std::make_unique<TBitmap>(width, height, format);
    // Other formats come back unfilled and the colour arguments are ignored, because the loop
    // below steps and writes four bytes per pixel.
    if (format != pf32bit)
        return bitmap;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap->ScanLine(y) + 4 * x;
            p[0] = b, p[1] = g, p[2] = r, p[3] = a;
        }
    return bitmap;
}

uint8_t Alpha(TBitmap& bitmap, int x, int y)
{
    // Valid for 32-bit bitmaps only, where the fourth byte of a pixel is its alpha.
    return bitmap.ScanLine(y)[4 * x + 3];
}

TEST(BarUtils, SetBitmapAlphaRows)
{
    // Both bounds are inclusive: 1 to 2 changes the two middle rows. A To of -1 or 99 runs to the
    // last row, and a From of -1 or 9, outside the four rows, starts at row 0, so 9 to 1 changes
    // rows 0 and 1. From 3 to 1 lies within the bitmap but is reversed and changes nothing.
    struct {
        int From, To;
        std::vector<uint8_t> RowAlphas; // of the 4 rows afterwards
    } cases[] = {
        {-1, -1, {7, 7, 7, 7}},   {1, 2, {255, 7, 7, 255}},     {2, 99, {255, 255, 7, 7}},
        {9, 1, {7, 7, 255, 255}}, {3, 1, {255, 255, 255, 255}}, // to < from: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.From << " " << c.To);
        // Alpha starts at 255, so a 7 afterwards marks exactly the rows that were written.
        auto bitmap = Solid(2, 4, 10, 20, 30, 255);
        SetBitmapAlpha(bitmap.get(), 7, c.From, c.To);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(Alpha(*bitmap, 1, y), c.RowAlphas[y])
                << c.From << ".." << c.To << " row " << y;
        EXPECT_EQ(bitmap->ScanLine(0)[2], 30); // colours kept
    }
    // A 24-bit bitmap has no alpha byte; writing one would damage colours, so the row must stay as
    // it was, byte for byte.
    auto rgb = Solid(2, 2, 0, 0, 0, 0, pf24bit);
    const std::vector<uint8_t> before(rgb->ScanLine(0), rgb->ScanLine(0) + rgb->BytesPerScanLine());
    SetBitmapAlpha(rgb.get(), 7);
    EXPECT_EQ(std::vector<uint8_t>(rgb->ScanLine(0), rgb->ScanLine(0) + rgb->BytesPerScanLine()),
              before);
    // A null bitmap must be accepted; the check is that the call returns.
    SetBitmapAlpha(nullptr, 7);
}

TEST(BarUtils, FuchsiaKeyedOutLeavesTheLineOpaque)
{
    auto bitmap = Solid(5, 3, 255, 0, 255, 0); // fuchsia, transparent
    // Only the colour of row 1 changes. Its alpha is still 0 like the rest, so the helper has to
    // raise it to 255 for pixels that don't match the key, not merely clear those that do.
    for (int x = 0; x < 5; ++x) {
        uint8_t* p = bitmap->ScanLine(1) + 4 * x;
        p[0] = p[1] = p[2] = 0; // a black line
    }
    SetBitmapAlphaByColor(bitmap.get(), 0xFF00FF);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = bitmap->ScanLine(y) + 4 * x;
            const uint8_t expected = y == 1 ? 255 : 0;
            EXPECT_EQ(p[3], expected);
            EXPECT_EQ(p[0], y == 1 ? 0 : 0); // keyed pixels are transparent black
        }
}

TEST(BarUtils, ItemsFromVerbs)
{
    // The fields are set to distinctive values, so one that isn't carried over to the item shows
    // up.
    TMenuVerb verb;
    verb.Caption = "Удалить";
    verb.Disabled = true;
    verb.Visible = false;
    verb.Checked = true;
    verb.ShortCut = 0x2E;
    verb.ImageIndex = 12;
    std::unique_ptr<TBarButton> button(CreateBarButtonFromVerb(verb, nullptr));
    EXPECT_EQ(button->Caption(), "Удалить");
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(button->Visible(), ivNever);
    // Checked has two effects: the button becomes a checkable one and it is also pressed down.
    EXPECT_EQ(button->ButtonStyle(), bsChecked);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(button->ShortCut(), 0x2E);
    EXPECT_EQ(button->ImageIndex(), 12);

    // Only visibility is switched back; Disabled stays set, which shows that the two are carried
    // over separately.
    verb.Visible = true;
    std::unique_ptr<TBarSubItem> sub(CreateBarSubItemFromVerb(verb, nullptr));
    EXPECT_EQ(sub->Visible(), ivAlways);
    EXPECT_FALSE(sub->Enabled());
}

TEST(HelpLinks, HandlerChangesOnlyTheResult)
{
    THelpLink help;
    help.SetLink("Chapter18-9.htm");
    std::string link, file;
    help.GetHelpLink(link, file);
    EXPECT_EQ(link, "Chapter18-9.htm");
    EXPECT_EQ(file, "");
    // The handler receives the link already filled in and may edit it through the reference.
    help.OnCall = [&](TObject* sender, std::string& l, std::string&) {
        EXPECT_EQ(sender, &help);
        l += "#pic-18-82";
    };
    // The string still holds the first result. Getting the suffix once, after a single file name,
    // shows that the call starts again from the stored link; that link itself stays unchanged.
    help.GetHelpLink(link, file);
    EXPECT_EQ(link, "Chapter18-9.htm#pic-18-82");
    EXPECT_EQ(help.Link(), "Chapter18-9.htm");
}

} // namespace ovl::test
