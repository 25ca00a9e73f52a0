/*
 * Opens a saved report file and serves its pages, body rows, band table and pictures from it on
 * demand. open() tests the header's magic, version and size. check() then follows the trailer to
 * the index and the meta record, and reads and tests every record once before the object is handed
 * out. readRecord() matches each record's head (kind, stored size, plain size, CRC) against its
 * index entry before inflating it. The file stays open, and the const readers update m_inflated, a
 * one-chunk row cache and a picture cache. rendered() calls shared_from_this(), so the object must
 * be owned by a shared_ptr, as open() creates it.
 */
#include "SavedReport.h"
#include "PageRecording.h"
#include "ReportRenderer.h"
#include "ReportResources.h"
#include "SavedReportFormat.h"
#include "TemplateLimits.h"
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

using namespace SavedReportFormat;

namespace {

namespace Limits = SavedReportLimits;

QString notOne(const QString& path)
{
    // The message for a file that is not a saved report at all, as opposed to damaged() for one
    // that is but fails its checks.
    return QStringLiteral("\"%1\" kayıtlı bir rapor dosyası değil.").arg(QFileInfo(path).fileName());
}

QString damaged(const QString& path)
{
    return QStringLiteral("\"%1\" rapor dosyası bozuk; açılamadı.").arg(QFileInfo(path).fileName());
}

} // namespace

QString SavedReportSuffix() { return QStringLiteral("bnr"); }

QString SavedReportFilter() { return QStringLiteral("Kayıtlı Rapor (*.bnr)"); }

SavedReport::~SavedReport() = default;

std::shared_ptr<SavedReport> SavedReport::open(const QString& path, QString* error, const ProgressFn& progress)
{
    // Cleared first because a cancelled check() sets no message: a null result with an empty error
    // means the user cancelled through progress.
    error->clear();
    std::shared_ptr<SavedReport> saved(new SavedReport);
    saved->m_file.setFileName(path);
    if (!saved->m_file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("\"%1\" açılamadı: %2").arg(path, saved->m_file.errorString());
        return nullptr;
    }
    saved->m_size = saved->m_file.size();
    char head[HeaderBytes];
    // The size test first guarantees room for both the header and the trailer that check() reads
    // later; then the magic must match.
    if (saved->m_size < HeaderBytes + TrailerBytes || saved->m_file.read(head, HeaderBytes) != HeaderBytes
        || memcmp(head, Magic, sizeof Magic) != 0) {
        *error = notOne(path);
        return nullptr;
    }
    // The version sits little-endian at byte 8, after the magic; a file of another version gets
    // its own message instead of damaged().
    if (qFromLittleEndian<quint16>(head + 8) != Version) {
        *error = QStringLiteral("\"%1\" programın başka bir sürümüyle kaydedilmiş; bu sürüm açamıyor.").arg(QFileInfo(path).fileName());
        return nullptr;
    }
    // A file that is too large is refused before any record is read.
    if (saved->m_size > Limits::FileBytes) {
        *error = QStringLiteral("\"%1\" açılamadı: kayıtlı bir rapor için fazla büyük (%2 MB'tan büyük).")
                     .arg(QFileInfo(path).fileName())
                     .arg(Limits::FileBytes / (1024 * 1024));
        return nullptr;
    }
    bool cancelled = false;
    if (!saved->check(progress, &cancelled)) {
        if (!cancelled)
            *error = damaged(path);
        return nullptr;
    }
    return saved;
}

bool SavedReport::readRecord(const Entry& e, char kind, QByteArray* plain) const
{
    plain->clear();
    // The order avoids unsigned wrap: the offset is proved no larger than m_size before m_size -
    // offset is taken, and it must lie past the header. stored may exceed the plain limit by at
    // most 1024 bytes.
    if (e.offset < quint64(HeaderBytes) || e.offset > quint64(m_size) || quint64(m_size) - e.offset < quint64(RecordHead) + e.stored
        || e.stored > quint32(Limits::RecordBytes) + 1024 || !m_file.seek(qint64(e.offset)))
        return false;
    char head[RecordHead];
    if (m_file.read(head, RecordHead) != RecordHead)
        return false;
    ByteReader h(QByteArrayView(head, RecordHead));
    const char k = char(h.u8());
    const quint32 stored = h.u32(), size = h.u32(), crc = h.u32();
    // The record's own head must repeat the index entry's kind and stored size, and its plain size
    // must stay within RecordBytes.
    if (k != kind || stored != e.stored || size > quint32(Limits::RecordBytes))
        return false;
    const QByteArray bytes = m_file.read(stored);
    // The declared plain size counts toward m_inflated before the bytes are read, whether or not
    // inflation then succeeds, so check() can stop a file whose records claim too much.
    m_inflated += size;
    // The CRC covers the stored, compressed bytes; inflation happens only once it matches.
    return bytes.size() == qsizetype(stored) && BytesCrc(bytes) == crc && InflateBytes(bytes, qsizetype(size), plain);
}

