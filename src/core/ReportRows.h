#pragma once
#include <QSqlRecord>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <vector>

class DbConnection;

// How much of a user report's result is kept: its first rows, up to a count and a size, each
// value cut past a length. Any result then opens within bounded memory, however long it is. On
// SQLite the statement's temporary files (a sort or a grouping too large for memory) are bounded
// as well: past tempBytes the statement fails and says so.
struct ReportLimits {
    int rows = 100000;
    qint64 bytes = qint64(128) << 20;
    int valueChars = 4000;
    qint64 tempBytes = qint64(512) << 20;
};

// How the last read of a report ended.
struct ReportReadEnd {
    int rows = 0;            // rows kept
    bool stopped = false;    // the user stopped the statement: no rows
    bool rowLimit = false;   // the result has more rows than ReportLimits::rows
    bool sizeLimit = false;  // the rows kept reached ReportLimits::bytes
    bool cutValues = false;  // a value longer than ReportLimits::valueChars shows its first part
};

// The mark after the first part of a value that was cut.
inline constexpr char16_t CutValueMark = u'\u2026';

// The Turkish line under a report's grid that says how its read ended; empty for a whole result.
QString ReportReadLine(const ReportReadEnd& end, const ReportLimits& limits);
// The same for a grouping of the report's rows.
QString ReportGroupingLine(const ReportReadEnd& end, const ReportLimits& limits);

// Reads a user report's rows on its own connection, as SqlDataset's rows reader: the statement
// runs and its rows are read on a thread of their own. This thread waits quietly for about a
// second (as it does for any statement); past that it hands over to the window (longRun: the
// waiting panel with "Vazgeç") and handles events until the statement is over (over). stop(),
// from "Vazgeç" meanwhile, ends the statement at once through the engine (SQLite's interrupt,
// ODBC's cancel).
class ReportReader {
public:
    explicit ReportReader(DbConnection* conn, const ReportLimits& limits = {});
    ReportReader(const ReportReader&) = delete;
    ReportReader& operator=(const ReportReader&) = delete;

    void setWaitHandlers(std::function<void()> longRun, std::function<void()> over);

    // Runs sql with its values and keeps its first rows within the limits. False with *error (the
    // report's Turkish line and the database's text) on failure, with an empty *error when the
    // user stopped it.
    bool read(const QString& sql, const QVariantMap& binds, std::vector<QVariantList>* rows, QSqlRecord* fields,
              QString* error);
    // "Vazgeç": ends the statement that runs now. Called on the reader's thread while it waits.
    void stop();
    bool isReading() const { return m_reading; }

    const ReportReadEnd& lastEnd() const { return m_end; }
    const ReportLimits& limits() const { return m_limits; }

private:
    DbConnection* m_conn;
    ReportLimits m_limits;
    ReportReadEnd m_end;
    std::function<void()> m_longRun, m_over;
    std::function<void()> m_cancel;  // ends the running statement; set while one runs
    std::atomic<bool> m_stopped{false};
    bool m_reading = false;
    // How long a statement runs before the window hears of it: about a second, as short work
    // finishes without a panel.
    static constexpr int QuietMs = 1000;
};
