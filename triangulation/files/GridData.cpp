/*
 * Keeps a grid's cells in one memory block and turns raw cell bytes into scaled values and back.
 * An INI description or the editor loads the block at once, while LoadFrom only marks the load as
 * due and the first GetCellData performs it. Cell reads and writes go through Cell, which triggers
 * that load, checks the bounds and yields an address, and then through RawValue or StoreRaw, which
 * pick the layout by FDataType. Written cells stay in the block: SaveTo stores only the
 * description.
 */
#include "triangulation/files/GridData.h"

#include "base/Progress.h"
#include "base/packs/IdentifierDictionary.h"
#include "base/streams/PropertyStream.h"
#include "base/values/PathNames.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/IniFile.h"
#include "platform/rtl/Extended.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/LargeAllocator.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <utility>

namespace ovl {

namespace {

constexpr const char* SectionCommon = "Common";
constexpr const char* SectionGrid = "Grid";

/// Physical memory of the machine, bytes.
std::int64_t PhysicalMemory()
{
    const long Pages = ::sysconf(_SC_PHYS_PAGES);
    const long PageSize = ::sysconf(_SC_PAGESIZE);
    // When sysconf can't tell (it returns -1), the memory counts as unlimited, so CheckSize passes
    // and the allocation itself decides.
    if (Pages <= 0 || PageSize <= 0)
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(Pages) * PageSize;
}

// Takes the ordinal as an int so that a stored number is tested before it becomes an enum value. A
// size of 0 from GridCellSize marks an unknown type, so a new type needs its size there first.
TGridDataType CheckedDataType(int Value)
{
    if (GridCellSize(Value) == 0)
        throw EGridDataError(Format(SGridBadDataType, Value));
    return static_cast<TGridDataType>(Value);
}

// Copying the bytes avoids reading a byte buffer through a pointer of another type, with its
// alignment and aliasing rules. The bytes are taken in the machine's own order.
template <class T> T Load(const std::uint8_t* P)
{
    T Value;
    std::memcpy(&Value, P, sizeof Value);
    return Value;
}

template <class T> void Save(std::uint8_t* P, T Value)
{
    std::memcpy(P, &Value, sizeof Value);
}

} // namespace

int GridCellSize(int DataType)
{
    switch (DataType) {
    case gdByte:
        return 1;
    case gdSmallInt:
        return 2;
    case gdInteger:
    case gdSingle:
        return 4;
    case gdDouble:
        return 8;
    case gdExtended:
        return ExtendedSize;
    default:
        return 0;
    }
}

// The block comes from AllocateLarge in LoadData, so it has to go back through FreeLarge and not
// through delete.
void TCustomGridData::TFreeLarge::operator()(std::uint8_t* P) const noexcept
{
    FreeLarge(P);
}

TCustomGridData::TCustomGridData() = default;

TCustomGridData::~TCustomGridData() = default;

std::string TCustomGridData::GetCaption() const
{
    return FileNameToCaption(FFileName, true);
}

std::int64_t TCustomGridData::GetCellDataSize() const
{
    if (FCountX < 0 || FCountY < 0)
        return 0;
    std::int64_t Size = 0;
    // The first product, at most 10 times a 32-bit count, fits in 64 bits; only the second can
    // overflow. With extended cells and both counts at 2147483647 the size would be about 4.6e19,
    // beyond the int64 limit of about 9.2e18.
    if (__builtin_mul_overflow(std::int64_t{GridCellSize(FDataType)} * FCountX,
                               std::int64_t{FCountY}, &Size))
        return std::numeric_limits<std::int64_t>::max();
    return Size;
}

void TCustomGridData::CheckSize() const
{
    CheckedDataType(FDataType);
    // Negative counts must be refused before the size is compared, because GetCellDataSize reports
    // 0 for them and that would pass.
    if (FCountX < 0 || FCountY < 0)
        throw EGridDataError(Format(SGridBadCount, FCountX, FCountY));
    const std::int64_t Size = GetCellDataSize();
    const std::int64_t Available = PhysicalMemory();
    if (Size > Available)
        throw EGridDataError(Format(SGridTooLarge, IntToStr(Size), IntToStr(Available)));
}

void TCustomGridData::DiscardData()
{
    FData.reset();
    FDataSize = 0;
}

void TCustomGridData::LoadData(bool NeedLoadedItems)
{
    if (!NeedLoadedItems)
        return;
    // Set before anything can fail, so a failed load is not repeated at every cell access; the
    // cells then count as having no data.
    FItemsLoaded = true;
    // A buffer of the very size is read into again rather than given back
    // and taken anew: fresh memory costs a page fault per page on the first
    // touch, as much as the read itself. It is freed with the rest when the
    // load fails, so that no buffer is left then.
    std::unique_ptr<std::uint8_t, TFreeLarge> Former = std::move(FData);
    // From here the object owns no buffer and says so. If a check below throws, Former frees the
    // old block while the stack unwinds.
    const std::int64_t FormerSize = std::exchange(FDataSize, 0);
    CheckSize();
    const TScopedProgress Progress(40, Format(SGridLoading, GetCaption()), DefaultProgressSteps);
    TFileStream File(FFileName, fmOpenRead | fmShareDenyNone);
    const std::int64_t Size = GetCellDataSize();
    // A description may announce any count: the cells are reserved only
    // when the data file holds them all.
    if (File.Size() < Size)
        throw EGridDataError(
            Format(SGridFileShort, FFileName, IntToStr(File.Size()), IntToStr(Size)));
    try {
        if (Former && FormerSize == Size) {
            FData = std::move(Former);
        } else {
            // The old block goes before the new one is taken, so the two never occupy memory
            // together.
            Former.reset();
            FData.reset(static_cast<std::uint8_t*>(AllocateLarge(static_cast<std::size_t>(Size))));
        }
        FDataSize = Size;
        SetProgressPosition(0);
        std::int64_t Done = 0;
        if (Size < 50000) {
            Done = File.Read(FData.get(), Size);
            SetProgressPosition(40);
        } else {
            const int Parts = Size < 500000 ? 10 : 40;
            // Rounded up so that no extra part is needed for a remainder. For 123456 bytes in 10
            // parts the chunk is 12346: nine full chunks make 111114 and the last one reads 12342.
            // Rounded down, 6 bytes would be left for an eleventh step and the progress would pass
            // 40.
            const std::int64_t Chunk = (Size + Parts - 1) / Parts;
            for (std::int64_t At = 0; At < Size; At += Chunk) {
                const std::int64_t Want = std::min(Chunk, Size - At);
                const std::int64_t Got = File.Read(FData.get() + At, Want);
                Done = At + Got;
                StepProgress(40 / Parts);
                // A short read means the file ended early; Done already marks where the zero fill
                // starts.
                if (Got < Want)
                    break;
            }
        }
        // A file cut short while it was read leaves the rest at raw 0.
        std::memset(FData.get() + Done, 0, static_cast<std::size_t>(Size - Done));
    } catch (const std::bad_alloc&) {
        DiscardData();
        // CheckSize compares with the total physical memory, not with what is free, so the
        // allocation can still fail. It is then reported with the same message.
        throw EGridDataError(Format(SGridTooLarge, IntToStr(Size), IntToStr(PhysicalMemory())));
    } catch (...) {
        DiscardData();
        throw;
    }
}

void TCustomGridData::ReadConfigFile(const TIniFile& F)
{
    DiscardData();
    try {
        const std::string Folder = ExtractFilePath(ExpandFileName(F.FileName()));
        // Without a FileName item the data file is expected beside the description under the same
        // name, so heights.ini leads to heights.ggg.
        const std::string N = NormalizeStoredPath(
            F.ReadString(SectionCommon, "FileName", ChangeFileExt(F.FileName(), ".ggg")));
        // The order is the priority: the first existing file wins. With the folder /m/ and the
        // name sub/a.ggg, the last two candidates are /m/sub/a.ggg and /m/a.ggg.
        const std::string Candidates[4] = {N, MakeAbsolutePath(Folder, N), Folder + N,
                                           Folder + ExtractFileName(N)};
        bool Found = false;
        for (const std::string& Candidate : Candidates) {
            FFileName = Candidate;
            if (!Candidate.empty() && FileExists(Candidate)) {
                Found = true;
                break;
            }
        }
        if (!Found)
            throw EGridDataError(Format(SGridFileNotFound, Candidates[0], Candidates[1],
                                        Candidates[2], Candidates[3]));
        FDataType = CheckedDataType(F.ReadInteger(SectionGrid, "DataType", 0));
        FCountX = F.ReadInteger(SectionGrid, "CountX", 0);
        FCountY = F.ReadInteger(SectionGrid, "CountY", 0);
        FStepX = F.ReadFloat(SectionGrid, "StepX");
        FStepY = F.ReadFloat(SectionGrid, "StepY");
        FLeft = F.ReadFloat(SectionGrid, "Left");
        FTop = F.ReadFloat(SectionGrid, "Top");
        FCellFactor = F.ReadFloat(SectionGrid, "CellFactor", 1);
        FCellOffset = F.ReadFloat(SectionGrid, "CellOffset", 0);
        // Only zeros end silently here; negative counts go on to LoadData, where CheckSize raises
        // an error with both numbers.
        if (FFileName.empty() || FCountX == 0 || FCountY == 0 || FStepX == 0 || FStepY == 0)
            Abort();
        LoadData(true);
    } catch (...) {
        DiscardData();
        throw;
    }
}

void TCustomGridData::EditProperties(const TGridDescriptionEditor& Editor)
{
    // The editor works on a fresh description, not on this grid's present values, and cancelling
    // leaves the grid untouched.
    TGridDescription D;
    if (!Editor || !Editor(D))
        Abort();
    FFileName = D.FileName;
    // An override sees the new file name but still the old type, counts and steps.
    FileNameChanged();
    FDataType = CheckedDataType(D.DataType);
    FCountX = D.CountX;
    FCountY = D.CountY;
    FLeft = D.Left;
    FTop = D.Top;
    FStepX = D.StepX;
    FStepY = D.StepY;
    FCellOffset = D.CellOffset;
    FCellFactor = D.CellFactor;
    LoadData(true);
}

void TCustomGridData::SaveTo(TPropertyStream& Stream, const std::string& RootPath) const
{
    // The last argument of each write equals the default that LoadFrom uses for the same item;
    // change the two together.
    Stream.WriteByte("DataType", FDataType, 0);
    Stream.WriteString("FileName", MakeRelativePath(RootPath, FFileName), "");
    Stream.WriteInteger("CountX", FCountX, 0);
    Stream.WriteInteger("CountY", FCountY, 0);
    Stream.WriteDouble("StepX", FStepX, 0);
    Stream.WriteDouble("StepY", FStepY, 0);
    Stream.WriteDouble("Left", FLeft, 0);
    Stream.WriteDouble("Top", FTop, 0);
    Stream.WriteDouble("CellOffset", FCellOffset, 0);
    Stream.WriteDouble("CellFactor", FCellFactor, 1);
}

void TCustomGridData::LoadFrom(TPropertyStream& Stream, const std::string& RootPath)
{
    // Checked in a local first, so an unknown type raises before any field has changed.
    const TGridDataType DataType = CheckedDataType(Stream.ReadByte("DataType", 0));
    FDataType = DataType;
    FFileName = MakeAbsolutePath(RootPath, NormalizeStoredPath(Stream.ReadString("FileName", "")));
    FCountX = Stream.ReadInteger("CountX", 0);
    FCountY = Stream.ReadInteger("CountY", 0);
    FStepX = Stream.ReadDouble("StepX", 0);
    FStepY = Stream.ReadDouble("StepY", 0);
    FLeft = Stream.ReadDouble("Left", 0);
    FTop = Stream.ReadDouble("Top", 0);
    FCellOffset = Stream.ReadDouble("CellOffset", 0);
    FCellFactor = Stream.ReadDouble("CellFactor", 1);
    // Counts are not checked here but by CheckSize at the load, so the first cell access may
    // raise. A buffer from before stays until then, and LoadData reuses it if the size is the
    // same.
    FItemsLoaded = false;
}

const std::uint8_t* TCustomGridData::GetCellData()
{
    if (!FItemsLoaded) {
        FItemsLoaded = true;
        LoadData(true);
    }
    return FData.get();
}

std::uint8_t* TCustomGridData::Cell(int Col, int Row)
{
    // GetCellData comes first because it may have to load the file.
    if (!GetCellData() || Col < 0 || Col >= FCountX || Row < 0 || Row >= FCountY)
        return nullptr;
    // Widened before multiplying, since a large grid has more cells than 32 bits can count. With
    // 100 columns of doubles, column 3 of row 2 has index 203 and starts at byte 1624.
    const std::int64_t Index = std::int64_t{Row} * FCountX + Col;
    return FData.get() + Index * GridCellSize(FDataType);
}

long double TCustomGridData::RawValue(const std::uint8_t* P) const
{
    switch (FDataType) {
    case gdByte:
        return *P;
    case gdSmallInt:
        return Load<std::int16_t>(P);
    case gdInteger:
        return Load<std::int32_t>(P);
    case gdSingle:
        return Load<float>(P);
    case gdDouble:
        return Load<double>(P);
    case gdExtended:
        return ExtendedToLongDouble(P);
    }
    return 0;
}

bool TCustomGridData::StoreRaw(std::uint8_t* P, long double Raw) const
{
    if (std::isnan(Raw) || std::isinf(Raw))
        return false;
    switch (FDataType) {
    case gdByte:
    case gdSmallInt:
    case gdInteger: {
        // Magnitudes from 2^63 up are refused, but smaller ones that exceed the cell's width wrap:
        // 300 stored in a byte cell becomes 44, and -1 becomes 255.
        if (std::fabs(Raw) >= 0x1p63L)
            return false;
        // The low bytes of the rounded value, as the cell's width holds them.
        const auto Rounded = static_cast<std::uint64_t>(Round(static_cast<double>(Raw)));
        std::memcpy(P, &Rounded, static_cast<std::size_t>(GridCellSize(FDataType)));
        return true;
    }
    case gdSingle:
        if (std::fabs(Raw) > FLT_MAX)
            return false;
        Save(P, static_cast<float>(Raw));
        return true;
    case gdDouble:
        if (std::fabs(Raw) > DBL_MAX)
            return false;
        Save(P, static_cast<double>(Raw));
        return true;
    case gdExtended:
        LongDoubleToExtended(Raw, P);
        return true;
    }
    return false;
}

double TCustomGridData::GetCellValue(int Col, int Row)
{
    const std::uint8_t* P = Cell(Col, Row);
    // A missing cell gives a plain 0, without FCellOffset added.
    if (!P)
        return 0;
    return static_cast<double>(RawValue(P) * FCellFactor + FCellOffset);
}

void TCustomGridData::SetCellValue(int Col, int Row, double Value)
{
    std::uint8_t* P = Cell(Col, Row);
    if (!P || FCellFactor == 0)
        return;
    // With factor 0.5 and offset 100, the value 112.5 is stored as raw 25. A value that StoreRaw
    // refuses leaves the cell as it was.
    StoreRaw(P, (static_cast<long double>(Value) - FCellOffset) / FCellFactor);
}

std::int32_t TCustomGridData::GetCellInt(int Col, int Row)
{
    if (!Cell(Col, Row))
        return 0;
    return static_cast<std::int32_t>(Round(GetCellValue(Col, Row)));
}

void TCustomGridData::SetCellInt(int Col, int Row, std::int32_t Value)
{
    SetCellValue(Col, Row, Value);
}

bool TCustomGridData::GetCellFlag(int Col, int Row)
{
    const std::uint8_t* P = Cell(Col, Row);
    // Factor and offset play no part: with an offset of 100 a raw 0 is still false, though
    // GetCellValue gives 100.
    return P && RawValue(P) != 0;
}

void TCustomGridData::SetCellFlag(int Col, int Row, bool Value)
{
    if (std::uint8_t* P = Cell(Col, Row))
        StoreRaw(P, Value ? 1 : 0);
}

bool TCustomGridData::GetHeight(double X, double Y, double& Height)
{
    Height = 0;
    if (FStepX == 0 || FStepY == 0)
        return false;
    const double ColF = std::floor((X - FLeft) / FStepX);
    const double RowF = std::floor((FTop - Y) / FStepY);
    // Tested as doubles before the casts, so a far point can't overflow an int, and written as a
    // negation so that NaN is refused too. With 5 columns the last usable one is 3; a point
    // exactly on column 4 has no right neighbour and counts as outside.
    if (!(ColF >= 0 && ColF <= FCountX - 2.0 && RowF >= 0 && RowF <= FCountY - 2.0))
        return false;
    const int Col = static_cast<int>(ColF);
    const int Row = static_cast<int>(RowF);
    // Fx and Fy are the shares of the way to the right and lower neighbours. With left 0, top 100
    // and both steps 10, the point (25, 92.5) lies in column 2, row 0, with Fx 0.5 and Fy 0.75.
    // The four weights below are then 0.125, 0.375, 0.125 and 0.375, which add up to 1.
    const double Fx = (X - (Col * FStepX + FLeft)) / FStepX;
    const double Fy = ((FTop - Row * FStepY) - Y) / FStepY;
    Height = GetCellValue(Col, Row) * (1 - Fx) * (1 - Fy) +
             GetCellValue(Col, Row + 1) * (1 - Fx) * Fy +
             GetCellValue(Col + 1, Row) * Fx * (1 - Fy) + GetCellValue(Col + 1, Row + 1) * Fx * Fy;
    return true;
}

} // namespace ovl
