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

/// A star of N vertices, every other one at radius R / 2, clockwise.
TModelPointDynArray Star(std::mt19937& Random, TModelPoint Centre, int N, double R)
{
    std::uniform_real_distribution<double> Radius(0.7 * R, R);
    TModelPointDynArray Ring;
    for (int i = 0; i < N; ++i) {
        const double A = -2 * std::numbers::pi * i / N;
        const double Ri = i % 2 ? R / 2 : Radius(Random);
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

/// The verdicts on the four operations of the star at Centre and its copy,
/// through the net and through the public operations: one line each,
/// "ok", "refused" or what is wrong.
std::string Verdicts(TModelPoint Centre, double Radius, bool RefusalIsWrong)
{
    std::mt19937 Random(28);
    const TModelPointDynArray Ring = Star(Random, Centre, 28, Radius);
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

// Radius 0.05 m at (5e4, 5e5): the intersection gave 1.5 % of the star and
// the union 21 %, without a word.
TEST(OverlayNearDuplicates, StarAndItsUlpCopyKeepTheStarsArea)
{
    EXPECT_EQ(Faults(Verdicts({5e4, 5e5}, 0.05, true)), "");
}

// At (5e5, 5e6) the rounding of each crossing made new ones without end;
// the same with a 1e-9 relative copy at 1e4. A hang is a failure.
TEST(OverlayNearDuplicates, FarOutCopiesEnd)
{
    for (const TModelPoint Centre : {TModelPoint{5e5, 5e6}, TModelPoint{1e7, 1e7}}) {
        const std::optional<std::string> Text =
            RunWithin([Centre] { return Verdicts(Centre, 0.05, false); }, 20000);
        ASSERT_TRUE(Text) << Centre.X << " still running";
        EXPECT_EQ(Faults(*Text), "") << Centre.X;
    }
}

// At 1e10 the net refused most overlays of a polygon and its 1-ulp copy,
// where GEOS answers.
TEST(OverlayNearDuplicates, CopiesAt1e10AreAnswered)
{
    EXPECT_EQ(Faults(Verdicts({1e10, 1e10}, 0.05, true)), "");
}

// A 52-vertex ring at 1e5 buffered by 1e-7 ran for minutes in the net.
TEST(OverlayNearDuplicates, TinyBufferFarOutEnds)
{
    const std::optional<std::string> Text = RunWithin(
        [] {
            std::mt19937 Random(52);
            auto Figure =
                TShapeMultipart::CreateNew<TShapePolygon>(TParts{Star(Random, {1e5, 1e5}, 52, 10)});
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
