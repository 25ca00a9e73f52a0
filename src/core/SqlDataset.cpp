#include "SqlDataset.h"
#include "db/DbConnection.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    return QSqlQueryModel::flags(index) & ~Qt::ItemIsEditable;
}

void DatasetModel::fetchAllRows()
{
    while (canFetchMore())
        fetchMore();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !m_fetching && QSqlQueryModel::canFetchMore(parent);
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (m_fetching)
        return;
    m_fetching = true;
    QSqlQueryModel::fetchMore(parent);
    m_fetching = false;
}

void SplitOrderBy(const QString& sql, QString* body, QString* orderBy)
{
    static const QRegularExpression re(QStringLiteral("\\bORDER\\s+BY\\b"), QRegularExpression::CaseInsensitiveOption);
    int at = -1;
    auto it = re.globalMatch(sql);
    while (it.hasNext())
        at = it.next().capturedStart();
    // An ORDER BY inside parentheses belongs to a sub-query.
    if (at >= 0) {
        int depth = 0;
        for (int i = at; i < sql.size(); ++i) {
            if (sql[i] == QLatin1Char('('))
                ++depth;
            else if (sql[i] == QLatin1Char(')'))
                --depth;
        }
        if (depth != 0)
            at = -1;
    }
    if (at < 0) {
        *body = sql.trimmed();
        orderBy->clear();
        return;
    }
    *body = sql.left(at).trimmed();
    *orderBy = sql.mid(at).trimmed();
}

SqlDataset::SqlDataset(const QString& name, DbConnection* conn, const QString& sql, QObject* parent)
    : QObject(parent), m_conn(conn), m_sql(sql), m_model(this)
{
    setObjectName(name);
}

void SqlDataset::setSql(const QString& sql)
{
    close();
    m_sql = sql;
    m_binds.clear();
}

void SqlDataset::bindValue(const QString& placeholder, const QVariant& v) { m_binds.insert(placeholder, v); }

void SqlDataset::setFilter(const QString& where, const QVariantMap& binds)
{
    m_filter = where;
    m_filterBinds = binds;
}

QString SqlDataset::effectiveOrderClause() const
{
    if (!m_orderBy.isEmpty())
        return QStringLiteral("ORDER BY ") + m_orderBy;
    QString body, order;
    SplitOrderBy(m_sql, &body, &order);
    return order;
}

QString SqlDataset::wrappedSql(const QString& selectList, const QString& extraWhere, const QString& tail) const
{
    QString body, order;
    SplitOrderBy(m_sql, &body, &order);
    QStringList conds;
    if (!m_filter.isEmpty())
        conds << QLatin1Char('(') + m_filter + QLatin1Char(')');
    if (!extraWhere.isEmpty())
        conds << QLatin1Char('(') + extraWhere + QLatin1Char(')');
    // Column names of the inner select stay visible to the outer condition and order.
    QString sql = QStringLiteral("SELECT %1 FROM (%2) FLT").arg(selectList, body);
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return sql;
}

QString SqlDataset::effectiveSql() const
{
    if (m_filter.isEmpty() && m_orderBy.isEmpty())
        return m_sql;
    return wrappedSql(QStringLiteral("*"), QString(), effectiveOrderClause());
}

void SqlDataset::bindAll(QSqlQuery& q) const
{
    for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!m_filter.isEmpty())
        for (auto it = m_filterBinds.cbegin(); it != m_filterBinds.cend(); ++it)
            q.bindValue(it.key(), it.value());
}

QSqlQuery SqlDataset::selectOver(const QString& selectList, const QString& extraWhere, const QVariantMap& extraBinds,
                                 const QString& tail, QString* error) const
{
    QSqlQuery q(m_conn->db());
    q.setForwardOnly(true);
    if (!q.prepare(wrappedSql(selectList, extraWhere, tail))) {
        if (error)
            *error = q.lastError().text();
        return q;
    }
    bindAll(q);
    for (auto it = extraBinds.cbegin(); it != extraBinds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec() && error)
        *error = q.lastError().text();
    return q;
}

QVariantList SqlDataset::aggregate(const QStringList& expressions, QString* error) const
{
    QSqlQuery q = selectOver(expressions.join(QStringLiteral(", ")), QString(), {}, QString(), error);
    QVariantList r;
    if (!q.isActive() || !q.next())
        return r;
    for (int i = 0; i < expressions.size(); ++i)
        r << q.value(i);
    return r;
}

bool SqlDataset::open()
{
    m_error.clear();
    // Outside a transaction the rows come through the reader connection: a list left open on a
    // half-fetched result then never keeps a read snapshot on the connection that writes. Inside
    // one, the dataset must see the transaction's own rows, so it reads on the writing connection
    // and fetches to the end, which finishes the statement.
    const bool inTransaction = m_conn->inTransaction();
    QSqlQuery q(inTransaction ? m_conn->db() : m_conn->readerDb());
    if (!q.prepare(effectiveSql())) {
        m_error = q.lastError().text();
        m_model.clear();
        m_open = false;
        return false;
    }
    bindAll(q);
    if (!q.exec()) {
        m_error = q.lastError().text();
        m_model.clear();
        m_open = false;
        return false;
    }
    m_model.setQuery(std::move(q));
    if (inTransaction)
        m_model.fetchAllRows();
    m_open = true;
    m_current = m_model.rowCount() > 0 ? 0 : -1;
    Q_EMIT opened();
    Q_EMIT currentRowChanged(m_current);
    return true;
}

void SqlDataset::close()
{
    if (!m_open)
        return;
    m_model.clear();
    m_open = false;
    m_current = -1;
    Q_EMIT closed();
}

bool SqlDataset::requery()
{
    // open() replaces the model's query in one reset; clearing first would make views see an
    // empty model in between (and drop their column layout twice).
    m_open = false;
    return open();
}

int SqlDataset::rowCount()
{
    m_model.fetchAllRows();
    return m_model.rowCount();
}

bool SqlDataset::isEmpty() { return m_model.rowCount() == 0; }

int SqlDataset::fieldIndex(const QString& field) const { return m_model.record().indexOf(field); }

QStringList SqlDataset::fieldNames() const
{
    QStringList r;
    const QSqlRecord rec = m_model.record();
    for (int i = 0; i < rec.count(); ++i)
        r << rec.fieldName(i);
    return r;
}

QVariant SqlDataset::value(int row, const QString& field) const
{
    const int c = fieldIndex(field);
    if (row < 0 || c < 0)
        return {};
    return m_model.data(m_model.index(row, c));
}

void SqlDataset::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT currentRowChanged(row);
}

bool SqlDataset::locate(const QString& field, const QVariant& value)
{
    const int c = fieldIndex(field);
    if (c < 0)
        return false;
    const QString wanted = value.toString();
    for (int r = 0;; ++r) {
        if (r >= m_model.rowCount()) {
            if (!m_model.canFetchMore())
                return false;
            m_model.fetchMore();
            if (r >= m_model.rowCount())
                return false;
        }
        if (m_model.data(m_model.index(r, c)).toString() == wanted) {
            setCurrentRow(r);
            return true;
        }
    }
}
