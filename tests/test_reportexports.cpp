// The report's spreadsheet, document, picture and printer exports, each written for a list of three
// pages and read back by a reader of its own: the XML spreadsheet and the OpenDocument content as XML,
// the pictures through Qt's image readers, RTF and printer text as bytes; the exports' settings from
// the preview's "Araçlar".
#include "common/ScriptedPrompter.h"
#include "common/XlsxReader.h"
#include "core/db/AppPaths.h"
#include "core/db/IniFile.h"
#include "core/report/DotMatrixText.h"
#include "core/report/ReportPages.h"
#include "core/report/TfrExportOptions.h"
#include "core/report/TfrPreview.h"
#include "core/report/TfrReport.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kList = QStringLiteral(
    "<!-- page size=A5 orientation=portrait margins=10 -->\n"
    "<!-- pageheader --><p>KONUK LİSTESİ Sayfa [PAGE] / [PAGES]</p><!-- /pageheader -->\n"
    "<table width=\"100%\"><thead><tr><th>Sıra</th><th>Adı</th><th>Tutar</th><th>Tarih</th></tr></thead>\n"
    "<!-- band L --><tr><td>[LINE]</td><td>[L.\"ADI\"]</td><td>[L.\"TUTAR\":money]</td><td>[L.\"TARIH\"]</td></tr>"
    "<!-- /band -->\n</table>\n");

// The first row's name: every Turkish letter, and markup.
const QString kTurkishName = QStringLiteral("Çağrı Işık & Öğüt <İŞÇĞÜ>");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QVariantList> guests(int n)
{
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantList{i == 0 ? kTurkishName : QStringLiteral("Konuk %1 şğü").arg(i + 1), 1000.5 + i,
                             QDate(2024, 2, 1).addDays(i).toString(Qt::ISODate)};
    return rows;
}

// A guest list just long enough for three pages.
struct ThreePages {
    TfrReport rep;
    QTemporaryDir dir;
    int rows = 0;

    bool make()
    {
        rep.setCatalogDatabase(QSqlDatabase());
        rep.setExportOptions(ReportExportOptions{96, true, 80, QStringLiteral("CP857")});
        for (rows = 10; rows < 400; rows += 3) {
            if (!rep.setSource(kList))
                return false;
            rep.addDataset(QStringLiteral("L"), ReportSource::fromRows({"ADI", "TUTAR", "TARIH"}, guests(rows)));
            if (!rep.prepare())
                return false;
            if (rep.pageCount() == 3)
                return true;
        }
        return false;
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

// The elements named local of an XML text with their attributes, in document order.
QList<QXmlStreamAttributes> elements(const QString& xml, const QString& local, QStringList* texts = nullptr)
{
    QList<QXmlStreamAttributes> found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == local) {
            found << r.attributes();
            if (texts)
                *texts << r.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return r.hasError() ? QList<QXmlStreamAttributes>{} : found;
}

} // namespace

class TestReportExports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void xmlSpreadsheet();
    void openDocumentSpreadsheet();
    void rtf();
    void dotMatrixText_data();
    void dotMatrixText();
    void printerCodePages_data();
    void printerCodePages();
    void pictures_data();
    void pictures();
    void cancelWhileWritingLeavesNothing_data();
    void cancelWhileWritingLeavesNothing();
    void settingsFromTheToolsMenu();
};

