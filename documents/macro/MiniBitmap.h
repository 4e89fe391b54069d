#pragma once
// A small picture for one class of project items.

#include "base/values/Colors.h"
#include "platform/rtl/Object.h"

#include <string>

namespace ovl {

class TBitmap;

/// The picture the macro editor shows for items of ProjectItemClass.
class TMiniBitmap : public TObject {
public:
    TMiniBitmap(std::string AProjectItemClass, TBitmap* ABmp, TColor AMask)
        : FProjectItemClass(std::move(AProjectItemClass)), FBmp(ABmp), FMask(AMask)
    {
    }
    /// The class of project items the picture stands for.
    const std::string& ProjectItemClass() const { return FProjectItemClass; }
    /// The picture (not owned).
    TBitmap* Bmp() const { return FBmp; }
    /// The colour shown transparent, as RGB.
    TColor Mask() const { return FMask; }
    /// The object itself.
    TMiniBitmap* it() { return this; } // NOLINT(readability-identifier-naming)

private:
    std::string FProjectItemClass;
    TBitmap* FBmp;
    TColor FMask;
};

} // namespace ovl
