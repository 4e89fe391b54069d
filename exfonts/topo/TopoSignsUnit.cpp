#include "exfonts/topo/TopoSignsUnit.h"

#include "base/streams/PropertyIdCounter.h"
#include "exfonts/topo/TopoDimensionStyle.h"
#include "exfonts/topo/TopoFillStyle.h"
#include "exfonts/topo/TopoFontStyle.h"
#include "exfonts/topo/TopoLineStyle.h"
#include "exfonts/topo/TopoSymbolStyleAux.h"
#include "exfonts/topo/TopoTextStyle.h"
#include "exfonts/topo/TopographicSigns.h"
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
    std::unique_ptr<TTopoLineStyle> DefaultLineStyle;
    std::unique_ptr<TTopoLineStyle> EmptyLineStyle;
    std::unique_ptr<TTopoFillStyle> DefaultFillStyle;
    std::unique_ptr<TTopoFillStyle> EmptyFillStyle;
    std::unique_ptr<TTopoFontStyle> DefaultFontStyle;
    std::unique_ptr<TTopoTextStyle> DefaultTextStyle;
    std::string FontSampleText = "Пример текста";
    std::unique_ptr<TTopoArrowStyle> DefaultArrowStyle;
    std::unique_ptr<TTopoDimensionStyle> DefaultDimensionStyle;
};

TTopoSignsState& State()
{
    static TTopoSignsState Unit;
    return Unit;
}

void Initialize(ExFontManager& Manager)
{
    TTopoSignsState& S = State();
    S.Manager = &Manager;
    S.DefaultFillStyle = std::make_unique<TTopoFillStyle>(nullptr, nullptr);
    S.EmptyFillStyle = std::make_unique<TTopoFillStyle>(nullptr, nullptr);
    S.EmptyFillStyle->SetNoneStyle();
    S.DefaultLineStyle = std::make_unique<TTopoLineStyle>(nullptr, nullptr);
    S.EmptyLineStyle = std::make_unique<TTopoLineStyle>(nullptr, nullptr);
    S.EmptyLineStyle->SetNoneStyle();
    auto Default = std::make_unique<TTopoSymbolStyleAux>(nullptr, nullptr);
    Default->SetStyle(FirstTopoSign, clBlack, 0.0, 100);
    Default->SetKind(tskNone);
    S.DefaultSymbolStyle = std::move(Default);
    S.DefaultFontStyle = std::make_unique<TTopoFontStyle>(nullptr, nullptr);
    S.DefaultTextStyle = std::make_unique<TTopoTextStyle>(nullptr, nullptr);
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
    S.Signs.reset();
    S.DefaultSymbolStyle.reset();
    S.DefaultLineStyle.reset();
    S.EmptyLineStyle.reset();
    S.DefaultFillStyle.reset();
    S.EmptyFillStyle.reset();
    S.DefaultFontStyle.reset();
    S.DefaultTextStyle.reset();
    S.DefaultDimensionStyle.reset();
    S.DefaultArrowStyle.reset();
    S.Manager = nullptr;
}

} // namespace

const TTopoPropertyIds& TopoPropertyIds()
{
    return State().Ids;
}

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
    return State().DefaultSymbolStyle.get();
}

const TTopoSymbolStyleAux& DefaultTopoSymbolStyle()
{
    if (!State().DefaultSymbolStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().DefaultSymbolStyle;
}

const TTopoLineStyle* FindDefaultTopoLineStyle()
{
    return State().DefaultLineStyle.get();
}

const TTopoLineStyle& DefaultTopoLineStyle()
{
    if (!State().DefaultLineStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().DefaultLineStyle;
}

const TTopoLineStyle& EmptyTopoLineStyle()
{
    if (!State().EmptyLineStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().EmptyLineStyle;
}

const TTopoFillStyle* FindDefaultTopoFillStyle()
{
    return State().DefaultFillStyle.get();
}

const TTopoFillStyle& DefaultTopoFillStyle()
{
    if (!State().DefaultFillStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().DefaultFillStyle;
}

const TTopoFillStyle& EmptyTopoFillStyle()
{
    if (!State().EmptyFillStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().EmptyFillStyle;
}

const TTopoFontStyle* FindDefaultTopoFontStyle()
{
    return State().DefaultFontStyle.get();
}

const TTopoFontStyle& DefaultTopoFontStyle()
{
    if (!State().DefaultFontStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().DefaultFontStyle;
}

const TTopoTextStyle* FindDefaultTopoTextStyle()
{
    return State().DefaultTextStyle.get();
}

const TTopoTextStyle& DefaultTopoTextStyle()
{
    if (!State().DefaultTextStyle)
        throw Exception(STopoSignsNotStarted);
    return *State().DefaultTextStyle;
}

std::string& TopoFontSampleText()
{
    return State().FontSampleText;
}

TTopographicSigns& TopographicSigns()
{
    TTopoSignsState& S = State();
    if (!S.Signs)
        S.Signs = std::make_unique<TTopographicSigns>(TopoSignsFontManager());
    return *S.Signs;
}

void AddTopoSignsUnit(TStartupList& List, ExFontManager& Manager)
{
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