void TestReportExports::xmlSpreadsheet()
{
    ThreePages t;
    QVERIFY(t.make());
    const QString file = t.path(QStringLiteral("liste.xml"));
    QVERIFY2(t.rep.exportTo(ReportFormat::Xml, file), qPrintable(t.rep.errorText()));
    const QString xml = QString::fromUtf8(readFile(file));
    QVERIFY(xml.contains(QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>")));
    QCOMPARE(elements(xml, QStringLiteral("Row")).size(), t.rows + 1);
    QStringList data;
    const QList<QXmlStreamAttributes> cells = elements(xml, QStringLiteral("Data"), &data);
    QCOMPARE(cells.size(), (t.rows + 1) * 4);
    const auto type = [&](int i) { return cells[i].value(QStringLiteral("ss:Type")).toString(); };
    QCOMPARE(data.mid(0, 4), QStringList({"Sıra", "Adı", "Tutar", "Tarih"}));
    // The first row typed as the Excel export types it: the name as text, the amount and the date as values.
    QCOMPARE(data.mid(4, 4), QStringList({"1", kTurkishName, "1000.5", "2024-02-01T00:00:00.000"}));
    QCOMPARE(QStringList({type(5), type(6), type(7)}), QStringList({"String", "Number", "DateTime"}));
    QCOMPARE(data.last(), QDate(2024, 2, 1).addDays(t.rows - 1).toString(Qt::ISODate) + QStringLiteral("T00:00:00.000"));
}

void TestReportExports::openDocumentSpreadsheet()
{
    ThreePages t;
    QVERIFY(t.make());
    const QString file = t.path(QStringLiteral("liste.ods"));
    QVERIFY2(t.rep.exportTo(ReportFormat::Ods, file), qPrintable(t.rep.errorText()));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), file});
    QVERIFY(unzip.waitForFinished(60000));
    QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
    // Readers know the file by its media type, first in the archive and uncompressed.
    const QByteArray bytes = readFile(file);
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    QCOMPARE(bytes.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));

    const QString content = UnzipEntry(file, QStringLiteral("content.xml"));
    QCOMPARE(elements(content, QStringLiteral("table-row")).size(), t.rows + 1);
    QStringList texts;
    const QList<QXmlStreamAttributes> cells = elements(content, QStringLiteral("table-cell"), &texts);
    QCOMPARE(cells.size(), (t.rows + 1) * 4);
    QCOMPARE(texts.mid(0, 4), QStringList({"Sıra", "Adı", "Tutar", "Tarih"}));
    const auto attr = [&](int i, const char* name) { return cells[i].value(QLatin1String(name)).toString(); };
    QCOMPARE(attr(5, "office:value-type"), QStringLiteral("string"));
    QCOMPARE(texts[5], kTurkishName);
    QCOMPARE(attr(6, "office:value"), QStringLiteral("1000.5"));
    QCOMPARE(attr(6, "table:style-name"), QStringLiteral("ceM"));
    QCOMPARE(attr(7, "office:value-type"), QStringLiteral("date"));
    QCOMPARE(attr(7, "office:date-value"), QStringLiteral("2024-02-01"));
}

void TestReportExports::rtf()
{
    ThreePages t;
    QVERIFY(t.make());
    const QString file = t.path(QStringLiteral("liste.rtf"));
    QVERIFY2(t.rep.exportTo(ReportFormat::Rtf, file), qPrintable(t.rep.errorText()));
    const QByteArray rtf = readFile(file);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    // Only ASCII in the file: each Turkish letter is its Unicode escape, markup characters as they are.
    for (char c : rtf)
        QVERIFY(uchar(c) < 0x80);
    QVERIFY(rtf.contains("\\ql \\u199?a\\u287?r\\u305? I\\u351?\\u305?k & \\u214?\\u287?\\u252?t <\\u304?\\u350?\\u199?\\u286?\\u220?>\\cell"));
    QVERIFY(rtf.contains("\\qr 1.000,50\\cell"));
    // A page break before each page after the first, each page with its own header.
    QCOMPARE(rtf.count("\\pagebb"), 2);
    for (int page = 1; page <= 3; ++page)
        QVERIFY(rtf.contains(QStringLiteral("Sayfa %1 / 3\\par").arg(page).toLatin1()));
    QVERIFY(rtf.indexOf("Sayfa 2 / 3") > rtf.indexOf("\\pagebb"));
}

void TestReportExports::dotMatrixText_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QByteArray>("name");  // the first guest's name as the printer gets it
    QTest::newRow("80, CP857") << 80 << "CP857"
                               << QByteArray("\x80" "a\xA7r\x8D I\x9F\x8Dk & \x99\xA7\x81t <\x98\x9E\x80\xA6\x9A>");
    QTest::newRow("136, Latin-5") << 136 << "ISO-8859-9"
                                  << QByteArray("\xC7" "a\xF0r\xFD I\xFE\xFDk & \xD6\xF0\xFCt <\xDD\xDE\xC7\xD0\xDC>");
    QTest::newRow("80, ASCII") << 80 << "ASCII" << QByteArray("Cagri Isik & Ogut <ISCGU>");
}

void TestReportExports::dotMatrixText()
{
    QFETCH(int, columns);
    QFETCH(QString, codePage);
    QFETCH(QByteArray, name);
    ThreePages t;
    QVERIFY(t.make());
    t.rep.setExportOptions(ReportExportOptions{96, true, columns, codePage});
    const QString file = t.path(QStringLiteral("liste.prn"));
    QVERIFY2(t.rep.exportTo(ReportFormat::DotMatrix, file), qPrintable(t.rep.errorText()));
    const QByteArray text = readFile(file);
    // A form feed after each page, which moves the paper on to the next form.
    const QList<QByteArray> pages = text.split('\f');
    QCOMPARE(pages.size(), 4);
    QVERIFY(pages.last().isEmpty());
    int amountEnd = -1;
    for (int p = 0; p < 3; ++p) {
        const QList<QByteArray> lines = pages[p].split('\n');
        QVERIFY(pages[p].contains(QStringLiteral("Sayfa %1 / 3\r\n").arg(p + 1).toLatin1()));
        QVERIFY(pages[p].contains("Tutar"));
        for (const QByteArray& l : lines) {
            QVERIFY2(l.isEmpty() || l.endsWith('\r'), l.constData());
            QVERIFY2(l.size() <= columns + 1, l.constData());
            // Every page's amounts end in one column: the widths of the first page are kept.
            const int amount = int(l.indexOf(",50"));
            if (amount > 0) {
                if (amountEnd < 0)
                    amountEnd = amount;
                QCOMPARE(amount, amountEnd);
            }
        }
    }
    QVERIFY(amountEnd > 0);
    QVERIFY2(pages[0].contains(name), pages[0].left(400).toHex(' ').constData());
}

