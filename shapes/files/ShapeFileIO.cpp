// Reading and writing the ESRI triple of a shape file.

#include "base/Progress.h"
#include "platform/io/FileGroup.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/FolderHandle.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileLoad.h"
#include "shapes/files/ShapeFileRecords.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

namespace ovl {

namespace {

constexpr int LoadProgressCount = 100;
constexpr int LoadProgressTable = 5;
constexpr int LoadProgressIndex = 10;
constexpr int LoadProgressRecords = 90;
constexpr std::size_t WriteChunk = 1 << 16;

std::int32_t GetBigEndian(const std::uint8_t* P)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(P[0]) << 24) | (P[1] << 16) |
                                     (P[2] << 8) | P[3]);
}

void PutBigEndian(std::vector<std::uint8_t>& Out, std::int32_t Value)
{
    const auto U = static_cast<std::uint32_t>(Value);
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out.push_back(static_cast<std::uint8_t>(U >> Shift));
}

// The extension Extension (lower case, with its dot) in the letter case of
// FileName's extension: peers look for "a.shx" beside "a.shp" and for
// "A.SHX" beside "A.SHP".
std::string SiblingExtension(const std::string& FileName, const std::string& Extension)
{
    const std::string Own = ExtractFileExt(FileName);
    const bool Upper = !Own.empty() && Own == AnsiUpperCase(Own) && Own != AnsiLowerCase(Own);
    return Upper ? AnsiUpperCase(Extension) : Extension;
}

std::string SiblingName(const std::string& FileName, const std::string& Extension)
{
    return ChangeFileExt(FileName, SiblingExtension(FileName, Extension));
}

// Buffers the bytes of one output file and writes them in large pieces.
class TChunkWriter {
public:
    explicit TChunkWriter(TStream& Stream) : FStream(Stream) { FBuffer.reserve(WriteChunk * 2); }
    std::vector<std::uint8_t>& Buffer() { return FBuffer; }
    void Written()
    {
        if (FBuffer.size() >= WriteChunk)
            Flush();
    }
    void Flush()
    {
        FStream.WriteBuffer(FBuffer.data(), static_cast<std::int64_t>(FBuffer.size()));
        FTotal += static_cast<std::int64_t>(FBuffer.size());
        FBuffer.clear();
    }
    std::int64_t Position() const { return FTotal + static_cast<std::int64_t>(FBuffer.size()); }

private:
    TStream& FStream;
    std::vector<std::uint8_t> FBuffer;
    std::int64_t FTotal = 0;
};

/// The start of the text of FileName (a ".cpg" holds a name of a few bytes).
std::string ReadTextFile(const std::string& FileName)
{
    constexpr std::int64_t MaxCpgBytes = 256;
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    std::string Text(static_cast<std::size_t>(std::min(Stream.Size(), MaxCpgBytes)), '\0');
    Stream.ReadBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
    return Text;
}

/// The text of a ".prj"; "" (with a note in Load) for one too large to be
/// a coordinate system's description.
std::string ReadProjectionFile(const std::string& FileName, TShapeFileLoad& Load)
{
    constexpr std::int64_t MaxPrjBytes = 1 << 20;
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    if (Stream.Size() > MaxPrjBytes) {
        Load.Note(Format(SShapeFilePrjTooLarge, ExtractFileName(FileName)));
        return {};
    }
    std::string Text(static_cast<std::size_t>(Stream.Size()), '\0');
    Stream.ReadBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
    return Text;
}

/// A save's temporary FileName made anew in Folder: whatever stood there (a
/// stale one, a link another user planted) is removed, never written through.
std::unique_ptr<TFileStream> FreshFile(const TFolderHandle& Folder, const std::string& FileName)
{
    const std::string Name = ExtractFileName(FileName);
    return std::make_unique<TFileStream>(FileName, Folder.CreateFresh(Name, 0666),
                                         fmOpenReadWrite | fmShareExclusive);
}

