#pragma once
// The anamorphous projection: the model plane distorted by a regular grid of
// offset vectors. A point inside the grid's area, grown by one cell on every
// side, moves by the offset interpolated from the four grid nodes around
// it; in the margin cells the offset fades to nothing at the outer edge.

#include "projections/WorldProjection.h"

#include <functional>
#include <vector>

namespace ovl {

class TObject;
class TAnamorphousProjection;

/// Message of a grid node outside the grid.
inline constexpr const char* SBadOffsetIndex =
    "Индексы вектора смещения выходят за допустимые значения";

/// What computes the offsets for a map: the projection and the map object
/// (opaque here).
using TAnamorphousCalculateHook = std::function<void(TAnamorphousProjection&, TObject*)>;

/// The program's hook as the projections' unit keeps it (a type of its own,
/// not the bare function type another hook may share).
struct TAnamorphousCalculateHookSlot {
    TAnamorphousCalculateHook Hook;
};

/// The running program's hook of CalculateDialog (the "Projections" unit's);
/// nothing in the program assigns it. Raises EUnitNotStarted when no program
/// runs.
TAnamorphousCalculateHook& AnamorphousCalculateHook();

/// The grid projection. Its inverse is the iterative one of
/// TWorldProjection. Only the grid is stored, not the Earth model.
class TAnamorphousProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "TAnamorphousProjection";

    /// Area, counts and interpolation from the remembered values; all
    /// offsets zero.
    TAnamorphousProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();

    /// Moves the points inside the grid's grown area by the interpolated
    /// offsets; the rest, and every point of a degenerate area, unchanged.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// Bounding rectangle of 65 projected points a side of modelRect (of the
    /// area when modelRect is empty), corners included.
    TFlatRect GetFlatExtent(const TModelRect& modelRect) override;

    /// Cells along X, 1..1000.
    int GetCountX() const { return FCountX; }
    /// Clamps to 1..1000 and resizes the grid, keeping the nodes in the
    /// overlap and zeroing new ones.
    void SetCountX(int value);
    /// Cells along Y, 1..1000.
    int GetCountY() const { return static_cast<int>(FOffsets.size()) - 1; }
    /// The same along Y.
    void SetCountY(int value);
    /// The offset of node (col, row), model units; col 0..CountX from Xmin,
    /// row 0..CountY from Ymin. Raises EListError SBadOffsetIndex outside.
    TModelPoint GetOffset(int col, int row) const;
    void SetOffset(int col, int row, const TModelPoint& offset);
    /// Sets every offset to zero.
    void Clear();

    /// The area the grid covers, model units.
    const TModelRect& Area() const { return FArea; }
    void SetArea(const TModelRect& area) { FArea = area; }
    /// Linear interpolation between nodes (true) or the smoothed weight.
    bool FlatInterpolation() const { return FFlatInterpolation; }
    void SetFlatInterpolation(bool value) { FFlatInterpolation = value; }
    /// The grid is read-only in the inspector.
    bool Fixed() const { return FFixed; }
    void SetFixed(bool value) { FFixed = value; }

    /// Calls AnamorphousCalculateHook with this projection and map when it
    /// is assigned.
    void CalculateDialog(TObject* map);

    /// Interpolation, area and count rows; other ids go to the base. None
    /// is remembered for new projections.
    void SetProperty(std::int32_t id, double value) override;
    /// A vector row: the X (ppOffsetX) or Y (ppOffsetY) of the node whose
    /// column is the low and row the high 16 bits of node.
    void SetOffsetProperty(std::int32_t id, std::int32_t node, double value);
    /// "Area", "CountX", "CountY" and one "Offset_<row>_<col>" per node; no
    /// Earth model.
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

private:
    TModelRect FArea;
    /// (CountY + 1) rows of (CountX + 1) offsets.
    std::vector<std::vector<TModelPoint>> FOffsets;
    int FCountX = 0;
    bool FFixed = false;
    bool FFlatInterpolation = false;

    /// The weight of the nearer node at the fraction t of a cell.
    double InterpolationWeight(double t) const;
    void CheckIndexes(int col, int row) const;
};

} // namespace ovl
