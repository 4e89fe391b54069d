// The view handed out as pictures: the client bitmap of a half-drawn view,
// the metafile of the visible region, the clipboard's picture made at copy
// time, raster files and printing.

#include "mapview/tests/MapViewFixture.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/gdi/metafiles/RecordingPrinter.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "raster/RasterManager.h"
#include "testsupport/TestFolder.h"

#include <QImage>

#include <cmath>
#include <filesystem>

namespace ovl::test {
namespace {

/// Pixels of image in the fake document's red (COLORREF 0x0000FF).
int RedPixels(const QImage& image)
{
    // A QRgb holds red in its third byte, a COLORREF in its lowest, hence 0xFF0000 here. The mask
    // drops alpha, so the count does not depend on whether the image carries any.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return count;
}

/// The fake document, printing as the documents do: it records the page asked.
class TPrintingDocument : public TFakeDocument {
public:
    using TFakeDocument::TFakeDocument;
    // Keeps the title and region for the test to compare, then runs an empty job on the printer,
    // so that the test can also see the job arrive there. The unit is not kept.
    void Print(TPrinter& printer, const std::string& title, const TFlatRect& flatRect,
               TModelUnit flatUnit) override
    {
        Title = title;
        Region = flatRect;
        printer.SetTitle(title);
        printer.BeginDoc();
        printer.EndDoc();
    }
    std::string Title;
    TFlatRect Region{};
};

} // namespace

struct ViewToPicture : MapViewFixture {
    // Attaches doc and finishes its drawing at once, so a test starts from a complete picture
    // instead of one still being built up by refresher ticks.
    void Show(TFakeDocument& doc)
    {
        View->SetComposition(&doc);
        View->UpdateContentAll();
    }
    void TearDown() override
    {
        View->SetComposition(nullptr);
        MapViewFixture::TearDown();
    }
};

TEST_F(ViewToPicture, TheBitmapIsTheClientPartOfAHalfDrawnView)
{
    TFakeDocument doc(Clock, 1000);
    doc.CostPerFigure = 10; // 100 figures per tick
    Show(doc);
    // Taken while the drawing is complete, as the upper bound for the half-drawn picture below.
    const int full = RedPixels(View->ScreenshotToBitmap(0)->ToImage());
    // Starts the drawing afresh; the single tick that follows covers about 100 of the 1000
    // figures.
    View->RefreshContent(true, false);
    Unit.Refresher().Tick();
    // If the drawing had already finished, the comparison with the full count would say nothing
    // about a half-drawn view.
    ASSERT_FALSE(View->ContentUpdated());

    const std::unique_ptr<TBitmap> half = View->ScreenshotToBitmap(0);
    EXPECT_EQ(half->Width(), View->ClientWidth());
    EXPECT_EQ(half->Height(), View->ClientHeight());
    const QImage image = half->ToImage();
    // The content bitmap may be larger than the client area, so its top left part is cut out.
    // Formats are matched first because QImage counts images of different formats as unequal.
    EXPECT_EQ(image, View->Content()
                         .ToImage()
                         .copy(0, 0, View->ClientWidth(), View->ClientHeight())
                         .convertToFormat(image.format()));
    EXPECT_GT(RedPixels(image), 0);
    EXPECT_LT(RedPixels(image), full);
}

TEST_F(ViewToPicture, TheMetafileDrawsTheVisibleRegionAtTheViewsWidth)
{
    TFakeDocument doc(Clock, 1000);
    Show(doc);
    View->SetVisibleFlatExtent({10, 60, 50, 40});
    // Read back rather than assumed: the view has its own proportions, so what it shows need not
    // be the 40 by 20 units asked for.
    const TFlatRect region = View->VisibleFlatExtent();
    // Forgets the calls made while the view drew itself, so that the list below holds the
    // metafile's single pass alone.
    doc.Calls.clear();

    const std::unique_ptr<TMetafile> metafile = View->ScreenshotToMetafile();
    EXPECT_EQ(metafile->Width(), View->ClientWidth());
    // The width is fixed to the client's and the height follows from the region at the same scale:
    // 40 by 20 units across 400 pixels would give a height of 200.
    EXPECT_EQ(metafile->Height(), std::lround((region.Ymax - region.Ymin) * View->ClientWidth() /
                                              (region.Xmax - region.Xmin)));
    EXPECT_EQ(metafile->Description(), "Screenshot");
    EXPECT_EQ(metafile->CreatedBy(), "Trelvanex Application");
    EXPECT_EQ(doc.Calls, (std::vector<std::string>{"start", "draw", "finish"}));
    ASSERT_GT(metafile->RecordCount(), 0u);

    // The row at flat y 59.5 lies half a unit below the region's top, drawn
    // at the picture's scale of client pixels per flat unit.
    TRecordingDC dc({metafile->Width(), metafile->Height()});
    metafile->Play(dc);
    const double scale = View->ClientWidth() / (region.Xmax - region.Xmin);
    // Looks through the points of every recorded call, since the order of calls does not matter
    // here. One pixel of slack each way allows for rounding to whole device points. At 10 pixels
    // per unit, with the region's left edge at 10, x 35 would land on pixel 250.
    bool found = false;
    for (const TRecordedCall& call : dc.Calls())
        for (const TPoint& p : call.Call.Points)
            found = found || (std::abs(p.Y - (region.Ymax - 59.5) * scale) <= 1 &&
                              std::abs(p.X - (35 - region.Xmin) * scale) <= 1);
    EXPECT_TRUE(found);

    View->SetComposition(nullptr);
    // Without a document a metafile still comes back, only with no records in it.
    EXPECT_EQ(View->ScreenshotToMetafile()->RecordCount(), 0u);
}

TEST_F(ViewToPicture, APasteAfterAPanShowsTheViewAsCopied)
{
    TFakeDocument doc(Clock, 1000);
    Show(doc);
    const QImage copied = View->ScreenshotToBitmap(0)->ToImage();
    // Copied before the pan: the clipboard must keep this picture and not follow the view
    // afterwards.
    View->ScreenshotToClipboard();
    View->PanToDistance(20, 0, nullptr, asNone);
    View->UpdateContentAll();
    // Proves that the pan changed the picture; otherwise the paste would match even if it were
    // drawn from the current view.
    ASSERT_NE(View->ScreenshotToBitmap(0)->ToImage(), copied);

    TClipboard clipboard;
    EXPECT_EQ(clipboard.Image().convertToFormat(copied.format()), copied);
    const QByteArray svg = clipboard.Svg();
    EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
    // The SVG carries the same description as the metafile.
    EXPECT_TRUE(svg.contains("Screenshot"));
    // Either element will do for the figures' lines, so the test does not depend on how the SVG
    // writer expresses them.
    EXPECT_TRUE(svg.contains("polyline") || svg.contains("path")) << svg.left(1500).toStdString();
}

TEST_F(ViewToPicture, FilesAndTheSaveDialog)
{
    TFakeDocument doc(Clock, 1000);
    Show(doc);
    TestFolder folder;
    // The name has no extension; the format adds it, giving shot.png.
    View->ScreenshotToFile(folder / "shot", ffPng, 0);
    ASSERT_TRUE(std::filesystem::exists(folder / "shot.png"));
    QImage written(QString::fromStdString(folder / "shot.png"));
    // A PNG may load in another pixel format than the screenshot's, so both sides are brought to
    // RGB32 before they are compared.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
              View->ScreenshotToBitmap(0)->ToImage().convertToFormat(QImage::Format_RGB32));

    // An empty name asks; a cancelled dialog saves nothing.
    TScopedDialogService service(std::make_unique<TAnsweringDialogService>());
    View->ScreenshotToFile("", ffDefault, 0);
    // Only the file from the first save is there, so the cancelled one left nothing behind.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(ViewToPicture, PrintingGoesThroughTheDocument)
{
    TRecordingPrinter printer;
    // With no document attached there is nobody to do the printing, so the call must end without
    // starting a job or a page.
    View->PrintView("nothing", printer);
    EXPECT_TRUE(printer.Printed().empty());
    EXPECT_TRUE(printer.Pages().empty());

    TPrintingDocument doc(Clock, 1000);
    Show(doc);
    View->PrintView("Карта", printer);
    EXPECT_EQ(doc.Title, "Карта");
    const TFlatRect visible = View->VisibleFlatExtent();
    // Compared exactly, without a tolerance: the document should receive the visible extent
    // itself, not one recalculated from pixels.
    EXPECT_EQ(doc.Region.Xmin, visible.Xmin);
    EXPECT_EQ(doc.Region.Ymax, visible.Ymax);
    EXPECT_EQ(printer.Printed(), std::vector<std::string>{"Карта"});
}

} // namespace ovl::test
