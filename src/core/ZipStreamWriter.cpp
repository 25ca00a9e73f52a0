/*
 * Streams a zip archive to a file. open sets up one raw deflate stream and the DOS time stamp that
 * every entry shares; beginEntry, write and endEntry (or addEntry and addStoredEntry) add entries
 * one at a time; finish writes the central directory and end records and closes the file. A
 * streamed entry first gets a local header with a zero checksum and zero sizes, then its deflated
 * data. endEntry then seeks back and rewrites that header with the real values, so the header must
 * be the same length both times. m_pos follows the file offset, which gives entry offsets and the
 * directory start without asking the file. The first failure is kept in m_error and closes the
 * file, so later calls fail on the closed file.
 */
#include "ZipStreamWriter.h"
#include "Clock.h"
#include <algorithm>
#include <zlib.h>

namespace {

// The buffer that deflate output passes through on its way to the file. A buffer that comes back
// full means deflate may hold more, and deflateInto loops on that.
constexpr size_t kOutSize = 256 * 1024;
constexpr uint16_t kZip64Id = 0x0001;
// Room kept in a local header for the ZIP64 sizes; while unused it is an extra field of an id no
// reader knows, which readers skip.
constexpr uint16_t kPaddingId = 0x6C78;
// The extra field takes 4 bytes of id and length, then two 64-bit sizes. It is the same 20 bytes
// whether it holds padding or ZIP64, so the rewritten header stays as long as the first one.
constexpr uint16_t kReservedSize = 4 + 16;

// Little-endian writers for the zip records; le32 and le64 build on the smaller ones, low half
// first.
void le16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void le32(QByteArray& b, uint32_t v)
{
    le16(b, uint16_t(v & 0xFFFF));
    le16(b, uint16_t(v >> 16));
}
void le64(QByteArray& b, uint64_t v)
{
    le32(b, uint32_t(v & 0xFFFFFFFFu));
    le32(b, uint32_t(v >> 32));
}

} // namespace

// ready is set only after deflateInit2 succeeds, so the destructor calls deflateEnd only on a
// stream that was set up.
struct ZipStreamWriter::Deflater {
    z_stream z{};
    bool ready = false;
    ~Deflater()
    {
        if (ready)
            deflateEnd(&z);
    }
};

ZipStreamWriter::ZipStreamWriter(int level, uint64_t limit)
    : m_level(level), m_limit(limit), m_z(std::make_unique<Deflater>()), m_out(kOutSize)
{
}

ZipStreamWriter::~ZipStreamWriter() = default;

// Only the first failure's reason and file error are kept, so a later call that fails on the
// closed file does not hide the cause. It always returns false, so callers can return it directly.
bool ZipStreamWriter::fail(const QString& why)
{
    if (m_error.isEmpty()) {
        m_error = why;
        // Taken before closing: a close that succeeds clears the file's error.
        m_fileError = m_file.error();
    }
    m_file.close();
    return false;
}

