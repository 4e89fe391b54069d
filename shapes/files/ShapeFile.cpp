/*
 * Keeps a list of shape figures in step with a dBASE-style table of their attributes, so that a
 * figure and its row can be added, moved, deleted and restored together. The figures sit in the
 * set, while the rows sit in a working store on a temporary stream, found by figure index or, once
 * the order has changed, through a row map. Field values go through one buffered record that
 * belongs to the file's current figure, so code that reads or sets fields has to choose the
 * current figure first. A change of columns builds a new store, swaps it in and clears the undo
 * records, because older rows no longer fit. Closing drops figures, fields, store and names, and
 * both creating a file and changing its type go through it.
 */
#include "shapes/files/ShapeFile.h"

#include "base/Log.h"
#include "base/Progress.h"
#include "base/packs/IdentifierDictionary.h"
#include "base/streams/PropertyStream.h"
#include "figures/DataClientCreator.h"
#include "figures/FigurePack.h"
#include "figures/UndoManager.h"
#include "platform/io/FileUtils.h"
#include "platform/io/TempFile.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCase.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/files/DbfCodePage.h"
#include "shapes/files/DbfTable.h"
#include "shapes/files/ShapeFileLoad.h"
#include "shapes/files/ShapeFileRecords.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace ovl {

namespace {

// Counted in bytes of the table's code page, not in characters. The name part of a descriptor has
// 11 bytes, so ten leave room for a closing zero.
constexpr int MaxNameLength = 10;
// What the descriptor's byte holds: the other writers go beyond dBASE's 20.
constexpr int MaxNumericWidth = 254;
constexpr int DateWidth = 8;
constexpr int MaxStringWidth = 254;
constexpr int IdWidth = 8;
constexpr const char* IdFieldName = "ID";
constexpr const char* InventedNamePrefix = "Attr";
constexpr const char* TemporaryPrefix = "MEM";
constexpr const char* TemporaryExtension = ".SHP";
constexpr const char* CopyPrefix = "NSH";
constexpr const char* CopyExtension = ".shp";

char TypeLetter(TShapeFieldKind Kind)
{
    switch (Kind) {
    case fkNumeric:
        return 'N';
    case fkDate:
        return 'D';
    case fkString:
        return 'C';
    case fkBoolean:
        return 'L';
    }
    // Reached when Kind holds a value outside the enumerators; such a column is written as text.
    return 'C';
}

// Whether Name can be a column name of a table in CodePage as it is (its
// letters and their case kept, as the other readers show them): it has no
// blank or control character at its ends or within, and its bytes in the
// code page are at most MaxNameLength and hold every character.
bool IsColumnName(const std::string& Name, const TDbfCodePage& CodePage)
{
    // The cast matters: where char is signed, the bytes of a UTF-8 letter beyond ASCII are
    // negative and would pass for control characters.
    if (Name.empty() || std::any_of(Name.begin(), Name.end(), [](char C) {
            return static_cast<unsigned char>(C) <= ' ' || C == 0x7F;
        }))
        return false;
    // The way there and back shows a loss: a character the page lacks does not come back the same,
    // so the comparison with Name fails even when the length fits.
    const std::string Bytes = CodePage.FromUtf8(Name);
    return Bytes.size() <= MaxNameLength && CodePage.ToUtf8(Bytes) == Name;
}

// Name cut to the longest start the code page holds in MaxNameLength bytes (no character
// split), so that a long column name keeps its meaning instead of giving way to an invented
// one; "" when not even its first character fits.
std::string FitColumnName(const std::string& Name, const TDbfCodePage& CodePage)
{
    const std::string Bytes = CodePage.FromUtf8(Name);
    // Tries the longest start first and gives up one byte at a time. If a two-byte character would
    // take bytes 10 and 11, the start of 10 bytes fails the test below and the one of 9 bytes is
    // taken.
    for (std::size_t N = std::min<std::size_t>(Bytes.size(), MaxNameLength); N > 0; --N) {
        const std::string Start = Bytes.substr(0, N);
        const std::string Text = CodePage.ToUtf8(Start);
        // The first test refuses a start that ends inside a character, the second one whose
        // characters the page replaced by others.
        if (CodePage.FromUtf8(Text) == Start && Name.compare(0, Text.size(), Text) == 0)
            return Text;
    }
    return {};
}

// Deletes the triple of FileName with the backups its saves kept.
void DeleteTriple(const std::string& FileName)
{
    DeleteFile(FileName);
    for (const char* Extension :
         {".shx", ".dbf", ".cpg", ".prj", ".sh~", ".sx~", ".db~", ".cp~", ".pr~"}) {
        const std::string Sibling = FindSiblingFile(FileName, Extension);
        if (!Sibling.empty())
            DeleteFile(Sibling);
    }
}

} // namespace

// -- TShapeSet ---------------------------------------------------------------------------

TShapeSet::TShapeSet(TShapeFile* AShapeFile) : TFigureList(AShapeFile), FShapeFile(AShapeFile) {}

TShapeSet::~TShapeSet() = default;

TShapeFigure* TShapeSet::Shapes(int I) const
{
    return static_cast<TShapeFigure*>(GetItem(I));
}

// Adds a new figure to the set and copies Figure into it, so the caller keeps its own object and
// gets back the one the set holds. EndUpdate has to run on both ways out, or the set would stay in
// its update.
TShapeFigure* TShapeSet::Append(TShapeFigure* Figure)
{
    BeginUpdate(&SAddFigure);
    try {
        auto* Added = static_cast<TShapeFigure*>(Add());
        Added->Assign(Figure);
        EndUpdate();
        return Added;
    } catch (...) {
        EndUpdate();
        throw;
    }
}

// Without the row map, figure i uses record i again, so the next figure added starts over at
// record 0. The store keeps its old bytes until new records overwrite them.
void TShapeSet::Clear()
{
    FDbfIndexes.reset();
    TFigureList::Clear();
}

