/*
 * Sends the same two-page job through a recording printer and through a Qt printer writing PDF,
 * then checks what is left behind: recorded pages and titles, or a file that poppler's pdfinfo and
 * pdftoppm read back. The shared helper keeps the order a job needs: title, BeginDoc, drawing on
 * PageDC, NewPage between pages, EndDoc. The other checks break that order on purpose, abort a
 * job, or ask for the default printer. The rendering test runs both poppler tools as processes, so
 * they must be on the search path.
 */
#include "platform/gdi/Canvas.h"
#include "platform/gdi/QtPrinter.h"
#include "platform/gdi/metafiles/RecordingPrinter.h"
#include "testsupport/TestFolder.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ovl::test {
namespace {

// Two pages: the top left quarter of the first red, the bottom half of the
// second blue.
void PrintTwoPages(TPrinter& printer, const std::string& title)
{
    printer.SetTitle(title);
    printer.BeginDoc();
    const int w = printer.PageWidth();
    const int h = printer.PageHeight();
    {
        // The canvas lives in its own block so that it is gone before NewPage; the second page
        // asks for PageDC() afresh.
        TCanvas canvas(&printer.PageDC());
        canvas.Brush().SetColor(RGB(255, 0, 0));
        canvas.FillRect(TRect{0, 0, w / 2, h / 2});
    }
    printer.NewPage();
    {
        TCanvas canvas(&printer.PageDC());
        canvas.Brush().SetColor(RGB(0, 0, 255));
        canvas.FillRect(TRect{0, h / 2, w, h});
    }
    printer.EndDoc();
}

TEST(RecordingPrinter, RecordsPagesAndTellsPageSizeAndResolution)
{
    TRecordingPrinter printer(TSize{1240, 1754}, 150);
    EXPECT_EQ(printer.PageWidth(), 1240);
    EXPECT_EQ(printer.PageHeight(), 1754);
    EXPECT_EQ(printer.PixelsPerInchX(), 150);
    EXPECT_FALSE(printer.Printing());

    PrintTwoPages(printer, "Карта");
    ASSERT_EQ(printer.Pages().size(), 2u);
    EXPECT_EQ(printer.Pages()[0]->DeviceSize(), (TSize{1240, 1754}));
    EXPECT_EQ(printer.Pages()[0]->GetDeviceCaps(LOGPIXELSX), 150);
    EXPECT_FALSE(printer.Pages()[0]->Calls().empty());
    EXPECT_FALSE(printer.Pages()[1]->Calls().empty());
    EXPECT_EQ(printer.Printed(), std::vector<std::string>{"Карта"});
    EXPECT_EQ(printer.PageNumber(), 2);

    // Out of order: pages outside a document, a second document, a title
    // changed while printing.
    EXPECT_THROW(printer.NewPage(), EPrinterError);
    // By now EndDoc has closed the document, so PageDC must throw rather than hand back the last
    // page.
    EXPECT_THROW(printer.PageDC(), EPrinterError);
    EXPECT_THROW(printer.EndDoc(), EPrinterError);
    printer.BeginDoc();
    EXPECT_THROW(printer.BeginDoc(), EPrinterError);
    EXPECT_THROW(printer.SetTitle("other"), EPrinterError);
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    // Still one title: the aborted document adds nothing to the list of printed ones.
    EXPECT_EQ(printer.Printed().size(), 1u);
}

// The PDF printer's file, read back by poppler.
TEST(PdfPrinter, PrintsTwoTitledPagesThatPopplerRenders)
{
    TestFolder dir;
    TQtPrinter printer("");
    // An ASSERT, since everything below depends on a PDF being written.
    ASSERT_TRUE(printer.IsPdf());
    EXPECT_GT(printer.PageWidth(), 0);
    EXPECT_GT(printer.PixelsPerInchX(), 0);
    printer.SetOutputFileName(dir / "out.pdf");
    PrintTwoPages(printer, "План участка");
    ASSERT_TRUE(std::filesystem::exists(dir / "out.pdf"));

    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(dir / "out.pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+2\\b"))) << text.toStdString();
    EXPECT_TRUE(text.contains("План участка")) << text.toStdString();

    QProcess render;
    // At 20 dots per inch the images stay small; pdftoppm appends the page number to the given
    // prefix, hence page-1.png and page-2.png.
    render.start("pdftoppm", {"-r", "20", "-png", QString::fromStdString(dir / "out.pdf"),
                              QString::fromStdString(dir / "page")});
    ASSERT_TRUE(render.waitForFinished(30000));
    ASSERT_EQ(render.exitCode(), 0);
    const QImage first(QString::fromStdString(dir / "page-1.png"));
    const QImage second(QString::fromStdString(dir / "page-2.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // Points are fractions of the image, so the checks hold for whatever page size the printer
    // picks; at width 160, x = 0.25 reads column 40. Fractions must stay below 1.
    const auto at = [](const QImage& image, double x, double y) {
        return image.pixelColor(int(x * image.width()), int(y * image.height()));
    };
    EXPECT_EQ(at(first, 0.25, 0.25), QColor(255, 0, 0));
    EXPECT_EQ(at(first, 0.75, 0.75), QColor(255, 255, 255));
    EXPECT_EQ(at(second, 0.25, 0.25), QColor(255, 255, 255));
    EXPECT_EQ(at(second, 0.5, 0.75), QColor(0, 0, 255));
}

TEST(PdfPrinter, AnAbortedDocumentLeavesNoFile)
{
    TestFolder dir;
    TQtPrinter printer("");
    printer.SetOutputFileName(dir / "cut.pdf");
    printer.BeginDoc();
    // The temporary canvas is destroyed at the end of this statement, before Abort ends the
    // document under it.
    TCanvas(&printer.PageDC()).FillRect(TRect{0, 0, 100, 100});
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(std::filesystem::exists(dir / "cut.pdf"));
}

TEST(PdfPrinter, TheDefaultPrinterCanPrint)
{
    const std::unique_ptr<TPrinter> printer = DefaultPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(printer->Name().empty());
    EXPECT_GT(printer->PageHeight(), printer->PageWidth()); // portrait
}

} // namespace
} // namespace ovl::test
