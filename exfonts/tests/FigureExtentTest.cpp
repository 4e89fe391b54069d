#include "exfonts/figures/FigureExtent.h"

#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/tests/GoldenBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace ovl::test::figure_extent_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

double Distance(const TExDrawParams*, double x, double y)
{
    return std::hypot(x, y);
}

double X(const TExDrawParams*, double x, double)
{
    return x;
}

double Y(const TExDrawParams*, double, double y)
{
    return y;
}

template <class T>
std::unique_ptr<TExFontFigure> Make(TFigureKind kind, const std::function<void(T&)>& set)
{
    auto figure = NewFigure(kind);
    set(dynamic_cast<T&>(*figure));
    return figure;
}

std::unique_ptr<TExFontFigure> Arc(TFigureKind kind, float pen)
{
    // A quarter arc of radius 10 about (0, 0) from 0 to 90 degrees.
    return Make<TArcFigure>(kind, [pen](TArcFigure& f) {
        f.SetRadius(10);
        f.SetAngle1({10, 0});
        f.SetAngle2({0, 10});
        f.SetPenWidth(pen);
    });
}

/// A BMP file's first bytes up to its info header's width and height.
Bytes BmpHeader(std::int32_t width, std::int32_t height)
{
    GoldenBytes b;
    b.Raw({0x42, 0x4D}).I32(0).I32(0).I32(54).I32(40).I32(width).I32(height);
    return b.Bytes();
}

TEST(FigureExtent, AnEmptyListMeasuresNothing)
{
    TFigures list;
    EXPECT_EQ(FigureExtent(list, Distance, nullptr, true), 0);
    EXPECT_EQ(FigureExtent(list, X, nullptr, false), 0);
}

TEST(FigureExtent, LinesArePushedOutwardByHalfTheirPen)
{
    TFigures list;
    list.AddFigure(Make<TPointFigure>(fkPoint, [](TPointFigure& f) {
        f.SetPos({3, 4});
        f.SetPenWidth(2);
    }));
    // 5 + 2/2 = 6, then one more outward.
    EXPECT_EQ(FigureExtent(list, Distance, nullptr, true), 7);
    // The smallest x: 3 - 1 = 2, then one less.
    EXPECT_EQ(FigureExtent(list, X, nullptr, false), 1);

    list.AddFigure(Make<TPolyLineFigure>(fkPolygon, [](TPolyLineFigure& f) {
        f.SetPoints({{-6.5F, 0}, {2, -9}});
        f.SetPenWidth(1);
    }));
    // -6.5 - 0.5 = -7: the integer part is -7, then one less.
    EXPECT_EQ(FigureExtent(list, X, nullptr, false), -8);
    // -9 - 0.5 = -9.5: toward zero -9, then one less.
    EXPECT_EQ(FigureExtent(list, Y, nullptr, false), -10);
    EXPECT_EQ(FigureExtent(list, Y, nullptr, true), 6);
}

