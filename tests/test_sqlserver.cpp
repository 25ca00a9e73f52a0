// The SQL Server path without a server: the program's own statements, built with the SQL Server
// dialect, are checked for the constructs that engine needs and parsed as T-SQL by sqlglot.
#include "accounts/VoucherRecord.h"
#include "accounts/VoucherSave.h"
#include "core/Clock.h"
#include "core/ReceivedAmounts.h"
#include "core/GridFilter.h"
#include "core/forms/MainForm.h"
#include "core/db/AppPaths.h"
#include "core/db/CatalogCollation.h"
#include "core/db/CatalogSchema.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/InstancePort.h"
#include "core/db/ServerConnection.h"
#include "core/db/IniFile.h"
#include "core/SqlDataset.h"
#include "core/UserReports.h"
#include "core/db/Dialect.h"
#include "core/db/SqlHelpers.h"
#include "core/db/TableKeys.h"
#include "definitions/DefinitionMembers.h"
#include "definitions/DefinitionStore.h"
#include "definitions/Halls.h"
#include "reservations/BookingListQueries.h"
#include "reservations/BookingSave.h"
#include "reservations/CancellationMoves.h"
#include "reservations/Clash.h"
#include "reservations/TableReservationFilters.h"
#include "setup/DemoData.h"
#include "setup/Installer.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <thread>

