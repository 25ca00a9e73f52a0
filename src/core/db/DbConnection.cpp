/*
 * Manages one named Qt SQL connection to a catalog, on SQLite or SQL Server as Database.ini's
 * Engine key says. It also manages read-only siblings: a reader kept under a derived name, and
 * numbered long-read connections handed out as ReaderConnection objects. open() checks the file or
 * logs in, verifies the schema against m_expected and runs the dialect's session statements,
 * leaving a Turkish message in m_error on failure. Driver errors go through translatedError, which
 * adds SQLite's error code and disk access kind. SqlTransaction begins a transaction only when
 * none is active, and rolls back in its destructor unless committed.
 */
#include "DbConnection.h"
#include "AppPaths.h"
#include "CatalogCollation.h"
#include "CatalogFile.h"
#include "ConnectionString.h"
#include "DbErrorText.h"
#include "OdbcSqlDriver.h"
#include "PlainQuery.h"
#include "ServerConnection.h"
#include "SqliteErrorLog.h"
#include "SqliteHandle.h"
#include "SqliteTempLimit.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

DbConnection::DbConnection(QString name) : m_name(std::move(name)) {}

// The counting VFS object is made on the first call and kept; later calls only change its bound.
// The bound takes effect at the next open(), which names the VFS in the file's URI.
void DbConnection::setTempFileLimit(qint64 maxBytes)
{
    if (!m_tempLimit)
        m_tempLimit = std::make_unique<SqliteTempLimit>(maxBytes);
    m_tempLimit->setMaxBytes(maxBytes);
}

namespace {

constexpr int DefaultBusyTimeoutMs = 5000;

// The reader sibling's name is derived from the main name, so close() and the destructor can find
// it without storing it.
QString readerName(const QString& name) { return name + QStringLiteral(":okuyucu"); }

}

// Closes first, then removes both names from Qt's registry, reader first. Names never registered
// are skipped.
DbConnection::~DbConnection()
{
    close();
    for (const QString& n : {readerName(m_name), m_name})
        if (QSqlDatabase::contains(n))
            RemoveConnection(n);
}

// A relative DataDir is resolved against the executable's folder. For example, DataDir "data" and
// catalog "X" give "<exe folder>/data/X.sqlite".
QString DbConnection::sqliteFileOf(const QString& catalog)
{
    const EngineSettings e = ReadEngineSettings();
    const QString dir = QDir::isAbsolutePath(e.dataDir) ? e.dataDir : AppPaths::exeFile(e.dataDir);
    return QDir(dir).filePath(catalog + QStringLiteral(".sqlite"));
}

// The disk access kind is derived only on SQLite; SQL Server gets Unknown. The message names the
// file when one was opened, otherwise the catalog.
QString DbConnection::translated(const QString& driverText, int sqliteCode) const
{
    const DiskAccess access =
        m_dialect->engine() == Dialect::Engine::SQLite ? DiskAccessOfSqliteCode(LastSqliteErrorCode()) : DiskAccess::Unknown;
    return TranslateDbError(driverText, m_file.isEmpty() ? m_catalog : m_file, access, sqliteCode);
}

// Checks the main handle, then the reader's. The first whose primary code (the low eight bits) is
// not OK, ROW or DONE gives its extended code. For example, SQLITE_IOERR_READ (266) has primary
// 10, SQLITE_IOERR. If neither handle holds an error, LastSqliteErrorCode() is used; SQL Server
// gives 0.
int DbConnection::lastSqliteFailure() const
{
    if (m_dialect->engine() != Dialect::Engine::SQLite)
        return 0;
    // A handle keeps the code of its last call: an error's until the next statement.
    for (const QString& n : {m_name, readerName(m_name)}) {
        if (!QSqlDatabase::contains(n))
            continue;
        if (sqlite3* h = SqliteHandle(QSqlDatabase::database(n, false))) {
            const int code = sqlite3_extended_errcode(h);
            const int primary = code & 0xff;
            if (primary != SQLITE_OK && primary != SQLITE_ROW && primary != SQLITE_DONE)
                return code;
        }
    }
    return LastSqliteErrorCode();
}

QString DbConnection::translatedError(const QString& driverText) const { return translated(driverText, lastSqliteFailure()); }