void WriteTextFile(const TFolderHandle& Folder, const std::string& FileName,
                   const std::string& Text)
{
    const std::unique_ptr<TFileStream> Stream = FreshFile(Folder, FileName);
    Stream->WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
    Stream->Flush();
}

/// The group of files a save replaces together, with the journal through
/// which a save cut short is completed (platform/io/FileGroup.h): the
/// files a save writes, their temporaries and their backups.
TFileGroup ShapeFileGroup(const std::string& FileName)
{
    TFileGroup Group;
    Group.Journal = SiblingName(FileName, ".shj");
    Group.Extensions = {".shp", ".shx", ".dbf", ".cpg", ".prj", ".sh$", ".sx$", ".db$",
                        ".cp$", ".pr$", ".sh~", ".sx~", ".db~", ".cp~", ".pr~"};
    Group.Temporaries = {".sh$", ".sx$", ".db$", ".cp$", ".pr$"};
    return Group;
}

/// The figures reserved for a table that announces Announced records where
/// the files can hold at most Holdable: a large table of zeros announces
/// any count, so past a first share the set grows with the records read.
int ReservedRecords(std::int64_t Announced, std::int64_t Holdable)
{
    constexpr std::int64_t MaxReservedRecords = 1 << 20;
    return static_cast<int>(
        std::clamp<std::int64_t>(std::min(Announced, Holdable), 0, MaxReservedRecords));
}

/// The whole records in Main after Position, up to MainSize.
int RecordsAfter(TStream& Main, std::int64_t Position, std::int64_t MainSize)
{
    int Count = 0;
    std::uint8_t RecordHeader[ShpRecordHeaderSize];
    while (Position + ShpRecordHeaderSize <= MainSize) {
        Main.SetPosition(Position);
        Main.ReadBuffer(RecordHeader, ShpRecordHeaderSize);
        const std::int64_t Bytes = std::int64_t{GetBigEndian(RecordHeader + 4)} * 2;
        if (Bytes < 0 || Bytes > MainSize - Position - ShpRecordHeaderSize)
            break;
        ++Count;
        Position += ShpRecordHeaderSize + Bytes;
    }
    return Count;
}

/// The entries of Index when they can lead the reading of Main (of Header,
/// Size bytes) for Rows table rows: the index's header is sound and of
/// Main's type, and it has an entry per row (Rows < 0: for every record),
/// each inside Main. Strict
/// (UseIndexFile) raises what its header and type checks find; otherwise
/// an index that does not fit gives no entries, and Main is read in order:
/// Why then says what was wrong with it.
std::optional<std::vector<std::uint8_t>> IndexEntries(TStream* Index,
                                                      const TShapefileHeader& Header,
                                                      std::int64_t MainSize, std::int64_t Rows,
                                                      bool Strict, std::string& Why)
{
    if (!Index)
        return std::nullopt;
    TShapefileHeader IndexHeader;
    try {
        IndexHeader = ReadShapefileHeader(*Index);
    } catch (const Exception& E) {
        if (Strict)
            throw;
        Why = E.Message();
        return std::nullopt;
    }
    if (IndexHeader.ShapeType != Header.ShapeType) {
        if (Strict)
            throw EShapeError(SShapeFileIndexFormatMismatch);
        Why = SShapeFileIndexFormatMismatch;
        return std::nullopt;
    }
    const std::int64_t IndexSize = std::int64_t{IndexHeader.FileLength} * 2;
    std::vector<std::uint8_t> Entries(
        static_cast<std::size_t>((IndexSize - ShpHeaderSize) / ShxEntrySize * ShxEntrySize));
    Index->SetPosition(ShpHeaderSize);
    Index->ReadBuffer(Entries.data(), static_cast<std::int64_t>(Entries.size()));
    if (Strict)
        return Entries;
    const auto Count = static_cast<std::int64_t>(Entries.size() / ShxEntrySize);
    if (Count < Rows) {
        Why = Format(SShapeFileIndexTooShort, static_cast<int>(Count), static_cast<int>(Rows));
        return std::nullopt;
    }
    for (std::int64_t I = 0; I < (Rows < 0 ? Count : Rows); ++I) {
        const std::uint8_t* Entry = Entries.data() + I * ShxEntrySize;
        const std::int64_t Offset = std::int64_t{GetBigEndian(Entry)} * 2;
        const std::int64_t Bytes = std::int64_t{GetBigEndian(Entry + 4)} * 2;
        if (Offset < ShpHeaderSize || Bytes < 0 ||
            Offset + ShpRecordHeaderSize + Bytes > MainSize) {
            Why = Format(SShapeFileIndexEntryOutside, static_cast<int>(I + 1));
            return std::nullopt;
        }
    }
    return Entries;
}

