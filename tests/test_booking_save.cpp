/*
 * Tests the booking save path against a fresh catalog in each test. This covers how editor box
 * values become column values, the required-field and time-of-day checks, the hall, slot and date
 * clash tests, SaveBooking's refusals, writes, audit entries and balance recomputes, and the
 * defaults and numbering of a new booking. Values start from booking(), a complete evening booking
 * in hall S1 on a fixed day of the current year, and each test overlays only the fields it
 * changes. Mode 2 saves a new booking, 1 edits the booking named by its ID, and 0 is show mode.
 * The prompter p declared by FRESH_CATALOG answers the dialogs a save raises, in the order
 * scripted by its expect calls.
 */
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "reservations/BookingColumns.h"
#include "reservations/BookingListActions.h"
#include "reservations/CancellationMoves.h"
#include "reservations/BookingSave.h"
#include "reservations/NewBookingDefaults.h"
#include "reservations/Clash.h"
#include "core/TimeOfDay.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Every database test starts from a fresh installation, with the scripted prompter answering.
#define FRESH_CATALOG()                                                                                                \
    TestCatalog cat;                                                                                                   \
    QVERIFY2(cat.ok(), qPrintable(cat.error()));                                                                       \
    ScriptedPrompter p

using Status = BookingSaveResult::Status;
using Refusal = BookingSaveResult::Refusal;

namespace {

// The creator label booking() stores in KULLANICI. editAuditEntry expects this label in the audit
// entry, not the SONKULLANICI of the editing user.
const QString Creator = QStringLiteral("7: KURUCU:");
// The hall's display name, passed beside the DEPARTMAN code. An empty name makes the
// required-field check list Departman.
const QString HallName = QStringLiteral("Büyük Salon");

// A day in the current year, so the year check passes for it and fails for the same day one year
// on.
QDate eventDate() { return QDate(QDate::currentDate().year(), 6, 14); }

// A booking as the editor's boxes hand it over: texts where the boxes hold texts.
QVariantMap booking(const QString& fisno, const QString& hall = QStringLiteral("S1"),
                    const QString& slot = QStringLiteral("AKSAM"), const QDate& date = eventDate())
{
    // Numbers are texts in Turkish format and counts are texts, as the boxes hold them. OPSIYON is
    // an empty text, which stores NULL.
    QVariantMap v;
    v[QStringLiteral("FISNO")] = fisno;
    v[QStringLiteral("TARIH")] = date;
    v[QStringLiteral("ISLEMTARIH")] = QDate::currentDate();
    v[QStringLiteral("OPSIYON")] = QString();
    v[QStringLiteral("MKODU")] = QStringLiteral("C1");
    v[QStringLiteral("BASSAAT")] = QStringLiteral("19:00");
    v[QStringLiteral("BITSAAT")] = QStringLiteral("23:30");
    v[QStringLiteral("ADISOYADI")] = QStringLiteral("Ayşe Yılmaz");
    v[QStringLiteral("ZAMAN")] = slot;
    v[QStringLiteral("DEPARTMAN")] = hall;
    v[QStringLiteral("MTIPI")] = QStringLiteral("MÜNFERİT");
    v[QStringLiteral("TIPI")] = QStringLiteral("DÜĞÜN");
    v[QStringLiteral("HESAPLA")] = QStringLiteral("KISI");
    v[QStringLiteral("DURUM")] = QStringLiteral("Rez");
    v[QStringLiteral("KISI1")] = QStringLiteral("100");
    v[QStringLiteral("KISI")] = QStringLiteral("100");
    v[QStringLiteral("FIYAT1")] = QStringLiteral("250,00");
    v[QStringLiteral("TOP_MENU")] = QStringLiteral("25.000,00");
    v[QStringLiteral("TOPLAM")] = QStringLiteral("25.000,00");
    v[QStringLiteral("KULLANICI")] = Creator;
    v[QStringLiteral("ONAYLA")] = QStringLiteral("HAYIR");
    v[QStringLiteral("NIKAH")] = QStringLiteral("YOK");
    v[QStringLiteral("SONKULLANICI")] = QStringLiteral("1: YÖNETİCİ:");
    v[QStringLiteral("SONTARIH")] = QDate::currentDate();
    return v;
}

// Wraps SaveBooking with the hall name and mode. show is handed on for when a clash list is to be
// shown.
BookingSaveResult save(const QVariantMap& values, int mode, const QString& hallName = HallName,
                       const ShowClashList& show = {})
{
    return SaveBooking(BookingSaveRequest{values, hallName, mode}, show);
}

// Saves a new booking and gives its ID (0 when the save failed).
qlonglong saveNew(const QVariantMap& values)
{
    const BookingSaveResult r = save(values, 2);
    // Mode 2 is a new booking. The new row's ID comes back in the result's values, and anything
    // but Saved gives 0.
    return r.status == Status::Saved ? r.values.value(QStringLiteral("ID")).toLongLong() : 0;
}

// Replaces the setting, also one that an earlier read created with its default.
bool setSetting(TestCatalog& cat, const QString& key, const QString& value)
{
    QSqlQuery q(cat.Conn().db());
    // The delete matches the key in any section. Only one row per key is left, however the earlier
    // one was created.
    q.prepare(QStringLiteral("DELETE FROM AYAR WHERE Ayar=:A"));
    q.bindValue(QStringLiteral(":A"), key);
    if (!q.exec())
        return false;
    q.prepare(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('VEVOVE','VEVOVE',:A,:D)"));
    q.bindValue(QStringLiteral(":A"), key);
    q.bindValue(QStringLiteral(":D"), value);
    return q.exec();
}

QSqlRecord storedRow(TestCatalog& cat, qlonglong id)
{
    QSqlQuery q(cat.Conn().db());
    q.prepare(QStringLiteral("SELECT * FROM B_Rez WHERE ID=:ID"));
    q.bindValue(QStringLiteral(":ID"), id);
    // An unknown ID gives an empty record, which callers check with isEmpty.
    if (!q.exec() || !q.next())
        return {};
    return q.record();
}

bool addVoucher(TestCatalog& cat, const QString& customer, const QString& gc, double amount, qlonglong booking)
{
    QSqlQuery q(cat.Conn().db());
    // A lira voucher: its amount in the column of its kind and as the customer's total.
    q.prepare(QStringLiteral("INSERT INTO B_Kasa(KODU,GC,C_T_TL,%1,OZELNO) VALUES(:K,:G,:A,:A2,:O)")
                  .arg(gc == QLatin1String("T") ? QStringLiteral("TAHSIL_TL") : QStringLiteral("ODE_TL")));
    q.bindValue(QStringLiteral(":K"), customer);
    q.bindValue(QStringLiteral(":G"), gc);
    q.bindValue(QStringLiteral(":A"), amount);
    q.bindValue(QStringLiteral(":A2"), amount);
    q.bindValue(QStringLiteral(":O"), booking);
    return q.exec();
}

// A distinct value for every column, so that a column written into the wrong place shows.
QVariantMap everyColumnFilled(int salt)
{
    QVariantMap v;
    // i starts at salt, so round 0 and round 1 (salt 100) get different values in every column.
    int i = salt;
    for (const BookingColumn& c : bookingDataColumns()) {
        ++i;
        switch (c.kind) {
        case BookingColumnKind::Date:
        case BookingColumnKind::NullableDate:
            // Month 1 to 12 and day 1 to 28 come from i, so the date is valid for any i.
            v[c.name] = QDate(QDate::currentDate().year(), 1 + i % 12, 1 + i % 28);
            break;
        case BookingColumnKind::Integer:
            v[c.name] = QString::number(i);
            break;
        case BookingColumnKind::Decimal:
            v[c.name] = QStringLiteral("%1,25").arg(i);
            break;
        case BookingColumnKind::Time:
            // Hours run modulo 24 and are zero-padded, so every value is a valid "HH:30".
            v[c.name] = QStringLiteral("%1:30").arg(i % 24, 2, 10, QLatin1Char('0'));
            break;
        case BookingColumnKind::Flag:
            // Flag columns take Rez in round 0 and İptal in round 1. The stored form is R or I.
            v[c.name] = salt ? QStringLiteral("İptal") : QStringLiteral("Rez");
            break;
        default:
            // Text columns start with ş to check non-ASCII storage. They are cut to the column's
            // width, or to 200 when it has none.
            v[c.name] = (QStringLiteral("ş%1").arg(i) + c.name).left(c.width ? c.width : 200);
        }
    }
    return v;
}

}

// Each test builds its own catalog through FRESH_CATALOG. The groups follow the path of a save:
// converting box values, checking clashes, writing, and proposing a new booking.
class TestBookingSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // values from the editor's boxes
    void columnValues_data();
    void columnValues();
    void requiredFieldsMessage_data();
    void requiredFieldsMessage();
    void timesOfDay_data();
    void timesOfDay();