// The error's own native code is trusted only on SQLite and only when it parses as a number;
// otherwise the handles are asked.
QString DbConnection::translatedError(const QSqlError& error) const
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return translated(error.text(), m_dialect->engine() == Dialect::Engine::SQLite && known ? code : lastSqliteFailure());
}

QSqlDatabase DbConnection::db() const { return QSqlDatabase::database(m_name, false); }

bool DbConnection::isOpen() const { return QSqlDatabase::contains(m_name) && db().isOpen(); }

// State is cleared first so that a failed open keeps no file or warning from an earlier one. Any
// Engine value other than "SQLServer", compared without case, means SQLite.
bool DbConnection::open()
{
    close();
    m_error.clear();
    m_file.clear();
    m_collationWarning.clear();
    const auto keys = ParseConnectionString(m_connectionString);
    m_catalog = keys.value(QStringLiteral("initial catalog"));
    const EngineSettings e = ReadEngineSettings();
    QSqlDatabase d;
    if (e.engine.compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) == 0) {
        m_dialect = &Dialect::sqlServer();
        m_login = ServerLogin{e.odbcDriver, keys.value(QStringLiteral("data source")), m_catalog, keys.value(QStringLiteral("user id")),
                              keys.value(QStringLiteral("password"))};
        d = OpenServerConnection(m_name, m_login, &m_error);
        if (!d.isOpen()) {
            m_error = QStringLiteral("\"%1\" veritabanına bağlanılamadı.\n%2").arg(m_catalog, m_error);
            return false;
        }
    } else {
        m_dialect = &Dialect::sqlite();
        const QString file = sqliteFileOf(m_catalog);
        // Looked at before SQLite sees it: SQLite would make a missing or empty file a new database.
        if (const QString problem = CatalogFileProblem(m_catalog, file, !m_readOnly); !problem.isEmpty()) {
            m_error = problem;
            return false;
        }
        // m_file is set only after the check passes, so earlier messages name the catalog.
        m_file = file;
        // A connection registered under this name by an earlier open is reused; otherwise a new
        // one is registered.
        d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                           : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // A bound on temporary files needs the VFS that counts them, named in the file's URI.
        const bool limited = m_tempLimit && m_tempLimit->isValid();
        d.setDatabaseName(limited ? SqliteUriWithVfs(file, m_tempLimit->vfsName()) : file);
        // For example, a writing connection without a limit gets "QSQLITE_BUSY_TIMEOUT=5000". A
        // read-only connection with a limit adds ";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI".
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(DefaultBusyTimeoutMs)
                            + (m_readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString())
                            + (limited ? QStringLiteral(";QSQLITE_OPEN_URI") : QString()));
        if (!d.open()) {
            m_error = translatedError(QStringLiteral("\"%1\" veritabanına bağlanılamadı: %2").arg(m_catalog, d.lastError().text()));
            return false;
        }
    }
    if (m_dialect->engine() == Dialect::Engine::SQLite) {
        if (!SetUpSqliteConnection(d)) {
            m_error = QStringLiteral("\"%1\" veritabanında Türkçe karşılaştırma işlevleri kurulamadı.").arg(m_catalog);
            d.close();
            return false;
        }
        // The first statement reads the catalog's tables and writes nothing, so that a damaged file
        // fails here, by name, as it was. Only then the journal mode, which a writing connection
        // sets (a reading one leaves it to them): switching it writes into the file.
        if (!checkTables(d)) {
            d.close();
            return false;
        }
        if (!m_readOnly && !exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
            m_error = translatedError(m_error);
            d.close();
            return false;
        }
    } else {
        // A collation that cannot be read is told as well: Turkish search and order rest on it.
        PlainQuery collation(d);
        // If the statement fails or returns no row, the warning carries the driver's text. A blank
        // name gives the same warning without text. Any other name goes to CollationWarning. None
        // of these fails the open.
        if (!collation.exec(CatalogCollationSql()) || !collation.next())
            m_collationWarning = CollationUnreadWarning(m_catalog, collation.lastError().text());
        else if (const QString name = collation.value(0).toString(); name.trimmed().isEmpty())
            m_collationWarning = CollationUnreadWarning(m_catalog, QString());
        else
            m_collationWarning = CollationWarning(m_catalog, name);
        // Releases the result set before checkServerTables runs its own statement on this
        // connection.
        collation.finish();
        if (!checkServerTables(d)) {
            d.close();
            return false;
        }
    }
    // The dialect's session statements run after every successful check; a failure's text is
    // translated into m_error.
    for (const QString& s : m_dialect->afterOpen())
        if (!RunSessionStatement(d, s, &m_error)) {
            m_error = translatedError(m_error);
            return false;
        }
    // A reading connection's session may be narrowed after login (a report's reading user): it is
    // never opened again behind its owner's back.
    SetReopenable(d, !m_readOnly);
    return true;
}

