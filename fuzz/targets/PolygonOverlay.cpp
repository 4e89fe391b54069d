// Two polygons from bytes, every set operation between them: each answer
// must be a valid ring set, and the answers must add up as sets do (the
// union is the intersection and the symmetric difference; the symmetric
// difference is both differences) within the tolerance the overlay
// promises. Vertices lie on a small lattice, so that the bytes make the
// degenerate cases (shared and collinear edges, rings through one vertex,
// bow ties, rings of no area) as often as general ones; an option byte
// moves the lattice far out and jitters it by a few steps of the doubles
// or a millionth of a cell.

#include "shapes/overlay/PolygonOverlay.h"

#include "fuzz/support/FuzzTarget.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/OverlayValidity.h"

#include <algorithm>
#include <cmath>

namespace ovl::fuzz {

namespace {

constexpr double OverlayCell = 1;
constexpr double OverlayOffsets[] = {0, 5e5, 1e7};

/// Rings of one polygon: a byte of ring count, then per ring a byte of
/// point count and a byte per point (two nibbles: a lattice column and row).
TModelPointDynMatrix OverlayRings(TFuzzBytes& Bytes, TModelPoint Origin, double Jitter)
{
    TModelPointDynMatrix Rings;
    const int Count = 1 + Bytes.TakeByte() % 3;
    for (int r = 0; r < Count; ++r) {
        const int Points = 3 + Bytes.TakeByte() % 8;
        TModelPointDynArray Ring;
        for (int i = 0; i < Points; ++i) {
            const std::uint8_t Cell = Bytes.TakeByte();
            const std::uint8_t Shake = Jitter > 0 ? Bytes.TakeByte() : 0;
            const double DX = ((Shake & 15) - 7.5) * Jitter, DY = ((Shake >> 4) - 7.5) * Jitter;
            Ring.push_back({Origin.X + (Cell & 15) * OverlayCell + DX,
                            Origin.Y + (Cell >> 4) * OverlayCell + DY});
        }
        Rings.push_back(std::move(Ring));
    }
    return Rings;
}

double OverlayArea(const TShapeMultipart* Answer)
{
    if (!Answer)
        return 0;
    double Sum = 0;
    for (const TModelPointDynArray& Ring : Answer->GetAllPoints()) {
        const TModelPoint O = Ring.empty() ? TModelPoint{0, 0} : Ring.front();
        for (std::size_t i = 0; i < Ring.size(); ++i) {
            const TModelPoint& P = Ring[i];
            const TModelPoint& Q = Ring[(i + 1) % Ring.size()];
            Sum -= ((P.X - O.X) * (Q.Y - O.Y) - (Q.X - O.X) * (P.Y - O.Y)) / 2;
        }
    }
    return Sum;
}

} // namespace

void FuzzPolygonOverlay(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const std::uint8_t Options = Bytes.TakeByte();
    const double Offset = OverlayOffsets[(Options & 3) % 3];
    const double Ulp = std::nextafter(Offset + 16, HUGE_VAL) - (Offset + 16);
    const double Jitter = (Options >> 2) % 3 == 0 ? 0 : (Options >> 2) % 3 == 1 ? Ulp : 1e-6;
    const TModelPoint Origin{Offset, 12 * Offset};
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(OverlayRings(Bytes, Origin, Jitter));
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(OverlayRings(Bytes, Origin, Jitter));
    double Areas[4] = {};
    const TOverlayOperation Operations[] = {oopAnd, oopOr, oopDif, oopXor};
    for (int k = 0; k < 4; ++k) {
        // A refusal (EShapeError) ends the run as the operation's answer.
        const std::unique_ptr<TShapeMultipart> Answer =
            PolygonOverlay(A.get(), B.get(), Operations[k]);
        FuzzCheck(!Answer || ValidRingSet(Answer->GetAllPoints()),
                  "an answer is no valid ring set");
        Areas[k] = OverlayArea(Answer.get());
    }
    const std::unique_ptr<TShapeMultipart> Back = PolygonOverlay(B.get(), A.get(), oopDif);
    FuzzCheck(!Back || ValidRingSet(Back->GetAllPoints()), "an answer is no valid ring set");
    // A boundary moves by the precision (a billionth of the extent, or a
    // few steps of the doubles far out) along at most every lattice edge.
    const double Precision = std::max(1e-9 * 16 * OverlayCell, 8 * Ulp);
    const double Tolerance = 4 * Precision * 16 * 16 * 4 * OverlayCell;
    FuzzCheck(std::abs(Areas[1] - Areas[0] - Areas[3]) <= Tolerance,
              "the union is not the intersection and the symmetric difference");
    FuzzCheck(std::abs(Areas[3] - Areas[2] - OverlayArea(Back.get())) <= Tolerance,
              "the symmetric difference is not both differences");
}

void SeedPolygonOverlay(TFuzzSeeds& Seeds)
{
    // Two overlapping squares; a bow tie against a square; a ring through
    // one vertex twice; far out and jittered.
    Seeds.Add("squares", std::vector<std::uint8_t>{0, 0, 4, 0x00, 0x40, 0x44, 0x04, 0, 4, 0x22,
                                                   0x62, 0x66, 0x26});
    Seeds.Add("bow-tie", std::vector<std::uint8_t>{0, 0, 4, 0x00, 0x40, 0x04, 0x44, 0, 4, 0x11,
                                                   0x31, 0x33, 0x13});
    Seeds.Add("pinch", std::vector<std::uint8_t>{1, 0, 8, 0x00, 0x20, 0x22, 0x42, 0x44, 0x24, 0x22,
                                                 0x02, 0, 4, 0x11, 0x31, 0x33, 0x13});
    Seeds.Add("far-jittered",
              std::vector<std::uint8_t>{6, 0, 4,    0x00, 0x80, 0x40, 0x70, 0x44, 0x08, 0x04, 0x77,
                                        0, 4, 0x22, 0x11, 0x62, 0x23, 0x66, 0x90, 0x26, 0x05});
}

} // namespace ovl::fuzz
