/*
 * Puts automation interfaces on the elements of a triangulation: nodes, ribs and triangles in
 * full, and the members that all elements share. A call goes through On, With or SafeCall to the
 * kernel element, and its links are turned back into interfaces. Walks round a node pass from a
 * kernel enumeration through a plain callback into a sink, which either calls the client or fills
 * a collection. Numeric arguments are tested or folded into range before the kernel sees them, and
 * coordinates are converted where it works on its grid. The registration at the end ties each
 * kernel class to its twin and must run before twins are requested.
 */
#include "triangulation/automation/TrnElementTwins.h"

#include "base/automation/CollectionTwins.h"
#include "figures/automation/FigureTwinImpl.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/Startup.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/automation/TriangulationTwin.h"
#include "triangulation/automation/TrnInputTwins.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnNodeFans.h"

#include <cmath>
#include <functional>
#include <typeinfo>

namespace ovl {

// Explicit instantiations emit the members of the figure twin template for each element interface
// in this unit, so other units can link to them. A new element interface needs a line here and
// another in the TCTrnFigureImpl list below.
template class TCFigureImpl<ITrnFigure>;
template class TCFigureImpl<ITrnNode>;
template class TCFigureImpl<ITrnRib>;
template class TCFigureImpl<ITrnTriangle>;
template class TCFigureImpl<ITrnSource>;
template class TCFigureImpl<ITrnBreak>;
template class TCFigureImpl<ITrnArea>;
template class TCFigureImpl<ITrnFlip>;
template class TCFigureImpl<ITrnModifier>;

namespace {

// Raises EListError for an index outside 0 .. Count - 1.
void CheckListIndex(std::int32_t Index, int Count)
{
    // With Count 2 the indexes 0 and 1 pass, while -1 and 2 raise the error. Count 0 lets nothing
    // through.
    if (Index < 0 || Index >= Count)
        throw EListError(Format(SCollectionIndexError, Index));
}

// A corner or side argument of the measures: its low byte, modulo 3.
int TriangleIndex(std::int32_t Index)
{
    // Folds any number into 0 .. 2 instead of raising an error: 4 gives 1 and 256 gives 0. The
    // byte is cut first, so -1 becomes 255 and then 0, not 2.
    return (Index & 0xFF) % 3;
}

// One element a walk round a node reports, with the node's corner index in
// it for triangles (-1 otherwise).
using TElementSink = std::function<void(TTrnFigure& Element, int CornerIndex)>;

// Selects the kernel enumeration in WalkRoundNode. It also decides what the client gets: the
// triangle walk is the one that supplies a corner index.
enum class TNodeWalk { Ribs, Nodes, Triangles };

// The kernel enumerations take a plain function pointer with a void* beside it, which cannot hold
// a lambda with captures. These three adapters get the sink back from Data and bring the differing
// signatures to one form.
void SinkRib(TTrnRib* Rib, void* Data)
{
    (*static_cast<const TElementSink*>(Data))(*Rib, -1);
}

void SinkNode(TTrnNode* Node, void* Data)
{
    (*static_cast<const TElementSink*>(Data))(*Node, -1);
}

// Passes on the node's corner index in this triangle, which the enumeration already knows, so the
// receiver need not search the three corners.
void SinkTriangle(TTrnTriangle* Triangle, int NodeIndexInTriangle, void* Data)
{
    (*static_cast<const TElementSink*>(Data))(*Triangle, NodeIndexInTriangle);
}

// Walks round Node in its triangulation; false, reporting nothing, when it
// belongs to none.
bool WalkRoundNode(TTrnNode& Node, TNodeWalk Walk, const TElementSink& Sink)
{
    TTriangulation* Trn = Node.GetTriangulation();
    // The enumerations take the triangulation by reference, so the null pointer has to be ruled
    // out before it is dereferenced below.
    if (!Trn)
        return false;
    // The cast removes const only because Data is a plain void*; the adapters restore it, so the
    // sink is not changed. Data points at the caller's sink, which must live until the walk
    // returns.
    void* Data = const_cast<TElementSink*>(&Sink);
    switch (Walk) {
    case TNodeWalk::Ribs:
        return EnumerateRibsForNode(*Trn, &Node, &SinkRib, Data);
    case TNodeWalk::Nodes:
        return EnumerateNodesForNode(*Trn, &Node, &SinkNode, Data);
    case TNodeWalk::Triangles:
        return EnumerateTrianglesForNode(*Trn, &Node, &SinkTriangle, Data, nullptr);
    }
    // Each of the three walks returns inside the switch, so this line serves only a value outside
    // the enumeration.
    return false;
}

// Calls Callback's first member with each element's interface (and the
// corner index for triangles); its answer is not looked at.
bool EnumerateRound(TTrnNode& Node, TNodeWalk Walk, const ComPtr<IDispatch>& Callback)
{
    // Without a callback there is nothing to report to, and the client gets false, the same answer
    // as for a node that has no triangulation.
    if (!Callback)
        return false;
    return WalkRoundNode(Node, Walk, [&](TTrnFigure& Element, int CornerIndex) {
        // The element is the first argument of the callback in every walk. Ribs and nodes send it
        // alone, since their index is -1; triangles send two arguments, so a callback written for
        // one kind of walk may not fit the other.
        TDispArgs Args{VariantFromInterface(Com(Element))};
        if (CornerIndex >= 0)
            Args.push_back(Variant(CornerIndex));
        (void)Callback->Invoke(1, DISPATCH_METHOD, Args);
    });
}

// Appends each element's interface to Items, made first when null.
bool CollectRound(TTrnNode& Node, TNodeWalk Walk, ComPtr<ICollection>& Items)
{
    // Tested here although WalkRoundNode tests it too: otherwise a node without a triangulation
    // would leave the client with a new empty collection instead of the Items it passed.
    if (!Node.GetTriangulation())
        return false;
    // A collection that the client passes in is kept and added to, not emptied. Collecting twice
    // into the same one therefore gives the elements of both walks.
    if (!Items)
        Items = ComPtr<ICollection>(CreateComObject<TCCollection>());
    // ICollection may be the client's own implementation, and adding needs IObjectCollection.
    // Asking before the walk means that an unsuitable collection fails before anything has been
    // added.
    ComPtr<IObjectCollection> Objects = Items.As<IObjectCollection>();
    if (!Objects)
        throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
    // The corner index is dropped, because the collection holds interfaces only. A client that
    // needs it has to use EnumerateTriangles.
    return WalkRoundNode(Node, Walk, [&](TTrnFigure& Element, int) {
        Objects->Add(ComPtr<IUnknown>(Com(Element))).Check();
    });
}

// Gives every twin class a maker of one signature, so that its address can be handed to the
// registration below.
template <class TTwin> ComPtr<IFigure> MakeTwin(TFigure* AFigure, bool Owns)
{
    return ComPtr<IFigure>(CreateComObject<TTwin>(AFigure, Owns));
}

} // namespace

// -- Every element ---------------------------------------------------------------------------

template <class TIntf> TTrnFigure* TCTrnFigureImpl<TIntf>::Element() const
{
    // The cast is unchecked and relies on the registration, which pairs each twin with its own
    // kernel class. A figure that is gone stays a null pointer through the cast. The this-> is
    // required because Figure comes from a base that depends on TIntf.
    return static_cast<TTrnFigure*>(this->Figure());
}

template <class TIntf> ComResult<std::int32_t> TCTrnFigureImpl<TIntf>::GetElementKind()
{
    // Keeps the low seven bits of the code, so 0x85 is reported as 5. The eighth bit does not
    // reach the client.
    return On<TTrnFigure>(std::int32_t{0}, [](auto& e) { return e.KindCode() & 0x7F; });
}

template <class TIntf> ComResult<ComPtr<ITriangulation>> TCTrnFigureImpl<TIntf>::GetTriangulation()
{
    return On<TTrnFigure>(ComPtr<ITriangulation>(), [](auto& e) {
        // An element can exist outside a triangulation, and GetCom needs a reference, so null is
        // answered for that case as well as for an element that is gone.
        TTriangulation* Trn = e.GetTriangulation();
        return Trn ? GetCom(*Trn) : ComPtr<ITriangulation>();
    });
}

// These must stand after the member definitions above, because an explicit instantiation emits
// only the members already defined at that point.
template class TCTrnFigureImpl<ITrnFigure>;
template class TCTrnFigureImpl<ITrnNode>;
template class TCTrnFigureImpl<ITrnRib>;
template class TCTrnFigureImpl<ITrnTriangle>;
template class TCTrnFigureImpl<ITrnSource>;
template class TCTrnFigureImpl<ITrnBreak>;
template class TCTrnFigureImpl<ITrnArea>;
template class TCTrnFigureImpl<ITrnFlip>;
template class TCTrnFigureImpl<ITrnModifier>;

// -- Nodes -----------------------------------------------------------------------------------

ComResult<ComPtr<IPoint3D>> TCTrnNode::GetPosition()
{
    // The position is in model coordinates, like GetX, GetY and GetZ, and not in the grid
    // coordinates that some kernel calls use.
    return On<TTrnNode>(ComPtr<IPoint3D>(),
                        [](auto& n) { return MakePoint3DIntf(n.ModelPos3D()); });
}

ComResult<ComPtr<ITrnNode>> TCTrnNode::GetDuplicate()
{
    return On<TTrnNode>(ComPtr<ITrnNode>(), [](auto& n) {
        return ElementCom<ITrnNode>(static_cast<TTrnNode*>(n.FDuplicate));
    });
}

ComResult<std::int32_t> TCTrnNode::GetNodeKind()
{
    // The braces allow only a widening conversion, so if FKind ever gets a type that does not fit
    // 32 bits, this stops compiling instead of cutting values.
    return On<TTrnNode>(std::int32_t{0}, [](auto& n) { return std::int32_t{n.FKind}; });
}

ComResult<std::int32_t> TCTrnNode::GetId()
{
    return On<TTrnNode>(std::int32_t{0}, [](auto& n) { return n.FId; });
}

ComResult<void> TCTrnNode::SetId(std::int32_t Value)
{
    // Writes the number into the node as given; negative and repeated values are accepted.
    return With<TTrnNode>([&](auto& n) { n.FId = Value; });
}

ComResult<double> TCTrnNode::GetX()
{
    return On<TTrnNode>(0.0, [](auto& n) { return n.ModelX(); });
}

ComResult<double> TCTrnNode::GetY()
{
    return On<TTrnNode>(0.0, [](auto& n) { return n.ModelY(); });
}

ComResult<double> TCTrnNode::GetZ()
{
    return On<TTrnNode>(0.0, [](auto& n) { return n.ModelZ(); });
}

ComResult<bool> TCTrnNode::EnumerateRibs(const ComPtr<IDispatch>& Callback)
{
    // False has several causes: the node is gone, it belongs to no triangulation, Callback is
    // null, or the kernel walk itself answers false. A client cannot tell them apart from the
    // result.
    return On<TTrnNode>(false,
                        [&](auto& n) { return EnumerateRound(n, TNodeWalk::Ribs, Callback); });
}

ComResult<bool> TCTrnNode::EnumerateNodes(const ComPtr<IDispatch>& Callback)
{
    return On<TTrnNode>(false,
                        [&](auto& n) { return EnumerateRound(n, TNodeWalk::Nodes, Callback); });
}

ComResult<bool> TCTrnNode::EnumerateTriangles(const ComPtr<IDispatch>& Callback)
{
    return On<TTrnNode>(false,
                        [&](auto& n) { return EnumerateRound(n, TNodeWalk::Triangles, Callback); });
}

ComResult<bool> TCTrnNode::CollectRibs(ComPtr<ICollection>& Items)
{
    // When the node is gone the lambda does not run, so Items keeps what the client passed, which
    // may still be null.
    return On<TTrnNode>(false, [&](auto& n) { return CollectRound(n, TNodeWalk::Ribs, Items); });
}

ComResult<bool> TCTrnNode::CollectNodes(ComPtr<ICollection>& Items)
{
    return On<TTrnNode>(false, [&](auto& n) { return CollectRound(n, TNodeWalk::Nodes, Items); });
}

ComResult<bool> TCTrnNode::CollectTriangles(ComPtr<ICollection>& Items)
{
    return On<TTrnNode>(false,
                        [&](auto& n) { return CollectRound(n, TNodeWalk::Triangles, Items); });
}

// -- Ribs ------------------------------------------------------------------------------------

ComResult<ComPtr<ITrnNode>> TCTrnRib::GetNode(std::int32_t Index)
{
    // Uses SafeCall and not On so that the index is tested even when the rib is gone. Index 2 is
    // then an error in both states, while index 0 on a rib that is gone gives a null interface.
    return SafeCall([&] {
        CheckListIndex(Index, 2);
        auto* Rib = static_cast<TTrnRib*>(Figure());
        return Rib ? ElementCom<ITrnNode>(Rib->P[Index]) : ComPtr<ITrnNode>();
    });
}

ComResult<std::int32_t> TCTrnRib::GetStructCount()
{
    return On<TTrnRib>(std::int32_t{0}, [](auto& r) { return r.StructCount(); });
}

ComResult<ComPtr<ITrnFigure>> TCTrnRib::GetStruct(std::int32_t Index)
{
    return On<TTrnRib>(ComPtr<ITrnFigure>(),
                       [&](auto& r) { return ElementCom<ITrnFigure>(r.Structs(Index)); });
}

ComResult<bool> TCTrnRib::GetCutOff()
{
    return On<TTrnRib>(false, [](auto& r) { return r.CutOff(); });
}

ComResult<void> TCTrnRib::SetCutOff(bool Value)
{
    return With<TTrnRib>([&](auto& r) { r.SetCutOff(Value); });
}

ComResult<bool> TCTrnRib::GetSmooth()
{
    return On<TTrnRib>(false, [](auto& r) { return r.Smooth(); });
}

ComResult<void> TCTrnRib::SetSmooth(bool Value)
{
    return With<TTrnRib>([&](auto& r) { r.SetSmooth(Value); });
}

// -- Triangles -------------------------------------------------------------------------------

namespace {

// The triangle's corner, neighbour or rib Index as TIntf after the index
// test, which comes first, also once the triangle is gone.
template <class TIntf, class F>
ComResult<ComPtr<TIntf>> TriangleLink(TTrnFigure* Element, std::int32_t Index, F&& Link)
{
    return SafeCall([&] {
        CheckListIndex(Index, 3);
        auto* Triangle = static_cast<TTrnTriangle*>(Element);
        // The index has been accepted by now, so null here comes from the triangle being gone or
        // from the link itself. Index 3 has already failed, whatever the state of the triangle.
        return Triangle ? ElementCom<TIntf>(Link(*Triangle, Index)) : ComPtr<TIntf>();
    });
}

} // namespace

ComResult<ComPtr<ITrnNode>> TCTrnTriangle::GetNode(std::int32_t Index)
{
    // The lambda states its return type so that corners, neighbours and ribs, which are different
    // pointer types, reach ElementCom as one base type.
    return TriangleLink<ITrnNode>(Element(), Index,
                                  [](auto& t, int i) -> TTrnFigure* { return t.P[i]; });
}

ComResult<ComPtr<ITrnTriangle>> TCTrnTriangle::GetNeighbour(std::int32_t Index)
{
    return TriangleLink<ITrnTriangle>(Element(), Index,
                                      [](auto& t, int i) -> TTrnFigure* { return t.T[i]; });
}

ComResult<ComPtr<ITrnRib>> TCTrnTriangle::GetRib(std::int32_t Index)
{
    // The std::as_const sends this read through the const subscript of R and not the one for
    // writing. Corners and neighbours are read without it.
    return TriangleLink<ITrnRib>(
        Element(), Index, [](auto& t, int i) -> TTrnFigure* { return std::as_const(t.R)[i]; });
}

ComResult<std::int32_t> TCTrnTriangle::GetColor()
{
    // The neutral value is clNone and not 0, because 0 is a real colour, black.
    return On<TTrnTriangle>(std::int32_t{clNone},
                            [](auto& t) { return static_cast<std::int32_t>(t.FColor); });
}

ComResult<void> TCTrnTriangle::SetColor(std::int32_t Value)
{
    // Goes through the triangle's SetColor rather than writing FColor, which the getter reads
    // directly, so whatever the setter does besides storing is kept.
    return With<TTrnTriangle>([&](auto& t) { t.SetColor(static_cast<TColor>(Value)); });
}

ComResult<std::int32_t> TCTrnTriangle::GetTriangleKind()
{
    return On<TTrnTriangle>(std::int32_t{0}, [](auto& t) { return std::int32_t{t.Kind()}; });
}

ComResult<std::int32_t> TCTrnTriangle::GetRegionCount()
{
    return On<TTrnTriangle>(std::int32_t{0}, [](auto& t) { return t.RegionCount(); });
}

ComResult<ComPtr<ITrnArea>> TCTrnTriangle::GetRegion(std::int32_t Index)
{
    return On<TTrnTriangle>(ComPtr<ITrnArea>(),
                            [&](auto& t) { return ElementCom<ITrnArea>(t.Regions(Index)); });
}

ComResult<void> TCTrnTriangle::GetCentroid(double& X, double& Y)
{
    // The outputs are cleared before With, because its lambda does not run for a triangle that is
    // gone and would leave the client's old numbers in place.
    X = Y = 0;
    return With<TTrnTriangle>([&](auto& t) {
        const TModelPoint C = t.ModelCentroid();
        X = C.X;
        Y = C.Y;
    });
}

ComResult<void> TCTrnTriangle::GetCircumCircle(double& X, double& Y, double& Radius)
{
    X = Y = Radius = 0;
    return With<TTrnTriangle>([&](auto& t) { t.CircumCircle(X, Y, Radius); });
}

ComResult<double> TCTrnTriangle::GetSlopeAngle()
{
    return On<TTrnTriangle>(0.0, [](auto& t) { return t.SlopeAngle(); });
}

ComResult<double> TCTrnTriangle::GetSlopePercent()
{
    return On<TTrnTriangle>(0.0, [](auto& t) { return t.SlopePercent(UndefinedValue); });
}

ComResult<void> TCTrnTriangle::GetNormal(double& X, double& Y, double& Z, bool Normalize,
                                         double ZStretching)
{
    X = Y = Z = 0;
    return With<TTrnTriangle>([&](auto& t) {
        const TDoublePoint3D N = t.Normal(Normalize, ZStretching);
        X = N.X;
        Y = N.Y;
        Z = N.Z;
    });
}

ComResult<bool> TCTrnTriangle::GetDirection(double& X, double& Y)
{
    // X and Y are written only for a live triangle, so the client must look at the answer before
    // using them. Dir starts at zero, so a Direction call that leaves it alone yields 0, 0.
    return On<TTrnTriangle>(false, [&](auto& t) {
        TModelPoint Dir{};
        const bool Result = t.Direction(Dir);
        X = Dir.X;
        Y = Dir.Y;
        return Result;
    });
}

ComResult<bool> TCTrnTriangle::GetExposition(double& Exp, double MinSlope,
                                             std::int32_t MinSlopeMode)
{
    return On<TTrnTriangle>(false, [&](auto& t) {
        // The test comes before the cast, so the kernel sees only modes from smRadians to
        // smPermiles, both included. It sits inside On, so for a triangle that is gone a bad mode
        // gives false and not an error, unlike the index tests above.
        if (MinSlopeMode < smRadians || MinSlopeMode > smPermiles)
            throw EListError(STrnBadSlopeMode);
        return t.Exposition(Exp, MinSlope, static_cast<TSlopeMode>(MinSlopeMode));
    });
}

ComResult<double> TCTrnTriangle::GetIntensity(double ZStretching)
{
    return On<TTrnTriangle>(0.0, [&](auto& t) { return t.Intensity(ZStretching); });
}

ComResult<double> TCTrnTriangle::InterpolateHeight(double X, double Y)
{
    return On<TTrnTriangle>(0.0, [&](auto& t) {
        const TTriangulation* Trn = t.GetTriangulation();
        // The conversion factors belong to the triangulation, so without one no height is worked
        // out and the answer is 0.
        if (!Trn)
            return 0.0;
        // The triangle interpolates on the grid: the model point is converted to the grid first,
        // and the height found is converted back to the model last. Leaving out either step would
        // mix the two scales.
        return Trn->GridToModelZ(t.InterpolateHeight(Trn->ModelToGridX(X), Trn->ModelToGridY(Y)));
    });
}

ComResult<void> TCTrnTriangle::InterpolateWeights(double X, double Y, double& W0, double& W1,
                                                  double& W2)
{
    return With<TTrnTriangle>([&](auto& t) {
        // Without a triangulation the grid is the model.
        const TTriangulation* Trn = t.GetTriangulation();
        // Only the point is converted to the grid. The weights are handed back as they come, with
        // no conversion to the model, unlike the height above.
        t.InterpolateWeights(Trn ? Trn->ModelToGridX(X) : X, Trn ? Trn->ModelToGridY(Y) : Y, W0, W1,
                             W2);
    });
}

ComResult<void> TCTrnTriangle::GetPerpendicular(std::int32_t RibIndex, double Distance, double& X,
                                                double& Y)
{
    X = Y = 0;
    return With<TTrnTriangle>([&](auto& t) {
        const TModelPoint P = t.Perpendicular(TriangleIndex(RibIndex), Distance);
        // Both coordinates are tested before either is written, so an infinite or undefined result
        // raises the error and leaves X and Y at 0 rather than half filled.
        if (!std::isfinite(P.X) || !std::isfinite(P.Y))
            throw EInvalidOp();
        X = P.X;
        Y = P.Y;
    });
}

ComResult<bool> TCTrnTriangle::IsAlmostSquareWith(const ComPtr<ITrnTriangle>&, double&,
                                                  std::int32_t&, std::int32_t&, double)
{
    // Answers E_NOTIMPL without touching the outputs or asking whether the triangle still exists.
    return TComError{E_NOTIMPL, STrnReservedOperation};
}

ComResult<void> TCTrnTriangle::LineIntersection(const ComPtr<IModelPoint>&,
                                                const ComPtr<IModelPoint>&, std::int32_t&,
                                                ComPtr<IPoint3D>& Intersection1,
                                                ComPtr<IPoint3D>& Intersection2, std::int32_t&,
                                                std::int32_t&)
{
    // The interface outputs are cleared even though the call fails, so the client does not go on
    // holding old points. The numeric outputs stay as they were.
    Intersection1 = nullptr;
    Intersection2 = nullptr;
    return TComError{E_NOTIMPL, STrnReservedOperation};
}

ComResult<bool> TCTrnTriangle::RibIntersection(const ComPtr<IModelPoint>& P1,
                                               const ComPtr<IModelPoint>& P2,
                                               std::int32_t& RibIndex,
                                               ComPtr<IPoint3D>& Intersection)
{
    Intersection = nullptr;
    // RibIndex is both input and output, and On could only supply the neutral bool. The case of a
    // triangle that is gone is therefore handled first, where the index can be set to -1.
    if (!Figure()) {
        RibIndex = -1;
        return false;
    }
    return On<TTrnTriangle>(false, [&](auto& t) {
        TDoublePoint3D Point{};
        // The folded index is used for the call but not written back: a client that passes 4 has
        // side 1 tested and still finds 4 in RibIndex.
        const bool Result = t.RibIntersection(TriangleIndex(RibIndex), IntfToModelPoint(P1),
                                              IntfToModelPoint(P2), Point);
        // The point is made even when the answer is false, and then holds whatever the kernel left
        // in Point, which starts at zero. The client must go by the bool, not by the presence of
        // an interface.
        Intersection = MakePoint3DIntf(Point);
        return Result;
    });
}

ComResult<void> TCTrnTriangle::PrismVolume(double Level, double& BelowVolume, double& BelowSquare,
                                           double& AboveVolume, double& AboveSquare)
{
    // A triangle that is gone thus counts as zero volume and area, and a sum over several
    // triangles stays usable.
    BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
    return With<TTrnTriangle>(
        [&](auto& t) { t.PrismVolume(Level, BelowVolume, BelowSquare, AboveVolume, AboveSquare); });
}

ComResult<bool> TCTrnTriangle::GetIsOnBorder()
{
    return On<TTrnTriangle>(false, [](auto& t) { return t.IsOnBorder(); });
}

ComResult<double> TCTrnTriangle::GetSquare()
{
    return On<TTrnTriangle>(0.0, [](auto& t) { return t.Square(); });
}

ComResult<double> TCTrnTriangle::GetSpaceSquare(double ZStretching)
{
    return On<TTrnTriangle>(0.0, [&](auto& t) { return t.SpaceSquare(ZStretching); });
}

ComResult<double> TCTrnTriangle::GetSpaceAngle(std::int32_t NodeIndex, double ZStretching)
{
    return On<TTrnTriangle>(
        0.0, [&](auto& t) { return t.SpaceAngle(TriangleIndex(NodeIndex), ZStretching); });
}

ComResult<double> TCTrnTriangle::GetSpaceCosAngle(std::int32_t NodeIndex, double ZStretching)
{
    return On<TTrnTriangle>(
        0.0, [&](auto& t) { return t.SpaceCosAngle(TriangleIndex(NodeIndex), ZStretching); });
}

ComResult<double> TCTrnTriangle::GetRibLength(std::int32_t RibIndex)
{
    // Here the folded index names a side, so 3 measures side 0 again.
    return On<TTrnTriangle>(0.0, [&](auto& t) { return t.RibLength(TriangleIndex(RibIndex)); });
}

ComResult<double> TCTrnTriangle::GetSpaceRibLength(std::int32_t RibIndex, double ZStretching)
{
    return On<TTrnTriangle>(
        0.0, [&](auto& t) { return t.SpaceRibLength(TriangleIndex(RibIndex), ZStretching); });
}

ComResult<double> TCTrnTriangle::GetPerimeter()
{
    return On<TTrnTriangle>(0.0, [](auto& t) { return t.Perimeter(); });
}

ComResult<double> TCTrnTriangle::GetSpacePerimeter(double ZStretching)
{
    return On<TTrnTriangle>(0.0, [&](auto& t) { return t.SpacePerimeter(ZStretching); });
}

ComResult<ComPtr<IPoint3D>>
TCTrnTriangle::GetNodeNormal(std::int32_t NodeIndex, std::int32_t WeightMode, double ZStretching)
{
    return On<TTrnTriangle>(ComPtr<IPoint3D>(), [&](auto& t) {
        // The normal at a corner is asked for only inside a triangulation; a triangle that stands
        // alone gives a null interface instead of a point.
        if (!t.GetTriangulation())
            return ComPtr<IPoint3D>();
        // WeightMode is cut to its low byte and cast without a range test, so 257 acts as 1. This
        // differs from GetExposition, which rejects a mode outside its range.
        return MakePoint3DIntf(NodeNormal(&t, TriangleIndex(NodeIndex),
                                          static_cast<TNodeWeightMode>(WeightMode & 0xFF),
                                          ZStretching, false));
    });
}

ComResult<ComPtr<IPoint3D>> TCTrnTriangle::GetNodeNormalEx(std::int32_t NodeIndex,
                                                           std::int32_t WeightMode, double,
                                                           double ZStretching)
{
    // The unnamed third argument is ignored, so the result equals that of GetNodeNormal for the
    // same corner, mode and stretching.
    return GetNodeNormal(NodeIndex, WeightMode, ZStretching);
}

// -- Registration ----------------------------------------------------------------------------

void AddTrnTwinsUnit(TStartupList& List)
{
    List.AddUnit("TrnTwins", [] {
        // Each pair must match: the twins cast their figure to the kernel class without a check,
        // so a twin registered for the wrong class would read foreign memory.
        RegisterFigureTwinClass(&TTrnFigure::StaticClass(), &MakeTwin<TCTrnFigure>);
        RegisterFigureTwinClass(&TTrnNode::StaticClass(), &MakeTwin<TCTrnNode>);
        RegisterFigureTwinClass(&TTrnRib::StaticClass(), &MakeTwin<TCTrnRib>);
        RegisterFigureTwinClass(&TTrnTriangle::StaticClass(), &MakeTwin<TCTrnTriangle>);
        RegisterFigureTwinClass(&TTrnSource::StaticClass(), &MakeTwin<TCTrnSource>);
        RegisterFigureTwinClass(&TTrnBreak::StaticClass(), &MakeTwin<TCTrnBreak>);
        RegisterFigureTwinClass(&TTrnArea::StaticClass(), &MakeTwin<TCTrnArea>);
        RegisterFigureTwinClass(&TTrnFlip::StaticClass(), &MakeTwin<TCTrnFlip>);
        RegisterFigureTwinClass(&TTrnModifier::StaticClass(), &MakeTwin<TCTrnModifier>);
        // The triangulation is keyed by its C++ type and not by StaticClass, and it gets no new
        // twin here: GetCom hands out the triangulation's own one, so repeated requests reach the
        // same object. The cast relies on the function being called for this registered type only.
        RegisterFigureBaseTwinClass(typeid(TTriangulation), [](TFigureBase& Base) {
            return ComPtr<IFigureBase>(GetCom(static_cast<TTriangulation&>(Base)));
        });
    });
}

} // namespace ovl
