// The report layer: template parsing and rendering, formats, exports, preview, designer and the
// shipped templates against the real schema.
#include "common/PaintedText.h"
#include "common/ScriptedPrompter.h"
#include "common/StatementTrace.h"
#include "common/TestCatalog.h"
#include "core/DataModule.h"
#include "core/db/AppPaths.h"
#include "core/report/ReportCatalog.h"
#include "core/report/ReportDocumentTools.h"
#include "core/report/ReportPages.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportTemplate.h"
#include "core/report/TfrDesigner.h"
#include "core/report/TfrPreview.h"
#include "core/report/TfrReport.h"
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <unistd.h>

namespace {

// Parses and renders a template with a fixed clock of 2024-03-05 14:30, so any time fields are
// stable. A parse failure logs the error and returns "<damaged>", which then fails any comparison
// the caller makes.
QString renderBody(const QString& source, const ReportSources& sources, QStringList* problems = nullptr,
                   const QMap<QString, QStringList>& declared = {})
{
    ReportTemplate tpl;
    QString error;
    if (!ParseReportTemplate(source, &tpl, &error)) {
        qWarning("%s", qPrintable(error));
        return QStringLiteral("<damaged>");
    }
    ReportRenderInput in;
    in.sources = sources;
    in.declaredFields = declared;
    in.now = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    const RenderedReport r = RenderReport(tpl, in);
    if (problems)
        *problems = r.problems;
    return r.bodyHtml();
}

// Returns an empty array when the file cannot be opened, so a missing export fails the caller's
// comparison instead of aborting.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three fireworks items (markup, a separator and Turkish letters in their names) in an open QB_Havai.
bool openHavai(TestCatalog& c)
{
    // Each row tests a different edge: markup in the first name checks escaping, the ';' in
    // "Roket;10" checks CSV quoting, and the NULL date with price 0 checks the empty date cell and
    // "0,00".
    if (!c.exec(QStringLiteral("INSERT INTO B_Havai(ACIKLAMA,TUTARI,TARIH,KULLANICI) VALUES "
                               "('Şelale <büyük>',1000.5,'2024-02-01','1: A:'),"
                               "('Volkan',234,'2024-02-02','1: A:'),"
                               "('Roket;10',0,NULL,'1: A:')")))
        return false;
    // Ordering by ID keeps the band rows in insert order.
    c.dm().QB_Havai->setSql(QStringLiteral("SELECT * FROM B_Havai ORDER BY ID"));
    return c.dm().QB_Havai->open();
}

// A list with a band over DMQB_Havai, a [LINE] row number and a money price. The closing paragraph
// uses COUNT, SUM and one plain field outside the band.
const QString kHavaiList = QStringLiteral(
    "<table><thead><tr><th>Sıra</th><th>Adı</th><th>Fiyat</th><th>Tarih</th></tr></thead>\n"
    "<!-- band DMQB_Havai -->\n"
    "<tr><td>[LINE]</td><td>[DMQB_Havai.\"ACIKLAMA\"]</td><td>[DMQB_Havai.\"TUTARI\":money]</td>"
    "<td>[DMQB_Havai.\"TARIH\"]</td></tr>\n"
    "<!-- /band -->\n</table>\n"
    "<p>Adet [COUNT(DMQB_Havai)] Toplam [SUM(DMQB_Havai.\"TUTARI\"):money] İlk [DMQB_Havai.\"ACIKLAMA\"]</p>");

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatValue_data();
    void formatValue();
    void amountsAsTheLocaleWritesThem();
    void bandOverDataset();
    void ifBlocks();
    void memoryTableSource();
    void unknownNamesRenderEmptyAndAreListed();
    void damagedTemplate_data();
    void damagedTemplate();
    void missingTemplateOffersDesigner();
    void breakChances_data();
    void breakChances();
    void longWordLaidOutAndExported();
    void exports();
    void fileNotWrittenSaysWhy_data();
    void fileNotWrittenSaysWhy();
    void pagesRepeatHeaderAndFooter();
    void previewExportMenu();
    void designerEditsAndSaves();
    void shippedTemplatesMatchSchema();
    void fieldsOfClosedDatasetsAskedOncePerConnection();
    void contractAndReceiptPrintTheirData();
    void contractKeepsItsSignaturesTogether();
};

void TestReport::formatValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("expected");
    // With no format given, ISO date text prints as dd.MM.yyyy.
    QTest::newRow("iso date text") << QVariant(QStringLiteral("2024-03-05")) << "" << "" << "05.03.2024";
    // A midnight time of day is dropped, leaving the date alone.
    QTest::newRow("iso date-time at midnight") << QVariant(QStringLiteral("2024-03-05 00:00:00")) << "" << "" << "05.03.2024";
    QTest::newRow("QDate") << QVariant(QDate(2024, 12, 31)) << "" << "" << "31.12.2024";
    QTest::newRow("date pattern") << QVariant(QStringLiteral("2024-03-05")) << "date" << "dd.MM" << "05.03";
    QTest::newRow("datetime") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 7))) << "datetime" << "" << "05.03.2024 09:07";
    // Money groups thousands with points, uses a comma for decimals and rounds to two places:
    // 1234567.891 gives "1.234.567,89".
    QTest::newRow("money grouped") << QVariant(1234567.891) << "money" << "" << "1.234.567,89";
    QTest::newRow("money from int") << QVariant(1500) << "money" << "" << "1.500,00";
    QTest::newRow("money from text") << QVariant(QStringLiteral("12.5")) << "money" << "" << "12,50";
    // -0.001 rounds to zero and prints without a minus sign.
    QTest::newRow("money negative zero") << QVariant(-0.001) << "money" << "" << "0,00";
    // A null value formats as an empty string, even under money.
    QTest::newRow("money null") << QVariant() << "money" << "" << "";
    // The number format takes its decimal count from the argument: 4 turns 32.12345 into
    // "32,1235".
    QTest::newRow("number 4") << QVariant(32.12345) << "number" << "4" << "32,1235";
    QTest::newRow("int rounds") << QVariant(41.6) << "int" << "" << "42";
    QTest::newRow("plain double") << QVariant(2.5) << "" << "" << "2,5";
    // A whole double prints without decimals. An integer such as 12345 prints without grouping,
    // unlike money.
    QTest::newRow("whole double") << QVariant(150.0) << "" << "" << "150";
    QTest::newRow("id stays ungrouped") << QVariant(12345) << "" << "" << "12345";
    QTest::newRow("flag set") << QVariant(1) << "flag" << "" << "Evet";
    QTest::newRow("flag clear") << QVariant(0) << "flag" << "" << "Hayır";
    // Upper case follows Turkish rules: i becomes İ and ı becomes I.
    QTest::newRow("upper Turkish") << QVariant(QStringLiteral("istanbul ılık")) << "upper" << "" << "İSTANBUL ILIK";
    // The text format keeps the ISO date exactly as stored.
    QTest::newRow("text keeps iso") << QVariant(QStringLiteral("2024-03-05")) << "text" << "" << "2024-03-05";
    QTest::newRow("time") << QVariant(QStringLiteral("2024-03-05 18:45:00")) << "time" << "" << "18:45";
    // Surrounding blanks are trimmed, the T separator is accepted, and seconds and their fraction
    // are dropped.
    QTest::newRow("iso with T and fraction") << QVariant(QStringLiteral(" 2024-03-05T18:45:10.25 ")) << "" << ""
                                             << "05.03.2024 18:45";
    QTest::newRow("dotted date text") << QVariant(QStringLiteral("05.03.2024 07:30")) << "date" << "" << "05.03.2024";
    // Text that is shaped like a date but names no real day stays as text.
    QTest::newRow("no such day stays as text") << QVariant(QStringLiteral("2024-02-30")) << "" << "" << "2024-02-30";
    // An impossible hour drops the time but keeps the valid day.
    QTest::newRow("hour out of range: the day alone") << QVariant(QStringLiteral("2024-03-05 25:00")) << "" << ""
                                                       << "05.03.2024";
    // Digits joined by dashes in a phone number's shape are not taken for a date.
    QTest::newRow("phone number is no date") << QVariant(QStringLiteral("0532-12-345")) << "" << "" << "0532-12-345";
    QTest::newRow("far year") << QVariant(QDate(12024, 1, 2)) << "date" << "" << "02.01.12024";
    QTest::newRow("money thousands") << QVariant(1234.5) << "money" << "" << "1.234,50";
    QTest::newRow("money negative") << QVariant(-1234567.5) << "money" << "" << "-1.234.567,50";
    // 0.125 rounds half away from zero to "0,13", the same rounding that
    // amountsAsTheLocaleWritesThem builds its expected values with.
    QTest::newRow("money half a kuruş") << QVariant(0.125) << "money" << "" << "0,13";
    // Zero decimals round 12.5 up to 13.
    QTest::newRow("number 0") << QVariant(12.5) << "number" << "0" << "13";
    QTest::newRow("money zero groups, leading zero kuruş") << QVariant(-1000000.05) << "money" << "" << "-1.000.000,05";
    QTest::newRow("money three digits ungrouped") << QVariant(999) << "money" << "" << "999,00";
}

