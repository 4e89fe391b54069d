/*
 * Shifts model points by offsets interpolated from a rectangular grid of nodes laid over FArea.
 * The counts give the cells, so each axis has one node more than its count, and FOffsets is
 * indexed by row and then by column. Project finds the cell of a point, gets node numbers and
 * weights for each axis from AxisNodes, and adds the blended offset to the point. GetFlatExtent
 * sends border samples through Project. Loading has to set both counts before it fills the nodes,
 * because SetOffset rejects indexes outside the current grid.
 */
#include "projections/anamorphous/AnamorphousProjection.h"

#include "base/streams/PropertyStream.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"
#include "projections/ProjectionParameters.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

constexpr const char* SAnamorphousName = "Анаморфическая";
constexpr const char* SAnamorphousDescription = "Анаморфическая проекция.";

constexpr int MaxCount = 1000;
constexpr int DefaultCountX = 64;
constexpr int DefaultCountY = 32;
/// Samples a side of GetFlatExtent, less one.
constexpr int ExtentSteps = 64;

int ClampCount(int value)
{
    return std::clamp(value, 1, MaxCount);
}

/// The two nodes along one axis around cell index i (of count cells) and
/// their weights, w being the weight of the lower node inside the grid. In
/// the margin cells the border node fades out towards the outer edge; on
/// or past that edge (where rounding may put a point) nothing is left.
void AxisNodes(double i, double w, int count, int& i1, int& i2, double& w1, double& w2)
{
    if (i < 0) {
        // For i = -1 the border node is the upper end of the cell, so its weight is 1 - w. With
        // linear weights a point a quarter cell below Xmin has w = 0.25 and takes 0.75 of node 0's
        // offset.
        i1 = i2 = 0;
        w1 = 0;
        w2 = i == -1 ? 1 - w : 0;
    } else if (i < count) {
        i1 = static_cast<int>(i);
        i2 = i1 + 1;
        w1 = w;
        w2 = 1 - w;
    } else {
        // Both indexes stay at the last node, so the lookup in FOffsets is in range even when the
        // weight is zero.
        i1 = i2 = count;
        w1 = i == count ? w : 0;
        w2 = 0;
    }
}

std::string OffsetKey(int row, int col)
{
    // The row comes first in the key, while GetOffset and SetOffset take the column first: node
    // (3, 2) is stored as "Offset_2_3".
    return Format("Offset_%d_%d", row, col);
}

} // namespace

TAnamorphousCalculateHook& AnamorphousCalculateHook()
{
    return TProgramUnits::Running<TAnamorphousCalculateHookSlot>(SProjectionsUnit).Hook;
}

TAnamorphousProjection::TAnamorphousProjection()
{
    const TProjectionRememberedValues& r = ProjectionRememberedValues();
    FArea = {r.Area[0], r.Area[3], r.Area[1], r.Area[2]};
    FFlatInterpolation = r.FlatInterpolation;
    // FCountX has to be set before FOffsets is filled, since it gives the length of every row.
    FCountX = ClampCount(r.CountX);
    FOffsets.assign(static_cast<std::size_t>(ClampCount(r.CountY) + 1),
                    std::vector<TModelPoint>(static_cast<std::size_t>(FCountX + 1), {0, 0}));
}

TProjectionClass TAnamorphousProjection::ClassType() const
{
    return ProjectionClassOf<TAnamorphousProjection>();
}

TProjectionInfo TAnamorphousProjection::GetInfo()
{
    return {SAnamorphousName, SAnamorphousDescription, 1500};
}

void TAnamorphousProjection::SetCountX(int value)
{
    // Offsets stay with their node index, not with their place on the plane. Going from 4 to 8
    // cells over 0..100 moves node 2 from X = 50 to X = 25 with the same offset.
    FCountX = ClampCount(value);
    for (std::vector<TModelPoint>& row : FOffsets)
        row.resize(static_cast<std::size_t>(FCountX + 1), {0, 0});
}

void TAnamorphousProjection::SetCountY(int value)
{
    // Added rows get the current FCountX + 1 nodes, which keeps the grid rectangular; GetCountY is
    // derived from the number of rows.
    FOffsets.resize(static_cast<std::size_t>(ClampCount(value) + 1),
                    std::vector<TModelPoint>(static_cast<std::size_t>(FCountX + 1), {0, 0}));
}

