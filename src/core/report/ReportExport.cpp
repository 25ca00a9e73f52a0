#include "ReportExport.h"
#include "ReportPages.h"
#include "core/ExportTable.h"
#include "core/FileWriteError.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <functional>

namespace {

constexpr int kImageDpi = 150;

// Writes a file through a side file that takes its place only once whole: a failed or stopped
// write leaves what stood there, and a write the disk refused is never taken for done.
bool writeFile(const QString& path, QString* error, const std::function<bool(QIODevice*)>& fill)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && fill(&f) && f.commit())
        return true;
    f.cancelWriting();
    *error = FileWriteErrorText(path, f);
    return false;
}

bool writeText(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeFile(path, error, [&](QIODevice* out) { return out->write(bytes) == bytes.size(); });
}

// The rendered page with a character set named, so that browsers read the Turkish letters.
QByteArray htmlPage(const QString& body)
{
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString html = body;
    const QString meta = QStringLiteral("<meta charset=\"utf-8\">");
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
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool needBand(const ReportBandTable& band, QString* error)
{
    if (band.columnCount() > 0)
        return true;
    *error = QStringLiteral("Bu raporda satır bandı yok; CSV ve Excel çıktısı bandın satırlarından yapılır.");
    return false;
}

bool writePdf(const ReportPages& pages, const QString& path, QString* error, const ProgressFn& progress)
{
    if (!pages.paginate(progress)) {
        error->clear();
        return false;
    }
    bool cancelled = false;
    const bool ok = writeFile(path, error, [&](QIODevice* out) {
        QPdfWriter writer(out);
        const QPageLayout& l = pages.pageLayout();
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
            cancelled = progress && !progress(i + 1, count);
        }
        return p.end() && !cancelled && out->size() > 0;
    });
    if (cancelled)
        error->clear();
    return ok;
}

bool writeImages(const ReportPages& pages, const QString& path, const char* kind, QString* error, QStringList* written,
                 const ProgressFn& progress)
{
    if (!pages.paginate(progress)) {
        error->clear();
        return false;
    }
    const int count = pages.pageCount();
    auto undo = [&] {
        for (const QString& f : std::as_const(*written))
            QFile::remove(f);
        written->clear();
        return false;
    };
    for (int i = 0; i < count; ++i) {
        QImage img(pages.pixelSize(kImageDpi), QImage::Format_RGB32);
        const int dpm = qRound(kImageDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            pages.paintPage(&p, i, kImageDpi, kImageDpi);
        }
        const QString file = ReportPageImagePath(path, i + 1);
        if (!writeFile(file, error, [&](QIODevice* out) { return img.save(out, kind, 90); }))
            return undo();
        *written << file;
        if (progress && !progress(i + 1, count)) {
            error->clear();
            return undo();
        }
    }
    return true;
}

} // namespace

const QList<ReportFormatInfo>& ReportFormats()
{
    static const QList<ReportFormatInfo> list{
        {ReportFormat::Pdf, QStringLiteral("pdf"), QStringLiteral("PDF Dosyası"), QStringLiteral("pdf"),
         QStringLiteral("PDF Dosyası (*.pdf)")},
        {ReportFormat::Html, QStringLiteral("html"), QStringLiteral("HTML Sayfası"), QStringLiteral("html"),
         QStringLiteral("HTML Sayfası (*.html *.htm)")},
        {ReportFormat::Odt, QStringLiteral("odt"), QStringLiteral("OpenDocument Metin"), QStringLiteral("odt"),
         QStringLiteral("OpenDocument Metin (*.odt)")},
        {ReportFormat::Text, QStringLiteral("txt"), QStringLiteral("Düz Metin"), QStringLiteral("txt"),
         QStringLiteral("Metin Dosyası (*.txt)")},
        {ReportFormat::Csv, QStringLiteral("csv"), QStringLiteral("CSV Dosyası"), QStringLiteral("csv"),
         QStringLiteral("CSV Dosyası (*.csv)")},
        {ReportFormat::Xlsx, QStringLiteral("xlsx"), QStringLiteral("Excel Dosyası"), QStringLiteral("xlsx"),
         QStringLiteral("Excel Dosyası (*.xlsx)")},
        {ReportFormat::Png, QStringLiteral("png"), QStringLiteral("PNG Resim"), QStringLiteral("png"),
         QStringLiteral("PNG Resim (*.png)")},
        {ReportFormat::Jpeg, QStringLiteral("jpeg"), QStringLiteral("JPEG Resim"), QStringLiteral("jpg"),
         QStringLiteral("JPEG Resim (*.jpg *.jpeg)")},
    };
    return list;
}

const ReportFormatInfo& ReportFormatOf(ReportFormat format)
{
    for (const ReportFormatInfo& f : ReportFormats())
        if (f.format == format)
            return f;
    return ReportFormats().first();
}

QString ReportPageImagePath(const QString& path, int page)
{
    if (page <= 1)
        return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    return base + QStringLiteral("_%1").arg(page) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

bool ExportReport(const ReportPages& pages, const RenderedReport& report, ReportFormat format, const QString& path,
                  QString* error, QStringList* written, const ProgressFn& progress)
{
    QString localError;
    QStringList localWritten;
    if (!error)
        error = &localError;
    if (!written)
        written = &localWritten;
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
    case ReportFormat::Xlsx: {
        const ReportBandTable band = report.band();
        if (!needBand(band, error))
            return false;
        ok = WriteXlsx(path, band, error, QStringLiteral("Rapor"), progress);
        break;
    }
    case ReportFormat::Png:
        return writeImages(pages, path, "PNG", error, written, progress);
    case ReportFormat::Jpeg:
        return writeImages(pages, path, "JPEG", error, written, progress);
    }
    if (ok)
        *written << path;
    return ok;
}
