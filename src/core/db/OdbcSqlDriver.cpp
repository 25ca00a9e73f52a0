/*
 * Defines OdbcResult, the QSqlResult each query on OdbcSqlDriver gets, and the driver's own
 * methods. Each OdbcResult registers in the driver's m_results. The driver uses that list to read
 * the other results into memory (closeOthers) before a statement, transaction step or catalog call
 * uses the connection. It also uses it to free every statement handle (dropHandle) before the
 * QODBC connection underneath closes or reopens. A statement goes through start, handleReady or
 * prepareHandle, an OdbcStatement call and finishExec. Any failure goes through fail, which frees
 * the handle and lets recover keep, reopen or drop the connection. Transaction steps and catalog
 * questions are handed to the QODBC driver.
 */
#include "OdbcSqlDriver.h"
#include "DbErrorText.h"
#include "OdbcStatement.h"
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include <deque>
#include <sql.h>
#include <sqlext.h>

// A statement of the program on an ODBC statement handle of its own, always forward only, its
// rows as read through the ODBC API.
class OdbcResult : public QSqlResult {
public:
    // Each result stays registered with its driver for its whole life, so closeOthers and
    // dropHandle reach every live one.
    explicit OdbcResult(const OdbcSqlDriver* driver) : QSqlResult(driver), m_driver(driver) { m_driver->m_results.append(this); }
    ~OdbcResult() override { m_driver->m_results.removeOne(this); }

    // Reads the rest of the rows into memory and frees the connection.
    void closeCursor()
    {
        // The buffered rows stay in m_pending and fetchNext serves them first. The query can
        // therefore still be read to its end after its cursor is closed for another statement.
        if (!m_drained)
            readRest();
        m_drained = true;
        m_stmt.closeCursor();
    }

    // The connection is opened anew: the handle belonged to the old one. A prepared text is
    // prepared again at the next exec.
    void dropHandle()
    {
        // Clearing m_prepared makes the next exec prepare m_sql on a fresh handle, and m_drained
        // keeps readNext away from the freed handle.
        m_stmt.free();
        m_prepared = false;
        m_drained = true;
    }

protected:
    bool reset(const QString& sql) override
    {
        start();
        // m_sql is cleared, so a later exec() without a new prepare fails with "No statement
        // prepared" instead of rerunning an older text.
        m_sql.clear();
        m_prepared = false;
        return handleReady() && finishExec(m_stmt.executeDirect(sql), QStringLiteral("Unable to execute statement"));
    }

    bool prepare(const QString& sql) override
    {
        start();
        m_sql = sql;
        // If preparing fails here, m_sql is kept and exec tries once more.
        m_prepared = false;
        return prepareHandle();
    }

    bool exec() override
    {
        start();
        // A handle dropped by a failure or a reconnection since prepare is prepared again here.
        if (!m_prepared && !prepareHandle())
            return false;
        return finishExec(m_stmt.execute(boundValues()), QStringLiteral("Unable to execute statement"));
    }

