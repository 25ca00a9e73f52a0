// What keeps big catalogs quick, checked on what the engine is asked, never on times: query plans
// of the name search, the balance sum and the lists that open on this month, the installer's one transaction per script, a reload
// that keeps the grid's header as the user left it and a new order that keeps the footer sums.
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "accounts/RegisterWindows.h"
#include "core/DataModule.h"
#include "core/forms/MainForm.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/RezerLis.h"
#include "core/SqlDataset.h"
#include "core/db/Dialect.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridModel.h"
#include "reservations/BookingListQueries.h"
#include "setup/Installer.h"
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

QString planOf(QSqlDatabase db, const QString& sql, const QVariantMap& binds = {})
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    q.exec();
    QStringList lines;
    while (q.next())
        lines << q.value(3).toString();
    return lines.join(QLatin1Char('\n'));
}

// Generated bookings, with the statistics the planner reads; the reason when that fails.
QString withPlannedBookings(TestCatalog& cat)
{
    QString error;
    if (!cat.ok())
        return cat.error();
    if (!GenerateBookings(cat.Conn().db(), 2000, &error, 5))
        return error;
    return cat.exec(QStringLiteral("ANALYZE")) ? QString() : QStringLiteral("ANALYZE failed");
}

} // namespace

class TestSpeedPlans : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void queryPlans();
    void thisMonthListsSearchTheDateIndex();
    void scriptRunsInOneTransaction();
    void reloadKeepsHeaderAndReorderKeepsSums();
};

void TestSpeedPlans::queryPlans()
{
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    const QString error = withPlannedBookings(cat);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The name search reads the table once and sorts what matches; it never walks the date index.
    const BoundSql search = nameSearchSql(QStringLiteral("zzz"));
    const QString plan = planOf(cat.Conn().db(), search.sql, search.bindings);
    QVERIFY2(!plan.contains(QStringLiteral("IX_B_Rez_TARIH")), qPrintable(plan));
    // Without a name the list still comes in date order from the index.
    QVERIFY(planOf(cat.Conn().db(), nameSearchSql(QString()).sql).contains(QStringLiteral("IX_B_Rez_TARIH")));
    // The balance recompute sums a customer's bookings from the index alone.
    const QString sum = planOf(cat.Conn().db(), QStringLiteral("SELECT COALESCE(SUM(TOPLAM),0) FROM B_Rez WHERE MKODU='C1'"));
    QVERIFY2(sum.contains(QStringLiteral("COVERING INDEX IX_B_Rez_MKODU_TOPLAM")), qPrintable(sum));
    // And the customer's collections and payments too.
    const QString vouchers = planOf(cat.Conn().db(), QStringLiteral("SELECT COALESCE(SUM(C_T_TL),0), COALESCE(SUM(C_T_USD),0), "
                                                                    "COALESCE(SUM(C_T_EURO),0) FROM B_Kasa WHERE (GC= 'O') AND KODU='C1'"));
    QVERIFY2(vouchers.contains(QStringLiteral("COVERING INDEX IX_B_Kasa_KODU_GC")), qPrintable(vouchers));
    // A print's page far down the list is read from its first row by the date index, in its order:
    // no row before it is visited and nothing is sorted.
    SqlDataset list(QStringLiteral("QRezListe"), &cat.Conn(), allBookingsSql());
    list.setKeyFields({QStringLiteral("ID")});
    QVariantMap binds;
    const QString page = list.fromPlaceSql(Dialect::sqlite(), {QStringLiteral("2026-03-05"), 17}, true, 40, &binds);
    const QString pagePlan = planOf(cat.Conn().db(), page, binds);
    QVERIFY2(pagePlan.contains(QStringLiteral("USING INDEX IX_B_Rez_TARIH (TARIH>?)")) && !pagePlan.contains(QStringLiteral("TEMP B-TREE")),
             qPrintable(page + QLatin1Char('\n') + pagePlan));
}

void TestSpeedPlans::thisMonthListsSearchTheDateIndex()
{
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    const QString error = withPlannedBookings(cat);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    RegisterReservationWindows();
    RegisterAccountWindows();
    DMSTOK = &cat.dm();
    TfMainForm f;
    f.StartUpOnShow = false;
    // Each list of the tool bar that opens on this month, with the statement it really runs (the
    // reservation list's month tab adds its own conditions around the text).
    struct Case {
        const char* button;
        const char* index;
        std::function<SqlDataset*()> dataset;
    };
    const Case cases[] = {
        {"Btn_RezerLis", "IX_B_Rez_TARIH",
         [&] {
             auto* w = qobject_cast<TFRezerLis*>(f.findMdiChild(QStringLiteral("TFRezerLis")));
             return w ? w->QRezListe : nullptr;
         }},
        {"Btn_KasaLis", "IX_B_Kasa_TARIH", [&] { return cat.dm().dataset(QStringLiteral("QKasa")); }},
        {"Btn_MasaRezLis", "IX_B_MasaRez_TARIH", [&] { return cat.dm().dataset(QStringLiteral("QMasaRez")); }},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(f.toolButton(QLatin1String(c.button)), Qt::LeftButton);
        SqlDataset* ds = c.dataset();
        QVERIFY2(ds && ds->isOpen(), c.button);
        QVERIFY2(ds->effectiveSql().contains(QStringLiteral("TARIH < ")), qPrintable(ds->effectiveSql()));
        const QString plan = planOf(cat.Conn().db(), ds->effectiveSql(), ds->boundValues());
        QVERIFY2(plan.contains(QStringLiteral("USING INDEX %1 (TARIH>? AND TARIH<?)").arg(QLatin1String(c.index))),
                 qPrintable(QStringLiteral("%1: %2\n%3").arg(QLatin1String(c.button), ds->effectiveSql(), plan)));
    }
}

