// The data grid over 100,000 bookings: opening the reservation list's query, a filter-row
// condition, a month condition, a server-side sort, the last row, an incremental search and the
// Excel export, each beside the plain query that SQLite needs for the same rows; then the
// table-reservation list over 50,000 table reservations and the customer list over 20,000 cards.
//   bench_grid [bookings]   (default 100000)
#include "BenchCommon.h"
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/forms/MainForm.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridModel.h"
#include "core/db/Dialect.h"
#include "core/ui/DateEdit.h"
#include "accounts/forms/CARILISTE.h"
#include "reservations/forms/MasaRezLis.h"
#include "reservations/forms/RezerLis.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTableView>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

// Every result line goes through this stream and is flushed at once, so each figure appears while
// the later steps are still running.
QTextStream out(stdout);

// The plain query: every row stepped through, nothing kept.
double plainQuery(QSqlDatabase db, const QString& sql, int* rows)
{
    // Forward only, so the driver keeps no rows. The count is written inside the timed lambda,
    // which makes counting part of the plain time.
    return timeMs([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(sql);
        int n = 0;
        while (q.next())
            ++n;
        *rows = n;
    });
}

// The plain query's first screen: what a lazily fetching list needs before it can show rows.
double plainFirstPage(QSqlDatabase db, const QString& sql)
{
    return timeMs([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(sql);
        // Stops at 256 rows, which stand for the first screen, or earlier when the result is
        // shorter; the empty body only steps the cursor.
        for (int n = 0; n < 256 && q.next(); ++n) {
        }
    });
}

void line(const char* what, double gridMs, double plainMs, const QString& note = QString())
{
    // A negative field width left-aligns the label in 34 characters; times are right-aligned in 9
    // with one decimal, so 12.345 prints as "     12.3".
    out << QStringLiteral("%1 %2 ms   plain SQLite %3 ms  %4\n")
               .arg(QLatin1String(what), -34)
               .arg(gridMs, 9, 'f', 1)
               .arg(plainMs, 9, 'f', 1)
               .arg(note);
    out.flush();
}


// One command of a list window, with the events it causes, and the count its grid shows afterwards.
void timedStep(const char* what, DataGrid* grid, const QString& countField, const std::function<void()>& f)
{
    // processEvents is inside the timed lambda, so the events the command posts are counted with
    // it.
    const double ms = timeMs([&] {
        f();
        QApplication::processEvents();
    });
    // The footer text of countField is read after the events, so it shows the count the step
    // produced.
    out << QStringLiteral("%1 %2 ms   %3\n").arg(QString::fromUtf8(what), -34).arg(ms, 9, 'f', 1).arg(grid->footerText(countField));
    out.flush();
}

// The reservation list window over the same bookings: every command that reloads it is one statement
// into the lazily fetching grid, with its footer count.
void benchReservationList(TestCatalog& cat)
{
    out << QStringLiteral("\nreservation list window\n");
    // The window is shown and its events are processed before the first step, so showing it is not
    // part of any figure.
    TFRezerLis w;
    w.resize(1200, 700);
    w.show();
    QApplication::processEvents();
    auto step = [&](const char* what, const std::function<void()>& f) { timedStep(what, w.stok, QStringLiteral("ADISOYADI"), f); };
    // The month statement is built for the connection's dialect over B_Rez, and the first step
    // loads it through LoadSql.
    const QString month = TfMainForm::thisMonthSql(cat.Conn().dialect(), QStringLiteral("B_Rez"));
    step("open on this month", [&] { w.LoadSql(month); });
    step("tab Tümü", [&] { w.TabControl1->setCurrentIndex(0); });
    step("tab MART", [&] { w.TabControl1->setCurrentIndex(3); });
    step("name 'ay'", [&] { w.e_adi->setText(QStringLiteral("ay")); });
    step("name 'zzz' (no match)", [&] { w.e_adi->setText(QStringLiteral("zzz")); });
    step("Tüm Liste", [&] { w.AdvGlowButton2Click(); });
    step("booking date this week", [&] { w.Reztarihibuhaftalkkaytlar1Click(); });
    step("contract date this week", [&] { w.lemTarihibuhaftakikaytlar1Click(); });
    step("option date today", [&] { w.opsiyonTarihibuGnkler1Click(); });
    // The date is set outside any step, so only the button's reload is timed.
    w.DateEdit1->setDate(QDate::currentDate().addMonths(-1));
    step("date range of a month (option)", [&] { w.btn_TarihListeClick(); });
}