    // clash tests
    void clashCount_data();
    void clashCount();
    void saveTimeClashOffersTheList();
    void unreadableSettingRefusesTheSave();
    void liveClashWarning();

    // the save
    void saveChecks_data();
    void saveChecks();
    void everyColumnIsWrittenAndReadBack();
    void emptyDatesStoreNull();
    void hoursStoredAsTimes();
    void editAuditEntry_data();
    void editAuditEntry();
    void receivedAmountAndBalances_data();
    void receivedAmountAndBalances();
    void failedWriteRollsBack_data();
    void failedWriteRollsBack();
    void customerChangeCancellationAndRestore_data();
    void customerChangeCancellationAndRestore();
    void editOfDeletedBookingFails_data();
    void editOfDeletedBookingFails();

    // new booking
    void newBookingDefaults();
    void newBookingNumberFollowsHighestId();
    void newBookingTakesStoredSettings();
};

// ---------------------------------------------------------------- values

void TestBookingSave::columnValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("stored");

    // Counts take Turkish thousands dots, and an empty text stores 0. Letters, or a decimal comma
    // as in the next row, make the value unreadable.
    QTest::newRow("count grouped") << "KISI1" << QVariant(QStringLiteral("1.200")) << true << QVariant(1200);
    QTest::newRow("count empty is 0") << "KISI2" << QVariant(QString()) << true << QVariant(0);
    QTest::newRow("count with letters") << "KISI3" << QVariant(QStringLiteral("yüz")) << false << QVariant(0);
    QTest::newRow("count with decimals") << "TARIBIKISI" << QVariant(QStringLiteral("2,5")) << false << QVariant(0);
    QTest::newRow("count as number") << "INDIRIMYUZDE" << QVariant(10) << true << QVariant(10);
    QTest::newRow("amount turkish") << "FIYAT1" << QVariant(QStringLiteral("1.234,5")) << true << QVariant(1234.5);
    QTest::newRow("amount empty is 0") << "TOPLAM" << QVariant(QStringLiteral("")) << true << QVariant(0.0);
    QTest::newRow("amount letters") << "EKUCRET" << QVariant(QStringLiteral("abc")) << false << QVariant(0.0);
    QTest::newRow("amount as number") << "SALONUCRET" << QVariant(99.5) << true << QVariant(99.5);
    // Dates are read both as dd.MM.yyyy and as ISO text.
    QTest::newRow("date text") << "TARIH" << QVariant(QStringLiteral("05.03.2025")) << true
                               << QVariant(QDate(2025, 3, 5));
    QTest::newRow("date iso text") << "ISLEMTARIH" << QVariant(QStringLiteral("2025-03-05")) << true
                                   << QVariant(QDate(2025, 3, 5));
    // 31 February is unreadable and gives a null date.
    QTest::newRow("date nonsense") << "OPSIYON" << QVariant(QStringLiteral("31.02.2025")) << false
                                   << QVariant(QMetaType::fromType<QDate>());
    // DURUM stores R only for the text Rez. Any other text, not just İptal, stores I.
    QTest::newRow("status Rez") << "DURUM" << QVariant(QStringLiteral("Rez")) << true << QVariant(QStringLiteral("R"));
    QTest::newRow("status İptal") << "DURUM" << QVariant(QStringLiteral("İptal")) << true << QVariant(QStringLiteral("I"));
    QTest::newRow("status other") << "DURUM" << QVariant(QStringLiteral("X")) << true << QVariant(QStringLiteral("I"));
    // AYIR is stored as DUGUN whatever the input.
    QTest::newRow("marker always DUGUN") << "AYIR" << QVariant(QStringLiteral("X")) << true
                                         << QVariant(QStringLiteral("DUGUN"));
    // A single blank is kept as it is, not trimmed away.
    QTest::newRow("text kept with blank") << "GELIN" << QVariant(QStringLiteral(" ")) << true
                                          << QVariant(QStringLiteral(" "));
}

void TestBookingSave::columnValues()
{
    QFETCH(QString, column);
    QFETCH(QVariant, input);
    QFETCH(bool, ok);
    QFETCH(QVariant, stored);
    const BookingColumn* c = findBookingColumn(column);
    QVERIFY(c);
    bool good = true;
    const QVariant v = bookingColumnValue(*c, input, &good);
    QCOMPARE(good, ok);
    // Null-ness is compared first, and values only when one is expected, so a null result of any
    // variant type matches a null expectation.
    QCOMPARE(v.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(v, stored);
}

void TestBookingSave::requiredFieldsMessage_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("hallName");
    QTest::addColumn<QString>("message");

    const QString head = QStringLiteral("Zorunlu alanlar boş bırakılamaz. Lütfen ");
    const QString tail = QStringLiteral(" bilgisini kontrol edin.");
    QTest::newRow("all filled") << QVariantMap() << HallName << QString();
    // A blank counts as filled, so no message is given.
    QTest::newRow("a blank counts as filled") << QVariantMap{{"ADISOYADI", " "}, {"MKODU", " "}} << HallName << QString();
    // All missing: the names come in a fixed order, with Departman last because the empty hall
    // name counts as a missing hall.
    QTest::newRow("all missing, in order")
        << QVariantMap{{"TARIH", QDate()}, {"ISLEMTARIH", QString()}, {"ADISOYADI", ""}, {"MKODU", QVariant()},
                       {"ZAMAN", ""}}
        << QString()
        << head + QStringLiteral("RezerIslvasyon tarihi, İşlem (sözleşme) tarihi, Adı Soyadı, Müşteri kodu, Zaman, Departman") + tail;
    QTest::newRow("one missing") << QVariantMap{{"MKODU", ""}} << HallName << head + QStringLiteral("Müşteri kodu") + tail;
    // The two type boxes are named before the hall.
    QTest::newRow("type boxes empty, before the hall")
        << QVariantMap{{"MTIPI", ""}, {"TIPI", QVariant()}} << QString()
        << head + QStringLiteral("Misafir Tipi, Vevove Tipi, Departman") + tail;
    QTest::newRow("hall name empty") << QVariantMap() << QString() << head + QStringLiteral("Departman") + tail;
    // A hall name with an empty DEPARTMAN code still reports Departman.
    QTest::newRow("hall name without its code") << QVariantMap{{"DEPARTMAN", ""}} << HallName
                                                << head + QStringLiteral("Departman") + tail;
}