void TestReport::amountsAsTheLocaleWritesThem()
{
    // Amounts are written without the locale's general formatting: every one as the locale writes it.
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    // Hand-picked values cover half-way cases such as 0.005 and 9.995, negative results that round
    // to zero, and magnitudes up to 1e300.
    QList<double> values{0, 0.004, -0.004, 0.005, 0.015, 0.125, 1, 9.995, 999.995, 1000, -1000, 123456.785, 1e9 + 0.5,
                         -987654321.987, 3.99e15, 4.2e15, 1e300};
    for (int i = 1; i < 400; ++i)
        values << (i % 2 ? 1 : -1) * std::pow(1.37, i % 60) * (i * 7919 % 1000) / 7.0;
    for (const double d : values)
        for (int decimals : {0, 2, 4, 10}) {
            const double p = std::pow(10.0, decimals);
            // The expected result rounds half away from zero on the binary value. For example,
            // 0.125 at two decimals becomes 12.5, then 13, then 0.13.
            double rounded = std::round(d * p) / p;
            // Rounding can give negative zero, as -0.004 does at two decimals. It is set to plain
            // zero so that the locale does not write "-0,00".
            if (rounded == 0)
                rounded = 0;
            // The Turkish locale's 'f' output, with points grouping thousands and a comma for
            // decimals, is the reference text.
            const QString want = tr.toString(rounded, 'f', decimals);
            QCOMPARE(FormatReportValue(d, QStringLiteral("number"), QString::number(decimals)), want);
            // Money must match the number format at two decimals for every value.
            if (decimals == 2)
                QCOMPARE(FormatReportValue(d, QStringLiteral("money")), want);
        }
}

void TestReport::formatValue()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, arg);
    QFETCH(QString, expected);
    // Every row uses a format the formatter knows, the empty default included, so known must come
    // back true.
    bool known = false;
    QCOMPARE(FormatReportValue(value, format, arg, &known), expected);
    QVERIFY(known);
}

void TestReport::bandOverDataset()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(openHavai(c));
    // Row 1 (Volkan) becomes the dataset's current row. The field placed after the table reads
    // from it.
    c.dm().QB_Havai->setCurrentRow(1);

    QStringList problems;
    // DataModuleReportSources exposes the data module's datasets, and QB_Havai is reached as
    // DMQB_Havai.
    const QString html = renderBody(kHavaiList, DataModuleReportSources(c.dm()), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // Every row once, in order, escaped, with the line number; dates as dd.MM.yyyy.
    const qsizetype r1 = html.indexOf(QStringLiteral("<td>1</td><td>Şelale &lt;büyük&gt;</td><td>1.000,50</td><td>01.02.2024</td>"));
    const qsizetype r2 = html.indexOf(QStringLiteral("<td>2</td><td>Volkan</td><td>234,00</td><td>02.02.2024</td>"));
    // The NULL date gives an empty cell and the zero price gives "0,00". The ';' in the name
    // passes through unchanged in HTML.
    const qsizetype r3 = html.indexOf(QStringLiteral("<td>3</td><td>Roket;10</td><td>0,00</td><td></td>"));
    QVERIFY2(r1 >= 0 && r2 > r1 && r3 > r2, qPrintable(html));
    // Outside the band a field reads the dataset's current row.
    QVERIFY2(html.contains(QStringLiteral("Adet 3 Toplam 1.234,50 İlk Volkan")), qPrintable(html));
}

void TestReport::ifBlocks()
{
    // Two rows: ("T", 0, "x") and ("O", 2.5, empty).
    const ReportSources sources{
        {QStringLiteral("R"), ReportSource::fromRows({QStringLiteral("GC"), QStringLiteral("N"), QStringLiteral("T")},
                                                     {{QStringLiteral("T"), 0, QStringLiteral("x")},
                                                      {QStringLiteral("O"), 2.5, QString()}})}};
    const QString src = QStringLiteral(
        "<!-- if R.\"T\" -->dolu<!-- /if -->|<!-- if R.\"N\" -->sıfır değil<!-- /if -->|"
        "<!-- band R -->[R.\"GC\"]:<!-- if R.\"GC\" = \"O\" -->ödeme<!-- /if --><!-- if R.\"GC\" <> \"O\" -->tahsil"
        "<!-- if R.\"N\" -->!<!-- /if --><!-- /if -->;<!-- /band -->");
    // Outside the band, T reads "x" and prints "dolu", while N reads 0 and prints nothing. In the
    // band, row T is not "O" and its N of 0 adds no "!", giving "T:tahsil". Row O gives "O:ödeme".
    QCOMPARE(renderBody(src, sources), QStringLiteral("dolu||T:tahsil;O:ödeme;"));
}

void TestReport::memoryTableSource()
{
    // A window's memory table reaches templates through its model, fields named by the header.
    QStandardItemModel grid(0, 2);
    grid.setHorizontalHeaderLabels({QStringLiteral("DEPARTMAN"), QStringLiteral("A1")});
    // The header labels become the field names. The second row's empty item renders as nothing.
    grid.appendRow({new QStandardItem(QStringLiteral("Kristal")), new QStandardItem(QStringLiteral(":250 DÜĞÜN"))});
    grid.appendRow({new QStandardItem(QStringLiteral("Bahçe")), new QStandardItem(QString())});
    QStringList problems;
    const QString html = renderBody(QStringLiteral("<!-- band SQLTBL -->[SQLTBL.\"DEPARTMAN\"]=[SQLTBL.\"A1\"][SQLTBL.\"A2\"];<!-- /band -->"),
                                    {{QStringLiteral("SQLTBL"), ReportSource::fromModel(&grid)}}, &problems);
    QCOMPARE(html, QStringLiteral("Kristal=:250 DÜĞÜN;Bahçe=;"));
    // A2 is not a header, so it renders empty and is reported exactly once.
    QCOMPARE(problems, QStringList{QStringLiteral("Bilinmeyen alan: SQLTBL.\"A2\"")});
}

