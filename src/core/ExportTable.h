#pragma once
#include "Progress.h"
#include <QString>
#include <QVariant>

// What an Excel export or a print needs of a grid: the columns shown, in their order and with
// their captions, and exactly the rows shown.
class ExportTable {
public:
    enum class Kind { Text, Number, Money, Date, DateTime, Flag };
    virtual ~ExportTable() = default;
    virtual int columnCount() const = 0;
    virtual QString caption(int column) const = 0;
    virtual Kind kind(int column) const { Q_UNUSED(column); return Kind::Text; }
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // One row's values into values[0 .. columnCount()); writers read rows once and in order, which
    // a table over a cursor serves without a look-up per cell.
    virtual void readRow(int row, QVariant* values) const
    {
        for (int c = 0; c < columnCount(); ++c)
            values[c] = value(row, c);
    }
};

// Writes the table as an .xlsx workbook (one sheet, a header row, typed cells), reading its rows
// once and in order. False and a Turkish message in *error on failure (a table longer than a sheet
// holds included); false with *error empty when progress answered that the user cancelled; either
// way path is left as it was.
bool WriteXlsx(const QString& path, const ExportTable& table, QString* error,
               const QString& sheetName = QStringLiteral("Liste"), const ProgressFn& progress = {});

// The day number Excel stores for a date or date-time value (QDate, QDateTime or stored text);
// false for a value that is no date.
bool ExcelDateSerial(const QVariant& value, double* serial);

// The side name a file is written under until it is complete ("<folder>/.~<name>.part"): a cancel
// or a failure then leaves no half-written file and keeps an older one.
QString SideFileName(const QString& path);
