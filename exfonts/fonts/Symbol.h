#pragma once
// A state of a point symbol.

#include "exfonts/fonts/CustomSymbol.h"

namespace ovl {

/// A state of a point symbol (font type 1): one figure list drawn about the
/// insertion point.
class TSymbol : public TCustomSymbol {
public:
    /// An empty state of `AExfontItem` (null while free).
    explicit TSymbol(TCustomExFontItem* AExfontItem);

    /// The figures, owned by the state.
    TFigures& Figures() { return FFigures; }
    const TFigures& Figures() const { return FFigures; }

    /// The largest distance of the figures from the insertion point, with
    /// half their pens, rounded outward.
    int CalcRadius() override;
    void GetColorsSet(TFigureColorSet& Colors) const override;
    TSingleRect GetBoundsRect(const TExDrawParams* DrawRecord) const override;
    bool HasFigures() const override;
    const TFigures& TextFigures() const override;

protected:
    void SaveBody(TStream& S) override;
    void LoadBody(TStream& S, std::int32_t Version) override;

private:
    TFigures FFigures;
};

} // namespace ovl