void TestBookingSave::requiredFieldsMessage()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QString, hallName);
    QFETCH(QString, message);
    QVariantMap v = booking(QStringLiteral("0000001"));
    v.insert(changes);
    // The global scope operator reaches the free function, which the slot's own name would
    // otherwise hide.
    QCOMPARE(::requiredFieldsMessage(v, hallName), message);
}

void TestBookingSave::timesOfDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("time");   // "HH:MM"; empty: no time
    QTest::newRow("colon") << "19:30" << "19:30";
    // Colon, point, three or four bare digits, an hour alone, and a time with seconds (dropped)
    // are all accepted. Blanks around the text are trimmed.
    QTest::newRow("point") << "19.30" << "19:30";
    QTest::newRow("four digits") << "1930" << "19:30";
    // With three digits the first one is the hour, so 930 is 09:30.
    QTest::newRow("three digits") << "930" << "09:30";
    QTest::newRow("hour alone") << "7" << "07:00";
    QTest::newRow("seconds") << "19:30:00" << "19:30";
    QTest::newRow("blanks around") << " 19:30 " << "19:30";
    QTest::newRow("last minute") << "23:59" << "23:59";
    // Hour 24, minute 60, a one-digit minute, five digits, a word and empty text are all refused.
    QTest::newRow("no such hour") << "24:00" << "";
    QTest::newRow("no such minute") << "19:60" << "";
    QTest::newRow("one digit of minutes") << "19:5" << "";
    QTest::newRow("five digits") << "19300" << "";
    QTest::newRow("a word") << "akşam" << "";
    QTest::newRow("empty") << "" << "";
}

void TestBookingSave::timesOfDay()
{
    QFETCH(QString, text);
    QFETCH(QString, time);
    // Compared through timeOfDayText, so a refused text shows as an empty string.
    QCOMPARE(timeOfDayText(parseTimeOfDay(text)), time);
}

// ---------------------------------------------------------------- clash tests

void TestBookingSave::clashCount_data()
{
    QTest::addColumn<QString>("storedStatus");
    QTest::addColumn<QString>("slot");       // slot of both bookings
    QTest::addColumn<bool>("ownId");         // the probe is the stored booking itself
    QTest::addColumn<QString>("probeHall");
    QTest::addColumn<QString>("probeSlot");
    QTest::addColumn<int>("probeDayShift");
    QTest::addColumn<int>("count");

    QTest::newRow("another booking clashes") << "Rez" << "AKSAM" << false << "S1" << "AKSAM" << 0 << 1;
    QTest::newRow("own booking left out") << "Rez" << "AKSAM" << true << "S1" << "AKSAM" << 0 << 0;
    // A cancelled booking in the same hall, slot and date does not clash.
    QTest::newRow("cancelled in place not counted") << "İptal" << "AKSAM" << false << "S1" << "AKSAM" << 0 << 0;
    QTest::newRow("other hall") << "Rez" << "AKSAM" << false << "S2" << "AKSAM" << 0 << 0;
    QTest::newRow("other slot") << "Rez" << "AKSAM" << false << "S1" << "OGLE" << 0 << 0;
    QTest::newRow("other date") << "Rez" << "AKSAM" << false << "S1" << "AKSAM" << 1 << 0;
    // The quote is matched as part of the value, not as SQL.
    QTest::newRow("quote in the slot is a value") << "Rez" << "GECE'YARISI" << false << "S1" << "GECE'YARISI" << 0 << 1;
}

void TestBookingSave::clashCount()
{
    QFETCH(QString, storedStatus);
    QFETCH(QString, slot);
    QFETCH(bool, ownId);
    QFETCH(QString, probeHall);
    QFETCH(QString, probeSlot);
    QFETCH(int, probeDayShift);
    QFETCH(int, count);

    FRESH_CATALOG();
    QVariantMap v = booking(QStringLiteral("0000001"), QStringLiteral("S1"), slot);
    v[QStringLiteral("DURUM")] = storedStatus;
    const qlonglong id = saveNew(v);
    QVERIFY(id > 0);

    // With no ID the probe counts every booking in the place. The stored booking's own ID leaves
    // that booking out.
    const ClashKey key{ownId ? QString::number(id) : QString(), probeHall, probeSlot, eventDate().addDays(probeDayShift)};
    const auto n = ::clashCount(key);
    QVERIFY(n.has_value());
    QCOMPARE(*n, count);
    // The save-time test agrees; a clash asks whether to see the list (answered no here).
    if (count > 0)
        p.expectChoice(2, QStringLiteral("Önceden yapılan Rezervasyon bulunmakta."));
    // Bosmukaydet returns true when it found a clash. No list function is passed here.
    QCOMPARE(Bosmukaydet(key, 2, {}), count > 0);
    VERIFY_PROMPTER(p);
}

void TestBookingSave::saveTimeClashOffersTheList()
{
    FRESH_CATALOG();
    const qlonglong first = saveNew(booking(QStringLiteral("0000001")));
    const qlonglong second = saveNew(booking(QStringLiteral("0000002")));
    QVERIFY(first > 0 && second > 0);

    QString caption;
    QList<qlonglong> listed;
    // Runs the bound SQL handed to the list, with its bindings, and collects the IDs it returns
    // along with the caption.
    auto show = [&](const BoundSql& s, const QString& c) {
        caption = c;
        QSqlQuery q(cat.Conn().db());
        QVERIFY(q.prepare(s.sql));
        for (auto it = s.bindings.cbegin(); it != s.bindings.cend(); ++it)
            q.bindValue(it.key(), it.value());
        QVERIFY2(q.exec(), qPrintable(s.sql));
        while (q.next())
            listed << q.value(QStringLiteral("ID")).toLongLong();
    };
    // The probe carries the second booking's ID, so only the first one clashes with it.
    const ClashKey key{QString::number(second), QStringLiteral("S1"), QStringLiteral("AKSAM"), eventDate()};

    // Outside edit and new mode nothing is asked.
    QVERIFY(!Bosmukaydet(key, 0, show));
    // Without a hall code nothing is counted.
    QVERIFY(!Bosmukaydet(ClashKey{QString(), QString(), QStringLiteral("AKSAM"), eventDate()}, 2, show));

    // Answer 1 to the clash question is the one that shows the list.
    p.expectChoice(1, saveClashQuestion());
    QVERIFY(Bosmukaydet(key, 1, show));
    VERIFY_PROMPTER(p);
    QCOMPARE(caption, QStringLiteral("Rezervasyon Var"));
    // The list shows the clashing booking and the edited one itself.
    std::sort(listed.begin(), listed.end());
    QCOMPARE(listed, (QList<qlonglong>{first, second}));
}