void TestReport::unknownNamesRenderEmptyAndAreListed()
{
    const ReportSources sources{{QStringLiteral("S"), ReportSource::fromRows({QStringLiteral("A")}, {{QStringLiteral("a")}})}};
    const QMap<QString, QStringList> declared{{QStringLiteral("KAPALI"), {QStringLiteral("X")}}};
    QStringList problems;
    // S."A" gives a. An unknown field or dataset renders empty. An unknown format prints the value
    // unformatted, a. KAPALI."X" is declared and renders empty without a problem. COUNT of an
    // unknown dataset is 0. [PAGE] in the body renders empty.
    const QString html = renderBody(QStringLiteral("<p>[S.\"A\"]|[S.\"YOK\"]|[YOKKUME.\"A\"]|[S.\"A\":para]|"
                                                   "[KAPALI.\"X\"]|[KAPALI.\"Z\"]|[COUNT(YOKKUME)]|[PAGE]</p>"),
                                    sources, &problems, declared);
    QVERIFY2(html.contains(QStringLiteral("<p>a|||a|||0|</p>")), qPrintable(html));
    // YOKKUME is named twice but listed once. KAPALI."X" is missing from the list because it was
    // declared.
    QCOMPARE(problems, QStringList({QStringLiteral("Bilinmeyen alan: S.\"YOK\""),
                                    QStringLiteral("Bilinmeyen veri kümesi: YOKKUME"),
                                    QStringLiteral("Bilinmeyen biçim: para ([S.\"A\":para])"),
                                    QStringLiteral("Bilinmeyen alan: KAPALI.\"Z\""),
                                    QStringLiteral("[PAGE] yalnız sayfa başlığında ve sayfa altında kullanılabilir")}));
}

void TestReport::damagedTemplate_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("band left open") << "<p>x</p>\n<!-- band A -->\n<tr></tr>" << "\"A\" bandı kapatılmamış (<!-- /band --> eksik) (satır 2)";
    QTest::newRow("band closed twice") << "<!-- band A --><!-- /band --><!-- /band -->" << "\"band\" bloğu açılmadan kapatılmış";
    QTest::newRow("nested bands") << "<!-- band A -->\n<!-- band B --><!-- /band --><!-- /band -->" << "bandlar iç içe olamaz (satır 2)";
    QTest::newRow("if left open") << "<!-- if A.\"X\" -->" << "\"X\" koşulu kapatılmamış";
    QTest::newRow("if crossing band") << "<!-- if A.\"X\" --><!-- band A --><!-- /if --><!-- /band -->" << "\"if\" bloğu açılmadan kapatılmış";
    QTest::newRow("bad condition") << "<!-- if A.\"X\" == 3 --><!-- /if -->" << "koşulu okunamadı";
    // An HTML comment opened on the third line and never closed is reported with that line.
    QTest::newRow("comment not closed") << "<p>a</p>\n\n<!-- yorum" << "kapatılmamış HTML yorumu (\"<!--\" var, \"-->\" yok) (satır 3)";
    QTest::newRow("footer left open") << "<!-- pagefooter --><p>x</p>" << "sayfa altı kapatılmamış";
    QTest::newRow("paper size") << "<!-- page size=B9 -->" << "bilinmeyen kağıt boyu \"B9\"";
    QTest::newRow("margins") << "<!-- page margins=10,10 -->" << "kenar boşlukları \"10,10\" okunamadı";
    // A file in another report program's XML shape is refused with its own message rather than
    // rendered as HTML.
    QTest::newRow("other engine") << "<?xml version=\"1.0\"?>\n<TfrxReport Version=\"4\"></TfrxReport>"
                                  << "başka bir rapor programının biçiminde";
    // A NUL byte marks the file as not text.
    QTest::newRow("binary") << QString::fromLatin1("ab\0cd", 5) << "dosya metin değil";
    // A single 3 MiB word is refused, and only the general "could not be read" prefix is checked.
    QTest::newRow("a word of megabytes") << QStringLiteral("<p>") + QString(3 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("</p>")
                                         << "Rapor şablonu okunamadı: ";
}

void TestReport::damagedTemplate()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The source is written as a .fr3 file in UTF-8, the same way a template file reaches
    // loadFromFile.
    const QString path = dir.filePath(QStringLiteral("9.fr3"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(source.toUtf8());
    f.close();

    TfrReport rep;
    // Loading fails with the cause in errorText. After that, prepare and every export refuse too.
    QVERIFY(!rep.loadFromFile(path));
    QVERIFY2(rep.errorText().contains(message), qPrintable(rep.errorText()));
    QVERIFY(!rep.prepare());
    QVERIFY(!rep.exportTo(ReportFormat::Pdf, dir.filePath(QStringLiteral("x.pdf"))));
    // The preview says why instead of showing anything.
    ScriptedPrompter p;
    // The preview shows the load error as a warning and returns false instead of opening.
    p.expectWarning(message);
    QVERIFY(!rep.showPreview());
    VERIFY_PROMPTER(p);
}

void TestReport::missingTemplateOffersDesigner()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The catalog starts without a rapor folder. Saving in the designer has to create it.
    QVERIFY(!QDir(c.path(QStringLiteral("rapor"))).exists());
    const QString path = TfrReport::templatePath(QStringLiteral("77"));
    QCOMPARE(path, c.path(QStringLiteral("rapor/77.fr3")));
    // Slashes in the name become underscores, so "../../x" stays inside rapor as ".._.._x.fr3".
    QCOMPARE(TfrReport::templatePath(QStringLiteral("../../x")), c.path(QStringLiteral("rapor/.._.._x.fr3")));

    TfrReport rep;
    // A missing template loads and prepares without error, and templateExists reports that it is
    // absent.
    QVERIFY(rep.loadFromFile(path));
    QVERIFY(!rep.templateExists());
    QVERIFY(rep.prepare());

    ScriptedPrompter p;
    // Declining the offer to create the template leaves the preview unopened.
    p.expectYesNo(false, QStringLiteral("\"77.fr3\" rapor şablonu henüz yok."));
    QVERIFY(!rep.showPreview());
    VERIFY_PROMPTER(p);

    // Accepting the offer opens the designer on a new page; saving creates rapor/ and the file.
    p.expectYesNo(true, QStringLiteral("henüz yok"));
    // The callback acts only on a designer whose editor holds the new page's A4 directive. Any
    // other window is left alone and gets 0 back.
    p.expectModal(
        [](QWidget* w) {
            auto* editor = w->findChild<QPlainTextEdit*>(QStringLiteral("edtKaynak"));
            if (!editor || !editor->toPlainText().contains(QStringLiteral("size=A4")))
                return 0;
            editor->setPlainText(QStringLiteral("<p>Yeni şablon [DMTBLBASLIK.\"secenek\"]</p>"));
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnKaydet")), Qt::LeftButton);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnKapat")), Qt::LeftButton);
            return 0;
        },
        QStringLiteral("TfrDesigner"));
    // The preview still returns false after the designer closes. The file now exists, and
    // rep.source() holds the saved text.
    QVERIFY(!rep.showPreview());
    VERIFY_PROMPTER(p);
    QVERIFY(rep.templateExists());
    QCOMPARE(QString::fromUtf8(readFile(path)), QStringLiteral("<p>Yeni şablon [DMTBLBASLIK.\"secenek\"]</p>"));
    QCOMPARE(rep.source(), QStringLiteral("<p>Yeni şablon [DMTBLBASLIK.\"secenek\"]</p>"));
}

