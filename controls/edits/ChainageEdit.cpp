/*
 * Reads, writes and steps a chainage text. ChainageStepAt maps the caret to a part of the text and
 * a step size; UpDown hands those sizes to the base edit, which does the stepping, and SelectPart
 * then marks the changed part. The counts of decimals and of digits after the separator shape the
 * text, so changing either one reads the value in the old form and sets it again in the new.
 */
#include "controls/edits/ChainageEdit.h"

#include "geometry/NumberTexts.h"

#include <algorithm>
#include <cmath>

namespace ovl {

TChainageStep ChainageStepAt(std::string_view text, int caret, int plusDigits, int decimal,
                             char decimalSeparator)
{
    const int d = plusDigits > 6 || plusDigits < 0 ? 0 : plusDigits;
    const double station = std::pow(10.0, d);
    TChainageStep step;
    if (d == 0)
        step = {cpRemainder, 1, 10};
    else if (d == 1)
        step = {cpRemainder, 1, 5};
    else
        step = {cpRemainder, station / 100, station / 10};

    // In "12+34.50" with two digits after the separator, a caret at 0..2 steps the count by 100
    // (large 1000), at 3..5 the remainder by 1 (large 10) and at 6..8 the decimals by 0.01 (large
    // 0.1).
    const std::size_t separator = text.find_last_of("+-");
    if (separator != std::string_view::npos && caret <= int(separator) && d > 0)
        return {cpCount, station, 10 * station};
    const std::size_t from = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t point = text.find(decimalSeparator, from);
    if (decimal > 0 && point != std::string_view::npos && caret > int(point))
        return decimal == 1 ? TChainageStep{cpDecimals, 0.1, 0.5}
                            : TChainageStep{cpDecimals, 0.01, 0.1};
    return step;
}

TPicketEdit::TPicketEdit(QWidget* parent) : TCustomFloatEdit(parent)
{
    SetMinValue(-1000000);
    SetMaxValue(1000000);
    SetStep(1);
    SetLargeStep(100);
    SetMaxSigns(10);
    SetPrecision(0);
    SetValue(0);
}

TPicketEdit::~TPicketEdit()
{
    // Flushed here because virtual calls made in the base destructor would no longer reach this
    // class's text conversions.
    FlushPendingModify();
}

std::string TPicketEdit::FloatToText(double x) const
{
    return PicketToStr(FDecimal, FPlusDigits, x, FormatSettings());
}

double TPicketEdit::TextToFloat() const
{
    if (HasExactValue())
        return TCustomFloatEdit::TextToFloat();
    return StrToPicket(Text(), FPlusDigits, FormatSettings());
}

void TPicketEdit::SetDecimal(int value)
{
    value = std::clamp(value, 0, 18);
    if (value == FDecimal)
        return;
    const double v = Value(); // read in the old form
    FDecimal = std::uint8_t(value);
    if (!GetNone())
        SetValueNotify(v);
}

void TPicketEdit::SetPlusDigits(int value)
{
    value = std::clamp(value, 0, 6);
    if (value == FPlusDigits)
        return;
    const double v = Value(); // read in the old form
    FPlusDigits = std::uint8_t(value);
    if (!GetNone())
        SetValueNotify(v);
}

void TPicketEdit::UpDown(TUpDownDirection direction)
{
    const TChainageStep step = ChainageStepAt(Text(), cursorPosition(), FPlusDigits, FDecimal,
                                              FormatSettings().DecimalSeparator);
    SetStep(step.Step);
    SetLargeStep(step.LargeStep);
    const double before = Value();
    TCustomFloatEdit::UpDown(direction);
    // Without a change of value the selection is left alone.
    if (Value() != before)
        SelectPart(step.Part);
}

void TPicketEdit::SelectPart(TChainagePart part)
{
    // Each selection ends where ChainageStepAt finds the same part again, so repeated steps stay
    // on it: in "12+34.50" the selections are "12", "34" and "50", ending at 2, 5 and 8.
    const std::string text = Text();
    const int length = int(text.size());
    const std::size_t separator = text.find_last_of("+-");
    const std::size_t from = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t found = text.find(FormatSettings().DecimalSeparator, from);
    const int point = found == std::string::npos ? length : int(found);
    switch (part) {
    case cpCount:
        setSelection(0, separator == std::string::npos ? 0 : int(separator));
        break;
    case cpDecimals:
        setSelection(std::max(0, length - FDecimal), std::min<int>(FDecimal, length));
        break;
    case cpRemainder: {
        const int start = std::max(0, point - FPlusDigits);
        setSelection(start, point - start);
        break;
    }
    }
}

} // namespace ovl