namespace {

// name is used to find a statement and appears in failure messages; sql is the statement's full
// text.
struct Statement {
    QString name;
    QString sql;
};

// Every statement is built with the SQL Server dialect from fixed inputs, so the expected texts
// below can be exact: the dates run from 5 to 31 March 2025, and the booking ID is 7.
QList<Statement> programStatements()
{
    const Dialect& d = Dialect::sqlServer();
    const QDate from(2025, 3, 5), to(2025, 3, 31);
    ClashKey key{QStringLiteral("12"), QStringLiteral("S1"), QStringLiteral("01"), from};
    QList<Statement> out{
        {QStringLiteral("booking insert"), d.insertReturningId(bookingInsertSql())},
        {QStringLiteral("table reservation insert"),
         d.insertReturningId(QStringLiteral("INSERT INTO B_MasaRez (TARIH,ADI) VALUES (:TARIH,:ADI)"))},
        {QStringLiteral("booking update"), bookingUpdateSql()},
        {QStringLiteral("clash count"), clashCountSql(key).sql},
        {QStringLiteral("clash list"), clashListSql(key).sql},
        {QStringLiteral("all bookings"), allBookingsSql()},
        {QStringLiteral("name search"), nameSearchSql(QStringLiteral("Şükrü")).sql},
        {QStringLiteral("date range"), dateRangeSql(from, to, false)},
        {QStringLiteral("date range option"), dateRangeSql(from, to, true)},
        {QStringLiteral("option today"), optionTodaySql(from)},
        {QStringLiteral("move reservation list"), moveInsertSql(MoveOrigin::ReservationList, 7)},
        {QStringLiteral("move result list"), moveInsertSql(MoveOrigin::ResultList, 7)},
        {QStringLiteral("restore"), restoreInsertSql(7)},
        {QStringLiteral("restore with its new key"), d.insertReturningId(restoreInsertSql(7))},
        {QStringLiteral("vouchers to the restored booking"), repointVouchersSql()},
        {QStringLiteral("table list filtered"),
         tableListSql({GridCondition::make(QStringLiteral("ADI"), GridCondition::Op::Contains, QStringLiteral("İş")),
                       GridCondition::between(QStringLiteral("TARIH"), from, to)})
             .sql},
        {QStringLiteral("last number"), d.selectFirst(QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC"))},
        {QStringLiteral("distinct first"), d.selectFirst(QStringLiteral("SELECT DISTINCT ADI FROM B_Rez ORDER BY ADI"))},
        {QStringLiteral("login list"),
         QStringLiteral("SELECT %1 AS AD FROM [USER] ORDER BY KODU")
             .arg(d.concat({d.castText(QStringLiteral("KODU"), 11), QStringLiteral("': '"), QStringLiteral("ADI")}))},
        {QStringLiteral("text literal"), QStringLiteral("SELECT * FROM CARI WHERE ADI=%1").arg(SqlStr(QStringLiteral("Işık'ın")))},
        {QStringLiteral("voucher number count"), voucherNumberCountSql()},
        {QStringLiteral("last voucher number"), lastVoucherNumberSql()},
        {QStringLiteral("duplicate voucher numbers"), Installer::duplicateVoucherNumbersSql()},
        {QStringLiteral("unique voucher number index count"), Installer::uniqueVoucherIndexSql().count},
        {QStringLiteral("unique voucher number index"), Installer::uniqueVoucherIndexSql().create},
        {QStringLiteral("voucher customer and booking"), voucherReferencesSql()},
        {QStringLiteral("received over the customer"), receivedAmountSql(QStringLiteral("1"), QStringLiteral("C1"), QString())->sql},
        {QStringLiteral("received over the booking"), receivedAmountSql(QStringLiteral("0"), QString(), QStringLiteral("7"))->sql},
        {QStringLiteral("amounts of a customer's bookings"), bookingAmountsUpdateSql(true)},
        {QStringLiteral("amounts of one booking"), bookingAmountsUpdateSql(false)},
    };
    // The lists of the tool bar that open on this month, the month taken from the program's clock.
    Clock::setToday(from);
    // The clock was set to 5 March 2025, so each list's range runs from '20250301' up to, but not
    // including, '20250401'.
    for (const QString& table : {QStringLiteral("B_Rez"), QStringLiteral("B_Kasa"), QStringLiteral("B_MasaRez")})
        out << Statement{QStringLiteral("this month ") + table, TfMainForm::thisMonthSql(d, table)};
    out << Statement{QStringLiteral("this month's bookings listed"), withHallName(TfMainForm::thisMonthSql(d, QStringLiteral("B_Rez")))};
    // An empty date resets the program's clock, so later code does not keep the fixed day.
    Clock::setToday({});
    // The in-use and code counts of the definition and hall saves, taken inside their transaction.
    for (const DefinitionMember& m : definitionMembers()) {
        // Every definition member adds two statements whose names contain "for update";
        // statementsUseTheServersForms requires a lock hint in each.
        out << Statement{QStringLiteral("code count for update ") + m.id, DefinitionStore::codeCountSql(m, true, true)}
            << Statement{QStringLiteral("in use for update ") + m.id, DefinitionStore::inUseSql(m, true)};
    }
    const QStringList hallUse = HallUseSql(true);
    for (int i = 0; i < hallUse.size(); ++i)
        out << Statement{QStringLiteral("hall use for update %1").arg(i), hallUse.at(i)};
    // The installer's seeding and catalog creation, and the demo data's statements.
    for (const auto& [name, sql] : Installer::seedSql().all())
        out << Statement{QStringLiteral("seed ") + name, sql};
    // A catalog name made only of letters, digits and '_', which createServerCatalogSql accepts.
    out << Statement{QStringLiteral("create catalog"), Installer::createServerCatalogSql(QStringLiteral("TRUVANEL_01"))};
    out << Statement{QStringLiteral("catalog collation"), CatalogCollationSql()};
    QVariantMap tableNames;
    // The table names go into tableNames as bound values, so the text holds only their
    // placeholders (see :T1 to :T3 below).
    out << Statement{QStringLiteral("catalog columns"), CatalogColumnsSql(d, CompanyCatalogTables(), &tableNames)};
    // A user report's connection becomes the reading user the installer creates.
    out << Statement{QStringLiteral("report impersonation"), ReportImpersonationSql()};
    // Numbered from 1, giving the names "report user #1" and "report user #2" that are checked
    // later.
    const QStringList reportUser = Installer::reportUserSql();
    for (int i = 0; i < reportUser.size(); ++i)
        out << Statement{QStringLiteral("report user #%1").arg(i + 1), reportUser[i]};
    out << Statement{QStringLiteral("demo booking insert"), demo::RowInserter::insertSql(QStringLiteral("B_Rez"), demo::Booking::columns())};
    out << Statement{QStringLiteral("demo voucher insert"),
                     demo::RowInserter::insertSql(QStringLiteral("B_Kasa"), demo::Collection::columns())};
    out << Statement{QStringLiteral("demo customer insert"),
                     demo::RowInserter::insertSql(QStringLiteral("B_CariKart"), demo::CustomerCard::columns())};
    out << Statement{QStringLiteral("demo balances"), demo::customerBalancesSql()};
    // The grid's model over a list with a filter-row condition and a header sort: a page, the count
    // and the number of a row to locate; and a page of a statement without an order of its own.
    SqlDataset list(QStringLiteral("QRezListe"), nullptr, allBookingsSql());
    list.setKeyFields({QStringLiteral("ID")});
    SqlDataset asWritten(QStringLiteral("QRezListe"), nullptr, allBookingsSql());
    asWritten.setKeyFields({QStringLiteral("ID")});
    GridFilter filter;
    filter.set(QStringLiteral("row:ADISOYADI"),
               GridCondition::make(QStringLiteral("ADISOYADI"), GridCondition::Op::BeginsWith, QStringLiteral("Işı")));
    const SqlCondition name = filter.toSql(d);
    list.setFilter(name.where, name.binds);
    list.setOrderBy(d.orderText(GridQuoteField(QStringLiteral("ADISOYADI"))) + QStringLiteral(" DESC"));
    // A statement with no ORDER BY, to show which order a page falls back on.
    SqlDataset unordered(QStringLiteral("QAyar"), nullptr, QStringLiteral("SELECT * FROM AYAR"));
    // pagedSql(d, 512, 256) skips 512 rows and reads 256, which appear as OFFSET 512 ROWS FETCH
    // NEXT 256 ROWS ONLY.
    out << Statement{QStringLiteral("grid page"), list.pagedSql(d, 512, 256)}
        << Statement{QStringLiteral("grid count"), list.countSql()}
        << Statement{QStringLiteral("grid row number"), list.rowNumberSql(QStringLiteral("[ID] = :locate"))}
        << Statement{QStringLiteral("grid page unordered"), unordered.pagedSql(d, 0, 256)}
        << Statement{QStringLiteral("grid page in the text's order"), asWritten.pagedSql(d, 512, 256)}
        << Statement{QStringLiteral("grid row number in the text's order"), asWritten.rowNumberSql(QStringLiteral("[ID] = :locate"))};
    // A print's page read from its first row's place, under the text's order and under a sort.
    QVariantMap binds;
    // The place is a first row's date and key ID 17. Its values are bound as :pvN into binds,
    // which both calls share; true and 40 give the checked page, which starts at that row and
    // holds 40 rows.
    out << Statement{QStringLiteral("print page from its place"),
                     asWritten.fromPlaceSql(d, {QDate(2025, 3, 5), 17}, true, 40, &binds)}
        << Statement{QStringLiteral("print rows after a place, sorted"),
                     list.fromPlaceSql(d, {QStringLiteral("Işık"), 17}, false, 512, &binds)};
    // Each schema script is split into its statements, named "central.sql #1" and so on. A file
    // that fails to open adds nothing, and the size check in statementsUseTheServersForms catches
    // that.
    for (const QString& file : {QStringLiteral("central.sql"), QStringLiteral("company.sql")}) {
        QFile f(QDir(QStringLiteral(BANKET_SCHEMA_DIR "/sqlserver")).filePath(file));
        if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            int i = 0;
            for (const QString& s : Installer::scriptStatements(QString::fromUtf8(f.readAll())))
                out << Statement{QStringLiteral("%1 #%2").arg(file).arg(++i), s};
        }
    }
    return out;
}

// The tables a schema script creates, each with the text between its parentheses.
QList<std::pair<QString, QString>> createdTables(const QString& script)
{
    // Captures the table's name, with or without brackets and IF NOT EXISTS, and its body up to
    // the first line that is just ");". A table whose closing parenthesis is not on a line of its
    // own is missed or cut short. DotMatchesEverything lets the body span lines.
    static const QRegularExpression table(QStringLiteral("CREATE TABLE (?:IF NOT EXISTS )?\\[?(\\w+)\\]? \\((.*?)\\n\\);"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<std::pair<QString, QString>> out;
    // globalMatch walks every CREATE TABLE in the script in order, so the result keeps the
    // script's order of tables.
    for (auto t = table.globalMatch(script); t.hasNext();) {
        const auto m = t.next();
        out.append({m.captured(1), m.captured(2)});
    }
    return out;
}

// A text literal holding a non-ASCII letter without the N prefix, or an empty text.
QString literalWithoutN(const QString& sql)
{
    // The scan looks for an opening quote; everything outside literals is skipped.
    for (int i = 0; i < sql.size(); ++i) {
        if (sql.at(i) != QLatin1Char('\''))
            continue;
        // The literal counts as prefixed when the character just before the quote is N or n.
        const bool n = i > 0 && sql.at(i - 1).toUpper() == QLatin1Char('N');
        int j = i + 1;
        for (; j < sql.size(); ++j) {
            if (sql.at(j) == QLatin1Char('\'')) {
                // A doubled quote is an escaped quote inside the literal, so the scan steps over
                // both characters.
                if (j + 1 < sql.size() && sql.at(j + 1) == QLatin1Char('\'')) {
                    ++j;
                    continue;
                }
                break;
            }
        }
        // body spans from the opening quote to the closing one, both included. With no closing
        // quote it runs to the end of the text.
        const QString body = sql.mid(i, j - i + 1);
        bool ascii = true;
        for (QChar c : body)
            ascii = ascii && c.unicode() < 0x80;
        // The first unprefixed literal holding any non-ASCII character is returned. For "SELECT
        // 'x', 'Işık' FROM T", 'x' is ASCII and passes, and 'Işık' is returned.
        if (!n && !ascii)
            return body;
        // The scan resumes after the closing quote, so that quote is never taken for an opening
        // one.
        i = j;
    }
    return {};
}

// A python3 that has sqlglot: BANKET_PYTHON, the system's, then the first on the PATH.
QString pythonWithSqlglot()
{
    // The candidates are tried in this order; an unset BANKET_PYTHON gives an empty entry, which
    // is skipped.
    QStringList candidates{qEnvironmentVariable("BANKET_PYTHON"), QStringLiteral("/usr/bin/python3"),
                           QStandardPaths::findExecutable(QStringLiteral("python3"))};
    for (const QString& p : candidates) {
        if (p.isEmpty() || !QFile::exists(p))
            continue;
        QProcess probe;
        // A candidate counts only if "import sqlglot" exits normally with code 0 within 30
        // seconds. If none does, the result is empty and the parse test is skipped.
        probe.start(p, {QStringLiteral("-c"), QStringLiteral("import sqlglot")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return p;
    }
    return {};
}

}

class TestSqlServer : public QObject {
    Q_OBJECT
private slots:
    // init and cleanup run around every test function: each test runs under the SQL Server
    // dialect, and SQLite becomes the current dialect again afterwards.
    void init() { setCurrentDialect(Dialect::sqlServer()); }
    void cleanup() { setCurrentDialect(Dialect::sqlite()); }
    void statementsUseTheServersForms();
    void statementsParseAsTsql();
    void insertsReadBackTheirTablesKey();
    void bothEnginesSchemasMakeTheCheckedColumns();
    void unreachableServerIsNamed_data();
    void unreachableServerIsNamed();
    void unreachableHintNamesWhereItLooked_data();
    void unreachableHintNamesWhereItLooked();
    void namedInstanceAsksItsBrowser_data();
    void namedInstanceAsksItsBrowser();
    void namedInstanceWithoutBrowserIsNamed();
};

void TestSqlServer::statementsUseTheServersForms()
{
    // The statements are built once here and looked up by name or by text below.
    const QList<Statement> all = programStatements();
    QVERIFY(all.size() > 40);  // the schema scripts were found
    // An unknown name gives an empty text, so a misspelt name fails its comparison instead of
    // stopping the test.
    auto sql = [&](const QString& name) {
        for (const Statement& s : all)
            if (s.name == name)
                return s.sql;
        return QString();
    };
    // Gives the index of the first statement containing the text, or -1 when none does, so the
    // order of two statements can be compared.
    auto statementWithText = [&](const QString& text) {
        for (int i = 0; i < all.size(); ++i)
            if (all[i].sql.contains(text))
                return i;
        return -1;
    };
    // The key is read back by an OUTPUT clause placed between the column list and VALUES.
    QVERIFY2(sql(QStringLiteral("booking insert")).contains(QStringLiteral(") OUTPUT INSERTED.ID VALUES")),
             qPrintable(sql(QStringLiteral("booking insert"))));
    // Dates are written as 'yyyymmdd' literals, such as '20250305', never in the day.month.year
    // form.
    QVERIFY(sql(QStringLiteral("date range")).contains(QStringLiteral("'20250305'")));
    QVERIFY(!sql(QStringLiteral("date range")).contains(QStringLiteral("05.03.2025")));
    QVERIFY(sql(QStringLiteral("clash count")).contains(QStringLiteral("WITH (UPDLOCK, HOLDLOCK)")));
    // This month is a range on the date's index, the days the program's; the server's clock is never read.
    QCOMPARE(sql(QStringLiteral("this month B_Kasa")),
             QStringLiteral("SELECT * FROM B_Kasa WHERE (TARIH >= '20250301' AND TARIH < '20250401') ORDER BY TARIH ASC"));
    // No statement may call GETDATE, in any letter case.
    for (const Statement& s : all)
        QVERIFY2(!s.sql.contains(QStringLiteral("GETDATE"), Qt::CaseInsensitive), qPrintable(s.name));
    // The voucher's number is taken under update locks held to the end of the save's transaction.
    QCOMPARE(sql(QStringLiteral("voucher number count")),
             QStringLiteral("SELECT COUNT(*) FROM B_Kasa WITH (UPDLOCK, HOLDLOCK) WHERE FISNO=:FISNO AND ID<>:ID"));
    QCOMPARE(sql(QStringLiteral("last voucher number")),
             QStringLiteral("SELECT TOP 1 FISNO FROM B_Kasa WITH (UPDLOCK, HOLDLOCK) ORDER BY ID DESC"));
    // The customer and booking a voucher names stay there until the voucher is stored.
    QVERIFY(sql(QStringLiteral("voucher customer and booking")).contains(QStringLiteral("B_CariKart WITH (UPDLOCK, HOLDLOCK)")));
    // The voucher's reference check places exactly three lock hints, one of them on B_CariKart.
    QCOMPARE(sql(QStringLiteral("voucher customer and booking")).count(QStringLiteral("WITH (UPDLOCK, HOLDLOCK)")), 3);
    QVERIFY2(sql(QStringLiteral("restore with its new key")).contains(QStringLiteral(") OUTPUT INSERTED.ID SELECT ")),
             qPrintable(sql(QStringLiteral("restore with its new key"))));
    // The unique index on voucher numbers: the installer makes it when missing (and where no number
    // is held twice, as the embedded catalog's test shows), not the script.
    for (const Statement& s : all)
        QVERIFY2(!s.name.startsWith(QStringLiteral("company.sql")) || !s.sql.contains(QStringLiteral("IX_B_Kasa_FISNO")), qPrintable(s.name));
    QCOMPARE(sql(QStringLiteral("unique voucher number index")), QStringLiteral("CREATE UNIQUE INDEX IX_B_Kasa_FISNO ON B_Kasa (FISNO)"));
    QVERIFY(sql(QStringLiteral("unique voucher number index count")).contains(QStringLiteral("OBJECT_ID(N'dbo.B_Kasa')")));
    // The in-use and code counts of the definition and hall saves take update locks as well.
    for (const Statement& s : all)
        if (s.name.contains(QLatin1String("for update")))
            QVERIFY2(s.sql.contains(QStringLiteral(" WITH (UPDLOCK, HOLDLOCK) WHERE "), Qt::CaseInsensitive), qPrintable(s.name + QStringLiteral(": ") + s.sql));
    // TOP 1 goes after DISTINCT; the reverse order is the broken sample in statementsParseAsTsql.
    QVERIFY(sql(QStringLiteral("distinct first")).startsWith(QStringLiteral("SELECT DISTINCT TOP 1 ADI")));
    QVERIFY(sql(QStringLiteral("login list")).contains(QStringLiteral("CAST(KODU AS VARCHAR(11))")));
    // SqlStr doubles the inner quote and adds the N prefix, so Işık'ın becomes N'Işık''ın'.
    QVERIFY(sql(QStringLiteral("text literal")).endsWith(QStringLiteral("N'Işık''ın'")));
    QCOMPARE(sql(QStringLiteral("create catalog")),
             QStringLiteral("IF DB_ID(N'TRUVANEL_01') IS NULL CREATE DATABASE [TRUVANEL_01] COLLATE Turkish_CI_AS"));
    QCOMPARE(sql(QStringLiteral("report impersonation")), QStringLiteral("EXECUTE AS USER = N'banket_rapor' WITH NO REVERT"));
    // Created when missing and made a reader only, so that the installer can run again.
    QCOMPARE(sql(QStringLiteral("report user #1")),
             QStringLiteral("IF DATABASE_PRINCIPAL_ID(N'banket_rapor') IS NULL CREATE USER [banket_rapor] WITHOUT LOGIN"));
    QCOMPARE(sql(QStringLiteral("report user #2")),
             QStringLiteral("IF IS_ROLEMEMBER(N'db_datareader', N'banket_rapor') = 0 ALTER ROLE [db_datareader] ADD MEMBER [banket_rapor]"));
    // The catalog name becomes an identifier: anything but letters, digits and '_' is refused.
    for (const QString& bad : {QStringLiteral("X] DROP DATABASE [Y"), QStringLiteral("A'B"), QString(), QStringLiteral("Ş1")})
        QVERIFY2(Installer::createServerCatalogSql(bad).isEmpty(), qPrintable(bad));
    // The old indexes on the customer code alone give way to the covering ones, before they are made.
    auto statementWith = statementWithText;
    const QList<QPair<QString, QString>> replaced{
        {QStringLiteral("DROP INDEX IX_B_Rez_MKODU ON B_Rez"), QStringLiteral("CREATE INDEX IX_B_Rez_MKODU_TOPLAM ON B_Rez (MKODU) INCLUDE (TOPLAM)")},
        {QStringLiteral("DROP INDEX IX_B_Kasa_KODU ON B_Kasa"),
         QStringLiteral("CREATE INDEX IX_B_Kasa_KODU_GC ON B_Kasa (KODU, GC) INCLUDE (C_T_TL, C_T_USD, C_T_EURO)")}};
    // Each old index's drop must exist and be guarded by IF EXISTS. The covering index's create
    // must come later in the list, guarded by IF NOT EXISTS.
    for (const auto& [drop, create] : replaced) {
        const int dropOld = statementWith(drop), createCovering = statementWith(create);
        QVERIFY2(dropOld >= 0 && all[dropOld].sql.startsWith(QStringLiteral("IF EXISTS")), qPrintable(drop));
        QVERIFY2(createCovering > dropOld && all[createCovering].sql.startsWith(QStringLiteral("IF NOT EXISTS")), qPrintable(create));
    }
    // The key closes the header's sort and the text's own order alike, in the pages and the numbering.
    // A page past the first finds its keys first, then reads their rows.
    QVERIFY2(sql(QStringLiteral("grid page")).contains(QStringLiteral(" DESC, [ID] OFFSET 512 ROWS FETCH NEXT 256 ROWS ONLY) PG ON FLT.[ID] = PG.K_ ORDER BY ")),
             qPrintable(sql(QStringLiteral("grid page"))));
    QVERIFY(sql(QStringLiteral("grid page")).endsWith(QStringLiteral(" DESC, [ID]")));
    QVERIFY2(sql(QStringLiteral("grid row number")).contains(QStringLiteral(" DESC, [ID]) AS RN_")), qPrintable(sql(QStringLiteral("grid row number"))));
    // allBookingsSql is cut at " ORDER BY" and wrapped as FLT; its own order, TARIH ASC, closed by
    // [ID], then drives both the inner page and the outer order.
    QVERIFY2(sql(QStringLiteral("grid page in the text's order"))
                 .endsWith(QStringLiteral("INNER JOIN (SELECT [ID] AS K_ FROM (") + allBookingsSql().section(QStringLiteral(" ORDER BY"), 0, 0)
                           + QStringLiteral(") FLT ORDER BY TARIH ASC, [ID] OFFSET 512 ROWS FETCH NEXT 256 ROWS ONLY) PG ON FLT.[ID] = PG.K_ ORDER BY TARIH ASC, [ID]")),
             qPrintable(sql(QStringLiteral("grid page in the text's order"))));
    QVERIFY(sql(QStringLiteral("grid row number in the text's order")).contains(QStringLiteral("OVER (ORDER BY TARIH ASC, [ID]) AS RN_")));
    // A print's page is read from its first row on, by a range the date's index serves.
    const QString fromPlace = sql(QStringLiteral("print page from its place")).replace(QRegularExpression(QStringLiteral(":pv\\d+")), QStringLiteral(":v"));
    // The outer TARIH >= bound gives the date index a range to seek. The OR terms then compare
    // (TARIH, ID) in order and include the place itself: for (5 March 2025, 17), rows of later
    // dates, plus rows of that date with ID 17 or more.
    QVERIFY2(fromPlace.endsWith(QStringLiteral("FLT WHERE ((TARIH) >= :v AND (((TARIH) > :v) OR ((TARIH) = :v AND ([ID]) > :v) OR ((TARIH) = :v AND ([ID]) = :v))) "
                                               "ORDER BY TARIH ASC, [ID] OFFSET 0 ROWS FETCH NEXT 40 ROWS ONLY")),
             qPrintable(fromPlace));
    // With no order of its own, the page orders by (SELECT NULL), because OFFSET ... FETCH in
    // T-SQL needs an ORDER BY.
    QVERIFY(sql(QStringLiteral("grid page unordered")).endsWith(QStringLiteral("ORDER BY (SELECT NULL) OFFSET 0 ROWS FETCH NEXT 256 ROWS ONLY")));
    // No text literal without N: the filter's values are bound, the typed ones go through SqlStr.
    QCOMPARE(literalWithoutN(QStringLiteral("SELECT N'Işık', 'a''b' FROM T")), QString());
    QCOMPARE(literalWithoutN(QStringLiteral("SELECT 'x', 'Işık' FROM T")), QStringLiteral("'Işık'"));
    for (const Statement& s : all)
        QVERIFY2(literalWithoutN(s.sql).isEmpty(), qPrintable(s.name + QStringLiteral(": ") + literalWithoutN(s.sql)));
}

void TestSqlServer::statementsParseAsTsql()
{
    const QString python = pythonWithSqlglot();
    if (python.isEmpty())
        QSKIP("sqlglot is not installed (scripts/install-deps installs python3-sqlglot): T-SQL parsing skipped");
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("statements.sql")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const Statement& s : programStatements())
        f.write(QStringLiteral("-- %1\n%2\n--@@\n").arg(s.name, s.sql).toUtf8());
    f.close();
    // A broken statement must fail the check, or the check proves nothing.
    QFile bad(dir.filePath(QStringLiteral("bad.sql")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("SELECT TOP 1 DISTINCT ADI FROM T\n--@@\n");
    bad.close();
    const QString script = QStringLiteral(BANKET_SCHEMA_DIR "/../tests/sqlserver/parse_tsql.py");
    // Returns the script's exit code, or -1 if it has not finished within 120 seconds. Standard
    // output and errors are merged into output.
    auto run = [&](const QString& file, QString* output) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(python, {script, file});
        if (!p.waitForFinished(120000))
            return -1;
        *output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    };
    QString output;
    // The parser must reject the broken sample with exit code 1 before a pass of the real
    // statements means anything.
    QCOMPARE(run(bad.fileName(), &output), 1);
    const int rc = run(f.fileName(), &output);
    QVERIFY2(rc == 0, qPrintable(output));
}

void TestSqlServer::insertsReadBackTheirTablesKey()
{
    // Every table with an identity key in either engine's schema: an INSERT reads back that column.
    static const QRegularExpression identity(QStringLiteral("^\\s*(\\w+)\\s+INT(EGER)? (IDENTITY\\(1,1\\) )?PRIMARY KEY"),
                                             QRegularExpression::MultilineOption);
    const Dialect& d = Dialect::sqlServer();
    QStringList seen;
    for (const QString& engine : {QStringLiteral("sqlserver"), QStringLiteral("sqlite")})
        for (const QString& file : {QStringLiteral("central.sql"), QStringLiteral("company.sql")}) {
            QFile f(QStringLiteral(BANKET_SCHEMA_DIR "/%1/%2").arg(engine, file));
            QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
            for (const auto& [name, body] : createdTables(QString::fromUtf8(f.readAll()))) {
                const auto key = identity.match(body);
                if (!key.hasMatch())
                    continue;
                seen << name;
                // The program's table-to-key map must name the same column the script makes the
                // key.
                QCOMPARE(IdentityColumn(name), key.captured(1));
                // For any such table, the returning insert places OUTPUT INSERTED.<key column>
                // before VALUES.
                QCOMPARE(d.insertReturningId(QStringLiteral("INSERT INTO [dbo].[%1] (A) VALUES (:A)").arg(name)),
                         QStringLiteral("INSERT INTO [dbo].[%1] (A) OUTPUT INSERTED.%2 VALUES (:A)").arg(name, key.captured(1)));
            }
        }
    // Each of these four tables must be found exactly twice, once in each engine's scripts.
    for (const QString& t : {QStringLiteral("B_MasaRez"), QStringLiteral("B_Iptal"), QStringLiteral("LOG"), QStringLiteral("B_Rez")})
        QVERIFY2(seen.count(t) == 2, qPrintable(t));
}

// What the log-in checks a catalog against comes from the embedded scripts; the server's scripts make
// the same tables with the same columns, so the check holds on both engines.
void TestSqlServer::bothEnginesSchemasMakeTheCheckedColumns()
{
    // Takes the first word of every body line, brackets removed, as a column name. A body line
    // that does not begin with a column would add its first word as well.
    static const QRegularExpression column(QStringLiteral("^\\s*\\[?(\\w+)\\]?\\s"), QRegularExpression::MultilineOption);
    const QList<std::pair<QString, const CatalogTables*>> scripts{{QStringLiteral("central.sql"), &CentralCatalogTables()},
                                                                   {QStringLiteral("company.sql"), &CompanyCatalogTables()}};
    for (const auto& [file, checked] : scripts) {
        QStringList made, expected;
        for (const CatalogTable& t : *checked)
            expected << t.name + QLatin1Char('(') + t.columns.join(QLatin1Char(',')) + QLatin1Char(')');
        QFile f(QStringLiteral(BANKET_SCHEMA_DIR "/sqlserver/") + file);
        QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(f.fileName()));
        for (const auto& [name, body] : createdTables(QString::fromUtf8(f.readAll()))) {
            QStringList columns;
            for (auto c = column.globalMatch(body); c.hasNext();)
                columns << c.next().captured(1);
            made << name + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        QCOMPARE(made, expected);
    }
    QVERIFY(CentralCatalogTables().size() == 3 && CompanyCatalogTables().size() > 20);
    // The server is asked for the columns of exactly these tables, their names bound.
    QVariantMap binds;
    const QString sql = CatalogColumnsSql(Dialect::sqlServer(), CentralCatalogTables(), &binds);
    QCOMPARE(sql, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = N'dbo' "
                                 "AND TABLE_NAME IN (:T1,:T2,:T3)"));
    // The names are bound as :T1, :T2, :T3 in the order of CentralCatalogTables.
    QCOMPARE(binds, (QVariantMap{{":T1", "SIRKET"}, {":T2", "USER"}, {":T3", "YETKI"}}));
}

void TestSqlServer::unreachableServerIsNamed_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nothing listens") << false;
    QTest::newRow("accepts and never answers") << true;
}

void TestSqlServer::unreachableServerIsNamed()
{
    QFETCH(bool, listening);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed (scripts/install-deps installs libqt6sql6-odbc)");
    // The system takes the connection into the listen queue; nobody reads it or answers.
    QTcpServer silent;
    // Listening on port 0 takes a free local port. In the "nothing listens" row the server is
    // closed at once, so that port has no listener.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const quint16 port = silent.serverPort();
    if (!listening)
        silent.close();
    QTemporaryDir dir;
    // The ini file is written under a temporary directory. The scope guard resets the directory
    // however the test ends, including when a QVERIFY returns early.
    AppPaths::setExeDir(dir.path());
    const auto restore = qScopeGuard([] { AppPaths::setExeDir(QString()); });
    for (const auto& [key, value] : {std::pair{"Engine", QStringLiteral("SQLServer")}, {"Server", QStringLiteral("127.0.0.1,%1").arg(port)},
                                     {"User", QStringLiteral("sa")}, {"Pass", QStringLiteral("x")}, {"OdbcDriver", QStringLiteral("FreeTDS")}})
        WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QString::fromLatin1(key), value);
    DbConnection c(QStringLiteral("ulasilamayan"));
    c.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY(!c.open());
    // The hint names the port the connection went to, not the default one.
    QVERIFY2(c.errorText().contains(QStringLiteral("Sunucuya ulaşılamadı: sunucu adı, TCP/IP, %1 bağlantı noktası ve güvenlik duvarı "
                                                   "denetlenmeli.")
                                        .arg(port)),
             qPrintable(c.errorText()));
}

void TestSqlServer::unreachableHintNamesWhereItLooked_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("hint");
    // A bare server name means the default port 1433. A port after a comma is named as given. A
    // named instance without a port points to the Browser on UDP 1434. A named instance with a
    // port names only the port.
    QTest::newRow("default instance") << "SUNUCU" << "TCP/IP, 1433 bağlantı noktası";
    QTest::newRow("port") << "SUNUCU,14330" << "TCP/IP, 14330 bağlantı noktası";
    QTest::newRow("named instance") << "SUNUCU\\SQLEXPRESS" << "SQLEXPRESS örneği, TCP/IP, SQL Server Browser (UDP 1434)";
    QTest::newRow("named instance and port") << "SUNUCU\\SQLEXPRESS,1500" << "TCP/IP, 1500 bağlantı noktası";
}

void TestSqlServer::unreachableHintNamesWhereItLooked()
{
    QFETCH(QString, server);
    QFETCH(QString, hint);
    const ServerLogin login{QStringLiteral("FreeTDS"), server, QStringLiteral("TRUVANEL"), QStringLiteral("sa"), QStringLiteral("x")};
    const QString text = ServerConnectError(login, QStringLiteral("[FreeTDS][SQL Server]Unable to connect to data source"));
    QVERIFY2(text.startsWith(QStringLiteral("Sunucuya ulaşılamadı: ")) && text.contains(hint), qPrintable(text));
    // 1433 appears in the hint only where the row itself expects it.
    QVERIFY(!text.contains(QStringLiteral("1433")) || hint.contains(QStringLiteral("1433")));
}

namespace {
// A SQL Server Browser on a local UDP port of its own: it answers the first request with answer
// (an empty answer: it stays silent) and reports the request it got.
class FakeBrowser {
public:
    // The promise carries the bound port from the thread to the constructor, which blocks until
    // the socket is bound, so port() is valid once construction ends.
    explicit FakeBrowser(QByteArray answer)
    {
        std::promise<quint16> bound;
        auto port = bound.get_future();
        m_thread = std::thread([this, answer, bound = std::move(bound)]() mutable {
            QUdpSocket socket;
            socket.bind(QHostAddress::LocalHost, 0);
            bound.set_value(socket.localPort());
            // The thread waits up to 10 seconds for one request. With none it ends and leaves
            // m_request empty.
            if (!socket.waitForReadyRead(10000))
                return;
            const QNetworkDatagram request = socket.receiveDatagram();
            m_request = request.data();
            if (!answer.isEmpty()) {
                // The reply is the byte 0x05, then the answer's length as two bytes with the low
                // byte first, then the answer itself. A 120-byte answer starts 05 78 00.
                QByteArray reply(1, 0x05);
                reply.append(char(answer.size() & 0xff)).append(char(answer.size() >> 8)).append(answer);
                socket.writeDatagram(reply, request.senderAddress(), quint16(request.senderPort()));
            }
        });
        m_port = port.get();
    }
    // The destructor waits for the thread to end, so the test cannot finish while the socket is
    // still in use.
    ~FakeBrowser() { m_thread.join(); }
    quint16 port() const { return m_port; }
    QByteArray request() const { return m_request; }

private:
    std::thread m_thread;
    quint16 m_port = 0;
    QByteArray m_request;
};
}

void TestSqlServer::namedInstanceAsksItsBrowser_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("port");      // 0: none found
    QTest::addColumn<QString>("error"); // a piece of the message when none is found
    // Two instances are listed, and the one asked for is the second. "SQLExpress" is matched
    // against "SQLEXPRESS" regardless of letter case, and 14330 is taken rather than the first
    // entry's 1433.
    QTest::newRow("its port, after another instance's")
        << QByteArray("ServerName;SUNUCU;InstanceName;MSSQLSERVER;IsClustered;No;Version;16.0.1000.6;tcp;1433;;"
                      "ServerName;SUNUCU;InstanceName;SQLEXPRESS;IsClustered;No;Version;16.0.1000.6;tcp;14330;;")
        << 14330 << QString();
    // The instance lists only a named pipe and no tcp port, so no port is found.
    QTest::newRow("named pipes only")
        << QByteArray("ServerName;SUNUCU;InstanceName;SQLEXPRESS;IsClustered;No;Version;16.0.1000.6;np;\\\\SUNUCU\\pipe\\sql\\query;;")
        << 0 << QStringLiteral("örnek TCP/IP ile dinlemiyor");
    QTest::newRow("silent") << QByteArray() << 0 << QStringLiteral("1 saniyede öğrenilemedi: SQL Server Browser hizmetini");
}