/// Hands the table Table (a .dbf of Layout's rows, Cpg the text of its .cpg)
/// to Load, with what its rows and code page tell; CodePage receives the
/// code page. Answers the rows to read.
std::int64_t TakeTable(TShapeFileLoad& Load, std::unique_ptr<TDbfWorkingStore> Table,
                       const std::string& Cpg, TDbfCodePage& CodePage)
{
    TDbfLayout Layout = ReadDbfLayout(Table->Stream());
    const std::int64_t Whole =
        std::max<std::int64_t>(Table->Size() - Layout.HeaderLength, 0) / Layout.RecordLength;
    if (Whole < Layout.RecordCount) {
        Load.Note(Format(SDbfRowsMissing, int{Layout.RecordCount}, static_cast<int>(Whole)));
        Layout.RecordCount = static_cast<std::int32_t>(Whole);
    }
    CodePage = TDbfCodePage::Of(Cpg, Layout.LanguageDriver);
    if (!CodePage.UnknownName().empty())
        Load.Note(Format(SDbfCodePageUnknown, CodePage.UnknownName()));
    const std::int64_t Rows = Layout.RecordCount;
    Load.TakeTable(std::move(Table), Layout);
    return Rows;
}

/// Reads record Number of Main (MainSize bytes) as Kind's figure into
/// Figure: at Position, or where the index entry Entry says when it is not
/// null; Position moves past the record, and Content holds its Bytes bytes
/// of content. Answers false, reading nothing, at the end of a main file
/// read in order; raises EShapeError for a record that is damaged or that
/// its index entry does not fit.
bool ReadRecordAt(TStream& Main, std::int64_t MainSize, const std::uint8_t* Entry,
                  std::int64_t Number, std::int64_t& Position, const TShapeFileKind& Kind,
                  std::vector<std::uint8_t>& Content, std::int64_t& Bytes,
                  std::unique_ptr<TShapeFigure>& Figure)
{
    std::int32_t IndexLength = 0;
    if (Entry) {
        Position = std::int64_t{GetBigEndian(Entry)} * 2;
        IndexLength = GetBigEndian(Entry + 4);
    }
    std::uint8_t RecordHeader[ShpRecordHeaderSize];
    Main.SetPosition(Position);
    const std::int64_t Got = Main.Read(RecordHeader, ShpRecordHeaderSize);
    if ((Got == 0 || Position >= MainSize) && !Entry)
        return false;
    if (Got != ShpRecordHeaderSize)
        throw EShapeError(SShpBadShape);
    if (GetBigEndian(RecordHeader) != Number)
        throw EShapeError(SShapeFileBadRecordNumber);
    const std::int32_t Length = GetBigEndian(RecordHeader + 4);
    if (Entry && IndexLength != Length)
        throw EShapeError(SShapeFileIndexSizeMismatch);
    Bytes = std::int64_t{Length} * 2;
    if (Bytes < 0 || Bytes > MainSize - Position - ShpRecordHeaderSize)
        throw EShapeError(SShapeFileReadError);
    if (Content.size() < static_cast<std::size_t>(Bytes))
        Content.resize(static_cast<std::size_t>(Bytes));
    Main.ReadBuffer(Content.data(), Bytes);
    Position += ShpRecordHeaderSize + Bytes;
    Figure = Kind.Read(Content.data(), Bytes);
    return true;
}

