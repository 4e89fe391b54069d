#pragma once
// A small white image with a device context on it, what the renderer tests
// read back from it, and figures added to lists.

#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/Figures.h"
#include "platform/gdi/PainterDC.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace ovl::test {

/// A white image of the given size with a painter device context on it
/// (antialiasing off, as GDI draws).
struct TPixelSheet {
    QImage Image;
    TPainterDC DC;

    TPixelSheet(int width, int height) : Image(MakeWhite(width, height)), DC(Image) {}

    /// The colour of the image's pixel (x, y), whatever the context's
    /// origins and clip.
    COLORREF Pixel(int x, int y) const
    {
        const QRgb c = Image.pixel(x, y);
        return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
    }

    /// The inclusive bounds of the image's pixels that are not white; all -1 when
    /// there are none.
    TRect InkBox() const
    {
        TRect box{-1, -1, -1, -1};
        bool any = false;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                if (Pixel(x, y) == RGB(255, 255, 255))
                    continue;
                if (!any)
                    box = {x, y, x, y};
                any = true;
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y);
            }
        return box;
    }

    /// Writes the image as a PNG file (for looking at a drawing).
    bool SavePng(const QString& path) const { return Image.save(path, "PNG"); }

    /// The number of pixels that are not white.
    int CountInk() const
    {
        return Image.width() * Image.height() - CountColour(RGB(255, 255, 255));
    }

    /// The number of pixels of `color`.
    int CountColour(COLORREF color) const
    {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += Pixel(x, y) == color ? 1 : 0;
        return n;
    }

    /// The number of pixels within `tolerance` of `color` in every channel:
    /// glyphs come out smoothed, so texts are found by their tint.
    int CountNear(COLORREF color, int tolerance) const
    {
        auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                const COLORREF c = Pixel(x, y);
                n += near(GetRValue(c), GetRValue(color)) && near(GetGValue(c), GetGValue(color)) &&
                             near(GetBValue(c), GetBValue(color))
                         ? 1
                         : 0;
            }
        return n;
    }

private:
    static QImage MakeWhite(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
};

/// Appends a new figure of `kind` to `list`; returns it as an `F`.
template <class F> F& Add(TFigures& list, TFigureKind kind)
{
    auto figure = NewFigure(kind);
    F& typed = static_cast<F&>(*figure);
    list.AddFigure(std::move(figure));
    return typed;
}

} // namespace ovl::test
