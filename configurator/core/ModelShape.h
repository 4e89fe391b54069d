#pragma once
// Whether the model's tables in a database have the shape the program needs:
// the columns it reads and writes, ids the server gives, and no other column
// the program would have to fill.

#include "platform/rtl/Exception.h"

#include <string>

namespace ovl {

class TADOConnection;

/// The model's tables do not have the shape the program needs; the message
/// says which table and column, and what the tables must be, in Russian. It
/// is the program's own finding, not a server's text.
class EModelShape : public Exception {
public:
    using Exception::Exception;
};

/// Raises EModelShape when a table of the model that exists on `connection`
/// lacks a column the program reads (DictObjectTypes: ID, LogicalName,
/// PhysicalName, ParentTypeID; Attribute: ID, LogicalName, PhysicalName,
/// DataTypeID, IsNullable, ObjectTypeID). With `forWrite`, also when a
/// table's ID is given by no identity or sequence, or another column must be
/// filled (NOT NULL without a default) that the program does not write. A
/// missing table is left to the server's own error; on a server of unknown
/// kind nothing is checked.
void CheckModelShape(TADOConnection& connection, bool forWrite);

} // namespace ovl