/// One reading of the main file's records, through the index's entries or
/// in order, each handed to the load as a figure: a damaged record raises,
/// or with Strict is handed over marked for deletion.
struct TRecordPass {
    TStream& Main;
    /// Bytes of Main that hold records.
    std::int64_t MainSize;
    /// The index's entries, read through when UseIndex.
    const std::vector<std::uint8_t>& Entries;
    bool UseIndex;
    /// The rows to read.
    std::int64_t Rows;
    bool Strict, HasTable;
    const TShapeFileKind& Kind;
    /// Points the model cannot hold, and the number of the first.
    int UndefinedPoints = 0;
    std::int64_t FirstUndefinedPoint = 0;

    /// Reads the records into Load, whose set is Set, and answers the
    /// position after the last one read in order.
    std::int64_t Run(TShapeFileLoad& Load, const TShapeSet& Set)
    {
        UndefinedPoints = 0;
        const auto EntryCount = static_cast<std::int64_t>(Entries.size() / ShxEntrySize);
        std::vector<std::uint8_t> Content;
        std::int64_t Position = ShpHeaderSize;
        for (std::int64_t Number = 1; Number <= Rows; ++Number) {
            if (UseIndex && Number > EntryCount)
                break;
            std::unique_ptr<TShapeFigure> Figure;
            try {
                const std::uint8_t* Entry =
                    UseIndex ? Entries.data() + (Number - 1) * ShxEntrySize : nullptr;
                std::int64_t Bytes = 0;
                if (!ReadRecordAt(Main, MainSize, Entry, Number, Position, Kind, Content, Bytes,
                                  Figure))
                    break;
                if (IsUndefinedPointRecord(Content.data(), Bytes) && UndefinedPoints++ == 0)
                    FirstUndefinedPoint = Number;
            } catch (const Exception&) {
                if (!Strict)
                    throw;
                // The record's row stays mapped to its place: the figure is
                // dropped with the row map following.
                Figure = Kind.Create(nullptr);
                Figure->SetMarkedForDeletion(true);
                Load.CountSkipped();
            }
            if (HasTable)
                Load.AddFigure(std::move(Figure));
            else
                Load.AddFigureWithRecord(std::move(Figure));
            Load.SetProgress(static_cast<int>(Set.Count() * LoadProgressRecords /
                                              std::max<std::int64_t>(Rows, 1)) +
                             LoadProgressIndex);
        }
        return Position;
    }
};

} // namespace

// -- Reading -----------------------------------------------------------------------------

