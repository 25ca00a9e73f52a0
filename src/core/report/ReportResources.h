#pragma once
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <memory>

// What a template may load besides its own text: images and style sheets that are regular files in
// the program's rapor/ folder (links and ".." resolved first), each under a size cap, and images
// written into the template itself (data: addresses). Anything else (a device, a pipe, a folder, a
// file elsewhere on the machine, a network address) is left out: a refused image is drawn as an
// empty placeholder, so that Qt never opens the name on its own.
constexpr qint64 MaxResourceBytes = 4 * 1024 * 1024;
// An image decodes to 4 bytes a pixel: past this it would take more memory than a page is worth.
constexpr qint64 MaxResourcePixels = 4096LL * 4096;

// Every picture of one print decoded together: 40 pictures of 4096 x 4096 took 2.9 GB and the
// program could not go on.
constexpr qint64 MaxPrintPictureBytes = 256LL * 1024 * 1024;

// The pictures of one print (its pages, or the designer's preview): each decoded once and kept
// while the print lives, all of them within a cap of decoded bytes. A picture that would go past
// the cap is left out, without being decoded, and drawn as the placeholder; the pictures met first
// (the page header and footer, then the pages in order) are the ones kept.
class PictureBudget {
public:
    PictureBudget();                      // the cap: DefaultPrintPictureBytes()
    explicit PictureBudget(qint64 cap);
    qint64 cap() const { return m_cap; }
    // The picture a name stands for; a null image and *why (a Turkish phrase) when it is left out.
    QImage picture(const QUrl& name, QString* why);
    // The bytes of the pictures kept.
    qint64 bytesDecoded() const { return m_bytes; }
    // The pictures left out for the cap, as lines for the problems, each named once.
    const QStringList& problems() const { return m_problems; }

private:
    qint64 m_cap;
    qint64 m_bytes = 0;
    QHash<QString, QImage> m_kept;       // by file and its time, or by content
    QHash<QString, QString> m_refused;   // the same: why it is left out
    QStringList m_problems;
};

// The cap of a new print's pictures: MaxPrintPictureBytes unless set (tests lower it).
qint64 DefaultPrintPictureBytes();
void SetDefaultPrintPictureBytes(qint64 bytes);

// The folder resources are read from (rapor/ beside the executable); relative names are found there.
QString ReportResourceFolder();

// Why the resource named would be left out (a Turkish phrase), or an empty string when it loads.
// image: the name is read as an image (also checked to decode within MaxResourcePixels and within
// the budget of the print, which then keeps it; none: a budget of its own).
QString RefusedReportResource(const QUrl& name, bool image, PictureBudget* budget = nullptr);

// Every resource the markup names (images, backgrounds, style sheets) that would be left out, as
// lines for the template's problems, each named once; its pictures are counted in the budget (none:
// a budget of the markup's own).
QStringList ReportResourceProblems(const QString& html, PictureBudget* budget = nullptr);

// The one kind of document the report layer lays out: it loads resources through the checks above,
// its pictures through the budget of its print (none: a budget of its own).
class ReportDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit ReportDocument(std::shared_ptr<PictureBudget> budget = nullptr, QObject* parent = nullptr);
    PictureBudget& pictures() const { return *m_pictures; }
    // Starts a new budget (the designer's preview of a changed text).
    void setPictures(std::shared_ptr<PictureBudget> budget) { m_pictures = std::move(budget); }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::shared_ptr<PictureBudget> m_pictures;
};
