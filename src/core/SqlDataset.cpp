#include "SqlDataset.h"
#include "db/DbErrorText.h"
#include "GridFilter.h"
#include "db/DbConnection.h"
#include "db/Dialect.h"
#include "StatementHead.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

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

namespace {

QString withoutClosingSemicolons(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

// The terms of an order list, split at the commas outside parentheses, quotes and brackets.
QStringList orderTerms(const QString& list)
{
    QStringList r;
    QChar closing;
    int depth = 0, start = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            closing = c;
        } else if (c == QLatin1Char('[')) {
            closing = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            r << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    r << list.mid(start).trimmed();
    return r;
}

// The column a term orders by ("B_Rez.[ID] DESC" gives "ID"); empty for an expression.
QString termColumn(const QString& term)
{
    static const QRegularExpression column(
        QStringLiteral("^(?:\\w+\\.)?\\[?(\\w+)\\]?(?:\\s+COLLATE\\s+\\w+)?(?:\\s+(?:ASC|DESC))?(?:\\s+NULLS\\s+(?:FIRST|LAST))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = column.match(term);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

}

QString OrderClauseWithKey(const QString& orderClause, const QStringList& keyFields)
{
    static const QRegularExpression head(QStringLiteral("^ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pastTerms(QStringLiteral("\\b(LIMIT|OFFSET|FETCH|FOR)\\b|;"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(orderClause);
    if (keyFields.isEmpty() || !m.hasMatch())
        return orderClause;
    const QString list = orderClause.mid(m.capturedEnd()).trimmed();
    if (list.isEmpty() || pastTerms.match(list).hasMatch())
        return orderClause;
    QStringList named;
    for (const QString& term : orderTerms(list))
        named << termColumn(term);
    QString added;
    for (const QString& key : keyFields)
        if (!named.contains(key.toUpper()))
            added += QStringLiteral(", ") + GridQuoteField(key);
    return added.isEmpty() ? orderClause : orderClause.trimmed() + added;
}

void SqlDataset::splitText(QString* body, QString* order, QString* with) const
{
    // A leading WITH stays in front of every statement built over the text: SQL Server takes it
    // nowhere else.
    const bool tsql = dialect().engine() == Dialect::Engine::SQLServer;
    QString withClause, query;
    SplitLeadingWith(withoutClosingSemicolons(m_sql), tsql, &withClause, &query);
    SplitOrderBy(query, body, order);
    // A closing "--" comment would swallow what a statement adds after the text.
    for (QString* part : {body, order})
        if (EndsInLineComment(*part, tsql))
            *part += QLatin1Char('\n');
    if (with)
        *with = withClause;
}

QString SqlDataset::withHead() const
{
    QString body, order, with;
    splitText(&body, &order, &with);
    return with;
}

QString WithClauseBefore(const QString& with, const QString& statement)
{
    return with.isEmpty() ? statement : with + QLatin1Char(' ') + statement;
}

QString SqlDataset::effectiveOrderClause() const
{
    if (!m_orderBy.isEmpty())
        return OrderClauseWithKey(QStringLiteral("ORDER BY ") + m_orderBy, m_keyFields);
    QString body, order;
    splitText(&body, &order);
    return OrderClauseWithKey(order, m_keyFields);
}

QString SqlDataset::filteredFrom(const QString& extraWhere) const
{
    QString body, order;
    splitText(&body, &order);
    QStringList conds;
    if (!m_filter.isEmpty())
        conds << QLatin1Char('(') + m_filter + QLatin1Char(')');
    if (!extraWhere.isEmpty())
        conds << QLatin1Char('(') + extraWhere + QLatin1Char(')');
    // Column names of the inner select stay visible to the outer condition and order.
    QString sql = QStringLiteral("FROM (%1) FLT").arg(body);
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    return sql;
}

QString SqlDataset::wrappedSql(const QString& selectList, const QString& extraWhere, const QString& tail) const
{
    QString sql = QStringLiteral("SELECT %1 %2").arg(selectList, filteredFrom(extraWhere));
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return WithClauseBefore(withHead(), sql);
}

QString SqlDataset::effectiveSql() const
{
    if (m_filter.isEmpty() && m_orderBy.isEmpty()) {
        // The text keeps its own form; only the key closes its order.
        QString body, order, with;
        splitText(&body, &order, &with);
        const QString keyed = OrderClauseWithKey(order, m_keyFields);
        if (keyed != order)
            return WithClauseBefore(with, body + QLatin1Char(' ') + keyed);
        return StatementFromItsStart(m_sql, dialect().engine() == Dialect::Engine::SQLServer);
    }
    return wrappedSql(QStringLiteral("*"), QString(), effectiveOrderClause());
}

QVariantMap SqlDataset::allBinds() const
{
    QVariantMap r = m_binds;
    if (!m_filter.isEmpty())
        r.insert(m_filterBinds);
    return r;
}

void SqlDataset::bindAll(QSqlQuery& q) const
{
    const QVariantMap binds = allBinds();
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
}

const Dialect& SqlDataset::dialect() const { return m_conn ? m_conn->dialect() : currentDialect(); }

QString SqlDataset::statementSql() const { return withoutClosingSemicolons(effectiveSql()); }

QString SqlDataset::pagedSql(const Dialect& d, qint64 offset, int count) const { return shownPage(d, shownNow(), offset, count); }

QString SqlDataset::shownPage(const Dialect& d, const Shown& shown, qint64 offset, int count)
{
    if (shown.key.isEmpty() || offset <= 0)
        return d.paged(shown.sql, shown.ordered, offset, count);
    // A far page under a sort the server cannot read from an index would otherwise carry every
    // column of every row before it through the sort.
    const QString keys = d.paged(QStringLiteral("SELECT %1 AS K_ %2 %3").arg(shown.key, shown.from, shown.order), true, offset, count);
    return WithClauseBefore(shown.with,
                            QStringLiteral("SELECT FLT.* %1 INNER JOIN (%2) PG ON FLT.%3 = PG.K_ %4").arg(shown.rows, keys, shown.key, shown.order));
}

QString SqlDataset::countSql() const { return wrappedSql(QStringLiteral("COUNT(*)"), QString(), QString()); }

namespace {

// Under an order closed by the key the rows are numbered with only the columns the order and the
// condition read, as any plan of the server numbers them alike; numbering the whole rows would
// carry every column of every row through its sort. Without a key the whole rows are numbered, so
// that tied rows come in the order of the pages' own reading, as far as the server keeps it.
QString numberedSelect(const QString& order, const QString& from, bool keyed, const QString& where)
{
    if (!keyed)
        return QStringLiteral("SELECT MIN(RN_) FROM (SELECT ROW_NUMBER() OVER (%1) AS RN_, FLT.* %2) NUM WHERE RN_ > :startRow AND (%3)")
            .arg(order, from, where);
    return QStringLiteral("SELECT MIN(RN_) FROM (SELECT ROW_NUMBER() OVER (%1) AS RN_, CASE WHEN (%2) THEN 1 ELSE 0 END AS HIT_ %3) NUM "
                          "WHERE RN_ > :startRow AND HIT_ = 1")
        .arg(order, where, from);
}

}

QString SqlDataset::rowNumberSql(const QString& where) const
{
    const QString order = effectiveOrderClause();
    if (order.isEmpty())
        return {};
    return WithClauseBefore(withHead(), numberedSelect(order, filteredFrom(QString()), !m_keyFields.isEmpty(), where));
}

QSqlQuery SqlDataset::runRead(const QString& sql, const QVariantMap& binds, QString* error) const
{
    // Outside a transaction rows come through the reader connection, so a list never keeps a read
    // snapshot on the connection that writes; inside one the dataset must see the transaction's
    // own rows.
    QSqlQuery q(m_conn->inTransaction() ? m_conn->db() : m_conn->readerDb());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return q;
    }
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        *error = q.lastError().text();
    return q;
}

bool SqlDataset::readRows(const QString& sql, const QVariantMap& binds, std::vector<QVariantList>* rows, QString* error,
                          QSqlRecord* fields) const
{
    QSqlQuery q = runRead(sql, binds, error);
    if (!q.isActive())
        return false;
    const QSqlRecord rec = q.record();
    if (fields)
        *fields = rec;
    const int n = rec.count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        rows->push_back(std::move(row));
    }
    const QSqlError failed = q.lastError();
    q.finish();
    if (failed.isValid()) {
        *error = failed.text();
        return false;
    }
    return true;
}

std::unique_ptr<ReaderConnection> SqlDataset::openLongReader() const
{
    return m_conn && !m_conn->inTransaction() ? m_conn->openReader() : nullptr;
}

QSqlQuery SqlDataset::selectOver(const QString& selectList, const QString& extraWhere, const QVariantMap& extraBinds,
                                 const QString& tail, QString* error, const ReaderConnection* reader) const
{
    QSqlQuery q(reader ? reader->db() : m_conn->db());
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

bool SqlDataset::readOverRows(const QString& selectList, const QString& extraWhere, const QVariantMap& extraBinds,
                              const QString& tail, std::vector<QVariantList>* rows, QSqlRecord* fields, QString* error) const
{
    QVariantMap binds = allBinds();
    binds.insert(extraBinds);
    const QString sql = wrappedSql(selectList, extraWhere, tail);
    if (!m_rowsReader)
        return readRows(sql, binds, rows, error, fields);
    QSqlRecord ignored;
    return m_rowsReader(sql, binds, RowsRead::Over, rows, fields ? fields : &ignored, error);
}

// COUNT(*) and SUM([field]) over rows the model holds whole, as SQL would give them; false when an
// expression is of another kind.
static bool aggregateHeld(const DatasetModel& model, const QStringList& expressions, QVariantList* out)
{
    static const QRegularExpression sum(QStringLiteral("^SUM\\(\\[([^\\]]+)\\]\\)$"));
    QVariantList r;
    for (const QString& e : expressions) {
        if (e == QLatin1String("COUNT(*)")) {
            r << QVariant(qint64(model.rowCount()));
            continue;
        }
        const QRegularExpressionMatch m = sum.match(e);
        const int column = m.hasMatch() ? model.record().indexOf(m.captured(1)) : -1;
        if (column < 0)
            return false;
        qint64 whole = 0;
        double total = 0;
        bool any = false, fraction = false;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QVariant v = model.row(row)->at(column);
            if (v.isNull())
                continue;
            any = true;
            const int type = v.metaType().id();
            if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Bool)
                whole += v.toLongLong();
            else
                fraction = true;
            total += v.toDouble();
        }
        r << (!any ? QVariant() : fraction ? QVariant(total) : QVariant(whole));
    }
    *out = r;
    return true;
}

QVariantList SqlDataset::aggregate(const QStringList& expressions, QString* error) const
{
    // A list held whole (a short one, or a search that matched little) is summed where it is,
    // instead of reading the whole table again.
    QVariantList held;
    if (m_open && m_model.holdsAllRows() && aggregateHeld(m_model, expressions, &held))
        return held;
    // Rows read through a bounding reader are never read again behind it.
    if (m_rowsReader)
        return {};
    if (m_open && !m_countedFor.isEmpty() && expressions == m_countedFor)
        return m_counted;
    QSqlQuery q = selectOver(expressions.join(QStringLiteral(", ")), QString(), {}, QString(), error);
    QVariantList r;
    if (!q.isActive() || !q.next())
        return r;
    for (int i = 0; i < expressions.size(); ++i)
        r << q.value(i);
    return r;
}

SqlDataset::Shown SqlDataset::shownNow() const
{
    Shown shown;
    shown.sql = statementSql();
    shown.with = withHead();
    const QString order = effectiveOrderClause();
    shown.ordered = !order.isEmpty();
    if (shown.ordered) {
        shown.order = order;
        shown.from = filteredFrom(QString());
        shown.keyed = !m_keyFields.isEmpty();
        if (m_keyFields.size() == 1) {
            shown.key = GridQuoteField(m_keyFields.front());
            QString body, ignored;
            splitText(&body, &ignored);
            shown.rows = QStringLiteral("FROM (%1) FLT").arg(body);
            shown.filtered = !m_filter.isEmpty();
        }
    }
    shown.binds = allBinds();
    return shown;
}

bool SqlDataset::open()
{
    m_error.clear();
    const Dialect& d = dialect();
    const Shown shown = shownNow();
    if (!loadRows(d, shown)) {
        m_model.clear();
        m_open = false;
        m_current = -1;
        if (m_heldRows) {
            m_heldRows = false;
            Q_EMIT closed();
        }
        return false;
    }
    m_heldRows = false;
    m_shown = shown;
    m_open = true;
    m_current = m_model.rowCount() > 0 ? 0 : -1;
    Q_EMIT opened();
    Q_EMIT currentRowChanged(m_current);
    return true;
}

bool SqlDataset::loadRows(const Dialect& d, const Shown& shown)
{
    m_countedFor.clear();
    m_counted.clear();
    const int pageSize = m_model.pageSize();
    std::vector<QVariantList> rows;
    QSqlRecord fields;
    if (m_rowsReader) {
        if (!m_rowsReader(shown.sql, shown.binds, RowsRead::Shown, &rows, &fields, &m_error))
            return false;
        m_model.resetWhole(fields, std::move(rows));
        return true;
    }
    if (m_readWhole || !readRows(d.paged(shown.sql, shown.ordered, 0, pageSize), shown.binds, &rows, &m_error, &fields)) {
        // A text the paging cannot follow (its own LIMIT, a statement that is not a plain
        // SELECT) is read whole, as it stands. A lock, a time-out or a lost connection is no
        // fault of the paging: the list fails at once rather than wait a second time.
        if (!m_readWhole && IsWaitOrConnectionError(m_error))
            return false;
        rows.clear();
        if (!readRows(shown.sql, shown.binds, &rows, &m_error, &fields))
            return false;
        m_error.clear();
        m_model.resetWhole(fields, std::move(rows));
        return true;
    }
    if (int(rows.size()) < pageSize) {
        // Every row came with the first page: the model holds them and never reads again.
        m_model.resetWhole(fields, std::move(rows));
        return true;
    }
    // Only a full first page costs a count; the view's aggregates come with it.
    std::vector<QVariantList> count;
    QStringList counted{QStringLiteral("COUNT(*)")};
    counted << m_countedExprs;
    QString ignored;
    if (m_countedExprs.isEmpty()
        || !readRows(wrappedSql(counted.join(QStringLiteral(", ")), QString(), QString()), shown.binds, &count, &ignored)
        || count.empty() || count.front().size() != counted.size()) {
        // Aggregates the statement cannot give (a field it lacks) leave the count alone.
        count.clear();
        if (!readRows(countSql(), shown.binds, &count, &m_error))
            return false;
    } else {
        m_counted = count.front().mid(1);
        m_countedFor = m_countedExprs;
    }
    const int total = qMax(int(rows.size()), count.empty() ? 0 : count.front().value(0).toInt());
    auto reader = [this, &d, shown](qint64 offset, int n, std::vector<QVariantList>* out, QString* error) {
        if (readRows(shownPage(d, shown, offset, n), shown.binds, out, error))
            return true;
        if (shown.key.isEmpty() || offset <= 0 || IsWaitOrConnectionError(*error))
            return false;
        // An order the outer select cannot name (a term qualified by its table) pages as written.
        out->clear();
        error->clear();
        return readRows(d.paged(shown.sql, shown.ordered, offset, n), shown.binds, out, error);
    };
    m_model.resetPaged(fields, total, std::move(rows), reader);
    return true;
}

void SqlDataset::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_countedFor.clear();
    m_counted.clear();
    if (m_reloads > 0) {
        // The rows and the current row stay for the views until open() replaces them, as in a
        // requery.
        m_heldRows = true;
        return;
    }
    m_current = -1;
    m_model.clear();
    Q_EMIT closed();
}

SqlDataset::Reload::Reload(SqlDataset* dataset) : m_dataset(dataset) { ++m_dataset->m_reloads; }

SqlDataset::Reload::~Reload()
{
    if (--m_dataset->m_reloads > 0 || !m_dataset->m_heldRows)
        return;
    m_dataset->m_heldRows = false;
    m_dataset->m_current = -1;
    m_dataset->m_model.clear();
    Q_EMIT m_dataset->closed();
}

bool SqlDataset::requery()
{
    // open() replaces the model's query in one reset; clearing first would make views see an
    // empty model in between (and drop their column layout twice).
    m_open = false;
    return open();
}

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
    const DatasetModel::Row* r = c < 0 ? nullptr : m_model.row(row);
    return r ? r->value(c) : QVariant();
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
    if (!m_open || c < 0)
        return false;
    const QString wanted = value.toString();
    if (!m_model.holdsAllRows() && !m_shown.key.isEmpty() && GridQuoteField(field) == m_shown.key) {
        // The key's row is where the rows before it end; the page there confirms it.
        const int before = rowsBeforeKey(value);
        const DatasetModel::Row* v = before >= 0 && before < m_model.rowCount() ? m_model.row(before) : nullptr;
        if (v && v->value(c).toString() == wanted) {
            setCurrentRow(before);
            return true;
        }
    }
    const int row = findRow(QStringLiteral("%1 = :locate").arg(GridQuoteField(field)), {{QStringLiteral(":locate"), value}}, 0,
                            [c, wanted](const QVariantList& v) { return v.value(c).toString() == wanted; });
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

int SqlDataset::findRow(const QString& where, const QVariantMap& binds, int from, const RowTest& test)
{
    if (!m_open || from >= m_model.rowCount())
        return -1;
    from = qMax(0, from);
    if (m_model.holdsAllRows()) {
        // Rows held whole are never read again.
        for (int r = from; r < m_model.rowCount(); ++r)
            if (const DatasetModel::Row* v = m_model.row(r); v && test(*v))
                return r;
        return -1;
    }
    if (!where.isEmpty() && m_shown.ordered) {
        QVariantMap all = m_shown.binds;
        all.insert(binds);
        all.insert(QStringLiteral(":startRow"), from);
        std::vector<QVariantList> found;
        QString error;
        if (readRows(WithClauseBefore(m_shown.with, numberedSelect(m_shown.order, m_shown.from, m_shown.keyed, where)), all, &found, &error)
            && !found.empty()) {
            const QVariant number = found.front().value(0);
            if (number.isNull())
                return -1;
            const int row = number.toInt() - 1;
            const DatasetModel::Row* v = m_model.row(row);
            if (row >= from && v && test(*v))
                return row;
        }
    }
    return scanFor(from, test);
}

namespace {

// The terms of an order clause, each an expression and its direction; false for a clause the
// comparisons below cannot follow (no ORDER BY, NULLS FIRST/LAST).
struct OrderTerms {
    QStringList exprs;
    QList<bool> descending;
};

bool parseOrderTerms(const QString& order, OrderTerms* terms)
{
    static const QRegularExpression head(QStringLiteral("^ORDER\\s+BY\\s+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression direction(QStringLiteral("^(.*\\S)\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression nulls(QStringLiteral("\\bNULLS\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch h = head.match(order);
    if (!h.hasMatch() || nulls.match(order).hasMatch())
        return false;
    for (const QString& term : orderTerms(order.mid(h.capturedEnd()))) {
        const QRegularExpressionMatch m = direction.match(term);
        terms->exprs << (m.hasMatch() ? m.captured(1) : term);
        terms->descending << (m.hasMatch() && m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0);
    }
    return true;
}

enum class Side { Before, After, AtOrAfter };

// The rows on one side of the row whose values of the order's terms are `values`: equal on the
// terms before one term and beyond it on that term. NULL comes first in an ascending order and last
// in a descending one, on both engines. bind names a value as a placeholder. Empty when no row can
// be there but the row itself.
QString sideOfPlace(const OrderTerms& t, const QVariantList& values, Side side, const std::function<QString(const QVariant&)>& bind)
{
    auto equal = [&](int i) {
        return values.value(i).isNull() ? QStringLiteral("(%1) IS NULL").arg(t.exprs[i])
                                        : QStringLiteral("(%1) = %2").arg(t.exprs[i], bind(values.value(i)));
    };
    // Beyond on one term: the lower side of an ascending term is the upper side of a descending one.
    auto beyond = [&](int i) -> QString {
        const bool lower = (side == Side::Before) != t.descending[i];
        if (values.value(i).isNull())
            return lower ? QString() : QStringLiteral("(%1) IS NOT NULL").arg(t.exprs[i]);
        const QString v = bind(values.value(i));
        return lower ? QStringLiteral("((%1) IS NULL OR (%1) < %2)").arg(t.exprs[i], v) : QStringLiteral("(%1) > %2").arg(t.exprs[i], v);
    };
    QStringList alternatives;
    for (int i = 0; i < t.exprs.size(); ++i) {
        const QString own = beyond(i);
        if (own.isEmpty())
            continue;
        QStringList all;
        for (int j = 0; j < i; ++j)
            all << equal(j);
        all << own;
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    if (side == Side::AtOrAfter) {
        QStringList all;
        for (int j = 0; j < t.exprs.size(); ++j)
            all << equal(j);
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    if (alternatives.isEmpty())
        return {};
    QString cond = alternatives.join(QStringLiteral(" OR "));
    // The first term's bound on its own as well, as a range its index serves.
    if (side != Side::Before && !t.exprs.isEmpty() && !values.value(0).isNull() && !t.descending[0])
        cond = QStringLiteral("(%1) >= %2 AND (%3)").arg(t.exprs[0], bind(values.value(0)), cond);
    return QLatin1Char('(') + cond + QLatin1Char(')');
}

}

int SqlDataset::rowsBeforeKey(const QVariant& key) const
{
    OrderTerms terms;
    if (!parseOrderTerms(m_shown.order, &terms))
        return -1;
    // The key's row: its values of the order's terms.
    QStringList picks;
    for (int i = 0; i < terms.exprs.size(); ++i)
        picks << QStringLiteral("%1 AS V%2_").arg(terms.exprs[i]).arg(i);
    std::vector<QVariantList> found;
    QString error;
    QVariantMap keyBind = m_shown.binds;
    keyBind.insert(QStringLiteral(":lockey"), key);
    if (!readRows(WithClauseBefore(m_shown.with, QStringLiteral("SELECT %1 %2 WHERE %3 = :lockey")
                                                     .arg(picks.join(QStringLiteral(", ")), m_shown.rows, m_shown.key)),
                  keyBind, &found, &error)
        || found.size() != 1)
        return -1;
    QVariantMap binds = m_shown.binds;
    const QString before = sideOfPlace(terms, found.front(), Side::Before, [&](const QVariant& v) {
        const QString name = QStringLiteral(":lv%1").arg(binds.size());
        binds.insert(name, v);
        return name;
    });
    if (before.isEmpty())
        return 0;
    std::vector<QVariantList> count;
    if (!readRows(WithClauseBefore(m_shown.with, QStringLiteral("SELECT COUNT(*) %1 %2 %3")
                                                     .arg(m_shown.from, m_shown.filtered ? QStringLiteral("AND") : QStringLiteral("WHERE"), before)),
                  binds, &count, &error)
        || count.empty())
        return -1;
    return count.front().value(0).toInt();
}

bool SqlDataset::readsByPlace() const
{
    const Shown shown = shownNow();
    OrderTerms terms;
    return !shown.key.isEmpty() && parseOrderTerms(shown.order, &terms);
}

QString SqlDataset::fromPlaceSql(const Dialect& d, const Place& place, bool inclusive, int count, QVariantMap* binds, int* termCount,
                                 const QStringList& fields) const
{
    const Shown shown = shownNow();
    OrderTerms terms;
    if (shown.key.isEmpty() || !parseOrderTerms(shown.order, &terms))
        return {};
    *binds = shown.binds;
    QStringList picks;
    for (const QString& f : fields)
        picks << QStringLiteral("FLT.") + GridQuoteField(f);
    if (picks.isEmpty())
        picks << QStringLiteral("FLT.*");
    for (int i = 0; i < terms.exprs.size(); ++i)
        picks << QStringLiteral("%1 AS P%2_").arg(terms.exprs[i]).arg(i);
    if (termCount)
        *termCount = int(terms.exprs.size());
    QString sql = WithClauseBefore(shown.with, QStringLiteral("SELECT %1 %2").arg(picks.join(QStringLiteral(", ")), shown.from));
    if (!place.isEmpty()) {
        const QString side = sideOfPlace(terms, place, inclusive ? Side::AtOrAfter : Side::After, [&](const QVariant& v) {
            const QString name = QStringLiteral(":pv%1").arg(binds->size());
            binds->insert(name, v);
            return name;
        });
        sql += (shown.filtered ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + (side.isEmpty() ? QStringLiteral("1=0") : side);
    }
    return d.paged(sql + QLatin1Char(' ') + shown.order, true, 0, count);
}

bool SqlDataset::readFromPlace(const Place& place, bool inclusive, int count, std::vector<QVariantList>* rows,
                               std::vector<Place>* places, QString* error, const QStringList& fields) const
{
    QVariantMap binds;
    int terms = 0;
    const QString sql = fromPlaceSql(dialect(), place, inclusive, count, &binds, &terms, fields);
    if (sql.isEmpty()) {
        *error = QStringLiteral("Bu listenin satırları yerlerinden okunamaz.");
        return false;
    }
    std::vector<QVariantList> read;
    if (!readRows(sql, binds, &read, error))
        return false;
    // Each row's place comes after its own fields.
    for (QVariantList& r : read) {
        const qsizetype own = r.size() - terms;
        places->push_back(r.mid(own));
        r.resize(own);
        rows->push_back(std::move(r));
    }
    return true;
}

int SqlDataset::scanFor(int from, const RowTest& test) const
{
    QString error;
    QSqlQuery q = runRead(m_shown.sql, m_shown.binds, &error);
    if (!q.isActive())
        return -1;
    const int n = q.record().count();
    QVariantList values;
    for (int r = 0; q.next(); ++r) {
        if (r < from)
            continue;
        values.clear();
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        if (test(values))
            return r;
    }
    return -1;
}