    bool fetchNext() override
    {
        // In random mode every row is already in m_pending and is indexed, not consumed. With 3
        // rows and the query on row 2, the next fetch finds 3 >= 3 and returns false.
        if (m_random) {
            if (at() + 1 >= int(m_pending.size()))
                return false;
            m_row = m_pending[size_t(at() + 1)];
        } else if (!m_pending.empty()) {
            // In forward-only mode, rows buffered by closeCursor are served first, then the live
            // cursor.
            m_row = std::move(m_pending.front());
            m_pending.pop_front();
        } else if (!readNext(&m_row)) {
            return false;
        }
        setAt(at() + 1);
        return true;
    }
    // In forward-only mode this succeeds from row 0 but fails from any later row, since fetch
    // never steps back.
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow ? fetchNext() : fetch(0); }
    bool fetch(int i) override
    {
        if (m_random && i >= 0 && i < int(m_pending.size())) {
            m_row = m_pending[size_t(i)];
            setAt(i);
            return true;
        }
        // In forward-only mode it steps ahead row by row. A target behind the current row gives
        // false without moving: on row 5, fetch(2) fails.
        while (at() < i || at() == QSql::BeforeFirstRow)
            if (!fetchNext())
                return false;
        return at() == i;
    }
    bool fetchLast() override
    {
        if (m_random)
            return fetch(int(m_pending.size()) - 1);
        // In forward-only mode every remaining row is read and the result stays on the last one;
        // it is false only when no row was left.
        bool any = false;
        while (fetchNext())
            any = true;
        return any;
    }
    bool fetchPrevious() override { return m_random && fetch(at() - 1); }

    QVariant data(int i) override { return m_row.value(i); }
    bool isNull(int i) override { return m_row.value(i).isNull(); }
    // -1 tells Qt the size is unknown for a forward-only result.
    int size() override { return m_random ? int(m_pending.size()) : -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QSqlRecord record() const override { return m_record; }
    // A new row's key comes back from its INSERT (Dialect::insertReturningId).
    QVariant lastInsertId() const override { return {}; }
    QVariant handle() const override { return QVariant::fromValue(m_stmt.handle()); }

    bool nextResult() override
    {
        // Other results are read into memory before this one's next result uses the connection.
        m_driver->closeOthers(this);
        m_pending.clear();
        setAt(QSql::BeforeFirstRow);
        if (!m_stmt.isAllocated() || !m_stmt.moreResults()) {
            // The end of the results and an error both return false here; only the error is
            // recorded through fail.
            if (m_stmt.failed())
                fail(QStringLiteral("Unable to read the next result"));
            m_record = QSqlRecord();
            m_drained = true;
            setSelect(false);
            return false;
        }
        m_record = m_stmt.record();
        // A result without rows has nothing to fetch, so readNext is stopped at once.
        m_drained = !m_stmt.hasRows();
        setSelect(m_stmt.hasRows());
        if (m_random)
            readAll();
        return true;
    }

    void detachFromResultSet() override
    {
        // Unread rows are dropped rather than read into memory, because the query gives up this
        // result set.
        m_stmt.closeCursor();
        m_pending.clear();
        m_drained = true;
    }

private:
    // A new statement: any other open result on the connection goes first.
    void start()
    {
        // Only one result may be open per connection, so any other is read whole before this one
        // runs. This result's own earlier cursor and rows go too.
        m_driver->closeOthers(this);
        m_stmt.closeCursor();
        m_pending.clear();
        m_drained = true;
        m_row.clear();
        m_record = QSqlRecord();
        // It stays -1 until an execution succeeds and reports its count.
        m_rowsAffected = -1;
    }

    bool handleReady()
    {
        if (m_stmt.isAllocated())
            return true;
        // A connection lost at an earlier statement is opened again at this one.
        QString why;
        if (!m_driver->ensureConnected(&why)) {
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"), why + QLatin1Char(' ') + ConnectionLostNote,
                                   QSqlError::ConnectionError));
            return false;
        }
        // The new handle is taken on the driver's current ODBC connection, which ensureConnected
        // may just have reopened.
        if (m_stmt.allocate(m_driver->connectionHandle()))
            return true;
        return fail(QStringLiteral("Unable to execute statement"));
    }

    bool prepareHandle()
    {
        if (m_sql.isEmpty()) {
            setLastError(QSqlError(QStringLiteral("Unable to execute statement"), QStringLiteral("No statement prepared"),
                                   QSqlError::StatementError));
            return false;
        }
        if (!handleReady())
            return false;
        if (!m_stmt.prepare(m_sql))
            return fail(QStringLiteral("Unable to prepare statement"));
        m_prepared = true;
        return true;
    }

    bool finishExec(bool ok, const QString& what)
    {
        if (!ok)
            return fail(what);
        m_record = m_stmt.record();
        setSelect(m_stmt.hasRows());
        m_rowsAffected = m_stmt.rowsAffected();
        m_drained = !m_stmt.hasRows();
        // The forward-only setting at exec time decides whether rows may be revisited. If they
        // may, all rows are read now and the cursor is closed, which frees the connection.
        m_random = !isForwardOnly();
        if (m_random)
            readAll();
        setActive(true);
        return true;
    }

    // The statement failed: nothing of it stays on the connection, and the connection is checked
    // (opened again when it cannot serve the next statement). Always false.
    bool fail(const QString& what)
    {
        const OdbcDiagnostics d = m_stmt.diagnostics();
        OdbcDiagnostics told = d;
        // The deadlock mark is set before recovery, so takeDeadlock reports it even when the
        // connection is reopened below.
        if (d.hasNative(1205))
            m_driver->m_deadlock = true;
        // The handle must be freed before recover, which may probe or reopen the connection.
        dropHandle();
        // Renewed and Lost add a note to the message the caller sees; Clean leaves the server's
        // text as it is.
        switch (m_driver->recover(d)) {
        case OdbcSqlDriver::Recovery::Clean:
            break;
        case OdbcSqlDriver::Recovery::Renewed:
            told.text += QLatin1Char(' ') + ConnectionRenewedNote;
            break;
        case OdbcSqlDriver::Recovery::Lost:
            told.text += QLatin1Char(' ') + ConnectionLostNote;
            break;
        }
        setLastError(told.error(what));
        setActive(false);
        return false;
    }

    void readAll()
    {
        readRest();
        m_drained = true;
        m_stmt.closeCursor();
    }

    void readRest()
    {
        QVariantList row;
        while (readNext(&row))
            m_pending.push_back(std::move(row));
    }

    bool readNext(QVariantList* row)
    {
        row->clear();
        // False means either the end of the rows or a failure; only a failure sets lastError
        // through fail.
        if (m_drained)
            return false;
        if (!m_stmt.fetch()) {
            m_drained = true;
            if (m_stmt.failed())
                fail(QStringLiteral("Unable to fetch row"));
            return false;
        }
        // Columns are read in order through the statement. One that fails ends the rows and fails
        // the statement.
        for (int i = 0; i < m_record.count(); ++i) {
            QVariant v;
            if (!m_stmt.readValue(i, &v)) {
                m_drained = true;
                fail(QStringLiteral("Unable to fetch row"));
                return false;
            }
            row->append(v);
        }
        return true;
    }

    const OdbcSqlDriver* m_driver;
    OdbcStatement m_stmt;
    QString m_sql;          // the prepared text, prepared again on a new handle
    bool m_prepared = false;
    QSqlRecord m_record;
    QVariantList m_row;
    std::deque<QVariantList> m_pending; // rows read ahead (all of them when m_random)
    bool m_drained = true;              // no more rows to read from the handle
    // Set at exec from the query's forward-only flag; it decides how the fetch methods use
    // m_pending.
    bool m_random = false;
    int m_rowsAffected = -1;
};

