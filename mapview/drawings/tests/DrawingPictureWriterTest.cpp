// Drawings saved as PDF and SVG, read back by poppler's pdftoppm and by Qt's
// SVG renderer; the formats without a writer and failed saves keep the old
// file.

#include "mapview/drawings/DrawingPictureWriter.h"

#include "mapview/drawings/tests/DrawingFixtures.h"
#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/qt/QtString.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace ovl::test {

namespace drawing_picture_writer_test {

/// Whether the picture has a pixel near (within 40 per channel) the colour.
bool HasColorNear(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each channel may be off by up to 39: (30, 220, 0) still counts as the green (0, 255,
            // 0), being off by 30 and 35.
            if (std::abs(qRed(p) - qRed(color)) < 40 && std::abs(qGreen(p) - qGreen(color)) < 40 &&
                std::abs(qBlue(p) - qBlue(color)) < 40)
                return true;
        }
    return false;
}

} // namespace drawing_picture_writer_test

using namespace drawing_picture_writer_test;

// Writes the drawing in both versions and has pdftoppm turn each file into pixels, so another
// program must be able to read it. A side of 100 mm at 40 pixels an inch comes to about 157,
// within the 125 to 175 allowed.
TEST(DrawingPictureWriter, PdfPagesOpenInPdftoppmWithTheDrawingsColours)
{
    OVL_REQUIRE_DXF_FIXTURES();
    OVL_REQUIRE_TOOL("command -v pdftoppm", "poppler-utils");
    TDrawingDatabase db;
    TDxfReader::ReadFile(DxfFixture("entities_r2018.dxf"), db);
    TestFolder folder;
    for (const int version : {14, 15}) {
        SCOPED_TRACE(version);
        const std::string pdf = folder / ("plan" + std::to_string(version) + ".pdf");
        SaveDrawingAsPdf(db, pdf, version);
        const std::string head = ReadText(pdf).substr(0, 8);
        // Version 14 must be marked 1.4, but 15 stands for a file marked 1.6, not 1.5.
        EXPECT_EQ(head, version == 14 ? "%PDF-1.4" : "%PDF-1.6");
        // Given without an extension, as pdftoppm adds .png itself.
        const std::string png = folder / ("page" + std::to_string(version));
        ASSERT_TRUE(
            RunTool("pdftoppm -r 40 -png -singlefile " + ShellQuoted(pdf) + " " + ShellQuoted(png)))
            << "pdftoppm could not read the page";
        QImage page(ToQString(png + ".png"));
        ASSERT_FALSE(page.isNull());
        // About 100 mm square at 40 pixels an inch.
        EXPECT_NEAR(page.width(), 150, 25);
        EXPECT_TRUE(HasColorNear(page, qRgb(0, 255, 0))) << "the solid";
        EXPECT_TRUE(HasColorNear(page, qRgb(0, 0, 255))) << "the hatch";
    }
}

TEST(DrawingPictureWriter, SvgPicturesOpenInQtsRendererWithTheDrawingsColours)
{
    OVL_REQUIRE_DXF_FIXTURES();
    TDrawingDatabase db;
    TDxfReader::ReadFile(DxfFixture("entities_r2000.dxf"), db);
    TestFolder folder;
    SaveDrawingAsSvg(db, folder / "plan.svg");
    QSvgRenderer svg(ToQString(folder / "plan.svg"));
    ASSERT_TRUE(svg.isValid());
    // Either side of the view box may be the longer one, hence the maximum; that side must be 1000
    // units.
    EXPECT_EQ(std::max(svg.viewBox().width(), svg.viewBox().height()), 1000);
    QImage image(svg.defaultSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill the colour search could match
    // leftovers.
    image.fill(Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    EXPECT_TRUE(HasColorNear(image, qRgb(0, 255, 0))) << "the solid";
    EXPECT_TRUE(HasColorNear(image, qRgb(255, 0, 0))) << "the red line";
}

// Each row must throw EDrawingError and leave the target's text as it was. The rows share one
// target, so a save that spoilt it would also show in the rows after it.
TEST(DrawingPictureWriter, FailedSavesKeepTheOldFile)
{
    TestFolder folder;
    const std::string target = folder / "old.pdf";
    WriteText(target, "old contents");
    TDrawingDatabase empty;
    TDrawingDatabase one;
    // One plain line, so the DWF, DWG and DWT rows fail for their format and not for an empty
    // drawing.
    one.ModelSpace().Add(TDrawingLineData{{0, 0, 0}, {1, 1, 0}});
    TDrawingDatabase multiplying;
    // Seven levels of 8 references unfold into 8^7 = 2,097,152 lines from just 58 entities: one
    // line, 56 references in the blocks and one in model space.
    BuildNestedInserts(multiplying, 8, 7);
    struct {
        const char* Name;
        std::function<void()> Save;
    } const cases[] = {
        {"PDF of an empty drawing", [&] { SaveDrawingAsPdf(empty, target, 15); }},
        {"SVG of an empty drawing", [&] { SaveDrawingAsSvg(empty, target); }},
        // A picture with part of the drawing left out is not written.
        {"SVG of references that multiply", [&] { SaveDrawingAsSvg(multiplying, target); }},
        {"DWF", [&] { SaveDrawingAsDwf(one, target, 0, 600); }},
        {"DWG", [&] { one.SaveAs(target, 48); }},
        {"DWT", [&] { one.SaveAs(target, 50); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(c.Save(), EDrawingError);
        EXPECT_EQ(ReadText(target), "old contents");
    }
}

} // namespace ovl::test
