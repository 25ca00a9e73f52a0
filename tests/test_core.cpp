// Helper routines, connection strings, the SQL dialects, Turkish text and the data-module services.
#include "common/ScriptedPrompter.h"
#include "common/XlsxReader.h"
#include "common/TestCatalog.h"
#include "core/Amounts.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/ExportFileName.h"
#include "core/SqlDataset.h"
#include "core/db/AppPaths.h"
#include "core/db/CatalogCollation.h"
#include "core/db/ConnectionString.h"
#include "core/db/IniFile.h"
#include "core/db/PasswordHash.h"
#include "core/db/PlainQuery.h"
#include "core/db/SqlHelpers.h"
#include "core/db/TurkishText.h"
#include "setup/Installer.h"
#include <QDir>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <limits>

// TestCore holds every check as a private slot. QTest runs the slots in the order they are
// declared, and each *_data slot feeds the slot of the same name without the suffix, one run per
// newRow call.
class TestCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sqlStr_data();
    void sqlStr();
    void sqlDate();
    void daysInMonthOf_data();
    void daysInMonthOf();
    void floatToSqlStr_data();
    void floatToSqlStr();
    void nextCode_data();
    void nextCode();
    void exeIniValue();
    void turkishCase();
    void turkishLikeInSqlite_data();
    void turkishLikeInSqlite();
    void turkishOrder_data();
    void turkishOrder();
    void turkishOrderInSqlite();
    void sqlServerDialect();
    void collationWarning_data();
    void collationWarning();
    void odbcConnectionString_data();
    void odbcConnectionString();
    void buildConnectionStringFreshFolder();
    void buildConnectionStringKeepsLiteralCase();
    void brokenDatabaseIniIsCompleted();
    void missingCatalogIsReported();
    void passwordHash();
    void installerLeavesAnInstallationAsItIs();
    void installerKeepsVoucherNumbersUnique_data();
    void installerKeepsVoucherNumbersUnique();
    void installerTakesTodayFromTheClock();
    void installerChecksTheCompanyNameWidth_data();
    void installerChecksTheCompanyNameWidth();
    void installerChecksTheCompanyCodeFirst_data();
    void installerChecksTheCompanyCodeFirst();
    void installerLeavesADamagedCatalogAlone();
    void setupSaysASettingItCannotWrite();
    void setupRefusalWritesNothing_data();
    void setupRefusalWritesNothing();

    void hasRight();
    void readSetting();
    void readAppIniSetting();
    void bookingDatasetCarriesHallName();
    void runSql();
    void transactionStep();
    void runInTransactionRollsBack();
    void writeLogCutsUserLabel();
    void recalcAccountBalances();
    void balancesOfOddCodesAndHugeSums();
    void changeDescription();
    void confirmAndChoice();
    void exportGridToXls();
    void exportFileName_data();
    void exportFileName();
    void xlsxReadsBackTyped();
    void xlsxCancelLeavesNoFile();
    void xlsxRefusesMoreRowsThanASheetHolds();
};

// Each row pairs raw text with the literal expected from it. Every quote is doubled, so a text of
// two quotes becomes six quotes with the outer pair. These rows run before sqlDate switches the
// global dialect, so the Turkish row expects the plain form with no N prefix.
void TestCore::sqlStr_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << "" << "''";
    QTest::newRow("plain") << "ABC" << "'ABC'";
    QTest::newRow("apostrophe") << "D'Ali" << "'D''Ali'";
    QTest::newRow("two") << "''" << "''''''";
    QTest::newRow("turkish") << "İĞÜŞ" << "'İĞÜŞ'";
}
void TestCore::sqlStr()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(SqlStr(in), out);
}

// SqlDate and SqlStr follow the global dialect. SQL Server gives a compact yyyyMMdd date and an
// N-prefixed Unicode literal, with the inner quote doubled. SQLite gives an ISO date. Setting
// SQLite last leaves it as the global dialect for the slots that follow.
void TestCore::sqlDate()
{
    setCurrentDialect(Dialect::sqlServer());
    QCOMPARE(SqlDate(QDate(2025, 3, 5)), QStringLiteral("'20250305'"));
    QCOMPARE(SqlStr(QStringLiteral("Şükrü'nün")), QStringLiteral("N'Şükrü''nün'"));
    setCurrentDialect(Dialect::sqlite());
    QCOMPARE(SqlDate(QDate(2025, 3, 5)), QStringLiteral("'2025-03-05'"));
}

// The rows cover the leap-year rules. 2024 is divisible by 4, so February has 29 days. 2100 is a
// century not divisible by 400, so it has 28. 2000 is divisible by 400, so it has 29. Each date is
// taken from inside its month, not only from its first day.
void TestCore::daysInMonthOf_data()
{
    QTest::addColumn<QDate>("d");
    QTest::addColumn<int>("days");
    QTest::newRow("feb 2024") << QDate(2024, 2, 10) << 29;
    QTest::newRow("feb 2100") << QDate(2100, 2, 28) << 28;
    QTest::newRow("feb 2000") << QDate(2000, 2, 1) << 29;
    QTest::newRow("december") << QDate(2025, 12, 31) << 31;
    QTest::newRow("april") << QDate(2025, 4, 30) << 30;
}
void TestCore::daysInMonthOf()
{
    QFETCH(QDate, d);
    QFETCH(int, days);
    QCOMPARE(DaysInMonthOf(d), days);
}

// Output always has a point, exactly two decimals and no grouping. 2.005001 lies above the
// midpoint and rounds to 2.01, and 1234567.891 becomes 1234567.89 without separators. An empty
// QString is the expected result for any non-finite input.
void TestCore::floatToSqlStr_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("out");
    QTest::newRow("one decimal") << 1234.5 << "1234.50";
    QTest::newRow("rounded") << 2.005001 << "2.01";
    QTest::newRow("negative") << -1200.0 << "-1200.00";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("no thousands") << 1234567.891 << "1234567.89";
    // No number, no literal: never "inf" or "nan" in a statement.
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QString();
}
// The Turkish default locale writes a comma as the decimal separator. A formatter that followed
// the default would give "1234,50", which SQL would read as two values.
void TestCore::floatToSqlStr()
{
    QFETCH(double, x);
    QFETCH(QString, out);
    // A locale with a decimal comma must not leak into SQL text.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCOMPARE(FloatToSqlStr(x), out);
    // The default is put back to C, so slots that run later format numbers as before.
    QLocale::setDefault(QLocale::c());
}

// NextCode raises the last character and carries leftward through a 9 or a Z. "A9" becomes "B0". A
// code of only nines or only Zs wraps to zeros or As of the same length, never growing. "T_" in
// front of the digits is left alone, lower-case letters step like upper-case ones, and an empty
// code stays empty.
void TestCore::nextCode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("simple") << "0000001" << "0000002";
    QTest::newRow("carry") << "T_00000009" << "T_00000010";
    QTest::newRow("letter carry") << "A9" << "B0";
    QTest::newRow("lower") << "a" << "b";
    QTest::newRow("all nines") << "999" << "000";
    QTest::newRow("all Z") << "ZZ" << "AA";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("seven") << "7" << "8";
    QTest::newRow("nine") << "9" << "0";
}
// Applying ReverseStr twice must give back each row's input, the empty string included.
void TestCore::nextCode()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(NextCode(in), out);
    QCOMPARE(ReverseStr(ReverseStr(in)), in);
}

