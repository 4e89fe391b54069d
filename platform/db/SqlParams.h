#pragma once
// Parameters to and from Qt SQL: the input values bound by name before a
// statement runs, the output values read back from the row it returned.

#include "platform/dataset/Params.h"

#include <string>
#include <utility>
#include <vector>

class QSqlQuery;
class QSqlRecord;
class QVariant;

namespace ovl {

/// The input (and undetermined) parameters of `params` by name, each with
/// the value its data type binds: what BindParams binds.
std::vector<std::pair<std::string, QVariant>> BoundParamValues(const TParams& params);

/// Binds the input (and undetermined) parameters of `params` to ":Name" in
/// the prepared `query`; output and result parameters are not sent.
void BindParams(QSqlQuery& query, const TParams& params);

/// Gives the output, input-output and result parameters the values of the
/// row's columns of the same name; a result parameter that names no column
/// takes the first column.
void ReadOutputParams(const QSqlRecord& row, TParams& params);

} // namespace ovl

namespace ovl {

/// The statement that calls procedure `name` with the input parameters of
/// `params` as ":Name": "SELECT * FROM name(...)" on PostgreSQL (its
/// functions return their output parameters as a row), the ODBC call escape
/// elsewhere.
std::string ProcedureCallText(const std::string& name, const TParams& params, bool postgreSQL);

} // namespace ovl
