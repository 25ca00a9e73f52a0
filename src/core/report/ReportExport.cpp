/*
 * Writes a laid-out report to a file in each supported format and lists those formats.
 * ExportReport picks the writer. PDF, pictures, RTF and dot-matrix text first cut every page
 * through paginate, then write page by page with a progress callback that can cancel. HTML, ODT
 * and plain text come from the body document, while CSV and the spreadsheet formats come from the
 * report's band rows. Single files go through QSaveFile; one-file-a-page pictures go through side
 * files renamed at the end. A cancel shows up as false with an empty error.
 */
#include "ReportExport.h"
#include "DotMatrixText.h"
#include "GifImage.h"
#include "ReportPages.h"
#include "ReportResources.h"
#include "RtfText.h"
#include "TiffPages.h"
#include "core/ExportTable.h"
#include "core/FileWriteError.h"
#include "core/OdsWriter.h"
#include "core/SpreadsheetXmlWriter.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <functional>

namespace {

// Writes a file through a side file that takes its place only once whole: a failed or stopped
// write leaves what stood there, and a write the disk refused is never taken for done.
bool writeFile(const QString& path, QString* error, const std::function<bool(QIODevice*)>& fill)
{
    // commit is what puts the side file in place of path. cancelWriting drops the side file after
    // any failure, including a fill that returned false.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && fill(&f) && f.commit())
        return true;
    f.cancelWriting();
    *error = FileWriteErrorText(path, f);
    return false;
}

bool writeText(const QString& path, const QByteArray& bytes, QString* error)
{
    // A short write counts as failure, so a full disk cannot leave a truncated file reported as
    // written.
    return writeFile(path, error, [&](QIODevice* out) { return out->write(bytes) == bytes.size(); });
}

// The rendered page with a character set named, so that browsers read the Turkish letters.
QByteArray htmlPage(const QString& body)
{
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString html = body;
    const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
    // Three cases: a fragment with no <html> is wrapped in a whole page, and a page that already
    // names a charset is left alone. Otherwise the meta tag goes right after <head ...>, or, with
    // no head, a head holding it is put after <html ...>.
    if (!html.contains(QStringLiteral("<html"), Qt::CaseInsensitive))
        html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>%1</head>\n<body>\n%2\n</body>\n</html>\n").arg(meta, html);
    else if (!html.contains(QStringLiteral("charset"), Qt::CaseInsensitive)) {
        const auto m = head.match(html);
        if (m.hasMatch())
            html.insert(m.capturedEnd(), meta);
        else
            html.replace(QRegularExpression(QStringLiteral("(<html\\b[^>]*>)"), QRegularExpression::CaseInsensitiveOption),
                         QStringLiteral("\\1<head>") + meta + QStringLiteral("</head>"));
    }
    return html.toUtf8();
}

QString csvField(const QString& s)
{
    // Fields are separated by ';'. Only a field holding ';', '"' or a newline is quoted, with its
    // quotes doubled: a"b;c becomes "a""b;c".
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool needBand(const ReportBandTable& band, QString* error)
{
    // Row formats write nothing but the band's columns, so a report with no band columns is
    // refused with a message.
    if (band.columnCount() > 0)
        return true;
    *error = QStringLiteral("Bu raporda satır bandı yok; CSV, Excel, XML ve OpenDocument hesap tablosu çıktısı bandın "
                            "satırlarından yapılır.");
    return false;
}

// Cuts every page first (the page count is printed on each); false with *error empty when the
// user cancelled.
bool cutPages(const ReportPages& pages, QString* error, const ProgressFn& progress)
{
    // A false from paginate is taken as a cancel: the error is emptied so the caller does not show
    // a message.
    if (pages.paginate(progress))
        return true;
    error->clear();
    return false;
}

bool writePdf(const ReportPages& pages, const QString& path, QString* error, const ProgressFn& progress)
{
    if (!cutPages(pages, error, progress))
        return false;
    bool cancelled = false;
    const bool ok = writeFile(path, error, [&](QIODevice* out) {
        QPdfWriter writer(out);
        const QPageLayout& l = pages.pageLayout();
        // The writer gets the report's paper size and orientation but no margins, so the painter
        // covers the whole paper.
        writer.setPageLayout(QPageLayout(l.pageSize(), l.orientation(), QMarginsF(0, 0, 0, 0)));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Banket"));
        QPainter p;
        if (!p.begin(&writer))
            return false;
        const int count = pages.pageCount();
        for (int i = 0; i < count && !cancelled; ++i) {
            if (i > 0)
                writer.newPage();
            pages.paintPage(&p, i, writer.resolution(), writer.resolution());
            // Progress is asked after each page. A false ends the loop, the fill then returns
            // false, and QSaveFile drops the partial PDF.
            cancelled = progress && !progress(i + 1, count);
        }
        // p.end() finishes the PDF, and output of zero bytes also counts as failure.
        return p.end() && !cancelled && out->size() > 0;
    });
    // writeFile has filled in an error text by now; emptying it marks the result as a cancel.
    if (cancelled)
        error->clear();
    return ok;
}

QImage pageImage(const ReportPages& pages, int index, int dpi)
{
    // The image has the page's pixel size at dpi and carries dpi as dots per meter, so a saved
    // file records its resolution: 300 dpi becomes 11811.
    QImage img(pages.pixelSize(dpi), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds uninitialized pixels, so it is filled white before the page is painted.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    pages.paintPage(&p, index, dpi, dpi);
    return img;
}

using SaveImage = std::function<bool(const QImage&, QIODevice*)>;

// A picture of each page, one file a page. Each is written beside its place and all take their
// places once the last is written: a stopped or failed export keeps the files there were.
bool writeImages(const ReportPages& pages, const QString& path, int dpi, const SaveImage& save, QString* error,
                 QStringList* written, const ProgressFn& progress)
{
    if (!cutPages(pages, error, progress))
        return false;
    const int count = pages.pageCount();
    QStringList sides;
    // undo removes every side file recorded so far and returns false, so each failure path can
    // return its result directly.
    auto undo = [&] {
        for (const QString& f : std::as_const(sides))
            QFile::remove(f);
        return false;
    };
    for (int i = 0; i < count; ++i) {
        const QString file = ReportPageImagePath(path, i + 1);
        // Each target is checked before its page is drawn, so a file that may not be replaced
        // stops the export before any rename.
        if (!MayReplaceFile(file, error))
            return undo();
        const QImage img = pageImage(pages, i, dpi);
        QFile out(SideFileName(file));
        // The side name is recorded before the open, so undo also removes a side file whose open
        // or write failed.
        sides << out.fileName();
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !save(img, &out) || !out.flush()) {
            *error = FileWriteErrorText(file, out);
            out.close();
            return undo();
        }
        out.close();
        if (progress && !progress(i + 1, count)) {
            error->clear();
            return undo();
        }
    }
    // Renaming starts only after every page is written whole: each page removes its old file, then
    // moves its side file into place, and written lists the pages moved so far.
    for (int i = 0; i < count; ++i) {
        const QString file = ReportPageImagePath(path, i + 1);
        if ((QFile::exists(file) && !QFile::remove(file)) || !QFile::rename(sides[i], file)) {
            *error = FileWriteErrorText(file);
            return undo();
        }
        *written << file;
    }
    return true;
}

SaveImage qtImageWriter(const char* kind)
{
    // kind is kept as a pointer, and every caller passes a string literal, so it outlives each
    // writer.
    return [kind](const QImage& img, QIODevice* out) {
        QImageWriter writer(out, kind);
        // Each writer's own setting. Qt makes a PNG's quality its deflate level (90 is none at
        // all): 80 is level 1, quicker than writing a page unpacked and a fifteenth of its size.
        if (qstrcmp(kind, "JPEG") == 0)
            writer.setQuality(90);
        else if (qstrcmp(kind, "PNG") == 0)
            writer.setQuality(80);
        else if (qstrcmp(kind, "TIFF") == 0)
            writer.setCompression(1);  // LZW
        return writer.write(img);
    };
}

// Every page in one TIFF file.
bool writeTiffPages(const ReportPages& pages, const QString& path, int dpi, QString* error, const ProgressFn& progress)
{
    if (!cutPages(pages, error, progress))
        return false;
    TiffPages tiff(path);
    if (!tiff.open()) {
        *error = tiff.errorText();
        return false;
    }
    const int count = pages.pageCount();
    for (int i = 0; i < count; ++i) {
        if (!tiff.add(pageImage(pages, i, dpi), i + 1, count)) {
            *error = tiff.errorText();
            return false;
        }
        if (progress && !progress(i + 1, count)) {
            error->clear();
            return false;  // the writer takes its file away
        }
    }
    if (!tiff.finish()) {
        *error = tiff.errorText();
        return false;
    }
    return true;
}

// The lines of a document's plain text.
QStringList textLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // Trailing empty lines, such as the one after a final '\n', are dropped; empty lines in
    // between stay.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The text of a page as it is printed: its header, body and footer.
QStringList pageLines(const ReportPages& pages, const RenderedReport& report, int index, int count)
{
    // Header and footer HTML are filled with this page's number and the page count and reduced to
    // plain lines; an empty template adds no lines.
    const auto furniture = [&](const QString& html) {
        if (html.isEmpty())
            return QStringList();
        ReportDocument doc;  // reads what it names from the templates' folder alone
        doc.setHtml(FillPageNumbers(html, index + 1, count));
        return textLines(DocumentPlainText(doc));
    };
    return furniture(report.headerHtml) + textLines(pages.pageText(index)) + furniture(report.footerHtml);
}

// Pages written one after another into one file, each page's bytes made when it is written.
bool writePagedText(const ReportPages& pages, const QString& path, QString* error, const ProgressFn& progress,
                    const QByteArray& start, const std::function<QByteArray(int index, int count)>& page,
                    const QByteArray& end)
{
    if (!cutPages(pages, error, progress))
        return false;
    bool cancelled = false;
    const bool ok = writeFile(path, error, [&](QIODevice* out) {
        // start, each page and end must each be written whole. Page bytes are made only when their
        // page comes up, so only one page's bytes are held at a time.
        if (out->write(start) != start.size())
            return false;
        const int count = pages.pageCount();
        for (int i = 0; i < count; ++i) {
            const QByteArray bytes = page(i, count);
            if (out->write(bytes) != bytes.size())
                return false;
            // cancelled is set before returning false, so the caller can clear the error writeFile
            // filled in.
            if (progress && !progress(i + 1, count)) {
                cancelled = true;
                return false;
            }
        }
        return out->write(end) == end.size();
    });
    if (cancelled)
        error->clear();
    return ok;
}

bool writeRtf(const ReportPages& pages, const RenderedReport& report, const QString& path, QString* error,
              const ProgressFn& progress)
{
    RtfPages rtf(pages.pageLayout(), report.page.fontFamily, report.page.fontPointSize);
    // i == 0 tells rtf.page which page is the first.
    return writePagedText(pages, path, error, progress, rtf.start(),
                          [&](int i, int count) { return rtf.page(pageLines(pages, report, i, count), i == 0); }, rtf.end());
}

bool writeDotMatrix(const ReportPages& pages, const RenderedReport& report, const QString& path, QString* error,
                    const ProgressFn& progress, const ReportExportOptions& options)
{
    PrinterEncoder encoder(options.codePage);
    // An unknown code page stops the export before any file is opened.
    if (!encoder.isValid()) {
        *error = QStringLiteral("Bu bilgisayar \"%1\" kod sayfasını tanımıyor. Önizlemenin \"Araçlar\" menüsündeki "
                                "dışa aktarma ayarlarından başka bir kod sayfası seçiniz.")
                     .arg(options.codePage);
        return false;
    }
    // The page lines are laid out to options.dotMatrixColumns columns before they are encoded to
    // the code page.
    PageColumns columns(options.dotMatrixColumns);
    // Each page's lines end in CR LF and the page in a form feed, which moves the paper to the
    // next form.
    return writePagedText(pages, path, error, progress, QByteArray(),
                          [&](int i, int count) {
                              const QStringList lines = columns.layOut(pageLines(pages, report, i, count));
                              // Lines A and B make a page of A CR LF B CR LF FF.
                              return encoder.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\f"));
                          },
                          QByteArray());
}

} // namespace

const QList<ReportFormatInfo>& ReportFormats()
{
    // Each entry holds the format, its id (the value the quick export stores in the workstation
    // file), a name to show, the file suffix and the file dialog filter.
    static const QList<ReportFormatInfo> list{
        {ReportFormat::Pdf, QStringLiteral("pdf"), QStringLiteral("PDF Dosyası"), QStringLiteral("pdf"),
         QStringLiteral("PDF Dosyası (*.pdf)")},
        {ReportFormat::Html, QStringLiteral("html"), QStringLiteral("HTML Sayfası"), QStringLiteral("html"),
         QStringLiteral("HTML Sayfası (*.html *.htm)")},
        {ReportFormat::Xlsx, QStringLiteral("xlsx"), QStringLiteral("Excel Dosyası"), QStringLiteral("xlsx"),
         QStringLiteral("Excel Dosyası (*.xlsx)")},
        {ReportFormat::Xml, QStringLiteral("xml"), QStringLiteral("XML Tablosu (Excel 2003)"), QStringLiteral("xml"),
         QStringLiteral("XML Tablosu (*.xml)")},
        {ReportFormat::Jpeg, QStringLiteral("jpeg"), QStringLiteral("JPEG Resim"), QStringLiteral("jpg"),
         QStringLiteral("JPEG Resim (*.jpg *.jpeg)")},
        {ReportFormat::Png, QStringLiteral("png"), QStringLiteral("PNG Resim"), QStringLiteral("png"),
         QStringLiteral("PNG Resim (*.png)")},
        {ReportFormat::Tiff, QStringLiteral("tiff"), QStringLiteral("TIFF Resim"), QStringLiteral("tif"),
         QStringLiteral("TIFF Resim (*.tif *.tiff)")},
        {ReportFormat::Gif, QStringLiteral("gif"), QStringLiteral("GIF Resim"), QStringLiteral("gif"),
         QStringLiteral("GIF Resim (*.gif)")},
        {ReportFormat::Bmp, QStringLiteral("bmp"), QStringLiteral("BMP Resim"), QStringLiteral("bmp"),
         QStringLiteral("BMP Resim (*.bmp)")},
        {ReportFormat::Text, QStringLiteral("txt"), QStringLiteral("Düz Metin"), QStringLiteral("txt"),
         QStringLiteral("Metin Dosyası (*.txt)")},
        {ReportFormat::Csv, QStringLiteral("csv"), QStringLiteral("CSV Dosyası"), QStringLiteral("csv"),
         QStringLiteral("CSV Dosyası (*.csv)")},
        {ReportFormat::Ods, QStringLiteral("ods"), QStringLiteral("OpenDocument Hesap Tablosu"), QStringLiteral("ods"),
         QStringLiteral("OpenDocument Hesap Tablosu (*.ods)")},
        {ReportFormat::Odt, QStringLiteral("odt"), QStringLiteral("OpenDocument Metin"), QStringLiteral("odt"),
         QStringLiteral("OpenDocument Metin (*.odt)")},
        {ReportFormat::Rtf, QStringLiteral("rtf"), QStringLiteral("RTF Belgesi"), QStringLiteral("rtf"),
         QStringLiteral("RTF Belgesi (*.rtf)")},
        {ReportFormat::DotMatrix, QStringLiteral("dotmatrix"), QStringLiteral("Nokta Vuruşlu Yazıcı Metni"),
         QStringLiteral("prn"), QStringLiteral("Nokta Vuruşlu Yazıcı Metni (*.prn *.txt)")},
    };
    return list;
}

bool ExportsRows(ReportFormat format)
{
    return format == ReportFormat::Xlsx || format == ReportFormat::Xml || format == ReportFormat::Ods;
}

const ReportFormatInfo& ReportFormatOf(ReportFormat format)
{
    for (const ReportFormatInfo& f : ReportFormats())
        if (f.format == format)
            return f;
    // An unknown value falls back to the first entry, PDF, so a valid reference always comes back.
    return ReportFormats().first();
}

QString ReportPageImagePath(const QString& path, int page)
{
    // Page 1 keeps the path itself, and later pages put _N before the suffix: report.png page 3
    // gives report_3.png, and a path with no suffix gives report_3.
    if (page <= 1)
        return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QStringLiteral("_%1").arg(page) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool ExportReport(const ReportPages& pages, const RenderedReport& report, ReportFormat format, const QString& path,
                  QString* error, QStringList* written, const ProgressFn& progress, const ReportExportOptions& options)
{
    QString localError;
    QStringList localWritten;
    // A null error or written is pointed at a local, so the writers can write through both without
    // checking.
    if (!error)
        error = &localError;
    if (!written)
        written = &localWritten;
    // written is emptied first. writeImages fills it itself and returns at once; the other formats
    // get the path added at the end when they succeed.
    written->clear();
    bool ok = false;
    switch (format) {
    case ReportFormat::Pdf:
        ok = writePdf(pages, path, error, progress);
        break;
    case ReportFormat::Html:
        ok = writeText(path, htmlPage(report.bodyHtml()), error);
        break;
    case ReportFormat::Odt: {
        // The OpenDocument writer closes the device it writes to, before a side file could take its place.
        QBuffer odt;
        odt.open(QIODevice::WriteOnly);
        ok = QTextDocumentWriter(&odt, "odf").write(pages.body()) && writeText(path, odt.data(), error);
        // QTextDocumentWriter gives no error text, so a failure there gets a general write error
        // for the path.
        if (!ok && error->isEmpty())
            *error = FileWriteErrorText(path);
        break;
    }
    case ReportFormat::Text:
        ok = writeText(path, DocumentPlainText(*pages.body()).toUtf8(), error);
        break;
    case ReportFormat::Csv: {
        const ReportBandTable band = report.band();
        if (!needBand(band, error))
            return false;
        QStringList lines;
        QStringList head;
        for (const QString& c : band.captions)
            head << csvField(c);
        lines << head.join(QLatin1Char(';'));
        for (const QStringList& row : band.texts) {
            QStringList cells;
            for (const QString& c : row)
                cells << csvField(c);
            lines << cells.join(QLatin1Char(';'));
        }
        // The byte order mark lets spreadsheet programs read the file as UTF-8.
        ok = writeText(path, QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", error);
        break;
    }
    case ReportFormat::Xlsx:
    case ReportFormat::Xml:
    case ReportFormat::Ods: {
        const ReportBandTable band = report.band();
        if (!needBand(band, error))
            return false;
        const QString sheet = QStringLiteral("Rapor");
        // All three writers take the band, the sheet name and the progress callback, and fill in
        // their own error text.
        ok = format == ReportFormat::Xlsx  ? WriteXlsx(path, band, error, sheet, progress)
             : format == ReportFormat::Xml ? WriteSpreadsheetXml(path, band, error, sheet, progress)
                                           : WriteOds(path, band, error, sheet, progress);
        break;
    }
    case ReportFormat::Rtf:
        ok = writeRtf(pages, report, path, error, progress);
        break;
    case ReportFormat::DotMatrix:
        ok = writeDotMatrix(pages, report, path, error, progress, options);
        break;
    case ReportFormat::Tiff:
        // With tiffOneFile every page goes into one TIFF. Otherwise each page is its own TIFF
        // through Qt's image writer, which needs the TIFF image plugin.
        if (options.tiffOneFile) {
            ok = writeTiffPages(pages, path, options.imageDpi, error, progress);
            break;
        }
        if (!QImageWriter::supportedImageFormats().contains("tiff")) {
            *error = QStringLiteral("Bu bilgisayarda TIFF resim yazıcısı kurulu değil (Qt resim biçimleri eklentisi); "
                                    "sayfaları tek TIFF dosyasına yazmayı seçin veya başka bir resim biçimi kullanın.");
            return false;
        }
        return writeImages(pages, path, options.imageDpi, qtImageWriter("TIFF"), error, written, progress);
    case ReportFormat::Png:
        return writeImages(pages, path, options.imageDpi, qtImageWriter("PNG"), error, written, progress);
    case ReportFormat::Jpeg:
        return writeImages(pages, path, options.imageDpi, qtImageWriter("JPEG"), error, written, progress);
    case ReportFormat::Bmp:
        return writeImages(pages, path, options.imageDpi, qtImageWriter("BMP"), error, written, progress);
    case ReportFormat::Gif:
        // GIF goes through the program's own WriteGif rather than a Qt image writer.
        return writeImages(pages, path, options.imageDpi, WriteGif, error, written, progress);
    }
    // Only single-file formats get here, and a success lists the one path.
    if (ok)
        *written << path;
    return ok;
}
