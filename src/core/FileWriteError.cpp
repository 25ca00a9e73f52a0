/*
 * Turns a failed write into one Turkish sentence by looking at the target path and its folder on
 * disk, and checks those causes before it uses the device's error code at all. The device overload
 * only passes its error() and errorString() in. MayReplaceFile runs the same target checks before
 * a side file is renamed over path.
 */
#include "FileWriteError.h"
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

QString FileWriteErrorText(const QString& path, QFileDevice::FileError error, const QString& detail)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    const QString name = QDir::toNativeSeparators(target.absoluteFilePath());
    // The order matters: a folder at path or a missing folder explains any device error, so these
    // are tested first and the device's own words are dropped for them.
    if (target.isDir())
        return QStringLiteral("\"%1\" bir klasör; dosya onun yerine yazılamaz. Klasörü oradan taşıyın veya başka bir ad seçin.").arg(name);
    if (!folder.isDir())
        return QStringLiteral("\"%1\" klasörü yok; dosya yazılamadı. Klasörü oluşturun veya başka bir yer seçin.")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (target.exists() && !target.isWritable())
        return QStringLiteral("\"%1\" dosyasına yazma izniniz yok. Dosyanın iznini düzeltin veya sistem yöneticinize başvurun.").arg(name);
    if (!folder.isWritable())
        return QStringLiteral("\"%1\" klasörüne yazma izniniz yok. Klasörün iznini düzeltin veya sistem yöneticinize başvurun.")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    // ResourceError and WriteError are read as a full or unwritable disk only after the path,
    // folder and rights checks have all passed.
    if (error == QFileDevice::ResourceError || error == QFileDevice::WriteError)
        return QStringLiteral("\"%1\" yazılamadı: disk dolu veya diske yazılamıyor. Diskte yer açıp tekrar deneyin.").arg(name);
    const QString text =
        QStringLiteral("\"%1\" dosyası yazılamadı. Dosyanın yerini ve iznini denetleyin veya sistem yöneticinize başvurun.").arg(name);
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}

QString FileWriteErrorText(const QString& path, const QFileDevice& file)
{
    return FileWriteErrorText(path, file.error(), file.errorString());
}

bool MayReplaceFile(const QString& path, QString* error)
{
    const QFileInfo target(path);
    // A missing target passes because nothing is passed over; an existing file must be writable.
    // With a null error pointer the reason is dropped.
    if (!target.isDir() && (!target.exists() || target.isWritable()))
        return true;
    if (error)
        *error = FileWriteErrorText(path);
    return false;
}
