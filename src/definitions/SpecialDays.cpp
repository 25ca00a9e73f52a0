/*
 * Keeps one row of B_OzelGunler in memory for the special-days window and writes it back to the
 * table. load fills the public editor values and also a private copy that cancel restores. append
 * and edit only switch the state. post writes everything inside one transaction and, in edit mode,
 * first uses LoadedRow to check that the stored row is unchanged. remove deletes a row by ID and
 * works on its own, with no record needed.
 */
#include "definitions/SpecialDays.h"
#include "core/DataModule.h"
#include "core/db/BoundQuery.h"
#include "core/db/SqlHelpers.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Copies the query's last error text only when the caller passed a place for it, and returns false
// so a caller can write return fail(...).
bool fail(QString* error, const QSqlQuery& q)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

}

void SpecialDayRecord::load(qlonglong id, const QString& text, const QDate& day, bool holiday)
{
    m_state = State::Browse;
    m_id = id;
    // The loaded copies are what cancel puts back after the editors changed the public values.
    ACIKLAMA = m_loadedText = text;
    BASLAMA = m_loadedDay = day;
    TATIL = m_loadedHoliday = holiday;
}

void SpecialDayRecord::append()
{
    m_state = State::Insert;
    ACIKLAMA.clear();
    BASLAMA = QDate();
    TATIL = false;
}

void SpecialDayRecord::edit()
{
    // With no stored row (id 0, as after append) there is nothing to edit, so the state is left
    // unchanged.
    if (m_id == 0)
        return;
    m_state = State::Edit;
    // The window has just read the row again; the save compares the stored row with this one. A row
    // gone meanwhile is found by the save's UPDATE.
    m_stored.remember(QStringLiteral("B_OzelGunler"), QStringLiteral("ID"), m_id);
}

void SpecialDayRecord::cancel() { load(m_id, m_loadedText, m_loadedDay, m_loadedHoliday); }

SpecialDayRecord::PostResult SpecialDayRecord::post(QString* error)
{
    // result stays Failed unless a check inside the transaction sets a more specific outcome;
    // newId keeps the current ID for an update.
    PostResult result = PostResult::Failed;
    qlonglong newId = m_id;
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery q = DMSTOK->newQuery();
        // The text is cut to 20 characters before binding. An invalid date binds as a null value,
        // so BASLAMA is stored as NULL.
        QVariantMap values{{QStringLiteral(":ACIKLAMA"), CutToWidth(ACIKLAMA, 20)},
                           {QStringLiteral(":BASLAMA"), BASLAMA.isValid() ? QVariant(BASLAMA) : QVariant(QMetaType::fromType<QString>())},
                           {QStringLiteral(":TATIL"), TATIL ? 1 : 0}};
        QString sql = QStringLiteral("INSERT INTO B_OzelGunler(ACIKLAMA, BASLAMA, TATIL) VALUES (:ACIKLAMA, :BASLAMA, :TATIL)");
        if (m_state == State::Edit) {
            // The stored row is compared before any UPDATE. Returning false from the lambda ends
            // the transaction without writing anything.
            switch (m_stored.check(error)) {
            case LoadedRow::Check::Same:
                break;
            case LoadedRow::Check::Gone:
                result = PostResult::Gone;
                return false;
            case LoadedRow::Check::Changed:
                result = PostResult::Changed;
                return false;
            case LoadedRow::Check::Failed:
                return false;
            }
            sql = QStringLiteral("UPDATE B_OzelGunler SET ACIKLAMA=:ACIKLAMA, BASLAMA=:BASLAMA, TATIL=:TATIL WHERE ID=:ID");
            values.insert(QStringLiteral(":ID"), m_id);
        }
        if (m_state == State::Insert) {
            QVariant key;
            // An insert goes through ExecRecord, which hands back the generated key that becomes
            // the record's new ID.
            if (!DMSTOK->ExecRecord(q, sql, values, &key)) {
                if (error)
                    *error = DMSTOK->lastError();
                return false;
            }
            newId = key.toLongLong();
            return true;
        }
        if (!ExecBound(q, sql, values))
            return fail(error, q);
        // Zero affected rows means the row vanished after the check passed, which is reported as
        // Gone rather than as a failure.
        if (q.numRowsAffected() != 1) {
            result = PostResult::Gone;
            return false;
        }
        return true;
    });
    if (!ok) {
        // Only a plain failure that still has no message takes the data module's last error;
        // Changed and Gone carry their own meaning.
        if (result == PostResult::Failed && error && error->isEmpty())
            *error = DMSTOK->lastError();
        return result;
    }
    // The record goes back to Browse with the values cut the same way they were stored, so a later
    // cancel restores what the table holds.
    load(newId, CutToWidth(ACIKLAMA, 20), BASLAMA, TATIL);
    return PostResult::Posted;
}

bool SpecialDayRecord::remove(qlonglong id, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!q.prepare(QStringLiteral("DELETE FROM B_OzelGunler WHERE ID=:ID")))
        return fail(error, q);
    q.bindValue(QStringLiteral(":ID"), id);
    // exec failing reports through fail. An ID that matches no row deletes nothing and still
    // returns true.
    return q.exec() || fail(error, q);
}
