#include "triangulation/kernel/TrnModel.h"

#include "triangulation/kernel/TrnExceptions.h"

#include <algorithm>
#include <cstddef>

namespace ovl {

// A model of a million points holds two million triangles and a million
// nodes: a byte more in a triangle is two more per point. A point costs a
// node (56 bytes), two triangles (2 x 64) and the three sets' entries of
// them (3 x 8): 208 bytes, and the few triangles with hard ribs or regions
// and nodes with a height error their records and 8 bytes of side word for
// each element of the pages of their segment's table that they write
// (TrnModelArena.h). A node's duplicate link is a slot number, its height
// error a side word. Since the records are packed without padding, only a
// whole 8-byte word less makes an element smaller.
static_assert(sizeof(TTrnTriangle) <= 64 && sizeof(TTrnNode) <= 56);

std::size_t TrnMostNodesAtOnce()
{
    return TTrnModelArena::MaxSegmentSlots(TTrnModelArena::NodeKind, sizeof(TTrnNode));
}

std::size_t TrnMostTrianglesAtOnce()
{
    return TTrnModelArena::MaxSegmentSlots(TTrnModelArena::TriangleKind, sizeof(TTrnTriangle));
}

void CheckTrnModelCounts(std::int64_t Nodes, std::int64_t Triangles)
{
    if ((Nodes > 0 && static_cast<std::uint64_t>(Nodes) > TrnMostNodesAtOnce()) ||
        (Triangles > 0 && static_cast<std::uint64_t>(Triangles) > TrnMostTrianglesAtOnce()))
        throw ETrnModelTooLarge(TrnMostNodesAtOnce(), TrnMostTrianglesAtOnce(),
                                TTrnModelArena::SegmentCount);
}

namespace {

template <class T> TFigureClassInfo::TConstructor MakeConstructor()
{
    return [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
        return std::make_unique<T>(AEvents);
    };
}

// Destroys an element; one from the heap goes back to the heap, a slot of a
// pool stays with the pool, which hands it out again or lets it go whole.
template <class T> void DestroyElement(T* P, bool Pooled)
{
    P->~T();
    if (!Pooled)
        ::operator delete(P);
}

void SetBit(std::uint8_t& Options, std::uint8_t Bit, bool Value)
{
    Options = Value ? (Options | Bit) : (Options & ~Bit);
}

// The box of the nodes' model positions.
TModelRect GridBox(std::initializer_list<const TTrnNode*> Nodes)
{
    TModelRect Box{1e308, -1e308, -1e308, 1e308};
    for (const TTrnNode* N : Nodes) {
        if (!N)
            continue;
        const TModelPoint Pos = N->ModelPos();
        Box.Xmin = std::min(Box.Xmin, Pos.X);
        Box.Xmax = std::max(Box.Xmax, Pos.X);
        Box.Ymin = std::min(Box.Ymin, Pos.Y);
        Box.Ymax = std::max(Box.Ymax, Pos.Y);
    }
    return Box;
}

} // namespace

const TFigureClassInfo& TTrnFigure::StaticClass()
{
    static const TFigureClassInfo Info("TTrnFigure", &TFigure::StaticClass(), {},
                                       sizeof(TTrnFigure));
    return Info;
}

const TFigureClassInfo& TTrnNode::StaticClass()
{
    static const TFigureClassInfo Info("TTrnNode", &TTrnFigure::StaticClass(),
                                       MakeConstructor<TTrnNode>(), sizeof(TTrnNode));
    return Info;
}

TModelRect TTrnNode::GetBounds()
{
    return GridBox({this});
}

const TFigureClassInfo& TTrnRib::StaticClass()
{
    static const TFigureClassInfo Info("TTrnRib", &TTrnFigure::StaticClass(),
                                       MakeConstructor<TTrnRib>(), sizeof(TTrnRib));
    return Info;
}

void TTrnRib::SetSmooth(bool Value)
{
    SetBit(FOptions, TrnRibSmooth, Value);
}

void TTrnRib::SetCutOff(bool Value)
{
    SetBit(FOptions, TrnRibCutOff, Value);
}

TTrnElementList& TTrnRib::NeedStructs()
{
    if (!FStructs)
        FStructs = std::make_unique<TTrnElementList>();
    return *FStructs;
}

TModelRect TTrnRib::GetBounds()
{
    return GridBox({P[0], P[1]});
}

const TFigureClassInfo& TTrnTriangle::StaticClass()
{
    static const TFigureClassInfo Info("TTrnTriangle", &TTrnFigure::StaticClass(),
                                       MakeConstructor<TTrnTriangle>(), sizeof(TTrnTriangle));
    return Info;
}

void TTrnNode::operator delete(TTrnNode* P, std::destroying_delete_t)
{
    DestroyElement(P, P->FPooled);
}

void TTrnRib::operator delete(TTrnRib* P, std::destroying_delete_t)
{
    DestroyElement(P, P->FPooled);
}

void TTrnTriangle::operator delete(TTrnTriangle* P, std::destroying_delete_t)
{
    DestroyElement(P, P->FPooled);
}

std::uintptr_t& TTrnRibSlots::NeedWord()
{
    TTrnTriangle& T = Owner();
    // A triangle of no arena has no table to find, as for its links.
    if (!T.FPooled)
        RaiseTrnInternalError();
    return TTrnModelArena::NeedSideWord<TTrnModelArena::TriangleKind>(&T, sizeof(TTrnTriangle));
}

TTrnZErrorSlot& TTrnZErrorSlot::operator=(std::int32_t Error)
{
    TTrnNode& Node = Owner();
    if (Error == 0) {
        Node.FHasZError = false;
        return *this;
    }
    // A node of no arena has no table to find, as for its link.
    if (!Node.FPooled)
        RaiseTrnInternalError();
    TTrnModelArena::NeedSideWord<TTrnModelArena::NodeKind>(&Node, sizeof(TTrnNode)) =
        static_cast<std::uint32_t>(Error);
    Node.FHasZError = true;
    return *this;
}

void TTrnRibSlots::Assign(const TTrnRibTriple& Ribs)
{
    if (TTrnElementList* List = Areas())
        Refit(Ribs, std::move(*List));
    else if (!Ribs[0] && !Ribs[1] && !Ribs[2])
        Free();
    else if (!HoldsNothing())
        Side()->Ribs = Ribs;
    else
        Refit(Ribs, {});
}

void TTrnRibSlots::Set(int i, TTrnRib* Rib)
{
    TTrnRibTriple Ribs = Triple();
    Ribs[i] = Rib;
    *this = Ribs;
}

void TTrnRibSlots::AddArea(TTrnFigure* Region)
{
    if (TTrnElementList* List = Areas()) {
        List->push_back(Region);
        return;
    }
    Refit(Triple(), TTrnElementList{Region});
}

void TTrnRibSlots::ClearAreas()
{
    if (Areas())
        Refit(Triple(), {});
}

void TTrnRibSlots::Refit(const TTrnRibTriple& Ribs, TTrnElementList List)
{
    const bool AnyRib = Ribs[0] || Ribs[1] || Ribs[2];
    if (List.empty() && !AnyRib) {
        Free();
        return;
    }
    // The word first: a triangle that cannot hold a record raises before
    // one is made.
    std::uintptr_t& W = NeedWord();
    const std::uintptr_t Made =
        List.empty()
            ? reinterpret_cast<std::uintptr_t>(new TSide{Ribs})
            : reinterpret_cast<std::uintptr_t>(new TSideWithAreas{{Ribs}, std::move(List)}) |
                  WithAreas;
    Free();
    Hold(W, Made);
}

void TTrnRibSlots::Hold(std::uintptr_t& W, std::uintptr_t Record)
{
    W = Record;
    TTrnTriangle& T = Owner();
    T.FHasRibs = true;
    // A set lets its triangles go whole only while none holds a record.
    T.NoteHoldsOutside();
}

void TTrnRibSlots::Free()
{
    if (HoldsNothing())
        return;
    std::uintptr_t& W = NeedWord();
    if (W & WithAreas)
        delete reinterpret_cast<TSideWithAreas*>(W & ~WithAreas);
    else
        delete reinterpret_cast<TSide*>(W);
    W = 0;
    Owner().FHasRibs = false;
}

void TTrnTriangle::SetKind(TTriangleKind Value)
{
    FOptions = static_cast<std::uint8_t>((FOptions & ~TriangleKindMask) |
                                         (static_cast<std::uint8_t>(Value) & TriangleKindMask));
}

void TTrnTriangle::SetDeletedFlag(bool Value)
{
    SetBit(FOptions, TriangleDeleted, Value);
}

void TTrnTriangle::SetSkipIsolines(bool Value)
{
    SetBit(FOptions, TriangleNoIsolines, Value);
}

void TTrnTriangle::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    AddChanges(fctLook);
}