// On SQLite, found lists every table, so an empty list means the file holds no tables at all. When
// m_expected is null, only that check applies. The result is true only while m_error stays empty.
bool DbConnection::checkTables(const QSqlDatabase& d)
{
    CatalogTables found;
    QString error;
    if (!ReadCatalogColumns(d, *m_dialect, m_expected ? *m_expected : CatalogTables(), &found, &error)) {
        m_error = translatedError(error);
        return false;
    }
    // An empty file that SQLite once made a database: nothing of the catalog is in it.
    if (found.isEmpty()) {
        m_error = DamagedCatalogText(m_file, QStringLiteral("içinde tablo yok"));
        return false;
    }
    if (m_expected)
        m_error = CatalogSchemaProblem(m_catalog, m_file, *m_expected, found);
    return m_error.isEmpty();
}

// A catalog with no expected list is not checked. A failed read is only logged, while a missing
// table or column fails the open.
bool DbConnection::checkServerTables(const QSqlDatabase& d)
{
    if (!m_expected)
        return true;
    CatalogTables found;
    QString error;
    // The catalog views answer on every server; where they do not, the statements that follow name
    // what fails, so the log-in goes on.
    if (!ReadCatalogColumns(d, *m_dialect, *m_expected, &found, &error)) {
        qWarning("The columns of \"%s\" could not be read: %s", qPrintable(m_catalog), qPrintable(error));
        return true;
    }
    m_error = CatalogSchemaProblem(m_catalog, QString(), *m_expected, found);
    return m_error.isEmpty();
}

// On SQL Server the sibling is a fresh login with the same credentials plus the session
// statements. On SQLite it clones the main driver's settings, file and options, so the VFS and
// read-only flag carry over. It then sets query_only so it cannot write.
bool DbConnection::openSibling(const QString& name) const
{
    QString error;
    if (m_dialect->engine() == Dialect::Engine::SQLServer) {
        QSqlDatabase r = OpenServerConnection(name, m_login, &error);
        if (!r.isOpen())
            return false;
        for (const QString& s : m_dialect->afterOpen())
            if (!RunSessionStatement(r, s))
                return false;
        return true;
    }
    QSqlDatabase r = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false) : QSqlDatabase::cloneDatabase(m_name, name);
    r.setDatabaseName(db().databaseName());
    r.setConnectOptions(db().connectOptions());
    if (!r.open() || !SetUpSqliteConnection(r)) {
        r.close();
        return false;
    }
    PlainQuery(r).exec(QStringLiteral("PRAGMA query_only=1"));
    return true;
}

// The reader is reused while it stays open. When it cannot be opened, callers get the main
// connection instead.
QSqlDatabase DbConnection::readerDb()
{
    // A connection that only reads is its own reader.
    if (m_readOnly || !isOpen())
        return db();
    const QString rn = readerName(m_name);
    if (QSqlDatabase::contains(rn) && QSqlDatabase::database(rn, false).isOpen())
        return QSqlDatabase::database(rn, false);
    return openSibling(rn) ? QSqlDatabase::database(rn, false) : db();
}

// A process-wide counter makes each name unique, for example "<name>:uzun-okuma-1", then "-2".
// Returns null for a read-only or closed connection, or when the sibling fails to open.
std::unique_ptr<ReaderConnection> DbConnection::openReader() const
{
    static int opened = 0;
    const QString name = m_name + QStringLiteral(":uzun-okuma-%1").arg(++opened);
    auto reader = std::unique_ptr<ReaderConnection>(new ReaderConnection(name));
    // A connection that only reads carries its guard (a user report's) on itself; a sibling would not.
    if (m_readOnly || !isOpen() || !openSibling(name))
        return nullptr;
    return reader;
}

ReaderConnection::~ReaderConnection()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase::database(m_name, false).close();
    RemoveConnection(m_name);
}

