// Colour, text-location and pattern rows: the closed row's picture through
// the recording device, their texts and merges, and the selector over the
// value column.

#include "controls/inspector/PropertyStyleRows.h"

#include "controls/inspector/Properties.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/RecordingDC.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace ovl::test {

namespace {

// What one painting of a closed row left on the recorder. A SilverLineX of -1 means that no silver
// line was drawn, and an empty FirstFrame that no frame was.
struct TColorPaint {
    TRect FirstFrame;
    int SilverLineX = -1;
    std::vector<TRecordedBlit> Blits;
};

TColorPaint PaintRow(TProperty& row, const TRect& rect)
{
    TRecordingDC dc;
    TCanvas canvas(&dc);
    row.PaintValueText(canvas, rect, 0);
    TColorPaint result;
    result.Blits = dc.Blits();
    for (const TRecordedCall& call : dc.Calls()) {
        // The width test lets only the first frame in; later frames find it filled. The silver
        // line has no such guard, so the last one drawn counts.
        if (call.Call.Kind == TDrawCall::dcFrameRect && result.FirstFrame.Width() == 0)
            result.FirstFrame = call.Call.Rect;
        if (call.Call.Kind == TDrawCall::dcPolyline && call.State.Pen.Color == COLORREF(clSilver))
            result.SilverLineX = call.Call.Points.front().X;
    }
    return result;
}

} // namespace

TEST(PropertyColor, BoxEndsShortOfTheControlWidth)
{
    TProperties list(nullptr);
    TPropertyColor* row = list.AddColor("c", clRed, {1});
    TColorPaint wide = PaintRow(*row, {0, 0, 300, 16});
    // The box keeps its own width in a 300 pixel column, one pixel in from the top and bottom of
    // the 16 pixel row, with the silver line just right of it.
    EXPECT_EQ(wide.FirstFrame, (TRect{1, 1, 97, 15}));
    EXPECT_EQ(wide.SilverLineX, 98);
    TColorPaint narrow = PaintRow(*row, {0, 0, 60, 16});
    // In a 60 pixel column the right side of the frame is put at 62, past the column's edge, and
    // there is no line to end the box.
    EXPECT_EQ(narrow.FirstFrame.Right, 62);
    EXPECT_EQ(narrow.SilverLineX, -1);
    // Control width 0 is the whole column: never cut short.
    row->SetControlWidth(0);
    EXPECT_EQ(PaintRow(*row, {0, 0, 300, 16}).SilverLineX, -1);

    TPropertyTextLocation* location = list.AddTextLocation("l", tlLeftUp, {2});
    EXPECT_EQ(PaintRow(*location, {0, 0, 300, 16}).SilverLineX, 97);
}

TEST(PropertyColor, DisabledRowIsHalfBlended)
{
    TProperties list(nullptr);
    TPropertyColor* row = list.AddColor("c", clRed, {1});
    row->SetDisabled(true);
    TColorPaint paint = PaintRow(*row, {10, 0, 110, 16});
    ASSERT_EQ(paint.Blits.size(), 1u);
    // The blended picture reaches 2 pixels beyond the value on both sides: 10 - 2 = 8 and 110 + 2
    // = 112.
    EXPECT_EQ(paint.Blits[0].Call.Dest, (TRect{8, 0, 112, 16}));
    EXPECT_EQ(paint.Blits[0].Call.Blend.SourceConstantAlpha, 128);

    QImage image(120, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the canvas and the device before the image is read back.
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        row->PaintValueText(canvas, {10, 0, 110, 16}, 0);
    }
    // Two steps lead to the expected pixel: red is mixed evenly with the button face, then laid at
    // 128 of 255 over the white image. The low byte is red.
    const TColor mixed = MixColors(clRed, clBtnFace, 1, 1);
    const QColor pixel = image.pixelColor(50, 8);
    // A channel of 0 comes out as 127 and one of 255 stays 255. The tolerance of 2 below covers
    // rounding in the blend.
    auto expect = [](int channel) { return (channel * 128 + 255 * 127) / 255; };
    EXPECT_NEAR(pixel.red(), expect(mixed & 0xFF), 2);
    EXPECT_NEAR(pixel.green(), expect((mixed >> 8) & 0xFF), 2);
    EXPECT_NEAR(pixel.blue(), expect((mixed >> 16) & 0xFF), 2);
}