void TestSqlServer::namedInstanceAsksItsBrowser()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, port);
    QFETCH(QString, error);
    FakeBrowser browser(answer);
    QString why;
    // The last argument points the lookup at the fake browser's port instead of the usual one.
    const auto found = LookUpInstancePort(QStringLiteral("127.0.0.1"), QStringLiteral("SQLExpress"), 900, &why, browser.port());
    // value_or(0) turns "no port found" into the row's 0.
    QCOMPARE(found.value_or(0), port);
    QVERIFY2(why.contains(error), qPrintable(why));
    // When nothing is found, the message names the instance and suggests writing the server as
    // SUNUCU,PORT.
    if (!found)
        QVERIFY2(why.contains(QStringLiteral("SQLExpress örneğinin bağlantı noktası")) && why.contains(QStringLiteral("SUNUCU,PORT")),
                 qPrintable(why));
    // The request names the instance as the user wrote it.
    QCOMPARE(browser.request(), QByteArray("\x04SQLExpress", 11) + '\0');
}

void TestSqlServer::namedInstanceWithoutBrowserIsNamed()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        QSKIP("Qt's ODBC driver is not installed (scripts/install-deps installs libqt6sql6-odbc)");
    // No browser answers on this machine: the log-in stops at the browser, in words that say so,
    // without waiting for FreeTDS to ask sixteen times.
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
    const auto restore = qScopeGuard([] { AppPaths::setExeDir(QString()); });
    // A named instance on the local machine, where no browser answers on UDP 1434.
    for (const auto& [key, value] : {std::pair{"Engine", QStringLiteral("SQLServer")}, {"Server", QStringLiteral("127.0.0.1\\KIMSEYOK")},
                                     {"User", QStringLiteral("sa")}, {"Pass", QStringLiteral("x")}, {"OdbcDriver", QStringLiteral("FreeTDS")}})
        WriteIniValue(DatabaseIniPath(), QStringLiteral("Database"), QString::fromLatin1(key), value);
    DbConnection c(QStringLiteral("orneksiz"));
    c.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY(!c.open());
    // The error names the server and the instance and points to the SQL Server Browser on UDP
    // 1434.
    QVERIFY2(c.errorText().contains(QStringLiteral("Sunucuya ulaşılamadı: \"127.0.0.1\" sunucusundaki KIMSEYOK örneğinin bağlantı noktası "
                                                   "SQL Server Browser'dan (UDP 1434)")),
             qPrintable(c.errorText()));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestSqlServer)
#include "test_sqlserver.moc"
