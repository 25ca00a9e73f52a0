/*
 * Runs a one-value statement on the data module's company connection and reports any failure as
 * nullopt.
 */
#include "BoundSql.h"
#include "DataModule.h"
#include "db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>

std::optional<QVariant> queryScalar(const BoundSql& statement, QString* error, bool showError)
{
    QSqlQuery q = DMSTOK->newQuery();
    // A statement that runs but yields no row also fails here, and its error text may then be
    // empty.
    if (!ExecBound(q, statement.sql, statement.bindings) || !q.next()) {
        const QString text = q.lastError().text();
        if (error)
            *error = text;
        if (showError)
            DMSTOK->ShowDbError(text);
        return std::nullopt;
    }
    return q.value(0);
}