void TestBookingSave::unreadableSettingRefusesTheSave()
{
    FRESH_CATALOG();
    // With the setting on, the save must read AYAR to learn whether a clash blocks it.
    QVERIFY(setSetting(cat, QStringLiteral("Cakisma Varsa Kaydetme"), QStringLiteral("1")));
    QVERIFY(saveNew(booking(QStringLiteral("0000001"))) > 0);
    // The settings table cannot be read: the save is refused with the database's message, not
    // stored as if the clash test were off.
    QVERIFY(cat.exec(QStringLiteral("ALTER TABLE AYAR RENAME TO AYAR_YEDEK")));
    p.expectMessage(QStringLiteral("AYAR"));
    const BookingSaveResult r = save(booking(QStringLiteral("0000002")), 2);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.status, Status::DatabaseError);
    // Only the first booking is stored. The refused one wrote nothing.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt(), 1);
}

void TestBookingSave::liveClashWarning()
{
    FRESH_CATALOG();
    QVERIFY(saveNew(booking(QStringLiteral("0000001"))) > 0);

    QStringList captions;
    auto show = [&](const BoundSql&, const QString& c) { captions << c; };
    const ClashKey key{QString(), QStringLiteral("S1"), QStringLiteral("AKSAM"), eventDate()};

    SalonBosmu(key, 0, show);                                   // show mode
    SalonBosmu(ClashKey{QString(), QStringLiteral("S1"), QStringLiteral("AKSAM"), QDate()}, 2, show); // no date
    // Neither call in show mode nor the call with no date asked anything.
    QVERIFY(p.seen().isEmpty());

    // The first warning is declined and the second accepted. Only the accepted one reaches the
    // list function.
    p.expectYesNo(false).expectYesNo(true);
    SalonBosmu(key, 2, show);
    SalonBosmu(key, 1, show);
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().at(0).text, QStringLiteral("Uyarı !Seçilen tarih saat ve departman a yapılan rezervasyon var."));
    // The text and caption are checked as given, the caption with its leading blank.
    QCOMPARE(p.seen().at(0).caption, QStringLiteral(" Kayıdı görüntülemek ister misiniz?"));
    QCOMPARE(captions, QStringList{QStringLiteral("Onaysız Rezervasyon Var")});
}

// ---------------------------------------------------------------- the save

// Each check of the save, against one stored booking "0000001" in hall S1, evening, on the event date.
void TestBookingSave::saveChecks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("settings");   // "key=value" rows of AYAR
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("warning");         // the warning shown, empty for none
    QTest::addColumn<int>("choice");              // answer to the clash question, 0 when none is asked

    // saved and refused stand for Status values, and none for the Refusal of a save that was not
    // refused.
    const int saved = int(Status::Saved), refused = int(Status::Refused), none = int(Refusal::None);
    const QDate nextYear = eventDate().addYears(1);

    QTest::newRow("show mode saves nothing") << 0 << QVariantMap() << QStringList() << int(Status::NotEditing)
                                             << none << QString() << 0;
    QTest::newRow("missing fields") << 2 << QVariantMap{{"ADISOYADI", ""}, {"ZAMAN", ""}} << QStringList() << refused
                                    << int(Refusal::RequiredFields)
                                    << "Zorunlu alanlar boş bırakılamaz. Lütfen Adı Soyadı, Zaman bilgisini kontrol edin."
                                    << 0;
    // An hour past 23 and an empty end time are both reported, by their display names.
    QTest::newRow("hours that are no time") << 2 << QVariantMap{{"BASSAAT", "25:00"}, {"BITSAAT", ""}} << QStringList()
                                            << refused << int(Refusal::InvalidHours)
                                            << "Bu alanlara geçerli bir saat girin (SS:DD): Başlama Saati, Bitiş Saati" << 0;
    // An unreadable amount is named by its column name, FIYAT1, not by a display name.
    QTest::newRow("unreadable amount") << 2 << QVariantMap{{"FIYAT1", "abc"}} << QStringList() << refused
                                       << int(Refusal::InvalidValues)
                                       << "Bu alanlara geçerli bir sayı veya tarih girin: FIYAT1" << 0;
    // 2e17 has more digits than the column takes. The message shows the amount in Turkish format.
    QTest::newRow("total past its column") << 2 << QVariantMap{{"TOPLAM", 2e17}} << QStringList() << refused
                                           << int(Refusal::AmountPastColumn)
                                           << "Kaydedilemedi: bu tutarlar sütunlarına sığmıyor (en çok 14 basamaklı bir tutar "
                                              "girilebilir): TOPLAM 200.000.000.000.000.000,00. Kişi sayılarını, fiyatları ve "
                                              "ücretleri denetleyin."
                                           << 0;
    // 0000001 belongs to the stored booking, so a new booking with that number is refused.
    QTest::newRow("number in use") << 2 << QVariantMap{{"FISNO", "0000001"}} << QStringList() << refused
                                   << int(Refusal::NumberInUse) << numberInUseMessage() << 0;
    // An edit of ID 1 may keep its own number.
    QTest::newRow("edit keeps its own number") << 1 << QVariantMap{{"FISNO", "0000001"}, {"ID", 1}} << QStringList()
                                               << saved << none << QString() << 0;
    // Same hall, slot and date as the stored booking, but without the setting the clash is saved.
    QTest::newRow("clash saved without the setting") << 2 << QVariantMap() << QStringList() << saved << none
                                                     << QString() << 0;
    // Under the setting the clash question is asked. Answer 2 refuses the save without any
    // warning.
    QTest::newRow("clash blocks under the setting, answer no")
        << 2 << QVariantMap() << QStringList{"Cakisma Varsa Kaydetme=1"} << refused << int(Refusal::Clash) << QString()
        << 2;
    QTest::newRow("setting on, no clash") << 2 << QVariantMap{{"ZAMAN", "OGLE"}} << QStringList{"Cakisma Varsa Kaydetme=1"}
                                          << saved << none << QString() << 0;
    // The key name ends in a blank. Under it, a date in next year is refused. The slot is moved so
    // that no clash comes first.
    QTest::newRow("foreign year under the setting")
        << 2 << QVariantMap{{"TARIH", nextYear}, {"ZAMAN", "OGLE"}} << QStringList{"Yıl Yontrol Et =1"} << refused
        << int(Refusal::ForeignYear) << "Çalışma yılı farklı kayıt yapılamaz." << 0;
    // Without the trailing blank the key is another one and the year check stays off. The date
    // alone already avoids the clash.
    QTest::newRow("year key without the blank is another key")
        << 2 << QVariantMap{{"TARIH", nextYear}} << QStringList{"Yıl Yontrol Et=1"} << saved << none << QString() << 0;
}

