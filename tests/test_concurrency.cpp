// Two workstations on one catalog: two connections to one file, stepped by the test (no timing).
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbErrorText.h"
#include "core/forms/RaporDuzenle.h"
#include "reservations/BookingSave.h"
#include "accounts/VoucherRecord.h"
#include "accounts/VoucherSave.h"
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QtTest>
#include <sqlite3.h>

using Status = BookingSaveResult::Status;
using Refusal = BookingSaveResult::Refusal;

namespace {

// How long a statement waits for the other workstation's lock here: long enough never to matter
// when nothing holds it, short enough that a held lock fails the test step at once.
constexpr int ShortBusyMs = 150;

// Every booking from this file falls on July 5 of the current year. Bookings that also share hall
// S1 and a slot compete for the same hall, date and slot, and interleavedSavesStoreOne's clash
// case relies on that.
QDate eventDate() { return QDate(QDate::currentDate().year(), 7, 5); }

// Builds a complete booking for customer C1 in hall S1. Only the number and the slot vary between
// calls, so two calls with the same slot collide on hall, date and slot, and two calls with the
// same number collide on the number.
QVariantMap booking(const QString& fisno, const QString& slot = QStringLiteral("AKSAM"))
{
    QVariantMap v;
    v[QStringLiteral("FISNO")] = fisno;
    v[QStringLiteral("TARIH")] = eventDate();
    v[QStringLiteral("ISLEMTARIH")] = QDate::currentDate();
    v[QStringLiteral("MKODU")] = QStringLiteral("C1");
    v[QStringLiteral("ADISOYADI")] = QStringLiteral("Ayşe Yılmaz");
    v[QStringLiteral("TEL")] = QStringLiteral("0212 000 00 00");
    v[QStringLiteral("ZAMAN")] = slot;
    v[QStringLiteral("BASSAAT")] = QStringLiteral("19:00");
    v[QStringLiteral("BITSAAT")] = QStringLiteral("23:30");
    v[QStringLiteral("DEPARTMAN")] = QStringLiteral("S1");
    v[QStringLiteral("MTIPI")] = QStringLiteral("MÜNFERİT");
    v[QStringLiteral("TIPI")] = QStringLiteral("DÜĞÜN");
    v[QStringLiteral("HESAPLA")] = QStringLiteral("KISI");
    v[QStringLiteral("DURUM")] = QStringLiteral("Rez");
    v[QStringLiteral("TOPLAM")] = QStringLiteral("1.000,00");
    v[QStringLiteral("KULLANICI")] = QStringLiteral("7: KURUCU:");
    v[QStringLiteral("ONAYLA")] = QStringLiteral("HAYIR");
    return v;
}

// Wraps SaveBooking with the hall name fixed. loaded carries the row a window remembered, so an
// edit can be compared against it. afterChecks runs once the save's checks have passed and before
// it writes; the tests use it to let the other workstation save in between.
BookingSaveResult save(const QVariantMap& values, int mode, LoadedRow* loaded = nullptr,
                       std::function<void()> afterChecks = {})
{
    BookingSaveRequest r{values, QStringLiteral("Büyük Salon"), mode};
    r.loaded = loaded;
    r.afterChecks = std::move(afterChecks);
    return SaveBooking(r);
}

// A collection of 100 lira from customer C1 for booking 1, under the number its window showed.
QVariantMap voucher(const QString& shownNumber)
{
    // Every voucher column is first set to a null QVariant, so the map carries all of them. Only
    // the fields of this one collection are then filled in.
    QVariantMap v;
    for (const QString& c : voucherColumns())
        v.insert(c, QVariant());
    v[QStringLiteral("TARIH")] = QDate::currentDate();
    v[QStringLiteral("KODU")] = QStringLiteral("C1");
    v[QStringLiteral("FISNO")] = shownNumber;
    v[QStringLiteral("PBIRIM")] = QStringLiteral("TL");
    v[QStringLiteral("GC")] = QStringLiteral("T");
    v[QStringLiteral("EVRAK")] = QStringLiteral("Gelir Cari");
    v[QStringLiteral("TAHSIL_TL")] = 100.0;
    v[QStringLiteral("C_T_TL")] = 100.0;
    v[QStringLiteral("OZELNO")] = 1;
    return v;
}

// editMode 2 is the mode every voucher in these tests is saved with. afterChecks is the same kind
// of hook as for bookings: racingVouchersGetDistinctNumbers uses it to let B save while A is
// between its checks and its write.
VoucherSaveResult saveVoucher(const QVariantMap& values, std::function<void()> afterChecks = {})
{
    VoucherSaveRequest r;
    r.values = values;
    r.editMode = 2;
    r.afterChecks = std::move(afterChecks);
    return SaveVoucher(r);
}

}

