#pragma once
// The automation twins of a triangulation's elements: TCTrnFigureImpl answers
// ITrnFigure for every element, TCTrnNode, TCTrnRib and TCTrnTriangle the
// built model's elements. A twin is made only by its element's Com (it never
// creates an element); once the element is gone it answers neutral values.

#include "figures/automation/FigureTwin.h"
#include "typelibs/figures/TriangulationIntf.h"

#include <functional>

namespace ovl {

class TStartupList;
class TTrnFigure;

/// Message of the reserved triangle members, which compute nothing.
inline constexpr const char* STrnReservedOperation = "Операция зарезервирована и не выполняется";
/// Message of a slope mode outside TSlopeMode.
inline constexpr const char* STrnBadSlopeMode = "Недопустимый режим измерения уклона";

/// The members of ITrnFigure over an element, for a twin whose interface
/// TIntf is ITrnFigure or derives from it.
template <class TIntf> class TCTrnFigureImpl : public TCFigureImpl<TIntf> {
public:
    using TCFigureImpl<TIntf>::TCFigureImpl;

    /// The element; nullptr once it is gone.
    TTrnFigure* Element() const;

    ComResult<std::int32_t> GetElementKind() override;
    ComResult<ComPtr<ITriangulation>> GetTriangulation() override;

protected:
    /// Fn(element as TFig) as an automation result; Neutral once it is gone.
    template <class TFig, class R, class F> ComResult<R> On(R Neutral, F&& Fn) const
    {
        return SafeCall([&]() -> R {
            auto* Element = static_cast<TFig*>(this->Figure());
            return Element ? R(Fn(*Element)) : std::move(Neutral);
        });
    }
    /// Fn(element as TFig); nothing once it is gone.
    template <class TFig, class F> ComResult<void> With(F&& Fn) const
    {
        return SafeCall([&] {
            if (auto* Element = static_cast<TFig*>(this->Figure()))
                Fn(*Element);
        });
    }
    /// The change event of a point object handed out: Store(element as
    /// TFig, new value) while the element lives; the event keeps the twin.
    template <class TFig, class TValue, class F>
    std::function<void(const TValue& Value, void* Data)> WriteBack(F Store)
    {
        ComPtr<IUnknown> Keep(this->Unknown());
        return [this, Keep, Store](const TValue& Value, void*) {
            With<TFig>([&](TFig& Element) { Store(Element, Value); }).Check();
        };
    }
};

extern template class TCTrnFigureImpl<ITrnFigure>;
extern template class TCTrnFigureImpl<ITrnNode>;
extern template class TCTrnFigureImpl<ITrnRib>;
extern template class TCTrnFigureImpl<ITrnTriangle>;
extern template class TCTrnFigureImpl<ITrnSource>;
extern template class TCTrnFigureImpl<ITrnBreak>;
extern template class TCTrnFigureImpl<ITrnArea>;
extern template class TCTrnFigureImpl<ITrnFlip>;
extern template class TCTrnFigureImpl<ITrnModifier>;

/// The twin of elements whose class has no twin of its own.
using TCTrnFigure = TCTrnFigureImpl<ITrnFigure>;

/// The twin of a model node.
class TCTrnNode : public TCTrnFigureImpl<ITrnNode> {
public:
    using TCTrnFigureImpl<ITrnNode>::TCTrnFigureImpl;

    ComResult<ComPtr<IPoint3D>> GetPosition() override;
    ComResult<ComPtr<ITrnNode>> GetDuplicate() override;
    ComResult<std::int32_t> GetNodeKind() override;
    ComResult<std::int32_t> GetId() override;
    ComResult<void> SetId(std::int32_t Value) override;
    ComResult<double> GetX() override;
    ComResult<double> GetY() override;
    ComResult<double> GetZ() override;
    ComResult<bool> EnumerateRibs(const ComPtr<IDispatch>& Callback) override;
    ComResult<bool> EnumerateNodes(const ComPtr<IDispatch>& Callback) override;
    ComResult<bool> EnumerateTriangles(const ComPtr<IDispatch>& Callback) override;
    ComResult<bool> CollectRibs(ComPtr<ICollection>& Items) override;
    ComResult<bool> CollectNodes(ComPtr<ICollection>& Items) override;
    ComResult<bool> CollectTriangles(ComPtr<ICollection>& Items) override;
};

/// The twin of a hard rib.
class TCTrnRib : public TCTrnFigureImpl<ITrnRib> {
public:
    using TCTrnFigureImpl<ITrnRib>::TCTrnFigureImpl;

