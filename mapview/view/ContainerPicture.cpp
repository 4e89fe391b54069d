// The view handed out as pictures: its bitmap, a metafile drawn from the
// document, a raster file, the clipboard and paper.

#include "base/ProductFacts.h"
#include "geometry/transforms/PaintTransformators.h"
#include "mapview/core/ViewComposition.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/qt/QtString.h"
#include "platform/ui/Clipboard.h"
#include "raster/Raster.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

constexpr const char* SScreenshot = "Screenshot";

/// A side of the picture in pixels: within 1 .. 1e9, rounded.
int PictureSide(double value)
{
    if (!(value >= 1))
        return 1;
    return int(std::lround(std::min(value, 1e9)));
}

} // namespace

std::unique_ptr<TBitmap> TCustomContainer::ScreenshotToBitmap(std::uint8_t smoothFactor)
{
    if (smoothFactor != 0)
        DrawContentSmooth(smoothFactor);
    const int width = std::max(ClientWidth(), 0);
    const int height = std::max(ClientHeight(), 0);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->AssignImage(Content().ToImage().copy(0, 0, width, height), pf24bit);
    return bitmap;
}

std::unique_ptr<TMetafile> TCustomContainer::ScreenshotToMetafile()
{
    const TFlatRect region = VisibleFlatExtent();
    const double regionWidth = region.Xmax - region.Xmin;
    const double regionHeight = region.Ymax - region.Ymin;
    // The resolution that maps the region's width onto the client width:
    // the picture is the client's width wide and keeps the region's shape.
    const int width = PictureSide(ClientWidth());
    const int height =
        regionWidth > 0 ? PictureSide(regionHeight * ClientWidth() / regionWidth) : 1;
    auto metafile = std::make_unique<TMetafile>();
    metafile->SetSize(width, height);
    metafile->SetDescription(MetafileCreatedBy, SScreenshot);
    if (!FComposition || !(regionWidth > 0))
        return metafile;
    {
        TMetafileCanvas canvas(*metafile);
        canvas.Handle().IntersectClipRect(0, 0, width, height);
        TPaintFlatTransformator transformator(TRect{0, 0, width, height},
                                              {region.Xmin, region.Ymax}, width / regionWidth, 1, 1,
                                              muUnknown);
        transformator.SetPrinting(true);
        FComposition->PaintPicture(canvas, transformator);
    }
    return metafile;
}

void TCustomContainer::ScreenshotToFile(const std::string& fileName, TFileFormat format,
                                        std::uint8_t smoothFactor)
{
    const std::unique_ptr<TBitmap> bitmap = ScreenshotToBitmap(smoothFactor);
    TRaster raster;
    raster.AssignBitmap(*bitmap);
    if (fileName.empty())
        raster.SaveAsDialog(false, false, ffDefault);
    else
        raster.SaveToFileFormat(fileName, format);
}

QByteArray TCustomContainer::MetafileToSvg(const TMetafile& metafile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(metafile.Width(), metafile.Height()));
    generator.setViewBox(QRect(0, 0, metafile.Width(), metafile.Height()));
    generator.setTitle(ToQString(metafile.Description()));
    generator.setDescription(ToQString(metafile.CreatedBy()));
    {
        TPainterDC dc(generator, TDeviceKind::dkMetafile);
        metafile.Play(dc);
    }
    return bytes;
}

void TCustomContainer::ScreenshotToClipboard()
{
    // Both forms are made now, not when a paste asks for them: what is
    // pasted is the view as it was copied, also after a pan or once the
    // view is gone.
    const std::unique_ptr<TBitmap> bitmap = ScreenshotToBitmap(0);
    const std::unique_ptr<TMetafile> metafile = ScreenshotToMetafile();
    TClipboard().SetPicture(bitmap->ToImage(), MetafileToSvg(*metafile));
}

void TCustomContainer::PrintView(const std::string& title)
{
    if (!FComposition)
        return;
    const std::unique_ptr<TPrinter> printer = DefaultPrinter();
    PrintView(title, *printer);
}

void TCustomContainer::PrintView(const std::string& title, TPrinter& printer)
{
    if (FComposition)
        FComposition->Print(printer, title, VisibleFlatExtent(), muUnknown);
}

} // namespace ovl
