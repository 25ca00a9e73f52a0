// How soon a user report's statement ends after "Vazgeç" when single function calls are long, and
// what grouping a long report costs: each figure with the peak memory it took.
//   bench_reportstop
// - a call past the value bound (randomblob(1e9), printf('%.*c',1e9,'x'), hex of hex of zeroblob(6e7),
//   30 doublings by replace): the time until it ends by itself;
// - text searches within the bound (instr, replace, LIKE, GLOB, trim) built to cost the text's
//   length times the pattern's: the time until they end, and SQLite's own on smaller texts;
// - calls within the bound on every row of an endless report: the time from "Vazgeç" to the end;
// - an endless report grouped, stopped: the time from "Vazgeç" to the end;
// - a report of 10,000,000 rows in three groups: the time to its groups.
#include "common/PeakMemory.h"
#include "common/TestCatalog.h"
#include "core/ReportRows.h"
#include "core/SqlDataset.h"
#include "core/UserReports.h"
#include "core/db/DbConnection.h"
#include "core/ui/GroupedRowsModel.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTextStream>
#include <QTimer>

namespace {

QTextStream out(stdout);

const QString kEndless = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c) ");

void line(const QString& what, double ms, double mb, const QString& end)
{
    out << QStringLiteral("%1 %2 ms %3 MB  %4\n").arg(what, -44).arg(ms, 9, 'f', 1).arg(mb, 7, 'f', 1).arg(end);
    out.flush();
}

// With stop, the reader presses "Vazgeç" as soon as it is offered and clock times from there;
// else nothing stops it.
void stopWhenOffered(ReportReader& reader, QElapsedTimer& clock, bool stop)
{
    std::function<void()> press;
    if (stop)
        press = [&] {
            QTimer::singleShot(0, [&] {
                clock.restart();
                reader.stop();
            });
        };
    reader.setWaitHandlers(press, {});
}

