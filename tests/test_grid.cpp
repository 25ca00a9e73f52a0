// The shared data grid: filter conditions (predicate, text, SQL), layout files, the Excel export
// of the rows shown, and the widget over a real catalog.
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/XlsxReader.h"
#include "common/TestCatalog.h"
#include "core/GridFilter.h"
#include "core/GridLayout.h"
#include "core/SqlDataset.h"
#include "core/db/TurkishText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/FilterHeader.h"
#include "core/ui/GridModel.h"
#include "core/ui/GroupedRowsModel.h"
#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <unistd.h>
#include <QApplication>

using Op = GridCondition::Op;
// QFETCH can carry a type only once Qt's meta-type system knows it; these declarations let
// condition lists and column kinds serve as data columns.
Q_DECLARE_METATYPE(QList<GridCondition>)
Q_DECLARE_METATYPE(ExportTable::Kind)

namespace {

// Shorthand for GridCondition::make. The value and display default to empty, since IsNull and
// IsNotNull take no value.
GridCondition cond(const QString& col, Op op, const QVariant& v = {}, const QString& display = {})
{
    return GridCondition::make(col, op, v, display);
}

// Ten bookings whose names, dates and totals hit the edges of the conditions: Turkish dotted and
// dotless i in both cases, a quote, LIKE wildcards as plain text, NULLs, a stored time of day.
bool insertEdgeRows(TestCatalog& c)
{
    const char* rows[] = {
        "(1, 'ışık yılmaz', '2025-03-01', 100)",
        "(2, 'IŞIK YILMAZ', '2025-03-31', 1234.5)",
        "(3, 'istanbul düğün', '2025-04-01', NULL)",
        "(4, 'İSTANBUL DÜĞÜN', '2025-02-28', 50)",
        "(5, 'Ilgaz', '2025-03-15T10:30:00', 99.99)",
        "(6, 'D''Ali', '2025-03-15', 1000)",
        "(7, '100% Pamuk', NULL, 0)",
        "(8, 'a_b', '2024-12-31', -5)",
        "(9, NULL, '2025-03-10', 10)",
        "(10, 'ali', '2025-03-10', 10)",
    };
    // Stops at the first failed insert and returns false, so the fixtures report the catalog as
    // not built.
    for (const char* r : rows)
        if (!c.exec(QStringLiteral("INSERT INTO B_Rez (ID, ADISOYADI, TARIH, TOPLAM) VALUES ") + QString::fromUtf8(r)))
            return false;
    return true;
}

// Runs Qt's model tester on a model as it stands and while work runs. A tester lives only between
// resets: on a reset it fetches more rows itself and then reports them as inserted mid-reset.
void checkModel(QAbstractItemModel* m, const std::function<void()>& work = {})
{
    // The tester checks the model's consistency at once, then watches every signal the model sends
    // while work runs; in QtTest mode a broken rule fails the running test. It is destroyed on
    // return, before any later reset.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (work)
        work();
}

// Types text key by key, Turkish letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget* w, const QString& text)
{
    // Each character is sent as text with Key_unknown, so the widget receives exactly the typed
    // letters, one key event each.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Reads the ID of each dataset row, in the dataset's current order.
QList<int> idsOf(SqlDataset& ds)
{
    QList<int> ids;
    for (int r = 0; r < ds.rowCount(); ++r)
        ids << ds.value(r, QStringLiteral("ID")).toInt();
    return ids;
}

// Declared ahead so BookingsFixture can call it; the definition follows the fixtures.
void declareBookingColumns(DataGrid& g);

// A catalog with generated bookings, the list query the reservation list runs, and a grid over it.
struct BookingsFixture {
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    std::unique_ptr<SqlDataset> dataset;
    DataGrid grid;
    int total = 0;
    QString error;

    bool build(int count)
    {
        if (!cat.ok()) {
            error = cat.error();
            return false;
        }
        if (!GenerateBookings(cat.Conn().db(), count, &error, 7))
            return false;
        // The count is read back from the table, so the tests' totals match what was really
        // stored.
        total = cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt();
        // The statement orders by TARIH ascending; the tests' direct reads use the same order so
        // they can compare row by row.
        dataset = std::make_unique<SqlDataset>(QStringLiteral("QRezListe"), &cat.Conn(),
                                               QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC"));
        // Columns are declared before the dataset is attached and opened.
        declareBookingColumns(grid);
        grid.setDataset(dataset.get());
        // On failure the dataset's error is kept in error, and build returns false.
        if (!dataset->open())
            error = dataset->lastError();
        return dataset->isOpen();
    }
};

// The ten edge rows in a fresh catalog, a dataset over them in key order (not opened yet) and a
// grid with the key and the name.
struct EdgeFixture {
    // Unlike BookingsFixture, the dataset is left closed, so each test opens it where it needs to,
    // before or after the grid is shown.
    TestCatalog cat;
    std::unique_ptr<SqlDataset> dataset;
    DataGrid grid;

    bool build()
    {
        if (!cat.ok() || !insertEdgeRows(cat))
            return false;
        dataset = std::make_unique<SqlDataset>(QStringLiteral("t"), &cat.Conn(), QStringLiteral("SELECT * FROM B_Rez ORDER BY ID"));
        grid.addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number);
        grid.addColumn(QStringLiteral("ADISOYADI"));
        grid.setDataset(dataset.get());
        return true;
    }
};

// ID is the key field. The declared order gives the visible fields FISNO, ID, TARIH, DEPARTMAN,
// ADISOYADI, TOPLAM. TARIH is captioned REZ.TARIH and DEPARTMAN is captioned DEPT. FIYAT1 is
// declared with width 0 and not visible. The tests below show that dataset fields not declared
// here, such as MACIKLAMA1, are hidden.
void declareBookingColumns(DataGrid& g)
{
    g.setKeyField(QStringLiteral("ID"));
    g.addColumn(QStringLiteral("FISNO"));
    g.addColumn(QStringLiteral("ID"));
    g.addColumn(QStringLiteral("TARIH"), QStringLiteral("REZ.TARIH"), DataGrid::Kind::Date);
    g.addColumn(QStringLiteral("DEPARTMAN"), QStringLiteral("DEPT"));
    g.addColumn(QStringLiteral("ADISOYADI"));
    g.addColumn(QStringLiteral("TOPLAM"), QString(), DataGrid::Kind::Money);
    g.addColumn(QStringLiteral("FIYAT1"), QString(), DataGrid::Kind::Money, 0, false);
}

// Every row of the dataset's SQL text, read directly, with the grid filter's predicate applied.
QList<QSqlRecord> rowsPassing(TestCatalog& c, const GridFilter& f)
{
    // Reads every row with plain SQL, past any window of the dataset and without its filter, and
    // keeps the rows the filter's predicate accepts. This gives an expected set that does not
    // depend on the grid, in the dataset's TARIH order.
    QList<QSqlRecord> r;
    QSqlQuery q(c.Conn().db());
    q.exec(QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC"));
    while (q.next()) {
        const QSqlRecord rec = q.record();
        if (f.matches([&rec](const QString& col) { return rec.value(col); }))
            r << rec;
    }
    return r;
}

}

class TestGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conditionText_data();
    void conditionText();
    void filterToAdoFilter_data();
    void filterToAdoFilter();
    void filterRowText_data();
    void filterRowText();
    void predicateAndSqlAgree_data();
    void predicateAndSqlAgree();
    void formatValues_data();
    void formatValues();

    void layoutRoundTrip();
    void layoutDamagedFile_data();
    void layoutDamagedFile();
    void layoutDropsColumnsTheListLacks();
    void layoutNotWrittenSaysWhy_data();
    void layoutNotWrittenSaysWhy();

    void gridFiltersEveryRowOnTheServer();
    void gridCodeConditionsAndReplace();
    void filterBoxStaysForAReplacedFilter();
    void gridFilterRowTypedByUser();
    void filterCellStaysOverItsColumn_data();
    void filterCellStaysOverItsColumn();
    void gridColumnsSurviveRequery();
    void headerMeasuresChangedCaptions();
    void reloadReachesTheGridInOneReset_data();
    void reloadReachesTheGridInOneReset();
    void gridSortSearchNavigate();
    void gridSignals();
    void gridTakesTheKeyboardFirst();
    void gridLayoutRestoredWhenShown();
    void gridGroupView();
    void cellsPaintAsTheStyleDoes_data();
    void cellsPaintAsTheStyleDoes();
    void exportWritesTheRowsShown();
};

// ---------------------------------------------------------------- conditions

void TestGrid::conditionText_data()
{
    // Each row holds conditions set under one id and the text the filter then shows.
    QTest::addColumn<QList<GridCondition>>("conditions");
    QTest::addColumn<QString>("text");
    QTest::newRow("begins") << QList<GridCondition>{cond("ADI", Op::BeginsWith, "A")} << "(ADI LIKE 'A%')";
    QTest::newRow("contains") << QList<GridCondition>{cond("ADI", Op::Contains, "ay")} << "(ADI LIKE '%ay%')";
    QTest::newRow("not null") << QList<GridCondition>{cond("ADI", Op::IsNotNull)} << "(ADI IS NOT NULL)";
    QTest::newRow("null") << QList<GridCondition>{cond("ADI", Op::IsNull)} << "(ADI IS NULL)";
    // The quote is doubled in the text: D'Ali becomes 'D''Ali'.
    QTest::newRow("quote") << QList<GridCondition>{cond("ADI", Op::Equal, "D'Ali")} << "(ADI = 'D''Ali')";
    QTest::newRow("number") << QList<GridCondition>{cond("TOPLAM", Op::Greater, 1500)} << "(TOPLAM > 1500)";
    // Dates are shown in quotes as dd.MM.yyyy.
    QTest::newRow("date") << QList<GridCondition>{cond("TARIH", Op::GreaterOrEqual, QDate(2025, 3, 1))}
                          << "(TARIH >= '01.03.2025')";
    // A moment at the last millisecond of a day is shown as that day only.
    QTest::newRow("week end moment")
        << QList<GridCondition>{cond("TARIH", Op::LessOrEqual, QDateTime(QDate(2025, 3, 9), QTime(23, 59, 59, 999)))}
        << "(TARIH <= '09.03.2025')";
    // A display text replaces both the value and the pattern: "ab" is shown without the % that
    // BeginsWith would add.
    QTest::newRow("display of code") << QList<GridCondition>{cond("KODU", Op::BeginsWith, "ab", "ab")} << "(KODU LIKE 'ab')";
    // With display texts the dates appear exactly as given ("01.3.2025"), and the two conditions
    // are joined with AND.
    QTest::newRow("month tab")
        << QList<GridCondition>{cond("TARIH", Op::GreaterOrEqual, QDate(2025, 3, 1), "01.3.2025"),
                                cond("TARIH", Op::LessOrEqual, QDate(2025, 3, 31), "31.3.2025")}
        << "(TARIH >= '01.3.2025') AND (TARIH <= '31.3.2025')";
    QTest::newRow("between") << QList<GridCondition>{GridCondition::between("TARIH", QDate(2025, 3, 1), QDate(2025, 3, 31))}
                             << "(TARIH BETWEEN '01.03.2025' AND '31.03.2025')";
}

void TestGrid::conditionText()
{
    QFETCH(QList<GridCondition>, conditions);
    QFETCH(QString, text);
    GridFilter f;
    // All the conditions go in through one set call under id "x"; text() joins them.
    f.set(QStringLiteral("x"), conditions);
    QCOMPARE(f.text(), text);
}

void TestGrid::filterToAdoFilter_data()
{
    // Each row holds a filter text in the grid's form and its form after FilterToAdoFilter.
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("ado");
    // IS NOT NULL and IS NULL become <>NULL and =NULL, and LIKE becomes = with * in place of %.
    // Keywords are matched in any case, and the rest of the text keeps its case.
    QTest::newRow("is not") << "(ADI IS NOT NULL)" << "(ADI<>NULL)";
    QTest::newRow("like") << "(ADI LIKE 'A%')" << "(ADI = 'A*')";
    QTest::newRow("is") << "(ADI IS NULL)" << "(ADI=NULL)";
    QTest::newRow("any case") << "(adi is not null) AND (x like '%b')" << "(adi<>null) AND (x = '*b')";
    // Text with no NULL test and no LIKE passes through unchanged, as does an empty text.
    QTest::newRow("joined") << "(TARIH >= '01.3.2025') AND (TARIH <= '31.3.2025')"
                            << "(TARIH >= '01.3.2025') AND (TARIH <= '31.3.2025')";
    QTest::newRow("empty") << "" << "";
}

void TestGrid::filterToAdoFilter()
{
    QFETCH(QString, grid);
    QFETCH(QString, ado);
    QCOMPARE(FilterToAdoFilter(grid), ado);
}

void TestGrid::filterRowText_data()
{
    // Each row holds a column kind, the text typed in its filter-row cell, whether that text
    // parses, and the operator, first value and condition text it gives.
    QTest::addColumn<ExportTable::Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    using K = ExportTable::Kind;
    // Text with no operator becomes BeginsWith.
    QTest::newRow("text begins") << K::Text << "A" << true << int(Op::BeginsWith) << QVariant("A") << "(C LIKE 'A%')";
    // A leading % makes a Like pattern and a trailing % is added: "%ay" gives "%ay%".
    QTest::newRow("text pattern") << K::Text << "%ay" << true << int(Op::Like) << QVariant("%ay%") << "(C LIKE '%ay%')";
    // In a pattern, the _ is escaped in the value so that it matches itself; the shown text keeps
    // it as typed.
    QTest::newRow("pattern keeps _") << K::Text << "%T_1" << true << int(Op::Like) << QVariant("%T\\_1%")
                                     << "(C LIKE '%T_1%')";
    // Surrounding spaces are dropped: "= Ali " gives Equal with "Ali".
    QTest::newRow("text equals") << K::Text << "= Ali " << true << int(Op::Equal) << QVariant("Ali") << "(C = 'Ali')";
    QTest::newRow("text not") << K::Text << "<>Ali" << true << int(Op::NotEqual) << QVariant("Ali") << "(C <> 'Ali')";
    // Money reads both Turkish grouping ("1.234,50") and a decimal point ("1234.5") as 1234.5; the
    // condition text shows the number as it was typed.
    QTest::newRow("money tr") << K::Money << "1.234,50" << true << int(Op::Equal) << QVariant(1234.5) << "(C = 1.234,50)";
    QTest::newRow("money point") << K::Money << ">1234.5" << true << int(Op::Greater) << QVariant(1234.5) << "(C > 1234.5)";
    // For numeric kinds, text that is not a number is refused, and so are infinity and NaN.
    QTest::newRow("number bad") << K::Number << "abc" << false << 0 << QVariant() << "";
    QTest::newRow("no infinity") << K::Money << ">inf" << false << 0 << QVariant() << "";
    QTest::newRow("no nan") << K::Number << "nan" << false << 0 << QVariant() << "";
    // Dates read as d.M.yyyy with or without leading zeros; 31.02.2025 is refused because there is
    // no such day.
    QTest::newRow("date") << K::Date << "5.3.2025" << true << int(Op::Equal) << QVariant(QDate(2025, 3, 5))
                          << "(C = '5.3.2025')";
    QTest::newRow("date from") << K::Date << ">=05.03.2025" << true << int(Op::GreaterOrEqual)
                               << QVariant(QDate(2025, 3, 5)) << "(C >= '05.03.2025')";
    QTest::newRow("date bad") << K::Date << "31.02.2025" << false << 0 << QVariant() << "";
    // A flag cell reads "Evet" as 1.
    QTest::newRow("flag") << K::Flag << "Evet" << true << int(Op::Equal) << QVariant(1) << "(C = Evet)";
    // Blank text is refused, and so is an operator with nothing after it.
    QTest::newRow("empty") << K::Text << "   " << false << 0 << QVariant() << "";
    QTest::newRow("operator alone") << K::Text << ">=" << false << 0 << QVariant() << "";
}

void TestGrid::filterRowText()
{
    QFETCH(ExportTable::Kind, kind);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(int, op);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    GridCondition c;
    QCOMPARE(ParseFilterRowText(QStringLiteral("C"), kind, typed, &c), ok);
    // For a refused text only the return value is checked; the condition's fields are not
    // compared.
    if (!ok)
        return;
    QCOMPARE(int(c.op), op);
    QCOMPARE(c.values.value(0), value);
    QCOMPARE(c.text(), text);
}

void TestGrid::predicateAndSqlAgree_data()
{
    // Each row holds conditions and the IDs, in ID order, that both the server's SQL and the
    // in-memory predicate must return from the ten edge rows.
    QTest::addColumn<QList<GridCondition>>("conditions");
    QTest::addColumn<QList<int>>("ids");
    const QString A = QStringLiteral("ADISOYADI"), T = QStringLiteral("TARIH"), M = QStringLiteral("TOPLAM");
    using L = QList<GridCondition>;
    QTest::newRow("dotless lower") << L{cond(A, Op::BeginsWith, "ış")} << QList<int>{1, 2};
    QTest::newRow("dotless upper") << L{cond(A, Op::BeginsWith, "IŞ")} << QList<int>{1, 2};
    QTest::newRow("dotted lower") << L{cond(A, Op::BeginsWith, "is")} << QList<int>{3, 4};
    QTest::newRow("dotted upper") << L{cond(A, Op::BeginsWith, "İS")} << QList<int>{3, 4};
    QTest::newRow("dotless of I") << L{cond(A, Op::BeginsWith, "ıl")} << QList<int>{5};
    // Contains ignores case even in mixed spelling: "DüĞün" matches both düğün rows.
    QTest::newRow("contains") << L{cond(A, Op::Contains, "DüĞün")} << QList<int>{3, 4};
    // Equal ignores case but not length: "d'ali" matches row 6 only, not row 10 "ali".
    QTest::newRow("equal quote") << L{cond(A, Op::Equal, "d'ali")} << QList<int>{6};
    // The value's % and _ are plain text. As a wildcard, "a_" would also match row 10 "ali", yet
    // only row 8 comes back.
    QTest::newRow("percent is text") << L{cond(A, Op::BeginsWith, "100%")} << QList<int>{7};
    QTest::newRow("underscore is text") << L{cond(A, Op::BeginsWith, "a_")} << QList<int>{8};
    // A Like condition keeps its own wildcards: "%yıl%" matches both yılmaz and YILMAZ.
    QTest::newRow("pattern") << L{cond(A, Op::Like, "%yıl%")} << QList<int>{1, 2};
    // NotEqual never returns a NULL: "ALİ" excludes row 10 by case folding and row 9 for its NULL
    // name.
    QTest::newRow("not equal skips null") << L{cond(A, Op::NotEqual, "ALİ")} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("is null") << L{cond(A, Op::IsNull)} << QList<int>{9};
    QTest::newRow("is not null") << L{cond(A, Op::IsNotNull)} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 10};
    // The comparison is strict: row 5's 99.99 is not greater than 99.99, and row 3's NULL total
    // never matches.
    QTest::newRow("greater") << L{cond(M, Op::Greater, 99.99)} << QList<int>{1, 2, 6};
    // Trace: the totals 0 (7), -5 (8), 10 (9) and 10 (10) are at most 10.
    QTest::newRow("less or equal") << L{cond(M, Op::LessOrEqual, 10)} << QList<int>{7, 8, 9, 10};
    // Between includes both ends: 100 (1), 50 (4), 99.99 (5), 10 (9) and 10 (10).
    QTest::newRow("number between") << L{GridCondition::between(M, 10, 100)} << QList<int>{1, 4, 5, 9, 10};
    QTest::newRow("number equal") << L{cond(M, Op::Equal, 1234.5)} << QList<int>{2};
    // A date equals every moment of that day, so row 5 at 10:30 matches along with row 6.
    QTest::newRow("date is the day") << L{cond(T, Op::Equal, QDate(2025, 3, 15))} << QList<int>{5, 6};
    // Leaves out both rows of 15 March and row 7, whose date is NULL.
    QTest::newRow("date not the day") << L{cond(T, Op::NotEqual, QDate(2025, 3, 15))} << QList<int>{1, 2, 3, 4, 8, 9, 10};
    // March from the 1st to the 31st: row 3 (1 April), row 4 (28 February) and row 8 (2024) fall
    // outside. The two-condition month tab that follows must give the same rows.
    QTest::newRow("month between") << L{GridCondition::between(T, QDate(2025, 3, 1), QDate(2025, 3, 31))}
                                   << QList<int>{1, 2, 5, 6, 9, 10};
    QTest::newRow("month tab")
        << L{cond(T, Op::GreaterOrEqual, QDate(2025, 3, 1)), cond(T, Op::LessOrEqual, QDate(2025, 3, 31))}
        << QList<int>{1, 2, 5, 6, 9, 10};
    // Up to the day's last millisecond, so row 5's 10:30 is included; rows 2 (31 March) and 3 fall
    // after.
    QTest::newRow("to week end moment")
        << L{cond(T, Op::LessOrEqual, QDateTime(QDate(2025, 3, 15), QTime(23, 59, 59, 999)))}
        << QList<int>{1, 4, 5, 6, 8, 9, 10};
    // Strictly before 10:30 on 15 March: row 5, stored at exactly 10:30, is out, and row 6, at the
    // day's start, is in.
    QTest::newRow("before a moment") << L{cond(T, Op::Less, QDateTime(QDate(2025, 3, 15), QTime(10, 30)))}
                                     << QList<int>{1, 4, 6, 8, 9, 10};
    // Strictly before 1 March: rows 4 (28 February) and 8 only; row 1, on 1 March, is out.
    QTest::newRow("date less") << L{cond(T, Op::Less, QDate(2025, 3, 1))} << QList<int>{4, 8};
    // Strictly after 31 March: only row 3; row 2, on 31 March, is out.
    QTest::newRow("date greater") << L{cond(T, Op::Greater, QDate(2025, 3, 31))} << QList<int>{3};
    // Both conditions must hold: a name with an a in any case, and a total of at least 10. Row 3
    // fails on its NULL total, 7 on 0, 8 on -5 and 9 on its NULL name.
    QTest::newRow("two columns") << L{cond(A, Op::Contains, "a"), cond(M, Op::GreaterOrEqual, 10)} << QList<int>{1, 2, 4, 5, 6, 10};
}

