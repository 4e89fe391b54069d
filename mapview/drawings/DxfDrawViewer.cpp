/*
 * Holds every open DXF drawing in a map keyed by handle, and each call starts by looking its
 * handle up through Find. Open reads the whole file and settles the extent; the setters only store
 * the context, colour, rectangles and transform, which Draw uses later, so they must come before
 * it. A call with an unknown handle, 0 included, does nothing and leaves its output arguments as
 * the caller had them.
 */
#include "mapview/drawings/DxfDrawViewer.h"

#include "base/Log.h"
#include "mapview/drawings/DrawingRenderer.h"
#include "platform/drawing/DxfReader.h"
#include "platform/gdi/PainterDC.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace ovl {

namespace {

const char* const SDwgRefused =
    "Чертёж \"%s\" не открыт: файлы DWG здесь не читаются, сохраните его в формате DXF";
/// A note of the read: the file and the note.
const char* const SDrawingNote = "Чертёж \"%s\": %s";
const char* const SDrawingCutShort =
    "Чертёж \"%s\" показан не полностью: вставки блоков в нём повторяются слишком много раз";

/// Whether the file is a DWG drawing: by its extension or its signature.
bool IsDwgFile(const std::string& fileName)
{
    std::string ext = std::filesystem::path(fileName).extension().string();
    // The cast keeps bytes above 127, as in Cyrillic names, from reaching tolower as negative
    // values, which is undefined.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    if (ext == ".dwg" || ext == ".dwt")
        return true;
    char head[6] = {};
    std::ifstream in(fileName, std::ios::binary);
    in.read(head, sizeof head);
    // Six bytes such as "AC1015" mark a DWG under any extension. A file that is shorter or cannot
    // be opened gives a smaller gcount and is not taken for one.
    return in.gcount() == 6 && std::string_view(head, 4) == "AC10" &&
           std::isdigit(static_cast<unsigned char>(head[4])) &&
           std::isdigit(static_cast<unsigned char>(head[5]));
}

// The buffer must hold kDrawViewerTextLength UTF-16 units: longer text is cut to leave room for
// the closing zero.
void CopyText(const std::string& text, char16_t* buffer)
{
    if (!buffer)
        return;
    const std::u16string wide = Utf8ToUtf16(text);
    const size_t n = std::min(wide.size(), size_t(kDrawViewerTextLength - 1));
    std::copy_n(wide.begin(), n, buffer);
    buffer[n] = 0;
}

} // namespace

struct TDxfDrawViewer::TOpenDrawing {
    TDrawingDatabase Database;
    TDxfFileInfo Info;
    /// The extent before the extra transform; Xmin > Xmax when there is none.
    TModelRect Extent = EmptyModelRect;
    TDrawingPlacement Placement;
    // Borrowed: Draw dereferences it, so the context must stay alive until it is replaced, set to
    // null or the drawing is released.
    TDeviceContext* Dc = nullptr;
    /// The file's name, for what the log says of it.
    std::string FileName;
    /// Whether the log already says the drawing is shown cut short: once per
    /// open drawing, not at every redraw.
    bool CutShortLogged = false;
};

// Constructor and destructor are defined here, where TOpenDrawing is complete, because the map's
// unique_ptr needs the full type to delete it.
TDxfDrawViewer::TDxfDrawViewer() = default;
TDxfDrawViewer::~TDxfDrawViewer() = default;

// The pointer is borrowed and dangles once Release erases the handle.
TDxfDrawViewer::TOpenDrawing* TDxfDrawViewer::Find(HDWG handle) const
{
    const auto it = FDrawings.find(handle);
    return it == FDrawings.end() ? nullptr : it->second.get();
}

