/*
 * Binds figure classes to companion classes and gives the base companion its neutral answers. A
 * lookup runs from FindFigureGuiClass to the running program's registry, whose class map climbs
 * the figure class's parents; a miss ends at the TFigureGui descriptor. The registry belongs to
 * the unit that AddFigureGuisUnit adds, so that unit has to run before anything is registered or
 * looked up.
 */
#include "figures/FigureGui.h"

#include "figures/Figure.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

const TFigureGuiClassInfo& TFigureGui::StaticClass()
{
    // Built on the first call and kept for the life of the program; comparing descriptors by
    // identity relies on this single object.
    static const TFigureGuiClassInfo Info(
        "TFigureGui", [](TFigure& AFigure) { return std::make_unique<TFigureGui>(AFigure); },
        sizeof(TFigureGui));
    return Info;
}

void TFigureGui::GetProperties(TProperties&, bool) {}

void TFigureGui::SetProperty(TProperty&, bool) {}

void TFigureGui::GetFigureProperties(IContainer*, TProperties&, TGetPropertiesOptions) {}

bool TFigureGui::SetFigureProperty(IContainer*, TProperty&)
{
    return false;
}

void TFigureGui::FlashFigureProperty(IContainer*, TProperty&) {}

int TFigureGui::GetVerbCount()
{
    return 0;
}

TMenuVerb TFigureGui::GetVerb(int, const TModelPoint&, TCoordinateTransformator*)
{
    return TMenuVerb{};
}

void TFigureGui::ExecuteVerb(int, const TModelPoint&, TCoordinateTransformator*) {}

void TFigureGui::BeginUpdate(const TUndoCaption& UndoCaption)
{
    FFigure.BeginUpdate(UndoCaption);
}

void TFigureGui::EndUpdate()
{
    FFigure.EndUpdate();
}

void TFigureGui::RollbackAfterUpdated()
{
    FFigure.RollbackAfterUpdated();
}

void TFigureGuiRegistry::Register(TFigureClass FigureClass, TFigureGuiClass FigureGuiClass)
{
    // A stored null would be found by Find and returned in place of the TFigureGui fallback. A
    // null figure class is dropped by the map itself.
    if (FigureGuiClass)
        FClasses.Register(FigureClass, FigureGuiClass);
}

TFigureGuiClass TFigureGuiRegistry::Find(TFigureClass FigureClass) const
{
    const TFigureGuiClass* Found = FClasses.Find(FigureClass);
    return Found ? *Found : &TFigureGui::StaticClass();
}

namespace {

constexpr const char* SFigureGuisUnit = "FigureGuis";

} // namespace

TFigureGuiRegistry& FigureGuiRegistry()
{
    return TProgramUnits::Running<TFigureGuiRegistry>(SFigureGuisUnit);
}

void RegisterFigureGui(TFigureClass FigureClass, TFigureGuiClass FigureGuiClass)
{
    FigureGuiRegistry().Register(FigureClass, FigureGuiClass);
}

TFigureGuiClass FindFigureGuiClass(TFigureClass FigureClass)
{
    return FigureGuiRegistry().Find(FigureClass);
}

void AddFigureGuisUnit(TProgramUnits& Program)
{
    // Program is captured by reference, so it must still exist when the unit starts.
    Program.List().AddUnit(SFigureGuisUnit, [&Program] { Program.Object<TFigureGuiRegistry>(); });
}

} // namespace ovl