void TShapeFile::OpenFromFile(const std::string& FileName)
{
    TShapeFileLoad::Run(*this, FileName, false, [&](TShapeFileLoad& Load) {
        if (FileName.empty())
            throw EShapeError(SShapeFileNoName);
        auto Sibling = [&](const std::string& Extension) {
            const std::string Found = FindSiblingFile(FileName, Extension);
            return Found.empty() ? SiblingName(FileName, Extension) : Found;
        };
        // Without a table the shapes are read all the same (as other
        // readers do), with a table of no columns. The index is read
        // whenever it is there: peers that rewrite a record in place append
        // the new copy and point the index at it.
        std::unique_ptr<TFileStream> Table;
        std::unique_ptr<TFileStream> Index;
        std::unique_ptr<TFileStream> Main;
        // A save of the triple cut short is completed before anything is
        // read and one in progress is waited for; when a save moved files
        // while they were being opened, they are opened again, so that what
        // is read is one whole generation. Where the save cannot be
        // completed (a read-only folder), the generation its journal makes
        // whole is read where it stands.
        const TFileGroup Group = ShapeFileGroup(FileName);
        TFileGroupReading Reading;
        // The file standing for a member; "" when there is none.
        auto Member = [&](const std::string& Extension) {
            const std::string Source = Reading.SourceOf(Sibling(Extension));
            return !Source.empty() && FileExists(Source) ? Source : std::string();
        };
        // The group's patience bounds the whole open, however often a save
        // in a loop moves files under it.
        const auto Deadline = std::chrono::steady_clock::now() + Group.Patience;
        for (bool Settled = false; !Settled;) {
            Reading = WaitForFileGroup(Group, Deadline);
            const std::string MainSource = Reading.SourceOf(FileName);
            if (MainSource.empty() || !FileExists(MainSource))
                throw EShapeError(Format(SShapeFileNotFound, FileName));
            std::vector<TOpenedMember> Opened;
            auto Open = [&](std::unique_ptr<TFileStream>& Stream, const std::string& Name) {
                Stream = std::make_unique<TFileStream>(Name, fmOpenRead | fmShareDenyWrite);
                Opened.emplace_back(Name, Stream->Handle());
            };
            Table.reset();
            Index.reset();
            if (!Member(".dbf").empty())
                Open(Table, Member(".dbf"));
            const std::string IndexSource = Member(".shx");
            if (FUseIndexFile || !IndexSource.empty())
                Open(Index, IndexSource.empty() ? Sibling(".shx") : IndexSource);
            Open(Main, MainSource);
            Settled = FileGroupSettled(Group, Reading, Opened);
        }
        if (Reading.Incomplete)
            Load.Note(Format(SShapeFileJournalNotCompleted, Group.Journal));
        std::unique_ptr<TDbfWorkingStore> Store;
        if (Table)
            Store = CopyOfTable(*Table);
        const std::string Cpg = Member(".cpg");
        ReadTriple(Load, *Main, Index.get(), std::move(Store),
                   Cpg.empty() ? "" : ReadTextFile(Cpg));
        const std::string Prj = Member(".prj");
        if (!Prj.empty())
            FProjection = ReadProjectionFile(Prj, Load);
    });
}

void TShapeFile::ReadFrom(TStream& Main, TStream* Index, TStream& Table,
                          const std::string& FileName)
{
    TShapeFileLoad::Run(*this, FileName, false, [&](TShapeFileLoad& Load) {
        ReadTriple(Load, Main, Index, CopyOfTable(Table), "");
    });
}

std::unique_ptr<TDbfWorkingStore> TShapeFile::CopyOfTable(TStream& Table)
{
    auto Store = NewStore();
    Table.SetPosition(0);
    Store->Stream().CopyFrom(Table, 0);
    return Store;
}

