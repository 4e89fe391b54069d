// The polygon operations and the winding buffer on the data users have,
// against GEOS: digitised polygons that repeat each other up to the last
// bits, rings meeting at one vertex, holes touching their shells, small
// figures far from the origin, tiny and huge buffers, checkerboards
// jittered against their copies, neighbours whose shared line is digitised
// twice. Each case runs in a child process with a time limit; its answer
// is a valid polygon (GEOSisValid) of GEOS's area within a tolerance scaled
// to the coordinates, or a clear refusal (EShapeError). A hang or any other
// answer fails. Buffers are judged by their band (buffer less figure) and
// may not be refused. OVL_OVERLAY_SWEEP=1 runs larger families.

#include "geometry/primitives/RectMath.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/PolygonOperations.h"
#include "shapes/overlay/PolygonOverlay.h"
#include "shapes/tests/GeosOracle.h"
#include "testsupport/ChildProcess.h"
#include "triangulation/analyses/TrnOverlayTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ovl::test::overlay_geos_differential_test {
namespace {

using TParts = TModelPointDynMatrix;

// Under the sanitizers at -O0 one case takes tens of milliseconds, and a
// child process costs more than that to start: the cases run in batches of
// this many, and a batch still running after this long hangs.
constexpr std::size_t BatchSize = 8;
constexpr int BatchMilliseconds = 30000;

TModelPointDynArray Star(std::mt19937& Random, TModelPoint Centre, int N, double RMin, double RMax)
{
    std::uniform_real_distribution<double> Radius(RMin, RMax);
    TModelPointDynArray Ring;
    for (int i = 0; i < N; ++i) {
        const double A = -2 * std::numbers::pi * i / N;
        const double R = i % 2 ? RMin : Radius(Random);
        Ring.push_back({Centre.X + R * std::cos(A), Centre.Y + R * std::sin(A)});
    }
    return Ring;
}

TModelPointDynArray Square(double X0, double Y0, double X1, double Y1)
{
    return {{X0, Y0}, {X0, Y1}, {X1, Y1}, {X1, Y0}};
}

/// Each coordinate moved by -1, 0 or +1 step of the doubles.
TParts UlpCopy(std::mt19937& Random, TParts Parts)
{
    std::uniform_int_distribution<int> Step(-1, 1);
    const auto Move = [&](double V) {
        const int S = Step(Random);
        return S == 0 ? V : std::nextafter(V, S * HUGE_VAL);
    };
    for (TModelPointDynArray& Ring : Parts)
        for (TModelPoint& P : Ring)
            P = {Move(P.X), Move(P.Y)};
    return Parts;
}

/// Each vertex moved by up to Relative of the figure's size.
TParts RelativeCopy(std::mt19937& Random, TParts Parts, double Size, double Relative)
{
    std::uniform_real_distribution<double> Step(-Relative * Size, Relative * Size);
    for (TModelPointDynArray& Ring : Parts)
        for (TModelPoint& P : Ring)
            P = {P.X + Step(Random), P.Y + Step(Random)};
    return Parts;
}

double Perimeter(const TParts& Parts)
{
    double Sum = 0;
    for (const TModelPointDynArray& Part : Parts)
        for (std::size_t i = 0; i < Part.size(); ++i) {
            const TModelPoint& A = Part[i];
            const TModelPoint& B = Part[(i + 1) % Part.size()];
            Sum += std::hypot(B.X - A.X, B.Y - A.Y);
        }
    return Sum;
}

/// What an answer may lose per unit of boundary: the larger of the
/// coordinates' rounding and the engines' coincidence tolerance (a
/// billionth of the extent).
double Resolution(const TParts& A, const TParts& B)
{
    TParts All = A;
    All.insert(All.end(), B.begin(), B.end());
    const TModelRect R = ModelRectOfParts(All);
    const double Far =
        std::max({std::fabs(R.Xmin), std::fabs(R.Xmax), std::fabs(R.Ymin), std::fabs(R.Ymax)});
    const double Ulp = std::nextafter(Far, HUGE_VAL) - Far;
    return std::max(8 * Ulp, 2e-9 * std::max(R.Xmax - R.Xmin, R.Ymax - R.Ymin));
}

/// One overlay: operands and where they come from.
struct TPairCase {
    /// PeerA and PeerB are the operands' regions as GEOS is to read them,
    /// where a ring of A or B is no simple ring (a loop hanging on a slot of
    /// no width); empty, A and B themselves.
    TPairCase(std::string Name, TParts A, TParts B, TParts PeerA = {}, TParts PeerB = {})
        : Name(std::move(Name)), A(std::move(A)), B(std::move(B)), PeerA(std::move(PeerA)),
          PeerB(std::move(PeerB))
    {
    }
    std::string Name;
    TParts A, B;
    TParts PeerA, PeerB;
};

/// The engines the users reach: the net alone (PolygonOverlay), the public
/// operations (the net, with the triangulation behind it), and the
/// triangulation alone, which the public operations take where the net
/// refuses.
enum TEngine { enNet, enPublic, enTriangulation };
struct TEngineOperation {
    const char* Name;
    TOverlayOperation Operation;
    TEngine Engine;
};
constexpr TEngineOperation EngineOperations[] = {
    {"net and", oopAnd, enNet},
    {"net or", oopOr, enNet},
    {"net dif", oopDif, enNet},
    {"net xor", oopXor, enNet},
    {"PolygonAnd", oopAnd, enPublic},
    {"PolygonOr", oopOr, enPublic},
    {"PolygonDif", oopDif, enPublic},
    {"PolygonXor", oopXor, enPublic},
    {"triangulated and", oopAnd, enTriangulation},
    {"triangulated or", oopOr, enTriangulation},
    {"triangulated dif", oopDif, enTriangulation},
    {"triangulated xor", oopXor, enTriangulation},
};

std::unique_ptr<TShapeMultipart> Run(const TEngineOperation& E, TShapeMultipart& A,
                                     TShapeMultipart& B)
{
    if (E.Engine == enNet)
        return PolygonOverlay(&A, &B, E.Operation);
    if (E.Engine == enTriangulation)
        return TriangulatedPolygonOverlay(
            &A, &B, E.Operation, DefaultNecessaryPrecision, DefaultMinimalPrecision,
            [] { return std::make_unique<TTrnOverlayTriangulation>(); });
    switch (E.Operation) {
    case oopAnd:
        return PolygonAnd(&A, &B);
    case oopOr:
        return PolygonOr(&A, &B);
    case oopDif:
        return PolygonDif(&A, &B);
    default:
        return A.PolygonXor(&B);
    }
}

/// The verdict on one answer: "ok", "refused", or what is wrong.
std::string Judge(const TGeos& Geos, const TParts& Rings, const GEOSGeometry* Peer,
                  double Tolerance)
{
    const std::string Invalid = Geos.Invalidity(Rings);
    if (!Invalid.empty())
        return "invalid: " + Invalid;
    const double Expected = Geos.Area(Peer);
    const double Area = ClockwiseArea(Rings);
    if (!(std::fabs(Area - Expected) <= Tolerance)) {
        std::ostringstream Text;
        Text.precision(17);
        Text << "area " << Area << " for " << Expected << " (tolerance " << Tolerance << ")";
        return Text.str();
    }
    return "ok";
}

/// The verdicts of every engine and operation on one pair, one per line.
std::string JudgePair(const TPairCase& Case)
{
    // The child has no program of its own: the triangulation stands behind
    // the public operations as the program's start-up would put it.
    RegisterOverlayTriangulation([] { return std::make_unique<TTrnOverlayTriangulation>(); });
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    const auto GA = Geos.Parts(Case.PeerA.empty() ? Case.A : Case.PeerA);
    const auto GB = Geos.Parts(Case.PeerB.empty() ? Case.B : Case.PeerB);
    if (!GA || !GB || GEOSisValid_r(C, GA.get()) != 1 || GEOSisValid_r(C, GB.get()) != 1)
        return "operands: skipped\n";
    auto A = TShapeMultipart::CreateNew<TShapePolygon>(Case.A);
    auto B = TShapeMultipart::CreateNew<TShapePolygon>(Case.B);
    const double Tolerance =
        1e-8 * (Geos.Area(GA.get()) + Geos.Area(GB.get())) +
        4 * Resolution(Case.A, Case.B) * (Perimeter(Case.A) + Perimeter(Case.B));
    // Far out, GEOS's own answers may contradict each other (an
    // intersection and a union that do not add up to the operands): it
    // is no oracle there, and only validity is compared.
    const double PeerAnd = Geos.Area(Geos.Own(GEOSIntersection_r(C, GA.get(), GB.get())).get());
    const double PeerOr = Geos.Area(Geos.Own(GEOSUnion_r(C, GA.get(), GB.get())).get());
    const double PeerDif = Geos.Area(Geos.Own(GEOSDifference_r(C, GA.get(), GB.get())).get());
    const double AreaA = Geos.Area(GA.get()), AreaB = Geos.Area(GB.get());
    const bool PeerSure = std::fabs(PeerAnd + PeerOr - AreaA - AreaB) <= Tolerance &&
                          std::fabs(PeerDif + PeerAnd - AreaA) <= Tolerance;
    std::string Verdicts = PeerSure ? "" : "peer: unsure\n";
    for (const TEngineOperation& E : EngineOperations) {
        const TGeos::TGeometry Peer =
            Geos.Own(E.Operation == oopAnd   ? GEOSIntersection_r(C, GA.get(), GB.get())
                     : E.Operation == oopOr  ? GEOSUnion_r(C, GA.get(), GB.get())
                     : E.Operation == oopDif ? GEOSDifference_r(C, GA.get(), GB.get())
                                             : GEOSSymDifference_r(C, GA.get(), GB.get()));
        std::string Verdict;
        try {
            const std::unique_ptr<TShapeMultipart> Result = Run(E, *A, *B);
            Verdict = Judge(Geos, Result ? Result->GetAllPoints() : TParts{}, Peer.get(),
                            PeerSure ? Tolerance : HUGE_VAL);
        } catch (const EShapeError& Error) {
            Verdict = Error.Message().empty() ? "refused without a message" : "refused";
        } catch (const std::exception& Error) {
            Verdict = std::string("raised ") + Error.what();
        }
        Verdicts += std::string(E.Name) + ": " + Verdict + "\n";
    }
    return Verdicts;
}

/// Tallies verdict lines; every line not "ok", "refused" or "skipped"
/// fails the case it came from.
struct TTally {
    std::map<std::string, int> Counts;
    /// Whether a refusal of the public operations fails: where GEOS answers
    /// and the coordinates hold the answer, the user has one.
    bool PublicMustAnswer = false;
    /// Whether a refusal by the net fails too (the triangulation alone,
    /// which stands behind it, may still refuse).
    bool AllMustAnswer = false;

