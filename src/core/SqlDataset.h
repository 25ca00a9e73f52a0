#pragma once
#include <QObject>
#include <QSqlQuery>
#include "DatasetModel.h"
#include <functional>
#include <memory>
#include <QVariantMap>

class DbConnection;
class Dialect;
class ReaderConnection;

// A named query of the program (QIptal, QUyari, QB_Menu, a list's own query ...): its SQL text,
// an optional filter that narrows it on the server (the grid's filter row, a print filter),
// a current row and the model that grids show, which reads its rows a page at a time.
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
    // The values bound to effectiveSql()'s placeholders, by name.
    QVariantMap boundValues() const { return allBinds(); }

    // An order that takes the place of the SQL text's ORDER BY ("TARIH DESC"); empty restores it.
    // Like the filter it applies from the next open or requery.
    void setOrderBy(const QString& orderBy) { m_orderBy = orderBy; }
    QString orderBy() const { return m_orderBy; }
    // The fields that tell every row apart ("ID"). They close every order the dataset runs with
    // (its text's or a sort set here), so rows that tie on the order keep one place in the pages
    // and in the numbering a locate reads. A text without an order stays unordered. Kept across
    // setSql.
    void setKeyFields(const QStringList& fields) { m_keyFields = fields; }
    QStringList keyFields() const { return m_keyFields; }

    // Runs "SELECT <selectList>" over the filtered rows of the SQL text, narrowed further by
    // extraWhere with its own bound values and followed by tail ("GROUP BY ...", "ORDER BY ...").
    // The query is forward-only; on failure it is inactive and error says why. It runs on reader
    // when given (see openLongReader), else on the dataset's connection.
    QSqlQuery selectOver(const QString& selectList, const QString& extraWhere = QString(),
                         const QVariantMap& extraBinds = {}, const QString& tail = QString(), QString* error = nullptr,
                         const ReaderConnection* reader = nullptr) const;
    // A connection of its own for a long read over the rows (a print, an export, a grouped view),
    // so that its open statement shares the connection with nothing else. Null inside a transaction
    // (the read must see the transaction's rows) or when none can be opened: the read then runs on
    // the dataset's connection.
    std::unique_ptr<ReaderConnection> openLongReader() const;
    // One row of aggregates over the filtered rows ("COUNT(*)", "SUM([TOPLAM])"), without fetching
    // rows; empty on failure.
    QVariantList aggregate(const QStringList& expressions, QString* error = nullptr) const;
    // Aggregates a view asks for after every load: read in the same statement as the row count
    // of a full first page, so that the load scans the filtered rows once.
    void setCountedAggregates(const QStringList& expressions) { m_countedExprs = expressions; }
    // The order clause the dataset runs with ("ORDER BY ..." or empty).
    QString effectiveOrderClause() const;

    bool open();                 // false and lastError() on failure
    // Reads the rows whole at the next opens, in one statement as it stands, and never again: for
    // a text run once inside a transaction that is then undone.
    void setReadWhole(bool whole) { m_readWhole = whole; }
    // Reads the rows at the next opens through read instead, in one statement as it stands and
    // held whole: for a reader that bounds them itself (a user report keeps its first rows and can
    // be stopped). A failure without a text is one the user asked for. Every statement over those
    // rows runs through it too (readOverRows); aggregates are taken from the rows held.
    enum class RowsRead {
        Shown,  // the rows the dataset holds
        Over,   // a statement over them (a grouping)
    };
    using RowsReader = std::function<bool(const QString& sql, const QVariantMap& binds, RowsRead what,
                                          std::vector<QVariantList>* rows, QSqlRecord* fields, QString* error)>;
    void setRowsReader(RowsReader read) { m_rowsReader = std::move(read); }
    bool readsThroughRowsReader() const { return bool(m_rowsReader); }
    // The rows of the statement selectOver builds, read whole: through the rows reader when there
    // is one, else as the dataset reads. False with error on failure; an empty error when the user
    // stopped it.
    bool readOverRows(const QString& selectList, const QString& extraWhere, const QVariantMap& extraBinds, const QString& tail,
                      std::vector<QVariantList>* rows, QSqlRecord* fields, QString* error) const;
    void close();
    bool isOpen() const { return m_open; }
    bool requery();              // runs the SQL again; the current row moves to the first row

    // A reload in one step: while it lasts the dataset can be closed and its text, binds and filter
    // changed, but views keep the rows they show until the next open() replaces them in one reset,
    // instead of laying out an empty result in between (header sections, scroll bars, footer).
    // Ended without a successful open, the rows go as close() would have taken them.
    class Reload {
    public:
        explicit Reload(SqlDataset* dataset);
        ~Reload();
        Reload(const Reload&) = delete;
        Reload& operator=(const Reload&) = delete;

    private:
        SqlDataset* m_dataset;
    };
    QString lastError() const { return m_error; }

    DatasetModel* model() { return &m_model; }
    const DatasetModel* model() const { return &m_model; }
    int rowCount() const { return m_model.rowCount(); }
    int fieldIndex(const QString& field) const;
    QStringList fieldNames() const;
    QVariant value(int row, const QString& field) const;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant field(const QString& name) const { return value(m_current, name); }
    bool isEmpty() const { return m_model.rowCount() == 0; }
    // Moves to the first row whose field equals value; false leaves the row as it was.
    bool locate(const QString& field, const QVariant& value);

    // The values of a row in field order, the row's values as test sees them.
    using RowTest = std::function<bool(const QVariantList& values)>;
    // The first row from `from` on that meets the condition (a where over the fields with its own
    // bound values) and passes test; -1 when there is none. The server numbers the rows in the
    // dataset's order, so no row before it is read; without a condition, or where the numbering
    // and the rows disagree (ties in the order), the rows are read through once, forward only.
    int findRow(const QString& where, const QVariantMap& binds, int from, const RowTest& test);

    // The statements the model runs, built for a dialect: a page of the rows, their count and the
    // number of the first row from `from` on that meets a condition (bound as ":startRow").
    QString pagedSql(const Dialect& d, qint64 offset, int count) const;

    // Where a row stands in a keyed order: its values of the order's terms, which the key closes, so
    // that they tell it from every other row.
    using Place = QVariantList;
    // Whether the rows as the dataset now stands (its text, filter and order) can be read a stretch
    // at a time from a row's place: an order closed by one key field.
    bool readsByPlace() const;
    // Up to count rows from the row at place on (after it unless inclusive; from the first row for
    // an empty place), each with its place: one statement, by a condition the order's index serves
    // rather than by counting the rows before, read whole and finished. Each row holds the fields
    // given, in their order (every field when none is given). False with error on failure (an
    // order term the outer select cannot name).
    bool readFromPlace(const Place& place, bool inclusive, int count, std::vector<QVariantList>* rows,
                       std::vector<Place>* places, QString* error, const QStringList& fields = {}) const;
    // The statement readFromPlace runs, with its values and the number of place columns it adds.
    QString fromPlaceSql(const Dialect& d, const Place& place, bool inclusive, int count, QVariantMap* binds,
                         int* termCount = nullptr, const QStringList& fields = {}) const;
    QString countSql() const;
    QString rowNumberSql(const QString& where) const;