void TestSpeedPlans::scriptRunsInOneTransaction()
{
    TestCatalog cat;
    QVERIFY2(cat.ok(), qPrintable(cat.error()));
    const QString file = cat.path(QStringLiteral("bozuk.sql"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE YENI1 (A INTEGER);\nINSERT INTO YENI1 VALUES (1);\nCREATE TABLE YENI1 (B INTEGER);\n");
    f.close();
    QString error;
    QVERIFY(!Installer::runScript(cat.companyDb(), file, &error));
    QVERIFY(error.contains(QStringLiteral("YENI1")));
    // What the script did before the failing statement was rolled back with it.
    QVERIFY(!cat.companyDb().tables().contains(QStringLiteral("YENI1")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("CREATE TABLE YENI2 (A INTEGER);\nINSERT INTO YENI2 VALUES (1);\n");
    f.close();
    QVERIFY2(Installer::runScript(cat.companyDb(), file, &error), qPrintable(error));
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM YENI2")).toInt(), 1);
}

void TestSpeedPlans::reloadKeepsHeaderAndReorderKeepsSums()
{
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    QVERIFY2(cat.ok(), qPrintable(cat.error()));
    QString error;
    QVERIFY2(GenerateBookings(cat.Conn().db(), 600, &error, 5), qPrintable(error));
    SqlDataset ds(QStringLiteral("Q"), &cat.Conn(), QStringLiteral("SELECT ID, FISNO, ADISOYADI, TOPLAM, KISI FROM B_Rez ORDER BY ID"));
    DataGrid g;
    g.addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number);
    g.addColumn(QStringLiteral("FISNO"));
    g.addColumn(QStringLiteral("ADISOYADI"), QStringLiteral("Adı Soyadı"));
    g.addColumn(QStringLiteral("TOPLAM"), QString(), DataGrid::Kind::Money);
    g.addColumn(QStringLiteral("KISI"), QString(), DataGrid::Kind::Number, 0, false);
    g.setFooterSums({QStringLiteral("TOPLAM")});
    g.setDataset(&ds);
    g.resize(900, 500);
    g.show();
    QVERIFY(ds.open());

    // The user moves and widens a column; a reload keeps that and the hidden column stays hidden.
    QHeaderView* h = g.view()->horizontalHeader();
    const int toplam = g.model()->columnOf(QStringLiteral("TOPLAM"));
    h->moveSection(h->visualIndex(toplam), 0);
    h->resizeSection(toplam, 177);
    QVERIFY(ds.requery());
    QCOMPARE(h->visualIndex(g.model()->columnOf(QStringLiteral("TOPLAM"))), 0);
    QCOMPARE(h->sectionSize(g.model()->columnOf(QStringLiteral("TOPLAM"))), 177);
    QVERIFY(h->isSectionHidden(g.model()->columnOf(QStringLiteral("KISI"))));
    QCOMPARE(g.visibleFields().first(), QStringLiteral("TOPLAM"));
    // Another field list is laid out from the grid's columns.
    ds.close();
    ds.setSql(QStringLiteral("SELECT KISI, TOPLAM, ADISOYADI, ID FROM B_Rez"));
    QVERIFY(ds.open());
    QVERIFY(h->isSectionHidden(g.model()->columnOf(QStringLiteral("KISI"))));
    QCOMPARE(h->visualIndex(g.model()->columnOf(QStringLiteral("TOPLAM"))), 0);
    QCOMPARE(g.model()->headerData(g.model()->columnOf(QStringLiteral("ADISOYADI")), Qt::Horizontal).toString(),
             QStringLiteral("Adı Soyadı"));

    // A new order keeps the sums; a reload after a change of the data brings the new sum.
    const QString before = g.footerText(QStringLiteral("TOPLAM"));
    QVERIFY(!before.isEmpty());
    g.setSort(QStringLiteral("ADISOYADI"), Qt::DescendingOrder);
    QCOMPARE(g.footerText(QStringLiteral("TOPLAM")), before);
    QVERIFY(cat.exec(QStringLiteral("UPDATE B_Rez SET TOPLAM = TOPLAM + 1000 WHERE ID = (SELECT MIN(ID) FROM B_Rez)")));
    QVERIFY(ds.requery());
    QVERIFY(g.footerText(QStringLiteral("TOPLAM")) != before);
}

QTEST_MAIN(TestSpeedPlans)
#include "test_speedplans.moc"
