/*
 * Builds the file names of exports: a suggested path made from a caption and today's date in the
 * documents folder, a free variant of a path that would overwrite a file, and the message that
 * lists where files were written.
 */
#include "ExportFileName.h"
#include "Clock.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QString SuggestedExportPath(const QString& caption, const QString& suffix)
{
    // Characters no file system of ours takes in a name, and control characters.
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    // Each unfit character becomes a space, and simplified() merges runs of whitespace and trims,
    // so "Cari/Kart: 2" becomes "Cari Kart 2".
    QString name = QString(caption).replace(unfit, QStringLiteral(" ")).simplified();
    // A caption made only of dots ends up empty here and takes the fallback name below.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Liste");
    name += QLatin1Char(' ') + Clock::today().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('.') + suffix;
    return QDir(DefaultExportFolder()).filePath(name);
}

QString DefaultExportFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder is used when the documents location is unknown or does not exist.
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

QString UnusedFileName(const QString& path, const std::function<bool(const QString&)>& taken)
{
    auto used = [&](const QString& p) { return taken ? taken(p) : QFileInfo::exists(p); };
    if (!used(path))
        return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    // base keeps the folder and the name without the suffix, so "a/b.xlsx" gives "a/b (2).xlsx",
    // then "(3)"; the loop ends only when a name is free.
    const QString base = path.left(path.size() - suffix.size());
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!used(candidate))
            return candidate;
    }
}

QString ExportWrittenText(const QString& what, const QStringList& files)
{
    QStringList shown;
    for (const QString& f : files)
        shown << QDir::toNativeSeparators(f);
    return what + QStringLiteral(":\n") + shown.join(QLatin1Char('\n'));
}
