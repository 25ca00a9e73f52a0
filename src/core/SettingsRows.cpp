/*
 * Reads and writes the AYAR rows behind the settings grid. Updates and deletes are optimistic:
 * they match a row only while its ID, Bolum, Ayar and Deger still equal the values read, with NULL
 * counted as empty, so zero affected rows means another change happened and is reported as Stale.
 * A post first drops a row without a key, then refuses the admin password key and a duplicate
 * Modul/Bolum/Ayar. The duplicate check and the write run in one RunInTransaction. Each failure
 * sets result before its lambda returns false, so the caller sees why.
 */
#include "SettingsRows.h"
#include "DataModule.h"
#include "db/BoundQuery.h"
#include "db/TurkishText.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char* kStale = "Bu ayar siz düzenlerken başka bir kullanıcı tarafından değiştirildi ya da silindi. Liste yeniden okunacak.";

QString rightTrimmed(QString s)
{
    // Trims only trailing whitespace; a key with leading blanks stays a different key.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// The row as it was read, compared column by column (NULL as empty).
const QString kSameAsStored = QStringLiteral(
    "ID=:ID AND COALESCE(Bolum,'')=:OB AND COALESCE(Ayar,'')=:OA AND COALESCE(Deger,'')=:OD");

QVariantMap storedValues(const SettingRow& s)
{
    return {{QStringLiteral(":ID"), s.id}, {QStringLiteral(":OB"), s.bolum}, {QStringLiteral(":OA"), s.ayar}, {QStringLiteral(":OD"), s.deger}};
}

}

bool IsAdminPasswordKey(const QString& ayar)
{
    // Either way of folding the dotted and dotless i, as the server's collation may do.
    const QString key = rightTrimmed(ayar);
    return key.compare(AdminPasswordKey(), Qt::CaseInsensitive) == 0 || trUpper(key) == trUpper(AdminPasswordKey());
}

QList<SettingRow> LoadSettingRows(TDMSTOK& dm, QString* error)
{
    QList<SettingRow> rows;
    QSqlQuery q = dm.newQuery();
    q.setForwardOnly(true);
    // Rows come back in ID order.
    if (!q.exec(dm.TAyar->sql() + QStringLiteral(" ORDER BY ID"))) {
        *error = q.lastError().text();
        return rows;
    }
    while (q.next())
        rows << SettingRow{q.value(QStringLiteral("ID")), q.value(QStringLiteral("Bolum")).toString(),
                           q.value(QStringLiteral("Modul")).toString(), q.value(QStringLiteral("Ayar")).toString(),
                           q.value(QStringLiteral("Deger")).toString()};
    return rows;
}

void TAyarNewRecord(SettingRow& row) { row.modul = QStringLiteral("VEVOVE"); }

// Only emptiness is checked, so a key of blanks passes.
bool TAyarBeforePost(const SettingRow& row) { return !row.ayar.isEmpty(); }

PostResult PostSettingRow(TDMSTOK& dm, const SettingRow* stored, SettingRow& row, QString* message)
{
    // Checked first, so an empty key never reaches the password or duplicate checks and no message
    // is set.
    if (!TAyarBeforePost(row))
        return PostResult::Dropped;
    if (IsAdminPasswordKey(row.ayar)) {
        *message = QStringLiteral("\"%1\" ayarı bu listeden kaydedilemez.").arg(AdminPasswordKey());
        return PostResult::Refused;
    }
    PostResult result = PostResult::Stored;
    const bool ok = dm.RunInTransaction([&] {
        // A second row of the same key would leave ReadSetting reading either of them.
        QSqlQuery same = dm.newQuery();
        // COALESCE makes a NULL section and an empty one the same section. ID<>:ID stops an update
        // from counting its own row; an insert binds -1 there.
        if (!ExecBound(same, QStringLiteral("SELECT COUNT(*) FROM AYAR WHERE Modul=:M AND COALESCE(Bolum,'')=:B AND Ayar=:A AND ID<>:ID"),
                       {{QStringLiteral(":M"), row.modul},
                        {QStringLiteral(":B"), row.bolum},
                        {QStringLiteral(":A"), row.ayar},
                        {QStringLiteral(":ID"), stored ? stored->id : QVariant(-1)}})
            || !same.next()) {
            *message = same.lastError().text();
            result = PostResult::Refused;
            return false;
        }
        const int others = same.value(0).toInt();
        // Frees the count's result before the write query runs on the same database module.
        same.finish();
        if (others > 0) {
            *message = QStringLiteral("\"%1\" bölümünde \"%2\" ayarı zaten var; aynı ayar ikinci kez kaydedilemez.")
                           .arg(row.bolum, row.ayar);
            result = PostResult::Refused;
            return false;
        }
        QSqlQuery w = dm.newQuery();
        QVariantMap values{{QStringLiteral(":B"), row.bolum}, {QStringLiteral(":M"), row.modul}, {QStringLiteral(":A"), row.ayar},
                           {QStringLiteral(":D"), row.deger}};
        // The old values bind under their own names (:ID, :OB, :OA, :OD), next to the new :B, :M,
        // :A, :D, for the WHERE condition.
        if (stored)
            values.insert(storedValues(*stored));
        const QString sql = stored ? QStringLiteral("UPDATE AYAR SET Bolum=:B, Modul=:M, Ayar=:A, Deger=:D WHERE ") + kSameAsStored
                                   : QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES(:B,:M,:A,:D)");
        QVariant newId;
        // Only an insert asks for the new id.
        if (!dm.ExecRecord(w, sql, values, stored ? nullptr : &newId)) {
            *message = dm.lastError();
            result = PostResult::Refused;
            return false;
        }
        // The statement succeeded but matched nothing, so the row read earlier no longer exists as
        // read.
        if (stored && w.numRowsAffected() == 0) {
            *message = QString::fromUtf8(kStale);
            result = PostResult::Stale;
            return false;
        }
        if (!stored)
            row.id = newId;
        return true;
    });
    // When the lambda succeeded but the transaction still failed, for example at commit, result is
    // still Stored. The failure then takes the module's last error text.
    if (!ok && result == PostResult::Stored) {
        *message = dm.lastError();
        result = PostResult::Refused;
    }
    return result;
}

PostResult DeleteSettingRow(TDMSTOK& dm, const SettingRow& stored, QString* message)
{
    PostResult result = PostResult::Stored;
    const bool ok = dm.RunInTransaction([&] {
        QSqlQuery d = dm.newQuery();
        if (!ExecBound(d, QStringLiteral("DELETE FROM AYAR WHERE ") + kSameAsStored, storedValues(stored))) {
            *message = d.lastError().text();
            result = PostResult::Refused;
            return false;
        }
        // Same stale rule as the update: the delete matched no row as it was read.
        if (d.numRowsAffected() == 0) {
            *message = QString::fromUtf8(kStale);
            result = PostResult::Stale;
            return false;
        }
        return true;
    });
    if (!ok && result == PostResult::Stored) {
        *message = dm.lastError();
        result = PostResult::Refused;
    }
    return result;
}
