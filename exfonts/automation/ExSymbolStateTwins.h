#pragma once
// The automation twins of the states of font items: the name, the figure
// lists and a free copy for every state; the lengths of line types and the
// tile of fills. Changes ask the font's edit lock.

#include "base/automation/AutomationBase.h"
#include "typelibs/fonts/ExSymbolIntf.h"

#include <memory>

namespace ovl {

class ExFontManager;
class TCustomExFontItem;
class TCustomSymbol;
class TLine;
class TPolygon;

/// The members every state twin shares, for a twin of interface I.
template <class I> class TCExSymbolStateImpl : public TAutoImpl<TComAutoObject, I> {
public:
    /// AState of a font that AManager lists; owned (a free copy) when Owns.
    TCExSymbolStateImpl(TCustomSymbol* AState, ExFontManager* AManager, bool Owns = false);
    /// The state, or nullptr once it is gone.
    TCustomSymbol* State() const { return FState.get(); }

    ComResult<std::string> GetDescription() override;
    ComResult<void> SetDescription(const std::string& Value) override;
    ComResult<ComPtr<IExSymbolFigures>> GetFigures() override;
    ComResult<ComPtr<IExSymbolState>> GetClone() override;

protected:
    /// Fn(the state as T) when it exists and the font allows changes.
    template <class T, class F> ComResult<void> Edit(F&& Fn) const;
    /// Fn(the state as T) as a result; Neutral once it is gone.
    template <class T, class R, class F> ComResult<R> Read(R Neutral, F&& Fn) const;

    TTwinRef<TCustomSymbol> FState{*this};
    ExFontManager* FManager;
};

using TCExSymbolState = TCExSymbolStateImpl<IExSymbolState>;
/// The twin of a point symbol's state.
using TCExPointState = TCExSymbolStateImpl<IExPointState>;

/// The twin of a line type's state.
class TCExLineState final : public TCExSymbolStateImpl<IExLineState> {
public:
    using TCExSymbolStateImpl::TCExSymbolStateImpl;
    ComResult<ComPtr<IExSymbolFigures>> GetBeginFigures() override;
    ComResult<ComPtr<IExSymbolFigures>> GetEndFigures() override;
    ComResult<std::int32_t> GetPeriodLength() override;
    ComResult<void> SetPeriodLength(std::int32_t Value) override;
    ComResult<std::int32_t> GetBeginLength() override;
    ComResult<void> SetBeginLength(std::int32_t Value) override;
    ComResult<std::int32_t> GetEndLength() override;
    ComResult<void> SetEndLength(std::int32_t Value) override;
    ComResult<bool> GetAxisLine() override;
    ComResult<void> SetAxisLine(bool Value) override;
    ComResult<std::int32_t> GetEmptyLength() override;
    ComResult<void> SetEmptyLength(std::int32_t Value) override;
};

/// The twin of a fill's state.
class TCExPolygonState final : public TCExSymbolStateImpl<IExPolygonState> {
public:
    using TCExSymbolStateImpl::TCExSymbolStateImpl;
    ComResult<std::int32_t> GetXPeriod() override;
    ComResult<void> SetXPeriod(std::int32_t Value) override;
    ComResult<std::int32_t> GetYPeriod() override;
    ComResult<void> SetYPeriod(std::int32_t Value) override;
    ComResult<std::int32_t> GetDX() override;
    ComResult<void> SetDX(std::int32_t Value) override;
    ComResult<bool> GetFixBkColor() override;
    ComResult<void> SetFixBkColor(bool Value) override;
    ComResult<std::int32_t> GetBkColor() override;
    ComResult<void> SetBkColor(std::int32_t Value) override;
};

/// The font type (1, 2 or 4) whose states are of State's class.
std::int32_t StateFontType(const TCustomSymbol& State);
/// A copy of State through its record, owned by Owner (null: free).
std::unique_ptr<TCustomSymbol> CopyStateFor(TCustomSymbol& State, TCustomExFontItem* Owner);
/// The state behind Twin when it is a state twin of this system with a live
/// state; null for any other object (or none).
TCustomSymbol* ExSymbolStateOf(const ComPtr<IExSymbolState>& Twin);

/// The state's own twin (of the interface of its class), made on the first
/// request.
ComPtr<IExSymbolState> Com(TCustomSymbol& State, ExFontManager* Manager);
/// A twin that owns State, a free copy.
ComPtr<IExSymbolState> OwningCom(std::unique_ptr<TCustomSymbol> State, ExFontManager* Manager);

} // namespace ovl
