#pragma once
#include "ExportTable.h"

// Writes the table as an OpenDocument spreadsheet (.ods: one sheet, a caption row, cells typed as
// the Excel export types them), reading its rows once and in order. False and a Turkish message in
// *error on failure; false with *error empty when progress answered that the user cancelled;
// either way path is left as it was.
bool WriteOds(const QString& path, const ExportTable& table, QString* error,
              const QString& sheetName = QStringLiteral("Liste"), const ProgressFn& progress = {});
