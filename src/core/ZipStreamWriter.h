#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// Writes a zip archive to a file as its entries are streamed in, deflating each one on the way.
// The file is seekable, so an entry's sizes and checksum are written back into its local header
// once it is complete (no data descriptors). ZIP64 fields appear only where a size or an offset
// reaches the 32-bit limit: Office readers are fussy about them on ordinary files.
class ZipStreamWriter {
public:
    static constexpr uint64_t k32BitLimit = 0xFFFFFFFFu;

    // level: zlib's deflate level (1 fastest .. 9 smallest). limit: where 32-bit fields end; a
    // smaller one lets a test see the ZIP64 layout on a few bytes.
    explicit ZipStreamWriter(int level = 1, uint64_t limit = k32BitLimit);
    ~ZipStreamWriter();
    ZipStreamWriter(const ZipStreamWriter&) = delete;
    ZipStreamWriter& operator=(const ZipStreamWriter&) = delete;

    bool open(const QString& path);
    // An entry whose content is at hand.
    bool addEntry(const QByteArray& name, const QByteArray& content);
    // The same kept as it is, not deflated (an OpenDocument file's "mimetype", which readers look
    // for uncompressed at the start of the file).
    bool addStoredEntry(const QByteArray& name, const QByteArray& content);
    // An entry streamed in pieces. One that may reach the 32-bit limit (mayBeHuge) keeps room in
    // its local header for the ZIP64 sizes; any other is refused once it would reach it.
    bool beginEntry(const QByteArray& name, bool mayBeHuge = false);
    bool write(const char* data, size_t size);
    bool endEntry();
    // The central directory and the end records; the file is closed. Without it the file is no
    // archive, and the caller removes it.
    bool finish();
    // Stops without finishing (a cancel): the file is closed for the caller to remove.
    void abandon() { m_file.close(); }
    // Why the last call failed.
    QString errorString() const { return m_error; }
    // What the file reported when writing it failed; NoError when the failure was not the file's.
    QFileDevice::FileError fileError() const { return m_fileError; }

private:
    struct Entry {
        QByteArray name;
        uint64_t offset = 0;
        uint32_t crc = 0;
        uint64_t packed = 0;
        uint64_t size = 0;
        bool reserved = false;  // room for ZIP64 sizes kept in the local header
        uint16_t method = 8;    // 8 deflated, 0 stored
    };
    QByteArray localHeader(const Entry& e, bool final) const;
    bool put(const char* data, size_t size);
    bool deflateInto(int flush);
    bool fail(const QString& why);

    struct Deflater;
    const int m_level;
    const uint64_t m_limit;
    QFile m_file;
    std::unique_ptr<Deflater> m_z;
    std::vector<char> m_out;
    std::vector<Entry> m_entries;
    bool m_inEntry = false;
    uint64_t m_pos = 0;
    uint16_t m_dosTime = 0, m_dosDate = 0;
    QString m_error;
    QFileDevice::FileError m_fileError = QFileDevice::NoError;
};