void TShapeFile::ReadTriple(TShapeFileLoad& Load, TStream& Main, TStream* Index,
                            std::unique_ptr<TDbfWorkingStore> Table, const std::string& Cpg)
{
    TShapeSet& Set = *FShapes;
    Load.StartProgress(LoadProgressCount, Format(SShapeFileLoading, Caption()));
    Load.SetProgress(LoadProgressTable);
    // The rows to read; -1: a row per record of the main file.
    std::int64_t Rows = -1;
    const bool HasTable = Table && Table->Size() > 0;
    if (HasTable) {
        Rows = TakeTable(Load, std::move(Table), Cpg, FCodePage);
    } else {
        Load.Note(SShapeFileNoTable);
        Load.NewTable(false);
    }

    Load.SetProgress(LoadProgressIndex);
    const TShapefileHeader Header = ReadShapefileHeader(Main);
    // What follows the length the header states is no record.
    const std::int64_t MainSize = std::int64_t{Header.FileLength} * 2;
    if (Main.Size() > MainSize)
        Load.Note(Format(SShapeFileBytesAfterRecords, static_cast<int>(Main.Size() - MainSize)));
    // Damaged records are dropped only when the index was asked for.
    const bool Strict = FUseIndexFile && Index;
    std::string IndexFault;
    std::optional<std::vector<std::uint8_t>> IndexBytes =
        IndexEntries(Index, Header, MainSize, Rows, Strict, IndexFault);
    if (!IndexFault.empty())
        Load.Note(Format(SShapeFileIndexIgnored, IndexFault));
    bool UseIndex = IndexBytes.has_value();
    const std::vector<std::uint8_t> Entries =
        std::move(IndexBytes).value_or(std::vector<std::uint8_t>{});
    const TShapeFileKind& Kind = Load.SetShapeType(Header.ShapeType);
    const auto EntryCount = static_cast<std::int64_t>(Entries.size() / ShxEntrySize);
    const bool RowPerRecord = Rows < 0;
    if (RowPerRecord)
        Rows = UseIndex ? EntryCount : RecordsMainCanHold(MainSize);
    Set.ReserveCapacity(
        ReservedRecords(Rows, UseIndex ? EntryCount : RecordsMainCanHold(MainSize)));

    TRecordPass Pass{Main, MainSize, Entries, UseIndex, Rows, Strict, HasTable, Kind};
    std::int64_t Position = ShpHeaderSize;
    try {
        Position = Pass.Run(Load, Set);
    } catch (const EProgressAbort&) {
        throw;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& E) {
        if (!UseIndex)
            throw;
        // An index whose entries lie inside the main file but do not lead
        // to its records is left aside, as GDAL does: the main file is read
        // in order, and the load says why.
        Load.Note(Format(SShapeFileIndexIgnored, E.Message()));
        Set.Clear();
        UseIndex = Pass.UseIndex = false;
        if (RowPerRecord)
            Rows = Pass.Rows = RecordsMainCanHold(MainSize);
        Position = Pass.Run(Load, Set);
    }
    if (Pass.UndefinedPoints > 0)
        Load.Note(Format(SShapeFileUndefinedPoints, Pass.UndefinedPoints,
                         static_cast<int>(Pass.FirstUndefinedPoint)));

    // Records of the main file that the table has no row for.
    if (UseIndex)
        Load.CountSkipped(static_cast<int>(std::max<std::int64_t>(EntryCount - Rows, 0)));
    else if (Set.Count() == Rows)
        Load.CountSkipped(RecordsAfter(Main, Position, MainSize));
    Load.SetProgress(LoadProgressCount);
    if (Strict)
        Set.DeleteMarkedFigures();
    else if (HasTable && Set.Count() != Rows)
        throw EShapeError(SShapeFileRecordCountMismatch);
    if (HasTable)
        for (int I = 0; I < Set.Count(); ++I)
            if (Set.RecordDeleted(I))
                Set.Shapes(I)->SetVisible(false);
}

// -- Writing -----------------------------------------------------------------------------

