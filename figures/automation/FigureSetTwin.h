#pragma once
// The automation twins of figure sets and figure bases.

#include "base/automation/AutomationBase.h"
#include "typelibs/figures/FigureSetIntf.h"

#include <memory>
#include <typeinfo>

namespace ovl {

class TFigureBase;
class TFigureSet;
class TProgramUnits;

/// IFigureSet over a figure set that it never owns. Once the set is gone
/// every member answers a neutral value and changes nothing.
class TCFigureSet : public TAutoImpl<TComAutoObject, IFigureSet> {
public:
    /// AFigureSet may be nullptr (the twin stays neutral).
    explicit TCFigureSet(TFigureSet* AFigureSet = nullptr);
    /// The set, or nullptr once it is gone.
    TFigureSet* FigureSet() const { return FFigureSet.get(); }

    ComResult<ComPtr<IFigureBase>> GetFigureBase() override;
    ComResult<std::int32_t> GetCount() override;
    ComResult<ComPtr<IFigure>> GetItem(std::int32_t Index) override;
    ComResult<ComPtr<IModelRect>> GetBounds() override;
    ComResult<bool> GetVisible() override;
    ComResult<void> SetVisible(bool Value) override;
    ComResult<std::string> GetCaption() override;
    ComResult<std::string> GetFigureName() override;

private:
    TTwinRef<TFigureSet> FFigureSet{*this};
};

/// The members of IFigureBase over a figure base, for a twin whose interface
/// TIntf is IFigureBase or derives from it. Made around a base with Link it
/// does not own it; made around a base without Link it owns it; made
/// without a base (by a client) it creates one of TwinObjectClass in
/// Initialize and owns it. Once the base is gone every member answers a
/// neutral value.
template <class TIntf> class TCFigureBaseImpl : public TAutoImpl<TComAutoObject, TIntf> {
public:
    /// Makes the base a twin made without one creates.
    using TFigureBaseFactory = std::unique_ptr<TFigureBase> (*)();

    explicit TCFigureBaseImpl(TFigureBase* AFigureBase = nullptr, bool Link = true);
    /// A twin made without a base creates one and owns it.
    void Initialize() override;
    /// The base a twin made without one creates (a bare base without owner).
    virtual TFigureBaseFactory TwinObjectClass() const;
    /// The base, or nullptr once it is gone.
    TFigureBase* FigureBase() const { return FFigureBase.get(); }

    ComResult<std::int32_t> GetFigureSetCount() override;
    ComResult<ComPtr<IDispatch>> GetFigureSet(std::int32_t Index) override;
    ComResult<ComPtr<IModelRect>> GetBounds() override;
    ComResult<bool> GetModified() override;
    ComResult<void> SetModified(bool Value) override;
    ComResult<std::string> GetCaption() override;

private:
    TTwinRef<TFigureBase> FFigureBase{*this};
};

extern template class TCFigureBaseImpl<IFigureBase>;

/// The twin of figure bases whose class has no twin of its own.
using TCFigureBase = TCFigureBaseImpl<IFigureBase>;

/// Makes the twin of a figure base of one class (linked, not owning).
using TFigureBaseTwinClass = ComPtr<IFigureBase> (*)(TFigureBase& FigureBase);

/// Registers the twin class of the figure bases whose dynamic type is
/// BaseClass exactly, in the running program (GUI thread only). Raises
/// EUnitNotStarted when no program has the "FigureBaseTwins" unit.
void RegisterFigureBaseTwinClass(const std::type_info& BaseClass, TFigureBaseTwinClass TwinClass);
/// Adds the unit "FigureBaseTwins", which gives the program its registry of
/// figure base twin classes; the units that register them come after it.
void AddFigureBaseTwinsUnit(TProgramUnits& Program);

/// The set's own twin, made on the first request; the set does not own it.
ComPtr<IFigureSet> Com(TFigureSet& FigureSet);
/// The base's own twin, made (linked) on the first request: of the twin
/// class registered for the base's class, else a TCFigureBase.
ComPtr<IFigureBase> Com(TFigureBase& FigureBase);
/// The set behind a set twin of this system; nullptr for anything else.
TFigureSet* FigureSetOfIntf(const ComPtr<IDispatch>& Intf);

} // namespace ovl
