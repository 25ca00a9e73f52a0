#include "ReportRows.h"
#include "UserReports.h"
#include "db/BoundQuery.h"
#include "db/DbConnection.h"
#include "db/OdbcCancel.h"
#include "db/SqliteCursor.h"
#include "db/SqliteTempLimit.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <memory>

namespace {

// A statement's rows, read forward. Made and destroyed on the waiting thread; start(), next() and
// value() run on the reading thread, cancel() on the waiting one meanwhile.
class StatementRows {
public:
    virtual ~StatementRows() = default;
    virtual bool isPrepared() const = 0;
    virtual bool start() { return true; }
    virtual bool next() = 0;
    virtual QSqlRecord record() const = 0;
    virtual QVariant value(int column, qint64 maxBytes, bool* partial) const = 0;
    virtual QString errorText() const = 0;
    virtual void cancel() = 0;
};

// SQLite, read a value at a time, so that a long one is read only as far as it is shown.
class SqliteRows final : public StatementRows {
public:
    SqliteRows(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) : m_cursor(db, sql, binds) {}
    bool isPrepared() const override { return m_cursor.isValid(); }
    bool next() override { return m_cursor.next(); }
    QSqlRecord record() const override { return m_cursor.record(); }
    QVariant value(int column, qint64 maxBytes, bool* partial) const override { return m_cursor.value(column, maxBytes, partial); }
    QString errorText() const override { return m_cursor.errorText(); }
    void cancel() override { m_cursor.interrupt(); }

private:
    SqliteCursor m_cursor;
};

// SQL Server, through the program's driver.
class QueryRows final : public StatementRows {
public:
    QueryRows(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) : m_q(db)
    {
        m_q.setForwardOnly(true);
        m_prepared = PrepareBound(m_q, sql, binds);
    }
    ~QueryRows() override { m_q.finish(); }
    bool isPrepared() const override { return m_prepared; }
    bool start() override { return m_q.exec(); }
    bool next() override { return m_q.next(); }
    QSqlRecord record() const override { return m_q.record(); }
    QVariant value(int column, qint64, bool* partial) const override
    {
        *partial = false;
        return m_q.value(column);
    }
    QString errorText() const override { return m_q.lastError().isValid() ? m_q.lastError().text() : QString(); }
    void cancel() override { CancelOdbcStatement(m_q); }

private:
    QSqlQuery m_q;
    bool m_prepared = false;
};

// Cuts a value past maxChars characters (a blob past maxChars bytes) and marks the cut; true when
// it did. partial: only its first part was read.
bool cutValue(QVariant* v, int maxChars, bool partial)
{
    if (v->typeId() == QMetaType::QString) {
        QString s = v->toString();
        if (s.size() <= maxChars && !partial)
            return false;
        s.truncate(maxChars);
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
        *v = s + QChar(CutValueMark);
        return true;
    }
    if (v->typeId() == QMetaType::QByteArray) {
        QByteArray b = v->toByteArray();
        if (b.size() <= maxChars && !partial)
            return false;
        b.truncate(maxChars);
        *v = b + QString(QChar(CutValueMark)).toUtf8();
        return true;
    }
    return false;
}

// What a kept value costs in memory, roughly.
qint64 costOf(const QVariant& v)
{
    constexpr qint64 variant = sizeof(QVariant);
    if (v.typeId() == QMetaType::QString)
        return variant + 2 * v.toString().size();
    if (v.typeId() == QMetaType::QByteArray)
        return variant + v.toByteArray().size();
    return variant;
}

// Runs work on a thread of its own. This thread waits for it quietly for quietMs, as it would
// for a statement run here; past that it calls longRun and handles events until work is done,
// then calls over.
void runBesideEvents(const std::function<void()>& work, int quietMs, const std::function<void()>& longRun,
                     const std::function<void()>& over)
{
    const std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    if (thread->wait(QDeadlineTimer(quietMs)))
        return;
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (longRun)
        longRun();
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
    if (over)
        over();
}

}

QString ReportReadLine(const ReportReadEnd& end, const ReportLimits& limits)
{
    if (end.stopped)
        return QStringLiteral("Rapor durduruldu: sorgu \"Vazgeç\" ile kesildi, sonuç gösterilmiyor. Yeniden çalıştırmak için "
                              "raporun adına çift tıklayın.");
    const QLocale tr(QLocale::Turkish);
    QStringList parts;
    if (end.rowLimit)
        parts << QStringLiteral("Rapor %1 satırdan uzun: yalnızca ilk %1 satır gösteriliyor.").arg(tr.toString(limits.rows));
    else if (end.sizeLimit)
        parts << QStringLiteral("Rapor çok büyük: en çok %1 MB okunduğu için yalnızca ilk %2 satır gösteriliyor.")
                     .arg(tr.toString(limits.bytes >> 20), tr.toString(end.rows));
    if (end.cutValues)
        parts << QStringLiteral("%1 karakterden uzun değerlerin yalnızca başı gösteriliyor (sonlarında %2 var).")
                     .arg(tr.toString(limits.valueChars), QString(QChar(CutValueMark)));
    return parts.join(QLatin1Char(' '));
}