// ExeIniValueIn returns the stored value of a key. When the key is missing or empty, it writes the
// default and returns that instead. The QTemporaryDir and its files are removed when the slot
// ends.
void TestCore::exeIniValue()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("banket.Ini"));
    // A missing file is created with the one line.
    QCOMPARE(ExeIniValueIn(file, QStringLiteral("Renk"), QStringLiteral("123")), QStringLiteral("123"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QStringLiteral("Renk=123"));
    f.close();
    // The first default stays.
    QCOMPARE(ExeIniValueIn(file, QStringLiteral("renk"), QStringLiteral("999")), QStringLiteral("123"));
    // An empty value is filled in place; a section of the same file is kept.
    WriteIniValue(file, QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın"), QStringLiteral("1"));
    // A raw "Bos=" line is appended after the section that WriteIniValue added. Filling it must
    // rewrite that one line in place, leaving the section's key readable and no second "Bos="
    // line.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write("Bos=\n");
    f.close();
    QCOMPARE(ExeIniValueIn(file, QStringLiteral("Bos"), QStringLiteral("7")), QStringLiteral("7"));
    QCOMPARE(IniFile(file).value(QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın")), QStringLiteral("1"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The count of one proves that the empty line was replaced and not duplicated.
    QCOMPARE(text.count(QStringLiteral("Bos=")), 1);
    QVERIFY(text.contains(QStringLiteral("Bos=7")));
}

// trUpper and trLower use the Turkish pairs i/İ and ı/I, so "istanbul ılık" and "İSTANBUL ILIK"
// map onto each other exactly.
void TestCore::turkishCase()
{
    QCOMPARE(trUpper(QStringLiteral("istanbul ılık")), QStringLiteral("İSTANBUL ILIK"));
    QCOMPARE(trLower(QStringLiteral("İSTANBUL ILIK")), QStringLiteral("istanbul ılık"));
    QVERIFY(trLike(QStringLiteral("iz%"), QStringLiteral("İZMİR")));
    QVERIFY(!trLike(QStringLiteral("iz%"), QStringLiteral("IZMIR"))); // I is the capital of ı, not of i
    // With a backslash given as the escape character, "\%" matches a literal percent sign while
    // the outer % signs stay wildcards. So "50%" matches and "500" does not.
    QVERIFY(trLike(QStringLiteral("%50\\%%"), QStringLiteral("İndirim 50% ek"), QLatin1Char('\\')));
    QVERIFY(!trLike(QStringLiteral("%50\\%%"), QStringLiteral("İndirim 500 ek"), QLatin1Char('\\')));
}

// Each WHERE clause runs against the rows İŞLEM, "ışık ilik" and a_b. 'işl%' finds İŞLEM. 'IŞIK%'
// finds "ışık". '%ILIK' finds nothing because "ilik" has a dotted i. '_ŞL%' lets the underscore
// stand for İ. The escaped underscore matches only a_b.
void TestCore::turkishLikeInSqlite_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("count");
    QTest::newRow("i finds İ") << "ADI LIKE 'işl%'" << 1;
    QTest::newRow("I finds ı") << "ADI LIKE 'IŞIK%'" << 1;
    QTest::newRow("I does not find i") << "ADI LIKE '%ILIK'" << 0;
    QTest::newRow("upper") << "UPPER(ADI)='IŞIK İLİK'" << 1;
    QTest::newRow("lower") << "LOWER(ADI)='işlem'" << 1;
    QTest::newRow("underscore") << "ADI LIKE '_ŞL%'" << 1;
    QTest::newRow("escape") << "ADI LIKE '%\\_%' ESCAPE '\\'" << 1;
}
// Each data row builds its own TestCatalog, so every WHERE clause counts against the same three
// freshly inserted rows.
void TestCore::turkishLikeInSqlite()
{
    QFETCH(QString, where);
    QFETCH(int, count);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.exec(QStringLiteral("CREATE TEMP TABLE T(ADI TEXT)")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO T VALUES('İŞLEM'),('ışık ilik'),('a_b')")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE ") + where).toInt(), count);
}

// Each pair must compare strictly less one way and strictly greater the other way. The rows follow
// the Turkish alphabet: C<Ç<D, G<Ğ<H, ı<i and I<İ, O<Ö<P, S<Ş<T and U<Ü<V. Case is ignored, digits
// come before letters, and a prefix sorts first. "kâr" sorts before "kaz" because â compares as a
// and then r<z.
void TestCore::turkishOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("C Ç D") << "Cem" << "Çiğdem";
    QTest::newRow("Ç before D") << "Çınar" << "Deniz";
    QTest::newRow("G Ğ H") << "Gül" << "Ğ";
    QTest::newRow("I before İ") << "Irmak" << "İbrahim";
    QTest::newRow("ı before i") << "ılık" << "ince";
    QTest::newRow("İbrahim before Zeynep") << "İbrahim" << "Zeynep";
    QTest::newRow("O Ö P") << "Oya" << "Ömer";
    QTest::newRow("S Ş T") << "Sema" << "Şule";
    QTest::newRow("U Ü V") << "Uğur" << "Ümit";
    QTest::newRow("case-insensitive") << "ali" << "Ayşe";
    QTest::newRow("slots") << "AKŞAM" << "ÖĞLE";
    QTest::newRow("slots 2") << "ÖĞLE" << "SABAH";
    QTest::newRow("digits before letters") << "10" << "A";
    QTest::newRow("shorter first") << "Ali" << "Ali Can";
    QTest::newRow("â with a") << "kâr" << "kaz";
}

void TestCore::turkishOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QVERIFY(trCompare(before, after) < 0);
    QVERIFY(trCompare(after, before) > 0);
    // Upper-casing a word with trUpper must give a word that compares equal, which ties
    // case-insensitive comparison to the Turkish letter pairs.
    QCOMPARE(trCompare(trUpper(before), before), 0);
}

// orderText wraps the column in whatever the SQLite dialect needs for Turkish order. The expected
// list puts lower-case "çiçek" between Cem and Işık, and Işık before İbrahim.
void TestCore::turkishOrderInSqlite()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.exec(QStringLiteral("CREATE TEMP TABLE T(ADI TEXT)")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO T VALUES('Zeynep'),('SABAH'),('İbrahim'),('ÖĞLE'),('AKŞAM'),('çiçek'),('Işık'),('Cem')")));
    QSqlQuery q(c.companyDb());
    QVERIFY(q.exec(QStringLiteral("SELECT ADI FROM T ORDER BY ") + Dialect::sqlite().orderText(QStringLiteral("ADI"))));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, (QStringList{"AKŞAM", "Cem", "çiçek", "Işık", "İbrahim", "ÖĞLE", "SABAH", "Zeynep"}));
}

