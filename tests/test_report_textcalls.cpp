// The text searches of a report's SQLite connection (instr, replace, GLOB, trim with a set, the
// program's LIKE): SQLite's own answers, to the byte and the type, and calls on 16 MB values that
// end with their result or the Turkish line of the bound they pass.
#include "common/PeakMemory.h"
#include "common/TestCatalog.h"
#include "core/ReportRows.h"
#include "core/UserReports.h"
#include "core/db/SqliteHandle.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <sqlite3.h>

class TestReportTextCalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameAsSqlite_data();
    void sameAsSqlite();
    void likeHonoursThePatternBound();
    void longCallsEnd_data();
    void longCallsEnd();

private:
    std::unique_ptr<TestCatalog> m_cat;
    std::unique_ptr<DbConnection> m_report;
};

namespace {

// A value as SQLite holds it: its type and its bytes, or the error of the call.
struct Answer {
    QString type;
    QString bytes;
    QString error;
};

Answer evaluate(const QSqlDatabase& db, const QString& expr)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT typeof(%1), hex(%1)").arg(expr)) || !q.next())
        return {{}, {}, q.lastError().databaseText()};
    return {q.value(0).toString(), q.value(1).toString(), {}};
}

// n letters a (an even n) as SQL.
QString as(int n) { return QStringLiteral("replace(hex(zeroblob(%1)), '0', 'a')").arg(n / 2); }

}

void TestReportTextCalls::initTestCase()
{
    m_cat = std::make_unique<TestCatalog>();
    QVERIFY2(m_cat->ok(), qPrintable(m_cat->error()));
    QString error;
    m_report = OpenReportConnection(m_cat->Conn(), &error);
    QVERIFY2(m_report, qPrintable(error));
    // The program's connection keeps SQLite's own functions; with the report's bounds its answers
    // past them are comparable too.
    sqlite3* plain = SqliteHandle(m_cat->Conn().db());
    sqlite3_limit(plain, SQLITE_LIMIT_LENGTH, MaxReportValueBytes);
    sqlite3_limit(plain, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, MaxReportPatternBytes);
}

void TestReportTextCalls::cleanupTestCase()
{
    m_report.reset();
    m_cat.reset();
}

