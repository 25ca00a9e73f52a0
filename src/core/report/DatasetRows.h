#pragma once
#include "core/SqlDataset.h"
#include <QPointer>
#include <list>
#include <map>
#include <memory>
#include <vector>

class DatasetExportTable;

// The rows of a query as a report reads them, by number and a stretch at a time, without the
// view's model. A keyed list is read from the place of a row (its values of the order, see
// SqlDataset::readFromPlace): the row after the last one read, or a row whose place was kept, so
// that the first row of page 1,000 costs what the first row of page 1 does; each row once for a
// read straight through. Any other list is read forward with a cursor of its own, from its first
// row again for an earlier row. A few stretches of rows read lately are kept.
class DatasetRows {
public:
    explicit DatasetRows(const SqlDataset* dataset);
    ~DatasetRows();

    // The rows of the dataset as it stands (its filter included): counted once unless set.
    int rowCount();
    void setRowCount(int rows);
    QVariant value(int row, int column);
    // The rows [first, end) are read next: one statement for them where their first row's place
    // (or the one before it) is known.
    void readAhead(int first, int end);
    // Keeps where a row read lately stands, so that it can be read again without the rows before it.
    void keepPlace(int row);
    // The columns a report reads (by number in the dataset's fields): only they are read. A value of
    // another column reads the rows again with every column. Empty: every column.
    void setColumns(const QList<int>& columns);

private:
    struct Stretch {
        int first = 0;
        std::vector<QVariantList> rows;
        std::vector<SqlDataset::Place> places; // empty when read forward
        int end() const { return first + int(rows.size()); }
    };
    Stretch* stretchHolding(int row);
    // The first row from row on that no stretch holds.
    int heldFrom(int row);
    bool ensure(int first, int end);
    Stretch* startPlaced(int first, int end);
    bool readPlaced(Stretch* onto, const SqlDataset::Place& from, bool inclusive, int count);
    bool readForward(int first, int end);
    Stretch* remember(Stretch stretch);

    QPointer<const SqlDataset> m_dataset;
    int m_rows = -1;
    bool m_placed = true;     // reads by place until one fails
    int m_batch = 64;         // grows while the rows are read in order
    int m_lastEnd = -1;
    std::list<Stretch> m_stretches;                 // latest first, a few kept
    std::map<int, SqlDataset::Place> m_kept;        // places of rows asked to be kept
    std::unique_ptr<DatasetExportTable> m_forward;  // the cursor of a list read forward
    QStringList m_fields;                           // the fields read, in their order; empty: all
    std::vector<int> m_position;                    // per column of the dataset: where a row holds it
};
