#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The plain little-endian encoding of the program's saved reports. The reader trusts nothing it
// reads: every length and count is checked against what is left of its bytes (and a cap) before
// anything is made of it, every number against the range it may take; the first fault makes the
// reader fail for good, after which every read answers zero or empty.
class ByteWriter {
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v);
    void u32(quint32 v);
    void u64(quint64 v);
    void f64(double v);
    // UTF-8 behind its length in bytes.
    void str(const QString& s);
    // Raw bytes behind their length.
    void bytes(QByteArrayView b);
    const QByteArray& data() const { return m_data; }
    QByteArray take() { return std::exchange(m_data, QByteArray()); }

private:
    QByteArray m_data;
};

class ByteReader {
public:
    explicit ByteReader(QByteArrayView data) : m_data(data) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at >= m_data.size(); }
    qsizetype remaining() const { return m_ok ? m_data.size() - m_at : 0; }
    void fail() { m_ok = false; }

    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    // A number in [low, high]; anything else (NaN and infinities too) fails.
    double f64(double low, double high);
    // A value of at most max (an enumeration's last member).
    int choice(int max);
    // A count of items of at least itemBytes each: no more than max and than what is left holds.
    int count(int max, int itemBytes);
    QString str(int maxBytes);
    QByteArray bytes(int maxBytes);

private:
    bool need(qsizetype n);
    QByteArrayView m_data;
    qsizetype m_at = 0;
    bool m_ok = true;
};

// zlib's stream of the bytes.
QByteArray DeflateBytes(QByteArrayView plain);
// The bytes of a zlib stream that must inflate to exactly size bytes (the caller caps size before
// asking); false for a damaged stream or one of another size.
bool InflateBytes(QByteArrayView stored, qsizetype size, QByteArray* plain);
// zlib's CRC-32.
quint32 BytesCrc(QByteArrayView data);
