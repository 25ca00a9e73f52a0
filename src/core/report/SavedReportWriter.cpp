/*
 * Writes a prepared report to a .bnr file through a QSaveFile: a 12-byte header, deflated records,
 * an index and a trailer. SaveReportFile paginates first. SavedReportWriter then writes the meta,
 * the body's row chunks, the band's row chunks and the pages, each page recorded as it is drawn,
 * with each picture stored as its own record the first time it is met. RecordWriter alone writes
 * the bytes and tracks the offset of the next one, so every index entry is an absolute file
 * offset, and it refuses any record that would take the file past FileBytes. Progress is asked
 * after every chunk and page; a "no" latches a cancel that ends in false with no error text.
 */
#include "SavedReport.h"
#include "PageRecording.h"
#include "ReportPages.h"
#include "ReportRenderer.h"
#include "ReportResources.h"
#include "SavedReportFormat.h"
#include "core/FileWriteError.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

using namespace SavedReportFormat;

namespace {

namespace Limits = SavedReportLimits;

using Entries = QList<std::pair<quint64, quint32>>;

// Writes records one after another and remembers where each one went.
class RecordWriter {
public:
    explicit RecordWriter(QSaveFile* file) : m_file(file) {}

    bool write(const QByteArray& bytes)
    {
        // A short write returns false and leaves m_at as it was; m_at grows only by bytes the file
        // took whole.
        if (m_file->write(bytes) != bytes.size())
            return false;
        m_at += quint64(bytes.size());
        return true;
    }
    bool record(char kind, const QByteArray& plain, Entries* entries)
    {
        // An oversized plain record is refused before it is deflated. The size check keeps
        // TrailerBytes free, so the trailer can always follow the last record. For example, with
        // m_at at 1000 and 500 stored bytes, the record needs 1000 + 13 + 500 + 16 = 1529 bytes
        // within FileBytes.
        const QByteArray stored = plain.size() <= Limits::RecordBytes ? DeflateBytes(plain) : QByteArray();
        if (plain.size() > Limits::RecordBytes || m_at + RecordHead + quint64(stored.size()) + TrailerBytes > quint64(Limits::FileBytes)) {
            m_tooLarge = true;
            return false;
        }
        // An empty deflate result is a failure not about size, so tooLarge stays false and the
        // caller's message comes from the file.
        if (stored.isEmpty())
            return false;
        ByteWriter head;
        head.u8(quint8(kind));
        head.u32(quint32(stored.size()));
        head.u32(quint32(plain.size()));
        head.u32(BytesCrc(stored));
        // The entry holds the offset of the record's head, not of its stored bytes. The head is
        // one kind byte and three u32s, 13 bytes, which is RecordHead.
        entries->append({m_at, quint32(stored.size())});
        return write(head.data()) && write(stored);
    }
    quint64 at() const { return m_at; }
    bool tooLarge() const { return m_tooLarge; }

private:
    QSaveFile* m_file;
    quint64 m_at = 0;
    bool m_tooLarge = false;
};

// An index list is its count, then 12 bytes (EntryBytes) per entry: the offset, then the stored
// size.
void putEntries(ByteWriter& w, const Entries& entries)
{
    w.u32(quint32(entries.size()));
    for (const auto& [offset, stored] : entries) {
        w.u64(offset);
        w.u32(stored);
    }
}

// The parts of the file in their order: header, meta, the body's rows, the band's rows, the pages
// (their pictures between them), the index and the trailer.
class SavedReportWriter {
public:
    SavedReportWriter(const ReportPages& pages, const RenderedReport& report, QSaveFile* file, const ProgressFn& progress)
        : m_pages(pages), m_report(report), m_body(report.body.get()), m_band(report.band()), m_out(file), m_progress(progress),
          m_count(pages.pageCount())
    {
    }

