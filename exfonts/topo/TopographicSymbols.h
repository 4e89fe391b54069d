#pragma once
// The catalogue of point signs: the drawing record of a sign (with its
// turn) and the model rectangle a sign covers.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/topo/TopographicSignSet.h"
#include "records/RectRecords.h"

namespace ovl {

class IScaleProvider;

/// The catalogue of the point-sign font.
class TTopographicSymbols : public TTopographicSignSet {
public:
    explicit TTopographicSymbols(ExFontManager& Manager) : TTopographicSignSet(Manager, eftSymbol)
    {
    }

    /// Fills DR for Sign: the colours, Rotation (radians) in degrees, the
    /// group, sign and scale entry for 1:BaseScale, the texts; Size,
    /// BackColor, SmoothColor and Mirror stay. False for NoTopoSign, DR then
    /// unchanged.
    bool PrepareDrawRecord(TTopoSignCode Sign, float Rotation, const TColor4Array& Colors,
                           TExDrawParams& DR, double BaseScale, const std::string& Texts) const;
    /// The model rectangle (relative to the insertion point) the sign covers
    /// at device scale 1, times the provider's factor (1 without one). False
    /// for NoTopoSign, Rect then unchanged.
    bool GetSymbolBoundsRect(TTopoSignCode Sign, double BaseScale, TModelRect& Rect,
                             IScaleProvider* ScaleProvider) const;
};

} // namespace ovl