void TestCore::sqlServerDialect()
{
    const Dialect& d = Dialect::sqlServer();
    // The dialect test checks SQL Server's literals first: the date as yyyyMMdd with no
    // separators, and text as N'…' with the inner quote doubled.
    QCOMPARE(d.dateLiteral(QDate(2025, 3, 5)), QStringLiteral("'20250305'"));
    QCOMPARE(d.textLiteral(QStringLiteral("İŞ'ÇI")), QStringLiteral("N'İŞ''ÇI'"));
    // selectFirst puts TOP 1 right after SELECT, or after SELECT DISTINCT when DISTINCT stands as
    // a word of its own. A leading blank is dropped and the keyword's case kept. "DISTINCTADI" is
    // one word, so TOP 1 goes in front of it.
    QCOMPARE(d.selectFirst(QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC")),
             QStringLiteral("SELECT TOP 1 FISNO FROM B_Rez ORDER BY ID DESC"));
    QCOMPARE(d.selectFirst(QStringLiteral(" select distinct ADI FROM T")), QStringLiteral("select distinct TOP 1 ADI FROM T"));
    QCOMPARE(d.selectFirst(QStringLiteral("SELECT DISTINCTADI FROM T")), QStringLiteral("SELECT TOP 1 DISTINCTADI FROM T"));
    // A month is a range on the column, across the year's end too.
    QCOMPARE(d.inMonthOf(QStringLiteral("TARIH"), QDate(2025, 12, 17)), QStringLiteral("(TARIH >= '20251201' AND TARIH < '20260101')"));
    QCOMPARE(d.afterOpen(), QStringList{QStringLiteral("SET DATEFORMAT DMY")});
    // centralTable names the table in the TRUVANEL database with the two-dot form, which leaves
    // the schema to the server's default.
    QCOMPARE(d.centralTable(QStringLiteral("YETKI")), QStringLiteral("TRUVANEL..YETKI"));
    QCOMPARE(d.concat({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A+B"));
    QCOMPARE(d.castText(QStringLiteral("KODU"), 11), QStringLiteral("CAST(KODU AS VARCHAR(11))"));
    QCOMPARE(d.lastInsertIdSql(), QStringLiteral("SELECT SCOPE_IDENTITY() AS ID"));
    QCOMPARE(d.orderText(QStringLiteral("ADI")), QStringLiteral("ADI"));
    // The key comes back from the INSERT itself.
    QCOMPARE(d.insertReturningId(QStringLiteral("INSERT INTO B_Rez (FISNO, ADI) VALUES (:FISNO, :ADI)")),
             QStringLiteral("INSERT INTO B_Rez (FISNO, ADI) OUTPUT INSERTED.ID VALUES (:FISNO, :ADI)"));
    QCOMPARE(d.insertReturningId(QStringLiteral("INSERT INTO T(A)\nSELECT A FROM U")),
             QStringLiteral("INSERT INTO T(A) OUTPUT INSERTED.ID\nSELECT A FROM U"));
    QCOMPARE(d.insertReturningId(QStringLiteral("UPDATE T SET A=1")), QString());
    // SQLite appends LIMIT 1 and joins text with ||. Its month range for 29 February 2024, a leap
    // day, ends before 1 March. Its literals carry no N prefix, and it has no returning form, so
    // insertReturningId gives an empty string.
    const Dialect& s = Dialect::sqlite();
    QCOMPARE(s.selectFirst(QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC")),
             QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC LIMIT 1"));
    QCOMPARE(s.concat({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A || B"));
    QCOMPARE(s.inMonthOf(QStringLiteral("TARIH"), QDate(2024, 2, 29)), QStringLiteral("(TARIH >= '2024-02-01' AND TARIH < '2024-03-01')"));
    QCOMPARE(s.textLiteral(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    QCOMPARE(s.insertReturningId(QStringLiteral("INSERT INTO T (A) VALUES (1)")), QString());
}

// A warning is expected only when the collation is not Turkish and case-insensitive. The case of
// the name itself does not matter. Turkish_CS_AS and Turkish_BIN2 are warned because they tell
// case apart. An empty collation means it could not be read, and CollationWarning says nothing for
// it.
void TestCore::collationWarning_data()
{
    QTest::addColumn<QString>("collation");
    QTest::addColumn<bool>("warned");
    QTest::newRow("turkish") << "Turkish_CI_AS" << false;
    QTest::newRow("turkish 100 accent-free") << "Turkish_100_CI_AI" << false;
    QTest::newRow("turkish lower case name") << "turkish_ci_as" << false;
    QTest::newRow("latin server default") << "SQL_Latin1_General_CP1_CI_AS" << true;
    QTest::newRow("latin general") << "Latin1_General_CI_AS" << true;
    QTest::newRow("turkish case-sensitive") << "Turkish_CS_AS" << true;
    QTest::newRow("turkish binary") << "Turkish_BIN2" << true;
    QTest::newRow("not read") << "" << false;
}

void TestCore::collationWarning()
{
    QFETCH(QString, collation);
    QFETCH(bool, warned);
    // A non-empty result means a warning. When there is one, it must quote the catalog name in
    // double quotes, repeat the collation as given and contain "Türkçe".
    const QString w = CollationWarning(QStringLiteral("TRUVANEL_01"), collation);
    QCOMPARE(!w.isEmpty(), warned);
    if (warned) {
        QVERIFY2(w.contains(QStringLiteral("\"TRUVANEL_01\"")) && w.contains(collation), qPrintable(w));
        QVERIFY(w.contains(QStringLiteral("Türkçe")));
    }
    // Only the empty-collation row goes on to CollationUnreadWarning.
    if (!collation.isEmpty())
        return;
    // A collation the connection could not read is told in words of its own, the driver's text after them.
    const QString unread = CollationUnreadWarning(QStringLiteral("TRUVANEL_01"), QStringLiteral("Invalid column name 'x'"));
    QVERIFY2(unread.startsWith(QStringLiteral("\"TRUVANEL_01\" kataloğunun harf düzeni (collation) okunamadı"))
                 && unread.endsWith(QStringLiteral("\nInvalid column name 'x'")),
             qPrintable(unread));
}

// Each row gives a driver, a password and the PWD text expected for it.
void TestCore::odbcConnectionString_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("pwd");      // the PWD value as the driver is given it; empty: refused
    // FreeTDS ends a braced value at the first '}' before ';' or the end and reads "}}" as two.
    QTest::newRow("freetds ; } = {") << "FreeTDS" << "a;b}c=d{" << "{a;b}c=d{}";
    QTest::newRow("freetds ends in }") << "FreeTDS" << "gizli}" << "{gizli}}";
    QTest::newRow("freetds by file") << "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so" << "x}}y" << "{x}}y}";
    QTest::newRow("freetds }; refused") << "FreeTDS" << "a};b" << "";
    // Other drivers read ODBC's own form.
    QTest::newRow("odbc driver doubles }") << "ODBC Driver 18 for SQL Server" << "a};b" << "{a}};b}";
}

void TestCore::odbcConnectionString()
{
    QFETCH(QString, driver);
    QFETCH(QString, password);
    QFETCH(QString, pwd);
    // OdbcLoginProblem returns an empty string when the password can be passed, and a message
    // otherwise.
    const QString problem = OdbcLoginProblem(driver, QStringLiteral("srv\\SQLExpress"), QStringLiteral("sa"), password);
    QCOMPARE(problem.isEmpty(), !pwd.isEmpty());
    if (pwd.isEmpty()) {
        QVERIFY2(problem.startsWith(QStringLiteral("Database.ini'deki Pass değeri \"};\" içeriyor")), qPrintable(problem));
        // Given on banket-setup's command line: the message names the option, not Database.ini.
        const QString given = OdbcLoginProblem(driver, QStringLiteral("srv\\SQLExpress"), QStringLiteral("sa"), password,
                                               {{QStringLiteral("Pass"), QStringLiteral("--password")}});
        QVERIFY2(given.startsWith(QStringLiteral("--password ile verilen değer \"};\" içeriyor")) && !given.contains(QStringLiteral("Database.ini")),
                 qPrintable(given));
        return;
    }
    const QString odbc = OdbcConnectionString(driver, QStringLiteral("srv\\SQLExpress"), QStringLiteral("TRUVANEL_01"),
                                              QStringLiteral("sa"), password);
    // Every value is braced. The string must also carry TDS_Version 7.4, ClientCharset UTF-8 and
    // the timeout from QueryTimeoutSeconds.
    QVERIFY2(odbc.contains(QStringLiteral(";UID={sa};PWD=") + pwd + QStringLiteral(";TDS_Version=7.4;")), qPrintable(odbc));
    QVERIFY(odbc.startsWith(QStringLiteral("DRIVER={")));
    QVERIFY(odbc.contains(QStringLiteral("SERVER={srv\\SQLExpress};DATABASE={TRUVANEL_01};")));
    QVERIFY(odbc.endsWith(QStringLiteral(";ClientCharset=UTF-8;Timeout=%1;").arg(QueryTimeoutSeconds)));
    // Database.ini keeps the password as typed, whatever it holds.
    QTemporaryDir dir;
    // setExeDir points DatabaseIniPath into the temporary folder. Setting it back to an empty path
    // at the end keeps later slots from using a folder that no longer exists.
    AppPaths::setExeDir(dir.path());
    WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QStringLiteral("Pass"), password);
    // ParseConnectionString gives lower-case keys. The password read back must equal what was
    // written, with its braces, semicolons and equals signs intact, and the catalog argument
    // becomes "initial catalog".
    const auto stored = ParseConnectionString(BuildConnectionString(QStringLiteral("X")));
    QCOMPARE(stored.value(QStringLiteral("password")), password);
    QCOMPARE(stored.value(QStringLiteral("initial catalog")), QStringLiteral("X"));
    AppPaths::setExeDir(QString());
}

// In an empty folder, BuildConnectionString first writes Database.ini with defaults. Server is the
// computer name plus \SQLExpress, Database is TRUVANEL_2020, User is sa, and Pass is the
// "#DEFAULT#" marker. The returned string names the catalog argument, not the Database key, and
// puts the password in braces.
void TestCore::buildConnectionStringFreshFolder()
{
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
    const QString s = BuildConnectionString(QStringLiteral("TRUVANEL"));
    const QString server = GetComputerNameStr() + QStringLiteral("\\SQLExpress");
    QCOMPARE(s, QStringLiteral("Provider=SQLNCLI11.1;Persist security info=false;Initial Catalog=TRUVANEL;Data Source=%1;"
                               "User ID=sa;Password={mirtolak}").arg(server));
    IniFile ini(DatabaseIniPath());
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("Server")), server);
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("Database")), QStringLiteral("TRUVANEL_2020"));
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("User")), QStringLiteral("sa"));
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("Pass")), QStringLiteral("#DEFAULT#"));
    // An empty catalog takes the Database key.
    QVERIFY(BuildConnectionString(QString()).contains(QStringLiteral("Initial Catalog=TRUVANEL_2020;")));
    // The engine keys are completed with their defaults too.
    const EngineSettings e = ReadEngineSettings();
    QCOMPARE(e.engine, QStringLiteral("SQLite"));
    QCOMPARE(IniFile(DatabaseIniPath()).value(QStringLiteral("Database"), QStringLiteral("DataDir")), QStringLiteral("data"));
    AppPaths::setExeDir(QString());
}

// The marker is matched case-sensitively. Lower-case "#default#" is kept literally as the server
// and as the braced password.
void TestCore::buildConnectionStringKeepsLiteralCase()
{
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
    WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QStringLiteral("Server"), QStringLiteral("#default#"));
    WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QStringLiteral("Pass"), QStringLiteral("#default#"));
    const QString s = BuildConnectionString(QStringLiteral("X"));
    QVERIFY(s.contains(QStringLiteral("Data Source=#default#;")));
    QVERIFY(s.endsWith(QStringLiteral("Password={#default#}")));
    // The password behind "#DEFAULT#" is a setting of the site.
    WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QStringLiteral("Pass"), QStringLiteral("#DEFAULT#"));
    WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QStringLiteral("DefaultPass"), QStringLiteral("gizli"));
    QVERIFY(BuildConnectionString(QStringLiteral("X")).endsWith(QStringLiteral("Password={gizli}")));
    AppPaths::setExeDir(QString());
}

