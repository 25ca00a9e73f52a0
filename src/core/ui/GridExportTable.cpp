/*
 * Supplies an export's rows in one of two ways: from the rows the dataset's model already holds,
 * or from a forward-only query opened on a reader connection of its own. The constructor fixes the
 * row count with a COUNT(*) aggregate. When the model holds every row, it also maps each column to
 * the dataset's field index, which heldRow() then uses. For all other reads, seek() steps a cursor
 * forward, and value() and readRow() read from it by the record positions stored in m_at.
 */
#include "GridExportTable.h"
#include "core/SqlDataset.h"
#include "core/db/DbConnection.h"
#include <QSqlRecord>

DatasetExportTable::DatasetExportTable(const SqlDataset* dataset, const QList<Column>& columns)
    : m_dataset(dataset), m_columns(columns)
{
    // A null or closed dataset leaves 0 rows, so seek() and heldRow() reject every row.
    if (dataset && dataset->isOpen())
        m_rows = dataset->aggregate({QStringLiteral("COUNT(*)")}).value(0).toInt();
    // An empty column list also leaves m_heldAt empty, which sends reads to the cursor.
    if (dataset && dataset->isOpen() && dataset->model()->holdsAllRows())
        for (const Column& c : columns)
            m_heldAt << dataset->fieldIndex(c.field);
}

const QVariantList* DatasetExportTable::heldRow(int row) const
{
    return !m_heldAt.isEmpty() && row >= 0 && row < m_rows ? m_dataset->model()->row(row) : nullptr;
}

DatasetExportTable::~DatasetExportTable() = default;

bool DatasetExportTable::seek(int row) const
{
    if (row < 0 || row >= m_rows)
        return false;
    // A row before the last one read reruns the query from the start. Example: after row 10,
    // asking for row 3 reopens the query and calls next() four times.
    if (!m_cursor || row < m_pos) {
        m_cursor.reset();
        // The reader is opened once and reused by every later rerun.
        if (!m_reader)
            m_reader = m_dataset->openLongReader();
        m_cursor = std::make_unique<QSqlQuery>(
            m_dataset->selectOver(QStringLiteral("*"), QString(), {}, m_dataset->effectiveOrderClause(), nullptr, m_reader.get()));
        m_pos = -1;
        m_at.clear();
        // A field the record lacks maps to -1 and reads as null.
        const QSqlRecord rec = m_cursor->record();
        for (const Column& c : m_columns)
            m_at << rec.indexOf(c.field);
    }
    while (m_pos < row) {
        // If the query yields fewer rows than were counted, the read fails and the cell is null.
        if (!m_cursor->next())
            return false;
        ++m_pos;
    }
    return true;
}

QVariant DatasetExportTable::value(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    if (const QVariantList* held = heldRow(row))
        return held->value(m_heldAt[column]);
    if (!seek(row))
        return {};
    const int at = m_at.value(column, -1);
    return at < 0 ? QVariant() : m_cursor->value(at);
}

void DatasetExportTable::readRow(int row, QVariant* values) const
{
    if (const QVariantList* held = heldRow(row)) {
        for (int c = 0; c < m_columns.size(); ++c)
            values[c] = held->value(m_heldAt[c]);
        return;
    }
    // values must have room for columnCount() entries; a failed seek fills them all with null.
    const bool at = seek(row);
    for (int c = 0; c < m_columns.size(); ++c)
        values[c] = at && m_at[c] >= 0 ? m_cursor->value(m_at[c]) : QVariant();
}
