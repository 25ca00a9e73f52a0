#include "DatasetRows.h"
#include "core/ui/GridExportTable.h"

namespace {

constexpr int kFirstBatch = 64;
constexpr int kMaxBatch = 1024;
constexpr int kStretchesKept = 3;
constexpr int kStretchRows = 256; // a stretch grown past it lets its first rows go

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

QVariant DatasetRows::value(int row, int column)
{
    Stretch* s = stretchHolding(row);
    if (!s) {
        // Rows read in order come in growing stretches; a row elsewhere in a short one.
        m_batch = row == m_lastEnd ? std::min(kMaxBatch, m_batch * 2) : kFirstBatch;
        ensure(row, row + m_batch);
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
    if (!m_dataset || !m_dataset->readFromPlace(from, inclusive, count, &rows, &places, &error)) {
        // An order the statement cannot follow: the rows are read forward from here on.
        m_placed = false;
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        onto->rows.push_back(std::move(rows[i]));
        onto->places.push_back(std::move(places[i]));
    }
    return !rows.empty();
}

DatasetRows::Stretch* DatasetRows::startPlaced(int first, int end)
{
    const int count = std::min(kMaxBatch, end - first);
    // The row's own place, kept; or the row before it, read lately.
    if (auto kept = m_kept.find(first); kept != m_kept.end()) {
        Stretch s{first, {}, {}};
        return readPlaced(&s, kept->second, true, count) ? remember(std::move(s)) : nullptr;
    }
    if (first == 0) {
        Stretch s{0, {}, {}};
        return readPlaced(&s, {}, true, count) ? remember(std::move(s)) : nullptr;
    }
    if (Stretch* before = stretchHolding(first - 1); before && !before->places.empty()) {
        Stretch s{first, {}, {}};
        const SqlDataset::Place place = before->places[first - 1 - before->first];
        return readPlaced(&s, place, false, count) ? remember(std::move(s)) : nullptr;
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

bool DatasetRows::ensure(int first, int end)
{
    end = std::min(end, rowCount());
    if (first < 0 || first >= end)
        return false;
    if (Stretch* s = stretchHolding(first); s && s->end() >= end)
        return true;
    if (m_placed) {
        Stretch* s = stretchHolding(first);
        if (!s || s->places.empty())
            s = startPlaced(first, end);
        // The stretch grows from its last row on, in one statement when it is short of a few rows.
        while (s && s->end() < end) {
            const int more = std::min(kMaxBatch, end - s->end());
            if (!readPlaced(s, s->places.back(), false, more))
                break;
            while (int(s->rows.size()) > std::max(kStretchRows, end - first) && s->first < first) {
                s->rows.pop_front();
                s->places.pop_front();
                ++s->first;
            }
        }
        if (m_placed) {
            m_lastEnd = s ? s->end() : -1;
            return s && first >= s->first && first < s->end();
        }
    }
    return readForward(first, end);
}

bool DatasetRows::readForward(int first, int end)
{
    if (!m_dataset)
        return false;
    if (!m_forward) {
        QList<DatasetExportTable::Column> columns;
        for (const QString& f : m_dataset->fieldNames())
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