void TestReport::breakChances_data()
{
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chances");  // break chances added
    // The smile is one emoji, two UTF-16 units as a surrogate pair.
    const QString x300(300, QLatin1Char('x')), smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Words of exactly LongWord letters, or under, get no break chances.
    QTest::newRow("words up to the limit") << true << QString(LongWord, QLatin1Char('x')) + QStringLiteral(" ") + QString(LongWord, QLatin1Char('y')) << 0;
    // One letter over the limit gives LongWord chances, one between each pair of the LongWord + 1
    // letters.
    QTest::newRow("one letter over") << false << QString(LongWord + 1, QLatin1Char('x')) << LongWord;
    // An emoji counts as one letter although it takes two UTF-16 units.
    QTest::newRow("an emoji is one letter") << false << smile.repeated(LongWord) << 0;
    QTest::newRow("emojis over") << false << smile.repeated(LongWord + 1) << LongWord;
    // An e followed by a combining acute accent counts as one letter.
    QTest::newRow("accents stay on their letter") << false << QStringLiteral("e\u0301").repeated(LongWord + 1) << LongWord;
    // Table cells are separate words, so two 300-letter cells are not joined into one long word.
    QTest::newRow("cells are words of their own") << true << QStringLiteral("<td>") + x300 + QStringLiteral("</td><td>") + x300 + QStringLiteral("</td>") << 0;
    // The bold tag does not end the word, so the text on both sides forms one 600-letter word.
    QTest::newRow("bold goes on with the word") << true << x300 + QStringLiteral("<b class=\"k\">") + x300 + QStringLiteral("</b>") << 600;
    // Each &amp; counts as one letter, and a chance never falls inside it.
    QTest::newRow("entities whole") << true << QStringLiteral("&amp;").repeated(LongWord + 1) << LongWord;
    // &nbsp; counts as one letter that does not split the word: 601 letters give 600 chances.
    QTest::newRow("no-break space breaks nothing") << true << x300 + QStringLiteral("&nbsp;") + x300 << 600;
    // As plain text, "<br>" is four ordinary letters: 604 characters give 603 chances.
    QTest::newRow("markup as plain text") << false << x300 + QStringLiteral("<br>") + x300 << 603;
}

void TestReport::breakChances()
{
    QFETCH(bool, markup);
    QFETCH(QString, text);
    QFETCH(int, chances);
    // The zero-width space U+200B is the mark inserted as a break chance.
    const QChar chance(0x200B);
    const QString out = markup ? WithBreakChances(text) : PlainWithBreakChances(text);
    QCOMPARE(out.count(chance), qsizetype(chances));
    // Removing every chance gives the input back, so the functions only insert characters.
    QCOMPARE(QString(out).remove(chance), text);
    for (qsizetype i = 1; i < out.size(); ++i) {
        if (out.at(i) != chance)
            continue;
        // A chance never splits a surrogate pair and never stands in front of a combining mark.
        QVERIFY(!out.at(i - 1).isHighSurrogate());
        QVERIFY(i + 1 == out.size() || !out.at(i + 1).isMark());
    }
    // Only with markup: no chance may fall inside a tag or an entity, which the regular expression
    // finds.
    if (markup) {
        // Nothing lands inside a tag or an entity.
        static const QRegularExpression pieces(QStringLiteral("<[^>]*>|&[#a-zA-Z0-9]+;"));
        for (auto it = pieces.globalMatch(out); it.hasNext();)
            QVERIFY(!it.next().captured().contains(chance));
    }
}

void TestReport::longWordLaidOutAndExported()
{
    // A body that is one word of 200,000 letters flows over pages like any other text.
    QTemporaryDir dir;
    TfrReport rep;
    const QString word(200000, QLatin1Char('x'));
    QVERIFY(rep.setSource(QStringLiteral("<p>Başlık</p><p>") + word + QStringLiteral("</p>")));
    QVERIFY(rep.prepare());
    // A single 200,000-letter word flows over more than five pages.
    QVERIFY(rep.pageCount() > 5);
    const QString path = dir.filePath(QStringLiteral("uzun.txt"));
    QVERIFY2(rep.exportTo(ReportFormat::Text, path), qPrintable(rep.errorText()));
    const QString text = QString::fromUtf8(readFile(path));
    // The text export strips the break chances but keeps every letter, and the heading comes
    // first.
    QVERIFY(!text.contains(QChar(0x200B)));
    QCOMPARE(text.count(QLatin1Char('x')), word.size());
    QVERIFY(text.startsWith(QStringLiteral("Başlık\n")));
}

void TestReport::exports()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(openHavai(c));

    TfrReport rep;
    // The page header carries [PAGE]/[PAGES] above the Havai list.
    QVERIFY(rep.setSource(QStringLiteral("<!-- pageheader --><p>Başlık [PAGE]/[PAGES]</p><!-- /pageheader -->\n")
                          + kHavaiList));
    rep.setDatasets(DataModuleReportSources(c.dm()));
    QVERIFY(rep.prepare());
    QCOMPARE(rep.pageCount(), 1);
    const QString dir = c.dir();
    auto out = [&](const QString& name) { return QDir(dir).filePath(name); };

    QVERIFY2(rep.exportTo(ReportFormat::Pdf, out("r.pdf")), qPrintable(rep.errorText()));
    const QByteArray pdf = readFile(out("r.pdf"));
    // Checks the PDF signature and a size above 1000 bytes.
    QVERIFY(pdf.startsWith("%PDF") && pdf.size() > 1000);

    QVERIFY(rep.exportTo(ReportFormat::Html, out("r.html")));
    const QString html = QString::fromUtf8(readFile(out("r.html")));
    // The HTML export declares UTF-8 and escapes the markup in names.
    QVERIFY(html.contains(QStringLiteral("charset=\"utf-8\"")));
    QVERIFY(html.contains(QStringLiteral("Şelale &lt;büyük&gt;")));
    QVERIFY(!html.contains(QStringLiteral("Başlık"))); // page furniture stays on the pages

    // CSV: the band's cells under the table's header captions, as printed; ';' inside a value is quoted.
    QVERIFY(rep.exportTo(ReportFormat::Csv, out("r.csv")));
    // The CSV starts with the UTF-8 byte order mark, EF BB BF.
    QCOMPARE(readFile(out("r.csv")).left(3), QByteArray("\xEF\xBB\xBF"));
    // Rows end in CRLF and cells are separated by ';'. "Roket;10" is quoted, and the null date
    // leaves an empty last cell.
    QCOMPARE(QString::fromUtf8(readFile(out("r.csv")).mid(3)),
             QStringLiteral("Sıra;Adı;Fiyat;Tarih\r\n1;Şelale <büyük>;1.000,50;01.02.2024\r\n"
                            "2;Volkan;234,00;02.02.2024\r\n3;\"Roket;10\";0,00;\r\n"));
    // XLSX gets typed cells: the band table carries numbers and dates, not their printed text.
    const ReportBandTable band = rep.rendered().band();
    // Columns 2 and 3 are typed money and date, and their values stay raw: 1000.5 and a QDate, not
    // printed text.
    QCOMPARE(band.kind(2), ExportTable::Kind::Money);
    QCOMPARE(band.kind(3), ExportTable::Kind::Date);
    QCOMPARE(band.value(0, 2).toDouble(), 1000.5);
    QCOMPARE(band.value(1, 3).toDate(), QDate(2024, 2, 2));
    QVERIFY(rep.exportTo(ReportFormat::Xlsx, out("r.xlsx")));
    // XLSX and ODT files are zip containers, so both begin with "PK".
    QVERIFY(readFile(out("r.xlsx")).startsWith("PK"));

    QVERIFY(rep.exportTo(ReportFormat::Odt, out("r.odt")));
    QVERIFY(readFile(out("r.odt")).startsWith("PK"));
    QVERIFY(rep.exportTo(ReportFormat::Text, out("r.txt")));
    // The plain text export separates cells with tabs.
    QVERIFY(QString::fromUtf8(readFile(out("r.txt"))).contains(QStringLiteral("2\tVolkan\t234,00\t02.02.2024\n")));

    QStringList written;
    // A JPEG export writes a single file whose size matches the page at 150 dpi.
    QVERIFY(rep.exportTo(ReportFormat::Jpeg, out("r.jpg"), &written));
    QCOMPARE(written, QStringList{out("r.jpg")});
    QImage page(out("r.jpg"));
    QCOMPARE(page.size(), rep.pages()->pixelSize(150));

    // A report without a band has no rows to give CSV or Excel.
    QVERIFY(rep.setSource(QStringLiteral("<p>Yalnız metin</p>")));
    // A source without a band has no rows, so the CSV export is refused.
    QVERIFY(!rep.exportTo(ReportFormat::Csv, out("b.csv")));
    QVERIFY(rep.errorText().contains(QStringLiteral("satır bandı yok")));
    // A PDF aimed at folders that do not exist is refused with a reason.
    QVERIFY(!rep.exportTo(ReportFormat::Pdf, out("yok/klasor/r.pdf")));
    QVERIFY(!rep.errorText().isEmpty());
}

