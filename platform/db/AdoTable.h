#pragma once
// A table of a TSqlConnection as an editable dataset.

#include "platform/db/AdoDataSet.h"

#include <string>

namespace ovl {

/// All rows of one table; inserts, edits and deletes go to the server when
/// posted (unless ReadOnly).
class TADOTable : public TCustomADODataSet {
public:
    using TCustomADODataSet::TCustomADODataSet;
    ~TADOTable() override;

    /// The table, as the server names it (may carry a schema: "s.t").
    const std::string& TableName() const { return FTableName; }
    /// Closes the dataset.
    void SetTableName(std::string value);

protected:
    std::string SelectText() const override { return "SELECT * FROM " + FTableName; }
    std::string UpdateTable() const override { return FTableName; }

private:
    std::string FTableName;
};

} // namespace ovl
