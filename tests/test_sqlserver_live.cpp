// The main road of the program on a freshly installed catalog, a day at the hall: install, log in
// (rights, the warning list's question), a booking with a long Turkish note saved, read back and
// edited, its deposit voucher and balance, a table reservation, the reservation list with a filter
// and its pages, a print and an Excel export of several pages of rows, the grouped view, a move to
// the cancellations and back, a user report, a deletion.
// When BANKET_TEST_SQLSERVER names a Database.ini of a SQL Server (Engine=SQLServer, Server, User, Pass,
// OdbcDriver) it runs there; otherwise on an embedded SQLite installation in a temporary folder. Either
// way it installs as banket-setup does, twice: the catalogs TRUVANEL and TRUVANEL_99 (company "99", with
// demo data), then works in TRUVANEL_99. The checks that only a SQL Server can answer are skipped on SQLite.
#include "common/OpenStatementWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/XlsxReader.h"
#include "accounts/RegisterWindows.h"
#include "accounts/forms/KasaIsl.h"
#include "core/ReportRows.h"
#include "core/UserReports.h"
#include "core/db/PlainQuery.h"
#include "core/forms/Raporlar.h"
#include "core/forms/RegisterCoreWindows.h"
#include "core/ui/GroupedRowsModel.h"
#include "reservations/forms/MasaRezIsl.h"
#include "reservations/forms/MasaRezLis.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/CIKTI.h"
#include "core/forms/ZorvDBLogin.h"
#include "core/report/TfrPreview.h"
#include <QAction>
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/forms/MainForm.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/IPTAL_LIS.h"
#include "reservations/forms/RezerIsl.h"
#include "reservations/forms/RezerLis.h"
#include "reservations/Clash.h"
#include "definitions/Halls.h"
#include "definitions/SpecialDays.h"
#include "core/db/CatalogCollation.h"
#include "core/db/CatalogSchema.h"
#include "core/db/BoundQuery.h"
#include "core/db/DbErrorText.h"
#include "setup/Installer.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <netinet/in.h>
#include <sys/socket.h>

class TestSqlServerLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void installationIsComplete();
    void collationIsTurkish();
    void schemaScriptRunsTwice();
    void badCompanyCodeWritesNothing_data();
    void badCompanyCodeWritesNothing();
    void companyCodeInOtherLettersIsThere();
    void catalogColumnsAreChecked();
    void turkishTextRoundTrip();
    void everyLetterRoundTrip();
    void keysReadBackOfTheirOwnRows();
    void mainRoad();
    // Cases for the stand-in's test switches (TDS_STANDIN_*, which .ci/sqlserver-standin sets for
    // the stand-in and for this run): skipped elsewhere.
    void collationIsRead();
    void lockWaitsEndOnce();
    void deadlockVictimRunsOnceMore();
    void slowReportStopsOnVazgec();
    void withReportFilteredSortedGrouped();
    // Reports and a lost server on the plain stand-in (BANKET_STANDIN_RUN names its folder).
    void escapesReachTheServerAsWritten();
    void benignReportsRun();
    // Last: the server goes down under every connection of the run.
    void lostServerComesBack();

private:
    // The rows the day works on: an overdue option, and enough bookings for several pages.
    void prepareTheDay(const QStringList& halls);
    bool onSqlServer() const { return m_sqlServer; }
    QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantMap& binds = {});
    // A new connection to the company catalog of the installation.
    std::unique_ptr<DbConnection> openCompany(const QString& name);

    QTemporaryDir m_dir;
    QString m_oldCwd;
    bool m_sqlServer = false;
    std::unique_ptr<DbConnection> m_central;
};

namespace {
// The sockets of this process connected to the SQL Server of Database.ini (none on SQLite): the
// ones a login adds are its connection's.
QSet<int> serverSockets()
{
    const QString server = ParseConnectionString(BuildConnectionString(QStringLiteral("X"))).value(QStringLiteral("data source"));
    const quint16 port = server.section(QLatin1Char(','), 1).toUShort();
    QSet<int> r;
    if (port == 0)
        return r;
    for (const QString& e : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const int fd = e.toInt();
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 && peer.sin_family == AF_INET && ntohs(peer.sin_port) == port)
            r.insert(fd);
    }
    return r;
}
}

QVariant TestSqlServerLive::scalar(QSqlDatabase db, const QString& sql, const QVariantMap& binds)
{
    PlainQuery q(db);
    if (!q.prepare(sql))
        return {};
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

void TestSqlServerLive::initTestCase()
{
    RegisterCoreWindows();
    RegisterReservationWindows();
    RegisterAccountWindows();
    QVERIFY(m_dir.isValid());
    const QString target = QDir(m_dir.path()).filePath(QStringLiteral("Database.ini"));
    const QString ini = qEnvironmentVariable("BANKET_TEST_SQLSERVER");
    if (!ini.isEmpty()) {
        QVERIFY2(QFile::copy(ini, target), qPrintable(ini));
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nEngine=SQLite\n");
    }
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    AppPaths::setExeDir(m_dir.path());
    AppPaths::setExeBaseName(QStringLiteral("banket"));
    const QString engine = ReadEngineSettings().engine.toLower();
    m_sqlServer = engine == QStringLiteral("sqlserver");
    if (!ini.isEmpty())
        QVERIFY2(m_sqlServer, qPrintable(QStringLiteral("%1 names no SQL Server (Engine=%2)").arg(ini, engine)));
    QCOMPARE(engine, m_sqlServer ? QStringLiteral("sqlserver") : QStringLiteral("sqlite"));
    qInfo("Main road runs on %s", m_sqlServer ? "SQL Server (BANKET_TEST_SQLSERVER)"
                                              : "embedded SQLite (BANKET_TEST_SQLSERVER is unset)");

    Installer::setSchemaDir(QStringLiteral(BANKET_SCHEMA_DIR));
    Installer::setRaporDir(QStringLiteral(BANKET_RAPOR_DIR));
    InstallOptions o;
    o.companyCode = QStringLiteral("99");
    o.demo = true;
    QString error;
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::install(o, &error), qPrintable(QStringLiteral("run %1: %2").arg(run + 1).arg(error)));
    // The list's print reads its definitions from the program's report folder.
    QVERIFY(QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("rapor"))));
    for (const QString& f : QDir(QStringLiteral(BANKET_RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}))
        QFile::copy(QStringLiteral(BANKET_RAPOR_DIR "/") + f, QDir(m_dir.path()).filePath(QStringLiteral("rapor/") + f));

    m_central = std::make_unique<DbConnection>(QStringLiteral("canli-merkez"));
    m_central->setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY2(m_central->open(), qPrintable(m_central->errorText()));
    setCurrentDialect(m_central->dialect());
}

void TestSqlServerLive::cleanupTestCase()
{
    m_central.reset();
    setCurrentDialect(Dialect::sqlite());
    AppPaths::setExeDir(QString());
    if (!m_oldCwd.isEmpty())
        QDir::setCurrent(m_oldCwd);
}

