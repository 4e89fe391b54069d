/*
 * Gives figure sets and figure bases their automation side and picks the twin class for a base. A
 * call on a set twin goes through its TTwinRef, which hands the live set to a lambda or gives the
 * neutral answer. Com for a base looks in the running program's registry first and falls back to
 * TCFigureBase. The registry belongs to a program unit, so AddFigureBaseTwinsUnit has to come
 * before any RegisterFigureBaseTwinClass that stores a class.
 */
#include "figures/automation/FigureSetTwin.h"

#include "figures/FigureBase.h"
#include "figures/FigureSet.h"
#include "figures/FigureView.h"
#include "figures/automation/FigureSetTwinImpl.h"
#include "figures/automation/FigureTwin.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/ProgramUnits.h"

#include <typeindex>
#include <unordered_map>

namespace ovl {

// Each member forwards to its object; the first argument of Call is the
// answer without one.

// -- TCFigureSet ---------------------------------------------------------------------

TCFigureSet::TCFigureSet(TFigureSet* AFigureSet)
{
    // False means that the twin does not own the set, so letting go of the twin leaves the set
    // alive.
    FFigureSet.Attach(AFigureSet, false);
}

ComResult<ComPtr<IFigureBase>> TCFigureSet::GetFigureBase()
{
    return FFigureSet.Call(ComPtr<IFigureBase>(), [](auto& s) {
        // A set without a base gives a null interface, the same answer as a set that is gone.
        return s.FigureBase() ? Com(*s.FigureBase()) : ComPtr<IFigureBase>();
    });
}

ComResult<std::int32_t> TCFigureSet::GetCount()
{
    return FFigureSet.Call(0, [](auto& s) { return s.Count(); });
}

ComResult<ComPtr<IFigure>> TCFigureSet::GetItem(std::int32_t Index)
{
    return FFigureSet.Call(ComPtr<IFigure>(), [&](auto& s) { return Com(*s.GetItem(Index)); });
}

ComResult<ComPtr<IModelRect>> TCFigureSet::GetBounds()
{
    return FFigureSet.Call(ComPtr<IModelRect>(),
                           [](auto& s) { return MakeModelRectIntf(s.SpatialIndex().Bounds()); });
}

ComResult<bool> TCFigureSet::GetVisible()
{
    return FFigureSet.Call(false, [](auto& s) { return s.Visible(); });
}

ComResult<void> TCFigureSet::SetVisible(bool Value)
{
    return FFigureSet.Do([&](auto& s) { s.SetVisible(Value); });
}

ComResult<std::string> TCFigureSet::GetCaption()
{
    return FFigureSet.Call(std::string(), [](auto& s) { return s.Caption(); });
}

ComResult<std::string> TCFigureSet::GetFigureName()
{
    return FFigureSet.Call(std::string(), [](auto& s) { return s.FigureName(); });
}

// -- TCFigureBase ----------------------------------------------------------------------

template class TCFigureBaseImpl<IFigureBase>;

namespace {

constexpr const char* SFigureBaseTwinsUnit = "FigureBaseTwins";

// The twin classes of figure bases as the program keeps them.
struct TFigureBaseTwinClasses {
    std::unordered_map<std::type_index, TFigureBaseTwinClass> Classes;
};

} // namespace

void RegisterFigureBaseTwinClass(const std::type_info& BaseClass, TFigureBaseTwinClass TwinClass)
{
    // A null twin class is dropped before the registry is asked for, so that case needs no running
    // program. Registering the same base class again replaces the earlier entry.
    if (TwinClass)
        TProgramUnits::Running<TFigureBaseTwinClasses>(SFigureBaseTwinsUnit)
            .Classes[std::type_index(BaseClass)] = TwinClass;
}

// -- Twins of objects ---------------------------------------------------------------------

ComPtr<IFigureSet> Com(TFigureSet& FigureSet)
{
    return TwinOf<TCFigureSet, IFigureSet>(FigureSet);
}

ComPtr<IFigureBase> Com(TFigureBase& FigureBase)
{
    // Where no program runs, no class was registered.
    if (const auto* Registered = TProgramUnits::FindRunning<TFigureBaseTwinClasses>()) {
        // typeid of the reference gives the dynamic type and the map compares it for equality. A
        // class derived from a registered one is therefore not found and gets TCFigureBase, unless
        // it is registered itself.
        const auto Found = Registered->Classes.find(std::type_index(typeid(FigureBase)));
        if (Found != Registered->Classes.end())
            return Found->second(FigureBase);
    }
    return TwinOf<TCFigureBase, IFigureBase>(FigureBase);
}

TFigureSet* FigureSetOfIntf(const ComPtr<IDispatch>& Intf)
{
    // The cast gives nullptr for a null interface as well as for an object of another class, so
    // callers may pass either.
    auto* Twin = dynamic_cast<TCFigureSet*>(Intf.get());
    return Twin ? Twin->FigureSet() : nullptr;
}

void AddFigureBaseTwinsUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SFigureBaseTwinsUnit,
                           [&Program] { Program.Object<TFigureBaseTwinClasses>(); });
}

} // namespace ovl
