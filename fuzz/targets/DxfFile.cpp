// DXF drawings from untrusted bytes: read into a drawing database (a damaged
// file is refused with a drawing error, never anything else), then measured
// and drawn small, block references followed as deep as the renderer goes.

#include "fuzz/support/FuzzTarget.h"
#include "mapview/drawings/DrawingRenderer.h"
#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace ovl::fuzz {

namespace {

/// Texts are drawn with the platform's fonts, which need an application.
void NeedDxfApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    // QGuiApplication keeps a reference to Argc and needs Argv for its whole life, so these are
    // static like App; the null ends the argument list.
    static int Argc = 1;
    static char Name[] = "fuzz_DxfFile";
    static char* Argv[] = {Name, nullptr};
    static const auto App = std::make_unique<QGuiApplication>(Argc, Argv);
}

/// The bytes the writer makes of a database, in the given save-as form.
std::vector<std::uint8_t> WrittenDxf(const TDrawingDatabase& Db, int SaveAs)
{
    const std::filesystem::path File = std::filesystem::temp_directory_path() /
                                       ("ovl-fuzz-dxf-" + std::to_string(SaveAs) + ".dxf");
    Db.SaveAs(File.string(), SaveAs);
    std::ifstream In(File, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Stream buffer
    // iterators take each byte as it is, blanks included.
    std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(In)),
                                    std::istreambuf_iterator<char>());
    // Closed before the removal, since some platforms refuse to delete an open file.
    In.close();
    std::filesystem::remove(File);
    return Bytes;
}

} // namespace

void FuzzDxfFile(TFuzzInput Data)
{
    NeedDxfApplication();
    TDrawingDatabase Db;
    try {
        TDxfReader::Read(std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size()),
                         Db);
    } catch (const EDrawingError&) {
        // Only a drawing error counts as a refusal; another exception leaves this function.
        return;
    }
    TModelRect Extent;
    if (!TDrawingRenderer::Extent(Db, Extent))
        return;
    QImage Image(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so they are cleared before painting.
    Image.fill(Qt::transparent);
    QPainter Painter(&Image);
    TDrawingPlacement Placement;
    Placement.Destination = {0, 0, 48, 48};
    // The window is the drawing's whole extent, so the image stays 48 by 48 however large the
    // coordinates in the file are.
    Placement.Window = Extent;
    Placement.Background = 0;
    TDrawingRenderer(Db).Draw(Painter, Placement);
}

void SeedDxfFile(TFuzzSeeds& Seeds)
{
    TDrawingDatabase Db;
    Db.AddLayer("Слой").Off = true;
    TDrawingBlock& Sign = Db.AddBlock("Знак");
    Sign.Add(TDrawingLineData{{0, 0, 0}, {1, 1, 0}}).SetColorByBlock();
    // The block inserts itself, so nothing in the drawing ends this chain of references; the
    // renderer has to stop it.
    Sign.Add(TDrawingInsertData{"Знак", {1, 1, 0}, {1, 1, 1}, 0.5});
    TDrawingBlock& M = Db.ModelSpace();
    // The layer named here was switched off above, so the seeds also carry an entity on a hidden
    // layer.
    M.Add(TDrawingLwPolylineData{{{0, 0}, {4, 0}, {4, 3}}, true}).SetLayer("Слой");
    TDrawingHatchData Hatch;
    Hatch.Loops.push_back({{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, true});
    M.Add(Hatch);
    TDrawingTextData Text;
    Text.Text = "Надпись";
    Text.Height = 1;
    M.Add(Text);
    TDrawingMTextData MText;
    MText.Text = "Первая\nвторая";
    MText.Height = 1;
    M.Add(MText);
    M.Add(TDrawingInsertData{"Знак", {5, 5, 0}, {2, 2, 1}, 0});
    M.Add(TDrawingArcData{{1, 1, 0}, 1, 0, 2});
    M.Add(TDrawingEllipseData{{1, 1, 0}, {2, 0, 0}, 0.5});
    M.Add(TDrawingSolidData{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}});
    for (const int SaveAs : {49, 25, 13, 1})
        Seeds.Add("writer-" + std::to_string(SaveAs) + ".dxf", WrittenDxf(Db, SaveAs));
    // A cubic (71) with 8 knots (72) and 4 control points (73), which agree as 4 + 3 + 1 = 8. The
    // knots 0 and 1 repeat four times each, so the curve starts at its first point and ends at its
    // last.
    Seeds.Add("spline.dxf",
              "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n"
              "40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n10\n0\n20\n0\n10\n1\n20\n2\n"
              "10\n2\n20\n-1\n10\n3\n20\n0\n0\nENDSEC\n0\nEOF\n");
    // One loop (91) given as two edges (93) instead of a polyline: a line from 0,0 to 1,0, then an
    // arc about 0,0 with radius 1 from 0 to 180 degrees.
    Seeds.Add(
        "hatch-edges.dxf",
        "0\nSECTION\n2\nENTITIES\n0\nHATCH\n2\nSOLID\n70\n1\n91\n1\n92\n1\n93\n2\n72\n1\n"
        "10\n0\n20\n0\n11\n1\n21\n0\n72\n2\n10\n0\n20\n0\n40\n1\n50\n0\n51\n180\n73\n1\n97\n0\n"
        "75\n0\n76\n1\n98\n0\n0\nENDSEC\n0\nEOF\n");

    // Many names: empty blocks, blocks nested level under level, layers.
    std::string Blocks = "0\nSECTION\n2\nBLOCKS\n", Nested = Blocks;
    std::string Layers = "0\nSECTION\n2\nENTITIES\n";
    // The blocks are empty and never inserted, and each point names a layer that no table
    // declares, so the load lies in the number of names.
    for (int I = 0; I < 1500; ++I) {
        Blocks += "0\nBLOCK\n2\nB" + std::to_string(I) + "\n0\nENDBLK\n";
        Layers += "0\nPOINT\n8\nL" + std::to_string(I) + "\n10\n" + std::to_string(I) + "\n";
    }
    // Each block inserts the next, which is defined after it: N0 names N1 before N1 is read. N399
    // ends the chain with a point.
    for (int I = 0; I < 400; ++I)
        Nested += "0\nBLOCK\n2\nN" + std::to_string(I) + "\n" +
                  (I + 1 < 400 ? "0\nINSERT\n2\nN" + std::to_string(I + 1) + "\n10\n1\n"
                               : "0\nPOINT\n10\n1\n") +
                  "0\nENDBLK\n";
    const std::string End = "0\nENDSEC\n0\nEOF\n";
    Seeds.Add("many-blocks.dxf", Blocks + End);
    // The BLOCKS section is closed here first, because End closes only the section still open, now
    // ENTITIES. Its single insert of N0 reaches the whole chain.
    Seeds.Add("nested-blocks.dxf",
              Nested + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nN0\n" + End);
    Seeds.Add("many-layers.dxf", Layers + End);
}

} // namespace ovl::fuzz
