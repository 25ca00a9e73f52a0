/*
 * Implements a read-only table model that holds only some pages of a result. A reset stores the
 * fields and the row count, plus either the whole result or a reader with its first page cached as
 * page 0. row() turns a row number into a page and an offset. page() reads a page it lacks through
 * the reader and drops the least recently used page once the cache is full. fetchAllRows replaces
 * the reader with a full copy, after which no page is read again.
 */
#include "DatasetModel.h"

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::resetPaged(const QSqlRecord& fields, int rows, std::vector<Row> firstPage, PageReader reader)
{
    beginResetModel();
    m_fields = fields;
    m_rows = qMax(0, rows);
    m_all.clear();
    m_pages.clear();
    m_recent.clear();
    m_error.clear();
    m_reader = std::move(reader);
    // Without a reader the given rows are the whole result, so the count comes from them and the
    // rows argument is ignored; resetWhole relies on this by passing 0.
    if (!m_reader) {
        m_all = std::move(firstPage);
        m_rows = int(m_all.size());
    } else if (!firstPage.empty()) {
        m_pages.insert(0, std::move(firstPage));
        m_recent << 0;
    }
    endResetModel();
}

void DatasetModel::resetWhole(const QSqlRecord& fields, std::vector<Row> rows) { resetPaged(fields, 0, std::move(rows), {}); }

void DatasetModel::clear() { resetWhole(QSqlRecord(), {}); }

int DatasetModel::cachedRowCount() const
{
    if (!m_reader)
        return int(m_all.size());
    int n = 0;
    for (const auto& p : m_pages)
        n += int(p.size());
    return n;
}

bool DatasetModel::fetchAllRows()
{
    if (!m_reader)
        return true;
    std::vector<Row> rows;
    QString error;
    // The whole counted range is read in one call from offset 0; on failure the reader and cached
    // pages stay as they were.
    if (!m_reader(0, m_rows, &rows, &error)) {
        m_error = error;
        return false;
    }
    // The row count stays: rows read now in place of those counted at the reset.
    rows.resize(size_t(m_rows));
    // Because of the resize, a shorter read ends in empty rows and a longer one is cut: 300
    // counted and 290 read gives 10 empty rows at the end.
    m_all = std::move(rows);
    m_reader = {};
    m_pages.clear();
    m_recent.clear();
    return true;
}

const std::vector<DatasetModel::Row>* DatasetModel::page(int number) const
{
    auto it = m_pages.find(number);
    if (it == m_pages.end()) {
        std::vector<Row> rows;
        QString error;
        // A page that cannot be read stays empty until the next reset, instead of being asked
        // for again at every paint.
        if (!m_reader(qint64(number) * m_pageSize, m_pageSize, &rows, &error))
            m_error = error;
        // Evicting before inserting keeps at most m_maxPages pages; the first entry of m_recent is
        // the page used longest ago, so with 8 cached, asking for a ninth drops that one.
        while (m_recent.size() >= m_maxPages)
            m_pages.remove(m_recent.takeFirst());
        // A failed read still inserts its empty vector, so the page counts as cached.
        it = m_pages.insert(number, std::move(rows));
    } else if (m_recent.constLast() == number) {
        // The page of the last cell asked for: most cells of a paint are on it.
        return &*it;
    } else {
        // It is appended again below, which marks it as most recently used.
        m_recent.removeOne(number);
    }
    m_recent << number;
    return &*it;
}

const DatasetModel::Row* DatasetModel::row(int r) const
{
    if (r < 0 || r >= m_rows)
        return nullptr;
    if (!m_reader)
        return r < int(m_all.size()) ? &m_all[size_t(r)] : nullptr;
    // With the default 256 rows per page, row 600 is on page 2 at offset 88, since 600 = 2 × 256 +
    // 88.
    const std::vector<Row>* p = page(r / m_pageSize);
    const size_t at = size_t(r % m_pageSize);
    // Rows deleted since the count leave the end of the last page short.
    return at < p->size() ? &(*p)[at] : nullptr;
}

QSqlRecord DatasetModel::record(int r) const
{
    // Starting from the fields keeps the names even when row(r) gives nothing, and the values then
    // stay empty.
    QSqlRecord rec = m_fields;
    if (const Row* values = row(r))
        for (int i = 0; i < rec.count(); ++i)
            rec.setValue(i, values->value(i));
    return rec;
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_fields.count(); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Only display and edit roles get a value; every other role gets an empty variant, so the view
    // uses its own defaults.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Row* r = row(index.row());
    return r ? r->value(index.column()) : QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.count())
        return m_fields.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    // Cells can be selected but never edited, which matches a model with no setData.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemFlags();
}
