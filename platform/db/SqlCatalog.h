#pragma once
// What a database holds, asked of an open Qt SQL connection: its tables and
// procedures, and the parameters of a procedure. PostgreSQL answers from its
// catalog tables, SQLite from Qt's driver, ODBC through the driver manager's
// catalog calls.

#include "platform/dataset/Params.h"

#include <string>
#include <vector>

namespace ovl {

/// The table (and view) names of the open connection `qtName`, sorted; with
/// `systemTables` the system tables too. Names outside the default schema
/// carry it ("s.t"). Raises EDatabaseError with the driver's text.
std::vector<std::string> CatalogTableNames(const std::string& qtName, bool systemTables);

/// The procedure (and function) names of the open connection, sorted,
/// without repeats; with `systemProcedures` those of the system schemas too.
/// SQLite has none. Raises EDatabaseError with the driver's text.
std::vector<std::string> CatalogProcedureNames(const std::string& qtName, bool systemProcedures);

/// Fills `params` with the parameters of procedure `name` ("s.f" or "f") as
/// the server reports them, in order: name, field type, direction, size. A
/// function without output parameters reports its result first as
/// "RETURN_VALUE". PostgreSQL answers from its catalog, ODBC through the
/// driver manager's procedure columns, SQLite has no procedures; raises
/// EDatabaseError when the procedure is unknown or the server cannot tell.
void CatalogProcedureParams(const std::string& qtName, const std::string& name, TParams& params);

} // namespace ovl