void TestReportTextCalls::sameAsSqlite_data()
{
    QTest::addColumn<QString>("expr");
    const QStringList calls = {
        // instr: characters for text, bytes for two blobs, a blob beside a text read as text
        "instr('abc', 'b')", "instr('abc', '')", "instr('', 'a')", "instr('', '')", "instr(NULL, 'a')", "instr('a', NULL)",
        "instr('Şişli İstanbul ışık', 'İst')", "instr('Şişli İstanbul ışık', 'ık')", "instr('aaab', 'ab')",
        "instr(x'c59f41', x'41')", "instr(x'c59f41', 'A')", "instr('şA', x'41')", "instr(x'', 'a')", "instr('a', x'')",
        "instr(x'', x'')", "instr(12345, 34)", "instr(1.5, '.')", "instr('ş', x'9f')",
        "instr(CAST(x'9f9f41' AS TEXT), CAST(x'9f41' AS TEXT))", "instr(CAST(x'9f41' AS TEXT), CAST(x'9f' AS TEXT))",
        "instr(CAST(x'610062' AS TEXT), 'b')", "instr(zeroblob(10) || 'ğ', 'ğ')",
        "instr(" + as(5000) + " || 'ğ', " + as(300) + " || 'ğ')", "instr(" + as(5000) + ", " + as(300) + " || 'ğ')",
        // replace: from the left, not overlapping; an empty pattern keeps the value and its type
        "replace('abcabc', 'b', 'X')", "replace('aaaa', 'aa', 'b')", "replace('aaa', 'aa', 'b')", "replace('abc', '', 'X')",
        "replace(x'4142', '', 'z')", "replace(123, '', 'x')", "replace(123, '2', 'x')", "replace(1.25, '2', '')",
        "replace(NULL, 'a', 'b')", "replace('a', NULL, 'b')", "replace('a', 'a', NULL)", "replace('a', '', NULL)",
        "replace('İstanbul ışık', 'ı', 'i')", "replace('ağaç', 'a', 'ğğ')", "replace('abc', CAST(x'0061' AS TEXT), 'X')",
        "replace(x'410042', x'00', 'Z')", "replace(x'410042', x'42', 'Z')", "replace(x'410042', 'A', x'00')",
        "replace('xx' || " + as(300) + " || 'yy' || " + as(600) + ", " + as(300) + ", '-')",
        "length(replace(hex(zeroblob(4194304)), '0', 'aa'))", "length(replace(hex(zeroblob(4194305)), '0', 'aa'))",
        "length(replace(hex(zeroblob(4194305)), '00', 'ab'))",
        // GLOB: case as it is, one character for ?, sets with ranges, ^ and ], nothing for an unclosed set
        "glob('a*', 'abc')", "glob('*b?', 'abc')", "glob('A*', 'abc')", "glob('[a-c]*', 'b')", "glob('[^a-c]*', 'b')",
        "glob('[^a-c]', 'ş')", "glob('[]]', ']')", "glob('[^]]', ']')", "glob('[a-]', '-')", "glob('[-a]', '-')",
        "glob('[z-a]', 'm')", "glob('[a', 'a')", "glob('*[a', 'xa')", "glob('a[', 'a[')", "glob('a?c', 'aşc')",
        "glob('ş*', 'şeker')", "glob('İ*', 'istanbul')", "glob('[ç-ş]', 'ğ')", "glob('*a*a*a*b', 'aaaab')",
        "glob('*a*a*a*b', 'aaab')", "glob('?', '')", "glob('', '')", "glob('*', '')", "glob('**?', 'x')", "glob('*?*', '')",
        "glob(NULL, 'a')", "glob('a', NULL)", "glob(x'41', 'A')", "glob('*', x'41')", "glob(NULL, x'41')",
        "glob('a', CAST(x'610062' AS TEXT))", "glob('1*', 123)", "glob(CAST(x'c3' AS TEXT) || '*', CAST(x'c3' AS TEXT) || 'x')",
        "glob('*' || CAST(x'a7' AS TEXT), 'ç')", "glob('*[' || CAST(x'80' AS TEXT) || '-' || CAST(x'bf' AS TEXT) || ']', 'ç')",
        "glob('*' || " + as(100) + " || 'b*', " + as(300) + " || 'b')", "glob('*?' || " + as(100) + " || '[^a]', " + as(300) + ")",
        "glob(" + as(1000) + ", 'a')", "glob(" + as(1000) + " || '*', 'a')",
        // trim with a set: characters as SQLite reads them, the first of the set that fits at each end
        "ltrim('  abc  ', ' ')", "rtrim('  abc  ', ' ')", "trim('xxabcxx', 'x')", "trim('şşabcşş', 'ş')", "trim('ağğa', 'ağ')",
        "trim('abc', '')", "trim(123, '1')", "trim(x'414241', 'A')", "trim(NULL, 'a')", "trim('abc', NULL)",
        "trim('ığüşİı', 'ıİ')", "ltrim('İİi', 'İ')", "rtrim('abc' || CAST(x'00' AS TEXT), CAST(x'00' AS TEXT))",
        "ltrim(CAST(x'c3a7c3' AS TEXT), CAST(x'c3' AS TEXT))", "rtrim(CAST(x'41c3a7a7' AS TEXT), CAST(x'a7c3a7' AS TEXT))",
        "rtrim(CAST(x'41c3a7' AS TEXT), CAST(x'c3a7' AS TEXT))", "ltrim(CAST(x'c3a7a7' AS TEXT), CAST(x'c3a7a7c3a7' AS TEXT))",
        "ltrim(CAST(x'c3a7a741' AS TEXT), CAST(x'c3a7c3a7a7' AS TEXT))", "rtrim(CAST(x'41c3a7a7' AS TEXT), CAST(x'c3a7c3a7a7' AS TEXT))",
        "rtrim(CAST(x'41c3a7a7' AS TEXT), CAST(x'c3a7a7a7c3' AS TEXT))", "trim(CAST(x'a7a741a7' AS TEXT), CAST(x'41a7' AS TEXT))",
        "length(ltrim(" + as(20000) + ", replace(hex(zeroblob(5000)), '0', 'b') || 'a'))",
    };
    for (const QString& c : calls)
        QTest::newRow(qPrintable(c.left(90))) << c;
}

void TestReportTextCalls::sameAsSqlite()
{
    QFETCH(QString, expr);
    const Answer own = evaluate(m_cat->Conn().db(), expr);
    const Answer report = evaluate(m_report->db(), expr);
    QCOMPARE(report.error, own.error);
    QCOMPARE(report.type, own.type);
    QCOMPARE(report.bytes, own.bytes);
}

