#pragma once
// The records of a built triangulation: nodes on the integer grid, hard ribs
// and triangles with their neighbours. Triangles keep their corners clockwise
// (X right, Y up); T[i] and R[i] lie across the edge opposite P[i]; soft edges
// have no rib. The algorithms use the figures' tag as scratch storage.

#include "base/values/Colors.h"
#include "figures/Figure.h"
#include "records/GeometryTypes.h"
#include "triangulation/kernel/TrnLinkTriple.h"
#include "triangulation/kernel/TrnSlotLink.h"
#include "triangulation/kernel/TrnTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace ovl {

class TShapeFigure;
class TStream;
class TTrnArea;
class TTrnFigure;
class TTrnGridMapping;
class TTriangulation;
class TTrnNode;
class TTrnRib;
class TTrnTriangle;

/// Captions of the model figures.
inline constexpr const char* STrnNodeCaption = "Узел триангуляции";
inline constexpr const char* STrnRibCaption = "Жесткое ребро триангуляции";
inline constexpr const char* STrnTriangleCaption = "Треугольник триангуляции";

/// Kind codes of the triangulation's elements.
inline constexpr int TrnKindSource = 1;
inline constexpr int TrnKindBreak = 2;
inline constexpr int TrnKindArea = 3;
inline constexpr int TrnKindNode = 4;
inline constexpr int TrnKindRib = 5;
inline constexpr int TrnKindTriangle = 6;
inline constexpr int TrnKindFlip = 7;
inline constexpr int TrnKindModifier = 8;

/// Option bits of ribs and triangles.
inline constexpr std::uint8_t TrnRibSmooth = 0x01;
inline constexpr std::uint8_t TrnRibCutOff = 0x02;
inline constexpr std::uint8_t TriangleKindMask = 0x03;
inline constexpr std::uint8_t TriangleDeleted = 0x40;
inline constexpr std::uint8_t TriangleNoIsolines = 0x80;

using TTrnNodePair = std::array<TTrnNode*, 2>;
using TTrnNodeTriple = std::array<TTrnNode*, 3>;
using TTrnTriangleTriple = std::array<TTrnTriangle*, 3>;
using TTrnRibTriple = std::array<TTrnRib*, 3>;
/// A list of structural elements or regions (not owned).
using TTrnElementList = std::vector<TTrnFigure*>;

/// The hard ribs on a triangle's three edges: R[i] lies across the edge
/// opposite P[i], nullptr for a soft edge. Most edges are soft and most
/// triangles lie in no region, so the ribs and the triangle's regions are
/// held apart in one record, which lives only while one of them is set and
/// is found by the triangle's side word in its model's arena: the slots
/// take no byte of the triangle. A triangle outside any arena (one not made
/// by its set) has no side word, as it has no links: it holds no rib and no
/// region, and setting one raises ETrnInternalError.
class TTrnRibSlots {
public:
    /// One edge's slot: reads as its rib and takes a rib or nullptr, only
    /// where it is made; kept in a variable (auto deduces one) it would
    /// follow the triangle rather than hold the rib read, so it neither
    /// reads nor takes there.
    class [[nodiscard]] TSlot {
    public:
        TSlot(const TSlot&) = delete;
        operator TTrnRib*() const&& { return std::as_const(FOwner)[FIndex]; }
        TSlot&& operator=(TTrnRib* Rib) &&
        {
            FOwner.Set(FIndex, Rib);
            return std::move(*this);
        }
        TSlot&& operator=(TSlot&& Other) &&
        {
            return std::move(*this) = static_cast<TTrnRib*>(std::move(Other));
        }

    private:
        friend class TTrnRibSlots;
        TSlot(TTrnRibSlots& Owner, int Index) : FOwner(Owner), FIndex(Index) {}
        TTrnRibSlots& FOwner;
        int FIndex;
    };

