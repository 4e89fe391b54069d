#pragma once
// What a database failure means for the user: the server's text (often in
// English, with a code in parentheses) read into a kind, and a Russian line
// saying what happened and what to do.

#include <exception>
#include <string>
#include <string_view>

namespace ovl {

/// Kinds of failures the configurator explains.
enum TFailureKind {
    fkOther,          ///< nothing more to say than the server's text
    fkConnectionLost, ///< the server ended or lost the connection
    fkUnreachable,    ///< no server answers at the address
    fkPasswordNeeded, ///< the server asks for a password and none was given
    fkLoginRefused,   ///< user name or password refused
    fkNoDatabase,     ///< the database is not on the server
    fkNoModelTables,  ///< the model's tables are not in the database
    fkTooLong,        ///< a text longer than its column
    fkRuleBroken,     ///< the row breaks a constraint of the database
    fkNoRights,       ///< the login may not do this
    fkBusy,           ///< another program held the model's tables past the wait
};

/// The kind of the failure whose text (server's or data layer's) is `text`
/// and whose code the server gave as `code` (PostgreSQL's SQLSTATE, SQL
/// Server's error number; empty when none). That another program held what
/// the action needed (fkBusy) is told by the code alone: a text quotes names
/// the user typed, which may say anything.
TFailureKind ClassifyFailure(std::string_view text, std::string_view code = {});

/// The kind of a caught failure: its text, and its code when the data layer
/// raised it (EDatabaseError).
TFailureKind ClassifyFailure(const std::exception& failure);

/// The server's code of a caught failure; empty when it has none.
std::string FailureCode(const std::exception& failure);

/// What happened and what to do, in Russian, for the failure `text` with
/// the server's `code`; empty when there is nothing to add to the server's
/// own text.
std::string FailureAdvice(std::string_view text, std::string_view code = {});

} // namespace ovl
