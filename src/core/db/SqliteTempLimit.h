#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>

// A bound on the temporary files SQLite writes for the connections opened through it (a sort, a
// grouping or a temporary table that no longer fits in memory): past maxBytes of them together a
// write fails as a full disk would, and hits() counts it. It is a SQLite VFS over the default
// one, registered under vfsName() while the object lives; only temporary files pass through it.
// Connections opened through it must be closed before it goes.
class SqliteTempLimit {
public:
    explicit SqliteTempLimit(qint64 maxBytes);
    ~SqliteTempLimit();
    SqliteTempLimit(const SqliteTempLimit&) = delete;
    SqliteTempLimit& operator=(const SqliteTempLimit&) = delete;

    bool isValid() const;
    QString vfsName() const;
    qint64 maxBytes() const;
    void setMaxBytes(qint64 maxBytes);
    // The bytes of temporary files held now.
    qint64 bytesInUse() const;
    // How often a write was refused for the bound.
    int hits() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// An SQLite URI of a database file opened through a named VFS.
QString SqliteUriWithVfs(const QString& file, const QString& vfsName);
