#pragma once
#include <QString>

// Where the program's side files live: beside the executable, unless a test points elsewhere.
namespace AppPaths {
QString exeDir();
void setExeDir(const QString& dir);          // tests: a temporary folder
QString exeBaseName();                        // "banket"
void setExeBaseName(const QString& name);
QString exeFile(const QString& relative);     // exeDir()/relative
QString workstationIni();                     // the per-workstation settings file "<exe>.Ini"
}