// For the name "main" the inner connection is "main:odbc".
QString OdbcSqlDriver::innerName(const QString& name) { return name + QStringLiteral(":odbc"); }

OdbcSqlDriver::OdbcSqlDriver(const QString& name, QObject* parent) : QSqlDriver(parent), m_innerName(innerName(name))
{
    // A QODBC connection that already has this name is reused without opening it; otherwise one is
    // added.
    m_inner = QSqlDatabase::contains(m_innerName) ? QSqlDatabase::database(m_innerName, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_innerName);
}

// The connection underneath is removed by RemoveConnection: this runs inside QSqlDatabase's
// removal of the outer one, where a further removal would wait for itself.
OdbcSqlDriver::~OdbcSqlDriver()
{
    // Statement handles belong to the ODBC connection, so they are freed before it closes.
    for (OdbcResult* r : std::as_const(m_results))
        r->dropHandle();
    m_inner.close();
}

bool OdbcSqlDriver::open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
                         const QString& options)
{
    // A new login first frees every handle of the old connection.
    for (OdbcResult* r : std::as_const(m_results))
        r->dropHandle();
    m_inner.close();
    m_session.clear();
    m_inner.setDatabaseName(db);
    m_inner.setUserName(user);
    m_inner.setPassword(password);
    m_inner.setHostName(host);
    m_inner.setPort(port);
    m_inner.setConnectOptions(options);
    const bool ok = m_inner.open();
    // This is counted even when the login fails, so a transaction begun earlier no longer counts
    // as current.
    ++m_sessionCount;
    setOpen(ok);
    setOpenError(!ok);
    setLastError(ok ? QSqlError() : m_inner.lastError());
    return ok;
}

