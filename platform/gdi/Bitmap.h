#pragma once
// Bitmaps: pixels in the layout of the pixel format, reachable row by row, with
// a canvas that draws on them. Rows are top-down and padded to 4 bytes.

#include "platform/gdi/Graphic.h"
#include "platform/rtl/Color.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QImage;

namespace ovl {

class TCanvas;

/// Pixel layouts. pfDevice is stored as 32 bits. 24 bits are B, G, R in
/// memory; 32 bits are B, G, R, A; 15 and 16 bits are 5-5-5 and 5-6-5 words;
/// 1, 4 and 8 bits index the palette (the leftmost pixel in the high bits).
enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

/// How the alpha byte of 32-bit pixels is used when the bitmap is drawn.
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmap : public TGraphic {
public:
    /// An empty bitmap (0 x 0, pfDevice).
    TBitmap();
    /// A black bitmap of the given size and format.
    TBitmap(int width, int height, TPixelFormat format = pf24bit);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    void Draw(TCanvas& canvas, const TRect& rect) const override;
    int Width() const override;
    int Height() const override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TBitmap"; }

    /// Resizes; kept pixels stay, new ones are black. Raises EGdiError for
    /// negative sizes or more than 2^28 pixels.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TPixelFormat PixelFormat() const;
    /// Converts the pixels to another format (colours go to the nearest palette
    /// entry for the palette formats). pfCustom raises EGdiError.
    void SetPixelFormat(TPixelFormat format);
    TAlphaFormat AlphaFormat() const;
    void SetAlphaFormat(TAlphaFormat format);

    /// The bytes of row `row` (0 is the top). Raises EGdiError outside 0..Height-1.
    uint8_t* ScanLine(int row);
    const uint8_t* ScanLine(int row) const;
    int BytesPerScanLine() const;

    /// Palette of the 1, 4 and 8 bit formats (2, 16, 256 entries); empty otherwise.
    std::vector<COLORREF> Palette() const;
    /// Replaces palette entries from the first on (extra colours are ignored).
    void SetPalette(std::span<const COLORREF> colors);

    /// The colour left out when the bitmap is drawn transparent: the bottom-left
    /// pixel unless set.
    COLORREF TransparentColor() const;
    void SetTransparentColor(COLORREF color);

    /// The canvas that draws on the pixels (owned by the bitmap). Its device
    /// context is made anew after a change of size, format or contents from
    /// outside the canvas: do not keep Canvas().Handle() across such changes.
    TCanvas& Canvas();

    /// The pixels as a Qt image (a copy, 32 bits for the palette formats).
    QImage ToImage() const;
    /// Takes the pixels of image in the given format.
    void AssignImage(const QImage& image, TPixelFormat format = pf32bit);

private:
    struct TImpl;
    class TBitmapCanvas;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace ovl