bool TTrnTriangle::IsOnBorder() const
{
    return std::any_of(T.begin(), T.end(),
                       [](const TTrnTriangle* N) { return !N || N->DeletedFlag(); });
}

void TTrnTriangle::InterpolateWeights(double InterX, double InterY, double& W0, double& W1,
                                      double& W2) const
{
    CornerWeights({TIntegerPoint3D{P[0]->FX, P[0]->FY, P[0]->FZ},
                   TIntegerPoint3D{P[1]->FX, P[1]->FY, P[1]->FZ},
                   TIntegerPoint3D{P[2]->FX, P[2]->FY, P[2]->FZ}},
                  InterX, InterY, W0, W1, W2);
}

void TTrnTriangle::CornerWeights(const std::array<TIntegerPoint3D, 3>& C, double InterX,
                                 double InterY, double& W0, double& W1, double& W2)
{
    const double Dx = InterX - C[0].X;
    const double Dy = InterY - C[0].Y;
    const double E1x = double(C[1].X) - C[0].X;
    const double E1y = double(C[1].Y) - C[0].Y;
    const double E2x = double(C[2].X) - C[0].X;
    const double E2y = double(C[2].Y) - C[0].Y;
    const double D = E2y * E1x - E2x * E1y;
    W1 = (Dx * E2y - E2x * Dy) / D;
    W2 = -(Dx * E1y - Dy * E1x) / D;
    W0 = 1 - W1 - W2;
}

double TTrnTriangle::InterpolateHeight(double InterX, double InterY) const
{
    return PlaneHeight({TIntegerPoint3D{P[0]->FX, P[0]->FY, P[0]->FZ},
                        TIntegerPoint3D{P[1]->FX, P[1]->FY, P[1]->FZ},
                        TIntegerPoint3D{P[2]->FX, P[2]->FY, P[2]->FZ}},
                       InterX, InterY);
}

double TTrnTriangle::PlaneHeight(const std::array<TIntegerPoint3D, 3>& C, double InterX,
                                 double InterY)
{
    double W0 = 0;
    double W1 = 0;
    double W2 = 0;
    CornerWeights(C, InterX, InterY, W0, W1, W2);
    const double Z0 = C[0].Z;
    return Z0 + W1 * (C[1].Z - Z0) + W2 * (C[2].Z - Z0);
}

TModelRect TTrnTriangle::GetBounds()
{
    return GridBox({P[0], P[1], P[2]});
}

} // namespace ovl
