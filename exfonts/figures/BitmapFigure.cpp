#include "exfonts/figures/BitmapFigure.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureRecord.h"

namespace ovl {

namespace {

/// The first item version that stores the scale and type of a picture; older
/// ones keep a flag byte and a bitmap at most.
constexpr std::int32_t FirstPictureTypeVersion = 8;
/// The flag byte of an old record that says a bitmap follows.
constexpr std::uint8_t OldBitmapPresent = 1;

bool HasBody(TFigureKind Kind)
{
    return Kind <= MaxKnownFigureKind;
}

} // namespace

TBitmapFigure::TBitmapFigure(TFigureKind Kind) : TPointFigure(Kind) {}

void TBitmapFigure::SaveBody(TStream& S, TFigureRecord& R)
{
    if (!HasBody(FigureKind()))
        return;
    TPointFigure::SaveBody(S, R);
    R.WriteTo(S);
    WriteStreamDouble(S, FBitmapScale);
    FPicture.SaveToStream(S);
}

std::size_t TBitmapFigure::FixedBodySize(std::int32_t Version) const
{
    return HasBody(FigureKind()) ? TPointFigure::FixedBodySize(Version) : 0;
}

void TBitmapFigure::LoadBody(TStream& S, TFigureRecord& R, std::int32_t Version)
{
    if (!HasBody(FigureKind()))
        return;
    TPointFigure::LoadBody(S, R, Version);
    if (Version >= FirstPictureTypeVersion) {
        FBitmapScale = ReadStreamDouble(S);
        FPicture.LoadFromStream(S);
        return;
    }
    FBitmapScale = 1.0;
    if (ReadStreamByte(S) == OldBitmapPresent)
        FPicture.LoadBitmapData(S);
    else
        FPicture.Clear();
}

} // namespace ovl