void TestReportTextCalls::likeHonoursThePatternBound()
{
    // The program's LIKE, on every connection, refuses a pattern past the connection's bound as
    // SQLite's GLOB does.
    const QSqlDatabase db = m_cat->Conn().db();
    const Answer within = evaluate(db, QStringLiteral("'a' LIKE %1").arg(as(MaxReportPatternBytes)));
    QVERIFY2(within.error.isEmpty(), qPrintable(within.error));
    QCOMPARE(within.bytes, QStringLiteral("30"));
    const Answer past = evaluate(db, QStringLiteral("'a' LIKE %1 || '%'").arg(as(MaxReportPatternBytes)));
    QCOMPARE(past.error, evaluate(db, QStringLiteral("'a' GLOB %1 || '*'").arg(as(MaxReportPatternBytes))).error);
    QCOMPARE(past.error, QStringLiteral("LIKE or GLOB pattern too complex"));
}

void TestReportTextCalls::longCallsEnd_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("result");  // the value, or a part of the Turkish line of the bound
    const QString text = as(16000000);
    const QString bound = QStringLiteral("en çok 16 MB");
    const QString pattern = QStringLiteral("desen en çok 1.000 bayt");
    QTest::newRow("instr, no match") << QStringLiteral("instr(%1, %2 || 'b')").arg(text, as(100000)) << "0";
    QTest::newRow("instr, at the end") << QStringLiteral("instr('ş' || %1 || 'b', %2 || 'b')").arg(text, as(100000)) << "15900002";
    QTest::newRow("replace, long pattern") << QStringLiteral("length(replace(%1, %2 || 'b', 'x'))").arg(text, as(100000)) << "16000000";
    QTest::newRow("replace, past the bound") << QStringLiteral("length(replace(%1, 'a', 'aa'))").arg(text) << bound;
    QTest::newRow("LIKE, many %") << QStringLiteral("%1 LIKE replace(hex(zeroblob(200)), '0', '%a') || '%b'").arg(text) << "0";
    QTest::newRow("LIKE, long run") << QStringLiteral("%1 LIKE '%' || %2 || 'b%'").arg(text, as(996)) << "0";
    QTest::newRow("LIKE, long run with _") << QStringLiteral("%1 LIKE '%_' || %2 || 'b_%'").arg(text, as(994)) << "0";
    QTest::newRow("LIKE, past the pattern bound") << QStringLiteral("%1 LIKE '%' || %2").arg(text, as(1000)) << pattern;
    QTest::newRow("GLOB, long run") << QStringLiteral("%1 GLOB '*' || %2 || 'b*'").arg(text, as(996)) << "0";
    QTest::newRow("GLOB, run of sets")
        << QStringLiteral("%1 GLOB '*' || replace(hex(zeroblob(80)), '0', '[a-c]') || '[^a]*'").arg(text) << "0";
    QTest::newRow("GLOB, past the pattern bound") << QStringLiteral("%1 GLOB '*' || %2").arg(text, as(1000)) << pattern;
    const QString set = QStringLiteral("replace(hex(zeroblob(2000000)), '0', 'b') || 'a'");
    QTest::newRow("ltrim, long set") << QStringLiteral("ltrim(%1 || 'ş', %2)").arg(text, set) << "ş";
    QTest::newRow("rtrim, long set") << QStringLiteral("rtrim('ş' || %1, %2)").arg(text, set) << "ş";
}

void TestReportTextCalls::longCallsEnd()
{
    QFETCH(QString, expr);
    QFETCH(QString, result);
    ReportReader reader(m_report.get());
    std::vector<QVariantList> rows;
    QSqlRecord fields;
    QString error;
    const PeakMemory peak;
    const bool ok = reader.read(QStringLiteral("SELECT %1 AS R").arg(expr), {}, &rows, &fields, &error);
    QVERIFY(!reader.lastEnd().stopped);
    if (ok) {
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].value(0).toString(), result);
    } else {
        QVERIFY2(error.section(QLatin1Char('\n'), 0, 0).contains(result), qPrintable(error));
    }
    QVERIFY2(peak.mb() < 256, qPrintable(QString::number(peak.mb())));
}

QTEST_MAIN(TestReportTextCalls)
#include "test_report_textcalls.moc"
