#pragma once
// The chainage edit: a distance along a line written as a station count, a
// separator and the remainder ("12+34.50" is 1234.5 with stations of 100),
// stepped by the part of the text under the caret.

#include "controls/edits/FloatEdit.h"

#include <cstdint>
#include <string_view>

namespace ovl {

/// The part of a chainage text that a step changes.
enum TChainagePart {
    cpRemainder, ///< the units after the separator
    cpCount,     ///< the station count
    cpDecimals   ///< the decimals of the remainder
};

/// What a step at a caret changes, and by how much.
struct TChainageStep {
    TChainagePart Part = cpRemainder;
    double Step = 1;
    double LargeStep = 10;
};

/// The step for a caret (0-based, before the character of that index) in a
/// chainage text with plusDigits digits after the separator (above 6 counts
/// as 0) and decimal decimals: the count when the caret stands before the last
/// "+" or "-" (stations of 10^plusDigits), the decimals when it stands after
/// the decimal separator (0.01 or 0.1 per step), else the remainder.
TChainageStep ChainageStepAt(std::string_view text, int caret, int plusDigits, int decimal,
                             char decimalSeparator);

/// A float edit for chainages, from -1000000 to 1000000 by default. With no
/// digits after the separator the text is the plain number.
class TPicketEdit : public TCustomFloatEdit {
public:
    explicit TPicketEdit(QWidget* parent = nullptr);
    ~TPicketEdit() override;

    /// Decimals of the remainder (0..18; 2 by default).
    int Decimal() const { return FDecimal; }
    void SetDecimal(int value);
    /// Digits after the separator, 0..6 (larger values become 6; 2 by default):
    /// a station is 10^PlusDigits units.
    int PlusDigits() const { return FPlusDigits; }
    void SetPlusDigits(int value);

protected:
    std::string FloatToText(double x) const override;
    double TextToFloat() const override;
    void UpDown(TUpDownDirection direction) override;

private:
    void SelectPart(TChainagePart part);

    std::uint8_t FDecimal = 2;
    std::uint8_t FPlusDigits = 2;
};

} // namespace ovl