void TestReport::fileNotWrittenSaysWhy_data()
{
    QTest::addColumn<QString>("what");     // an export format's key, or "şablon" for a template saved in the designer
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("said");     // %1: the target, %2: its folder
    const QList<std::pair<const char*, QString>> obstacles = {
        {"missing folder", QStringLiteral("\"%2\" klasörü yok; dosya yazılamadı. Klasörü oluşturun")},
        {"folder", QStringLiteral("\"%1\" bir klasör; dosya onun yerine yazılamaz.")},
        {"file mode", QStringLiteral("\"%1\" dosyasına yazma izniniz yok.")},
        {"folder mode", QStringLiteral("\"%2\" klasörüne yazma izniniz yok.")},
    };
    // Every export format's id, plus "şablon" for saving from the designer.
    QStringList what;
    for (const ReportFormatInfo& f : ReportFormats())
        what << f.id;
    what << QStringLiteral("şablon");
    for (const QString& w : what)
        for (const auto& [obstacle, said] : obstacles) {
            // The designer makes a missing templates' folder: that save succeeds.
            if (w == QLatin1String("şablon") && QLatin1String(obstacle) == QLatin1String("missing folder"))
                continue;
            // Rows are named "format, obstacle", one for each pair except the skipped one.
            QTest::addRow("%s, %s", qPrintable(w), obstacle) << w << QString::fromLatin1(obstacle) << said;
        }
}

// An export or a template that cannot be written is told in Turkish with what to do, is never taken
// for written, and leaves nothing beside what stood there.
void TestReport::fileNotWrittenSaysWhy()
{
    QFETCH(QString, what);
    QFETCH(QString, obstacle);
    QFETCH(QString, said);
    // The superuser ignores permission bits, so the two mode rows are skipped there.
    if (obstacle.endsWith(QLatin1String(" mode")) && ::geteuid() == 0)
        QSKIP("Permissions do not bind the superuser: run as another user");
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(openHavai(c));
    QTemporaryDir dir;
    // For a missing folder, the target sits inside a "yok" folder that is never created.
    const QString folder = obstacle == QLatin1String("missing folder") ? dir.filePath(QStringLiteral("yok")) : dir.path();
    // The extension is the format id, or fr3 for a template.
    const QString target = QDir(folder).filePath(QStringLiteral("çıktı.") + (what == QLatin1String("şablon") ? QStringLiteral("fr3") : what));
    // Gives the owner full rights on the temporary folder again at exit, so QTemporaryDir can
    // remove it after the folder-mode row.
    const auto back = qScopeGuard([&] {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (obstacle == QLatin1String("folder")) {
        // A folder stands where the file should be written.
        QVERIFY(QDir().mkpath(target));
    } else if (obstacle == QLatin1String("file mode")) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("eski") == 4);
        f.close();
        // An existing file holding "eski" is made read-only for its owner.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
    } else if (obstacle == QLatin1String("folder mode")) {
        // The temporary folder loses its write permission.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // A listing taken before the attempt. It must match the listing afterwards, so no partial or
    // temporary file may be left.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    TfrReport rep;
    QVERIFY(rep.setSource(kHavaiList));
    rep.setDatasets(DataModuleReportSources(c.dm()));
    QString message;
    if (what == QLatin1String("şablon")) {
        TfrDesigner d(&rep);
        ScriptedPrompter p;
        // The designer's save asks for a file name, gets the target, and must then warn.
        p.expectSaveFile(target).expectWarning(QStringLiteral("Şablon kaydedilemedi: "));
        QVERIFY(!d.save());
        VERIFY_PROMPTER(p);
        QVERIFY(!d.saved());
        message = p.seen().last().text;
    } else {
        ReportFormat format = ReportFormat::Pdf;
        // The id is looked up among the known formats. Each id in the data comes from
        // ReportFormats, so the Pdf default is overwritten.
        for (const ReportFormatInfo& f : ReportFormats())
            if (f.id == what)
                format = f.format;
        QStringList written;
        QVERIFY(!rep.exportTo(format, target, &written));
        // A refused export reports no written files.
        QVERIFY(written.isEmpty());
        message = rep.errorText();
    }
    // The placeholders are filled with native separators, because the message names paths that
    // way.
    said.replace(QStringLiteral("%1"), QDir::toNativeSeparators(target)).replace(QStringLiteral("%2"), QDir::toNativeSeparators(folder));
    QVERIFY2(message.contains(said), qPrintable(message));
    // The message must not contain the system's English error wording.
    QVERIFY2(!message.contains(QStringLiteral("directory")) && !message.contains(QStringLiteral("No such")), qPrintable(message));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // When a folder stood at the target, it is left empty.
    if (obstacle == QLatin1String("folder"))
        QVERIFY(QDir(target).isEmpty());
}

void TestReport::pagesRepeatHeaderAndFooter()
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 300; ++i)
        rows << QVariantList{i};
    TfrReport rep;
    // An empty QSqlDatabase means there is no catalog to ask for fields.
    rep.setCatalogDatabase(QSqlDatabase());
    QVERIFY(rep.setSource(QStringLiteral("<!-- page size=A5 -->\n<!-- pageheader --><p>ÜST</p><!-- /pageheader -->"
                                         "<!-- pagefooter --><p>Sayfa [PAGE] / [PAGES]</p><!-- /pagefooter -->"
                                         "<table><!-- band N --><tr><td>Satır [N.\"I\"]</td></tr><!-- /band --></table>")));
    rep.addDataset(QStringLiteral("N"), ReportSource::fromRows({QStringLiteral("I")}, rows));
    QVERIFY(rep.prepare());
    const int pages = rep.pageCount();
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    // The page directive sets A5.
    QCOMPARE(rep.pages()->pageLayout().pageSize().id(), QPageSize::A5);

    QTemporaryDir dir;
    QStringList written;
    // PNG writes one file per page, named s_1.png up to s_N.png.
    QVERIFY(rep.exportTo(ReportFormat::Png, dir.filePath(QStringLiteral("s.png")), &written));
    QCOMPARE(written.size(), pages);
    QCOMPARE(written.last(), dir.filePath(QStringLiteral("s_%1.png").arg(pages)));
    // Each page carries its own number: the last page differs from a copy painted as page one.
    QImage last(written.last());
    QImage first(written.first());
    QVERIFY(!last.isNull() && last.size() == first.size());
    // The first and last pages differ, which the footer's page number alone would cause.
    QVERIFY(last != first);
    // FillPageNumbers puts the page number and the total into the footer: page 2 reads "Sayfa 2 /
    // pages" exactly once.
    QCOMPARE(FillPageNumbers(rep.rendered().footerHtml, 2, pages).count(QStringLiteral("Sayfa 2 / %1").arg(pages)), 1);
}

