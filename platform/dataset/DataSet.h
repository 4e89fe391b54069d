#pragma once
// TDataSet: records shown one at a time through fields, with states, edit
// buffers, calculated and lookup fields, bookmarks and data events. A record
// source derives from it and implements the internal API (record buffers,
// GetRecord, field data, bookmarks, the Internal... operations).

#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/FilterCompiler.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovl {

class TField;
class TDataSource;
class TFilterExpression;
class TStream;

/// What a dataset is doing.
enum TDataSetState : int {
    dsInactive,   ///< closed
    dsBrowse,     ///< open, showing records
    dsEdit,       ///< the active record is being changed
    dsInsert,     ///< a new record is being filled
    dsCalcFields, ///< calculated fields of a buffer are being computed
    dsFilter,     ///< a buffer is being tested by the filter
    dsBlobEdit,   ///< a blob of the active record is being changed
    dsOpening,    ///< being opened
};

/// Events a dataset sends to its data sources and their links. The Info of
/// deFieldChange and deFocusControl is the TField*, of deDataSetScroll the
/// distance moved, of deUpdateState the prior state.
enum TDataEvent : int {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl,
};

/// The raw record memory of a record source; its layout is the source's own.
using TRecordBuffer = uint8_t*;

/// Which record GetRecord fetches.
enum TGetMode : int { gmCurrent, gmNext, gmPrior };
/// What GetRecord found.
enum TGetResult : int { grOK, grBOF, grEOF, grError };
/// Where a buffer's record stands.
enum TBookmarkFlag : int { bfCurrent, bfBOF, bfEOF, bfInserted };

/// Options of Locate (a bit set).
enum TLocateOption : unsigned { loCaseInsensitive = 1u << 0, loPartialKey = 1u << 1 };
using TLocateOptions = unsigned;
/// Mode of a blob stream.
enum TBlobStreamMode : int { bmRead, bmWrite, bmReadWrite };

/// An opaque position of a record, valid while the dataset is open.
using TBookmark = std::vector<uint8_t>;

/// Base of every dataset: a component (an owner frees it). Not copyable.
/// Owns its fields; data sources refer to it and are detached when it goes.
class TDataSet : public TComponent {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

    explicit TDataSet(TComponent* AOwner = nullptr);
    ~TDataSet() override;

    // --- Opening and state -------------------------------------------------

    /// Opens: InternalOpen, fields bound, the first record read, then
    /// AfterOpen. A failure leaves the dataset closed and raises.
    void Open();
    /// Closes; an edit in progress is dropped. Default fields are destroyed.
    void Close();
    bool Active() const { return FState != dsInactive && FState != dsOpening; }
    void SetActive(bool value) { value ? Open() : Close(); }
    TDataSetState State() const { return FState; }
    /// Whether records can be changed at all (false by default).
    virtual bool CanModify() const { return false; }
    /// A record field was written since Edit or Insert.
    bool Modified() const { return FModified; }

    // --- Navigation ----------------------------------------------------------

    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    /// Moves up to `distance` records; answers how far it moved.
    int MoveBy(int distance);
    bool Bof() const { return FBOF; }
    bool Eof() const { return FEOF; }
    /// Number of records, -1 when the source cannot tell.
    int RecordCount() const;
    /// 1-based number of the active record; -1 when unknown.
    int RecNo();
    /// Moves to a record number; the record source decides (nothing by default).
    virtual void SetRecNo(int value);
    /// No record to show.
    bool IsEmpty() const { return !FHasRecord; }
    /// Record numbers are meaningful.
    virtual bool IsSequenced() const { return true; }
    /// Re-reads the records and shows the active one again.
    void Refresh();
    /// Shows the active record again from the source (the record that now
    /// stands there when it is gone).
    void Resync();

    // --- Editing -------------------------------------------------------------

