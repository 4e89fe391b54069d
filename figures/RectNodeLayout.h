#pragma once
// The pinned layout of the R-tree's nodes, shared by the engine's parts
// (insertion, packing, search, deletion): what a node above the leaves keeps
// after its TRectNode, and the frame that maps a node's entries' rectangles
// to its 16-bit search boxes. Only the engine's own sources include it.

#include "figures/RectTreeCore.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace ovl {

#if defined(OVL_RECT_TREE_SCALAR)
inline namespace rect_tree_scalar {
#endif

namespace rect_tree_layout {

inline TRectNode* ChildAt(const TRectNode* Node, int Index)
{
    return static_cast<TRectNode*>(Node->Items[Index]);
}

inline int IndexOfItem(const TRectNode* Node, const void* Item)
{
    for (int i = 0; i < Node->ItemCount; ++i) {
        if (Node->Items[i] == Item)
            return i;
    }
    return -1;
}

// Copies Count lanes of Source's search boxes from From on to Target's from
// To on (the same node may be both).
inline void MoveLanes(const TRectNode* Source, int From, int Count, TRectNode* Target, int To)
{
    const auto Move = [&](const std::int16_t* Side, std::int16_t* TargetSide) {
        std::copy(Side + From, Side + From + Count, TargetSide + To);
    };
    Move(Source->SearchXmin, Target->SearchXmin);
    Move(Source->SearchYmin, Target->SearchYmin);
    Move(Source->SearchXmax, Target->SearchXmax);
    Move(Source->SearchYmax, Target->SearchYmax);
}

inline void CopyFrame(const TRectNode& Source, TRectNode& Target)
{
    Target.FrameXHalfMin = Source.FrameXHalfMin;
    Target.FrameXScale = Source.FrameXScale;
    Target.FrameYHalfMin = Source.FrameYHalfMin;
    Target.FrameYScale = Source.FrameYScale;
}

// What a node above the leaves keeps after its TRectNode: the exact bounds
// of its children, side by side per side, so that choosing the child an
// insertion goes down to, recomputing the node's bounds and splitting it
// read one block of the node rather than a line of every child. Each child
// keeps its BoundsRect too; the two are set together (SetEntryRect). Lanes
// past ItemCount are stale.
struct TChildBounds {
    double Xmin[RectNodeSearchLanes];
    double Ymin[RectNodeSearchLanes];
    double Xmax[RectNodeSearchLanes];
    double Ymax[RectNodeSearchLanes];
};

// The block of a node above the leaves.
struct TBranchNode {
    TRectNode Node;
    TChildBounds Children;
};

static_assert(sizeof(TBranchNode) == sizeof(TRectNode) + sizeof(TChildBounds) &&
                  sizeof(TBranchNode) % 64 == 0,
              "a branch's child bounds follow its node, and branches stay on cache lines");

// Bytes of the block of a node of level Level.
inline constexpr std::int32_t NodeBytes(int Level)
{
    return Level > 1 ? std::int32_t(sizeof(TBranchNode)) : std::int32_t(sizeof(TRectNode));
}

// The children's bounds of Node, a node above the leaves.
inline TChildBounds& ChildBounds(TRectNode* Node)
{
    return reinterpret_cast<TBranchNode*>(Node)->Children;
}

inline const TChildBounds& ChildBounds(const TRectNode* Node)
{
    return reinterpret_cast<const TBranchNode*>(Node)->Children;
}

inline TModelRect ChildBoundsAt(const TChildBounds& Bounds, int Index)
{
    return {Bounds.Xmin[Index], Bounds.Ymax[Index], Bounds.Xmax[Index], Bounds.Ymin[Index]};
}

inline void StoreChildBounds(TChildBounds& Bounds, int Index, const TModelRect& Rect)
{
    Bounds.Xmin[Index] = Rect.Xmin;
    Bounds.Ymin[Index] = Rect.Ymin;
    Bounds.Xmax[Index] = Rect.Xmax;
    Bounds.Ymax[Index] = Rect.Ymax;
}

// Copies Count lanes of Source's children's bounds from From on to Target's
// from To on (the same node may be both).
inline void MoveChildBounds(const TRectNode* Source, int From, int Count, TRectNode* Target, int To)
{
    const TChildBounds& S = ChildBounds(Source);
    TChildBounds& T = ChildBounds(Target);
    const auto Move = [&](const double* Side, double* TargetSide) {
        std::copy(Side + From, Side + From + Count, TargetSide + To);
    };
    Move(S.Xmin, T.Xmin);
    Move(S.Ymin, T.Ymin);
    Move(S.Xmax, T.Xmax);
    Move(S.Ymax, T.Ymax);
}

// Takes entry Index out of Node, a node of level Level.
inline void RemoveItemAt(TRectNode* Node, int Level, int Index)
{
    std::copy(Node->Items + Index + 1, Node->Items + Node->ItemCount, Node->Items + Index);
    const int Lanes = std::min<int>(Node->ItemCount, RectNodeSearchLanes);
    if (Index + 1 < Lanes) {
        MoveLanes(Node, Index + 1, Lanes - Index - 1, Node, Index);
        if (Level > 1)
            MoveChildBounds(Node, Index + 1, Lanes - Index - 1, Node, Index);
    }
    --Node->ItemCount;
}

// What Rect adds to a node's bounds: nothing (the empty rectangle) when a
// side is NaN, so that such a value cannot make its node's bounds NaN and
// hide the other values of the node from every search; a NaN side stands to
// no region in any mode, so the value itself is never found.
inline TModelRect BoundsPart(const TModelRect& Rect)
{
    if (std::isnan(Rect.Xmin) || std::isnan(Rect.Ymax) || std::isnan(Rect.Xmax) ||
        std::isnan(Rect.Ymin))
        return EmptyModelRect;
    return Rect;
}

static_assert(sizeof(TRectNode) == 384 && offsetof(TRectNode, Items) == 168,
              "a search reads the first three lines of a node and the entries");

// A node's frame maps its range to FrameLowStep..FrameLowStep+FrameSteps;
// the boxes keep the steps held to LowestStep..HighestStep, less StepBias
// to fit 16 signed bits, which leaves a margin around the frame for
// rounding and for sides beyond it. A side out of that reach stands at the
// end it passed, which keeps every test below sound: the steps are a
// rounded, monotonic map of the coordinates, so a box rounded outward never
// excludes what the rectangle meets, whatever the magnitudes. Steps stay
// positive, so that truncation rounds them down.
inline constexpr double FrameLowStep = 1700;
inline constexpr double FrameSteps = 62000;
inline constexpr int LowestStep = 1;
inline constexpr int HighestStep = 65533;
inline constexpr int StepBias = 32768;
// Sides of the box of an unordered or NaN rectangle: beyond every step, so
// that the box meets every region and is never taken as sure.
inline constexpr std::int16_t UnorderedMin = LowestStep - StepBias - 1;
inline constexpr std::int16_t UnorderedMax = HighestStep - StepBias + 2;
// How far past the frame a finite side may fall before the frame is taken
// anew, in steps: a little room for rounding at the frame's ends.
inline constexpr double FrameReach = 400;

// Where a coordinate whose half is Half stands in a frame from twice
// HalfOrigin at Scale steps a half unit: a rounded, monotonic map, computed
// alike for boxes and regions (not fused, so that it rounds alike wherever
// it is inlined). Halves never overflow, whatever the frame.
inline double StepOfHalf(double Half, double HalfOrigin, double Scale)
{
#pragma STDC FP_CONTRACT OFF
    return (Half - HalfOrigin) * Scale;
}

// StepOfHalf of V's half.
inline double StepOf(double V, double HalfOrigin, double Scale)
{
    return StepOfHalf(V * 0.5, HalfOrigin, Scale);
}

// Step D held to the boxes' reach. A NaN (only a region side can be one)
// goes to the lowest step.
inline double HeldStep(double D)
{
    D = D >= LowestStep ? D : LowestStep;
    return D <= HighestStep ? D : HighestStep;
}

// Step D held to the boxes' reach, rounded down (Floor) or up, biased for a
// box.
inline std::int16_t StoredStep(double D, bool Floor)
{
    D = HeldStep(D);
    int T = static_cast<int>(D);
    if (!Floor)
        T += double(T) < D;
    return static_cast<std::int16_t>(T - StepBias);
}

// One axis of a frame around Min..Max, a quarter of the width wider on
// each side; sides beyond the doubles are held to them.
inline void AxisFrame(double Min, double Max, double& HalfOrigin, double& Scale)
{
    constexpr double Largest = std::numeric_limits<double>::max();
    const auto Held = [](double V) {
        V = V >= -Largest ? V : -Largest;
        return V <= Largest ? V : Largest;
    };
    if (!(Min <= Max)) {
        // No ordered entry: no box needs the frame.
        HalfOrigin = 0;
        Scale = 1;
        return;
    }
    // A point-wide axis gets a width near the point's own precision, so
    // that its boxes still stand apart from its neighbours'.
    const double Quarter =
        Min < Max ? Max * 0.25 - Min * 0.25
                  : std::max(std::fabs(Min) * 0x1p-20, std::numeric_limits<double>::min());
    const double Low = Held(Min - Quarter), High = Held(Max + Quarter);
    Scale = FrameSteps / (High * 0.5 - Low * 0.5);
    // Whatever else: any positive scale keeps the map monotonic.
    if (!(Scale > 0))
        Scale = 1;
    else if (Scale > Largest)
        Scale = Largest;
    HalfOrigin = Low * 0.5 - FrameLowStep / Scale;
}

// Sets the box of entry Index of Node to hold Rect in the node's frame;
// false when a finite side of an ordered Rect lies beyond the frame's reach.
inline bool StoreBox(TRectNode& Node, int Index, const TModelRect& Rect)
{
    if (!(Rect.Xmin <= Rect.Xmax && Rect.Ymin <= Rect.Ymax)) {
        Node.SearchXmin[Index] = Node.SearchYmin[Index] = UnorderedMin;
        Node.SearchXmax[Index] = Node.SearchYmax[Index] = UnorderedMax;
        return true;
    }
    const double Steps[4] = {StepOf(Rect.Xmin, Node.FrameXHalfMin, Node.FrameXScale),
                             StepOf(Rect.Ymin, Node.FrameYHalfMin, Node.FrameYScale),
                             StepOf(Rect.Xmax, Node.FrameXHalfMin, Node.FrameXScale),
                             StepOf(Rect.Ymax, Node.FrameYHalfMin, Node.FrameYScale)};
    Node.SearchXmin[Index] = StoredStep(Steps[0], true);
    Node.SearchYmin[Index] = StoredStep(Steps[1], true);
    Node.SearchXmax[Index] = StoredStep(Steps[2], false);
    Node.SearchYmax[Index] = StoredStep(Steps[3], false);
    const double Sides[4] = {Rect.Xmin, Rect.Ymin, Rect.Xmax, Rect.Ymax};
    for (int i = 0; i < 4; ++i) {
        if (std::isfinite(Sides[i]) && !(Steps[i] >= FrameLowStep - FrameReach &&
                                         Steps[i] <= FrameLowStep + FrameSteps + FrameReach))
            return false;
    }
    return true;
}

// Sets the frame of Node around the entries' rectangles Rects (Count of
// them, Rects[i] of entry i) and every box from them.
inline void Reframe(TRectNode* Node, const TModelRect* Rects, int Count)
{
    TModelRect Bounds = EmptyModelRect;
    for (int i = 0; i < Count; ++i)
        Bounds = UnionModelRect(Bounds, BoundsPart(Rects[i]));
    AxisFrame(Bounds.Xmin, Bounds.Xmax, Node->FrameXHalfMin, Node->FrameXScale);
    AxisFrame(Bounds.Ymin, Bounds.Ymax, Node->FrameYHalfMin, Node->FrameYScale);
    for (int i = 0; i < Count; ++i)
        StoreBox(*Node, i, Rects[i]);
}

[[noreturn]] inline void RaiseInternalError()
{
    throw Exception(SRectTreeInternalError);
}

} // namespace rect_tree_layout

#if defined(OVL_RECT_TREE_SCALAR)
} // namespace rect_tree_scalar
#endif

} // namespace ovl
