// The shipped templates filled with rows: the report layer prints every page pixel for pixel as a
// plain substitution of the fields into the markup prints it, whether the rows come from memory or
// a list's query read a stretch at a time, and its header, footer and what stands around the rows
// are the same text.
#include "common/BookingGenerator.h"
#include "common/PlainTemplateRendering.h"
#include "common/StatementTrace.h"
#include "common/TestCatalog.h"
#include "core/SqlDataset.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportTemplate.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 30));

ReportTemplate shipped(const QString& id, QString* source)
{
    QFile f(QStringLiteral(BANKET_RAPOR_DIR "/%1.fr3").arg(id));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("%s missing", qPrintable(f.fileName()));
    *source = QString::fromUtf8(f.readAll());
    ReportTemplate tpl;
    QString error;
    if (!ParseReportTemplate(*source, &tpl, &error))
        qFatal("%s", qPrintable(error));
    return tpl;
}

// Both renderings of a template over its sources, compared text by text and page by page.
void compareRenderings(const ReportTemplate& tpl, const ReportSources& sources, const ReportSources& plainSources)
{
    ReportRenderInput in;
    in.sources = sources;
    in.now = kNow;
    const RenderedReport fast = RenderReport(tpl, in);
    QVERIFY2(fast.problems.isEmpty(), qPrintable(fast.problems.join(QStringLiteral("; "))));
    const RenderedReport plain = PlainRender(tpl, plainSources, kNow, fast);
    QCOMPARE(fast.body->lead, plain.body->lead);
    QCOMPARE(fast.body->tail, plain.body->tail);
    QCOMPARE(fast.body->rows, plain.body->rows);
    for (int row : {0, 1, fast.body->rows / 2, fast.body->rows - 1})
        if (row >= 0 && row < fast.body->rows) {
            QCOMPARE(fast.body->rowHtml(row), plain.body->rowHtml(row));
            QCOMPARE(fast.body->rowCells(row), plain.body->rowCells(row));
        }
    QCOMPARE(FillPageNumbers(fast.headerHtml, 3, 12), PlainPageFurniture(tpl, true, plainSources, kNow, 3, 12));
    QCOMPARE(FillPageNumbers(fast.footerHtml, 3, 12), PlainPageFurniture(tpl, false, plainSources, kNow, 3, 12));

    const QList<QImage> got = PaintedPages(fast, 96), want = PaintedPages(plain, 96);
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(got[i] == want[i], qPrintable(QStringLiteral("page %1 of %2 differs").arg(i + 1).arg(got.size())));
}

} // namespace

class TestReportRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedTemplatesPrintAsSubstituted_data();
    void shippedTemplatesPrintAsSubstituted();
    void listReadByStretchesPrintsAsSubstituted();
};

void TestReportRows::shippedTemplatesPrintAsSubstituted_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("rows");
    for (const QString& file : QDir(QStringLiteral(BANKET_RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
        const QString id = file.section(QLatin1Char('.'), 0, 0);
        // The occupancy grid has a row per hall and time slot, and 33 narrow columns.
        QTest::newRow(qPrintable(file)) << id << (id == QLatin1String("5") ? 40 : 200);
    }
    QTest::newRow("2.fr3, one row") << QStringLiteral("2") << 1;
    QTest::newRow("2.fr3, no rows") << QStringLiteral("2") << 0;
}

void TestReportRows::shippedTemplatesPrintAsSubstituted()
{
    QFETCH(QString, id);
    QFETCH(int, rows);
    QString source;
    const ReportTemplate tpl = shipped(id, &source);
    const ReportSources sources = SyntheticReportSources(source, rows);
    compareRenderings(tpl, sources, sources);
}

void TestReportRows::listReadByStretchesPrintsAsSubstituted()
{
    // More rows than a list holds in memory: the report reads them from the list's query, a stretch
    // at a time; the plain rendering reads the same statement whole.
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    QVERIFY2(GenerateBookings(c.Conn().db(), 900, &error), qPrintable(error));
    const QString sql = QStringLiteral(
        "SELECT B_Rez.*, (SELECT MAX(ADI) FROM DEPARTMAN WHERE DEPARTMAN.KODU=B_Rez.DEPARTMAN) AS DeptAdi FROM B_Rez "
        "ORDER BY TARIH ASC, ID");
    SqlDataset list(QStringLiteral("QRezListe"), &c.Conn(), sql);
    list.setKeyFields({QStringLiteral("ID")});
    QVERIFY(list.open());
    QVERIFY(!list.model()->holdsAllRows());

    QSqlQuery q(c.Conn().db());
    QVERIFY(q.exec(sql));
    QStringList fields;
    for (int i = 0; i < q.record().count(); ++i)
        fields << q.record().fieldName(i);
    QList<QVariantList> whole;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        whole << row;
    }
    QCOMPARE(whole.size(), c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt());

    QString source;
    const ReportTemplate tpl = shipped(QStringLiteral("2"), &source);
    const ReportSource header = ReportSource::headerRow(QStringLiteral("(TARIH >= '01.03.2024')"));
    StatementTrace trace({c.Conn().db(), c.Conn().readerDb()}, c.Conn().readerDb());
    compareRenderings(tpl, {{QStringLiteral("QRezListe"), ReportSource::fromDataset(&list)}, {QStringLiteral("DMTBLBASLIK"), header}},
                      {{QStringLiteral("QRezListe"), ReportSource::fromRows(fields, whole)}, {QStringLiteral("DMTBLBASLIK"), header}});
    // The rows were read with the fields the template names, not with all of the list's.
    int reads = 0;
    for (const StatementTrace::Statement& s : trace.statements())
        if (!s.sql.contains(QStringLiteral("COUNT(")) && !s.sql.contains(QStringLiteral("SUM("))) {
            ++reads;
            QVERIFY2(!s.sql.contains(QStringLiteral("FLT.*")) && !s.sql.contains(QStringLiteral("OZELSART1")), qPrintable(s.sql));
        }
    QVERIFY(reads > 1);
}

QTEST_MAIN(TestReportRows)
#include "test_reportrows.moc"
