#pragma once
// A state of a line type.

#include "exfonts/fonts/CustomSymbol.h"

namespace ovl {

/// A state of a line type (font type 2): a period repeated along the line,
/// with an optional beginning and end. Lengths in design units along the
/// line, y across it.
class TLine : public TCustomSymbol {
public:
    /// An empty state of `AExfontItem` (null while free): period length 40,
    /// no beginning or end.
    explicit TLine(TCustomExFontItem* AExfontItem);

    /// The figures of one period, owned by the state.
    TFigures& PeriodFigures() { return FPeriodFigures; }
    const TFigures& PeriodFigures() const { return FPeriodFigures; }
    /// The figures drawn once at the start of the line.
    TFigures& BeginFigures() { return FBeginFigures; }
    const TFigures& BeginFigures() const { return FBeginFigures; }
    /// The figures drawn once at the end of the line.
    TFigures& EndFigures() { return FEndFigures; }
    const TFigures& EndFigures() const { return FEndFigures; }
    /// Length of one period. Default 40.
    std::int16_t PeriodLength() const { return FPeriodLength; }
    void SetPeriodLength(std::int16_t Value) { FPeriodLength = Value; }
    /// Length the beginning takes. Default 0.
    std::int16_t BeginLength() const { return FBeginLength; }
    void SetBeginLength(std::int16_t Value) { FBeginLength = Value; }
    /// Length the end takes. Default 0.
    std::int16_t EndLength() const { return FEndLength; }
    void SetEndLength(std::int16_t Value) { FEndLength = Value; }
    /// Draw the axis line under the figures. Default false.
    bool Os_line() const { return FOs_line; }         // NOLINT(readability-identifier-naming)
    void SetOs_line(bool Value) { FOs_line = Value; } // NOLINT(readability-identifier-naming)
    /// The length of the gap of the line type. Default 0.
    std::int16_t EmptyDlin() const { return FEmptyDlin; }
    void SetEmptyDlin(std::int16_t Value) { FEmptyDlin = Value; }
    /// Start the periods anew on every segment. Default false.
    bool SegmentSeparate() const { return FSegmentSeparate; }
    void SetSegmentSeparate(bool Value) { FSegmentSeparate = Value; }
    /// Stretch the periods so that a whole number fits. Default false.
    bool ScaleByWholePeriod() const { return FScaleByWholePeriod; }
    void SetScaleByWholePeriod(bool Value) { FScaleByWholePeriod = Value; }

    /// The largest |y| over the beginning, period and end figures, with half
    /// their pens, rounded outward.
    int CalcRadius() override;
    void GetColorsSet(TFigureColorSet& Colors) const override;
    TSingleRect GetBoundsRect(const TExDrawParams* DrawRecord) const override;
    bool HasFigures() const override;
    const TFigures& TextFigures() const override;

protected:
    void SaveBody(TStream& S) override;
    void LoadBody(TStream& S, std::int32_t Version) override;

private:
    TFigures FPeriodFigures;
    std::int16_t FPeriodLength = 40;
    TFigures FBeginFigures;
    std::int16_t FBeginLength = 0;
    TFigures FEndFigures;
    std::int16_t FEndLength = 0;
    bool FOs_line = false; // NOLINT(readability-identifier-naming)
    std::int16_t FEmptyDlin = 0;
    bool FSegmentSeparate = false;
    bool FScaleByWholePeriod = false;
};

} // namespace ovl