void TestGrid::predicateAndSqlAgree()
{
    QFETCH(QList<GridCondition>, conditions);
    QFETCH(QList<int>, ids);
    EdgeFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.cat.error()));
    TestCatalog& c = fx.cat;
    SqlDataset& ds = *fx.dataset;
    GridFilter f;
    f.set(QStringLiteral("case"), conditions);

    // The server's answer.
    const SqlCondition sql = f.toSql(c.Conn().dialect());
    ds.setFilter(sql.where, sql.binds);
    // On failure the message carries the statement actually run.
    QVERIFY2(ds.open(), qPrintable(ds.lastError() + QStringLiteral(" / ") + ds.effectiveSql()));
    QCOMPARE(idsOf(ds), ids);

    // The predicate's answer on the same rows.
    QList<int> byPredicate;
    QSqlQuery q(c.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT * FROM B_Rez ORDER BY ID")));
    while (q.next()) {
        const QSqlRecord rec = q.record();
        if (f.matches([&rec](const QString& col) { return rec.value(col); }))
            byPredicate << rec.value(QStringLiteral("ID")).toInt();
    }
    QCOMPARE(byPredicate, ids);
}

void TestGrid::formatValues_data()
{
    // Each row holds a raw value, a column kind and the text the grid shows for it.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ExportTable::Kind>("kind");
    QTest::addColumn<QString>("shown");
    using K = ExportTable::Kind;
    // Money uses Turkish grouping and two decimals: -1234567.891 rounds to -1.234.567,89, and 0
    // shows as 0,00.
    QTest::newRow("money") << QVariant(1234.5) << K::Money << "1.234,50";
    QTest::newRow("money millions") << QVariant(-1234567.891) << K::Money << "-1.234.567,89";
    QTest::newRow("money zero") << QVariant(0) << K::Money << "0,00";
    // ISO date text becomes dd.MM.yyyy. Text that is not a real day (30 February) or not a date at
    // all is shown unchanged.
    QTest::newRow("date text") << QVariant("2025-03-05") << K::Date << "05.03.2025";
    QTest::newRow("date text, no such day") << QVariant("2025-02-30") << K::Date << "2025-02-30";
    QTest::newRow("date text, not a date") << QVariant("2025-xx-05") << K::Date << "2025-xx-05";
    // A date column drops the time of day; a date-time column shows it to the minute.
    QTest::newRow("date with time") << QVariant("2025-03-05T14:20:00") << K::Date << "05.03.2025";
    QTest::newRow("date-time") << QVariant("2025-03-05 14:20:00") << K::DateTime << "05.03.2025 14:20";
    // Numbers use a decimal comma and no grouping, so 12345 stays 12345.
    QTest::newRow("number") << QVariant(32.5) << K::Number << "32,5";
    QTest::newRow("id") << QVariant(12345) << K::Number << "12345";
    // A null value shows as empty text.
    QTest::newRow("null") << QVariant() << K::Money << "";
}

