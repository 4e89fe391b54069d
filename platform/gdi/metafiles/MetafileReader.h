#pragma once
// The file forms of metafiles that pictures arrive in: enhanced metafiles and
// placeable Windows metafiles. Their bytes are kept as they came, so that they
// save back unchanged; the records are played onto any device context under
// a transform, which the device context itself cannot hold.

#include "platform/gdi/XForm.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ovl {

class TDeviceContext;

/// The two file forms read.
enum class TMetafileFormat {
    mfEnhanced,  ///< an enhanced metafile (header record 1, signature " EMF")
    mfPlaceable, ///< a Windows metafile behind the 22-byte placeable header
};

/// The rectangle of picture units that a metafile is drawn into a target by.
struct TMetafileFrame {
    double Left = 0;
    double Top = 0;
    double Width = 0;  ///< above 0
    double Height = 0; ///< above 0
};

/// How the records are played.
struct TMetafilePlayOptions {
    /// Texts become filled outlines in the text colour, which follow turns,
    /// skews and mirrors that a device font cannot.
    bool TextAsPaths = false;
    /// The stretch mode (BLACKONWHITE ... HALFTONE, 0 for none) that a bitmap
    /// of Width x Height source pixels drawn at Scale target units per source
    /// pixel gets; unset, bitmaps keep the mode the records chose.
    std::function<int(int Width, int Height, double Scale)> StretchModeFor;
    /// Told once per record type that the player does not draw.
    std::function<void(std::uint32_t Type)> OnSkipped;
};

/// One metafile in its file form. Copies share nothing; not thread-safe.
class TMetafileReader {
public:
    /// Takes the bytes and checks their header and the sizes of their
    /// records. Raises EGdiError naming the fault for bytes that are not one
    /// of the two forms, a header cut short, a frame without area, a record
    /// that claims more bytes than are left, or no end record.
    explicit TMetafileReader(std::vector<std::uint8_t> Bytes);

    /// The form of the bytes.
    TMetafileFormat Format() const { return FFormat; }
    /// The bytes as they were given.
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    /// The picture's frame in the units that Play's transform starts from.
    const TMetafileFrame& Frame() const { return FFrame; }
    /// The picture's size in pixels at 96 per inch (at least 1 x 1).
    TSize PixelSize() const { return FPixelSize; }
    /// Reference device pixels per millimetre, for the fixed mapping modes.
    double PixelsPerMillimetreX() const { return FPixelsPerMmX; }
    double PixelsPerMillimetreY() const { return FPixelsPerMmY; }

    /// The map that puts the frame onto the logical rectangle R of a target.
    TXForm FrameOnto(const TRect& R) const;
    /// Plays every record into Dc, picture units mapped by ToTarget into its
    /// logical units. Dc's state is the same afterwards. Raises EGdiError for
    /// a record shorter than its fields (what came before it stays drawn).
    void Play(TDeviceContext& Dc, const TXForm& ToTarget,
              const TMetafilePlayOptions& Options = {}) const;

private:
    void ReadEnhancedHeader();
    void ReadPlaceableHeader();
    void CheckRecords() const;

    std::vector<std::uint8_t> FBytes;
    TMetafileFormat FFormat = TMetafileFormat::mfEnhanced;
    TMetafileFrame FFrame;
    TSize FPixelSize;
    double FPixelsPerMmX = 96 / 25.4;
    double FPixelsPerMmY = 96 / 25.4;
};

} // namespace ovl