    // The slots are a triangle's alone: a copy would belong to none.
    TTrnRibSlots(const TTrnRibSlots&) = delete;
    /// Takes the ribs of Other; the regions stay with their triangle.
    TTrnRibSlots& operator=(const TTrnRibSlots& Other) { return *this = Other.Triple(); }
    ~TTrnRibSlots() { Free(); }
    /// Whether no record is held: every edge soft and no region.
    inline bool HoldsNothing() const;
    /// Sets all three slots; ETrnInternalError for a rib in a triangle
    /// outside any arena.
    TTrnRibSlots& operator=(const TTrnRibTriple& Ribs)
    {
        // The common case, soft edges staying soft, stays inline.
        if (!HoldsNothing() || Ribs[0] || Ribs[1] || Ribs[2])
            Assign(Ribs);
        return *this;
    }
    /// The rib across the edge opposite corner i (0..2); nullptr when soft.
    TTrnRib* operator[](int i) const { return HoldsNothing() ? nullptr : Side()->Ribs[i]; }
    TSlot operator[](int i) { return TSlot(*this, i); }
    /// The three slots as values.
    TTrnRibTriple Triple() const { return HoldsNothing() ? TTrnRibTriple{} : Side()->Ribs; }

private:
    friend class TTrnTriangle;

    TTrnRibSlots() = default;

    /// The record of a triangle with hard ribs only, and the larger one of
    /// a triangle with regions; both start with the ribs.
    struct TSide {
        TTrnRibTriple Ribs{};
    };
    struct TSideWithAreas : TSide {
        TTrnElementList Areas;
    };
    /// The low bit of a side word tells a TSideWithAreas.
    static constexpr std::uintptr_t WithAreas = 1;

    /// The triangle's side word; only while a record is held.
    inline std::uintptr_t Word() const;
    /// The side word to write; ETrnInternalError outside any arena.
    std::uintptr_t& NeedWord();
    /// The record; only while one is held.
    TSide* Side() const { return reinterpret_cast<TSide*>(Word() & ~WithAreas); }
    /// The regions; nullptr while there are none.
    TTrnElementList* Areas() const
    {
        if (HoldsNothing())
            return nullptr;
        const std::uintptr_t W = Word();
        return W & WithAreas ? &reinterpret_cast<TSideWithAreas*>(W & ~WithAreas)->Areas : nullptr;
    }
    void Set(int i, TTrnRib* Rib);
    void Assign(const TTrnRibTriple& Ribs);
    /// Appends Region to the regions.
    void AddArea(TTrnFigure* Region);
    /// Forgets the regions.
    void ClearAreas();
    /// Replaces the record by one of the kind the ribs and the regions need
    /// (none when both are empty).
    void Refit(const TTrnRibTriple& Ribs, TTrnElementList Areas);
    /// Holds Record (a new record, tagged WithAreas or not) in Word, the
    /// side word, where none was held: the triangle's set hears of it.
    void Hold(std::uintptr_t& Word, std::uintptr_t Record);
    void Free();
    /// The triangle the slots are R of.
    const TTrnTriangle& Owner() const;
    TTrnTriangle& Owner();
};

/// Base of every element of a triangulation. Input elements record their
/// whole state (the element stream) for undo once per outermost update.
class TTrnFigure : public TFigure {
public:
    using TFigure::TFigure;
    /// The abstract descriptor.
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    /// The element's kind code (TrnKindSource .. TrnKindModifier).
    virtual int KindCode() const = 0;
    /// A new shape with the element's geometry in model units; the caller
    /// owns it.
    virtual std::unique_ptr<TShapeFigure> AsShape() = 0;
    /// Whether the element's destructor would free nothing but the
    /// element's own bytes: no side record, nothing held elsewhere. A set
    /// then lets such an element of its pool go with the pool's memory
    /// without destroying it one by one. The base answers false; a class
    /// answers true only while nothing its destructor frees is held.
    virtual bool OwnsNothingOutside() const { return false; }