void TestSqlServerLive::installationIsComplete()
{
    QSqlDatabase central = m_central->db();
    QCOMPARE(scalar(central, QStringLiteral("SELECT COUNT(*) FROM SIRKET WHERE KODU=:K"), {{":K", "99"}}).toInt(), 1);
    QCOMPARE(scalar(central, QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU=1 AND SYSADMIN=1")).toInt(), 1);
    QCOMPARE(scalar(central, QStringLiteral("SELECT COUNT(*) FROM YETKI WHERE KODU=:K AND LISTE=1 AND RAPOR=1"),
                    {{":K", "1"}})
                 .toInt(),
             int(Installer::rightForms().size()));
    DbConnection company(QStringLiteral("canli-sirket-kurulum"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    QVERIFY(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM RAPOR")).toInt() > 0);
    QVERIFY(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt() > 0);
    if (onSqlServer())
        QCOMPARE(scalar(company.db(), Installer::uniqueVoucherIndexSql().count).toInt(), 1);
    // A Turkish name of the demo comes back as written, and two installs left one copy of it.
    QCOMPARE(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ADISOYADI=:A"),
                    {{":A", QStringLiteral("İbrahim Çelik")}})
                 .toInt(),
             1);
}

void TestSqlServerLive::collationIsTurkish()
{
    if (!onSqlServer())
        QSKIP("Collation of the catalogs: only a SQL Server has one to check (this run is on SQLite)");
    QVERIFY2(m_central->collationWarning().isEmpty(), qPrintable(m_central->collationWarning()));
    DbConnection company(QStringLiteral("canli-sirket-harmanlama"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    QVERIFY2(company.collationWarning().isEmpty(), qPrintable(company.collationWarning()));
}

void TestSqlServerLive::schemaScriptRunsTwice()
{
    if (!onSqlServer())
        QSKIP("The T-SQL schema script and its index repair run only on a SQL Server (this run is on SQLite)");
    DbConnection company(QStringLiteral("canli-sirket-sema"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    QString error;
    // The schema script runs twice: the second run must find everything in place.
    const QString script = QStringLiteral(BANKET_SCHEMA_DIR "/sqlserver/company.sql");
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::runScript(company.db(), script, &error), qPrintable(error));
    // A catalog made before the covering index had IX_B_Rez_MKODU on MKODU alone: the script
    // replaces it, and a further run leaves the covering index as it is.
    auto indexes = [&] {
        PlainQuery q(company.db());
        q.exec(QStringLiteral("SELECT name FROM sys.indexes WHERE object_id = OBJECT_ID(N'dbo.B_Rez') "
                              "AND name LIKE N'IX_B_Rez_MKODU%' ORDER BY name"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    PlainQuery old(company.db());
    QVERIFY(old.exec(QStringLiteral("DROP INDEX IX_B_Rez_MKODU_TOPLAM ON B_Rez")));
    QVERIFY(old.exec(QStringLiteral("CREATE INDEX IX_B_Rez_MKODU ON B_Rez (MKODU)")));
    for (int run = 0; run < 2; ++run) {
        QVERIFY2(Installer::runScript(company.db(), script, &error), qPrintable(error));
        QCOMPARE(indexes(), QStringList{QStringLiteral("IX_B_Rez_MKODU_TOPLAM")});
    }
}

void TestSqlServerLive::badCompanyCodeWritesNothing_data()
{
    QTest::addColumn<QString>("code");
    for (const char* code : {"A'B", "9 9", "ÇŞ", "../x", "123456", ""})
        QTest::newRow(code) << QString::fromUtf8(code);
}

// Refused in Turkish before the server sees a statement of it: no company row, and not the server's
// own words for a code too long for its column.
void TestSqlServerLive::badCompanyCodeWritesNothing()
{
    QFETCH(QString, code);
    const QString companies = QStringLiteral("SELECT COUNT(*) FROM SIRKET");
    const int before = scalar(m_central->db(), companies).toInt();
    QVERIFY(before > 0);
    InstallOptions o;
    o.companyCode = code;
    QString error;
    QVERIFY(!Installer::install(o, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Şirket kodu")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("truncated")), qPrintable(error));
    QCOMPARE(scalar(m_central->db(), companies).toInt(), before);
    QCOMPARE(scalar(m_central->db(), QStringLiteral("SELECT COUNT(*) FROM SIRKET WHERE KODU=:K"), {{":K", code}}).toInt(), 0);
}

// A code that differs from a company's in letter case alone names that company: refused, on SQL
// Server (whose keys and catalog names ignore case) as on SQLite, with nothing written.
void TestSqlServerLive::companyCodeInOtherLettersIsThere()
{
    const QString companies = QStringLiteral("SELECT COUNT(*) FROM SIRKET");
    PlainQuery insert(m_central->db());
    QVERIFY2(ExecBound(insert, QStringLiteral("INSERT INTO SIRKET(YILI,KODU,ADI) VALUES(:Y,:K,:A)"),
                       {{QStringLiteral(":Y"), QStringLiteral("2031")}, {QStringLiteral(":K"), QStringLiteral("xq")},
                        {QStringLiteral(":A"), QStringLiteral("KÜÇÜK HARF")}}),
             qPrintable(insert.lastError().text()));
    insert.finish();
    const auto remove = qScopeGuard([&] {
        PlainQuery del(m_central->db());
        ExecBound(del, QStringLiteral("DELETE FROM SIRKET WHERE KODU=:K"), {{QStringLiteral(":K"), QStringLiteral("xq")}});
    });
    const int before = scalar(m_central->db(), companies).toInt();
    InstallOptions o;
    o.companyCode = QStringLiteral("XQ");
    QString error;
    QVERIFY(!Installer::install(o, &error));
    QVERIFY2(error.startsWith(QStringLiteral("\"xq\" kodlu şirket zaten var (")), qPrintable(error));
    QCOMPARE(scalar(m_central->db(), companies).toInt(), before);
    if (!onSqlServer())
        QVERIFY(!QFile::exists(DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_XQ"))));
}

// The log-in reads the installed catalog's columns in one statement and finds what it expects.
void TestSqlServerLive::catalogColumnsAreChecked()
{
    DbConnection company(QStringLiteral("canli-sirket-sutunlar"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    company.setExpectedTables(&CompanyCatalogTables());
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    CatalogTables found;
    QString error;
    if (!ReadCatalogColumns(company.db(), company.dialect(), CompanyCatalogTables(), &found, &error)) {
        // Every SQL Server has the view; the stand-in answers no catalog view but sys.indexes.
        if (onSqlServer() && error.contains(QStringLiteral("Invalid object name 'INFORMATION_SCHEMA.COLUMNS'")))
            QSKIP("This server has no INFORMATION_SCHEMA.COLUMNS (the stand-in): the log-in goes on there without the check");
        QFAIL(qPrintable(error));
    }
    QCOMPARE(CatalogSchemaProblem(QStringLiteral("TRUVANEL_99"), QString(), CompanyCatalogTables(), found), QString());
    QCOMPARE(found.size() >= CompanyCatalogTables().size(), true);
}

// Turkish letters only, spaces between words, exactly n characters.
QString turkishText(int n)
{
    const QString words = QStringLiteral("Çağrı İşçi Şükrü Gülşen Öztürk ığdır ÖĞÜT Işıl çiçekçi ");
    QString t;
    while (t.size() < n)
        t += words;
    t.truncate(n);
    if (t.endsWith(QLatin1Char(' ')))
        t[n - 1] = QChar(0x011F); // ğ: a trailing blank is not a letter the server keeps in every comparison
    return t;
}

void TestSqlServerLive::turkishTextRoundTrip()
{
    DbConnection company(QStringLiteral("canli-sirket-metin"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    TDMSTOK dm(&company, m_central.get());
    // As wide as the column (ADISOYADI is NVARCHAR(50)), a note and a change text longer than any
    // buffer sized by characters: twice as many bytes in UTF-8.
    const QString name = turkishText(50), note = turkishText(300), change = turkishText(6000);
    QSqlQuery ins = dm.newQuery();
    QVERIFY(ins.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ADISOYADI, ACIKLAMA) VALUES (:F, :T, :A, :N)")));
    ins.bindValue(QStringLiteral(":F"), QStringLiteral("CANLI-TEST"));
    ins.bindValue(QStringLiteral(":T"), QDate(2025, 3, 5));
    ins.bindValue(QStringLiteral(":A"), name);
    ins.bindValue(QStringLiteral(":N"), note);
    QVariant id;
    QVERIFY2(dm.ExecRecord(ins, &id), qPrintable(dm.lastError()));
    QVERIFY2(id.toLongLong() > 0, qPrintable(id.toString()));
    QVERIFY2(dm.WriteLog(id.toString(), QStringLiteral("DUZENLE"), QStringLiteral("B_Rez"), QStringLiteral("1: CANLI:"), change),
             qPrintable(dm.lastError()));
    // Turkish text and the date come back whole through a literal query, a list's dataset (its
    // pages read on the reader connection) and the audit log's.
    QSqlQuery q = dm.newQuery();
    QVERIFY(q.exec(QStringLiteral("SELECT ADISOYADI, TARIH, ACIKLAMA FROM B_Rez WHERE ID=%1 AND TARIH=%2 AND ADISOYADI=%3")
                       .arg(id.toLongLong())
                       .arg(SqlDate(QDate(2025, 3, 5)), SqlStr(name))));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), name);
    QCOMPARE(DateTimeFromValue(q.value(1)).date(), QDate(2025, 3, 5));
    QCOMPARE(q.value(2).toString(), note);
    q.finish();
    SqlDataset booking(QStringLiteral("QRezMetin"), &company, QStringLiteral("SELECT * FROM B_Rez WHERE FISNO='CANLI-TEST'"));
    QVERIFY2(booking.open(), qPrintable(booking.lastError()));
    QCOMPARE(booking.rowCount(), 1);
    QCOMPARE(booking.value(0, QStringLiteral("ADISOYADI")).toString(), name);
    QCOMPARE(booking.value(0, QStringLiteral("ACIKLAMA")).toString(), note);
    SqlDataset log(QStringLiteral("QLogMetin"), &company, QStringLiteral("SELECT * FROM LOG WHERE KAYITNO=:K"));
    log.bindValue(QStringLiteral(":K"), id.toString());
    QVERIFY2(log.open(), qPrintable(log.lastError()));
    QCOMPARE(log.rowCount(), 1);
    QCOMPARE(log.value(0, QStringLiteral("DEGISIKLIK")).toString(), change);
    QSqlQuery del = dm.newQuery();
    QVERIFY(del.prepare(QStringLiteral("DELETE FROM B_Rez WHERE ID=:ID")));
    del.bindValue(QStringLiteral(":ID"), id);
    QVERIFY2(dm.ExecRecord(del), qPrintable(dm.lastError()));
    QCOMPARE(del.numRowsAffected(), 1);
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM LOG WHERE KAYITNO='%1'").arg(id.toLongLong())));
}

// Letters of any script, emoji included, as the embedded catalog stores them: through bound values,
// the statement's own text (a literal) and a list's pages. A statement that fails (a value the
// column cannot hold, a text the driver cannot convert) leaves the connection as it was: the next
// ten statements each get their own answer, the hall clash count among them.
void TestSqlServerLive::everyLetterRoundTrip()
{
    DbConnection company(QStringLiteral("canli-sirket-harfler"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    const QSet<int> before = serverSockets();
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    const QSet<int> companySocket = serverSockets() - before;
    QCOMPARE(companySocket.size(), onSqlServer() ? 1 : 0);
    TDMSTOK dm(&company, m_central.get());
    QVERIFY2(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO LIKE 'CANLI-HARF%'")), qPrintable(dm.lastError()));
    struct Guest {
        QString number, name, note;
    };
    const QList<Guest> guests{
        {QStringLiteral("CANLI-HARF1"), QStringLiteral("Αλέξανδρος"), QStringLiteral("Gelin çiçeği 💐, pasta 🎂 ve 👨‍👩‍👧 aile masası")},
        {QStringLiteral("CANLI-HARF2"), QStringLiteral("王小明"), QStringLiteral("宴会 二楼, 30 kişi 😀")},
        {QStringLiteral("CANLI-HARF3"), QStringLiteral("Şükrü Öztürk 🎉"), QStringLiteral("İĞÜŞÖÇ ığüşöç Ωμέγα")},
    };
    QList<qlonglong> ids;
    for (const Guest& g : guests) {
        QSqlQuery ins = dm.newQuery();
        QVERIFY(ins.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ADISOYADI, ACIKLAMA) VALUES (:F, :T, :A, :N)")));
        ins.bindValue(QStringLiteral(":F"), g.number);
        ins.bindValue(QStringLiteral(":T"), QDate(2025, 6, 7));
        ins.bindValue(QStringLiteral(":A"), g.name);
        ins.bindValue(QStringLiteral(":N"), g.note);
        QVariant id;
        QVERIFY2(dm.ExecRecord(ins, &id), qPrintable(dm.lastError()));
        ids << id.toLongLong();
        // Found again by its text written into the statement, and by a bound one.
        QSqlQuery byText = dm.newQuery();
        QVERIFY2(byText.exec(QStringLiteral("SELECT ID, ADISOYADI, ACIKLAMA FROM B_Rez WHERE ADISOYADI=%1 AND ACIKLAMA=%2")
                                 .arg(SqlStr(g.name), SqlStr(g.note))),
                 qPrintable(byText.lastError().text()));
        QVERIFY2(byText.next(), qPrintable(g.name));
        QCOMPARE(byText.value(0).toLongLong(), ids.last());
        QCOMPARE(byText.value(1).toString(), g.name);
        QCOMPARE(byText.value(2).toString(), g.note);
        byText.finish();
        QCOMPARE(scalar(company.db(), QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE ADISOYADI=:A"), {{":A", g.name}}).toString(),
                 g.note);
    }
    SqlDataset list(QStringLiteral("QRezHarf"), &company,
                    QStringLiteral("SELECT * FROM B_Rez WHERE FISNO LIKE 'CANLI-HARF%' ORDER BY FISNO"));
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    QCOMPARE(list.rowCount(), int(guests.size()));
    for (int i = 0; i < guests.size(); ++i) {
        QCOMPARE(list.value(i, QStringLiteral("ADISOYADI")).toString(), guests.at(i).name);
        QCOMPARE(list.value(i, QStringLiteral("ACIKLAMA")).toString(), guests.at(i).note);
    }
    list.close();

    // The next ten statements on the connection, each with its own answer, the hall clash count
    // among them.
    const auto nextTenStatements = [&] {
        const ClashKey key{QString(), QStringLiteral("KRISTAL"), QStringLiteral("SABAH"), QDate(2025, 6, 7)};
        for (int i = 0; i < 10; ++i) {
            const Guest& g = guests.at(i % guests.size());
            switch (i % 4) {
            case 0:
                QCOMPARE(scalar(company.db(), QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE FISNO=:F"), {{":F", g.number}}).toString(),
                         g.name);
                break;
            case 1:
                QCOMPARE(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO LIKE 'CANLI-HARF%'")).toInt(),
                         int(guests.size()));
                break;
            case 2: {
                QString error;
                QCOMPARE(clashCount(key, &error, false), std::optional<int>(0));
                break;
            }
            default:
                QCOMPARE(scalar(company.db(), QStringLiteral("SELECT %1 + 1").arg(i)).toInt(), i + 1);
                break;
            }
        }
    };
    // The server refuses a name wider than its column (SQLite keeps any width: there, a column
    // that is not there).
    QSqlQuery upd = dm.newQuery();
    if (upd.prepare(QStringLiteral("UPDATE B_Rez SET %1=:A WHERE ID=:ID").arg(onSqlServer() ? "ADISOYADI" : "YOK_BOYLE"))) {
        upd.bindValue(QStringLiteral(":A"), QStringLiteral("Ж").repeated(51));
        upd.bindValue(QStringLiteral(":ID"), ids.first());
        QVERIFY(!upd.exec());
    }
    QVERIFY2(upd.lastError().text().contains(onSqlServer() ? QStringLiteral("truncated") : QStringLiteral("YOK_BOYLE")),
             qPrintable(upd.lastError().text()));
    nextTenStatements();
    if (QTest::currentTestFailed())
        return;
    // The connection is dropped under the driver (a network fault, a restarted server) in the
    // middle of a save: the next statement fails, the connection is opened again, the clerk is told
    // in Turkish, the half-done save is gone and the statements after it work.
    if (!onSqlServer())
        return;
    QVERIFY(dm.TransactionStep(0));
    QVERIFY(dm.TryRunSql(QStringLiteral("INSERT INTO B_Rez (FISNO, ADISOYADI) VALUES ('CANLI-HARFX', N'Yarım Kayıt')")));
    QCOMPARE(::shutdown(*companySocket.cbegin(), SHUT_RDWR), 0);
    QSqlQuery after = dm.newQuery();
    QVERIFY(!after.exec(QStringLiteral("SELECT COUNT(*) FROM B_Rez")));
    const QString told = dm.DbErrorText(after.lastError().text());
    QVERIFY2(told.startsWith(QStringLiteral("Sunucu bağlantısı bu hatadan sonra kullanılamaz durumdaydı ve yeniden kuruldu; "
                                            "yarım kalan işlem geri alındı.")),
             qPrintable(told));
    QVERIFY(!company.inTransaction());
    QVERIFY(dm.TransactionStep(2));
    nextTenStatements();
    QCOMPARE(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO='CANLI-HARFX'")).toInt(), 0);
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO LIKE 'CANLI-HARF%'")));
    QCOMPARE(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO LIKE 'CANLI-HARF%'")).toInt(), 0);
}

std::unique_ptr<DbConnection> TestSqlServerLive::openCompany(const QString& name)
{
    auto c = std::make_unique<DbConnection>(name);
    c->setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    if (!c->open())
        qWarning("%s", qPrintable(c->errorText()));
    return c;
}

// A new hall, a special day and the demo's bookings with deposits each know the key of their own
// row as the catalog gave it.
void TestSqlServerLive::keysReadBackOfTheirOwnRows()
{
    auto company = openCompany(QStringLiteral("canli-sirket-anahtar"));
    QVERIFY(company->isOpen());
    TDMSTOK dm(company.get(), m_central.get());
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM DEPARTMAN WHERE KODU='CANLIS'")));
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_OzelGunler WHERE ACIKLAMA=") + SqlStr(QStringLiteral("Canlı Bayram"))));
    HallValues hall;
    hall.KODU = QStringLiteral("CANLIS");
    hall.ADI = QStringLiteral("Canlı Salon");
    hall.VEVOVE = true;
    const HallSaveResult saved = SaveHall(0, hall, QString(), LoadedRow());
    QVERIFY2(saved.status == HallSaveResult::Saved, qPrintable(saved.error));
    QCOMPARE(saved.id, scalar(company->db(), QStringLiteral("SELECT ID FROM DEPARTMAN WHERE KODU='CANLIS'")).toLongLong());
    SpecialDayRecord day;
    day.append();
    day.ACIKLAMA = QStringLiteral("Canlı Bayram");
    day.BASLAMA = QDate(2025, 10, 29);
    day.TATIL = true;
    QString error;
    QCOMPARE(day.post(&error), SpecialDayRecord::PostResult::Posted);
    QCOMPARE(day.id(), scalar(company->db(), QStringLiteral("SELECT ID FROM B_OzelGunler WHERE ACIKLAMA=:A"), {{":A", QStringLiteral("Canlı Bayram")}}).toLongLong());
    // The demo's deposits point at their bookings: same customer, and there are some.
    QVERIFY(scalar(company->db(), QStringLiteral("SELECT COUNT(*) FROM B_Kasa WHERE OZELNO > 0")).toInt() > 0);
    QCOMPARE(scalar(company->db(), QStringLiteral("SELECT COUNT(*) FROM B_Kasa k WHERE OZELNO > 0 AND NOT EXISTS "
                                                 "(SELECT 1 FROM B_Rez r WHERE r.ID = k.OZELNO AND r.MKODU = k.KODU)"))
                 .toInt(),
             0);
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM DEPARTMAN WHERE KODU='CANLIS'")));
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_OzelGunler WHERE ACIKLAMA=") + SqlStr(QStringLiteral("Canlı Bayram"))));
}

void TestSqlServerLive::collationIsRead()
{
    const QString collation = qEnvironmentVariable("TDS_STANDIN_COLLATION");
    if (!onSqlServer() || collation.isEmpty() || IsTurkishCollation(collation))
        QSKIP("Needs a stand-in whose catalogs are under a collation that is not Turkish (TDS_STANDIN_COLLATION)");
    // The collation is read, not assumed: both catalogs are named in a warning with it.
    QVERIFY2(m_central->collationWarning().contains(collation), qPrintable(m_central->collationWarning()));
    auto company = openCompany(QStringLiteral("canli-sirket-latin"));
    QVERIFY(company->isOpen());
    const QString w = company->collationWarning();
    QVERIFY2(w.contains(QStringLiteral("\"TRUVANEL_99\"")) && w.contains(collation) && w.contains(QStringLiteral("Türkçe değil")),
             qPrintable(w));
}

// Another workstation's open transaction holds B_Rez: a save and a list each give up once, after
// the lock wait, as busy; when it ends both work on the same connections.
void TestSqlServerLive::lockWaitsEndOnce()
{
    if (!onSqlServer() || qEnvironmentVariable("TDS_STANDIN_TABLE_LOCKS") != QLatin1String("1"))
        QSKIP("Needs a stand-in that locks tables for other sessions (TDS_STANDIN_TABLE_LOCKS=1)");
    auto other = openCompany(QStringLiteral("canli-baska-istasyon"));
    auto company = openCompany(QStringLiteral("canli-sirket-kilit"));
    QVERIFY(other->isOpen() && company->isOpen());
    TDMSTOK dm(company.get(), m_central.get());
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO='CANLI-KILIT'")));
    QVERIFY(dm.TryRunSql(QStringLiteral("INSERT INTO B_Rez (FISNO, ADISOYADI) VALUES ('CANLI-KILIT', N'Kilitli Kayıt')")));
    QVERIFY(other->beginTransaction());
    QVERIFY(other->exec(QStringLiteral("UPDATE B_Rez SET ACIKLAMA=N'öteki istasyon' WHERE FISNO='CANLI-KILIT'")));

    const auto save = [&] {
        return dm.RunInTransaction([&] {
            QSqlQuery q = dm.newQuery();
            q.prepare(QStringLiteral("UPDATE B_Rez SET ACIKLAMA=:A WHERE FISNO='CANLI-KILIT'"));
            q.bindValue(QStringLiteral(":A"), QStringLiteral("bu istasyon"));
            return dm.ExecRecord(q);
        });
    };
    QVERIFY(!save());
    QVERIFY2(dm.DbErrorText(dm.lastError()).startsWith(BusyMessage), qPrintable(dm.lastError()));
    QVERIFY(!company->inTransaction());
    SqlDataset list(QStringLiteral("QRezKilit"), company.get(), QStringLiteral("SELECT * FROM B_Rez WHERE FISNO LIKE 'CANLI-%'"));
    QVERIFY(!list.open());
    QVERIFY2(company->translatedError(list.lastError()).startsWith(BusyMessage), qPrintable(list.lastError()));

    QVERIFY(other->rollback());
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    QVERIFY2(save(), qPrintable(dm.lastError()));
    QCOMPARE(scalar(company->db(), QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE FISNO='CANLI-KILIT'")).toString(),
             QStringLiteral("bu istasyon"));
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO='CANLI-KILIT'")));
}

// A user report the server is slow to answer: past a second the window hears of it, "Vazgeç"
// cancels the statement over the wire (ODBC's cancel), and the next report on the same reading
// connection gets its own answer.
void TestSqlServerLive::slowReportStopsOnVazgec()
{
    const QString slow = QStringLiteral("SELECT N'CANLI-YAVAS' AS A");
    const QString delay = qEnvironmentVariable("TDS_STANDIN_DELAY");
    if (!onSqlServer() || delay.isEmpty() || !QRegularExpression(delay.section(QLatin1Char('='), 0, -2)).match(slow).hasMatch())
        QSKIP("Needs a stand-in that answers CANLI-YAVAS late (TDS_STANDIN_DELAY)");
    auto company = openCompany(QStringLiteral("canli-sirket-rapor"));
    QVERIFY(company->isOpen());
    QString why;
    const std::unique_ptr<DbConnection> reading = OpenReportConnection(*company, &why);
    QVERIFY2(reading, qPrintable(why));
    ReportReader reader(reading.get());
    int offered = 0, over = 0;
    reader.setWaitHandlers(
        [&] {
            ++offered;
            QTimer::singleShot(0, [&] { reader.stop(); });
        },
        [&] { ++over; });
    std::vector<QVariantList> rows;
    QSqlRecord fields;
    QVERIFY(!reader.read(slow, {}, &rows, &fields, &why));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(reader.lastEnd().stopped);
    QCOMPARE(offered, 1);
    QCOMPARE(over, 1);
    QVERIFY(rows.empty());
    QVERIFY2(reader.read(QStringLiteral("SELECT N'sonra' AS A"), {}, &rows, &fields, &why), qPrintable(why));
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows.front().value(0).toString(), QStringLiteral("sonra"));
}

// A WITH report (also in T-SQL's ";WITH" form, ending in a comment) filtered, sorted and grouped by the grid as the reports window reads it: SQL Server has WITH only
// at the start of a statement, so every statement over the report keeps it in front.
void TestSqlServerLive::withReportFilteredSortedGrouped()
{
    auto company = openCompany(QStringLiteral("canli-sirket-ile"));
    QVERIFY(company->isOpen());
    QString why;
    const std::unique_ptr<DbConnection> reading = OpenReportConnection(*company, &why);
    QVERIFY2(reading, qPrintable(why));
    ReportReader reader(reading.get());
    SqlDataset report(QStringLiteral("QSorgu"), reading.get());
    report.setRowsReader([&](const QString& sql, const QVariantMap& binds, SqlDataset::RowsRead, std::vector<QVariantList>* rows,
                             QSqlRecord* fields, QString* error) { return reader.read(sql, binds, rows, fields, error); });
    DataGrid grid;
    grid.addColumn(QStringLiteral("N"), QString(), DataGrid::Kind::Number);
    grid.addColumn(QStringLiteral("AD"));
    grid.addColumn(QStringLiteral("TEK"), QString(), DataGrid::Kind::Number);
    grid.setDataset(&report);
    auto names = [&] {
        QStringList r;
        for (int i = 0; i < report.rowCount(); ++i)
            r << report.value(i, QStringLiteral("AD")).toString();
        return r;
    };
    const QString rows = QStringLiteral("SELECT 1 AS N, 'bir' AS AD UNION ALL SELECT 2, 'iki' UNION ALL SELECT 3, 'uc'");
    const QStringList texts = {QStringLiteral("WITH x AS (%1) SELECT N, AD, N % 2 AS TEK FROM x").arg(rows),
                               QStringLiteral(";WITH x AS (%1)\nSELECT N, AD, N % 2 AS TEK FROM x -- son").arg(rows)};
    ScriptedPrompter p;
    for (const QString& text : texts) {
        grid.clearFilter(false);
        grid.clearSort();
        grid.setGroupColumn(QString());
        report.setSql(text);
        QVERIFY2(report.open(), qPrintable(text + QLatin1Char('\n') + report.lastError()));
        QCOMPARE(names(), (QStringList{"bir", "iki", "uc"}));
        grid.setFilterRowText(QStringLiteral("AD"), QStringLiteral("<>uc"));
        QCOMPARE(names(), (QStringList{"bir", "iki"}));
        grid.setSort(QStringLiteral("N"), Qt::DescendingOrder);
        QCOMPARE(names(), (QStringList{"iki", "bir"}));
        grid.setGroupColumn(QStringLiteral("TEK"));
        GroupedRowsModel* groups = grid.groupModel();
        QVERIFY2(groups && groups->groupCount() == 2, qPrintable(text));
        QCOMPARE(groups->groupValue(1).toInt(), 1);
        const QModelIndex odd = groups->index(1, 0);
        groups->fetchMore(odd);
        QCOMPARE(groups->rowCount(odd), 1);
        QCOMPARE(groups->valueOf(groups->index(0, 0, odd), QStringLiteral("AD")).toString(), QStringLiteral("bir"));
        VERIFY_PROMPTER(p);
    }
}

// The server picks a save as a deadlock victim and undoes its transaction: the save runs once more
// and stores its row.
void TestSqlServerLive::deadlockVictimRunsOnceMore()
{
    const QString victim = qEnvironmentVariable("TDS_STANDIN_DEADLOCK");
    const QString update = QStringLiteral("UPDATE B_Rez SET ACIKLAMA=N'ikinci deneme' WHERE FISNO='CANLI-KURBAN'");
    if (!onSqlServer() || victim.isEmpty() || !QRegularExpression(victim).match(update).hasMatch()
        || qEnvironmentVariable("TDS_STANDIN_DEADLOCK_TIMES") != QLatin1String("1"))
        QSKIP("Needs a stand-in that makes the first CANLI-KURBAN update a deadlock victim (TDS_STANDIN_DEADLOCK, _TIMES=1)");
    auto company = openCompany(QStringLiteral("canli-sirket-kurban"));
    QVERIFY(company->isOpen());
    TDMSTOK dm(company.get(), m_central.get());
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO='CANLI-KURBAN'")));
    QVERIFY(dm.TryRunSql(QStringLiteral("INSERT INTO B_Rez (FISNO, ADISOYADI) VALUES ('CANLI-KURBAN', N'Kurban Kayıt')")));
    int runs = 0;
    QVERIFY2(dm.RunInTransaction([&] {
        ++runs;
        return dm.TryRunSql(update);
    }), qPrintable(dm.lastError()));
    QCOMPARE(runs, 2);
    QCOMPARE(scalar(company->db(), QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE FISNO='CANLI-KURBAN'")).toString(),
             QStringLiteral("ikinci deneme"));
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO='CANLI-KURBAN'")));
}

namespace {
QStringList shownNames(DataGrid* g)
{
    QStringList r;
    SqlDataset* d = g->dataset();
    for (int i = 0; d && d->isOpen() && i < d->rowCount(); ++i)
        r << d->value(i, QStringLiteral("ADISOYADI")).toString();
    return r;
}

// The user replaces what a box holds (letters the test keyboard lacks are inserted as typing would).
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    box->insert(text);
}
}

namespace {
const QString kPagePrefix = QStringLiteral("Çağlayan Sayfa ");
const QString kTableGuest = QStringLiteral("Işıl Çağlar Masası");
const QString kGreekGuest = QStringLiteral("Αλέξανδρος Παππάς");
constexpr int kPageRows = 600; // more than two pages of a list and more than a printed page

QStringList columnOf(SqlDataset* d, const QString& field)
{
    QStringList r;
    for (int i = 0; d && d->isOpen() && i < d->rowCount(); ++i)
        r << d->value(i, field).toString();
    return r;
}

// Fails with the statements one began while another was still open on the connection.
#define VERIFY_NOTHING_LEFT_OPEN(watch) \
    QVERIFY2((watch).overlaps().isEmpty(), qPrintable((watch).overlaps().join(QLatin1Char('\n'))))
}

void TestSqlServerLive::prepareTheDay(const QStringList& halls)
{
    DbConnection company(QStringLiteral("canli-sirket-hazirlik"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    TDMSTOK dm(&company, m_central.get());
    // What an earlier run on the same server left goes first.
    for (const QString& sql : {QStringLiteral("DELETE FROM B_Rez WHERE FISNO LIKE 'CANLI-%'"),
                               QStringLiteral("DELETE FROM B_MasaRez WHERE ADI=") + SqlStr(kTableGuest)})
        QVERIFY2(dm.TryRunSql(sql), qPrintable(dm.lastError()));
    const QDate today = Clock::today();
    QVERIFY2(dm.RunInTransaction([&] {
        // An unconfirmed booking whose option date has passed: the log-in asks about the warning list.
        QSqlQuery q = dm.newQuery();
        q.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ONAYLA, OPSIYON, ADISOYADI, DEPARTMAN) "
                                 "VALUES ('CANLI-OPSIYON', :T, 'HAYIR', :O, :A, :D)"));
        q.bindValue(QStringLiteral(":T"), today.addDays(40));
        q.bindValue(QStringLiteral(":O"), today.addDays(-3));
        q.bindValue(QStringLiteral(":A"), QStringLiteral("Opsiyonu Geçmiş Müşteri"));
        q.bindValue(QStringLiteral(":D"), halls.first());
        if (!q.exec())
            return false;
        // A guest of another alphabet, for the list's filter row.
        q.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ADISOYADI) VALUES ('CANLI-YUNAN', :T, :A)"));
        q.bindValue(QStringLiteral(":T"), today);
        q.bindValue(QStringLiteral(":A"), kGreekGuest);
        if (!q.exec())
            return false;
        // Rows for the list's pages, the print, the export and the groups: two halls, half each.
        q.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ADISOYADI, DEPARTMAN, TOPLAM) VALUES (:F, :T, :A, :D, :P)"));
        for (int i = 1; i <= kPageRows; ++i) {
            q.bindValue(QStringLiteral(":F"), QStringLiteral("CANLI-S-%1").arg(i, 4, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":T"), QDate(today.year(), 1, 1).addDays(i % 360));
            q.bindValue(QStringLiteral(":A"), kPagePrefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
            q.bindValue(QStringLiteral(":D"), halls.at(i % 2));
            q.bindValue(QStringLiteral(":P"), 1000 + i);
            if (!q.exec())
                return false;
        }
        return true;
    }), qPrintable(dm.lastError()));
}

void TestSqlServerLive::mainRoad()
{
    // A wrong password is refused by the login window.
    {
        TFZorvDBLogin login(m_central.get());
        login.FormShow();
        login.TXTUser->setCurrentIndex(login.TXTUser->findText(QStringLiteral("1:"), Qt::MatchStartsWith));
        ScriptedPrompter p;
        p.expectMessage(QStringLiteral("Yanlis sifre"));
        login.TXTPass->setText(QStringLiteral("yanlış"));
        QTest::mouseClick(login.btnYazdir, Qt::LeftButton);
        VERIFY_PROMPTER(p);
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }
    QStringList halls;
    {
        DbConnection company(QStringLiteral("canli-sirket-salonlar"));
        company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
        QVERIFY2(company.open(), qPrintable(company.errorText()));
        PlainQuery h(company.db());
        QVERIFY(h.exec(QStringLiteral("SELECT KODU FROM DEPARTMAN WHERE VEVOVE=1 ORDER BY KODU")));
        while (h.next())
            halls << h.value(0).toString();
    }
    QVERIFY2(halls.size() >= 2 && halls.contains(QStringLiteral("KRISTAL")), qPrintable(halls.join(QLatin1Char(','))));
    prepareTheDay(halls);
    if (QTest::currentTestFailed())
        return;

    // The program starts as a user starts it: the main window logs in with the administrator the
    // installer made (code 1, no password) into company 99, loads the rights and asks about the
    // warning list. On SQLite a watch sees any statement left open on the central connection.
    TfMainForm f;
    f.StartUpOnShow = false;
    TDMSTOK dm(&f.Conn, &f.qsirket);
    std::unique_ptr<OpenStatementWatch> centralWatch;
    ScriptedPrompter p;
    p.expectModal([&](QWidget* w) {
        centralWatch = std::make_unique<OpenStatementWatch>(f.qsirket.db());
        auto* login = qobject_cast<TFZorvDBLogin*>(w);
        login->TXTSirket->setCurrentIndex(login->TXTSirket->findText(QStringLiteral("99")));
        login->TXTUser->setCurrentIndex(login->TXTUser->findText(QStringLiteral("1:"), Qt::MatchStartsWith));
        QTest::mouseClick(login->btnYazdir, Qt::LeftButton);
        return login->result();
    }, QStringLiteral("TFZorvDBLogin"));
    p.expectYesNo(false, QStringLiteral("Listeye Bakmak İstermisiniz?"));
    QVERIFY(f.FormShow());
    VERIFY_PROMPTER(p);
    QVERIFY(centralWatch);
    VERIFY_NOTHING_LEFT_OPEN(*centralWatch);
    QCOMPARE(DMSTOK->UserCode, QStringLiteral("1"));
    QVERIFY(DMSTOK->SysAdmin);
    QVERIFY(DMSTOK->HasRight(QStringLiteral("Rez"), QStringLiteral("LISTE")));
    QVERIFY(f.menu(QStringLiteral("YAPILACAKLAR1"))->isEnabled());
    QCOMPARE(DMSTOK->CompanyYear,
             scalar(m_central->db(), QStringLiteral("SELECT YILI FROM SIRKET WHERE KODU=:K"), {{":K", "99"}}).toString());
    QSqlDatabase db = f.Conn.db();
    QVERIFY(f.Conn.isOpen());
    OpenStatementWatch watch(db);
    f.resize(1366, 768);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    // A booking through the reservation editor, in a hall and slot that no demo booking uses, for a
    // customer of the demo, with a name as wide as its column and a long note, both in Turkish.
    const QString customer = scalar(db, QStringLiteral("SELECT MIN(KODU) FROM B_CariKart")).toString();
    QVERIFY(!customer.isEmpty());
    auto* ed = qobject_cast<TFRezerIsl*>(f.ShowMdiChild(QStringLiteral("TFRezerIsl")));
    QVERIFY(ed);
    const QString name = turkishText(50), note = turkishText(300);
    QTest::mouseClick(ed->btn_yeni, Qt::LeftButton);
    ed->CBZAMAN->setFocus();
    ed->CBZAMAN->setCurrentIndex(ed->CBZAMAN->findText(QStringLiteral("SABAH")));
    ed->CBTIPI->setFocus();
    ed->CBTIPI->setCurrentIndex(ed->CBTIPI->findText(QStringLiteral("DÜĞÜN")));
    ed->CBDEPARTMAN->setFocus();
    ed->CBDEPARTMAN->setCurrentIndex(ed->CBDEPARTMAN->findData(QStringLiteral("KRISTAL")));
    QTest::keyClick(ed->CBDEPARTMAN, Qt::Key_Return);
    typeInto(ed->TXTMKODU, customer);
    typeInto(ed->TXTADISOYADI, name);
    ed->TXTACIKLAMA->setPlainText(note);
    const QString number = ed->TXTFISNO->text();
    QVERIFY(!number.isEmpty());
    ed->TXTKISI1->setFocus();
    ed->TXTKISI1->selectAll();
    QTest::keyClicks(ed->TXTKISI1, QStringLiteral("40"));
    ed->TXTFIYAT1->setFocus();
    ed->TXTFIYAT1->selectAll();
    QTest::keyClicks(ed->TXTFIYAT1, QStringLiteral("100"));
    QTest::keyClick(ed->TXTFIYAT1, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(ed->EditMode, 0);
    const qlonglong id = ed->TXTID->text().toLongLong();
    QVERIFY(id > 0);
    const QVariantMap byId{{":ID", id}};
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=:ID"), byId).toString(), name);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE ID=:ID"), byId).toString(), note);
    QCOMPARE(scalar(db, QStringLiteral("SELECT FISNO FROM B_Rez WHERE ID=:ID"), byId).toString(), number);
    QCOMPARE(scalar(db, QStringLiteral("SELECT KISI FROM B_Rez WHERE ID=:ID"), byId).toInt(), 40);
    QCOMPARE(scalar(db, QStringLiteral("SELECT TOPLAM FROM B_Rez WHERE ID=:ID"), byId).toDouble(), 4000.0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT DEPARTMAN FROM B_Rez WHERE ID=:ID"), byId).toString(), QStringLiteral("KRISTAL"));

    // Edit it in the same editor: F8 reads the row back whole into the boxes; a new name and note,
    // F5. The row changes, no second row appears, and the change is in the log, read back whole.
    const QString edited = QStringLiteral("Ömer Güneş İşçi");
    const QString editedNote = QStringLiteral("Güncellendi: ") + turkishText(287);
    QTest::keyClick(ed->TXTADISOYADI, Qt::Key_F8);
    QCOMPARE(ed->EditMode, 1);
    QCOMPARE(ed->TXTADISOYADI->text(), name);
    QCOMPARE(ed->TXTACIKLAMA->toPlainText(), note);
    typeInto(ed->TXTADISOYADI, edited);
    ed->TXTACIKLAMA->setPlainText(editedNote);
    QTest::keyClick(ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(ed->EditMode, 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=:ID"), byId).toString(), edited);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE ID=:ID"), byId).toString(), editedNote);
    const QVariantMap byNumber{{":F", number}};
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 1);
    {
        SqlDataset log(QStringLiteral("QLogCanli"), &f.Conn,
                       QStringLiteral("SELECT * FROM LOG WHERE ISLEM='DUZENLE' AND TABLO='B_Rez' AND KAYITNO=:K"));
        log.bindValue(QStringLiteral(":K"), QString::number(id));
        QVERIFY2(log.open(), qPrintable(log.lastError()));
        QCOMPARE(log.rowCount(), 1);
        const QString change = log.value(0, QStringLiteral("DEGISIKLIK")).toString();
        QVERIFY2(change.contains(QStringLiteral("ADISOYADI: %1 --> %2/ ").arg(name, edited)), qPrintable(change));
        QVERIFY2(change.contains(QStringLiteral("ACIKLAMA: %1 --> %2/ ").arg(note, editedNote)), qPrintable(change));
    }

    // The deposit: a voucher of 500 lira from the editor; the booking's received amount and balance follow.
    const double received = scalar(db, QStringLiteral("SELECT ALINAN FROM B_Rez WHERE ID=:ID"), byId).toDouble();
    p.expectModal([](QWidget* w) {
        auto* v = qobject_cast<TfKasaIsl*>(w);
        if (!v)
            return -1;
        v->TXTPbirim->setCurrentText(QStringLiteral("TL"));
        v->TXTTAHSIL_TL->setText(QStringLiteral("500"));
        v->BTNKAYDETClick();
        return 1;
    }, QStringLiteral("TfKasaIsl"));
    ed->YeniTahsilFii1Click();
    VERIFY_PROMPTER(p);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Kasa WHERE OZELNO=:ID"), byId).toInt(), 1);
    const double alinan = scalar(db, QStringLiteral("SELECT ALINAN FROM B_Rez WHERE ID=:ID"), byId).toDouble();
    QCOMPARE(alinan, received + 500);
    QCOMPARE(scalar(db, QStringLiteral("SELECT BAKIYE FROM B_Rez WHERE ID=:ID"), byId).toDouble(), 4000.0 - alinan);
    QCOMPARE(ed->TXTALINAN->value(), alinan);
    QCOMPARE(ed->TXTBAKIYE->value(), 4000.0 - alinan);

    // A table reservation from its list; the new row comes back with its own key.
    QTest::mouseClick(f.toolButton(QStringLiteral("Btn_MasaRezLis")), Qt::LeftButton);
    auto* tables = qobject_cast<TFMasaRezLis*>(f.findMdiChild(QStringLiteral("TFMasaRezLis")));
    QVERIFY(tables);
    p.expectModal([&](QWidget* w) {
        auto* e = qobject_cast<TFMasaRezIsl*>(w);
        if (!e)
            return -1;
        e->DBDateEdit1->setDate(Clock::today());
        e->dbADISOYADI->setText(kTableGuest);
        e->dbDEPARTMAN->setCurrentIndex(e->dbDEPARTMAN->findData(halls.first()));
        QTest::mouseClick(e->findChild<QPushButton*>(QStringLiteral("btn_kaydet")), Qt::LeftButton);
        return 0;
    }, QStringLiteral("TFMasaRezIsl"));
    QTest::mouseClick(tables->findChild<QPushButton*>(QStringLiteral("btn_YENI")), Qt::LeftButton);
    VERIFY_PROMPTER(p);
    const QVariantMap byGuest{{":A", kTableGuest}};
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_MasaRez WHERE ADI=:A"), byGuest).toInt(), 1);
    QVERIFY(scalar(db, QStringLiteral("SELECT RESID FROM B_MasaRez WHERE ADI=:A"), byGuest).toLongLong() > 0);
    QVERIFY(columnOf(tables->stok->dataset(), QStringLiteral("ADI")).contains(kTableGuest));

    // The reservation list with a grid filter: its rows past the first page are read as well.
    auto* list = qobject_cast<TFRezerLis*>(f.ShowMdiChild(QStringLiteral("TFRezerLis")));
    QVERIFY(list);
    list->mListe1Click(); // every month
    // Greek letters in the filter row find their guest, and the list reads all its rows after them.
    list->stok->setFilterRowText(QStringLiteral("ADISOYADI"), QStringLiteral("Αλέ"));
    QCOMPARE(shownNames(list->stok), QStringList{kGreekGuest});
    list->stok->clearFilter();
    list->mListe1Click();
    QVERIFY(list->stok->dataset()->isOpen());
    QVERIFY(list->stok->dataset()->rowCount() > kPageRows);
    list->stok->setFilterRowText(QStringLiteral("ADISOYADI"), kPagePrefix);
    QStringList pageNames = columnOf(list->stok->dataset(), QStringLiteral("ADISOYADI"));
    QCOMPARE(pageNames.size(), kPageRows);
    QVERIFY(!list->stok->dataset()->model()->holdsAllRows());
    pageNames.sort();
    QCOMPARE(pageNames.first(), kPagePrefix + QStringLiteral("0001"));
    QCOMPARE(pageNames.last(), kPagePrefix + QStringLiteral("0600"));
    QCOMPARE(QSet<QString>(pageNames.cbegin(), pageNames.cend()).size(), kPageRows);

    // Print the filtered list through the report choice and its preview into a text file: every row.
    const QString printed = QDir(m_dir.path()).filePath(QStringLiteral("liste.txt"));
    int lastPage = -1;
    QList<int> jumpedTo;
    p.expectModal([](QWidget* d) {
         QTest::mouseClick(qobject_cast<TFCIKTI*>(d)->btn_yazdir, Qt::LeftButton);
         return 0;
     }, QStringLiteral("TFCIKTI"))
        .expectModal([&](QWidget* d) {
            auto* preview = qobject_cast<TfrPreview*>(d);
            preview->show(); // painted as the user would see it
            // A jump to the last page and back into the middle reads those pages from where they
            // begin, over the wire as on the embedded engine.
            preview->findChild<QAction*>(QStringLiteral("actSonSayfa"))->trigger();
            lastPage = preview->currentPage();
            QCoreApplication::processEvents();
            preview->goToPage(lastPage / 2);
            QCoreApplication::processEvents();
            jumpedTo = preview->paintedPages();
            preview->exportAs(ReportFormat::Text);
            return 0;
        }, QStringLiteral("TfrPreview"))
        .expectSaveFile(printed)
        .expectMessage(printed);
    QTest::mouseClick(list->Btn_Yazdir, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QVERIFY2(lastPage >= 2, qPrintable(QString::number(lastPage)));
    QVERIFY(jumpedTo.contains(lastPage));
    QVERIFY(jumpedTo.contains(lastPage / 2));
    {
        QFile file(printed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (int i : {1, 256, 257, kPageRows})
            QVERIFY2(text.contains(kPagePrefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
        QVERIFY(text.contains(QLatin1Char('\f')) || text.count(kPagePrefix) == kPageRows);
    }

    // The same rows into an Excel workbook.
    const QString workbook = QDir(m_dir.path()).filePath(QStringLiteral("liste.xlsx"));
    p.expectSaveFile(workbook).expectMessage(workbook);
    list->MenuItem2Click();
    VERIFY_PROMPTER(p);
    {
        QStringList exported = XlsxStrings(workbook).filter(kPagePrefix);
        exported.sort();
        QCOMPARE(exported, pageNames);
    }

    // The grouped view by hall: two groups read a chunk at a time, each while the other is open.
    list->ListeGrupGrnm1Click();
    list->stok->setGroupColumn(QStringLiteral("DEPARTMAN"));
    GroupedRowsModel* groups = list->stok->groupModel();
    QVERIFY(groups);
    QCOMPARE(groups->groupCount(), 2);
    const QModelIndex first = groups->index(0, 0), second = groups->index(1, 0);
    QCOMPARE(groups->groupRowCount(0) + groups->groupRowCount(1), qint64(kPageRows));
    groups->fetchMore(first);
    groups->fetchMore(second);
    QVERIFY(groups->canFetchMore(first) && groups->canFetchMore(second));
    for (const QModelIndex& g : {first, second})
        while (groups->canFetchMore(g))
            groups->fetchMore(g);
    for (int g = 0; g < 2; ++g) {
        const QModelIndex parent = groups->index(g, 0);
        QCOMPARE(qint64(groups->rowCount(parent)), groups->groupRowCount(g));
        for (int r = 0; r < groups->rowCount(parent); ++r)
            QCOMPARE(groups->valueOf(groups->index(r, 0, parent), QStringLiteral("DEPARTMAN")), groups->groupValue(g));
    }
    list->ListeGrupGrnm1Click();
    QVERIFY(list->stok->groupColumn().isEmpty());

    // Move the booking to the cancellations from the list: it leaves B_Rez and the list, and is in B_Iptal once.
    list->stok->setFilterRowText(QStringLiteral("ADISOYADI"), edited);
    QCOMPARE(shownNames(list->stok), QStringList{edited});
    QVERIFY(list->stok->locate(id));
    p.expectYesNo(true, QStringLiteral("Kaydı İptal Ediyorsunuz...!"))
        .expectInput(QStringLiteral("müşteri vazgeçti"))
        .expectMessage(QStringLiteral("İptal Listesine Alındı"));
    list->ptalEtYaplanleminGeridnyoktur1Click();
    VERIFY_PROMPTER(p);
    QCOMPARE(shownNames(list->stok), QStringList{});
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=:ID"), byId).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE ID=:ID"), byId).toInt(), 1);
    const QVariant rezId = scalar(db, QStringLiteral("SELECT REZID FROM B_Iptal WHERE ID=:ID"), byId);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Iptal WHERE REZID=:R"), {{":R", rezId}}).toString(), edited);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ACIKLAMA FROM B_Iptal WHERE REZID=:R"), {{":R", rezId}}).toString(), editedNote);

    // Restore it from the cancellation list: back in B_Rez under a new ID, gone from B_Iptal.
    auto* cancelled = qobject_cast<TfIPTAL_LIS*>(f.ShowMdiChild(QStringLiteral("TfIPTAL_LIS")));
    QVERIFY(cancelled);
    cancelled->Btn_TumListeClick();
    QVERIFY(cancelled->stok->locate(rezId) || cancelled->stok->locate(id));
    QCOMPARE(cancelled->stok->currentValue(QStringLiteral("REZID")), rezId);
    p.expectYesNo(true, QStringLiteral("Kaydı Geri Alıyorsunuz...!")).expectMessage(QStringLiteral("Rezervasyon Listesine Alındı"));
    QTest::mouseClick(cancelled->Btn_Geri, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE REZID=:R"), {{":R", rezId}}).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 1);
    const qlonglong restored = scalar(db, QStringLiteral("SELECT ID FROM B_Rez WHERE FISNO=:F"), byNumber).toLongLong();
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=:ID"), {{":ID", restored}}).toString(), edited);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE ID=:ID"), {{":ID", restored}}).toString(), editedNote);

    // User reports from the folder beside the program. They run as the catalog's reading user
    // (banket_rapor on SQL Server, a read-only guarded connection on SQLite): a reading report
    // shows its rows; a writing one, or one that would open a transaction holding a table lock,
    // is refused before anything is sent, and nothing changes.
    QVERIFY(QDir().mkpath(UserReportFolder()));
    const QList<QPair<QString, QByteArray>> reports = {
        {QStringLiteral("Canli.SQL"), "SELECT FISNO, ADISOYADI FROM B_Rez WHERE FISNO = 'CANLI-S-0001'"},
        {QStringLiteral("Silen.SQL"), "WITH x AS (SELECT 1 AS A) DELETE FROM LOG"},
        {QStringLiteral("Kilit.SQL"), "SELECT 1 AS A BEGIN TRAN SELECT TOP 1 * FROM B_Rez WITH (TABLOCKX, HOLDLOCK)"},
    };
    for (const auto& [name, text] : reports) {
        QFile report(QDir(UserReportFolder()).filePath(name));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(text);
    }
    const int logRows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    {
        // The reading user cannot write whatever reaches the server, and its refusal reads in Turkish.
        QString why;
        const std::unique_ptr<DbConnection> reading = OpenReportConnection(f.Conn, &why);
        QVERIFY2(reading, qPrintable(why));
        QVERIFY(!reading->exec(QStringLiteral("DELETE FROM LOG")));
        const QString said = ReportErrorText(reading->errorText(), reading.get());
        QVERIFY2(said.startsWith(QStringLiteral("Rapor yalnızca veri okuyabilir")), qPrintable(said));
        if (onSqlServer())
            QVERIFY2(said.contains(QStringLiteral("permission was denied")), qPrintable(said));
    }
    QStringList reported;
    p.expectModal([&](QWidget* w) {
        auto* r = qobject_cast<TFRaporlar*>(w);
        if (!r)
            return -1;
        r->show(); // lists the report files
        for (const QString& name : {QStringLiteral("Canli"), QStringLiteral("Silen"), QStringLiteral("Kilit")}) {
            QTreeWidgetItem* node = TFRaporlar::FindTreeNode(r->lstRaporlar, name, true);
            if (!node)
                return -1;
            r->lstRaporlar->setCurrentItem(node);
            if (name == QStringLiteral("Canli"))
                reported = columnOf(DMSTOK->QSorgu, QStringLiteral("ADISOYADI"));
        }
        r->close();
        return 0;
    }, QStringLiteral("TFRaporlar"));
    // On SQL Server both are refused by their words, before the connection sends anything; SQLite
    // refuses the writing one by its authorizer and cannot read the other.
    p.expectMessage(QStringLiteral("Rapor çalıştırılamadı: Silen.SQL\n")
                    + (onSqlServer() ? QStringLiteral("Rapor sorgusunda DELETE kullanılamaz") : QStringLiteral("Rapor sorgusu veritabanını değiştiremez")))
        .expectMessage(QStringLiteral("Rapor çalıştırılamadı: Kilit.SQL\n")
                       + (onSqlServer() ? QStringLiteral("Rapor sorgusunda BEGIN kullanılamaz") : QStringLiteral("Rapor sorgusunda yazım hatası var")));
    f.action(QStringLiteral("Raporlar1"))->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(reported, QStringList{kPagePrefix + QStringLiteral("0001")});
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logRows);
    // No lock was left: the clerk's own connection writes the bookings' table at once.
    QVERIFY(DMSTOK->TryRunSql(QStringLiteral("UPDATE B_Rez SET ACIKLAMA = ACIKLAMA WHERE ID = %1").arg(restored)));

    // Delete it for good from the reservation list: refused while its voucher is there, done once
    // the voucher is gone.
    list->mListe1Click();
    list->stok->setFilterRowText(QStringLiteral("ADISOYADI"), edited);
    QCOMPARE(shownNames(list->stok), QStringList{edited});
    QVERIFY(list->stok->locate(restored));
    p.expectYesNo(true, QStringLiteral("Kaydı Silmek İstiyormusunuz!")).expectMessage(QStringLiteral("HAREKET GÖRMÜŞ SİLİNEMEZ"));
    QTest::mouseClick(list->Btn_Sil, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 1);
    QVERIFY(DMSTOK->TryRunSql(QStringLiteral("DELETE FROM B_Kasa WHERE OZELNO=%1").arg(restored)));
    p.expectYesNo(true, QStringLiteral("Kaydı Silmek İstiyormusunuz!"));
    QTest::mouseClick(list->Btn_Sil, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(shownNames(list->stok), QStringList{});
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE FISNO=:F"), byNumber).toInt(), 0);

    // Nothing of the day left a statement open on the company connection while another began.
    VERIFY_NOTHING_LEFT_OPEN(watch);
    VERIFY_NOTHING_LEFT_OPEN(*centralWatch);
}

namespace {
// The T-SQL texts the stand-in of this run received, in order (empty without its folder).
QStringList receivedTexts()
{
    QFile log(QDir(qEnvironmentVariable("BANKET_STANDIN_RUN")).filePath(QStringLiteral("standin-log.jsonl")));
    QStringList texts;
    if (!log.open(QIODevice::ReadOnly))
        return texts;
    while (!log.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        if (entry.contains(QLatin1String("sql")))
            texts << entry.value(QLatin1String("sql")).toString();
    }
    return texts;
}

// Opens sql as the report window does: checked, then read by a report reader on the reading connection.
bool openAsReport(SqlDataset* report, ReportReader* reader, const QString& sql, QString* why)
{
    report->setRowsReader([reader](const QString& text, const QVariantMap& binds, SqlDataset::RowsRead, std::vector<QVariantList>* rows,
                                   QSqlRecord* fields, QString* failure) { return reader->read(text, binds, rows, fields, failure); });
    return OpenReport(report, sql, why);
}
}

// A note with ODBC escapes in it is stored and read back as written, bound or as a literal. On the
// server (whose driver rewrites escapes outside literals, whatever it is asked) a report with
// escapes in it is refused before anything is sent, and one with braces in its literals arrives
// and reads as written.
void TestSqlServerLive::escapesReachTheServerAsWritten()
{
    auto company = openCompany(QStringLiteral("canli-sirket-kacis"));
    QVERIFY(company->isOpen());
    TDMSTOK dm(company.get(), m_central.get());
    const QString note = QStringLiteral("{x b} {d '2026-01-01'} {fn NOW()} {call xp_cmdshell('dir')} {oj x} }{ {?=call y}");
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO LIKE 'CANLI-KACIS%'")));
    QSqlQuery bound = dm.newQuery();
    QVERIFY(bound.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, ACIKLAMA) VALUES ('CANLI-KACIS1', :N)")));
    bound.bindValue(QStringLiteral(":N"), note);
    QVERIFY2(dm.ExecRecord(bound), qPrintable(dm.lastError()));
    const QString literal = QStringLiteral("INSERT INTO B_Rez (FISNO, ACIKLAMA) VALUES ('CANLI-KACIS2', %1)").arg(SqlStr(note));
    QVERIFY2(dm.TryRunSql(literal), qPrintable(dm.lastError()));
    for (const char* number : {"CANLI-KACIS1", "CANLI-KACIS2"})
        QCOMPARE(scalar(company->db(), QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE FISNO=:F"), {{":F", number}}).toString(), note);
    QCOMPARE(scalar(company->db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ACIKLAMA=%1").arg(SqlStr(note))).toInt(), 2);
    QVERIFY(dm.TryRunSql(QStringLiteral("DELETE FROM B_Rez WHERE FISNO LIKE 'CANLI-KACIS%'")));
    if (!onSqlServer())
        return;
    if (qEnvironmentVariable("BANKET_STANDIN_RUN").isEmpty())
        QSKIP("Needs the stand-in's log of what it received (BANKET_STANDIN_RUN, set by .ci/sqlserver-standin)");
    QVERIFY2(receivedTexts().contains(literal), qPrintable(literal));

    QString why;
    const std::unique_ptr<DbConnection> reading = OpenReportConnection(*company, &why);
    QVERIFY2(reading, qPrintable(why));
    ReportReader reader(reading.get());
    const QStringList escapes = {
        QStringLiteral("SELECT 1 AS A DEL{x ETE FROM LOG}"),
        QStringLiteral("SELECT 1 AS A BE{x GIN} TR{x AN} SELECT TOP 1 * FROM B_Rez WITH (TAB{x LOCKX}, HOLD{x LOCK})"),
        QStringLiteral("SELECT 1 AS A WAIT{x FOR} DELAY '00:00:05'"),
        QStringLiteral("SELECT 1 AS A S{x ET} LOCK_TIMEOUT 0"),
        QStringLiteral("SELECT 1 AS A RE{x VERT}"),
        QStringLiteral("SELECT 1 AS A {call xp_cmdshell('dir')}"),
        QStringLiteral("SELECT 1 AS A /* /* */ *{x / BEGIN TRAN SELECT TOP 1 * FROM B_Rez WITH (TABLOCKX, HOLDLOCK) -- }"),
    };
    const qsizetype before = receivedTexts().size();
    for (const QString& text : escapes) {
        SqlDataset report(QStringLiteral("QSorguKacis"), reading.get());
        QVERIFY2(!openAsReport(&report, &reader, text, &why), qPrintable(text));
        QVERIFY2(why.contains(QStringLiteral("süslü parantez")), qPrintable(why));
    }
    QCOMPARE(receivedTexts().size(), before);

    const QString braces = QStringLiteral("SELECT N'{x b}' AS A, '{d ''2026-01-01''} {call x}' AS B");
    SqlDataset report(QStringLiteral("QSorguKacis"), reading.get());
    QVERIFY2(openAsReport(&report, &reader, braces, &why), qPrintable(why));
    QCOMPARE(report.value(0, QStringLiteral("A")).toString(), QStringLiteral("{x b}"));
    QCOMPARE(report.value(0, QStringLiteral("B")).toString(), QStringLiteral("{d '2026-01-01'} {call x}"));
    QVERIFY2(receivedTexts().contains(braces), qPrintable(braces));
    // No transaction or lock was left behind: the clerk's connection writes at once.
    QVERIFY(dm.TryRunSql(QStringLiteral("UPDATE LOG SET TABLO = TABLO WHERE 1 = 0")));
}

// Reading reports in the usual T-SQL forms run as reports on the reading user's connection.
void TestSqlServerLive::benignReportsRun()
{
    auto company = openCompany(QStringLiteral("canli-sirket-okuma"));
    QVERIFY(company->isOpen());
    QString why;
    const std::unique_ptr<DbConnection> reading = OpenReportConnection(*company, &why);
    QVERIFY2(reading, qPrintable(why));
    ReportReader reader(reading.get());
    struct Report {
        QString sql;
        QStringList fields;
        QList<int> firstColumn;
        bool realServerOnly;
    };
    // SQLite has no SELECT in parentheses, and the stand-in lets its reading user run only a
    // statement whose first word is SELECT or WITH: that one is for a real server.
    const bool realServer = onSqlServer() && qEnvironmentVariable("BANKET_STANDIN_RUN").isEmpty();
    const QList<Report> reports = {
        {QStringLiteral(";WITH x AS (SELECT 1 AS A) SELECT A FROM x"), {"A"}, {1}, false},
        {QStringLiteral("(SELECT 1 AS A) UNION ALL (SELECT 2)"), {"A"}, {1, 2}, true},
        {QStringLiteral("SELECT 1 AS Enable, 2 AS Disable, 3 AS Serializable"), {"Enable", "Disable", "Serializable"}, {1}, false},
        {QStringLiteral("SELECT 1 AS ıf"), {QStringLiteral("ıf")}, {1}, false},
    };
    for (const Report& r : reports) {
        if (r.realServerOnly && !realServer)
            continue;
        SqlDataset report(QStringLiteral("QSorguCanli"), reading.get());
        QVERIFY2(openAsReport(&report, &reader, r.sql, &why), qPrintable(r.sql + QLatin1Char('\n') + why));
        QSqlRecord fields = report.model()->record();
        QStringList names;
        for (int i = 0; i < fields.count(); ++i)
            names << fields.fieldName(i);
        QCOMPARE(names, r.fields);
        QList<int> values;
        for (int i = 0; i < report.rowCount(); ++i)
            values << report.value(i, r.fields.first()).toInt();
        QCOMPARE(values, r.firstColumn);
    }
}

// The server goes down: every statement meanwhile fails at once with a Turkish message (never an
// empty one); once it is back, the next statement opens the connection again and a list opens.
void TestSqlServerLive::lostServerComesBack()
{
    const QString ctl = qEnvironmentVariable("BANKET_STANDIN_CTL"), run = qEnvironmentVariable("BANKET_STANDIN_RUN");
    if (!onSqlServer() || ctl.isEmpty() || run.isEmpty())
        QSKIP("Needs a stand-in this test may stop and start (BANKET_STANDIN_CTL, BANKET_STANDIN_RUN, set by .ci/sqlserver-standin)");
    auto standin = [&](const QString& action) { return QProcess::execute(ctl, {action, run}) == 0; };
    auto company = openCompany(QStringLiteral("canli-sirket-kopan"));
    QVERIFY(company->isOpen());
    TDMSTOK dm(company.get(), m_central.get());
    SqlDataset list(QStringLiteral("QRezKopan"), company.get(), QStringLiteral("SELECT ID, ADISOYADI FROM B_Rez ORDER BY ID"));
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    const int rows = list.rowCount();
    QVERIFY(rows > 0);
    list.close();

    QVERIFY(standin(QStringLiteral("stop")));
    auto restart = qScopeGuard([&] { standin(QStringLiteral("start")); });
    const QString lost = QStringLiteral("Sunucu bağlantısı koptu ve yeniden kurulamadı");
    for (int i = 0; i < 3; ++i) {
        QSqlQuery q = dm.newQuery();
        const bool ran = i == 1 ? q.prepare(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID > ?")) : q.exec(QStringLiteral("SELECT 1"));
        QVERIFY(!ran);
        const QString told = dm.DbErrorText(q.lastError().text());
        QVERIFY2(told.startsWith(lost), qPrintable(QStringLiteral("%1: %2").arg(i).arg(told)));
    }
    QVERIFY(!list.open());
    QVERIFY2(company->translatedError(list.lastError()).startsWith(lost), qPrintable(list.lastError()));
    QVERIFY(!company->beginTransaction());
    QVERIFY2(company->translatedError(company->errorText()).startsWith(lost), qPrintable(company->errorText()));

    restart.dismiss();
    QVERIFY(standin(QStringLiteral("start")));
    QVERIFY2(list.open(), qPrintable(list.lastError()));
    QCOMPARE(list.rowCount(), rows);
    QVERIFY2(dm.RunInTransaction([&] { return dm.TryRunSql(QStringLiteral("UPDATE B_Rez SET ACIKLAMA = ACIKLAMA WHERE 1 = 0")); }),
             qPrintable(dm.lastError()));
    QCOMPARE(scalar(company->db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt(), rows);
}

QTEST_MAIN(TestSqlServerLive)
#include "test_sqlserver_live.moc"