bool SavedReport::check(const ProgressFn& progress, bool* cancelled)
{
    // bad and the plain false returns after step() are the same value; only *cancelled tells a
    // cancellation apart.
    constexpr bool bad = false;
    // The trailer names the index; the index every other record.
    if (!m_file.seek(m_size - TrailerBytes))
        return bad;
    const QByteArray trailer = m_file.read(TrailerBytes);
    // The trailer holds the index's offset (u64) and stored size (u32), then EndMark at byte 12.
    if (trailer.size() != TrailerBytes || memcmp(trailer.constData() + 12, EndMark, sizeof EndMark) != 0)
        return bad;
    ByteReader t(trailer);
    Entry indexEntry;
    indexEntry.offset = t.u64();
    indexEntry.stored = t.u32();
    QByteArray plain;
    if (!readRecord(indexEntry, Index, &plain))
        return bad;
    ByteReader index(plain);
    // Each list is a count bounded by max, followed by that many offset and stored-size pairs, in
    // this fixed order: pages, images, row chunks, band chunks, then the meta entry.
    auto entries = [&](QList<Entry>* out, int max) {
        const int n = index.count(max, EntryBytes);
        out->reserve(n);
        for (int i = 0; i < n && index.ok(); ++i) {
            Entry e;
            e.offset = index.u64();
            e.stored = index.u32();
            out->append(e);
        }
    };
    entries(&m_pages, Limits::Pages);
    entries(&m_images, Limits::Images);
    entries(&m_rowChunks, Chunks(Limits::Rows, RowsPerChunk));
    entries(&m_bandChunks, Chunks(Limits::Rows, RowsPerChunk));
    Entry metaEntry;
    metaEntry.offset = index.u64();
    metaEntry.stored = index.u32();
    // The index must be used up exactly and name at least one page, which also keeps the progress
    // division below from dividing by zero.
    if (!index.ok() || !index.atEnd() || m_pages.isEmpty())
        return bad;

    if (!readRecord(metaEntry, Meta, &plain))
        return bad;
    ByteReader m(plain);
    m_title = m.str(4096);
    m_layout = ReadLayout(m);
    m_fontFamily = m.str(1024);
    m_fontPointSize = m.f64(1, 400);
    m_hasBody = m.choice(1) == 1;
    m_rows = int(m.u32());
    m_rowsPerChunk = int(m.u32());
    m_lead = m.str(Limits::RecordBytes);
    m_tail = m.str(Limits::RecordBytes);
    m_header = m.str(Limits::RecordBytes);
    m_footer = m.str(Limits::RecordBytes);
    const int columns = m.count(Limits::Columns, 5);
    for (int c = 0; c < columns && m.ok(); ++c) {
        m_captions << m.str(Limits::RecordBytes);
        m_kinds << m.choice(int(ExportTable::Kind::Flag));
    }
    m_bandRows = int(m.u32());
    m_bandRowsPerChunk = int(m.u32());
    // The counts must agree: each chunk list has exactly Chunks(rows, rows per chunk) entries,
    // body rows need a body, band rows need columns, and band rows times columns stay within
    // Cells.
    if (!m.ok() || !m.atEnd() || m_rows < 0 || m_rows > Limits::Rows || m_bandRows < 0 || m_bandRows > Limits::Rows
        || m_rowsPerChunk < 1 || m_rowsPerChunk > 65536 || m_bandRowsPerChunk < 1 || m_bandRowsPerChunk > 65536
        || (!m_hasBody && m_rows > 0) || m_rowChunks.size() != Chunks(m_rows, m_rowsPerChunk)
        || m_bandChunks.size() != Chunks(m_bandRows, m_bandRowsPerChunk) || (columns == 0 && m_bandRows > 0)
        || qint64(m_bandRows) * columns > Limits::Cells)
        return bad;

    // Every record is a step, but progress is reported in pages: with 4 pages, no images and 2 row
    // and 2 band chunks, steps is 8, and after 6 steps it reports 3 of 4.
    const qsizetype steps = m_pages.size() + m_images.size() + m_rowChunks.size() + m_bandChunks.size();
    qsizetype done = 0;
    // A file whose records inflate past what any report does is refused before it takes long.
    auto step = [&] {
        // Tested before each step, so a file inflating past PlainBytes fails as damaged while
        // *cancelled stays false.
        if (m_inflated > Limits::PlainBytes)
            return false;
        ++done;
        *cancelled = progress && !progress(int(done * m_pages.size() / steps), int(m_pages.size()));
        return !*cancelled;
    };

    // The body goes to Qt's rich text for the exports of text: no deeper than a template may go.
    MarkupNesting nesting;
    // lead, every body row and tail are fed as one run of markup in document order; header and
    // footer are measured apart.
    nesting.feed(m_lead);
    QStringList rows;
    for (int c = 0; c < m_rowChunks.size(); ++c) {
        if (!readRows(c, &rows))
            return bad;
        for (const QString& row : std::as_const(rows))
            nesting.feed(row);
        if (!step())
            return false;
    }
    nesting.feed(m_tail);
    MarkupNesting header, footer;
    header.feed(m_header);
    footer.feed(m_footer);
    for (const MarkupNesting* n : {&nesting, &header, &footer})
        if (n->tooDeep() || n->widestSpan() > MaxCellSpan)
            return bad;
    ReportBandTable band;
    for (int c = 0; c < m_bandChunks.size(); ++c) {
        // Band chunks are parsed only to prove them readable; since readBandRows() appends,
        // clearing before each chunk keeps just one chunk in memory.
        band.values.clear();
        band.texts.clear();
        if (!readBandRows(c, &band))
            return bad;
        if (!step())
            return false;
    }
    for (const Entry& e : std::as_const(m_images)) {
        if (!readRecord(e, Picture, &plain))
            return bad;
        QBuffer buffer(&plain);
        QImageReader reader(&buffer, "png");
        // Only the PNG header is read for the size; the image is not decoded here, and one whose
        // area exceeds MaxResourcePixels is refused.
        const QSize size = reader.size();
        if (!reader.canRead() || size.isEmpty() || qint64(size.width()) * size.height() > MaxResourcePixels)
            return bad;
        if (!step())
            return false;
    }
    for (const Entry& e : std::as_const(m_pages)) {
        if (!readRecord(e, Page, &plain))
            return bad;
        ByteReader page(plain);
        // A page record is its text followed by its recorded paint operations; the text is
        // skipped, and the operations are replayed with no painter, against the image count, to
        // prove them playable.
        page.str(Limits::RecordBytes);
        const QByteArray ops = page.bytes(Limits::RecordBytes);
        if (!page.ok() || !page.atEnd() || !PlayPageRecording(ops, nullptr, quint32(m_images.size())))
            return bad;
        if (!step())
            return false;
    }
    return true;
}

