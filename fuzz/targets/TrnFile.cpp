// Triangulation files from untrusted bytes: read, then walked over by saving
// them again, by a few point locations and by the analyses users run on a
// model read (contours, a profile, volumes, picking).

#include "triangulation/files/TrnFile.h"

#include "base/streams/ZStreams.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnIsolines.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/analyses/TrnVolumes.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

namespace ovl::fuzz {

namespace {

// A small model with sources, lines, a region, a modifier, a hard rib, two triangles
// and a cache, saved as Mode and Level ask.
std::vector<std::uint8_t> Sample(TTriangulationSaveMode Mode, TTrnCompressionLevel Level)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    T.SetDataFormat(tfInteger);
    const TModelPoint Square[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (TModelPoint P : Square)
        T.AddSource(P, P.X + P.Y, 3, false);
    T.AddPolyline(Square, false, 1, {});
    T.AddPolygon(Square, 2, {});
    // Elements without points are written from empty arrays.
    T.AddPolyline(std::span<const TModelPoint>(), false, 0, {});
    T.AddModifier(std::span<const TModelPoint>(), tmkPainter, 0);
    TTrnNode* N[4];
    for (int i = 0; i < 4; ++i) {
        N[i] = &T.NewNode();
        N[i]->FX = static_cast<std::int32_t>(Square[i].X);
        N[i]->FY = static_cast<std::int32_t>(Square[i].Y);
    }
    TTrnGridHeader Grid = T.GridHeader();
    Grid.MaxX = Grid.MaxY = 10;
    T.SetGridHeader(Grid);
    TTrnRib& R = T.NewRib();
    R.P = {N[0], N[2]};
    TTrnTriangle& A = T.NewTriangle();
    TTrnTriangle& B = T.NewTriangle();
    A.P = {N[0], N[1], N[2]};
    B.P = {N[0], N[2], N[3]};
    A.T[1] = &B;
    A.R[1] = &R;
    B.T[2] = &A;
    B.R[2] = &R;
    T.SetCache(2, {&A, &B, &A, &B});
    T.SetBuilt(true);
    T.SetCompressionLevel(Level);
    TBytesStream S;
    T.SaveToStream(S, Mode);
    return S.TakeBytes();
}

// A compressed body of integer sources that announces Sources of them, then
// Zeros zero bytes (sources at the origin).
std::vector<std::uint8_t> DenseBody(std::int32_t Sources, std::size_t Zeros)
{
    TBytesStream Out;
    for (const std::int32_t Word : {TrnFileSignature, TrnFileVersion})
        Out.WriteBuffer(&Word, 4);
    const auto Level = static_cast<std::uint8_t>(TTrnCompressionLevel::Max);
    Out.WriteBuffer(&Level, 1);
    std::vector<std::uint8_t> Body(1 + 1 + 4 + 6 * 4);
    for (const std::int32_t Count : {Sources, 0, 0, 0, 0, 0, 0, 0})
        PutRaw(Body, Count);
    Body.resize(Body.size() + Zeros);
    {
        TZCompressionStream Z(Out, TZCompressionLevel::Max);
        Z.WriteBuffer(Body.data(), static_cast<std::int64_t>(Body.size()));
        Z.Finish();
    }
    return Out.TakeBytes();
}

// Runs Analysis; an error is a sound answer, only a hang or a crash is a
// finding.
template <class F> void Answers(F Analysis)
{
    try {
        Analysis();
    } catch (const Exception&) {
        // Swallowed: see above.
    }
}

// The analyses over the model's box: each walks the triangles by their
// links in its own way.
void Analyse(TTriangulation& T)
{
    const TTrnGridHeader& G = T.GridHeader();
    const TModelPoint Low{G.ModelOrgX, G.ModelOrgY};
    const TModelPoint High{G.ModelMaxX, G.ModelMaxY};
    const double Middle = (G.ModelOrgZ + G.ModelMaxZ) / 2;
    Answers([&] {
        TDoubleDynArray Levels{G.ModelOrgZ, Middle, G.ModelMaxZ};
        TIsolineList Lines;
        BuildIsolines(T, Levels, Lines, true, {}, nullptr, nullptr, 0, -1);
    });
    Answers([&] {
        std::vector<TTrnTriangle*> Crossed;
        FindTriangles(T, Low, High, &Crossed, false);
    });
    Answers([&] {
        double Below = 0, BelowArea = 0, Above = 0, AboveArea = 0;
        EarthVolume(T, Middle, Below, BelowArea, Above, AboveArea);
    });
    Answers([&] {
        TTrnPickKinds All;
        All.Sources = All.Breaks = All.Areas = All.Flips = All.Modifiers = All.Nodes = All.Ribs =
            All.Triangles = true;
        const TModelPoint Centre{(Low.X + High.X) / 2, (Low.Y + High.Y) / 2};
        GetObjectAtPoint(T, Centre, (High.X - Low.X) / 10 + 1, All, nullptr, nullptr);
    });
}

} // namespace

void FuzzTrnFile(TFuzzInput Data)
{
    TTriangulation T(nullptr);
    T.SetUseProgress(false);
    TBytesStream S(std::vector<std::uint8_t>(Data.begin(), Data.end()));
    try {
        T.LoadFromStream(S);
    } catch (const Exception&) {
        return;
    }
    TBytesStream Again;
    T.SaveToStream(Again, tsmNormal);
    // Point location walks the neighbours the file gave; a broken topology
    // must raise, never loop.
    if (T.TriangleCount() > 0) {
        for (std::int32_t X : {T.GridHeader().MinX, T.GridHeader().MaxX,
                               (T.GridHeader().MinX / 2) + (T.GridHeader().MaxX / 2)}) {
            try {
                T.FindTriangleInt(X, X);
            } catch (const Exception&) {
                // Swallowed: an error is a sound answer; only a hang or a crash is a finding.
            }
        }
        Analyse(T);
    }
}

void SeedTrnFile(TFuzzSeeds& Seeds)
{
    Seeds.Add("plain.trn", Sample(tsmNormal, TTrnCompressionLevel::None));
    Seeds.Add("compressed.trn", Sample(tsmNormal, TTrnCompressionLevel::Max));
    Seeds.Add("sources.trn", Sample(tsmSourceOnly, TTrnCompressionLevel::None));
    Seeds.Add("model.trn", Sample(tsmModelOnly, TTrnCompressionLevel::None));
    // Bodies that inflate far beyond their compressed bytes: sources at the
    // origin that are all there, and zeros after the records.
    Seeds.Add("dense-sources.trn", DenseBody(20000, 20000 * 13));
    Seeds.Add("trailing-zeros.trn", DenseBody(0, 1 << 20));
}

} // namespace ovl::fuzz
