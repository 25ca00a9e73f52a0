#include "OdbcSqlDriver.h"
#include "OdbcValues.h"
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <deque>

// A statement of the program: QODBC's own statement underneath, always forward only, and the
// rows as read through the ODBC API.
class OdbcResult : public QSqlResult {
public:
    explicit OdbcResult(const OdbcSqlDriver* driver) : QSqlResult(driver), m_driver(driver), m_q(driver->m_inner)
    {
        m_driver->m_results.append(this);
    }
    ~OdbcResult() override { m_driver->m_results.removeOne(this); }

    // Reads the rest of the rows into memory and frees the connection.
    void closeCursor()
    {
        if (!m_q.isActive())
            return;
        if (!m_drained)
            readRest();
        m_drained = true;
        m_q.finish();
    }

protected:
    bool reset(const QString& sql) override
    {
        start();
        return finishExec(m_q.exec(sql));
    }

    bool prepare(const QString& sql) override
    {
        start();
        const bool ok = m_q.prepare(sql);
        if (!ok)
            setLastError(m_q.lastError());
        return ok;
    }

    bool exec() override
    {
        start();
        const QList<QVariant>& values = boundValues();
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, values.at(i), bindValueType(i));
        return finishExec(m_q.exec());
    }

    bool fetchNext() override
    {
        if (m_random) {
            if (at() + 1 >= int(m_pending.size()))
                return false;
            m_row = m_pending[size_t(at() + 1)];
        } else if (!m_pending.empty()) {
            m_row = std::move(m_pending.front());
            m_pending.pop_front();
        } else if (m_drained || !readNext(&m_row)) {
            return false;
        }
        setAt(at() + 1);
        return true;
    }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow ? fetchNext() : fetch(0); }
    bool fetch(int i) override
    {
        if (m_random && i >= 0 && i < int(m_pending.size())) {
            m_row = m_pending[size_t(i)];
            setAt(i);
            return true;
        }
        while (at() < i || at() == QSql::BeforeFirstRow)
            if (!fetchNext())
                return false;
        return at() == i;
    }
    bool fetchLast() override
    {
        if (m_random)
            return fetch(int(m_pending.size()) - 1);
        bool any = false;
        while (fetchNext())
            any = true;
        return any;
    }
    bool fetchPrevious() override { return m_random && fetch(at() - 1); }

    QVariant data(int i) override { return m_row.value(i); }
    bool isNull(int i) override { return m_row.value(i).isNull(); }
    int size() override { return m_random ? int(m_pending.size()) : -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QSqlRecord record() const override { return m_record; }
    QVariant lastInsertId() const override
    {
        // The driver asks the server in a statement of its own.
        m_driver->closeOthers(nullptr);
        return m_q.lastInsertId();
    }
    QVariant handle() const override { return m_q.result() ? m_q.result()->handle() : QVariant(); }

    bool nextResult() override
    {
        m_driver->closeOthers(this);
        m_pending.clear();
        m_drained = false;
        const bool ok = m_q.nextResult();
        m_record = ok ? m_q.record() : QSqlRecord();
        setSelect(ok && m_q.isSelect());
        setAt(QSql::BeforeFirstRow);
        if (ok && m_random)
            readAll();
        return ok;
    }

    void detachFromResultSet() override
    {
        m_q.finish();
        m_pending.clear();
        m_drained = true;
    }

private:
    // A new statement: any other open result on the connection goes first.
    void start()
    {
        m_driver->closeOthers(this);
        m_q.finish();
        m_q.setForwardOnly(true);
        m_pending.clear();
        m_drained = false;
        m_row.clear();
        m_rowsAffected = -1;
    }

    bool finishExec(bool ok)
    {
        if (!ok) {
            setLastError(m_q.lastError());
            if (m_q.lastError().nativeErrorCode().split(QLatin1Char(';')).contains(QStringLiteral("1205")))
                const_cast<OdbcSqlDriver*>(m_driver)->m_deadlock = true;
            setActive(false);
            return false;
        }
        m_record = m_q.record();
        setSelect(m_q.isSelect());
        // Kept now: the statement may be closed before the caller asks.
        m_rowsAffected = m_q.numRowsAffected();
        m_random = !isForwardOnly();
        if (m_random)
            readAll();
        setActive(true);
        return true;
    }

    void readAll()
    {
        readRest();
        m_drained = true;
        m_q.finish();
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
        if (!m_q.isActive() || !m_q.isSelect() || !m_q.next())
            return false;
        const QVariant h = m_q.result()->handle();
        void* stmt = h.isValid() ? *static_cast<void* const*>(h.constData()) : nullptr;
        for (int i = 0; i < m_record.count(); ++i) {
            QVariant v;
            QString error;
            if (!stmt || !ReadOdbcValue(stmt, i, m_record.field(i).metaType(), &v, &error)) {
                setLastError(QSqlError(QStringLiteral("ODBC"), error, QSqlError::StatementError));
                return false;
            }
            row->append(v);
        }
        return true;
    }

    const OdbcSqlDriver* m_driver;
    QSqlQuery m_q;
    QSqlRecord m_record;
    QVariantList m_row;
    std::deque<QVariantList> m_pending; // rows read ahead (all of them when m_random)
    bool m_drained = false;             // the statement underneath is done with
    bool m_random = false;
    int m_rowsAffected = -1;
};

