#include "shapes/overlay/OverlayAnswerCheck.h"

#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/OverlayValidity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace ovl {
namespace {

double Perimeter(const TShapeMultipart& Polygon)
{
    double Sum = 0;
    for (const TModelPointDynArray& Ring : Polygon.GetAllPoints())
        for (std::size_t i = 0; i < Ring.size(); ++i) {
            const TModelPoint& P = Ring[i];
            const TModelPoint& Q = Ring[(i + 1) % Ring.size()];
            // No hypot: the engines' frames keep the squares far from
            // overflow, and a length lost to underflow is far below any
            // tolerance the perimeter sets.
            const double DX = Q.X - P.X, DY = Q.Y - P.Y;
            Sum += std::sqrt(DX * DX + DY * DY);
        }
    return Sum;
}

/// Whether Ring passes some point twice (the same coordinates exactly, a
/// zero of either sign being one), through a table of open addressing
/// (scratch, at most four ints a point) rather than a sorted copy.
bool RepeatsPoint(const TModelPointDynArray& Ring, std::vector<std::uint32_t>& Table)
{
    if (Ring.size() < 2)
        return false;
    std::size_t Size = 4;
    int Shift = 62;
    while (Size < 2 * Ring.size()) {
        Size *= 2;
        --Shift;
    }
    Table.assign(Size, 0);
    const std::size_t Mask = Size - 1;
    for (std::size_t i = 0; i < Ring.size(); ++i) {
        const TModelPoint& P = Ring[i];
        // Adding a zero turns -0 into +0, which it equals.
        const std::uint64_t X = std::bit_cast<std::uint64_t>(P.X + 0.0);
        const std::uint64_t Y = std::bit_cast<std::uint64_t>(P.Y + 0.0);
        // The top bits of the product: round coordinates end in zero bits,
        // which a product keeps at the bottom.
        const std::uint64_t Hash = (X ^ std::rotl(Y, 32)) * 0x9E3779B97F4A7C15ull;
        for (std::size_t Slot = static_cast<std::size_t>(Hash >> Shift);;
             Slot = (Slot + 1) & Mask) {
            const std::uint32_t Held = Table[Slot];
            if (Held == 0) {
                Table[Slot] = static_cast<std::uint32_t>(i + 1);
                break;
            }
            const TModelPoint& Q = Ring[Held - 1];
            if (Q.X == P.X && Q.Y == P.Y)
                return true;
        }
    }
    return false;
}

} // namespace

bool BufferAreaAgrees(const TShapeMultipart& Figure, double Distance, int SegmentCount,
                      double Precision, const TShapeMultipart& Buffer)
{
    const double Area = TOverlayAreaCheck::EvenOddArea(Figure);
    const double Inner = Distance * std::cos(std::numbers::pi / std::max(SegmentCount, 3));
    const double Root = std::sqrt(Area) + std::sqrt(std::numbers::pi) * Inner;
    const double Tolerance =
        8 * Precision * (Perimeter(Figure) + Perimeter(Buffer)) + 1e-9 * Root * Root;
    return TOverlayAreaCheck::AnswerArea(Buffer.GetAllPoints()) >= Root * Root - Tolerance;
}

bool RingHasArea(const TModelPointDynArray& Ring)
{
    for (std::size_t i = 1; i < Ring.size(); ++i)
        if (Ring[i].X != Ring[0].X || Ring[i].Y != Ring[0].Y) {
            for (const TModelPoint& P : Ring)
                if (Orientation(Ring[0], Ring[i], P) != 0)
                    return true;
            return false;
        }
    return false;
}

TOverlayOperation CounterpartOperation(TOverlayOperation Operation)
{
    return Operation == oopAnd ? oopOr : oopAnd;
}

double TOverlayAreaCheck::EvenOddArea(const TShapeMultipart& Polygon)
{
    // A ring that passes a point twice (a loop hanging on a slot of no
    // width) is the loops it is made of: one that runs the ring's way round
    // inside it is a hole of the even-odd region, not area counted twice.
    const TModelPointDynMatrix& Given = Polygon.GetAllPoints();
    std::vector<std::uint32_t> Table;
    const bool Repeats =
        std::any_of(Given.begin(), Given.end(),
                    [&Table](const TModelPointDynArray& R) { return RepeatsPoint(R, Table); });
    const TModelPointDynMatrix Loops = Repeats ? SimpleLoops(Given) : TModelPointDynMatrix{};
    const TModelPointDynMatrix& Rings = Repeats ? Loops : Given;
    // A ring adds its area where an even number of the others encloses it
    // and takes it away where an odd number does.
    const std::vector<bool> Holes = EvenOddHoles(Rings);
    double Sum = 0;
    for (std::size_t i = 0; i < Rings.size(); ++i) {
        if (Rings[i].size() < 3)
            continue;
        const double Area = ModelPolygonArea(Rings[i], true);
        Sum += Holes[i] ? -Area : Area;
    }
    return Sum;
}

TOverlayAreaCheck::TOverlayAreaCheck(const TShapeMultipart& A, const TShapeMultipart& B,
                                     double Precision)
    : FA(EvenOddArea(A)), FB(EvenOddArea(B))
{
    // Each boundary may move by the precision, and the areas themselves
    // round in their last digits.
    FTolerance = 8 * Precision * (Perimeter(A) + Perimeter(B)) + 1e-9 * (FA + FB);
}

bool TOverlayAreaCheck::Between(double Area, double Low, double High) const
{
    return Area >= Low - FTolerance && Area <= High + FTolerance;
}

double TOverlayAreaCheck::AnswerArea(const TModelPointDynMatrix& Rings)
{
    double Sum = 0;
    for (const TModelPointDynArray& Ring : Rings)
        if (Ring.size() >= 3)
            Sum += ModelPolygonArea(Ring, false);
    return Sum;
}

bool TOverlayAreaCheck::Agrees(TOverlayOperation Operation, const TShapeMultipart* Answer,
                               const TShapeMultipart* Counterpart) const
{
    return Agrees(Operation, Answer ? AnswerArea(Answer->GetAllPoints()) : 0,
                  Counterpart ? AnswerArea(Counterpart->GetAllPoints()) : 0);
}

bool TOverlayAreaCheck::Agrees(TOverlayOperation Operation, double X, double Y) const
{
    const double Smaller = std::min(FA, FB), Larger = std::max(FA, FB);
    switch (Operation) {
    case oopAnd:
        return Between(X, 0, Smaller) && Between(Y, Larger, FA + FB) &&
               Between(X + Y, FA + FB, FA + FB);
    case oopOr:
        return Between(X, Larger, FA + FB) && Between(Y, 0, Smaller) &&
               Between(X + Y, FA + FB, FA + FB);
    case oopDif:
        return Between(Y, 0, Smaller) && Between(X, FA - FB, FA) && Between(X + Y, FA, FA);
    case oopXor:
        return Between(Y, 0, Smaller) && Between(X, Larger - Smaller, FA + FB) &&
               Between(X + 2 * Y, FA + FB, FA + FB);
    default:
        return true;
    }
}

} // namespace ovl
