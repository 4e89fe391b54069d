/*
 * Holds the shared state of the topographic signs: the font manager, default styles, property ids
 * and preview scales. AddTopoSignsUnit registers the start and stop steps; the accessors read the
 * state in between. The sign catalogue is not made at start but on the first call of
 * TopographicSigns.
 */
#include "exfonts/TopoSignsUnit.h"

#include "base/PropertyIdCounter.h"
#include "exfonts/TopoDimensionStyle.h"
#include "exfonts/TopoSymbolStyleAux.h"
#include "exfonts/TopographicSigns.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Startup.h"

#include <memory>

namespace ovl {

namespace {

constexpr const char* STopoSignsUnit = "TopoSigns";
constexpr const char* STopoSignsNotStarted = "Модуль топографических знаков не инициализирован";

// What the unit keeps between its initialisation and finalisation.
struct TTopoSignsState {
    TTopoPropertyIds Ids{};
    std::array<TPreviewScale, 3> PreviewScales{2, 2, 2};
    ExFontManager* Manager = nullptr;
    std::unique_ptr<TTopographicSigns> Signs;
    std::unique_ptr<TTopoSymbolStyleAux> DefaultSymbolStyle;
    std::unique_ptr<TTopoArrowStyle> DefaultArrowStyle;
    std::unique_ptr<TTopoDimensionStyle> DefaultDimensionStyle;
};

// The state is built on the first call and outlives Finalize, which empties its pointers but
// leaves the ids and preview scales as they are.
TTopoSignsState& State()
{
    static TTopoSignsState Unit;
    return Unit;
}

void Initialize(ExFontManager& Manager)
{
    TTopoSignsState& S = State();
    S.Manager = &Manager;
    // Set up in a local pointer first, so FindDefaultTopoSymbolStyle does not return a
    // half-prepared style.
    auto Default = std::make_unique<TTopoSymbolStyleAux>(nullptr, nullptr);
    Default->SetStyle(FirstTopoSign, clBlack, 0.0, 100);
    Default->SetKind(tskNone);
    S.DefaultSymbolStyle = std::move(Default);
    // Made while no default of their class is known: each sets the built-in
    // values.
    S.DefaultArrowStyle = std::make_unique<TTopoArrowStyle>(nullptr, nullptr);
    S.DefaultDimensionStyle = std::make_unique<TTopoDimensionStyle>(nullptr, nullptr);
    for (std::int32_t& Id : S.Ids)
        Id = NewPropertyId();
}

void Finalize()
{
    TTopoSignsState& S = State();
    // The signs were built over the font manager, so they go before its pointer is cleared.
    S.Signs.reset();
    S.DefaultSymbolStyle.reset();
    S.DefaultDimensionStyle.reset();
    S.DefaultArrowStyle.reset();
    S.Manager = nullptr;
}

} // namespace

const TTopoPropertyIds& TopoPropertyIds()
{
    return State().Ids;
}

// Returns a reference into the state, so a caller's assignment changes the scale for later
// readers. Kind must be one of the three array positions, 0 to 2.
TPreviewScale& TopoPreviewScale(TTopoPreviewKind Kind)
{
    return State().PreviewScales[static_cast<std::size_t>(Kind)];
}

ExFontManager& TopoSignsFontManager()
{
    if (!State().Manager)
        throw Exception(STopoSignsNotStarted);
    return *State().Manager;
}

const TTopoSymbolStyleAux* FindDefaultTopoSymbolStyle()
{
    // Gives null before start and after stop, where DefaultTopoSymbolStyle raises an exception
    // instead.
    return State().DefaultSymbolStyle.get();
}

const TTopoSymbolStyleAux& DefaultTopoSymbolStyle()
{
    if (!State().DefaultSymbolStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().DefaultSymbolStyle;
}

TTopographicSigns& TopographicSigns()
{
    TTopoSignsState& S = State();
    // Outside the unit's running time Manager is null, so TopoSignsFontManager raises before any
    // catalogue is made.
    if (!S.Signs)
        S.Signs = std::make_unique<TTopographicSigns>(TopoSignsFontManager());
    return *S.Signs;
}

void AddTopoSignsUnit(TStartupList& List, ExFontManager& Manager)
{
    // The start step captures the manager by reference, so it must still exist when the list runs
    // that step.
    List.AddUnit(
        STopoSignsUnit, [&Manager] { Initialize(Manager); }, [] { Finalize(); });
}

const TTopoArrowStyle* FindDefaultTopoArrowStyle()
{
    return State().DefaultArrowStyle.get();
}

const TTopoDimensionStyle* FindDefaultTopoDimensionStyle()
{
    return State().DefaultDimensionStyle.get();
}

} // namespace ovl
