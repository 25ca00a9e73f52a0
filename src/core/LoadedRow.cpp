/*
 * Remembers a row as the text of its compared columns and later re-reads it by key to tell whether
 * it is still the same. readRow runs a prepared SELECT * with the key bound. remember stores the
 * table, key column, key and fingerprint. check and verify read the row again and compare
 * fingerprints. Both fingerprints skip the same ignored columns, so ignore() must come before
 * remember() for the comparison to hold.
 */
#include "LoadedRow.h"
#include "DataModule.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The stored row, or an empty record when it is gone; false on a database error.
bool readRow(const QString& table, const QString& keyColumn, const QVariant& key, QSqlRecord* row, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2=:KEY")
                            .arg(DMSTOK->Conn().dialect().lockedTable(table), keyColumn);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    q.bindValue(QStringLiteral(":KEY"), key);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    *row = q.next() ? q.record() : QSqlRecord();
    return true;
}

}

QStringList LoadedRow::fingerprint(const QSqlRecord& row) const
{
    QStringList r;
    r.reserve(row.count());
    for (int i = 0; i < row.count(); ++i) {
        // Ignored names match regardless of case, so "bakiye" also skips a column named BAKIYE.
        if (m_ignored.contains(row.fieldName(i), Qt::CaseInsensitive))
            continue;
        const QVariant v = row.value(i);
        // NULL and an empty text differ: a change from one to the other is a change.
        r << (v.isNull() ? QStringLiteral("\u0001") : v.toString());
    }
    return r;
}

bool LoadedRow::remember(const QString& table, const QString& keyColumn, const QVariant& key)
{
    QSqlRecord row;
    m_error.clear();
    if (!readRow(table, keyColumn, key, &row, &m_error)) {
        // After a failed read nothing is remembered, so a later verify treats the window as
        // holding a new row and passes.
        clear();
        return false;
    }
    if (row.isEmpty()) {
        clear();
        m_error = StaleRowMessage;
        return false;
    }
    remember(table, keyColumn, key, row);
    return true;
}

void LoadedRow::remember(const QString& table, const QString& keyColumn, const QVariant& key, const QSqlRecord& row)
{
    m_table = table;
    m_keyColumn = keyColumn;
    m_key = key;
    m_values = fingerprint(row);
}

void LoadedRow::clear()
{
    m_table.clear();
    m_keyColumn.clear();
    m_key.clear();
    m_values.clear();
}

bool LoadedRow::verify(QString* error) const { return check(error) == Check::Same; }

LoadedRow::Check LoadedRow::check(QString* error) const
{
    if (!isSet())
        return Check::Same;
    QSqlRecord stored;
    QString e;
    // The database text goes into a local string, so *error is written only when the caller passed
    // one.
    if (!readRow(m_table, m_keyColumn, m_key, &stored, &e)) {
        if (error)
            *error = e;
        return Check::Failed;
    }
    if (verify(stored, error))
        return Check::Same;
    // verify has already set StaleRowMessage. The empty record alone separates a deleted row from
    // a changed one.
    return stored.isEmpty() ? Check::Gone : Check::Changed;
}

bool LoadedRow::verify(const QSqlRecord& stored, QString* error) const
{
    if (!isSet())
        return true;
    // Values compare by position among the kept columns. For example, remembered ["5","Ali"]
    // against stored ["5","Veli"] is stale, and so is a stored row with an extra column.
    if (!stored.isEmpty() && fingerprint(stored) == m_values)
        return true;
    if (error)
        *error = StaleRowMessage;
    return false;
}
