#include "DatasetRows.h"
#include "core/ui/GridExportTable.h"

namespace {

constexpr int kFirstBatch = 64;
constexpr int kMaxBatch = 512;
constexpr int kStretchesKept = 3;
constexpr int kStretchRows = 256; // a stretch this long grows no more

}

DatasetRows::DatasetRows(const SqlDataset* dataset) : m_dataset(dataset)
{
    m_placed = dataset && dataset->readsByPlace();
}

DatasetRows::~DatasetRows() = default;

int DatasetRows::rowCount()
{
    if (m_rows < 0)
        m_rows = m_dataset && m_dataset->isOpen() ? m_dataset->aggregate({QStringLiteral("COUNT(*)")}).value(0).toInt() : 0;
    return m_rows;
}

void DatasetRows::setRowCount(int rows) { m_rows = std::max(0, rows); }

DatasetRows::Stretch* DatasetRows::stretchHolding(int row)
{
    for (auto it = m_stretches.begin(); it != m_stretches.end(); ++it)
        if (row >= it->first && row < it->end()) {
            m_stretches.splice(m_stretches.begin(), m_stretches, it);
            return &m_stretches.front();
        }
    return nullptr;
}

void DatasetRows::setColumns(const QList<int>& columns)
{
    QStringList fields;
    std::vector<int> position;
    if (m_dataset && !columns.isEmpty()) {
        const QStringList all = m_dataset->fieldNames();
        position.assign(all.size(), -1);
        for (int c : columns)
            if (c >= 0 && c < all.size() && position[c] < 0) {
                position[c] = int(fields.size());
                fields << all[c];
            }
    }
    if (fields == m_fields)
        return;
    // Rows read with other columns are read again; where pages start stays known.
    m_fields = fields;
    m_position = position;
    m_stretches.clear();
    m_forward.reset();
    m_lastEnd = -1;
}

QVariant DatasetRows::value(int row, int column)
{
    if (!m_fields.isEmpty()) {
        if (column < 0 || column >= int(m_position.size()) || m_position[column] < 0)
            setColumns({});
        else
            column = m_position[column];
    }
    Stretch* s = stretchHolding(row);
    if (!s) {
        // A row elsewhere than where the last read ended comes in a short stretch.
        ensure(row, row == m_lastEnd ? row + 1 : row + kFirstBatch);
        s = stretchHolding(row);
    }
    return s ? s->rows[row - s->first].value(column) : QVariant();
}

void DatasetRows::readAhead(int first, int end)
{
    ensure(first, end);
}

void DatasetRows::keepPlace(int row)
{
    if (Stretch* s = stretchHolding(row); s && !s->places.empty())
        m_kept[row] = s->places[row - s->first];
}

DatasetRows::Stretch* DatasetRows::remember(Stretch stretch)
{
    m_stretches.push_front(std::move(stretch));
    while (int(m_stretches.size()) > kStretchesKept)
        m_stretches.pop_back();
    return &m_stretches.front();
}

bool DatasetRows::readPlaced(Stretch* onto, const SqlDataset::Place& from, bool inclusive, int count)
{
    std::vector<QVariantList> rows;
    std::vector<SqlDataset::Place> places;
    QString error;
    if (!m_dataset || !m_dataset->readFromPlace(from, inclusive, count, &rows, &places, &error, m_fields)) {
        // An order the statement cannot follow: the rows are read forward from here on.
        m_placed = false;
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        onto->rows.push_back(std::move(rows[i]));
        onto->places.push_back(std::move(places[i]));
    }
    m_lastEnd = onto->first + int(onto->rows.size());
    return !rows.empty();
}

DatasetRows::Stretch* DatasetRows::startPlaced(int first, int end)
{
    const int count = std::min(kMaxBatch, end - first);
    // From the row's own place, kept, or from the first row.
    if (auto kept = m_kept.find(first); kept != m_kept.end() || first == 0) {
        Stretch s{first, {}, {}};
        return readPlaced(&s, first == 0 ? SqlDataset::Place() : kept->second, true, count) ? remember(std::move(s)) : nullptr;
    }
    // Else from the nearest place before it, the rows between read once.
    int from = -1;
    SqlDataset::Place place;
    if (auto kept = m_kept.lower_bound(first); kept != m_kept.begin()) {
        --kept;
        from = kept->first;
        place = kept->second;
    }
    for (const Stretch& s : m_stretches)
        if (!s.places.empty() && s.first < first && std::min(first, s.end()) - 1 > from) {
            from = std::min(first, s.end()) - 1;
            place = s.places[from - s.first];
        }
    Stretch s{std::max(0, from), {}, {}};
    return readPlaced(&s, place, true, std::min(kMaxBatch, end - s.first)) ? remember(std::move(s)) : nullptr;
}

int DatasetRows::heldFrom(int row)
{
    while (Stretch* s = stretchHolding(row))
        row = s->end();
    return row;
}

bool DatasetRows::ensure(int first, int end)
{
    end = std::min(end, rowCount());
    if (first < 0 || first >= end)
        return false;
    int from = heldFrom(first);
    if (from >= end)
        return true;
    // Rows asked for on from where the last read ended (a count, a print, an export) come in
    // growing stretches.
    if (from <= m_lastEnd && end > m_lastEnd) {
        m_batch = std::min(kMaxBatch, m_batch * 2);
        end = std::min(rowCount(), std::max(end, m_lastEnd + m_batch));
    } else {
        m_batch = kFirstBatch;
    }
    while (from < end && m_placed) {
        const int count = std::min(kMaxBatch, end - from);
        // The stretch that ends with the row before grows by the rows after it, up to a size;
        // past it they start a stretch of their own (and a page read lately stays whole).
        Stretch* before = from > 0 ? stretchHolding(from - 1) : nullptr;
        if (before && !before->places.empty()) {
            const SqlDataset::Place place = before->places.back();
            Stretch fresh{from, {}, {}};
            Stretch* onto = int(before->rows.size()) < kStretchRows ? before : &fresh;
            if (!readPlaced(onto, place, false, count))
                break;
            if (onto == &fresh)
                remember(std::move(fresh));
        } else if (!startPlaced(from, from + count)) {
            break;
        }
        from = heldFrom(from);
    }
    if (m_placed)
        return stretchHolding(first) != nullptr;
    // A placed read failed: the rest is read forward.
    from = heldFrom(first);
    return from >= end || readForward(from, end);
}

bool DatasetRows::readForward(int first, int end)
{
    if (!m_dataset)
        return false;
    if (!m_forward) {
        QList<DatasetExportTable::Column> columns;
        for (const QString& f : m_fields.isEmpty() ? m_dataset->fieldNames() : m_fields)
            columns.append({f, f, DatasetExportTable::Kind::Text});
        m_forward = std::make_unique<DatasetExportTable>(m_dataset.data(), columns);
    }
    Stretch s{first, {}, {}};
    const int n = m_forward->columnCount();
    for (int r = first; r < end && r < m_forward->rowCount(); ++r) {
        QVariantList values(n);
        m_forward->readRow(r, values.data());
        s.rows.push_back(std::move(values));
    }
    if (s.rows.empty())
        return false;
    m_lastEnd = remember(std::move(s))->end();
    return true;
}