// QtTest runs each slot in turn, and runs each slot ending in _data first to supply the rows its
// same-named test fetches with QFETCH.
class TestConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorTranslation_data();
    void errorTranslation();
    void listRereadsUnpagedOnlyForItsText_data();
    void listRereadsUnpagedOnlyForItsText();
    void errorTranslationBySqliteCode_data();
    void errorTranslationBySqliteCode();
    void malformedValueIsNoDamagedCatalog();
    void catalogThatIsNoDatabase();
    void catalogRunsInWalMode();
    void openListDoesNotHoldSaves();
    void saveInsideOthersTransaction();
    void deadlockVictimRunsOnceMore_data();
    void deadlockVictimRunsOnceMore();
    void interleavedSavesStoreOne_data();
    void interleavedSavesStoreOne();
    void editOfChangedRowRefused_data();
    void editOfChangedRowRefused();
    void racingVouchersGetDistinctNumbers_data();
    void racingVouchersGetDistinctNumbers();
    void reportDefinitionKeepsModeOnFailedStore();
};

// Each row pairs a driver text with the opening the translated message must have. Rows whose
// expected opening equals the driver text are the ones the translation leaves unchanged.
void TestConcurrency::errorTranslation_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("first");
    QTest::newRow("busy, SQLite") << "database is locked Unable to fetch row" << BusyMessage;
    QTest::newRow("busy, SQL Server lock timeout")
        << "[FreeTDS][SQL Server]Lock request time out period exceeded. QODBC: Unable to execute statement" << BusyMessage;
    QTest::newRow("busy, deadlock victim")
        << "Transaction (Process ID 52) was deadlocked on lock resources with another process" << BusyMessage;
    QTest::newRow("server did not answer")
        << "[FreeTDS][SQL Server]Timeout expired QODBC: Unable to execute statement" << "Sunucu zamanında yanıt vermedi";
    QTest::newRow("letter outside the server's code page")
        << "[FreeTDS][SQL Server]Error converting characters into server's character set. Some character(s) could not be converted"
        << "Metinde sunucunun karakter kümesinde olmayan bir karakter var";
    QTest::newRow("read-only") << "attempt to write a readonly database Unable to fetch row" << "Veritabanı salt okunur açıldı";
    QTest::newRow("disk full") << "database or disk is full Unable to fetch row" << "Disk dolu";
    QTest::newRow("disk full, shared memory") << "disk I/O error Unable to execute statement" << "Disk dolu";
    QTest::newRow("SQL Server log full") << "The transaction log for database 'TRUVANEL_01' is full" << "Disk dolu";
    // A damaged file goes by SQLite's code alone (errorTranslationBySqliteCode).
    QTest::newRow("damaged, code unknown") << "database disk image is malformed" << "database disk image is malformed";
    QTest::newRow("missing table, SQLite") << "no such table: B_Rez Unable to execute statement" << "Veritabanında gereken bir tablo yok";
    QTest::newRow("missing table, SQL Server") << "Invalid object name 'B_Rez'." << "Veritabanında gereken bir tablo yok";
    // An unrecognised text comes back unchanged. Because t then equals driver, errorTranslation
    // skips its newline and double-translation checks for this row.
    QTest::newRow("unknown: as it stands") << "NOT NULL constraint failed: B_Rez.ID" << "NOT NULL constraint failed: B_Rez.ID";
    // What became of the connection outweighs why the statement failed.
    QTest::newRow("connection renewed")
        << "[FreeTDS][SQL Server]Write to the server failed " + ConnectionRenewedNote + " Unable to execute statement"
        << "Sunucu bağlantısı bu hatadan sonra kullanılamaz durumdaydı ve yeniden kuruldu; yarım kalan işlem geri alındı.";
    // A time-out that also renewed the connection is reported as the renewal, not as the time-out.
    // The note about the connection decides over the statement's own cause.
    QTest::newRow("renewed after a time-out")
        << "[FreeTDS][SQL Server]Timeout expired " + ConnectionRenewedNote + " Unable to execute statement"
        << "Sunucu bağlantısı bu hatadan sonra kullanılamaz durumdaydı ve yeniden kuruldu";
    // Once the connection could not be rebuilt, the lost-connection message leads, whatever the
    // server said first.
    QTest::newRow("connection lost")
        << "[FreeTDS][SQL Server]Unexpected EOF from the server " + ConnectionLostNote + " Unable to execute statement"
        << "Sunucu bağlantısı koptu ve yeniden kurulamadı";
}

