// How soon a user report's statement ends after "Vazgeç" when single function calls are long, and
// what grouping a long report costs: each figure with the peak memory it took.
//   bench_reportstop
// - a call past the value bound (randomblob(1e9), printf('%.*c',1e9,'x'), hex of hex of zeroblob(6e7),
//   30 doublings by replace): the time until it ends by itself;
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
