#pragma once
#include <QFileDevice>
#include <QString>
#include <QStringList>

// A small ini file that keeps every line it does not touch, so that the name=value lines of the
// workstation file and its [VEVOVE] section can live side by side. Written as UTF-8.
class IniFile {
public:
    explicit IniFile(QString path);
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // false when the file could not be written; *error says why
    bool save(QFileDevice::FileError* error = nullptr) const;

private:
    int findKey(const QString& section, const QString& key) const;
    QString m_path;
    QStringList m_lines;
};

// Reads the key with its default and writes the value read back to the key.
QString ReadIniValue(const QString& fileName, const QString& section, const QString& key, const QString& def);
// Writes the key and flushes the file; false (with *error) when the file could not be written.
bool WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                   QFileDevice::FileError* error = nullptr);
// The machine's name (the host name here), at most 15 characters as on the original platform.
QString GetComputerNameStr();
