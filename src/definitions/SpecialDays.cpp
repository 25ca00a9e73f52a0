#include "definitions/SpecialDays.h"
#include "core/DataModule.h"
#include "core/db/SqlHelpers.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

bool fail(QString* error, const QSqlQuery& q)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

bool flag(const QVariant& v) { return v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

}

void SpecialDayRecord::load(qlonglong id, const QString& text, const QDate& day, bool holiday)
{
    m_state = State::Browse;
    m_id = id;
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
    if (m_id != 0)
        m_state = State::Edit;
}

void SpecialDayRecord::cancel() { load(m_id, m_loadedText, m_loadedDay, m_loadedHoliday); }

SpecialDayRecord::PostResult SpecialDayRecord::post(QString* error)
{
    PostResult result = PostResult::Failed;
    qlonglong newId = m_id;
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery q = DMSTOK->newQuery();
        if (m_state == State::Edit) {
            if (!q.prepare(QStringLiteral("SELECT ACIKLAMA, BASLAMA, TATIL FROM B_OzelGunler WHERE ID=:ID")))
                return fail(error, q);
            q.bindValue(QStringLiteral(":ID"), m_id);
            if (!q.exec())
                return fail(error, q);
            if (!q.next()) {
                result = PostResult::Gone;
                return false;
            }
            if (q.value(0).toString() != m_loadedText || DateTimeFromValue(q.value(1)).date() != m_loadedDay
                || flag(q.value(2)) != m_loadedHoliday) {
                result = PostResult::Changed;
                return false;
            }
            q = DMSTOK->newQuery();
            q.prepare(QStringLiteral("UPDATE B_OzelGunler SET ACIKLAMA=:ACIKLAMA, BASLAMA=:BASLAMA, TATIL=:TATIL WHERE ID=:ID"));
            q.bindValue(QStringLiteral(":ID"), m_id);
        } else {
            q.prepare(QStringLiteral("INSERT INTO B_OzelGunler(ACIKLAMA, BASLAMA, TATIL) VALUES (:ACIKLAMA, :BASLAMA, :TATIL)"));
        }
        q.bindValue(QStringLiteral(":ACIKLAMA"), ACIKLAMA.left(20));
        q.bindValue(QStringLiteral(":BASLAMA"), BASLAMA.isValid() ? QVariant(BASLAMA) : QVariant(QMetaType::fromType<QString>()));
        q.bindValue(QStringLiteral(":TATIL"), TATIL ? 1 : 0);
        if (!q.exec())
            return fail(error, q);
        if (m_state == State::Edit && q.numRowsAffected() != 1) {
            result = PostResult::Gone;
            return false;
        }
        if (m_state == State::Insert)
            newId = q.lastInsertId().toLongLong();
        return true;
    });
    if (!ok) {
        if (result == PostResult::Failed && error && error->isEmpty())
            *error = DMSTOK->lastError();
        return result;
    }
    load(newId, ACIKLAMA.left(20), BASLAMA, TATIL);
    return PostResult::Posted;
}

bool SpecialDayRecord::remove(qlonglong id, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!q.prepare(QStringLiteral("DELETE FROM B_OzelGunler WHERE ID=:ID")))
        return fail(error, q);
    q.bindValue(QStringLiteral(":ID"), id);
    return q.exec() || fail(error, q);
}
