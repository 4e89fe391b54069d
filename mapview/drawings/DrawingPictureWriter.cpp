/*
 * Turns a drawing database into a one-page picture held in memory, then puts it on disk in one
 * step. PDF and SVG take the same path: the extent is measured and padded, a page of the same
 * proportions is derived from it, and the renderer maps that extent onto the whole page through a
 * QPainter. The target file is touched last, so an error raised while measuring or rendering
 * leaves it as it was. DWF is refused outright.
 */
#include "mapview/drawings/DrawingPictureWriter.h"

#include "mapview/drawings/DrawingRenderer.h"
#include "platform/drawing/DrawingError.h"
#include "platform/io/FileUtils.h"
#include "platform/io/Stream.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

const char* const SNothingToSave = "В чертеже нет ничего, что можно было бы сохранить";
const char* const SNoDwfWriter =
    "Формат DWF здесь не записывается: сохраните чертёж в формате DXF, PDF или SVG";
const char* const SPictureFailed = "Не удалось записать рисунок чертежа";
// A picture that would leave out part of the drawing is not written.
const char* const SPictureCutShort =
    "Рисунок чертежа не записан: вставки блоков в чертеже повторяются слишком много раз";

/// Side lengths of the page in millimetres for an extent.
constexpr double kMinPageMm = 10;
constexpr double kMaxPageMm = 5000;
constexpr int kPdfDpi = 300;
constexpr double kSvgSide = 1000;

/// What a picture of the drawing shows, with a margin; refuses a drawing
/// with nothing to draw or one that a draw would cut short.
TModelRect ContentExtent(const TDrawingDatabase& database)
{
    if (!TDrawingRenderer::DrawsWhole(database))
        throw EDrawingError(SPictureCutShort);
    // Measuring also counts entities on layers switched off or frozen, which the draw skips, so a
    // page can hold empty room for them.
    TModelRect extent;
    if (!TDrawingRenderer::Extent(database, extent))
        throw EDrawingError(SNothingToSave);
    // A line along an axis still needs a page of some height.
    const double pad = std::max(extent.Xmax - extent.Xmin, extent.Ymax - extent.Ymin) * 0.01;
    // One hundredth of the longer side goes on each edge: 200 by 50 becomes 204 by 54. A single
    // point has no size and gets 1 instead, a 2 by 2 window, which keeps the callers' divisions by
    // the longer side away from zero.
    const double margin = pad > 0 ? pad : 1;
    extent.Xmin -= margin;
    extent.Xmax += margin;
    extent.Ymin -= margin;
    extent.Ymax += margin;
    return extent;
}

void WriteBytes(const std::string& fileName, const QByteArray& bytes)
{
    SafeReplaceFile(
        fileName, [&](TStream& s) { s.WriteBuffer(bytes.constData(), int64_t(bytes.size())); },
        false);
}

} // namespace

void SaveDrawingAsPdf(const TDrawingDatabase& database, const std::string& fileName, int pdfVersion)
{
    const TModelRect extent = ContentExtent(database);
    double w = extent.Xmax - extent.Xmin;
    double h = extent.Ymax - extent.Ymin;
    // Only the longer side is clamped and both are scaled alike: 4 by 2 becomes 10 by 5 mm, while
    // 204 by 54 stays as it is.
    const double fit = std::clamp(std::max(w, h), kMinPageMm, kMaxPageMm) / std::max(w, h);
    w *= fit;
    h *= fit;
    QByteArray bytes;
    {
        // The block ends the painter, writer and buffer, in that order, before the bytes are read.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(pdfVersion == 14 ? QPagedPaintDevice::PdfVersion_1_4
                                              : QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(kPdfDpi);
        writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            throw EDrawingError(SPictureFailed);
        // Uses the writer's own resolution, so the destination matches the painter's pixels; with
        // zero margins it is the full page.
        const QRect page = writer.pageLayout().paintRectPixels(kPdfDpi);
        TDrawingPlacement placement;
        placement.Destination = {0, 0, page.width(), page.height()};
        placement.Window = extent;
        TDrawingRenderer(database).Draw(painter, placement);
        painter.end();
    }
    if (bytes.isEmpty())
        throw EDrawingError(SPictureFailed);
    WriteBytes(fileName, bytes);
}

void SaveDrawingAsSvg(const TDrawingDatabase& database, const std::string& fileName)
{
    const TModelRect extent = ContentExtent(database);
    const double w = extent.Xmax - extent.Xmin;
    const double h = extent.Ymax - extent.Ymin;
    const double scale = kSvgSide / std::max(w, h);
    // Each side is rounded by itself: 204 by 54 gives 1000 by 265.
    const int width = std::max(1, int(std::lround(w * scale)));
    const int height = std::max(1, int(std::lround(h * scale)));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(width, height));
        generator.setViewBox(QRect(0, 0, width, height));
        QPainter painter;
        if (!painter.begin(&generator))
            throw EDrawingError(SPictureFailed);
        TDrawingPlacement placement;
        placement.Destination = {0, 0, width, height};
        placement.Window = extent;
        TDrawingRenderer(database).Draw(painter, placement);
        painter.end();
    }
    if (bytes.isEmpty())
        throw EDrawingError(SPictureFailed);
    WriteBytes(fileName, bytes);
}

// No argument is read, so even an empty drawing gets this message.
void SaveDrawingAsDwf(const TDrawingDatabase&, const std::string&, int, int)
{
    throw EDrawingError(SNoDwfWriter);
}

} // namespace ovl