void TestGrid::formatValues()
{
    QFETCH(QVariant, value);
    QFETCH(ExportTable::Kind, kind);
    QFETCH(QString, shown);
    QCOMPARE(FormatGridValue(value, kind), shown);
}

// ---------------------------------------------------------------- layout files

void TestGrid::layoutRoundTrip()
{
    // The layout file's location follows the current directory, so each layout test works in its
    // own temporary directory and sets the old one back at the end.
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    GridLayout l;
    l.columns = {{QStringLiteral("KODU"), 120, true}, {QStringLiteral("ID"), 40, false}, {QStringLiteral("TARİH"), 90, true}};
    l.sortField = QStringLiteral("KODU");
    l.sortOrder = Qt::DescendingOrder;
    const QString file = GridLayout::fileOf(QStringLiteral("SusleListe"));
    // fileOf adds ".grid" to a bare name, keeps a name that already ends with it, and places the
    // file under the current directory.
    QCOMPARE(file, QDir(dir.path()).absoluteFilePath(QStringLiteral("SusleListe.grid")));
    QCOMPARE(GridLayout::fileOf(QStringLiteral("Rezer.grid")), QDir(dir.path()).absoluteFilePath(QStringLiteral("Rezer.grid")));
    QVERIFY(l.save(file));
    GridLayout back;
    QVERIFY(GridLayout::load(file, &back));
    // The columns with their widths and visibility, the sort field and its order all come back
    // equal.
    QCOMPARE(back, l);
    QDir::setCurrent(old);
}

namespace {

// Builds a layout file with n columns named C0 to C(n-1), each of width 9 and visible; n = 3 gives
// C0, C1 and C2.
QByteArray layoutWithColumns(int n)
{
    QByteArray b(R"({"format":"banket-grid","version":1,"columns":[)");
    for (int i = 0; i < n; ++i)
        b += (i ? "," : "") + QByteArray(R"({"field":"C)") + QByteArray::number(i) + R"(","width":9,"visible":true})";
    return b + "]}";
}

}

void TestGrid::layoutDamagedFile_data()
{
    // Each row holds a file content and whether GridLayout::load accepts it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reads");  // the file itself reads; the list still refuses it
    const QByteArray fits(R"({"format":"banket-grid","columns":[{"field":"ID","width":3,"visible":true}]})");
    // These are refused: bytes that are not JSON, a file cut short, JSON without the format tag, a
    // negative width, the unknown sort order "up", a field listed twice, no file at all, a file
    // over 1 MiB, and 200,000 columns.
    QTest::newRow("garbage") << QByteArray("\x01\x02 not a layout") << false;
    QTest::newRow("cut short") << QByteArray(R"({"format":"banket-grid","version":1,"columns":[{"field":"KODU","wid)") << false;
    QTest::newRow("other json") << QByteArray(R"({"columns":[]})") << false;
    QTest::newRow("negative width") << QByteArray(R"({"format":"banket-grid","columns":[{"field":"KODU","width":-3,"visible":true}]})") << false;
    QTest::newRow("bad sort") << QByteArray(R"({"format":"banket-grid","columns":[],"sort":{"field":"KODU","order":"up"}})") << false;
    QTest::newRow("twice") << QByteArray(R"({"format":"banket-grid","columns":[{"field":"A","width":3,"visible":true},{"field":"A","width":3,"visible":true}]})") << false;
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("over 1 MiB") << fits + QByteArray(1024 * 1024, ' ') << false;
    QTest::newRow("200,000 columns") << layoutWithColumns(200000) << false;
    // Three columns, none of which the grid has: the file reads, yet restoreLayout below still
    // returns false.
    QTest::newRow("more columns than the list") << layoutWithColumns(3) << true;
}

void TestGrid::layoutDamagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, reads);
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // An empty content writes no file, which gives the missing case.
    if (!content.isEmpty()) {
        QFile f(QStringLiteral("SusleListe.grid"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    GridLayout out;
    // A marker in sortField shows that a refused file leaves the output untouched.
    out.sortField = QStringLiteral("untouched");
    QCOMPARE(GridLayout::load(GridLayout::fileOf(QStringLiteral("SusleListe")), &out), reads);
    if (!reads)
        QCOMPARE(out.sortField, QStringLiteral("untouched"));

    // The grid keeps its design layout.
    DataGrid g;
    g.addColumn(QStringLiteral("KODU"), QString(), DataGrid::Kind::Text, 150);
    g.addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number, 50);
    // The grid's design layout is captured before restoring, and it must be unchanged after the
    // refused restore.
    const GridLayout design = g.currentLayout();
    g.setLayoutName(QStringLiteral("SusleListe"));
    QVERIFY(!g.restoreLayout());
    QCOMPARE(g.currentLayout(), design);
    QDir::setCurrent(old);
}

void TestGrid::layoutNotWrittenSaysWhy_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("said"); // %1: the layout file, %2: its folder
    QTest::newRow("a folder of that name") << "folder" << "\"%1\" bir klasör; dosya onun yerine yazılamaz. Klasörü oradan taşıyın";
    QTest::newRow("the file may not be written") << "file mode" << "\"%1\" dosyasına yazma izniniz yok.";
    QTest::newRow("the folder may not be written") << "folder mode" << "\"%2\" klasörüne yazma izniniz yok.";
}

