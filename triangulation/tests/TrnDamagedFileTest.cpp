// Triangulation files damaged in a few bits: either the read refuses them,
// naming the file when there is one, or every analysis on what was read
// returns or raises. The analyses follow the model's links without checks of
// their own, so a model read must be one they can trust.

#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/TestFolder.h"
#include "triangulation/analyses/TrnIsolines.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/analyses/TrnVolumes.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnFileSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ovl::test {
namespace {

// A built surface of Points random points, stored uncompressed so that a
// flipped bit lands in a record rather than in the inflater's checks.
TBytes BuiltSample(int Points)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    std::mt19937 Random(7);
    std::uniform_real_distribution<double> Coordinate(0, 1000);
    for (int i = 0; i < Points; ++i) {
        TModelPoint Pos{Coordinate(Random), Coordinate(Random)};
        T.AddSource(Pos, Coordinate(Random) / 10, 0, false);
    }
    T.Build(false);
    EXPECT_GT(T.TriangleCount(), Points * 5 / 3);
    return Saved(T);
}

// Small enough that its records are read on one thread.
const TBytes& DamageSample()
{
    static const TBytes Bytes = BuiltSample(300);
    return Bytes;
}

// Runs Analysis; raising is a sound answer to a model that cannot be
// analysed.
template <class F> void AnswersOrRaises(F Analysis)
{
    try {
        Analysis();
    } catch (const Exception&) {
        // Swallowed: only a crash or a sanitizer report is a failure here.
    }
}

void AnalyseRead(TTriangulation& T)
{
    const TTrnGridHeader& G = T.GridHeader();
    const TModelPoint Low{G.ModelOrgX, G.ModelOrgY};
    const TModelPoint High{G.ModelMaxX, G.ModelMaxY};
    const double Middle = (G.ModelOrgZ + G.ModelMaxZ) / 2;
    AnswersOrRaises([&] {
        TDoubleDynArray Levels;
        for (int i = 0; i <= 10; ++i)
            Levels.push_back(G.ModelOrgZ + (G.ModelMaxZ - G.ModelOrgZ) * i / 10);
        TIsolineList Lines;
        BuildIsolines(T, Levels, Lines, false, {}, nullptr, nullptr, 0, -1);
        TIsolineList Bands;
        BuildIsolines(T, Levels, Bands, true, {}, nullptr, nullptr, 0, -1);
    });
    AnswersOrRaises([&] {
        std::vector<TTrnTriangle*> Crossed;
        FindTriangles(T, Low, High, &Crossed, false);
        FindTriangles(T, {Low.X, High.Y}, {High.X, Low.Y}, &Crossed, true);
    });
    AnswersOrRaises([&] {
        double Below = 0, BelowArea = 0, Above = 0, AboveArea = 0;
        EarthVolume(T, Middle, Below, BelowArea, Above, AboveArea);
    });
    AnswersOrRaises([&] {
        TTrnPickKinds All;
        All.Sources = All.Breaks = All.Areas = All.Flips = All.Modifiers = All.Nodes = All.Ribs =
            All.Triangles = true;
        for (int i = 1; i < 4; ++i) {
            const TModelPoint P{Low.X + (High.X - Low.X) * i / 4, Low.Y + (High.Y - Low.Y) * i / 4};
            GetObjectAtPoint(T, P, 1, All, nullptr, nullptr);
        }
    });
}

TEST(TrnDamagedFile, FlippedBitsAreRefusedOrAnalysedCleanly)
{
    const TBytes& Good = DamageSample();
    std::mt19937 Random(165);
    int Refused = 0;
    for (int Copy = 0; Copy < 200; ++Copy) {
        SCOPED_TRACE(Copy);
        TBytes Damaged = Good;
        const int Flips = 1 + static_cast<int>(Random() % 3);
        for (int i = 0; i < Flips; ++i) {
            // Past the signature and version, which are checked first.
            const std::size_t At = 8 + Random() % (Damaged.size() - 8);
            Damaged[At] ^= static_cast<std::uint8_t>(1u << (Random() % 8));
        }
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        try {
            Load(T, Damaged);
        } catch (const Exception&) {
            ++Refused;
            EXPECT_EQ(T.TriangleCount(), 0);
            continue;
        }
        AnalyseRead(T);
    }
    // Most flips land in the coordinates and heights, which any value
    // suits; some must have been caught.
    EXPECT_GT(Refused, 0);
}

