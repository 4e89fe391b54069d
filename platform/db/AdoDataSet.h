#pragma once
// Datasets over a TSqlConnection: the rows of a statement held in memory,
// shown through the dataset framework; editable when they come from one table.

#include "platform/dataset/DataSet.h"
// Callers read values straight from FieldByName: the field class must be complete.
#include "platform/dataset/Field.h"
#include "platform/dataset/Parameters.h"
#include "platform/dataset/Params.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace ovl {

class TPgResult;
class TSqlConnection;

/// One value of a fetched row: integers (and Booleans) as int64, floating,
/// currency, date and time values as double (dates as TDateTime), texts as
/// UTF-8, binary values as bytes.
class TFieldValue {
public:
    using TBytes = std::vector<uint8_t>;
    using TData = std::variant<std::monostate, int64_t, double, std::string, TBytes>;

    TFieldValue() = default;
    explicit TFieldValue(TData data) : FData(std::move(data)) {}
    bool IsNull() const { return std::holds_alternative<std::monostate>(FData); }
    const TData& Data() const { return FData; }
    TData& Data() { return FData; }

private:
    TData FData;
};

/// The kind of text a TADODataSet runs.
enum TCommandType : int {
    cmdUnknown,     ///< an SQL statement
    cmdText,        ///< an SQL statement
    cmdTable,       ///< a table name: all its rows, editable
    cmdStoredProc,  ///< a stored procedure (not supported here)
    cmdFile,        ///< a saved recordset (not supported here)
    cmdTableDirect, ///< as cmdTable
};

/// Base of the SQL datasets: runs its statement on open, fetches every row and
/// offers them as records. With an update table (a table dataset) records can
/// be inserted, edited and deleted: each post is one statement with bound
/// parameters, rows found by the table's primary key (or, without one, by all
/// their old values); a new row is read back from the server with what it
/// filled (its identity, its defaults). Failures raise EDatabaseError with the
/// server's text and keep the edit.
class TCustomADODataSet : public TDataSet {
public:
    using TParamValue = TFieldValue::TData;

    /// A dataset of `connection`, which closes it when it closes and which
    /// it loses when the connection is destroyed first.
    explicit TCustomADODataSet(TSqlConnection& connection, TComponent* AOwner = nullptr);
    /// A dataset without a connection yet (SetConnection gives it one).
    explicit TCustomADODataSet(TComponent* AOwner = nullptr);
    ~TCustomADODataSet() override;

    /// Raises EDatabaseError when there is none (or it was destroyed).
    TSqlConnection& Connection() const;
    bool HasConnection() const { return FConnection != nullptr; }
    /// Closes the dataset and moves it to `value` (nullptr: to none).
    void SetConnection(TSqlConnection* value);

    /// Binds a named parameter (":Name" in the text) to a value; NULL by
    /// monostate. Adds the parameter when the list lacks it; kept until
    /// ClearParameters.
    void SetParameter(const std::string& name, TParamValue value);
    void ClearParameters() { FParamStore.Clear(); }
    /// The parameters, bound by name when the statement runs.
    TParams& Params() { return FParamStore; }
    const TParams& Params() const { return FParamStore; }
    /// The same store as the command engines see it.
    TParameters Parameters() { return TParameters(FParamStore); }

    /// Records cannot be changed (a table dataset only).
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    /// Seconds a statement may run on PostgreSQL before the server stops it
    /// (the open then fails); 0 or less: no limit. Other drivers here have
    /// no per-statement limit and ignore it.
    int CommandTimeout() const { return FCommandTimeout; }
    void SetCommandTimeout(int value) { FCommandTimeout = value; }
    /// At most this many rows are fetched on open; 0 or less: all.
    int MaxRecords() const { return FMaxRecords; }
    void SetMaxRecords(int value) { FMaxRecords = value; }
    bool CanModify() const override;
    bool IsSequenced() const override { return !Filtered(); }
    std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode) override;
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const override;
    bool BookmarkValid(const TBookmark& bookmark) override;
    void SetRecNo(int value) override;
    bool GetFieldData(const TField& field, void* buffer, bool nativeFormat = true) override;
    void SetFieldData(TField& field, const void* buffer, bool nativeFormat = true) override;

