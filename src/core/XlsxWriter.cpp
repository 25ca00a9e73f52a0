#include "ExportTable.h"
#include "db/SqlHelpers.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>
#include <xlsxwriter.h>

namespace {

int digits(const QString& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "2025-03-05", "2025-03-05 18:30", "2025-03-05T18:30:00.000": the way dates are stored, read
// straight from the characters (parsing through QDateTime looks the time zone up for every cell).
bool parseStoredDate(const QString& s, QDate* date, int* seconds)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    *date = QDate(y, m, d);
    if (y < 0 || m < 0 || d < 0 || !date->isValid())
        return false;
    *seconds = 0;
    if (s.size() == 10)
        return true;
    if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':')
        return false;
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2);
    const int sec = s.size() >= 19 && s[16] == u':' ? digits(s, 17, 2) : 0;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return false;
    *seconds = h * 3600 + mi * 60 + sec;
    return true;
}

const qint64 kExcelEpoch = QDate(1899, 12, 30).toJulianDay();

// Rows turned into the writer's calls on the thread that reads them: numbers ready, texts as
// NUL-ended UTF-8 in one buffer per batch.
struct Cell {
    enum Type : char { Number, Text, Flag };
    lxw_col_t col;
    Type type;
    lxw_format* format;
    double number;     // Number, Flag (0/1)
    size_t text;       // Text: where it starts in Batch::text
};

struct Batch {
    lxw_row_t firstRow = 0;
    std::vector<size_t> rowEnds;  // one past each row's last cell
    std::vector<Cell> cells;
    std::vector<char> text;

    void clear(lxw_row_t first)
    {
        firstRow = first;
        rowEnds.clear();
        cells.clear();
        text.clear();
    }
};

// The hand-over between the reading thread (the database connection belongs to it) and the one
// that writes the workbook. Bounded, so that memory stays flat however long the list is.
class BatchQueue {
public:
    void push(Batch&& b)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_batches.size() < kMaxBatches; });
        m_batches.push_back(std::move(b));
        m_changed.notify_all();
    }
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }
    // False once the reader has finished and every batch is taken.
    bool pop(Batch* b)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_batches.empty() || m_done; });
        if (m_batches.empty())
            return false;
        *b = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return true;
    }

private:
    static constexpr size_t kMaxBatches = 4;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches;
    bool m_done = false;
};

constexpr int kBatchRows = 256;

// The writer's side: the batch's cells into the sheet; the first error the writer gives is kept
// (a cell it refuses must not vanish from an export reported as done).
void writeBatch(lxw_worksheet* ws, const Batch& b, lxw_error* firstError)
{
    size_t i = 0;
    lxw_row_t row = b.firstRow;
    for (const size_t end : b.rowEnds) {
        for (; i < end; ++i) {
            const Cell& c = b.cells[i];
            lxw_error err = LXW_NO_ERROR;
            switch (c.type) {
            case Cell::Number:
                err = worksheet_write_number(ws, row, c.col, c.number, c.format);
                break;
            case Cell::Text:
                err = worksheet_write_string(ws, row, c.col, b.text.data() + c.text, c.format);
                break;
            case Cell::Flag:
                err = worksheet_write_boolean(ws, row, c.col, c.number != 0, c.format);
                break;
            }
            if (err != LXW_NO_ERROR && *firstError == LXW_NO_ERROR)
                *firstError = err;
        }
        ++row;
    }
}

// The reader's side: one row's values as cells of the batch, each column's kind and format
// decided once for the whole export.
class RowEncoder {
public:
    struct Column {
        ExportTable::Kind kind;
        lxw_format* format;
    };
    explicit RowEncoder(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    void add(Batch& b, const QVariant* values)
    {
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const QVariant& v = values[c];
            if (v.isNull())
                continue;
            const auto col = lxw_col_t(c);
            switch (m_columns[c].kind) {
            case ExportTable::Kind::Number:
            case ExportTable::Kind::Money: {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    b.cells.push_back({col, Cell::Number, m_columns[c].format, d, 0});
                else
                    text(b, col, v);
                break;
            }
            case ExportTable::Kind::Date:
            case ExportTable::Kind::DateTime: {
                double serial = 0;
                if (ExcelDateSerial(v, &serial)) {
                    // A date column shows the day alone, whatever time the value carries.
                    if (m_columns[c].kind == ExportTable::Kind::Date)
                        serial = double(qint64(serial));
                    b.cells.push_back({col, Cell::Number, m_columns[c].format, serial, 0});
                } else {
                    text(b, col, v);
                }
                break;
            }
            case ExportTable::Kind::Flag:
                b.cells.push_back({col, Cell::Flag, nullptr, v.toBool() ? 1.0 : 0.0, 0});
                break;
            case ExportTable::Kind::Text:
                text(b, col, v);
                break;
            }
        }
        b.rowEnds.push_back(b.cells.size());
    }

private:
    void text(Batch& b, lxw_col_t col, const QVariant& v)
    {
        const QString s = v.toString();
        const size_t at = b.text.size();
        b.text.resize(at + size_t(m_utf8.requiredSpace(s.size())) + 1);
        char* end = m_utf8.appendToBuffer(b.text.data() + at, s);
        *end++ = '\0';
        b.text.resize(size_t(end - b.text.data()));
        b.cells.push_back({col, Cell::Text, nullptr, 0, at});
    }

