#pragma once
// Pictures as the property streams see them: something that travels as the
// bytes of its stream form. The drawing layer adapts its picture classes to
// this; the base library itself keeps only bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

class TStream;

/// A picture that can save itself to a stream and load itself back.
class TStreamPicture {
public:
    virtual ~TStreamPicture();

    /// Class name of the picture kind, e.g. "TBitmap".
    virtual std::string ClassName() const = 0;
    /// Size in pixels; 0 when unknown or empty.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// True when there is nothing to draw.
    virtual bool Empty() const = 0;
    /// Writes the stream form at the stream's position.
    virtual void SaveToStream(TStream& Stream) const = 0;
    /// Replaces the picture with the stream form read from the position to
    /// the end; raises when the bytes are not a picture of this kind.
    virtual void LoadFromStream(TStream& Stream) = 0;

protected:
    TStreamPicture() = default;
    TStreamPicture(const TStreamPicture&) = default;
    TStreamPicture& operator=(const TStreamPicture&) = default;
};

/// A picture of any kind kept as its bytes, unread: copying a picture from
/// one property stream to another loses nothing whatever its kind.
class TPictureBytes : public TStreamPicture {
public:
    /// An empty picture of the named kind and size.
    explicit TPictureBytes(std::string AClassName = "TBitmap", int AWidth = 0, int AHeight = 0);

    std::string ClassName() const override { return FClassName; }
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    /// True while no bytes are held.
    bool Empty() const override { return FBytes.empty(); }
    void SaveToStream(TStream& Stream) const override;
    /// Takes every byte from the position to the end; never raises for
    /// their content.
    void LoadFromStream(TStream& Stream) override;

    /// The stream form held.
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    void SetBytes(std::vector<std::uint8_t> Value) { FBytes = std::move(Value); }
    /// Sets the size in pixels that Width and Height report.
    void SetDimensions(int AWidth, int AHeight)
    {
        FWidth = AWidth;
        FHeight = AHeight;
    }

private:
    std::string FClassName;
    int FWidth;
    int FHeight;
    std::vector<std::uint8_t> FBytes;
};

/// The font settings a property stream stores (a directory of five items).
struct TFontData {
    /// Face name.
    std::string Name = "Arial";
    /// Size in points.
    std::int32_t Size = 10;
    /// Colour, red in the low byte.
    std::int32_t Color = 0;
    /// Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
    std::uint8_t Style = 0;
    /// Character set code (1: the default set).
    std::int32_t Charset = 1;

    friend bool operator==(const TFontData&, const TFontData&) = default;
};

} // namespace ovl
