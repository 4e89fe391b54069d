#pragma once
// A statement run on a TADOConnection, with the rows it returned read by
// field name without regard to case.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovl {

class TADOConnection;

/// One field value of a fetched row.
class TFieldValue {
public:
    using TBytes = std::vector<uint8_t>;
    using TData = std::variant<std::monostate, int64_t, double, std::string, TBytes>;

    TFieldValue() = default;
    explicit TFieldValue(TData data) : FData(std::move(data)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(FData); }
    /// Text of the value; NULL gives "".
    std::string AsString() const;
    /// Integer value; NULL gives 0; a text that is no integer raises EDatabaseError.
    int64_t AsInteger() const;
    /// Floating value; NULL gives 0.
    double AsFloat() const;
    /// Raw bytes (BLOB), or the UTF-8 bytes of a text.
    TBytes AsBytes() const;
    const TData& Data() const { return FData; }

private:
    TData FData;
};

/// A query bound to one connection (not owned). `Open` fetches all rows of a
/// result set; `ExecSQL` runs a statement without one.
class TADOQuery {
public:
    using TParamValue = TFieldValue::TData;

    explicit TADOQuery(TADOConnection& connection);
    ~TADOQuery();
    TADOQuery(const TADOQuery&) = delete;
    TADOQuery& operator=(const TADOQuery&) = delete;

    TADOConnection& Connection() const { return *FConnection; }

    /// The statement text; lines added with AddSQL are joined by "\r\n".
    const std::string& SQL() const { return FSQL; }
    void SetSQL(std::string text);
    void AddSQL(std::string_view line);
    /// Clears the text and the parameters; closes the result.
    void ClearSQL();

    /// Binds a named parameter (":Name" in the text) to a value; NULL by monostate.
    void SetParameter(const std::string& name, TParamValue value);

    /// Runs the statement and fetches its rows; raises EDatabaseError when it
    /// fails or returns no result set.
    void Open();
    /// Runs a statement without a result set; answers the rows affected (-1 unknown).
    int ExecSQL();
    /// Drops the fetched rows.
    void Close();

    bool Active() const { return FActive; }
    /// No rows were returned.
    bool IsEmpty() const { return FRows.empty(); }
    /// The cursor is past the last row.
    bool Eof() const { return FRow >= FRows.size(); }
    void First() { FRow = 0; }
    void Next();
    size_t RecordCount() const { return FRows.size(); }

    size_t FieldCount() const { return FFieldNames.size(); }
    const std::string& FieldName(size_t index) const { return FFieldNames.at(index); }
    /// Index of a field by name without regard to ASCII case; -1 when absent.
    int FindField(std::string_view name) const;
    /// The field of the current row; raises EDatabaseError when the name is
    /// unknown or there is no current row.
    const TFieldValue& FieldByName(std::string_view name) const;

private:
    void Run(bool wantRows, int* rowsAffected);

    TADOConnection* FConnection;
    std::string FSQL;
    std::vector<std::pair<std::string, TParamValue>> FParams;
    std::vector<std::string> FFieldNames;
    std::vector<std::vector<TFieldValue>> FRows;
    size_t FRow = 0;
    bool FActive = false;
};

} // namespace ovl