// Waits, time-outs, link failures and both connection notes must count as wait-or-connection
// errors. The three false rows are syntax errors about LIMIT, OFFSET and DISTINCT ordering, none
// of which is either kind.
void TestConcurrency::listRereadsUnpagedOnlyForItsText_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("waitOrConnection");
    QTest::newRow("busy, SQLite") << "database is locked Unable to fetch row" << true;
    QTest::newRow("lock timeout") << "[FreeTDS][SQL Server]Lock request time out period exceeded. Unable to execute statement" << true;
    QTest::newRow("deadlock victim") << "Transaction (Process ID 52) was deadlocked on lock resources with another process" << true;
    QTest::newRow("time-out") << "[FreeTDS][SQL Server]Timeout expired Unable to execute statement" << true;
    QTest::newRow("link failure") << "[FreeTDS][SQL Server]Communication link failure" << true;
    QTest::newRow("renewed") << "Unexpected EOF from the server " + ConnectionRenewedNote << true;
    QTest::newRow("lost") << "Unexpected EOF from the server " + ConnectionLostNote << true;
    QTest::newRow("own LIMIT") << "near \"LIMIT\": syntax error Unable to execute statement" << false;
    QTest::newRow("no OFFSET after TOP") << "[FreeTDS][SQL Server]Incorrect syntax near 'OFFSET'." << false;
    QTest::newRow("order in a paged DISTINCT")
        << "[FreeTDS][SQL Server]ORDER BY items must appear in the select list if SELECT DISTINCT is specified." << false;
}

void TestConcurrency::listRereadsUnpagedOnlyForItsText()
{
    QFETCH(QString, driver);
    QFETCH(bool, waitOrConnection);
    // The classification is compared on the driver text alone, with no error code.
    QCOMPARE(IsWaitOrConnectionError(driver), waitOrConnection);
}

// The word "malformed" appears in rows of both kinds. Matching on words alone would therefore take
// the JSON and MATCH failures for a damaged file; only the SQLite code tells them apart.
void TestConcurrency::errorTranslationBySqliteCode_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("damaged") << "database disk image is malformed Unable to fetch row" << SQLITE_CORRUPT << true;
    QTest::newRow("damaged index") << "database disk image is malformed" << SQLITE_CORRUPT_INDEX << true;
    QTest::newRow("not a database") << "file is not a database Unable to execute statement" << SQLITE_NOTADB << true;
    QTest::newRow("damaged, in other words") << "malformed database schema (x) - near \"(\"" << SQLITE_CORRUPT << true;
    // A value's fault is no file's.
    QTest::newRow("malformed JSON") << "malformed JSON Unable to fetch row" << SQLITE_ERROR << false;
    QTest::newRow("malformed MATCH") << "malformed MATCH expression: [\"]" << SQLITE_ERROR << false;
    QTest::newRow("full disk") << "database or disk is full" << SQLITE_FULL << false;
}

void TestConcurrency::errorTranslationBySqliteCode()
{
    QFETCH(QString, driver);
    QFETCH(int, code);
    QFETCH(bool, damaged);
    // The file path and the explicit SQLite code are passed, with the disk access left Unknown. A
    // damaged-file result must open with the sentence that names this path, and every result keeps
    // the driver text at its end.
    const QString t = TranslateDbError(driver, QStringLiteral("/veri/TRUVANEL_01.sqlite"), DiskAccess::Unknown, code);
    QCOMPARE(t.startsWith(QStringLiteral("Veritabanı dosyası bozuk veya bir veritabanı değil: /veri/TRUVANEL_01.sqlite.")), damaged);
    QVERIFY(t.endsWith(driver));
}

// A report's SQLite errors on a real catalog: the code of the failure decides, not its words.
void TestConcurrency::malformedValueIsNoDamagedCatalog()
{
    // The error comes from real SQLite on a working catalog: json() on an unterminated object
    // fails with "malformed JSON". The text check first confirms that the catalog raised that
    // wording.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QSqlQuery q(c.Conn().db());
    QVERIFY(!q.exec(QStringLiteral("SELECT json('{')")));
    QVERIFY2(q.lastError().text().contains(QStringLiteral("malformed JSON")), qPrintable(q.lastError().text()));
    // Both overloads are checked. The one taking the QSqlError can read the native code, while the
    // text-only one sees just the words; neither may call the catalog damaged.
    for (const QString& t : {c.Conn().translatedError(q.lastError()), c.Conn().translatedError(q.lastError().text())})
        QVERIFY2(!t.contains(QStringLiteral("bozuk")), qPrintable(t));
}

