#include "SheetCells.h"
#include "BoundedQueue.h"
#include "db/SqlHelpers.h"
#include <QDateTime>
#include <QLocale>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

const qint64 kExcelEpoch = QDate(1899, 12, 30).toJulianDay();
constexpr int kSheetRows = 1048576;
constexpr int kBatchRows = 256;
constexpr size_t kXmlChunk = 256 * 1024;

// The date (and time) of a value, where it is one Excel can hold.
bool sheetDate(const QVariant& v, QDate* date, int* seconds)
{
    *seconds = 0;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        *date = v.toDate();
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        *date = dt.date();
        *seconds = dt.time().msecsSinceStartOfDay() / 1000;
        break;
    }
    default:
        if (!ParseStoredDate(v.toString().trimmed(), date, seconds)) {
            const QDateTime dt = DateTimeFromValue(v);
            if (!dt.isValid())
                return false;
            *date = dt.date();
            *seconds = dt.time().msecsSinceStartOfDay() / 1000;
        }
    }
    // Excel's day numbers count a 29 February 1900 that never was: earlier dates stay text.
    return date->isValid() && *date >= QDate(1900, 3, 1);
}

// Rows as they were read, on their way from the reading thread to the one writing the markup.
struct RowBatch {
    int firstRow = 0;  // sheet row of the first
    int rows = 0;
    std::vector<QVariant> values;  // rows x columns
};

} // namespace

bool ExcelDateSerial(const QVariant& v, double* serial)
{
    QDate date;
    int seconds = 0;
    if (!sheetDate(v, &date, &seconds))
        return false;
    *serial = double(date.toJulianDay() - kExcelEpoch) + seconds / 86400.0;
    return true;
}

SheetCell SheetCellOf(ExportTable::Kind kind, const QVariant& v)
{
    SheetCell c;
    if (v.isNull())
        return c;
    const auto text = [&] {
        c.text = v.toString();
        c.type = c.text.isEmpty() ? SheetCell::Type::Empty : SheetCell::Type::Text;
    };
    switch (kind) {
    case ExportTable::Kind::Number:
    case ExportTable::Kind::Money: {
        bool ok = false;
        c.number = v.toDouble(&ok);
        // A value that is no finite number stays as it was typed, as text.
        if (ok && std::isfinite(c.number))
            c.type = kind == ExportTable::Kind::Money ? SheetCell::Type::Money : SheetCell::Type::Number;
        else
            text();
        break;
    }
    case ExportTable::Kind::Date:
    case ExportTable::Kind::DateTime:
        if (!sheetDate(v, &c.date, &c.seconds)) {
            text();
        } else if (kind == ExportTable::Kind::Date) {
            // A date column shows the day alone, whatever the time.
            c.type = SheetCell::Type::Date;
            c.seconds = 0;
            c.number = double(c.date.toJulianDay() - kExcelEpoch);
        } else {
            c.type = SheetCell::Type::DateTime;
            c.number = double(c.date.toJulianDay() - kExcelEpoch) + c.seconds / 86400.0;
        }
        break;
    case ExportTable::Kind::Flag:
        c.type = SheetCell::Type::Flag;
        c.flag = v.toBool();
        break;
    case ExportTable::Kind::Text:
        text();
        break;
    }
    return c;
}

bool SheetRowsFit(int rows, const QString& program, QString* error)
{
    if (rows < kSheetRows)
        return true;
    if (error)
        *error = QStringLiteral("%1 bir sayfaya en çok %2 satır yazabilir; listede %3 satır var. "
                                "Listeyi süzüp tekrar deneyiniz.")
                     .arg(program, QLocale(QLocale::Turkish).toString(kSheetRows - 1), QLocale(QLocale::Turkish).toString(rows));
    return false;
}

Streamed StreamSheet(const ExportTable& t, const SheetMarkup& sheet, const std::function<bool(const char*, size_t)>& write,
                     const ProgressFn& progress)
{
    const int rows = t.rowCount();
    const int cols = t.columnCount();
    QStringList captions;
    for (int c = 0; c < cols; ++c)
        captions << t.caption(c);

    // Three stages overlap: this thread reads the rows (its database connection may serve no
    // other), a second turns them into markup, a third writes that out (deflating it, for a zipped
    // sheet). The queues between them are short, so memory stays flat however long the list is.
    BoundedQueue<RowBatch> batches(4);
    BoundedQueue<std::string> chunks(4);
    std::atomic<bool> writeFailed = false;
    std::thread writer([&] {
        std::string chunk;
        while (chunks.pop(&chunk)) {
            if (!write(chunk.data(), chunk.size())) {
                writeFailed = true;
                chunks.abandon();
                batches.abandon();
            }
        }
    });
    std::thread marker([&] {
        std::string xml;
        xml.reserve(kXmlChunk + 64 * 1024);
        sheet.begin(xml, captions, rows);
        RowBatch b;
        bool going = true;
        while (going && batches.pop(&b)) {
            for (int r = 0; r < b.rows && going; ++r) {
                sheet.row(xml, b.firstRow + r, b.values.data() + size_t(r) * size_t(cols));
                if (xml.size() >= kXmlChunk) {
                    going = chunks.push(std::move(xml));
                    xml = std::string();
                    xml.reserve(kXmlChunk + 64 * 1024);
                }
            }
        }
        if (going) {
            sheet.end(xml);
            chunks.push(std::move(xml));
        }
        chunks.finish();
    });

    bool cancelled = false;
    RowBatch batch;
    for (int r = 0; r < rows && !cancelled && !writeFailed; ++r) {
        if (batch.rows == 0) {
            batch.firstRow = r + 2;
            batch.values.resize(size_t(kBatchRows) * size_t(cols));
        }
        t.readRow(r, batch.values.data() + size_t(batch.rows) * size_t(cols));
        if (++batch.rows == kBatchRows) {
            batches.push(std::move(batch));
            batch = RowBatch();
        }
        if (progress && (r % 500 == 499 || r == rows - 1))
            cancelled = !progress(r + 1, rows);
    }
    if (cancelled) {
        // Nothing more is wanted from either stage.
        batches.abandon();
        chunks.abandon();
    } else if (batch.rows) {
        batches.push(std::move(batch));
    }
    batches.finish();
    marker.join();
    writer.join();
    return cancelled ? Streamed::Cancelled : writeFailed ? Streamed::Failed : Streamed::Done;
}
