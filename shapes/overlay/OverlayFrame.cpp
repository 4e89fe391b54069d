#include "shapes/overlay/OverlayFrame.h"

#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/Polygons.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/OverlayAnswerCheck.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ovl {

namespace {

// Extents the engines take as they stand: their squared lengths and the
// products of their tolerances stay far from overflow and underflow.
constexpr int LargestExtentExponent = 40;
constexpr int SmallestExtentExponent = -40;
// An axis is moved only when its middle lies this many extents from the
// origin (every coordinate then lies within a factor of two of the middle
// and subtracts from it exactly): nearer, the engines keep their own
// precision, and their answers need no rounding back.
constexpr double FarOut = 16777216; // 2^24

// The middle of [Low, High] when it lies far out for the extent, else 0.
double OriginOf(double Low, double High, double Extent)
{
    const double Middle = Low / 2 + High / 2;
    return std::fabs(Middle) > FarOut * Extent ? Middle : 0;
}

} // namespace

TOverlayFrame::TOverlayFrame(const TModelRect& Bounds)
{
    const double Largest = std::max({std::fabs(Bounds.Xmin), std::fabs(Bounds.Xmax),
                                     std::fabs(Bounds.Ymin), std::fabs(Bounds.Ymax)});
    if (std::isfinite(Largest))
        FResolution = std::nextafter(Largest, HUGE_VAL) - Largest;
    const double Width = Bounds.Xmax - Bounds.Xmin;
    const double Height = Bounds.Ymax - Bounds.Ymin;
    double Extent = std::max(Width, Height);
    if (!std::isfinite(Extent)) {
        // Bounds wider than the doubles: halved sides still fit.
        Extent = std::max(Bounds.Xmax / 2 - Bounds.Xmin / 2, Bounds.Ymax / 2 - Bounds.Ymin / 2);
        if (!std::isfinite(Extent))
            return;
    }
    if (!(Extent > 0)) {
        // A point or nothing: its own size sets the scale.
        Extent = std::max({std::fabs(Bounds.Xmin), std::fabs(Bounds.Ymin), 0.0});
        if (!(Extent > 0))
            return;
    }
    FOrigin = {OriginOf(Bounds.Xmin, Bounds.Xmax, Extent),
               OriginOf(Bounds.Ymin, Bounds.Ymax, Extent)};
    const int E = std::ilogb(Extent);
    if (E > LargestExtentExponent || E < SmallestExtentExponent)
        FExponent = -E;
    FIdentity = FExponent == 0 && FOrigin.X == 0 && FOrigin.Y == 0;
}

double TOverlayFrame::ToLocalLength(double Length) const
{
    return std::ldexp(Length, FExponent);
}

double TOverlayFrame::LocalResolution() const
{
    return ToLocalLength(FResolution);
}

TModelPointDynMatrix TOverlayFrame::ToLocal(const TModelPointDynMatrix& Parts) const
{
    TModelPointDynMatrix Result = Parts;
    if (FIdentity)
        return Result;
    for (TModelPointDynArray& Part : Result)
        for (TModelPoint& P : Part)
            P = {std::ldexp(P.X - FOrigin.X, FExponent), std::ldexp(P.Y - FOrigin.Y, FExponent)};
    return Result;
}

std::unique_ptr<TShapeMultipart> TOverlayFrame::ToLocal(const TShapeMultipart& Figure) const
{
    // Cloning only reads the figure; it is not const by its declaration alone.
    std::unique_ptr<TShapeMultipart> Copy(
        static_cast<TShapeMultipart*>(const_cast<TShapeMultipart&>(Figure).Clone(false)));
    if (!FIdentity)
        Copy->SetAllPoints(ToLocal(Figure.GetAllPoints()));
    return Copy;
}

void TOverlayFrame::FromLocal(TShapeMultipart* Figure) const
{
    if (FIdentity || !Figure)
        return;
    const TModelPointDynMatrix& Local = Figure->GetAllPoints();
    TModelPointDynMatrix Parts = Local;
    bool Rounded = false;
    for (TModelPointDynArray& Part : Parts)
        for (TModelPoint& P : Part) {
            const TModelPoint L = P;
            P = {std::ldexp(L.X, -FExponent) + FOrigin.X, std::ldexp(L.Y, -FExponent) + FOrigin.Y};
            if (!std::isfinite(P.X) || !std::isfinite(P.Y))
                throw EShapeError(SOverlayBeyondPrecision);
            Rounded = Rounded || std::ldexp(P.X - FOrigin.X, FExponent) != L.X ||
                      std::ldexp(P.Y - FOrigin.Y, FExponent) != L.Y;
        }
    // A ring whose points came to lie on one line (two of three equal)
    // is no ring, however its neighbours fare.
    for (const TModelPointDynArray& Part : Parts)
        if (!RingHasArea(Part))
            throw EShapeError(SOverlayBeyondPrecision);
    if (Rounded) {
        // The engine's rings were sound in the frame; the rounding of their
        // new points must not turn a ring round, nor make rings cross or
        // touch.
        for (std::size_t i = 0; i < Parts.size(); ++i) {
            // Directions, not areas: an area may round to zero at the
            // smallest magnitudes while the ring keeps its way round.
            const int N = static_cast<int>(Parts[i].size());
            if (N >= 3 &&
                IsClockwisePoints(Local[i].data(), N) != IsClockwisePoints(Parts[i].data(), N))
                throw EShapeError(SOverlayBeyondPrecision);
        }
        // Rings may touch one another at a point (pieces of a symmetric
        // difference do), never cross; a ring that comes to touch itself is
        // no ring.
        if (SelfIntersects(Parts, true, false))
            throw EShapeError(SOverlayBeyondPrecision);
        for (const TModelPointDynArray& Part : Parts)
            if (SelfIntersects({Part}, true, true))
                throw EShapeError(SOverlayBeyondPrecision);
    }
    Figure->SetAllPoints(std::move(Parts));
}

} // namespace ovl
