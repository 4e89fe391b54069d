/*
 * Drives TCustomGridData through files of raw cells written into a TestFolder, and compares what
 * it reads and stores with values and bytes worked out here. RawCells encodes the cells and
 * Describe sets the shape they are to be read with; the setters read nothing, so a test then calls
 * LoadData(true) or clears ItemsLoaded to have the next cell access read the file. Later tests
 * bring the description from an ini file, a property stream or an edit callback instead. Cells run
 * row by row from the top left: cell (x, y) of the 3 × 2 grid is element x + 3y.
 */
#include "triangulation/files/GridData.h"

#include "base/Progress.h"
#include "base/streams/PropertyStreamBinary.h"
#include "platform/io/FileUtils.h"
#include "platform/io/IniFile.h"
#include "platform/rtl/Extended.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ovl::test {
namespace {

/// The bytes of Values as cells of Type.
std::string RawCells(TGridDataType Type, const std::vector<double>& Values)
{
    std::string Out;
    for (double V : Values) {
        // Large enough for every type; only the first GridCellSize(Type) bytes are appended below,
        // so narrower cells leave the rest unused.
        std::uint8_t B[ExtendedSize] = {};
        switch (Type) {
        case gdByte:
            // The integer casts need values within the cell's range, since converting an
            // out-of-range double is undefined; callers pick their numbers per type.
            B[0] = static_cast<std::uint8_t>(V);
            break;
        case gdSmallInt: {
            const auto I = static_cast<std::int16_t>(V);
            std::memcpy(B, &I, 2);
            break;
        }
        case gdInteger: {
            const auto I = static_cast<std::int32_t>(V);
            std::memcpy(B, &I, 4);
            break;
        }
        case gdSingle: {
            const auto F = static_cast<float>(V);
            std::memcpy(B, &F, 4);
            break;
        }
        case gdDouble:
            std::memcpy(B, &V, 8);
            break;
        case gdExtended:
            LongDoubleToExtended(V, B);
            break;
        }
        Out.append(reinterpret_cast<const char*>(B), static_cast<std::size_t>(GridCellSize(Type)));
    }
    return Out;
}

/// A 3 × 2 grid of Type over a file in Dir: left 100, top 50, steps 10 and 5.
void Describe(TCustomGridData& G, const std::string& File, TGridDataType Type)
{
    G.SetFileName(File);
    G.SetDataType(Type);
    G.SetCountX(3);
    G.SetCountY(2);
    G.SetLeft(100);
    G.SetTop(50);
    G.SetStepX(10);
    // The step is positive although rows go down: the second row lies at 50 - 5 = 45.
    G.SetStepY(5);
}

TEST(GridData, EveryCellTypeReadsAndWrites)
{
    TestFolder Dir;
    // 250 tells an unsigned byte from a signed one, which would read it as -6.
    const std::vector<double> Values{1, 2, 3, 4, 5, 250};
    const std::vector<double> Signed{-1, 2, -300, 4, 5, 120};
    // All of these are exact in a float too (1e10 is 9765625 × 2^10, and 9765625 is below 2^24),
    // so the exact comparisons below hold for gdSingle as well.
    const std::vector<double> Fractions{-1.5, 2.25, 1e10, 4, 5, 0.125};
    const struct {
        TGridDataType Type;
        const std::vector<double>& Cells;
    } Cases[] = {{gdByte, Values},      {gdSmallInt, Signed},  {gdInteger, Signed},
                 {gdSingle, Fractions}, {gdDouble, Fractions}, {gdExtended, Fractions}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(int(C.Type));
        const std::string File = Dir / ("cells" + std::to_string(C.Type));
        WriteText(File, RawCells(C.Type, C.Cells));
        TCustomGridData G;
        Describe(G, File, C.Type);
        G.SetCellFactor(2);
        G.SetCellOffset(1);
        G.LoadData(true);
        ASSERT_EQ(G.GetCellDataSize(), 6 * GridCellSize(C.Type));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(G.GetCellValue(i % 3, i / 3), C.Cells[i] * 2 + 1) << i;
        EXPECT_EQ(G.GetCellFlag(0, 0), C.Cells[0] != 0);

        G.SetCellValue(2, 1, 9); // raw (9 - 1) / 2 = 4
        G.SetCellInt(1, 1, 7);   // raw 3
        // A flag is stored as raw 1, past the factor and offset: scaled like a value, 1 would
        // become (1 - 1) / 2 = 0.
        G.SetCellFlag(0, 1, true);
        std::vector<double> Expected = C.Cells;
        Expected[5] = 4;
        Expected[4] = 3;
        Expected[3] = 1;
        // Comparing the whole buffer also proves that the three cells not set kept their bytes.
        EXPECT_EQ(std::memcmp(G.GetCellData(), RawCells(C.Type, Expected).data(),
                              6u * static_cast<unsigned>(GridCellSize(C.Type))),
                  0);
        // Back through the scaling: 4 × 2 + 1 = 9.
        EXPECT_EQ(G.GetCellInt(2, 1), 9);
    }
}

TEST(GridData, RawConversionsAndOutsideCells)
{
    TestFolder Dir;
    WriteText(Dir / "b.raw", std::string(6, '\0'));
    TCustomGridData G;
    Describe(G, Dir / "b.raw", gdByte);
    G.LoadData(true);
    const auto Raw = [&](int i) { return G.GetCellData()[i]; };
    G.SetCellValue(0, 0, 300.4); // low byte of 300
    // 300 - 256 = 44: the stored value wraps instead of stopping at 255.
    EXPECT_EQ(Raw(0), 44);
    // The pair rules out rounding halves up, which would give 3 and 4.
    G.SetCellValue(1, 0, 2.5); // halves go to even
    G.SetCellValue(2, 0, 3.5);
    EXPECT_EQ(Raw(1), 2);
    EXPECT_EQ(Raw(2), 4);
    G.SetCellFactor(0); // no raw value gives a cell: the cell stays
    G.SetCellValue(0, 0, 5);
    EXPECT_EQ(Raw(0), 44);
    G.SetCellFactor(1);
    G.SetCellOffset(7);
    G.SetCellValue(3, 0, 1); // outside: nothing
    G.SetCellFlag(0, -1, true);
    EXPECT_EQ(G.GetCellValue(3, 0), 0); // not the offset
    EXPECT_EQ(G.GetCellValue(0, 2), 0);
    EXPECT_EQ(G.GetCellInt(-1, 0), 0);
    EXPECT_FALSE(G.GetCellFlag(0, 2));
    // Without a column check, (3, 0) would land on element 3, which is this cell. Its raw 0 still
    // reads as 0 × 1 + 7 = 7, so nothing was written there.
    EXPECT_EQ(G.GetCellValue(0, 1), 7);
}

TEST(GridData, ShortFileIsRefusedAndLoadingIsOnDemand)
{
    TestFolder Dir;
    // Two cells of 2 bytes and one byte make 5, where 3 × 2 cells need 12.
    WriteText(Dir / "short.raw", RawCells(gdSmallInt, {10, 20}) + "\x05"); // half a cell more
    WriteText(Dir / "whole.raw", RawCells(gdSmallInt, {10, 20, 5, 0, 0, 0}));
    TCustomGridData G;
    // A new grid counts as loaded although it has no buffer, so a cell access does not go looking
    // for a file.
    EXPECT_TRUE(G.ItemsLoaded());
    EXPECT_EQ(G.CellFactor(), 1);
    // A description announces any count; a file that cannot hold it is
    // refused before its cells are reserved.
    Describe(G, Dir / "short.raw", gdSmallInt);
    try {
        G.LoadData(true);
        ADD_FAILURE() << "a short data file was read";
    } catch (const EGridDataError& E) {
        EXPECT_NE(std::string(E.what()).find("short.raw"), std::string::npos) << E.what();
    }
    EXPECT_EQ(G.GetCellData(), nullptr);
    // Described field by field: nothing is read until asked for.
    Describe(G, Dir / "whole.raw", gdSmallInt);
    G.SetCellOffset(0.5);
    // Without a buffer a cell is plain 0, not the offset 0.5, and asking for it does not start a
    // read.
    EXPECT_EQ(G.GetCellValue(0, 0), 0);
    EXPECT_EQ(G.GetCellData(), nullptr);
    G.LoadData(false);
    EXPECT_EQ(G.GetCellData(), nullptr);
    G.LoadData(true);
    EXPECT_EQ(G.GetCellValue(1, 0), 20.5);
    EXPECT_EQ(G.GetCellValue(2, 0), 5.5);
    EXPECT_EQ(G.GetCellValue(2, 1), 0.5);
    G.DiscardData();
    // After a discard the cells stay 0; the file is read again on access only once ItemsLoaded is
    // cleared.
    EXPECT_EQ(G.GetCellValue(1, 0), 0);
    G.SetItemsLoaded(false); // as LoadFrom leaves it
    EXPECT_EQ(G.GetCellValue(1, 0), 20.5);
    EXPECT_TRUE(G.ItemsLoaded());

    G.SetFileName(Dir / "gone.raw");
    EXPECT_ANY_THROW(G.LoadData(true));
    // The cells of whole.raw must not outlive the failed load, or they would pass for those of the
    // new file.
    EXPECT_EQ(G.GetCellData(), nullptr);
}

// A load into the buffer of the load before (same size) or into a new one
// (another size) holds the file as it is now, not the cells set since.
TEST(GridData, LoadingAgainReadsTheFileAsItIsNow)
{
    TestFolder Dir;
    WriteText(Dir / "grid.raw", RawCells(gdInteger, {1, 2, 3, 4, 5, 6}));
    TCustomGridData G;
    Describe(G, Dir / "grid.raw", gdInteger);
    G.LoadData(true);
    G.SetCellInt(0, 0, 100);
    WriteText(Dir / "grid.raw", RawCells(gdInteger, {7, 8, 9, 10, 11, 12}));
    G.LoadData(true);
    EXPECT_EQ(G.GetCellInt(0, 0), 7);
    EXPECT_EQ(G.GetCellInt(2, 1), 12);
    G.SetCountY(1);
    // A file longer than the description needs is accepted: one row takes 12 of its 24 bytes.
    G.LoadData(true);
    EXPECT_EQ(G.GetCellInt(2, 0), 9);
    EXPECT_EQ(G.GetCellInt(0, 1), 0);
    G.SetDataType(gdSmallInt);
    G.SetCountY(2);
    // 3 × 2 cells of 2 bytes are again 12 bytes, the size of the load before, but of another type.
    // The integer 7 now reads as two cells, 7 and 0, low half first.
    G.LoadData(true);
    EXPECT_EQ(G.GetCellInt(0, 0), 7);
    EXPECT_EQ(G.GetCellInt(1, 0), 0);
}

TEST(GridData, LoadingShowsProgressAndTheUsersAbortLeavesNoBuffer)
{
    TestFolder Dir;
    // Exactly 1000 × 100 cells of 8 bytes, so one fortieth is 20000 bytes.
    WriteText(Dir / "big.raw", std::string(800000, '\x01'));
    TCustomGridData G;
    Describe(G, Dir / "big.raw", gdDouble);
    G.SetCountX(1000);
    G.SetCountY(100);
    TProgressService& P = ProgressService();
    std::vector<int> Shown;
    P.OnProgressPosition = [&](int Position) { Shown.push_back(Position); };
    G.LoadData(true);
    // From 0 one step per fortieth of the file.
    ASSERT_EQ(Shown.size(), 41u);
    EXPECT_EQ(Shown.front(), 0);
    EXPECT_EQ(Shown.back(), 40);
    EXPECT_NE(G.GetCellData(), nullptr);

    P.ProgressAbortEnabled = true;
    // The abort is requested a fifth of the way through, when part of the cells has been read; the
    // query handler answers by throwing, and the exception has to pass out of LoadData.
    P.OnProgressPosition = [&](int Position) {
        if (Position == 8)
            P.RequestProgressAbort();
    };
    P.OnProgressAbortQuery = [] { throw EProgressAbortCur(); };
    EXPECT_THROW(G.LoadData(true), EProgressAbortCur);
    // The complete buffer of the first load is gone as well, so neither old nor half-read cells
    // can be taken for the file's.
    EXPECT_EQ(G.GetCellData(), nullptr);
    // The progress level opened by the load must be closed on the exception path too.
    EXPECT_EQ(P.Level(), 0);
    // The service is not this test's own: a handler left set could run in a later load and abort
    // it.
    P.ProgressAbortEnabled = false;
    P.OnProgressPosition = nullptr;
    P.OnProgressAbortQuery = nullptr;
}

TEST(GridData, HeightsInsideTheGridOnly)
{
    TestFolder Dir;
    WriteText(Dir / "h.raw", RawCells(gdDouble, {1, 2, 3, 4, 6, 8}));
    TCustomGridData G;
    Describe(G, Dir / "h.raw", gdDouble); // columns at 100, 110, 120; rows at 50, 45
    G.LoadData(true);
    // The bilinear case: 115 is halfway between columns 110 and 120, giving 2.5 in the upper row
    // and 7 in the lower. 46.25 is 3.75 / 5 = 0.75 of the way down, so the height is 2.5 + 0.75 ×
    // 4.5 = 5.875.
    const struct {
        double X, Y;
        bool Inside;
        double Height;
    } Cases[] = {
        {100, 50, true, 1},          // the top-left cell
        {105, 50, true, 1.5},        // between columns
        {100, 47.5, true, 2.5},      // between rows
        {115, 46.25, true, 5.875},   // bilinear
        {119.999, 50, true, 2.9999}, // just before the last column
        {120, 50, false, 0},         // the last column has no right neighbour
        {100, 45, false, 0},         // the last row has no lower neighbour
        {99.9, 50, false, 0},        {100, 50.1, false, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X << " " << C.Y << " " << C.Inside);
        // Starting from -1 shows that GetHeight itself writes the 0 expected outside the grid.
        double H = -1;
        EXPECT_EQ(G.GetHeight(C.X, C.Y, H), C.Inside) << C.X << " " << C.Y;
        EXPECT_NEAR(H, C.Height, 1e-9) << C.X << " " << C.Y;
    }
    G.SetCountX(1); // one column: no point anywhere
    double H = -1;
    EXPECT_FALSE(G.GetHeight(100, 50, H));
    EXPECT_EQ(H, 0);
}

TEST(GridData, DescriptionFromAnIniFile)
{
    TestFolder Dir;
    WriteText(Dir / "dem.ggg", RawCells(gdSingle, {1, 2, 3, 4}));
    const std::string Grid = "[Grid]\nDataType=3\nCountX=2\nCountY=2\nStepX=0,5\nStepY=0.5\n"
                             "Left=10\nTop=20\nCellFactor=2\n";
    // No FileName: the description's name with ".ggg".
    WriteText(Dir / "dem.ini", Grid);
    TCustomGridData G;
    G.ReadConfigFile(TIniFile(Dir / "dem.ini"));
    EXPECT_EQ(G.FileName(), Dir / "dem.ggg");
    // The step was written as 0,5: a decimal comma must be understood.
    EXPECT_EQ(G.StepX(), 0.5);
    EXPECT_EQ(G.CellOffset(), 0);
    // Element 1 + 2 × 1 = 3 holds 4, and 4 × 2 + 0 = 8. ReadConfigFile is enough; no LoadData call
    // is needed.
    EXPECT_EQ(G.GetCellValue(1, 1), 8);

    // A relative name is found against the description's folder, also from
    // elsewhere and with Windows separators.
    WriteText(Dir / "rel.ini", "[Common]\nFileName=sub\\..\\dem.ggg\n" + Grid);
    TCustomGridData R;
    R.ReadConfigFile(TIniFile(Dir / "rel.ini"));
    EXPECT_EQ(R.GetCellValue(0, 0), 2);

    WriteText(Dir / "miss.ini", "[Common]\nFileName=x/none.raw\n" + Grid);
    TCustomGridData M;
    try {
        M.ReadConfigFile(TIniFile(Dir / "miss.ini"));
        ADD_FAILURE();
    } catch (const EGridDataError& E) {
        const std::string D = Dir.Path() + "/";
        // The name as written comes first, then the candidate paths: the relative path under the
        // description's folder, twice, and the bare file name in that folder.
        EXPECT_EQ(E.Message(), "Файл данных регулярной сети не найден (x/none.raw, " + D +
                                   "x/none.raw, " + D + "x/none.raw, " + D + "none.raw)");
    }
    EXPECT_EQ(M.GetCellData(), nullptr);

    // A zero count or step ends quietly in EAbort, while a missing, malformed, negative or
    // oversized entry must raise an error with a text.
    const struct {
        const char* Text;
        bool Abort; // silent; otherwise an error
    } Bad[] = {
        {"[Grid]\nDataType=6\nCountX=2\nCountY=2\nStepX=1\nStepY=1\nLeft=0\nTop=0\n", false},
        {"[Grid]\nCountX=2\nCountY=2\nStepX=1\nStepY=1\nLeft=0\n", false},
        {"[Grid]\nCountX=2\nCountY=2\nStepX=1\nStepY=1\nLeft=0\nTop=x\n", false},
        {"[Grid]\nCountX=-2\nCountY=2\nStepX=1\nStepY=1\nLeft=0\nTop=0\n", false},
        // More cells than any memory holds.
        {"[Grid]\nDataType=5\nCountX=2000000000\nCountY=2000000000\nStepX=1\nStepY=1\nLeft=0\n"
         "Top=0\n",
         false},
        {"[Grid]\nCountX=0\nCountY=2\nStepX=1\nStepY=1\nLeft=0\nTop=0\n", true},
        {"[Grid]\nCountX=2\nCountY=2\nStepX=1\nStepY=0\nLeft=0\nTop=0\n", true},
    };
    for (const auto& C : Bad) {
        SCOPED_TRACE(C.Text);
        WriteText(Dir / "dem.ini", C.Text);
        TCustomGridData B;
        if (C.Abort)
            EXPECT_THROW(B.ReadConfigFile(TIniFile(Dir / "dem.ini")), EAbort);
        else
            try {
                B.ReadConfigFile(TIniFile(Dir / "dem.ini"));
                ADD_FAILURE();
            } catch (const EAbort&) {
                // EAbort is caught ahead of Exception so that a quiet end is not counted as a
                // reported error.
                ADD_FAILURE() << "silent";
            } catch (const Exception& E) {
                EXPECT_FALSE(E.Message().empty());
            }
        EXPECT_EQ(B.GetCellData(), nullptr);
    }
}

TEST(GridData, StreamItemsKeepARelativeFileName)
{
    TestFolder Dir;
    ForceDirectories(Dir / "d");
    // An empty file is enough because neither SaveTo nor LoadFrom reads cells.
    WriteText(Dir / "d/g.raw", "");
    TCustomGridData G;
    Describe(G, Dir / "d/g.raw", gdExtended);
    G.SetCellFactor(0.1);
    TPropertyStreamBinary S("");
    G.SaveTo(S, Dir.Path());
    EXPECT_EQ(S.ReadString("FileName", ""), "d/g.raw");
    EXPECT_FALSE(S.ItemExists("CellOffset")); // defaults are not written
    TCustomGridData L;
    // The folder "other" is not created here, so "other/.." has to cancel out in the path for the
    // name below to match.
    L.LoadFrom(S, Dir / "other/..");
    EXPECT_EQ(L.FileName(), Dir / "d/g.raw");
    EXPECT_EQ(L.DataType(), gdExtended);
    EXPECT_EQ(L.CountX(), 3);
    EXPECT_EQ(L.Top(), 50);
    EXPECT_EQ(L.CellFactor(), 0.1);
    EXPECT_FALSE(L.ItemsLoaded());

    TPropertyStreamBinary Bad("");
    // 9 is no cell type, and as it differs from the default 0 it does get written.
    Bad.WriteByte("DataType", 9, 0);
    EXPECT_THROW(L.LoadFrom(Bad, Dir.Path()), EGridDataError);
}

TEST(GridData, EditedDescriptionLoads)
{
    TestFolder Dir;
    WriteText(Dir / "e.raw", RawCells(gdInteger, {5, 6}));
    TCustomGridData G;
    // A callback returning false cancels the edit, which surfaces as EAbort.
    EXPECT_THROW(G.EditProperties([](TGridDescription&) { return false; }), EAbort);
    G.EditProperties([&](TGridDescription& D) {
        // The callback is handed the grid's current description, here still the defaults of a new
        // grid.
        EXPECT_EQ(D.DataType, gdDouble);
        EXPECT_EQ(D.CountX, 100);
        D.FileName = Dir / "e.raw";
        D.DataType = gdInteger;
        D.CountX = 2;
        D.CountY = 1;
        D.CellOffset = 1;
        return true;
    });
    // The accepted description is loaded without a further call: raw 6 × 1 + 1 = 7, the factor
    // being left at its default.
    EXPECT_EQ(G.GetCellValue(1, 0), 7);
}

} // namespace
} // namespace ovl::test
