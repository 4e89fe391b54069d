// Group panel: caption and frame geometry, the etched frame around a cut-out
// caption, and the ellipsis of a caption that does not fit.

#include "controls/GroupPanel.h"

#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(GroupPanelTest, LayoutTable)
{
    // The caption starts 8 from the edge and is one wider than its text: 8 + 50 + 1 = 59. Text of
    // 300 would end at 309 and is cut at 200 - 8 = 192. Right to left, it ends at 192 and starts
    // at 192 - 51 = 141. The frame runs through the middle of the caption, 13 / 2 = 6, or of the
    // text line without one, 16 / 2 = 8. A positive margin such as 20 replaces that value; zero or
    // less does not, so -3 with height 14 gives 7.
    const struct {
        bool hasCaption;
        TSize caption;
        int lineHeight;
        int width;
        bool rtl;
        int topMargin;
        TRect rect;
        int frameTop;
    } cases[] = {
        {true, {50, 13}, 16, 200, false, 0, {8, 0, 59, 13}, 6},
        {true, {300, 13}, 16, 200, false, 0, {8, 0, 192, 13}, 6}, // clipped 8 before the edge
        {true, {50, 13}, 16, 200, true, 0, {141, 0, 192, 13}, 6}, // right-to-left
        {false, {50, 13}, 16, 200, false, 0, {8, 0, 8, 16}, 8},   // no caption: line middle
        {true, {50, 13}, 16, 200, false, 20, {8, 0, 59, 13}, 20}, // own top margin
        {true, {50, 14}, 16, 200, false, -3, {8, 0, 59, 14}, 7},  // non-positive margin
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasCaption << " " << c.lineHeight << " " << c.width);
        const TGroupPanelLayout l = TGroupPanel::ComputeLayout(
            c.hasCaption, c.caption, c.lineHeight, c.width, c.rtl, c.topMargin);
        EXPECT_EQ(l.CaptionRect, c.rect) << c.caption.cx << " rtl " << c.rtl;
        EXPECT_EQ(l.FrameTop, c.frameTop) << c.caption.cx << " margin " << c.topMargin;
    }
}

TEST(GroupPanelTest, DefaultsAndSetters)
{
    TGroupPanel panel;
    EXPECT_EQ(panel.Style(), tlsFormattedEndEllipsis);
    EXPECT_EQ(panel.TopIndexOffset(), 2);
    EXPECT_EQ(panel.BottomIndexOffset(), 2);
    EXPECT_EQ(panel.TopMargin(), 0);
    panel.SetStyle(tlsSimple);
    EXPECT_EQ(panel.Style(), tlsSimple);
}

TEST(GroupPanelTest, EtchedFrameLeavesTheCaptionOut)
{
    TGroupPanel panel;
    panel.resize(200, 100);
    // The etched frame belongs to the unthemed look, so theming is switched off before painting.
    panel.SetThemed(false);
    panel.SetCaption("Подключение");
    const TGroupPanelLayout layout = panel.Layout();
    EXPECT_EQ(layout.CaptionRect.Left, 8);
    EXPECT_GT(layout.CaptionRect.Right, 8);
    // The caption's height depends on the font, so the frame is compared with the caption and not
    // with a fixed number.
    EXPECT_EQ(layout.FrameTop, layout.CaptionRect.Bottom / 2);

    // Records the drawing calls together with the state they were made in, which allows the clip
    // of a single call to be checked later.
    TRecordingDC dc({200, 100});
    TCanvas canvas(&dc);
    panel.PaintTo(canvas);
    std::vector<TRecordedCall> frames;
    bool captionDrawn = false;
    for (const TRecordedCall& c : dc.Calls()) {
        if (c.Call.Kind == TDrawCall::dcFrameRect)
            frames.push_back(c);
        if (c.Call.Kind == TDrawCall::dcText)
            captionDrawn = true;
    }
    ASSERT_EQ(frames.size(), 2u);
    const int top = layout.FrameTop;
    // The etched look comes from two frames one pixel apart: the second is the first moved up and
    // left by one, and is drawn over it.
    EXPECT_EQ(frames[0].Call.Rect, (TRect{1, top, 200, 100}));
    EXPECT_EQ(frames[1].Call.Rect, (TRect{0, top - 1, 199, 99}));
    for (const TRecordedCall& f : frames) {
        ASSERT_TRUE(f.State.Clip.has_value());
        const TRect& cap = layout.CaptionRect;
        // The gap is made by clipping and not by drawing shorter lines. On the frame's line, a
        // point just inside the caption is outside the clip, and a point just past its right end
        // is inside.
        EXPECT_FALSE(f.State.Clip->Contains({cap.Left + 1, top}));
        EXPECT_TRUE(f.State.Clip->Contains({cap.Right + 1, top}));
    }
    EXPECT_TRUE(captionDrawn);
    // The caption itself is not clipped away.
    EXPECT_FALSE(dc.State().Clip.has_value());

    // The themed look: one line at the same place.
    panel.SetThemed(true);
    // A second recorder keeps the calls of the etched painting out of this count.
    TRecordingDC themed({200, 100});
    TCanvas themedCanvas(&themed);
    panel.PaintTo(themedCanvas);
    std::vector<TRect> rects;
    for (const TRecordedCall& c : themed.Calls())
        if (c.Call.Kind == TDrawCall::dcFrameRect)
            rects.push_back(c.Call.Rect);
    // Exactly one frame is expected, spanning the full width and starting at the same height as
    // before.
    EXPECT_EQ(rects, std::vector<TRect>{(TRect{0, top, 200, 100})});
}

TEST(GroupPanelTest, EmptyCaptionHasNoGap)
{
    TGroupPanel panel;
    panel.resize(120, 60);
    panel.SetThemed(false);
    // No caption was set, so its rectangle has no width, but the frame still sits below the top
    // edge, at the middle of a text line.
    const TGroupPanelLayout layout = panel.Layout();
    EXPECT_EQ(layout.CaptionRect.Width(), 0);
    EXPECT_GT(layout.FrameTop, 0);
    TRecordingDC dc({120, 60});
    TCanvas canvas(&dc);
    panel.PaintTo(canvas);
    for (const TRecordedCall& c : dc.Calls()) {
        EXPECT_NE(c.Call.Kind, TDrawCall::dcText);
        // A frame drawn without a clip has no gap at all. If a clip is set, it must contain x =
        // 10, which lies just past 8, where a caption would begin.
        if (c.Call.Kind == TDrawCall::dcFrameRect && c.State.Clip) {
            EXPECT_TRUE(c.State.Clip->Contains({10, layout.FrameTop}));
        }
    }
}

TEST(GroupPanelTest, WideCaptionEndsInEllipsis)
{
    TGroupPanel panel;
    panel.resize(80, 60);
    panel.SetThemed(false);
    panel.SetCaption("Очень длинный заголовок панели группы");
    const TGroupPanelLayout layout = panel.Layout();
    // The right limit is the width less 8: 80 - 8 = 72.
    EXPECT_EQ(layout.CaptionRect.Right, 72);
    TRecordingDC dc({80, 60});
    TCanvas canvas(&dc);
    panel.PaintTo(canvas);
    // The text may be drawn in several calls, so the pieces are joined before the ellipsis is
    // looked for.
    std::string drawn;
    for (const TRecordedCall& c : dc.Calls())
        if (c.Call.Kind == TDrawCall::dcText)
            drawn += c.Call.Text;
    EXPECT_NE(drawn.find("…"), std::string::npos) << drawn;
}

} // namespace
} // namespace ovl::test
