/*
 * Closes a table dataset before its table name changes.
 */
#include "platform/db/AdoTable.h"

namespace ovl {

TADOTable::~TADOTable() = default;

void TADOTable::SetTableName(std::string value)
{
    Close();
    FTableName = std::move(value);
}

} // namespace ovl