void TestReportExports::printerCodePages_data()
{
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CP857 letters") << "CP857" << "ğüşıöçĞÜŞİÖÇ" << QByteArray("\xA7\x81\x9F\x8D\x94\x87\xA6\x9A\x9E\x98\x99\x80");
    QTest::newRow("CP857 substitutes") << "CP857" << "€ ā → 😀 é" << QByteArray("? a ? ? \x82");
    QTest::newRow("controls left out") << "CP857" << "a\tb\x01" "c\r\n\f" << QByteArray("abc\r\n\f");
    QTest::newRow("ASCII marks dropped") << "ASCII" << "Işıl Ğü é €" << QByteArray("Isil Gu e ?");
}

// Every character reaches the printer as one byte of its code page or as a stated substitute.
void TestReportExports::printerCodePages()
{
    QFETCH(QString, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    PrinterEncoder encoder(codePage);
    QVERIFY(encoder.isValid());
    QCOMPARE(encoder.encode(text), bytes);
    QCOMPARE(encoder.encode(text), bytes);  // the second time from what it learnt
}

void TestReportExports::pictures_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("oneFile");
    QTest::addColumn<QByteArray>("readAs");
    QTest::newRow("multi-page tiff") << int(ReportFormat::Tiff) << true << QByteArray("tiff");
    QTest::newRow("tiff a page") << int(ReportFormat::Tiff) << false << QByteArray("tiff");
    QTest::newRow("gif") << int(ReportFormat::Gif) << false << QByteArray("gif");
    QTest::newRow("bmp") << int(ReportFormat::Bmp) << false << QByteArray("bmp");
}

void TestReportExports::pictures()
{
    QFETCH(int, format);
    QFETCH(bool, oneFile);
    QFETCH(QByteArray, readAs);
    ThreePages t;
    QVERIFY(t.make());
    t.rep.setExportOptions(ReportExportOptions{96, oneFile, 80, QStringLiteral("CP857")});
    const QString file = t.path(QStringLiteral("liste.") + ReportFormatOf(ReportFormat(format)).suffix);
    QStringList written;
    QVERIFY2(t.rep.exportTo(ReportFormat(format), file, &written), qPrintable(t.rep.errorText()));
    const QSize size = t.rep.pages()->pixelSize(96);
    // The pictures as the PNG export paints them, to compare with.
    QStringList png;
    QVERIFY(t.rep.exportTo(ReportFormat::Png, t.path(QStringLiteral("ref.png")), &png));

    QList<QImage> pages;
    QCOMPARE(written.size(), oneFile ? 1 : 3);
    for (const QString& f : std::as_const(written)) {
        QImageReader reader(f);
        QCOMPARE(reader.format(), readAs);
        QCOMPARE(reader.imageCount(), oneFile ? 3 : 1);
        do {
            const QImage page = reader.read();
            QVERIFY2(!page.isNull(), qPrintable(reader.errorString()));
            pages << page;
        } while (oneFile && reader.jumpToNextImage());
    }
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages[i].size(), size);
        // Each page drawn as painted (a GIF's palette holds a page of text exactly), each one its own.
        QCOMPARE(pages[i].convertToFormat(QImage::Format_RGB32), QImage(png[i]).convertToFormat(QImage::Format_RGB32));
    }
    QVERIFY(pages[0] != pages[1]);
}

void TestReportExports::cancelWhileWritingLeavesNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("multi-page tiff") << int(ReportFormat::Tiff);
    QTest::newRow("gif") << int(ReportFormat::Gif);
    QTest::newRow("rtf") << int(ReportFormat::Rtf);
    QTest::newRow("dot-matrix text") << int(ReportFormat::DotMatrix);
}

