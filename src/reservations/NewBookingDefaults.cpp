/*
 * Builds what the reservation editor offers for a new booking: the next free booking number, the
 * code lists of guest and banquet types, and a map of column values with defaults from the VEVOVE
 * settings section. The number starts from the booking with the highest ID and is stepped on by
 * NextCode in FirstFreeBookingNumber until no booking holds it. SlotHours separately reads a time
 * slot's start and end hours for the editor.
 */
#include "NewBookingDefaults.h"
#include "core/Clock.h"
#include "BookingColumns.h"
#include "core/DataModule.h"
#include "core/db/BoundQuery.h"
#include "core/db/SqlHelpers.h"
#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString Section = QStringLiteral("VEVOVE");

}

QStringList DefinitionCodes(const QString& table)
{
    QStringList items;
    // The codes come back ordered by KODU through the dialect's SqlOrderText.
    DMSTOK->FillListFromTable(items, table, QStringLiteral("KODU"), SqlOrderText(QStringLiteral("KODU")));
    return items;
}

QString NextBookingNumber()
{
    const QString sql = DMSTOK->Conn().dialect().selectFirst(QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC"));
    // A failed query and an empty table, where no row is current, both start the numbering at
    // "0000001".
    if (!DMSTOK->RunSql(sql) || !DMSTOK->q.isValid())
        return QStringLiteral("0000001");
    return FirstFreeBookingNumber(NextCode(DMSTOK->q.value(0).toString()));
}

QString FirstFreeBookingNumber(const QString& from)
{
    // A restored booking comes back with its old number and the highest ID, so the successor of
    // its number may be held already: step on until no booking holds the number.
    QSqlQuery q = DMSTOK->newQuery();
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:FISNO")))
        return from;
    QString number = from;
    // tried ends the loop if NextCode ever returns to a number already tested, so it cannot run
    // forever even when every number it reaches is held.
    QSet<QString> tried;
    while (!tried.contains(number)) {
        tried.insert(number);
        q.bindValue(QStringLiteral(":FISNO"), number);
        // A number that cannot be tested is proposed as it is: the save tests it again.
        if (!q.exec() || !q.next() || q.value(0).toLongLong() == 0)
            break;
        // finish frees the result so that the same prepared query can run again with the next
        // number.
        q.finish();
        number = NextCode(number);
    }
    return number;
}

bool SlotHours(const QString& slot, QString* start, QString* end, QString* error, bool* found)
{
    // The outputs are cleared first, so a missing slot or a failed query leaves them empty.
    start->clear();
    end->clear();
    if (found)
        *found = false;
    QSqlQuery q = DMSTOK->newQuery();
    if (!ExecBound(q, QStringLiteral("SELECT BASSAAT, BITSAAT FROM B_Zaman WHERE KODU=:KODU"), {{QStringLiteral(":KODU"), slot}})) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (q.next()) {
        *start = q.value(0).toString();
        *end = q.value(1).toString();
        if (found)
            *found = true;
    }
    return true;
}

NewBookingProposal ProposeNewBooking()
{
    NewBookingProposal p;
    QVariantMap& v = p.values;
    // A QVariant of type QDate with no value, so the date boxes start empty rather than at some
    // date.
    const QVariant noDate(QMetaType::fromType<QDate>());
    // none and blank differ: the columns given blank start as a single space, and those given none
    // as an empty text.
    const QString none = QStringLiteral("");
    const QString blank = QStringLiteral(" ");

    v.insert(QStringLiteral("FISNO"), NextBookingNumber());
    v.insert(QStringLiteral("ISLEMTARIH"), Clock::today());
    v.insert(QStringLiteral("ID"), none);
    v.insert(QStringLiteral("OPSIYON"), noDate);
    v.insert(QStringLiteral("MKODU"), DMSTOK->ReadSetting(Section, QStringLiteral("CariKodu"), QStringLiteral("1")));
    v.insert(QStringLiteral("BASSAAT"), QStringLiteral("00:00"));
    v.insert(QStringLiteral("BITSAAT"), QStringLiteral("00:00"));
    for (const char* c : {"ADISOYADI", "TEL", "CEPTEL"})
        v.insert(QString::fromLatin1(c), none);

    p.guestTypes = DefinitionCodes(QStringLiteral("B_MisafirTipi"));
    v.insert(QStringLiteral("MTIPI"), DMSTOK->ReadSetting(Section, QStringLiteral("Misafir tipi"), QStringLiteral("MÜNFERİT")));
    p.banquetTypes = DefinitionCodes(QStringLiteral("B_VevoveTipi"));
    v.insert(QStringLiteral("HESAPLA"), DMSTOK->ReadSetting(Section, QStringLiteral("Hesaplama"), QStringLiteral("KISI")));

    // One guest in the first group; the total stays 0 until the first price computation.
    for (const BookingColumn& c : bookingDataColumns())
        if (c.isNumeric())
            v.insert(c.name, c.kind == BookingColumnKind::Integer ? QVariant(0) : QVariant(0.0));
    // Set after the zero loop so that these two override its 0. That loop gives integer columns
    // int 0 and the other numeric columns double 0.0, so each value keeps its column's type.
    v.insert(QStringLiteral("KISI1"), 1);
    v.insert(QStringLiteral("TARIBIKISI"), 1);

    for (const char* c : {"MENU1", "MENU2", "MENU3", "MENU4", "SALONYERLES", "SUSLEME", "EKIPMAN", "HAVAI",
                          "YERVOLKANI1", "YERVOLKANI2", "YERVOLKANI3", "MUZIK", "OZELSART1", "OZELSART2", "EKSUSLEME"})
        v.insert(QString::fromLatin1(c), none);
    for (const char* c : {"ACIKLAMA", "MACIKLAMA1", "MACIKLAMA2", "MACIKLAMA3", "MACIKLAMA4", "EKISIM", "ADRES",
                          "KARTNO", "INDIRIMACIKLAMA", "NIKAHACIKLA", "GELIN", "DAMAT"})
        v.insert(QString::fromLatin1(c), blank);

    // DURUM "R" makes the booking live, which is the state the clash count and the day lists
    // filter on.
    v.insert(QStringLiteral("DURUM"), QStringLiteral("R"));
    v.insert(QStringLiteral("KULLANICI"), DMSTOK->UserLabelForColumn());
    v.insert(QStringLiteral("ONAYLA"), QStringLiteral("HAYIR"));
    v.insert(QStringLiteral("NIKAH"), DMSTOK->ReadSetting(Section, QStringLiteral("Nikah"), QStringLiteral("YOK")));
    v.insert(QStringLiteral("SONKULLANICI"), none);
    v.insert(QStringLiteral("SONTARIH"), noDate);
    return p;
}