void TestBookingSave::saveChecks()
{
    QFETCH(int, mode);
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, settings);
    QFETCH(int, status);
    QFETCH(int, refusal);
    QFETCH(QString, warning);
    QFETCH(int, choice);

    FRESH_CATALOG();
    // The catalog is fresh, so the stored booking gets ID 1.
    QCOMPARE(saveNew(booking(QStringLiteral("0000001"))), 1);
    for (const QString& s : settings)
        QVERIFY(setSetting(cat, s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1)));

    QVariantMap v = booking(QStringLiteral("0000002"));
    v.insert(changes);
    if (!warning.isEmpty())
        p.expectWarning(warning);
    if (choice)
        p.expectChoice(choice, saveClashQuestion());
    const BookingSaveResult r = save(v, mode);
    VERIFY_PROMPTER(p);
    if (!warning.isEmpty())
        QCOMPARE(p.seen().first().text, warning);
    QCOMPARE(int(r.status), status);
    QCOMPARE(int(r.refusal), refusal);
    if (!warning.isEmpty())
        QCOMPARE(r.message, warning);
    if (r.refusal == Refusal::NumberInUse)
        QCOMPARE(r.focusControl, QStringLiteral("TXTFISNO"));
    // Nothing is written by a refusal, and the received amount is left alone.
    const int rows = cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt();
    // A saved new booking adds a second row. A saved edit of ID 1 or any refusal leaves one.
    QCOMPARE(rows, status == int(Status::Saved) && mode == 2 ? 2 : 1);
    if (status != int(Status::Saved))
        QVERIFY(!r.amountsComputed);
    QVERIFY(!cat.Conn().inTransaction());
}

void TestBookingSave::everyColumnIsWrittenAndReadBack()
{
    FRESH_CATALOG();

    // Round 0 inserts. Round 1 edits row 1 with a different value in every column.
    for (int round = 0; round < 2; ++round) {
        QVariantMap v = everyColumnFilled(round * 100);
        if (round == 1)
            v[QStringLiteral("ID")] = 1;
        const BookingSaveResult r = save(v, round == 0 ? 2 : 1);
        QCOMPARE(int(r.status), int(Status::Saved));
        QCOMPARE(r.values.value(QStringLiteral("ID")).toLongLong(), 1);

        const QSqlRecord row = storedRow(cat, 1);
        QVERIFY(!row.isEmpty());
        // The stored row has exactly as many columns as bookingColumns lists, not just the data
        // columns.
        QCOMPARE(row.count(), bookingColumns().size());
        for (const BookingColumn& c : bookingDataColumns()) {
            // The expected value is the input converted the way the save converts it. ALINAN and
            // BAKIYE are computed by the save and are set separately.
            QVariant expected = bookingColumnValue(c, v.value(c.name));
            if (c.name == QLatin1String("ALINAN"))
                expected = 0.0;                                     // no vouchers
            if (c.name == QLatin1String("BAKIYE"))
                expected = bookingColumnValue(c, v.value(QStringLiteral("TOPLAM")));
            QVERIFY2(!row.value(c.name).isNull(), qPrintable(c.name));
            // Both sides are compared as text through bookingValueText, so the stored type and the
            // converted type need not match.
            QCOMPARE(bookingValueText(c, row.value(c.name)), bookingValueText(c, expected));
        }
        QCOMPARE(row.value(QStringLiteral("AYIR")).toString(), QStringLiteral("DUGUN"));
        QCOMPARE(row.value(QStringLiteral("DURUM")).toString(), round == 0 ? QStringLiteral("R") : QStringLiteral("I"));
    }
    // The edit wrote an audit entry naming the creator stored in the row it read.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT KULLANICI FROM LOG")).toString(),
             everyColumnFilled(100).value(QStringLiteral("KULLANICI")).toString());
    VERIFY_PROMPTER(p);
}

void TestBookingSave::emptyDatesStoreNull()
{
    FRESH_CATALOG();
    QVariantMap v = booking(QStringLiteral("0000001"));
    v[QStringLiteral("OPSIYON")] = QString();
    v[QStringLiteral("SONTARIH")] = QVariant();
    v[QStringLiteral("TEL")] = QString();
    QCOMPARE(saveNew(v), 1);
    // Both empty dates store NULL.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT OPSIYON IS NULL AND SONTARIH IS NULL FROM B_Rez")).toInt(), 1);
    // Empty text boxes store empty texts, not NULL; dates are stored as ISO text.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT TEL IS NULL FROM B_Rez")).toInt(), 0);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT TARIH FROM B_Rez")).toString(), eventDate().toString(Qt::ISODate));
    VERIFY_PROMPTER(p);
}

// Hours go in as "HH:MM"; an edit's hours left as stored keep their text, whatever it is.
void TestBookingSave::hoursStoredAsTimes()
{
    FRESH_CATALOG();
    QVariantMap v = booking(QStringLiteral("0000001"));
    // 1930 and 23.30 are stored as 19:30 and 23:30.
    v.insert(QStringLiteral("BASSAAT"), QStringLiteral("1930"));
    v.insert(QStringLiteral("BITSAAT"), QStringLiteral("23.30"));
    QCOMPARE(saveNew(v), 1);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT BASSAAT || '-' || BITSAAT FROM B_Rez")).toString(), QStringLiteral("19:30-23:30"));

    // The stored hours are set to texts that are not valid times.
    QVERIFY(cat.exec(QStringLiteral("UPDATE B_Rez SET BASSAAT='öğlen', BITSAAT='19.00'")));
    v.insert(QStringLiteral("ID"), 1);
    v.insert(QStringLiteral("BASSAAT"), QStringLiteral("öğlen"));
    v.insert(QStringLiteral("BITSAAT"), QStringLiteral("19.00"));
    BookingSaveRequest edit{v, HallName, 1};
    // hoursAsStored names the hour columns the editor left untouched. Their text is written back
    // as it is, without the time check.
    edit.hoursAsStored = {QStringLiteral("BASSAAT"), QStringLiteral("BITSAAT")};
    QCOMPARE(int(SaveBooking(edit).status), int(Status::Saved));
    QCOMPARE(cat.scalar(QStringLiteral("SELECT BASSAAT || '-' || BITSAAT FROM B_Rez")).toString(), QStringLiteral("öğlen-19.00"));
    // Not left as stored, the same texts are checked.
    edit.hoursAsStored = {QStringLiteral("BITSAAT")};
    p.expectWarning(QStringLiteral("Bu alanlara geçerli bir saat girin (SS:DD): Başlama Saati"));
    const BookingSaveResult r = SaveBooking(edit);
    VERIFY_PROMPTER(p);
    QCOMPARE(int(r.refusal), int(Refusal::InvalidHours));
    // A refused start hour sends the focus to its box.
    QCOMPARE(r.focusControl, QStringLiteral("TXTBASSAAT"));
}

void TestBookingSave::editAuditEntry_data()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QString>("logSetting");
    QTest::addColumn<QString>("text");    // the audit text; empty: no entry

    const QDate d = eventDate();
    // Each changed column gives "COLUMN: old --> new/ ". An entry with several changes lists them
    // in column order.
    QTest::newRow("hall only") << QVariantMap{{"DEPARTMAN", "S2"}} << "1" << "DEPARTMAN: S1 --> S2/ ";
    // The old side comes from the stored row, so the amount reads 250. The new side is the text as
    // typed, 262,5. Dates are shown as dd.MM.yyyy.
    QTest::newRow("date and amount")
        << QVariantMap{{"TARIH", d.addDays(1)}, {"FIYAT1", "262,5"}} << "1"
        << QStringLiteral("TARIH: %1 --> %2/ FIYAT1: 250 --> 262,5/ ")
               .arg(d.toString(QStringLiteral("dd.MM.yyyy")), d.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    // The old NULL shows as nothing, hence the two blanks before the arrow.
    QTest::newRow("option date set") << QVariantMap{{"OPSIYON", "01.07.2025"}} << "1" << "OPSIYON:  --> 01.07.2025/ ";
    // Status shows the stored letters, not the texts from the box.
    QTest::newRow("status to cancelled") << QVariantMap{{"DURUM", "İptal"}} << "1" << "DURUM: R --> I/ ";
    QTest::newRow("nothing changed") << QVariantMap() << "1" << QString();
    // LogKaydet 0 switches the audit entry off even when something changed.
    QTest::newRow("audit switched off") << QVariantMap{{"DEPARTMAN", "S2"}} << "0" << QString();
}