// The layout that cannot be written is told in Turkish, with what to do; the system's English stays out.
void TestGrid::layoutNotWrittenSaysWhy()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, said);
    // The two permission cases cannot fail for the superuser, so they are skipped when running as
    // root.
    if (obstacle.endsWith(QLatin1String(" mode")) && ::geteuid() == 0)
        QSKIP("Permissions do not bind the superuser: run as another user");
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // The guard runs on every exit, failed checks included. It gives the folder back its owner
    // rights, so the temporary directory can be removed, and sets the old current directory back.
    // Because it is declared after dir, it runs before dir is destroyed.
    const auto back = qScopeGuard([&] {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir::setCurrent(old);
    });
    const QString file = GridLayout::fileOf(QStringLiteral("SusleListe"));
    if (obstacle == QLatin1String("folder")) {
        // A folder is created at the layout file's own path.
        QVERIFY(QDir().mkpath(file));
    } else if (obstacle == QLatin1String("file mode")) {
        // An empty layout is written first, and then the file is made read-only.
        QVERIFY(GridLayout().save(file));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    } else {
        // The folder itself loses its write right.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    DataGrid g;
    g.addColumn(QStringLiteral("KODU"), QString(), DataGrid::Kind::Text, 150);
    g.setLayoutName(QStringLiteral("SusleListe"));
    ScriptedPrompter p;
    // Only the message's prefix is matched here; the full text is compared below.
    p.expectWarning(QStringLiteral("Liste düzeni kaydedilemedi: "));
    QVERIFY(!g.saveLayout());
    VERIFY_PROMPTER(p);
    const QString shown = p.texts().value(0);
    // The expected text puts the native file path and its folder in place of the row's %1 and %2.
    const QString expected = QStringLiteral("Liste düzeni kaydedilemedi: ")
        + QString(said)
              .replace(QLatin1String("%1"), QDir::toNativeSeparators(file))
              .replace(QLatin1String("%2"), QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
    // The message must begin with the explanation and stay on one line.
    QVERIFY2(shown.startsWith(expected), qPrintable(shown));
    QVERIFY2(!shown.contains(QLatin1Char('\n')), qPrintable(shown));
}

void TestGrid::layoutDropsColumnsTheListLacks()
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    GridLayout stored;
    // ESKI is not a column of the grid below, so the sort on it must be dropped with it.
    stored.columns = {{QStringLiteral("ID"), 60, false}, {QStringLiteral("ESKI"), 80, true}, {QStringLiteral("KODU"), 110, true}};
    stored.sortField = QStringLiteral("ESKI");
    stored.sortOrder = Qt::DescendingOrder;
    QVERIFY(stored.save(GridLayout::fileOf(QStringLiteral("SusleListe"))));
    DataGrid g;
    g.addColumn(QStringLiteral("KODU"), QString(), DataGrid::Kind::Text, 150);
    g.addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number, 50);
    g.addColumn(QStringLiteral("ADI"), QString(), DataGrid::Kind::Text, 200);
    g.setLayoutName(QStringLiteral("SusleListe"));
    QVERIFY(g.restoreLayout());
    GridLayout shown;
    // Stored columns come first, in the file's order, with the file's widths and visibility. ADI,
    // which the file lacks, follows with its design width of 200. ESKI is dropped.
    shown.columns = {{QStringLiteral("ID"), 60, false}, {QStringLiteral("KODU"), 110, true}, {QStringLiteral("ADI"), 200, true}};
    QCOMPARE(g.currentLayout(), shown);
    // The sort field named a dropped column, so no sort is set.
    QVERIFY(g.sortField().isEmpty());
    QDir::setCurrent(old);
}

// ---------------------------------------------------------------- the widget over a catalog

void TestGrid::gridFiltersEveryRowOnTheServer()
{
    BookingsFixture fx;
    // 1500 bookings are enough that the model holds only a first page of them.
    QVERIFY2(fx.build(1500), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    g.setFooterCount(QStringLiteral("ADISOYADI"));
    g.setFooterSums({QStringLiteral("TOPLAM")});
    // The first tester checks the model as built and is gone before the filter resets it.
    checkModel(g.model());

    // Windowed: the model counts every row and holds only its first page; the footer counts them all.
    QCOMPARE(g.model()->rowCount(), fx.total);
    QVERIFY(fx.dataset->model()->cachedRowCount() < fx.total);
    QCOMPARE(g.recordCount(), qint64(fx.total));
    QCOMPARE(g.footerValue(QStringLiteral("ADISOYADI")).toLongLong(), qint64(fx.total));
    // The footer counts every row with Turkish grouping: 1500 shows as "Kayıt Sayısı: 1.500".
    QCOMPARE(g.footerText(QStringLiteral("ADISOYADI")), QStringLiteral("Kayıt Sayısı: %1").arg(QLocale(QLocale::Turkish).toString(fx.total)));

    // A filter-row cell in lower case reaches rows never fetched, the Turkish way.
    const QString name = trLower(fx.cat.scalar(QStringLiteral("SELECT ADISOYADI FROM B_Rez ORDER BY TARIH DESC LIMIT 1")).toString());
    QVERIFY(!name.isEmpty());
    const QString typed = name.left(2);
    QSignalSpy changed(&g, &DataGrid::filterChanged);
    g.setFilterRowText(QStringLiteral("ADISOYADI"), typed);
    // Setting one cell sends filterChanged exactly once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(g.filterText(), QStringLiteral("(ADISOYADI LIKE '%1%')").arg(typed));

    // The expected rows come from a direct read judged by the grid's own filter predicate, so the
    // check covers rows the model never fetched.
    const QList<QSqlRecord> expected = rowsPassing(fx.cat, g.filter());
    QVERIFY(!expected.isEmpty());
    QVERIFY(expected.size() < fx.total);
    double sum = 0;
    for (const QSqlRecord& r : expected)
        sum += r.value(QStringLiteral("TOPLAM")).toDouble();
    QCOMPARE(g.recordCount(), qint64(expected.size()));
    QCOMPARE(g.footerValue(QStringLiteral("ADISOYADI")).toLongLong(), qint64(expected.size()));
    // The sum is compared within a tolerance of 0.005, not for exact equality.
    QVERIFY(qAbs(g.footerValue(QStringLiteral("TOPLAM")).toDouble() - sum) < 0.005);
    QCOMPARE(g.footerText(QStringLiteral("TOPLAM")), FormatGridValue(g.footerValue(QStringLiteral("TOPLAM")), ExportTable::Kind::Money));

    // The rows shown are exactly those, in the dataset's order.
    checkModel(g.model(), [&] { fx.dataset->model()->fetchAllRows(); });
    QCOMPARE(g.model()->rowCount(), expected.size());
    // Every 37th row is compared by ID with the direct read, which checks the order as well as the
    // count.
    for (int r = 0; r < expected.size(); r += 37)
        QCOMPARE(g.model()->index(r, g.model()->columnOf(QStringLiteral("ID"))).data(Qt::EditRole).toInt(),
                 expected[r].value(QStringLiteral("ID")).toInt());

    // The filter box shows the text; clearing brings every row back.
    auto* box = g.findChild<QLabel*>(QStringLiteral("filterText"));
    QVERIFY(box);
    QCOMPARE(box->text(), g.filterText());
    // The clear button empties the filter text and the cell, and every row comes back.
    g.findChild<QToolButton*>(QStringLiteral("btnClearFilter"))->click();
    QVERIFY(g.filterText().isEmpty());
    QVERIFY(g.filterRowText(QStringLiteral("ADISOYADI")).isEmpty());
    QCOMPARE(g.recordCount(), qint64(fx.total));
}

void TestGrid::gridCodeConditionsAndReplace()
{
    BookingsFixture fx;
    QVERIFY2(fx.build(400), qPrintable(fx.error));
    DataGrid& g = fx.grid;

    // March of the current year; the check below needs it to hold at least one generated booking.
    const QDate today = QDate::currentDate();
    const QDate from(today.year(), 3, 1), to(today.year(), 3, 31);
    g.setCodeConditions(QStringLiteral("month"),
                        {GridCondition::make(QStringLiteral("TARIH"), Op::GreaterOrEqual, from, QStringLiteral("01.3.%1").arg(today.year())),
                         GridCondition::make(QStringLiteral("TARIH"), Op::LessOrEqual, to, QStringLiteral("31.3.%1").arg(today.year()))});
    // A lone % is read as a Like pattern. Code conditions come first in the filter text, and the
    // cell's condition follows them.
    g.setFilterRowText(QStringLiteral("DEPARTMAN"), QStringLiteral("%"));
    QCOMPARE(g.filterText(), QStringLiteral("(TARIH >= '01.3.%1') AND (TARIH <= '31.3.%1') AND (DEPARTMAN LIKE '%')").arg(today.year()));
    // The count uses the half-open range from 1 March to 1 April, so a LessOrEqual on 31 March
    // must include all of that day.
    const int march = fx.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE TARIH >= '%1' AND TARIH < '%2'")
                                        .arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate))).toInt();
    QVERIFY(march > 0);
    QCOMPARE(g.recordCount(), qint64(march));

    // Setting the same id again replaces its conditions.
    g.setCodeCondition(QStringLiteral("month"), GridCondition::make(QStringLiteral("TARIH"), Op::Less, from));
    QCOMPARE(g.filterText(), QStringLiteral("(TARIH < '01.03.%1') AND (DEPARTMAN LIKE '%')").arg(today.year()));

    // A search box's condition takes the place of the whole filter, filter-row cell included.
    g.replaceFilter(GridCondition::make(QStringLiteral("FISNO"), Op::BeginsWith, QStringLiteral("000001")), QStringLiteral("000001"));
    QCOMPARE(g.filterText(), QStringLiteral("(FISNO LIKE '000001')"));
    QVERIFY(g.filterRowText(QStringLiteral("DEPARTMAN")).isEmpty());
    QCOMPARE(g.recordCount(), fx.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO LIKE '000001%'")).toLongLong());

    // A list that reloads right after clearing asks for no requery.
    g.clearFilter(false);
    QVERIFY(fx.dataset->filter().isEmpty());
    QVERIFY(fx.dataset->requery());
    QCOMPARE(g.recordCount(), qint64(fx.total));

    // A shared dataset outlives its list: the next user gets it without the grid's filter or order.
    {
        DataGrid list;
        list.setDataset(fx.dataset.get());
        list.setFilterRowText(QStringLiteral("ADISOYADI"), QStringLiteral("zz"));
        list.setSort(QStringLiteral("TOPLAM"));
        QVERIFY(fx.dataset->isFiltered());
    }
    // Destroying it removed its filter and order from the dataset, so a requery returns every row.
    QVERIFY(!fx.dataset->isFiltered());
    QVERIFY(fx.dataset->orderBy().isEmpty());
    QVERIFY(fx.dataset->requery());
    QCOMPARE(fx.dataset->rowCount(), fx.total);
}