// The written file holds a line outside any section, an unclosed bracket, a key without '=', and a
// line of control bytes. Only "[Database]" with "User=ali" is well formed. That user must survive,
// and Server, Database and Pass must be filled with their defaults.
void TestCore::brokenDatabaseIniIsCompleted()
{
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
    QFile f(DatabaseIniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("garbage without a section\n[Database\nServer\n=\x01\x02\n[Database]\nUser=ali\n");
    f.close();
    const QString s = BuildConnectionString(QStringLiteral("TRUVANEL"));
    QVERIFY(s.contains(QStringLiteral("User ID=ali;")));
    QVERIFY(s.contains(QStringLiteral("\\SQLExpress;")));
    IniFile ini(DatabaseIniPath());
    for (const char* key : {"Server", "Database", "User", "Pass"})
        QVERIFY2(!ini.value(QStringLiteral("Database"), QString::fromLatin1(key)).isEmpty(), key);
    AppPaths::setExeDir(QString());
}

void TestCore::missingCatalogIsReported()
{
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
    // Opening a catalog that does not exist must fail with a message naming it. No SQLite file may
    // appear for it, so a failed open leaves no empty database behind.
    DbConnection c(QStringLiteral("missing"));
    c.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY(!c.open());
    QVERIFY(c.errorText().contains(QStringLiteral("TRUVANEL_99")));
    QVERIFY(c.errorText().contains(QStringLiteral("bulunamadı")));
    QVERIFY(!QFile::exists(DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_99"))));
    AppPaths::setExeDir(QString());
}

// IsPasswordHash recognises the stored form, and the plain text never appears inside it.
// Verification is case-sensitive, so ş and Ş differ. Hashing twice gives different strings, and a
// stored value equal to the typed text never verifies.
void TestCore::passwordHash()
{
    const QString h = HashPassword(QStringLiteral("şifre1"));
    QVERIFY(IsPasswordHash(h));
    QVERIFY(!h.contains(QStringLiteral("şifre1")));
    QVERIFY(VerifyPassword(QStringLiteral("şifre1"), h));
    QVERIFY(!VerifyPassword(QStringLiteral("Şifre1"), h));
    QVERIFY(HashPassword(QStringLiteral("şifre1")) != h); // salted
    QVERIFY(!VerifyPassword(QStringLiteral("x"), QStringLiteral("x")));
}

// Each row lists voucher numbers inserted after the unique FISNO index is dropped. When all are
// distinct, the installer makes the index again and warns of nothing. With T_01 twice and T_03
// three times, the index stays absent and one warning lists each repeated number with its count.
void TestCore::installerKeepsVoucherNumbersUnique_data()
{
    QTest::addColumn<QStringList>("numbers");    // the vouchers of a catalog made before the index
    QTest::addColumn<bool>("indexed");
    QTest::addColumn<QStringList>("listed");     // what the warning names
    QTest::newRow("all numbers distinct") << QStringList{"T_01", "T_02", "T_03"} << true << QStringList();
    QTest::newRow("numbers held twice") << QStringList{"T_01", "T_02", "T_01", "T_03", "T_03", "T_03"} << false
                                        << QStringList{"T_01 (2 fiş)", "T_03 (3 fiş)"};
}

void TestCore::installerKeepsVoucherNumbersUnique()
{
    QFETCH(QStringList, numbers);
    QFETCH(bool, indexed);
    QFETCH(QStringList, listed);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The index is counted by name in sqlite_master, so the count is 1 when it exists and 0 when
    // it does not.
    const QString indexCount = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='IX_B_Kasa_FISNO'");
    // A new catalog has the index.
    QCOMPARE(c.scalar(indexCount).toInt(), 1);
    QVERIFY(c.exec(QStringLiteral("DROP INDEX IX_B_Kasa_FISNO")));
    for (const QString& n : numbers)
        QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(FISNO) VALUES('%1')").arg(n)));
    const QString storedNumbers = QStringLiteral("SELECT GROUP_CONCAT(FISNO) FROM (SELECT FISNO FROM B_Kasa ORDER BY ID)");

    // Run twice: the second run finds what the first left and says the same.
    for (int run = 0; run < 2; ++run) {
        QString error;
        QStringList warnings;
        // The index count read through c after each run shows the installer worked on this same
        // catalog.
        QVERIFY2(Installer::install(InstallOptions(), &error, &warnings), qPrintable(error));
        QCOMPARE(c.scalar(indexCount).toInt(), indexed ? 1 : 0);
        // The numbers read back in ID order must equal the inserted list, so no voucher was
        // renumbered or removed.
        QCOMPARE(c.scalar(storedNumbers).toString(), numbers.join(QLatin1Char(',')));
        if (listed.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
            continue;
        }
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].contains(QStringLiteral("hiçbir numara değiştirilmedi")));
        QVERIFY2(warnings[0].endsWith(QStringLiteral("Aynı numaralar: ") + listed.join(QStringLiteral(", "))), qPrintable(warnings[0]));
    }
}

// A demo catalog is edited, then installed over again with a new administrator password.
// Afterwards no table may gain or lose rows, the edited department keeps its name, and the single
// user's password column stays empty. The first count shows the demo holds bookings, and the third
// that RAPOR holds 20 rows.
void TestCore::installerLeavesAnInstallationAsItIs()
{
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QStringList counts = {QStringLiteral("SELECT COUNT(*) FROM B_Rez"), QStringLiteral("SELECT COUNT(*) FROM DEPARTMAN"),
                                QStringLiteral("SELECT COUNT(*) FROM RAPOR"), QStringLiteral("SELECT COUNT(*) FROM B_Kasa")};
    QList<int> before;
    for (const QString& q : counts)
        before << c.scalar(q).toInt();
    QVERIFY(before[0] > 0 && before[2] == 20);
    QVERIFY(c.exec(QStringLiteral("UPDATE DEPARTMAN SET ADI='DEĞİŞTİ' WHERE KODU='BALO'")));
    QString error;
    InstallOptions again;
    again.demo = true;
    again.adminPassword = QStringLiteral("başka");
    QVERIFY2(Installer::install(again, &error), qPrintable(error));
    for (int i = 0; i < counts.size(); ++i)
        QCOMPARE(c.scalar(counts[i]).toInt(), before[i]);
    QCOMPARE(c.scalar(QStringLiteral("SELECT ADI FROM DEPARTMAN WHERE KODU='BALO'")).toString(), QStringLiteral("DEĞİŞTİ"));
    QSqlQuery q(c.qsirket().db());
    // USER is written in brackets because it is an SQL keyword.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MAX(SIFRESI) FROM [USER]")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.value(1).isNull() || q.value(1).toString().isEmpty()); // the administrator is not rewritten
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM YETKI")) && q.next());
    // YETKI holds one row for each form that Installer::rightForms lists.
    QCOMPARE(q.value(0).toInt(), Installer::rightForms().size());
}

void TestCore::installerTakesTodayFromTheClock()
{
    // Clock::setToday fixes today's date. The scope guard sets it back to a null date even when a
    // check returns from the slot early.
    Clock::setToday(QDate(2031, 2, 10));
    const auto restore = qScopeGuard([] { Clock::setToday(QDate()); });
    TestCatalog c(TestCatalog::Options{.demo = true});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QSqlQuery year(c.qsirket().db());
    QVERIFY(year.exec(QStringLiteral("SELECT YILI FROM SIRKET")) && year.next());
    QCOMPARE(year.value(0).toString(), QStringLiteral("2031"));
    // The demo's bookings lie from last month to next month, its rate is today's, its special days this year's and next.
    QCOMPARE(c.scalar(QStringLiteral("SELECT MIN(TARIH) || '/' || MAX(TARIH) FROM B_Rez")).toString(), QStringLiteral("2031-01-06/2031-03-26"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT TARIH FROM B_Doviz")).toString(), QStringLiteral("2031-02-10"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT MIN(substr(BASLAMA,1,4)) || MAX(substr(BASLAMA,1,4)) FROM B_OzelGunler")).toString(),
             QStringLiteral("20312032"));
}

namespace {

// An empty program folder that the installer works in, for the life of a test.
struct InstallFolder {
    // The constructor points the program folder at dir and the schema and report folders at paths
    // fixed at build time. The destructor body runs before dir is destroyed, so the exe folder is
    // cleared while the directory still exists.
    QTemporaryDir dir;
    InstallFolder()
    {
        AppPaths::setExeDir(dir.path());
        Installer::setSchemaDir(QStringLiteral(BANKET_SCHEMA_DIR));
        Installer::setRaporDir(QStringLiteral(BANKET_RAPOR_DIR));
    }
    ~InstallFolder() { AppPaths::setExeDir(QString()); }
};

}

// "ÇİĞDEM DÜĞÜNLER" has 6 letters, a blank and 8 letters, 15 in all. Adding İ makes 16, one past
// the limit. The limit counts characters, not the bytes these letters take.
void TestCore::installerChecksTheCompanyNameWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("installed");
    QTest::newRow("15 Turkish letters") << QStringLiteral("ÇİĞDEM DÜĞÜNLER") << true;
    QTest::newRow("16") << QStringLiteral("ÇİĞDEM DÜĞÜNLERİ") << false;
}

