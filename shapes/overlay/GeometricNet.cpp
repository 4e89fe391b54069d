
#include "shapes/overlay/GeometricNet.h"

#include "base/values/Angles.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

namespace ovl {

namespace {

TGeomNetNode* OtherEnd(const TGeomNetRib* Rib, const TGeomNetNode* Node)
{
    return Rib->FromNode() == Node ? Rib->ToNode() : Rib->FromNode();
}

TModelPointMZ PointAtY(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y, bool WithZ,
                       bool WithM)
{
    const double T = (Y - P1.Y) / (P2.Y - P1.Y);
    TModelPointMZ R;
    R.X = P1.X + (P2.X - P1.X) * T;
    R.Y = Y;
    R.Z = WithZ ? P1.Z + (P2.Z - P1.Z) * T : 0;
    R.M = WithM ? P1.M + (P2.M - P1.M) * T : 0;
    return R;
}

} // namespace

// -- Segment point routines ------------------------------------------------------

TModelPointMZ SegmentPointAtYZM(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, true, true);
}

TModelPointMZ SegmentPointAtYZ(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, true, false);
}

TModelPointMZ SegmentPointAtYM(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, false, true);
}

TModelPointMZ SegmentPointAtY(const TModelPointMZ& P1, const TModelPointMZ& P2, double Y)
{
    return PointAtY(P1, P2, Y, false, false);
}

// -- Ribs and trees --------------------------------------------------------------

TModelPoint TGeomNetRib::Center() const
{
    return {(FFromNode->P().X + FToNode->P().X) / 2, (FFromNode->P().Y + FToNode->P().Y) / 2};
}

void TGeomNetRib::RefuseUsageIndex(int Index)
{
    throw Exception(Format(SGeomNetBadPolygonIndex, Index));
}

// -- The net ---------------------------------------------------------------------

TGeometricNet::TGeometricNet(int APolygonCount) : FGraph(APolygonCount) {}

double TGeometricNet::PrecisionByBounds(const TModelRect& R)
{
    // An empty rectangle would give an infinite precision that merges
    // everything into one node.
    if (IsEmptyModelRect(R))
        return 0;
    return 1e-9 * std::max(std::abs(R.Xmax - R.Xmin), std::abs(R.Ymax - R.Ymin));
}

void TGeometricNet::ExpectPoints(std::size_t Points, const TModelRect& Bounds)
{
    // A node, a rib and a queued segment for each point, crossings aside.
    FGraph.Expect(Points, Bounds);
    FNoding.Expect(Points);
}

void TGeometricNet::CheckPolygonIndex(int PolygonIndex) const
{
    if (PolygonIndex < 0 || PolygonIndex >= PolygonCount())
        throw Exception(Format(SGeomNetBadPolygonIndex, PolygonIndex));
}

void TGeometricNet::PushSegment(TGeomNetNode* A, TGeomNetNode* B, int PolygonIndex)
{
    CheckPolygonIndex(PolygonIndex);
    FNoding.PushSegment(A, B, PolygonIndex);
}

// -- Contours in ------------------------------------------------------------------

void TGeometricNet::InsertContour(int PointNumber, const TModelPoint* Points, const double* Ms,
                                  const double* Zs, int PolyIndex, bool Closed)
{
    if (!Points || PointNumber < (Closed ? 3 : 2))
        return;
    CheckPolygonIndex(PolyIndex);
    TGeomNetNode* First = nullptr;
    TGeomNetNode* Previous = nullptr;
    for (int i = 0; i < PointNumber; ++i) {
        TGeomNetNode* Node = FNoding.InsertNode(Points[i], Ms ? Ms[i] : 0, Zs ? Zs[i] : 0);
        if (Previous)
            FNoding.PushSegment(Previous, Node, PolyIndex);
        else
            First = Node;
        Previous = Node;
    }
    if (Closed)
        FNoding.PushSegment(Previous, First, PolyIndex);
}

