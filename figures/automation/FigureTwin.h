#pragma once
// The automation twin of a figure. Figure classes with twins of their own
// build them on TCFigureImpl with their own interface (derived from
// IFigure) and register them for their figure class; every other figure
// gets a TCFigure.

#include "base/automation/AutomationBase.h"
#include "figures/FigureClass.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

class TFigure;
class TProgramUnits;

/// Message: a copy twin of no figure.
inline constexpr const char* SFigureNotAssigned = "Фигура не задана";
/// Delete asked of a free figure that the program, not the twin, holds.
inline constexpr const char* SFigureNotDeletable =
    "Фигура не входит в набор и принадлежит программе: удалить её нельзя";

/// What every figure twin answers about its figure, whatever its interface.
class TFigureTwinBase {
public:
    /// The figure, or nullptr once it is gone.
    virtual TFigure* Figure() const = 0;

protected:
    ~TFigureTwinBase() = default;
};

/// The members of IFigure over a figure, for a twin whose default interface
/// TIntf is IFigure or derives from it. Made around a figure (linked) it does
/// not own it; made without one it creates a figure of TwinObjectClass in
/// Initialize and owns it; a copy twin owns its copy. Once the figure is
/// gone every member answers a neutral value and changes nothing.
template <class TIntf>
class TCFigureImpl : public TAutoImpl<TComAutoObject, TIntf>, public TFigureTwinBase {
public:
    /// Links to AFigure (may be nullptr); owns it when Owns.
    explicit TCFigureImpl(TFigure* AFigure = nullptr, bool Owns = false);
    /// A twin made without a figure creates one of TwinObjectClass, when it
    /// names a class that can be made, and owns it.
    void Initialize() override;
    /// The class a twin made without a figure creates (base: none).
    virtual TFigureClass TwinObjectClass() const { return nullptr; }

    TFigure* Figure() const override { return FFigure.get(); }
    /// True while the twin refers to a figure it does not own.
    bool Link() const { return FFigure.get() && !FFigure.Owns(); }

    ComResult<ComPtr<IDispatch>> GetFigureSet() override;
    ComResult<std::int32_t> GetIndex() override;
    ComResult<bool> GetSelected() override;
    ComResult<void> SetSelected(bool Value) override;
    ComResult<bool> GetReadOnly() override;
    ComResult<void> SetReadOnly(bool Value) override;
    ComResult<bool> GetVisible() override;
    ComResult<void> SetVisible(bool Value) override;
    ComResult<std::int32_t> GetTag() override;
    ComResult<void> SetTag(std::int32_t Value) override;
    ComResult<std::string> GetCaption() override;
    ComResult<ComPtr<IModelRect>> GetBounds() override;
    ComResult<double> DistanceTo(double X, double Y, double InsideDistance) override;
    ComResult<void> TransformByTransformer(const ComPtr<IDispatch>& Transformer) override;
    ComResult<void> TransformCoordinates(double A, double B, double C, double D, double E,
                                         double F) override;
    ComResult<void> MoveDelta(double Dx, double Dy) override;
    ComResult<std::int32_t> GetAdjustPointCount() override;
    ComResult<std::int32_t> GetAdjustPointCursor(std::int32_t Index, std::int32_t& Cursor) override;
    ComResult<std::int32_t> GetAdjustPointKind(std::int32_t Index) override;
    ComResult<ComPtr<IModelPoint>> GetAdjustPoint(std::int32_t Index) override;
    ComResult<void> MoveAdjustPointTo(std::int32_t Index, double X, double Y) override;
    ComResult<std::int32_t> GetContactCount() override;
    ComResult<ComPtr<IModelPoint>> GetContactPos(std::int32_t Index) override;
    ComResult<void> Assign(const ComPtr<IFigure>& Source) override;
    ComResult<ComPtr<IFigure>> Clone(bool AddToFigures) override;
    ComResult<ComPtr<IFigure>> CloneEmpty(const ComPtr<IDispatch>& NewOwner) override;
    ComResult<void> Delete() override;
    ComResult<Variant> RememberState() override;
    ComResult<void> RestoreState(const Variant& State) override;
    ComResult<void> BeginUpdate(const std::string& Caption) override;
    ComResult<void> RollbackAfterUpdated() override;
    ComResult<void> EndUpdate() override;
    ComResult<bool> GetIsUpdating() override;

protected:
    TTwinRef<TFigure> FFigure{*this};
};

extern template class TCFigureImpl<IFigure>;

/// The twin of figures whose class has no twin of its own.
using TCFigure = TCFigureImpl<IFigure>;

/// Makes a twin of AFigure (owning it when Owns) of one twin class.
using TFigureTwinClass = ComPtr<IFigure> (*)(TFigure* AFigure, bool Owns);

/// Registers the twin class of a figure class in the running program (GUI
/// thread only); nothing for a null class or twin class. Raises
/// EUnitNotStarted when no program has the "FigureTwins" unit.
void RegisterFigureTwinClass(TFigureClass FigureClass, TFigureTwinClass TwinClass);
/// The twin class of Figure's class: the one the running program registered
/// for the nearest class on its parent chain; TCFigure when none is.
TFigureTwinClass GetComClass(const TFigure& Figure);
/// Adds the unit "FigureTwins", which gives the program its registry of
/// figure twin classes; the units that register twin classes come after it.
void AddFigureTwinsUnit(TProgramUnits& Program);

/// The figure's own twin, made (linked, not owning) on the first request.
ComPtr<IFigure> Com(TFigure& Figure);
/// A twin that owns a free copy of AFigure; Exception SFigureNotAssigned for
/// nullptr.
ComPtr<IFigure> CreateCopy(TFigure* AFigure);
/// CreateCopy of Figure.
ComPtr<IFigure> CloneAsCom(TFigure& Figure);
/// The figure behind a figure twin of this system; nullptr for anything
/// else (and once the figure is gone).
TFigure* FigureOfIntf(const ComPtr<IFigure>& Intf);

} // namespace ovl