void TestConcurrency::errorTranslation()
{
    QFETCH(QString, driver);
    QFETCH(QString, first);
    // The path goes in, but no SQLite code does, so these rows are judged on the driver text.
    const QString t = TranslateDbError(driver, QStringLiteral("/veri/TRUVANEL_01.sqlite"));
    QVERIFY2(t.startsWith(first), qPrintable(t));
    QCOMPARE(t.endsWith(driver), true); // the driver's text stays for support
    if (t != driver) {
        // A translated message is the friendly sentence, one newline, then the driver text.
        // Translating that message again must return it unchanged, so an error passed up through
        // several layers is not wrapped twice.
        QCOMPARE(t.count(QLatin1Char('\n')), 1);
        QCOMPARE(TranslateDbError(t, QStringLiteral("/veri/TRUVANEL_01.sqlite")), t); // never wrapped twice
    }
}

void TestConcurrency::catalogThatIsNoDatabase()
{
    // After the catalog is built, the central catalog file is overwritten with 4096 'x' bytes.
    // That leaves no valid SQLite header, so opening it must fail with the damaged-file sentence
    // naming the path in native separators.
    TestCatalog c(TestCatalog::Options{false, false, {}});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The file is found by catalog name, the same way the connection string built below locates
    // it.
    const QString file = DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    DbConnection central(QStringLiteral("test-central-junk"));
    central.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY(!central.open());
    QVERIFY2(central.errorText().startsWith(QStringLiteral("Veritabanı dosyası bozuk veya bir veritabanı değil: ")
                                            + QDir::toNativeSeparators(file)),
             qPrintable(central.errorText()));
}

void TestConcurrency::catalogRunsInWalMode()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The catalog must be in WAL journal mode.
    QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // A write transaction takes the write lock at its begin: a second one waits there, not later.
    SecondWorkstation b;
    QVERIFY(b.open(c));
    QVERIFY(c.Conn().beginTransaction());
    // Only B gets the short timeout, so A's own begin never waits. B's begin fails after 150 ms
    // while A holds the write lock, and it succeeds once A has committed.
    b.conn.setBusyTimeout(ShortBusyMs);
    QVERIFY(!b.conn.beginTransaction());
    QVERIFY(IsBusyError(b.conn.errorText()));
    QVERIFY(c.Conn().commit());
    QVERIFY(b.conn.beginTransaction());
    QVERIFY(b.conn.rollback());
}

