// The grid's windowed model over a list longer than one page: the last row, a locate after a save
// and an incremental search read only the pages they need, with sort and filter as the user set them.
#include "common/BookingGenerator.h"
#include "common/RowsReadWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridModel.h"
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int Page = DatasetModel::DefaultPageSize;

// A thousand generated bookings (four pages) under the reservation list's query, and a grid.
struct ListFixture {
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    std::unique_ptr<SqlDataset> dataset;
    DataGrid grid;
    QString error;

    bool build(const QString& sql = QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC"), const QStringList& keys = {})
    {
        if (!cat.ok()) {
            error = cat.error();
            return false;
        }
        if (!GenerateBookings(cat.Conn().db(), 1000, &error, 11))
            return false;
        dataset = std::make_unique<SqlDataset>(QStringLiteral("QRezListe"), &cat.Conn(), sql);
        dataset->setKeyFields(keys);
        grid.addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number);
        grid.addColumn(QStringLiteral("FISNO"));
        grid.addColumn(QStringLiteral("ADISOYADI"));
        grid.addColumn(QStringLiteral("TARIH"), QString(), DataGrid::Kind::Date);
        grid.addColumn(QStringLiteral("TOPLAM"), QString(), DataGrid::Kind::Money);
        grid.setKeyField(QStringLiteral("ID"));
        grid.setDataset(dataset.get());
        if (!dataset->open())
            error = dataset->lastError();
        return dataset->isOpen();
    }
    int held() const { return dataset->model()->cachedRowCount(); }
};

}

class TestGridPaging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lastRowReadsOnlyItsPage_data();
    void lastRowReadsOnlyItsPage();
    void locateAfterSaveOnFarRow_data();
    void locateAfterSaveOnFarRow();
    void keyClosesTheOrder_data();
    void keyClosesTheOrder();
    void locateAmongTiesReadsNoListThrough_data();
    void locateAmongTiesReadsNoListThrough();
    void keyedPagesKeepEveryRowInOrder_data();
    void keyedPagesKeepEveryRowInOrder();
    void searchFindsFarRowWithoutReadingBefore();
    void textThePagingCannotFollowOpensWhole();
    void footerSumsHeldOrRead_data();
    void footerSumsHeldOrRead();
    void footerFollowsEachReload();
    void headerKeptAcrossCloseAndOpen();
};

void TestGridPaging::lastRowReadsOnlyItsPage_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("sortField");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("filterField");
    QTest::addColumn<QString>("filterText");
    QTest::addColumn<QString>("rawWhere"); // the same filter, written by hand
    QTest::newRow("navigator, list order") << false << QString() << false << QString() << QString() << QStringLiteral("1=1");
    QTest::newRow("Ctrl+End, list order") << true << QString() << false << QString() << QString() << QStringLiteral("1=1");
    QTest::newRow("sorted by number, descending") << false << QStringLiteral("FISNO") << true << QString() << QString()
                                                  << QStringLiteral("1=1");
    QTest::newRow("sorted and filtered") << true << QStringLiteral("TOPLAM") << false << QStringLiteral("TOPLAM")
                                         << QStringLiteral(">1000") << QStringLiteral("TOPLAM > 1000");
}