    /// Edits the active record (appends on an empty dataset).
    void Edit();
    /// Inserts a new record before the active one.
    void Insert();
    /// Appends a new record after the last one.
    void Append();
    /// Writes the edited record. A failure keeps the edit and raises.
    void Post();
    /// Drops the edit.
    void Cancel();
    /// Deletes the active record (cancels an insert).
    void Delete();
    /// Posts a modified edit, cancels an unmodified one.
    void CheckBrowseMode();
    /// Makes every field of the edited record NULL.
    void ClearFields();
    /// Tells the data links to write their controls' values into the fields.
    void UpdateRecord();

    // --- Controls ------------------------------------------------------------

    /// Nested: while disabled, data links hear nothing; enabling again sends
    /// one change (and the state when it changed meanwhile).
    void DisableControls();
    void EnableControls();
    /// Ends a DisableControls whose moves the caller has undone (a control
    /// that read records beside the active one): no change is sent, only the
    /// state when it changed meanwhile.
    void EnableControlsUnchanged();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- Fields ----------------------------------------------------------------

    int FieldCount() const { return int(FFields.size()); }
    TField& Fields(int index) const;
    /// The field of a name without regard to case; nullptr when absent.
    TField* FindField(std::string_view name) const;
    /// Raises EDatabaseError "Поле «X» не найдено" when absent.
    TField& FieldByName(std::string_view name) const;
    /// The name of field `index`.
    const std::string& FieldName(int index) const;
    /// Adds a field (made by its class) to the fields; the dataset owns it.
    /// Raises EDatabaseError when the dataset is open or the name is taken.
    TField& AddField(std::unique_ptr<TField> field);
    /// Takes a field out of the list and gives it back to the caller.
    std::unique_ptr<TField> RemoveField(TField& field);
    /// Removes every field; raises EDatabaseError when open.
    void ClearFieldList();
    /// `name`, with "_" appended while a field of that name exists.
    std::string UniqueFieldName(std::string name) const;
    /// Changes whenever the field list does: a field added, removed or
    /// renamed, the default fields made on open or destroyed on close, the
    /// list cleared. A lookup by name kept together with it holds while it
    /// stays the same (moving and editing records leave it alone).
    std::uint64_t FieldListVersion() const { return FFieldListVersion; }
    /// The fields were made from the definitions on open and die on close.
    bool DefaultFields() const { return FDefaultFields; }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    /// The settings of field texts (numbers, dates); invariant by default.
    const TFormatSettings& FormatSettings() const { return FFormatSettings; }
    void SetFormatSettings(const TFormatSettings& value) { FFormatSettings = value; }

    // --- Search ----------------------------------------------------------------

