// Plain statements (data-module services, lookups, saves and moves) are forward-only and finished
// before the next one starts: on SQL Server through FreeTDS a statement left open makes the next
// one fail with "connection busy". The SQLite connection is watched for the same overlap.
#include "common/OpenStatementWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/BookingGenerator.h"
#include "common/TestCatalog.h"
#include "accounts/CustomerCards.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/ui/GridExportTable.h"
#include "core/ui/GroupedRowsModel.h"
#include "reservations/CancellationMoves.h"
#include "reservations/Clash.h"
#include <QTest>

class TestOpenStatements : public QObject {
    Q_OBJECT
private slots:
    void watchSeesAStatementLeftOpen();
    void dataModuleServicesLeaveNothingOpen();
    void lookupsSavesAndMovesLeaveNothingOpen();
    void runSqlKeepsTheFirstRowOnly();
    void longReadsHaveAConnectionOfTheirOwn();
};

namespace {
// Fails with the overlapping statements; the watch sees the company connection.
#define VERIFY_NOTHING_OPEN(watch)                                                                           \
    do {                                                                                                     \
        QVERIFY2((watch).overlaps().isEmpty(), qPrintable((watch).overlaps().join(QLatin1Char('\n'))));     \
        QVERIFY2((watch).openNow().isEmpty(), qPrintable((watch).openNow().join(QLatin1Char('\n'))));       \
    } while (0)
}

// The watch is made after the catalog is set up, so it only sees statements run from here on. The
// test checks that the watch itself notices a statement left open.
void TestOpenStatements::watchSeesAStatementLeftOpen()
{
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    OpenStatementWatch watch(c.Conn().db());
    QSqlQuery half = c.dm().newQuery();
    // exec followed by a single next() leaves the SELECT on its first row and unfinished, so
    // openNow counts exactly one statement.
    QVERIFY(half.exec(QStringLiteral("SELECT KODU FROM B_CariKart")) && half.next());
    QCOMPARE(watch.openNow().size(), 1);
    // ReadSetting runs its own statement while `half` is still open; the watch records this as an
    // overlap whose text ends with the open statement's SQL.
    c.dm().ReadSetting(QStringLiteral("Genel"), QStringLiteral("Anahtar"), QStringLiteral("1"));
    QVERIFY(!watch.overlaps().isEmpty());
    QVERIFY(watch.overlaps().first().endsWith(QStringLiteral("while open: SELECT KODU FROM B_CariKart")));
    // finish() releases the half-read result, after which openNow is empty again.
    half.finish();
    QVERIFY(watch.openNow().isEmpty());
}

