/*
 * Keeps the quick export's format and folder in the workstation INI file and builds the path a
 * quick export writes to. LastExportChoice reads both back and falls back to the default folder
 * when none is stored or the stored one is no longer a directory. RememberExportChoice stores them
 * after an export, and QuickExportPath picks an unused name in that folder.
 */
#include "QuickExport.h"
#include "core/ExportFileName.h"
#include "core/db/AppPaths.h"
#include "core/db/IniFile.h"
#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("VEVOVE");
const QString kFormat = QStringLiteral("Son Aktarım Biçimi");
const QString kFolder = QStringLiteral("Son Aktarım Klasörü");

} // namespace

ExportChoice LastExportChoice()
{
    const IniFile ini(AppPaths::workstationIni());
    ExportChoice c;
    const QString id = ini.value(kSection, kFormat);
    // An unknown or missing id matches no entry, so c.format keeps its default.
    for (const ReportFormatInfo& f : ReportFormats())
        if (f.id == id)
            c.format = f.format;
    c.folder = ini.value(kSection, kFolder);
    if (c.folder.isEmpty() || !QFileInfo(c.folder).isDir())
        c.folder = DefaultExportFolder();
    return c;
}

void RememberExportChoice(ReportFormat format, const QString& file)
{
    IniFile ini(AppPaths::workstationIni());
    ini.setValue(kSection, kFormat, ReportFormatOf(format).id);
    ini.setValue(kSection, kFolder, QFileInfo(file).absolutePath());
    // A workstation file that cannot be written only costs the next quick export its choice.
    ini.save();
}

QString QuickExportPath(const QString& title, const ExportChoice& choice, int pages)
{
    const QString name = QFileInfo(SuggestedExportPath(title, ReportFormatOf(choice.format).suffix)).fileName();
    // A name counts as taken when its own file or the file of any later page exists, so report.png
    // with three pages also checks report_2.png and report_3.png; a page count below 1 still
    // checks the first file.
    return UnusedFileName(QDir(choice.folder).filePath(name), [pages](const QString& path) {
        for (int page = 1; page <= std::max(1, pages); ++page)
            if (QFileInfo::exists(ReportPageImagePath(path, page)))
                return true;
        return false;
    });
}
