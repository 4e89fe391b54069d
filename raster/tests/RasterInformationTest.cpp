// The information window of a raster: its texts, the level structure and
// the window itself.

#include "raster/RasterInformation.h"

#include "raster/Raster.h"
#include "raster/RasterManager.h"
#include "raster/forms/RasterInformationForm.h"
#include "raster/tests/RasterSamples.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace ovl {
namespace {

TEST(RasterInformation, LevelsOfOneBitRaster)
{
    TRasterManager manager;
    TRaster raster(&manager);
    // 3000 pixels across give levels 3000, 750, 375, 187.5 and 93.75 wide, hence the five levels
    // in the first line of the text.
    raster.CreateNew(3000, 100, rtBitmap1bppPaletted, rtBitmap1bppPaletted);
    const std::string text = RasterLevelsText(raster);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Количество слоёв: 5");
    // A cell row of 1024 one-bit pixels takes 128 bytes, and 100 such rows make 12800 bytes, or
    // 12.5 KB: the memory given is that of one cell, not of all three. Level 0 alone is checked
    // with two decimals in its size.
    EXPECT_NE(
        text.find("Слой № 0\n  Размер: 3000.00 x 100.00\n"
                  "  Битовая глубина: 1 бит (палитра из 2 цветов)\n"
                  "  Масштаб: 1\n  Число ячеек: 3 x 1 = 3\n  Размер ячеек: 1024 x 100\n"
                  "  Затраты памяти в ячейках: 12.5 Кб\n  Способ сжатия ячеек: TIFF (CCITT4)"),
        std::string::npos)
        << text;
    // Finer sizes rounded: 12.5 to the even 12.
    EXPECT_NE(text.find("Слой № 1\n  Размер: 750 x 25\n"), std::string::npos) << text;
    // 100 / 8 is 12.5. Only the text rounds it down; the data of such a level has 13 rows.
    EXPECT_NE(text.find("Слой № 2\n  Размер: 375 x 12\n"), std::string::npos) << text;
    // Levels are numbered from 0, so the last of five is number 4.
    EXPECT_NE(text.find("Слой № 4\n"), std::string::npos);
    EXPECT_EQ(text.find("Слой № 5"), std::string::npos);
}

TEST(RasterInformation, NamesOfKindsCodingsAndFormats)
{
    // Three channels of 5 bits make 15 bits, or 32768 colours; the sixteenth bit of the pixel is
    // not counted.
    EXPECT_EQ(RasterDepthText(rtBitmap16bppRGB555), "15 бит (32 тыс. цветов)");
    EXPECT_EQ(RasterDepthText(rtGrid64bppFloat), "64 бита (вещественные данные)");
    // A number outside the known kinds gets a text of its own and no exception.
    EXPECT_EQ(RasterDepthText(TRasterKind(17)), "(неизвестно)");
    EXPECT_EQ(CompressionMethodName(TCompressionMethod::cmJpegGray), "Jpeg (Grayscale)");
    EXPECT_EQ(CompressionMethodName(TCompressionMethod::cmZlib), "Zlib");
    EXPECT_EQ(RasterFormatName(ffTiff), "Tagged Image File Format");
    // The stored texts begin with the Cyrillic capital Es.
    EXPECT_EQ(RasterFormatName(ffGif), "\xD0\xA1ompuServe GIF");
    EXPECT_EQ(RasterFormatName(ffDefault), "Trelvanex raster (*.rst)");
}

TEST(RasterInformation, WindowShowsTheRaster)
{
    TRasterManager manager;
    TRaster raster(&manager);
    // The picture comes from a bitmap in memory, so the raster has no file name and the window
    // must show its placeholders for what is not set.
    raster.AssignBitmap(test::PatternBitmap(1300, 700, pf24bit));
    raster.SetTitle("Ортофотоплан листа N-37-4");
    TRasterInformationForm form(raster);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Информация о растре"));
    // The texts of all labels are gathered, at any depth in the form, so the checks do not depend
    // on where a label sits or what it is called.
    QStringList shown;
    for (const QLabel* label : form.findChildren<QLabel*>())
        shown << label->text();
    for (const char* text : {"Windows Bitmap", "1300 x 700", "24 бита (16 млн. цветов)",
                             "Ортофотоплан листа N-37-4", "(не задана)", "(не известен)"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    }
    // The form has exactly one line edit, the one for the file name; the assertion also guards the
    // index 0 below.
    ASSERT_EQ(form.findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(form.findChildren<QLineEdit*>()[0]->text(), QStringLiteral("(файл не задан)"));
    // The memo is looked up by its object name, and findChild gives null when that name changes,
    // so the test stops here before using it.
    const auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("LevelsMemo"));
    ASSERT_NE(memo, nullptr);
    // The window shows the same text that RasterLevelsText makes, so the tests of that text hold
    // for the window as well.
    EXPECT_EQ(memo->toPlainText().toStdString(), RasterLevelsText(raster));

    // Both pages as the user sees them, for a look when asked for.
    if (const char* dir = std::getenv("OVL_TEST_ARTIFACTS")) {
        form.show();
        auto* pages = form.findChild<QTabWidget*>();
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            // Pending events are handled after the page is switched, so that the new page is laid
            // out and painted before it is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(form.grab().save(QString::fromUtf8(dir) +
                                         QStringLiteral("/raster-information-%1.png").arg(i)));
        }
    }
}

} // namespace
} // namespace ovl