// Links that are not answered back, two corners in one node or a triangle
// turning the wrong way: each is refused, whatever index bounds allow.
TEST(TrnDamagedFile, AnInconsistentModelIsRefused)
{
    struct TCase {
        const char* Name;
        std::function<void(TTrnTriangle&, TTrnTriangle&)> Damage;
    };
    const TCase Cases[] = {
        {"a neighbour that does not link back",
         [](TTrnTriangle& A, TTrnTriangle& B) {
             for (int k = 0; k < 3; ++k)
                 if (B.T[k] == &A)
                     B.T[k] = nullptr;
         }},
        {"a link back to a triangle that has none",
         [](TTrnTriangle& A, TTrnTriangle& B) {
             for (int k = 0; k < 3; ++k)
                 if (A.T[k] == &B)
                     A.T[k] = nullptr;
         }},
        {"two corners in one node", [](TTrnTriangle& A, TTrnTriangle&) { A.P[1] = A.P[0]; }},
        {"corners turning counter-clockwise",
         [](TTrnTriangle& A, TTrnTriangle&) {
             TTrnNode* First = A.P[0];
             A.P[0] = A.P[1];
             A.P[1] = First;
         }},
        {"a neighbour across another edge",
         [](TTrnTriangle& A, TTrnTriangle& B) {
             for (int k = 0; k < 3; ++k)
                 if (B.T[k] == &A) {
                     B.T[k] = B.T[(k + 1) % 3];
                     B.T[(k + 1) % 3] = &A;
                     return;
                 }
         }},
    };
    // The small model's triangles are checked as they are read; the large
    // one's, in ranges on several cores where there are, once all are read.
    const TBytes Large = BuiltSample(12000);
    for (const auto& [Sample, Size] : {std::pair{&DamageSample(), "small"}, {&Large, "large"}})
        for (const TCase& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + ", " + Size);
            TTriangulation T(nullptr);
            T.SetUseProgress(false);
            Load(T, *Sample);
            TTrnTriangle& A = *T.GetTriangles().TriangleAt(0);
            TTrnTriangle* B = nullptr;
            for (int k = 0; k < 3 && !B; ++k)
                B = A.T[k];
            ASSERT_NE(B, nullptr);
            Case.Damage(A, *B);
            const TBytes Bytes = Saved(T);
            TTriangulation Read(nullptr);
            Read.SetUseProgress(false);
            EXPECT_THROW(Load(Read, Bytes), ETrnFileError);
            EXPECT_EQ(Read.TriangleCount(), 0);
        }
}

// Whoever reads a damaged file first, a program's own call or an explicit
// load, the error names the file.
TEST(TrnDamagedFile, AReadErrorNamesTheFile)
{
    TestFolder Dir;
    const std::string Name = Dir / "cut.trn";
    {
        const TBytes& Good = DamageSample();
        std::ofstream Out(Name, std::ios::binary);
        Out.write(reinterpret_cast<const char*>(Good.data()),
                  static_cast<std::streamsize>(Good.size() / 2));
    }
    const std::function<void()> Reads[] = {
        [&] { TTriangulation::CreateFromFile(Name)->GetNodes(); },
        [&] {
            TTriangulation T(nullptr);
            T.SetUseProgress(false);
            T.LoadFromFile(Name, true);
        },
    };
    for (const auto& Read : Reads) {
        try {
            Read();
            ADD_FAILURE() << "a cut file was read";
        } catch (const Exception& E) {
            EXPECT_NE(E.Message().find(Name), std::string::npos) << E.Message();
        }
    }
}

} // namespace
} // namespace ovl::test
