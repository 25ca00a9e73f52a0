#pragma once
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

// What a template may load besides its own text: images and style sheets that are regular files in
// the program's rapor/ folder (links and ".." resolved first), each under a size cap, and images
// written into the template itself (data: addresses). Anything else (a device, a pipe, a folder, a
// file elsewhere on the machine, a network address) is left out: a refused image is drawn as an
// empty placeholder, so that Qt never opens the name on its own.
constexpr qint64 MaxResourceBytes = 4 * 1024 * 1024;
// An image decodes to 4 bytes a pixel: past this it would take more memory than a page is worth.
constexpr qint64 MaxResourcePixels = 4096LL * 4096;

// The folder resources are read from (rapor/ beside the executable); relative names are found there.
QString ReportResourceFolder();

// Why the resource named would be left out (a Turkish phrase), or an empty string when it loads.
// image: the name is read as an image (also checked to decode within MaxResourcePixels).
QString RefusedReportResource(const QUrl& name, bool image);

// Every resource the markup names (images, backgrounds, style sheets) that would be left out, as
// lines for the template's problems, each named once.
QStringList ReportResourceProblems(const QString& html);

// The one kind of document the report layer lays out: it loads resources through the checks above.
class ReportDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};