void TestBookingSave::editAuditEntry()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QString, logSetting);
    QFETCH(QString, text);

    FRESH_CATALOG();
    QVERIFY(setSetting(cat, QStringLiteral("LogKaydet"), logSetting));
    QVariantMap v = booking(QStringLiteral("0000001"));
    const qlonglong id = saveNew(v);
    QVERIFY(id > 0);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);  // a new row writes none

    v.insert(changes);
    // The ID is passed as text, as the editor's box holds it.
    v[QStringLiteral("ID")] = QString::number(id);
    QCOMPARE(int(save(v, 1).status), int(Status::Saved));
    VERIFY_PROMPTER(p);

    QSqlQuery q(cat.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT KULLANICI, ISLEM, TABLO, KAYITNO, DEGISIKLIK FROM LOG")));
    if (text.isEmpty()) {
        QVERIFY(!q.next());
        return;
    }
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), Creator);  // the booking's creator, not the editing user
    QCOMPARE(q.value(1).toString(), QStringLiteral("DUZENLE"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("B_Rez"));
    QCOMPARE(q.value(3).toString(), QString::number(id));
    QCOMPARE(q.value(4).toString(), text);
    QVERIFY(!q.next());
}

// Customer C1 has two bookings (1000 and 500); vouchers: a collection of 300 and a refund of 50 on the
// first booking, a collection of 200 on the second; another customer's collection elsewhere.
void TestBookingSave::receivedAmountAndBalances_data()
{
    QTest::addColumn<QString>("rezFisHesap");
    QTest::addColumn<double>("newReceived");    // both bookings when first saved
    QTest::addColumn<double>("firstReceived");  // after editing
    QTest::addColumn<double>("secondReceived");

    // Under RezFisHesap 1 the received amount is the customer's net vouchers, 300 + 200 - 50 =
    // 450. Both bookings get it, from the first save on.
    QTest::newRow("over the customer's vouchers") << "1" << 450.0 << 450.0 << 450.0;
    // Under RezFisHesap 0 a new booking gets 0. Edits take the booking's own vouchers: 300 - 50 =
    // 250 for the first booking and 200 for the second.
    QTest::newRow("over the booking's vouchers") << "0" << 0.0 << 250.0 << 200.0;
}

void TestBookingSave::receivedAmountAndBalances()
{
    QFETCH(QString, rezFisHesap);
    QFETCH(double, newReceived);
    QFETCH(double, firstReceived);
    QFETCH(double, secondReceived);

    FRESH_CATALOG();
    QVERIFY(setSetting(cat, QStringLiteral("RezFisHesap"), rezFisHesap));
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_CariKart(KODU, UNVAN) VALUES('C1', 'Ayşe Yılmaz')")));
    // The vouchers name the IDs the two bookings are going to get.
    QVERIFY(addVoucher(cat, QStringLiteral("C1"), QStringLiteral("T"), 300, 1));
    QVERIFY(addVoucher(cat, QStringLiteral("C1"), QStringLiteral("O"), 50, 1));
    QVERIFY(addVoucher(cat, QStringLiteral("C1"), QStringLiteral("T"), 200, 2));
    // Another customer's voucher, counted under neither rule.
    QVERIFY(addVoucher(cat, QStringLiteral("C2"), QStringLiteral("T"), 999, 3));

    QVariantMap first = booking(QStringLiteral("0000001"));
    first[QStringLiteral("TOPLAM")] = QStringLiteral("1.000,00");
    QVariantMap second = booking(QStringLiteral("0000002"), QStringLiteral("S2"));
    second[QStringLiteral("TOPLAM")] = QStringLiteral("500");

    BookingSaveResult r = save(first, 2);
    QCOMPARE(int(r.status), int(Status::Saved));
    QCOMPARE(r.values.value(QStringLiteral("ID")).toLongLong(), 1);
    QCOMPARE(r.values.value(QStringLiteral("ALINAN")).toDouble(), newReceived);
    // The balance is TOPLAM less the received amount.
    QCOMPARE(r.values.value(QStringLiteral("BAKIYE")).toDouble(), 1000 - newReceived);
    QCOMPARE(saveNew(second), 2);
    QCOMPARE(storedRow(cat, 2).value(QStringLiteral("ALINAN")).toDouble(), newReceived);

    first[QStringLiteral("ID")] = 1;
    second[QStringLiteral("ID")] = 2;
    QCOMPARE(int(save(first, 1).status), int(Status::Saved));
    QCOMPARE(int(save(second, 1).status), int(Status::Saved));
    const QSqlRecord a = storedRow(cat, 1), b = storedRow(cat, 2);
    QCOMPARE(a.value(QStringLiteral("ALINAN")).toDouble(), firstReceived);
    QCOMPARE(a.value(QStringLiteral("BAKIYE")).toDouble(), 1000 - firstReceived);
    QCOMPARE(b.value(QStringLiteral("ALINAN")).toDouble(), secondReceived);
    QCOMPARE(b.value(QStringLiteral("BAKIYE")).toDouble(), 500 - secondReceived);

    // The customer's balance was recomputed: collections 500 less payments 50 and bookings 1500.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'")).toDouble(), -1050.0);
    VERIFY_PROMPTER(p);
}

void TestBookingSave::failedWriteRollsBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("failing");   // the table whose write fails
    QTest::newRow("insert") << 2 << "B_Rez";
    QTest::newRow("update with its audit entry") << 1 << "B_Rez";
    // The trigger on B_CariKart aborts the customer's balance recompute, which runs after the
    // booking row is written.
    QTest::newRow("balance of a new booking's customer") << 2 << "B_CariKart";
    QTest::newRow("balance after an edit with its audit entry") << 1 << "B_CariKart";
}

