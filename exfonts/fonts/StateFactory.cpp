/*
 * Picks the state class for a font type and has it read its own record, turning read failures into
 * errors that name the state record. The state is held by a unique_ptr throughout, so an exception
 * frees a half-read one.
 */
#include "exfonts/fonts/StateFactory.h"

#include "exfonts/fonts/ExFontReadError.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/Symbol.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

const char* const SStateRecordError = "Ошибка чтения записи состояния: %s";
const char* const SStateRecordCut = "Ошибка чтения записи состояния: запись обрезана";

} // namespace

std::unique_ptr<TCustomSymbol> NewState(std::int32_t ExFontType, TCustomExFontItem* AExfontItem)
{
    switch (ExFontType) {
    case ExFontTypeSymbols:
        return std::make_unique<TSymbol>(AExfontItem);
    case ExFontTypeLines:
        return std::make_unique<TLine>(AExfontItem);
    default:
        // Unknown types are not rejected here; they are read as fills.
        return std::make_unique<TPolygon>(AExfontItem);
    }
}

std::unique_ptr<TCustomSymbol> LoadStateFromStream(TCustomExFontItem* AExfontItem, TStream& S,
                                                   std::int32_t Version, std::int32_t ExFontType)
{
    std::unique_ptr<TCustomSymbol> state = NewState(ExFontType, AExfontItem);
    try {
        state->LoadFromStream(S, Version);
    } catch (const EExFontReadError& e) {
        // A detailed error keeps its detail inside the state message, whereas a plain stream error
        // is reported as a cut record.
        throw e.Within(Format(SStateRecordError, e.Detail()));
    } catch (const EReadError&) {
        throw EExFontReadError(SStateRecordCut);
    }
    return state;
}

} // namespace ovl