// Table reservations spread over three years around today, in one transaction.
bool generateTableReservations(QSqlDatabase db, int count)
{
    // Turkish capitals, cycled with i % 8, so the rows hold dotted and dotless letters for the
    // filter boxes.
    static const char* names[] = {"AYŞE", "MEHMET", "İSMAİL", "ŞÜKRÜ", "ÇAĞLA", "GÜL", "IŞIL", "OĞUZ"};
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO B_MasaRez (TARIH,SAAT,DEPT,ADI,KISI,COCUK,TOPLAM,ISLEMTARIH,DURUM,ONAY,MASANO) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
    // One year back from today, then back by today's day of the year less one: at or next to
    // January 1 of last year.
    const QDate start = QDate::currentDate().addYears(-1).addDays(-QDate::currentDate().dayOfYear() + 1);
    for (int i = 0; i < count; ++i) {
        // i % 1095 spreads the rows over 1095 days, so 50,000 rows give each day 45 or 46 of them.
        const QDate day = start.addDays(i % 1095);
        // Values in the INSERT's column order: department S1 to S5, 2 to 7 people, 0 to 2
        // children, a total of 100 to 149, a transaction date 20 days before, EVET on every fourth
        // row, table 0 to 39.
        const QVariantList v = {day.toString(Qt::ISODate), QStringLiteral("19:30"), QStringLiteral("S%1").arg(i % 5 + 1),
                                QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i % 8])).arg(i), 2 + i % 6, i % 3, 100.0 + i % 50,
                                day.addDays(-20).toString(Qt::ISODate), i % 4 ? QStringLiteral("HAYIR") : QStringLiteral("EVET"),
                                QStringLiteral("R"), QString::number(i % 40)};
        for (int k = 0; k < v.size(); ++k)
            q.bindValue(k, v[k]);
        // The first failed insert rolls back every row inserted so far; the caller then prints a
        // line and skips its window.
        if (!q.exec()) {
            db.rollback();
            return false;
        }
    }
    // The commit's result is returned, so a failed commit also counts as not generated.
    return db.commit();
}

// The table-reservation list: a month tab, a year's date range and each keystroke in a filter box.
void benchTableReservationList(TestCatalog& cat, int count)
{
    if (!generateTableReservations(cat.Conn().db(), count)) {
        out << QStringLiteral("\ntable reservations could not be generated\n");
        return;
    }
    out << QStringLiteral("\ntable reservation list window (%1 rows)\n").arg(count);
    // DMSTOK is pointed at the catalog's data module before the window is constructed.
    DMSTOK = &cat.dm();
    TFMasaRezLis w;
    w.resize(1200, 700);
    auto step = [&](const char* what, const std::function<void()>& f) { timedStep(what, w.stok, QStringLiteral("TARIH"), f); };
    // Unlike the reservation list, showing this window is itself the timed open.
    step("open on this month", [&] { w.show(); });
    step("tab MART", [&] { w.TabControl1->setCurrentIndex(3); });
    step("tab Tümü", [&] { w.TabControl1->setCurrentIndex(0); });
    // The range, January 1 to December 31 of this year, is set outside the step; only Filtrele is
    // timed.
    const int y = QDate::currentDate().year();
    w.DateEdit1->setDate(QDate(y, 1, 1));
    w.DateEdit2->setDate(QDate(y, 12, 31));
    step("Filtrele over a year", [&] { w.bfiltreleClick(); });
    // Successive prefixes, one step each, as if typed one key at a time.
    step("name 'a'", [&] { w.e_adi->setText(QStringLiteral("a")); });
    step("name 'ay'", [&] { w.e_adi->setText(QStringLiteral("ay")); });
    step("name 'ayş'", [&] { w.e_adi->setText(QStringLiteral("ayş")); });
    step("hall 's3'", [&] { w.e_salon->setText(QStringLiteral("s3")); });
    step("approval 'EVET'", [&] { w.DURUM_ARA->setEditText(QStringLiteral("EVET")); });
    step("reservation day", [&] { w.E_REZ->setDate(QDate(y, 3, 15)); });
}

