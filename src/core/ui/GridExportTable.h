#pragma once
#include "core/ExportTable.h"
#include <QList>
#include <QSqlQuery>
#include <memory>

class ReaderConnection;
class SqlDataset;

// The rows a grid shows (its dataset with the grid's filter and order), read straight from the
// database with a forward-only cursor instead of through the view's model, so that an export of
// a long list neither fetches the model's rows nor keeps them. The cursor has a connection of its
// own while it lives. Reading rows in order is what writers do; an earlier row than the last one
// read runs the query again. A dataset that holds its rows whole (a short list, a user report's
// first rows) is written from them, without running its statement again.
class DatasetExportTable : public ExportTable {
public:
    struct Column {
        QString field;
        QString caption;
        Kind kind = Kind::Text;
    };
    DatasetExportTable(const SqlDataset* dataset, const QList<Column>& columns);
    ~DatasetExportTable() override;

    int columnCount() const override { return int(m_columns.size()); }
    QString caption(int column) const override { return m_columns.value(column).caption; }
    Kind kind(int column) const override { return m_columns.value(column).kind; }
    int rowCount() const override { return m_rows; }
    QVariant value(int row, int column) const override;
    void readRow(int row, QVariant* values) const override;
    QString field(int column) const { return m_columns.value(column).field; }

private:
    bool seek(int row) const;
    const QVariantList* heldRow(int row) const;

    const SqlDataset* m_dataset;
    QList<Column> m_columns;
    int m_rows = 0;
    mutable std::unique_ptr<ReaderConnection> m_reader; // outlives the cursor on it
    mutable std::unique_ptr<QSqlQuery> m_cursor;
    mutable QList<int> m_at;
    QList<int> m_heldAt;  // each column's field in the rows held, when the dataset holds them
    mutable int m_pos = -1;
};