void TShapeFile::WriteTo(TStream& Main, TStream& Index, TStream& Table, TShapeType ShapeType)
{
    const TShapeFileKind* Kind = FindShapeFileKind(ShapeType);
    if (!Kind)
        throw EShapeError(SShapeFileUnsupportedType);
    TShapeSet& Set = *FShapes;
    const int Total = Set.Count();
    TShapefileHeader Header;
    Header.ShapeType = ShapeType;
    const std::vector<std::uint8_t> Placeholder = ShapefileHeaderBytes(Header);
    TChunkWriter MainOut(Main);
    TChunkWriter IndexOut(Index);
    MainOut.Buffer() = Placeholder;
    IndexOut.Buffer() = Placeholder;

    std::vector<std::uint8_t> Content;
    for (int I = 0; I < Total; ++I) {
        SetProgressPosition(I);
        TShapeFigure* Figure = Set.Shapes(I);
        std::unique_ptr<TShapeFigure> Converted;
        if (ShapeType != FShapeType) {
            Converted = Figure->CloneAs(ShapeType);
            if (!Converted)
                throw EShapeError(SShapeUnsupportedFormat);
            Figure = Converted.get();
        }
        Content.clear();
        Kind->Write(*Figure, Content, Header);
        const auto Words = static_cast<std::int32_t>(Content.size() / 2);
        const auto Offset = static_cast<std::int32_t>(MainOut.Position() / 2);
        std::vector<std::uint8_t>& Out = MainOut.Buffer();
        PutBigEndian(Out, I + 1);
        PutBigEndian(Out, Words);
        Out.insert(Out.end(), Content.begin(), Content.end());
        MainOut.Written();
        PutBigEndian(IndexOut.Buffer(), Offset);
        PutBigEndian(IndexOut.Buffer(), Words);
        IndexOut.Written();
    }
    const std::int64_t MainSize = MainOut.Position();
    const std::int64_t IndexSize = IndexOut.Position();
    MainOut.Flush();
    IndexOut.Flush();
    if (!Header.BoundsSet)
        Header.Bounds = TModelRect{};
    Header.FileLength = static_cast<std::int32_t>(MainSize / 2);
    Main.SetPosition(0);
    Main.WriteBuffer(ShapefileHeaderBytes(Header).data(), ShpHeaderSize);
    Header.FileLength = static_cast<std::int32_t>(IndexSize / 2);
    Index.SetPosition(0);
    Index.WriteBuffer(ShapefileHeaderBytes(Header).data(), ShpHeaderSize);

    TDbfWorkingStore& Store = *Set.FDbfStream;
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Set.FDbfFirstRecord));
    Store.Read(0, Bytes.data(), static_cast<int>(Bytes.size()));
    const std::int32_t Records = Total;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Bytes[DbfRecordCountOffset + Shift / 8] = static_cast<std::uint8_t>(Records >> Shift);
    Bytes[DbfLanguageDriverOffset] = FCodePage.LanguageDriver();
    TChunkWriter TableOut(Table);
    TableOut.Buffer() = Bytes;
    std::vector<std::uint8_t> Record;
    for (int I = 0; I < Total; ++I) {
        Set.ReadRecord(I, Record);
        TableOut.Buffer().insert(TableOut.Buffer().end(), Record.begin(), Record.end());
        TableOut.Written();
        SetProgressPosition(Total + I);
    }
    TableOut.Buffer().push_back(DbfEndOfFile);
    TableOut.Flush();
}

void TShapeFile::SaveCopyTo(const std::string& FileName)
{
    SaveCopyTo(FileName, FShapeType);
}