    /// The failed lines of a batch's verdicts.
    std::vector<std::string> Add(const std::string& BatchName,
                                 const std::optional<std::string>& Verdicts)
    {
        if (!Verdicts) {
            ++Counts["hang"];
            ADD_FAILURE() << BatchName << ": still running at its time limit";
            return {BatchName};
        }
        std::vector<std::string> Failed;
        std::istringstream Lines(*Verdicts);
        for (std::string Line; std::getline(Lines, Line);) {
            const std::size_t Colon = Line.rfind(": ");
            const std::string Verdict = Colon == std::string::npos ? Line : Line.substr(Colon + 2);
            const bool PublicRefusal =
                Verdict == "refused" &&
                ((PublicMustAnswer && Line.find(", Polygon") != std::string::npos) ||
                 (AllMustAnswer && Line.find(", net ") != std::string::npos));
            if (!PublicRefusal && (Verdict == "ok" || Verdict == "refused" ||
                                   Verdict == "skipped" || Verdict == "unsure")) {
                ++Counts[Verdict];
                // Which engine refuses, for the record of where refusals are.
                if (Verdict == "refused" && Colon != std::string::npos) {
                    const std::size_t Comma = Line.rfind(", ", Colon);
                    const std::size_t From = Comma == std::string::npos ? 0 : Comma + 2;
                    const std::string Engine = Line.substr(From, Colon - From);
                    if (std::any_of(std::begin(EngineOperations), std::end(EngineOperations),
                                    [&](const TEngineOperation& E) { return Engine == E.Name; }))
                        ++Counts["refused by " + Engine];
                }
                continue;
            }
            ++Counts["wrong"];
            ADD_FAILURE() << Line;
            Failed.push_back(Line);
        }
        return Failed;
    }
    std::string Summary() const
    {
        std::string Text;
        for (const auto& [Verdict, Count] : Counts)
            Text += Verdict + " " + std::to_string(Count) + "; ";
        return Text;
    }
};

/// Rings at full precision, for the failure's message.
std::string Described(const TParts& Parts)
{
    std::ostringstream Text;
    Text.precision(17);
    for (const TModelPointDynArray& Ring : Parts) {
        Text << "(";
        for (const TModelPoint& P : Ring)
            Text << " " << P.X << " " << P.Y << ",";
        Text << ")";
    }
    return Text.str();
}

/// The cases of a family, PerBatch to a child that may run Milliseconds.
void RunPairs(const char* Family, const std::vector<TPairCase>& Cases,
              bool PublicMustAnswer = false, std::size_t PerBatch = BatchSize,
              int Milliseconds = BatchMilliseconds, bool AllMustAnswer = false)
{
    TTally Tally;
    Tally.PublicMustAnswer = PublicMustAnswer;
    Tally.AllMustAnswer = AllMustAnswer;
    for (std::size_t First = 0; First < Cases.size(); First += PerBatch) {
        const std::size_t Last = std::min(First + PerBatch, Cases.size());
        const auto Batch = [&] {
            std::string Verdicts;
            for (std::size_t i = First; i < Last; ++i) {
                std::istringstream Lines(JudgePair(Cases[i]));
                for (std::string Line; std::getline(Lines, Line);)
                    Verdicts += Cases[i].Name + ", " + Line + "\n";
            }
            return Verdicts;
        };
        const std::optional<std::string> Got = RunWithin(Batch, Milliseconds);
        const std::vector<std::string> Failed = Tally.Add(Cases[First].Name + " and on", Got);
        for (std::size_t i = First; i < Last; ++i)
            if (std::any_of(Failed.begin(), Failed.end(), [&](const std::string& Line) {
                    return Line.starts_with(Cases[i].Name);
                }))
                ADD_FAILURE() << Cases[i].Name << " is " << Described(Cases[i].A) << " and "
                              << Described(Cases[i].B);
    }
    // The counts go to the log, for the record of what the family covers.
    std::printf("%s: %zu pairs; %s\n", Family, Cases.size(), Tally.Summary().c_str());
    EXPECT_EQ(Tally.Counts.count("wrong") + Tally.Counts.count("hang"), 0u) << Family;
}

std::string Named(const char* What, double Offset, double Size)
{
    std::ostringstream Text;
    Text << What << " at " << Offset << ", size " << Size;
    return Text.str();
}

TEST(OverlayGeosDifferential, NearDuplicateCopies)
{
    std::mt19937 Random(148);
    std::vector<TPairCase> Cases;
    for (const double Offset : {1e4, 5e4, 5e5, 5e6, 1e7})
        for (const double Size : {0.1, 10.0, 1000.0})
            for (int Copy = 0; Copy < 2; ++Copy) {
                const TModelPoint Centre{Offset, Offset * 10};
                std::uniform_int_distribution<int> Vertices(6, 40);
                const TParts A{Star(Random, Centre, Vertices(Random), Size / 4, Size / 2)};
                const TParts B =
                    Copy == 0 ? UlpCopy(Random, A) : RelativeCopy(Random, A, Size, 1e-9);
                Cases.push_back(
                    {Named(Copy == 0 ? "1-ulp copy" : "1e-9 copy", Offset, Size), A, B});
            }
    RunPairs("near-duplicate copies", Cases);
}

TEST(OverlayGeosDifferential, RingsMeetingAtOneVertex)
{
    std::mt19937 Random(1481);
    std::vector<TPairCase> Cases;
    for (const double Offset : {0.0, 1e3, 1e6})
        for (const int Wedges : {2, 3, 5, 8}) {
            // A: every other wedge of a fan round the apex; B: a square
            // across the apex, or the fan turned by half a wedge.
            TParts A, Turned;
            const TModelPoint O{Offset, Offset};
            for (int i = 0; i < 2 * Wedges; ++i) {
                const double A0 = -std::numbers::pi * i / Wedges;
                const double A1 = -std::numbers::pi * (i + 1) / Wedges;
                const double Half = -std::numbers::pi / (2 * Wedges);
                const auto At = [&O](double Angle) {
                    return TModelPoint{O.X + 10 * std::cos(Angle), O.Y + 10 * std::sin(Angle)};
                };
                if (i % 2 == 0) {
                    A.push_back({O, At(A0), At(A1)});
                    Turned.push_back({O, At(A0 + Half), At(A1 + Half)});
                }
            }
            std::uniform_real_distribution<double> Side(1, 6);
            const double S = Side(Random);
            Cases.push_back({Named("fan and square", Offset, Wedges),
                             A,
                             {Square(O.X - S, O.Y - S, O.X + S, O.Y + S)}});
            Cases.push_back({Named("fan and turned fan", Offset, Wedges), A, Turned});
        }
    RunPairs("rings meeting at one vertex", Cases);
}

/// A square shell with a triangular hole whose vertex touches the shell's
/// left side at T.
TParts HoleTouchingShell(TModelPoint O, double Size, double HoleTip)
{
    return {Square(O.X, O.Y, O.X + Size, O.Y + Size),
            {{O.X, O.Y + HoleTip * Size},
             {O.X + Size / 2, O.Y + Size * 0.2},
             {O.X + Size / 2, O.Y + Size * 0.8}}};
}

TEST(OverlayGeosDifferential, HolesTouchingShells)
{
    std::mt19937 Random(1482);
    std::uniform_real_distribution<double> Tip(0.3, 0.7);
    std::vector<TPairCase> Cases;
    for (const double Offset : {0.0, 1000.0, 1700.0, 1e5})
        for (const double Size : {100.0, 1.0, 1e-4})
            for (const double Across : {1e-4, 1e-2, 0.3}) {
                const TModelPoint O{Offset, Offset};
                const double T = Tip(Random);
                const TParts A = HoleTouchingShell(O, Size, T);
                // A square across the touching point.
                const TModelPoint P{O.X, O.Y + T * Size};
                const double H = Across * Size / 2;
                Cases.push_back({Named("hole touching shell, square across", Offset, Size),
                                 A,
                                 {Square(P.X - H, P.Y - H, P.X + H, P.Y + H)}});
            }
    RunPairs("holes touching shells", Cases);
}

TEST(OverlayGeosDifferential, ThinTrianglesSharingAnEdge)
{
    std::mt19937 Random(1485);
    std::uniform_int_distribution<int> Ulps(0, 3);
    std::uniform_real_distribution<double> Height(1e-6, 1e-3), Slope(-2, 2);
    std::vector<TPairCase> Cases;
    for (const double Offset : {1.0, 1e3, 1e5, 1e6})
        for (int k = 0; k < 4; ++k) {
            // Two triangles on the edge P-Q, on either side of it, whose ends
            // of the edge differ by up to 3 ulps.
            const TModelPoint P{Offset, Offset}, Q{Offset + 1, Offset + Slope(Random)};
            TModelPoint P2 = P, Q2 = Q;
            for (int u = Ulps(Random); u > 0; --u)
                Q2.X = std::nextafter(Q2.X, HUGE_VAL);
            for (int u = Ulps(Random); u > 0; --u)
                P2.Y = std::nextafter(P2.Y, -HUGE_VAL);
            const double H = Height(Random);
            const TModelPoint Mid{(P.X + Q.X) / 2, (P.Y + Q.Y) / 2};
            const TModelPoint Up{Mid.X - H * (Q.Y - P.Y), Mid.Y + H * (Q.X - P.X)};
            const TModelPoint Down{Mid.X + H * (Q.Y - P.Y), Mid.Y - H * (Q.X - P.X)};
            // Clockwise: P, Up, Q has Up on the left of P-Q.
            Cases.push_back(
                {Named("thin triangles apart", Offset, H), {{P, Up, Q}}, {{P2, Q2, Down}}});
            Cases.push_back({Named("thin triangles overlapping", Offset, H),
                             {{P, Up, Q}},
                             {{P2, {Up.X, Up.Y - H / 4}, Q2}}});
        }
    RunPairs("thin triangles sharing an edge", Cases);
}

TEST(OverlayGeosDifferential, SmallFiguresFarOut)
{
    std::mt19937 Random(1483);
    std::vector<TPairCase> Cases;
    for (const double Size : {1e-4, 1e-1, 1e3})
        for (const double Offset : {0.0, 1e5, 1e10, 1e13, 1e15}) {
            const TModelPoint O{Offset, Offset};
            const TParts A{Star(Random, O, 12, Size / 4, Size / 2)};
            const TParts B{Star(Random, {O.X + Size / 5, O.Y}, 9, Size / 4, Size / 2)};
            Cases.push_back({Named("stars", Offset, Size), A, B});
            Cases.push_back(
                {Named("star and its 1-ulp copy", Offset, Size), A, UlpCopy(Random, A)});
        }
    RunPairs("figures of 1e-4 to 1e3 at offsets to 1e15", Cases);
}

/// The verdict on the winding buffer of Ring at Distance.
std::string JudgeBuffer(const TParts& Parts, double Distance)
{
    RegisterOverlayTriangulation([] { return std::make_unique<TTrnOverlayTriangulation>(); });
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    const auto GF = Geos.Parts(Parts);
    if (GEOSisValid_r(C, GF.get()) != 1)
        return "skipped";
    constexpr int SegmentCount = 16;
    auto Figure = TShapeMultipart::CreateNew<TShapePolygon>(Parts);
    const auto Peer = Geos.Own(GEOSBuffer_r(C, GF.get(), Distance, SegmentCount / 4));
    std::unique_ptr<TShapeMultipart> Result;
    try {
        Result = MakeWindingBuffer(*Figure, Distance, SegmentCount);
    } catch (const EShapeError& Error) {
        return Error.Message().empty() ? "refused without a message" : "refused";
    } catch (const std::exception& Error) {
        return std::string("raised ") + Error.what();
    }
    if (!Result)
        return "no buffer";
    // The chords of the round corners: both sides cut off less than this
    // share of a circle of the distance, per vertex.
    const double ChordLoss =
        std::numbers::pi - 0.5 * SegmentCount * std::sin(2 * std::numbers::pi / SegmentCount);
    const std::size_t Vertices = Parts.front().size();
    const double Tolerance = 2 * ChordLoss * Distance * Distance * static_cast<double>(Vertices) +
                             4 * Resolution(Parts, Parts) * (Perimeter(Parts) + 8 * Distance) +
                             1e-8 * Geos.Area(Peer.get());
    return Judge(Geos, Result->GetAllPoints(), Peer.get(), Tolerance);
}

TEST(OverlayGeosDifferential, BuffersFromTinyToHuge)
{
    std::mt19937 Random(1484);
    TTally Tally;
    int Count = 0;
    for (const double Offset : {0.0, 1e5, 1e7}) {
        std::vector<std::pair<double, TParts>> Batch;
        for (const double Relative : {1e-12, 1e-9, 1e-7, 1e-6, 1e-3, 1.0, 1e3, 1e6}) {
            const double Size = 10;
            Batch.push_back(
                {Relative * Size, {Star(Random, {Offset, Offset}, 52, Size / 3, Size / 2)}});
            ++Count;
        }
        Tally.Add(Named("buffers", Offset, 10),
                  RunWithin(
                      [&Batch, Offset] {
                          std::string Verdicts;
                          for (const auto& [Distance, Parts] : Batch)
                              Verdicts += Named("buffer", Offset, Distance) + ": " +
                                          JudgeBuffer(Parts, Distance) + "\n";
                          return Verdicts;
                      },
                      BatchMilliseconds));
    }
    std::printf("buffers: %d rings; %s\n", Count, Tally.Summary().c_str());
    EXPECT_EQ(Tally.Counts.count("wrong") + Tally.Counts.count("hang"), 0u);
}

/// Whether the larger families run (OVL_OVERLAY_SWEEP set and not 0): too
/// slow for every run under the sanitizers.
bool Sweep()
{
    const char* Value = std::getenv("OVL_OVERLAY_SWEEP");
    return Value && *Value && std::string(Value) != "0";
}

/// The verdict on the buffer of Parts at Distance by its band: a valid
/// polygon whose band (the buffer less the figure) is GEOS's within 2 %
/// (and the coordinates' rounding). A buffer has one right answer at every
/// distance the coordinates can hold: a refusal is wrong.
std::string JudgeBand(const TParts& Parts, double Distance)
{
    RegisterOverlayTriangulation([] { return std::make_unique<TTrnOverlayTriangulation>(); });
    TGeos Geos;
    GEOSContextHandle_t C = Geos.Context();
    const auto GF = Geos.Parts(Parts);
    if (GEOSisValid_r(C, GF.get()) != 1)
        return "skipped";
    constexpr int SegmentCount = 32;
    auto Figure = TShapeMultipart::CreateNew<TShapePolygon>(Parts);
    const auto Peer = Geos.Own(GEOSBuffer_r(C, GF.get(), Distance, SegmentCount / 4));
    std::unique_ptr<TShapeMultipart> Result;
    try {
        Result = MakeWindingBuffer(*Figure, Distance, SegmentCount);
    } catch (const EShapeError& Error) {
        return "refused where GEOS answers: " + Error.Message();
    } catch (const std::exception& Error) {
        return std::string("raised ") + Error.what();
    }
    if (!Result)
        return "no buffer";
    const TParts& Rings = Result->GetAllPoints();
    const std::string Invalid = Geos.Invalidity(Rings);
    if (!Invalid.empty())
        return "invalid: " + Invalid;
    const double Band = Geos.Area(Peer.get()) - Geos.Area(GF.get());
    const double Tolerance = 0.02 * Band + 4 * Resolution(Parts, Parts) * Perimeter(Parts);
    const double Off = ClockwiseArea(Rings) - Geos.Area(Peer.get());
    if (!(std::fabs(Off) <= Tolerance)) {
        std::ostringstream Text;
        Text.precision(6);
        Text << "band off by " << 100 * Off / Band << " % (" << Rings.size() << " rings)";
        return Text.str();
    }
    return "ok";
}

/// Buffers of Figures at each of Relatives times the figure's size (100),
/// judged by the band, in batches within the time limit.
void RunBands(const char* Family, const std::vector<std::pair<std::string, TParts>>& Figures,
              const std::vector<double>& Relatives)
{
    constexpr double Size = 100;
    TTally Tally;
    std::vector<std::pair<std::string, std::function<std::string()>>> Cases;
    for (const auto& [Name, Parts] : Figures)
        for (const double Relative : Relatives) {
            std::ostringstream Text;
            Text << Name << " at " << Relative * Size;
            Cases.push_back({Text.str(), [Parts = &Parts, Relative] {
                                 return JudgeBand(*Parts, Relative * Size);
                             }});
        }
    for (std::size_t First = 0; First < Cases.size(); First += BatchSize) {
        const std::size_t Last = std::min(First + BatchSize, Cases.size());
        Tally.Add(Cases[First].first + " and on", RunWithin(
                                                      [&] {
                                                          std::string Verdicts;
                                                          for (std::size_t i = First; i < Last; ++i)
                                                              Verdicts += Cases[i].first + ": " +
                                                                          Cases[i].second() + "\n";
                                                          return Verdicts;
                                                      },
                                                      BatchMilliseconds));
    }
    std::printf("%s: %zu buffers; %s\n", Family, Cases.size(), Tally.Summary().c_str());
    EXPECT_EQ(Tally.Counts.count("wrong") + Tally.Counts.count("hang"), 0u) << Family;
}

/// The figures of the band family at Offset: a plain square, a square
/// with a hole, starred rings with and without a hole, all of size 100.
std::vector<std::pair<std::string, TParts>> BandFigures(std::mt19937& Random, TModelPoint O,
                                                        int Stars)
{
    std::vector<std::pair<std::string, TParts>> Figures;
    const std::string At = " at (" + std::to_string(O.X) + ", " + std::to_string(O.Y) + ")";
    Figures.push_back({"square" + At, {Square(O.X, O.Y, O.X + 100, O.Y + 100)}});
    Figures.push_back(
        {"square with a hole" + At,
         {Square(O.X, O.Y, O.X + 100, O.Y + 100), Square(O.X + 10, O.Y + 10, O.X + 90, O.Y + 90)}});
    for (int k = 0; k < Stars; ++k) {
        Figures.push_back({"star " + std::to_string(k) + At, {Star(Random, O, 54, 30, 50)}});
        Figures.push_back({"holed star " + std::to_string(k) + At,
                           {Star(Random, O, 40, 35, 50), Star(Random, O, 30, 10, 25)}});
    }
    return Figures;
}

TEST(OverlayGeosDifferential, BuffersJudgedByTheirBand)
{
    std::mt19937 Random(1640);
    // From a millionth of the size to a million times it; about half the
    // width closes holes, and a few widths make one ring.
    const std::vector<double> Relatives{1e-6, 1e-4, 1e-2, 0.3, 1, 1.5, 2, 3, 10, 1e3, 1e6};
    for (const TModelPoint O : {TModelPoint{0, 0}, TModelPoint{5e6, 1e7}}) {
        const auto Figures = BandFigures(Random, O, Sweep() ? 8 : 1);
        RunBands(O.X == 0 ? "buffers by their band" : "buffers by their band far out", Figures,
                 Relatives);
    }
}

/// A checkerboard of Cells x Cells squares of side Side from O, every other
/// one; Jitter moves each corner by up to that share of the side.
TParts Checkerboard(std::mt19937& Random, TModelPoint O, int Cells, double Side, double Jitter)
{
    std::uniform_real_distribution<double> Step(-Jitter * Side, Jitter * Side);
    TParts Parts;
    for (int i = 0; i < Cells; ++i)
        for (int j = (i % 2); j < Cells; j += 2) {
            TModelPointDynArray Cell =
                Square(O.X + i * Side, O.Y + j * Side, O.X + (i + 1) * Side, O.Y + (j + 1) * Side);
            if (Jitter > 0)
                for (TModelPoint& P : Cell)
                    P = {P.X + Step(Random), P.Y + Step(Random)};
            Parts.push_back(std::move(Cell));
        }
    return Parts;
}

TEST(OverlayGeosDifferential, JitteredCheckerboards)
{
    std::mt19937 Random(1641);
    std::vector<TPairCase> Cases;
    const int Boards = Sweep() ? 6 : 1;
    for (const double Offset : {0.0, 5e5})
        for (const double Jitter : {1e-9, 1e-7, 1e-4})
            for (int k = 0; k < Boards; ++k) {
                const TModelPoint O{Offset, Offset * 12};
                // The cells against their jittered copy, and against the
                // jittered other colour, which meets them along every side.
                const TParts A = Checkerboard(Random, O, 4, 10, 0);
                const TParts B = Checkerboard(Random, O, 4, 10, Jitter);
                TParts Other = Checkerboard(Random, {O.X + 10, O.Y}, 4, 10, Jitter);
                Cases.push_back(
                    {Named("checkerboard and its jittered copy", Offset, Jitter), A, B});
                Cases.push_back({Named("checkerboard and the other colour", Offset, Jitter), A,
                                 std::move(Other)});
            }
    RunPairs("jittered checkerboards", Cases);
}

/// Two districts side by side at O sharing a wandering line of Vertices
/// points; the second digitises the line again, each point moved by up to
/// Again.
std::pair<TParts, TParts> Neighbours(std::mt19937& Random, TModelPoint O, int Vertices,
                                     double Again)
{
    std::uniform_real_distribution<double> Wander(-1, 1), Step(-Again, Again);
    TModelPointDynArray Line;
    double X = 0;
    for (int i = 0; i < Vertices; ++i) {
        X = std::clamp(X + Wander(Random), -40.0, 40.0);
        Line.push_back({O.X + X, O.Y + 1000.0 * i / (Vertices - 1)});
    }
    // West of the line, clockwise: up the line's west side is down it.
    TModelPointDynArray West{{O.X - 500, O.Y}, {O.X - 500, O.Y + 1000}};
    West.insert(West.end(), Line.rbegin(), Line.rend());
    TModelPointDynArray East(Line.begin(), Line.end());
    for (std::size_t i = 1; i + 1 < East.size(); ++i)
        East[i] = {East[i].X + Step(Random), East[i].Y + Step(Random)};
    East.push_back({O.X + 500, O.Y + 1000});
    East.push_back({O.X + 500, O.Y});
    return {{West}, {East}};
}

TEST(OverlayGeosDifferential, RedigitisedNeighbours)
{
    std::mt19937 Random(1642);
    std::vector<TPairCase> Cases;
    const int Vertices = Sweep() ? 10'000 : 1'000;
    for (const double Again : {0.0, 1e-6, 1e-3})
        for (const bool Overlapping : {false, true}) {
            auto [West, East] = Neighbours(Random, {5e5, 6e6}, Vertices, Again);
            // The east district widened over the line, so that the two
            // overlap along all of it.
            if (Overlapping)
                for (TModelPoint& P : East.front())
                    P.X -= 0.5;
            Cases.push_back(
                {Named(Overlapping ? "overlapping neighbours" : "neighbours", 5e5, Again), West,
                 East});
        }
    // Each pair in a child of its own: six pairs of 10^3 vertices took 25 s
    // together under the sanitizers, too near one batch's limit on a busy
    // machine, and pairs of 10^4 vertices take a minute or more each.
    RunPairs("re-digitised neighbours", Cases, false, 1,
             Sweep() ? 10 * BatchMilliseconds : BatchMilliseconds);
}

TEST(OverlayGeosDifferential, RedigitisedNeighboursWithinAMillimetre)
{
    // The shared line digitised again within a millimetre, on every other
    // pair with the east district widened over it: the slivers between the
    // two lines came out as rings crossing each other, and faces of them
    // may be traced into the wrong answer. The sweep takes districts of
    // 10^4 vertices, which take a minute or more a pair under the
    // sanitizers: each pair runs in a child of its own.
    const int Vertices = Sweep() ? 10'000 : 1'000;
    const int Seeds = Sweep() ? 8 : 2;
    std::vector<TPairCase> Cases;
    for (int Seed = 0; Seed < Seeds; ++Seed) {
        std::mt19937 Random(27002 + Seed);
        auto [West, East] = Neighbours(Random, {5e5, 6e6}, Vertices, 1e-3);
        if (Seed % 2)
            for (TModelPoint& P : East.front())
                P.X -= 0.5;
        Cases.push_back(
            {Named(Seed % 2 ? "overlapping neighbours within 1 mm" : "neighbours within 1 mm", 5e5,
                   Vertices),
             West, East});
    }
    RunPairs("re-digitised neighbours within 1 mm", Cases, false, 1,
             (Sweep() ? 10 : 4) * BatchMilliseconds);
}

TEST(OverlayGeosDifferential, RedigitisedNeighboursAcrossJitterAndOffset)
{
    // The shared line digitised again by a micrometre to a metre, near the
    // origin and far out, on every other pair with the east district
    // widened over it: the net and the public operations answer every
    // operation, right. The sweep takes districts of 10^4 vertices and
    // more seeds.
    const int Vertices = Sweep() ? 10'000 : 1'000;
    const int Seeds = Sweep() ? 3 : 1;
    std::vector<TPairCase> Cases;
    for (const TModelPoint O : Sweep() ? std::vector<TModelPoint>{{0, 0}, {5e5, 6e6}, {5e6, 1e7}}
                                       : std::vector<TModelPoint>{{0, 0}, {5e6, 1e7}})
        for (const double Again : {1e-6, 1e-3, 1.0})
            for (int Seed = 0; Seed < Seeds; ++Seed) {
                std::mt19937 Random(17800 + Seed);
                auto [West, East] = Neighbours(Random, O, Vertices, Again);
                if ((Seed + (Again == 1e-3)) % 2)
                    for (TModelPoint& P : East.front())
                        P.X -= 0.5;
                std::ostringstream Name;
                Name << "neighbours of " << Vertices << " vertices again within " << Again
                     << ", seed " << Seed;
                Cases.push_back({Named(Name.str().c_str(), O.X, Again), West, East});
            }
    RunPairs("re-digitised neighbours across jitter and offset", Cases, true, 1,
             (Sweep() ? 10 : 2) * BatchMilliseconds, true);
}

/// A square shell of side Size at O whose right side carries a slot of no
/// width, Slot long, to a square loop of side Size / 4 that the ring runs
/// round before it comes back along the slot. Inward, the slot leads into
/// the square and the loop runs against the shell (a hole) or with it
/// (covered twice, a hole read even-odd). Peer: the region as separate
/// rings, for GEOS.
TParts SlotRing(TModelPoint O, double Size, double Slot, bool Inward, bool AgainstShell,
                TParts* Peer)
{
    const double S = Size, H = Size / 8, Y = O.Y + S / 2;
    const double X = O.X + S + (Inward ? -Slot : Slot);
    const double Far = Inward ? X - 2 * H : X + 2 * H;
    // Outward the loop runs up first (clockwise, a shell); inward up first
    // is counter-clockwise.
    const double First = (Inward && !AgainstShell) ? -H : H;
    TModelPointDynArray Ring{{O.X, O.Y},     {O.X, O.Y + S}, {O.X + S, O.Y + S}, {O.X + S, Y},
                             {X, Y},         {X, Y + First}, {Far, Y + First},   {Far, Y - First},
                             {X, Y - First}, {X, Y},         {O.X + S, Y},       {O.X + S, O.Y}};
    *Peer = {Square(O.X, O.Y, O.X + S, O.Y + S),
             Square(std::min(X, Far), Y - H, std::max(X, Far), Y + H)};
    return {Ring};
}

TEST(OverlayGeosDifferential, LoopsOnSlotsOfNoWidth)
{
    std::vector<TPairCase> Cases;
    for (const double Offset : {0.0, 5e5})
        for (const double Size : {1.0, 100.0})
            for (const bool Inward : {false, true})
                for (const bool Against : {false, true}) {
                    if (!Inward && !Against)
                        continue;
                    const TModelPoint O{Offset, Offset * 12};
                    TParts Peer;
                    const TParts A = SlotRing(O, Size, Size / 5, Inward, Against, &Peer);
                    const double S = Size, Y = O.Y + S / 2;
                    const std::string What =
                        Inward ? (Against ? "hole on a slot" : "loop on a slot inside")
                               : "loop on a slot outside";
                    // Across the slot's root and half the loop; a strip
                    // across the slot alone; the loop's square; the ring
                    // itself moved up by a third of the loop.
                    const double L = Inward ? O.X + S - S / 5 - S / 4 : O.X + S;
                    const double R = Inward ? O.X + S : O.X + S + S / 5 + S / 4;
                    Cases.push_back({Named((What + ", square across").c_str(), Offset, Size),
                                     A,
                                     {Square(L + S / 10, Y - S / 4, R + S / 10, Y)},
                                     Peer,
                                     {}});
                    Cases.push_back(
                        {Named((What + ", strip across the slot").c_str(), Offset, Size),
                         A,
                         {Square(O.X + S + (Inward ? -S / 10 : S / 20), Y - S / 50,
                                 O.X + S + (Inward ? -S / 20 : S / 10), Y + S / 50)},
                         Peer,
                         {}});
                    Cases.push_back({Named((What + ", the loop's square").c_str(), Offset, Size),
                                     A,
                                     {Peer[1]},
                                     Peer,
                                     {}});
                    TParts Up = A, PeerUp = Peer;
                    for (TParts* Parts : {&Up, &PeerUp})
                        for (TModelPointDynArray& Ring : *Parts)
                            for (TModelPoint& P : Ring)
                                P.Y += S / 24;
                    Cases.push_back({Named((What + ", itself moved").c_str(), Offset, Size), A, Up,
                                     Peer, PeerUp});
                }
    RunPairs("loops on slots of no width", Cases, true);
}

/// Rings of Count stars of Vertices round O, each inside the last, read
/// even-odd as a shell, a hole, an island...
TParts Nest(std::mt19937& Random, TModelPoint O, int Count, int Vertices, double Size)
{
    TParts Parts;
    for (int k = 0; k < Count; ++k) {
        const double R = Size / 2 * (Count - k) / Count;
        TModelPointDynArray Ring = Star(Random, O, Vertices, R * 0.85, R * 0.95);
        if (k % 2)
            std::reverse(Ring.begin(), Ring.end());
        Parts.push_back(std::move(Ring));
    }
    return Parts;
}

/// Parts scaled about O by Factor.
TParts Scaled(TParts Parts, TModelPoint O, double Factor)
{
    for (TModelPointDynArray& Ring : Parts)
        for (TModelPoint& P : Ring)
            P = {O.X + (P.X - O.X) * Factor, O.Y + (P.Y - O.Y) * Factor};
    return Parts;
}

TEST(OverlayGeosDifferential, NestsAndTheirScaledCopies)
{
    std::mt19937 Random(1643);
    std::vector<TPairCase> Cases;
    const int Nests = Sweep() ? 8 : 4;
    for (const double Offset : {0.0, 5e5})
        for (const double Scale : {1e-10, 1e-9, 1e-8, 1e-7})
            for (int k = 0; k < Nests; ++k) {
                const TModelPoint O{Offset, Offset * 12};
                const TParts Squares{Square(O.X, O.Y, O.X + 100, O.Y + 100),
                                     Square(O.X + 20, O.Y + 20, O.X + 80, O.Y + 80),
                                     Square(O.X + 40, O.Y + 40, O.X + 60, O.Y + 60)};
                const TModelPoint Centre{O.X + 50, O.Y + 50};
                Cases.push_back({Named("nested squares scaled", Offset, Scale), Squares,
                                 Scaled(Squares, k % 2 ? O : Centre, 1 + Scale)});
                const TParts Stars = Nest(Random, Centre, 4, 24, 100);
                Cases.push_back({Named("nested stars scaled", Offset, Scale), Stars,
                                 Scaled(Stars, k % 2 ? O : Centre, 1 + Scale)});
            }
    RunPairs("nests and their scaled copies", Cases, true);
}

} // namespace
} // namespace ovl::test::overlay_geos_differential_test