    /// The triangulation of the set that holds the element; nullptr when the
    /// element belongs to no set of one.
    TTriangulation* GetTriangulation() const;
    /// Drops the built state of the triangulation when the element is listed
    /// in one; nothing for a free element.
    void InvalidateOwner();
    /// Copies what the element stream holds from Source; nothing, and no
    /// error, unless Source is an element of the same kind.
    void Assign(TFigure* Source) override;

protected:
    /// The storage format of the owner's records (tfDouble without one).
    TTriangulationFormat DataFormat() const;
    /// The grid mapping of the owner; nullptr without one (grid = model).
    const TTrnGridMapping* Mapping() const;
    /// Runs Change inside the update Caption after recording the state for
    /// undo; the update closes even when Change raises. The read-only test
    /// is the caller's.
    template <class TChange> void Edit(const TUndoCaption& Caption, TChange&& Change)
    {
        BeginUpdate(Caption);
        try {
            RememberElementState(Caption);
            Change();
            // The set, its views and the document hear of the edit of a
            // listed element.
            if (Index() >= 0)
                AddChanges(ElementEditChanges);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
    /// Records the element stream for undo, once per outermost update and
    /// only for a listed element whose manager records.
    void RememberElementState(const TUndoCaption& Caption);
    /// Reads the element stream (header and fields) without the read-only
    /// test or an update; the input elements override it (base: nothing).
    virtual void LoadElement(TStream& S) {}
    /// The common header of the element stream: version 1 and the base state.
    void WriteElementHeader(TStream& S);
    /// Reads the header; a version above 1 raises EVersionMismatch naming
    /// TypeName.
    void ReadElementHeader(TStream& S, const char* TypeName);
    /// Both forget that the state of this update was recorded.
    void StartChanges() override;
    void EndChanges() override;
    /// The feedback half of a handle drag: with a canvas and a transformator
    /// and Phase not mppSimple, sets the not-mode 1-pixel pen and calls Band
    /// for PrevPos (unless mppStart), which erases the band drawn before, and
    /// for CurPos on mppMoving. True when the element is to change (mppSimple
    /// or mppMoved).
    static bool DragFeedback(TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                             TCoordinateTransformator* Transformator, const TModelPoint& PrevPos,
                             const TModelPoint& CurPos,
                             const std::function<void(const TModelPoint& Pos)>& Band);
    /// Draws the device segment A–B as a two-point polyline.
    static void DrawBandSegment(TCanvas& Canvas, const TPoint& A, const TPoint& B);
    /// The drag of handle AdjustPointIndex of an open line of Count points
    /// that PointAt gives: handle 2k is point k, 2k+1 the middle of points k
    /// and k+1. An index outside 0 .. 2 Count - 1 is ignored; then the
    /// read-only test and the bands to the neighbours; when the element is to
    /// change, Change(k, NewPoint): move point k, or insert one after it.
    void DragLineHandle(int AdjustPointIndex, int Count,
                        const std::function<TModelPoint(int Index)>& PointAt,
                        const TModelPoint& PrevPos, const TModelPoint& CurPos,
                        TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                        TCoordinateTransformator* Transformator,
                        const std::function<void(int k, bool NewPoint)>& Change);
    /// The points k of the even handles 2k in Indices that a line of Count
    /// points has, ascending and each once.
    static std::vector<int> EvenHandlePoints(std::span<const int> Indices, int Count);

private:
    /// The undo of RememberElementState: records the present state for redo,
    /// then reads the stored one.
    void RestoreElementState(TStream& S);

    /// What an edit of an input element (or its undo) reports to its set.
    static constexpr TFigureChanges ElementEditChanges = fctLook | fctXY | fctZ;
    /// The cache mark that tells, during an update, that the state is
    /// recorded (a mark rather than a field: nodes stay small).
    static constexpr int StateRecordedMark = 7;
};

/// The height error of a node in grid units, 0 when not computed. Most
/// nodes have none, so a value other than 0 lives in the node's side word in
/// its model's arena and takes no byte of the node. A node outside any arena
/// (one not made by its set) holds none: setting one there raises
/// ETrnInternalError, setting 0 works anywhere.
class TTrnZErrorSlot {
public:
    // The slot is its node's alone: a copy would belong to none.
    TTrnZErrorSlot(const TTrnZErrorSlot&) = delete;
    /// Takes the value of Other.
    TTrnZErrorSlot& operator=(const TTrnZErrorSlot& Other) { return *this = Other.Value(); }
    /// Sets the error (grid units).
    TTrnZErrorSlot& operator=(std::int32_t Error);
    /// The error (grid units).
    inline std::int32_t Value() const;
    operator std::int32_t() const { return Value(); }

private:
    friend class TTrnNode;
    TTrnZErrorSlot() = default;
    /// The node the slot is FZError of.
    inline const TTrnNode& Owner() const;
    TTrnNode& Owner() { return const_cast<TTrnNode&>(std::as_const(*this).Owner()); }
};

/// What the duplicate link of a node asks of the node that holds it.
struct TTrnNodeLinks {
    /// The link lies in a node.
    static constexpr std::size_t HolderKind = TTrnModelArena::NodeKind;
    /// Whether the node whose duplicate link lies at Link lives in a
    /// model's arena.
    static inline bool InArena(const void* Link);
};

/// A model node: a grid position with a height.
class TTrnNode : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    /// Frees a node from the heap; one in a set's pool leaves its slot to
    /// the pool.
    static void operator delete(TTrnNode* P, std::destroying_delete_t);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindNode; }
    /// True without a side record: the duplicate chain is not owned.
    bool OwnsNothingOutside() const final { return !HasSideRecord(); }
    /// A point shape at ModelPos; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;
    /// Plan distance from Point to ModelPos.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// The position and height in model units, by the owner's grid mapping
    /// (the grid values themselves without an owner).
    double ModelX() const;
    double ModelY() const;
    double ModelZ() const;
    /// Stores Value (model units) as the grid height, rounded to the grid.
    void SetModelZ(double Value);
    TModelPoint ModelPos() const;
    TDoublePoint3D ModelPos3D() const;
    /// The height error in model units (scaled, no origin).
    double ModelZError() const;
    /// The grid position.
    TPoint GridXY() const { return {FX, FY}; }