void TGeometricNet::InsertContours(int PartNumber, const int* PartCounts, const TModelPoint* Points,
                                   const double* Ms, const double* Zs, int PolyIndex, bool Closed)
{
    if (!Points || !PartCounts)
        return;
    std::size_t Offset = 0;
    for (int i = 0; i < PartNumber; ++i) {
        InsertContour(PartCounts[i], Points + Offset, Ms ? Ms + Offset : nullptr,
                      Zs ? Zs + Offset : nullptr, PolyIndex, Closed);
        Offset += static_cast<std::size_t>(std::max(PartCounts[i], 0));
    }
}

namespace {

/// The row's data when it runs parallel to Count points; nullptr for no
/// row; EShapeError Mismatch for a row of another length.
const double* ParallelRow(const TDoubleDynArray* Row, std::size_t Count, const char* Mismatch)
{
    if (!Row)
        return nullptr;
    if (Row->size() != Count)
        throw EShapeError(Mismatch);
    return Row->data();
}

const TDoubleDynArray* RowOf(const TDoubleDynMatrix* Rows, std::size_t Index)
{
    return Rows && Index < Rows->size() ? &(*Rows)[Index] : nullptr;
}

} // namespace

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, int PolyIndex, bool Closed)
{
    InsertContour(Poly, nullptr, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                                  int PolyIndex, bool Closed)
{
    InsertContour(Poly, Ms, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContour(const TModelPointDynArray& Poly, const TDoubleDynArray* Ms,
                                  const TDoubleDynArray* Zs, int PolyIndex, bool Closed)
{
    const double* M = ParallelRow(Ms, Poly.size(), SShapePointsMsMismatch);
    const double* Z = ParallelRow(Zs, Poly.size(), SShapePointsZsMismatch);
    InsertContour(static_cast<int>(Poly.size()), Poly.data(), M, Z, PolyIndex, Closed);
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Poly, int PolyIndex, bool Closed)
{
    InsertContours(Poly, nullptr, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Poly, const TDoubleDynMatrix* Ms,
                                   int PolyIndex, bool Closed)
{
    InsertContours(Poly, Ms, nullptr, PolyIndex, Closed);
}

void TGeometricNet::InsertContours(const TModelPointDynMatrix& Poly, const TDoubleDynMatrix* Ms,
                                   const TDoubleDynMatrix* Zs, int PolyIndex, bool Closed)
{
    // Every row is checked before the first point goes in.
    for (std::size_t i = 0; i < Poly.size(); ++i) {
        ParallelRow(RowOf(Ms, i), Poly[i].size(), SShapePointsMsMismatch);
        ParallelRow(RowOf(Zs, i), Poly[i].size(), SShapePointsZsMismatch);
    }
    for (std::size_t i = 0; i < Poly.size(); ++i)
        InsertContour(Poly[i], RowOf(Ms, i), RowOf(Zs, i), PolyIndex, Closed);
}

// -- Topology ---------------------------------------------------------------------

template <class TFiled> void TGeometricNet::FileRibs(const TFiled& Filed)
{
    FGraph.Compact();
    const TNetGraph::TNodeList& Nodes = FGraph.Nodes();
    const TNetGraph::TRibList& Ribs = FGraph.Ribs();
    // Counts first, then each node's piece of the array, filled in rib
    // order.
    for (const auto& Node : Nodes)
        Node->FRibCount = 0;
    std::size_t Entries = 0;
    for (const auto& Rib : Ribs)
        if (Filed(*Rib)) {
            ++Rib->FFromNode->FRibCount;
            ++Rib->FToNode->FRibCount;
            Entries += 2;
        }
    FNodeRibs.assign(Entries, nullptr);
    TGeomNetRib** Free = FNodeRibs.data();
    for (const auto& Node : Nodes) {
        Node->FRibs = Free;
        Free += Node->FRibCount;
        Node->FRibCount = 0;
    }
    for (const auto& Rib : Ribs)
        if (Filed(*Rib)) {
            Rib->FFromNode->FRibs[Rib->FFromNode->FRibCount++] = Rib.get();
            Rib->FToNode->FRibs[Rib->FToNode->FRibCount++] = Rib.get();
        }
}

void TGeometricNet::BuildTopology()
{
    FileRibs([](const TGeomNetRib&) { return true; });
}

void TGeometricNet::RemoveSuperfluousNodes()
{
    if (PolygonCount() > 2)
        return;
    FGraph.Compact();
    for (std::size_t i = FGraph.Nodes().size(); i-- > 0;) {
        TGeomNetNode* Node = FGraph.Nodes()[i].get();
        if (Node->FRibCount != 2)
            continue;
        TGeomNetRib* R1 = Node->FRibs[0];
        TGeomNetRib* R2 = Node->FRibs[1];
        TGeomNetNode* A = OtherEnd(R1, Node);
        TGeomNetNode* B = OtherEnd(R2, Node);
        // Ribs of different counts or marks carry different use; an existing rib A-B
        // would be doubled.
        if (A == B || R1->FUsages != R2->FUsages || R1->FMark != R2->FMark)
            continue;
        if (!FNoding.PointInsideRib(Node->P(), A->P(), B->P()) || FGraph.FindRib(A, B))
            continue;
        FGraph.SetRibEnds(R1, A, B);
        std::replace(B->FRibs, B->FRibs + B->FRibCount, R2, R1);
        FGraph.FreeRib(R2);
        FGraph.FreeNode(Node);
    }
    FGraph.Compact();
}

// -- Contours out -----------------------------------------------------------------

void TGeometricNet::NormalizeRibs(int NormalizePolygonIndex, bool /*RemoveDoubleRibs*/)
{
    TraceContours(NormalizePolygonIndex, nullptr, nullptr, nullptr);
}

void TGeometricNet::ExtractPolygon(TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                                   TDoubleDynMatrix* Zs, int NormalizePolygonIndex,
                                   bool /*RemoveDoubleRibs*/)
{
    Points.clear();
    if (Ms)
        Ms->clear();
    if (Zs)
        Zs->clear();
    TraceContours(NormalizePolygonIndex, &Points, Ms, Zs);
}

double TGeometricNet::ExtractedArea(int NormalizePolygonIndex)
{
    TraceContours(NormalizePolygonIndex, nullptr, nullptr, nullptr);
    return FTrace.Area();
}

double TGeometricNet::TopologyArea(int NormalizePolygonIndex)
{
    // Odd as the trace reads it: the low bit of the polygon's count, or of
    // the sum of all counts.
    FileRibs([NormalizePolygonIndex](const TGeomNetRib& Rib) {
        unsigned Use = 0;
        if (NormalizePolygonIndex >= 0)
            Use = static_cast<unsigned>(Rib.GetUsage(NormalizePolygonIndex));
        else
            for (int U : Rib.FUsages)
                Use ^= static_cast<unsigned>(U);
        return (Use & 1) != 0;
    });
    // With no rib of even use filed there is none to drop: the walk finds
    // the lists as the trace leaves them after dropping.
    if (!FGraph.NodesSorted())
        FGraph.SortNodes();
    FTrace.Walk(FGraph.Nodes(), NormalizePolygonIndex);
    return FTrace.Area();
}

void TGeometricNet::TraceContours(int NormalizePolygonIndex, TModelPointDynMatrix* Points,
                                  TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs)
{
    FGraph.Compact();
    FTrace.DropEvenRibs(FGraph.Ribs(), NormalizePolygonIndex);
    // Nodes stand apart (one within the precision of another is that
    // node), so the order is strict and needs no stable sort's buffer.
    if (!FGraph.NodesSorted())
        FGraph.SortNodes();
    FTrace.Walk(FGraph.Nodes(), NormalizePolygonIndex);
    if (Points)
        FTrace.EmitLoops(FGraph.Nodes().size(), *Points, Ms, Zs);
}

} // namespace ovl
