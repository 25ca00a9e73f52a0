#pragma once
#include <QObject>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariantMap>

class DbConnection;

// Read-only model of a dataset; values come as the driver gives them.
class DatasetModel : public QSqlQueryModel {
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Fetches every row of the result (footers, exports and prints need all of them).
    void fetchAllRows();
    // A listener of rowsInserted that asks for more rows while a fetch is under way is ignored:
    // the base class would insert rows inside its own insertion.
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

private:
    bool m_fetching = false;
};

// A named query of the program (QIptal, QUyari, QB_Menu, a list's own query ...): its SQL text,
// an optional filter that narrows it on the server (the grid's filter row, a print filter),
// a current row and a lazily fetching model that grids show.
class SqlDataset : public QObject {
    Q_OBJECT
public:
    SqlDataset(const QString& name, DbConnection* conn, const QString& sql = QString(), QObject* parent = nullptr);

    QString name() const { return objectName(); }
    DbConnection* connection() const { return m_conn; }
    void setConnection(DbConnection* c) { m_conn = c; }

    QString sql() const { return m_sql; }
    void setSql(const QString& sql);                  // closes the dataset
    void bindValue(const QString& placeholder, const QVariant& v);
    void clearBindings() { m_binds.clear(); }

    // A condition on the rows of the SQL text, with bound values (":f0" ...), applied on the server.
    void setFilter(const QString& where, const QVariantMap& binds = {});
    QString filter() const { return m_filter; }
    bool isFiltered() const { return !m_filter.isEmpty(); }
    QString effectiveSql() const;

    // An order that takes the place of the SQL text's ORDER BY ("TARIH DESC"); empty restores it.
    // Like the filter it applies from the next open or requery.
    void setOrderBy(const QString& orderBy) { m_orderBy = orderBy; }
    QString orderBy() const { return m_orderBy; }

    // Runs "SELECT <selectList>" over the filtered rows of the SQL text, narrowed further by
    // extraWhere with its own bound values and followed by tail ("GROUP BY ...", "ORDER BY ...").
    // The query is forward-only; on failure it is inactive and error says why.
    QSqlQuery selectOver(const QString& selectList, const QString& extraWhere = QString(),
                         const QVariantMap& extraBinds = {}, const QString& tail = QString(), QString* error = nullptr) const;
    // One row of aggregates over the filtered rows ("COUNT(*)", "SUM([TOPLAM])"), without fetching
    // rows; empty on failure.
    QVariantList aggregate(const QStringList& expressions, QString* error = nullptr) const;
    // The order clause the dataset runs with ("ORDER BY ..." or empty).
    QString effectiveOrderClause() const;

    bool open();                 // false and lastError() on failure
    void close();
    bool isOpen() const { return m_open; }
    bool requery();              // runs the SQL again; the current row moves to the first row
    QString lastError() const { return m_error; }

    DatasetModel* model() { return &m_model; }
    int rowCount();              // all rows (fetches them)
    int fieldIndex(const QString& field) const;
    QStringList fieldNames() const;
    QVariant value(int row, const QString& field) const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant field(const QString& name) const { return value(m_current, name); }
    bool isEmpty();
    // Moves to the first row whose field equals value (compared as text); false leaves the row as it was.
    bool locate(const QString& field, const QVariant& value);

Q_SIGNALS:
    void opened();
    void closed();
    void currentRowChanged(int row);

private:
    QString wrappedSql(const QString& selectList, const QString& extraWhere, const QString& tail) const;
    void bindAll(QSqlQuery& q) const;

    DbConnection* m_conn;
    QString m_sql;
    QString m_filter;
    QString m_orderBy;
    QVariantMap m_binds;
    QVariantMap m_filterBinds;
    DatasetModel m_model;
    bool m_open = false;
    int m_current = -1;
    QString m_error;
};

// Splits "... ORDER BY x" into its body and the order clause (empty when none).
void SplitOrderBy(const QString& sql, QString* body, QString* orderBy);