void TestBookingSave::failedWriteRollsBack()
{
    QFETCH(int, mode);
    QFETCH(QString, failing);
    FRESH_CATALOG();
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_CariKart(KODU, UNVAN, BAKIYE_TL) VALUES('C1', 'Ayşe Yılmaz', 0)")));
    QVariantMap v = booking(QStringLiteral("0000001"));
    if (mode == 1) {
        QCOMPARE(saveNew(v), 1);
        v[QStringLiteral("ID")] = 1;
        v[QStringLiteral("DEPARTMAN")] = QStringLiteral("S2");
    }
    // The INSERT trigger is used only when a new booking's own write should fail. The other rows
    // fail an UPDATE, either of the edited booking or of the customer's balance.
    const QString event = mode == 2 && failing == QLatin1String("B_Rez") ? QStringLiteral("INSERT") : QStringLiteral("UPDATE");
    QVERIFY(cat.exec(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END")
                         .arg(event, failing)));
    // The customer's balance before the save, compared again after the rollback.
    const QVariant balance = cat.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart"));

    p.expectMessage(QStringLiteral("disk dolu"));
    const BookingSaveResult r = save(v, mode);
    VERIFY_PROMPTER(p);
    QCOMPARE(int(r.status), int(Status::DatabaseError));
    QVERIFY(r.message.contains(QStringLiteral("disk dolu")));
    QVERIFY(!cat.Conn().inTransaction());
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
    // A new booking leaves no row. An edit leaves the row with its old hall, S1.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt(), mode == 2 ? 0 : 1);
    if (mode == 1)
        QCOMPARE(storedRow(cat, 1).value(QStringLiteral("DEPARTMAN")).toString(), QStringLiteral("S1"));
    QCOMPARE(cat.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart")), balance);

    // Once the cause is gone the same save goes through in a transaction of its own.
    QVERIFY(cat.exec(QStringLiteral("DROP TRIGGER refuse_write")));
    QCOMPARE(int(save(v, mode).status), int(Status::Saved));
    // An edit writes one audit entry, and a new booking none.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), mode == 1 ? 1 : 0);
    // -25000: the one booking with TOPLAM 25.000,00 and no vouchers.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart")).toDouble(), -25000.0);
    VERIFY_PROMPTER(p);
}

void TestBookingSave::customerChangeCancellationAndRestore_data()
{
    QTest::addColumn<QString>("rezFisHesap");
    // Under rule 1 the restored booking now belongs to C2, who has no vouchers, so it gets 0.
    // Under rule 0 the voucher follows the booking's new ID, so it gets 300.
    QTest::addColumn<double>("receivedBack");   // ALINAN of the restored booking, now C2's
    QTest::newRow("over the customer's vouchers") << "1" << 0.0;
    QTest::newRow("over the booking's vouchers") << "0" << 300.0;
}

// Every customer a booking's change touches gets its balance in the same transaction, and a restored
// booking keeps the payments made for it.
void TestBookingSave::customerChangeCancellationAndRestore()
{
    QFETCH(QString, rezFisHesap);
    QFETCH(double, receivedBack);
    FRESH_CATALOG();
    QVERIFY(setSetting(cat, QStringLiteral("RezFisHesap"), rezFisHesap));
    QVERIFY(setSetting(cat, QStringLiteral("SilNote"), QStringLiteral("0")));
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_CariKart(KODU, UNVAN) VALUES('C1', 'Ayşe Yılmaz'), ('C2', 'Can Demir')")));
    const auto balance = [&](const char* code) {
        // The code is pasted into the SQL text. Only C1 and C2 are passed.
        return cat.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='%1'").arg(QLatin1String(code))).toDouble();
    };
    QVariantMap v = booking(QStringLiteral("0000001"));
    v[QStringLiteral("TOPLAM")] = QStringLiteral("1.000,00");
    const qlonglong id = saveNew(v);
    QCOMPARE(id, 1);
    QVERIFY(addVoucher(cat, QStringLiteral("C1"), QStringLiteral("T"), 300, id));
    // C1's balance is set by hand to its 300 collection before the booking moves.
    QVERIFY(cat.exec(QStringLiteral("UPDATE B_CariKart SET BAKIYE_TL=300 WHERE KODU='C1'")));

    // The booking moves to C2: C1 keeps only its collection, C2 owes the booking.
    v[QStringLiteral("ID")] = id;
    v[QStringLiteral("MKODU")] = QStringLiteral("C2");
    QCOMPARE(int(save(v, 1).status), int(Status::Saved));
    // C1 keeps only its 300 collection, and C2 owes the 1000 booking.
    QCOMPARE(balance("C1"), 300.0);
    QCOMPARE(balance("C2"), -1000.0);

    // Cancelled: C2 no longer owes it; the voucher keeps naming the booking's ID.
    p.expectYesNo(true).expectMessage(QStringLiteral("İptal Listesine Alındı"));
    QVERIFY(MoveToCancellationsCommand(MoveOrigin::ReservationList, id));
    QCOMPARE(balance("C2"), 0.0);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT OZELNO FROM B_Kasa")).toLongLong(), id);

    // Restored under a new ID: the voucher follows it, C2 owes it again.
    const QVariant rezId = cat.scalar(QStringLiteral("SELECT REZID FROM B_Iptal"));
    p.expectYesNo(true).expectMessage(QStringLiteral("Rezervasyon Listesine Alındı"));
    QVERIFY(RestoreCancelledCommand(true, id, rezId));
    const qlonglong newId = cat.scalar(QStringLiteral("SELECT ID FROM B_Rez")).toLongLong();
    QVERIFY(newId != id);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT OZELNO FROM B_Kasa")).toLongLong(), newId);
    QCOMPARE(balance("C1"), 300.0);
    QCOMPARE(balance("C2"), -1000.0);
    QCOMPARE(storedRow(cat, newId).value(QStringLiteral("ALINAN")).toDouble(), receivedBack);
    QCOMPARE(storedRow(cat, newId).value(QStringLiteral("BAKIYE")).toDouble(), 1000 - receivedBack);

    // A booking without payments deleted from the list: C2's balance loses it at once.
    QVariantMap other = booking(QStringLiteral("0000002"), QStringLiteral("S2"));
    other[QStringLiteral("MKODU")] = QStringLiteral("C2");
    other[QStringLiteral("TOPLAM")] = QStringLiteral("500");
    const qlonglong otherId = saveNew(other);
    // C2 owes both bookings, 1000 + 500.
    QCOMPARE(balance("C2"), -1500.0);
    QString error;
    // Deleted at once, with the user label passed in. Its balance effect is checked on the next
    // line.
    QCOMPARE(int(DeleteBooking(otherId, true, QStringLiteral("1: YÖNETİCİ:"), &error)), int(BookingDeleteStatus::Deleted));
    QCOMPARE(balance("C2"), -1000.0);
    VERIFY_PROMPTER(p);
}

void TestBookingSave::editOfDeletedBookingFails_data()
{
    QTest::addColumn<QString>("logSetting");
    QTest::newRow("with audit") << "1";
    QTest::newRow("without audit") << "0";
}

// A booking deleted on another workstation while it was being edited is not reported as saved.
void TestBookingSave::editOfDeletedBookingFails()
{
    QFETCH(QString, logSetting);
    FRESH_CATALOG();
    QVERIFY(setSetting(cat, QStringLiteral("LogKaydet"), logSetting));
    QVariantMap v = booking(QStringLiteral("0000001"));
    QCOMPARE(saveNew(v), 1);
    // Every row is deleted directly, so the edit finds no row to update.
    QVERIFY(cat.exec(QStringLiteral("DELETE FROM B_Rez")));

    v[QStringLiteral("ID")] = 1;
    v[QStringLiteral("GELIN")] = QStringLiteral("Zeynep");
    p.expectMessage(QStringLiteral("Kayıt bulunamadı"));
    QCOMPARE(int(save(v, 1).status), int(Status::DatabaseError));
    VERIFY_PROMPTER(p);
    // No audit entry is written, even with auditing on.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
    QVERIFY(!cat.Conn().inTransaction());
}

// ---------------------------------------------------------------- new booking

void TestBookingSave::newBookingDefaults()
{
    FRESH_CATALOG();
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_MisafirTipi(KODU) VALUES('VIP'),('MÜNFERİT'),('GRUP')")));
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_VevoveTipi(KODU) VALUES('NİŞAN'),('DÜĞÜN')")));

    const NewBookingProposal n = ProposeNewBooking();
    const QVariantMap& v = n.values;
    // An empty table starts the numbering at 0000001.
    QCOMPARE(v.value(QStringLiteral("FISNO")).toString(), QStringLiteral("0000001"));
    QCOMPARE(v.value(QStringLiteral("ISLEMTARIH")).toDate(), QDate::currentDate());
    QVERIFY(v.value(QStringLiteral("OPSIYON")).isNull());
    QVERIFY(v.value(QStringLiteral("SONTARIH")).isNull());
    // The customer code "1" comes from the CariKodu setting's default.
    QCOMPARE(v.value(QStringLiteral("MKODU")).toString(), QStringLiteral("1"));
    QCOMPARE(v.value(QStringLiteral("MTIPI")).toString(), QStringLiteral("MÜNFERİT"));
    QCOMPARE(v.value(QStringLiteral("HESAPLA")).toString(), QStringLiteral("KISI"));
    QCOMPARE(v.value(QStringLiteral("NIKAH")).toString(), QStringLiteral("YOK"));
    QCOMPARE(v.value(QStringLiteral("BASSAAT")).toString(), QStringLiteral("00:00"));
    QCOMPARE(v.value(QStringLiteral("KISI1")).toInt(), 1);
    QCOMPARE(v.value(QStringLiteral("KISI")).toInt(), 0);      // until the first price computation
    QCOMPARE(v.value(QStringLiteral("TARIBIKISI")).toInt(), 1);
    QCOMPARE(v.value(QStringLiteral("TOPLAM")).toDouble(), 0.0);
    QCOMPARE(v.value(QStringLiteral("GELIN")).toString(), QStringLiteral(" "));
    QCOMPARE(v.value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral(" "));
    QCOMPARE(v.value(QStringLiteral("MENU1")).toString(), QString());
    QCOMPARE(v.value(QStringLiteral("DURUM")).toString(), QStringLiteral("R"));
    QCOMPARE(v.value(QStringLiteral("ONAYLA")).toString(), QStringLiteral("HAYIR"));
    QCOMPARE(v.value(QStringLiteral("KULLANICI")).toString(), cat.dm().UserLabelForColumn());
    QCOMPARE(v.value(QStringLiteral("SONKULLANICI")).toString(), QString());
    // The caller sets the date, slot, hall and banquet type.
    for (const char* c : {"TARIH", "ZAMAN", "DEPARTMAN", "TIPI"})
        QVERIFY2(!v.contains(QString::fromLatin1(c)), c);
    // Guest types come back sorted by code.
    QCOMPARE(n.guestTypes, (QStringList{QStringLiteral("GRUP"), QStringLiteral("MÜNFERİT"), QStringLiteral("VIP")}));
    QCOMPARE(n.banquetTypes.size(), 2);

    // The four settings were created with their defaults, in section VEVOVE.
    QSqlQuery q(cat.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT Bolum, Modul, Ayar, Deger FROM AYAR ORDER BY ID")));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    QCOMPARE(rows, (QStringList{QStringLiteral("VEVOVE|VEVOVE|CariKodu|1"), QStringLiteral("VEVOVE|VEVOVE|Misafir tipi|MÜNFERİT"),
                                QStringLiteral("VEVOVE|VEVOVE|Hesaplama|KISI"), QStringLiteral("VEVOVE|VEVOVE|Nikah|YOK")}));

    // Completed by its caller, the proposal saves as it stands.
    QVariantMap filled = v;
    filled[QStringLiteral("TARIH")] = eventDate();
    filled[QStringLiteral("ZAMAN")] = QStringLiteral("AKSAM");
    filled[QStringLiteral("DEPARTMAN")] = QStringLiteral("S1");
    filled[QStringLiteral("TIPI")] = QStringLiteral("DÜĞÜN");
    filled[QStringLiteral("ADISOYADI")] = QStringLiteral("Ali Veli");
    QCOMPARE(int(save(filled, 2).status), int(Status::Saved));
    // After one save, the next number is 0000002.
    QCOMPARE(ProposeNewBooking().values.value(QStringLiteral("FISNO")).toString(), QStringLiteral("0000002"));
    VERIFY_PROMPTER(p);
}