bool ZipStreamWriter::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    // Raw deflate: the zip headers carry what a zlib wrapper would.
    if (deflateInit2(&m_z->z, m_level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail(QStringLiteral("sıkıştırma başlatılamadı"));
    m_z->ready = true;
    const QDateTime now = Clock::now();
    const QDate d = now.date();
    const QTime t = now.time();
    // The year since 1980 goes in 7 bits, the month in 4 and the day in 5; years before 1980 are
    // clamped. For example, 2024-03-15 gives (44<<9)|(3<<5)|15 = 22528+96+15 = 22639.
    m_dosDate = uint16_t(((qMax(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
    // Seconds are kept in 2-second steps: 14:30:59 gives (14<<11)|(30<<5)|29 = 28672+960+29 =
    // 29661.
    m_dosTime = uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return true;
}

bool ZipStreamWriter::put(const char* data, size_t size)
{
    // A zero-size put skips the write. m_pos advances by exactly what was written, which keeps
    // entry offsets and the directory start in step with the file.
    if (size && m_file.write(data, qint64(size)) != qint64(size))
        return fail(m_file.errorString());
    m_pos += size;
    return true;
}

QByteArray ZipStreamWriter::localHeader(const Entry& e, bool final) const
{
    // ZIP64 fields appear only in the rewritten header, and only for an entry that kept room for
    // them and whose sizes reached the limit. The first write of a reserved header always carries
    // the padding id, since the sizes are not known yet.
    const bool zip64 = final && e.reserved && (e.size >= m_limit || e.packed >= m_limit);
    QByteArray h;
    le32(h, 0x04034b50);
    le16(h, zip64 ? 45 : 20);
    le16(h, 0);
    le16(h, e.method);
    le16(h, m_dosTime);
    le16(h, m_dosDate);
    // The checksum and sizes are zero in the first write and are filled in when the header is
    // rewritten.
    le32(h, final ? e.crc : 0);
    le32(h, zip64 ? 0xFFFFFFFFu : uint32_t(e.packed));
    le32(h, zip64 ? 0xFFFFFFFFu : uint32_t(e.size));
    le16(h, uint16_t(e.name.size()));
    le16(h, e.reserved ? kReservedSize : 0);
    h.append(e.name);
    if (e.reserved) {
        le16(h, zip64 ? kZip64Id : kPaddingId);
        le16(h, 16);
        le64(h, zip64 ? e.size : 0);
        le64(h, zip64 ? e.packed : 0);
    }
    return h;
}

bool ZipStreamWriter::beginEntry(const QByteArray& name, bool mayBeHuge)
{
    if (!m_file.isOpen() || m_inEntry)
        return fail(QStringLiteral("zip dosyası açık değil"));
    Entry e;
    e.name = name;
    // The offset is where the local header starts; the seek back in endEntry uses it, and so does
    // the central directory.
    e.offset = m_pos;
    e.reserved = mayBeHuge;
    m_entries.push_back(e);
    m_inEntry = true;
    // The one zlib stream is reset for each entry instead of being set up again.
    if (deflateReset(&m_z->z) != Z_OK)
        return fail(QStringLiteral("sıkıştırma başlatılamadı"));
    const QByteArray h = localHeader(e, false);
    return put(h.constData(), size_t(h.size()));
}

bool ZipStreamWriter::deflateInto(int flush)
{
    Entry& e = m_entries.back();
    int rc = Z_OK;
    do {
        m_z->z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z->z.avail_out = uInt(m_out.size());
        rc = deflate(&m_z->z, flush);
        if (rc == Z_STREAM_ERROR)
            return fail(QStringLiteral("sıkıştırma hatası"));
        // n is what deflate produced this pass. The loop goes on while the buffer comes back full
        // or, under Z_FINISH, until deflate reports the end of the stream.
        const size_t n = m_out.size() - m_z->z.avail_out;
        e.packed += n;
        if (!put(m_out.data(), n))
            return false;
    } while (m_z->z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    return true;
}

bool ZipStreamWriter::write(const char* data, size_t size)
{
    if (!m_inEntry || !m_file.isOpen())
        return fail(QStringLiteral("zip dosyası açık değil"));
    Entry& e = m_entries.back();
    // An entry with no ZIP64 room is refused once its size would reach the limit, before any of
    // this piece is counted in the checksum or deflated.
    if (!e.reserved && e.size + size >= m_limit)
        return fail(QStringLiteral("dosya 4 GB sınırını aşıyor"));
    e.crc = uint32_t(crc32_z(e.crc, reinterpret_cast<const Bytef*>(data), size));
    e.size += size;
    // zlib takes at most 4 GiB at a time.
    while (size) {
        // Pieces of at most 1 GiB keep avail_in within uInt. deflateInto stops only once output
        // room is left over, which in zlib means the whole piece was taken.
        const size_t n = std::min<size_t>(size, 1u << 30);
        m_z->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_z->z.avail_in = uInt(n);
        if (!deflateInto(Z_NO_FLUSH))
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool ZipStreamWriter::endEntry()
{
    if (!m_inEntry || !m_file.isOpen())
        return fail(QStringLiteral("zip dosyası açık değil"));
    // Z_FINISH with no input flushes what deflate still holds and ends the stream.
    m_z->z.next_in = nullptr;
    m_z->z.avail_in = 0;
    if (!deflateInto(Z_FINISH))
        return false;
    m_inEntry = false;
    const Entry& e = m_entries.back();
    // The packed size is known only after finishing, so this check has to come after the data is
    // already written.
    if (!e.reserved && e.packed >= m_limit)
        return fail(QStringLiteral("dosya 4 GB sınırını aşıyor"));
    // The sizes and checksum are known now: back into the local header, then on at the end.
    const QByteArray h = localHeader(e, true);
    // Seeks back to the header, overwrites it at the same length, then returns to m_pos so the
    // next entry follows this one's data.
    if (!m_file.seek(qint64(e.offset)) || m_file.write(h) != h.size() || !m_file.seek(qint64(m_pos)))
        return fail(m_file.errorString());
    return true;
}

bool ZipStreamWriter::addEntry(const QByteArray& name, const QByteArray& content)
{
    return beginEntry(name) && write(content.constData(), size_t(content.size())) && endEntry();
}

bool ZipStreamWriter::addStoredEntry(const QByteArray& name, const QByteArray& content)
{
    if (!m_file.isOpen() || m_inEntry)
        return fail(QStringLiteral("zip dosyası açık değil"));
    Entry e;
    e.name = name;
    e.offset = m_pos;
    e.method = 0;
    // Stored content is already at hand, so the checksum and sizes are known up front. The header
    // is written final in one go, with no room reserved and no seek back.
    e.crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(content.constData()), size_t(content.size())));
    e.size = e.packed = uint64_t(content.size());
    if (e.size >= m_limit)
        return fail(QStringLiteral("dosya 4 GB sınırını aşıyor"));
    m_entries.push_back(e);
    const QByteArray h = localHeader(e, true);
    return put(h.constData(), size_t(h.size())) && put(content.constData(), size_t(content.size()));
}

bool ZipStreamWriter::finish()
{
    if (!m_file.isOpen() || m_inEntry)
        return fail(QStringLiteral("zip dosyası açık değil"));
    const uint64_t cdStart = m_pos;
    QByteArray cd;
    for (const Entry& e : m_entries) {
        QByteArray extra;
        // Each central record carries only the ZIP64 values that overflow, in the order size,
        // packed, offset. For example, with a limit of 100, an entry of size 150, packed 80, at
        // offset 20 gets a 12-byte extra: 4 bytes of header plus 8 for the size alone.
        const bool bigSize = e.size >= m_limit, bigPacked = e.packed >= m_limit, bigOffset = e.offset >= m_limit;
        if (bigSize || bigPacked || bigOffset) {
            QByteArray fields;
            if (bigSize)
                le64(fields, e.size);
            if (bigPacked)
                le64(fields, e.packed);
            if (bigOffset)
                le64(fields, e.offset);
            le16(extra, kZip64Id);
            le16(extra, uint16_t(fields.size()));
            extra.append(fields);
        }
        // Version 45 is set only when a ZIP64 extra is present.
        const uint16_t version = extra.isEmpty() ? 20 : 45;
        le32(cd, 0x02014b50);
        le16(cd, version);
        le16(cd, version);
        le16(cd, 0);
        le16(cd, e.method);
        le16(cd, m_dosTime);
        le16(cd, m_dosDate);
        le32(cd, e.crc);
        le32(cd, bigPacked ? 0xFFFFFFFFu : uint32_t(e.packed));
        le32(cd, bigSize ? 0xFFFFFFFFu : uint32_t(e.size));
        le16(cd, uint16_t(e.name.size()));
        le16(cd, uint16_t(extra.size()));
        le16(cd, 0);  // comment
        le16(cd, 0);  // disk
        le16(cd, 0);  // internal attributes
        le32(cd, 0);  // external attributes
        le32(cd, bigOffset ? 0xFFFFFFFFu : uint32_t(e.offset));
        cd.append(e.name);
        cd.append(extra);
    }
    const uint64_t cdSize = uint64_t(cd.size());
    const uint64_t count = m_entries.size();
    // The ZIP64 end records are added only when the directory start, its size or the entry count
    // overflows the classic end record. A count of 0xFFFF also counts as overflow, since that
    // value is the marker.
    const bool zip64 = cdStart >= m_limit || cdSize >= m_limit || count >= 0xFFFF;
    if (zip64) {
        // recordAt is where the ZIP64 end record begins, right after the directory; the locator
        // written after it points back to that spot.
        const uint64_t recordAt = cdStart + cdSize;
        le32(cd, 0x06064b50);
        // 44 is the size of the rest of the record, not counting the signature and this field.
        le64(cd, 44);
        le16(cd, 45);
        le16(cd, 45);
        le32(cd, 0);
        le32(cd, 0);
        le64(cd, count);
        le64(cd, count);
        le64(cd, cdSize);
        le64(cd, cdStart);
        le32(cd, 0x07064b50);
        le32(cd, 0);
        le64(cd, recordAt);
        le32(cd, 1);
    }
    le32(cd, 0x06054b50);
    le16(cd, 0);
    le16(cd, 0);
    // In the ZIP64 case the classic fields hold all-ones markers, which send readers to the ZIP64
    // records.
    le16(cd, zip64 ? 0xFFFF : uint16_t(count));
    le16(cd, zip64 ? 0xFFFF : uint16_t(count));
    le32(cd, zip64 ? 0xFFFFFFFFu : uint32_t(cdSize));
    le32(cd, zip64 ? 0xFFFFFFFFu : uint32_t(cdStart));
    le16(cd, 0);
    if (!put(cd.constData(), size_t(cd.size())))
        return false;
    // Closing flushes and releases the file; an error reported at close is a failure too.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    return true;
}
