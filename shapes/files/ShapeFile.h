#pragma once
// The shape file: a document holding shapes of one type code with an
// attribute record per figure. The records live in a working copy of the
// dBASE table (a temporary file) that the fields read and write in place;
// the ESRI triple (".shp", ".shx", ".dbf") is read and written whole.

#include "figures/FigureBase.h"
#include "figures/FigureSet.h"
#include "platform/rtl/DateTime.h"
#include "shapes/figures/ShapeTypes.h"
#include "shapes/files/DbfCodePage.h"
#include "shapes/files/ShapeField.h"
#include "typelibs/documents/DataFileIntf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovl {

class TDbfWorkingStore;
class TDataSet;
class TPropertyStream;
class TShapeFigure;
class TShapeFile;
class TShapeFileLoad;
class TStream;
struct TShapeFileKind;

/// Messages of the shape file.
inline constexpr const char* SShapeFileNoName = "Имя шейп-файла не задано";
inline constexpr const char* SShapeFileNotOpen = "Шейп-файл не открыт";
inline constexpr const char* SShapeFileUnsupportedType = "Неподдерживаемый тип шейп-файла";
inline constexpr const char* SShapeFieldExists = "Атрибут \"%s\" уже существует";
inline constexpr const char* SShapeFieldBadName = "Название атрибута \"%s\" не допустимо";
inline constexpr const char* SShapeFileNoFields = "Шейп-должен иметь хотя бы один атрибут";
inline constexpr const char* SShapeFileOnlyPolylines =
    "Данная операция может быть применена только для полилиний";
inline constexpr const char* SShapeFileNotFound = "Шейп-файл \"%s\" не найден";
inline constexpr const char* SShapeFileIndexFormatMismatch =
    "Шейп-файл и его индексная составляющая рассогласованы (несоответствие форматов)";
inline constexpr const char* SShapeFileIndexSizeMismatch =
    "Шейп-файл и его индексная составляющая рассогласованы (неверный размер записи)";
inline constexpr const char* SShapeFileBadRecordNumber =
    "Неверный номер записи в шейп-файле (шейп-файл поврежден)";
inline constexpr const char* SShapeFileReadError = "Ошибка чтения данных из шейп-файла";
/// Raised when a part of a shape file's compressed form (%s names it)
/// announces more bytes than the compressed form can hold.
inline constexpr const char* SShapeStreamPartTooLarge =
    "Сжатый шейп-файл повреждён: %s объявляет больше данных, чем вмещает файл";
inline constexpr const char* SShapeFileRecordCountMismatch =
    "Атрибутная составляющая шейп-файла (DBF-файл) имеет число записей, отличающееся от "
    "главного SHP-файла";
/// Notes of a load (LastOpenNotes).
inline constexpr const char* SShapeFileNoTable =
    "Атрибутная составляющая шейп-файла (DBF-файл) отсутствует или пуста: фигуры прочитаны без "
    "атрибутов";
inline constexpr const char* SShapeFileBytesAfterRecords =
    "После последней записи шейп-файла пропущено байт: %d";
inline constexpr const char* SDbfRowsMissing =
    "DBF-файл объявляет записей: %d, а содержит: %d; недостающие не прочитаны";
/// Note of a code page the table states that no converter knows (%s: the
/// ".cpg" text or the language byte); its texts are read as Windows-1251
/// and a save keeps the statement as it is.
inline constexpr const char* SDbfCodePageUnknown =
    "Кодовая страница таблицы (DBF) не распознана: %s; тексты прочитаны как Windows-1251, "
    "при сохранении она указывается как была";
/// Note of points whose X and Y are both the model's undefined value, or
/// either not a number (%d of them, the first in record %d).
inline constexpr const char* SShapeFileUndefinedPoints =
    "Точек с координатами 1.7E308 (неопределённое значение) или не числом: %d (первая в записи "
    "%d); они прочитаны как пустые и будут сохранены как записи без фигуры";
