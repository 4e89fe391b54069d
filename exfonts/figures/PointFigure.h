#pragma once
// Figures placed at one design point: dots and contact points, and the base
// of circles, characters and pictures.

#include "exfonts/figures/ExFontFigure.h"

namespace ovl {

/// A dot (fkPoint) or a contact point (fkContact) at Pos.
class TPointFigure : public TExFontFigure {
public:
    /// A figure of `Kind` at (0, 0); NewFigure picks the kinds.
    explicit TPointFigure(TFigureKind Kind);

    /// The position in design units.
    TSinglePoint Pos() const { return FPos; }
    void SetPos(TSinglePoint Value) { FPos = Value; }

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    TSinglePoint FPos;
};

} // namespace ovl