    // The one-byte fields first: they share the figure base's last word.

    /// Origin of the node.
    TTrnNodeKind FKind = tpkNormal;

private:
    friend class TTrnFigureList;
    friend class TTrnZErrorSlot;
    friend struct TTrnNodeLinks;
    /// The node lives in a slot of its set's pool.
    bool FPooled : 1 = false;
    /// The node's side word holds its height error (FZError).
    bool FHasZError : 1 = false;

public:
    /// Grid position and height.
    std::int32_t FX = 0;
    std::int32_t FY = 0;
    std::int32_t FZ = 0;
    /// Identifier of the input element the node comes from.
    std::int32_t FId = 0;
    /// Next node of the duplicate chain (nodes at this X-Y position that
    /// belong to no triangle); nullptr at the end. Not owned. While a build
    /// inserts the nodes, one not inserted yet names the next to go in.
    TTrnSlotLink<TTrnNode, TTrnModelArena::NodeKind, TTrnNodeLinks> FDuplicate;
    /// Height error in grid units; 0 when not computed. No bytes of the
    /// node's own.
    [[no_unique_address]] TTrnZErrorSlot FZError;

protected:
    std::string GetCaption() override { return STrnNodeCaption; }
    /// The grid position as a degenerate rectangle.
    TModelRect GetBounds() override;
};

/// A hard rib: an edge that lies on structural elements.
class TTrnRib : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    /// Frees a rib from the heap; one in a set's pool leaves its slot to the
    /// pool.
    static void operator delete(TTrnRib* P, std::destroying_delete_t);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindRib; }
    /// A two-point polyline from P[0] to P[1]; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;
    /// Unsigned plan distance from Point to the segment P[0]–P[1].
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// The rib lies on a smooth structural line.
    bool Smooth() const { return (FOptions & TrnRibSmooth) != 0; }
    void SetSmooth(bool Value);
    /// The rib lies outside every boundary.
    bool CutOff() const { return (FOptions & TrnRibCutOff) != 0; }
    void SetCutOff(bool Value);
    /// Number of structural elements the rib lies on.
    int StructCount() const { return FStructs ? static_cast<int>(FStructs->size()) : 0; }
    /// Creates the empty list of structural elements when there is none.
    TTrnElementList& NeedStructs();
    /// Structural element Index; EListError when the rib has no list or
    /// Index lies outside it.
    TTrnFigure* Structs(int Index) const;

    // The one-byte fields first: they share the figure base's last word.

    /// TrnRibSmooth, TrnRibCutOff.
    std::uint8_t FOptions = 0;

private:
    friend class TTrnFigureList;
    /// The rib lives in a slot of its set's pool.
    bool FPooled = false;

