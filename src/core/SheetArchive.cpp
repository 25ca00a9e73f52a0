#include "SheetArchive.h"
#include "FileWriteError.h"
#include "ZipStreamWriter.h"
#include <QFile>
#include <QFileInfo>

namespace {

// Measured on a list's sheet XML: level 2 deflates as fast as level 1 for a file 6% smaller, and
// 2.7 times as fast as the default level 6 for one a quarter larger.
constexpr int kDeflateLevel = 2;

} // namespace

QString SideFileName(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.~") + fi.fileName() + QStringLiteral(".part");
}

bool WriteSheetArchive(const QString& path, const ExportTable& t, const std::vector<ArchivePart>& parts,
                       const QByteArray& sheetEntry, const SheetMarkup& sheet, const QString& program, QString* error,
                       const ProgressFn& progress)
{
    // The file's own failures are told as every file write tells them; the writer's (a sheet past
    // 4 GB) in its words.
    const auto failed = [&](const ZipStreamWriter& zip) {
        if (error)
            *error = zip.fileError() != QFileDevice::NoError
                         ? FileWriteErrorText(path, zip.fileError(), zip.errorString())
                         : QStringLiteral("%1 dosyası yazılamadı: %2").arg(program, zip.errorString());
        return false;
    };
    const int rows = t.rowCount();
    if (!SheetRowsFit(rows, program, error))
        return false;
    if (!MayReplaceFile(path, error))
        return false;
    const int cols = t.columnCount();
    const QString side = SideFileName(path);
    QFile::remove(side);
    ZipStreamWriter zip(kDeflateLevel);
    if (!zip.open(side)) {
        QFile::remove(side);
        return failed(zip);
    }
    bool ok = true;
    for (const ArchivePart& part : parts)
        ok = ok && (part.stored ? zip.addStoredEntry(part.name, part.content) : zip.addEntry(part.name, part.content));
    // A sheet of fewer cells would need over 256 bytes a cell to reach 4 GiB (a list's cells take
    // about 35); only a larger one keeps room in its header for ZIP64 sizes.
    const bool mayBeHuge = qint64(rows) * qMax(cols, 1) >= 16 * 1024 * 1024;
    ok = ok && zip.beginEntry(sheetEntry, mayBeHuge);
    if (!ok) {
        QFile::remove(side);
        return failed(zip);
    }

    const Streamed streamed = StreamSheet(t, sheet, [&](const char* data, size_t size) { return zip.write(data, size); },
                                          progress);
    if (streamed == Streamed::Cancelled) {
        zip.abandon();
        QFile::remove(side);
        if (error)
            error->clear();
        return false;
    }
    if (streamed == Streamed::Failed || !zip.endEntry() || !zip.finish()) {
        zip.abandon();
        QFile::remove(side);
        return failed(zip);
    }
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(side, path)) {
        QFile::remove(side);
        if (error)
            *error = FileWriteErrorText(path);
        return false;
    }
    return true;
}