HDWG TDxfDrawViewer::Open(const std::u16string& fileName)
{
    const std::string name = Utf16ToUtf8(fileName);
    std::error_code ec;
    // With the error_code overload a path that cannot be examined counts as not a file instead of
    // throwing.
    if (name.empty() || !std::filesystem::is_regular_file(name, ec))
        return 0;
    if (IsDwgFile(name)) {
        WriteToLog(Format(SDwgRefused, name), lpMain);
        return 0;
    }
    // The drawing enters the map only after the read, so an exception from ReadFile frees it and
    // uses up no handle.
    auto drawing = std::make_unique<TOpenDrawing>();
    drawing->FileName = name;
    drawing->Info = TDxfReader::ReadFile(name, drawing->Database);
    for (const std::string& note : TDxfReader::LoadNotes(drawing->Info))
        WriteToLog(Format(SDrawingNote, name, note), lpMain);
    // The rectangle's order is left, top, right, bottom, hence ExtMax.Y in second place.
    if (drawing->Info.HasHeaderExtents)
        drawing->Extent = {drawing->Info.ExtMin.X, drawing->Info.ExtMax.Y, drawing->Info.ExtMax.X,
                           drawing->Info.ExtMin.Y};
    else if (!TDrawingRenderer::Extent(drawing->Database, drawing->Extent))
        drawing->Extent = EmptyModelRect;
    const HDWG handle = FNextHandle++;
    FDrawings.emplace(handle, std::move(drawing));
    return handle;
}

void TDxfDrawViewer::Release(HDWG handle)
{
    FDrawings.erase(handle);
}

void TDxfDrawViewer::SetDeviceContext(HDWG handle, TDeviceContext* dc)
{
    if (TOpenDrawing* d = Find(handle))
        d->Dc = dc;
}

void TDxfDrawViewer::SetBackground(HDWG handle, COLORREF color)
{
    if (TOpenDrawing* d = Find(handle))
        d->Placement.Background = color;
}