public:
    /// The structural elements (not owned); nullptr while empty.
    std::unique_ptr<TTrnElementList> FStructs;
    /// End nodes (not owned).
    TTrnNodePair P{};

protected:
    std::string GetCaption() override { return STrnRibCaption; }
    /// The box of the two ends on the grid.
    TModelRect GetBounds() override;
};

/// A model triangle.
/// What the link triples of a triangle ask of the triangle that holds them.
struct TTrnTriangleLinks {
    /// Whether the triangle whose link triple of kind Kind (the corners'
    /// for TTrnModelArena::NodeKind, the neighbours' otherwise) lies at
    /// Triple lives in a model's arena.
    template <std::size_t Kind> static bool InArena(const void* Triple);
};

class TTrnTriangle : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    /// Frees a triangle from the heap; one in a set's pool leaves its slot
    /// to the pool.
    static void operator delete(TTrnTriangle* P, std::destroying_delete_t);
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindTriangle; }
    /// True without a side record and without hard ribs or regions.
    bool OwnsNothingOutside() const final { return !HasSideRecord() && !FHasRibs; }
    /// A polygon of the three corners (the first not repeated); the caller
    /// owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;
    /// Distance from Point to the ring of the corners; InsideDistance is
    /// answered for a point inside.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// Bits 0-1 of the options; the setter keeps the others.
    TTriangleKind Kind() const { return static_cast<TTriangleKind>(FOptions & TriangleKindMask); }
    void SetKind(TTriangleKind Value);
    /// Deleted: T[0] then names a triangle to continue a search from.
    bool DeletedFlag() const { return (FOptions & TriangleDeleted) != 0; }
    void SetDeletedFlag(bool Value);
    /// No isolines are drawn in the triangle.
    bool SkipIsolines() const { return (FOptions & TriangleNoIsolines) != 0; }
    void SetSkipIsolines(bool Value);
    /// Paints the triangle with Value; a new colour is reported as fctLook,
    /// which drops the model's cached digests.
    void SetColor(TColor Value);
    /// True when a neighbour is missing or deleted.
    bool IsOnBorder() const;
    /// Index of Neighbour among T; -1 when it is none of them.
    int NeighbourIndex(const TTrnTriangle* Neighbour) const
    {
        return T[0] == Neighbour ? 0 : T[1] == Neighbour ? 1 : T[2] == Neighbour ? 2 : -1;
    }
    /// Index of Node among P; -1 when it is none of them.
    int NodeIndex(const TTrnNode* Node) const
    {
        return P[0] == Node ? 0 : P[1] == Node ? 1 : P[2] == Node ? 2 : -1;
    }
    /// Barycentric weights of the grid point (InterX, InterY); a degenerate
    /// triangle gives infinite or NaN weights.
    void InterpolateWeights(double InterX, double InterY, double& W0, double& W1, double& W2) const;
    /// Height of the triangle's plane at the grid point, also outside the
    /// triangle, in grid units.
    double InterpolateHeight(double InterX, double InterY) const;
    /// InterpolateWeights and InterpolateHeight of the triangle with the
    /// grid corners C (clockwise, heights in Z).
    static void CornerWeights(const std::array<TIntegerPoint3D, 3>& C, double InterX, double InterY,
                              double& W0, double& W1, double& W2);
    static double PlaneHeight(const std::array<TIntegerPoint3D, 3>& C, double InterX,
                              double InterY);

    /// Number of regions of the plain kinds that contain the triangle.
    int RegionCount() const
    {
        const TTrnElementList* List = RegionList();
        return List ? static_cast<int>(List->size()) : 0;
    }
    /// Region Index; Exception without regions, EListError outside them.
    TTrnFigure* Regions(int Index) const;
    /// Appends Region (not owned) to the regions.
    void AddRegion(TTrnFigure* Region) { R.AddArea(Region); }
    /// The regions (not owned); nullptr while there are none.
    const TTrnElementList* RegionList() const { return R.Areas(); }
    TTrnElementList* RegionList() { return R.Areas(); }
    /// Forgets the regions.
    void ClearRegions() { R.ClearAreas(); }

    // -- Measures. Corner i is P[i]; side i lies opposite it. Results are in
    // model units; ZStretching multiplies every height first. Corner and side
    // indices are taken modulo 3. --

    /// The grid centroid rounded as (sum + 2) div 3, summed in 64 bits.
    void CentroidInt(std::int32_t& X, std::int32_t& Y) const;
    /// The grid centroid, not rounded.
    void Centroid(double& X, double& Y) const;
    /// The centroid in model units.
    TModelPoint ModelCentroid() const;
    /// Centre and radius of the circle through the corners' plan positions.
    void CircumCircle(double& X, double& Y, double& Radius) const;
    /// The point at Distance from the middle of side RibIndex along its
    /// normal to the left; a side of zero length gives a non-finite point.
    TModelPoint Perpendicular(int RibIndex, double Distance) const;
    /// Whether this triangle and its neighbour TT make a nearly rectangular
    /// quadrilateral within MaxAngleDeviation (radians); Deviation gets the
    /// largest deviation (pi when they are no neighbours).
    bool IsAlmostSquareWith(const TTrnTriangle* TT, double& Deviation, int& DirectTrnLink,
                            int& BackTrnLink, double MaxAngleDeviation) const;
    /// (Q2 − Q0) × (Q1 − Q0) with heights stretched: upwards for clockwise
    /// corners; with Normalize a unit vector ((0, 0, 0) when degenerate).
    TDoublePoint3D Normal(bool Normalize, double ZStretching) const;
    /// Slope in radians; 0 for a horizontal triangle.
    double SlopeAngle() const;
    /// Slope in percent, at most Infinity; 0 for a horizontal triangle.
    double SlopePercent(double Infinity) const;
    /// The exposition in degrees (0 to 360) when the slope exceeds MinSlope (0 when
    /// negative) in MinSlopeMode; false, with Exp 0, otherwise.
    bool Exposition(double& Exp, double MinSlope, TSlopeMode MinSlopeMode) const;
    /// The plan unit vector of steepest ascent; false, with (0, 0), for a
    /// horizontal triangle.
    bool Direction(TModelPoint& Dir) const;
    /// The light intensity of the unit normal.
    double Intensity(double ZStretching) const;
    /// Where the line P1–P2 crosses the sides: up to two hits, the one
    /// nearer P1 first; RibIndex1 and RibIndex2 (may be nullptr) get their
    /// sides (-1 for none).
    void LineIntersection(const TModelPoint& P1, const TModelPoint& P2, int& IntersectionCount,
                          TDoublePoint3D& Intersection1, TDoublePoint3D& Intersection2,
                          int* RibIndex1, int* RibIndex2) const;
    /// Where the line P1–P2 meets side RibIndex, with the side's height.
    bool RibIntersection(int RibIndex, const TModelPoint& P1, const TModelPoint& P2,
                         TDoublePoint3D& Intersection) const;
    /// Volumes and areas of the prism below and above Level.
    void PrismVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                     double& AboveSquare) const;
    /// Plan and spatial lengths of side RibIndex.
    double RibLength(int RibIndex) const;
    double SpaceRibLength(int RibIndex, double ZStretching) const;
    /// Plan and spatial perimeters.
    double Perimeter() const;
    double SpacePerimeter(double ZStretching) const;
    /// Plan and spatial areas.
    double Square() const;
    double SpaceSquare(double ZStretching) const;
    /// Cosine of the spatial angle at corner NodeIndex (0 for a degenerate
    /// corner) and the angle in radians.
    double SpaceCosAngle(int NodeIndex, double ZStretching) const;
    double SpaceAngle(int NodeIndex, double ZStretching) const;
    /// Model positions of corner i (taken modulo 3), plan and with heights.
    TModelPoint CornerPos(int i) const;
    TDoublePoint3D CornerPos3D(int i, double ZStretching = 1) const;

    // The small fields first: they share the figure base's last word.

    /// Kind bits, TriangleDeleted, TriangleNoIsolines.
    std::uint8_t FOptions = 0;

