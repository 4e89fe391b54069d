/*
 * Adds the break zigzag and the leader lines to an arrow's look and carries these settings between
 * callers, undo, property streams and inspector rows. Edits, copies, stream loads and the built-in
 * defaults all end in the four setters, which hand the change to SetUndoable after clamping the
 * two numeric values. Copying, saving, loading and setting the built-in defaults call the arrow
 * base first, so both parts of the look travel together. Position and scale are held as fractions
 * and become percent only in the inspector rows, where SetProperty turns them back.
 */
#include "exfonts/topo/TopoDimensionStyle.h"

#include "base/streams/PropertyStream.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyControlRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "figures/UndoManager.h"
#include "records/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

constexpr const char* SLeadersShow = "Показывать линии выноски";
constexpr const char* SDimensionNotchKind = "Тип засечек";
constexpr const char* SDimensionNotchSize = "Размер засечек";
constexpr const char* SJogLineShow = "Зигзаг разрыва";
constexpr const char* SJogLinePosition = "Положение, %";
constexpr const char* SJogLineFactor = "Масштаб, %";

constexpr int LeadersImage = 3420;
constexpr int JogImage = 3473;
constexpr int JogFactorImage = 3474;
constexpr int JogPositionImage = 3475;

// Also the value that a missing stream item reads as. Default values are not written, so changing
// one of these constants changes the meaning of streams already saved.
constexpr double DefaultJogLinePosition = 0.25;
constexpr double DefaultJogLineFactor = 1.0;

// Value forced into Lo to Hi. A NaN, which lies in no range, is clamped too,
// to Lo, as the figure twins clamp theirs: it must not reach the drawing or
// the file, and a value out of range is clamped, never refused.
double ClampJog(double Value, double Lo, double Hi)
{
    // std::clamp alone would hand a NaN back unchanged, because both of its comparisons are false
    // for it. Within 0 to 1, a value of 1.7 gives 1 and -0.2 gives 0.
    return std::isnan(Value) ? Lo : std::clamp(Value, Lo, Hi);
}

} // namespace

const TTopoStyleClass TTopoDimensionStyle::ClassInfo{"TTopoDimensionStyle",
                                                     &TTopoArrowStyle::ClassInfo};

// While the base constructor runs, virtual calls stop at the arrow class and cannot reach the
// overrides below, so the defaults are applied once more here.
TTopoDimensionStyle::TTopoDimensionStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoArrowStyle(AEvents, AScaleProvider)
{
    // The arrow part's construction saw only the arrow defaults.
    SetDefaultsSilently();
}

const TTopoArrowStyle* TTopoDimensionStyle::DefaultStyle() const
{
    return FindDefaultTopoDimensionStyle();
}

void TTopoDimensionStyle::SetBuiltInDefaults()
{
    // The values set below equal the member initialisers and the defaults used by SaveGeometryTo
    // and LoadGeometryFrom; the three places have to stay in step.
    TTopoArrowStyle::SetBuiltInDefaults();
    SetJogLineShow(false);
    SetJogLinePosition(DefaultJogLinePosition);
    SetJogLineFactor(DefaultJogLineFactor);
    SetLeadersShow(true);
}

void TTopoDimensionStyle::SetJogLineShow(bool Value)
{
    SetUndoable(FJogLineShow, Value, &TTopoDimensionStyle::SetJogLineShow,
                &TUndoManager::RememberBoolean, SUndoJogLineShow);
}

void TTopoDimensionStyle::SetJogLinePosition(double Value)
{
    // Clamping comes before the comparison: with 1 stored, a request for 1.5 is forced to 1, found
    // equal and leaves no undo step.
    const double Forced = ClampJog(Value, MinJogLinePosition, MaxJogLinePosition);
    // Within the tolerance of the stored value, the clamp changes nothing.
    if (!SameDouble(FJogLinePosition, Forced))
        SetUndoable(FJogLinePosition, Forced, &TTopoDimensionStyle::SetJogLinePosition,
                    &TUndoManager::RememberDouble, SUndoJogLinePosition);
}

void TTopoDimensionStyle::SetJogLineFactor(double Value)
{
    // Zero and negative requests end as 0.01, so the jog is not scaled away to nothing or
    // mirrored.
    const double Forced = ClampJog(Value, MinJogLineFactor, MaxJogLineFactor);
    if (!SameDouble(FJogLineFactor, Forced))
        SetUndoable(FJogLineFactor, Forced, &TTopoDimensionStyle::SetJogLineFactor,
                    &TUndoManager::RememberDouble, SUndoJogLineFactor);
}

void TTopoDimensionStyle::SetLeadersShow(bool Value)
{
    SetUndoable(FLeadersShow, Value, &TTopoDimensionStyle::SetLeadersShow,
                &TUndoManager::RememberBoolean, SUndoLeadersShow);
}