protected:
    /// The statement that gives the rows.
    virtual std::string SelectText() const = 0;
    /// The table whose rows the records are; empty for a read-only result.
    virtual std::string UpdateTable() const { return {}; }

    /// Runs a statement with the bound parameters within the command
    /// time-out; raises EDatabaseError with the server's text.
    void Execute(QSqlQuery& query, const std::string& text);
    /// The Qt name of the open connection (opening it when closed).
    const std::string& QtConnectionName() const;
    /// Moves to `value` without closing (for a dataset that finds its
    /// connection as it opens).
    void AttachConnection(TSqlConnection* value);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return FCursorOpen; }
    void InternalInitFieldDefs() override;
    void InternalRefresh() override;
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& buffer) override;
    int GetRecordSize() const override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag value) override;
    void GetBookmarkData(TRecordBuffer buffer, void* data) const override;
    void SetBookmarkData(TRecordBuffer buffer, const void* data) override;
    void InternalGotoBookmark(const void* bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalFirst() override { FCurRec = -1; }
    void InternalLast() override { FCurRec = int(FRows.size()); }
    int GetRecordCount() const override { return int(FRows.size()); }
    int GetRecNo() const override;
    void InternalEdit() override;
    void InternalInsert() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;

private:
    struct TRow {
        int64_t Id = 0; ///< the bookmark: stays while rows come and go
        /// The row of the server's result whose texts the values still are
        /// (converted as they are read); -1 once Values holds them.
        int Source = -1;
        /// The row's value of each column, in FValueBlocks; null while the
        /// row still is the server's texts.
        TFieldValue* Values = nullptr;
    };
    struct TRecord;
    struct TColumn;
    class TBlobStream;

    static TRecord* AsRecord(TRecordBuffer buffer) { return reinterpret_cast<TRecord*>(buffer); }
    /// Execute without the time-out.
    void RunStatement(QSqlQuery& query, const std::string& text);
    /// Runs `run` with the command time-out set on the session (PostgreSQL).
    void WithinTimeout(const std::function<void()>& run);
    /// Opens the rows through libpq when the connection is PostgreSQL's and
    /// its driver's connection is free; false (nothing done) otherwise.
    bool OpenThroughLibpq(bool withRows);
    /// Opens the rows through Qt's driver.
    void OpenThroughQt(bool withRows);
    void ReadColumns(const QSqlRecord& record);
    void ReadTableFacts();
    TRecord* RecordOfState() const;
    std::span<const TFieldValue> ValuesOf(const TRecord& record);
    /// The values of row `index`, converted from the server's texts first
    /// when they still are texts.
    std::span<TFieldValue> RowValues(size_t index);
    /// Room for the values of one more row (one per column, all null),
    /// which stays where it is until the dataset closes.
    TFieldValue* NewRowValues();
    /// One value of a record; when the row still is texts, that value
    /// alone converted into `scratch`.
    const TFieldValue& ValueOf(const TRecord& record, size_t column, TFieldValue& scratch);
    /// One value of row `index`, as ValueOf.
    const TFieldValue& RowValue(size_t index, size_t column, TFieldValue& scratch);
    /// The place of the row that `old` (a row's values before the rows were
    /// read anew) was: the same key, else the same values but blobs; among
    /// several, the one nearest `near`. -1 when none.
    int IndexOfSameRow(const std::vector<TFieldValue>& old, int near);
    /// The place of the row with bookmark `id` among FRows; -1 when none.
    int IndexOfId(int64_t id) const;
    /// Forgets the places of the ids (rows came, went or were read anew).
    void ForgetIdPlaces() { FIdPlaces.clear(); }
    int PositionOf(const TBookmark& bookmark) const;
    void StoreBlob(TField& field, std::vector<uint8_t> bytes);
    std::vector<TFieldValue> InsertRow(const std::vector<TFieldValue>& values);
    void UpdateRow(std::span<const TFieldValue> old, const std::vector<TFieldValue>& values);
    void DeleteRow(std::span<const TFieldValue> old);
    /// A parameter of a change statement: ":<Name>" holds the value of a column.
    struct TBind {
        std::string Name;
        size_t Column;
        const TFieldValue* Value;
    };
    std::string QuotedColumn(size_t column) const;
    /// " WHERE ..." finding the row of the old values, adding its parameters.
    std::string WhereClause(std::span<const TFieldValue> old, std::vector<TBind>& binds) const;
    /// Runs a change statement; raises EDatabaseError with the server's text.
    void RunBound(QSqlQuery& query, const std::string& sql, const std::vector<TBind>& binds);
    /// Raises when a change statement found no row.
    void CheckRowFound(const QSqlQuery& query) const;

    TSqlConnection* FConnection = nullptr;
    TParams FParamStore;
    std::vector<TColumn> FColumns;
    std::vector<TRow> FRows;
    /// The values of the rows, each row's side by side, in blocks of many
    /// rows that never move: no allocation per row.
    std::vector<std::unique_ptr<TFieldValue[]>> FValueBlocks;
    /// The rows given out of the last block.
    size_t FValueBlockRows = 0;
    /// The server's result the rows were read from (libpq), whose texts
    /// become values as they are read; null otherwise.
    std::unique_ptr<TPgResult> FPgRows;
    /// Where each id's row stands, made on the first search after FRows
    /// changed: a walk going to bookmarks does not scan the rows each time.
    mutable std::unordered_map<int64_t, int> FIdPlaces;
    int64_t FNextId = 1;
    int FCurRec = -1;
    bool FCursorOpen = false;
    bool FReadOnly = false;
    int FMaxRecords = 0;
    int FCommandTimeout = 0;
};

/// A dataset over a command text: an SQL statement, or a table name with
/// cmdTable (then editable).
class TADODataSet : public TCustomADODataSet {
public:
    using TCustomADODataSet::TCustomADODataSet;
    ~TADODataSet() override;

    const std::string& CommandText() const { return FCommandText; }
    /// Closes the dataset.
    void SetCommandText(std::string value);
    TCommandType CommandType() const { return FCommandType; }
    /// Closes the dataset.
    void SetCommandType(TCommandType value);

protected:
    std::string SelectText() const override;
    std::string UpdateTable() const override;

private:
    std::string FCommandText;
    TCommandType FCommandType = cmdText;
};

} // namespace ovl
