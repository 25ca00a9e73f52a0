#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <functional>
#include <vector>

// Read-only rows of a dataset as grids show them. The model knows the result's row count and
// holds only a few pages of rows: a row outside them is read with its page by one statement that
// is finished at once, so a long list costs the same memory at its first row and at its last, and
// no cursor stays open on a connection that others share. A result read whole (one the paging
// cannot follow, or one that must not be read again) is held in full instead.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = QVariantList;
    // Reads count rows after the first offset ones; false and error on failure.
    using PageReader = std::function<bool(qint64 offset, int count, std::vector<Row>* rows, QString* error)>;

    static constexpr int DefaultPageSize = 256;
    static constexpr int DefaultCachedPages = 8;

    explicit DatasetModel(QObject* parent = nullptr);

    // Applies from the next reset.
    void setPageSize(int rows) { m_pageSize = qMax(1, rows); }
    int pageSize() const { return m_pageSize; }
    void setCachedPages(int pages) { m_maxPages = qMax(1, pages); }

    // A new result in one reset: its fields, its row count and its first page, further pages
    // through reader.
    void resetPaged(const QSqlRecord& fields, int rows, std::vector<Row> firstPage, PageReader reader);
    // A new result held whole.
    void resetWhole(const QSqlRecord& fields, std::vector<Row> rows);
    void clear();

    QSqlRecord record() const { return m_fields; }
    // The fields with a row's values (empty values outside the rows).
    QSqlRecord record(int row) const;
    // Every row is in memory and no page is read again.
    bool holdsAllRows() const { return !m_reader; }
    // Rows in memory now (pages read and kept).
    int cachedRowCount() const;
    // Reads every row into memory, for a result that must not be read again later (one read inside
    // a transaction that is then undone). Lists never need it.
    bool fetchAllRows();
    QString lastError() const { return m_error; }
    // The values of a row in field order, its page read when needed; nullptr outside the rows or
    // when the page cannot be read.
    const Row* row(int r) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const std::vector<Row>* page(int number) const;

    QSqlRecord m_fields;
    int m_rows = 0;
    int m_pageSize = DefaultPageSize;
    int m_maxPages = DefaultCachedPages;
    PageReader m_reader;
    std::vector<Row> m_all;                               // the whole result, when held whole
    mutable QHash<int, std::vector<Row>> m_pages;         // page number -> its rows
    mutable QList<int> m_recent;                          // page numbers, most recently used last
    mutable QString m_error;
};