void TestReport::previewExportMenu()
{
    QList<QVariantList> rows;
    // The expected CSV is the byte order mark, the header caption "Ad", and then one CRLF line per
    // row.
    QByteArray expectedCsv("\xEF\xBB\xBF" "Ad\r\n");
    for (int i = 1; i <= 120; ++i) {
        rows << QVariantList{QStringLiteral("satır %1").arg(i)};
        expectedCsv += QStringLiteral("satır %1\r\n").arg(i).toUtf8();
    }
    TfrReport rep;
    rep.setCatalogDatabase(QSqlDatabase());
    QVERIFY(rep.setSource(QStringLiteral("<table><tr><th>Ad</th></tr><!-- band S --><tr><td>[S.\"A\"]</td></tr><!-- /band --></table>")));
    rep.addDataset(QStringLiteral("S"), ReportSource::fromRows({QStringLiteral("A")}, rows));
    QVERIFY(rep.prepare());
    const int pages = rep.pageCount();
    QVERIFY(pages > 1);
    QTemporaryDir dir;
    // The save path is given without an extension, and the export adds ".csv".
    const QString csv = dir.filePath(QStringLiteral("liste")); // the extension is added
    ScriptedPrompter p;
    int previewPages = -1;
    p.expectModal(
        [&previewPages](QWidget* w) {
            // The preview counts the report's pages in its page box.
            auto* page = w->findChild<QSpinBox*>(QStringLiteral("spnSayfa"));
            // The callback returns 0 at once when the window is not the preview with its page box.
            if (!page)
                return 0;
            previewPages = page->maximum();
            // The export menu sits on the preview's own tool bar.
            auto* button = w->findChild<QToolButton*>(QStringLiteral("btnDisaAktar"));
            auto* action = w->findChild<QAction*>(QStringLiteral("actExport_csv"));
            // The CSV action is triggered only when its button sits on a tool bar of the preview
            // itself.
            if (!button || !action || !qobject_cast<QToolBar*>(button->parentWidget()))
                return 0;
            action->trigger();
            return 1;
        },
        QStringLiteral("TfrPreview"));
    // The save dialog receives the path, and the message that follows names "liste.csv".
    p.expectSaveFile(csv);
    p.expectMessage(QStringLiteral("liste.csv"));
    QVERIFY(rep.showPreview());
    VERIFY_PROMPTER(p);
    QCOMPARE(previewPages, pages);
    QCOMPARE(readFile(csv + QStringLiteral(".csv")), expectedCsv);
}

void TestReport::designerEditsAndSaves()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Template 3 is created in the catalog's rapor folder before the designer opens it.
    QDir().mkpath(c.path(QStringLiteral("rapor")));
    const QString path = TfrReport::templatePath(QStringLiteral("3"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<!-- band DMIptal --><p>[DMIptal.\"FISNO\"]</p><!-- /band -->");
    f.close();
    // TBLBASLIK's filter text is what DMTBLBASLIK."secenek" prints.
    c.dm().TBLBASLIK.secenek = QStringLiteral("ADI LIKE 'A%'");
    c.dm().TBLBASLIK.open = true;

    TfrReport rep;
    QVERIFY(rep.loadFromFile(path));
    rep.setDatasets(DataModuleReportSources(c.dm()));
    TfrDesigner d(&rep);
    auto* tree = d.findChild<QTreeWidget*>(QStringLiteral("treeAlanlar"));
    auto* editor = d.findChild<QPlainTextEdit*>(QStringLiteral("edtKaynak"));
    auto* browser = d.findChild<QTextBrowser*>(QStringLiteral("brwOnizleme"));
    auto* problems = d.findChild<QListWidget*>(QStringLiteral("lstSorunlar"));
    QVERIFY(tree && editor && browser && problems);

    // The tree offers the known datasets with the schema's columns, also those of lists not open now.
    auto field = [&](const QString& ds, const QString& name) -> QTreeWidgetItem* {
        for (QTreeWidgetItem* top : tree->findItems(ds, Qt::MatchExactly))
            for (int i = 0; i < top->childCount(); ++i)
                if (top->child(i)->text(0) == name)
                    return top->child(i);
        return nullptr;
    };
    // The tree lists datasets that are not open, such as DMIptal, with their schema's columns.
    QVERIFY(field(QStringLiteral("DMIptal"), QStringLiteral("IPTALNEDENI")));
    QVERIFY(field(QStringLiteral("QRezListe"), QStringLiteral("DeptAdi")));
    QVERIFY(field(QStringLiteral("SQLTBL"), QStringLiteral("A31")));

    // Double-click inserts the field where the cursor stands; the preview follows the text.
    editor->setPlainText(QStringLiteral("<p>Filtre: </p>"));
    QTextCursor cur = editor->textCursor();
    // Position 11 is just after "<p>Filtre: ", so the field goes in front of "</p>".
    cur.setPosition(11);
    editor->setTextCursor(cur);
    QTreeWidgetItem* secenek = field(QStringLiteral("DMTBLBASLIK"), QStringLiteral("secenek"));
    QVERIFY(secenek);
    // Emitting the signal stands in for a double-click on the tree item.
    Q_EMIT tree->itemDoubleClicked(secenek, 0);
    QCOMPARE(editor->toPlainText(), QStringLiteral("<p>Filtre: [DMTBLBASLIK.\"secenek\"]</p>"));
    d.refreshPreview();
    // The preview shows the filter text in place of the field, and no problem is listed.
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Filtre: ADI LIKE 'A%'")));
    QCOMPARE(problems->count(), 0);

    editor->appendPlainText(QStringLiteral("[DMIptal.\"YOKALAN\"]<!-- band DMIptal -->"));
    d.refreshPreview();
    // While the band is left open, only the parse error is listed, not the unknown field.
    QCOMPARE(problems->count(), 1);
    QVERIFY(problems->item(0)->text().contains(QStringLiteral("\"DMIptal\" bandı kapatılmamış")));
    editor->appendPlainText(QStringLiteral("<!-- /band -->"));
    d.refreshPreview();
    // Once the band is closed, the unknown field becomes the single problem.
    QCOMPARE(problems->count(), 1);
    QCOMPARE(problems->item(0)->text(), QStringLiteral("Bilinmeyen alan: DMIptal.\"YOKALAN\""));

    // Closing with changes asks; "Vazgeç" keeps the window, "Kaydet" writes the file.
    ScriptedPrompter p;
    p.expectChoice(3, QStringLiteral("kaydedilmemiş değişiklikler"));
    p.expectChoice(1, QStringLiteral("kaydedilmemiş değişiklikler"));
    d.show();
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnKapat")), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btnKapat")), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    VERIFY_PROMPTER(p);
    QVERIFY(d.saved());
    // After saving, the file holds exactly the editor's text.
    QCOMPARE(QString::fromUtf8(readFile(path)), editor->toPlainText());
}

