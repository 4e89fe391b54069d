#pragma once
// The picture a picture figure holds: a bitmap, a metafile or an icon, kept
// in its file form so that a font saves back the bytes it was read with.

#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TBitmap;
class TDeviceContext;
class TMetafileReader;
class TStream;

/// The stored type byte of a picture.
enum TFigurePictureType : std::uint8_t {
    fptEmpty = 0,
    fptBitmap = 1,   ///< a Windows BMP file
    fptMetafile = 2, ///< an enhanced metafile or a placeable Windows metafile
    fptIcon = 3      ///< a Windows icon file
};

/// Stretches the whole of `Bitmap` into `R` (logical units of `DC`): a
/// bitmap marked transparent through its mask, so that its transparent
/// colour leaves the context untouched; any other with the ternary raster
/// operation `Rop`.
void StretchDrawBitmap(TDeviceContext& DC, const TRect& R, const TBitmap& Bitmap,
                       std::uint32_t Rop);

/// One picture, or none. Only the three stored types exist, so every picture
/// has a record form.
class TFigurePicture {
public:
    /// The type; fptEmpty when there is no picture.
    TFigurePictureType Type() const { return FType; }
    /// True when there is no picture (a bitmap without bytes is one).
    bool Empty() const { return FType == fptEmpty; }
    /// The file form of the picture; empty when there is none.
    const std::vector<std::uint8_t>& Data() const;

    /// Drops the picture.
    void Clear();
    /// Takes a picture of `Type` in its file form; fptEmpty (or no bytes)
    /// drops it.
    void SetData(TFigurePictureType Type, std::vector<std::uint8_t> Data);
    /// Takes `Bitmap` as a BMP file.
    void AssignBitmap(const TBitmap& Bitmap);
    /// The bitmap decoded; nullptr when the picture is not a bitmap. Raises
    /// EGdiError when its bytes are not a BMP file.
    std::unique_ptr<TBitmap> DecodeBitmap() const;
    /// The first image of an icon, decoded by the platform's icon reader;
    /// nullptr when the picture is not an icon. Raises EGdiError when its
    /// bytes are not an icon file.
    std::unique_ptr<TBitmap> DecodeIcon() const;
    /// The reader of a metafile, shared by the copies of the picture; nullptr
    /// when the picture is not a metafile or its bytes are not one.
    const TMetafileReader* Metafile() const;
    /// Why the bytes of a metafile picture cannot be played; empty when they
    /// can (or the picture is not a metafile).
    std::string MetafileError() const;

    /// Draws the picture stretched into R (logical units of Dc): a bitmap
    /// with the ternary raster operation Rop (a transparent one leaves its
    /// transparent colour out), an icon blended by its own alpha, a metafile
    /// played into R whatever the operation. A picture that cannot be
    /// decoded, or a metafile record shorter than its fields, ends the
    /// drawing and is written to the log; records the player does not know
    /// are logged once per picture.
    void Draw(TDeviceContext& Dc, const TRect& R, std::uint32_t Rop) const;

    /// Width and height in pixels, read from the header of a bitmap, from
    /// the first image of an icon or from a metafile's frame at 96 pixels per
    /// inch; (0, 0) for no picture or bytes too short for their header.
    TSize PixelSize() const;
    /// Writes the type byte and the data of the type: a 32-bit count and the
    /// bytes of a bitmap; a 32-bit count that includes itself and the bytes
    /// of a metafile; a 64-bit count and the bytes of an icon.
    void SaveToStream(TStream& S) const;
    /// Reads what SaveToStream wrote. A type byte outside 1 to 3 gives no
    /// picture and reads nothing more. A count the stream cannot hold raises
    /// EExFontReadError before anything is allocated; on any error the
    /// picture is unchanged.
    void LoadFromStream(TStream& S);
    /// Reads the data of a bitmap alone (a 32-bit count and the bytes), as
    /// the oldest records keep it; the picture is unchanged on error. A count
    /// of 0 gives a bitmap without bytes, which draws nothing and is written
    /// back as read.
    void LoadBitmapData(TStream& S);

private:
    struct TMetafileHolder;
    void DrawMetafile(TDeviceContext& Dc, const TRect& R) const;

    TFigurePictureType FType = fptEmpty;
    std::vector<std::uint8_t> FData; ///< empty while FMetafile holds the bytes
    std::shared_ptr<TMetafileHolder> FMetafile;
};

} // namespace ovl
