/*
 * Finds or makes the twin of a figure, and lets a client's dispatch object serve as a coordinate
 * transformer. Com reuses a twin that is already linked to the figure and otherwise calls the
 * maker that GetComClass chooses. Copies go from CreateCopy to OwningTwin, which chooses the maker
 * by the same rule but gives the twin ownership.
 */
#include "figures/automation/FigureTwin.h"

#include "figures/automation/FigureTwinImpl.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

template class TCFigureImpl<IFigure>;

namespace {

// A client's transformer called by name.
class TDispatchTransformer final : public ICoordinateTransformer {
public:
    explicit TDispatchTransformer(ComPtr<IDispatch> Transformer)
        : FTransformer(std::move(Transformer))
    {
    }

    std::int32_t Transform(double x, double y, double& outX, double& outY) override
    {
        // The arguments stand in call order: the two empty Variants take the out values, which are
        // read back as items 2 and 3 after the call.
        TDispArgs Args{Variant(x), Variant(y), Variant(), Variant()};
        const Variant Status =
            InvokeByName(*FTransformer, "Transform", DISPATCH_METHOD, Args).Value();
        outX = Args[2].AsDouble();
        outY = Args[3].AsDouble();
        // A Transform that returns nothing leaves the status empty; that counts as 0, which is no
        // failure, since failures are negative.
        return Status.IsEmpty() ? 0 : Status.AsInteger();
    }

private:
    ComPtr<IDispatch> FTransformer;
};

ComPtr<IFigure> MakeFigureTwin(TFigure* AFigure, bool Owns)
{
    return ComPtr<IFigure>(CreateComObject<TCFigure>(AFigure, Owns));
}

constexpr const char* SFigureTwinsUnit = "FigureTwins";

// The twin classes as the program keeps them.
struct TFigureTwinClasses {
    TFigureClassMap<TFigureTwinClass> Classes;
};

} // namespace

std::shared_ptr<ICoordinateTransformer> DispatchTransformer(const ComPtr<IDispatch>& Transformer)
{
    // Stopping null here lets TDispatchTransformer dereference its interface without a test.
    if (!Transformer)
        return nullptr;
    return std::make_shared<TDispatchTransformer>(Transformer);
}

ComPtr<IFigure> OwningTwin(std::unique_ptr<TFigure> Figure)
{
    if (!Figure)
        return nullptr;
    // The maker is looked up before release(), because the lookup needs the figure and the
    // unique_ptr still frees it if the lookup throws.
    TFigureTwinClass TwinClass = GetComClass(*Figure);
    return TwinClass(Figure.release(), true);
}

void RegisterFigureTwinClass(TFigureClass FigureClass, TFigureTwinClass TwinClass)
{
    if (TwinClass)
        TProgramUnits::Running<TFigureTwinClasses>(SFigureTwinsUnit)
            .Classes.Register(FigureClass, TwinClass);
}

TFigureTwinClass GetComClass(const TFigure& Figure)
{
    // Where no program runs, no class was registered.
    const auto* Registered = TProgramUnits::FindRunning<TFigureTwinClasses>();
    // The search follows the parent chain, so a derived figure class shares its parent's twin
    // class, unlike figure bases, which are matched exactly.
    const TFigureTwinClass* Found =
        Registered ? Registered->Classes.Find(Figure.ClassType()) : nullptr;
    return Found ? *Found : &MakeFigureTwin;
}

ComPtr<IFigure> Com(TFigure& Figure)
{
    // The twin of the first link is reused when it answers IFigure, so repeated calls give a
    // client the same object. Otherwise a new twin is made that does not own the figure.
    if (TTwinLink* Link = Figure.ComSlot().First()) {
        if (ComPtr<IFigure> Twin = ComPtr<IUnknown>(Link->Twin()).As<IFigure>())
            return Twin;
    }
    return GetComClass(Figure)(&Figure, false);
}

ComPtr<IFigure> CreateCopy(TFigure* AFigure)
{
    if (!AFigure)
        throw Exception(SFigureNotAssigned);
    return OwningTwin(std::unique_ptr<TFigure>(AFigure->Clone(false)));
}

ComPtr<IFigure> CloneAsCom(TFigure& Figure)
{
    return CreateCopy(&Figure);
}

TFigure* FigureOfIntf(const ComPtr<IFigure>& Intf)
{
    // The cast goes to the common base and not to TCFigure, because twins built on a derived
    // interface are other classes and would be missed.
    auto* Twin = dynamic_cast<TFigureTwinBase*>(Intf.get());
    return Twin ? Twin->Figure() : nullptr;
}

void AddFigureTwinsUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SFigureTwinsUnit, [&Program] { Program.Object<TFigureTwinClasses>(); });
}

} // namespace ovl
