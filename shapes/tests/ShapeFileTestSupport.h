#pragma once
// Figures and triples shared by the shape file tests.

#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/files/ShapeFile.h"
#include "testsupport/TestFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovl::test {

/// The twelve shape file types.
inline constexpr TShapeType ShapefileTypes[] = {1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28};

/// The geometry every test figure of a base kind gets: a point (1, 2) with
/// Z 3 and M 4; a multipoint (1, 2), (3, 4) with Zs 5, 6 and Ms 7, 8; two
/// parts for the multiparts, each point's Z its index + 1 and M ten times
/// that.
struct TSampleGeometry {
    TModelPointDynMatrix Parts;
    TDoubleDynMatrix Zs, Ms;
};

inline TSampleGeometry SampleGeometry(TShapeType Code)
{
    TSampleGeometry G;
    switch (ShapeBaseType(Code)) {
    case stPoint:
        G.Parts = {{{1, 2}}};
        G.Zs = {{3}};
        G.Ms = {{4}};
        break;
    case stMultipoint:
        G.Parts = {{{1, 2}, {3, 4}}};
        G.Zs = {{5, 6}};
        G.Ms = {{7, 8}};
        break;
    case stPolyline:
        G.Parts = {{{0, 0}, {1, 1}}, {{2, 2}, {3, 1}, {4, 2}}};
        G.Zs = {{1, 2}, {3, 4, 5}};
        G.Ms = {{10, 20}, {30, 40, 50}};
        break;
    default:
        G.Parts = {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {2, 1}, {2, 2}}};
        G.Zs = {{1, 2, 3, 4}, {5, 6, 7}};
        G.Ms = {{10, 20, 30, 40}, {50, 60, 70}};
        break;
    }
    return G;
}

/// Gives Figure (of the class of Code) the geometry G, with the values the
/// class holds.
inline void SetGeometry(TShapeFigure& Figure, TShapeType Code, const TSampleGeometry& G)
{
    const bool HasZ = ShapeTypeHasZ(Code), HasM = ShapeTypeHasM(Code);
    if (auto* MZ = dynamic_cast<TShapePointMZ*>(&Figure))
        MZ->SetupPointMZ(G.Parts[0][0], G.Ms[0][0], G.Zs[0][0]);
    else if (auto* M = dynamic_cast<TShapePointM*>(&Figure))
        M->SetupPointM(G.Parts[0][0], G.Ms[0][0]);
    else if (auto* Point = dynamic_cast<TShapePoint*>(&Figure))
        Point->SetPosition(G.Parts[0][0]);
    else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure))
        Multipoint->SetAllPointsMZ(G.Parts[0], HasM ? G.Ms[0] : TDoubleDynArray{},
                                   HasZ ? G.Zs[0] : TDoubleDynArray{});
    else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure))
        Multipart->SetAllPointsMZ(G.Parts, HasM ? G.Ms : TDoubleDynMatrix{},
                                  HasZ ? G.Zs : TDoubleDynMatrix{});
}

/// The points, heights and measures of Figure as the geometry record.
inline TSampleGeometry GeometryOf(TShapeFigure& Figure)
{
    TSampleGeometry G;
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        G.Parts = {{Point->Position()}};
        G.Zs = {{Point->GetZ()}};
        G.Ms = {{Point->GetM()}};
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        G.Parts = {Multipoint->GetAllPoints()};
        G.Zs = {Multipoint->GetAllZs()};
        G.Ms = {Multipoint->GetAllMs()};
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure)) {
        G.Parts = Multipart->GetAllPoints();
        G.Zs = Multipart->GetAllZs();
        G.Ms = Multipart->GetAllMs();
    }
    return G;
}

/// The coordinates of the parts in one row per part (X, Y, X, Y, ...).
inline std::vector<std::vector<double>> Coordinates(const TModelPointDynMatrix& Parts)
{
    std::vector<std::vector<double>> Rows;
    for (const TModelPointDynArray& Part : Parts) {
        std::vector<double>& Row = Rows.emplace_back();
        for (const TModelPoint& P : Part) {
            Row.push_back(P.X);
            Row.push_back(P.Y);
        }
    }
    return Rows;
}

/// A new in-memory file of Code with a pinned date and one sample figure.
inline std::unique_ptr<TShapeFile> SampleFile(TShapeType Code, bool WithID = false)
{
    auto File = std::make_unique<TShapeFile>();
    File->SetClock([] { return EncodeDate(2026, 12, 12); });
    File->CreateNewTemporal(Code, WithID);
    auto* Figure = static_cast<TShapeFigure*>(File->Shapes().Add());
    SetGeometry(*Figure, Code, SampleGeometry(Code));
    return File;
}

/// The three files of a triple in memory.
struct TTriple {
    std::vector<std::uint8_t> Shp, Shx, Dbf;
};

/// The triple File writes.
inline TTriple WriteTriple(TShapeFile& File)
{
    TBytesStream Main, Index, Table;
    File.WriteTo(Main, Index, Table, File.ShapeType());
    return {Main.Bytes(), Index.Bytes(), Table.Bytes()};
}

/// Reads Triple into File (through the index when UseIndex).
inline void ReadTriple(TShapeFile& File, const TTriple& Triple, bool UseIndex = false)
{
    TBytesStream Main(Triple.Shp), Index(Triple.Shx), Table(Triple.Dbf);
    File.SetUseIndexFile(UseIndex);
    File.ReadFrom(Main, &Index, Table, "memory.shp");
}

/// A folder of its own that temporary files are made in while it lives
/// ($TMPDIR points at it), so that what a test leaves behind can be seen.
class RedirectedTempFolder {
public:
    RedirectedTempFolder()
    {
        if (const char* Saved = std::getenv("TMPDIR"))
            FSaved = Saved;
        ::setenv("TMPDIR", FFolder.Path().c_str(), 1);
    }
    ~RedirectedTempFolder()
    {
        if (FSaved)
            ::setenv("TMPDIR", FSaved->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    RedirectedTempFolder(const RedirectedTempFolder&) = delete;
    RedirectedTempFolder& operator=(const RedirectedTempFolder&) = delete;
    /// The names in the folder.
    std::vector<std::string> Entries() const { return FFolder.Entries(); }

private:
    TestFolder FFolder;
    std::optional<std::string> FSaved;
};

/// The output of a shell command; "" when it cannot run.
inline std::string RunCommand(const std::string& Command)
{
    std::string Output;
    FILE* Pipe = ::popen((Command + " 2>/dev/null").c_str(), "r");
    if (!Pipe)
        return Output;
    char Buffer[4096];
    for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
        Output.append(Buffer, Got);
    ::pclose(Pipe);
    return Output;
}

/// The bytes of a file.
inline std::vector<std::uint8_t> FileBytes(const std::string& FileName)
{
    std::ifstream In(FileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

} // namespace ovl::test