private:
    friend class TTrnFigureList;
    friend struct TTrnTriangleLinks;
    /// The triangle lives in a slot of its set's pool.
    bool FPooled : 1 = false;
    /// The triangle holds a record of ribs or regions (R).
    bool FHasRibs : 1 = false;

public:
    /// Fill colour.
    TColor FColor = clNone;
    /// Corners, clockwise (not owned).
    TTrnLinkTriple<TTrnNode, TTrnModelArena::NodeKind, TTrnTriangleLinks> P;
    /// Neighbours across the edges opposite the corners; nullptr on the hull.
    TTrnLinkTriple<TTrnTriangle, TTrnModelArena::TriangleKind, TTrnTriangleLinks> T;
    /// Hard ribs on those edges; nullptr for soft edges. Holds the regions
    /// too (RegionList). No bytes of the triangle's own.
    [[no_unique_address]] TTrnRibSlots R;

protected:
    std::string GetCaption() override { return STrnTriangleCaption; }
    /// The box of the corners on the grid.
    TModelRect GetBounds() override;

private:
    friend class TTrnRibSlots;
};

inline bool TTrnRibSlots::HoldsNothing() const
{
    return !Owner().FHasRibs;
}

inline const TTrnTriangle& TTrnRibSlots::Owner() const
{
    // The slots are only ever a triangle's R, so the triangle lies a fixed
    // distance before them. The layout of a class with virtual functions
    // is the compiler's, but fixed for the class.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t Offset = offsetof(TTrnTriangle, R);
#pragma GCC diagnostic pop
    return *reinterpret_cast<const TTrnTriangle*>(reinterpret_cast<const std::byte*>(this) -
                                                  Offset);
}

