// Digitised polygons that repeat each other up to the last bits: a small
// star at projected coordinates and a copy of it with every coordinate
// moved by an ulp. The operations give the star's area (or none), end, and
// answer where GEOS does rather than refusing.

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/tests/GeosOracle.h"
#include "testsupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

namespace ovl::test::overlay_near_duplicates_test {
namespace {

using TParts = TModelPointDynMatrix;

/// A regular star of N vertices, alternately at radius R and r, clockwise.
TModelPointDynArray Star(TModelPoint Centre, int N, double R, double r)
{
    TModelPointDynArray Ring;
    for (int i = 0; i < N; ++i) {
        const double A = -2 * std::numbers::pi * i / N;
        const double Ri = i % 2 ? r : R;
        Ring.push_back({Centre.X + Ri * std::cos(A), Centre.Y + Ri * std::sin(A)});
    }
    return Ring;
}

/// Each coordinate moved by -1, 0 or +1 step of the doubles.
TModelPointDynArray UlpCopy(std::mt19937& Random, TModelPointDynArray Ring)
{
    std::uniform_int_distribution<int> Step(-1, 1);
    const auto Move = [&](double V) {
        const int S = Step(Random);
        return S == 0 ? V : std::nextafter(V, S * HUGE_VAL);
    };
    for (TModelPoint& P : Ring)
        P = {Move(P.X), Move(P.Y)};
    return Ring;
}

/// The area each operation must give for a star of area Area and its copy.
double Expected(TOverlayOperation Operation, double Area)
{
    return Operation == oopAnd || Operation == oopOr ? Area : 0;
}

/// The star of 28 vertices at Centre, radii 0.05 and Inner, and its copy
/// moved by the ulps Seed draws.
struct TStarPair {
    TModelPoint Centre;
    double Inner;
    unsigned Seed;
};

/// The verdicts on the four operations of a star pair, through the net and
/// through the public operations: one line each, "ok", "refused" or what
/// is wrong.
std::string Verdicts(const TStarPair& Pair, bool RefusalIsWrong)
{
    std::mt19937 Random(Pair.Seed);
    const TModelPointDynArray Ring = Star(Pair.Centre, 28, 0.05, Pair.Inner);
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(TParts{Ring});
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(TParts{UlpCopy(Random, Ring)});
    const double Area = ClockwiseArea({Ring});
    std::ostringstream Text;
    Text.precision(17);
    for (const TOverlayOperation Operation : {oopAnd, oopOr, oopDif, oopXor})
        for (const bool Public : {false, true}) {
            Text << (Public ? "public " : "net ") << static_cast<int>(Operation) << ": ";
            try {
                std::unique_ptr<TShapeMultipart> Result;
                if (!Public || Operation == oopXor)
                    Result = Public ? A->PolygonXor(B.get())
                                    : PolygonOverlay(A.get(), B.get(), Operation);
                else if (Operation == oopAnd)
                    Result = PolygonAnd(A.get(), B.get());
                else if (Operation == oopOr)
                    Result = PolygonOr(A.get(), B.get());
                else
                    Result = PolygonDif(A.get(), B.get());
                const double Got = Result ? ClockwiseArea(Result->GetAllPoints()) : 0;
                if (std::fabs(Got - Expected(Operation, Area)) <= 1e-6 * Area)
                    Text << "ok\n";
                else
                    Text << "area " << Got << " for " << Expected(Operation, Area) << "\n";
            } catch (const EShapeError& Error) {
                Text << (RefusalIsWrong ? "refused: " + Error.Message() : "refused") << "\n";
            }
        }
    return Text.str();
}

/// Verdict lines other than "ok" (and "refused" where allowed).
std::string Faults(const std::string& Verdicts)
{
    std::istringstream Lines(Verdicts);
    std::string Result;
    for (std::string Line; std::getline(Lines, Line);)
        if (!Line.ends_with(": ok") && !Line.ends_with(": refused"))
            Result += Line + "\n";
    return Result;
}

// Radius 0.05 m at (5e4, 5e5): the intersection gave 36 % of the star
// without a word; at (5e5, 5e6) the net's intersection and union gave a
// negative area.
TEST(OverlayNearDuplicates, StarAndItsUlpCopyKeepTheStarsArea)
{
    for (const TStarPair& Pair :
         {TStarPair{{5e4, 5e5}, 0.025, 1}, TStarPair{{5e5, 5e6}, 0.04, 3}}) {
        SCOPED_TRACE(Pair.Centre.X);
        EXPECT_EQ(Faults(Verdicts(Pair, false)), "");
    }
}

// At (5e4, 5e5) the rounding of each crossing made new ones without end.
// A hang is a failure.
TEST(OverlayNearDuplicates, CopiesEnd)
{
    for (const TStarPair& Pair : {TStarPair{{5e4, 5e5}, 0.025, 0}, TStarPair{{5e4, 5e5}, 0.02, 3},
                                  TStarPair{{5e4, 5e5}, 0.04, 5}}) {
        const std::optional<std::string> Text =
            RunWithin([&Pair] { return Verdicts(Pair, false); }, 20000);
        ASSERT_TRUE(Text) << Pair.Inner << " still running";
        EXPECT_EQ(Faults(*Text), "") << Pair.Inner;
    }
}

// At 1e10 the net refused the overlays of a polygon and its 1-ulp copy,
// where GEOS answers.
TEST(OverlayNearDuplicates, CopiesAt1e10AreAnswered)
{
    EXPECT_EQ(Faults(Verdicts({{1e10, 1e10}, 0.025, 28}, true)), "");
}

// A 52-vertex ring at 1e5 buffered by 1e-7: the buffer ends and grows the
// ring (a shrunk answer would have passed the old check).
TEST(OverlayNearDuplicates, TinyBufferFarOutEnds)
{
    const std::optional<std::string> Text = RunWithin(
        [] {
            auto Figure =
                TShapeMultipart::CreateNew<TShapePolygon>(TParts{Star({1e5, 1e5}, 52, 10, 5)});
            try {
                const std::unique_ptr<TShapeMultipart> Buffer =
                    MakeWindingBuffer(*Figure, 1e-7, 16);
                const double Grown =
                    ClockwiseArea(Buffer->GetAllPoints()) - ClockwiseArea(Figure->GetAllPoints());
                return std::string(Grown > 0 ? "ok" : "shrunk");
            } catch (const EShapeError&) {
                return std::string("refused");
            }
        },
        20000);
    ASSERT_TRUE(Text) << "still running";
    EXPECT_NE(*Text, "shrunk");
}

} // namespace
} // namespace ovl::test::overlay_near_duplicates_test