QString ReportGroupingLine(const ReportReadEnd& end, const ReportLimits& limits)
{
    if (end.stopped)
        return QStringLiteral("Gruplama durduruldu: sorgu \"Vazgeç\" ile kesildi.");
    if (end.rowLimit || end.sizeLimit)
        return QStringLiteral("Gruplamada yalnızca ilk %1 satır gösteriliyor.").arg(QLocale(QLocale::Turkish).toString(end.rows));
    return {};
}

ReportReader::ReportReader(DbConnection* conn, const ReportLimits& limits) : m_conn(conn), m_limits(limits) {}

void ReportReader::setWaitHandlers(std::function<void()> longRun, std::function<void()> over)
{
    m_longRun = std::move(longRun);
    m_over = std::move(over);
}

void ReportReader::stop()
{
    m_stopped = true;
    if (m_cancel)
        m_cancel();
}

bool ReportReader::read(const QString& sql, const QVariantMap& binds, std::vector<QVariantList>* rows, QSqlRecord* fields,
                        QString* error)
{
    // One statement at a time on the report's connection, also when events come in while it runs.
    if (m_reading) {
        *error = QStringLiteral("Rapor sorgusu hâlâ çalışıyor; bitmesini bekleyin veya \"Vazgeç\"e basın.");
        return false;
    }
    m_reading = true;
    m_stopped = false;
    m_end = {};
    const auto done = qScopeGuard([this] {
        m_cancel = {};
        m_reading = false;
    });
    // The connection's temporary files within this reader's bound; a bound hit meanwhile is told.
    SqliteTempLimit* temp = m_conn->tempFileLimit();
    if (temp)
        temp->setMaxBytes(m_limits.tempBytes);
    const int tempHits = temp ? temp->hits() : 0;
    std::unique_ptr<StatementRows> source;
    if (m_conn->dialect().engine() == Dialect::Engine::SQLite)
        source = std::make_unique<SqliteRows>(m_conn->db(), sql, binds);
    else
        source = std::make_unique<QueryRows>(m_conn->db(), sql, binds);
    if (!source->isPrepared()) {
        *error = ReportErrorText(source->errorText(), m_conn);
        return false;
    }
    m_cancel = [s = source.get()] { s->cancel(); };

    std::vector<QVariantList> kept;
    ReportReadEnd end;
    QString failure;
    const qint64 readBytes = qint64(m_limits.valueChars) * 4;  // enough for valueChars characters
    runBesideEvents(
        [&] {
            if (!source->start()) {
                failure = source->errorText();
                return;
            }
            qint64 bytes = 0;
            int columns = -1;
            while (!m_stopped) {
                if (!source->next()) {
                    failure = source->errorText();
                    return;
                }
                // A row past the limits is only looked at: it tells that there are more.
                if (int(kept.size()) >= m_limits.rows) {
                    end.rowLimit = true;
                    return;
                }
                if (bytes >= m_limits.bytes) {
                    end.sizeLimit = true;
                    return;
                }
                if (columns < 0)
                    columns = source->record().count();
                QVariantList row;
                row.reserve(columns);
                bytes += qint64(sizeof(QVariantList));
                for (int i = 0; i < columns; ++i) {
                    bool partial = false;
                    QVariant v = source->value(i, readBytes, &partial);
                    if (cutValue(&v, m_limits.valueChars, partial))
                        end.cutValues = true;
                    bytes += costOf(v);
                    row << std::move(v);
                }
                kept.push_back(std::move(row));
            }
        },
        QuietMs, m_longRun, m_over);

    if (m_stopped) {
        m_end.stopped = true;
        error->clear();
        return false;
    }
    if (!failure.isEmpty()) {
        if (temp && temp->hits() != tempHits)
            *error = QStringLiteral("Rapor sorgusunun geçici dosyaları en çok %1 MB olabilir; sıralama veya gruplama bu sınırı "
                                    "aştığı için sorgu durduruldu. Sorguyu bir koşulla daraltın.\n%2")
                         .arg(QLocale(QLocale::Turkish).toString(m_limits.tempBytes >> 20), failure.trimmed());
        else
            *error = ReportErrorText(failure, m_conn);
        return false;
    }
    *fields = source->record();
    end.rows = int(kept.size());
    m_end = end;
    *rows = std::move(kept);
    return true;
}
