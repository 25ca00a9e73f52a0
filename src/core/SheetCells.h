#pragma once
#include "ExportTable.h"
#include "Progress.h"
#include <QDate>
#include <QString>
#include <functional>
#include <string>

// What a spreadsheet cell holds for a value of a list, by its column's kind: the Excel, OpenDocument
// and XML spreadsheet exports all type their cells by it, so that a list reads the same in each.
struct SheetCell {
    enum class Type { Empty, Text, Number, Money, Date, DateTime, Flag };
    Type type = Type::Empty;
    double number = 0;   // Number and Money; for Date and DateTime the day number Excel stores
    QDate date;          // Date and DateTime
    int seconds = 0;     // DateTime: since midnight
    bool flag = false;
    QString text;        // Text
};
// A null value and an empty text are an empty cell; a number or date that does not read as one
// stays text, as it was typed.
SheetCell SheetCellOf(ExportTable::Kind kind, const QVariant& value);

// A sheet holds 1,048,576 rows, the caption row included. False and a Turkish message naming the
// program (e.g. "Excel") for a longer table, which would lose its tail.
bool SheetRowsFit(int rows, const QString& program, QString* error);

// A sheet's markup written a row at a time.
class SheetMarkup {
public:
    virtual ~SheetMarkup() = default;
    // Everything up to and with the caption row; rows: data rows that will follow.
    virtual void begin(std::string& out, const QStringList& captions, int rows) const = 0;
    // One data row (sheet row number, 2 for the first after the captions).
    virtual void row(std::string& out, int number, const QVariant* values) const = 0;
    virtual void end(std::string& out) const = 0;
};

enum class Streamed { Done, Cancelled, Failed };
// The table's rows, read once and in order, turned into the sheet's markup and handed to write in
// chunks; write answers false when it failed.
Streamed StreamSheet(const ExportTable& table, const SheetMarkup& markup,
                     const std::function<bool(const char* data, size_t size)>& write, const ProgressFn& progress);
