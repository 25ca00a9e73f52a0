#pragma once
#include <QString>
#include <QStringList>

// Where an export is offered to go: "<caption> <dd.MM.yyyy>.<suffix>" in the user's documents
// folder (the home folder where there is none), the caption made fit for a file name.
QString SuggestedExportPath(const QString& caption, const QString& suffix);
// What the user is told after an export: where the files were written.
QString ExportWrittenText(const QString& what, const QStringList& files);
