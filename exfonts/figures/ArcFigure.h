#pragma once
// Arcs, pies and chords of extended fonts.

#include "exfonts/figures/CircleFigure.h"

namespace ovl {

/// An arc (fkArc), sector (fkPie) or segment (fkChord) of the circle (Pos,
/// Radius), from the ray through Angle1 to the ray through Angle2.
class TArcFigure : public TCircleFigure {
public:
    explicit TArcFigure(TFigureKind Kind);

    /// The design point whose ray from Pos starts the arc (a point, not an
    /// offset from Pos).
    TSinglePoint Angle1() const { return FAngle1; }
    void SetAngle1(TSinglePoint Value) { FAngle1 = Value; }
    /// The design point whose ray from Pos ends the arc.
    TSinglePoint Angle2() const { return FAngle2; }
    void SetAngle2(TSinglePoint Value) { FAngle2 = Value; }

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    TSinglePoint FAngle1;
    TSinglePoint FAngle2;
};

} // namespace ovl