// A list clearing its filter to set another at once keeps the filter box in place (hiding and
// showing it lays the grid out again); a filter cleared for good takes the box away.
void TestGrid::filterBoxStaysForAReplacedFilter()
{
    EdgeFixture fx;
    QVERIFY(fx.build());
    QVERIFY(fx.dataset->open());
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    auto* box = fx.grid.findChild<QFrame*>(QStringLiteral("filterBox"));
    auto* text = fx.grid.findChild<QLabel*>(QStringLiteral("filterText"));
    QVERIFY(box && text);
    // With no filter, the box is hidden.
    QVERIFY(!box->isVisible());
    fx.grid.setCodeCondition(QStringLiteral("id"), cond(QStringLiteral("ID"), Op::Less, 5));
    QVERIFY(box->isVisible());

    // Counts the box's Hide events; returning false lets each event through.
    struct Hides : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Hide;
            return false;
        }
    } hides;
    box->installEventFilter(&hides);
    // Clearing without a requery and setting a new condition at once must not hide the box, even
    // briefly.
    fx.grid.clearFilter(false);
    fx.grid.setCodeCondition(QStringLiteral("id"), cond(QStringLiteral("ID"), Op::Greater, 7));
    QVERIFY(fx.dataset->requery());
    QCoreApplication::processEvents();
    QCOMPARE(hides.count, 0);
    QVERIFY(box->isVisible());
    QCOMPARE(text->text(), QStringLiteral("(ID > 7)"));
    QCOMPARE(idsOf(*fx.dataset), (QList<int>{8, 9, 10}));

    // A full clear hides the box once. QTRY waits because the hide may come after pending events.
    fx.grid.clearFilter();
    QTRY_VERIFY(!box->isVisible());
    QCOMPARE(hides.count, 1);
    QVERIFY(text->text().isEmpty());
    QCOMPARE(fx.dataset->rowCount(), 10);
}

void TestGrid::gridFilterRowTypedByUser()
{
    EdgeFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.cat.error()));
    SqlDataset& ds = *fx.dataset;
    DataGrid& g = fx.grid;
    // The hint is the text shown over the filter row before any cell is opened.
    g.setFilterHint(QStringLiteral("Arama İşlemi için tıklayınız."));
    QVERIFY(ds.open());
    g.resize(600, 400);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));

    auto* hint = g.findChild<QLabel*>(QStringLiteral("filterHint"));
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("Arama İşlemi için tıklayınız."));
    auto* cell = g.findChild<QLineEdit*>(QStringLiteral("filter_ADISOYADI"));
    QVERIFY(cell && !cell->isVisible());

    // A click on the hint over the name column opens that column's cell.
    const int x = g.filterHeader()->sectionViewportPosition(g.model()->columnOf(QStringLiteral("ADISOYADI"))) + 10;
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(x, hint->height() / 2));
    QVERIFY(cell->isVisible());
    QVERIFY(!hint->isVisible());
    QTRY_VERIFY(cell->hasFocus());
    // Each key refilters; "IŞ" matches rows 1 and 2, whose names begin with ış or IŞ.
    typeText(cell, QStringLiteral("IŞ"));
    QCOMPARE(g.filterText(), QStringLiteral("(ADISOYADI LIKE 'IŞ%')"));
    QCOMPARE(idsOf(ds), (QList<int>{1, 2}));

    // A number the column cannot read filters nothing and is marked.
    auto* idCell = g.findChild<QLineEdit*>(QStringLiteral("filter_ID"));
    QVERIFY(idCell);
    // "x" is not a number for ID, so the filter keeps only the name condition and the cell gets a
    // style sheet as a mark.
    QTest::keyClicks(idCell, QStringLiteral("x"));
    QCOMPARE(g.filterText(), QStringLiteral("(ADISOYADI LIKE 'IŞ%')"));
    QVERIFY(!idCell->styleSheet().isEmpty());
    idCell->clear();
    // ">1" together with the name condition leaves only row 2.
    QTest::keyClicks(idCell, QStringLiteral(">1"));
    QCOMPARE(idsOf(ds), (QList<int>{2}));

    // Clearing the filter empties the cells and takes the mark of a cell it could not read.
    QTest::keyClicks(idCell, QStringLiteral("x"));
    QVERIFY(!idCell->styleSheet().isEmpty());
    // The full clear empties both cells, removes the mark and restores all ten rows.
    g.clearFilter();
    QVERIFY(cell->text().isEmpty() && idCell->text().isEmpty());
    QVERIFY(idCell->styleSheet().isEmpty());
    QCOMPARE(ds.rowCount(), 10);
}

// The cell typed in stays over its own column through the reloads its text causes, whatever
// order the fields come in and the columns are shown in, and no other cell covers it.
void TestGrid::filterCellStaysOverItsColumn_data()
{
    // Each row holds the statement, whether the reservation list's columns are declared, the
    // fields a layout puts first, and a statement for a reload before typing.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("declared");      // the reservation list's columns, not the fields' order
    QTest::addColumn<QStringList>("layout"); // fields a layout puts first, in its order
    QTest::addColumn<QString>("reloadSql");  // a reload under another statement before the typing

    // report lists its fields in its own order, and all takes the table's order; the reload
    // statement moves ADISOYADI ahead of FISNO.
    const QString report = QStringLiteral("SELECT FISNO, ADISOYADI, TARIH, DEPARTMAN, ZAMAN, TOPLAM FROM B_Rez");
    const QString all = QStringLiteral("SELECT * FROM B_Rez ORDER BY ID");
    QTest::newRow("fields' order") << report << false << QStringList() << QString();
    QTest::newRow("declared order") << all << true << QStringList() << QString();
    QTest::newRow("layout reorders") << all << true << QStringList{"TOPLAM", "FISNO", "ADISOYADI"} << QString();
    QTest::newRow("reload moves fields")
        << report << false << QStringList()
        << QStringLiteral("SELECT ADISOYADI, FISNO, TARIH, DEPARTMAN, ZAMAN, TOPLAM FROM B_Rez");
}

