/*
 * Runs one SQL statement or procedure call over a connection that the command refers to but does
 * not own. Setting the text fills the parameter list from it, the caller gives the values, and
 * Execute builds the final text, binds the list and runs it. The type in force when the text is
 * set decides whether it is parsed; changing the type later does not parse it again.
 */
#include "platform/db/AdoCommand.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlErrorText.h"
#include "platform/db/SqlParams.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Format.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ovl {

namespace {

const char* const SNoCommandConnection = "Команде не задано подключение.";
const char* const SCommandType = "Тип команды не поддерживается: %d";

} // namespace

TADOCommand::TADOCommand(TComponent* AOwner) : TComponent(AOwner) {}

TADOCommand::~TADOCommand() = default;

void TADOCommand::SetConnection(TSqlConnection* value)
{
    // The old connection has to forget this command before the pointer changes.
    if (FConnection)
        FConnection->RemoveFreeNotification(this);
    FConnection = value;
    if (FConnection)
        FConnection->FreeNotification(this);
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FConnection)
        FConnection = nullptr;
}

void TADOCommand::SetCommandText(std::string value)
{
    FCommandText = std::move(value);
    if (FCommandType == cmdText || FCommandType == cmdUnknown)
        FParams.ParseSQL(FCommandText, true);
}

int TADOCommand::Execute()
{
    if (!FConnection)
        throw EDatabaseError(SNoCommandConnection);
    std::string text;
    switch (FCommandType) {
    case cmdUnknown:
    case cmdText:
        text = FCommandText;
        break;
    case cmdStoredProc:
        text = ProcedureCallText(FCommandText, FParams, FConnection->Dialect() == sdPostgreSQL);
        break;
    default:
        throw EDatabaseError(Format(SCommandType, int(FCommandType)));
    }
    // EnsureOpen has already seen to the connection, so false tells Qt not to open it.
    QSqlQuery query(QSqlDatabase::database(ToQString(FConnection->EnsureOpen()), false));
    query.setForwardOnly(true);
    if (!query.prepare(ToQString(text)))
        throw SqlFailure(query.lastError());
    BindParams(query, FParams);
    if (!query.exec())
        throw SqlFailure(query.lastError());
    // Output values come from the first row alone; a call that returned no row leaves the
    // parameters as they were.
    if (FCommandType == cmdStoredProc && query.isSelect() && query.next())
        ReadOutputParams(query.record(), FParams);
    return query.numRowsAffected();
}

} // namespace ovl
