#include "ExportTable.h"
#include "BoundedQueue.h"
#include "FileWriteError.h"
#include "XlsxParts.h"
#include "ZipStreamWriter.h"
#include "db/SqlHelpers.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const qint64 kExcelEpoch = QDate(1899, 12, 30).toJulianDay();

// A sheet holds 1,048,576 rows, the caption row included.
constexpr int kSheetRows = 1048576;
constexpr int kBatchRows = 256;
constexpr size_t kXmlChunk = 256 * 1024;
// Measured on a list's sheet XML: level 2 deflates as fast as level 1 for a file 6% smaller, and
// 2.7 times as fast as the default level 6 for one a quarter larger.
constexpr int kDeflateLevel = 2;

// Rows as they were read, on their way from the reading thread to the one writing the XML.
struct RowBatch {
    int firstRow = 0;  // sheet row of the first
    int rows = 0;
    std::vector<QVariant> values;  // rows x columns
};

enum class Streamed { Done, Cancelled, Failed };

// The table's rows into the sheet entry the zip has open.
Streamed streamSheet(const ExportTable& t, ZipStreamWriter& zip, const ProgressFn& progress)
{
    const int rows = t.rowCount();
    const int cols = t.columnCount();
    std::vector<ExportTable::Kind> kinds;
    QStringList captions;
    for (int c = 0; c < cols; ++c) {
        kinds.push_back(t.kind(c));
        captions << t.caption(c);
    }
    const XlsxParts::SheetXml sheet(std::move(kinds));

    // Three stages overlap: this thread reads the rows (its database connection may serve no
    // other), a second turns them into the sheet's XML, a third deflates that into the file. The
    // queues between them are short, so memory stays flat however long the list is.
    BoundedQueue<RowBatch> batches(4);
    BoundedQueue<std::string> chunks(4);
    std::atomic<bool> zipFailed = false;
    std::thread deflater([&] {
        std::string chunk;
        while (chunks.pop(&chunk)) {
            if (!zip.write(chunk.data(), chunk.size())) {
                zipFailed = true;
                chunks.abandon();
                batches.abandon();
            }
        }
    });
    std::thread xmlWriter([&] {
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
    for (int r = 0; r < rows && !cancelled && !zipFailed; ++r) {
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
    xmlWriter.join();
    deflater.join();
    return cancelled ? Streamed::Cancelled : zipFailed ? Streamed::Failed : Streamed::Done;

}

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
        if (!ParseStoredDate(v.toString().trimmed(), &date, &seconds)) {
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
    // The file's own failures are told as every file write tells them; the writer's (a sheet past
    // 4 GB) in its words.
    const auto failed = [&](const ZipStreamWriter& zip) {
        if (error)
            *error = zip.fileError() != QFileDevice::NoError
                         ? FileWriteErrorText(path, zip.fileError(), zip.errorString())
                         : QStringLiteral("Excel dosyası yazılamadı: %1").arg(zip.errorString());
        return false;
    };
    const int rows = t.rowCount();
    // A longer list would lose its tail.
    if (rows >= kSheetRows) {
        if (error)
            *error = QStringLiteral("Excel bir sayfaya en çok %1 satır yazabilir; listede %2 satır var. "
                                    "Listeyi süzüp tekrar deneyiniz.")
                         .arg(QLocale(QLocale::Turkish).toString(kSheetRows - 1),
                              QLocale(QLocale::Turkish).toString(rows));
        return false;
    }
    const int cols = t.columnCount();
    const QString side = SideFileName(path);
    QFile::remove(side);
    ZipStreamWriter zip(kDeflateLevel);
    if (!zip.open(side)) {
        QFile::remove(side);
        return failed(zip);
    }
    bool ok = true;
    for (const XlsxParts::Part& part : XlsxParts::fixedParts(sheetName))
        ok = ok && zip.addEntry(part.name, part.content);
    // A sheet of fewer cells would need over 256 bytes a cell to reach 4 GiB (a list's cells take
    // about 35); only a larger one keeps room in its header for ZIP64 sizes.
    const bool mayBeHuge = qint64(rows) * qMax(cols, 1) >= 16 * 1024 * 1024;
    ok = ok && zip.beginEntry(XlsxParts::kSheetEntry, mayBeHuge);
    if (!ok) {
        QFile::remove(side);
        return failed(zip);
    }

    const Streamed streamed = streamSheet(t, zip, progress);
    if (streamed == Streamed::Cancelled) {
        zip.abandon();
        QFile::remove(side);
        if (error)
            error->clear();
        return false;
    }
    if (streamed == Streamed::Failed || !zip.endEntry() || !zip.finish()) {
        zip.abandon();
        QFile::remove(side);
        return failed(zip);
    }
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(side, path)) {
        QFile::remove(side);
        if (error)
            *error = FileWriteErrorText(path);
        return false;
    }
    return true;
}