TEST(FigureExtent, FiguresBeyondAnyDeviceMeasureToTheLimitsOfInt)
{
    // A damaged font's coordinates: far beyond what a 64-bit integer holds,
    // and infinite.
    for (const float far : {1e30F, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(far);
        TFigures list;
        list.AddFigure(Make<TPointFigure>(fkPoint, [far](TPointFigure& f) {
            f.SetPos({far, -far});
            f.SetPenWidth(1);
        }));
        EXPECT_EQ(FigureExtent(list, Distance, nullptr, true), std::numeric_limits<int>::max());
        EXPECT_EQ(FigureExtent(list, X, nullptr, true), std::numeric_limits<int>::max());
        EXPECT_EQ(FigureExtent(list, Y, nullptr, false), std::numeric_limits<int>::min());
        TFigures pictures;
        pictures.AddFigure(Make<TBitmapFigure>(fkBitmap, [far](TBitmapFigure& f) {
            f.SetBitmapScale(far);
            f.Picture().SetData(fptBitmap, BmpHeader(4, 5));
        }));
        EXPECT_EQ(FigureExtent(pictures, X, nullptr, true), std::numeric_limits<int>::max());
    }
}

TEST(FigureExtent, CirclesMeasureAtTheirFourPointsAndCentre)
{
    TFigures list;
    list.AddFigure(Make<TCircleFigure>(fkCircle, [](TCircleFigure& f) {
        f.SetPos({3, 4});
        f.SetRadius(5);
    }));
    // The farthest adjust point is (3, 9): hypot 9.49, plus 0.5.
    EXPECT_EQ(FigureExtent(list, Distance, nullptr, true), 10);
    // The nearest is (3, -1): hypot 3.16, minus 0.5.
    EXPECT_EQ(FigureExtent(list, Distance, nullptr, false), 1);
}

TEST(FigureExtent, ArcsAreSampledEveryTenDegrees)
{
    TFigures list;
    list.AddFigure(Arc(fkArc, 1));
    // The largest cosine is 1 at 0 degrees: x 10 + 0.5.
    EXPECT_EQ(FigureExtent(list, X, nullptr, true), 11);
    // y = -(the largest of -10 sin t) = 0, + 0.5.
    EXPECT_EQ(FigureExtent(list, Y, nullptr, true), 1);
    // y = -(the smallest of -10 sin t) = 10, - 0.5.
    EXPECT_EQ(FigureExtent(list, Y, nullptr, false), 8);

    TFigures pie;
    pie.AddFigure(Arc(fkPie, 4));
    // A pie measures its centre too: 0 - 2.
    EXPECT_EQ(FigureExtent(pie, Distance, nullptr, false), -3);
    TFigures chord;
    chord.AddFigure(Arc(fkChord, 4));
    // Without the centre the nearest sample is the box corner (0, 10) at
    // distance 10 (the sampled cosine at 90 degrees is not quite 0).
    EXPECT_EQ(FigureExtent(chord, Distance, nullptr, false), 7);
}

TEST(FigureExtent, CharactersAndPicturesMeasureTheirBoxWithoutPen)
{
    TFigures chars;
    chars.AddFigure(Make<TCharFigure>(fkChar, [](TCharFigure& f) {
        f.SetPos({1, 0});
        f.SetSize(9); // half size 9 div 2 + 1 = 5
        f.SetPenWidth(10);
    }));
    EXPECT_EQ(FigureExtent(chars, X, nullptr, true), 7);
    EXPECT_EQ(FigureExtent(chars, Y, nullptr, false), -6);

    TFigures pictures;
    pictures.AddFigure(Make<TBitmapFigure>(fkBitmap, [](TBitmapFigure& f) {
        f.SetBitmapScale(1.5);
        // 4 by 5 pixels, stored bottom-up or top-down alike: half sizes
        // 3 and 3.75 -> 3 and 4.
        f.Picture().SetData(fptBitmap, BmpHeader(4, -5));
        f.SetPenWidth(10);
    }));
    EXPECT_EQ(FigureExtent(pictures, X, nullptr, true), 4);
    EXPECT_EQ(FigureExtent(pictures, Y, nullptr, false), -5);

    TFigures icons;
    icons.AddFigure(Make<TBitmapFigure>(fkBitmap, [](TBitmapFigure& f) {
        // An icon directory whose first image is 0 (256) by 6 pixels.
        f.Picture().SetData(fptIcon, {0, 0, 1, 0, 1, 0, 0, 6});
    }));
    EXPECT_EQ(FigureExtent(icons, X, nullptr, true), 129);
    EXPECT_EQ(FigureExtent(icons, Y, nullptr, true), 4);
}

TEST(FigureExtent, TheMeasureSeesTheDrawRecord)
{
    TFigures list;
    list.AddFigure(Make<TPointFigure>(fkPoint, [](TPointFigure& f) {
        f.SetPos({2, 0});
        f.SetPenWidth(0);
    }));
    TExDrawParams params;
    params.Size = 30;
    const TFigureMeasure scaled = [](const TExDrawParams* p, double x, double) {
        return x * p->Size / 10;
    };
    EXPECT_EQ(FigureExtent(list, scaled, &params, true), 7);
}

} // namespace
} // namespace ovl::test::figure_extent_test
