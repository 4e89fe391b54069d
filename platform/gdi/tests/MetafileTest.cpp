/*
 * Records drawing through a TMetafileDC, replays the metafile and checks what arrives. Replays go
 * either to a TPainterDC over a QImage, where pixels are compared, or to a TRecordingDC, which
 * lists each call with the state it was made under. Each recording DC lives in an inner block, so
 * it is destroyed before its metafile is played or returned.
 */
#include "platform/gdi/metafiles/Metafile.h"

#include "platform/gdi/GdiError.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/gdi/tests/GdiTestColors.h"
#include "platform/io/MemoryStream.h"

#include <QImage>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// A small line pattern, as line styles compile them: drawn once, replayed often.
TMetafile Pattern()
{
    TMetafile mf;
    mf.SetSize(8, 8);
    {
        TMetafileDC dc(mf);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
        EXPECT_EQ(dc.GetObjectType(), OBJ_ENHMETADC);
        dc.SelectPen({PS_SOLID, 1, kRed});
        dc.MoveToEx(0, 0);
        dc.LineTo(6, 0);
        dc.SelectBrush(SolidBrush(RGB(0, 0, 255)));
        dc.Rectangle(1, 2, 5, 6);
    }
    return mf;
}

QImage Blank()
{
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

TEST(Metafile, ViewportOriginMovesTheReplayedPattern)
{
    const TMetafile mf = Pattern();
    // The two records are the line and the rectangle. Selecting the pen and brush and moving the
    // position add none.
    EXPECT_EQ(mf.RecordCount(), 2u);

    QImage at0 = Blank();
    {
        TPainterDC dc(at0);
        mf.Play(dc);
    }
    QImage moved = Blank();
    {
        TPainterDC dc(moved);
        dc.SetViewportOrgEx(5, 3);
        mf.Play(dc);
        // The target's own state is untouched by the replay.
        EXPECT_EQ(dc.Pen(), BlackPen());
    }
    EXPECT_NE(at0, moved);
    // Shifting a 30 x 20 image by 5, 3 leaves 30 - 5 = 25 by 20 - 3 = 17 pixels to compare.
    EXPECT_EQ(moved.copy(5, 3, 25, 17), at0.copy(0, 0, 25, 17));
    EXPECT_EQ(moved.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(Metafile, ReplayMeetsTheTargetClipAndRasterOpsOfTheRecording)
{
    TMetafile mf;
    {
        TMetafileDC rec(mf);
        rec.SetROP2(R2_XORPEN);
        rec.SelectPen({PS_SOLID, 1, kRed});
        rec.MoveToEx(0, 5);
        rec.LineTo(20, 5);
    }
    QImage img = Blank();
    TPainterDC dc(img);
    dc.IntersectClipRect(0, 0, 10, 20);
    mf.Play(dc);
    EXPECT_EQ(img.pixel(3, 5), qRgb(0, 255, 255)); // red xor white
    // The recorded line runs to x = 20, but the target's clip ends at 10.
    EXPECT_EQ(img.pixel(15, 5), qRgb(255, 255, 255));
    mf.Play(dc); // the recorded XOR undoes itself
    EXPECT_EQ(img.pixel(3, 5), qRgb(255, 255, 255));
}

TEST(Metafile, StretchedPlayScalesTheFrame)
{
    const TMetafile mf = Pattern();
    TRecordingDC dc;
    mf.PlayInto(dc, Rect(10, 10, 26, 26)); // twice the frame
    ASSERT_EQ(dc.Calls().size(), 2u);
    // The 8 x 8 frame fills 16 x 16 at 10, 10, so each coordinate becomes 10 + 2 * v: 1, 2, 5, 6
    // give 12, 14, 20, 22.
    EXPECT_EQ(dc.Calls()[1].Call.Rect, Rect(12, 14, 20, 22));
    EXPECT_EQ(dc.Calls()[1].State.Brush, SolidBrush(RGB(0, 0, 255)));
}

TEST(Metafile, BlitsKeepTheirOwnCopyOfTheSource)
{
    TMetafile mf;
    {
        QImage src(4, 4, QImage::Format_RGB32);
        src.fill(Qt::red);
        TPainterDC srcDC(src);
        TMetafileDC rec(mf);
        rec.BitBlt(1, 1, 2, 2, srcDC, 0, 0, SRCCOPY);
    } // the source is gone before the replay
    QImage img = Blank();
    TPainterDC dc(img);
    mf.Play(dc);
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
    // The 2 x 2 blit at 1, 1 covers 1 and 2 on each axis, so 3, 3 stays white.
    EXPECT_EQ(img.pixel(3, 3), qRgb(255, 255, 255));
}

TEST(Metafile, HasNoFileFormAndSaysSo)
{
    TMetafile mf = Pattern();
    TBytesStream s;
    EXPECT_THROW(mf.SaveToStream(s), EGdiError);
    EXPECT_THROW(mf.LoadFromStream(s), EGdiError);
    // The refused load must leave the recorded drawing in place.
    EXPECT_EQ(mf.RecordCount(), 2u);
}

} // namespace
} // namespace ovl::test
