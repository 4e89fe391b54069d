#pragma once
// Regular grids of values (as a rule heights) whose cells lie in a headerless
// raw file, described by an INI file, by property-stream items or by the
// user; cells are read into memory on demand.

#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Exception.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TIniFile;
class TPropertyStream;

/// Messages of the grid data.
inline constexpr const char* SGridFileNotFound =
    "Файл данных регулярной сети не найден (%s, %s, %s, %s)";
inline constexpr const char* SGridLoading = "Загрузка \"%s\"...";
inline constexpr const char* SGridBadDataType = "Неизвестный тип данных регулярной сети (%d)";
inline constexpr const char* SGridBadCount =
    "Неверное количество отсчётов регулярной сети (%d x %d)";
inline constexpr const char* SGridFileShort =
    "Файл данных регулярной сети \"%s\" короче её описания (%s байт, нужно %s)";
inline constexpr const char* SGridTooLarge =
    "Регулярной сети (%s байт) не хватает памяти (доступно %s байт)";

/// Errors of a grid's description.
class EGridDataError : public Exception {
public:
    using Exception::Exception;
};

/// Type of every cell of a raw grid file; the ordinals are stored.
enum TGridDataType : std::uint8_t { gdByte, gdSmallInt, gdInteger, gdSingle, gdDouble, gdExtended };

/// Bytes of one cell of DataType (1, 2, 4, 4, 8, 10); 0 outside the enumeration.
int GridCellSize(int DataType);

/// The user's description of a grid, as the grid dialog edits it.
struct TGridDescription {
    std::string FileName;
    TGridDataType DataType = gdDouble;
    std::int32_t CountX = 100;
    std::int32_t CountY = 100;
    double StepX = 0;
    double StepY = 0;
    double Left = 0;
    double Top = 0;
    double CellFactor = 1;
    double CellOffset = 0;
};

/// Asks the user for a grid's description (the grid dialog); false when
/// cancelled.
using TGridDescriptionEditor = std::function<bool(TGridDescription& Description)>;

/// A regular rectangular grid. Column c lies at X = FLeft + c·FStepX, row r
/// at Y = FTop − r·FStepY; the file holds row 0 (the top) first, column 0
/// first inside a row. A cell's value is raw·FCellFactor + FCellOffset.
class TCustomGridData {
public:
    /// An empty grid: factor 1, nothing to load, no buffer.
    TCustomGridData();
    /// Frees the buffer; its twins are cut loose.
    virtual ~TCustomGridData();
    TCustomGridData(const TCustomGridData&) = delete;
    TCustomGridData& operator=(const TCustomGridData&) = delete;

    /// Caption of the data file for progress texts.
    virtual std::string GetCaption() const;
    /// Hook called by EditProperties right after the file name was set.
    virtual void FileNameChanged() {}

    /// Reads an INI description, finds the data file (as written, against
    /// the description's folder, in that folder, its name part in that
    /// folder) and loads it. A missing file raises EGridDataError naming the
    /// four candidates; a DataType outside the enumeration, negative counts
    /// or a grid beyond memory raise EGridDataError; a missing or bad step or
    /// corner EConvertError; zero counts, zero steps or no file name abort
    /// silently (EAbort). Every failure leaves no buffer.
    void ReadConfigFile(const TIniFile& F);
    /// Lets the user describe the grid through Editor (which starts from the
    /// dialog's defaults) and loads it; EAbort when cancelled.
    void EditProperties(const TGridDescriptionEditor& Editor);
    /// With NeedLoadedItems reads the data file anew (a longer one is read
    /// only as far as the grid goes); nothing otherwise. Raises the file's
    /// open error, EGridDataError when the file is shorter than the grid
    /// (before anything is reserved) or the grid would not fit in memory,
    /// and the progress abort; no buffer is left after a failure.
    void LoadData(bool NeedLoadedItems);
    /// Frees the buffer; whether a later access loads is unchanged.
    void DiscardData();
    /// The bilinear height at (X, Y) inside the grid (the cell and its right
    /// and lower neighbours exist); false and 0 outside.
    bool GetHeight(double X, double Y, double& Height);
    /// The description as items of the stream's open directory, the file
    /// name relative to RootPath.
    void SaveTo(TPropertyStream& Stream, const std::string& RootPath) const;
    /// Reads what SaveTo wrote; the data file is loaded at the next cell
    /// access. A DataType outside the enumeration raises EGridDataError.
    void LoadFrom(TPropertyStream& Stream, const std::string& RootPath);

