// The document on the printer: one page as large as it fits, or a given
// scale over as many pages as needed.

#include "documents/composition/Composition.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ovl {

namespace {

// Sizes of lines and symbols are given in screen pixels; on paper they keep
// their size in inches.
double PrintSizeFactor(const TPrinter& printer)
{
    // Used when there is no primary screen or it reports no resolution. A 600 dpi printer then
    // gives 600 / 96 = 6.25, so a line one pixel wide on screen becomes about six printer dots.
    double screen = 96;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        if (primary->logicalDotsPerInchX() > 0)
            screen = primary->logicalDotsPerInchX();
    return printer.PixelsPerInchX() / screen;
}

// Runs print between BeginDoc and EndDoc; a failure aborts the job and is
// passed on, so that the caller knows nothing (or not all) was printed.
void RunPrintJob(TPrinter& printer, const std::string& title, const std::function<void()>& print)
{
    // The platform's printer takes the title before the job begins.
    printer.SetTitle(title);
    // Stands before the try block: if the job cannot begin, the exception goes straight to the
    // caller and there is nothing to abort.
    printer.BeginDoc();
    try {
        print();
        printer.EndDoc();
    } catch (...) {
        // Asked first because the failure may come at a point where no job is running any more,
        // for example from EndDoc.
        if (printer.Printing())
            printer.Abort();
        throw;
    }
}

} // namespace

void TComposition::Print(TPrinter& printer, const std::string& title)
{
    Print(printer, title, FullFlatExtent(), muUnknown);
}

void TComposition::Print(TPrinter& printer, const std::string& title, const TFlatRect& flatRect,
                         TModelUnit flatUnit)
{
    // Checked before the job starts, so an empty area produces no print job, and the divisions by
    // width and height below never see zero.
    if (IsEmptyModelRect(flatRect))
        return;
    RunPrintJob(printer, title, [&] {
        const double width = flatRect.Xmax - flatRect.Xmin;
        const double height = flatRect.Ymax - flatRect.Ymin;
        const int pageWidth = printer.PageWidth();
        const int pageHeight = printer.PageHeight();
        TRect device{0, 0, pageWidth, pageHeight};
        double scale = 0;
        // Compares the shapes of page and area to find the side that limits the scale. On a page
        // of 4000 by 6000 dots an area of 100 by 300 units is limited by height: scale 20, device
        // 2000 by 6000. An area of 200 by 100 is limited by width: scale 20, device 4000 by 2000.
        if (double(pageWidth) / pageHeight >= width / height) {
            device.Right = int(std::lround(pageHeight / height * width));
            scale = pageHeight / height;
        } else {
            device.Bottom = int(std::lround(height * pageWidth / width));
            scale = pageWidth / width;
        }
        auto& dc = printer.PageDC();
        // Keeps content outside flatRect off the rest of the page, which the fitted area need not
        // fill.
        dc.IntersectClipRect(device.Left, device.Top, device.Right, device.Bottom);
        TCanvas canvas(&dc);
        TPaintFlatTransformator transformator(device, {flatRect.Xmin, flatRect.Ymax}, scale, 1,
                                              PrintSizeFactor(printer), flatUnit);
        transformator.SetPrinting(true);
        Paint(canvas, transformator);
    });
}

void TComposition::Print(TPrinter& printer, const std::string& title, const TFlatRect& flatRect,
                         double viewScale, double scaleXY, TModelUnit flatUnit)
{
    if (IsEmptyModelRect(flatRect))
        return;
    RunPrintJob(printer, title, [&] {
        // The size of the whole print in printer dots; scaleXY stretches only the vertical
        // direction.
        const long width = std::lround((flatRect.Xmax - flatRect.Xmin) * viewScale);
        const long height = std::lround((flatRect.Ymax - flatRect.Ymin) * viewScale * scaleXY);
        const int pageWidth = printer.PageWidth();
        const int pageHeight = printer.PageHeight();
        // Rounds up so that a partly used page counts: 9000 dots on pages of 4000 give (9000 +
        // 3999) / 4000 = 3 columns. The rows work the same way.
        const long columns = (width + pageWidth - 1) / pageWidth;
        const long rows = (height + pageHeight - 1) / pageHeight;
        const double sizeFactor = PrintSizeFactor(printer);
        bool first = true;
        for (long i = 0; i < columns; ++i)
            for (long j = 0; j < rows; ++j) {
                // BeginDoc has already provided the first page, so a new one is needed only
                // between pages. They come out column by column, each from top to bottom.
                if (!first)
                    printer.NewPage();
                first = false;
                TRect device{0, 0, pageWidth, pageHeight};
                // The last column and row take just what is left: with 9000 dots on pages of 4000
                // the third column is 1000 wide.
                device.Right = int(std::min<long>(pageWidth, width - i * pageWidth));
                device.Bottom = int(std::min<long>(pageHeight, height - j * pageHeight));
                auto& dc = printer.PageDC();
                dc.IntersectClipRect(device.Left, device.Top, device.Right, device.Bottom);
                TCanvas canvas(&dc);
                // Each page starts where the one before it ended. At scale 20 a page of 4000 dots
                // moves the origin 200 units to the right; with scaleXY 2 a page of 6000 dots
                // moves it 6000 / 40 = 150 units down.
                TPaintFlatTransformator transformator(
                    device,
                    {flatRect.Xmin + double(i) * pageWidth / viewScale,
                     flatRect.Ymax - double(j) * pageHeight / (viewScale * scaleXY)},
                    viewScale, scaleXY, sizeFactor, flatUnit);
                transformator.SetPrinting(true);
                Paint(canvas, transformator);
            }
    });
}

} // namespace ovl
