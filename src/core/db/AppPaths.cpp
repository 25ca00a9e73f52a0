#include "AppPaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_dir;
QString g_base;
}

namespace AppPaths {

QString exeDir()
{
    if (!g_dir.isEmpty())
        return g_dir;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setExeDir(const QString& dir) { g_dir = dir; }

QString exeBaseName()
{
    if (!g_base.isEmpty())
        return g_base;
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QStringLiteral("banket");
}

void setExeBaseName(const QString& name) { g_base = name; }

QString exeFile(const QString& relative) { return QDir(exeDir()).filePath(relative); }

// One file serves both the ini reading and the name=value lines; on Windows the two spellings
// ".Ini" and ".INI" named the same file, so here both readers use this one name.
QString workstationIni() { return exeFile(exeBaseName() + QStringLiteral(".Ini")); }

}
