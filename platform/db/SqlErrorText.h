#pragma once
// The text of a driver's error as the user reads it.

#include "platform/dataset/DatabaseError.h"

#include <string>

class QSqlError;

namespace ovl {

/// The server's own text of `error` (else the driver's), on one or more lines
/// without tabs, without the empty "()" that stands for a missing error code;
/// never empty: a failure without any text gets a Russian line saying so.
std::string SqlErrorText(const QSqlError& error);

/// The failure `error` as raised: SqlErrorText's text with the driver's
/// code of the error (PostgreSQL's SQLSTATE, SQL Server's error number).
EDatabaseError SqlFailure(const QSqlError& error);

/// The same tidying for a text already taken from a driver.
std::string TidyServerText(std::string text);

} // namespace ovl
