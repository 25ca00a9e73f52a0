// A cash voucher's save with everything it recomputes in its transaction (the received amounts of
// the bookings that count it, the customer's balances), its edit and its delete, over 100,000
// generated bookings: each beside the statements it ran, replayed raw on the same connection, with
// their ratio; under both rules of "RezFisHesap", for the customer with the most bookings. The best
// of several rounds is taken on both sides, with the commit's disk flush left out of both.
//   bench_money [bookings]   (default 100000)
#include "BenchCommon.h"
#include "common/StatementTrace.h"
#include "accounts/VoucherRecord.h"
#include "accounts/VoucherSave.h"
#include "common/ScriptedPrompter.h"
#include "core/LoadedRow.h"
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

namespace {

QTextStream out(stdout);
// More rounds (BANKET_BENCH_ROUNDS) for a profiler to see the commands and little else.
int runs() { return qMax(21, qEnvironmentVariableIntValue("BANKET_BENCH_ROUNDS")); }

QVariantMap collection(const QString& number, const QString& customer, qlonglong booking, double amount)
{
    QVariantMap v;
    for (const QString& c : voucherColumns())
        v.insert(c, QVariant());
    v[QStringLiteral("TARIH")] = QDate::currentDate();
    v[QStringLiteral("KODU")] = customer;
    v[QStringLiteral("FISNO")] = number;
    v[QStringLiteral("PBIRIM")] = QStringLiteral("TL");
    v[QStringLiteral("CPB")] = 1;
    v[QStringLiteral("AYIR")] = QStringLiteral("N");
    v[QStringLiteral("GC")] = QStringLiteral("T");
    v[QStringLiteral("EVRAK")] = QStringLiteral("Gelir Cari");
    v[QStringLiteral("KASAKODU")] = QStringLiteral("NAKİT");
    v[QStringLiteral("TAHSIL_TL")] = amount;
    v[QStringLiteral("C_T_TL")] = amount;
    v[QStringLiteral("OZELNO")] = booking;
    v[QStringLiteral("KULLANICI")] = QStringLiteral("1: YÖNETİCİ:");
    return v;
}

bool run(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

struct Measure {
    double op = 1e300, raw = 1e300;
    int statements = 0;
    void take(double o, double r, int n)
    {
        op = qMin(op, o);
        raw = qMin(raw, r);
        statements = n;
    }
};

void line(const QString& what, const Measure& m)
{
    out << QStringLiteral("  %1 %2 ms   raw %3 ms   x%4   %5 statements\n")
               .arg(what, -34)
               .arg(m.op, 8, 'f', 2)
               .arg(m.raw, 8, 'f', 2)
               .arg(m.op / m.raw, 0, 'f', 2)
               .arg(m.statements);
    out.flush();
}

// What a voucher's change writes for one customer (its vouchers, its bookings' received amounts, its
// balances), kept aside and put back after each run, so that the command and the replay of its
// statements both change every row they write (SQLite skips a row written with the value it holds).
class Snapshot {
public:
    Snapshot(QSqlDatabase db, const QString& customer) : m_db(db), m_customer(customer) {}
    void take()
    {
        run(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.keptRez"));
        run(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.keptCari"));
        run(m_db, QStringLiteral("DROP TABLE IF EXISTS temp.keptKasa"));
        run(m_db, QStringLiteral("CREATE TEMP TABLE keptRez AS SELECT ID, ALINAN, BAKIYE FROM B_Rez WHERE MKODU=%1").arg(code()));
        run(m_db, QStringLiteral("CREATE TEMP TABLE keptCari AS SELECT * FROM B_CariKart WHERE KODU=%1").arg(code()));
        run(m_db, QStringLiteral("CREATE TEMP TABLE keptKasa AS SELECT * FROM B_Kasa WHERE KODU=%1").arg(code()));
    }
    void restore()
    {
        run(m_db, QStringLiteral("BEGIN"));
        run(m_db, QStringLiteral("UPDATE B_Rez SET ALINAN=(SELECT ALINAN FROM keptRez k WHERE k.ID=B_Rez.ID), "
                                 "BAKIYE=(SELECT BAKIYE FROM keptRez k WHERE k.ID=B_Rez.ID) WHERE ID IN (SELECT ID FROM keptRez)"));
        run(m_db, QStringLiteral("DELETE FROM B_CariKart WHERE KODU=%1").arg(code()));
        run(m_db, QStringLiteral("INSERT INTO B_CariKart SELECT * FROM keptCari"));
        run(m_db, QStringLiteral("DELETE FROM B_Kasa WHERE KODU=%1").arg(code()));
        run(m_db, QStringLiteral("INSERT INTO B_Kasa SELECT * FROM keptKasa"));
        run(m_db, QStringLiteral("COMMIT"));
    }

private:
    QString code() const { return QLatin1Char('\'') + m_customer + QLatin1Char('\''); }
    QSqlDatabase m_db;
    QString m_customer;
};

// The best of several rounds: the command timed, then run again traced (the trace's own cost left out of the
// time), then its statements replayed; the catalog put back after each.
template <class Command>
Measure measure(QSqlDatabase db, Snapshot& snapshot, Command command)
{
    Measure m;
    snapshot.take();
    const int rounds = runs();
    for (int i = 0; i < rounds; ++i) {
        const double op = timeMs(command);
        snapshot.restore();
        QList<StatementTrace::Statement> statements;
        {
            StatementTrace trace({db});
            command();
            statements = trace.statements();
        }
        snapshot.restore();
        const double raw = timeMs([&] { replayStatements(statements); });
        snapshot.restore();
        if (qEnvironmentVariableIsSet("BANKET_BENCH_SQL") && i == rounds - 1)
            for (const StatementTrace::Statement& s : std::as_const(statements))
                out << "      " << s.sql.left(160) << "\n";
        m.take(op, raw, int(statements.size()));
    }
    return m;
}

}

int main(int argc, char** argv)
{
    // No window: the save, its checks and its recompute run on the data module alone.
    QCoreApplication app(argc, argv);
    int count = 0;
    double genMs = 0;
    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    if (!FillBenchCatalog(cat, argc, argv, &count, &genMs))
        return 1;
    QSqlDatabase db = cat.Conn().db();
    run(db, QStringLiteral("ANALYZE"));
    // The disk's flush at each commit is the same on both sides and varies by milliseconds from one
    // commit to the next: it is left out, so the figures compare the work around the statements.
    run(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    ScriptedPrompter prompter;
    const QString customer =
        cat.scalar(QStringLiteral("SELECT MKODU FROM B_Rez GROUP BY MKODU ORDER BY COUNT(*) DESC LIMIT 1")).toString();
    const int customerBookings = cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE MKODU='%1'").arg(customer)).toInt();
    const qlonglong booking = cat.scalar(QStringLiteral("SELECT MIN(ID) FROM B_Rez WHERE MKODU='%1'").arg(customer)).toLongLong();
    out << QStringLiteral("== %1 bookings (generated in %2 s), %3 vouchers; customer %4 with %5 bookings\n")
               .arg(count)
               .arg(genMs / 1000, 0, 'f', 1)
               .arg(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Kasa")).toInt())
               .arg(customer)
               .arg(customerBookings);

    for (const QString rule : {QStringLiteral("1"), QStringLiteral("0")}) {
        cat.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("RezFisHesap"), rule);
        cat.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("LogKaydet"), QStringLiteral("1"));
        run(db, QStringLiteral("UPDATE AYAR SET Deger='%1' WHERE Ayar='RezFisHesap'").arg(rule));
        out << QStringLiteral(" RezFisHesap \"%1\": %2\n")
                   .arg(rule, rule == QLatin1String("1") ? QStringLiteral("the customer's bookings follow")
                                                         : QStringLiteral("the voucher's booking follows"));

        Snapshot snapshot(db, customer);
        // A new voucher, under the number its window showed when it opened.
        const QString number = NextVoucherNumber();
        const Measure save = measure(db, snapshot, [&] {
            VoucherSaveRequest r;
            r.values = collection(number, customer, booking, 250);
            r.editMode = 2;
            SaveVoucher(r);
        });
        line(QStringLiteral("new voucher, with its recompute"), save);

        // An edit of a stored voucher's amount, as the window saves it after loading the row.
        VoucherSaveRequest stored;
        stored.values = collection(number, customer, booking, 250);
        stored.editMode = 2;
        const qlonglong id = SaveVoucher(stored).id.toLongLong();
        const Measure edit = measure(db, snapshot, [&] {
            LoadedRow loaded;
            QString error;
            ReadVoucher(id, &error, &loaded);
            VoucherSaveRequest r;
            r.values = collection(number, customer, booking, 300);
            r.values[QStringLiteral("ID")] = id;
            r.loaded = &loaded;
            r.editMode = 1;
            SaveVoucher(r);
        });
        line(QStringLiteral("edit, with its audit and recompute"), edit);

        const Measure del = measure(db, snapshot, [&] { DeleteVoucher(id); });
        line(QStringLiteral("delete, with its audit and recompute"), del);
        DeleteVoucher(id);
    }
    if (!prompter.unexpected().isEmpty())
        std::fprintf(stderr, "unexpected prompts: %s\n", qPrintable(prompter.unexpected().join(QStringLiteral(" | "))));
    return 0;
}