int TShapeSet::RecordSize() const
{
    return FDbfStream ? static_cast<int>(FDbfRecord.size()) : 0;
}

// With no map the index is the record number. With the map {0, 2, 3}, left after figure 1 of four
// was deleted, figure 1 uses record 2.
int TShapeSet::RecordIndexOf(int Index) const
{
    return FDbfIndexes ? FDbfIndexes->at(static_cast<std::size_t>(Index)) : Index;
}

// Multiplies in 64 bits, since a large table can pass the range of int. With the first record at
// 65 and records of 9 bytes, record 3 starts at 65 + 27 = 92.
std::int64_t TShapeSet::RecordOffset(int Record) const
{
    return FDbfFirstRecord + std::int64_t{Record} * static_cast<std::int64_t>(FDbfRecord.size());
}

// Counts the records by the size of the store, so those of deleted figures are included. The
// division drops an incomplete last record: 30 bytes after the header at 9 bytes a record give 3.
int TShapeSet::StoredRecordCount()
{
    if (!FDbfStream || FDbfRecord.empty())
        return 0;
    const std::int64_t Bytes = FDbfStream->Size() - FDbfFirstRecord;
    return Bytes <= 0 ? 0 : static_cast<int>(Bytes / static_cast<std::int64_t>(FDbfRecord.size()));
}

// Reads the record of figure Index into Buffer. Buffer gets the record's length in either case,
// filled with blanks on failure, so a caller such as AddField can copy it without looking at the
// result.
bool TShapeSet::ReadRecord(int Index, std::vector<std::uint8_t>& Buffer)
{
    Buffer.resize(FDbfRecord.size());
    if (Index >= 0 && Index < Count() && FDbfStream && !Buffer.empty() &&
        FDbfStream->Read(RecordOffset(RecordIndexOf(Index)), Buffer.data(),
                         static_cast<int>(Buffer.size())))
        return true;
    std::fill(Buffer.begin(), Buffer.end(), ' ');
    return false;
}

// Reads just the status byte at the start of the record and leaves the buffered record alone. An
// index out of range, a closed table or a failed read counts as not deleted.
bool TShapeSet::RecordDeleted(int Index)
{
    std::uint8_t Status = ' ';
    return Index >= 0 && Index < Count() && FDbfStream && !FDbfRecord.empty() &&
           FDbfStream->Read(RecordOffset(RecordIndexOf(Index)), &Status, 1) &&
           Status == DbfDeletedMark;
}

// Marks the row in place: its values and the figure stay, so passing false later brings both back.
// This differs from deleting the figure from the set, which takes its entry out of the row map.
bool TShapeSet::SetRecordDeleted(int Index, bool Deleted)
{
    if (Index < 0 || Index >= Count() || !FDbfStream || FDbfRecord.empty())
        return false;
    const std::uint8_t Status = Deleted ? DbfDeletedMark : ' ';
    FDbfStream->Write(RecordOffset(RecordIndexOf(Index)), &Status, 1);
    // The buffered record no longer shows the store.
    FDbfRecordOffset = -1;
    // A deleted row is no figure of the map: layers leave hidden ones out.
    Shapes(Index)->SetVisible(!Deleted);
    return true;
}

// Buffer must be one whole record of the present length, status byte included. A record kept from
// before a change of columns has another length and is refused.
bool TShapeSet::WriteRecord(int Index, const std::vector<std::uint8_t>& Buffer)
{
    if (Index < 0 || Index >= Count() || !FDbfStream || FDbfRecord.empty() ||
        Buffer.size() != FDbfRecord.size())
        return false;
    FDbfStream->Write(RecordOffset(RecordIndexOf(Index)), Buffer.data(),
                      static_cast<int>(Buffer.size()));
    // When the buffered record itself is written, WriteCurrentRecord sets its offset afterwards.
    // Another buffer may have changed the very row that is buffered, so that one has to be read
    // again.
    if (&Buffer != &FDbfRecord)
        FDbfRecordOffset = -1;
    return true;
}

// Fills the buffered record with the row of the current figure, or keeps it if it is there
// already. The offset serves as the key rather than the index, so a move that gives the current
// figure another record is noticed.
bool TShapeSet::ReadCurrentRecord()
{
    const int Current = FShapeFile->Current();
    if (Current < 0 || !FDbfStream || FDbfRecord.empty())
        return false;
    const std::int64_t Offset = RecordOffset(RecordIndexOf(Current));
    if (Offset == FDbfRecordOffset)
        return true;
    // Cleared before the read, so that a read that fails or throws does not leave half-changed
    // bytes under a valid offset.
    FDbfRecordOffset = -1;
    if (!FDbfStream->Read(Offset, FDbfRecord.data(), static_cast<int>(FDbfRecord.size()))) {
        std::fill(FDbfRecord.begin(), FDbfRecord.end(), ' ');
        return false;
    }
    FDbfRecordOffset = Offset;
    return true;
}

bool TShapeSet::WriteCurrentRecord()
{
    const int Current = FShapeFile->Current();
    if (!WriteRecord(Current, FDbfRecord))
        return false;
    // The buffer now equals this row in the store, so the next ReadCurrentRecord for the same
    // figure needs no read.
    FDbfRecordOffset = RecordOffset(RecordIndexOf(Current));
    return true;
}

// Takes over the store and sets the buffered record to the new length, which the other methods use
// as the record length. The row map and the fields are left as they are, so the caller has to
// bring them into line. A null store with zero lengths stands for a closed table.
void TShapeSet::SetStore(std::unique_ptr<TDbfWorkingStore> Store, int FirstRecord, int RecordLength)
{
    FDbfStream = std::move(Store);
    FDbfFirstRecord = FirstRecord;
    FDbfRecord.assign(static_cast<std::size_t>(RecordLength), ' ');
    FDbfRecordOffset = -1;
}

