/*
 * Writes and reads the little-endian record encoding and wraps zlib to pack and check it.
 * ByteWriter appends to its own buffer, and strings and byte blocks go out as a u32 length
 * followed by the bytes. ByteReader::str and bytes read these back through count, so a length
 * above the cap or above what is left fails the reader. Every reader method passes through need or
 * u64 first, so once m_ok is false each one returns zero or empty.
 */
#include "RecordBytes.h"
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace {

template <typename T> void put(QByteArray* out, T v)
{
    char b[sizeof(T)];
    qToLittleEndian(v, b);
    out->append(b, sizeof(T));
}

} // namespace

void ByteWriter::u16(quint16 v) { put(&m_data, v); }
void ByteWriter::u32(quint32 v) { put(&m_data, v); }
void ByteWriter::u64(quint64 v) { put(&m_data, v); }

// The double's bit pattern goes out unchanged as a u64, so the reader rebuilds exactly the same
// value before it checks the range.
void ByteWriter::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put(&m_data, bits);
}

void ByteWriter::str(const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    bytes(utf8);
}

void ByteWriter::bytes(QByteArrayView b)
{
    u32(quint32(b.size()));
    m_data.append(b.data(), b.size());
}

bool ByteReader::need(qsizetype n)
{
    // Written as size - m_at < n rather than m_at + n > size, so a huge n cannot overflow; a
    // negative n fails too.
    if (!m_ok || n < 0 || m_data.size() - m_at < n) {
        m_ok = false;
        return false;
    }
    return true;
}

quint8 ByteReader::u8()
{
    if (!need(1))
        return 0;
    return quint8(m_data[m_at++]);
}

quint16 ByteReader::u16()
{
    if (!need(2))
        return 0;
    const auto v = qFromLittleEndian<quint16>(m_data.data() + m_at);
    m_at += 2;
    return v;
}

quint32 ByteReader::u32()
{
    if (!need(4))
        return 0;
    const auto v = qFromLittleEndian<quint32>(m_data.data() + m_at);
    m_at += 4;
    return v;
}

quint64 ByteReader::u64()
{
    if (!need(8))
        return 0;
    const auto v = qFromLittleEndian<quint64>(m_data.data() + m_at);
    m_at += 8;
    return v;
}

double ByteReader::f64(double low, double high)
{
    const quint64 bits = u64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // A failed u64 yields bits of 0, which is 0.0; the !m_ok test makes the result 0 whatever the
    // range allows.
    if (!m_ok || !std::isfinite(v) || v < low || v > high) {
        m_ok = false;
        return 0;
    }
    return v;
}

int ByteReader::choice(int max)
{
    const int v = u8();
    if (v > max)
        m_ok = false;
    return m_ok ? v : 0;
}

int ByteReader::count(int max, int itemBytes)
{
    const quint32 n = u32();
    // The product is computed in 64 bits: a count of 0xFFFFFFFF items of 8 bytes would overflow
    // 32. An itemBytes below 1 counts as 1, so even zero-size items cannot claim more entries than
    // there are bytes left.
    if (!m_ok || n > quint32(max) || qint64(n) * std::max(1, itemBytes) > remaining()) {
        m_ok = false;
        return 0;
    }
    return int(n);
}

QString ByteReader::str(int maxBytes)
{
    const int n = count(maxBytes, 1);
    if (!m_ok)
        return {};
    const QString s = QString::fromUtf8(m_data.data() + m_at, n);
    m_at += n;
    return s;
}

QByteArray ByteReader::bytes(int maxBytes)
{
    const int n = count(maxBytes, 1);
    if (!m_ok)
        return {};
    const QByteArray b(m_data.data() + m_at, n);
    m_at += n;
    return b;
}

QByteArray DeflateBytes(QByteArrayView plain)
{
    // compressBound is the largest stream compress2 can produce, so the buffer never runs short;
    // level 1 favours speed, and the buffer is then cut to the real length.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                  uLong(plain.size()), 1)
        != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

bool InflateBytes(QByteArrayView stored, qsizetype size, QByteArray* plain)
{
    plain->clear();
    if (size < 0)
        return false;
    // One byte more than the size: a stream that would go on past it fills that byte and fails.
    QByteArray out(size + 1, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
    z.avail_in = uInt(stored.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    // The stream must end exactly at the size, with all of its bytes used.
    const bool whole = r == Z_STREAM_END && z.avail_in == 0 && qsizetype(z.total_out) == size;
    inflateEnd(&z);
    if (!whole)
        return false;
    out.truncate(size);
    *plain = std::move(out);
    return true;
}

quint32 BytesCrc(QByteArrayView data)
{
    // crc32 starting from 0 gives the standard CRC-32 of the whole view in one call.
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}