void TestConcurrency::openListDoesNotHoldSaves()
{
    // 700 generated bookings make each list keep a read open with only its first page loaded,
    // which holdsAllRows confirms. Those open reads must not stop either workstation's writes.
    TestCatalog c(TestCatalog::Options{true, true, {}});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    QVERIFY2(GenerateBookings(c.companyDb(), 700, &error), qPrintable(error));
    ScriptedPrompter p;
    SecondWorkstation b;
    QVERIFY(b.open(c));
    // Both sides get the short timeout, so a lock held by an open list would make a save fail
    // within 150 ms instead of waiting.
    c.Conn().setBusyTimeout(ShortBusyMs);
    b.conn.setBusyTimeout(ShortBusyMs);

    // Both workstations have the whole list open, only its first page read.
    SqlDataset listA(QStringLiteral("QListeA"), &c.Conn(), QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH"));
    SqlDataset listB(QStringLiteral("QListeB"), &b.conn, QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH"));
    QVERIFY(listA.open());
    QVERIFY(listB.open());
    QVERIFY(!listA.model()->holdsAllRows());
    QVERIFY(!listB.model()->holdsAllRows());

    {
        // The save inside this block is workstation B's.
        AsWorkstation asB(*b.dm);
        QCOMPARE(save(booking(QStringLiteral("B-1")), 2).status, Status::Saved);
    }
    // The workstation whose list is open saves after the other one wrote.
    QCOMPARE(save(booking(QStringLiteral("A-1"), QStringLiteral("OGLE")), 2).status, Status::Saved);
    {
        AsWorkstation asB(*b.dm);
        // The three bookings use the slots AKSAM, OGLE and GECE, so no save is refused as a clash
        // and each must store.
        QCOMPARE(save(booking(QStringLiteral("B-2"), QStringLiteral("GECE")), 2).status, Status::Saved);
    }
    // No prompt was scripted, so any message shown during the three saves fails the test here.
    VERIFY_PROMPTER(p);
    // The lists still scroll on, and a reload shows the new rows.
    QVERIFY(listA.value(600, QStringLiteral("ID")).isValid());
    // The list still reads the snapshot it opened with, so it lacks the three new bookings. For
    // example, if the 700 generated rows are the only ones, the list counts 700 while the table
    // holds 703.
    QCOMPARE(listA.rowCount() + 3, c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt());
    // A requery reads the table again, and the counts then match.
    QVERIFY(listA.requery());
    QCOMPARE(listA.rowCount(), c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt());
}

void TestConcurrency::saveInsideOthersTransaction()
{
    // B keeps a write transaction open while A saves. A's save must fail with the busy message
    // once its short timeout ends, leave no transaction open, and succeed after B commits.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    SecondWorkstation b;
    QVERIFY(b.open(c));
    c.Conn().setBusyTimeout(ShortBusyMs);
    // The setting is read with default "0", unlike interleavedSavesStoreOne, which stores "1" for
    // it.
    c.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("Cakisma Varsa Kaydetme"), QStringLiteral("0"));
    // Beginning a transaction takes the write lock, as catalogRunsInWalMode shows, so A cannot
    // begin its own.
    QVERIFY(b.conn.beginTransaction());
    p.expectMessage(BusyMessage);
    const BookingSaveResult r = save(booking(QStringLiteral("0000001")), 2);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.status, Status::DatabaseError);
    QVERIFY(r.message.startsWith(BusyMessage));
    // The failed save rolled back, so A's connection is free for the retry below.
    QVERIFY(!c.Conn().inTransaction());
    QVERIFY(b.conn.commit());
    QCOMPARE(save(booking(QStringLiteral("0000001")), 2).status, Status::Saved);
    // The retry stores the same number, and exactly one row exists: the failed attempt left
    // nothing behind.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt(), 1);
    VERIFY_PROMPTER(p);
}

// deadlocks is how many runs of the body are made victims. Traced through the rows: none gives 1
// run, stored; one gives 2 runs, stored; two gives 2 runs and no third, not stored; a joined body
// with one deadlock is not run again.
void TestConcurrency::deadlockVictimRunsOnceMore_data()
{
    QTest::addColumn<int>("deadlocks");    // attempts that the server chooses as victim
    QTest::addColumn<bool>("joined");      // the body joins a transaction already open
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("stored");
    QTest::newRow("none") << 0 << false << 1 << true;
    QTest::newRow("once: run again") << 1 << false << 2 << true;
    QTest::newRow("twice: fails") << 2 << false << 2 << false;
    QTest::newRow("joined: not run again") << 1 << true << 1 << false;
}

void TestConcurrency::deadlockVictimRunsOnceMore()
{
    QFETCH(int, deadlocks);
    QFETCH(bool, joined);
    QFETCH(int, attempts);
    QFETCH(bool, stored);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // In the joined row a transaction is already open when RunInTransaction starts, so the body
    // runs inside it.
    if (joined)
        QVERIFY(c.dm().TransactionStep(0));
    // ran counts the body's runs across attempts.
    int ran = 0;
    const bool ok = c.dm().RunInTransaction([&] {
        ++ran;
        QSqlQuery q = c.dm().newQuery();
        if (!q.exec(QStringLiteral("INSERT INTO B_Menu (MENUADI, TUTARI) VALUES ('KARŞILAMA', 10)")))
            return false;
        // The first `deadlocks` runs act as victims. With deadlocks 1, run 1 inserts, notes the
        // deadlock and fails; run 2 inserts and returns true.
        if (ran > deadlocks)
            return true;
        // As the server does with its victim: the statement fails and its transaction is gone.
        c.Conn().noteDeadlock();
        return false;
    });
    QCOMPARE(ok, stored);
    QCOMPARE(ran, attempts);
    // No transaction may stay open in any row, including the joined one, whose open transaction
    // was ended by the simulated deadlock.
    QVERIFY(!c.Conn().inTransaction());
    // Inserts from the victim runs are gone, so the count is 1 when stored and 0 otherwise. This
    // holds even where the body inserted twice.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Menu WHERE MENUADI='KARŞILAMA'")).toInt(), stored ? 1 : 0);
}