// Runs sql through the reader; times it from "Vazgeç" with stop, else whole.
void measure(ReportReader& reader, const QString& what, const QString& sql, bool stop)
{
    QElapsedTimer clock;
    stopWhenOffered(reader, clock, stop);
    std::vector<QVariantList> rows;
    QSqlRecord fields;
    QString error;
    const PeakMemory peak;
    clock.start();
    const bool ok = reader.read(sql, {}, &rows, &fields, &error);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    line(what, ms, peak.mb(), ok ? QStringLiteral("rows") : reader.lastEnd().stopped ? QStringLiteral("stopped") : error.section(QLatin1Char('\n'), 0, 0));
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestCatalog cat;
    if (!cat.ok()) {
        std::fprintf(stderr, "catalog: %s\n", qPrintable(cat.error()));
        return 1;
    }
    QString error;
    const std::unique_ptr<DbConnection> conn = OpenReportConnection(cat.Conn(), &error);
    if (!conn) {
        std::fprintf(stderr, "report connection: %s\n", qPrintable(error));
        return 1;
    }
    ReportReader reader(conn.get());

    out << "calls past the value bound, until they end\n";
    measure(reader, QStringLiteral("randomblob(1e9)"), QStringLiteral("SELECT length(randomblob(1e9))"), false);
    measure(reader, QStringLiteral("printf('%.*c', 1e9, 'x')"), QStringLiteral("SELECT length(printf('%.*c', 1e9, 'x'))"), false);
    measure(reader, QStringLiteral("hex(hex(hex(hex(zeroblob(6e7)))))"), QStringLiteral("SELECT length(hex(hex(hex(hex(zeroblob(6e7))))))"), false);
    measure(reader, QStringLiteral("30 doublings by replace"),
            QStringLiteral("WITH RECURSIVE r(i, s) AS (SELECT 0, 'x' UNION ALL SELECT i + 1, replace(s, 'x', 'xx') FROM r WHERE i < 30) "
                           "SELECT i, length(s) FROM r"),
            false);

    out << "calls within the bound on every row of an endless report, from \"Vazgeç\" to the end\n";
    const QString perRow = kEndless + QStringLiteral("SELECT n FROM c WHERE length(%1) < 0");
    measure(reader, QStringLiteral("randomblob(16000000)"), perRow.arg(QStringLiteral("randomblob(16000000)")), true);
    measure(reader, QStringLiteral("printf('%.*c', 16000000, 'x')"), perRow.arg(QStringLiteral("printf('%.*c', 16000000 - n % 2, 'x')")), true);
    measure(reader, QStringLiteral("hex(hex(zeroblob(4000000)))"), perRow.arg(QStringLiteral("hex(hex(zeroblob(4000000 - n % 2)))")), true);
    measure(reader, QStringLiteral("4 replace over 16 MB"),
            perRow.arg(QStringLiteral("replace(replace(replace(replace(hex(zeroblob(8000000 - n % 2)), '0', 'y'), 'y', '0'), '0', 'y'), 'y', '0')")),
            true);

    // Text searches inside one call: a 16 MB text of "a" and patterns that match nowhere, found
    // at every place but the last.
    out << "text searches over 16 MB in one call, until they end\n";
    const QString text16 = QStringLiteral("replace(hex(zeroblob(8000000)), '0', 'a')");
    const auto as = [](int n) { return QStringLiteral("replace(hex(zeroblob(%1)), '0', 'a')").arg(n / 2); };
    const auto one = [&](const QString& what, const QString& expr) {
        measure(reader, what, QStringLiteral("SELECT %1 AS R").arg(expr), false);
    };
    one(QStringLiteral("the text alone"), QStringLiteral("length(%1)").arg(text16));
    one(QStringLiteral("instr, 100 KB pattern"), QStringLiteral("instr(%1, %2 || 'b')").arg(text16, as(100000)));
    one(QStringLiteral("instr, 200 B pattern"), QStringLiteral("instr(%1, %2 || 'b')").arg(text16, as(200)));
    one(QStringLiteral("instr, text, character place"), QStringLiteral("instr('ş' || %1 || 'b', 'ab')").arg(text16));
    one(QStringLiteral("replace, 100 KB pattern"), QStringLiteral("length(replace(%1, %2 || 'b', 'x'))").arg(text16, as(100000)));
    one(QStringLiteral("replace, 8,000,000 matches"), QStringLiteral("length(replace(%1, 'aa', 'b'))").arg(text16));
    one(QStringLiteral("LIKE '%a%a…%b', 400 %"),
        QStringLiteral("%1 LIKE replace(hex(zeroblob(200)), '0', '%a') || '%b'").arg(text16));
    one(QStringLiteral("LIKE, run of 998 characters"), QStringLiteral("%1 LIKE '%' || %2 || 'b%'").arg(text16, as(996)));
    one(QStringLiteral("LIKE, run of 998 with _"), QStringLiteral("%1 LIKE '%_' || %2 || 'b%'").arg(text16, as(996)));
    one(QStringLiteral("LIKE ESCAPE, run of 998"), QStringLiteral("%1 LIKE '%' || %2 || '!%%' ESCAPE '!'").arg(text16, as(996)));
    one(QStringLiteral("LIKE, pattern of 1001 bytes"), QStringLiteral("%1 LIKE '%' || %2").arg(text16, as(1000)));
    one(QStringLiteral("GLOB, run of 998 characters"), QStringLiteral("%1 GLOB '*' || %2 || 'b*'").arg(text16, as(996)));
    one(QStringLiteral("GLOB, run of 161 sets"),
        QStringLiteral("%1 GLOB '*' || replace(hex(zeroblob(80)), '0', '[a-c]') || '[^a]*'").arg(text16));
    one(QStringLiteral("ltrim, 4,000,001 characters to trim"),
        QStringLiteral("length(ltrim(%1, replace(hex(zeroblob(2000000)), '0', 'b') || 'a'))").arg(text16));
    one(QStringLiteral("rtrim, 4,000,001 characters to trim"),
        QStringLiteral("length(rtrim(%1, replace(hex(zeroblob(2000000)), '0', 'b') || 'a'))").arg(text16));

    out << "the same calls on a program connection (SQLite's own), smaller\n";
    {
        ReportReader plain(&cat.Conn());
        const auto own = [&](const QString& what, const QString& expr) {
            measure(plain, what, QStringLiteral("SELECT %1 AS R").arg(expr), false);
        };
        own(QStringLiteral("instr, 1 MB text, 100 KB pattern"), QStringLiteral("instr(%1, %2 || 'b')").arg(as(1000000), as(100000)));
        own(QStringLiteral("GLOB, 16 MB text, run of 50"), QStringLiteral("%1 GLOB '*' || %2 || 'b*'").arg(text16, as(50)));
        own(QStringLiteral("ltrim, 2,000 of 1,000,001 characters"),
            QStringLiteral("length(ltrim(%1, replace(hex(zeroblob(500000)), '0', 'b') || 'a'))").arg(as(2000)));
    }

    out << "groupings\n";
    SqlDataset report(QStringLiteral("QSorgu"), conn.get());
    report.setRowsReader([&](const QString& sql, const QVariantMap& binds, SqlDataset::RowsRead, std::vector<QVariantList>* rows,
                             QSqlRecord* fields, QString* failure) { return reader.read(sql, binds, rows, fields, failure); });
    const QList<GroupedRowsModel::Column> columns = {{QStringLiteral("n"), QStringLiteral("n"), ExportTable::Kind::Number},
                                                     {QStringLiteral("G"), QStringLiteral("G"), ExportTable::Kind::Number}};
    for (const bool endless : {true, false}) {
        report.setSql(endless ? kEndless + QStringLiteral("SELECT n, n % 3 AS G FROM c")
                              : kEndless.chopped(2) + QStringLiteral(" LIMIT 10000000) SELECT n, n % 3 AS G FROM c"));
        reader.setWaitHandlers({}, {});
        if (!report.open()) {
            std::fprintf(stderr, "report: %s\n", qPrintable(report.lastError()));
            return 1;
        }
        QElapsedTimer clock;
        stopWhenOffered(reader, clock, endless);
        const PeakMemory peak;
        clock.start();
        GroupedRowsModel groups(&report, QStringLiteral("G"), QStringLiteral("G"), ExportTable::Kind::Number, columns, QString());
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        line(endless ? QStringLiteral("endless report grouped, after \"Vazgeç\"") : QStringLiteral("10,000,000 rows grouped"), ms, peak.mb(),
             groups.stopped() ? QStringLiteral("stopped") : groups.error().isEmpty() ? QStringLiteral("%1 groups").arg(groups.groupCount())
                                                                                     : groups.error().section(QLatin1Char('\n'), 0, 0));
    }
    return 0;
}