/// Note of a save cut short that could not be completed at open (a
/// read-only folder; %s names its journal): the files the journal makes
/// whole were read where they stand, and the journal stays for an open
/// that may write.
inline constexpr const char* SShapeFileJournalNotCompleted =
    "Сохранение шейп-файла не было завершено, а папка доступна только для чтения: прочитаны "
    "файлы, которые указывает журнал \"%s\"; журнал не выполнен";
/// Note of a save (LastSaveNotes) and line of the log: the values of a
/// column that lost letters the table's code page lacks, each written as
/// "?" (%s: the column, %d: how many values, %s: the code page's name).
inline constexpr const char* SShapeFileUnheldLetters =
    "Атрибут \"%s\": в значениях (%d) есть буквы, которых нет в кодовой странице таблицы %s; "
    "они сохранены как \"?\"";
/// Note of an index left aside (%s: what was wrong with it).
inline constexpr const char* SShapeFileIndexIgnored =
    "Индексная составляющая шейп-файла (SHX-файл) повреждена и не использована, записи "
    "прочитаны по порядку: %s";
/// What is wrong with an index of fewer entries (%d) than the table's rows
/// (%d).
inline constexpr const char* SShapeFileIndexTooShort = "записей в индексе %d, а в таблице %d";
/// What is wrong with an index whose entry (%d, from 1) lies outside the
/// main file.
inline constexpr const char* SShapeFileIndexEntryOutside =
    "запись %d индекса указывает за пределы основного файла";
inline constexpr const char* SShapeFilePrjTooLarge =
    "Файл \"%s\" слишком велик для описания системы координат и не прочитан";
inline constexpr const char* SShapeFileSaveError = "Произошла ошибка при сохранении \"%s\"%s";
/// Message: a column that would make records longer than the format holds.
inline constexpr const char* SShapeFileRecordTooLong =
    "Слишком длинная запись DBF-составляющей шейп-файла";
/// The stream type of the XML form.
inline constexpr const char* ShapeFileStreamType = "Mirrowal-ShapeFile";
/// Message: no shape type in the XML form.
inline constexpr const char* SShapeFileUnsupportedRecords =
    "Шейп-файл содержит записи неподдерживаемого формата";
/// Messages of the dataset checks.
inline constexpr const char* SShapeDatasetNotSet = "Набор данных для загрузки шейп-фигур не задан";
inline constexpr const char* SShapeDatasetClosed = "Набор данных для загрузки шейп-фигур закрыт";
inline constexpr const char* SShapeDatasetNoFieldName =
    "Имя графического поля шейп-фигур не задано";
inline constexpr const char* SShapeDatasetFieldNotFound = "Графическое поле шейп-фигур не найдено";
inline constexpr const char* SShapeDatasetBadField =
    "Графическое поле шейп-фигур имеет недопустимый формат";
/// Progress captions.
inline constexpr const char* SShapeFileLoading = "Загрузка \"%s\"...";
inline constexpr const char* SShapeFileSaving = "Сохранение \"%s\"...";
inline constexpr const char* SShapeFileConverting = "Конвертирование \"%s\"...";
inline constexpr const char* SShapeFileSavingTo = "Сохранение в \"%s\"...";
inline constexpr const char* SShapeFileConvertingTo = "Конвертирование в \"%s\"...";
inline constexpr const char* SShapeFileExporting = "Экспорт \"%s\"...";
inline constexpr const char* SShapeFileImporting = "Импорт \"%s\"...";
inline constexpr const char* SShapeFileCopyingAttrs = "Копирование атрибутов...";
/// Captions.
inline constexpr const char* SShapeSetCaption = "Шейп-фигуры";
inline constexpr TResStringRec SUnitePolylines{"Объединение близких полилиний"};

/// The extension of the XML form.
inline constexpr const char* ShapeFileXmlExt = ".shpx";
/// Whether FileName has the extension of the XML form, in any letter case.
bool IsXmlShapeFileName(const std::string& FileName);