// The two rows test two ways of colliding. Same number in another slot is refused as NumberInUse;
// another number in the same hall, date and slot is refused as Clash. count selects the rows that
// must end up numbering exactly one.
void TestConcurrency::interleavedSavesStoreOne_data()
{
    QTest::addColumn<QString>("secondNumber");
    QTest::addColumn<QString>("secondSlot");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("count");
    QTest::newRow("one number") << "0000001" << "OGLE" << int(Refusal::NumberInUse)
                                << "SELECT COUNT(*) FROM B_Rez WHERE FISNO='0000001'";
    QTest::newRow("one hall, date and slot") << "0000002" << "AKSAM" << int(Refusal::Clash)
                                             << "SELECT COUNT(*) FROM B_Rez WHERE DEPARTMAN='S1' AND ZAMAN='AKSAM'";
}

void TestConcurrency::interleavedSavesStoreOne()
{
    QFETCH(QString, secondNumber);
    QFETCH(QString, secondSlot);
    QFETCH(int, refusal);
    QFETCH(QString, count);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    SecondWorkstation b;
    QVERIFY(b.open(c));
    // The setting row is written directly for this catalog with the value "1".
    QVERIFY(c.exec(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('VEVOVE','VEVOVE','Cakisma Varsa Kaydetme','1')")));
    // Only B gets the short timeout, so B's nested save fails fast while A holds the write lock,
    // and A is not delayed.
    b.conn.setBusyTimeout(ShortBusyMs);

    // A has passed its checks and not yet written when B saves: B cannot pass its own checks then.
    BookingSaveResult second;
    p.expectMessage(BusyMessage);
    // B's save runs from A's afterChecks hook. It must fail as busy rather than pass its own
    // checks against a catalog that does not yet hold A's row. A then writes and commits.
    const BookingSaveResult first = save(booking(QStringLiteral("0000001")), 2, nullptr, [&] {
        AsWorkstation asB(*b.dm);
        second = save(booking(secondNumber, secondSlot), 2);
    });
    QCOMPARE(first.status, Status::Saved);
    QCOMPARE(second.status, Status::DatabaseError);
    // B tries again once A is done, and now sees A's booking.
    if (refusal == int(Refusal::Clash))
        p.expectChoice(2, QStringLiteral("Önceden yapılan"));
    else
        p.expectWarning(QStringLiteral("No Kullanılmış!"));
    {
        AsWorkstation asB(*b.dm);
        second = save(booking(secondNumber, secondSlot), 2);
    }
    QCOMPARE(second.status, Status::Refused);
    QCOMPARE(int(second.refusal), refusal);
    VERIFY_PROMPTER(p);
    // Exactly one row matches, A's.
    QCOMPARE(c.scalar(count).toInt(), 1);
}

void TestConcurrency::editOfChangedRowRefused_data()
{
    // The statement runs on B's connection after B's own save, touching the row outside any save.
    // The UPDATE changes every row's name; the DELETE removes every row.
    QTest::addColumn<QString>("otherWorkstation");
    QTest::newRow("changed meanwhile") << "UPDATE B_Rez SET ADISOYADI='Başka Ad'";
    QTest::newRow("deleted meanwhile") << "DELETE FROM B_Rez";
}

void TestConcurrency::editOfChangedRowRefused()
{
    QFETCH(QString, otherWorkstation);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    SecondWorkstation b;
    QVERIFY(b.open(c));
    // Each LoadedRow holds the booking as that window last saw it. A save in mode 1 is checked
    // against it.
    LoadedRow loadedA, loadedB;
    // Creating with loadedA makes A remember the row it wrote, and its key equals the new ID.
    const BookingSaveResult created = save(booking(QStringLiteral("0000001")), 2, &loadedA);
    QCOMPARE(created.status, Status::Saved);
    const QVariant id = created.values.value(QStringLiteral("ID"));
    QCOMPARE(loadedA.key(), id);

    // Both open the booking; B saves first (a change of its own, or the deletion of the test's SQL).
    QVERIFY(loadedB.remember(QStringLiteral("B_Rez"), QStringLiteral("ID"), id));
    QVariantMap edit = booking(QStringLiteral("0000001"));
    edit[QStringLiteral("ID")] = id;
    {
        AsWorkstation asB(*b.dm);
        QVariantMap mine = edit;
        mine[QStringLiteral("CEPTEL")] = QStringLiteral("0555");
        // B's save passes because nothing changed between B loading the row and saving it.
        QCOMPARE(save(mine, 1, &loadedB).status, Status::Saved);
    }
    // The raw statement bypasses the save path, so it matches neither LoadedRow.
    QVERIFY(b.conn.exec(otherWorkstation));
    // The stored values and the audit log count are taken now, so the checks below can prove the
    // refused save wrote nothing.
    const int logs = c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    const QVariant stored = c.scalar(QStringLiteral("SELECT TEL||'/'||ADISOYADI FROM B_Rez"));

    // A's save is refused and writes nothing: no row, no audit entry.
    edit[QStringLiteral("TEL")] = QStringLiteral("0216 111 11 11");
    p.expectWarning(StaleRowMessage);
    // A's loadedA predates both B's save and the raw statement, so the edit is refused as
    // ChangedMeanwhile.
    const BookingSaveResult r = save(edit, 1, &loadedA);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.status, Status::Refused);
    QCOMPARE(r.refusal, Refusal::ChangedMeanwhile);
    QCOMPARE(c.scalar(QStringLiteral("SELECT TEL||'/'||ADISOYADI FROM B_Rez")), stored);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logs);

    // A workstation's own successive edits are no conflict: it compares with what it wrote last.
    if (otherWorkstation.startsWith(QLatin1String("UPDATE"))) {
        AsWorkstation asB(*b.dm);
        QVariantMap again = edit;
        again[QStringLiteral("ADISOYADI")] = QStringLiteral("Başka Ad");
        // loadedB is read again because the raw UPDATE went around it.
        loadedB.remember(QStringLiteral("B_Rez"), QStringLiteral("ID"), id);
        // Each save updates loadedB to what it wrote, so two edits in a row by the same
        // workstation both pass.
        QCOMPARE(save(again, 1, &loadedB).status, Status::Saved);
        again[QStringLiteral("TEL")] = QStringLiteral("0");
        QCOMPARE(save(again, 1, &loadedB).status, Status::Saved);
    }
    VERIFY_PROMPTER(p);
}