void TestReport::shippedTemplatesMatchSchema()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The schema's field lists for each dataset, read from the catalog connection.
    const QMap<QString, QStringList> known = KnownReportDatasetFields(c.Conn().db());
    QVERIFY(known.value(QStringLiteral("DMyQbanket")).contains(QStringLiteral("OZELSART1")));
    QVERIFY(known.value(QStringLiteral("DMyQhesap")).contains(QStringLiteral("Yazi")));

    // Every report group and the dataset its rows come from (the first band).
    const QMap<QString, QString> groups{
        {QStringLiteral("Vevove:Rezervasyon"), QStringLiteral("DMyQhesap")},
        {QStringLiteral("Vevove:RezListesi"), QStringLiteral("QRezListe")},
        {QStringLiteral("Vevove:IptalListesi"), QStringLiteral("DMIptal")},
        {QStringLiteral("Vevove:UyariListesi"), QStringLiteral("DMQUyari")},
        {QStringLiteral("Vevove:AylikListesi"), QStringLiteral("SQLTBL")},
        {QStringLiteral("Vevove:MasaRezLis"), QStringLiteral("DMMasaRez")},
        {QStringLiteral("Vevove:LogListe"), QStringLiteral("DBQLOGLISTE")},
        {QStringLiteral("Vevove:Cari Listesi"), QStringLiteral("DMQB_CariKart")},
        {QStringLiteral("Vevove:Kasa Listesi"), QStringLiteral("DMQkasa")},
        {QStringLiteral("Vevove:KasaMakbuzu"), QString()},
        {QStringLiteral("Vevove:SusleListesi"), QStringLiteral("DMQSusle")},
        {QStringLiteral("Vevove:MuzikListesi"), QStringLiteral("DMQB_Muzik")},
        {QStringLiteral("Vevove:EkipListesi"), QStringLiteral("DMQB_Ekip")},
        {QStringLiteral("Vevove:TipiListesi"), QStringLiteral("DMQB_VevoveTipi")},
        {QStringLiteral("Vevove:MisafirListesi"), QStringLiteral("DMQB_MisafirTipi")},
        {QStringLiteral("Vevove:HavaiListesi"), QStringLiteral("DMQB_Havai")},
        {QStringLiteral("Vevove:SalonDuzenListesi"), QStringLiteral("DMqB_SalonDuzen")},
        {QStringLiteral("Vevove:MenuListesi"), QStringLiteral("DMQB_Menu")},
        {QStringLiteral("Vevove:ZamanListesi"), QStringLiteral("DMQB_Zaman")},
        {QStringLiteral("DepartmanListesi"), QStringLiteral("DMDEPARTMAN")},
    };
    // Lists printed with the header row; the others must not print it (it may hold an old filter).
    const QStringList withHeader{QStringLiteral("Vevove:RezListesi"), QStringLiteral("Vevove:IptalListesi"),
                                 QStringLiteral("Vevove:UyariListesi"), QStringLiteral("Vevove:MasaRezLis"),
                                 QStringLiteral("Vevove:LogListe"), QStringLiteral("Vevove:Cari Listesi"),
                                 QStringLiteral("Vevove:Kasa Listesi")};

    // The installer registered one RAPOR row per line of defaults.tsv.
    const QStringList lines = QString::fromUtf8(readFile(QStringLiteral(BANKET_RAPOR_DIR "/defaults.tsv")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // There is one active RAPOR row for each line of defaults.tsv.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE AKTIF=1")).toInt(), lines.size());
    QSet<QString> covered;
    QSet<int> ids;
    for (const QString& line : lines) {
        // Each line has four tab-separated fields: id, group, a third of at most 50 characters,
        // and a fourth.
        const QStringList p = line.split(QLatin1Char('\t'));
        QCOMPARE(p.size(), 4);
        const int id = p[0].toInt();
        // Ids must be positive and must not repeat.
        QVERIFY2(id > 0 && !ids.contains(id), qPrintable(line));
        ids << id;
        const QString group = p[1];
        QVERIFY2(groups.contains(group), qPrintable(group));
        QVERIFY(p[2].size() <= 50);
        covered << group;

        const QString file = QStringLiteral(BANKET_RAPOR_DIR "/%1.fr3").arg(id);
        TfrReport rep;
        rep.setCatalogDatabase(c.Conn().db());
        // Each shipped template must load from BANKET_RAPOR_DIR as <id>.fr3 against the catalog
        // and render without problems.
        QVERIFY2(rep.loadFromFile(file), qPrintable(file + QStringLiteral(": ") + rep.errorText()));
        QVERIFY2(rep.templateExists(), qPrintable(file));
        RenderedReport r;
        QString error;
        QVERIFY(rep.renderText(rep.source(), &r, &error));
        QVERIFY2(r.problems.isEmpty(), qPrintable(file + QStringLiteral(": ") + r.problems.join(QStringLiteral("; "))));

        ReportTemplate tpl;
        QVERIFY(ParseReportTemplate(rep.source(), &tpl, &error));
        const TemplateNode* band = tpl.firstBand();
        // The first band's dataset matches the group. KasaMakbuzu has no band, so its expected
        // dataset is empty.
        QCOMPARE(band ? band->dataset : QString(), groups.value(group));
        // DMTBLBASLIK appears exactly in the lists that print the header row.
        QCOMPARE(rep.source().contains(QStringLiteral("DMTBLBASLIK")), withHeader.contains(group));
    }
    // Every group has at least one shipped template.
    QCOMPARE(covered.size(), groups.size());
}

void TestReport::fieldsOfClosedDatasetsAskedOncePerConnection()
{
    // A print asks the catalog for the fields of the datasets its template names that have none at
    // hand, each table once per connection: the next print asks nothing.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QString source = QStringLiteral("<p>[DMIptal.\"FISNO\"] [DMQUyari.\"ADISOYADI\"] [DMIptal.\"YOK\"] [DMTBLBASLIK.\"secenek\"]</p>");
    auto probes = [&] {
        // Records the statements run on the catalog connection while it is in scope.
        StatementTrace trace({c.Conn().db()});
        TfrReport rep;
        rep.setCatalogDatabase(c.Conn().db());
        rep.setDatasets(DataModuleReportSources(c.dm()));
        if (!rep.setSource(source) || !rep.prepare())
            return QStringList{QStringLiteral("not prepared")};
        // The closed datasets' fields are known: only the field no table has is reported.
        if (rep.problems() != QStringList{QStringLiteral("Bilinmeyen alan: DMIptal.\"YOK\"")})
            return rep.problems();
        QStringList asked;
        for (const StatementTrace::Statement& s : trace.statements())
            asked << s.sql;
        return asked;
    };
    // The first print asks one WHERE 1=0 query for each of two tables, which gives their columns
    // and no rows. DMTBLBASLIK needs no query.
    QCOMPARE(probes(), (QStringList{QStringLiteral("SELECT * FROM B_Iptal WHERE 1=0"), QStringLiteral("SELECT * FROM B_Rez WHERE 1=0")}));
    // The second print on the same connection asks nothing.
    QCOMPARE(probes(), QStringList());
}

namespace {
// Booking 7 in hall S1, with one menu and a special condition.
bool addBooking7(TestCatalog& c)
{
    // Booking 7 has a total of 112500.5, 20000 received and a balance of 92500.5.
    return c.exec(QStringLiteral("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('S1','Kristal Salon',1)"))
           && c.exec(QStringLiteral(
               "INSERT INTO B_Rez(ID,FISNO,TARIH,ISLEMTARIH,DEPARTMAN,ZAMAN,BASSAAT,BITSAAT,ADISOYADI,KISI,KISI1,MENU1,FIYAT1,"
               "TOP_MENU,TOPLAM,ALINAN,BAKIYE,OZELSART1,HAVAI,YERTOPLAM) VALUES(7,'0000007','2024-06-15','2024-03-01','S1',"
               "'AKŞAM','19:00','23:30','Ayşe Yılmaz',250,250,'Düğün Menüsü',400,100000,112500.5,20000,92500.5,"
               "'Pasta müşteriden','',0)"));
}

// The print datasets of the contract of booking 7 and of its payments.
void printBooking7(TDMSTOK& dm)
{
    // Only sets the SQL. The caller opens the datasets.
    dm.yQbanket->setSql(QStringLiteral("SELECT * FROM B_rez WHERE ID = 7"));
    dm.yQhesap->setSql(QStringLiteral("SELECT * FROM B_Kasa WHERE OZELNO = '7' ORDER BY TARIH ASC"));
    dm.QYDEPARTMAN->setSql(QStringLiteral("SELECT * FROM DEPARTMAN WHERE KODU = 'S1' ORDER BY ID ASC"));
}
}

void TestReport::contractAndReceiptPrintTheirData()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addBooking7(c));
    // A collection of 20000, linked to booking 7 through OZELNO.
    QVERIFY(c.exec(QStringLiteral(
        "INSERT INTO B_Kasa(ID,TARIH,KODU,FISNO,UNVAN,PBIRIM,GC,EVRAK,KASAKODU,TAHSIL_TL,C_T_TL,Yazi,OZELNO,GRUP) "
        "VALUES(3,'2024-03-02','C1','T_00000001','Ayşe Yılmaz','TL','T','Gelir Cari','NAKİT',20000,20000,"
        "'YİRMİBİN TÜRK LİRASI','7','PEŞİNAT')")));
    TDMSTOK& dm = c.dm();
    printBooking7(dm);
    QVERIFY(dm.yQbanket->open() && dm.yQhesap->open() && dm.QYDEPARTMAN->open());

    // Returns an empty string when loading or preparing fails or any problem is listed, so the
    // contains-checks then fail.
    auto body = [&](const QString& id) {
        TfrReport rep;
        if (!rep.loadFromFile(QStringLiteral(BANKET_RAPOR_DIR "/%1.fr3").arg(id)))
            return QString();
        rep.setDatasets(DataModuleReportSources(dm));
        if (!rep.prepare() || !rep.problems().isEmpty())
            return QString();
        return DocumentPlainText(*rep.document());
    };
    const QString contract = body(QStringLiteral("1"));
    // Template 1 is the contract. Dates print as dd.MM.yyyy and amounts with thousand points and
    // "TL".
    for (const QString& s : {QStringLiteral("REZERVASYON SÖZLEŞMESİ"), QStringLiteral("Kristal Salon (S1)"),
                             QStringLiteral("15.06.2024"), QStringLiteral("AKŞAM (19:00 - 23:30)"),
                             QStringLiteral("Düğün Menüsü"), QStringLiteral("400,00"),
                             QStringLiteral("112.500,50 TL"), QStringLiteral("20.000,00 TL"),
                             QStringLiteral("92.500,50 TL"), QStringLiteral("Pasta müşteriden"),
                             QStringLiteral("02.03.2024\tT_00000001\tPEŞİNAT\tNAKİT\t20.000,00")})
        QVERIFY2(contract.contains(s), qPrintable(s + QStringLiteral("\n----\n") + contract));
    // Empty menu groups and extras leave no rows behind.
    QVERIFY(!contract.contains(QStringLiteral("Ek Hizmetler")));
    // Booking 7 has no discount, so no discount row appears.
    QVERIFY(!contract.contains(QStringLiteral("İndirim")));

    // Template 10 is the receipt, printed for the single payment with id 3.
    dm.yQhesap->setSql(QStringLiteral("SELECT * FROM B_Kasa WHERE ID = 3 ORDER BY TARIH ASC"));
    QVERIFY(dm.yQhesap->open());
    const QString receipt = body(QStringLiteral("10"));
    for (const QString& s : {QStringLiteral("TAHSİLAT MAKBUZU"), QStringLiteral("Yalnız: YİRMİBİN TÜRK LİRASI"),
                             QStringLiteral("C1 - Ayşe Yılmaz"), QStringLiteral("0000007 - 15.06.2024 - Ayşe Yılmaz"),
                             QStringLiteral("TL\t20.000,00")})
        QVERIFY2(receipt.contains(s), qPrintable(s + QStringLiteral("\n----\n") + receipt));
    // GC 'T' is a collection, so the receipt is titled TAHSİLAT and not ÖDEME.
    QVERIFY(!receipt.contains(QStringLiteral("ÖDEME MAKBUZU")));
}