    ComResult<ComPtr<ITrnNode>> GetNode(std::int32_t Index) override;
    ComResult<std::int32_t> GetStructCount() override;
    ComResult<ComPtr<ITrnFigure>> GetStruct(std::int32_t Index) override;
    ComResult<bool> GetCutOff() override;
    ComResult<void> SetCutOff(bool Value) override;
    ComResult<bool> GetSmooth() override;
    ComResult<void> SetSmooth(bool Value) override;
};

/// The twin of a model triangle.
class TCTrnTriangle : public TCTrnFigureImpl<ITrnTriangle> {
public:
    using TCTrnFigureImpl<ITrnTriangle>::TCTrnFigureImpl;

    ComResult<ComPtr<ITrnNode>> GetNode(std::int32_t Index) override;
    ComResult<ComPtr<ITrnTriangle>> GetNeighbour(std::int32_t Index) override;
    ComResult<ComPtr<ITrnRib>> GetRib(std::int32_t Index) override;
    ComResult<std::int32_t> GetColor() override;
    ComResult<void> SetColor(std::int32_t Value) override;
    ComResult<std::int32_t> GetTriangleKind() override;
    ComResult<std::int32_t> GetRegionCount() override;
    ComResult<ComPtr<ITrnArea>> GetRegion(std::int32_t Index) override;
    ComResult<void> GetCentroid(double& X, double& Y) override;
    ComResult<void> GetCircumCircle(double& X, double& Y, double& Radius) override;
    ComResult<double> GetSlopeAngle() override;
    ComResult<double> GetSlopePercent() override;
    ComResult<void> GetNormal(double& X, double& Y, double& Z, bool Normalize,
                              double ZStretching) override;
    ComResult<bool> GetDirection(double& X, double& Y) override;
    ComResult<bool> GetExposition(double& Exp, double MinSlope, std::int32_t MinSlopeMode) override;
    ComResult<double> GetIntensity(double ZStretching) override;
    ComResult<double> InterpolateHeight(double X, double Y) override;
    ComResult<void> InterpolateWeights(double X, double Y, double& W0, double& W1,
                                       double& W2) override;
    ComResult<void> GetPerpendicular(std::int32_t RibIndex, double Distance, double& X,
                                     double& Y) override;
    ComResult<bool> IsAlmostSquareWith(const ComPtr<ITrnTriangle>& Other, double& Deviation,
                                       std::int32_t& DirectLink, std::int32_t& BackLink,
                                       double MaxAngleDeviation) override;
    ComResult<void> LineIntersection(const ComPtr<IModelPoint>& P1, const ComPtr<IModelPoint>& P2,
                                     std::int32_t& Count, ComPtr<IPoint3D>& Intersection1,
                                     ComPtr<IPoint3D>& Intersection2, std::int32_t& RibIndex1,
                                     std::int32_t& RibIndex2) override;
    ComResult<bool> RibIntersection(const ComPtr<IModelPoint>& P1, const ComPtr<IModelPoint>& P2,
                                    std::int32_t& RibIndex,
                                    ComPtr<IPoint3D>& Intersection) override;
    ComResult<void> PrismVolume(double Level, double& BelowVolume, double& BelowSquare,
                                double& AboveVolume, double& AboveSquare) override;
    ComResult<bool> GetIsOnBorder() override;
    ComResult<double> GetSquare() override;
    ComResult<double> GetSpaceSquare(double ZStretching) override;
    ComResult<double> GetSpaceAngle(std::int32_t NodeIndex, double ZStretching) override;
    ComResult<double> GetSpaceCosAngle(std::int32_t NodeIndex, double ZStretching) override;
    ComResult<double> GetRibLength(std::int32_t RibIndex) override;
    ComResult<double> GetSpaceRibLength(std::int32_t RibIndex, double ZStretching) override;
    ComResult<double> GetPerimeter() override;
    ComResult<double> GetSpacePerimeter(double ZStretching) override;
    ComResult<ComPtr<IPoint3D>> GetNodeNormal(std::int32_t NodeIndex, std::int32_t WeightMode,
                                              double ZStretching) override;
    ComResult<ComPtr<IPoint3D>> GetNodeNormalEx(std::int32_t NodeIndex, std::int32_t WeightMode,
                                                double Reserved, double ZStretching) override;
};

/// An element's own twin as interface TIntf; null for nullptr or a twin
/// that answers no TIntf.
template <class TIntf> ComPtr<TIntf> ElementCom(TFigure* Element)
{
    return Element ? Com(*Element).template As<TIntf>() : ComPtr<TIntf>();
}

/// Registers the twins of the triangulation's elements for their classes,
/// and the triangulation's twin for triangulations, at start-up.
void AddTrnTwinsUnit(TStartupList& List);

} // namespace ovl