void TShapeFile::SaveCopyTo(const std::string& FileName, TShapeType ShapeType)
{
    CheckOpen();
    if (!IsShapefileType(ShapeType))
        throw EShapeError(SShapeFileUnsupportedType);
    if (FileName.empty())
        throw EShapeError(SShapeFileNoName);
    NoteUnheldLetters();
    if (IsXmlShapeFileName(FileName)) {
        SaveXmlCopyTo(FileName, ShapeType);
        return;
    }
    const bool SameFile =
        !FFileName.empty() && ExpandFileName(FileName) == ExpandFileName(FFileName);
    const bool SameType = ShapeType == FShapeType;
    const char* Caption = SameFile ? (SameType ? SShapeFileSaving : SShapeFileConverting)
                                   : (SameType ? SShapeFileSavingTo : SShapeFileConvertingTo);
    const TScopedProgress Progress(std::max(FShapes->Count() * 2, 1), Format(Caption, FileName),
                                   ShapeFileProgressSteps);

    // The group is held from here to the end: another save of it waits, an
    // open waits rather than completing our moves under us. A save cut short
    // is completed first: its temporaries are about to be made anew, and the
    // files at the names must be whole before their backups are replaced.
    TFileGroupLock Hold = LockFileGroup(ShapeFileGroup(FileName));
    const TFolderHandle Folder = TFolderHandle::Of(FileName);

    // New files, temporaries and backups take the case of the main file's
    // extension; old siblings are found whatever their case. The ".prj" goes
    // with the file wherever it has none; one beside the file's own name is
    // left as it is.
    std::vector<std::string> Extensions = {".shp", ".shx", ".dbf"};
    std::vector<std::string> Temporaries = {".sh$", ".sx$", ".db$"};
    std::vector<std::string> Backups = {".sh~", ".sx~", ".db~"};
    // A language byte no converter knows is the table's only statement of
    // its code page: no ".cpg" may state another.
    const bool WriteCpg = !FCodePage.CpgText().empty();
    if (WriteCpg) {
        Extensions.push_back(".cpg");
        Temporaries.push_back(".cp$");
        Backups.push_back(".cp~");
    }
    const bool WriteProjection =
        !FProjection.empty() && (!SameFile || FindSiblingFile(FileName, ".prj").empty());
    if (WriteProjection) {
        Extensions.push_back(".prj");
        Temporaries.push_back(".pr$");
        Backups.push_back(".pr~");
    }
    const std::size_t Count = Extensions.size();
    std::vector<std::string> Targets(Count), Temporary(Count), Backup(Count), Old(Count);
    for (std::size_t I = 0; I < Count; ++I) {
        Targets[I] = I == 0 ? FileName : SiblingName(FileName, Extensions[I]);
        Temporary[I] = SiblingName(FileName, Temporaries[I]);
        Backup[I] = SiblingName(FileName, Backups[I]);
        Old[I] = I == 0 ? (FileExists(FileName) ? FileName : std::string())
                        : FindSiblingFile(FileName, Extensions[I]);
    }

    {
        const std::unique_ptr<TFileStream> Main = FreshFile(Folder, Temporary[0]);
        const std::unique_ptr<TFileStream> Index = FreshFile(Folder, Temporary[1]);
        const std::unique_ptr<TFileStream> Table = FreshFile(Folder, Temporary[2]);
        WriteTo(*Main, *Index, *Table, ShapeType);
        Main->Flush();
        Index->Flush();
        Table->Flush();
        if (WriteCpg)
            WriteTextFile(Folder, Temporary[3], FCodePage.CpgText());
        if (WriteProjection)
            WriteTextFile(Folder, Temporary.back(), FProjection);
    }

    // Backups in another letter case than ours would stay beside the new
    // ones; the group's own backups are replaced as it is.
    std::vector<TFileGroupMember> Members;
    for (std::size_t I = 0; I < Count; ++I) {
        const std::string Found = FindSiblingFile(FileName, Backups[I]);
        if (!Found.empty() && Found != Backup[I])
            DeleteFile(Found);
        // A target of another letter case is replaced under its own name.
        Members.push_back({Old[I].empty() ? Targets[I] : Old[I], Temporary[I], Backup[I]});
    }
    try {
        ReplaceFileGroup(Hold, Members, FKeepBackups);
    } catch (const EStreamError& E) {
        throw EShapeError(Format(SShapeFileSaveError, FileName, "\r(" + E.Message() + ")"));
    }
    // The new files take the letter case of the main file's extension.
    for (std::size_t I = 0; I < Count; ++I)
        if (!Old[I].empty() && Old[I] != Targets[I])
            RenameFile(Old[I], Targets[I]);
    if (!WriteCpg) {
        const std::string Stale = FindSiblingFile(FileName, ".cpg");
        if (!Stale.empty())
            DeleteFile(Stale);
    }
}

void TShapeFile::Save()
{
    SaveCopyTo(FFileName);
}

void TShapeFile::SaveAsToFile(const std::string& FileName)
{
    FTemporal = false;
    FFileName = FileName;
    SaveCopyTo(FileName);
}

void TShapeFile::SaveAsToFile(const std::string& FileName, TShapeType ShapeType)
{
    FTemporal = false;
    SaveCopyTo(FileName, ShapeType);
    if (IsXmlShapeFileName(FileName))
        LoadFromXml(FileName);
    else
        OpenFromFile(FileName);
}

} // namespace ovl
