#pragma once
// The automation interfaces of a triangulation's elements: what every element
// answers (ITrnFigure), the built model's nodes, ribs and triangles, and the
// five kinds of input elements. Positions are model units; heights in the
// model's units. Once an element is gone its getters answer neutral values
// and its setters do nothing.

#include "typelibs/core/CollectionIntf.h"
#include "typelibs/figures/FigureIntf.h"

#include <cstdint>

namespace ovl {

class ITriangulation;

/// What every element of a triangulation answers beyond IFigure.
class ITrnFigure : public IFigure {
public:
    static constexpr TGUID IID{
        0x6013000D, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IFigure;
    static const TDispatchTable& DispatchTable();

    /// 1 source, 2 structural line, 3 region, 4 node, 5 rib, 6 triangle,
    /// 7 flip, 8 modifier; 0 once the element is gone.
    virtual ComResult<std::int32_t> GetElementKind() = 0;
    /// The triangulation whose set holds the element; null for none.
    virtual ComResult<ComPtr<ITriangulation>> GetTriangulation() = 0;
};

class ITrnNode;
class ITrnRib;
class ITrnTriangle;
class ITrnArea;

/// A node of the built model. Enumeration callbacks are called through
/// their first dispatch member (identifier 1) with the element's interface
/// (and, for triangles, the node's corner index in it); what they answer is
/// not looked at.
class ITrnNode : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x60130015, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    /// A new point holding a copy of the position and height.
    virtual ComResult<ComPtr<IPoint3D>> GetPosition() = 0;
    /// The next node of the duplicate chain; null at its end.
    virtual ComResult<ComPtr<ITrnNode>> GetDuplicate() = 0;
    /// The node's origin (TTrnNodeKind ordinal).
    virtual ComResult<std::int32_t> GetNodeKind() = 0;
    /// The identifier of the input element the node comes from.
    virtual ComResult<std::int32_t> GetId() = 0;
    virtual ComResult<void> SetId(std::int32_t Value) = 0;
    virtual ComResult<double> GetX() = 0;
    virtual ComResult<double> GetY() = 0;
    virtual ComResult<double> GetZ() = 0;
    /// Calls Callback for each hard rib, neighbour node or triangle round
    /// the node; false, calling nothing, without a callback, a model or a
    /// triangle at the node.
    virtual ComResult<bool> EnumerateRibs(const ComPtr<IDispatch>& Callback) = 0;
    virtual ComResult<bool> EnumerateNodes(const ComPtr<IDispatch>& Callback) = 0;
    virtual ComResult<bool> EnumerateTriangles(const ComPtr<IDispatch>& Callback) = 0;
    /// Appends the same elements to Items (an object collection), which a
    /// null Items becomes first; a refused add fails the call.
    virtual ComResult<bool> CollectRibs(ComPtr<ICollection>& Items) = 0;
    virtual ComResult<bool> CollectNodes(ComPtr<ICollection>& Items) = 0;
    virtual ComResult<bool> CollectTriangles(ComPtr<ICollection>& Items) = 0;
};

/// A hard rib of the built model. An index outside the rib's two nodes
/// fails with "Индекс списка слишком велик (%d)", also once it is gone.
class ITrnRib : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x6013001A, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    /// End node Index (0 or 1).
    virtual ComResult<ComPtr<ITrnNode>> GetNode(std::int32_t Index) = 0;
    /// The structural lines and regions the rib lies on.
    virtual ComResult<std::int32_t> GetStructCount() = 0;
    virtual ComResult<ComPtr<ITrnFigure>> GetStruct(std::int32_t Index) = 0;
    virtual ComResult<bool> GetCutOff() = 0;
    virtual ComResult<void> SetCutOff(bool Value) = 0;
    virtual ComResult<bool> GetSmooth() = 0;
    virtual ComResult<void> SetSmooth(bool Value) = 0;
};