QString OdbcSqlDriver::innerName(const QString& name) { return name + QStringLiteral(":odbc"); }

OdbcSqlDriver::OdbcSqlDriver(const QString& name, QObject* parent) : QSqlDriver(parent), m_innerName(innerName(name))
{
    m_inner = QSqlDatabase::contains(m_innerName) ? QSqlDatabase::database(m_innerName, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_innerName);
}

// The connection underneath is removed by RemoveConnection: this runs inside QSqlDatabase's
// removal of the outer one, where a further removal would wait for itself.
OdbcSqlDriver::~OdbcSqlDriver() { m_inner.close(); }

bool OdbcSqlDriver::open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
                         const QString& options)
{
    m_inner.close();
    m_inner.setDatabaseName(db);
    m_inner.setUserName(user);
    m_inner.setPassword(password);
    m_inner.setHostName(host);
    m_inner.setPort(port);
    m_inner.setConnectOptions(options);
    const bool ok = m_inner.open();
    setOpen(ok);
    setOpenError(!ok);
    setLastError(ok ? QSqlError() : m_inner.lastError());
    return ok;
}

void OdbcSqlDriver::close()
{
    closeOthers(nullptr);
    m_inner.close();
    setOpen(false);
    setOpenError(false);
}

bool OdbcSqlDriver::isOpen() const { return m_inner.isOpen(); }

QSqlResult* OdbcSqlDriver::createResult() const { return new OdbcResult(this); }

bool OdbcSqlDriver::hasFeature(DriverFeature f) const
{
    switch (f) {
    case QuerySize:
        return false;
    case Unicode:
        return true;
    default:
        return m_inner.driver()->hasFeature(f);
    }
}

QVariant OdbcSqlDriver::handle() const { return m_inner.driver()->handle(); }

void OdbcSqlDriver::closeOthers(const OdbcResult* except) const
{
    for (OdbcResult* r : std::as_const(m_results))
        if (r != except)
            r->closeCursor();
}

bool OdbcSqlDriver::transactionStep(bool (QSqlDriver::*step)())
{
    closeOthers(nullptr);
    QSqlDriver* inner = m_inner.driver();
    const bool ok = (inner->*step)();
    setLastError(inner->lastError());
    return ok;
}

bool OdbcSqlDriver::beginTransaction() { return transactionStep(&QSqlDriver::beginTransaction); }
bool OdbcSqlDriver::commitTransaction() { return transactionStep(&QSqlDriver::commitTransaction); }
bool OdbcSqlDriver::rollbackTransaction() { return transactionStep(&QSqlDriver::rollbackTransaction); }

QStringList OdbcSqlDriver::tables(QSql::TableType type) const
{
    closeOthers(nullptr);
    return m_inner.driver()->tables(type);
}

QSqlIndex OdbcSqlDriver::primaryIndex(const QString& table) const
{
    closeOthers(nullptr);
    return m_inner.driver()->primaryIndex(table);
}

QSqlRecord OdbcSqlDriver::record(const QString& table) const
{
    closeOthers(nullptr);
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
    const bool d = m_deadlock;
    m_deadlock = false;
    return d;
}