void TAnamorphousProjection::CheckIndexes(int col, int row) const
{
    // An index equal to the count is valid, because it names the node on the far border.
    if (col < 0 || row < 0 || row > GetCountY() || col > FCountX)
        throw EListError(SBadOffsetIndex);
}

TModelPoint TAnamorphousProjection::GetOffset(int col, int row) const
{
    CheckIndexes(col, row);
    return FOffsets[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TAnamorphousProjection::SetOffset(int col, int row, const TModelPoint& offset)
{
    CheckIndexes(col, row);
    FOffsets[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = offset;
}

void TAnamorphousProjection::Clear()
{
    for (std::vector<TModelPoint>& row : FOffsets)
        std::fill(row.begin(), row.end(), TModelPoint{0, 0});
}

void TAnamorphousProjection::CalculateDialog(TObject* map)
{
    // An empty std::function would throw when called, so an unassigned hook makes this a no-op.
    if (const TAnamorphousCalculateHook& hook = AnamorphousCalculateHook())
        hook(*this, map);
}

double TAnamorphousProjection::InterpolationWeight(double t) const
{
    if (FFlatInterpolation)
        return t;
    // Two parabolas that meet at 0.5 and are level at both ends, so the offset has no kink across
    // grid lines. Since f(t) + f(1 - t) = 1, the two node weights still sum to one: 0.25 gives
    // 0.125 and 0.75 gives 0.875.
    return t <= 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

void TAnamorphousProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    if (n < 1)
        return;
    const double w = FArea.Xmax - FArea.Xmin;
    const double h = FArea.Ymax - FArea.Ymin;
    const int countY = GetCountY();
    // The negated form also treats a NaN side as degenerate. The cell sizes and the divisions by w
    // and h below are reached only with usable sides.
    const bool degenerate = !(w > 1e-30 && h > 1e-30);
    const TModelRect work = degenerate ? FArea : InflateModelRectXY(FArea, w / FCountX, h / countY);
    for (int i = 0; i < n; ++i) {
        const TModelPoint p = model[i];
        // Written so that a NaN coordinate counts as outside.
        if (degenerate ||
            !(p.X >= work.Xmin && p.X <= work.Xmax && p.Y >= work.Ymin && p.Y <= work.Ymax)) {
            flat[i] = {p.X, p.Y};
            continue;
        }
        const double gx = FCountX * (p.X - FArea.Xmin) / w;
        const double gy = countY * (p.Y - FArea.Ymin) / h;
        // Floor, not truncation, is needed for the lower margin: gx = -0.25 has to give cell -1,
        // where a cast would give cell 0.
        const double c = std::floor(gx), r = std::floor(gy);
        int c1, c2, r1, r2;
        double u1, u2, s1, s2;
        // One minus the fraction is the closeness to the lower node. With X area 0..100 and 4
        // cells, X = 30 gives gx = 1.2, cell 1 and t = 0.8: linear weights are 0.8 for node 1 and
        // 0.2 for node 2, smoothed ones 0.92 and 0.08.
        AxisNodes(c, InterpolationWeight(1 - (gx - c)), FCountX, c1, c2, u1, u2);
        AxisNodes(r, InterpolationWeight(1 - (gy - r)), countY, r1, r2, s1, s2);
        const std::vector<TModelPoint>& low = FOffsets[static_cast<std::size_t>(r1)];
        const std::vector<TModelPoint>& high = FOffsets[static_cast<std::size_t>(r2)];
        const auto o = [](const std::vector<TModelPoint>& row, int col) {
            return row[static_cast<std::size_t>(col)];
        };
        const double dx = (o(low, c1).X * u1 + o(low, c2).X * u2) * s1 +
                          (o(high, c1).X * u1 + o(high, c2).X * u2) * s2;
        const double dy = (o(low, c1).Y * u1 + o(low, c2).Y * u2) * s1 +
                          (o(high, c1).Y * u1 + o(high, c2).Y * u2) * s2;
        flat[i] = {p.X + dx, p.Y + dy};
    }
}

TFlatRect TAnamorphousProjection::GetFlatExtent(const TModelRect& modelRect)
{
    const TModelRect r = IsEmptyModelRect(modelRect) ? FArea : modelRect;
    std::vector<TModelPoint> samples;
    // Four points are added per step, 260 in all; the corners are sampled twice, which does not
    // change the bounding rectangle.
    samples.reserve(4 * (ExtentSteps + 1));
    for (int i = 0; i <= ExtentSteps; ++i) {
        const double x = r.Xmin + (r.Xmax - r.Xmin) * i / ExtentSteps;
        const double y = r.Ymin + (r.Ymax - r.Ymin) * i / ExtentSteps;
        samples.push_back({x, r.Ymin});
        samples.push_back({x, r.Ymax});
        samples.push_back({r.Xmin, y});
        samples.push_back({r.Xmax, y});
    }
    std::vector<TFlatPoint> projected(samples.size());
    Project(static_cast<int>(samples.size()), samples.data(), projected.data());
    return FlatRectOfPoints(projected.data(), static_cast<int>(projected.size()));
}

void TAnamorphousProjection::SetProperty(std::int32_t id, double value)
{
    const int index = ProjectionPropertyIndex(id);
    switch (index) {
    case ppFlatInterpolation:
        FFlatInterpolation = value != 0;
        return;
    case ppCountX:
        // Clamping precedes rounding so that a huge value fits the integer conversion. A zero
        // passes here and becomes 1 in SetCountX.
        SetCountX(static_cast<int>(std::lround(std::clamp(value, 0.0, double(MaxCount)))));
        return;
    case ppCountY:
        SetCountY(static_cast<int>(std::lround(std::clamp(value, 0.0, double(MaxCount)))));
        return;
    default:
        break;
    }
    if (index >= ppAreaXmin && index <= ppAreaYmax) {
        // The order of this array must match the consecutive ids from ppAreaXmin to ppAreaYmax.
        double* sides[] = {&FArea.Xmin, &FArea.Xmax, &FArea.Ymin, &FArea.Ymax};
        *sides[index - ppAreaXmin] = value;
        return;
    }
    TWorldProjection::SetProperty(id, value);
}

void TAnamorphousProjection::SetOffsetProperty(std::int32_t id, std::int32_t node, double value)
{
    const int index = ProjectionPropertyIndex(id);
    if (index != ppOffsetX && index != ppOffsetY)
        return;
    const int col = node & 0xFFFF;
    // The mask removes the sign bits a negative node brings down in the shift. Node 0x00020003
    // means column 3, row 2.
    const int row = (node >> 16) & 0xFFFF;
    // The whole vector is read first so that the other coordinate survives the write; a node
    // outside the grid raises EListError here.
    TModelPoint offset = GetOffset(col, row);
    (index == ppOffsetX ? offset.X : offset.Y) = value;
    SetOffset(col, row, offset);
}

void TAnamorphousProjection::SaveTo(TPropertyStream& stream) const
{
    stream.WriteModelRect("Area", FArea);
    // The defaults given here must stay the same as those in LoadFrom, or a count equal to its
    // default would be read back differently.
    stream.WriteInteger("CountX", FCountX, DefaultCountX);
    stream.WriteInteger("CountY", GetCountY(), DefaultCountY);
    for (int r = 0; r <= GetCountY(); ++r)
        for (int c = 0; c <= FCountX; ++c) {
            const TModelPoint& o =
                FOffsets[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            stream.WriteXY(OffsetKey(r, c), o.X, o.Y);
        }
}

void TAnamorphousProjection::LoadFrom(TPropertyStream& stream)
{
    // A stream without an area keeps the one this projection was made with.
    if (stream.ItemExists("Area"))
        FArea = stream.ReadModelRect("Area");
    SetCountX(stream.ReadInteger("CountX", DefaultCountX));
    SetCountY(stream.ReadInteger("CountY", DefaultCountY));
    Clear();
    for (int r = 0; r <= GetCountY(); ++r)
        for (int c = 0; c <= FCountX; ++c) {
            // Starts from zero for each node, so no value carries over from the node before.
            TModelPoint o{0, 0};
            stream.ReadXY(OffsetKey(r, c), o.X, o.Y);
            SetOffset(c, r, o);
        }
}

} // namespace ovl
