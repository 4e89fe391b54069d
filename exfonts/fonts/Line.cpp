/*
 * Measures and stores a line state made of three figure lists, each with its own length along the
 * line. Extents are taken list by list and merged: the largest absolute y gives the radius, while
 * the bounds put the period first and then add the beginning and the end. SaveBody and LoadBody
 * are mirror images of one untagged byte sequence, so a field added or moved in one must be added
 * or moved in the other, behind a version test on reading.
 */
#include "exfonts/fonts/Line.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureExtent.h"
#include "exfonts/figures/FigureStream.h"

#include <algorithm>

namespace ovl {

namespace {

/// The first item versions that store the segment and whole-period flags.
constexpr std::int32_t FirstSegmentSeparateVersion = 12;
constexpr std::int32_t FirstScaleByWholePeriodVersion = 13;

} // namespace

TLine::TLine(TCustomExFontItem* AExfontItem)
    : TCustomSymbol(AExfontItem), FPeriodFigures(this), FBeginFigures(this), FEndFigures(this)
{
}

int TLine::CalcRadius()
{
    return std::max({FigureExtent(FBeginFigures, MeasureAbsY, nullptr, true),
                     FigureExtent(FPeriodFigures, MeasureAbsY, nullptr, true),
                     FigureExtent(FEndFigures, MeasureAbsY, nullptr, true)});
}

void TLine::GetColorsSet(TFigureColorSet& Colors) const
{
    FBeginFigures.GetColorsSet(Colors);
    FEndFigures.GetColorsSet(Colors);
    FPeriodFigures.GetColorsSet(Colors);
}

TSingleRect TLine::GetBoundsRect(const TExDrawParams* /*DrawRecord*/) const
{
    TSingleRect r;
    r.Right = FPeriodLength;
    r.Top = static_cast<float>(FigureExtent(FPeriodFigures, MeasureY, nullptr, true));
    r.Bottom = static_cast<float>(FigureExtent(FPeriodFigures, MeasureY, nullptr, false));
    const auto widen = [&r](const TFigures& Figures, std::int16_t Length) {
        // An empty list adds neither height nor length: with period 40, BeginLength 15 and no
        // begin figures, Right stays 40, and with figures it becomes 55.
        if (Figures.Count() == 0)
            return;
        r.Top = std::max(r.Top, static_cast<float>(FigureExtent(Figures, MeasureY, nullptr, true)));
        r.Bottom =
            std::min(r.Bottom, static_cast<float>(FigureExtent(Figures, MeasureY, nullptr, false)));
        r.Right += Length;
    };
    widen(FBeginFigures, FBeginLength);
    widen(FEndFigures, FEndLength);
    return r;
}

bool TLine::HasFigures() const
{
    return FBeginFigures.Count() > 0 || FPeriodFigures.Count() > 0 || FEndFigures.Count() > 0;
}

const TFigures& TLine::TextFigures() const
{
    return FPeriodFigures;
}

void TLine::SaveBody(TStream& S)
{
    // Both flags at the end are written unconditionally, so the bytes match what LoadBody expects
    // from version 13 on.
    WriteFigureInt16(S, FBeginLength);
    FBeginFigures.SaveToStream(S);
    WriteFigureInt16(S, FPeriodLength);
    FPeriodFigures.SaveToStream(S);
    WriteFigureInt16(S, FEndLength);
    FEndFigures.SaveToStream(S);
    WriteStreamBoolean(S, FOs_line);
    WriteFigureInt16(S, FEmptyDlin);
    WriteStreamBoolean(S, FSegmentSeparate);
    WriteStreamBoolean(S, FScaleByWholePeriod);
}

void TLine::LoadBody(TStream& S, std::int32_t Version)
{
    FBeginLength = ReadFigureInt16(S);
    FBeginFigures.LoadFromStream(S, Version);
    FPeriodLength = ReadFigureInt16(S);
    FPeriodFigures.LoadFromStream(S, Version);
    FEndLength = ReadFigureInt16(S);
    FEndFigures.LoadFromStream(S, Version);
    FOs_line = ReadStreamBoolean(S);
    FEmptyDlin = ReadFigureInt16(S);
    // A version 12 record has the first flag but not the second; a flag that is absent leaves its
    // field unchanged, which is false in a new state.
    if (Version >= FirstSegmentSeparateVersion)
        FSegmentSeparate = ReadStreamBoolean(S);
    if (Version >= FirstScaleByWholePeriodVersion)
        FScaleByWholePeriod = ReadStreamBoolean(S);
}

} // namespace ovl