void TestGridPaging::lastRowReadsOnlyItsPage()
{
    QFETCH(bool, byKey);
    QFETCH(QString, sortField);
    QFETCH(bool, descending);
    QFETCH(QString, filterField);
    QFETCH(QString, filterText);
    QFETCH(QString, rawWhere);
    ListFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    ScriptedPrompter p;
    if (!filterField.isEmpty())
        g.setFilterRowText(filterField, filterText);
    if (!sortField.isEmpty())
        g.setSort(sortField, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const QString order = sortField.isEmpty() ? QStringLiteral("TARIH") : sortField;
    const int expected = fx.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ") + rawWhere).toInt();
    QVERIFY2(expected > 2 * Page, qPrintable(QString::number(expected)));
    QCOMPARE(g.model()->rowCount(), expected);
    QCOMPARE(fx.held(), Page);

    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (byKey) {
        g.view()->setCurrentIndex(g.model()->index(0, 0));
        QTest::keyClick(g.view(), Qt::Key_End, Qt::ControlModifier);
    } else {
        g.findChild<QToolButton*>(QStringLiteral("navLast"))->click();
    }
    QCOMPARE(g.currentRow(), expected - 1);
    QCOMPARE(g.view()->currentIndex().row(), expected - 1);
    // The last row of that order (its value; rows that tie on it may come in any order).
    const QVariant last = fx.cat.scalar(QStringLiteral("SELECT %1 FROM B_Rez WHERE %2 ORDER BY %1 %3, ID LIMIT 1")
                                            .arg(order, rawWhere, descending ? QStringLiteral("ASC") : QStringLiteral("DESC")));
    QCOMPARE(g.currentValue(order).toString(), last.toString());
    const QVariant key = g.currentKey();
    QVERIFY(key.isValid());
    QCOMPARE(fx.cat.scalar(QStringLiteral("SELECT %1 FROM B_Rez WHERE ID=%2 AND %3").arg(order, key.toString(), rawWhere)).toString(),
             last.toString());
    // The first page and the last one, no more.
    QVERIFY2(fx.held() <= 2 * Page, qPrintable(QString::number(fx.held())));

    // Back one row, then to the first: the rows before stay where they were.
    g.prior();
    QCOMPARE(g.currentRow(), expected - 2);
    QVERIFY(g.currentKey().isValid());
    g.first();
    QCOMPARE(g.currentRow(), 0);
    VERIFY_PROMPTER(p);
}

void TestGridPaging::locateAfterSaveOnFarRow_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("ordered by an indexed date") << QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC");
    // Every row ties: the numbering query and the pages may disagree, the row found must still hold the key.
    QTest::newRow("order where every row ties") << QStringLiteral("SELECT B_Rez.*, 0 AS SIRA FROM B_Rez ORDER BY SIRA");
    QTest::newRow("no order at all") << QStringLiteral("SELECT * FROM B_Rez");
}

void TestGridPaging::locateAfterSaveOnFarRow()
{
    QFETCH(QString, sql);
    ListFixture fx;
    QVERIFY2(fx.build(sql), qPrintable(fx.error));
    SqlDataset& ds = *fx.dataset;
    const int far = ds.rowCount() - 40;
    QVERIFY(far > 3 * Page);
    const QVariant id = ds.value(far, QStringLiteral("ID"));
    QVERIFY(id.isValid());

    // Another save changes the far booking; the list reloads and finds it again.
    QVERIFY(fx.cat.exec(QStringLiteral("UPDATE B_Rez SET ADISOYADI='YENİ AD SOYAD' WHERE ID=%1").arg(id.toInt())));
    ScriptedPrompter p;
    QVERIFY(DMSTOK->RequeryAndLocate(&ds, QStringLiteral("ID"), id));
    VERIFY_PROMPTER(p);
    QCOMPARE(ds.field(QStringLiteral("ID")).toInt(), id.toInt());
    QCOMPARE(ds.field(QStringLiteral("ADISOYADI")).toString(), QStringLiteral("YENİ AD SOYAD"));
    QCOMPARE(fx.grid.currentKey().toInt(), id.toInt());
    QCOMPARE(fx.grid.view()->currentIndex().row(), ds.currentRow());
    QVERIFY2(fx.held() <= 2 * Page, qPrintable(QString::number(fx.held())));

    // A key the list does not hold leaves the row where it was; a key as text finds its row.
    const int at = ds.currentRow();
    QVERIFY(!ds.locate(QStringLiteral("ID"), 987654));
    QCOMPARE(ds.currentRow(), at);
    const QVariant first = ds.value(3, QStringLiteral("ID"));
    QVERIFY(ds.locate(QStringLiteral("ID"), first.toString()));
    QCOMPARE(ds.currentRow(), 3);
}

void TestGridPaging::keyClosesTheOrder_data()
{
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QString>("expected");
    const QString key = QStringLiteral(", [ID]");
    for (const QString& c : {QStringLiteral("ORDER BY TARIH ASC"), QStringLiteral("ORDER BY +TARIH ASC"),
                             QStringLiteral("ORDER BY [ADISOYADI] COLLATE TURKCE DESC"), QStringLiteral("ORDER BY IDNO"),
                             QStringLiteral("ORDER BY CASE WHEN DURUM='R' THEN 0 ELSE 1 END, FISNO")})
        QTest::newRow(qPrintable(c)) << c << c + key;
    // Rows already told apart, or an order the text goes on past: left as written.
    for (const QString& c : {QStringLiteral("ORDER BY TARIH, ID"), QStringLiteral("order by B_Rez.[id] DESC"),
                             QStringLiteral("ORDER BY ID, TARIH DESC"), QStringLiteral("ORDER BY TARIH LIMIT 300"), QString()})
        QTest::newRow(qPrintable(QStringLiteral("kept: ") + c)) << c << c;
}