void TestGrid::filterCellStaysOverItsColumn()
{
    QFETCH(QString, sql);
    QFETCH(bool, declared);
    QFETCH(QStringList, layout);
    QFETCH(QString, reloadSql);

    TestCatalog cat;
    QVERIFY2(cat.ok() && insertEdgeRows(cat), qPrintable(cat.error()));
    SqlDataset ds(QStringLiteral("t"), &cat.Conn(), sql);
    DataGrid g;
    if (declared)
        declareBookingColumns(g);
    g.setDataset(&ds);
    QVERIFY(ds.open());
    g.resize(900, 400);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // The layout is applied after the grid is shown, as a list does with a stored layout.
    if (!layout.isEmpty()) {
        GridLayout l;
        for (const QString& f : layout)
            l.columns << GridLayout::Column{f, 90, true};
        g.applyLayout(l);
    }
    if (!reloadSql.isEmpty()) {
        // The close, the new statement and the open all happen while the Reload object lives; it
        // ends with the block.
        const SqlDataset::Reload reload(&ds);
        ds.close();
        ds.setSql(reloadSql);
        QVERIFY(ds.open());
    }

    FilterHeader* h = g.filterHeader();
    // Every shown cell lies over its own field's section and is what is drawn there.
    auto overOwnSections = [&]() -> QString {
        for (int logical = 0; logical < g.model()->columnCount(); ++logical) {
            const QString field = g.model()->fieldOf(logical);
            QLineEdit* e = h->editor(field);
            if (!e || !e->isVisible())
                continue;
            const int left = h->sectionViewportPosition(logical);
            const int right = left + h->sectionSize(logical) - 1;
            const QRect r = e->geometry();
            if (r.left() < left || r.right() > right)
                return QStringLiteral("%1 at %2..%3, its section at %4..%5").arg(field).arg(r.left()).arg(r.right()).arg(left).arg(right);
            QWidget* top = h->childAt(r.center());
            if (!top || (top != e && top->parentWidget() != e))
                return field + QStringLiteral(" covered by ") + (top ? top->objectName() : QStringLiteral("nothing"));
        }
        return QString();
    };

    const int name = g.model()->columnOf(QStringLiteral("ADISOYADI"));
    // With a layout, the name column's visual place is its place in the layout's list: 2 for
    // TOPLAM, FISNO, ADISOYADI.
    if (!layout.isEmpty())
        QCOMPARE(h->visualIndex(name), layout.indexOf(QStringLiteral("ADISOYADI")));
    auto* hint = g.findChild<QLabel*>(QStringLiteral("filterHint"));
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(name) + 10, hint->height() / 2));
    QLineEdit* cell = h->editor(QStringLiteral("ADISOYADI"));
    QVERIFY(cell);
    QTRY_VERIFY(cell->hasFocus());
    QCOMPARE(overOwnSections(), QString());

    // "ış" matches rows 1 and 2. Each key reloads the dataset, and the cell must keep its focus,
    // its text and its place through those reloads.
    typeText(cell, QStringLiteral("ış"));
    QCOMPARE(g.filterText(), QStringLiteral("(ADISOYADI LIKE 'ış%')"));
    QCOMPARE(ds.rowCount(), 2);
    QVERIFY(cell->hasFocus() && cell->isVisible());
    QCOMPARE(cell->text(), QStringLiteral("ış"));
    QCOMPARE(overOwnSections(), QString());
}