void TDxfDrawViewer::Draw(HDWG handle)
{
    TOpenDrawing* d = Find(handle);
    if (!d || !d->Dc)
        return;
    const TRect& r = d->Placement.Destination;
    TRect visible;
    d->Dc->GetClipBox(visible);
    // Clips the destination to the visible box, whichever way round its edges are given: Left 100
    // and Right 20 against a visible 0 to 60 give left 20 and right 60, a picture 40 pixels wide.
    const int left = std::max(std::min(r.Left, r.Right), visible.Left);
    const int right = std::min(std::max(r.Left, r.Right), visible.Right);
    const int top = std::max(std::min(r.Top, r.Bottom), visible.Top);
    const int bottom = std::min(std::max(r.Top, r.Bottom), visible.Bottom);
    if (right <= left || bottom <= top)
        return;
    // Drawn apart on a transparent picture of the visible part, then laid
    // over the context: its clip, mapping and other pixels stay as they are.
    QImage picture(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted.
    picture.fill(Qt::transparent);
    {
        // The inner block ends this painter before the picture becomes the source of the blend.
        QPainter painter(&picture);
        const bool smooth = d->Dc->GetAntialias();
        painter.setRenderHint(QPainter::Antialiasing, smooth);
        painter.setRenderHint(QPainter::TextAntialiasing, smooth);
        // Placement stays in context coordinates; the shift brings the context's pixel (left, top)
        // to the picture's (0, 0).
        painter.translate(-left, -top);
        // The renderer must stay the first operand: after it, the flag would skip the drawing
        // itself on later redraws.
        if (!TDrawingRenderer(d->Database).Draw(painter, d->Placement) && !d->CutShortLogged) {
            d->CutShortLogged = true;
            WriteToLog(Format(SDrawingCutShort, d->FileName), lpMain);
        }
    }
    TPainterDC source(picture);
    TBlendFunction blend;
    // Takes the alpha of each pixel, premultiplied as the picture's format has it, so untouched
    // pixels leave the context unchanged.
    blend.AlphaFormat = AC_SRC_ALPHA;
    d->Dc->AlphaBlend(left, top, right - left, bottom - top, source, 0, 0, right - left,
                      bottom - top, blend);
}

void TDxfDrawViewer::SetDestination(HDWG handle, int left, int top, int right, int bottom)
{
    if (TOpenDrawing* d = Find(handle))
        d->Placement.Destination = {left, top, right, bottom};
}

void TDxfDrawViewer::SetWindow(HDWG handle, double xmin, double ymin, double xmax, double ymax)
{
    if (TOpenDrawing* d = Find(handle))
        d->Placement.Window = {xmin, ymax, xmax, ymin};
}

void TDxfDrawViewer::GetLayerVisible(HDWG handle, int index, std::int32_t& cell)
{
    TOpenDrawing* d = Find(handle);
    if (!d || index < 0 || size_t(index) >= d->Database.Layers().size())
        return;
    const TDrawingLayer& layer = d->Database.Layers()[size_t(index)];
    // Only the low byte is written: 0x1234FF becomes 0x123401 for a visible layer, so the caller
    // should set the cell beforehand.
    cell = (cell & ~0xFF) | (layer.Off || layer.Frozen ? 0 : 1);
}

void TDxfDrawViewer::SetLayerVisible(HDWG handle, int index, std::int32_t visible)
{
    TOpenDrawing* d = Find(handle);
    if (!d || index < 0 || size_t(index) >= d->Database.Layers().size())
        return;
    // The name leads to a layer that can be changed; this relies on AddLayer returning the
    // existing layer of that name.
    TDrawingLayer& layer = d->Database.AddLayer(d->Database.Layers()[size_t(index)].Name);
    layer.Off = visible == 0;
    if (visible != 0)
        layer.Frozen = false;
}

void TDxfDrawViewer::GetLayerCount(HDWG handle, std::int32_t& count)
{
    if (TOpenDrawing* d = Find(handle))
        count = std::int32_t(d->Database.Layers().size());
}

void TDxfDrawViewer::GetExtent(HDWG handle, double& xmin, double& ymin, double& xmax, double& ymax)
{
    TOpenDrawing* d = Find(handle);
    if (!d)
        return;
    const TModelRect& e = d->Extent;
    // An empty extent goes out untransformed, since the minimum and maximum below would turn its
    // reversed bounds into an ordinary box.
    if (e.Xmin > e.Xmax || e.Ymin > e.Ymax) {
        xmin = e.Xmin;
        ymin = e.Ymin;
        xmax = e.Xmax;
        ymax = e.Ymax;
        return;
    }
    const TAffineMatrix& m = d->Placement.Affine;
    bool first = true;
    // Two opposite corners are not enough under rotation: a unit square at the origin turned by 45
    // degrees spans X from -0.707 to 0.707, while its diagonal from (0, 0) alone would have no
    // width.
    for (const TDoublePoint corner : {TDoublePoint{e.Xmin, e.Ymin}, TDoublePoint{e.Xmax, e.Ymin},
                                      TDoublePoint{e.Xmax, e.Ymax}, TDoublePoint{e.Xmin, e.Ymax}}) {
        const TDoublePoint p = TransformPointByMatrix(m, corner);
        xmin = first ? p.X : std::min(xmin, p.X);
        xmax = first ? p.X : std::max(xmax, p.X);
        ymin = first ? p.Y : std::min(ymin, p.Y);
        ymax = first ? p.Y : std::max(ymax, p.Y);
        first = false;
    }
}

// Replaces the earlier matrix; the stored extent stays untransformed, so repeated calls do not add
// up.
void TDxfDrawViewer::SetTransform(HDWG handle, const TAffineMatrix& matrix)
{
    if (TOpenDrawing* d = Find(handle))
        d->Placement.Affine = matrix;
}

void TDxfDrawViewer::GetTitle(HDWG handle, char16_t* buffer)
{
    if (TOpenDrawing* d = Find(handle))
        CopyText(d->Info.Title, buffer);
}

void TDxfDrawViewer::GetComments(HDWG handle, char16_t* buffer)
{
    if (TOpenDrawing* d = Find(handle))
        CopyText(d->Info.Comments, buffer);
}

std::vector<std::string> TDxfDrawViewer::GetLoadNotes(HDWG handle)
{
    if (TOpenDrawing* d = Find(handle))
        return TDxfReader::LoadNotes(d->Info);
    return {};
}

} // namespace ovl
