// Flag and font-style rows without a tree: the strip's geometry, toggling by
// press and release, the merge of mixed flags and the font-style texts.

#include "controls/inspector/PropertyFlagRows.h"

#include "controls/inspector/Properties.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace ovl::test {

namespace {

constexpr std::array<int, 3> ThreeImages{101, 102, 103};

/// The blits of a strip painted into {10, 0, 210, 16}, with the left edge
/// of the first text drawn (INT_MIN when none).
struct TStripPaint {
    std::vector<TRecordedBlit> Blits;
    int TextLeft = INT_MIN;
};

TStripPaint PaintStrip(TPropertyFlagsCustom& row, unsigned flags = 0)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row.PaintValue(canvas, {10, 0, 210, 16}, flags, 0, INT_MAX);
    TStripPaint result{dc.Blits()};
    for (const TRecordedCall& call : dc.Calls())
        if (call.Call.Kind == TDrawCall::dcText && result.TextLeft == INT_MIN)
            result.TextLeft = call.Call.Rect.Left;
    return result;
}

} // namespace

TEST(PropertyFlags, BuilderTakesTheLongerImageList)
{
    TProperties list(nullptr);
    const std::array<int, 5> readOnly{201, 0, 203, 204, 205};
    TPropertyFlags* row = list.AddFlags("f", 5, ThreeImages, readOnly, {1});
    EXPECT_EQ(row->FlagCount(), 5);
    EXPECT_EQ(row->Flags(), 5u);
    EXPECT_EQ(row->FlagImageIndex(3, false), 0);
    EXPECT_EQ(row->FlagImageIndex(4, true), 205);
    EXPECT_EQ(row->FlagImageIndex(0, true), 201);
    // A read-only index 0 falls back to the normal image.
    EXPECT_EQ(row->FlagImageIndex(1, true), 102);
    // Indexes out of range are clamped.
    EXPECT_EQ(row->FlagImageIndex(-3, false), 101);

    TPropertyFlags* same = list.AddFlags("g", 0, ThreeImages, {2});
    EXPECT_EQ(same->FlagCount(), 3);
    EXPECT_EQ(same->FlagImageIndex(2, true), 103);
}

TEST(PropertyFlags, StripReservesSixteenPixelsPerFlag)
{
    TProperties list(nullptr);
    TPropertyFlags* row = list.AddFlags("f", 1, ThreeImages, {1});
    row->SetInfoExtra("extra");
    TStripPaint paint = PaintStrip(*row);
    ASSERT_EQ(paint.Blits.size(), 1u);
    EXPECT_EQ(paint.Blits[0].Call.Dest, (TRect{10, 0, 58, 16}));
    EXPECT_EQ(paint.Blits[0].Call.Blend.SourceConstantAlpha, 255);
    EXPECT_GE(paint.TextLeft, 10 + 51);

    row->SetReadOnly(true);
    paint = PaintStrip(*row);
    ASSERT_EQ(paint.Blits.size(), 1u);
    EXPECT_EQ(paint.Blits[0].Call.Blend.SourceConstantAlpha, 128);
    EXPECT_EQ(PaintStrip(*row, 0).Blits[0].Call.Dest.Width(), 48);
}

TEST(PropertyFlags, ClickTogglesOnlyWithinOneCell)
{
    const struct {
        const char* Name;
        int Press, Release;
        uint32_t Flags;
    } cases[] = {
        {"flag 1", 20, 30, 0b011},
        {"press on 1, release on 2", 20, 36, 0b001},
        {"cell after the last flag", 50, 52, 0b001},
        {"just left of the strip counts as flag 0", -15, -1, 0b000},
        {"further left", -16, -16, 0b001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TProperties list(nullptr);
        TPropertyFlags* row = list.AddFlags("f", 1, ThreeImages, {1});
        row->ClickValue(c.Press, c.Release);
        EXPECT_EQ(row->Flags(), c.Flags) << c.Name;
    }
    TProperties list(nullptr);
    TPropertyFlags* row = list.AddFlags("f", 1, ThreeImages, {1});
    row->SetReadOnly(true);
    row->ClickValue(20, 20);
    EXPECT_EQ(row->Flags(), 1u);
}

TEST(PropertyFlags, MergedFlagsAreSetForAllByOneClick)
{
    TProperties a(nullptr), b(nullptr);
    TPropertyFlags* row = a.AddFlags("f", 5, ThreeImages, {1});
    TPropertyFlags* other = b.AddFlags("f", 6, std::array<int, 4>{1, 2, 3, 4}, {1});
    ASSERT_TRUE(row->MergeWith(other));
    EXPECT_EQ(row->InvalidFlags(), 3u);
    EXPECT_EQ(row->Flags(), 5u);
    EXPECT_EQ(row->FlagCount(), 3);
    row->ClickValue(3, 3);
    EXPECT_EQ(row->Flags(), 4u);
    EXPECT_EQ(row->InvalidFlags(), 2u);
}

TEST(PropertyFontStyle, TextsImagesAndSetup)
{
    TProperties list(nullptr);
    TPropertyFontStyle* row = list.AddFontStyle(
        "s", TExtendedFontStyles(ExtendedStyleBit(efsItalic) | ExtendedStyleBit(efsOutline)), {1});
    EXPECT_EQ(row->FlagCount(), 5);
    EXPECT_EQ(row->AsString(), "Наклонный; контур");
    row = list.AddFontStyle("s", TFontStyles(fsBold | fsUnderline), false, {1});
    EXPECT_EQ(row->AsString(), "Жирный; подчеркнутый");
    EXPECT_FALSE(row->Outline());
    row->SetFontStyle(0);
    EXPECT_EQ(row->AsString(), "");
    EXPECT_EQ(row->FlagImageIndex(1, false), 2982);
    EXPECT_EQ(row->FlagImageIndex(4, true), 2990);

    row->SetStyle(ExtendedStyleBit(efsItalic));
    row->SetInvalidStyles(ExtendedStyleBit(efsBold));
    EXPECT_EQ(row->SetupStyle(ExtendedStyleBit(efsBold)),
              ExtendedStyleBit(efsBold) | ExtendedStyleBit(efsItalic));
    EXPECT_EQ(row->SetupStyle(0), ExtendedStyleBit(efsItalic));
    // Setting the four classic styles keeps outline.
    row->SetOutline(true);
    row->SetFontStyle(fsBold);
    EXPECT_TRUE(row->Outline() && row->Bold() && !row->Italic());
}

} // namespace ovl::test
