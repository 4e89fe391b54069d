/*
 * Turns a procedure name and its parameter list into a call, whether for rows or for output
 * values. Setting the name refills the list from the server's catalog, and SelectText builds the
 * call from that list, so the list must be right before either use.
 */
#include "platform/db/AdoStoredProc.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/db/SqlCatalog.h"
#include "platform/db/SqlConnection.h"
#include "platform/db/SqlParams.h"
#include "platform/qt/QtString.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ovl {

TADOStoredProc::~TADOStoredProc() = default;

void TADOStoredProc::SetProcedureName(std::string value)
{
    Close();
    FProcedureName = std::move(value);
    Params().Clear();
    try {
        RefreshParameters();
    } catch (const EDatabaseError&) {
        Params().Clear(); // the caller sets them, or calls RefreshParameters to see why
    }
}

void TADOStoredProc::RefreshParameters()
{
    CatalogProcedureParams(QtConnectionName(), FProcedureName, Params());
}

std::string TADOStoredProc::SelectText() const
{
    return ProcedureCallText(FProcedureName, Params(), Connection().Dialect() == sdPostgreSQL);
}

void TADOStoredProc::ExecProc()
{
    Close();
    QSqlQuery query(QSqlDatabase::database(ToQString(QtConnectionName()), false));
    Execute(query, SelectText());
    // One row at most is read; without a row this step leaves the parameters alone.
    if (query.isSelect() && query.next())
        ReadOutputParams(query.record(), Params());
}

} // namespace ovl