void TestReport::contractKeepsItsSignaturesTogether()
{
    // More payments push the end of the contract down, over the end of the first page: at every
    // count the signatures stand whole, headings, names and lines, on the last page.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addBooking7(c));
    TDMSTOK& dm = c.dm();
    printBooking7(dm);
    // "ŞTERİ" is matched as the end of a run, so it also covers "MÜŞTERİ".
    const QStringList signatures = {QStringLiteral("ŞTERİ"), QStringLiteral("İŞLETME"), QStringLiteral("İmza"), QStringLiteral("Kaşe / İmza")};
    bool movedWhole = false;
    // Adds one payment per pass until the layout reaches three pages or 149 payments.
    for (int payments = 1, pages = 1; pages < 3 && payments < 150; ++payments) {
        QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(TARIH,KODU,FISNO,UNVAN,GC,KASAKODU,C_T_TL,OZELNO,GRUP) "
                                      "VALUES('2024-03-02','C1','T_%1','Ayşe Yılmaz','T','NAKİT',100,'7','PEŞİNAT')").arg(payments)));
        // The datasets are reopened so each pass sees the payment just added.
        QVERIFY(dm.yQbanket->open() && dm.yQhesap->open() && dm.QYDEPARTMAN->open());
        TfrReport rep;
        QVERIFY(rep.loadFromFile(QStringLiteral(BANKET_RAPOR_DIR "/1.fr3")));
        rep.setDatasets(DataModuleReportSources(dm));
        QVERIFY(rep.prepare());
        const ReportPages& layout = *rep.pages();
        pages = layout.pageCount();
        const QString at = QStringLiteral("%1 payments").arg(payments);
        // The page each part is painted on; a part painted on two pages is cut.
        QMap<QString, QList<int>> paintedOn;
        int closingPage = -1;
        for (int page = 0; page < pages; ++page) {
            // Records every page on which a signature part is painted. A part painted twice, or on
            // two pages, fails the check.
            for (const TextPainted::Run& run : paintedRuns(layout, page))
                for (const QString& s : signatures)
                    if (run.text == s || (s == signatures[0] && run.text.endsWith(s)))
                        paintedOn[s] << page;
            const QString text = layout.pageText(page);
            // The names row must stand on the same page as the heading row.
            if (text.contains(QStringLiteral("Ayşe Yılmaz\tKristal Salon")))
                QVERIFY2(text.contains(QStringLiteral("MÜŞTERİ\tİŞLETME")), qPrintable(at));
            if (text.contains(QStringLiteral("Bu sözleşme iki nüsha")))
                closingPage = page;
        }
        // Each part is painted once, on the last page only.
        for (const QString& s : signatures)
            QVERIFY2(paintedOn.value(s) == QList<int>{pages - 1}, qPrintable(at + QStringLiteral(": ") + s));
        // The closing sentence standing before the last page shows the signatures were moved whole
        // onto a new page.
        movedWhole = movedWhole || closingPage < pages - 1;
    }
    // The payments did push the signatures over a page's end.
    QVERIFY(movedWhole);
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
