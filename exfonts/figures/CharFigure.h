#pragma once
// One character of a system font as a figure of an extended font.

#include "exfonts/figures/PointFigure.h"

#include <string>
#include <utility>

namespace ovl {

/// One character (fkChar) of a system font centred at Pos.
class TCharFigure : public TPointFigure {
public:
    /// The character #0, size 8, no styles, no font name, the Cyrillic
    /// character set.
    explicit TCharFigure(TFigureKind Kind);

    /// The character: one UTF-16 code unit.
    char16_t Symbol() const { return FSymbol; }
    void SetSymbol(char16_t Value) { FSymbol = Value; }
    /// Character height in design units.
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t Value) { FSize = Value; }
    /// Set of TFigureFontStyle bits.
    std::uint8_t FontStyles() const { return FFontStyles; }
    void SetFontStyles(std::uint8_t Value) { FFontStyles = Value; }
    /// Font face name (UTF-8; stored as Windows-1251).
    const std::string& FontName() const { return FFontName; }
    void SetFontName(std::string Value) { FFontName = std::move(Value); }
    /// Windows character set of the font (204 Cyrillic, 2 symbol, ...).
    std::uint8_t FontCharset() const { return FFontCharset; }
    void SetFontCharset(std::uint8_t Value) { FFontCharset = Value; }

protected:
    void SaveBody(TStream& S, TFigureRecord& R) override;
    std::size_t FixedBodySize(std::int32_t Version) const override;
    void LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version) override;

private:
    char16_t FSymbol = 0;
    std::int32_t FSize = 8;
    std::uint8_t FFontStyles = 0;
    std::string FFontName;
    std::uint8_t FFontCharset = CyrillicCharset;
};

} // namespace ovl
