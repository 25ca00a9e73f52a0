#include "CatalogFile.h"
#include "DbErrorText.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// A folder the user may not enter: no file in it can be opened, and the file system answers as if
// the file were missing.
bool mayNotEnter(const QFileInfo& dir)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dir);
    return false; // no search right on a folder there
#else
    return dir.exists() && dir.isDir() && !dir.isExecutable();
#endif
}

QString noPermission(const QString& catalog, const QString& what)
{
    return QStringLiteral("\"%1\" veritabanı açılamadı: %2 için izniniz yok. İzinleri düzeltin veya sistem yöneticinize başvurun.")
        .arg(catalog, what);
}

// The file is missing: said so, unless a folder on its way may not be entered.
QString missing(const QString& catalog, const QString& file)
{
    for (QFileInfo dir(QFileInfo(file).absolutePath());; dir = QFileInfo(dir.absolutePath())) {
        if (mayNotEnter(dir))
            return noPermission(catalog, QStringLiteral("\"%1\" klasörüne erişmek").arg(native(dir.absoluteFilePath())));
        if (dir.exists() || dir.isRoot() || dir.absolutePath() == dir.absoluteFilePath())
            break;
    }
    return QStringLiteral("\"%1\" veritabanı bulunamadı (%2).").arg(catalog, native(file));
}

// A folder or a device where the catalog or one of its journals belongs: SQLite can use none.
QString notAFile(const QString& catalog, const QFileInfo& f)
{
    return QStringLiteral("\"%1\" veritabanı açılamadı: \"%2\" bir dosya olmalı, ama %3. Onu oradan başka bir yere taşıyın "
                          "veya sistem yöneticinize başvurun.")
        .arg(catalog, native(f.absoluteFilePath()), f.isDir() ? QStringLiteral("bir klasör") : QStringLiteral("bir dosya değil"));
}

}

bool IsSqliteHeader(const QByteArray& first100)
{
    if (first100.size() < 100 || !first100.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    // The page size: a power of two from 512 to 32768, or 1 for 65536.
    const int pageSize = (uchar(first100[16]) << 8) | uchar(first100[17]);
    return pageSize == 1 || (pageSize >= 512 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0);
}

QString CatalogFileProblem(const QString& catalog, const QString& file, bool forWriting)
{
    const QFileInfo f(file);
    if (!f.exists())
        return missing(catalog, file);
    if (!f.isFile())
        return notAFile(catalog, f);
    if (!f.isReadable())
        return noPermission(catalog, QStringLiteral("\"%1\" dosyasını okumak").arg(native(file)));
    // Else SQLite opens the file read-only without a word, and every save fails later.
    if (forWriting && !f.isWritable())
        return noPermission(catalog, QStringLiteral("\"%1\" dosyasına yazmak").arg(native(file)));
    if (forWriting && !QFileInfo(f.absolutePath()).isWritable())
        return noPermission(catalog, QStringLiteral("\"%1\" klasörüne yazmak").arg(native(f.absolutePath())));
    // SQLite opens its journals beside the file by these names; it cannot use a folder there.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QFileInfo j(file + QLatin1String(suffix));
        if (j.exists() && !j.isFile())
            return notAFile(catalog, j);
        if (j.exists() && !j.isReadable())
            return noPermission(catalog, QStringLiteral("\"%1\" dosyasını okumak").arg(native(j.absoluteFilePath())));
        // A journal left by another user that this one may not write: SQLite would open the catalog
        // read-only, and the first save would fail naming the catalog's file.
        if (forWriting && j.exists() && !j.isWritable())
            return noPermission(catalog, QStringLiteral("\"%1\" dosyasına yazmak").arg(native(j.absoluteFilePath())));
    }
    if (f.size() == 0)
        return DamagedCatalogText(file, QStringLiteral("dosya boş"));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return DiskReadErrorText(file) + QLatin1Char('\n') + in.errorString();
    const QByteArray head = in.read(100);
    if (head.size() < 0 || (head.size() < 100 && in.error() != QFileDevice::NoError))
        return DiskReadErrorText(file) + QLatin1Char('\n') + in.errorString();
    if (!IsSqliteHeader(head))
        return DamagedCatalogText(file, QStringLiteral("SQLite veritabanı dosyası değil"));
    return {};
}
