#include "platform/gdi/Icon.h"

#include "platform/gdi/GdiError.h"
#include "platform/rtl/Format.h"

namespace ovl {

TIcon::TIcon() : TEncodedImage("ICO") {}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    return std::make_unique<TIcon>(*this);
}

void TIcon::SaveToStream(TStream& stream) const
{
    // Qt's writer would quietly shrink a larger picture.
    if (Width() > MaxSide || Height() > MaxSide)
        throw EGdiError(Format(SIconTooLarge, MaxSide, MaxSide));
    TEncodedImage::SaveToStream(stream);
}

} // namespace ovl