    /// Moves to the first record whose fields (a ";"-list) hold the values (a
    /// variant array for several fields). Without a match the position is
    /// kept and the answer is false.
    virtual bool Locate(const std::string& keyFields, const Variant& keyValues,
                        TLocateOptions options);
    /// The result fields (";"-list; an array for several) of the first record
    /// matching the keys, Null when none matches. The position is kept.
    virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues,
                           const std::string& resultFields);

    // --- Filter ------------------------------------------------------------------

    const std::string& Filter() const { return FFilterText; }
    /// Compiles the text (the options apply) and, when open, binds it to the
    /// fields; a text that does not compile or bind raises EFilterError with
    /// its position and the filter stays as it was. An empty text filters
    /// nothing.
    void SetFilter(const std::string& value) { SetFilterText(value); }
    bool Filtered() const { return FFiltered; }
    /// Going to the first record when open.
    virtual void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    virtual void SetFilterOptions(TFilterOptions value);

    // --- Bookmarks -----------------------------------------------------------------

    /// The position of the active record; empty when there is none.
    TBookmark GetBookmark();
    /// Raises EDatabaseError when the record is gone.
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkAvailable() const;
    /// -1, 0 or 1 by position; an empty bookmark sorts first.
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;
    virtual bool BookmarkValid(const TBookmark& bookmark);

    // --- Blobs ---------------------------------------------------------------------

    /// A stream over the blob of the active record; writing modes require the
    /// edit state and write back when the stream is destroyed. The default is
    /// an empty memory stream.
    virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);
    /// Converts text between the source's character set and ours (UTF-8):
    /// `toOem` from ours to the source's. With no code page the text is
    /// copied. Answers the length of the result in bytes.
    virtual int Translate(const std::string& src, std::string& dst, bool toOem);
    /// The code page of the source's texts: 0 (UTF-8, as ours) or 1251
    /// (Windows-1251); another raises EDatabaseError and keeps the old one.
    int TranslateCodePage() const { return FTranslateCodePage; }
    void SetTranslateCodePage(int value);

    // --- Events --------------------------------------------------------------------

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    // --- Field access (called by TField) -------------------------------------------

    /// Reads a field of the buffer the state makes active into `buffer` in the
    /// native form; nullptr only asks whether there is a value. The base
    /// serves calculated and lookup fields; sources serve their data fields and
    /// pass the others on.
    virtual bool GetFieldData(const TField& field, void* buffer, bool nativeFormat = true);
    /// Writes a field. The base stores calculated and lookup fields; sources
    /// write data fields and send deFieldChange.
    virtual void SetFieldData(TField& field, const void* buffer, bool nativeFormat = true);

    /// Sends an event to the data sources (unless controls are disabled).
    void DataEvent(TDataEvent event, intptr_t info = 0);

protected:
    // --- Internal API for record sources -------------------------------------------

    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    /// Fills FieldDefs(); may be called while closed.
    virtual void InternalInitFieldDefs() = 0;
    /// Makes one default field per definition; fields made from here until
    /// close count as default fields.
    virtual void CreateFields();
    /// Removes every field.
    virtual void DestroyFields();
    /// Binds data fields to their definitions and lays out calculated values.
    virtual void BindFields(bool binding);
    virtual void InternalHandleException() {}
    virtual void InternalRefresh() {}

    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
    /// Bytes of the source's part of a record.
    virtual int GetRecordSize() const = 0;
    /// Makes a buffer an empty new record.
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    /// Fetches the current, next or prior record into buffer and makes it the
    /// cursor's record. A filtered source skips rejected records here.
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;

    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) = 0;
    /// Copies BookmarkSize() bytes of the buffer's bookmark into data.
    virtual void GetBookmarkData(TRecordBuffer buffer, void* data) const = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const void* data) = 0;
    virtual void InternalGotoBookmark(const void* bookmark) = 0;
    /// Makes the buffer's record the cursor's; by default through its bookmark.
    virtual void InternalSetToRecord(TRecordBuffer buffer);
    /// Cursor before the first record / after the last.
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual int GetRecordCount() const { return -1; }
    virtual int GetRecNo() const { return -1; }

    virtual void InternalEdit() {}
    /// The new record is in the active buffer; its flag says insert or append.
    virtual void InternalInsert() {}
    /// Writes the edited record; the base checks required fields.
    virtual void InternalPost();
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    /// Adds a whole record (Append with values); nothing by default.
    virtual void InternalAddRecord(TRecordBuffer buffer, bool append);

    virtual void DoBeforeInsert() { Fire(BeforeInsert); }
    virtual void DoBeforeDelete() { Fire(BeforeDelete); }
    virtual void SetFilterText(const std::string& value);

    /// Bytes of a bookmark; set by the source on open.
    int BookmarkSize() const { return FBookmarkSize; }
    void SetBookmarkSize(int value) { FBookmarkSize = value; }

    /// The buffer of the active record; nullptr when closed.
    TRecordBuffer ActiveBuffer() const;
    /// The buffer whose calculated fields are being computed (dsCalcFields).
    TRecordBuffer CalcBuffer() const { return FCalcBuffer; }
    /// The buffer under the filter test (dsFilter).
    TRecordBuffer FilterBuffer() const { return FFilterBuffer; }
    /// The active record holds a record.
    bool HasRecord() const { return FHasRecord; }

    /// Computes the lookup fields and OnCalcFields for a buffer.
    void CalculateFields(TRecordBuffer buffer);
    /// Called for every record read and edited; by default CalculateFields.
    /// A source that computes its calculated fields itself overrides it.
    virtual void GetCalcFields(TRecordBuffer buffer);
    /// Tests a fetched buffer in the filter state (its calculated fields
    /// computed first): the filter text must accept it, then OnFilterRecord
    /// decides; true without either.
    bool FilterRecord(TRecordBuffer buffer);
    /// Moves the cursor to the active record when it stands elsewhere.
    void UpdateCursorPos();
    /// Forgets where the cursor stands (after a source moved it).
    void CursorPosChanged() { FCursorSynced = false; }
    /// Sets the state for a while; answers the prior one for RestoreState.
    TDataSetState SetTempState(TDataSetState value);
    void RestoreState(TDataSetState value);
    /// Raises EDatabaseError when closed / when not editing / when CanModify
    /// is false.
    void CheckActive() const;
    void CheckEditing() const;
    void CheckCanModify() const;
    /// The checks of writing a data field: the editing state (or the filter
    /// and calculation states) and the field's read-only flag.
    void CheckFieldWrite(const TField& field) const;
    /// Sends deFieldChange for a written data field, unless calculating.
    void FieldWritten(TField& field);
    void SetModified(bool value) { FModified = value; }
    void Fire(const TDataSetNotifyEvent& event)
    {
        if (event)
            event(*this);
    }