/// A triangle of the built model; model coordinates throughout. Corner,
/// neighbour and rib indexes outside 0..2 fail with "Индекс списка слишком
/// велик (%d)", also once it is gone; the corner and side arguments of the
/// measures take the low byte, modulo 3. ZStretching multiplies heights.
class ITrnTriangle : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x60130020, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    /// Corner Index.
    virtual ComResult<ComPtr<ITrnNode>> GetNode(std::int32_t Index) = 0;
    /// The neighbour across the side opposite corner Index; null on the hull.
    virtual ComResult<ComPtr<ITrnTriangle>> GetNeighbour(std::int32_t Index) = 0;
    /// The hard rib on that side; null for a soft side.
    virtual ComResult<ComPtr<ITrnRib>> GetRib(std::int32_t Index) = 0;
    /// Fill colour; $1FFFFFFF for none (and once the triangle is gone).
    virtual ComResult<std::int32_t> GetColor() = 0;
    virtual ComResult<void> SetColor(std::int32_t Value) = 0;
    /// TTriangleKind ordinal.
    virtual ComResult<std::int32_t> GetTriangleKind() = 0;
    /// The regions that contain the triangle.
    virtual ComResult<std::int32_t> GetRegionCount() = 0;
    virtual ComResult<ComPtr<ITrnArea>> GetRegion(std::int32_t Index) = 0;
    virtual ComResult<void> GetCentroid(double& X, double& Y) = 0;
    virtual ComResult<void> GetCircumCircle(double& X, double& Y, double& Radius) = 0;
    /// Slope in radians, and in percent (at most 1.7e308).
    virtual ComResult<double> GetSlopeAngle() = 0;
    virtual ComResult<double> GetSlopePercent() = 0;
    virtual ComResult<void> GetNormal(double& X, double& Y, double& Z, bool Normalize,
                                      double ZStretching) = 0;
    /// The plan direction of steepest ascent; false for a flat triangle.
    virtual ComResult<bool> GetDirection(double& X, double& Y) = 0;
    /// The exposition (radians) when the slope in MinSlopeMode (TSlopeMode)
    /// exceeds MinSlope.
    virtual ComResult<bool> GetExposition(double& Exp, double MinSlope,
                                          std::int32_t MinSlopeMode) = 0;
    virtual ComResult<double> GetIntensity(double ZStretching) = 0;
    /// The height of the triangle's plane at (X, Y), also outside it.
    virtual ComResult<double> InterpolateHeight(double X, double Y) = 0;
    /// The barycentric weights of (X, Y).
    virtual ComResult<void> InterpolateWeights(double X, double Y, double& W0, double& W1,
                                               double& W2) = 0;
    /// The point at Distance from the middle of side RibIndex along its left
    /// normal; fails for a side of zero length.
    virtual ComResult<void> GetPerpendicular(std::int32_t RibIndex, double Distance, double& X,
                                             double& Y) = 0;
    /// Reserved: fails with E_NOTIMPL, changing no output.
    virtual ComResult<bool> IsAlmostSquareWith(const ComPtr<ITrnTriangle>& Other, double& Deviation,
                                               std::int32_t& DirectLink, std::int32_t& BackLink,
                                               double MaxAngleDeviation) = 0;
    /// Reserved: sets both points to null, then fails with E_NOTIMPL.
    virtual ComResult<void> LineIntersection(const ComPtr<IModelPoint>& P1,
                                             const ComPtr<IModelPoint>& P2, std::int32_t& Count,
                                             ComPtr<IPoint3D>& Intersection1,
                                             ComPtr<IPoint3D>& Intersection2,
                                             std::int32_t& RibIndex1, std::int32_t& RibIndex2) = 0;
    /// Where the line P1-P2 meets side RibIndex: a new point of the computed
    /// value, also when the answer is false.
    virtual ComResult<bool> RibIntersection(const ComPtr<IModelPoint>& P1,
                                            const ComPtr<IModelPoint>& P2, std::int32_t& RibIndex,
                                            ComPtr<IPoint3D>& Intersection) = 0;
    /// Volumes and plan areas of the prism below and above Level.
    virtual ComResult<void> PrismVolume(double Level, double& BelowVolume, double& BelowSquare,
                                        double& AboveVolume, double& AboveSquare) = 0;
    /// A neighbour is missing or deleted.
    virtual ComResult<bool> GetIsOnBorder() = 0;
    virtual ComResult<double> GetSquare() = 0;
    virtual ComResult<double> GetSpaceSquare(double ZStretching) = 0;
    virtual ComResult<double> GetSpaceAngle(std::int32_t NodeIndex, double ZStretching) = 0;
    virtual ComResult<double> GetSpaceCosAngle(std::int32_t NodeIndex, double ZStretching) = 0;
    virtual ComResult<double> GetRibLength(std::int32_t RibIndex) = 0;
    virtual ComResult<double> GetSpaceRibLength(std::int32_t RibIndex, double ZStretching) = 0;
    virtual ComResult<double> GetPerimeter() = 0;
    virtual ComResult<double> GetSpacePerimeter(double ZStretching) = 0;
    /// The normal of corner NodeIndex's fan weighted by WeightMode
    /// (TNodeWeightMode); null without a triangulation.
    virtual ComResult<ComPtr<IPoint3D>>
    GetNodeNormal(std::int32_t NodeIndex, std::int32_t WeightMode, double ZStretching) = 0;
    /// The same; Reserved is not read.
    virtual ComResult<ComPtr<IPoint3D>> GetNodeNormalEx(std::int32_t NodeIndex,
                                                        std::int32_t WeightMode, double Reserved,
                                                        double ZStretching) = 0;
};

/// A source point. Point objects it hands out write a change back into the
/// source; a null point given changes nothing.
class ITrnSource : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x6013000F, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetId() = 0;
    virtual ComResult<void> SetId(std::int32_t Value) = 0;
    virtual ComResult<double> GetX() = 0;
    virtual ComResult<void> SetX(double Value) = 0;
    virtual ComResult<double> GetY() = 0;
    virtual ComResult<void> SetY(double Value) = 0;
    virtual ComResult<double> GetZ() = 0;
    virtual ComResult<void> SetZ(double Value) = 0;
    virtual ComResult<ComPtr<IPoint3D>> GetPosition() = 0;
    virtual ComResult<void> SetPosition(const ComPtr<IPoint3D>& Value) = 0;
    virtual ComResult<void> SetPositionRef(const ComPtr<IPoint3D>& Value) = 0;
    virtual ComResult<bool> GetWithoutZ() = 0;
    virtual ComResult<void> SetWithoutZ(bool Value) = 0;
};