void TestGridPaging::keyClosesTheOrder()
{
    QFETCH(QString, clause);
    QFETCH(QString, expected);
    QCOMPARE(OrderClauseWithKey(clause, {QStringLiteral("ID")}), expected);
    QCOMPARE(OrderClauseWithKey(clause, {}), clause);
}

void TestGridPaging::locateAmongTiesReadsNoListThrough_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sortField");  // the user's sort on the header, descending
    QTest::addColumn<QString>("filterText"); // on TOPLAM
    QTest::addColumn<QString>("rawWhere");   // the same rows and order, written by hand
    QTest::addColumn<QString>("rawOrder");
    QTest::newRow("list order by date") << QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC") << QString() << QString()
                                        << QStringLiteral("1=1") << QStringLiteral("TARIH");
    QTest::newRow("name search order, date unindexed") << QStringLiteral("SELECT * FROM B_Rez ORDER BY +TARIH ASC") << QString()
                                                       << QString() << QStringLiteral("1=1") << QStringLiteral("TARIH");
    QTest::newRow("order where every row ties") << QStringLiteral("SELECT B_Rez.*, 0 AS SIRA FROM B_Rez ORDER BY SIRA") << QString()
                                                << QString() << QStringLiteral("1=1") << QStringLiteral("ID");
    QTest::newRow("header sort on the total, filtered") << QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC")
                                                        << QStringLiteral("TOPLAM") << QStringLiteral(">0")
                                                        << QStringLiteral("TOPLAM > 0") << QStringLiteral("TOPLAM DESC");
    QTest::newRow("header sort on a hall") << QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC") << QStringLiteral("DEPARTMAN")
                                           << QString() << QStringLiteral("1=1") << QStringLiteral("DEPARTMAN DESC");
    // Most bookings have no option date: empty values come first going up and last going down.
    QTest::newRow("order with empty values first") << QStringLiteral("SELECT * FROM B_Rez ORDER BY OPSIYON ASC") << QString()
                                                   << QString() << QStringLiteral("1=1") << QStringLiteral("OPSIYON");
    QTest::newRow("header sort with empty values last") << QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC")
                                                        << QStringLiteral("OPSIYON") << QString() << QStringLiteral("1=1")
                                                        << QStringLiteral("OPSIYON DESC");
}

void TestGridPaging::locateAmongTiesReadsNoListThrough()
{
    QFETCH(QString, sql);
    QFETCH(QString, sortField);
    QFETCH(QString, filterText);
    QFETCH(QString, rawWhere);
    QFETCH(QString, rawOrder);
    ListFixture fx;
    QVERIFY2(fx.build(sql, {QStringLiteral("ID")}), qPrintable(fx.error));
    // Every booking on a few dates and totals: the orders tie everywhere but on the key.
    QVERIFY(fx.cat.exec(QStringLiteral("UPDATE B_Rez SET TARIH = date('2026-05-01', '+' || (ID % 3) || ' days'), TOPLAM = (ID % 4) * 1000")));
    ScriptedPrompter p;
    if (!filterText.isEmpty())
        fx.grid.setFilterRowText(QStringLiteral("TOPLAM"), filterText);
    if (!sortField.isEmpty())
        fx.grid.setSort(sortField, Qt::DescendingOrder);
    SqlDataset& ds = *fx.dataset;
    QVERIFY(ds.requery());
    // Past the first page, and with a page after its own: SQLite's sort for a page then stops early,
    // which is where tied rows part from the numbering.
    const int far = ds.rowCount() - Page - 100;
    QVERIFY(far > Page + 100);
    const QVariant id = ds.value(far, QStringLiteral("ID"));
    QVERIFY(id.isValid());

    QVERIFY(fx.cat.exec(QStringLiteral("UPDATE B_Rez SET ADISOYADI='YENİ AD SOYAD' WHERE ID=%1").arg(id.toInt())));
    RowsReadWatch watch(fx.cat.Conn().readerDb());
    QVERIFY(watch.ok());
    QVERIFY(DMSTOK->RequeryAndLocate(&ds, QStringLiteral("ID"), id));
    VERIFY_PROMPTER(p);
    QCOMPARE(ds.currentRow(), far);
    QCOMPARE(ds.field(QStringLiteral("ID")).toInt(), id.toInt());
    QCOMPARE(ds.field(QStringLiteral("ADISOYADI")).toString(), QStringLiteral("YENİ AD SOYAD"));
    QCOMPARE(fx.grid.currentKey().toInt(), id.toInt());
    // The first page of the reload and its count, the key's place (its order values and the count of
    // the rows before it) and its page: never the rows before it.
    QVERIFY2(watch.rows() <= 2 * Page + 3, qPrintable(QString::number(watch.rows())));

    // The pages keep the rows where the numbering puts them, in the raw order closed by the key.
    for (int row : {0, Page - 1, Page, far})
        QCOMPARE(ds.value(row, QStringLiteral("ID")).toInt(),
                 fx.cat.scalar(QStringLiteral("SELECT ID FROM B_Rez WHERE %1 ORDER BY %2, ID LIMIT 1 OFFSET %3").arg(rawWhere, rawOrder).arg(row)).toInt());
}