private:
    friend class TDataSource;
    friend class TField;
    friend class TFieldDefs;

    struct TSlot {
        TRecordBuffer Buffer = nullptr;
        std::vector<uint8_t> Calc; ///< calculated values: a null flag and the native bytes
    };
    enum TResyncMode { rmNone, rmExact };

    void SetState(TDataSetState value);
    void AllocateSlots();
    void FreeSlots();
    TSlot* SlotOf(TRecordBuffer buffer);
    const TSlot* SlotForCalc() const;
    TGetResult Fetch(TSlot& slot, TGetMode mode);
    void DoResync(TResyncMode mode);
    /// First (last false) or Last.
    void MoveToEnd(bool last);
    void BeginInsertAppend(bool append);
    void CalcLookupValue(TField& field);
    bool RecordMatches(const std::vector<TField*>& fields, const Variant& values,
                       TLocateOptions options);
    std::vector<TField*> FieldList(const std::string& names) const;
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);
    void CloseCursor();
    /// Every change of FFields, and every rename of a field in it, passes here.
    void FieldListChanged() { ++FFieldListVersion; }

    TDataSetState FState = dsInactive;
    bool FBOF = true;
    bool FEOF = true;
    bool FHasRecord = false;
    bool FCursorSynced = false;
    bool FModified = false;
    bool FDefaultFields = false;
    bool FFiltered = false;
    TFilterOptions FFilterOptions = 0;
    std::string FFilterText;
    std::unique_ptr<TFilterExpression> FFilterExpr; ///< compiled FFilterText; bound while open
    int FBookmarkSize = 0;
    int FTranslateCodePage = 0;
    int FCalcSize = 0;
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
    TSlot FActive;
    TSlot FTemp;
    TRecordBuffer FCalcBuffer = nullptr;
    TRecordBuffer FFilterBuffer = nullptr;
    TBookmark FInsertReturn; ///< where Cancel of an insert goes back to
    std::vector<std::unique_ptr<TField>> FFields;
    std::uint64_t FFieldListVersion = 0;
    TFieldDefs FFieldDefs;
    std::vector<TDataSource*> FDataSources;
    TFormatSettings FFormatSettings;
};

} // namespace ovl