// Makes the map when the order first departs from the records, starting with figure i at record i.
// It has to be called before the list changes, while that still holds and Count() is still the old
// number.
void TShapeSet::EnsureRowMap()
{
    if (!FDbfIndexes) {
        FDbfIndexes.emplace(static_cast<std::size_t>(Count()));
        std::iota(FDbfIndexes->begin(), FDbfIndexes->end(), 0);
    }
}

void TShapeSet::DoAdd(TFigure* Figure)
{
    // Without a row map figure i uses record i; with one, the new figure
    // takes a record after the last stored one, which no figure uses.
    const int Record = FDbfIndexes ? StoredRecordCount() : Count();
    // The record number is taken before this call, because Count() grows with it.
    TFigureList::DoAdd(Figure);
    if (FDbfIndexes)
        FDbfIndexes->push_back(Record);
    // In other states no blank row is written, so whoever adds figures then has to provide the
    // record, as RestoreFigure does with the saved one.
    if (State() == fssNormal)
        WriteBlankRecord(Record);
    // The new figure becomes the current one, so field values set right after an addition go to
    // its row. CopyFigures counts on this.
    FShapeFile->FCurrent = Count() - 1;
}

void TShapeSet::WriteBlankRecord(int Record)
{
    if (!FDbfStream || FDbfRecord.empty())
        return;
    // A live row whose every value is NULL, spelled as SetNull spells it.
    std::vector<std::uint8_t> Blank(FDbfRecord.size(), ' ');
    for (const auto& Field : FShapeFile->FFields) {
        // Both ends are held within the record, so a field that reaches past the record length
        // fills only the part that exists.
        const auto End = std::min<std::size_t>(Field->Offset() + Field->Size(), Blank.size());
        std::fill(Blank.begin() + std::min<std::size_t>(Field->Offset(), End), Blank.begin() + End,
                  static_cast<std::uint8_t>(ShapeFieldNullFiller(Field->FieldKind())));
    }
    FDbfStream->Write(RecordOffset(Record), Blank.data(), static_cast<int>(Blank.size()));
    FDbfRecordOffset = -1;
}

// Moves the map entry and leaves the stored rows where they are. Moving figure 0 to 2 in {0, 1, 2,
// 3} gives {1, 2, 3} after the erase and {1, 2, 0, 3} after the insert, so NewIndex counts with
// the figure already taken out.
void TShapeSet::DoMove(int CurIndex, int NewIndex)
{
    EnsureRowMap();
    TFigureList::DoMove(CurIndex, NewIndex);
    std::vector<int>& Map = *FDbfIndexes;
    const int Record = Map.at(CurIndex);
    Map.erase(Map.begin() + CurIndex);
    Map.insert(Map.begin() + NewIndex, Record);
}

// Swaps the record numbers along with the figures, so both keep their own rows and no record is
// rewritten.
void TShapeSet::DoExchange(int Index1, int Index2)
{
    EnsureRowMap();
    TFigureList::DoExchange(Index1, Index2);
    std::swap(FDbfIndexes->at(Index1), FDbfIndexes->at(Index2));
}

// Taking off the last figure keeps index and record equal, so no map is made for it. Deleting
// figure 1 of four makes the map {0, 2, 3}; record 1 stays in the store unused, and the next
// figure added takes record 4.
void TShapeSet::DoDelete(int Index)
{
    if (Index != Count() - 1)
        EnsureRowMap();
    TFigureList::DoDelete(Index);
    if (FDbfIndexes)
        FDbfIndexes->erase(FDbfIndexes->begin() + Index);
}

// The position takes over the record number along with the figure, so the row is still found after
// the put.
void TShapeSet::DoPut(int Index, int FromIndex)
{
    EnsureRowMap();
    TFigureList::DoPut(Index, FromIndex);
    FDbfIndexes->at(Index) = FDbfIndexes->at(FromIndex);
}

void TShapeSet::DoSetCount(int NewCount)
{
    TFigureList::DoSetCount(NewCount);
    if (FDbfIndexes)
        FDbfIndexes->resize(static_cast<std::size_t>(NewCount));
}

std::unique_ptr<TEditableFigureSet::TFigureUndoData>
TShapeSet::MakeUndoData(std::unique_ptr<TFigure> Figure)
{
    // The row is read while Figure still has its index in the set and before the pointer is moved
    // into Data. If it can't be read, blanks are kept instead.
    auto Data = std::make_unique<TShapeFigureUndoData>();
    ReadRecord(Figure->Index(), Data->FieldValues);
    if (SupportAttrs())
        GetFigureAttrs(*Figure, Data->Attrs);
    Data->Figure = std::move(Figure);
    return Data;
}

void TShapeSet::RestoreFigure(TFigureUndoData& UndoData)
{
    // The plain pointer is taken first because the base method may take the figure out of
    // UndoData. Its index is asked for only after the restore, when it has a place in the list
    // again.
    TFigure* Figure = UndoData.Figure.get();
    TFigureList::RestoreFigure(UndoData);
    auto& Data = static_cast<TShapeFigureUndoData&>(UndoData);
    // The saved row goes to the record the figure has now, which need not be the one it had
    // before. WriteRecord refuses it if the record length has changed since.
    if (!Data.FieldValues.empty())
        WriteRecord(Figure->Index(), Data.FieldValues);
}

// -- TShapeFile --------------------------------------------------------------------------

TShapeFile::TShapeFile(IFigureBaseEvents* AEvents)
    : TFigureBase(AEvents), FShapes(std::make_unique<TShapeSet>(this)), FClock(&Date)
{
}

TShapeFile::~TShapeFile()
{
    BeforeDestruction();
    try {
        Close();
    } catch (...) {
        // Swallowed: a destructor cannot report; what Close leaves is temporary files.
    }
    // The fields were made with a pointer to the set, so they go before it.
    FFields.clear();
    FShapes.reset();
}

std::unique_ptr<TShapeFile> TShapeFile::CreateFromFile(const std::string& FileName)
{
    auto File = std::make_unique<TShapeFile>();
    if (IsXmlShapeFileName(FileName))
        File->LoadFromXml(FileName);
    else
        File->OpenFromFile(FileName);
    return File;
}

