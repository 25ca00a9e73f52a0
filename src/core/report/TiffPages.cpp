/*
 * Writes a multi-page TIFF with libtiff through client I/O callbacks that read, write and seek a
 * QFile placed beside the target path. The calls go in order: open creates the side file and the
 * TIFF handle, add writes one page as an LZW-compressed RGB directory, and finish closes the
 * handle and renames the side file over the target. libtiff's error handler stores its message in
 * m_libraryError. Any failure goes through fail, which builds the error text and abandons the side
 * file.
 */
#include "TiffPages.h"
#include "core/ExportTable.h"
#include "core/FileWriteError.h"
#include <cstdio>
#include <tiffio.h>

namespace {

// The handle is the &m_file that open passes to TIFFClientOpenExt.
QFile* fileOf(thandle_t h)
{
    return static_cast<QFile*>(h);
}

tmsize_t readProc(thandle_t h, void* data, tmsize_t size)
{
    return tmsize_t(fileOf(h)->read(static_cast<char*>(data), qint64(size)));
}

tmsize_t writeProc(thandle_t h, void* data, tmsize_t size)
{
    return tmsize_t(fileOf(h)->write(static_cast<const char*>(data), qint64(size)));
}

// Offsets are relative to whence: SEEK_END with offset 0 on a 1000-byte file seeks to 1000. A
// failed seek returns -1.
toff_t seekProc(thandle_t h, toff_t offset, int whence)
{
    QFile* f = fileOf(h);
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR)
        to += f->pos();
    else if (whence == SEEK_END)
        to += f->size();
    return f->seek(to) ? toff_t(to) : toff_t(-1);
}

int closeProc(thandle_t)
{
    // Closing is left to finish and abandon, so the QFile is still open after TIFFClose for the
    // flush check and the rename.
    return 0;
}

toff_t sizeProc(thandle_t h)
{
    return toff_t(fileOf(h)->size());
}

int mapProc(thandle_t, void**, toff_t*)
{
    // Returning 0 tells libtiff that no memory mapping is available.
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

int errorProc(TIFF*, void* user, const char*, const char* format, va_list ap)
{
    char text[512];
    // Messages longer than the 512-byte buffer are cut short, and each error overwrites the one
    // before.
    std::vsnprintf(text, sizeof text, format, ap);
    *static_cast<QString*>(user) = QString::fromLocal8Bit(text);
    return 1;
}

int warningProc(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;  // nothing the user could act on
}

} // namespace

TiffPages::TiffPages(const QString& path) : m_path(path), m_file(SideFileName(path)) {}

TiffPages::~TiffPages()
{
    abandon();
}

bool TiffPages::fail(const QString& libraryWords)
{
    // Taken before closing: a close that succeeds clears the file's error.
    const QFileDevice::FileError fileError = m_file.error();
    // When only libtiff failed, the file reports NoError, which is replaced by UnspecifiedError so
    // the text still says the write failed.
    m_error = FileWriteErrorText(m_path, fileError == QFileDevice::NoError ? QFileDevice::UnspecifiedError : fileError,
                                 libraryWords.isEmpty() ? m_file.errorString() : libraryWords);
    abandon();
    return false;
}

bool TiffPages::open()
{
    // The target is checked before the side file is touched.
    if (!MayReplaceFile(m_path, &m_error))
        return false;
    QFile::remove(m_file.fileName());
    // The file is opened read-write because libtiff is also handed readProc.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return fail();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, errorProc, &m_libraryError);
    TIFFOpenOptionsSetWarningHandlerExtR(options, warningProc, nullptr);
    m_tif = TIFFClientOpenExt(QFile::encodeName(m_path).constData(), "w", &m_file, readProc, writeProc, seekProc, closeProc,
                              sizeProc, mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return m_tif ? true : fail(m_libraryError);
}

bool TiffPages::add(const QImage& page, int number, int count)
{
    if (!m_tif)
        return false;
    // The conversion to 8-bit RGB matches the 8 bits per sample and 3 samples per pixel declared
    // below.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB888);
    // Dots per metre times 0.0254 metres per inch gives dpi: 11811 dots per metre is about 300
    // dpi.
    const float dpiX = float(rgb.dotsPerMeterX() * 0.0254), dpiY = float(rgb.dotsPerMeterY() * 0.0254);
    TIFFSetField(m_tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    // TIFF page numbers are 0-based, so page 1 of 5 is stored as 0 and 5.
    TIFFSetField(m_tif, TIFFTAG_PAGENUMBER, uint16_t(number - 1), uint16_t(count));
    TIFFSetField(m_tif, TIFFTAG_IMAGEWIDTH, uint32_t(rgb.width()));
    TIFFSetField(m_tif, TIFFTAG_IMAGELENGTH, uint32_t(rgb.height()));
    TIFFSetField(m_tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(m_tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(m_tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(m_tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(m_tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(m_tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(m_tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(m_tif, 0));
    TIFFSetField(m_tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(m_tif, TIFFTAG_XRESOLUTION, dpiX);
    TIFFSetField(m_tif, TIFFTAG_YRESOLUTION, dpiY);
    TIFFSetField(m_tif, TIFFTAG_SOFTWARE, "Banket");
    for (int y = 0; y < rgb.height(); ++y)
        if (TIFFWriteScanline(m_tif, const_cast<uchar*>(rgb.constScanLine(y)), uint32_t(y), 0) < 0)
            return fail(m_libraryError);
    // Writing the directory closes this page, and the next add starts a new one.
    return TIFFWriteDirectory(m_tif) ? true : fail(m_libraryError);
}

bool TiffPages::finish()
{
    if (!m_tif)
        return false;
    TIFFClose(m_tif);
    m_tif = nullptr;
    // TIFFClose may report errors through errorProc, so m_libraryError is checked after it.
    if (!m_libraryError.isEmpty() || !m_file.flush())
        return fail(m_libraryError);
    m_file.close();
    // QFile::rename does not overwrite, so an existing target is removed first.
    if ((QFile::exists(m_path) && !QFile::remove(m_path)) || !QFile::rename(m_file.fileName(), m_path))
        return fail();
    return true;
}

void TiffPages::abandon()
{
    if (m_tif) {
        TIFFClose(m_tif);
        m_tif = nullptr;
    }
    // The side file is removed even when it is already closed, as long as it exists.
    if (m_file.isOpen() || m_file.exists()) {
        m_file.close();
        QFile::remove(m_file.fileName());
    }
}
