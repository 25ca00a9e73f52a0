// The workbook writer's own pieces: the zip container (sound archives, ZIP64 only where a size
// needs it) and the sheet's XML (escapes, characters XML cannot carry, an empty list).
#include "common/XlsxReader.h"
#include "core/ExportTable.h"
#include "core/ZipStreamWriter.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// unzip tests every entry against its CRC-32 and its sizes against the headers.
bool ZipSound(const QString& file, QString* output)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-t"), file});
    p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray ReadAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The sheet's texts as an XML parser reads them, with whether each asked to keep its blanks; an
// empty list when the sheet is no well-formed XML.
struct SheetText {
    QString text;
    bool preserve;
};
QList<SheetText> ParsedTexts(const QString& file, QString* error)
{
    QXmlStreamReader xml(UnzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QList<SheetText> r;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t") {
            const bool preserve = xml.attributes().value(QStringLiteral("xml:space")) == u"preserve";
            r.append({xml.readElementText(), preserve});
        }
    }
    if (xml.hasError()) {
        *error = xml.errorString();
        return {};
    }
    return r;
}

class Texts : public ExportTable {
public:
    Texts(QString caption, QStringList rows) : m_caption(std::move(caption)), m_rows(std::move(rows)) {}
    int columnCount() const override { return 2; }
    QString caption(int c) const override { return c ? QStringLiteral("Tutar") : m_caption; }
    Kind kind(int c) const override { return c ? Kind::Money : Kind::Text; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int r, int c) const override { return c ? QVariant(300000.0 + r) : QVariant(m_rows[r]); }

private:
    QString m_caption;
    QStringList m_rows;
};

} // namespace

class TestXlsx : public QObject {
    Q_OBJECT
private slots:
    void textsNeedingEscapes_data();
    void textsNeedingEscapes();
    void emptyListKeepsItsCaptions();
    void zip64OnlyWhereASizeNeedsIt();
};

void TestXlsx::textsNeedingEscapes_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");  // what a reader of the file gets
    QTest::addColumn<bool>("preserve");
    QTest::newRow("markup") << QStringLiteral("<b> & \"x\" 'y'") << QStringLiteral("<b> & \"x\" 'y'") << false;
    QTest::newRow("turkish") << QStringLiteral("ĞÜŞİÖÇ ğüşıöç") << QStringLiteral("ĞÜŞİÖÇ ğüşıöç") << false;
    QTest::newRow("leading blank") << QStringLiteral(" Ayşe") << QStringLiteral(" Ayşe") << true;
    QTest::newRow("trailing blank") << QStringLiteral("Ayşe  ") << QStringLiteral("Ayşe  ") << true;
    QTest::newRow("line break") << QStringLiteral("a\tb\nc") << QStringLiteral("a\tb\nc") << false;
    QTest::newRow("control character") << QStringLiteral("a\x01" "b\x1f" "c") << QStringLiteral("abc") << false;
    QTest::newRow("emoji") << QStringLiteral("düğün 🎉") << QStringLiteral("düğün 🎉") << false;
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")) << QStringLiteral("ab") << false;
    // Excel reads "_xHHHH_" as an escaped character; a literal one has its underscore escaped.
    QTest::newRow("excel escape") << QStringLiteral("_x0041_") << QStringLiteral("_x005F_x0041_") << false;
}

void TestXlsx::textsNeedingEscapes()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    QFETCH(bool, preserve);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("metin.xlsx"));
    QString error;
    QVERIFY2(WriteXlsx(file, Texts(QStringLiteral(" Adı <&>"), {written}), &error), qPrintable(error));
    QString unzip;
    QVERIFY2(ZipSound(file, &unzip), qPrintable(unzip));

    const QList<SheetText> texts = ParsedTexts(file, &error);
    QVERIFY2(texts.size() == 3, qPrintable(error));  // caption, the text, the money column's caption
    QCOMPARE(texts[0].text, QStringLiteral(" Adı <&>"));
    QVERIFY(texts[0].preserve);
    QCOMPARE(texts[2].text, read);
    QCOMPARE(texts[2].preserve, preserve);
    // A whole amount is written out in digits, not in exponent form.
    QCOMPARE(XlsxCells(file).value(QStringLiteral("B2")).text, QStringLiteral("300000"));
    // Files of ordinary size carry no ZIP64 records.
    QVERIFY(!ReadAll(file).contains(QByteArray("PK\x06\x06", 4)));
}