std::unique_ptr<TShapeFile> TShapeFile::CreateFromStream(TStream& Stream)
{
    auto File = std::make_unique<TShapeFile>();
    File->LoadFromStream(Stream);
    return File;
}

std::unique_ptr<TShapeFile> TShapeFile::CreateNewFile(const std::string& FileName,
                                                      TShapeType ShapeType, bool WithID)
{
    auto File = std::make_unique<TShapeFile>();
    File->CreateNew(FileName, ShapeType, WithID);
    return File;
}

std::unique_ptr<TShapeFile> TShapeFile::CreateInMemory(TShapeType ShapeType, bool WithID)
{
    auto File = std::make_unique<TShapeFile>();
    File->CreateNewTemporal(ShapeType, WithID);
    return File;
}

// Copies by way of the disk: Source is saved under a temporary name and loaded from there into a
// new file. The temporary triple is deleted whether this succeeds or throws.
std::unique_ptr<TShapeFile> TShapeFile::CreateCopy(TShapeFile& Source)
{
    const std::string Name = GetTempFileName({}, CopyPrefix, CopyExtension);
    auto Cleanup = [&] { DeleteTriple(Name); };
    try {
        Source.SaveCopyTo(Name);
        auto File = CreateFromFile(Name);
        Cleanup();
        return File;
    } catch (...) {
        Cleanup();
        throw;
    }
}

TFigureSet* TShapeFile::GetFigureSet(int Index) const
{
    return Index == 0 ? FShapes.get() : nullptr;
}

void TShapeFile::RemoveTemporaryFiles()
{
    DeleteTriple(FFileName);
}

// Runs Change with undo recording locked and then empties the undo manager, if there is one.
// Calling it with an empty function just discards the records, as AddField does after changing the
// layout.
void TShapeFile::WithoutUndo(const std::function<void()>& Change)
{
    TUndoManager* Manager = GetUndoManager();
    // Earlier records no longer fit the table, whether the change got through or not.
    try {
        TUndoLockScope undoLock(Manager);
        Change();
    } catch (...) {
        if (Manager)
            Manager->Clear();
        throw;
    }
    if (Manager)
        Manager->Clear();
}

// Returns the object to its state without a table, and can be called when there is none, as
// InitNewFile does. The shape type and its kind stay, so the same type can be used again without
// being set up anew.
void TShapeFile::Close()
{
    WithoutUndo([this] { FShapes->Clear(); });
    FFields.clear();
    FShapes->SetStore(nullptr, 0, 0);
    FShapes->FDbfIndexes.reset();
    // Has to come before FFileName is emptied, since the files to delete are found from that name.
    if (FTemporal && !FFileName.empty())
        RemoveTemporaryFiles();
    FTemporal = false;
    FFileName.clear();
    FCurrent = -1;
    FCodePage = TDbfCodePage();
    FProjection.clear();
}

void TShapeFile::NoteUnheldLetters()
{
    FLastSaveNotes.clear();
    // Names the code page by its .cpg text if it has one, otherwise by the language driver byte in
    // hex: 87 becomes "0x57".
    const std::string Page = !FCodePage.CpgText().empty()
                                 ? FCodePage.CpgText()
                                 : Format("0x%02X", int{FCodePage.LanguageDriver()});
    for (const auto& Field : FFields)
        if (const int Values = Field->UnheldLetterValues(); Values > 0)
            FLastSaveNotes.push_back(Format(SShapeFileUnheldLetters, Field->Name(), Values, Page));
    for (const std::string& Note : FLastSaveNotes)
        WriteToLog(Note, lpMain);
}

// An open file is one that has a working store; the name and the figures do not count.
void TShapeFile::CheckOpen() const
{
    if (!FShapes->FDbfStream)
        throw EShapeError(SShapeFileNotOpen);
}

// A type that is not supported is refused before anything is closed, and setting the present type
// again keeps the contents. Another type closes the file, because its figures are of another
// class; during loading this is left out, as it would throw away what the load has set up.
void TShapeFile::SetShapeType(TShapeType Code)
{
    const TShapeFileKind* Kind = FindShapeFileKind(Code);
    if (!Kind)
        throw EShapeError(SShapeFileUnsupportedType);
    if (Code == FShapeType)
        return;
    if (FShapes->State() != fssLoading)
        Close();
    FShapeType = Code;
    FKind = Kind;
    FShapes->SetFigureClass(&Kind->FigureClass());
}

std::string TShapeFile::Caption() const
{
    return FCaption.empty() ? FileNameToCaption(FFileName, nullptr) : FCaption;
}

void TShapeFile::SaveClientVariant(TPropertyStream& Stream) const
{
    Stream.WriteInteger("ShapeType", FShapeType, -1);
}

std::int32_t TShapeFile::ImageIndex()
{
    return ShapeTypeImageIndex(FShapeType);
}