void OdbcSqlDriver::close()
{
    // Open results are read into memory first, so they can still be read after the connection
    // closes.
    closeOthers(nullptr);
    dropConnection();
    // The program's side is closed as well, so ensureConnected will no longer reopen.
    setOpen(false);
    setOpenError(false);
}

// Open from the program's side until it closes the connection: one that an error left without its
// ODBC connection is opened again at the next statement, which otherwise Qt would refuse without
// a word ("database not open").
bool OdbcSqlDriver::isOpen() const { return QSqlDriver::isOpen(); }

QSqlResult* OdbcSqlDriver::createResult() const { return new OdbcResult(this); }

bool OdbcSqlDriver::hasFeature(DriverFeature f) const
{
    switch (f) {
    case QuerySize:
    case LastInsertId:
    case NamedPlaceholders:
    case BatchOperations:
    case SimpleLocking:
    case EventNotifications:
    case CancelQuery:
        return false;
    // Asked of the connection underneath it would be "no" while that is lost, and a transaction's
    // begin would fail without a word instead of opening it again.
    case Transactions:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case FinishQuery:
    case MultipleResultSets:
    case BLOB:
        return true;
    default:
        // Any other feature is answered by the QODBC driver underneath.
        return m_inner.driver()->hasFeature(f);
    }
}

QVariant OdbcSqlDriver::handle() const { return m_inner.driver()->handle(); }

void* OdbcSqlDriver::connectionHandle() const
{
    // There is no handle while the inner connection is closed; otherwise the QODBC handle variant
    // holds the SQLHDBC.
    if (!m_inner.isOpen())
        return nullptr;
    const QVariant h = m_inner.driver()->handle();
    return h.isValid() ? *static_cast<void* const*>(h.constData()) : nullptr;
}

void OdbcSqlDriver::closeOthers(const OdbcResult* except) const
{
    for (OdbcResult* r : std::as_const(m_results))
        if (r != except)
            r->closeCursor();
}

OdbcSqlDriver::Recovery OdbcSqlDriver::recover(const OdbcDiagnostics& failure) const
{
    // This guards against re-entry. closeOthers in connectionUsable may read another result, and
    // that read's failure calls fail and recover again. The inner call returns Clean and leaves
    // the decision to the outer one.
    if (m_recovering)
        return Recovery::Clean;
    QScopedValueRollback guard(m_recovering, true);
    // The connection is kept when no 08 state was reported, the inner connection is open and it
    // still serves. After a time-out the probe statement is skipped.
    if (!failure.connectionLost() && m_inner.isOpen() && connectionUsable(failure.timedOut()))
        return Recovery::Clean;
    if (!m_reopenable) {
        dropConnection();
        return Recovery::Lost;
    }
    return reopen() ? Recovery::Renewed : Recovery::Lost;
}

bool OdbcSqlDriver::ensureConnected(QString* why) const
{
    if (m_inner.isOpen())
        return true;
    // A connection the program closed, or one that may not be reopened, stays down.
    if (!QSqlDriver::isOpen() || !m_reopenable) {
        *why = QStringLiteral("The connection is closed.");
        return false;
    }
    if (reopen())
        return true;
    *why = m_inner.lastError().text().trimmed();
    // QODBC's error text is used; when it is empty, a fixed message is given instead.
    if (why->isEmpty())
        *why = QStringLiteral("The server could not be reached.");
    return false;
}

void OdbcSqlDriver::dropConnection() const
{
    for (OdbcResult* r : std::as_const(m_results))
        r->dropHandle();
    const_cast<OdbcSqlDriver*>(this)->m_inner.close();
}

bool OdbcSqlDriver::connectionUsable(bool skipProbe) const
{
    void* dbc = connectionHandle();
    SQLUINTEGER dead = SQL_CD_FALSE;
    // If the dead-connection attribute cannot be read, dead stays false and the probe decides.
    if (!dbc || (SQL_SUCCEEDED(SQLGetConnectAttr(static_cast<SQLHDBC>(dbc), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))
                 && dead == SQL_CD_TRUE))
        return false;
    // After a time-out the driver has cancelled the statement; asking again would wait as long.
    if (skipProbe)
        return true;
    // The probe needs the connection to itself, so other results are read into memory first.
    closeOthers(nullptr);
    OdbcStatement probe;
    return probe.allocate(dbc) && probe.executeDirect(QStringLiteral("SELECT 1")) && probe.fetch();
}

