/*
 * Holds an ini file as its raw lines in memory, so that untouched lines, comments and their order
 * go back to disk as they were read. The constructor loads the lines, findKey() locates a key
 * inside a section, and value() and setValue() read or edit single lines. save() writes the whole
 * list back through QSaveFile. ReadIniValue and WriteIniValue each run the full load, edit and
 * save cycle on every call.
 */
#include "IniFile.h"
#include <QFile>
#include <QSysInfo>
#include <QSaveFile>
#include <QTextStream>

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile f(m_path);
    // A file that is missing or cannot be read leaves the list empty, and the first save() then
    // creates the file.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QString text = QString::fromUtf8(f.readAll());
    m_lines = text.split(QLatin1Char('\n'));
    for (QString& l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Trailing empty lines are dropped because save() adds one final newline itself, so a load and
    // save cycle does not grow the file.
    while (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

static bool isSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    // "[]" passes this check and yields an empty section name.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    QString current;
    bool inSection = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSection(m_lines[i], &current)) {
            // Each header with a matching name turns the search on again, so keys are looked for
            // in every section of that name; lines above the first header never match.
            inSection = current.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = m_lines[i].indexOf(QLatin1Char('='));
        // eq > 0 skips lines without '=' and lines that start with it, and the first matching line
        // wins.
        if (eq > 0 && m_lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const { return findKey(section, key) >= 0; }

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    const QString& l = m_lines[i];
    // Everything after the first '=' is returned untrimmed, so "Key = v" reads as " v".
    return l.mid(l.indexOf(QLatin1Char('=')) + 1);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const int i = findKey(section, key);
    const QString line = key + QLatin1Char('=') + value;
    if (i >= 0) {
        // The line is rewritten as key=value using the caller's spelling of the key.
        m_lines[i] = line;
        return;
    }
    // Append to the section, creating it at the end when missing.
    QString current;
    int sectionStart = -1, insertAt = -1;
    for (int j = 0; j < m_lines.size(); ++j) {
        if (isSection(m_lines[j], &current)) {
            if (sectionStart >= 0 && insertAt < 0)
                insertAt = j;
            if (current.compare(section, Qt::CaseInsensitive) == 0)
                sectionStart = j;
        }
    }
    if (sectionStart < 0) {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return;
    }
    // When duplicate sections leave the next header before the last matching one, the key goes to
    // the end of the file, which lies inside that last section.
    if (insertAt < 0 || insertAt < sectionStart)
        insertAt = m_lines.size();
    // Backing up over blank lines keeps a section's separating blank line after the new key:
    // ["[A]","x=1","","[B]"] with y gives ["[A]","x=1","y=…","","[B]"].
    while (insertAt - 1 > sectionStart && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, line);
}

bool IniFile::save(QFileDevice::FileError* error) const
{
    // QSaveFile replaces the file only on commit(), so a failed write leaves the old file in
    // place.
    QSaveFile f(m_path);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Text) && f.write(m_lines.join(QLatin1Char('\n')).toUtf8()) >= 0
                    && f.write("\n") == 1 && f.commit();
    if (!ok && error)
        *error = f.error() == QFileDevice::NoError ? QFileDevice::WriteError : f.error();
    return ok;
}

QString ReadIniValue(const QString& fileName, const QString& section, const QString& key, const QString& def)
{
    IniFile ini(fileName);
    const QString v = ini.value(section, key, def);
    // Writing the value back stores the default in the file when the key was missing; whether the
    // save worked is not reported.
    ini.setValue(section, key, v);
    ini.save();
    return v;
}

bool WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QFileDevice::FileError* error)
{
    IniFile ini(fileName);
    ini.setValue(section, key, value);
    return ini.save(error);
}

QString GetComputerNameStr()
{
    // The name is cut first and then uppercased: "workstation-accounting" becomes
    // "WORKSTATION-ACC".
    return QSysInfo::machineHostName().left(15).toUpper();
}