void TestGrid::gridColumnsSurviveRequery()
{
    BookingsFixture fx;
    QVERIFY2(fx.build(300), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    QHeaderView* h = g.view()->horizontalHeader();
    // Maps a field to the model's column, which is the index the header's sections use.
    auto logical = [&](const QString& f) { return g.model()->columnOf(f); };

    // Design: captions, order, hidden and undeclared columns, formats.
    QCOMPARE(g.visibleFields(), (QStringList{"FISNO", "ID", "TARIH", "DEPARTMAN", "ADISOYADI", "TOPLAM"}));
    QCOMPARE(g.model()->headerData(logical("TARIH"), Qt::Horizontal).toString(), QStringLiteral("REZ.TARIH"));
    // FIYAT1 is declared hidden and MACIKLAMA1 is not declared at all; both sections are hidden.
    QVERIFY(h->isSectionHidden(logical("FIYAT1")));
    QVERIFY(h->isSectionHidden(logical("MACIKLAMA1")));
    QCOMPARE(h->visualIndex(logical("ADISOYADI")), 4);
    const QModelIndex money = g.model()->index(0, logical("TOPLAM"));
    // Money cells show the formatted edit value, with a decimal comma.
    QCOMPARE(money.data().toString(), FormatGridValue(money.data(Qt::EditRole), ExportTable::Kind::Money));
    QVERIFY(money.data().toString().contains(QLatin1Char(',')));
    // Date cells show dd.MM.yyyy.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(g.model()->index(0, logical("TARIH")).data().toString()).hasMatch());

    // The user moves, widens and hides; a filter reruns the query and all of it stays.
    h->moveSection(h->visualIndex(logical("ADISOYADI")), 0);
    h->resizeSection(logical("ADISOYADI"), 222);
    g.setColumnVisible(QStringLiteral("ID"), false);
    // The filter requeries the dataset; the move, the width and the hidden column must all survive
    // it.
    g.setFilterRowText(QStringLiteral("ADISOYADI"), QStringLiteral("a"));
    QCOMPARE(h->visualIndex(logical("ADISOYADI")), 0);
    QCOMPARE(h->sectionSize(logical("ADISOYADI")), 222);
    QVERIFY(h->isSectionHidden(logical("ID")));
    QVERIFY(h->isSectionHidden(logical("MACIKLAMA1")));
    // ADISOYADI now leads, and ID is gone from the shown fields.
    QCOMPARE(g.visibleFields(), (QStringList{"ADISOYADI", "FISNO", "TARIH", "DEPARTMAN", "TOPLAM"}));

    // ... and goes into the layout file, without the filter.
    g.setSort(QStringLiteral("TOPLAM"), Qt::DescendingOrder);
    g.setLayoutName(QStringLiteral("Rezer"));
    QVERIFY(g.saveLayout());
    QVERIFY(QFile::exists(QDir::current().filePath(QStringLiteral("Rezer.grid"))));
    // The saved file is read raw: the filter's LIKE must not appear in it.
    QVERIFY(!QString::fromUtf8([] {
                QFile f(QStringLiteral("Rezer.grid"));
                f.open(QIODevice::ReadOnly);
                return f.readAll();
            }())
                 .contains(QStringLiteral("LIKE")));

    // A second grid and dataset on the same statement restore the file. They get the same layout,
    // no filter, and a descending sort on TOPLAM, so the first row holds the highest total.
    SqlDataset ds2(QStringLiteral("QRezListe2"), &fx.cat.Conn(), fx.dataset->sql());
    DataGrid g2;
    declareBookingColumns(g2);
    g2.setDataset(&ds2);
    QVERIFY(ds2.open());
    g2.setLayoutName(QStringLiteral("Rezer"));
    QVERIFY(g2.restoreLayout());
    QCOMPARE(g2.visibleFields(), g.visibleFields());
    QCOMPARE(g2.currentLayout(), g.currentLayout());
    QVERIFY(g2.filterText().isEmpty());
    QCOMPARE(g2.sortField(), QStringLiteral("TOPLAM"));
    QCOMPARE(g2.view()->horizontalHeader()->sortIndicatorSection(), g2.model()->columnOf(QStringLiteral("TOPLAM")));
    QCOMPARE(g2.currentValue(QStringLiteral("TOPLAM")).toDouble(),
             fx.cat.scalar(QStringLiteral("SELECT MAX(TOPLAM) FROM B_Rez")).toDouble());
}

// The captions' height is measured once per set of captions, and again when they change.
void TestGrid::headerMeasuresChangedCaptions()
{
    EdgeFixture fx;
    QVERIFY(fx.build());
    QVERIFY(fx.dataset->open());
    QHeaderView* h = fx.grid.view()->horizontalHeader();
    // The height with one-line captions, the reference for the checks below.
    const int oneLine = h->sizeHint().height();
    // A requery with unchanged captions leaves the height as it was.
    QVERIFY(fx.dataset->requery());
    QCOMPARE(h->sizeHint().height(), oneLine);
    // addColumn on a field already declared replaces its caption; a two-line caption raises the
    // height after the requery.
    fx.grid.addColumn(QStringLiteral("ADISOYADI"), QStringLiteral("ADI\nSOYADI"));
    QVERIFY(fx.dataset->requery());
    QVERIFY(h->sizeHint().height() > oneLine);
    // Back at one line, the height returns without a requery: a changed caption is measured at
    // once.
    fx.grid.addColumn(QStringLiteral("ADISOYADI"), QStringLiteral("ADI SOYADI"));
    QCOMPARE(h->sizeHint().height(), oneLine);
}

void TestGrid::reloadReachesTheGridInOneReset_data()
{
    QTest::addColumn<QString>("newSql"); // empty: the dataset is not opened again
    QTest::addColumn<int>("rows");       // after the reload; -1: the table's count
    QTest::newRow("new text opened") << QStringLiteral("SELECT * FROM B_Rez WHERE ID <= 20 ORDER BY ID") << 20;
    QTest::newRow("new text fails") << QStringLiteral("SELECT * FROM NoSuchTable") << 0;
    QTest::newRow("left closed") << QString() << 0;
}

// A list that closes its dataset to change the statement and opens it again shows the grid no
// empty result in between: one reset, the columns as the user left them, footer from the new rows.
// A reload that ends closed leaves the grid empty, as a plain close would.
void TestGrid::reloadReachesTheGridInOneReset()
{
    QFETCH(QString, newSql);
    QFETCH(int, rows);
    BookingsFixture fx;
    QVERIFY2(fx.build(300), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    SqlDataset& ds = *fx.dataset;
    g.setFooterCount(QStringLiteral("ADISOYADI"));
    g.resize(700, 300);
    g.show();
    QHeaderView* h = g.view()->horizontalHeader();
    const int name = g.model()->columnOf(QStringLiteral("ADISOYADI"));
    h->moveSection(h->visualIndex(name), 0);
    h->resizeSection(name, 211);
    g.setColumnVisible(QStringLiteral("ID"), false);
    // resets counts the model's resets, and closed counts the dataset's closed signals.
    QSignalSpy resets(g.model(), &QAbstractItemModel::modelReset);
    QSignalSpy closed(&ds, &SqlDataset::closed);
    {
        const SqlDataset::Reload reload(&ds);
        ds.close();
        if (!newSql.isEmpty()) {
            ds.setSql(newSql);
            QCOMPARE(ds.open(), rows > 0);
        }
        // Traced by row: a successful open sends no closed signal at all. A failing open sends it
        // at once, so the count is 1 inside the block and 1 after. A dataset left closed sends
        // none inside the block and one when the Reload ends.
        QCOMPARE(closed.count(), rows > 0 ? 0 : (newSql.isEmpty() ? 0 : 1));
    }
    // Whatever the outcome, the grid sees exactly one reset.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(g.model()->rowCount(), rows);
    QCOMPARE(closed.count(), rows > 0 ? 0 : 1);
    if (rows == 0) {
        QVERIFY(!ds.isOpen());
        QVERIFY(g.footerText(QStringLiteral("ADISOYADI")).isEmpty());
        return;
    }
    // The footer counts the 20 rows of the new statement.
    QCOMPARE(g.footerText(QStringLiteral("ADISOYADI")), QStringLiteral("Kayıt Sayısı: 20"));
    QCOMPARE(h->visualIndex(name), 0);
    QCOMPARE(h->sectionSize(name), 211);
    QVERIFY(h->isSectionHidden(g.model()->columnOf(QStringLiteral("ID"))));
    QVERIFY(h->isSectionHidden(g.model()->columnOf(QStringLiteral("MACIKLAMA1"))));
    // The current row is the first of the new statement, ID 1 in its ID order.
    QCOMPARE(g.currentValue(QStringLiteral("ID")).toInt(), 1);
}

void TestGrid::gridSortSearchNavigate()
{
    BookingsFixture fx;
    QVERIFY2(fx.build(1200), qPrintable(fx.error));
    DataGrid& g = fx.grid;

    // Clicking a caption sorts on the server.
    QHeaderView* h = g.view()->horizontalHeader();
    // Setting the sort indicator on a section sorts on the server, so the first row then holds the
    // largest FISNO.
    h->setSortIndicator(g.model()->columnOf(QStringLiteral("FISNO")), Qt::DescendingOrder);
    QCOMPARE(g.sortField(), QStringLiteral("FISNO"));
    QCOMPARE(g.currentValue(QStringLiteral("FISNO")).toString(),
             fx.cat.scalar(QStringLiteral("SELECT MAX(FISNO) FROM B_Rez")).toString());
    // Section -1 clears both the grid's sort and the dataset's ORDER BY.
    h->setSortIndicator(-1, Qt::AscendingOrder);
    QVERIFY(g.sortField().isEmpty());
    QVERIFY(fx.dataset->orderBy().isEmpty());

    // Incremental search finds a name far beyond the fetched rows, in any case.
    const int loaded = fx.dataset->model()->cachedRowCount();
    QSqlQuery q(fx.cat.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT ADISOYADI, ID FROM B_Rez ORDER BY TARIH ASC")));
    QList<QPair<QString, int>> all;
    while (q.next())
        all << qMakePair(q.value(0).toString(), q.value(1).toInt());
    // Searching from the end, the chosen row is the last one beyond the fetched page whose name no
    // earlier name begins with, compared in Turkish lower case. An incremental search from the top
    // can then stop on no other row.
    int target = -1;
    for (int r = all.size() - 1; r > loaded && target < 0; --r) {
        bool earlier = false;
        for (int k = 0; k < r && !earlier; ++k)
            earlier = trLower(all[k].first).startsWith(trLower(all[r].first));
        if (!earlier)
            target = r;
    }
    QVERIFY(target > loaded);
    g.view()->setCurrentIndex(g.model()->index(0, g.model()->columnOf(QStringLiteral("ADISOYADI"))));
    // The search is typed in upper case for a name that may be stored otherwise, and it fetches
    // rows past the window, so it runs under a tester.
    checkModel(g.model(), [&] { QVERIFY(g.searchIncremental(trUpper(all[target].first))); });
    QCOMPARE(g.currentRow(), target);
    QCOMPARE(g.currentKey().toInt(), all[target].second);
    QCOMPARE(g.view()->currentIndex().row(), target);
    // A search with no match returns false and leaves the current row where it was.
    QVERIFY(!g.searchIncremental(QStringLiteral("zzzz yok böyle")));
    QCOMPARE(g.currentRow(), target);

    // Typing in the table does the same.
    g.setCurrentRow(0);
    g.view()->setCurrentIndex(g.model()->index(0, g.model()->columnOf(QStringLiteral("ADISOYADI"))));
    // Keys typed in lower case in the table reach the same row.
    typeText(g.view(), trLower(all[target].first));
    QCOMPARE(g.currentRow(), target);

    // Navigator.
    auto nav = [&](const char* name) { g.findChild<QToolButton*>(QLatin1String(name))->click(); };
    nav("navFirst");
    QCOMPARE(g.currentRow(), 0);
    nav("navNext");
    nav("navNext");
    QCOMPARE(g.currentRow(), 2);
    nav("navPrior");
    QCOMPARE(g.currentRow(), 1);
    // Moving to the last row fetches every row, which the tester watches.
    checkModel(g.model(), [&] { nav("navLast"); });
    QCOMPARE(g.currentRow(), fx.total - 1);
    QCOMPARE(g.currentKey().toInt(), all.last().second);
    QCOMPARE(g.model()->currentRow(), fx.total - 1);

    // Locate by key moves the view too.
    QVERIFY(g.locate(all[5].second));
    QCOMPARE(g.view()->currentIndex().row(), 5);
    QCOMPARE(g.currentValue(QStringLiteral("ADISOYADI")).toString(), all[5].first);
}

void TestGrid::gridSignals()
{
    EdgeFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.cat.error()));
    SqlDataset& ds = *fx.dataset;
    DataGrid& g = fx.grid;
    QVERIFY(ds.open());
    g.resize(500, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy enter(&g, &DataGrid::enterPressed);
    QSignalSpy dbl(&g, &DataGrid::rowDoubleClicked);
    QSignalSpy current(&g, &DataGrid::currentRowChanged);

    g.view()->setFocus();
    // Down moves from row 0 to row 1; the signal and the dataset follow.
    QTest::keyClick(g.view(), Qt::Key_Down);
    QCOMPARE(g.currentRow(), 1);
    QCOMPARE(current.last().value(0).toInt(), 1);
    QCOMPARE(ds.currentRow(), 1);
    // Return sends enterPressed with the current row and no double-click signal.
    QTest::keyClick(g.view(), Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
    QCOMPARE(enter.last().value(0).toInt(), 1);
    QCOMPARE(dbl.count(), 0);

    // Row 3's name cell; rows are in ID order, so row 3 is ID 4.
    const QRect cell = g.view()->visualRect(g.model()->index(3, g.model()->columnOf(QStringLiteral("ADISOYADI"))));
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
    // The double-click sends rowDoubleClicked for row 3 and no extra enterPressed.
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.last().value(0).toInt(), 3);
    QCOMPARE(enter.count(), 1);
    QCOMPARE(g.currentValue(QStringLiteral("ID")).toInt(), 4);
}

void TestGrid::gridTakesTheKeyboardFirst()
{
    EdgeFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.cat.error()));
    QVERIFY(fx.dataset->open());
    // A list window: its grid first, then boxes and buttons, as the lists build themselves.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* g = new DataGrid(&window);
    g->addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number);
    g->addColumn(QStringLiteral("ADISOYADI"));
    g->setDataset(fx.dataset.get());
    layout->addWidget(g);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    // Shown before the window, so the box is in the focus chain walked below.
    g->setGroupByBoxVisible(true); // its column picker must not come first
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The first stop a new window's opener looks for (visible, enabled, takes Tab) is the rows.
    QWidget* first = nullptr;
    for (QWidget* w = window.nextInFocusChain(); w != &window && !first; w = w->nextInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            first = w;
    QCOMPARE(first, static_cast<QWidget*>(g->view()));

    // Focus given to the grid reaches the rows, so typing searches at once.
    g->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->view()));
    g->view()->setCurrentIndex(g->model()->index(0, g->model()->columnOf(QStringLiteral("ADISOYADI"))));
    // From row 0, "İst" folds to "ist" and stops on row 3 (istanbul düğün, ID 3), the first name
    // with that start.
    typeText(QApplication::focusWidget(), QStringLiteral("İst"));
    QCOMPARE(g->currentValue(QStringLiteral("ID")).toInt(), 3);

    // In the group view the tree has the keyboard, and back.
    g->setGroupColumn(QStringLiteral("ADISOYADI"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->groupView()));
    g->setGroupColumn(QString());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->view()));
    // Tab leaves the rows for the window's next control and Shift+Tab comes back.
    g->setGroupByBoxVisible(false);
    QTest::keyClick(g->view(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g->view()));
}

void TestGrid::gridLayoutRestoredWhenShown()
{
    EdgeFixture fx;
    QVERIFY2(fx.build(), qPrintable(fx.cat.error()));
    SqlDataset& ds = *fx.dataset;
    GridLayout stored;
    // A column the list lacks is dropped, even one its dataset has; a design column the file lacks stays.
    stored.columns = {{QStringLiteral("TOPLAM"), 140, true}, {QStringLiteral("ADISOYADI"), 200, true}, {QStringLiteral("ID"), 50, false}};
    // The file sorts by name, ascending.
    stored.sortField = QStringLiteral("ADISOYADI");
    QVERIFY(stored.save(GridLayout::fileOf(QStringLiteral("CariListe"))));

    DataGrid& g = fx.grid;
    g.addColumn(QStringLiteral("TARIH"), QString(), DataGrid::Kind::Date);
    g.setLayoutName(QStringLiteral("CariListe"));
    // Before the grid is shown the design order holds, because the file has not been applied yet.
    QCOMPARE(g.visibleFields(), (QStringList{"ID", "ADISOYADI", "TARIH"}));
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QVERIFY(ds.open()); // the opener loads the list after the show step
    // Once shown, the file is applied: ID is hidden as the file says, TOPLAM is dropped, ADISOYADI
    // takes the file's width of 200, and TARIH stays from the design.
    QCOMPARE(g.visibleFields(), (QStringList{"ADISOYADI", "TARIH"}));
    QCOMPARE(g.view()->horizontalHeader()->sectionSize(g.model()->columnOf(QStringLiteral("ADISOYADI"))), 200);
    QCOMPARE(g.currentValue(QStringLiteral("ID")).toInt(), 9); // NULL name first
}