bool OdbcSqlDriver::reopen() const
{
    auto* self = const_cast<OdbcSqlDriver*>(this);
    dropConnection();
    bool ok = self->m_inner.open();
    // Session statements rerun in the order kept; after the first failure, ok && skips the rest.
    for (const QString& sql : m_session) {
        OdbcStatement s;
        ok = ok && s.allocate(connectionHandle()) && s.executeDirect(sql);
    }
    // The session count rises even when the reopen fails, which marks any earlier transaction as
    // gone.
    ++m_sessionCount;
    // A connection left half set up is closed, so the next statement tries a full reopen.
    if (!ok)
        self->m_inner.close();
    return ok;
}

bool OdbcSqlDriver::transactionStep(bool (QSqlDriver::*step)(), bool reconnect)
{
    // Open results are read into memory before the transaction command uses the connection.
    closeOthers(nullptr);
    // A transaction begins on a connection opened again if need be; one that was lost ends with it.
    QString why = QStringLiteral("The connection is closed.");
    // Only begin reconnects. Commit or rollback on a closed connection fails with the
    // lost-connection note.
    if (reconnect ? !ensureConnected(&why) : !m_inner.isOpen()) {
        setLastError(QSqlError(QStringLiteral("Unable to run the transaction step"), why + QLatin1Char(' ') + ConnectionLostNote,
                               QSqlError::ConnectionError));
        return false;
    }
    QSqlDriver* inner = m_inner.driver();
    const bool ok = (inner->*step)();
    // After the step, this driver's error is the inner driver's error.
    setLastError(inner->lastError());
    return ok;
}

bool OdbcSqlDriver::beginTransaction() { return transactionStep(&QSqlDriver::beginTransaction, true); }
bool OdbcSqlDriver::commitTransaction() { return transactionStep(&QSqlDriver::commitTransaction, false); }
bool OdbcSqlDriver::rollbackTransaction() { return transactionStep(&QSqlDriver::rollbackTransaction, false); }

QStringList OdbcSqlDriver::tables(QSql::TableType type) const
{
    closeOthers(nullptr);
    QString ignored;
    // Catalog calls try to reconnect but ignore the outcome; the inner driver answers either way.
    ensureConnected(&ignored);
    return m_inner.driver()->tables(type);
}

QSqlIndex OdbcSqlDriver::primaryIndex(const QString& table) const
{
    closeOthers(nullptr);
    QString ignored;
    ensureConnected(&ignored);
    return m_inner.driver()->primaryIndex(table);
}

QSqlRecord OdbcSqlDriver::record(const QString& table) const
{
    closeOthers(nullptr);
    QString ignored;
    ensureConnected(&ignored);
    return m_inner.driver()->record(table);
}

QString OdbcSqlDriver::formatValue(const QSqlField& field, bool trimStrings) const
{
    return m_inner.driver()->formatValue(field, trimStrings);
}

QString OdbcSqlDriver::escapeIdentifier(const QString& identifier, IdentifierType type) const
{
    return m_inner.driver()->escapeIdentifier(identifier, type);
}

bool OdbcSqlDriver::isIdentifierEscaped(const QString& identifier, IdentifierType type) const
{
    return m_inner.driver()->isIdentifierEscaped(identifier, type);
}

QString OdbcSqlDriver::stripDelimiters(const QString& identifier, IdentifierType type) const
{
    return m_inner.driver()->stripDelimiters(identifier, type);
}

QString OdbcSqlDriver::sqlStatement(StatementType type, const QString& table, const QSqlRecord& rec, bool prepared) const
{
    return m_inner.driver()->sqlStatement(type, table, rec, prepared);
}

bool OdbcSqlDriver::takeDeadlock()
{
    // The mark is read and cleared, so a second call without a new deadlock returns false.
    const bool d = m_deadlock;
    m_deadlock = false;
    return d;
}
