#pragma once
#include <QFile>
#include <QImage>
#include <QString>

struct tiff;

// Pages written one after another into one multi-page TIFF file (LZW compressed, as every TIFF
// reader takes), each page out of memory once added: a long report takes no more than a page.
// The file is written beside the path and takes its place in finish(); abandon() (or destroying
// an unfinished writer) leaves no file behind.
class TiffPages {
public:
    explicit TiffPages(const QString& path);
    ~TiffPages();
    TiffPages(const TiffPages&) = delete;
    TiffPages& operator=(const TiffPages&) = delete;

    bool open();
    // The page (number of count, 1-based), at the resolution the image carries.
    bool add(const QImage& page, int number, int count);
    bool finish();
    void abandon();
    // Why the last call failed, in Turkish.
    QString errorText() const { return m_error; }

private:
    bool fail(const QString& libraryWords = QString());

    QString m_path;
    QFile m_file;
    tiff* m_tif = nullptr;
    QString m_error;
    QString m_libraryError;  // libtiff's words for its last failure
};