void TestCore::installerChecksTheCompanyNameWidth()
{
    QFETCH(QString, name);
    QFETCH(bool, installed);
    InstallFolder folder;
    InstallOptions o;
    o.companyName = name;
    QString error;
    QCOMPARE(Installer::install(o, &error), installed);
    // The embedded catalog would keep a longer name that SQL Server refuses: both refuse it first.
    if (!installed) {
        // A refused name leaves no SQLite file for TRUVANEL.
        QVERIFY2(error.contains(QStringLiteral("en fazla 15 karakter")) && error.contains(name), qPrintable(error));
        QVERIFY(!QFile::exists(DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL"))));
        return;
    }
    // After a successful install, the central catalog is opened through its connection string and
    // SIRKET.ADI must read back unchanged.
    DbConnection central(QStringLiteral("kurulan-merkez"));
    central.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY2(central.open(), qPrintable(central.errorText()));
    PlainQuery q(central.db());
    QVERIFY(q.exec(QStringLiteral("SELECT ADI FROM SIRKET")) && q.next());
    QCOMPARE(q.value(0).toString(), name);
}

namespace {

// Every file under dir with a hash of its bytes: what "nothing was written" is checked against.
QMap<QString, QByteArray> filesUnder(const QString& dir)
{
    // Keys are paths relative to dir. Values are the SHA-256 hash of the contents, or "<dir>" for
    // a directory or a file that cannot be opened. Comparing two maps catches a file added,
    // removed or changed.
    QMap<QString, QByteArray> r;
    // Hidden is included so dot files count. NoDotAndDotDot keeps the iterator from yielding . and
    // ..
    for (QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        QFile file(f);
        r.insert(QDir(dir).relativeFilePath(f),
                 it.fileInfo().isDir() || !file.open(QIODevice::ReadOnly) ? QByteArray("<dir>")
                                                                           : QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return r;
}

}

// Each row gives a bad code and the part of the message expected. The first offending character is
// named in quotes. A six-character code is reported against the limit of five. An empty code has a
// message of its own.
void TestCore::installerChecksTheCompanyCodeFirst_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("why");
    QTest::newRow("quote") << "A'B" << "içinde \"'\" olamaz";
    QTest::newRow("blank") << "9 9" << "içinde \" \" olamaz";
    QTest::newRow("Turkish letters") << "ÇŞ" << "içinde \"Ç\" olamaz";
    QTest::newRow("path") << "../x" << "içinde \".\" olamaz";
    QTest::newRow("six characters") << "123456" << "\"123456\" 6 karakter, en fazla 5";
    QTest::newRow("empty") << "" << "Şirket kodu boş.";
}

// A code that cannot name a catalog writes nothing: not the company's row, not a catalog, not
// Database.ini; neither through the installer nor through banket-setup.
void TestCore::installerChecksTheCompanyCodeFirst()
{
    QFETCH(QString, code);
    QFETCH(QString, why);
    InstallFolder folder;
    const QTemporaryDir& dir = folder.dir;
    QString error;
    // The first pass runs on an empty folder and the second after a default install, so the
    // refusal is checked both with and without an existing installation.
    for (const bool installed : {false, true}) {
        if (installed)
            QVERIFY2(Installer::install(InstallOptions{}, &error), qPrintable(error));
        const auto before = filesUnder(dir.path());
        InstallOptions o;
        o.companyCode = code;
        QVERIFY(!Installer::install(o, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Şirket kodu")) && error.contains(why)
                     && error.contains(QStringLiteral("yalnız İngilizce harfler (A-Z), rakamlar ve _")),
                 qPrintable(error));
        QCOMPARE(filesUnder(dir.path()), before);

        QProcess setup;
        // MergedChannels lets the standard output and error of banket-setup be read as one text.
        // The same code must make the tool exit with 2, print the reason and leave every file
        // unchanged.
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(QStringLiteral(BANKET_SETUP_EXE), {QStringLiteral("--dir"), dir.path(), QStringLiteral("--company"), code,
                                                      QStringLiteral("--engine"), QStringLiteral("SQLServer")});
        QVERIFY(setup.waitForFinished(60000));
        const QString out = QString::fromUtf8(setup.readAll());
        QCOMPARE(setup.exitCode(), 2);
        QVERIFY2(out.contains(why), qPrintable(out));
        QCOMPARE(filesUnder(dir.path()), before);
    }
}

// A catalog file that is empty or no database is named, not filled with a fresh installation.
void TestCore::installerLeavesADamagedCatalogAlone()
{
    InstallFolder folder;
    const QTemporaryDir& dir = folder.dir;
    QString error;
    // The first install makes the TRUVANEL_01 file. Each pass then overwrites it, first with no
    // bytes and then with bytes that are not a database.
    QVERIFY2(Installer::install(InstallOptions{}, &error), qPrintable(error));
    for (const QByteArray& damaged : {QByteArray(), QByteArray("SQLite? değil")}) {
        const QString file = DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_01"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        const auto before = filesUnder(dir.path());
        // The install must refuse, naming the damaged file by its native path, and leave every
        // file byte for byte as it was.
        QVERIFY(!Installer::install(InstallOptions{}, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Veritabanı dosyası bozuk veya bir veritabanı değil: ") + QDir::toNativeSeparators(file)),
                 qPrintable(error));
        QCOMPARE(filesUnder(dir.path()), before);
    }
}

// A setting banket-setup cannot write into Database.ini stops it with the reason, before any
// catalog is made on the old settings.
void TestCore::setupSaysASettingItCannotWrite()
{
    QTemporaryDir dir;
    // A directory named Database.ini makes every write to that path fail, so banket-setup cannot
    // store its Engine setting.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Database.ini")));
    const auto before = filesUnder(dir.path());
    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(QStringLiteral(BANKET_SETUP_EXE), {QStringLiteral("--dir"), dir.path(), QStringLiteral("--engine"), QStringLiteral("SQLite")});
    QVERIFY(setup.waitForFinished(60000));
    const QString out = QString::fromUtf8(setup.readAll());
    QCOMPARE(setup.exitCode(), 2);
    // The output must name the Engine key and call the path a folder, and must not reach the ready
    // message.
    QVERIFY2(out.contains(QStringLiteral("Ayar yazılamadı (Engine): ")) && out.contains(QStringLiteral("bir klasör"))
                 && !out.contains(QStringLiteral("Kurulum hazır")),
             qPrintable(out));
    QCOMPARE(filesUnder(dir.path()), before);
}

void TestCore::setupRefusalWritesNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // These options name a server, user and password other than those of the installation. Written
    // out, they would change Database.ini, so the byte comparison catches any write.
    const QStringList elsewhere{"--server", "127.0.0.1,1", "--user", "other", "--password", "y"};
    QTest::newRow("name of 23 letters, with another server")
        << (QStringList{"--name", "ÇOK UZUN BİR ŞİRKET ADI"} + elsewhere) << 2 << "Şirket adı en fazla 15 karakter olabilir";
    QTest::newRow("code with a blank, onto SQL Server")
        << (QStringList{"--company", "A B", "--engine", "SQLServer"} + elsewhere) << 2 << "içinde \" \" olamaz";
    QTest::newRow("unknown engine") << (QStringList{"--engine", "Oracle"} + elsewhere) << 2 << "Bilinmeyen veritabanı motoru: Oracle";
    QTest::newRow("password FreeTDS cannot read")
        << QStringList{"--engine", "SQLServer", "--server", "127.0.0.1,1", "--password", "a};b"} << 2 << "--password ile verilen değer";
    // Found on the catalogs, after the settings were written: they are put back.
    QTest::newRow("company there in other letters")
        << (QStringList{"--company", "AB"} + elsewhere) << 1 << "\"ab\" kodlu şirket zaten var (";
    QTest::newRow("catalog file there in other letters")
        << QStringList{"--company", "XY"} << 1 << "\"xy\" kodlu şirket zaten var (";
    QTest::newRow("server that cannot be reached")
        << (QStringList{"--engine", "SQLServer"} + elsewhere) << 1 << "Kurulum başarısız: ";
}

// A run of banket-setup that stops leaves Database.ini and every catalog as they were, byte for byte:
// the workstation keeps its connection.
void TestCore::setupRefusalWritesNothing()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    InstallFolder folder;
    const QTemporaryDir& dir = folder.dir;
    QString error;
    InstallOptions ab;
    ab.companyCode = QStringLiteral("ab");
    // Two companies are installed, the default one and "ab", so the "AB" row has a company to
    // collide with.
    QVERIFY2(Installer::install(InstallOptions{}, &error) && Installer::install(ab, &error), qPrintable(error));
    // A company catalog left without its company's row.
    QVERIFY(QFile::copy(DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_ab")), DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_xy"))));
    const auto before = filesUnder(dir.path());
    const QString ini = dir.filePath(QStringLiteral("Database.ini"));
    // The owner's read and write rights are set before the run, so the last compare can tell that
    // the rights were kept as well as the bytes.
    QVERIFY(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions rights = QFile::permissions(ini);
    QProcess setup;
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(QStringLiteral(BANKET_SETUP_EXE), QStringList{QStringLiteral("--dir"), dir.path()} + options);
    QVERIFY(setup.waitForFinished(60000));
    const QString out = QString::fromUtf8(setup.readAll());
    QCOMPARE(setup.exitCode(), exitCode);
    QVERIFY2(out.contains(said) && !out.contains(QStringLiteral("Kurulum hazır")), qPrintable(out));
    QCOMPARE(filesUnder(dir.path()), before);
    QCOMPARE(QFile::permissions(ini), rights);
}

// ---------------------------------------------------------------- data module

void TestCore::hasRight()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The administrator of a new catalog has every right asked for here. Each entry given to
    // addUser is "Form:RIGHTS", and nothing after the colon gives the form a row with no right
    // set.
    QVERIFY(c.dm().HasRight(QStringLiteral("Rez"), QStringLiteral("LISTE")));
    QVERIFY(c.dm().HasRight(QStringLiteral("Rapor"), QStringLiteral("COGALT")));
    QVERIFY(c.addUser(QStringLiteral("7"), QStringLiteral("AYŞE"), QString(), true,
                      {QStringLiteral("Rez:LISTE,EKLE"), QStringLiteral("Kasa:")}));
    c.loginAs(QStringLiteral("7"), QStringLiteral("AYŞE"), true);
    QVERIFY(c.dm().HasRight(QStringLiteral("Rez"), QStringLiteral("LISTE")));
    QVERIFY(c.dm().HasRight(QStringLiteral("Rez"), QStringLiteral("EKLE")));
    QVERIFY(!c.dm().HasRight(QStringLiteral("Rez"), QStringLiteral("SIL")));    // NULL column
    QVERIFY(!c.dm().HasRight(QStringLiteral("Kasa"), QStringLiteral("LISTE"))); // row without rights
    QVERIFY(!c.dm().HasRight(QStringLiteral("Tanim"), QStringLiteral("LISTE"))); // no row; SYSADMIN gives nothing
    // Rights are read once and kept.
    QSqlQuery q(c.qsirket().db());
    // Changing YETKI directly after the user has logged in must not change the answer HasRight
    // gives.
    QVERIFY(q.exec(QStringLiteral("UPDATE YETKI SET SIL=1 WHERE KODU='7'")));
    QVERIFY(!c.dm().HasRight(QStringLiteral("Rez"), QStringLiteral("SIL")));
}

void TestCore::readSetting()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM AYAR WHERE Ayar='SilNote'");
    QCOMPARE(c.scalar(count).toInt(), 0);
    // The first read finds no row, so it inserts the default under the given module and returns
    // it.
    QCOMPARE(c.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("SilNote"), QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(c.scalar(count).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT Modul FROM AYAR WHERE Ayar='SilNote'")).toString(), QStringLiteral("VEVOVE"));
    // The stored value wins over a changed default; the row is inserted once.
    QCOMPARE(c.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("SilNote"), QStringLiteral("0")), QStringLiteral("1"));
    QCOMPARE(c.scalar(count).toInt(), 1);
    // A stored empty value stays empty.
    QVERIFY(c.exec(QStringLiteral("UPDATE AYAR SET Deger='' WHERE Ayar='SilNote'")));
    // A stored empty value is returned as empty; the default is not put back.
    QCOMPARE(c.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("SilNote"), QStringLiteral("1")), QString());
    // The trailing blank of a key is part of it.
    c.dm().ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("Yıl Yontrol Et "), QStringLiteral("0"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR WHERE Ayar='Yıl Yontrol Et '")).toInt(), 1);
}

void TestCore::bookingDatasetCarriesHallName()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The booking refers to the hall S1 by code, and the QRez dataset must bring that hall's name
    // as the DeptAdi column.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('S1','Kristal Salon','1')")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(FISNO,DEPARTMAN) VALUES('0000001','S1')")));
    SqlDataset* d = c.dm().QRez;
    QVERIFY2(d->open(), qPrintable(d->lastError()));
    QCOMPARE(d->rowCount(), 1);
    QCOMPARE(d->value(0, QStringLiteral("DeptAdi")).toString(), QStringLiteral("Kristal Salon"));
    d->close();
}

