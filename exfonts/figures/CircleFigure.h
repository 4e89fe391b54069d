#pragma once
// Circles of extended fonts, outlined or filled.

#include "exfonts/figures/PointFigure.h"

namespace ovl {

/// A circle (fkCircle) or a disc (fkFillCircle) of centre Pos; the base of
/// arcs.
class TCircleFigure : public TPointFigure {
public:
    explicit TCircleFigure(TFigureKind Kind);

    /// The radius in design units.
    float Radius() const { return FRadius; }
    void SetRadius(float Value) { FRadius = Value; }

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    float FRadius = 0.0F;
};

} // namespace ovl