// Customer cards with Turkish titles, in one transaction.
bool generateCards(QSqlDatabase db, int count)
{
    static const char* names[] = {"AYŞE", "MEHMET", "İSMAİL", "ŞÜKRÜ", "ÇAĞLA", "GÜL", "IŞIL", "OĞUZ"};
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO B_CariKart (KODU,UNVAN,PBIRIM,GRUP,BAKIYE_TL,ISTEL) VALUES (?,?,?,?,?,?)"));
    for (int i = 0; i < count; ++i) {
        // Codes are padded to six digits, so i = 42 gives "C000042". Balances run from 0 down to
        // -8900 and phone numbers repeat every 10,000 cards.
        const QVariantList v = {QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("%1 %2 LTD").arg(QString::fromUtf8(names[i % 8])).arg(i), QStringLiteral("TL"),
                                QStringLiteral("MÜNFERİT"), -100.0 * (i % 90), QStringLiteral("0212 555 %1").arg(i % 10000)};
        for (int k = 0; k < v.size(); ++k)
            q.bindValue(k, v[k]);
        if (!q.exec()) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The customer list: opening over every card and each keystroke in its two filter boxes.
void benchCustomerList(TestCatalog& cat, int count)
{
    if (!generateCards(cat.Conn().db(), count)) {
        out << QStringLiteral("\ncustomer cards could not be generated\n");
        return;
    }
    out << QStringLiteral("\ncustomer list window (%1 cards)\n").arg(count);
    DMSTOK = &cat.dm();
    // The card dataset is the data module's own; its statement is set and opened inside the first
    // step, together with show().
    SqlDataset* cards = DMSTOK->QB_CariKart;
    TFCARILISTE w;
    w.resize(1200, 700);
    auto step = [&](const char* what, const std::function<void()>& f) { timedStep(what, w.CxDbGrid, QStringLiteral("KODU"), f); };
    step("open every card", [&] {
        cards->setSql(QStringLiteral("select * from B_CariKart ORDER BY KODU ASC"));
        cards->open();
        w.show();
    });
    // Five growing code prefixes, each set as one step. The label is built before the step runs,
    // and the lambda uses t while it is still the current element.
    for (const char* t : {"C", "C0", "C01", "C012", "C0123"})
        step(qPrintable(QStringLiteral("code '%1'").arg(QLatin1String(t))), [&] { w.e_kodu->setText(QLatin1String(t)); });
    // UTF-8 literals with dotless ı, read through fromUtf8, so the title filter meets Turkish
    // letters.
    for (const char* t : {"ı", "ış", "ışı", "ışıl 1"})
        step(qPrintable(QStringLiteral("title '%1'").arg(QString::fromUtf8(t))), [&] { w.E_UNVAN->setText(QString::fromUtf8(t)); });
    step("title cleared", [&] { w.E_UNVAN->clear(); });
    step("Tüm Liste", [&] { w.Btn_TumListeClick(); });
}

}

int main(int argc, char** argv)
{
    // Offscreen platform unless the caller chose one, so the widgets run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    int count = 0;
    double genMs = 0;
    if (!FillBenchCatalog(cat, argc, argv, &count, &genMs))
        return 1;
    // The total is counted from B_Rez rather than taken from the requested count.
    const int total = cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt();
    out << QStringLiteral("%1 bookings generated in %2 ms\n\n").arg(total).arg(genMs, 0, 'f', 0);
    QSqlDatabase db = cat.Conn().db();
    // The statement both the grid's dataset and the plain queries read; later plain variants add a
    // WHERE or change the ORDER BY.
    const QString listSql = QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH ASC");

    // The dataset is created closed; it is opened only inside the timed step.
    SqlDataset ds(QStringLiteral("QRezListe"), &cat.Conn(), listSql);
    DataGrid grid;
    // ID is the key field; the locate step later finds a row by its ID.
    grid.setKeyField(QStringLiteral("ID"));
    grid.addColumn(QStringLiteral("ONAYLA"));
    grid.addColumn(QStringLiteral("FISNO"));
    grid.addColumn(QStringLiteral("ID"), QString(), DataGrid::Kind::Number);
    grid.addColumn(QStringLiteral("TARIH"), QStringLiteral("REZ.TARIH"), DataGrid::Kind::Date);
    grid.addColumn(QStringLiteral("DEPARTMAN"), QStringLiteral("DEPT"));
    grid.addColumn(QStringLiteral("ZAMAN"));
    grid.addColumn(QStringLiteral("ADISOYADI"));
    grid.addColumn(QStringLiteral("TEL"));
    grid.addColumn(QStringLiteral("KISI"), QString(), DataGrid::Kind::Number);
    grid.addColumn(QStringLiteral("TOPLAM"), QString(), DataGrid::Kind::Money);
    grid.addColumn(QStringLiteral("ALINAN"), QString(), DataGrid::Kind::Money);
    grid.addColumn(QStringLiteral("BAKIYE"), QString(), DataGrid::Kind::Money);
    // The footer counts ADISOYADI and sums TOPLAM and BAKIYE, so the open figure includes the
    // footer's work.
    grid.setFooterCount(QStringLiteral("ADISOYADI"));
    grid.setFooterSums({QStringLiteral("TOPLAM"), QStringLiteral("BAKIYE")});
    grid.setDataset(&ds);
    grid.resize(1200, 700);
    grid.show();
    // The empty grid is shown and its events processed before any timing.
    QApplication::processEvents();

    int rows = 0;
    // Both plain figures are taken before the dataset opens: the whole result for the note, its
    // first page as the comparison.
    double plain = plainQuery(db, listSql, &rows);
    double first = plainFirstPage(db, listSql);
    double ms = timeMs([&] {
        ds.open();
        QApplication::processEvents();
    });
    line("open list (first page + footer)", ms, first, QStringLiteral("all %1 rows: %2 ms").arg(rows).arg(plain, 0, 'f', 1));
    // Rows the model reports, rows the dataset holds in its cache, and the two footer texts,
    // showing how much the open actually fetched.
    out << QStringLiteral("    rows counted: %1, held: %2, footer: %3 / %4\n")
               .arg(grid.model()->rowCount())
               .arg(ds.model()->cachedRowCount())
               .arg(grid.footerText(QStringLiteral("ADISOYADI")), grid.footerText(QStringLiteral("TOPLAM")));

    // A filter-row cell: the name begins with "a", Turkish case.
    plain = plainQuery(db, QStringLiteral("SELECT * FROM B_Rez WHERE ADISOYADI LIKE 'a%' ESCAPE '\\' ORDER BY TARIH ASC"), &rows);
    ms = timeMs([&] {
        grid.setFilterRowText(QStringLiteral("ADISOYADI"), QStringLiteral("a"));
        QApplication::processEvents();
    });
    line("filter row ADISOYADI 'a'", ms, plain, QStringLiteral("%1 rows; grid counts %2").arg(rows).arg(grid.recordCount()));
    ms = timeMs([&] {
        grid.setFilterRowText(QStringLiteral("ADISOYADI"), QStringLiteral("ay"));
        QApplication::processEvents();
    });
    // The second keystroke is set beside the first page of its plain query, not the full result.
    line("  next key 'ay'", ms, plainFirstPage(db, QStringLiteral("SELECT * FROM B_Rez WHERE ADISOYADI LIKE 'ay%' ESCAPE '\\' ORDER BY TARIH ASC")),
         QStringLiteral("plain: first page only"));

    // A month tab: two conditions from code.
    const int y = QDate::currentDate().year();
    // The filter row is cleared before the month conditions, so the 'ay' filter does not narrow
    // them.
    grid.clearFilter(false);
    // The plain query uses the half-open range up to April 1; the grid gets March 1 to March 31 as
    // two code conditions.
    plain = plainQuery(db, QStringLiteral("SELECT * FROM B_Rez WHERE TARIH >= '%1-03-01' AND TARIH < '%1-04-01' ORDER BY TARIH ASC").arg(y), &rows);
    ms = timeMs([&] {
        grid.setCodeConditions(QStringLiteral("month"),
                               {GridCondition::make(QStringLiteral("TARIH"), GridCondition::Op::GreaterOrEqual, QDate(y, 3, 1)),
                                GridCondition::make(QStringLiteral("TARIH"), GridCondition::Op::LessOrEqual, QDate(y, 3, 31))});
        QApplication::processEvents();
    });
    line("month condition", ms, plain, QStringLiteral("%1 rows").arg(rows));

    // Sort by a caption over every row.
    grid.clearFilter();
    // The sort is compared with the first page of the same ORDER BY.
    plain = plainFirstPage(db, QStringLiteral("SELECT * FROM B_Rez ORDER BY TOPLAM DESC"));
    ms = timeMs([&] {
        grid.setSort(QStringLiteral("TOPLAM"), Qt::DescendingOrder);
        QApplication::processEvents();
    });
    line("sort TOPLAM descending", ms, plain, QStringLiteral("plain: first page"));
    // The sort is cleared so the last-row step runs in the list's date order.
    grid.clearSort();

    // The last row: the model reads its last page only.
    const int counted = grid.model()->rowCount();
    // The last 256 rows by OFFSET, floored at 0: with 100,000 rows, OFFSET 99744. This figure is
    // reused for the reload line.
    plain = plainFirstPage(db, QStringLiteral("%1 LIMIT 256 OFFSET %2").arg(listSql).arg(qMax(0, counted - 256)));
    ms = timeMs([&] {
        grid.last();
        QApplication::processEvents();
    });
    line("navigator last (its page)", ms, plain,
         QStringLiteral("plain: the last page; row %1, rows held %2").arg(grid.currentRow()).arg(ds.model()->cachedRowCount()));
    // A key near the end found again after a reload, as a save does.
    const QVariant farKey = ds.value(counted - 300, QStringLiteral("ID"));
    ms = timeMs([&] {
        ds.requery();
        grid.locate(farKey);
        QApplication::processEvents();
    });
    line("reload and locate a far key", ms, plain,
         QStringLiteral("row %1, rows held %2").arg(grid.currentRow()).arg(ds.model()->cachedRowCount()));

    // Incremental search for a name that no row has: answered by the server without fetching.
    ds.requery();
    // Row 0 and the ADISOYADI cell are made current before the search, which starts from there.
    grid.setCurrentRow(0);
    grid.view()->setCurrentIndex(grid.model()->index(0, grid.model()->columnOf(QStringLiteral("ADISOYADI"))));
    // A COUNT returns one row, so rows becomes 1; the note prints only the rows held.
    plain = plainQuery(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ADISOYADI LIKE 'zzz%' ESCAPE '\\'"), &rows);
    ms = timeMs([&] { grid.searchIncremental(QStringLiteral("zzz")); });
    line("incremental search, no match", ms, plain, QStringLiteral("rows held: %1").arg(ds.model()->cachedRowCount()));

    // Excel export of the filtered rows and of every row.
    ScriptedPrompter prompter;
    // The filter is set outside the timing, so the export figure covers the export only.
    grid.setFilterRowText(QStringLiteral("ADISOYADI"), QStringLiteral("a"));
    const QString part = cat.path(QStringLiteral("part.xlsx"));
    // The save dialog is answered with this path; the file size is read afterwards and divided
    // down to whole KB.
    prompter.expectSaveFile(part);
    plain = plainQuery(db, QStringLiteral("SELECT * FROM B_Rez WHERE ADISOYADI LIKE 'a%' ESCAPE '\\' ORDER BY TARIH ASC"), &rows);
    ms = timeMs([&] { grid.exportToExcel(); });
    line("export filtered rows", ms, plain, QStringLiteral("%1 rows, %2 KB").arg(rows).arg(QFileInfo(part).size() / 1024));
    grid.clearFilter();
    const QString all = cat.path(QStringLiteral("all.xlsx"));
    prompter.expectSaveFile(all);
    plain = plainQuery(db, listSql, &rows);
    ms = timeMs([&] { grid.exportToExcel(); });
    line("export every row", ms, plain, QStringLiteral("%1 rows, %2 KB").arg(rows).arg(QFileInfo(all).size() / 1024));
    // The window benches run last, on the same catalog; the table reservations and the cards are
    // added to it first.
    benchReservationList(cat);
    benchTableReservationList(cat, 50000);
    benchCustomerList(cat, 20000);
    // Returns 0 even when a window bench could not generate its rows; that case shows only in its
    // printed line.
    return 0;
}
