#include "BoundSql.h"
#include "DataModule.h"
#include <QSqlError>
#include <QSqlQuery>

std::optional<QVariant> queryScalar(const BoundSql& statement, QString* error, bool showError)
{
    QSqlQuery q = DMSTOK->newQuery();
    bool ok = q.prepare(statement.sql);
    if (ok) {
        for (auto it = statement.bindings.cbegin(); it != statement.bindings.cend(); ++it)
            q.bindValue(it.key(), it.value());
        ok = q.exec() && q.next();
    }
    if (!ok) {
        const QString text = q.lastError().text();
        if (error)
            *error = text;
        if (showError)
            DMSTOK->ShowDbError(text);
        return std::nullopt;
    }
    return q.value(0);
}
