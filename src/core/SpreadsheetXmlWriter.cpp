/*
 * Writes an export table as a one-sheet XML spreadsheet workbook. WorkbookXml is the sheet markup:
 * begin writes the header, the styles, one column width per kind and a bold caption row; row types
 * each value through SheetCellOf; end closes the workbook. WriteSpreadsheetXml checks the row
 * limit, takes the column kinds from the table and lets StreamSheet pass the markup in chunks into
 * a save file, which replaces the path only when the whole stream succeeds.
 */
#include "SpreadsheetXmlWriter.h"
#include "FileWriteError.h"
#include "SheetCells.h"
#include "XlsxParts.h"
#include <QSaveFile>

namespace {

void appendAttribute(std::string& out, const QString& s)
{
    // The value is escaped as element text first; each double quote then becomes &quot;, since the
    // value sits inside a double-quoted attribute.
    std::string text;
    XlsxParts::appendText(text, s, false);
    for (char c : text)
        out += c == '"' ? std::string("&quot;") : std::string(1, c);
}

void appendDateTime(std::string& out, const SheetCell& v)
{
    // Gives "yyyy-MM-ddThh:mm:ss.000"; for example, 45296 seconds give 12 hours, 754 % 60 = 34
    // minutes and 56 seconds, so 12:34:56.
    out += QStringLiteral("%1T%2:%3:%4.000")
               .arg(v.date.toString(Qt::ISODate))
               .arg(v.seconds / 3600, 2, 10, QLatin1Char('0'))
               .arg(v.seconds / 60 % 60, 2, 10, QLatin1Char('0'))
               .arg(v.seconds % 60, 2, 10, QLatin1Char('0'))
               .toStdString();
}

class WorkbookXml : public SheetMarkup {
public:
    // The number of kinds sets the number of columns that begin and row write; captions and values
    // are read by that count.
    WorkbookXml(std::vector<ExportTable::Kind> kinds, QString sheetName) : m_kinds(std::move(kinds)), m_name(std::move(sheetName)) {}

    void begin(std::string& out, const QStringList& captions, int) const override
    {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
               "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
               "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
               "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" xmlns:html=\"http://www.w3.org/TR/REC-html40\">\n"
               "<Styles><Style ss:ID=\"Default\" ss:Name=\"Normal\"/>"
               "<Style ss:ID=\"sH\"><Font ss:Bold=\"1\"/></Style>"
               "<Style ss:ID=\"sM\"><NumberFormat ss:Format=\"#,##0.00\"/></Style>"
               "<Style ss:ID=\"sD\"><NumberFormat ss:Format=\"dd.mm.yyyy\"/></Style>"
               "<Style ss:ID=\"sDT\"><NumberFormat ss:Format=\"dd.mm.yyyy hh:mm\"/></Style></Styles>\n"
               "<Worksheet ss:Name=\"";
        appendAttribute(out, XlsxParts::validSheetName(m_name));
        out += "\"><Table>\n";
        // 20 and 14 characters wide, as the Excel export makes its columns.
        for (ExportTable::Kind k : m_kinds)
            out += k == ExportTable::Kind::Text ? "<Column ss:Width=\"109\"/>" : "<Column ss:Width=\"78\"/>";
        out += "\n<Row>";
        for (size_t c = 0; c < m_kinds.size(); ++c) {
            out += "<Cell ss:StyleID=\"sH\"><Data ss:Type=\"String\">";
            // A caption list shorter than the kinds gives an empty caption text for the missing
            // ones.
            XlsxParts::appendText(out, captions.value(qsizetype(c)), false);
            out += "</Data></Cell>";
        }
        out += "</Row>\n";
    }

    // The sheet row number is not needed, since rows stand in the order they are written; values
    // must hold one entry per kind.
    void row(std::string& out, int, const QVariant* values) const override
    {
        out += "<Row>";
        // Only the first cell after a gap needs the index; the cells after it follow on from that
        // place.
        bool skipped = false;  // a cell left out: the next one names its place
        for (size_t c = 0; c < m_kinds.size(); ++c) {
            const SheetCell v = SheetCellOf(m_kinds[c], values[c]);
            if (v.type == SheetCell::Type::Empty) {
                skipped = true;
                continue;
            }
            out += "<Cell";
            if (skipped) {
                // The index counts from 1: if columns 0 and 1 are empty, the cell of column 2 gets
                // ss:Index="3".
                out += " ss:Index=\"" + std::to_string(c + 1) + '"';
                skipped = false;
            }
            switch (v.type) {
            // Not reached, since empty cells were skipped above.
            case SheetCell::Type::Empty:
                break;
            case SheetCell::Type::Number:
            case SheetCell::Type::Money:
                out += v.type == SheetCell::Type::Money ? " ss:StyleID=\"sM\"><Data ss:Type=\"Number\">" : "><Data ss:Type=\"Number\">";
                XlsxParts::appendNumber(out, v.number);
                break;
            case SheetCell::Type::Date:
            case SheetCell::Type::DateTime:
                out += v.type == SheetCell::Type::Date ? " ss:StyleID=\"sD\"><Data ss:Type=\"DateTime\">"
                                                       : " ss:StyleID=\"sDT\"><Data ss:Type=\"DateTime\">";
                appendDateTime(out, v);
                break;
            case SheetCell::Type::Flag:
                out += v.flag ? "><Data ss:Type=\"Boolean\">1" : "><Data ss:Type=\"Boolean\">0";
                break;
            case SheetCell::Type::Text:
                out += "><Data ss:Type=\"String\">";
                XlsxParts::appendText(out, v.text, false);
                break;
            }
            out += "</Data></Cell>";
        }
        out += "</Row>\n";
    }

    void end(std::string& out) const override { out += "</Table></Worksheet>\n</Workbook>\n"; }

private:
    std::vector<ExportTable::Kind> m_kinds;
    QString m_name;
};

} // namespace

bool WriteSpreadsheetXml(const QString& path, const ExportTable& t, QString* error, const QString& sheetName,
                         const ProgressFn& progress)
{
    // Checked before the file is opened, so a table that is too long leaves nothing on disk.
    if (!SheetRowsFit(t.rowCount(), QStringLiteral("Excel"), error))
        return false;
    std::vector<ExportTable::Kind> kinds;
    for (int c = 0; c < t.columnCount(); ++c)
        kinds.push_back(t.kind(c));
    const WorkbookXml markup(std::move(kinds), sheetName);
    // Written beside the path and put in its place only once whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = FileWriteErrorText(path, file);
        return false;
    }
    const Streamed streamed = StreamSheet(
        t, markup, [&](const char* data, size_t size) { return file.write(data, qint64(size)) == qint64(size); }, progress);
    // A commit that fails after a finished stream falls through and is reported as a write error.
    if (streamed == Streamed::Done && file.commit())
        return true;
    if (error) {
        if (streamed == Streamed::Cancelled)
            error->clear();
        else
            *error = FileWriteErrorText(path, file);
    }
    // Drops the partly written file, so whatever stood at the path before stays as it was.
    file.cancelWriting();
    return false;
}