void TestGrid::cellsPaintAsTheStyleDoes_data()
{
    // Each row holds the name column's width (45 cuts names short), the current row (-1 for none),
    // whether the table has focus, and whether the font changes after a first paint.
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("bolder"); // the grid's font changes after a first paint
    QTest::newRow("wide columns") << 180 << -1 << false << false;
    QTest::newRow("names cut short") << 45 << -1 << false << false;
    QTest::newRow("current row") << 180 << 2 << false << false;
    QTest::newRow("current row, grid focused") << 180 << 3 << true << false;
    QTest::newRow("font changed after a paint") << 45 << -1 << false << true;
}

// The grid paints its plain cells itself; what it paints is what the style paints, pixel for
// pixel: texts, right-aligned money, Turkish letters, elided names, the selection and its focus.
void TestGrid::cellsPaintAsTheStyleDoes()
{
    QFETCH(int, nameWidth);
    QFETCH(int, currentRow);
    QFETCH(bool, focused);
    QFETCH(bool, bolder);
    EdgeFixture fx;
    QVERIFY(fx.build());
    fx.grid.addColumn(QStringLiteral("TARIH"), QString(), DataGrid::Kind::Date);
    fx.grid.addColumn(QStringLiteral("TOPLAM"), QString(), DataGrid::Kind::Money);
    QVERIFY(fx.dataset->open());
    fx.grid.resize(600, 300);
    fx.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fx.grid));
    QTableView* view = fx.grid.view();
    view->horizontalHeader()->resizeSection(fx.grid.model()->columnOf(QStringLiteral("ADISOYADI")), nameWidth);
    if (currentRow >= 0)
        fx.grid.setCurrentRow(currentRow);
    if (focused) {
        fx.grid.activateWindow();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
    }
    if (bolder) {
        // One paint happens at the old font before the switch to bold, so text kept from that
        // paint must not be reused at the new font.
        view->viewport()->grab();
        QFont bold = view->font();
        bold.setBold(true);
        view->setFont(bold);
    }
    // The grid's own drawing comes first, then the same viewport drawn by a plain
    // QStyledItemDelegate as the reference; the grid's delegate is set back afterwards.
    const QImage fast = view->viewport()->grab().toImage();
    QStyledItemDelegate plain;
    QAbstractItemDelegate* own = view->itemDelegate();
    view->setItemDelegate(&plain);
    const QImage styled = view->viewport()->grab().toImage();
    view->setItemDelegate(own);
    QCOMPARE(fast.size(), styled.size());
    // The two images must be equal pixel for pixel.
    QVERIFY(fast == styled);
    // Painted again from the texts it kept.
    QVERIFY(view->viewport()->grab().toImage() == styled);
}

void TestGrid::gridGroupView()
{
    BookingsFixture fx;
    QVERIFY2(fx.build(1500), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    // The group-by box starts hidden, and toggling shows it.
    QVERIFY(!g.isGroupByBoxVisible());
    g.toggleGroupByBox();
    QVERIFY(g.isGroupByBoxVisible());

    // The filter is set before grouping, so the groups count only rows with a positive total.
    g.setFilterRowText(QStringLiteral("TOPLAM"), QStringLiteral(">0"));
    g.setGroupColumn(QStringLiteral("DEPARTMAN"));
    GroupedRowsModel* m = g.groupModel();
    QVERIFY(m);

    QSqlQuery q(fx.cat.Conn().db());
    // The same groups, computed in SQL and ordered by DEPARTMAN, are compared one by one with the
    // model's values and row counts.
    QVERIFY(q.exec(QStringLiteral("SELECT DEPARTMAN, COUNT(*) FROM B_Rez WHERE TOPLAM > 0 GROUP BY DEPARTMAN ORDER BY DEPARTMAN")));
    int groups = 0;
    while (q.next()) {
        QCOMPARE(m->groupValue(groups), q.value(0));
        QCOMPARE(m->groupRowCount(groups), q.value(1).toLongLong());
        ++groups;
    }
    QVERIFY(groups > 1);
    QCOMPARE(m->groupCount(), groups);

    // A group's rows arrive as it is expanded, a chunk at a time, all of them in the end.
    int big = 0;
    for (int i = 1; i < groups; ++i)
        if (m->groupRowCount(i) > m->groupRowCount(big))
            big = i;
    // The big group must exceed one chunk of 256 rows for the chunked loading to show.
    QVERIFY(m->groupRowCount(big) > 256);
    const QModelIndex parent = m->index(big, 0);
    // A group has no child rows until they are fetched, yet it reports that it has some.
    QCOMPARE(m->rowCount(parent), 0);
    QVERIFY(m->hasChildren(parent));
    // One fetch brings one chunk of 256.
    m->fetchMore(parent);
    QCOMPARE(m->rowCount(parent), 256);
    // The rest is fetched under a tester until nothing is left.
    checkModel(m, [&] {
        while (m->canFetchMore(parent))
            m->fetchMore(parent);
    });
    QCOMPARE(qint64(m->rowCount(parent)), m->groupRowCount(big));
    const QModelIndex child = m->index(m->rowCount(parent) - 1, 0, parent);
    // The last fetched child belongs to its group.
    QCOMPARE(m->valueOf(child, QStringLiteral("DEPARTMAN")), m->groupValue(big));

    // Picking a row of a group moves the dataset to it; Enter names that row.
    QSignalSpy enter(&g, &DataGrid::enterPressed);
    QSignalSpy dbl(&g, &DataGrid::rowDoubleClicked);
    // Choosing a child row makes its key the grid's current key.
    g.groupView()->setCurrentIndex(child);
    QCOMPARE(g.currentKey(), m->keyOf(child));
    QTest::keyClick(g.groupView(), Qt::Key_Return);
    QCOMPARE(enter.count(), 1);
    // Enter names the grid's current row, the one the dataset was moved to.
    QCOMPARE(enter.last().value(0).toInt(), g.currentRow());
    QCOMPARE(dbl.count(), 0);

    // Hiding the box returns to the table.
    g.toggleGroupByBox();
    QVERIFY(g.groupColumn().isEmpty());
    QVERIFY(!g.groupModel());
}

void TestGrid::exportWritesTheRowsShown()
{
    BookingsFixture fx;
    QVERIFY2(fx.build(900), qPrintable(fx.error));
    DataGrid& g = fx.grid;
    QHeaderView* h = g.view()->horizontalHeader();
    // TOPLAM is moved to the front, DEPARTMAN is hidden and a filter is set, so the export must
    // follow order, visibility and filter.
    h->moveSection(h->visualIndex(g.model()->columnOf(QStringLiteral("TOPLAM"))), 0);
    g.setColumnVisible(QStringLiteral("DEPARTMAN"), false);
    g.setFilterRowText(QStringLiteral("TOPLAM"), QStringLiteral(">0"));
    const int shown = int(g.recordCount());
    // More than 300 rows pass while fewer are cached, so the export has to read past the model's
    // window.
    QVERIFY(shown > 300); // more than the model holds
    QVERIFY(fx.dataset->model()->cachedRowCount() < shown);

    ScriptedPrompter p;
    const QString file = fx.cat.path(QStringLiteral("liste.xlsx"));
    // The save dialog is answered with the file's path, and then a message naming that file is
    // expected.
    p.expectSaveFile(file).expectMessage(file);
    QVERIFY(g.exportToExcel());
    VERIFY_PROMPTER(p);

    // Captions of the shown columns in their order, then the data.
    const QStringList strings = XlsxStrings(file);
    // The first shared strings are the captions of the shown columns in view order. DEPT (hidden)
    // and FIYAT1 (declared hidden) must be absent.
    QCOMPARE(strings.mid(0, 5), (QStringList{"TOPLAM", "FISNO", "ID", "REZ.TARIH", "ADISOYADI"}));
    QVERIFY(!strings.contains(QStringLiteral("DEPT")));
    QVERIFY(!strings.contains(QStringLiteral("FIYAT1")));
    const QString sheet = UnzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // One sheet row for each exported row, plus the caption row.
    QCOMPARE(sheet.count(QStringLiteral("<row ")), shown + 1);
    // No cell in column F of the first row, so only five columns, A to E.
    QVERIFY(!sheet.contains(QStringLiteral("r=\"F1\""))); // five columns only

    // No row with a zero total was written: the FISNO of such a row is absent.
    const QString zero = fx.cat.scalar(QStringLiteral("SELECT FISNO FROM B_Rez WHERE TOPLAM <= 0 LIMIT 1")).toString();
    if (!zero.isEmpty())
        QVERIFY(!strings.contains(zero));
    // The table behind the export reads rows in the grid's order, also when asked again from the start.
    std::unique_ptr<ExportTable> t = g.exportTable();
    QCOMPARE(t->rowCount(), shown);
    // All rows are fetched so that the model can give the last row's text for the comparison.
    fx.dataset->model()->fetchAllRows();
    const int fisCol = g.model()->columnOf(QStringLiteral("FISNO"));
    QCOMPARE(t->value(shown - 1, 1).toString(), g.model()->index(shown - 1, fisCol).data().toString());
    // Reading row 0 after the last row checks that the table goes back to the start correctly.
    QCOMPARE(t->value(0, 1).toString(), g.model()->index(0, fisCol).data().toString()); // read again from the start
}

QTEST_MAIN(TestGrid)
#include "test_grid.moc"
