/*
 * Runs an INSERT that is already prepared and bound, and reads back the key of the one row it
 * added. When the dialect gives a returning form of the text, that form is prepared on the same
 * connection with the old values, and its result rows give the key. Otherwise the statement runs
 * as it is and the dialect's last-id query follows. Any row count other than one fails through
 * NotOneRowText.
 */
#include "InsertKey.h"
#include "PlainQuery.h"
#include <QSqlError>

QString NotOneRowText(int touched, const QString& sql)
{
    return QStringLiteral("%1 kayıt etkilendi, 1 kayıt bekleniyordu: %2").arg(touched).arg(sql);
}

bool ExecInsertReadingKey(const QSqlDatabase& db, const Dialect& dialect, QSqlQuery& statement, QVariant* key, QString* error)
{
    const QString insert = statement.lastQuery();
    const QString returning = dialect.insertReturningId(insert);
    if (!returning.isEmpty()) {
        // The values move over to the returning form by position.
        PlainQuery ins(db);
        if (!ins.prepare(returning)) {
            *error = ins.lastError().text();
            return false;
        }
        const QVariantList values = statement.boundValues();
        for (int i = 0; i < values.size(); ++i)
            ins.bindValue(i, values.at(i));
        if (!ins.exec()) {
            *error = ins.lastError().text();
            return false;
        }
        int rows = 0;
        // Every row is read so the count is exact; the key ends as the first column of the last
        // row.
        for (; ins.next(); ++rows)
            *key = ins.value(0);
        if (ins.lastError().isValid()) {
            *error = ins.lastError().text();
            return false;
        }
        if (rows != 1) {
            *error = NotOneRowText(rows, insert);
            return false;
        }
        return true;
    }
    if (!statement.exec()) {
        *error = statement.lastError().text();
        return false;
    }
    if (const int rows = statement.numRowsAffected(); rows != 1) {
        *error = NotOneRowText(rows, insert);
        return false;
    }
    PlainQuery id(db);
    if (!id.exec(dialect.lastInsertIdSql()) || !id.next()) {
        *error = id.lastError().text();
        return false;
    }
    *key = id.value(0);
    return true;
}
