/*
 * Writes a table as a one-sheet .xlsx: the column kinds, taken in column order, go to the sheet
 * markup, which WriteSheetArchive gets along with the fixed parts and the sheet entry name.
 */
#include "ExportTable.h"
#include "SheetArchive.h"
#include "XlsxParts.h"

bool WriteXlsx(const QString& path, const ExportTable& t, QString* error, const QString& sheetName,
               const ProgressFn& progress)
{
    std::vector<ExportTable::Kind> kinds;
    for (int c = 0; c < t.columnCount(); ++c)
        kinds.push_back(t.kind(c));
    const XlsxParts::SheetXml sheet(std::move(kinds));
    return WriteSheetArchive(path, t, XlsxParts::fixedParts(sheetName), XlsxParts::kSheetEntry, sheet,
                             QStringLiteral("Excel"), error, progress);
}