QSqlDatabase ReaderConnection::db() const { return QSqlDatabase::database(m_name, false); }

// Both deadlock sources are consumed: the ODBC driver's report, which is taken only while open,
// and the flag noted here. The result is true if either was set.
bool DbConnection::takeDeadlock()
{
    auto* odbc = isOpen() ? qobject_cast<OdbcSqlDriver*>(db().driver()) : nullptr;
    const bool reported = odbc && odbc->takeDeadlock();
    const bool noted = m_deadlock;
    m_deadlock = false;
    return reported || noted;
}

// Only an open SQLite connection is changed; on SQL Server the call does nothing.
void DbConnection::setBusyTimeout(int ms)
{
    if (m_dialect->engine() == Dialect::Engine::SQLite && isOpen())
        exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(ms));
}

// Connections are closed but stay registered, so open() and readerDb() can reuse them. Closing
// ends any transaction, so the flag is cleared.
void DbConnection::close()
{
    for (const QString& n : {readerName(m_name), m_name})
        if (QSqlDatabase::contains(n)) {
            QSqlDatabase d = QSqlDatabase::database(n, false);
            if (d.isOpen())
                d.close();
        }
    m_inTransaction = false;
}

// m_error keeps the raw driver text; callers translate it where a message is shown.
bool DbConnection::exec(const QString& sql)
{
    PlainQuery q(db());
    if (!q.exec(sql)) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

// Begin while a transaction is active succeeds without doing anything. BEGIN IMMEDIATE takes
// SQLite's write lock at once, so a competing writer is waited for here under the busy timeout
// instead of failing midway. The server session is recorded so inTransaction() can tell when a
// reconnect lost it.
bool DbConnection::beginTransaction()
{
    if (inTransaction())
        return true;
    const bool ok = m_dialect->engine() == Dialect::Engine::SQLite ? exec(QStringLiteral("BEGIN IMMEDIATE"))
                                                                    : db().transaction();
    if (!ok) {
        if (m_dialect->engine() != Dialect::Engine::SQLite)
            m_error = db().lastError().text();
        return false;
    }
    m_inTransaction = true;
    m_transactionSession = ServerSession(db());
    return true;
}

bool DbConnection::inTransaction() const
{
    // A SQL Server connection opened anew after an error lost the transaction with the old login.
    return m_inTransaction && (m_dialect->engine() == Dialect::Engine::SQLite || ServerSession(db()) == m_transactionSession);
}

// The flag is cleared before committing, so a failure does not leave it set. The rollback after a
// failed commit could overwrite m_error, so the commit's reason is saved and restored.
bool DbConnection::commit()
{
    if (!inTransaction()) {
        m_inTransaction = false;
        return true;
    }
    m_inTransaction = false;
    const bool ok = m_dialect->engine() == Dialect::Engine::SQLite ? exec(QStringLiteral("COMMIT")) : db().commit();
    if (!ok) {
        if (m_dialect->engine() != Dialect::Engine::SQLite)
            m_error = db().lastError().text();
        const QString why = m_error;
        if (m_dialect->engine() == Dialect::Engine::SQLite)
            exec(QStringLiteral("ROLLBACK"));
        else
            db().rollback();
        m_error = why;
        return false;
    }
    return true;
}

// Outside a transaction there is nothing to undo, so this succeeds.
bool DbConnection::rollback()
{
    if (!inTransaction()) {
        m_inTransaction = false;
        return true;
    }
    m_inTransaction = false;
    return m_dialect->engine() == Dialect::Engine::SQLite ? exec(QStringLiteral("ROLLBACK")) : db().rollback();
}

// The guard owns the transaction only if it began it. Inside an outer transaction, the guard's
// commit and destructor leave it to the outer owner. A failed begin also leaves it as non-owner.
SqlTransaction::SqlTransaction(DbConnection& c) : m_conn(c)
{
    if (!c.inTransaction())
        m_owner = c.beginTransaction();
}

SqlTransaction::~SqlTransaction()
{
    if (m_owner && !m_done)
        m_conn.rollback();
}

// m_done is set whatever the outcome, so the destructor does not roll back again after a failed
// commit, which has already rolled back.
bool SqlTransaction::commit()
{
    m_done = true;
    return m_owner ? m_conn.commit() : true;
}
