#pragma once
// The catalogues of line signs and of fill signs: the drawing record of a
// sign, without a turn.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/topo/TopographicSignSet.h"

namespace ovl {

/// The catalogue of the line-sign font (and, through TTopographicFills, of
/// the fill-sign font).
class TTopographicLines : public TTopographicSignSet {
public:
    explicit TTopographicLines(ExFontManager& Manager, TExFontType Type = eftLine)
        : TTopographicSignSet(Manager, Type)
    {
    }

    /// Fills the colours, group, sign (255 for NoTopoSign), scale entry for
    /// 1:BaseScale and texts of DR, whatever the sign; the rotation stays.
    /// True unless Sign is NoTopoSign.
    bool PrepareDrawRecord(TTopoSignCode Sign, const TColor4Array& Colors, TExDrawParams& DR,
                           double BaseScale, const std::string& Texts) const;
};

/// The catalogue of the fill-sign font.
class TTopographicFills : public TTopographicLines {
public:
    explicit TTopographicFills(ExFontManager& Manager) : TTopographicLines(Manager, eftFill) {}
};

} // namespace ovl