    /// The cell buffer, loading the file first when a load is due; nullptr
    /// without data.
    const std::uint8_t* GetCellData();
    /// Bytes of the whole grid (0 for negative counts, the largest int64
    /// for sizes beyond it).
    std::int64_t GetCellDataSize() const;
    /// Value of cell (Col, Row) (0-based); 0 outside the grid or without data.
    double GetCellValue(int Col, int Row);
    /// Stores Value as the raw (Value − FCellOffset) / FCellFactor, rounded
    /// half to even for integer cells (low bytes kept); nothing outside the
    /// grid, without data, or when the quotient is no number of the cell's
    /// type (a factor of 0, for one).
    void SetCellValue(int Col, int Row, double Value);
    /// The value rounded half to even; 0 outside the grid.
    std::int32_t GetCellInt(int Col, int Row);
    void SetCellInt(int Col, int Row, std::int32_t Value);
    /// The raw cell is not 0 (unscaled); false outside the grid.
    bool GetCellFlag(int Col, int Row);
    /// Stores a raw 0 or 1.
    void SetCellFlag(int Col, int Row, bool Value);

    /// Twins of automation clients (not owned).
    TTwinSlot& ComSlot() { return FCom; }

    /// Cell type; must be one of TGridDataType.
    TGridDataType DataType() const { return FDataType; }
    void SetDataType(TGridDataType Value) { FDataType = Value; }
    /// Full path of the raw data file; setting it loads nothing.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    /// Columns and rows.
    std::int32_t CountX() const { return FCountX; }
    void SetCountX(std::int32_t Value) { FCountX = Value; }
    std::int32_t CountY() const { return FCountY; }
    void SetCountY(std::int32_t Value) { FCountY = Value; }
    /// X of column 0 and distance between columns.
    double Left() const { return FLeft; }
    void SetLeft(double Value) { FLeft = Value; }
    double StepX() const { return FStepX; }
    void SetStepX(double Value) { FStepX = Value; }
    /// Y of row 0 (the top row) and distance between rows.
    double Top() const { return FTop; }
    void SetTop(double Value) { FTop = Value; }
    double StepY() const { return FStepY; }
    void SetStepY(double Value) { FStepY = Value; }
    /// value = raw·CellFactor + CellOffset.
    double CellOffset() const { return FCellOffset; }
    void SetCellOffset(double Value) { FCellOffset = Value; }
    double CellFactor() const { return FCellFactor; }
    void SetCellFactor(double Value) { FCellFactor = Value; }
    /// False: the data file is read at the first access to the cells.
    bool ItemsLoaded() const { return FItemsLoaded; }
    void SetItemsLoaded(bool Value) { FItemsLoaded = Value; }

private:
    struct TFreeLarge {
        void operator()(std::uint8_t* P) const noexcept;
    };
    /// The cell's bytes; nullptr outside the grid or without data.
    std::uint8_t* Cell(int Col, int Row);
    /// The raw cell value in its type.
    long double RawValue(const std::uint8_t* P) const;
    /// Stores Raw in the cell's type; false when it is no value of it.
    bool StoreRaw(std::uint8_t* P, long double Raw) const;
    /// Raises EGridDataError unless the counts and the type describe a grid
    /// that fits in memory.
    void CheckSize() const;

    TTwinSlot FCom;
    std::unique_ptr<std::uint8_t, TFreeLarge> FData;
    /// Bytes of FData; 0 without it.
    std::int64_t FDataSize = 0;

    /// Cell type; must be one of TGridDataType.
    TGridDataType FDataType = gdByte;
    /// Full path of the raw data file.
    std::string FFileName;
    /// Columns and rows.
    std::int32_t FCountX = 0;
    std::int32_t FCountY = 0;
    /// X of column 0 and distance between columns.
    double FLeft = 0;
    double FStepX = 0;
    /// Y of row 0 (the top row) and distance between rows.
    double FTop = 0;
    double FStepY = 0;
    /// value = raw·FCellFactor + FCellOffset.
    double FCellOffset = 0;
    double FCellFactor = 1;
    /// False: the data file is read at the first access to the cells.
    bool FItemsLoaded = true;
};

} // namespace ovl
