#include "exfonts/fonts/CustomSymbol.h"

#include "base/streams/StreamHelpers.h"
#include "exfonts/figures/FigureStream.h"
#include "exfonts/fonts/CustomExFontItem.h"

#include <algorithm>
#include <limits>

namespace ovl {

namespace {

/// The first item version that stores the radius of each state.
constexpr std::int32_t FirstStateRadiusVersion = 9;

const char* const SStateDescription = "Ошибка чтения записи состояния: имя";

} // namespace

TCustomSymbol::TCustomSymbol(TCustomExFontItem* AExfontItem) : FExfontItem(AExfontItem) {}

TCustomSymbol::~TCustomSymbol() = default;

std::int16_t TCustomSymbol::StateRadius()
{
    if (FStateRadius <= 0) {
        // The stored field is 16 bits wide; a larger figure still gets the
        // largest radius the field holds.
        FStateRadius = static_cast<std::int16_t>(
            std::clamp(CalcRadius(), 0, int{std::numeric_limits<std::int16_t>::max()}));
    }
    return FStateRadius;
}

void TCustomSymbol::SaveToStream(TStream& S)
{
    WriteStreamString(S, FStateDescription);
    WriteFigureInt16(S, FStateRadius);
    SaveBody(S);
}

void TCustomSymbol::LoadFromStream(TStream& S, std::int32_t Version)
{
    FStateDescription = ReadFigureString(S, SStateDescription);
    if (Version >= FirstStateRadiusVersion)
        FStateRadius = ReadFigureInt16(S);
    LoadBody(S, Version);
}

bool TCustomSymbol::CheckCanModify(ExFontManager& Manager) const
{
    return FExfontItem == nullptr || FExfontItem->CheckCanModify(Manager);
}

} // namespace ovl