void TestCore::readAppIniSetting()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The first read writes the default into banket.Ini under the section and key. After the file
    // is changed to 0, the file's value wins over the default.
    QCOMPARE(c.dm().ReadAppIniSetting(QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın"), QStringLiteral("1")),
             QStringLiteral("1"));
    QCOMPARE(IniFile(c.path(QStringLiteral("banket.Ini"))).value(QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın")),
             QStringLiteral("1"));
    WriteIniValue(c.path(QStringLiteral("banket.Ini")), QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın"), QStringLiteral("0"));
    QCOMPARE(c.dm().ReadAppIniSetting(QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın"), QStringLiteral("1")),
             QStringLiteral("0"));
    // Empty section and key are read as "XXX".
    c.dm().ReadIniSetting(QStringLiteral("banket"), QString(), QString(), QStringLiteral("d"));
    QCOMPARE(IniFile(c.path(QStringLiteral("banket.Ini"))).value(QStringLiteral("XXX"), QStringLiteral("XXX")), QStringLiteral("d"));
}

void TestCore::runSql()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Text starting with "select" leaves its result in the module's q, positioned on the first
    // row. An empty AYAR counts 0.
    QVERIFY(c.dm().RunSql(QStringLiteral("select count(*) from AYAR")));
    QVERIFY(c.dm().q.isValid());
    QCOMPARE(c.dm().q.value(0).toInt(), 0);
    // A SELECT text that begins with a blank is executed, so no result can be read.
    QVERIFY(c.dm().RunSql(QStringLiteral(" select count(*) from AYAR")));
    QVERIFY(!c.dm().q.isValid());
    // A failing statement shows the database error.
    ScriptedPrompter p;
    p.expectMessage();
    QVERIFY(!c.dm().RunSql(QStringLiteral("UPDATE YOK SET A=1")));
    VERIFY_PROMPTER(p);
}

void TestCore::transactionStep()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // TransactionStep takes 0 to begin, 1 to commit and 2 to roll back. A commit or rollback with
    // nothing open does nothing, and a second begin is ignored.
    TDMSTOK& dm = c.dm();
    dm.TransactionStep(1); // nothing open: nothing happens
    dm.TransactionStep(0);
    QVERIFY(c.Conn().inTransaction());
    QVERIFY(c.exec(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('A','VEVOVE','k1','1')")));
    dm.TransactionStep(0); // no nesting: ignored
    QVERIFY(c.exec(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('A','VEVOVE','k2','1')")));
    dm.TransactionStep(2); // one rollback undoes both
    QVERIFY(!c.Conn().inTransaction());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR")).toInt(), 0);
    dm.TransactionStep(0);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('A','VEVOVE','k3','1')")));
    dm.TransactionStep(1);
    dm.TransactionStep(2); // nothing open any more
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR")).toInt(), 1);
    // A step code other than these leaves no transaction open.
    dm.TransactionStep(7);
    QVERIFY(!c.Conn().inTransaction());
}

void TestCore::runInTransactionRollsBack()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    TDMSTOK& dm = c.dm();
    // The log row is written, then the INSERT into a missing table fails. The whole lambda returns
    // false, so the log row must be rolled back too.
    const bool ok = dm.RunInTransaction([&] {
        return dm.WriteLog(QStringLiteral("1"), QStringLiteral("DUZENLE"), QStringLiteral("B_Rez"), dm.UserLabel, QStringLiteral("x"))
            && dm.TryRunSql(QStringLiteral("INSERT INTO YOK VALUES(1)"));
    });
    QVERIFY(!ok);
    QVERIFY(!c.Conn().inTransaction());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 0);
    // A transaction opened before is rolled back too: nothing of a failed save stays.
    dm.TransactionStep(0);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('A','VEVOVE','k','1')")));
    QVERIFY(!dm.RunInTransaction([&] { return dm.TryRunSql(QStringLiteral("DELETE FROM YOK")); }));
    QVERIFY(!c.Conn().inTransaction());
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR")).toInt(), 0);
    // A lambda that succeeds is committed, so exactly one log row stays.
    QVERIFY(dm.RunInTransaction([&] {
        return dm.WriteLog(QStringLiteral("1"), QStringLiteral("SIL"), QStringLiteral("B_Rez"), dm.UserLabel, QStringLiteral("y"));
    }));
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), 1);
}

void TestCore::writeLogCutsUserLabel()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The label is cut to 20 characters for the KULLANICI column. "12345:" is 6 characters, and
    // the cut falls on the blank after "BİR", the 20th.
    c.dm().UserLabel = QStringLiteral("12345: ÇOK UZUN BİR KULLANICI ADI:");
    QVERIFY(c.dm().WriteLog(QStringLiteral("42"), QStringLiteral("SIL"), QStringLiteral("B_Rez"), c.dm().UserLabel, QStringLiteral("metin")));
    QSqlQuery q(c.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT TARIH,SAAT,KULLANICI,ISLEM,TABLO,KAYITNO,DEGISIKLIK FROM LOG")) && q.next());
    // The date is compared as ISO text, since the SQLite catalog stores dates as text.
    QCOMPARE(q.value(0).toString(), QDate::currentDate().toString(Qt::ISODate)); // stored as the catalog keeps dates
    QVERIFY(!q.value(1).toString().isEmpty());
    QCOMPARE(q.value(2).toString(), QStringLiteral("12345: ÇOK UZUN BİR "));
    QCOMPARE(q.value(2).toString().size(), 20);
    QCOMPARE(q.value(3).toString(), QStringLiteral("SIL"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("B_Rez"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("42"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("metin"));
    QCOMPARE(c.dm().UserLabelForColumn(), QStringLiteral("12345: ÇOK UZUN BİR "));
}

void TestCore::recalcAccountBalances()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // C1's TL balance is the incoming 300 minus its bookings of 1000 and 500, so -1200. C2's 999
    // booking is not counted.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN) VALUES('C1','MÜŞTERİ')")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(FISNO,MKODU,TOPLAM,DURUM) VALUES('1','C1',1000,'R'),('2','C1',500,'R'),('3','C2',999,'R')")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(GC,KODU,C_T_TL,C_T_USD,C_T_EURO) VALUES('T','C1',300,0,0)")));
    QCOMPARE(c.dm().RecalcAccountBalances(QStringLiteral("C1")), -1200.0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'")).toDouble(), -1200.0);
    // Opening balances and payments, per currency; bookings count in lira only.
    QVERIFY(c.exec(QStringLiteral("UPDATE B_CariKart SET D_TAHSIL_TL=100,D_ODEME_TL=50,D_TAHSIL_USD=10,D_ODEME_EURO=5 WHERE KODU='C1'")));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(GC,KODU,C_T_TL,C_T_USD,C_T_EURO) VALUES('O','C1',20,1,2)")));
    QCOMPARE(c.dm().RecalcAccountBalances(QStringLiteral("C1")), (300.0 + 100) - (20 + 50 + 1500));
    QCOMPARE(c.dm().BalanceUSD, 10.0 - 1);
    QCOMPARE(c.dm().BalanceEURO, -(2.0 + 5));
    QCOMPARE(c.scalar(QStringLiteral("SELECT BAKIYE_EURO FROM B_CariKart WHERE KODU='C1'")).toDouble(), -7.0);
    // A quote in the code does not break the statements; a customer without rows has 0.
    QCOMPARE(c.dm().RecalcAccountBalances(QStringLiteral("O'NEIL")), 0.0);
}

// A code holding a NUL (written by another program) is the code it is, not one without the NUL;
// sums past the amount columns are refused in Turkish and nothing is written.
void TestCore::balancesOfOddCodesAndHugeSums()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The code is bound as a parameter, so the NUL reaches the row intact. Its 300 must land on
    // that code alone, while ABC stays at 0.
    const QString odd = QStringLiteral("AB") + QChar(0) + QStringLiteral("C");
    QSqlQuery ins(c.Conn().db());
    QVERIFY(ins.prepare(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN) VALUES(:k,'NUL'),('ABC','ÜÇ HARF')")));
    ins.bindValue(QStringLiteral(":k"), odd);
    QVERIFY(ins.exec());
    QVERIFY(ins.prepare(QStringLiteral("INSERT INTO B_Kasa(GC,KODU,C_T_TL,C_T_USD,C_T_EURO) VALUES('T',:k,300,0,0)")));
    ins.bindValue(QStringLiteral(":k"), odd);
    QVERIFY(ins.exec());
    bool ok = false;
    QCOMPARE(c.dm().RecalcAccountBalances(odd, &ok), 300.0);
    QVERIFY(ok);
    QVERIFY(ins.prepare(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU=:k")));
    ins.bindValue(QStringLiteral(":k"), odd);
    QVERIFY(ins.exec() && ins.next());
    QCOMPARE(ins.value(0).toDouble(), 300.0);
    // finish() releases the prepared query before c.scalar reads the same table.
    ins.finish();
    QCOMPARE(c.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='ABC'")).toDouble(), 0.0);

    // Two vouchers of 1e308 (another program's) sum to no number: the balance stays as it was.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(GC,KODU,C_T_TL,C_T_USD,C_T_EURO) VALUES('T','ABC',1e308,0,0),('T','ABC',1e308,0,0)")));
    ScriptedPrompter p;
    // Two amounts of 1e308 add up to infinity. The call returns the BalanceTL it already held and
    // sets ok false. It keeps BalanceTooLargeMessage as lastError, writes nothing and leaves no
    // transaction open.
    QCOMPARE(c.dm().RecalcAccountBalances(QStringLiteral("ABC"), &ok), c.dm().BalanceTL);
    QVERIFY(!ok);
    QCOMPARE(c.dm().lastError(), BalanceTooLargeMessage(QStringLiteral("ABC")));
    QCOMPARE(c.scalar(QStringLiteral("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='ABC'")).toDouble(), 0.0);
    QVERIFY(!c.Conn().inTransaction());
    // Shown as it stands, in Turkish, when the caller does not ask.
    p.expectMessage(QStringLiteral("\"ABC\" kodlu carinin bakiyesi hesaplanamadı"));
    c.dm().RecalcAccountBalances(QStringLiteral("ABC"));
    VERIFY_PROMPTER(p);
    // A balance of fifteen digits fits no column either.
    QVERIFY(c.exec(QStringLiteral("UPDATE B_Kasa SET C_T_TL=6e13 WHERE KODU='ABC'")));
    c.dm().RecalcAccountBalances(QStringLiteral("ABC"), &ok);
    QVERIFY(!ok);
    QVERIFY(c.exec(QStringLiteral("UPDATE B_Kasa SET C_T_TL=4e13 WHERE KODU='ABC'")));
    QCOMPARE(c.dm().RecalcAccountBalances(QStringLiteral("ABC"), &ok), 8e13);
    QVERIFY(ok);
}

void TestCore::changeDescription()
{
    // Each entry holds a field, its old value and its new value. Fields whose values are equal are
    // left out, and the rest are joined as "FIELD: old --> new/ ". If nothing changed, the result
    // is empty.
    QCOMPARE(ChangeDescription({{QStringLiteral("ADI"), QStringLiteral("A"), QStringLiteral("B")},
                                {QStringLiteral("TEL"), QStringLiteral("1"), QStringLiteral("1")},
                                {QStringLiteral("KISI"), QStringLiteral("10"), QStringLiteral("12")}}),
             QStringLiteral("ADI: A --> B/ KISI: 10 --> 12/ "));
    QCOMPARE(ChangeDescription({{QStringLiteral("ADI"), QStringLiteral("A"), QStringLiteral("A")}}), QString());
}

void TestCore::confirmAndChoice()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    // The scripted answers are used in order. Answer 1 makes the first Confirm true and 2 makes
    // the second false. AskChoice turns 0 into 0 and passes 3 back as it is. The warning text must
    // be "Dikkat".
    p.expectChoice(1, QStringLiteral("Sil?")).expectChoice(2).expectChoice(0).expectChoice(3).expectWarning(QStringLiteral("Dikkat"));
    QVERIFY(c.dm().Confirm(QStringLiteral("Sil?")));
    QVERIFY(!c.dm().Confirm(QStringLiteral("Sil?")));
    QCOMPARE(c.dm().AskChoice(QStringLiteral("?"), QStringLiteral("A"), QStringLiteral("B"), true), 0); // closed otherwise
    QCOMPARE(c.dm().AskChoice(QStringLiteral("?"), QStringLiteral("A"), QStringLiteral("B"), true), 3);
    c.dm().ShowWarning(QStringLiteral("Dikkat"));
    VERIFY_PROMPTER(p);
}

namespace {
class TwoRows : public ExportTable {
public:
    int columnCount() const override { return 3; }
    QString caption(int c) const override { return QStringList{QStringLiteral("Adı"), QStringLiteral("Tutar"), QStringLiteral("Tarih")}[c]; }
    Kind kind(int c) const override { return c == 1 ? Kind::Money : c == 2 ? Kind::Date : Kind::Text; }
    int rowCount() const override { return 2; }
    QVariant value(int r, int c) const override
    {
        if (c == 0)
            return r ? QStringLiteral("İKİNCİ") : QStringLiteral("BİRİNCİ");
        if (c == 1)
            return 1234.5 * (r + 1);
        return QStringLiteral("2025-03-05");
    }
};
}

void TestCore::exportGridToXls()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    Clock::setToday(QDate(2026, 3, 5));
    auto today = qScopeGuard([] { Clock::setToday(QDate()); });
    // The file offered is named after the list and the day; the user is told where it went.
    p.expectSaveFile(c.path(QStringLiteral("liste")))
        .expectMessage(QDir::toNativeSeparators(c.path(QStringLiteral("liste.xlsx"))))
        .expectSaveFile(QString());
    QVERIFY(c.dm().ExportGridToXls(TwoRows(), QStringLiteral("Kasa Listesi")));
    QVERIFY(!c.dm().ExportGridToXls(TwoRows())); // cancelled: nothing said
    VERIFY_PROMPTER(p);
    // seen() records the dialogs. The first carries the filter text and a name built from the
    // caption and the clock's day. With no caption, the name begins with "Liste".
    QCOMPARE(p.seen().first().text, QStringLiteral("XLSX Dosyasi (*.xlsx)"));
    QCOMPARE(QFileInfo(p.seen().first().suggested).fileName(), QStringLiteral("Kasa Listesi 05.03.2026.xlsx"));
    QCOMPARE(QFileInfo(p.seen().last().suggested).fileName(), QStringLiteral("Liste 05.03.2026.xlsx"));
    QFile f(c.path(QStringLiteral("liste.xlsx")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A valid file starts with the zip signature "PK".
    QCOMPARE(f.read(2), QByteArray("PK")); // an Office Open XML (zip) workbook
}

namespace {
// Rows the way the database gives them: dates as stored text, date-times with minutes, a QDate.
class ManyRows : public ExportTable {
public:
    // ManyRows varies its values by row. The name holds an ampersand, the amount is r*1.5, and the
    // date alternates between a QDate on odd rows and ISO text on even rows. The date-time is
    // text, and the number is null on row 1 alone.
    explicit ManyRows(int rows) : m_rows(rows) {}
    int columnCount() const override { return 5; }
    QString caption(int c) const override { return QStringList{"Adı", "Tutar", "Tarih", "Saat", "Kişi"}[c]; }
    Kind kind(int c) const override
    {
        static const Kind k[] = {Kind::Text, Kind::Money, Kind::Date, Kind::DateTime, Kind::Number};
        return k[c];
    }
    int rowCount() const override { return m_rows; }
    QVariant value(int r, int c) const override
    {
        switch (c) {
        case 0: return QStringLiteral("Ayşe & İpek %1").arg(r);
        case 1: return r * 1.5;
        case 2: return r % 2 ? QVariant(QDate(2025, 3, 5)) : QVariant(QStringLiteral("2025-03-05"));
        case 3: return QStringLiteral("2025-03-05 18:30:00");
        default: return r == 1 ? QVariant() : QVariant(r);
        }
    }

private:
    int m_rows;
};
}

// Each row gives a caption and the file name expected from it. Slash, colon, quotes, question mark
// and asterisk are dropped and blanks collapsed. Trailing dots are removed, and an empty caption
// becomes "Liste". The day from the clock follows as dd.MM.yyyy.
void TestCore::exportFileName_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("list") << "Masa rezervasyon listesi" << "Masa rezervasyon listesi 05.03.2026.pdf";
    QTest::newRow("unfit characters") << "Rezervasyon/İptal: \"Liste\"?*" << "Rezervasyon İptal Liste 05.03.2026.pdf";
    QTest::newRow("trailing dots") << "Rez. Listesi..." << "Rez. Listesi 05.03.2026.pdf";
    QTest::newRow("no caption") << "" << "Liste 05.03.2026.pdf";
}

void TestCore::exportFileName()
{
    // Offered in the documents folder, or the home folder where there is none.
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME are pointed inside the temporary home, so the documents folder is
    // looked up there. The guard puts both back, unsetting XDG_CONFIG_HOME if it was unset, and
    // clears the clock.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        Clock::setToday(QDate());
    });
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    Clock::setToday(QDate(2026, 3, 5));
    // With no Documents folder the name is offered in the home folder itself. Once mkpath makes
    // Documents, it is offered there.
    QCOMPARE(SuggestedExportPath(caption, QStringLiteral("pdf")), QDir(home.path()).filePath(name));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    QCOMPARE(SuggestedExportPath(caption, QStringLiteral("pdf")), QDir(home.filePath(QStringLiteral("Documents"))).filePath(name));
}

void TestCore::xlsxReadsBackTyped()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QString file = c.path(QStringLiteral("typed.xlsx"));
    QString error;
    // The 4000 rows go below a header, so sheet row r+2 holds data row r. A1 is the caption and A2
    // is row 0.
    QVERIFY2(WriteXlsx(file, ManyRows(4000), &error), qPrintable(error));
    const QMap<QString, XlsxCell> cells = XlsxCells(file);
    const QStringList formats = XlsxFormatCodes(file);
    QCOMPARE(cells.value("A1").text, QStringLiteral("Adı"));
    QCOMPARE(cells.value("A2").text, QStringLiteral("Ayşe & İpek 0"));
    // Numbers as numbers; a date is its day number under a date format, from text and QDate alike.
    QVERIFY(cells.value("B3").number);
    QCOMPARE(cells.value("B3").text, QStringLiteral("1.5"));
    QCOMPARE(formats.value(cells.value("B3").style), QStringLiteral("#,##0.00"));
    // C2 (text), C3 (a QDate) and C4001 (a QDate) all hold 5 March 2025 as day 45721. That is the
    // 45658 of 1 January 2025 plus 31, plus 28, plus 4 days.
    for (const char* ref : {"C2", "C3", "C4001"}) {
        QVERIFY2(cells.value(ref).number, ref);
        QCOMPARE(cells.value(ref).text, QStringLiteral("45721"));
        QCOMPARE(formats.value(cells.value(ref).style), QStringLiteral("dd.mm.yyyy"));
    }
    // 18:30 adds 18.5/24 of a day to the date's serial.
    QCOMPARE(cells.value("D2").text.toDouble(), 45721 + 18.5 / 24);
    QCOMPARE(formats.value(cells.value("D2").style), QStringLiteral("dd.mm.yyyy hh:mm"));
    QVERIFY(!cells.contains("E3")); // a null stays an empty cell
    QCOMPARE(cells.value("E4001").text, QStringLiteral("3999"));
    QVERIFY(!cells.contains("A4002"));
    // Rows are handed to the writer in batches: none lost, doubled or shifted where they meet.
    QCOMPARE(cells.size(), 4001 * 5 - 1);
    for (int r : {255, 256, 257, 511, 512, 3998})
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(r + 2)).text, QStringLiteral("Ayşe & İpek %1").arg(r));

    // A stored text that is no date stays text; a value before March 1900 has no Excel day.
    double serial = 0;
    // "05.13.2025" has month 13 and stays text. 1 February 1900 is refused. "5.3.2025" is read as
    // day.month without leading zeros and gives 45721.
    QVERIFY(!ExcelDateSerial(QStringLiteral("05.13.2025"), &serial));
    QVERIFY(!ExcelDateSerial(QDate(1900, 2, 1), &serial));
    QVERIFY(ExcelDateSerial(QStringLiteral("5.3.2025"), &serial));
    QCOMPARE(serial, 45721.0);
}

void TestCore::xlsxCancelLeavesNoFile()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QString file = c.path(QStringLiteral("uzun.xlsx"));
    ScriptedPrompter p;
    // The row count is kProgressThreshold plus 2000, so a progress window opens in "satır" units.
    // cancelProgressAt(2) cancels at the second step. After that, neither the target file nor any
    // other file with "uzun" in its name may remain.
    p.expectSaveFile(file).cancelProgressAt(2);
    QVERIFY(!c.dm().ExportGridToXls(ManyRows(kProgressThreshold + 2000)));
    VERIFY_PROMPTER(p); // cancelled without a warning
    QCOMPARE(p.progressUnits(), QStringList{QStringLiteral("satır")});
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(c.path(QString())).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("uzun")), QStringList());
    // A short export asks for no progress window.
    p.expectSaveFile(file).expectMessage(file);
    QVERIFY(c.dm().ExportGridToXls(ManyRows(10)));
    QCOMPARE(p.progressUnits().size(), 1);
    QVERIFY(QFile::exists(file));
}

namespace {
// A table as long as the row count says; its values are never read.
class LongTable : public ManyRows {
public:
    // The base is built with zero rows and only rowCount is replaced, so refusing must rest on the
    // count alone.
    explicit LongTable(int rows) : ManyRows(0), m_rows(rows) {}
    int rowCount() const override { return m_rows; }

private:
    int m_rows;
};
}

void TestCore::xlsxRefusesMoreRowsThanASheetHolds()
{
    // A sheet holds 1,048,576 rows with the header: a longer list is refused, not cut short.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QString file = c.path(QStringLiteral("cok.xlsx"));
    QString error;
    // A sheet holds 1,048,576 rows and one of them is the header. So 1,048,576 data rows are one
    // too many, and the message names both the largest allowed count and the count given, with
    // Turkish thousands dots. No file and no partial file may be left.
    QVERIFY(!WriteXlsx(file, LongTable(1048576), &error));
    QVERIFY2(error.contains(QStringLiteral("1.048.575")) && error.contains(QStringLiteral("1.048.576")), qPrintable(error));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(c.path(QString())).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("cok")), QStringList());
}

// QTEST_MAIN creates the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCore)
#include "test_core.moc"
