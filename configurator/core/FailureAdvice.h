#pragma once
// What a database failure means for the user: the server's text (often in
// English, with a code in parentheses) read into a kind, and a Russian line
// saying what happened and what to do.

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

/// The kind of the failure whose text (server's or data layer's) is `text`.
TFailureKind ClassifyFailure(std::string_view text);

/// What happened and what to do, in Russian, for the failure `text`; empty
/// when there is nothing to add to the server's own text.
std::string FailureAdvice(std::string_view text);

} // namespace ovl
