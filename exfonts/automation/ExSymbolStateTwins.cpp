/*
 * Wraps the states of font items in COM objects whose class follows the dynamic type of the state.
 * Getters go through Read, which supplies a neutral value once the state is gone; setters go
 * through Edit, which first asks the font's lock. Com reuses the twin already linked to a state or
 * makes one that does not own it, while OwningCom makes one that does. CopyStateFor clones a state
 * by writing its record and reading it back, and GetClone is built on it.
 */
#include "exfonts/automation/ExSymbolStateTwins.h"

#include "exfonts/automation/ExSymbolFiguresTwin.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "platform/io/MemoryStream.h"

namespace ovl {

namespace {

// The font type whose states are of State's class.
std::int32_t FontTypeOf(const TCustomSymbol& State)
{
    // Whatever is neither a TSymbol nor a TLine counts as a fill, so a further state class would
    // need its own test here.
    if (dynamic_cast<const TSymbol*>(&State))
        return ExFontTypeSymbols;
    if (dynamic_cast<const TLine*>(&State))
        return ExFontTypeLines;
    return ExFontTypeFills;
}

// The first figure list of a state: a line's period figures.
TFigures& FirstFigures(TCustomSymbol& State)
{
    if (auto* Line = dynamic_cast<TLine*>(&State))
        return Line->PeriodFigures();
    if (auto* Fill = dynamic_cast<TPolygon*>(&State))
        return Fill->Figures();
    // This cast is unchecked: a state that is neither a line nor a fill must be a TSymbol.
    return static_cast<TSymbol&>(State).Figures();
}

// Null has two causes here: Twin is of another class than TTwin, or it is a TTwin whose state is
// gone.
template <class TTwin> TCustomSymbol* StateOfTwin(IExSymbolState* Twin)
{
    auto* Impl = dynamic_cast<TTwin*>(Twin);
    return Impl ? Impl->State() : nullptr;
}

template <class TTwin>
ComPtr<IExSymbolState> MakeTwin(TCustomSymbol* State, ExFontManager* Manager, bool Owns)
{
    return ComPtr<IExSymbolState>(CreateComObject<TTwin>(State, Manager, Owns));
}

ComPtr<IExSymbolState> NewTwin(TCustomSymbol& State, ExFontManager* Manager, bool Owns)
{
    // Choosing the class by the state's own type gives the client the matching interface: a TLine
    // becomes a TCExLineState, whose lengths can then be read.
    switch (FontTypeOf(State)) {
    case ExFontTypeSymbols:
        return MakeTwin<TCExPointState>(&State, Manager, Owns);
    case ExFontTypeLines:
        return MakeTwin<TCExLineState>(&State, Manager, Owns);
    default:
        return MakeTwin<TCExPolygonState>(&State, Manager, Owns);
    }
}

} // namespace

template <class I>
TCExSymbolStateImpl<I>::TCExSymbolStateImpl(TCustomSymbol* AState, ExFontManager* AManager,
                                            bool Owns)
    : FManager(AManager)
{
    FState.Attach(AState, Owns);
}

template <class I>
template <class T, class F>
ComResult<void> TCExSymbolStateImpl<I>::Edit(F&& Fn) const
{
    // Without a manager, or when the font refuses, Fn is skipped and no error is raised here, so
    // the state keeps its old value. The cast makes the call resolve to the const check of
    // TCustomSymbol whatever T is.
    return FState.template DoAs<T>([&](T& State) {
        if (FManager && static_cast<const TCustomSymbol&>(State).CheckCanModify(*FManager))
            Fn(State);
    });
}

template <class I>
template <class T, class R, class F>
ComResult<R> TCExSymbolStateImpl<I>::Read(R Neutral, F&& Fn) const
{
    // Reading does not ask the lock, so the states of a locked font stay readable.
    return FState.template CallAs<T>(Neutral, std::forward<F>(Fn));
}

template <class I> ComResult<std::string> TCExSymbolStateImpl<I>::GetDescription()
{
    return Read<TCustomSymbol>(std::string(),
                               [](TCustomSymbol& s) { return s.StateDescription(); });
}

template <class I> ComResult<void> TCExSymbolStateImpl<I>::SetDescription(const std::string& Value)
{
    return Edit<TCustomSymbol>([&](TCustomSymbol& s) { s.SetStateDescription(Value); });
}

template <class I> ComResult<ComPtr<IExSymbolFigures>> TCExSymbolStateImpl<I>::GetFigures()
{
    // FManager goes along because the figure twins need it to ask the lock before their own
    // changes.
    return Read<TCustomSymbol>(ComPtr<IExSymbolFigures>(),
                               [&](TCustomSymbol& s) { return Com(FirstFigures(s), FManager); });
}

template <class I> ComResult<ComPtr<IExSymbolState>> TCExSymbolStateImpl<I>::GetClone()
{
    return Read<TCustomSymbol>(ComPtr<IExSymbolState>(), [&](TCustomSymbol& s) {
        // The null owner leaves the copy outside any item, and the new twin owns it, so changes to
        // the clone do not reach the original.
        return OwningCom(CopyStateFor(s, nullptr), FManager);
    });
}

// The member definitions live in this source file, so other units can link only to the interfaces
// instantiated here; a twin over another interface needs a line of its own.
template class TCExSymbolStateImpl<IExSymbolState>;
template class TCExSymbolStateImpl<IExPointState>;
template class TCExSymbolStateImpl<IExLineState>;
template class TCExSymbolStateImpl<IExPolygonState>;

// ---- line types

ComResult<ComPtr<IExSymbolFigures>> TCExLineState::GetBeginFigures()
{
    // GetFigures already returns a line's period figures, so only the begin and end lists need
    // members of their own.
    return Read<TLine>(ComPtr<IExSymbolFigures>(),
                       [&](TLine& s) { return Com(s.BeginFigures(), FManager); });
}

ComResult<ComPtr<IExSymbolFigures>> TCExLineState::GetEndFigures()
{
    return Read<TLine>(ComPtr<IExSymbolFigures>(),
                       [&](TLine& s) { return Com(s.EndFigures(), FManager); });
}

ComResult<std::int32_t> TCExLineState::GetPeriodLength()
{
    return Read<TLine>(std::int32_t{0}, [](TLine& s) { return std::int32_t(s.PeriodLength()); });
}

ComResult<void> TCExLineState::SetPeriodLength(std::int32_t Value)
{
    // The cast keeps the low 16 bits, so values from -32768 to 32767 arrive unchanged. The other
    // lengths below, and the periods and DX of fills, are passed on the same way.
    return Edit<TLine>([&](TLine& s) { s.SetPeriodLength(static_cast<std::int16_t>(Value)); });
}

ComResult<std::int32_t> TCExLineState::GetBeginLength()
{
    return Read<TLine>(std::int32_t{0}, [](TLine& s) { return std::int32_t(s.BeginLength()); });
}

ComResult<void> TCExLineState::SetBeginLength(std::int32_t Value)
{
    return Edit<TLine>([&](TLine& s) { s.SetBeginLength(static_cast<std::int16_t>(Value)); });
}

ComResult<std::int32_t> TCExLineState::GetEndLength()
{
    return Read<TLine>(std::int32_t{0}, [](TLine& s) { return std::int32_t(s.EndLength()); });
}

ComResult<void> TCExLineState::SetEndLength(std::int32_t Value)
{
    return Edit<TLine>([&](TLine& s) { s.SetEndLength(static_cast<std::int16_t>(Value)); });
}

ComResult<bool> TCExLineState::GetAxisLine()
{
    return Read<TLine>(false, [](TLine& s) { return s.Os_line(); });
}

ComResult<void> TCExLineState::SetAxisLine(bool Value)
{
    return Edit<TLine>([&](TLine& s) { s.SetOs_line(Value); });
}

ComResult<std::int32_t> TCExLineState::GetEmptyLength()
{
    return Read<TLine>(std::int32_t{0}, [](TLine& s) { return std::int32_t(s.EmptyDlin()); });
}

ComResult<void> TCExLineState::SetEmptyLength(std::int32_t Value)
{
    return Edit<TLine>([&](TLine& s) { s.SetEmptyDlin(static_cast<std::int16_t>(Value)); });
}

// ---- fills

ComResult<std::int32_t> TCExPolygonState::GetXPeriod()
{
    return Read<TPolygon>(std::int32_t{0}, [](TPolygon& s) { return std::int32_t(s.XPeriod()); });
}

ComResult<void> TCExPolygonState::SetXPeriod(std::int32_t Value)
{
    return Edit<TPolygon>([&](TPolygon& s) { s.SetXPeriod(static_cast<std::int16_t>(Value)); });
}

ComResult<std::int32_t> TCExPolygonState::GetYPeriod()
{
    return Read<TPolygon>(std::int32_t{0}, [](TPolygon& s) { return std::int32_t(s.YPeriod()); });
}

ComResult<void> TCExPolygonState::SetYPeriod(std::int32_t Value)
{
    return Edit<TPolygon>([&](TPolygon& s) { s.SetYPeriod(static_cast<std::int16_t>(Value)); });
}

ComResult<std::int32_t> TCExPolygonState::GetDX()
{
    return Read<TPolygon>(std::int32_t{0}, [](TPolygon& s) { return std::int32_t(s.DX()); });
}

ComResult<void> TCExPolygonState::SetDX(std::int32_t Value)
{
    return Edit<TPolygon>([&](TPolygon& s) { s.SetDX(static_cast<std::int16_t>(Value)); });
}

ComResult<bool> TCExPolygonState::GetFixBkColor()
{
    return Read<TPolygon>(false, [](TPolygon& s) { return s.FixBkColor(); });
}

ComResult<void> TCExPolygonState::SetFixBkColor(bool Value)
{
    return Edit<TPolygon>([&](TPolygon& s) { s.SetFixBkColor(Value); });
}

ComResult<std::int32_t> TCExPolygonState::GetBkColor()
{
    // A twin without its state reports white rather than 0, which as a colour would be black.
    return Read<TPolygon>(std::int32_t{clWhite}, [](TPolygon& s) { return s.BkColor(); });
}

ComResult<void> TCExPolygonState::SetBkColor(std::int32_t Value)
{
    // A colour does not fit in 16 bits, so unlike the periods it is passed on without narrowing.
    return Edit<TPolygon>([&](TPolygon& s) { s.SetBkColor(Value); });
}

std::int32_t StateFontType(const TCustomSymbol& State)
{
    return FontTypeOf(State);
}

std::unique_ptr<TCustomSymbol> CopyStateFor(TCustomSymbol& State, TCustomExFontItem* Owner)
{
    TBytesStream Record;
    State.SaveToStream(Record);
    // Saving leaves the position at the end of the record; without the rewind the load would find
    // nothing to read.
    Record.SetPosition(0);
    // The record carries no hint of its class to this call, so the font type is derived from
    // State; the version must be the one SaveToStream writes.
    return LoadStateFromStream(Owner, Record, CurrentItemVersion, FontTypeOf(State));
}

TCustomSymbol* ExSymbolStateOf(const ComPtr<IExSymbolState>& Twin)
{
    IExSymbolState* Raw = Twin.get();
    if (!Raw)
        return nullptr;
    // The twin classes share no base that exposes State(), so each is tried in turn. A twin whose
    // state is gone fails its own test and then the others, ending in null.
    if (TCustomSymbol* State = StateOfTwin<TCExSymbolState>(Raw))
        return State;
    if (TCustomSymbol* State = StateOfTwin<TCExPointState>(Raw))
        return State;
    if (TCustomSymbol* State = StateOfTwin<TCExLineState>(Raw))
        return State;
    return StateOfTwin<TCExPolygonState>(Raw);
}

ComPtr<IExSymbolState> Com(TCustomSymbol& State, ExFontManager* Manager)
{
    // Looking for a linked twin first keeps one COM object per state across repeated requests; a
    // link whose twin lacks the interface is passed over.
    if (TTwinLink* Link = State.ComSlot().First())
        if (ComPtr<IExSymbolState> Twin = ComPtr<IUnknown>(Link->Twin()).As<IExSymbolState>())
            return Twin;
    return NewTwin(State, Manager, false);
}

ComPtr<IExSymbolState> OwningCom(std::unique_ptr<TCustomSymbol> State, ExFontManager* Manager)
{
    TCustomSymbol& Copy = *State;
    // State is released only after the twin exists: if creation throws, the unique_ptr still holds
    // the copy.
    ComPtr<IExSymbolState> Twin = NewTwin(Copy, Manager, true);
    static_cast<void>(State.release()); // the twin owns it now
    return Twin;
}

} // namespace ovl