HRESULT TShapeFile::QueryInterface(const TGUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    // IUnknown is answered through IDataFile, so asking for it again gives the same pointer. The
    // casts pick the right base part of the object, as the interfaces may lie at different
    // addresses.
    if (iid == IUnknown::IID || iid == IDataFile::IID)
        *object = static_cast<IDataFile*>(this);
    else if (iid == ILayerData::IID)
        *object = static_cast<ILayerData*>(this);
    else if (iid == IDataClientVariant::IID)
        *object = static_cast<IDataClientVariant*>(this);
    else if (iid == IDataLoadNotes::IID)
        *object = static_cast<IDataLoadNotes*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

void TShapeFile::NotifyChanged()
{
    NotifyDataClientChanged(this);
}

void TShapeFile::SaveClientVariantTo(TPropertyStream& Stream, const std::string&)
{
    SaveClientVariant(Stream);
}

// The year is stored as one byte counted from 1900, so 2024 becomes 124 and the range ends at
// 2155. The day comes from FClock, which the constructor sets to Date.
void TShapeFile::Today(std::uint8_t Date[3]) const
{
    int Year = 0, Month = 0, Day = 0;
    DecodeDate(FClock(), Year, Month, Day);
    Date[0] = static_cast<std::uint8_t>(Year - 1900);
    Date[1] = static_cast<std::uint8_t>(Month);
    Date[2] = static_cast<std::uint8_t>(Day);
}

std::unique_ptr<TDbfWorkingStore> TShapeFile::NewStore()
{
    return std::make_unique<TDbfWorkingStore>(CreateTemporaryStream());
}

void TShapeFile::CreateNew(const std::string& FileName, TShapeType ShapeType, bool WithID)
{
    InitNewFile(FileName, ShapeType, WithID);
}

std::string TShapeFile::NewTemporaryName()
{
    const std::string Name = GetTempFileName({}, TemporaryPrefix, TemporaryExtension);
    // Leaves no file under the name, so until a save there is just a name to remember.
    DeleteFile(Name);
    return Name;
}

void TShapeFile::CreateNewTemporal(TShapeType ShapeType, bool WithID)
{
    InitNewFile(NewTemporaryName(), ShapeType, WithID);
    // Set after InitNewFile, because the Close in there resets it. If the creation throws, the
    // file is not left marked as temporary.
    FTemporal = true;
}

void TShapeFile::CreateNewLike(const std::string& FileName, TShapeType ShapeType,
                               TShapeFile& Source)
{
    // Taken first: starting the new file closes Source when it is this one.
    std::vector<TShapeFileFieldDef> Defs;
    for (int I = 0; I < Source.FieldCount(); ++I) {
        const TShapeField* Field = Source.Fields(I);
        Defs.push_back({Field->FieldKind(), Field->Name(), Field->Size(), Field->Scale()});
    }
    const TDbfCodePage CodePage = Source.CodePage();
    std::string Projection = Source.Projection();
    InitNewFile(FileName, ShapeType, false);
    // The order counts: InitNewFile closes the file, which resets the code page and projection, so
    // they are set after it. The code page has to be in place before the columns, whose names are
    // checked and converted with it.
    FCodePage = CodePage;
    FProjection = std::move(Projection);
    for (const TShapeFileFieldDef& Def : Defs)
        CreateNewField(Def.Name, Def.FieldKind, Def.Size, Def.Scale);
}

void TShapeFile::CreateNewTemporalLike(TShapeType ShapeType, TShapeFile& Source)
{
    CreateNewLike(NewTemporaryName(), ShapeType, Source);
    // Set last for the same reason as in CreateNewTemporal.
    FTemporal = true;
}

void TShapeFile::InitNewFile(const std::string& FileName, TShapeType ShapeType, bool WithID)
{
    Close();
    if (FileName.empty())
        throw EShapeError(SShapeFileNoName);
    try {
        // Comes before the name is set, as a change of type calls Close, which would empty
        // FFileName again.
        SetShapeType(ShapeType);
        FFileName = FileName;
        NewTable(WithID);
    } catch (...) {
        // A failure halfway leaves the file closed rather than with a name or type but no table.
        Close();
        throw;
    }
}

// Starts an empty table, with one numeric ID column if asked for. With the 32-byte header and
// 32-byte descriptors of dBASE, the ID descriptor lies at 32, the terminator at 64 and the first
// record at 65. A record is then 9 bytes long: the status byte and 8 digits from offset 1 on.
void TShapeFile::NewTable(bool WithID)
{
    FFields.clear();
    TDbfLayout Layout;
    Today(Layout.Date);
    Layout.LanguageDriver = FCodePage.LanguageDriver();
    if (WithID) {
        Layout.HeaderLength += DbfDescriptorSize;
        Layout.RecordLength += IdWidth;
    }
    auto Store = NewStore();
    const std::vector<std::uint8_t> Header = DbfHeaderBytes(Layout);
    Store->Write(0, Header.data(), DbfHeaderSize);
    if (WithID) {
        const std::vector<std::uint8_t> Descriptor =
            DbfDescriptorBytes({IdFieldName, 'N', 1, IdWidth, 0});
        Store->Write(DbfHeaderSize, Descriptor.data(), DbfDescriptorSize);
        FFields.push_back(
            std::make_unique<TShapeField>(FShapes.get(), fkNumeric, IdFieldName, 1, IdWidth, 0));
    }
    Store->Write(Layout.HeaderLength - 1, &DbfTerminator, 1);
    FShapes->SetStore(std::move(Store), Layout.HeaderLength, Layout.RecordLength);
}

// Compares without regard to case, so "Name" and "NAME" count as the same column and AddField
// refuses the second. Gives null when there is no match.
TShapeField* TShapeFile::FieldByName(const std::string& Name) const
{
    const std::string Key = AnsiUpperCase(Name);
    for (const auto& Field : FFields)
        if (AnsiUpperCase(Field->Name()) == Key)
            return Field.get();
    return nullptr;
}

// Takes the lowest free number: with Attr1 and Attr2 present it gives Attr3, and a gap is filled
// first. Up to six digits the name stays within the ten bytes.
std::string TShapeFile::InventFieldName() const
{
    for (int N = 1;; ++N) {
        std::string Name = InventedNamePrefix + std::to_string(N);
        if (!FieldByName(Name))
            return Name;
    }
}

TShapeField* TShapeFile::CreateNewField(const std::string& Name, TShapeFieldKind Kind, int Width,
                                        int Scale)
{
    return AddField(Name, Kind, Width, Scale, true, false);
}

// Appends a column by building a new store with longer records and swapping it in at the end. The
// refusals for name, column count and record length come before that, so they leave the table
// untouched. With InventName a bad or taken name is replaced instead of refused. Without
// CopyRecords the new store has no rows, which suits callers that write the records afterwards, as
// SetupFields does.
TShapeField* TShapeFile::AddField(const std::string& AName, TShapeFieldKind Kind, int Width,
                                  int Scale, bool CopyRecords, bool InventName)
{
    CheckOpen();
    std::string Name = AName;
    if (!InventName) {
        if (FieldByName(Name))
            throw EShapeError(Format(SShapeFieldExists, Name));
        if (!IsColumnName(Name, FCodePage))
            throw EShapeError(Format(SShapeFieldBadName, Name));
    } else {
        Name = FitColumnName(Name, FCodePage);
        if (!IsColumnName(Name, FCodePage) || FieldByName(Name))
            Name = InventFieldName();
    }
    // Odd sizes are corrected, not refused: a string column of 300 becomes 255 here and 254 below,
    // a width of 0 becomes 1, and a date gets 8 whatever was asked for.
    Width = std::clamp(Width, 1, 255);
    Scale = Kind == fkNumeric ? std::clamp(Scale, 0, Width) : 0;
    switch (Kind) {
    case fkNumeric:
        Width = std::min(Width, MaxNumericWidth);
        break;
    case fkDate:
        Width = DateWidth;
        break;
    case fkString:
        Width = std::min(Width, MaxStringWidth);
        break;
    case fkBoolean:
        Width = 1;
        break;
    }
    TShapeSet& Set = *FShapes;
    const int OldLength = static_cast<int>(Set.FDbfRecord.size());
    if (FieldCount() >= DbfMaxFieldCount)
        throw EShapeError(SDbfTooManyFields);
    // OldLength already includes the status byte, so the sum is the whole new record.
    if (OldLength + Width > DbfMaxRecordLength)
        throw EShapeError(SShapeFileRecordTooLong);

    // The column starts where the old record ended, so the earlier columns keep their offsets.
    // After a lone ID column (record length 9), a column of 20 gets offset 9 and the record
    // becomes 29 bytes long.
    auto Field = std::make_unique<TShapeField>(&Set, Kind, Name, OldLength, Width,
                                               static_cast<std::uint8_t>(Scale));
    TDbfWorkingStore& Old = *Set.FDbfStream;
    const int OldFirst = Set.FDbfFirstRecord;
    std::vector<std::uint8_t> Header(DbfHeaderSize);
    if (!Old.Read(0, Header.data(), DbfHeaderSize))
        throw EShapeError(SShapeFileNotOpen);
    const int NewFirst = OldFirst + DbfDescriptorSize;
    const int NewLength = OldLength + Width;
    // Both lengths are stored low byte first: 300, or 0x012C, is written as 0x2C and then 0x01.
    Header[DbfHeaderLengthOffset] = static_cast<std::uint8_t>(NewFirst);
    Header[DbfHeaderLengthOffset + 1] = static_cast<std::uint8_t>(NewFirst >> 8);
    Header[DbfRecordLengthOffset] = static_cast<std::uint8_t>(NewLength);
    Header[DbfRecordLengthOffset + 1] = static_cast<std::uint8_t>(NewLength >> 8);

    auto Store = NewStore();
    Store->Write(0, Header.data(), DbfHeaderSize);
    std::vector<std::uint8_t> Descriptors(static_cast<std::size_t>(OldFirst - DbfHeaderSize));
    Old.Read(DbfHeaderSize, Descriptors.data(), static_cast<int>(Descriptors.size()));
    // The block from the header to the first record ends with the terminator. It is taken off and
    // put back behind the new descriptor, so the byte the table had is kept.
    const std::uint8_t Terminator = Descriptors.empty() ? DbfTerminator : Descriptors.back();
    Descriptors.pop_back();
    const std::string Ansi = FCodePage.FromUtf8(Field->Name());
    const std::vector<std::uint8_t> Descriptor =
        DbfDescriptorBytes({Ansi, TypeLetter(Kind), OldLength, Width, Scale});
    Descriptors.insert(Descriptors.end(), Descriptor.begin(), Descriptor.end());
    Descriptors.push_back(Terminator);
    Store->Write(DbfHeaderSize, Descriptors.data(), static_cast<int>(Descriptors.size()));
    if (CopyRecords) {
        std::vector<std::uint8_t> Record(static_cast<std::size_t>(NewLength), ' ');
        std::vector<std::uint8_t> Buffer;
        // ReadRecord goes through the row map, so the rows are written in figure order and those
        // of deleted figures are left behind. The old bytes fill the front of Record, and the new
        // column at its end stays blank.
        for (int I = 0; I < Set.Count(); ++I) {
            Set.ReadRecord(I, Buffer);
            std::copy(Buffer.begin(), Buffer.end(), Record.begin());
            Store->Write(NewFirst + std::int64_t{I} * NewLength, Record.data(), NewLength);
        }
        // Figure i now uses record i.
        Set.FDbfIndexes.reset();
    }
    // This replaces the store that Old refers to, so Old must not be used from here on.
    Set.SetStore(std::move(Store), NewFirst, NewLength);
    FFields.push_back(std::move(Field));
    // Records change their layout: what was recorded before no longer fits.
    WithoutUndo([] {});
    return FFields.back().get();
}

// Keeps the header and terminator but cuts the records down to the status byte, one for each
// figure. They are written blank, which means live, so deletion marks are not carried over. The
// figures themselves stay.
void TShapeFile::DeleteAllFields()
{
    CheckOpen();
    TShapeSet& Set = *FShapes;
    std::vector<std::uint8_t> Header(DbfHeaderSize);
    Set.FDbfStream->Read(0, Header.data(), DbfHeaderSize);
    std::uint8_t Terminator = DbfTerminator;
    Set.FDbfStream->Read(Set.FDbfFirstRecord - 1, &Terminator, 1);
    const int First = DbfHeaderSize + 1;
    // The header length now fits in one byte, so its high byte is zero, as is that of the record
    // length of 1.
    Header[DbfHeaderLengthOffset] = First;
    Header[DbfHeaderLengthOffset + 1] = 0;
    Header[DbfRecordLengthOffset] = 1;
    Header[DbfRecordLengthOffset + 1] = 0;
    auto Store = NewStore();
    Store->Write(0, Header.data(), DbfHeaderSize);
    Store->Write(DbfHeaderSize, &Terminator, 1);
    const std::vector<std::uint8_t> Blanks(static_cast<std::size_t>(Set.Count()), ' ');
    if (!Blanks.empty())
        Store->Write(First, Blanks.data(), static_cast<int>(Blanks.size()));
    Set.SetStore(std::move(Store), First, 1);
    Set.FDbfIndexes.reset();
    FFields.clear();
    WithoutUndo([] {});
}

// Makes the columns match ADefs and tells whether something changed. Equal kinds and sizes in the
// same order need just a renaming in place; otherwise the whole table is rebuilt through a copy in
// memory.
bool TShapeFile::SetupFields(const std::vector<TShapeFileFieldDef>& ADefs)
{
    if (ADefs.empty())
        throw EShapeError(SShapeFileNoFields);
    const std::vector<TShapeFileFieldDef>& Defs = ADefs;
    bool Differs = Defs.size() != FFields.size();
    for (std::size_t I = 0; !Differs && I < Defs.size(); ++I) {
        const TShapeField& Field = *FFields[I];
        const TShapeFileFieldDef& Def = Defs[I];
        // Names are left out here, as they don't call for a rebuild. The widths of dates and
        // booleans are left out too, because AddField sets them to fixed values whatever the
        // definition says.
        Differs = Field.FieldKind() != Def.FieldKind ||
                  ((Def.FieldKind == fkNumeric || Def.FieldKind == fkString) &&
                   Field.Size() != Def.Size) ||
                  (Def.FieldKind == fkNumeric && Field.Scale() != Def.Scale);
    }
    bool Changed = false;
    WithoutUndo([&] {
        if (Differs) {
            // The copy has the new columns, so that a value they cannot
            // take refuses the change before this file loses anything.
            auto Copy = CreateInMemory(FShapeType, false);
            Copy->FCodePage = FCodePage;
            for (const TShapeFileFieldDef& Def : Defs)
                Copy->AddField(Def.Name, Def.FieldKind, Def.Size, Def.Scale, false, true);
            // Values find their column by name, so in a rebuild a column whose name matches no old
            // one ends up NULL.
            Copy->CopyFigures(*this, false);
            DeleteAllFields();
            for (const TShapeFileFieldDef& Def : Defs)
                AddField(Def.Name, Def.FieldKind, Def.Size, Def.Scale, false, true);
            FShapes->Clear();
            CopyFigures(*Copy, true);
            Changed = true;
        } else {
            for (std::size_t I = 0; I < Defs.size(); ++I) {
                TShapeField& Field = *FFields[I];
                if (Field.Name() == Defs[I].Name)
                    continue;
                Field.FName = Defs[I].Name;
                // Zero-filled and written at its full length, so a shorter new name leaves no
                // letters of the old one behind it.
                std::uint8_t Bytes[11]{};
                const std::string Ansi = FCodePage.FromUtf8(Field.FName);
                std::memcpy(Bytes, Ansi.data(), std::min<std::size_t>(Ansi.size(), MaxNameLength));
                FShapes->FDbfStream->Write(DbfHeaderSize + std::int64_t{DbfDescriptorSize} * I,
                                           Bytes, sizeof Bytes);
                Changed = true;
            }
        }
    });
    return Changed;
}

// Appends the figures of Source with their values and deletion marks. Both files work through
// their current figure: Source is set to figure I, and here the figure just added becomes current
// by itself. Source is therefore left at its last figure.
void TShapeFile::CopyFigures(TShapeFile& Source, bool ClearBeforeCopy)
{
    if (ClearBeforeCopy)
        FShapes->Clear();
    const int Total = Source.Shapes().Count();
    const TScopedProgress Progress(Total, SShapeFileCopyingAttrs, ShapeFileProgressSteps);
    // Between files of one type a figure goes through its record, which
    // keeps every value bit for bit (a clone's setters take values within
    // the tolerance of its first ones as no change).
    const TShapeFileKind* Kind = Source.ShapeType() == FShapeType ? FKind : nullptr;
    std::vector<std::uint8_t> Content;
    for (int I = 0; I < Total; ++I) {
        Source.SetCurrent(I);
        TShapeFigure& Figure = *Source.Shapes().Shapes(I);
        std::unique_ptr<TShapeFigure> Clone;
        if (Kind) {
            // Emptied for each figure, so that Read sees the bytes of this one alone.
            Content.clear();
            TShapefileHeader Ranges;
            Kind->Write(Figure, Content, Ranges);
            Clone = Kind->Read(Content.data(), static_cast<std::int64_t>(Content.size()));
        } else {
            Clone = Figure.CloneSame();
        }
        FShapes->Add(Clone.get());
        // Given up only after Add has returned; if Add throws, the clone still has an owner.
        Clone.release();
        CopyAttrValues(Source);
        // The mark is the status byte and no column, so CopyAttrValues does not bring it along.
        if (Source.Shapes().RecordDeleted(I))
            FShapes->SetRecordDeleted(FShapes->Count() - 1, true);
        Progress.Step();
    }
}

// Copies the values of the current row of Source into the current row here, matching columns by
// name without regard to case. Columns found on one side alone are passed over, so those here keep
// what they had.
void TShapeFile::CopyAttrValues(TShapeFile& Source)
{
    for (int I = 0; I < Source.FieldCount(); ++I) {
        const TShapeField& From = *Source.Fields(I);
        TShapeField* To = FieldByName(From.Name());
        if (!To)
            continue;
        if (From.IsNull()) {
            // A NULL keeps its spelling in a column of its kind, as a
            // save keeps it.
            if (From.FieldKind() == To->FieldKind())
                To->SetAsRaw(From.AsRaw());
            else
                To->SetNull();
            continue;
        }
        switch (To->FieldKind()) {
        case fkString:
        case fkDate:
            To->SetAsString(From.AsString());
            break;
        case fkBoolean:
            // A logical value keeps its letter ("T", "y" ...).
            if (From.FieldKind() == fkBoolean)
                To->SetAsString(From.AsString());
            else
                To->SetAsBoolean(From.AsBoolean());
            break;
        case fkNumeric:
            // The text, so that no digit is lost to a double; a number the
            // column cannot hold at all refuses the copy (naming the column
            // and the value) rather than leave it out unsaid.
            To->SetAsString(From.AsString('.'), '.');
            break;
        }
    }
}

// FCurrent is fitted to the present count when asked for, since the list may have shrunk since it
// was set: 5 with three figures left gives 2. The -1 after Close gives 0 once there are figures,
// and an empty file gives -1.
int TShapeFile::Current() const
{
    const int Total = FShapes->Count();
    if (Total == 0)
        return -1;
    return std::clamp(FCurrent, 0, Total - 1);
}

void TShapeFile::SetCurrent(int Value)
{
    FCurrent = Value;
    FCurrent = Current();
}

TShapeFigure* TShapeFile::CurrentShape() const
{
    const int Index = Current();
    return Index < 0 ? nullptr : FShapes->Shapes(Index);
}

void TShapeFile::SetCurrentShape(TShapeFigure* Figure)
{
    if (Figure)
        if (TShapeFigure* Target = CurrentShape())
            Target->Assign(Figure);
}

// The figure is made for no set, so it has no row and belongs to the caller. The type must have
// been set before, as FKind comes from there.
std::unique_ptr<TShapeFigure> TShapeFile::CreateAloneShape() const
{
    if (!FKind)
        throw EShapeError(SShapeUnsupportedFormat);
    return FKind->Create(nullptr);
}

bool TShapeFile::UniteClosePolylines(const TModelPoint& Position, double Precision, bool CheckOnly)
{
    if (!IsPolylineShapeType(FShapeType))
        throw EShapeError(SShapeFileOnlyPolylines);
    TFigurePack Found;
    // A square around Position, with Y growing upwards: for (10, 20) and a precision of 0.5 it
    // runs from 9.5 to 10.5 across and from 20.5 down to 19.5.
    const TModelRect Region{Position.X - Precision, Position.Y + Precision, Position.X + Precision,
                            Position.Y - Precision};
    FindFiguresAt(Region, &Found, nullptr, nullptr);
    std::vector<TFigure*> Figures;
    for (int I = 0; I < Found.Count(); ++I)
        Figures.push_back(Found.GetFigure(I));
    // Sorted by index, so the figure that comes first in the file takes in the later ones,
    // whatever order the search found them in.
    std::sort(Figures.begin(), Figures.end(),
              [](TFigure* A, TFigure* B) { return A->Index() < B->Index(); });
    return UniteClosePolylines(Figures, Precision, CheckOnly);
}

// Tries each figure against those after it and joins the ones whose ends meet within Precision.
// Joined figures are removed from the set and from Figures, so the caller's list then holds just
// what is left. With CheckOnly it stops at the first pair that could be joined and removes
// nothing.
bool TShapeFile::UniteClosePolylines(std::vector<TFigure*>& Figures, double Precision,
                                     bool CheckOnly)
{
    if (!IsPolylineShapeType(FShapeType))
        throw EShapeError(SShapeFileOnlyPolylines);
    bool United = false;
    FShapes->BeginUpdate(&SUnitePolylines);
    try {
        for (std::size_t I = 0; I < Figures.size(); ++I) {
            auto* First = dynamic_cast<TShapeMultipart*>(Figures[I]);
            // J moves on only when no join took place, because the erase below brings the next
            // figure to the same position. A figure that is no multipart gives a null First and is
            // skipped.
            for (std::size_t J = I + 1; First && J < Figures.size();) {
                auto* Second = dynamic_cast<TShapeMultipart*>(Figures[J]);
                if (!Second || !First->UnitePolylinesByEnds(Second, Precision, CheckOnly)) {
                    ++J;
                    continue;
                }
                United = true;
                if (CheckOnly)
                    break;
                FShapes->Remove(Second);
                Figures.erase(Figures.begin() + static_cast<std::ptrdiff_t>(J));
            }
            if (United && CheckOnly)
                break;
        }
    } catch (...) {
        FShapes->EndUpdate();
        throw;
    }
    FShapes->EndUpdate();
    return United;
}

// -- Shape figures in shape files --------------------------------------------------------

TShapeFile* TShapeFigure::FindShapeFile()
{
    // Gives null for a figure that stands alone or belongs to another sort of set, and callers
    // have to expect that.
    auto* Set = dynamic_cast<TShapeSet*>(FigureSet());
    return Set ? Set->ShapeFile() : nullptr;
}

// Copies the values as text and leaves this figure current in its file. Nothing happens unless
// both figures belong to a shape file.
void TShapeFigure::CopyFieldsFrom(TShapeFigure* Source)
{
    if (!Source)
        return;
    TShapeFile* Own = FindShapeFile();
    TShapeFile* Other = Source->FindShapeFile();
    if (!Own || !Other)
        return;
    CheckNotReadOnly();
    // Within one file both rows go through the same buffered record, so the values are collected
    // before the current figure changes. The columns are the same, so they are matched by
    // position.
    if (Own == Other) {
        Own->SetCurrent(Source->Index());
        std::vector<std::string> Values;
        for (int I = 0; I < Own->FieldCount(); ++I)
            Values.push_back(Own->Fields(I)->AsString());
        Own->SetCurrent(Index());
        for (int I = 0; I < Own->FieldCount(); ++I)
            Own->Fields(I)->SetAsString(Values[static_cast<std::size_t>(I)]);
        return;
    }
    // Two files have a current figure each, so both rows can be open together. Columns are matched
    // by name, and those missing in the other file keep their values.
    Own->SetCurrent(Index());
    Other->SetCurrent(Source->Index());
    for (int I = 0; I < Own->FieldCount(); ++I)
        if (const TShapeField* From = Other->FieldByName(Own->Fields(I)->Name()))
            Own->Fields(I)->SetAsString(From->AsString());
}

} // namespace ovl
