/*
 * Holds what the topographic styles share while a program runs: the inspector row ids, the preview
 * sizes, the default styles and the sign catalogue. It all lives in one state object of the
 * program, which the unit added by AddTopoSignsUnit fills through Initialize and empties through
 * Finalize. The default styles can be reached in two ways: the accessors returning a reference
 * raise when the state or the style is absent, the Find functions answer null. A style can
 * therefore ask for its default while the unit is still being set up.
 */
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
#include "platform/rtl/ProgramUnits.h"

#include <memory>

namespace ovl {

namespace {

constexpr const char* STopoSignsUnit = "TopoSigns";
// Raised when the state exists but the wanted member is not yet filled or already emptied; without
// a state, State() raises first.
constexpr const char* STopoSignsNotStarted = "Модуль топографических знаков не инициализирован";

// What the unit keeps between its initialisation and finalisation.
struct TTopoSignsState {
    TTopoPropertyIds Ids{};
    // Indexed by TTopoPreviewKind; 2 is the middle of the five sizes, with factor 1.0 in
    // PreviewScaleFactors.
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
    return TProgramUnits::Running<TTopoSignsState>(STopoSignsUnit);
}

// The state when a program runs with it, for the lookups that answer null
// without it.
TTopoSignsState* FindState()
{
    return TProgramUnits::FindRunning<TTopoSignsState>();
}

// Fills the state in an order that matters: the Find functions see a default only once its pointer
// is stored, so a default asking for itself during its own construction gets null. The ids come
// last, so a style that raises while being made leaves them all 0.
void Initialize(TTopoSignsState& S, ExFontManager& Manager)
{
    S.Manager = &Manager;
    S.DefaultFillStyle = std::make_unique<TTopoFillStyle>(nullptr, nullptr);
    S.EmptyFillStyle = std::make_unique<TTopoFillStyle>(nullptr, nullptr);
    S.EmptyFillStyle->SetNoneStyle();
    S.DefaultLineStyle = std::make_unique<TTopoLineStyle>(nullptr, nullptr);
    S.EmptyLineStyle = std::make_unique<TTopoLineStyle>(nullptr, nullptr);
    S.EmptyLineStyle->SetNoneStyle();
    auto Default = std::make_unique<TTopoSymbolStyleAux>(nullptr, nullptr);
    Default->SetStyle(FirstTopoSign, clBlack, 0.0, 100);
    // SetStyle has just set the kind to tskSign, so tskNone has to come after it.
    Default->SetKind(tskNone);
    S.DefaultSymbolStyle = std::move(Default);
    S.DefaultFontStyle = std::make_unique<TTopoFontStyle>(nullptr, nullptr);
    S.DefaultTextStyle = std::make_unique<TTopoTextStyle>(nullptr, nullptr);
    // Made while no default of their class is known: each sets the built-in
    // values.
    S.DefaultArrowStyle = std::make_unique<TTopoArrowStyle>(nullptr, nullptr);
    S.DefaultDimensionStyle = std::make_unique<TTopoDimensionStyle>(nullptr, nullptr);
    // The order of the calls gives each id its position: the first goes to tpiSymbolLabel (0), the
    // last to tpiTreeSign (57).
    for (std::int32_t& Id : S.Ids)
        Id = NewPropertyId();
}

// Frees the catalogue first, while the font list it was built from is still set. The ids, preview
// sizes and sample text keep their values.
void Finalize(TTopoSignsState& S)
{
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
    // From here on TopographicSigns raises instead of building a new catalogue, because it gets
    // its font list through TopoSignsFontManager.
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
    TTopoSignsState& S = State();
    if (!S.Manager)
        throw Exception(STopoSignsNotStarted);
    return *S.Manager;
}

// Null without a state and also while Initialize has not stored the style;
// TTopoSymbolStyle::SetDefaults relies on the second case when the default itself is built.
const TTopoSymbolStyleAux* FindDefaultTopoSymbolStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultSymbolStyle.get() : nullptr;
}

const TTopoSymbolStyleAux& DefaultTopoSymbolStyle()
{
    TTopoSignsState& S = State();
    if (!S.DefaultSymbolStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.DefaultSymbolStyle;
}

const TTopoLineStyle* FindDefaultTopoLineStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultLineStyle.get() : nullptr;
}

const TTopoLineStyle& DefaultTopoLineStyle()
{
    TTopoSignsState& S = State();
    if (!S.DefaultLineStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.DefaultLineStyle;
}

const TTopoLineStyle& EmptyTopoLineStyle()
{
    TTopoSignsState& S = State();
    if (!S.EmptyLineStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.EmptyLineStyle;
}

const TTopoFillStyle* FindDefaultTopoFillStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultFillStyle.get() : nullptr;
}

const TTopoFillStyle& DefaultTopoFillStyle()
{
    TTopoSignsState& S = State();
    if (!S.DefaultFillStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.DefaultFillStyle;
}

const TTopoFillStyle& EmptyTopoFillStyle()
{
    TTopoSignsState& S = State();
    if (!S.EmptyFillStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.EmptyFillStyle;
}

const TTopoFontStyle* FindDefaultTopoFontStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultFontStyle.get() : nullptr;
}

const TTopoFontStyle& DefaultTopoFontStyle()
{
    TTopoSignsState& S = State();
    if (!S.DefaultFontStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.DefaultFontStyle;
}

const TTopoTextStyle* FindDefaultTopoTextStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultTextStyle.get() : nullptr;
}

const TTopoTextStyle& DefaultTopoTextStyle()
{
    TTopoSignsState& S = State();
    if (!S.DefaultTextStyle)
        throw Exception(STopoSignsNotStarted);
    return *S.DefaultTextStyle;
}

std::string& TopoFontSampleText()
{
    return State().FontSampleText;
}

// Builds the holder on the first call and returns the same one until Finalize. If the font list is
// missing, the exception leaves Signs empty, so a later call tries again.
TTopographicSigns& TopographicSigns()
{
    TTopoSignsState& S = State();
    if (!S.Signs)
        S.Signs = std::make_unique<TTopographicSigns>(TopoSignsFontManager());
    return *S.Signs;
}

// The unit's functions keep references to Program and Manager, so both objects must still exist
// whenever the unit is started or finished.
void AddTopoSignsUnit(TProgramUnits& Program, ExFontManager& Manager)
{
    Program.List().AddUnit(
        STopoSignsUnit,
        [&Program, &Manager] { Initialize(Program.Object<TTopoSignsState>(), Manager); },
        [&Program] {
            // FindObject rather than Object: if the state was never made, there is nothing to
            // empty and finalisation does nothing.
            if (TTopoSignsState* S = Program.FindObject<TTopoSignsState>())
                Finalize(*S);
        });
}

const TTopoArrowStyle* FindDefaultTopoArrowStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultArrowStyle.get() : nullptr;
}

const TTopoDimensionStyle* FindDefaultTopoDimensionStyle()
{
    const TTopoSignsState* S = FindState();
    return S ? S->DefaultDimensionStyle.get() : nullptr;
}

} // namespace ovl