    bool write(const QString& title, const ReportPageSetup& page)
    {
        // The && chain stops at the first part that fails or is cancelled, so nothing after it is
        // written.
        return header() && meta(title, page) && bodyRows() && bandRows() && drawnPages() && index();
    }
    bool cancelled() const { return m_cancelled; }
    bool tooLarge() const { return m_out.tooLarge(); }

private:
    // Once cancelled, it stays cancelled and progress is not asked again. Row chunks report 0 done
    // of the page count; pages report i + 1.
    bool stopped(int done) { return m_cancelled = m_cancelled || (m_progress && !m_progress(done, m_count)); }

    bool header()
    {
        // The 8 magic bytes, the u16 version and two zero bytes make the 12 bytes of HeaderBytes.
        ByteWriter head;
        for (char c : Magic)
            head.u8(quint8(c));
        head.u16(Version);
        head.u16(0);
        return m_out.write(head.data());
    }

    bool meta(const QString& title, const ReportPageSetup& page)
    {
        ByteWriter m;
        m.str(title);
        PutLayout(m, m_pages.pageLayout());
        m.str(page.fontFamily);
        m.f64(page.fontPointSize);
        // Without a body, the flag, count, lead and tail are still written, as 0 and empty texts,
        // so the record keeps one layout.
        m.u8(m_body ? 1 : 0);
        m.u32(quint32(m_body ? m_body->rows : 0));
        m.u32(RowsPerChunk);
        m.str(m_body ? m_body->lead : QString());
        m.str(m_body ? m_body->tail : QString());
        m.str(m_report.headerHtml);
        m.str(m_report.footerHtml);
        m.u32(quint32(m_band.columnCount()));
        for (int c = 0; c < m_band.columnCount(); ++c) {
            m.str(m_band.captions.value(c));
            // A column with no kind is written as Text.
            m.u8(quint8(m_band.kinds.value(c, ExportTable::Kind::Text)));
        }
        m.u32(quint32(m_band.rowCount()));
        m.u32(RowsPerChunk);
        return m_out.record(Meta, m.data(), &m_meta);
    }

    bool bodyRows()
    {
        // Chunks of RowsPerChunk rows: 600 body rows go as 256, 256 and 88, three records, as
        // Chunks(600, 256) gives.
        for (int first = 0; m_body && first < m_body->rows; first += RowsPerChunk) {
            const int end = std::min(m_body->rows, first + RowsPerChunk);
            m_body->readAhead(first, end);
            ByteWriter rows;
            rows.u32(quint32(end - first));
            for (int r = first; r < end; ++r)
                rows.str(m_body->rowHtml(r));
            if (!m_out.record(Rows, rows.data(), &m_rowChunks) || stopped(0))
                return false;
        }
        return true;
    }

    bool bandRows()
    {
        for (int first = 0; first < m_band.rowCount(); first += RowsPerChunk) {
            const int end = std::min(m_band.rowCount(), first + RowsPerChunk);
            ByteWriter rows;
            rows.u32(quint32(end - first));
            for (int r = first; r < end; ++r)
                for (int c = 0; c < m_band.columnCount(); ++c) {
                    // Each cell is its typed value followed by its shown text. values[r] is
                    // indexed directly, while texts go through value(), which gives an empty
                    // string for a missing row or column.
                    PutValue(rows, m_band.values[r].value(c));
                    rows.str(m_band.texts.value(r).value(c));
                }
            if (!m_out.record(BandRows, rows.data(), &m_bandChunks) || stopped(0))
                return false;
        }
        return true;
    }

    // Each page drawn into the file in turn; only the page being drawn is held.
    bool drawnPages()
    {
        // Each page is painted at LayoutDpi in both directions. The recorder hands the images it
        // meets to keepPicture, which answers with an id.
        PageRecorder recorder(m_pages.pixelSize(ReportPages::LayoutDpi), [this](const QImage& img) { return keepPicture(img); });
        for (int i = 0; i < m_count; ++i) {
            {
                QPainter p(recorder.device());
                recorder.setBaseHints(p.renderHints());
                m_pages.paintPage(&p, i, ReportPages::LayoutDpi, ReportPages::LayoutDpi);
            }
            ByteWriter page;
            page.str(m_pages.pageText(i));
            page.bytes(recorder.take());
            // keepPicture cannot stop a page mid-paint, so its failure is only seen here, through
            // m_pictureFailed, once the page is drawn.
            if (m_pictureFailed || !m_out.record(Page, page.data(), &m_pageEntries) || stopped(i + 1))
                return false;
        }
        return true;
    }