void TestGridPaging::keyedPagesKeepEveryRowInOrder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sortField"); // the user's sort on the header, descending
    QTest::addColumn<QString>("rawOrder");
    QTest::newRow("header sort on the total") << QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC") << QStringLiteral("TOPLAM")
                                              << QStringLiteral("TOPLAM DESC");
    // Pages past the first cannot name B_Rez outside the text: they page as written.
    QTest::newRow("text order qualified by its table") << QStringLiteral("SELECT * FROM B_Rez ORDER BY B_Rez.TARIH DESC") << QString()
                                                       << QStringLiteral("TARIH DESC");
}

void TestGridPaging::keyedPagesKeepEveryRowInOrder()
{
    QFETCH(QString, sql);
    QFETCH(QString, sortField);
    QFETCH(QString, rawOrder);
    ListFixture fx;
    QVERIFY2(fx.build(sql, {QStringLiteral("ID")}), qPrintable(fx.error));
    QVERIFY(fx.cat.exec(QStringLiteral("UPDATE B_Rez SET TARIH = date('2026-05-01', '+' || (ID % 3) || ' days'), TOPLAM = (ID % 4) * 1000")));
    ScriptedPrompter p;
    if (!sortField.isEmpty())
        fx.grid.setSort(sortField, Qt::DescendingOrder);
    SqlDataset& ds = *fx.dataset;
    QVERIFY(ds.requery());
    QVERIFY(ds.rowCount() > 3 * Page);
    QSqlQuery raw(fx.cat.Conn().db());
    QVERIFY(raw.exec(QStringLiteral("SELECT ID FROM B_Rez ORDER BY %1, ID").arg(rawOrder)));
    QList<int> expected, shown;
    while (raw.next())
        expected << raw.value(0).toInt();
    for (int row = 0; row < ds.rowCount(); ++row)
        shown << ds.value(row, QStringLiteral("ID")).toInt();
    QCOMPARE(shown, expected);
    VERIFY_PROMPTER(p);
}

void TestGridPaging::searchFindsFarRowWithoutReadingBefore()
{
    ListFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    // A name that only the last rows carry.
    const int far = fx.dataset->rowCount() - 5;
    const QVariant id = fx.dataset->value(far, QStringLiteral("ID"));
    QVERIFY(fx.cat.exec(QStringLiteral("UPDATE B_Rez SET ADISOYADI='Ğülizar Özışık' WHERE ID=%1").arg(id.toInt())));
    QVERIFY(fx.dataset->requery());
    const int name = g.model()->columnOf(QStringLiteral("ADISOYADI"));
    g.view()->setCurrentIndex(g.model()->index(0, name));
    QVERIFY(g.searchIncremental(QStringLiteral("ğülizar öz")));
    QCOMPARE(g.currentKey().toInt(), id.toInt());
    QCOMPARE(g.currentRow(), far);
    QVERIFY2(fx.held() <= 2 * Page, qPrintable(QString::number(fx.held())));
    // Again from the row after it: the search comes round to it from the top.
    g.setCurrentRow(far + 1);
    QVERIFY(g.searchIncremental(QStringLiteral("ĞÜLİZAR")));
    QCOMPARE(g.currentRow(), far);
    QVERIFY(!g.searchIncremental(QStringLiteral("böyle biri yok")));
    QCOMPARE(g.currentRow(), far);
    // A money column is searched as it is shown.
    const int money = g.model()->columnOf(QStringLiteral("TOPLAM"));
    const QString shown = g.model()->index(far - 300, money).data().toString();
    QVERIFY(!shown.isEmpty());
    g.view()->setCurrentIndex(g.model()->index(0, money));
    QVERIFY(g.searchIncremental(shown));
    QCOMPARE(g.model()->index(g.currentRow(), money).data().toString(), shown);
    QVERIFY(g.currentRow() <= far - 300);
}

