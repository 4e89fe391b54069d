#include "triangulation/automation/TriangulationTwin.h"

#include "geometry/automation/ValueWrappers.h"
#include "model/FigureSet.h"
#include "model/automation/FigureSetTwin.h"
#include "triangulation/Triangulation.h"

namespace ovl {

TCTriangulation::TCTriangulation(TTriangulation* ATriangulation, bool Link)
{
    FTriangulation.Attach(ATriangulation, !Link);
}

void TCTriangulation::Initialize()
{
    TComAutoObject::Initialize();
    if (!FTriangulation.get())
        FTriangulation.Attach(new TTriangulation(nullptr), true);
}

ComResult<std::int32_t> TCTriangulation::GetFigureSetCount()
{
    return FTriangulation.Call(0, [](auto& t) { return t.FigureSetCount(); });
}

ComResult<ComPtr<IDispatch>> TCTriangulation::GetFigureSet(std::int32_t Index)
{
    return FTriangulation.Call(ComPtr<IDispatch>(), [&](auto& t) {
        TFigureSet* Set = t.GetFigureSet(Index);
        return Set ? ComPtr<IDispatch>(Com(*Set)) : ComPtr<IDispatch>();
    });
}

ComResult<ComPtr<IModelRect>> TCTriangulation::GetBounds()
{
    return FTriangulation.Call(ComPtr<IModelRect>(),
                               [](auto& t) { return MakeModelRectIntf(t.Bounds()); });
}

ComResult<bool> TCTriangulation::GetModified()
{
    return FTriangulation.Call(false, [](auto& t) { return t.Modified(); });
}

ComResult<void> TCTriangulation::SetModified(bool Value)
{
    return FTriangulation.Do([&](auto& t) { t.TFigureBase::SetModified(Value); });
}

ComResult<std::string> TCTriangulation::GetCaption()
{
    return FTriangulation.Call(std::string(), [](auto& t) { return t.Caption(); });
}

ComPtr<ITriangulation> GetCom(TTriangulation& Triangulation)
{
    return TwinOf<TCTriangulation, ITriangulation>(Triangulation);
}

} // namespace ovl
