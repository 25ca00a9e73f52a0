#pragma once
#include "SheetCells.h"
#include <QByteArray>
#include <vector>

// One entry of a zipped workbook whose content is at hand.
struct ArchivePart {
    QByteArray name;
    QByteArray content;
    bool stored = false;  // kept as it is, not deflated
};

// Writes a zipped workbook (.xlsx, .ods): the fixed parts, then the sheet's entry streamed from the
// table, into a side file that takes the path's place once whole. program names the format in a
// message ("Excel"). False and a Turkish message in *error on failure (a table longer than a
// sheet holds included); false with *error empty when progress answered that the user cancelled;
// either way path is left as it was.
bool WriteSheetArchive(const QString& path, const ExportTable& table, const std::vector<ArchivePart>& parts,
                       const QByteArray& sheetEntry, const SheetMarkup& sheet, const QString& program, QString* error,
                       const ProgressFn& progress);