void TestConcurrency::racingVouchersGetDistinctNumbers_data()
{
    // In the third row T_00000003 and T_00000001 exist, and both windows show T_00000002. A takes
    // T_00000002, so B's number is taken and T_00000003 is too; B gets T_00000004.
    QTest::addColumn<QStringList>("stored");      // numbers already there, in ID order
    QTest::addColumn<bool>("insideFirstSave");    // B saves while A holds its number, then again
    QTest::addColumn<QString>("shown");           // what both windows show
    QTest::addColumn<QString>("second");          // what B gets
    QTest::newRow("one after the other") << QStringList() << false << "T_00000001" << "T_00000002";
    QTest::newRow("B inside A's save") << QStringList() << true << "T_00000001" << "T_00000002";
    QTest::newRow("the next number typed by hand earlier")
        << QStringList{"T_00000003", "T_00000001"} << false << "T_00000002" << "T_00000004";
}

void TestConcurrency::racingVouchersGetDistinctNumbers()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, insideFirstSave);
    QFETCH(QString, shown);
    QFETCH(QString, second);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    // Customer C1 and booking ID 1 exist, so the voucher's KODU C1 and OZELNO 1 have rows to refer
    // to.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('C1','AYŞE','TL')")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(ID,FISNO,MKODU,TOPLAM) VALUES(1,'0000001','C1',1000)")));
    // The numbers from the data row are inserted in order, so their IDs follow the list.
    for (const QString& n : stored)
        QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(FISNO,KODU,OZELNO) VALUES('%1','C1',1)").arg(n)));
    SecondWorkstation b;
    QVERIFY(b.open(c));
    b.conn.setBusyTimeout(ShortBusyMs);

    // Both windows open before either saves, so both show the same next number.
    const QString shownA = NextVoucherNumber();
    QString shownB;
    {
        AsWorkstation asB(*b.dm);
        shownB = NextVoucherNumber();
    }
    QCOMPARE(shownA, shown);
    QCOMPARE(shownB, shown);

    VoucherSaveResult rb;
    // saveB always submits shownB. It runs either inside A's save or afterwards, and each call
    // overwrites rb.
    auto saveB = [&] {
        AsWorkstation asB(*b.dm);
        rb = saveVoucher(voucher(shownB));
    };
    if (insideFirstSave)
        p.expectMessage(BusyMessage);
    // Only in the nested row is saveB passed as A's hook; otherwise no hook runs.
    const VoucherSaveResult ra = saveVoucher(voucher(shownA), insideFirstSave ? std::function<void()>(saveB) : nullptr);
    QCOMPARE(int(ra.status), int(VoucherSaveResult::Status::Saved));
    QCOMPARE(ra.number, shown);
    if (insideFirstSave) {
        // B's nested attempt failed on A's write lock. The count of stored plus one shows that
        // only A's voucher was written.
        QCOMPARE(int(rb.status), int(VoucherSaveResult::Status::DatabaseError));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Kasa")).toInt(), stored.size() + 1);
    }
    // B's shown number is taken meanwhile: it gets the next free one and is told which.
    p.expectMessage(VoucherNumberMessage(second));
    // The retry still submits the number B's window showed, and the save replaces it with the next
    // free one, for example T_00000002 becoming T_00000004 in the third row.
    saveB();
    VERIFY_PROMPTER(p);
    QCOMPARE(int(rb.status), int(VoucherSaveResult::Status::Saved));
    QCOMPARE(rb.number, second);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Kasa")).toInt(), stored.size() + 2);
    // The distinct count equals the total, so no number was stored twice.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT FISNO) FROM B_Kasa")).toInt(), stored.size() + 2);
    // The row under B's returned ID holds the number B was told.
    QCOMPARE(c.scalar(QStringLiteral("SELECT FISNO FROM B_Kasa WHERE ID=") + rb.id.toString()).toString(), second);
    // The catalog itself refuses a number twice.
    QVERIFY(!c.exec(QStringLiteral("INSERT INTO B_Kasa(FISNO) VALUES('%1')").arg(second)));
}

