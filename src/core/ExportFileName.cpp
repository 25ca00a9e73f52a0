#include "ExportFileName.h"
#include "Clock.h"
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

QString SuggestedExportPath(const QString& caption, const QString& suffix)
{
    // Characters no file system of ours takes in a name, and control characters.
    static const QRegularExpression unfit(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    QString name = QString(caption).replace(unfit, QStringLiteral(" ")).simplified();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Liste");
    name += QLatin1Char(' ') + Clock::today().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('.') + suffix;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

QString ExportWrittenText(const QString& what, const QStringList& files)
{
    QStringList shown;
    for (const QString& f : files)
        shown << QDir::toNativeSeparators(f);
    return what + QStringLiteral(":\n") + shown.join(QLatin1Char('\n'));
}
