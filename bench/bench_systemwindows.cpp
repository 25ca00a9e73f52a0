// The core's system windows over large tables: the log list with 100,000 LOG entries ("Tüm Liste",
// one search keystroke, "Tarih Aralığı") and a user report over 100,000 bookings up to its first
// screen, each beside the raw query for the same rows in the same run.
//   bench_systemwindows [rows]   (default 100000)
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/SqlDataset.h"
#include "core/forms/LogListe.h"
#include "core/forms/Raporlar.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>
#include <cstdio>

namespace {

QTextStream out(stdout);

// Runs the work, then drains the event queue before reading the clock, so the repaints and layouts
// the work queued count in the figure; nanoseconds become milliseconds, e.g. 2,500,000 ns gives
// 2.5 ms.
template <class F> double elapsedMs(F&& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The raw query up to what one screen of a list shows.
double rawFirstScreen(QSqlDatabase db, const QString& sql, const QVariantList& binds = {})
{
    return elapsedMs([&] {
        QSqlQuery q(db);
        // A forward-only query lets the driver drop each row once it has been read, as a list
        // filling its first screen does.
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        q.exec();
        // Stops at 50 rows or at the end of the result, whichever comes first; a failed exec
        // leaves next() false, so the loop ends at once.
        for (int i = 0; i < 50 && q.next(); ++i) {
        }
    });
}

void report(const QString& what, double windowMs, double rawMs)
{
    // The negative width pads the label on the right to 40 characters, so the two times line up in
    // columns of 9 with one decimal.
    out << QStringLiteral("%1 %2 ms   raw query %3 ms\n").arg(what, -40).arg(windowMs, 9, 'f', 1).arg(rawMs, 9, 'f', 1);
    out.flush();
}

bool addLogEntries(QSqlDatabase db, int count)
{
    // Users and tables both cycle on i % 4, so 100,000 rows give each user 25,000 entries.
    static const char* users[] = {"1: YÖNETİCİ:", "2: ALİ VELİ:", "3: AYŞE:", "4: IŞIL:"};
    static const char* tables[] = {"B_Rez", "B_Kasa", "B_Iptal", "DEPARTMAN"};
    // All inserts share one transaction and commit once, after the last row.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO LOG(TARIH,SAAT,KULLANICI,ISLEM,TABLO,KAYITNO,DEGISIKLIK) VALUES(?,?,?,?,?,?,?)"));
    const QDate first(2024, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Days wrap every 1,000 rows from 2024-01-01, a leap year, so offset 366 is 2025-01-01.
        // The January 2025 range below covers offsets 366 to 396, which is 31 days of count/1000
        // rows each, about 3,100 rows at the default.
        q.addBindValue(first.addDays(i % 1000));
        q.addBindValue(QStringLiteral("12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
        q.addBindValue(QString::fromUtf8(users[i % 4]));
        // A nonzero i % 3 gives DUZENLE, so two rows in three; i = 0, 3, 6 … give SIL.
        q.addBindValue(i % 3 ? QStringLiteral("DUZENLE") : QStringLiteral("SIL"));
        q.addBindValue(QString::fromLatin1(tables[i % 4]));
        // Record numbers repeat every 50,000 steps of i * 7.
        q.addBindValue(QString::number(i * 7 % 50000));
        q.addBindValue(QStringLiteral("TOPLAM: %1 --> %2/ ACIKLAMA: eski --> yeni %3/ ").arg(i).arg(i + 10).arg(i % 97));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

void benchLogList(TestCatalog& cat, int count)
{
    QElapsedTimer gen;
    gen.start();
    if (!addLogEntries(cat.Conn().db(), count)) {
        std::fprintf(stderr, "LOG rows could not be written\n");
        return;
    }
    out << QStringLiteral("%1 LOG entries written in %2 ms\n\nlog list\n").arg(count).arg(gen.elapsed());
    QSqlDatabase db = cat.Conn().db();
    // The window is shown and the queue is drained before any timing, so its first show is not
    // counted.
    TFLogListe w;
    w.resize(1300, 700);
    w.show();
    QApplication::processEvents();

    report(QStringLiteral("\"Tüm Liste\""), elapsedMs([&] { QTest::mouseClick(w.BtnGoster, Qt::LeftButton); }),
           rawFirstScreen(db, QStringLiteral("SELECT * FROM LOG ORDER BY TARIH DESC")));
    report(QStringLiteral("search keystroke (Kullanıcı \"ş\")"),
           elapsedMs([&] { w.ARA_AD->insert(QStringLiteral("ş")); }),
           rawFirstScreen(db, QStringLiteral("SELECT * FROM LOG WHERE KULLANICI LIKE ? ESCAPE '\\' ORDER BY LOGID,TARIH DESC"),
                          {QStringLiteral("%ş%")}));
    // The user search is emptied so the date-range run and its raw query, which has no KULLANICI
    // filter, cover the same rows.
    w.ARA_AD->clear();
    w.DBAS->setDate(QDate(2025, 1, 1));
    w.DSON->setDate(QDate(2025, 1, 31));
    report(QStringLiteral("\"Tarih Aralığı\" (one month)"), elapsedMs([&] { QTest::mouseClick(w.AdvGlowButton1, Qt::LeftButton); }),
           rawFirstScreen(db, QStringLiteral("SELECT * FROM LOG WHERE TARIH BETWEEN ? AND ? ORDER BY TARIH ASC"),
                          {QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")}));
    // Its raw counterpart adds the DEGISIKLIK LIKE '%9%' filter to the same month.
    report(QStringLiteral("search keystroke inside the range"),
           elapsedMs([&] { w.ARA_ODANO->insert(QStringLiteral("9")); }),
           rawFirstScreen(db, QStringLiteral("SELECT * FROM LOG WHERE TARIH BETWEEN ? AND ? AND DEGISIKLIK LIKE ? ORDER BY LOGID"),
                          {QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"), QStringLiteral("%9%")}));
}

void benchUserReport(TestCatalog& cat)
{
    // The query is saved under OzelRapor as Rezervasyonlar.SQL, and the window then finds it in
    // its tree by that name.
    const QString sql = QStringLiteral("SELECT FISNO, TARIH, ADISOYADI, DEPARTMAN, ZAMAN, KISI, TOPLAM, ALINAN, BAKIYE FROM B_Rez ORDER BY TARIH");
    QDir().mkpath(cat.path(QStringLiteral("OzelRapor")));
    QFile f(cat.path(QStringLiteral("OzelRapor/Rezervasyonlar.SQL")));
    // If the file cannot be written, the report part is skipped without a message.
    if (!f.open(QIODevice::WriteOnly) || f.write(sql.toUtf8()) < 0)
        return;
    f.close();
    out << QStringLiteral("\nuser report\n");
    TFRaporlar w;
    w.resize(1300, 700);
    w.show();
    QApplication::processEvents();
    // Looking up the node happens before timing starts; only selecting it is measured.
    QTreeWidgetItem* node = TFRaporlar::FindTreeNode(w.lstRaporlar, QStringLiteral("Rezervasyonlar"), false);
    report(QStringLiteral("report over the bookings, first screen"),
           elapsedMs([&] { w.lstRaporlar->setCurrentItem(node); }), rawFirstScreen(cat.Conn().db(), sql));
    w.DateEdit1->setDate(QDate(Clock::today().year(), 1, 1));
    w.DateEdit2->setDate(QDate(Clock::today().year(), 3, 31));
    // The raw query keeps the text before " ORDER BY", filters it as a subquery and sorts again.
    // The end bound is the day after DateEdit2 used with <, so a date of 31 March gives "< 1
    // April" and the whole last day is included.
    report(QStringLiteral("its date filter (one quarter)"), elapsedMs([&] { QTest::mouseClick(w.AdvGlowButton1, Qt::LeftButton); }),
           rawFirstScreen(cat.Conn().db(), QStringLiteral("SELECT * FROM (") + sql.section(QStringLiteral(" ORDER BY"), 0, 0)
                                               + QStringLiteral(") WHERE TARIH >= ? AND TARIH < ? ORDER BY TARIH"),
                          {w.DateEdit1->date().toString(Qt::ISODate), w.DateEdit2->date().addDays(1).toString(Qt::ISODate)}));
}

}

int main(int argc, char** argv)
{
    // Offscreen is the default so the run needs no display, but a platform the caller has already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument converts to 0, so no rows are written.
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    if (!cat.ok()) {
        std::fprintf(stderr, "catalog: %s\n", qPrintable(cat.error()));
        return 1;
    }
    DMSTOK = &cat.dm();
    ScriptedPrompter quiet;  // a database message would show up as unexpected, not block the run
    benchLogList(cat, count);
    QString error;
    QElapsedTimer gen;
    gen.start();
    // The same count of bookings is generated only after the log part, so the log timings run on a
    // catalog without them.
    if (!GenerateBookings(cat.Conn().db(), count, &error, 1)) {
        std::fprintf(stderr, "bookings: %s\n", qPrintable(error));
        return 1;
    }
    out << QStringLiteral("\n%1 bookings generated in %2 ms\n").arg(count).arg(gen.elapsed());
    benchUserReport(cat);
    // Any prompt that came up during the run is printed after the timings.
    for (const QString& u : quiet.unexpected())
        out << QStringLiteral("prompt: %1\n").arg(u);
    return 0;
}
