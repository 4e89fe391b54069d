#pragma once
// The picture a picture figure holds: a bitmap, a metafile or an icon, kept
// in its file form so that a font saves back the bytes it was read with.

#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

class TBitmap;
class TStream;

/// The stored type byte of a picture.
enum TFigurePictureType : std::uint8_t {
    fptEmpty = 0,
    fptBitmap = 1,   ///< a Windows BMP file
    fptMetafile = 2, ///< an enhanced metafile or a placeable Windows metafile
    fptIcon = 3      ///< a Windows icon file
};

/// One picture, or none. Only the three stored types exist, so every picture
/// has a record form.
class TFigurePicture {
public:
    /// The type; fptEmpty when there is no picture.
    TFigurePictureType Type() const { return FType; }
    /// True when there is no picture.
    bool Empty() const { return FType == fptEmpty; }
    /// The file form of the picture; empty when there is none.
    const std::vector<std::uint8_t>& Data() const { return FData; }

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

    /// Width and height in pixels, read from the header of a bitmap or from
    /// the first image of an icon; (0, 0) for no picture, a metafile or bytes
    /// too short for their header.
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
    /// the oldest records keep it; the picture is unchanged on error.
    void LoadBitmapData(TStream& S);

private:
    TFigurePictureType FType = fptEmpty;
    std::vector<std::uint8_t> FData;
};

} // namespace ovl
