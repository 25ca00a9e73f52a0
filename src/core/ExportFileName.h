#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Where an export is offered to go: "<caption> <dd.MM.yyyy>.<suffix>" in the user's documents
// folder (the home folder where there is none), the caption made fit for a file name.
QString SuggestedExportPath(const QString& caption, const QString& suffix);
// The folder SuggestedExportPath offers.
QString DefaultExportFolder();
// path when no file is there (taken: whether a name is in use; by default whether it exists), else
// the first free of "<name> (2).<suffix>", "<name> (3).<suffix>" ...: a file already there is never
// written over unasked.
QString UnusedFileName(const QString& path, const std::function<bool(const QString&)>& taken = {});
// What the user is told after an export: where the files were written.
QString ExportWrittenText(const QString& what, const QStringList& files);
