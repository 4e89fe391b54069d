#pragma once
// The records of a built triangulation: nodes on the integer grid, hard ribs
// and triangles with their neighbours. Triangles keep their corners clockwise
// (X right, Y up); T[i] and R[i] lie across the edge opposite P[i]; soft edges
// have no rib. The algorithms use the figures' tag as scratch storage.

#include "base/Colors.h"
#include "model/Figure.h"
#include "triangulation/TrnTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ovl {

class TTrnFigure;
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
/// opposite P[i], nullptr for a soft edge. Most edges are soft, so the three
/// pointers are held apart, and only while one of them is set.
class TTrnRibSlots {
public:
    /// One edge's slot: reads as its rib and takes a rib or nullptr.
    class TSlot {
    public:
        operator TTrnRib*() const { return std::as_const(FOwner)[FIndex]; }
        TSlot& operator=(TTrnRib* Rib)
        {
            FOwner.Set(FIndex, Rib);
            return *this;
        }
        TSlot& operator=(const TSlot& Other) { return *this = static_cast<TTrnRib*>(Other); }

    private:
        friend class TTrnRibSlots;
        TSlot(TTrnRibSlots& Owner, int Index) : FOwner(Owner), FIndex(Index) {}
        TTrnRibSlots& FOwner;
        int FIndex;
    };

    TTrnRibSlots() = default;
    TTrnRibSlots(const TTrnRibSlots& Other) { *this = Other.Triple(); }
    TTrnRibSlots& operator=(const TTrnRibSlots& Other) { return *this = Other.Triple(); }
    /// Sets all three slots.
    TTrnRibSlots& operator=(const TTrnRibTriple& Ribs);
    /// The rib across the edge opposite corner i (0..2); nullptr when soft.
    TTrnRib* operator[](int i) const { return FRibs ? (*FRibs)[i] : nullptr; }
    TSlot operator[](int i) { return TSlot(*this, i); }
    /// The three slots as values.
    TTrnRibTriple Triple() const { return FRibs ? *FRibs : TTrnRibTriple{}; }

private:
    void Set(int i, TTrnRib* Rib);

    /// nullptr while every edge is soft.
    std::unique_ptr<TTrnRibTriple> FRibs;
};

/// Base of every element of a triangulation.
class TTrnFigure : public TFigure {
public:
    using TFigure::TFigure;
    /// The abstract descriptor.
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    /// The element's kind code (TrnKindSource .. TrnKindModifier).
    virtual int KindCode() const = 0;
};

/// A model node: a grid position with a height.
class TTrnNode : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindNode; }

    /// Grid position and height.
    std::int32_t FX = 0;
    std::int32_t FY = 0;
    std::int32_t FZ = 0;
    /// Identifier of the input element the node comes from.
    std::int32_t FId = 0;
    /// Height error in grid units; 0 when not computed.
    std::int32_t FZError = 0;
    /// Origin of the node.
    TTrnNodeKind FKind = tpkNormal;
    /// Next node of the duplicate chain (nodes at this X-Y position that
    /// belong to no triangle); nullptr at the end. Not owned.
    TTrnNode* FDuplicate = nullptr;

protected:
    std::string GetCaption() override { return STrnNodeCaption; }
    /// The grid position as a degenerate rectangle.
    TModelRect GetBounds() override;
};

/// A hard rib: an edge that lies on structural elements.
class TTrnRib : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindRib; }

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

    /// The structural elements (not owned); nullptr while empty.
    std::unique_ptr<TTrnElementList> FStructs;
    /// End nodes (not owned).
    TTrnNodePair P{};
    /// TrnRibSmooth, TrnRibCutOff.
    std::uint8_t FOptions = 0;

protected:
    std::string GetCaption() override { return STrnRibCaption; }
    /// The box of the two ends on the grid.
    TModelRect GetBounds() override;
};

/// A model triangle.
class TTrnTriangle : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindTriangle; }

    /// Bits 0-1 of the options; the setter keeps the others.
    TTriangleKind Kind() const { return static_cast<TTriangleKind>(FOptions & TriangleKindMask); }
    void SetKind(TTriangleKind Value);
    /// Deleted: T[0] then names a triangle to continue a search from.
    bool DeletedFlag() const { return (FOptions & TriangleDeleted) != 0; }
    void SetDeletedFlag(bool Value);
    /// No isolines are drawn in the triangle.
    bool SkipIsolines() const { return (FOptions & TriangleNoIsolines) != 0; }
    void SetSkipIsolines(bool Value);
    /// True when a neighbour is missing or deleted.
    bool IsOnBorder() const;
    /// Index of Neighbour among T; -1 when it is none of them.
    int NeighbourIndex(const TTrnTriangle* Neighbour) const;
    /// Index of Node among P; -1 when it is none of them.
    int NodeIndex(const TTrnNode* Node) const;
    /// Barycentric weights of the grid point (InterX, InterY); a degenerate
    /// triangle gives infinite or NaN weights.
    void InterpolateWeights(double InterX, double InterY, double& W0, double& W1, double& W2) const;
    /// Height of the triangle's plane at the grid point, also outside the
    /// triangle, in grid units.
    double InterpolateHeight(double InterX, double InterY) const;

    /// Corners, clockwise (not owned).
    TTrnNodeTriple P{};
    /// Neighbours across the edges opposite the corners; nullptr on the hull.
    TTrnTriangleTriple T{};
    /// Hard ribs on those edges; nullptr for soft edges.
    TTrnRibSlots R;
    /// Regions of the plain kinds that contain the triangle (not owned);
    /// nullptr while empty.
    std::unique_ptr<TTrnElementList> FAreas;
    /// Fill colour.
    TColor FColor = clNone;
    /// Kind bits, TriangleDeleted, TriangleNoIsolines.
    std::uint8_t FOptions = 0;

protected:
    std::string GetCaption() override { return STrnTriangleCaption; }
    /// The box of the corners on the grid.
    TModelRect GetBounds() override;
};

} // namespace ovl
