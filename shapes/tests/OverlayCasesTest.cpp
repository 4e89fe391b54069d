// Polygon pairs on which the overlay once answered wrong or refused, with
// their exact answers (tests/cases/overlay: neighbours whose shared line
// was digitised twice, a checkerboard jittered against the other colour).
// Each operation at the default precision must give a valid ring set whose
// area is the exact one and whose symmetric difference with GEOS's answer
// is within the tolerance the overlay promises; nothing is refused.

#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/OverlayValidity.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/tests/GeosOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ovl::test::overlay_cases_test {
namespace {

/// One file of cases: the operands, the operations and the exact areas
/// its comments give.
struct TCaseFile {
    TModelPointDynMatrix A, B;
    std::vector<std::string> Operations;
    std::map<std::string, double> ExactAreas;
};

TCaseFile ReadCases(const std::string& Name)
{
    std::ifstream In(std::string(OVL_OVERLAY_CASES_DIR) + "/" + Name);
    EXPECT_TRUE(In) << Name;
    TCaseFile File;
    for (std::string Line; std::getline(In, Line);) {
        std::istringstream Words(Line);
        std::string Head;
        Words >> Head;
        if (Head == "A" || Head == "B") {
            TModelPointDynArray Ring;
            for (double X = 0, Y = 0; Words >> X >> Y;)
                Ring.push_back({X, Y});
            (Head == "A" ? File.A : File.B).push_back(std::move(Ring));
        } else if (Head == "OP") {
            std::string Operation;
            Words >> Operation;
            File.Operations.push_back(Operation);
        } else if (Head == "#") {
            // "#   xor: 647315746.268656 m^2"
            std::string Operation;
            double Area = 0;
            if (Words >> Operation && Operation.size() > 1 && Operation.back() == ':' &&
                Words >> Area)
                File.ExactAreas[Operation.substr(0, Operation.size() - 1)] = Area;
        }
    }
    return File;
}

double Perimeter(const TModelPointDynMatrix& Parts)
{
    double Sum = 0;
    for (const TModelPointDynArray& Ring : Parts)
        for (std::size_t i = 0; i < Ring.size(); ++i)
            Sum += std::hypot(Ring[(i + 1) % Ring.size()].X - Ring[i].X,
                              Ring[(i + 1) % Ring.size()].Y - Ring[i].Y);
    return Sum;
}

TOverlayOperation OperationNamed(const std::string& Name)
{
    return Name == "and" ? oopAnd : Name == "or" ? oopOr : Name == "dif" ? oopDif : oopXor;
}

void ExpectRightAnswers(const std::string& Name)
{
    const TCaseFile File = ReadCases(Name);
    ASSERT_FALSE(File.Operations.empty()) << Name;
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    const auto GA = Geos.Parts(File.A);
    const auto GB = Geos.Parts(File.B);
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(File.A);
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(File.B);
    TModelPointDynMatrix All = File.A;
    All.insert(All.end(), File.B.begin(), File.B.end());
    const TModelRect Bounds = ModelRectOfParts(All);
    // A boundary may move by the default precision, a billionth of the
    // extent, a few times over.
    const double Precision = 1e-9 * std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin);
    const double Tolerance = 4 * Precision * (Perimeter(File.A) + Perimeter(File.B));
    const double Operands = Geos.Area(GA.get()) + Geos.Area(GB.get());
    for (const std::string& Operation : File.Operations) {
        const std::string What = Name + ", " + Operation;
        const TOverlayOperation Op = OperationNamed(Operation);
        std::unique_ptr<TShapeMultipart> Result;
        try {
            Result = PolygonOverlay(A.get(), B.get(), Op);
        } catch (const EShapeError& Error) {
            ADD_FAILURE() << What << ": refused: " << Error.Message();
            continue;
        }
        ASSERT_TRUE(Result) << What;
        const TModelPointDynMatrix& Rings = Result->GetAllPoints();
        EXPECT_TRUE(ValidRingSet(Rings)) << What;
        EXPECT_EQ(Geos.Invalidity(Rings), "") << What;
        const double Area = ClockwiseArea(Rings);
        if (const auto Exact = File.ExactAreas.find(Operation); Exact != File.ExactAreas.end())
            EXPECT_NEAR(Area, Exact->second, 1e-9 * Operands) << What;
        const auto Peer = Geos.Own(Op == oopAnd   ? GEOSIntersection_r(C, GA.get(), GB.get())
                                   : Op == oopOr  ? GEOSUnion_r(C, GA.get(), GB.get())
                                   : Op == oopDif ? GEOSDifference_r(C, GA.get(), GB.get())
                                                  : GEOSSymDifference_r(C, GA.get(), GB.get()));
        const auto Ours = Geos.Parts(Rings);
        const auto Apart = Geos.Own(GEOSSymDifference_r(C, Ours.get(), Peer.get()));
        EXPECT_LE(Geos.Area(Apart.get()), Tolerance) << What;
    }
}

TEST(OverlayCases, NeighboursOfAThousandVertices)
{
    ExpectRightAnswers("neighbours-1k.txt");
}

TEST(OverlayCases, NeighboursOfTenThousandVertices)
{
    // About 80 s under the sanitizers at -O0: with the larger families.
    const char* Sweep = std::getenv("OVL_OVERLAY_SWEEP");
    if (!Sweep || !*Sweep || std::string(Sweep) == "0")
        GTEST_SKIP() << "OVL_OVERLAY_SWEEP=1 runs it";
    ExpectRightAnswers("neighbours-10k.txt");
}

TEST(OverlayCases, JitteredCheckerboard)
{
    ExpectRightAnswers("checkerboard-jittered.txt");
}

} // namespace
} // namespace ovl::test::overlay_cases_test