void TestGridPaging::textThePagingCannotFollowOpensWhole()
{
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    QVERIFY2(cat.ok(), qPrintable(cat.error()));
    QString error;
    QVERIFY2(GenerateBookings(cat.Conn().db(), 400, &error, 5), qPrintable(error));
    // Its own LIMIT and a closing semicolon: paged it would not parse.
    SqlDataset limited(QStringLiteral("L"), &cat.Conn(), QStringLiteral("SELECT ID, ADISOYADI FROM B_Rez ORDER BY ID LIMIT 300"));
    QVERIFY2(limited.open(), qPrintable(limited.lastError()));
    QCOMPARE(limited.rowCount(), 300);
    QVERIFY(limited.model()->holdsAllRows());
    QCOMPARE(limited.value(299, QStringLiteral("ID")), cat.scalar(QStringLiteral("SELECT ID FROM B_Rez ORDER BY ID LIMIT 1 OFFSET 299")));
    SqlDataset closed(QStringLiteral("S"), &cat.Conn(), QStringLiteral("SELECT ID FROM B_Rez ORDER BY ID DESC;"));
    QVERIFY2(closed.open(), qPrintable(closed.lastError()));
    QVERIFY(!closed.model()->holdsAllRows());
    QCOMPARE(closed.rowCount(), cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt());
    QCOMPARE(closed.value(closed.rowCount() - 1, QStringLiteral("ID")), cat.scalar(QStringLiteral("SELECT MIN(ID) FROM B_Rez")));
    // A short result is held whole: nothing is read again.
    SqlDataset few(QStringLiteral("F"), &cat.Conn(), QStringLiteral("SELECT ID FROM B_Rez WHERE ID <= 10"));
    QVERIFY(few.open());
    QVERIFY(few.model()->holdsAllRows());
    QVERIFY(few.locate(QStringLiteral("ID"), 7));
    // A broken text still says why.
    SqlDataset bad(QStringLiteral("B"), &cat.Conn(), QStringLiteral("SELECT NOPE FROM B_Rez"));
    QVERIFY(!bad.open());
    QVERIFY2(bad.lastError().contains(QStringLiteral("NOPE")), qPrintable(bad.lastError()));
}

QTEST_MAIN(TestGridPaging)
#include "test_gridpaging.moc"

void TestGridPaging::footerSumsHeldOrRead_data()
{
    QTest::addColumn<QString>("filterText"); // on TOPLAM
    QTest::addColumn<QString>("rawWhere");
    QTest::addColumn<bool>("whole");
    QTest::newRow("paged list: the server sums") << QString() << QStringLiteral("1=1") << false;
    QTest::newRow("a few rows held: summed where they are") << QStringLiteral(">=500000") << QStringLiteral("TOPLAM >= 500000") << true;
    QTest::newRow("no row") << QStringLiteral(">=999999999") << QStringLiteral("TOPLAM >= 999999999") << true;
}

void TestGridPaging::footerSumsHeldOrRead()
{
    QFETCH(QString, filterText);
    QFETCH(QString, rawWhere);
    QFETCH(bool, whole);
    ListFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.error));
    ScriptedPrompter p;
    fx.grid.setFooterCount(QStringLiteral("ADISOYADI"), QStringLiteral("Kayıt"));
    fx.grid.setFooterSums({QStringLiteral("TOPLAM")});
    if (!filterText.isEmpty())
        fx.grid.setFilterRowText(QStringLiteral("TOPLAM"), filterText);
    QCOMPARE(fx.dataset->model()->holdsAllRows(), whole);
    QSqlQuery q(fx.cat.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), SUM(TOPLAM) FROM B_Rez WHERE ") + rawWhere) && q.next());
    QVERIFY2(q.value(0).toInt() < Page && (q.value(0).toInt() > 0 || rawWhere.contains(QLatin1String("999"))) || !whole,
             qPrintable(q.value(0).toString()));
    const QVariantList got = fx.dataset->aggregate({QStringLiteral("COUNT(*)"), QStringLiteral("SUM([TOPLAM])")});
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].toLongLong(), q.value(0).toLongLong());
    QCOMPARE(got[1].isNull(), q.value(1).isNull());
    QVERIFY2(qAbs(got[1].toDouble() - q.value(1).toDouble()) < 0.005, qPrintable(got[1].toString() + QLatin1Char(' ') + q.value(1).toString()));
    QCOMPARE(fx.grid.footerText(QStringLiteral("ADISOYADI")), QStringLiteral("Kayıt: ") + QLocale(QLocale::Turkish).toString(q.value(0).toLongLong()));
    VERIFY_PROMPTER(p);
}