/// The figures of a shape file with the working copy of its table. Figure i
/// uses record RecordIndexOf(i): i itself until a figure is deleted or moved,
/// then the entry of the row map.
class TShapeSet : public TFigureList {
public:
    /// What a removal's undo record keeps besides the figure: its record.
    class TShapeFigureUndoData : public TFigureUndoData {
    public:
        std::vector<std::uint8_t> FieldValues;
    };

    /// The set of AShapeFile (not owned).
    explicit TShapeSet(TShapeFile* AShapeFile);
    ~TShapeSet() override;

    std::string Caption() const override { return SShapeSetCaption; }
    /// A new figure with the geometry of Figure, as one undo step.
    TShapeFigure* Append(TShapeFigure* Figure);
    /// Frees the row map and removes every figure.
    void Clear() override;

    /// Bytes of one record (the status byte included); 0 without a table.
    int RecordSize() const;
    /// Reads the record of figure Index into Buffer (resized to the record
    /// length); false, and Buffer blank, when there is none.
    bool ReadRecord(int Index, std::vector<std::uint8_t>& Buffer);
    /// Writes Buffer (of the record length) as the record of figure Index;
    /// false when there is none.
    bool WriteRecord(int Index, const std::vector<std::uint8_t>& Buffer);
    /// Whether the record of figure Index is marked deleted: its status
    /// byte is "*", as dBASE and the other writers mark a row they drop
    /// without packing the table. The figures of such rows are read hidden,
    /// so that layers do not draw them; saves and copies keep the mark;
    /// false without a record.
    bool RecordDeleted(int Index);
    /// Marks the record of figure Index deleted or live (no undo step),
    /// hiding or showing the figure; false without a record.
    bool SetRecordDeleted(int Index, bool Deleted);
    /// The record of the file's current figure, into / from RecordBuffer.
    bool ReadCurrentRecord();
    bool WriteCurrentRecord();
    /// The buffer of ReadCurrentRecord and WriteCurrentRecord.
    std::vector<std::uint8_t>& RecordBuffer() { return FDbfRecord; }
    /// The record number of figure Index.
    int RecordIndexOf(int Index) const;
    /// The owning file.
    TShapeFile* ShapeFile() const { return FShapeFile; }
    /// Figure I as a shape.
    TShapeFigure* Shapes(int I) const;

protected:
    std::unique_ptr<TFigureUndoData> MakeUndoData(std::unique_ptr<TFigure> Figure) override;
    void RestoreFigure(TFigureUndoData& UndoData) override;
    void DoAdd(TFigure* Figure) override;
    void DoMove(int CurIndex, int NewIndex) override;
    void DoExchange(int Index1, int Index2) override;
    void DoDelete(int Index) override;
    void DoPut(int Index, int FromIndex) override;
    void DoSetCount(int Count) override;

private:
    friend class TShapeFile;
    friend class TShapeFileLoad;

    /// Takes Store (nullptr: none) with its first record and record length.
    void SetStore(std::unique_ptr<TDbfWorkingStore> Store, int FirstRecord, int RecordLength);
    /// Makes the identity row map when there is none.
    void EnsureRowMap();
    /// Writes a live record at Record whose every value is NULL.
    void WriteBlankRecord(int Record);
    std::int64_t RecordOffset(int Record) const;
    /// Records the store holds.
    int StoredRecordCount();

    TShapeFile* FShapeFile;
    std::unique_ptr<TDbfWorkingStore> FDbfStream;
    std::vector<std::uint8_t> FDbfRecord;
    int FDbfFirstRecord = 0;
    /// Store offset of the record FDbfRecord holds; -1 when it holds none.
    std::int64_t FDbfRecordOffset = -1;
    std::optional<std::vector<int>> FDbfIndexes;
};

