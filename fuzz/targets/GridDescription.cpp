// Grid descriptions from untrusted INI text: the description is read beside
// a small data file, the grid loaded and its heights asked for. A description
// may announce any size; only what its data file holds may be reserved.

#include "fuzz/support/FuzzTarget.h"
#include "platform/io/IniFile.h"
#include "triangulation/files/GridData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace ovl::fuzz {

namespace {

/// A folder of its own for one input, removed with it.
class TInputFolder {
public:
    TInputFolder()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "ovl-grid.XXXXXX").string();
        if (!::mkdtemp(Pattern.data()))
            throw std::runtime_error("no temporary folder");
        FPath = Pattern;
    }
    ~TInputFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TInputFolder(const TInputFolder&) = delete;
    TInputFolder& operator=(const TInputFolder&) = delete;

    std::string Write(const std::string& Name, std::string_view Bytes) const
    {
        const std::string Path = (FPath / Name).string();
        std::ofstream(Path, std::ios::binary)
            .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        return Path;
    }

private:
    std::filesystem::path FPath;
};

/// 64 doubles and then some: the cells a small description finds.
std::string Cells()
{
    std::string Bytes(600, '\0');
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = static_cast<char>(I * 37 + 11);
    return Bytes;
}

} // namespace

void FuzzGridDescription(TFuzzInput Data)
{
    TInputFolder Folder;
    Folder.Write("cells.raw", Cells());
    const std::string Ini = Folder.Write(
        "grid.ini", std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size()));
    TCustomGridData Grid;
    Grid.ReadConfigFile(TIniFile(Ini));
    double Height = 0;
    for (const double T : {0.0, 0.25, 0.5, 1.0}) {
        const double X = Grid.Left() + T * Grid.StepX() * Grid.CountX();
        const double Y = Grid.Top() - T * Grid.StepY() * Grid.CountY();
        Grid.GetHeight(X, Y, Height);
    }
    Grid.GetCellValue(Grid.CountX() - 1, Grid.CountY() - 1);
}

void SeedGridDescription(TFuzzSeeds& Seeds)
{
    for (const int Type : {0, 1, 2, 3, 4, 5})
        Seeds.Add("type" + std::to_string(Type) + ".ini",
                  "[Common]\r\nFileName=cells.raw\r\n[Grid]\r\nDataType=" + std::to_string(Type) +
                      "\r\nCountX=8\r\nCountY=6\r\nStepX=2.5\r\nStepY=2,5\r\nLeft=100\r\n"
                      "Top=200\r\nCellFactor=0.5\r\nCellOffset=-3\r\n");
    Seeds.Add("announces-a-gigabyte.ini",
              "[Common]\r\nFileName=cells.raw\r\n[Grid]\r\nDataType=4\r\nCountX=11585\r\n"
              "CountY=11585\r\nStepX=1\r\nStepY=1\r\nLeft=0\r\nTop=0\r\n");
}

} // namespace ovl::fuzz
