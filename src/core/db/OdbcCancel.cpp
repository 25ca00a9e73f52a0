/*
 * Cancels a query's running statement through its ODBC handle, only for queries on OdbcSqlDriver;
 * a missing result or null handle gives false.
 */
#include "OdbcCancel.h"
#include "OdbcSqlDriver.h"
#include <QSqlQuery>
#include <QSqlResult>
#include <sql.h>

bool CancelOdbcStatement(const QSqlQuery& q)
{
    if (!qobject_cast<const OdbcSqlDriver*>(q.driver()) || !q.result())
        return false;
    const QVariant h = q.result()->handle();
    SQLHANDLE statement = h.isValid() ? *static_cast<const SQLHANDLE*>(h.constData()) : nullptr;
    return statement && SQL_SUCCEEDED(SQLCancel(statement));
}
