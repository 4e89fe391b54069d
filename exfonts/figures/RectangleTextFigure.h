#pragma once
// A text fitted into a design rectangle.

#include "exfonts/figures/RectangleFigure.h"

#include <string>
#include <utility>

namespace ovl {

/// A text (fkTextInRect) fitted into the rectangle Pos(0), Pos(1): FixText
/// when not empty, otherwise text number Number of the drawing parameters.
class TRectangleTextFigure : public TRectangleFigure {
public:
    /// Text number 0, no fixed text, no font name, no styles, the Cyrillic
    /// character set, centred.
    explicit TRectangleTextFigure(TFigureKind Kind);

    /// Which text of the drawing parameters to show, from 0.
    std::int32_t Number() const { return FNumber; }
    void SetNumber(std::int32_t Value) { FNumber = Value; }
    /// Set of TFigureFontStyle bits.
    std::uint8_t FontStyles() const { return FFontStyles; }
    void SetFontStyles(std::uint8_t Value) { FFontStyles = Value; }
    /// Font face name (UTF-8; stored as Windows-1251).
    const std::string& FontName() const { return FFontName; }
    void SetFontName(std::string Value) { FFontName = std::move(Value); }
    /// A fixed text shown instead of the numbered one when not empty (UTF-8).
    const std::string& FixText() const { return FFixText; }
    void SetFixText(std::string Value) { FFixText = std::move(Value); }
    /// Windows character set of the font.
    std::uint8_t FontCharset() const { return FFontCharset; }
    void SetFontCharset(std::uint8_t Value) { FFontCharset = Value; }
    /// 0 centred, 1 left, 2 right.
    std::uint8_t TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(std::uint8_t Value) { FTextAlignment = Value; }

protected:
    /// Normalises the corners first: the figure keeps them ordered.
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    std::int32_t FNumber = 0;
    std::uint8_t FFontStyles = 0;
    std::string FFontName;
    std::string FFixText;
    std::uint8_t FFontCharset = CyrillicCharset;
    std::uint8_t FTextAlignment = 0;
};

} // namespace ovl
