/*
 * Keeps a query's text and its parameter list in step: each change of the text closes the dataset
 * first, then rebuilds the list.
 */
#include "platform/db/AdoQuery.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace ovl {

TADOQuery::~TADOQuery() = default;

void TADOQuery::SetSQL(std::string text)
{
    Close();
    FSQL = std::move(text);
    Params().ParseSQL(FSQL, true);
}

void TADOQuery::AddSQL(std::string_view line)
{
    Close();
    if (!FSQL.empty())
        FSQL += "\r\n";
    FSQL += line;
    Params().ParseSQL(FSQL, true);
}

void TADOQuery::ClearSQL()
{
    Close();
    FSQL.clear();
    ClearParameters();
}

int TADOQuery::ExecSQL()
{
    Close();
    // The false keeps Qt from opening a closed connection by itself.
    QSqlQuery query(QSqlDatabase::database(QString::fromStdString(QtConnectionName()), false));
    Execute(query, FSQL);
    return query.numRowsAffected();
}

} // namespace ovl
