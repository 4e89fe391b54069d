// The graphics object's pens as the device sees them: custom dash patterns
// and the anti-alias smoothing mode.

#include "geometry/gui/SurfaceGraphics.h"

#include "platform/gdi/metafiles/RecordingDC.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace ovl::test {

// Each case draws one two-point line through a fresh recording device and reads the pen style back
// from the recorded call, so no state passes between cases.
TEST(SurfaceGraphics, CustomDashesDrawWithTheStyledPenOfTheirLengths)
{
    struct TCase {
        std::vector<float> Pattern;
        float Width;
        int Style;
    };
    // The second case comes to 3 and 3 (1.5 times width 2) and so expects the style of the first.
    // The last two rows, a pattern unlike the others and an empty one, both expect PS_DASH.
    const TCase Cases[] = {
        {{3, 3}, 1, PS_DOT},
        {{1.5f, 1.5f}, 2, PS_DOT}, // lengths count in pen widths
        {{18, 6}, 1, PS_DASH},
        {{9, 6, 3, 6}, 1, PS_DASHDOT},
        {{9, 3, 3, 3, 3, 3}, 1, PS_DASHDOTDOT},
        {{5, 1}, 1, PS_DASH},
        {{}, 1, PS_DASH},
    };
    const std::array<TSinglePoint, 2> Line{{{0, 0}, {10, 0}}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Width << " " << C.Style);
        TRecordingDC DC;
        TSurfaceGraphics G(DC);
        TGraphicsPen Pen;
        Pen.Dash = DashStyleCustom;
        Pen.DashPattern = C.Pattern;
        Pen.Width = C.Width;
        G.DrawLines(Pen, Line);
        // The fatal check stops the test before Calls()[0] is read from an empty list.
        ASSERT_EQ(DC.Calls().size(), 1u);
        EXPECT_EQ(DC.Calls()[0].State.Pen.Style, C.Style) << C.Pattern.size();
    }
}

TEST(SurfaceGraphics, AntiAliasModeSmoothsLikeHighQuality)
{
    const std::array<TSinglePoint, 2> Line{{{0, 0}, {10, 5}}};
    for (int caseIndex = 0; TSmoothingMode Mode : {SmoothingModeDefault, SmoothingModeHighQuality,
                                                   SmoothingModeAntiAlias}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TRecordingDC DC;
        TSurfaceGraphics G(DC);
        G.SetSmoothingMode(Mode);
        G.DrawLines(TGraphicsPen{}, Line);
        // Only the default mode expects a call without antialiasing; the two other modes must give
        // the same result.
        EXPECT_EQ(DC.Calls()[0].State.Antialias, Mode != SmoothingModeDefault) << int(Mode);
        EXPECT_FALSE(DC.GetAntialias()); // the device keeps its own setting
    }
}

} // namespace ovl::test
