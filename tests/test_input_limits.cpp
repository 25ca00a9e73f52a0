// What typed text and files may carry: no NUL, texts cut on whole characters, a report name of at
// most 50, templates of a sane depth, owner-only catalog and connection files.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/db/ConnectionString.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/RaporDuzenle.h"
#include "core/report/ReportTemplate.h"
#include "core/ui/EditorStyle.h"
#include "reservations/BookingColumns.h"
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestInputLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutToWidth_data();
    void cutToWidth();
    void nulNeverReachesSql();
    void typedBoxesDropNul();
    void reportNameAtMost50();
    void deepTemplateRefused();
    void filesReadableByOwnerOnly();
};

void TestInputLimits::cutToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cut");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one emoji, two UTF-16 units
    QTest::newRow("fits") << "Salon" << 5 << "Salon";
    QTest::newRow("cut") << "Büyük Salon" << 5 << "Büyük";
    QTest::newRow("no width: no cut") << "Büyük Salon" << 0 << "Büyük Salon";
    QTest::newRow("emoji at the cut dropped whole") << QStringLiteral("abcd") + smile << 5 << "abcd";
    QTest::newRow("emoji that fits kept") << QStringLiteral("abc") + smile << 5 << QStringLiteral("abc") + smile;
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7"); // two letters of one flag, four units
    QTest::newRow("flag at the cut dropped whole") << QStringLiteral("abc") + flag << 5 << "abc";
    QTest::newRow("flag that fits kept") << QStringLiteral("abc") + flag + QStringLiteral("d") << 7 << QStringLiteral("abc") + flag;
    QTest::newRow("accent goes with its letter") << QStringLiteral("abcde\u0301f") << 5 << "abcd";
    QTest::newRow("nothing fits") << smile << 1 << "";
}

void TestInputLimits::cutToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, cut);
    QCOMPARE(CutToWidth(text, width), cut);
    QVERIFY(!CutToWidth(text, width).toUtf8().contains("\xEF\xBF\xBD")); // never a replacement character
}

void TestInputLimits::nulNeverReachesSql()
{
    const QString typed = QStringLiteral("Ali") + QChar(0) + QStringLiteral("' OR '1'='1");
    QCOMPARE(SqlStr(typed), QStringLiteral("'Ali'' OR ''1''=''1'"));
    // A booking's text column stores the typed text without NUL and at its width.
    const BookingColumn* name = findBookingColumn(QStringLiteral("ADISOYADI"));
    QVERIFY(name && name->width > 0);
    const QString stored = bookingColumnValue(*name, typed + QString(200, QLatin1Char('x'))).toString();
    QVERIFY(!stored.contains(QChar(0)));
    QCOMPARE(stored.size(), name->width);
    QVERIFY(stored.startsWith(QStringLiteral("Ali' OR")));
}

void TestInputLimits::typedBoxesDropNul()
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setMaxLength(5);
    EditorStyle::apply(&window);
    box->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QCOMPARE(box->text(), QStringLiteral("ab"));
    box->clear();
    box->insert(QStringLiteral("abcd") + QString::fromUtf8("\xF0\x9F\x98\x80")); // the box keeps 5 units
    QCOMPARE(box->text(), QStringLiteral("abcd"));
}

void TestInputLimits::reportNameAtMost50()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO RAPOR(ID,RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES (101,'Vevove:Test','Bir',1,1)")));
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    w.setCurrentRow(0);
    p.expectInput(QStringLiteral("Vevove:") + QString(60, QLatin1Char('u')), true, QStringLiteral("Adı : "));
    QTest::mouseClick(w.Btn_Kaydet, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    QCOMPARE(c.scalar(QStringLiteral("SELECT LENGTH(RAPORADI) FROM RAPOR WHERE ID=101")).toInt(), 50);
}

void TestInputLimits::deepTemplateRefused()
{
    auto nested = [](int levels) {
        return QStringLiteral("<table><tr><td>").repeated(levels) + QStringLiteral("x")
            + QStringLiteral("</td></tr></table>").repeated(levels);
    };
    ReportTemplate t;
    QString error;
    QVERIFY2(ParseReportTemplate(nested(MaxTableNesting), &t, &error), qPrintable(error));
    QVERIFY(!ParseReportTemplate(nested(20000), &t, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Rapor şablonu çok derin iç içe geçmiş")), qPrintable(error));
}

void TestInputLimits::filesReadableByOwnerOnly()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString& f : {DatabaseIniPath(), DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL")),
                             DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_01"))}) {
        const auto perms = QFile::permissions(f);
        QVERIFY2((perms & ownerOnly) == ownerOnly, qPrintable(f));
        QVERIFY2(!(perms & others), qPrintable(f));
    }
}

QTEST_MAIN(TestInputLimits)
#include "test_input_limits.moc"