void TTopoDimensionStyle::Assign(const TTopoArrowStyle* Source)
{
    TTopoArrowStyle::Assign(Source);
    // The cast gives null for a plain arrow style and for a null Source alike; in both cases the
    // jog and leader settings stay as they were.
    const auto* Dimension = dynamic_cast<const TTopoDimensionStyle*>(Source);
    if (!Dimension)
        return;
    SetJogLineShow(Dimension->JogLineShow());
    SetJogLinePosition(Dimension->JogLinePosition());
    SetJogLineFactor(Dimension->JogLineFactor());
    SetLeadersShow(Dimension->LeadersShow());
}

void TTopoDimensionStyle::SaveGeometryTo(TPropertyStream& Stream) const
{
    TTopoArrowStyle::SaveGeometryTo(Stream);
    Stream.WriteBoolean("JogLineShow", FJogLineShow, false);
    Stream.WriteDouble("JogLinePosition", FJogLinePosition, DefaultJogLinePosition);
    Stream.WriteDouble("JogLineFactor", FJogLineFactor, DefaultJogLineFactor);
    Stream.WriteBoolean("LeadersShow", FLeadersShow, true);
}

void TTopoDimensionStyle::LoadGeometryFrom(TPropertyStream& Stream)
{
    // Because the setters do the storing, a file that holds 3 for "JogLinePosition" loads as 1.
    TTopoArrowStyle::LoadGeometryFrom(Stream);
    SetJogLineShow(Stream.ReadBoolean("JogLineShow", false));
    SetJogLinePosition(Stream.ReadDouble("JogLinePosition", DefaultJogLinePosition));
    SetJogLineFactor(Stream.ReadDouble("JogLineFactor", DefaultJogLineFactor));
    SetLeadersShow(Stream.ReadBoolean("LeadersShow", true));
}

void TTopoDimensionStyle::GetProperties(TProperties& AProperties, bool Locked)
{
    TProperty* Leaders =
        AProperties.AddBoolean(SLeadersShow, FLeadersShow, {TopoPropertyId(tpiDimensionLeaders)});
    Leaders->SetImageIndex(LeadersImage);
    Leaders->SetDisabled(Locked);
    // These rows keep the arrow ids, so their edits come back through the base SetProperty and not
    // through the branches below.
    AddArrowRows(AProperties, Locked, DimensionNotchCaptions(), SDimensionNotchKind,
                 SDimensionNotchSize);
    TProperty* Jog =
        AProperties.AddBoolean(SJogLineShow, FJogLineShow, {TopoPropertyId(tpiDimensionJog)});
    Jog->SetImageIndex(JogImage);
    Jog->SetDisabled(Locked);
    // A hidden jog keeps its position and scale; just their rows are left out.
    if (!FJogLineShow)
        return;
    TProperties& Sub = *Jog->GetSubProperties();
    // A stored 0.25 is shown as 25. The ranges of this row and the next are the setters' limits
    // times 100, so limits and ranges must be changed together.
    TProperty* Position =
        Sub.AddDouble(SJogLinePosition, FJogLinePosition * 100, DoubleRange(0, 100, 1),
                      {TopoPropertyId(tpiDimensionJogPosition)});
    Position->SetImageIndex(JogPositionImage);
    Position->SetDisabled(Locked);
    TProperty* Factor =
        Sub.AddDouble(SJogLineFactor, FJogLineFactor * 100, DoubleRange(1, 10000, 1),
                      {TopoPropertyId(tpiDimensionJogFactor)});
    Factor->SetImageIndex(JogFactorImage);
    Factor->SetDisabled(Locked);
}

bool TTopoDimensionStyle::SetProperty(TProperty& Prop, bool StateClicked)
{
    // A scale row edited to 50 stores 0.5. Ids that are not the dimension's own fall through to
    // the arrow style, whose answer is returned.
    const std::int32_t Id = Prop.Id();
    if (Id == TopoPropertyId(tpiDimensionJog))
        SetJogLineShow(Prop.AsBoolean());
    else if (Id == TopoPropertyId(tpiDimensionLeaders))
        SetLeadersShow(Prop.AsBoolean());
    else if (Id == TopoPropertyId(tpiDimensionJogPosition))
        SetJogLinePosition(Prop.AsDouble() / 100);
    else if (Id == TopoPropertyId(tpiDimensionJogFactor))
        SetJogLineFactor(Prop.AsDouble() / 100);
    else
        return TTopoArrowStyle::SetProperty(Prop, StateClicked);
    // Reported as handled even when the setter found the value unchanged.
    return true;
}

} // namespace ovl
