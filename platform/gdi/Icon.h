#pragma once
// Icons: pictures kept in the ICO file form, read and written through Qt's
// ICO support.

#include "platform/gdi/Picture.h"

namespace ovl {

/// Message of an icon asked to take a picture larger than an icon can be.
inline constexpr const char* SIconTooLarge = "Значок не может быть больше %d x %d точек";

/// An icon. Reading takes the file's first image; writing makes a file of
/// one 32-bit image with its alpha channel.
class TIcon : public TEncodedImage {
public:
    /// The largest side an ICO file can describe, in pixels.
    static constexpr int MaxSide = 256;

    TIcon();
    std::unique_ptr<TGraphic> Clone() const override;
    std::string ClassName() const override { return "TIcon"; }
    /// Raises EGdiError (SIconTooLarge) for an icon wider or higher than
    /// MaxSide, which the file form cannot hold: it is not scaled down.
    void SaveToStream(TStream& stream) const override;
};

} // namespace ovl
