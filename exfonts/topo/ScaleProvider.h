#pragma once
// Where topographic styles learn the factor by which the sizes of signs,
// lines and texts are multiplied at the current scale.

#include "platform/rtl/Guid.h"

namespace ovl {

/// A source of the current size factor. Styles implement it themselves, so
/// that a style can serve a style nested in it.
class IScaleProvider {
public:
    static constexpr TGUID IID{
        0xB1798E82, 0x7C81, 0x4F34, {0x98, 0xBD, 0x70, 0xDF, 0x71, 0xEC, 0x60, 0xAE}};
    virtual ~IScaleProvider() = default;
    /// The factor (1.0 leaves sizes as they are).
    virtual double ScaleFactor() = 0;
};

} // namespace ovl
