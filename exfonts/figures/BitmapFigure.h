#pragma once
// A picture as a figure of an extended font, and the holder of figure kinds
// this program does not know.

#include "exfonts/figures/FigurePicture.h"
#include "exfonts/figures/PointFigure.h"

namespace ovl {

/// A picture (fkBitmap) centred at Pos, one picture pixel spanning
/// BitmapScale design units. A figure of a kind above MaxKnownFigureKind is
/// one too: it has no body, is written back as its header and never drawn.
class TBitmapFigure : public TPointFigure {
public:
    /// No picture, BitmapScale 1.
    explicit TBitmapFigure(TFigureKind Kind);

    /// The picture, owned by the figure.
    const TFigurePicture& Picture() const { return FPicture; }
    TFigurePicture& Picture() { return FPicture; }
    /// Design units per picture pixel.
    double BitmapScale() const { return FBitmapScale; }
    void SetBitmapScale(double Value) { FBitmapScale = Value; }

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    TFigurePicture FPicture;
    double FBitmapScale = 1.0;
};

} // namespace ovl