bool SavedReport::readRows(int chunk, QStringList* rows) const
{
    rows->clear();
    QByteArray plain;
    if (chunk < 0 || chunk >= m_rowChunks.size() || !readRecord(m_rowChunks[chunk], Rows, &plain))
        return false;
    ByteReader r(plain);
    // The last chunk holds the remainder: 250 rows at 100 per chunk give chunk 2 fifty rows, and
    // the stored count must say the same.
    const int want = std::min(m_rowsPerChunk, m_rows - chunk * m_rowsPerChunk);
    if (int(r.u32()) != want)
        return false;
    for (int i = 0; i < want && r.ok(); ++i)
        rows->append(r.str(Limits::RecordBytes));
    return r.ok() && r.atEnd();
}

bool SavedReport::readBandRows(int chunk, ReportBandTable* band) const
{
    QByteArray plain;
    if (chunk < 0 || chunk >= m_bandChunks.size() || !readRecord(m_bandChunks[chunk], BandRows, &plain))
        return false;
    ByteReader r(plain);
    // Rows are appended to band rather than replacing it, so bandTable() can gather every chunk
    // into one table; each row is a pair of stored value and printed text for each column.
    const int want = std::min(m_bandRowsPerChunk, m_bandRows - chunk * m_bandRowsPerChunk);
    const int columns = int(m_captions.size());
    if (int(r.u32()) != want)
        return false;
    for (int i = 0; i < want && r.ok(); ++i) {
        QVariantList values;
        QStringList texts;
        for (int c = 0; c < columns && r.ok(); ++c) {
            values << ReadValue(r);
            texts << r.str(Limits::RecordBytes);
        }
        band->values << values;
        band->texts << texts;
    }
    return r.ok() && r.atEnd();
}

