#include "platform/ui/ImageCatalogue.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QStandardPaths>

#include <algorithm>

namespace ovl {

namespace {

// The indexes the programs use, by meaning, with the theme icons that show it.
// Later subsystems add their own through Register.
struct TStandardImage {
    int Index;
    std::vector<std::string> Names;
};

/// An image drawn here, for meanings no icon theme has.
using ImagePainter = QImage (*)(int index, int size);

QImage BlankImage(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// A sample of a line style: lsClear (index 3648) a faint dotted frame, then
// dash, dot, dash-dot, dash-dot-dot, and solid lines 1 to 10 pixels thick.
QImage LineStyleSample(int index, int size)
{
    QImage img = BlankImage(size);
    QPainter p(&img);
    const int style = index - 3648;
    const qreal mid = size / 2.0;
    if (style == 0) {
        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        p.drawRect(1, 1, size - 3, size - 3);
        return img;
    }
    static const Qt::PenStyle dashed[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    const bool solid = style >= 5;
    QPen pen(Qt::black, solid ? std::min(style - 4, size - 2) : 1,
             solid ? Qt::SolidLine : dashed[style - 1], Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(0, mid), QPointF(size, mid));
    return img;
}

// A point and a text block placed as point-text placement index - 3127
// (0: the text above left of the point ... 8: below right).
QImage PointTextSample(int index, int size)
{
    QImage img = BlankImage(size);
    QPainter p(&img);
    const int placement = index - 3127;
    const int column = placement % 3; // point at the text's right, centre, left
    const int row = placement / 3;    // point at the text's bottom, middle, top
    const int w = size / 2;
    const int h = size / 4;
    const int px = size / 2;
    const int py = size / 2;
    const int left = column == 0 ? px - w - 1 : (column == 1 ? px - w / 2 : px + 2);
    const int top = row == 0 ? py - h - 1 : (row == 1 ? py - h / 2 : py + 2);
    p.fillRect(left, top, w, h, QColor(64, 96, 192));
    p.fillRect(px - 1, py - 1, 3, 3, Qt::red);
    return img;
}

// A letter for each font style (bold, italic, underline, strike-out, outline),
// grey from index 2986 on for a read-only row.
QImage FontStyleSample(int index, int size)
{
    static const char* const Letters[] = {"Ж", "К", "Ч", "З", "О"};
    const int style = (index - 2981) % 5;
    const bool readOnly = index >= 2986;
    QImage img = BlankImage(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(size * 3 / 4);
    font.setBold(style == 0);
    font.setItalic(style == 1);
    font.setUnderline(style == 2);
    font.setStrikeOut(style == 3);
    const QColor ink = readOnly ? QColor(128, 128, 128) : QColor(0, 0, 0);
    const QRect box(0, 0, size, size);
    if (style == 4) {
        QPainterPath path;
        font.setBold(true);
        path.addText(0, 0, font, QString::fromUtf8(Letters[style]));
        const QRectF r = path.boundingRect();
        path.translate((size - r.width()) / 2 - r.left(), (size - r.height()) / 2 - r.top());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        return img;
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, QString::fromUtf8(Letters[style]));
    return img;
}

struct DrawnImageRange {
    int First;
    int Last;
    ImagePainter Painter;
};

const std::vector<DrawnImageRange>& DrawnImages()
{
    static const std::vector<DrawnImageRange> table = {
        {3127, 3135, PointTextSample}, // text placements of a point
        {3648, 3662, LineStyleSample}, // line styles
        {2981, 2990, FontStyleSample}, // font styles, then read-only
    };
    return table;
}

ImagePainter DrawnImage(int index)
{
    for (const DrawnImageRange& d : DrawnImages())
        if (index >= d.First && index <= d.Last)
            return d.Painter;
    return nullptr;
}

const std::vector<TStandardImage>& StandardImages()
{
    static const std::vector<TStandardImage> table = {
        {16, {"edit-delete"}},                                // delete, "none"
        {24, {"text-x-generic"}},                             // data object
        {31, {"applications-graphics"}},                      // more colours
        {37, {"image-x-generic"}},                            // a sign
        {41, {"x-office-document"}},                          // data file
        {110, {"document-properties"}},                       // connection wizard
        {135, {"document-print-preview"}},                    // preview row
        {289, {"edit-copy"}},                                 // duplicate an item
        {290, {"document-new"}},                              // create an item
        {291, {"edit-delete"}},                               // remove an item
        {345, {"dialog-information"}},                        // file information
        {348, {"zoom-in", "list-add"}},                       // zoom in
        {349, {"zoom-out", "list-remove"}},                   // zoom out
        {351, {"go-jump"}},                                   // pan
        {361, {"applications-system"}},                       // a mode without its own image
        {369, {"zoom-fit-best", "view-fullscreen"}},          // see everything
        {389, {"edit-find"}},                                 // flash a point
        {390, {"edit-find"}},                                 // flash a contour
        {411, {"accessories-text-editor"}},                   // edit mode
        {427, {"x-office-spreadsheet"}},                      // tables
        {428, {"text-x-script"}},                             // stored procedures
        {434, {"network-transmit-receive", "network-wired"}}, // test a connection
        {476, {"folder"}},                                    // group, closed
        {477, {"folder-open"}},                               // group, open
        {481, {"go-last"}},                                   // insert inside
        {482, {"go-next"}},                                   // insert before or after
        {542, {"go-up"}},                                     // move up
        {543, {"go-down"}},                                   // move down
        {610, {"accessories-text-editor"}},                   // change text
        {922, {"applications-graphics"}},                     // colour button
        {1059, {"go-jump"}},                                  // point on the drawing
        {1789, {"dialog-warning"}},                           // warning message
        {3068, {"computer"}},                                 // computer row
        {3069, {"folder"}},                                   // folder row
        {3464, {"preferences-desktop-font"}},                 // font kinds 0..6
        {3465, {"preferences-desktop-font"}},
        {3466, {"preferences-desktop-font"}},
        {3467, {"preferences-desktop-font"}},
        {3468, {"preferences-desktop-font"}},
        {3469, {"preferences-desktop-font"}},
        {3470, {"preferences-desktop-font"}},
        {4743, {"document-properties"}}, // layer settings
    };
    return table;
}

// A framed grey square with a cross: clearly "no picture here" at any size.
QImage Placeholder(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(224, 224, 224));
    p.drawRect(1, 1, size - 3, size - 3);
    p.setPen(QColor(160, 160, 160));
    p.drawLine(3, 3, size - 4, size - 4);
    p.drawLine(size - 4, 3, 3, size - 4);
    return img;
}

void EnsureTheme()
{
    if (QIcon::themeName() == QLatin1String(TImageCatalogue::ThemeName()))
        return;
    // Without a desktop platform theme (offscreen, minimal) Qt looks for themes
    // in its resources only: add the system's icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataDirs =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& dir : dataDirs) {
        QString icons = dir + QStringLiteral("/icons");
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths << icons;
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QLatin1String(TImageCatalogue::ThemeName()));
}

} // namespace

TImageCatalogue::TImageCatalogue()
{
    for (const TStandardImage& s : StandardImages())
        FNames[s.Index] = s.Names;
}

TImageCatalogue::~TImageCatalogue() = default;

const char* TImageCatalogue::ThemeName()
{
    return "Tango";
}

void TImageCatalogue::Register(int index, std::vector<std::string> iconNames)
{
    FNames[index] = std::move(iconNames);
    std::erase_if(FCache, [index](const auto& e) { return e.first.first == index; });
}

std::vector<std::string> TImageCatalogue::IconNames(int index) const
{
    auto it = FNames.find(index);
    return it == FNames.end() ? std::vector<std::string>{} : it->second;
}

QImage TImageCatalogue::Image(int index, int size) const
{
    if (index < 0 || size <= 0)
        return QImage();
    auto key = std::make_pair(index, size);
    auto cached = FCache.find(key);
    if (cached != FCache.end())
        return cached->second;
    EnsureTheme();
    QImage result;
    for (const std::string& name : IconNames(index)) {
        QIcon icon = QIcon::fromTheme(ToQString(name));
        if (icon.isNull())
            continue;
        QImage img = icon.pixmap(size, size).toImage();
        if (img.isNull())
            continue;
        result = img.size() == QSize(size, size)
                     ? img.convertToFormat(QImage::Format_ARGB32)
                     : img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32);
        break;
    }
    ImagePainter painter = result.isNull() ? DrawnImage(index) : nullptr;
    if (painter)
        result = painter(index, size);
    if (result.isNull())
        result = Placeholder(size);
    FCache.emplace(key, result);
    return result;
}

bool TImageCatalogue::IsPlaceholder(int index, int size) const
{
    return index >= 0 && Image(index, size) == Placeholder(size);
}

void TImageCatalogue::Draw(TDeviceContext& dc, int x, int y, int index, bool enabled,
                           int size) const
{
    QImage img = Image(index, size);
    if (img.isNull())
        return;
    QImage premultiplied = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TPainterDC source(premultiplied);
    uint8_t alpha = enabled ? 255 : 128;
    dc.AlphaBlend(x, y, img.width(), img.height(), source, 0, 0, img.width(), img.height(),
                  {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA});
}

} // namespace ovl