inline std::uintptr_t TTrnRibSlots::Word() const
{
    // Read for every triangle with ribs that a constrained build or a walk
    // along the ribs meets: inline.
    return TTrnModelArena::SideWord<TTrnModelArena::TriangleKind>(&Owner(), sizeof(TTrnTriangle));
}

inline TTrnTriangle& TTrnRibSlots::Owner()
{
    return const_cast<TTrnTriangle&>(std::as_const(*this).Owner());
}

inline const TTrnNode& TTrnZErrorSlot::Owner() const
{
    // As TTrnRibSlots::Owner: the slot is only ever a node's FZError.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t Offset = offsetof(TTrnNode, FZError);
#pragma GCC diagnostic pop
    return *reinterpret_cast<const TTrnNode*>(reinterpret_cast<const std::byte*>(this) - Offset);
}

inline std::int32_t TTrnZErrorSlot::Value() const
{
    const TTrnNode& Node = Owner();
    if (!Node.FHasZError)
        return 0;
    // The word holds the error's 32 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(
        TTrnModelArena::SideWord<TTrnModelArena::NodeKind>(&Node, sizeof(TTrnNode))));
}

/// The most nodes one build or load of a model makes: what one segment of
/// its arena holds (38,347,921).
std::size_t TrnMostNodesAtOnce();
/// The most triangles one build or load of a model makes (67,108,863); a
/// new model's build takes room for two a point first.
std::size_t TrnMostTrianglesAtOnce();
/// Raises ETrnModelTooLarge, naming the limits, when Nodes or Triangles
/// (counts of one build or load, negative taken as none) are past them.
void CheckTrnModelCounts(std::int64_t Nodes, std::int64_t Triangles);

inline bool TTrnNodeLinks::InArena(const void* Link)
{
    // As TTrnTriangleLinks::InArena, for the node's one link.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t Offset = offsetof(TTrnNode, FDuplicate);
#pragma GCC diagnostic pop
    return reinterpret_cast<const TTrnNode*>(static_cast<const std::byte*>(Link) - Offset)->FPooled;
}

template <std::size_t Kind> bool TTrnTriangleLinks::InArena(const void* Triple)
{
    // The triple lies a fixed distance into its triangle (the layout of a
    // class with virtual functions is the compiler's, but fixed for it),
    // and only a triangle in a pool's slot lies in an arena.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t Offset =
        Kind == TTrnModelArena::NodeKind ? offsetof(TTrnTriangle, P) : offsetof(TTrnTriangle, T);
#pragma GCC diagnostic pop
    return reinterpret_cast<const TTrnTriangle*>(static_cast<const std::byte*>(Triple) - Offset)
        ->FPooled;
}

} // namespace ovl