Q_SIGNALS:
    void opened();
    void closed();
    void currentRowChanged(int row);

private:
    QString filteredFrom(const QString& extraWhere) const;  // "FROM (<text>) FLT WHERE <filter>"
    QString wrappedSql(const QString& selectList, const QString& extraWhere, const QString& tail) const;
    void bindAll(QSqlQuery& q) const;
    QVariantMap allBinds() const;
    QString statementSql() const;  // effectiveSql() without a closing semicolon
    // The SQL text's body, its own order and its leading WITH clause (see SplitLeadingWith).
    void splitText(QString* body, QString* order, QString* with = nullptr) const;
    QString withHead() const;
    const Dialect& dialect() const;
    // Runs a read-only statement to its end and finishes it.
    // A read-only statement run forward only on the connection that should see the rows;
    // inactive with error on failure.
    QSqlQuery runRead(const QString& sql, const QVariantMap& binds, QString* error) const;
    bool readRows(const QString& sql, const QVariantMap& binds, std::vector<QVariantList>* rows, QString* error,
                  QSqlRecord* fields = nullptr) const;
    int scanFor(int from, const RowTest& test) const;
    // The number of rows before the row of a key in a keyed order, counted by comparing the order's
    // values with that row's; -1 when it cannot be counted so.
    int rowsBeforeKey(const QVariant& key) const;
    struct Shown;
    Shown shownNow() const;  // the statements of the rows as the dataset stands
    // A page of the rows: past the first page of a keyed order, the page's keys are found first
    // over the key and order columns alone, and only their rows are read whole.
    static QString shownPage(const Dialect& d, const Shown& shown, qint64 offset, int count);
    bool loadRows(const Dialect& d, const Shown& shown);

    DbConnection* m_conn;
    QString m_sql;
    QString m_filter;
    QString m_orderBy;
    QStringList m_keyFields;
    QVariantMap m_binds;
    QVariantMap m_filterBinds;
    DatasetModel m_model;
    // The statements of the rows now shown, as they were at the last open: a later change of the
    // filter or order applies from the next open only.
    struct Shown {
        QString sql;        // the rows in order, without paging
        bool ordered = false;
        QString order;      // the order and the rows a locate numbers; empty when unordered
        QString from;
        bool keyed = false; // the order is closed by the key
        QString key;        // the one key field, quoted, of a keyed order: pages past the first read by key
        QString rows;       // "FROM (<text>) FLT", the rows before the filter
        QString with;       // the text's leading WITH clause, which goes in front of statements over from and rows
        bool filtered = false;
        QVariantMap binds;
    } m_shown;
    bool m_open = false;
    bool m_readWhole = false;
    RowsReader m_rowsReader;
    int m_reloads = 0;          // Reload scopes open now
    bool m_heldRows = false;    // closed inside one, with the last rows still in the model
    QStringList m_countedExprs;
    QStringList m_countedFor;    // the expressions m_counted answers, for the rows now loaded
    QVariantList m_counted;
    int m_current = -1;
    QString m_error;
};

// A statement with a WITH clause (empty: none) in front of it.
QString WithClauseBefore(const QString& with, const QString& statement);
// Splits "... ORDER BY x" into its body and the order clause (empty when none).
void SplitOrderBy(const QString& sql, QString* body, QString* orderBy);
// An order clause ("ORDER BY a DESC") closed by those of keyFields it does not already name; an
// empty clause, or one that goes on past its terms (LIMIT ...), stays as it is.
QString OrderClauseWithKey(const QString& orderClause, const QStringList& keyFields);