void TestXlsx::emptyListKeepsItsCaptions()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bos.xlsx"));
    QString error;
    QVERIFY2(WriteXlsx(file, Texts(QStringLiteral("Adı"), {}), &error), qPrintable(error));
    QString unzip;
    QVERIFY2(ZipSound(file, &unzip), qPrintable(unzip));
    const QMap<QString, XlsxCell> cells = XlsxCells(file);
    QCOMPARE(cells.keys(), (QStringList{"A1", "B1"}));
    QCOMPARE(cells.value("B1").text, QStringLiteral("Tutar"));
    QCOMPARE(ParsedTexts(file, &error).size(), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bos.xlsx"});
}

void TestXlsx::zip64OnlyWhereASizeNeedsIt()
{
    // With the 32-bit limit at 64 bytes, a streamed entry of a few kilobytes and every offset past
    // the first need the ZIP64 fields that a 4 GiB file would.
    QByteArray big;
    for (int i = 0; big.size() < 5000; ++i)
        big += "satır " + QByteArray::number(i) + '\n';
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("z64.zip"));
    {
        ZipStreamWriter zip(6, 64);
        QVERIFY(zip.open(file));
        QVERIFY(zip.addEntry("kisa.txt", "kısa"));
        QVERIFY(zip.beginEntry("uzun.txt", true));
        for (qsizetype at = 0; at < big.size(); at += 1000)
            QVERIFY(zip.write(big.constData() + at, size_t(qMin<qsizetype>(1000, big.size() - at))));
        QVERIFY(zip.endEntry());
        // An entry that kept no room for ZIP64 sizes is refused once it reaches the limit.
        QVERIFY(zip.beginEntry("tasan.txt"));
        QVERIFY(!zip.write(big.constData(), 100));
        QVERIFY2(zip.errorString().contains(QStringLiteral("4 GB")), qPrintable(zip.errorString()));
    }
    {
        ZipStreamWriter zip(6, 64);
        QVERIFY(zip.open(file));
        QVERIFY(zip.addEntry("kisa.txt", "kısa"));
        QVERIFY(zip.beginEntry("uzun.txt", true));
        QVERIFY(zip.write(big.constData(), size_t(big.size())));
        QVERIFY(zip.endEntry());
        QVERIFY2(zip.finish(), qPrintable(zip.errorString()));
    }
    QString unzip;
    QVERIFY2(ZipSound(file, &unzip), qPrintable(unzip));
    QCOMPARE(UnzipEntry(file, QStringLiteral("uzun.txt")).toUtf8(), big);
    QCOMPARE(UnzipEntry(file, QStringLiteral("kisa.txt")), QStringLiteral("kısa"));
    QVERIFY(ReadAll(file).contains(QByteArray("PK\x06\x06", 4)));

    // The same entries under the real limit: no ZIP64 fields; the room kept unused is skipped.
    ZipStreamWriter plain;
    QVERIFY(plain.open(file));
    QVERIFY(plain.addEntry("kisa.txt", "kısa"));
    QVERIFY(plain.beginEntry("uzun.txt", true));
    QVERIFY(plain.write(big.constData(), size_t(big.size())));
    QVERIFY(plain.endEntry());
    QVERIFY(plain.finish());
    QVERIFY2(ZipSound(file, &unzip), qPrintable(unzip));
    QCOMPARE(UnzipEntry(file, QStringLiteral("uzun.txt")).toUtf8(), big);
    QVERIFY(!ReadAll(file).contains(QByteArray("PK\x06\x06", 4)));
    QVERIFY(!ReadAll(file).contains(QByteArray("\x01\x00\x10\x00", 4)));  // no ZIP64 extra field
}

QTEST_MAIN(TestXlsx)
#include "test_xlsx.moc"
