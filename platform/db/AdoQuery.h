#pragma once
// An SQL statement run on a TSqlConnection: the rows it returns as a dataset,
// or a statement without rows.

#include "platform/db/AdoDataSet.h"

#include <string>
#include <string_view>

namespace ovl {

/// A query bound to one connection (not owned). `Open` fetches the rows of
/// the statement; `ExecSQL` runs one without them. Parameters are written
/// ":Name" in the text and bound with SetParameter.
class TADOQuery : public TCustomADODataSet {
public:
    using TCustomADODataSet::TCustomADODataSet;
    ~TADOQuery() override;

    /// The statement text; lines added with AddSQL are joined by "\r\n".
    /// Changing it closes the dataset and adds its new ":Name" parameters
    /// (input, unknown type, NULL) to the list; the others keep their values.
    const std::string& SQL() const { return FSQL; }
    void SetSQL(std::string text);
    void AddSQL(std::string_view line);
    /// Clears the text and the parameters; closes the dataset.
    void ClearSQL();

    /// Runs a statement without a result set (closing the dataset); answers
    /// the rows affected (-1 unknown). Raises EDatabaseError with the server's
    /// text.
    int ExecSQL();

protected:
    std::string SelectText() const override { return FSQL; }

private:
    std::string FSQL;
};

} // namespace ovl