void TestBookingSave::newBookingNumberFollowsHighestId()
{
    FRESH_CATALOG();
    // The number follows the row with the highest ID, not the highest number.
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_Rez(ID, FISNO) VALUES(1, 'T_00000019'), (7, 'A9'), (3, '0000099')")));
    // The highest ID holds A9. The last character wraps 9 to 0 and carries into the letter, giving
    // B0.
    QCOMPARE(NextBookingNumber(), QStringLiteral("B0"));
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_Rez(ID, FISNO) VALUES(8, 'T_00000019')")));
    // The highest ID now holds T_00000019. The prefix and the width are kept.
    QCOMPARE(NextBookingNumber(), QStringLiteral("T_00000020"));
    // A restored booking holds the highest ID with an old number: the numbers after it that other
    // bookings hold are passed over, up to the first free one.
    QVERIFY(cat.exec(QStringLiteral("INSERT INTO B_Rez(ID, FISNO) VALUES(20, '0000015'), (21, '0000016'), (22, '0000018'), "
                                    "(30, '0000014')")));
    // The highest ID holds 0000014. 15 and 16 are taken, so the first free number, 0000017, is
    // given.
    QCOMPARE(NextBookingNumber(), QStringLiteral("0000017"));
    // 0000018 is taken, so the next free number is 0000019. A free number is returned as it is.
    QCOMPARE(FirstFreeBookingNumber(QStringLiteral("0000018")), QStringLiteral("0000019"));
    QCOMPARE(FirstFreeBookingNumber(QStringLiteral("0000050")), QStringLiteral("0000050"));
    VERIFY_PROMPTER(p);
}

void TestBookingSave::newBookingTakesStoredSettings()
{
    FRESH_CATALOG();
    QVERIFY(setSetting(cat, QStringLiteral("Hesaplama"), QStringLiteral("SALON")));
    QVERIFY(setSetting(cat, QStringLiteral("CariKodu"), QStringLiteral("")));
    QVERIFY(setSetting(cat, QStringLiteral("Nikah"), QStringLiteral("VAR")));
    const QVariantMap v = ProposeNewBooking().values;
    QCOMPARE(v.value(QStringLiteral("HESAPLA")).toString(), QStringLiteral("SALON"));
    // The other settings are set, so they are read rather than defaulted.
    QCOMPARE(v.value(QStringLiteral("MKODU")).toString(), QString());   // a stored empty value stays empty
    QCOMPARE(v.value(QStringLiteral("NIKAH")).toString(), QStringLiteral("VAR"));
    // Three keys set by the test plus Misafir tipi created with its default make four rows.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR")).toInt(), 4);  // only the missing key added
    VERIFY_PROMPTER(p);
}

QTEST_MAIN(TestBookingSave)
#include "test_booking_save.moc"
