#pragma once
#include "ExportTable.h"
#include "SheetArchive.h"
#include <QByteArray>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

// The parts of a one-sheet .xlsx workbook: the fixed ones whole, the sheet as XML text appended
// row by row (texts inline, so nothing has to be kept until the end).
namespace XlsxParts {

// Entry names and contents of the fixed parts, in the order they go into the archive.
std::vector<ArchivePart> fixedParts(const QString& sheetName);
extern const QByteArray kSheetEntry;

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\ and no apostrophe at
// either end.
QString validSheetName(const QString& name);

// s as XML element text in UTF-8: markup characters escaped, characters XML 1.0 forbids left
// out, and (excelEscapes) a literal "_x0041_" kept literal (Excel would read it as an escaped
// character in its own workbook format; other formats read it as it stands).
void appendText(std::string& out, QStringView s, bool excelEscapes = true);
// The shortest text that reads back as the same double.
void appendNumber(std::string& out, double v);

class SheetXml : public SheetMarkup {
public:
    explicit SheetXml(std::vector<ExportTable::Kind> kinds);
    void begin(std::string& out, const QStringList& captions, int rows) const override;
    void row(std::string& out, int number, const QVariant* values) const override;
    void end(std::string& out) const override;

private:
    void cell(std::string& out, size_t column, std::string_view row, const SheetCell& v) const;

    std::vector<ExportTable::Kind> m_kinds;
    std::vector<std::string> m_letters;  // "A", "B", ..., "AA"
};

} // namespace XlsxParts