    // A picture painted on many pages (a logo in the header) is kept once.
    quint32 keepPicture(const QImage& img)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // The key covers the pixels and the width, height and format, so the same bytes in another
        // shape are kept apart.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
        hash.addData(QStringLiteral("%1x%2/%3").arg(img.width()).arg(img.height()).arg(int(img.format())).toLatin1());
        const QByteArray key = hash.result();
        if (const auto it = m_kept.constFind(key); it != m_kept.cend())
            return it.value();
        QImage picture = img;
        // A picture above MaxResourcePixels is scaled to fit 4096 by 4096, keeping its aspect
        // ratio. The key stays that of the unscaled image, so a later copy still matches it.
        if (qint64(picture.width()) * picture.height() > MaxResourcePixels)
            picture = picture.scaled(4096, 4096, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Fails at the Images limit, on a PNG that cannot be written, or on a refused record. It
        // then returns 0, which is also the first real id, hence the flag.
        if (m_pictures.size() >= Limits::Images || !QImageWriter(&buffer, "png").write(picture)
            || !m_out.record(Picture, png, &m_pictures)) {
            m_pictureFailed = true;
            return 0;
        }
        // Ids are positions in m_pictures, the same order in which the index lists the pictures.
        const auto id = quint32(m_pictures.size() - 1);
        m_kept.insert(key, id);
        return id;
    }

    bool index()
    {
        ByteWriter index;
        putEntries(index, m_pageEntries);
        putEntries(index, m_pictures);
        putEntries(index, m_rowChunks);
        putEntries(index, m_bandChunks);
        // The meta's own entry closes the index, after the four lists.
        index.u64(m_meta.first().first);
        index.u32(m_meta.first().second);
        Entries entry;
        if (!m_out.record(Index, index.data(), &entry))
            return false;
        ByteWriter trailer;
        // The trailer is the index record's u64 offset and u32 stored size plus the four-byte end
        // mark, 16 bytes (TrailerBytes), and it is the last thing in the file.
        trailer.u64(entry.first().first);
        trailer.u32(entry.first().second);
        for (char c : EndMark)
            trailer.u8(quint8(c));
        return m_out.write(trailer.data());
    }

    const ReportPages& m_pages;
    const RenderedReport& m_report;
    ReportBody* m_body;
    // A value member, kept for the whole write.
    const ReportBandTable m_band;
    RecordWriter m_out;
    ProgressFn m_progress;
    const int m_count;
    bool m_cancelled = false;
    bool m_pictureFailed = false;
    QHash<QByteArray, quint32> m_kept;
    Entries m_meta, m_pageEntries, m_pictures, m_rowChunks, m_bandChunks;
};

} // namespace

bool SaveReportFile(const ReportPages& pages, const RenderedReport& report, const QString& title, const QString& path,
                    QString* error, const ProgressFn& progress)
{
    error->clear();
    // Pages are counted before the file is opened; a false here returns with *error left empty.
    if (!pages.paginate(progress))
        return false;
    QSaveFile f(path);
    SavedReportWriter writer(pages, report, &f, progress);
    // commit() gives the side file the path only after every part was written. Any failure or
    // cancel drops it through cancelWriting, and a file already at path stays as it was.
    if (f.open(QIODevice::WriteOnly) && writer.write(title, report.page) && f.commit())
        return true;
    f.cancelWriting();
    // A cancel ends with false and an empty *error.
    if (writer.cancelled())
        return false;
    *error = writer.tooLarge()
        ? QStringLiteral("Rapor kaydedilemedi: kayıtlı bir rapor dosyasının sınırını (%1 MB) aşıyor.").arg(Limits::FileBytes / (1024 * 1024))
        : QStringLiteral("Rapor kaydedilemedi: ") + FileWriteErrorText(path, f);
    return false;
}