RenderedReport SavedReport::rendered()
{
    // The body's rows stay in the file until an export asks for them.
    class Body : public ReportBody {
    public:
        // The Body keeps a shared_ptr to this SavedReport, so the file stays open while any
        // rendered body is alive.
        explicit Body(std::shared_ptr<const SavedReport> file) : m_file(std::move(file)) {}
        QString rowHtml(int row) override { return m_file->rowHtml(row); }
        ReportBandTable bandTable() override { return m_file->bandTable(); }

    private:
        std::shared_ptr<const SavedReport> m_file;
    };
    RenderedReport r;
    // The page setup is rebuilt from the stored layout and font.
    r.page.size = m_layout.pageSize().id();
    r.page.orientation = m_layout.orientation();
    r.page.marginsMm = m_layout.margins(QPageLayout::Millimeter);
    r.page.fontFamily = m_fontFamily;
    r.page.fontPointSize = m_fontPointSize;
    r.headerHtml = m_header;
    r.footerHtml = m_footer;
    // Without a body, the rendered report carries only its header and footer HTML.
    if (m_hasBody) {
        auto body = std::make_shared<Body>(shared_from_this());
        body->lead = m_lead;
        body->tail = m_tail;
        body->rows = m_rows;
        r.body = body;
    }
    return r;
}

QString SavedReport::rowHtml(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const int chunk = row / m_rowsPerChunk;
    // One chunk is cached; the marker is cleared before reading, so a failed read leaves no chunk
    // claimed and the next call tries again.
    if (chunk != m_cachedChunk) {
        m_cachedChunk = -1;
        if (!readRows(chunk, &m_cachedRows))
            return {};
        m_cachedChunk = chunk;
    }
    return m_cachedRows.value(row % m_rowsPerChunk);
}

ReportBandTable SavedReport::bandTable() const
{
    ReportBandTable band;
    band.captions = m_captions;
    for (int k : m_kinds)
        band.kinds << ExportTable::Kind(k);
    // One unreadable chunk empties the whole table rather than returning part of it.
    for (int c = 0; c < m_bandChunks.size(); ++c)
        if (!readBandRows(c, &band))
            return ReportBandTable();
    return band;
}

QString SavedReport::pageText(int index) const
{
    QByteArray plain;
    if (index < 0 || index >= m_pages.size() || !readRecord(m_pages[index], Page, &plain))
        return {};
    ByteReader page(plain);
    // The page's text is the first string of its record; a short or damaged record gives empty
    // text.
    const QString text = page.str(Limits::RecordBytes);
    return page.ok() ? text : QString();
}

void SavedReport::paintPage(QPainter* painter, int index) const
{
    QByteArray plain;
    if (index < 0 || index >= m_pages.size() || !readRecord(m_pages[index], Page, &plain))
        return;
    ByteReader page(plain);
    page.str(Limits::RecordBytes);
    const QByteArray ops = page.bytes(Limits::RecordBytes);
    if (page.ok())
        PlayPageRecording(ops, painter, quint32(m_images.size()), [this](quint32 id) { return picture(id); });
}

QImage SavedReport::picture(quint32 id) const
{
    // Holds up to eight decoded pictures, the most recently used first; a hit moves to the front.
    for (qsizetype i = 0; i < m_pictures.size(); ++i)
        if (m_pictures[i].first == id) {
            m_pictures.move(i, 0);
            return m_pictures.first().second;
        }
    QByteArray png;
    QImage img;
    if (id < quint32(m_images.size()) && readRecord(m_images[int(id)], Picture, &png)) {
        QBuffer buffer(&png);
        QImageReader reader(&buffer, "png");
        const QSize size = reader.size();
        if (!size.isEmpty() && qint64(size.width()) * size.height() <= MaxResourcePixels)
            img = reader.read();
    }
    // A picture that fails to read or is too large is still cached, as a null image, so the same
    // id is not read again while it stays in the cache.
    m_pictures.prepend({id, img});
    // Beyond eight entries, the least recently used are dropped.
    while (m_pictures.size() > 8)
        m_pictures.removeLast();
    return img;
}