/// A shape file in memory. Closed after construction; InitNewFile,
/// OpenFromFile and their callers open it. Every load (OpenFromFile,
/// ReadFrom, LoadFromXml, LoadFrom, LoadFromStream, OpenFromDataset) runs
/// the one protocol of TShapeFileLoad: it closes the file first, ends with
/// the modified flag cleared, the undo history empty and the first figure
/// current, and a load that fails leaves the file closed. As a data client
/// it answers IDataFile, ILayerData, IDataClientVariant (its shape type)
/// and IDataLoadNotes (LastOpenNotes).
class TShapeFile : public TFigureBase,
                   public IDataFile,
                   public ILayerData,
                   public IDataClientVariant,
                   public IDataLoadNotes {
public:
    /// A closed file reporting to AEvents (may be nullptr).
    explicit TShapeFile(IFigureBaseEvents* AEvents = nullptr);
    /// Closes the file.
    ~TShapeFile() override;

    /// A file read from FileName: the XML form for the extension ".shpx"
    /// (any letter case), the ESRI triple otherwise.
    static std::unique_ptr<TShapeFile> CreateFromFile(const std::string& FileName);
    /// A file read from the compressed form at Stream's position
    /// (LoadFromStream).
    static std::unique_ptr<TShapeFile> CreateFromStream(TStream& Stream);
    /// A new file of ShapeType named FileName (nothing is written before a
    /// save), with a numeric column "ID" when WithID.
    static std::unique_ptr<TShapeFile> CreateNewFile(const std::string& FileName,
                                                     TShapeType ShapeType, bool WithID);
    /// A new file under a temporary name that is deleted on close.
    static std::unique_ptr<TShapeFile> CreateInMemory(TShapeType ShapeType, bool WithID);
    /// A copy of Source made through a temporary triple, which is deleted.
    static std::unique_ptr<TShapeFile> CreateCopy(TShapeFile& Source);

    /// Empties the file: figures, fields, table, name; deletes the triple
    /// of a temporary file.
    void Close();
    /// InitNewFile.
    void CreateNew(const std::string& FileName, TShapeType ShapeType, bool WithID);
    /// CreateNew under a temporary name that is deleted on close.
    void CreateNewTemporal(TShapeType ShapeType, bool WithID);
    /// A new file without "ID", with the columns and the code page of Source
    /// (which may be this file).
    void CreateNewLike(const std::string& FileName, TShapeType ShapeType, TShapeFile& Source);
    /// CreateNewLike under a temporary name that is deleted on close.
    void CreateNewTemporalLike(TShapeType ShapeType, TShapeFile& Source);

    // -- Columns -------------------------------------------------------------------------

    /// Leaves the table without columns (the records stay, one blank byte).
    void DeleteAllFields();
    /// AddField with records copied and no invented name.
    TShapeField* CreateNewField(const std::string& Name, TShapeFieldKind Kind, int Width,
                                int Scale);
    /// Appends a column: Width raised to 1 and limited by kind (numbers and
    /// strings 254, dates 8, logical 1), Scale limited to the width and 0
    /// unless numeric. The name is kept as given (letters and case) when the
    /// code page holds it in at most 10 bytes; with InventName a longer name
    /// is cut to the start that fits, and an invalid or taken one becomes the
    /// first free "Attr<n>"; without InventName it raises
    /// SShapeFieldBadName or SShapeFieldExists. A table that would hold
    /// more than 255 columns or records longer than 65535 bytes is refused
    /// before anything changes.
    TShapeField* AddField(const std::string& Name, TShapeFieldKind Kind, int Width, int Scale,
                          bool CopyRecords, bool InventName);
    /// Gives the table the columns of Defs, keeping the values of columns
    /// that keep their names; true when anything changed. A number a new
    /// column cannot hold raises SShapeFieldNumberTooWide and changes
    /// nothing.
    bool SetupFields(const std::vector<TShapeFileFieldDef>& Defs);
    /// The first column named Name ignoring case; nullptr when none is.
    TShapeField* FieldByName(const std::string& Name) const;
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TShapeField* Fields(int I) const { return FFields.at(static_cast<std::size_t>(I)).get(); }

    // -- Figures --------------------------------------------------------------------------

    /// Appends clones of the figures of Source with their values (this set
    /// emptied first with ClearBeforeCopy); raises SShapeFieldNumberTooWide
    /// at the first number a column cannot hold.
    void CopyFigures(TShapeFile& Source, bool ClearBeforeCopy);
    /// Copies the values of Source's current record into this file's
    /// current record, column by column of equal names; a number is written
    /// as TShapeField::SetAsString writes it, SShapeFieldNumberTooWide when
    /// no spelling of it fits.
    void CopyAttrValues(TShapeFile& Source);
    /// The current figure's index, clamped to the figures (-1 without any).
    int Current() const;
    void SetCurrent(int Value);
    /// The current figure (nullptr without any); setting a figure assigns
    /// its geometry to the current one.
    TShapeFigure* CurrentShape() const;
    void SetCurrentShape(TShapeFigure* Figure);
    /// A new free figure of the file's type.
    std::unique_ptr<TShapeFigure> CreateAloneShape() const;
    /// Joins polylines whose ends lie within Precision of each other, as
    /// one undo step: the figures near Position, or those of Figures; true
    /// when a pair was (with CheckOnly: could be) joined. Only for polyline
    /// files.
    bool UniteClosePolylines(const TModelPoint& Position, double Precision, bool CheckOnly);
    bool UniteClosePolylines(std::vector<TFigure*>& Figures, double Precision, bool CheckOnly);

    // -- Type and names --------------------------------------------------------------------

    /// The type code of all figures (0 before one was set).
    TShapeType ShapeType() const { return FShapeType; }
    /// One of the twelve shape file types, else SShapeFileUnsupportedType; a
    /// change closes the file first unless it is loading.
    void SetShapeType(TShapeType Code);
    TShapeType BaseShapeType() const { return ShapeBaseType(FShapeType); }
    bool HasM() const { return ShapeTypeHasM(FShapeType); }
    bool HasZ() const { return ShapeTypeHasZ(FShapeType); }
    /// The image of the file's type in the standard image list.
    std::int32_t ImageIndex() override;
    /// The explicit caption, else one made of the file name.
    std::string Caption() const override;
    void SetCaption(const std::string& Value) { FCaption = Value; }
    /// Writes "ShapeType" (the client variant).
    void SaveClientVariant(TPropertyStream& Stream) const;
    const std::string& FileName() const { return FFileName; }
    /// Whether damaged records are dropped (counted in LastOpenErrorCount)
    /// rather than refused, reading through the ".shx" index, which must then
    /// be there (false by default). Without it the index is still read
    /// whenever it is present and fits the main file, else the main file is
    /// read in order.
    bool UseIndexFile() const { return FUseIndexFile; }
    void SetUseIndexFile(bool Value) { FUseIndexFile = Value; }
    /// Damaged records dropped by the last read with the index, and records
    /// of the main file that the table has no row for.
    int LastOpenErrorCount() const { return FLastOpenErrorCount; }
    /// What the last load left out of its source or made up for (bytes
    /// after the last record, rows a table announces but lacks, a missing
    /// table), one text for the user each; empty when it read everything.
    const std::vector<std::string>& LastOpenNotes() const { return FLastOpenNotes; }
    /// What the last save wrote otherwise than it was given, one text for
    /// the user each (also written to the log): per column, the values that
    /// hold letters the table's code page lacks, written as "?"
    /// (SShapeFileUnheldLetters); empty when it wrote everything as given.
    const std::vector<std::string>& LastSaveNotes() const { return FLastSaveNotes; }
    /// The code page of the table's texts: what the ".cpg" or the language
    /// byte of the file read said (Windows-1251 when neither did, and for
    /// new files). Saves write it back in both.
    const TDbfCodePage& CodePage() const { return FCodePage; }
    /// The coordinate system the ".prj" beside the file read stated (its
    /// text, mostly WKT); "" without one. A file made like another
    /// (CreateNewLike) takes it, and a save writes it where no ".prj" is.
    const std::string& Projection() const { return FProjection; }
    /// Whether a save keeps the previous triple as ".sh~", ".sx~", ".db~"
    /// (true by default).
    bool KeepShapeFileBackups() const { return FKeepBackups; }
    void SetKeepShapeFileBackups(bool Value) { FKeepBackups = Value; }
    /// The clock that dates new tables (Date by default).
    void SetClock(std::function<TDateTime()> Clock) { FClock = std::move(Clock); }
    TShapeSet& Shapes() const { return *FShapes; }

    int FigureSetCount() const override { return 1; }
    TFigureSet* GetFigureSet(int Index) const override;

    // -- The ESRI triple -------------------------------------------------------------------

    /// Closes the file and reads the triple of FileName (siblings found
    /// ignoring letter case).
    void OpenFromFile(const std::string& FileName);
    /// Closes the file and reads the triple from open streams (Index may be
    /// nullptr; UseIndexFile says how it is used); FileName names the file.
    void ReadFrom(TStream& Main, TStream* Index, TStream& Table, const std::string& FileName);
    /// Writes the figures and records to the triple of FileName, in the
    /// file's type or in ShapeType (figures converted), with a ".cpg" of the
    /// code page and the ".prj" of Projection (under the file's own name
    /// only when none is there). The
    /// files are complete on disk before any old one is replaced; a failure
    /// leaves the old ones.
    /// A name with the extension ".shpx" (any letter case) gets the XML form.
    void SaveCopyTo(const std::string& FileName) override;
    void SaveCopyTo(const std::string& FileName, TShapeType ShapeType);
    /// Writes the three files to open streams, the figures converted to
    /// ShapeType; a code no shape file holds raises
    /// SShapeFileUnsupportedType.
    void WriteTo(TStream& Main, TStream& Index, TStream& Table, TShapeType ShapeType);
    /// SaveCopyTo of the file's own name.
    void Save() override;
    /// Takes FileName (no longer temporary) and saves to it.
    void SaveAsToFile(const std::string& FileName) override;
    /// Saves to FileName in ShapeType and opens the result (the XML form
    /// for ".shpx").
    void SaveAsToFile(const std::string& FileName, TShapeType ShapeType);

    // -- The XML form -----------------------------------------------------------------------

    /// Writes the file as an XML property stream of type ShapeFileStreamType;
    /// the file on disk is replaced only once the new one is complete.
    void SaveToXml(const std::string& FileName);
    /// Closes the file and reads the XML form; the file then belongs to
    /// FileName, so that a save writes the XML form back.
    void LoadFromXml(const std::string& FileName);
    /// The type, bounds, column definitions and figures with their non-empty
    /// values, at the stream's current directory.
    void SaveTo(TPropertyStream& Stream);
    /// Rebuilds the file in memory from the records of an open dataset:
    /// one figure of ShapeType per record whose geometry column (a blob or
    /// binary field) decodes; a column per dataset field of a mapped type
    /// (ShapeFieldOfDataType), else one blank numeric "Id". Records that give
    /// no figure are counted in LastOpenErrorCount; a value that cannot be
    /// set leaves that record's remaining values blank. The dataset checks
    /// raise EShapeError before anything changes; the file is closed only
    /// once they pass.
    void OpenFromDataset(TShapeType ShapeType, TDataSet* Dataset, const std::string& FieldName);
    /// Closes the file and reads them back into a new temporary file: the
    /// type by its key or old key (EShapeError for an empty or unknown one,
    /// SShapeFileUnsupportedType for a type no shape file holds); no
    /// "Attributes" keeps the column "ID"; a figure without its directory
    /// stays empty.
    void LoadFrom(TPropertyStream& Stream);

    // -- The compressed form ----------------------------------------------------------------

    /// Writes the main file and the table as they would be saved, each
    /// after its length (int32 LE), into one zlib stream at the highest
    /// level at Stream's position; a code page that the table's language
    /// byte cannot state (UTF-8) follows as its ".cpg" text after its
    /// length. Nothing is written to disk under the file's name.
    void SaveToStream(TStream& Stream) override;
    /// Reads the compressed form at Stream's position (with or without the
    /// code page's part) into a new temporary file (the files of the file's name, if any, stay
    /// untouched). A damaged or cut stream raises and leaves the file closed.
    void LoadFromStream(TStream& Stream);

    // -- The data-client interfaces -----------------------------------------------------------

    /// The interfaces above, without reference counting (AddRef and Release
    /// answer 0xFFFFFFFF): the file's life is its client's.
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    std::uint32_t AddRef() override { return 0xFFFFFFFFu; }
    std::uint32_t Release() override { return 0xFFFFFFFFu; }
    std::string GetFileName() override { return FFileName; }
    bool GetModified() override { return Modified(); }
    void SetModified(bool Value) override { TFigureBase::SetModified(Value); }
    /// NotifyDataClientChanged of the file.
    void NotifyChanged() override;
    /// SaveClientVariant.
    void SaveClientVariantTo(TPropertyStream& Stream, const std::string& RootPath) override;
    /// LastOpenNotes.
    std::vector<std::string> GetLoadNotes() override { return FLastOpenNotes; }

private:
    friend class TShapeSet;
    friend class TShapeField;
    friend class TShapeFileLoad;

    void InitNewFile(const std::string& FileName, TShapeType ShapeType, bool WithID);
    /// Gives the file a new empty table in a working store: no records, and
    /// the numeric column "ID" when WithID.
    void NewTable(bool WithID);
    /// The ESRI form's reading, in Load: the main file Main, the index
    /// Index (nullptr when there is none; UseIndexFile says how it is used) and the
    /// working copy of the table, Table, taken as the file's (nullptr or
    /// empty: none, the shapes are read with a table of no columns); Cpg is
    /// the text of the ".cpg" beside it ("" without one).
    void ReadTriple(TShapeFileLoad& Load, TStream& Main, TStream* Index,
                    std::unique_ptr<TDbfWorkingStore> Table, const std::string& Cpg);
    /// A new working store holding the whole of Table.
    std::unique_ptr<TDbfWorkingStore> CopyOfTable(TStream& Table);
    /// The XML form's reading from Stream's current directory, in Load.
    void ReadXml(TShapeFileLoad& Load, TPropertyStream& Stream);
    /// After a load of the XML form (FileName and Temporal as for it): where
    /// the texts as the table keeps them would read back in another code page
    /// than the one taken (its columns kept them otherwise than the file
    /// said), the table is read once more from what it holds, so that its
    /// XML form reads back as it is.
    void SettleXmlCodePage(const std::string& FileName, bool Temporal);
    /// Makes LastSaveNotes of the values that lost letters to the code page
    /// (TShapeField::UnheldLetterValues) and writes each to the log.
    void NoteUnheldLetters();
    /// The XML form of the figures converted to ShapeType, with their values.
    void SaveXmlCopyTo(const std::string& FileName, TShapeType ShapeType);
    /// Runs Change with undo recording locked, then empties the history:
    /// for changes of the table's layout and of the whole file, which
    /// earlier records no longer fit.
    void WithoutUndo(const std::function<void()>& Change);
    /// A new empty working store in a temporary file.
    std::unique_ptr<TDbfWorkingStore> NewStore();
    void CheckOpen() const;
    /// The date bytes of a new table.
    void Today(std::uint8_t Date[3]) const;
    /// The first "ATTR<n>" that no column has.
    std::string InventFieldName() const;
    void RemoveTemporaryFiles();
    /// A new temporary main file name (prefix "MEM", extension ".SHP")
    /// that no file has.
    static std::string NewTemporaryName();

    std::unique_ptr<TShapeSet> FShapes;
    TShapeType FShapeType = 0;
    /// The factory and record codec of FShapeType; nullptr before a type.
    const TShapeFileKind* FKind = nullptr;
    std::vector<std::unique_ptr<TShapeField>> FFields;
    std::string FCaption;
    std::string FFileName;
    bool FUseIndexFile = false;
    int FLastOpenErrorCount = 0;
    std::vector<std::string> FLastOpenNotes;
    std::vector<std::string> FLastSaveNotes;
    bool FTemporal = false;
    bool FKeepBackups = true;
    TDbfCodePage FCodePage;
    std::string FProjection;
    int FCurrent = -1;
    std::function<TDateTime()> FClock;
};

} // namespace ovl