/// A structural line. A point index outside the line fails with "Индекс
/// списка слишком велик (%d)".
class ITrnBreak : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x60130011, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetPointCount() = 0;
    /// At least two points stay.
    virtual ComResult<void> SetPointCount(std::int32_t Value) = 0;
    /// A new point of point Index that writes a change back.
    virtual ComResult<ComPtr<IPoint3D>> GetPoint(std::int32_t Index) = 0;
    virtual ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IPoint3D>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IPoint3D>& Value) = 0;
    /// Removes points that repeat the next one in plan.
    virtual ComResult<void> Validate() = 0;
    virtual ComResult<std::int32_t> GetId() = 0;
    virtual ComResult<void> SetId(std::int32_t Value) = 0;
    virtual ComResult<bool> GetSmooth() = 0;
    virtual ComResult<void> SetSmooth(bool Value) = 0;
    virtual ComResult<bool> GetWithoutZ() = 0;
    virtual ComResult<void> SetWithoutZ(bool Value) = 0;
    virtual ComResult<bool> GetCutTriangles() = 0;
    virtual ComResult<void> SetCutTriangles(bool Value) = 0;
};

/// A region of closed contours. A contour index outside the region fails
/// with "Недопустимый номер контура", a point index outside its contour with
/// "Индекс списка слишком велик (%d)"; a kind outside the region kinds fails.
class ITrnArea : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x60130013, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<std::int32_t> GetPartCount() = 0;
    /// At least one contour stays.
    virtual ComResult<void> SetPartCount(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetPartPointCount(std::int32_t PartIndex) = 0;
    virtual ComResult<void> SetPartPointCount(std::int32_t PartIndex, std::int32_t Value) = 0;
    /// A new point of that point that writes a change back.
    virtual ComResult<ComPtr<IPoint3D>> GetPoint(std::int32_t PartIndex,
                                                 std::int32_t PointIndex) = 0;
    virtual ComResult<void> SetPoint(std::int32_t PartIndex, std::int32_t PointIndex,
                                     const ComPtr<IPoint3D>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t PartIndex, std::int32_t PointIndex,
                                        const ComPtr<IPoint3D>& Value) = 0;
    /// TTrnAreaKind ordinal; the setter takes the low byte.
    virtual ComResult<std::int32_t> GetKind() = 0;
    virtual ComResult<void> SetKind(std::int32_t Value) = 0;
    virtual ComResult<double> GetCommonZ() = 0;
    virtual ComResult<void> SetCommonZ(double Value) = 0;
    virtual ComResult<bool> GetSmooth() = 0;
    virtual ComResult<void> SetSmooth(bool Value) = 0;
    virtual ComResult<std::int32_t> GetId() = 0;
    virtual ComResult<void> SetId(std::int32_t Value) = 0;
    /// Colour of the triangles inside; $1FFFFFFF for none.
    virtual ComResult<std::int32_t> GetColor() = 0;
    virtual ComResult<void> SetColor(std::int32_t Value) = 0;
    virtual ComResult<bool> GetCutTriangles() = 0;
    virtual ComResult<void> SetCutTriangles(bool Value) = 0;
    virtual ComResult<bool> GetNoIsolines() = 0;
    virtual ComResult<void> SetNoIsolines(bool Value) = 0;
};

/// A forced flip. A corner index outside 0..3 fails, also once it is gone.
class ITrnFlip : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x6013001C, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    /// A new point of corner Index that writes a change back.
    virtual ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) = 0;
    /// A null Value fails.
    virtual ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    /// The flip has been carried out in the current model.
    virtual ComResult<bool> GetApplied() = 0;
};

/// A modifier line. A point index outside the line fails; a kind outside
/// the modifier kinds fails.
class ITrnModifier : public ITrnFigure {
public:
    static constexpr TGUID IID{
        0x6013001E, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = ITrnFigure;
    static const TDispatchTable& DispatchTable();

    virtual ComResult<void> SetPointCount(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetPointCount() = 0;
    /// A new point of point Index that writes a change back.
    virtual ComResult<ComPtr<IModelPoint>> GetPoint(std::int32_t Index) = 0;
    /// A null Value fails.
    virtual ComResult<void> SetPoint(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    virtual ComResult<void> SetPointRef(std::int32_t Index, const ComPtr<IModelPoint>& Value) = 0;
    /// TTrnModifierKind ordinal.
    virtual ComResult<std::int32_t> GetKind() = 0;
    virtual ComResult<void> SetKind(std::int32_t Value) = 0;
    virtual ComResult<std::int32_t> GetColor() = 0;
    virtual ComResult<void> SetColor(std::int32_t Value) = 0;
    /// Removes points that repeat the next one in plan.
    virtual ComResult<void> Validate() = 0;
};

} // namespace ovl
