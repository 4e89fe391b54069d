#pragma once
// The automation twin of a triangulation.

#include "base/automation/AutomationBase.h"
#include "typelibs/TriangulationIntf.h"

namespace ovl {

class TTriangulation;

/// ITriangulation over a triangulation. Made around one with Link it does
/// not own it; without Link it owns it; made without one (by a client) it
/// creates an empty triangulation in Initialize and owns it. Once the
/// triangulation is gone every member answers a neutral value.
class TCTriangulation : public TAutoImpl<TComAutoObject, ITriangulation> {
public:
    explicit TCTriangulation(TTriangulation* ATriangulation = nullptr, bool Link = true);
    /// A twin made without a triangulation creates one and owns it.
    void Initialize() override;
    /// The triangulation, or nullptr once it is gone.
    TTriangulation* Triangulation() const { return FTriangulation.get(); }

    ComResult<std::int32_t> GetFigureSetCount() override;
    ComResult<ComPtr<IDispatch>> GetFigureSet(std::int32_t Index) override;
    ComResult<ComPtr<IModelRect>> GetBounds() override;
    ComResult<bool> GetModified() override;
    ComResult<void> SetModified(bool Value) override;
    ComResult<std::string> GetCaption() override;

private:
    TTwinRef<TTriangulation> FTriangulation{*this};
};

/// The triangulation's own twin, made (linked) on the first request.
ComPtr<ITriangulation> GetCom(TTriangulation& Triangulation);

} // namespace ovl