void TestOpenStatements::dataModuleServicesLeaveNothingOpen()
{
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    TDMSTOK& dm = c.dm();
    OpenStatementWatch watch(c.Conn().db());
    // A second watch, on the connection returned by qsirket(), checks that the same services leave
    // nothing open there either.
    OpenStatementWatch central(c.qsirket().db());
    QVERIFY(dm.newQuery().isForwardOnly());

    bool ok = false;
    // The key is missing, so the first call returns its default "5" and sets ok. The second call,
    // with default "6", still returns "5", so the first value persisted.
    QCOMPARE(dm.ReadSetting(QStringLiteral("Genel"), QStringLiteral("Yeni anahtar"), QStringLiteral("5"), &ok), QStringLiteral("5"));
    QVERIFY(ok);
    QCOMPARE(dm.ReadSetting(QStringLiteral("Genel"), QStringLiteral("Yeni anahtar"), QStringLiteral("6"), &ok), QStringLiteral("5"));
    // RunSql on a SELECT leaves dm.q on its first row (checked next), yet the watches at the end
    // find nothing open. The row stays readable without its statement held.
    QVERIFY(dm.RunSql(QStringLiteral("SELECT KODU FROM B_CariKart ORDER BY KODU")));
    QVERIFY(dm.q.isValid());
    const QString firstCode = dm.q.value(0).toString();
    // This write targets the key created by ReadSetting and runs straight after the SELECT above.
    QVERIFY(dm.RunSql(QStringLiteral("UPDATE AYAR SET Deger='7' WHERE Ayar='Yeni anahtar'")));
    QVERIFY(dm.HasRight(QStringLiteral("Rez"), QStringLiteral("LISTE")));
    QStringList halls;
    QVERIFY(dm.FillListFromTable(halls, QStringLiteral("DEPARTMAN"), QStringLiteral("KODU"), QStringLiteral("KODU")));
    QVERIFY(!halls.isEmpty());
    bool balanced = false;
    // The result comes back only through the out flag; lastError holds the reason when it stays
    // false.
    dm.RecalcAccountBalances(firstCode, &balanced);
    QVERIFY2(balanced, qPrintable(dm.lastError()));
    QVariant id;
    // The lambda's bool becomes RunInTransaction's result. ExecRecord fills id with the new row's
    // key, and because of && WriteLog runs only when the insert succeeded.
    QVERIFY(dm.RunInTransaction([&] {
        QSqlQuery ins = dm.newQuery();
        ins.prepare(QStringLiteral("INSERT INTO B_Menu (MENUADI, TUTARI) VALUES (:A, :T)"));
        ins.bindValue(QStringLiteral(":A"), QStringLiteral("DENEME MENÜ"));
        ins.bindValue(QStringLiteral(":T"), 100);
        return dm.ExecRecord(ins, &id)
            && dm.WriteLog(id.toString(), QStringLiteral("EKLE"), QStringLiteral("B_Menu"), dm.UserLabel, QString());
    }));
    QVERIFY(id.toLongLong() > 0);
    // These checks come last, so every statement above counts, including those inside the
    // transaction.
    VERIFY_NOTHING_OPEN(watch);
    VERIFY_NOTHING_OPEN(central);
}

void TestOpenStatements::lookupsSavesAndMovesLeaveNothingOpen()
{
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The booking's fields are read before the watch is created; only the lookups, saves and moves
    // below are watched.
    const qlonglong bookingId = c.scalar(QStringLiteral("SELECT MIN(ID) FROM B_Rez")).toLongLong();
    const QString hall = c.scalar(QStringLiteral("SELECT DEPARTMAN FROM B_Rez WHERE ID=%1").arg(bookingId)).toString();
    const QString slot = c.scalar(QStringLiteral("SELECT ZAMAN FROM B_Rez WHERE ID=%1").arg(bookingId)).toString();
    const QDate day = QDate::fromString(c.scalar(QStringLiteral("SELECT TARIH FROM B_Rez WHERE ID=%1").arg(bookingId)).toString(), Qt::ISODate);
    const QString customer = c.scalar(QStringLiteral("SELECT MKODU FROM B_Rez WHERE ID=%1").arg(bookingId)).toString();
    OpenStatementWatch watch(c.Conn().db());

    // The booking itself occupies this hall, slot and day, so at least one clash must be counted.
    const auto clashes = clashCount(ClashKey{QString(), hall, slot, day});
    QVERIFY(clashes && *clashes >= 1);
    QString error;
    QCOMPARE(CountCardsWithCode(customer, 0, &error), 1);
    QVERIFY(CustomerReferences(customer, true, &error) >= 1);
    QVERIFY(!LoadCard(c.scalar(QStringLiteral("SELECT ID FROM B_CariKart WHERE KODU='%1'").arg(customer)).toLongLong(), &error).isEmpty());
    MoveRequest move;
    move.bookingId = bookingId;
    move.stamp = true;
    move.reasonConfirmed = true;
    move.reason = QStringLiteral("DENEME");
    move.userLabel = c.dm().UserLabel;
    move.today = Clock::today();
    move.now = Clock::now();
    const MoveOutcome moved = MoveBookingToCancellations(move);
    QVERIFY2(moved.ok, qPrintable(moveFailureText(moved)));
    // This looks up the B_Iptal row whose ID equals the booking's ID and returns its REZID, the
    // value that RestoreCancelledBooking and DeleteCancelledBooking take.
    auto rezIdOf = [&](qlonglong id) {
        return c.scalar(QStringLiteral("SELECT REZID FROM B_Iptal WHERE ID=%1").arg(id)).toLongLong();
    };
    const MoveOutcome restored = RestoreCancelledBooking(rezIdOf(bookingId));
    QVERIFY2(restored.ok, qPrintable(moveFailureText(restored)));
    // A cancelled booking deleted for good, with its audit entry read from the row first.
    move.bookingId = c.scalar(QStringLiteral("SELECT MAX(ID) FROM B_Rez")).toLongLong();
    QVERIFY(MoveBookingToCancellations(move).ok);
    const MoveOutcome deleted = DeleteCancelledBooking(rezIdOf(move.bookingId), true, c.dm().UserLabel);
    QVERIFY2(deleted.ok, qPrintable(moveFailureText(deleted)));
    VERIFY_NOTHING_OPEN(watch);
}