TEST(PropertyColor, TextsAndMerge)
{
    TProperties a(nullptr), b(nullptr);
    TPropertyColor* row = a.AddColor("c", clNone, {1});
    EXPECT_EQ(row->AsString(), "clNone");
    // clNone shows its name until the row allows "none" as a choice; from then on it reads as
    // empty text.
    row->SetAllowNone(true);
    EXPECT_EQ(row->AsString(), "");
    row->SetColor(clRed);
    EXPECT_EQ(row->AsString(), "clRed");

    TPropertyColor* other = b.AddColor("c", clBlue, {1});
    // Different colours merge to a value that reads as -1. Permission for "none" does not survive
    // either, since only one of the rows had it.
    ASSERT_TRUE(row->MergeWith(other));
    EXPECT_EQ(row->AsInteger(), -1);
    EXPECT_FALSE(row->AllowNone());
}

TEST(PropertyTextLocation, NamesAndReadings)
{
    TProperties list(nullptr);
    TPropertyTextLocation* row = list.AddTextLocation("l", tlCenterDown, {1});
    EXPECT_EQ(row->AsString(), "По центру внизу");
    EXPECT_EQ(row->AsInteger(), int(tlCenterDown));
    EXPECT_TRUE(row->AsBoolean());
    row->SetTextLocation(tlAuto);
    EXPECT_EQ(row->AsString(), "Автовыбор");
    // The automatic choice counts as no value, so it reads as false, while a named location reads
    // as true.
    EXPECT_FALSE(row->AsBoolean());
    // A value the type holds that names no location.
    EXPECT_EQ(TextLocationName(TTextLocation(7)), "Автовыбор");
}

TEST(PropertyPatternStyle, AssignCopiesTheFillColours)
{
    TProperties list(nullptr);
    TPropertyPatternStyle* source = list.AddPatternStyle("p", 7, clRed, clBlue, {1});
    source->SetControlWidth(60);
    // The copy starts without pattern, colours or width, so whatever it shows below came through
    // Assign.
    TPropertyPatternStyle copy(&list);
    copy.Assign(source);
    EXPECT_EQ(copy.PatternStyle(), 7);
    EXPECT_EQ(copy.FillColor(), clRed);
    EXPECT_EQ(copy.FillBackColor(), clBlue);
    EXPECT_EQ(copy.ControlWidth(), 60);
    EXPECT_EQ(copy.AsString(), "");
}

TEST(PropertyPatternStyle, SpaceDropsDownAnUnfocusedSelector)
{
    QWidget parent;
    parent.resize(300, 40);
    TProperties list(nullptr);
    TPropertyPatternStyle* row = list.AddPatternStyle("p", 3, clBlack, clWhite, {1});
    int key = Qt::Key_Space;
    // The key is passed by reference and set to 0 by whoever uses it. With no editor open nobody
    // does, so it stays Space and can be sent again below.
    row->KeyDown(key, 0);
    EXPECT_EQ(key, Qt::Key_Space) << "closed row";

    row->ShowEditor(&parent, {0, 0, 200, 18}, false);
    ASSERT_NE(row->Edit(), nullptr);
    // The selector takes 100 pixels of the 200 pixel value rectangle and does not stretch over the
    // column.
    EXPECT_EQ(row->Edit()->width(), 100);
    EXPECT_EQ(row->Edit()->BrushIndex(), 3);
    // A value set from code reaches the selector without a report.
    row->SetPatternStyle(5);
    EXPECT_EQ(row->Edit()->BrushIndex(), 5);

    // The editor was shown without focus, so the row itself has to pass Space on to the selector.
    row->KeyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(row->Edit()->IsDroppedDown());
    // The list is closed before the editor goes, because HideEditor leaves Edit null.
    row->Edit()->CloseUp(false);
    row->HideEditor();
    EXPECT_EQ(row->Edit(), nullptr);
}

} // namespace ovl::test