void TestConcurrency::reportDefinitionKeepsModeOnFailedStore()
{
    // Two active report rows, 101 and 102, share one group, so the editor lists both and moving
    // between them stores the row being left.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO RAPOR(ID,RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES "
                                  "(101,'Vevove:Test','Birinci',1,1),(102,'Vevove:Test','İkinci',1,2)")));
    ScriptedPrompter p;
    SecondWorkstation b;
    QVERIFY(b.open(c));
    // A gets the short timeout, so its store fails at once while B holds the write lock.
    c.Conn().setBusyTimeout(ShortBusyMs);
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    // Reads a field of the widget's current row from its model, which still holds typed values
    // that were never stored.
    auto cell = [&](const char* f) {
        return w.model()->data(w.model()->index(w.currentRow(), w.model()->fieldIndex(QString::fromLatin1(f)))).toString();
    };

    // A typed row whose store fails stays typed, in its mode.
    w.setCurrentRow(0);
    // The click puts the editor into the Edit state that the checks below expect.
    QTest::mouseClick(w.Btn_Duzelt, Qt::LeftButton);
    QVERIFY(w.setCell(QStringLiteral("RAPORICERIK"), QStringLiteral("Değişti")));
    QVERIFY(b.conn.beginTransaction());
    p.expectMessage(BusyMessage);
    // Leaving row 0 tries to store it, and that store fails while B holds the lock. processEvents
    // lets any queued reaction run before the checks.
    w.setCurrentRow(1);
    QCoreApplication::processEvents();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Edit);
    // After the failed store, the cursor stays on row 0, still in Edit, with the typed text kept.
    QCOMPARE(w.currentRow(), 0);
    QCOMPARE(cell("RAPORICERIK"), QStringLiteral("Değişti"));
    QVERIFY(b.conn.rollback());
    // After B's rollback, leaving the row stores it and returns the editor to Browse.
    w.setCurrentRow(1);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    QCOMPARE(c.scalar(QStringLiteral("SELECT RAPORICERIK FROM RAPOR WHERE ID=101")).toString(), QStringLiteral("Değişti"));

    // "Kaydet" names the row and commits; when that fails the name stays and so does the mode.
    QVERIFY(b.conn.beginTransaction());
    // The save button first asks for a name, answered with "Vevove:Yeni" and accepted, and then
    // its commit fails as busy.
    p.expectInput(QStringLiteral("Vevove:Yeni"), true, QStringLiteral("Adı : "));
    p.expectMessage(BusyMessage);
    QTest::mouseClick(w.Btn_Kaydet, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Edit);
    // The entered name stays in the model even though the catalog holds no row with it yet.
    QCOMPARE(cell("RAPORADI"), QStringLiteral("Vevove:Yeni"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE RAPORADI='Vevove:Yeni'")).toInt(), 0);
    QVERIFY(b.conn.rollback());
    // Once the lock is gone, moving to another row stores the named row.
    w.setCurrentRow(0);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE RAPORADI='Vevove:Yeni'")).toInt(), 1);
    VERIFY_PROMPTER(p);
}

// QTEST_MAIN creates the application object and runs every test slot of TestConcurrency.
QTEST_MAIN(TestConcurrency)
#include "test_concurrency.moc"