void TestOpenStatements::runSqlKeepsTheFirstRowOnly()
{
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    TDMSTOK& dm = c.dm();
    // Descending order puts the largest KODU first, so the kept row is compared with MAX(KODU).
    QVERIFY(dm.RunSql(QStringLiteral("SELECT KODU, UNVAN FROM B_CariKart ORDER BY KODU DESC")));
    QVERIFY(dm.q.isValid());
    QCOMPARE(dm.q.value(QStringLiteral("KODU")).toString(),
             c.scalar(QStringLiteral("SELECT MAX(KODU) FROM B_CariKart")).toString());
    // A write right after finds the catalog free, and an empty result leaves no row behind.
    QVERIFY(dm.RunSql(QStringLiteral("DELETE FROM B_Doviz")));
    QVERIFY(!dm.q.isValid());
    // B_Doviz was just emptied, so the SELECT has no first row to keep.
    QVERIFY(dm.RunSql(QStringLiteral("SELECT * FROM B_Doviz")));
    QVERIFY(!dm.q.isValid());
}

void TestOpenStatements::longReadsHaveAConnectionOfTheirOwn()
{
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    // 1200 generated bookings give the list enough rows for a read that stops part way, at row
    // 600.
    QVERIFY2(GenerateBookings(c.companyDb(), 1200, &error), qPrintable(error));
    SqlDataset list(QStringLiteral("QRezListe"), &c.Conn(), QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH"));
    list.setKeyFields({QStringLiteral("ID")});
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    OpenStatementWatch company(c.Conn().db());
    // Dataset pages are read through readerDb(), so that connection is watched alongside the
    // company one.
    OpenStatementWatch pages(c.Conn().readerDb());

    // An export (and a print, which reads the same way) half way through its rows, and a grouped
    // view with a group half read: neither holds a statement on the connections of the program.
    DatasetExportTable exported(&list, {{QStringLiteral("ADISOYADI"), QStringLiteral("Adı"), ExportTable::Kind::Text}});
    const int rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt();
    QCOMPARE(exported.rowCount(), rows);
    // Reading row 600 leaves the export part way through its rows.
    QVERIFY(!exported.value(600, 0).toString().isEmpty());
    GroupedRowsModel grouped(&list, QStringLiteral("DEPARTMAN"), QStringLiteral("Salon"), ExportTable::Kind::Text,
                             {{QStringLiteral("ADISOYADI"), QStringLiteral("Adı"), ExportTable::Kind::Text}}, QStringLiteral("ID"));
    QVERIFY(grouped.groupCount() > 0);
    // After one fetchMore, the first group has rows and canFetchMore is still true, which means
    // the group is only half read.
    grouped.fetchMore(grouped.index(0, 0));
    QVERIFY(grouped.rowCount(grouped.index(0, 0)) > 0 && grouped.canFetchMore(grouped.index(0, 0)));
    VERIFY_NOTHING_OPEN(company);
    VERIFY_NOTHING_OPEN(pages);
    // The program's connection writes meanwhile, and the export goes on to its last row.
    QVERIFY(c.dm().RunInTransaction([&] { return c.dm().TryRunSql(QStringLiteral("UPDATE B_Rez SET ACIKLAMA='x' WHERE ID=1")); }));
    QVERIFY(!exported.value(rows - 1, 0).toString().isEmpty());
}

QTEST_MAIN(TestOpenStatements)
#include "test_openstatements.moc"
