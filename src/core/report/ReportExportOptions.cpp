/*
 * Reads and writes the export settings in the workstation's settings file, one key each for
 * picture resolution, single-file TIFF, dot-matrix line width and code page, all under one
 * section. Loading starts from the struct's defaults and takes a stored value only when it is one
 * of the offered choices, so a missing or hand-edited key leaves that default. Saving writes all
 * four keys at once and turns a failed save into a message through FileWriteErrorText.
 */
#include "ReportExportOptions.h"
#include "DotMatrixText.h"
#include "core/FileWriteError.h"
#include "core/db/AppPaths.h"
#include "core/db/IniFile.h"

namespace {

const QString kSection = QStringLiteral("VEVOVE");
const QString kDpi = QStringLiteral("Rapor Resim Çözünürlüğü");
const QString kTiff = QStringLiteral("Rapor TIFF Tek Dosya");
const QString kColumns = QStringLiteral("Nokta Vuruşlu Sütun");
const QString kCodePage = QStringLiteral("Nokta Vuruşlu Kod Sayfası");

} // namespace

const QList<int>& ReportImageDpis()
{
    static const QList<int> dpis{96, 150, 200, 300};
    return dpis;
}

const QList<int>& DotMatrixWidths()
{
    static const QList<int> widths{80, 136};
    return widths;
}

ReportExportOptions LoadReportExportOptions()
{
    const IniFile ini(AppPaths::workstationIni());
    ReportExportOptions o;
    // toInt gives 0 for an empty or non-numeric value, and 0 is never in the list, so "abc" keeps
    // 150.
    const int dpi = ini.value(kSection, kDpi).trimmed().toInt();
    if (ReportImageDpis().contains(dpi))
        o.imageDpi = dpi;
    const QString tiff = ini.value(kSection, kTiff).trimmed();
    // Only exactly "0" or "1" changes the flag; "yes" or an empty value keeps true.
    if (tiff == QLatin1String("0") || tiff == QLatin1String("1"))
        o.tiffOneFile = tiff == QLatin1String("1");
    const int columns = ini.value(kSection, kColumns).trimmed().toInt();
    if (DotMatrixWidths().contains(columns))
        o.dotMatrixColumns = columns;
    const QString page = ini.value(kSection, kCodePage).trimmed();
    // The match ignores case, but the list's own spelling is stored, so "cp857" loads as the
    // listed id; an unknown id keeps the default.
    for (const PrinterCodePage& p : PrinterCodePages())
        if (p.id.compare(page, Qt::CaseInsensitive) == 0)
            o.codePage = p.id;
    return o;
}

bool SaveReportExportOptions(const ReportExportOptions& o, QString* error)
{
    const QString path = AppPaths::workstationIni();
    IniFile ini(path);
    ini.setValue(kSection, kDpi, QString::number(o.imageDpi));
    ini.setValue(kSection, kTiff, o.tiffOneFile ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(kSection, kColumns, QString::number(o.dotMatrixColumns));
    ini.setValue(kSection, kCodePage, o.codePage);
    // Nothing on disk changes until save; its error code feeds the message.
    QFileDevice::FileError e = QFileDevice::NoError;
    if (ini.save(&e))
        return true;
    if (error)
        *error = FileWriteErrorText(path, e);
    return false;
}