// Stopped after its second page is written, an export leaves no file of its own and keeps the one
// that stood under its name.
void TestReportExports::cancelWhileWritingLeavesNothing()
{
    QFETCH(int, format);
    ThreePages t;
    QVERIFY(t.make());
    const QString file = t.path(QStringLiteral("liste.") + ReportFormatOf(ReportFormat(format)).suffix);
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("eski") == 4);
    old.close();
    const ReportPages& pages = *t.rep.pages();
    // The pages are counted first: the pages written are told 1, 2, ... after that.
    int asked = 0, last = 0;
    const ProgressFn cancelAtPage2 = [&](int done, int) {
        ++asked;
        const bool second = pages.counted() && last == 1 && done == 2;
        last = done;
        return !second;
    };
    QString error = QStringLiteral("-");
    QStringList written;
    QVERIFY(!ExportReport(pages, t.rep.rendered(), ReportFormat(format), file, &error, &written, cancelAtPage2,
                          t.rep.exportOptions()));
    QCOMPARE(error, QString());
    QVERIFY(written.isEmpty());
    QVERIFY(asked >= 2);
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    QCOMPARE(readFile(file), QByteArray("eski"));
}

// "Araçlar" holds the page setup and the exports' settings; those are kept for the workstation and
// used by the next export.
void TestReportExports::settingsFromTheToolsMenu()
{
    QTemporaryDir exeDir;
    AppPaths::setExeDir(exeDir.path());
    const auto back = qScopeGuard([] { AppPaths::setExeDir(QString()); });
    ThreePages t;
    QVERIFY(t.make());
    TfrReport rep;  // one that reads its settings from the workstation
    rep.setCatalogDatabase(QSqlDatabase());
    QVERIFY(rep.setSource(kList));
    rep.addDataset(QStringLiteral("L"), ReportSource::fromRows({"ADI", "TUTAR", "TARIH"}, guests(t.rows)));
    QVERIFY(rep.prepare());
    QCOMPARE(rep.exportOptions(), ReportExportOptions());

    TfrPreview preview(&rep);
    auto* menu = preview.findChild<QMenu*>(QStringLiteral("mnuAraclar"));
    QVERIFY(menu);
    QStringList names;
    for (QAction* a : menu->actions())
        names << a->objectName();
    QCOMPARE(names, QStringList({"actSayfaYapisi", "actDisaAktarmaAyarlari"}));

    ScriptedPrompter p;
    // Cancelled: nothing changes.
    p.expectModal(
        [](QWidget* w) {
            w->findChild<QComboBox*>(QStringLiteral("cmbSutun"))->setCurrentIndex(1);
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfrExportOptions"));
    menu->actions().at(1)->trigger();
    QCOMPARE(rep.exportOptions(), ReportExportOptions());
    QVERIFY(!QFile::exists(AppPaths::workstationIni()));

    p.expectModal(
        [](QWidget* w) {
            auto set = [w](const char* name, const QVariant& value) {
                auto* box = w->findChild<QComboBox*>(QLatin1String(name));
                box->setCurrentIndex(box->findData(value));
            };
            set("cmbCozunurluk", 96);
            set("cmbSutun", 136);
            set("cmbKodSayfasi", QStringLiteral("ASCII"));
            w->findChild<QCheckBox*>(QStringLiteral("chkTiffTekDosya"))->setChecked(false);
            return int(QDialog::Accepted);
        },
        QStringLiteral("TfrExportOptions"));
    menu->actions().at(1)->trigger();
    VERIFY_PROMPTER(p);
    const ReportExportOptions chosen{96, false, 136, QStringLiteral("ASCII")};
    QCOMPARE(rep.exportOptions(), chosen);
    QCOMPARE(LoadReportExportOptions(), chosen);
    QCOMPARE(IniFile(AppPaths::workstationIni()).value(QStringLiteral("VEVOVE"), QStringLiteral("Nokta Vuruşlu Sütun")),
             QStringLiteral("136"));

    // The export menu's dot-matrix text follows them.
    const QString file = t.path(QStringLiteral("genis"));
    p.expectSaveFile(file).expectMessage(QStringLiteral("genis.prn"));
    preview.findChild<QAction*>(QStringLiteral("actExport_dotmatrix"))->trigger();
    VERIFY_PROMPTER(p);
    const QByteArray text = readFile(file + QStringLiteral(".prn"));
    QVERIFY(text.contains("Cagri Isik & Ogut <ISCGU>"));
    QCOMPARE(text.count('\f'), 3);
    // A damaged or foreign value in the file reads as the default.
    QVERIFY(WriteIniValue(AppPaths::workstationIni(), QStringLiteral("VEVOVE"), QStringLiteral("Nokta Vuruşlu Sütun"),
                          QStringLiteral("99")));
    QCOMPARE(LoadReportExportOptions().dotMatrixColumns, 80);
}

QTEST_MAIN(TestReportExports)
#include "test_reportexports.moc"