    std::vector<Column> m_columns;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace

QString SideFileName(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.~") + fi.fileName() + QStringLiteral(".part");
}

bool ExcelDateSerial(const QVariant& v, double* serial)
{
    QDate date;
    int seconds = 0;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        date = v.toDate();
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        date = dt.date();
        seconds = dt.time().msecsSinceStartOfDay() / 1000;
        break;
    }
    default:
        if (!parseStoredDate(v.toString().trimmed(), &date, &seconds)) {
            const QDateTime dt = DateTimeFromValue(v);
            if (!dt.isValid())
                return false;
            date = dt.date();
            seconds = dt.time().msecsSinceStartOfDay() / 1000;
        }
    }
    // Excel's day numbers count a 29 February 1900 that never was: earlier dates stay text.
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return false;
    *serial = double(date.toJulianDay() - kExcelEpoch) + seconds / 86400.0;
    return true;
}

bool WriteXlsx(const QString& path, const ExportTable& t, QString* error, const QString& sheetName,
               const ProgressFn& progress)
{
    const int rows = t.rowCount();
    // A sheet holds 1,048,576 rows, the header included: a longer list would lose its tail.
    if (rows >= int(LXW_ROW_MAX)) {
        if (error)
            *error = QStringLiteral("Excel bir sayfaya en çok %1 satır yazabilir; listede %2 satır var. "
                                    "Listeyi süzüp tekrar deneyiniz.")
                         .arg(QLocale(QLocale::Turkish).toString(int(LXW_ROW_MAX) - 1),
                              QLocale(QLocale::Turkish).toString(rows));
        return false;
    }
    const QString side = SideFileName(path);
    QFile::remove(side);
    const QByteArray file = side.toUtf8();
    // Rows go to disk as they are written, so a long list needs no more memory than a short one.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("Dosya oluşturulamadı: %1").arg(path);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");

    const int cols = t.columnCount();
    std::vector<RowEncoder::Column> columns;
    for (int c = 0; c < cols; ++c) {
        const ExportTable::Kind kind = t.kind(c);
        lxw_format* format = kind == ExportTable::Kind::Money      ? money
                             : kind == ExportTable::Kind::Date     ? date
                             : kind == ExportTable::Kind::DateTime ? dateTime
                                                                   : nullptr;
        columns.push_back({kind, format});
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), kind == ExportTable::Kind::Text ? 20 : 14, nullptr);
        worksheet_write_string(ws, 0, lxw_col_t(c), t.caption(c).toUtf8().constData(), head);
    }

    // This thread reads the rows (its database connection may serve no other) while a second one
    // hands them to the writer, so reading and writing overlap.
    BatchQueue queue;
    lxw_error writeError = LXW_NO_ERROR;
    std::thread writer([&] {
        Batch b;
        while (queue.pop(&b))
            writeBatch(ws, b, &writeError);
    });
    RowEncoder encoder(std::move(columns));
    std::vector<QVariant> values(size_t(qMax(cols, 1)));
    Batch batch;
    batch.clear(1);
    bool cancelled = false;
    for (int r = 0; r < rows && !cancelled; ++r) {
        t.readRow(r, values.data());
        encoder.add(batch, values.data());
        if (batch.rowEnds.size() == kBatchRows) {
            queue.push(std::move(batch));
            batch = Batch();
            batch.clear(lxw_row_t(r + 2));
        }
        if (progress && (r % 500 == 499 || r == rows - 1))
            cancelled = !progress(r + 1, rows);
    }
    if (!batch.rowEnds.empty())
        queue.push(std::move(batch));
    queue.finish();
    writer.join();

    const lxw_error err = workbook_close(wb);
    if (cancelled) {
        QFile::remove(side);
        if (error)
            error->clear();
        return false;
    }
    if (err != LXW_NO_ERROR || writeError != LXW_NO_ERROR) {
        QFile::remove(side);
        if (error)
            *error = QStringLiteral("Excel dosyası yazılamadı: %1")
                         .arg(QString::fromUtf8(lxw_strerror(err != LXW_NO_ERROR ? err : writeError)));
        return false;
    }
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(side, path)) {
        QFile::remove(side);
        if (error)
            *error = QStringLiteral("Excel dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}
