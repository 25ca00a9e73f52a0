/*
 * Builds ReportSource values from a query, an item model or fixed rows, and answers field names,
 * row counts and values by switching on the kind each one was made with. A query source also gets
 * a DatasetRows reader. While the query is open and its model does not hold all its rows, counts,
 * values, aggregate row counts and the read hints go through that reader instead of the model.
 * Copies of a source share the fixed rows and the reader through their shared pointers.
 * DataModuleReportSources gathers the data module's report datasets by name and adds the header
 * row.
 */
#include "ReportSource.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "DatasetRows.h"
#include <QAbstractItemModel>

// A null dataset gives a None source with no reader. Only this factory makes a reader, so
// readFields does nothing for model and row sources.
ReportSource ReportSource::fromDataset(SqlDataset* dataset)
{
    ReportSource s;
    s.m_kind = dataset ? Kind::Dataset : Kind::None;
    s.m_dataset = dataset;
    if (dataset)
        s.m_reader = std::make_shared<DatasetRows>(dataset);
    return s;
}

// The model is held through a QPointer, so a deleted model reads as no fields and no rows rather
// than dangling.
ReportSource ReportSource::fromModel(const QAbstractItemModel* model)
{
    ReportSource s;
    s.m_kind = model ? Kind::Model : Kind::None;
    s.m_model = model;
    return s;
}

// Always Kind::Rows, even with no fields or rows, so m_rows is never null wherever the Rows cases
// read it.
ReportSource ReportSource::fromRows(const QStringList& fields, const QList<QVariantList>& rows)
{
    ReportSource s;
    s.m_kind = Kind::Rows;
    s.m_rows = std::make_shared<const Rows>(Rows{fields, rows});
    return s;
}

ReportSource ReportSource::headerRow(const QString& secenek, const QString& secenek2)
{
    return fromRows({QStringLiteral("secenek"), QStringLiteral("secenek2")}, {{secenek, secenek2}});
}

QStringList ReportSource::fieldNames() const
{
    switch (m_kind) {
    case Kind::Dataset:
        return m_dataset ? m_dataset->fieldNames() : QStringList();
    // Header texts are read afresh on each call. A source whose model was deleted gives an empty
    // list.
    case Kind::Model: {
        QStringList r;
        if (m_model)
            for (int c = 0; c < m_model->columnCount(); ++c)
                r << m_model->headerData(c, Qt::Horizontal).toString();
        return r;
    }
    case Kind::Rows:
        return m_rows->fields;
    case Kind::None:
        break;
    }
    return {};
}

int ReportSource::rowCount() const
{
    switch (m_kind) {
    case Kind::Dataset:
        // A closed or deleted dataset counts as having no rows.
        if (!m_dataset || !m_dataset->isOpen())
            return 0;
        return readApart() ? m_reader->rowCount() : m_dataset->model()->rowCount();
    case Kind::Model:
        return m_model ? m_model->rowCount() : 0;
    case Kind::Rows:
        return int(m_rows->rows.size());
    case Kind::None:
        break;
    }
    return 0;
}

int ReportSource::currentRow() const
{
    if (m_kind == Kind::Dataset && m_dataset && m_dataset->currentRow() >= 0)
        return m_dataset->currentRow();
    // Outside a dataset with a current row: a Rows source of 3 rows gives 0, and an empty one
    // gives -1.
    return rowCount() > 0 ? 0 : -1;
}

int ReportSource::fieldIndex(const QString& field) const
{
    // With names {"Kod", "kod"}, "kod" gives 1 by the exact match, while "KOD" gives 0, the first
    // name equal to it when case is ignored.
    const QStringList names = fieldNames();
    const int exact = int(names.indexOf(field));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportSource::value(int row, int fieldIndex) const
{
    // Negative rows or fields give a null QVariant for every kind.
    if (row < 0 || fieldIndex < 0)
        return {};
    switch (m_kind) {
    case Kind::Dataset:
        if (!m_dataset)
            return {};
        if (readApart())
            return m_reader->value(row, fieldIndex);
        return m_dataset->model()->data(m_dataset->model()->index(row, fieldIndex));
    case Kind::Model:
        return m_model ? m_model->data(m_model->index(row, fieldIndex)) : QVariant();
    case Kind::Rows:
        // Out-of-range rows give null, and QList::value gives a null QVariant for a field index
        // past the row's end.
        if (row >= m_rows->rows.size())
            return {};
        return m_rows->rows[row].value(fieldIndex);
    case Kind::None:
        break;
    }
    return {};
}

bool ReportSource::readApart() const
{
    // A dataset's model holds its rows whole only when they are few (or were read whole).
    return m_kind == Kind::Dataset && m_dataset && m_dataset->isOpen() && !m_dataset->model()->holdsAllRows();
}

QVariantList ReportSource::aggregate(const QStringList& expressions) const
{
    // Left empty unless the rows are read apart, and also when the dataset returns a different
    // number of results than expressions asked for.
    if (!readApart())
        return {};
    QString error;
    const QVariantList r = m_dataset->aggregate(expressions, &error);
    if (r.size() != expressions.size())
        return {};
    // Only the exact text "COUNT(*)" is matched. For {"COUNT(*)", "SUM([TOPLAM])"} returning {120,
    // 5400.5}, the reader is told there are 120 rows. The method is const, but it changes the
    // reader through its shared pointer.
    const int count = int(expressions.indexOf(QStringLiteral("COUNT(*)")));
    if (count >= 0)
        m_reader->setRowCount(r[count].toInt());
    return r;
}

void ReportSource::readAhead(int first, int end) const
{
    if (readApart())
        m_reader->readAhead(first, end);
}

void ReportSource::keepPlace(int row) const
{
    if (readApart())
        m_reader->keepPlace(row);
}

void ReportSource::readFields(const QStringList& fields) const
{
    // Unlike the hints, this does not wait for readApart, so the reader gets its columns even
    // while the model still holds every row.
    if (!m_reader)
        return;
    QList<int> columns;
    for (const QString& f : fields)
        if (const int c = fieldIndex(f); c >= 0)
            columns << c;
    m_reader->setColumns(columns);
}

ReportSources DataModuleReportSources(const TDMSTOK& dm)
{
    ReportSources r;
    // Dataset names come from the data module. Inserting "DMTBLBASLIK" afterwards replaces any
    // dataset of that same name.
    const QMap<QString, SqlDataset*> named = dm.reportDatasets();
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        r.insert(it.key(), ReportSource::fromDataset(it.value()));
    const QStringList headerFields{QStringLiteral("secenek"), QStringLiteral("secenek2")};
    // A closed header still gives both fields with zero rows, so fieldIndex finds them while value
    // returns null.
    r.insert(QStringLiteral("DMTBLBASLIK"),
             dm.TBLBASLIK.open ? ReportSource::headerRow(dm.TBLBASLIK.secenek, dm.TBLBASLIK.secenek2)
                               : ReportSource::fromRows(headerFields, {}));
    return r;
}