// The sums read with the row count belong to the load that read them.
void TestGridPaging::footerFollowsEachReload()
{
    ListFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.error));
    ScriptedPrompter p;
    fx.grid.setFooterCount(QStringLiteral("ADISOYADI"), QStringLiteral("Kayıt"));
    fx.grid.setFooterSums({QStringLiteral("TOPLAM")});
    const QLocale tr(QLocale::Turkish);
    auto sqlFigures = [&] {
        QSqlQuery q(fx.cat.Conn().db());
        q.exec(QStringLiteral("SELECT COUNT(*), SUM(TOPLAM) FROM B_Rez"));
        q.next();
        return std::make_pair(q.value(0).toLongLong(), q.value(1).toDouble());
    };
    QSqlQuery q(fx.cat.Conn().db());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM B_Rez WHERE ID IN (SELECT ID FROM B_Rez ORDER BY ID LIMIT 3)")));
    QVERIFY(q.exec(QStringLiteral("UPDATE B_Rez SET TOPLAM = TOPLAM + 1000")));
    QVERIFY(fx.dataset->requery());
    QVERIFY(!fx.dataset->model()->holdsAllRows());
    auto [count, sum] = sqlFigures();
    QCOMPARE(fx.grid.footerText(QStringLiteral("ADISOYADI")), QStringLiteral("Kayıt: ") + tr.toString(count));
    const QVariantList got = fx.dataset->aggregate({QStringLiteral("COUNT(*)"), QStringLiteral("SUM([TOPLAM])")});
    QCOMPARE(got.value(0).toLongLong(), count);
    QVERIFY2(qAbs(got.value(1).toDouble() - sum) < 0.005, qPrintable(got.value(1).toString()));

    // A statement without the summed field still opens, counted as before.
    fx.dataset->close();
    fx.dataset->setSql(QStringLiteral("SELECT ID, FISNO, ADISOYADI, TARIH FROM B_Rez ORDER BY TARIH"));
    QVERIFY2(fx.dataset->open(), qPrintable(fx.dataset->lastError()));
    QCOMPARE(fx.dataset->rowCount(), int(count));
    QCOMPARE(fx.grid.footerText(QStringLiteral("ADISOYADI")), QStringLiteral("Kayıt: ") + tr.toString(count));
    VERIFY_PROMPTER(p);
}

// A list closed and opened again over the same fields keeps the user's widths; columns changed
// while it was closed are laid out anew.
void TestGridPaging::headerKeptAcrossCloseAndOpen()
{
    ListFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.error));
    ScriptedPrompter p;
    QHeaderView* header = fx.grid.view()->horizontalHeader();
    const int name = fx.dataset->fieldIndex(QStringLiteral("ADISOYADI"));
    const int total = fx.dataset->fieldIndex(QStringLiteral("TOPLAM"));
    header->resizeSection(name, 333);
    auto reload = [&](const std::function<void()>& whileClosed) {
        fx.dataset->close();
        fx.dataset->setSql(QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH DESC"));
        whileClosed();
        QVERIFY2(fx.dataset->open(), qPrintable(fx.dataset->lastError()));
    };
    reload([] {});
    QCOMPARE(header->sectionSize(name), 333);
    QVERIFY(!header->isSectionHidden(total));
    QVERIFY(header->isSectionHidden(fx.dataset->fieldIndex(QStringLiteral("DURUM"))));

    reload([&] { fx.grid.setColumnVisible(QStringLiteral("TOPLAM"), false); });
    QVERIFY(header->isSectionHidden(total));
    QCOMPARE(header->sectionSize(name), 333);
    QCOMPARE(fx.grid.currentRow(), 0);
    VERIFY_PROMPTER(p);
}
