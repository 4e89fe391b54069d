// Colour pickers: the colours under each kind of picker, markers placed from a
// value, and the keys, wheel and mouse that move them.

#include "controls/colors/ColorPanels.h"

#include "controls/tests/TestColors.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QPalette>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovl::test {
namespace {

// A TColor keeps red in its low byte, then green, then blue, so 0xFFFF00 is full blue and green
// with no red.
constexpr TColor Cyan = 0xFFFF00;

// Sends the event straight to the widget, so its handler has run by the time this returns. The
// turn goes in as a vertical angle delta at the widget's centre, with no pixel delta; Qt counts
// such deltas in eighths of a degree, so 120 is one notch of an ordinary mouse.
void Wheel(QWidget* w, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Asks ColorAt for single points, so no painting is compared here. In the strips the hue runs
// along the long side: in the 256-high bar row 85 is 85 / 255 of a turn, 120 degrees, hence pure
// green; in the 360-wide bar column 240 is hue 240, blue.
TEST(ColorPanelsTest, CircleColoursPerType)
{
    // The last case asks for y = 255, one row past the 0 to 254 of a 255-high widget, and still
    // expects a valid white. Where valid is false the colour is a filler and is not compared.
    const struct {
        TColorCircleType type;
        QSize size;
        QPoint at;
        bool valid;
        TColor color;
    } cases[] = {
        {ccCircle, {101, 101}, {100, 50}, true, Red},     // rim, to the right
        {ccCircle, {101, 101}, {0, 50}, true, Cyan},      // rim, to the left
        {ccCircle, {101, 101}, {50, 50}, false, 0},       // in the hole
        {ccCircle, {101, 101}, {55, 52}, false, 0},       // still in the hole
        {ccCircle, {101, 101}, {95, 95}, false, 0},       // outside the wheel
        {ccVerticalBar, {16, 256}, {3, 0}, true, Red},    // hue 0 at the top
        {ccVerticalBar, {16, 256}, {3, 85}, true, Green}, // hue 120 a third down
        {ccVerticalBar, {16, 256}, {20, 85}, false, 0},   // right of the strip
        {ccHorizontalBar, {360, 255}, {240, 0}, true, Blue},
        {ccHorizontalBar, {360, 255}, {240, 255}, true, clWhite}, // no saturation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valid);
        TColorCircle circle;
        circle.SetColorCircleType(c.type);
        // This matters to the wheel cases: around the centre (50, 50) the point (55, 52) is about
        // 5.4 pixels away, inside a hole of radius 10.
        circle.SetInsideRadius(10);
        circle.resize(c.size);
        circle.show();
        bool valid = false;
        const TColor color = circle.ColorAt(c.at.x(), c.at.y(), valid);
        EXPECT_EQ(valid, c.valid) << c.type << " at " << c.at.x() << "," << c.at.y();
        if (c.valid) {
            EXPECT_EQ(color, c.color) << c.type << " at " << c.at.x() << "," << c.at.y();
        }
    }
}

// The way back from a colour to a place. White has no hue, so on the wheel its marker belongs in
// the centre; in the vertical strip the value decides the row alone and the marker takes the
// middle column, 16 / 2 = 8.
TEST(ColorPanelsTest, MarkerFromValue)
{
    const struct {
        TColorCircleType type;
        QSize size;
        TColor value;
        QPoint marker;
    } cases[] = {
        {ccCircle, {101, 101}, Red, {100, 50}},     {ccCircle, {101, 101}, Cyan, {0, 50}},
        {ccCircle, {101, 101}, clWhite, {50, 50}},  {ccHorizontalBar, {360, 255}, Blue, {240, 0}},
        {ccVerticalBar, {16, 256}, Green, {8, 85}},
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TColorCircle circle;
        circle.SetColorCircleType(c.type);
        circle.resize(c.size);
        circle.show();
        circle.SetValue(c.value);
        EXPECT_EQ(circle.Position(), c.marker) << c.type;
    }
}

// In a 101-pixel square the centre is (50, 50) and the radius 50; a position outside ends at
// radius 49. For (100, 100) that gives 50 + 49 / sqrt(2) = 84.6 on both axes, rounded to 85, while
// (60, 40) is about 14 pixels out and is left alone.
TEST(ColorPanelsTest, WheelPositionsArePulledToTheRim)
{
    const struct {
        QPoint to;
        QPoint marker;
    } cases[] = {
        {{100, 100}, {85, 85}}, // along its direction, radius e - 1
        {{50, -20}, {50, 1}},   // straight above
        {{50, 130}, {50, 99}},  // straight below
        {{60, 40}, {60, 40}},   // inside stays
    };
    for (int caseIndex = 0; const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        TColorCircle circle;
        circle.SetColorCircleType(ccCircle);
        circle.resize(101, 101);
        circle.show();
        circle.SetPosition(c.to.x(), c.to.y());
        EXPECT_EQ(circle.Position(), c.marker) << c.to.x() << "," << c.to.y();
    }
}

// A press at x = 115 lies 55 pixels right of the centre, beyond the radius of 50 but still on the
// 121-pixel-wide widget. It has to pick a colour at the rim rather than be ignored.
TEST(ColorPanelsTest, ClickOutsideTheWheelPicksTheRimColour)
{
    QWidget form;
    auto* circle = new TColorCircle(&form);
    circle->SetColorCircleType(ccCircle);
    circle->resize(121, 101); // centre (60, 50), radius 50
    // Holds the focus at the start; without it the hasFocus check at the end could pass although
    // the click did nothing.
    auto* other = new QWidget(&form);
    other->setFocusPolicy(Qt::StrongFocus);
    Activate(&form, other);
    int changes = 0;
    circle->OnChange = [&](QObject*) { ++changes; };
    Mouse(circle, QEvent::MouseButtonPress, {115, 50});
    Mouse(circle, QEvent::MouseButtonRelease, {115, 50});
    EXPECT_EQ(circle->Position(), QPoint(109, 50)); // pulled in to radius 49
    EXPECT_EQ(circle->Value() & 0xFF, 255);         // a red of the rim
    // At radius 49 of 50 the saturation may be a little short of full, so green is allowed a small
    // value instead of having to be 0.
    EXPECT_LT((circle->Value() >> 8) & 0xFF, 10);
    // The press makes the change; a release at the same spot must not report it again.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(circle->hasFocus());
}

// From the centre, Up goes 10 pixels outwards. Right then turns by 25 degrees: x = 50 + 10 sin 25
// = 54.2 and y = 50 - 10 cos 25 = 40.9, so (54, 41). Left must land on (50, 40) again in spite of
// that rounding.
TEST(ColorPanelsTest, WheelKeysMoveInPolarSteps)
{
    QWidget form;
    auto* circle = new TColorCircle(&form);
    circle->SetColorCircleType(ccCircle);
    circle->resize(101, 101);
    Activate(&form, circle);
    circle->SetValue(clWhite);
    ASSERT_EQ(circle->Position(), QPoint(50, 50));
    Key(circle, Qt::Key_Up);
    EXPECT_EQ(circle->Position(), QPoint(50, 40));
    Key(circle, Qt::Key_Right); // 25 degrees clockwise on the radius-10 circle
    EXPECT_EQ(circle->Position(), QPoint(54, 41));
    Key(circle, Qt::Key_Left);
    EXPECT_EQ(circle->Position(), QPoint(50, 40));
}

// Uses the two-way bar, where a step is a plain move by one pixel. A positive delta moves the
// marker up, Alt turns the same notch into a step to the right and Ctrl into one to the left.
TEST(ColorPanelsTest, WheelNotchesAreFineArrowSteps)
{
    const struct {
        int delta;
        Qt::KeyboardModifiers mods;
        QPoint marker;
    } cases[] = {
        {120, Qt::NoModifier, {50, 49}},  {-120, Qt::NoModifier, {50, 51}},
        {240, Qt::NoModifier, {50, 48}},  {119, Qt::NoModifier, {50, 50}}, // less than a notch
        {120, Qt::AltModifier, {51, 50}}, {120, Qt::ControlModifier, {49, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        TColorBar bar;
        bar.resize(100, 100);
        bar.show();
        // Starting in the middle leaves room on every side, so clamping at an edge cannot hide a
        // wrong step.
        bar.SetPosition(50, 50);
        Wheel(&bar, c.delta, c.mods);
        // Three cases share the delta 120, so the message needs the modifiers to tell them apart.
        EXPECT_EQ(bar.Position(), c.marker) << c.delta << " " << int(c.mods);
    }
}

// x is the saturation and y counts down from full brightness, so brightness 127 lies at y = 255 -
// 127 = 128. Both run from 0 to 255 although the widget is 265 pixels wide and high.
TEST(ColorPanelsTest, BarSaturationBrightnessAndClamp)
{
    TColorBar bar;
    bar.resize(265, 265);
    bar.show();
    bar.SetValue(Red);
    bar.SetSV(0x00007F); // half-bright red: saturation 255, brightness 127
    EXPECT_EQ(bar.Position(), QPoint(255, 128));
    EXPECT_EQ(bar.Saturation(), 255);
    EXPECT_EQ(bar.Brightness(), 127);
    // The handler is attached after the setup calls, so the count covers the two moves below: the
    // clamped one, and one to the place where the marker already is, which must stay silent.
    int changes = 0;
    bar.OnChange = [&](QObject*) { ++changes; };
    bar.SetPosition(400, -5);
    EXPECT_EQ(bar.Position(), QPoint(255, 0));
    bar.SetPosition(255, 0);
    EXPECT_EQ(changes, 1);
}

// Buffer() holds the colours without the marker, which is drawn over them when the widget paints.
// Comparing it with a grab of the widget shows what the marker does to a pixel: each channel v
// becomes 255 - v on the frame, and pixels within the frame keep their colour.
TEST(ColorPanelsTest, MarkerInvertsTheBuffer)
{
    TColorBar bar;
    bar.resize(60, 60);
    bar.show();
    bar.SetValue(Red);
    bar.SetPosition(10, 10);
    const QImage buffer = bar.Buffer();
    const QImage shown = bar.grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QPoint corner(12, 12); // the marker's frame starts at (x + 2, y + 2)
    const QColor under = buffer.pixelColor(corner);
    EXPECT_EQ(shown.pixelColor(corner),
              QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
    EXPECT_EQ(shown.pixelColor(15, 15), buffer.pixelColor(15, 15)); // inside the frame
}

// The value is kept within 0 to 1 and the keys move it in units of 1 / 255: Page Down takes 20
// units (255 to 235), Up adds one (236), and Page Up would reach 256 but stops at 255, which is
// exactly 1.
TEST(ColorPanelsTest, MultiplierValueAndKeys)
{
    QWidget form;
    auto* bar = new TColorMultiplier(&form);
    Activate(&form, bar);
    bar->SetValue(1.5);
    EXPECT_EQ(bar->Value(), 1.0);
    bar->SetValue(-2);
    EXPECT_EQ(bar->Value(), 0.0);
    bar->SetValue(1);
    Key(bar, Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(bar->Value(), 235.0 / 255);
    Key(bar, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(bar->Value(), 236.0 / 255);
    Key(bar, Qt::Key_PageUp);
    EXPECT_EQ(bar->Value(), 1.0);

    // A colour is split into its brightness and its full-strength form: the strongest channel,
    // 127, gives 127 / 255, and what remains is pure red.
    bar->SetMultiColor(0x00007F);
    EXPECT_DOUBLE_EQ(bar->Value(), 127.0 / 255);
    EXPECT_EQ(bar->MultiColor(), Red);
}

// Three axes leave the centre at 120 degrees to one another: red up, green down to the left, blue
// down to the right. A channel grows with the distance along its axis, so 100 of the 130 pixels
// give about 196 of 255. Straight down lies between green and blue, and both grow alike.
TEST(ColorPanelsTest, CubeFaces)
{
    TColorCube cube;
    cube.resize(270, 266);
    cube.show();
    ASSERT_EQ(cube.Center(), QPoint(135, 133));
    ASSERT_EQ(cube.Radius(), 130);
    const struct {
        QPoint at;
        int red, green, blue;
    } cases[] = {
        {{135, 133}, 0, 0, 0},     // centre: black
        {{135, 33}, 196, 0, 0},    // straight up: red
        {{48, 183}, 0, 197, 0},    // down-left: green
        {{222, 183}, 0, 0, 197},   // down-right: blue
        {{135, 233}, 0, 196, 196}, // straight down: green and blue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.red << " " << c.green << " " << c.blue);
        bool valid = false;
        const TColor color = cube.ColorAt(c.at.x(), c.at.y(), valid);
        ASSERT_TRUE(valid) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(color, TColor(c.red | c.green << 8 | c.blue << 16))
            << c.at.x() << "," << c.at.y();
    }
    // Starts as true so that a ColorAt that failed to write its result would be noticed.
    bool valid = true;
    cube.ColorAt(2, 2, valid);
    EXPECT_FALSE(valid);
}

TEST(ColorPanelsTest, CubeRimStaysBright)
{
    // Rim pixels may compute to 256: they must not wrap to dark values.
    TColorCube cube;
    cube.resize(270, 266);
    cube.show();
    for (int y = 0; y < cube.height(); ++y)
        for (int x = 0; x < cube.width(); ++x) {
            bool valid = false;
            const TColor c = cube.ColorAt(x, y, valid);
            // Looks at the outer band, from 110 pixels to the edge. Along an axis 110 of 130
            // pixels already give about 215, so the limit of 150 below leaves room for a correct
            // colour, while a 256 cut to eight bits would show up as 0.
            if (!valid || std::hypot(x - 135.0, y - 133.0) < 110)
                continue;
            const int top = std::max({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
            ASSERT_GT(top, 150) << x << "," << y;
        }
}

// Ties the two ways to a colour together, the painted buffer and ColorAt, in both modes. The mode
// is set before Buffer() is called, so the picture is that of the mode under test.
TEST(ColorPanelsTest, CubeBufferShowsItsColours)
{
    for (const bool cmy : {false, true}) {
        SCOPED_TRACE(cmy);
        TColorCube cube;
        cube.resize(270, 266);
        cube.show();
        cube.SetDecremental(cmy);
        const QImage& buffer = cube.Buffer();
        // Inside the rim, away from the smoothed edges.
        for (int y = 0; y < cube.height(); ++y)
            for (int x = 0; x < cube.width(); ++x) {
                if (std::hypot(x - 135.0, y - 133.0) > 0.8 * cube.Radius())
                    continue;
                bool valid = false;
                const TColor expected = cube.ColorAt(x, y, valid);
                ASSERT_TRUE(valid) << x << "," << y;
                const QColor shown = buffer.pixelColor(x, y);
                ASSERT_EQ(TColor(shown.red() | shown.green() << 8 | shown.blue() << 16), expected)
                    << x << "," << y << (cmy ? " CMY" : "");
            }
    }
}

// In decremental mode the centre is white instead of black, and the keys change the channels by 10
// in opposite directions: Up lowers red from 0x80 to 0x76, while Alt with Right raises green from
// 0x80 to 0x8A.
TEST(ColorPanelsTest, CmyCube)
{
    QWidget form;
    auto* cube = new TColorCube(&form);
    cube->resize(270, 266);
    form.show();
    cube->SetDecremental(true);
    bool valid = false;
    EXPECT_EQ(cube->ColorAt(135, 133, valid), clWhite);
    cube->SetValue(0x808080);
    Activate(&form, cube);
    Key(cube, Qt::Key_Up);
    EXPECT_EQ(cube->Value(), 0x808076);
    Key(cube, Qt::Key_Right, Qt::AltModifier); // green gains in CMY
    EXPECT_EQ(cube->Value(), 0x808A76);
}

// Markers 0, 1 and 2 belong to red, green and blue. A press picks the marker to drag and the moves
// change its channel alone, so the final value has nothing but red in it.
TEST(ColorPanelsTest, CubeMarkerDrag)
{
    QWidget form;
    auto* cube = new TColorCube(&form);
    cube->resize(270, 266);
    Activate(&form, cube);
    cube->SetValue(0x000000);
    // All markers sit on the centre: a tie below the centre goes to green.
    EXPECT_EQ(cube->HitMarker({134, 135}), 1);
    EXPECT_EQ(cube->HitMarker({136, 135}), 2);
    EXPECT_EQ(cube->HitMarker({135, 131}), 0);
    cube->SetValue(0x000080);
    const QPoint red = cube->Marker(0);
    Mouse(cube, QEvent::MouseButtonPress, red);
    // The point is 133 pixels above the centre, past the radius of 130, and so must end at 255
    // instead of running over.
    Mouse(cube, QEvent::MouseMove, {135, 0}); // outside, above: full red
    Mouse(cube, QEvent::MouseButtonRelease, {135, 0});
    EXPECT_EQ(cube->Value(), 0x0000FF);
}

// FNV-1a over the colours of every pixel as ColorAt gives them (invalid ones
// as a colour no picker makes), row by row.
std::uint64_t PickedColoursHash(const TColorPanel& panel)
{
    // The starting value and the multiplier are the standard 64-bit FNV ones; the product wraps
    // modulo 2^64, which is well defined for an unsigned type.
    std::uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x) {
            bool valid = false;
            const TColor c = panel.ColorAt(x, y, valid);
            h = (h ^ (valid ? std::uint64_t(c) : 0x1000000u)) * 1099511628211ull;
        }
    return h;
}

// FNV-1a over the picker's buffer, the rows' RGB bytes.
std::uint64_t BufferHash(TColorPanel& panel)
{
    const QImage& buffer = panel.Buffer();
    std::uint64_t h = 14695981039346656037ull;
    for (int y = 0; y < buffer.height(); ++y) {
        // Takes 3 bytes a pixel and stops there, because QImage pads its rows to four bytes: at
        // width 101 a row has 303 colour bytes and one of padding, whose content must not reach
        // the hash.
        const uchar* line = buffer.constScanLine(y);
        for (int i = 0; i < 3 * buffer.width(); ++i)
            h = (h ^ line[i]) * 1099511628211ull;
    }
    return h;
}

// Every pixel of the wheel's buffer is the colour a click there picks, but
// for the smoothed rim; the pixels themselves, rim and all, are pinned as the
// wheel has always painted them (the background a fixed grey).
TEST(ColorPanelsTest, CirclePixelsArePinned)
{
    // The sizes cover a square, an odd square with a hole, a wide and a tall widget, and the
    // smallest size a panel accepts. A change to the colour arithmetic or its rounding alters the
    // hashes.
    const struct {
        QSize size;
        int insideRadius;
        double brightness; // of a multiplier, or none when negative
        std::uint64_t picked, buffer;
    } cases[] = {
        {{266, 266}, 0, -1, 14280502917718137570u, 1586466316622139166u},
        {{101, 101}, 10, -1, 11369064641622990834u, 14659995427964328673u},
        {{300, 171}, 0, 0.5, 2520814195545154421u, 221781169860631237u},
        {{170, 301}, 25, 0.2, 13877731927658731885u, 8998842735092636237u},
        {{12, 12}, 0, -1, 6399072994267507299u, 16955821796012035709u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        // Declared before the circle so that it is destroyed after it, since the circle is handed
        // its address.
        TColorMultiplier multiplier;
        multiplier.SetValue(c.brightness);
        TColorCircle circle;
        // The smoothed rim blends into the background, so a palette taken from the desktop would
        // change the buffer's hash.
        circle.setPalette(QPalette(QColor(128, 128, 128)));
        circle.SetColorCircleType(ccCircle);
        circle.SetInsideRadius(c.insideRadius);
        if (c.brightness >= 0)
            circle.SetColorMultiplier(&multiplier);
        circle.resize(c.size);
        circle.show();
        const QImage& buffer = circle.Buffer();
        // The shorter half decides: 300 x 171 gives 85. Pixels from one less than this outwards
        // may be blended and are left to the buffer hash.
        const int radius = std::min(circle.width() / 2, circle.height() / 2);
        for (int y = 0; y < circle.height(); ++y)
            for (int x = 0; x < circle.width(); ++x) {
                bool valid = false;
                const TColor picked = circle.ColorAt(x, y, valid);
                if (!valid ||
                    std::hypot(x - circle.width() / 2, y - circle.height() / 2) >= radius - 1)
                    continue;
                const QColor shown = buffer.pixelColor(x, y);
                ASSERT_EQ(TColor(shown.red() | shown.green() << 8 | shown.blue() << 16), picked)
                    << x << "," << y;
            }
        EXPECT_EQ(PickedColoursHash(circle), c.picked);
        EXPECT_EQ(BufferHash(circle), c.buffer);
    }
}

// The cube's colours, pinned as the cube has always shown them.
TEST(ColorPanelsTest, CubePixelsArePinned)
{
    // Covers both modes and uneven shapes. Just the picked colours are hashed; that the painted
    // inside agrees with them is checked in CubeBufferShowsItsColours.
    const struct {
        QSize size;
        bool cmy;
        std::uint64_t picked;
    } cases[] = {
        {{266, 266}, false, 2021063326497514518u}, {{270, 266}, true, 17406426434715582963u},
        {{151, 300}, false, 3349878397842468795u}, {{300, 151}, true, 11379574503885691732u},
        {{12, 12}, false, 5967279380404489723u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        TColorCube cube;
        cube.resize(c.size);
        cube.show();
        cube.SetDecremental(c.cmy);
        EXPECT_EQ(PickedColoursHash(cube), c.picked);
    }
}

TEST(ColorPanelsTest, MinimumSize)
{
    // The panels have no parent, so the loop deletes them itself. The check is an EXPECT, which
    // lets the loop go on to that delete after a failure.
    for (int caseIndex = 0; TColorPanel * panel : std::initializer_list<TColorPanel*>{
                                new TColorCircle, new TColorBar, new TColorCube}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        panel->resize(5, 3);
        EXPECT_EQ(panel->size(), QSize(12, 12));
        delete panel;
    }
}

} // namespace
} // namespace ovl::test
