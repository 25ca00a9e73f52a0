/*
 * Loads the images and style sheets a report's HTML names, taking them only from files under the
 * program's report folder or from data: addresses, and gives a reason for everything refused.
 * resolve keeps a name inside that folder, readCapped reads at most MaxResourceBytes, and
 * PictureBudget::picture decodes images while adding their decoded bytes to a per-budget total
 * that may not pass its cap. Each budget remembers the names it kept or refused, so a name is
 * judged once. A process-wide cache behind a mutex shares decoded folder images between budgets.
 * ReportResourceProblems scans HTML for the places rich text loads from, and ReportDocument sends
 * QTextDocument's loading through the same budget.
 */
#include "ReportResources.h"
#include "ReportTemplate.h"
#include "core/db/AppPaths.h"
#include <QBuffer>
#include <QCryptographicHash>
#include <QCache>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Added to the reasons for names that point outside the folder or are no file name at all.
const QString kOutside = QStringLiteral("yalnız programın rapor klasöründeki dosyalar kullanılabilir");

// The file a name stands for, or an empty string and *why for a name that is no file of rapor/.
QString resolve(const QUrl& name, QString* why)
{
    // Only file: and scheme-less names give a path; any other scheme leaves it empty and is
    // refused below.
    QString path;
    const QString scheme = name.scheme().toLower();
    if (scheme == QLatin1String("file"))
        path = name.toLocalFile();
    else if (scheme.isEmpty())
        path = name.path(QUrl::FullyDecoded);
    if (path.isEmpty()) {
        *why = QStringLiteral("bir dosya adı değil (%1)").arg(kOutside);
        return {};
    }
    const QString folder = ReportResourceFolder();
    // Links and ".." are resolved before the place is judged.
    const QString real = QFileInfo(QDir(folder).filePath(path)).canonicalFilePath();
    if (real.isEmpty()) {
        *why = QStringLiteral("dosya bulunamadı");
        return {};
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The trailing '/' keeps a sibling folder whose name merely begins with the folder's name from
    // passing. The root is empty when the folder itself does not exist.
    if (root.isEmpty() || !real.startsWith(root + QLatin1Char('/'))) {
        *why = QStringLiteral("rapor klasörünün dışında (%1)").arg(kOutside);
        return {};
    }
    const QFileInfo info(real);
    if (!info.isFile()) {
        *why = QStringLiteral("düz bir dosya değil");
        return {};
    }
    // A first size test before reading; readCapped tests the size again on the opened file.
    if (info.size() > MaxResourceBytes) {
        *why = QStringLiteral("dosya %1 MB'tan büyük").arg(MaxResourceBytes / (1024 * 1024));
        return {};
    }
    return real;
}

// Reads a regular file of at most MaxResourceBytes. Opened without waiting and checked again once
// open, so that a pipe or device put in the file's place meanwhile is never read.
bool readCapped(const QString& path, QByteArray* bytes)
{
#ifdef Q_OS_UNIX
    // O_NOFOLLOW refuses a symbolic link in the last place of the path, and O_NONBLOCK keeps the
    // open of a FIFO from waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxResourceBytes) {
        ::close(fd);
        return false;
    }
    QFile f;
    // With AutoCloseHandle the QFile owns the descriptor once opened; only a failed open leaves
    // closing it to this code.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
#endif
    *bytes = f.read(MaxResourceBytes + 1);
    // One byte past the cap is read, so a file that grew after fstat is caught: a read of
    // MaxResourceBytes + 1 bytes fails.
    return bytes->size() <= MaxResourceBytes;
}

QString tooManyPixels() { return QStringLiteral("resim çok büyük (en çok %1 milyon nokta)").arg(MaxResourcePixels / 1000000); }

// An invalid size (a header that tells nothing) passes here and is left to the decoder. The
// product is taken in 64 bits, since 50000 × 50000 already exceeds int.
bool hasTooManyPixels(const QSize& size) { return size.isValid() && qint64(size.width()) * size.height() > MaxResourcePixels; }

// An image within MaxResourcePixels, or a null image and *why.
QImage decode(const QByteArray& bytes, QString* why)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A picture of 16 bits a colour decodes to 8 bytes a pixel; it is kept at 4, as any other.
    reader.setAllocationLimit(int(MaxResourcePixels * 8 / (1024 * 1024)) + 1);
    if (hasTooManyPixels(reader.size())) {
        *why = tooManyPixels();
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        *why = QStringLiteral("resim olarak okunamadı");
    else if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// The bytes of a data: address ("data:image/png;base64,...").
QByteArray dataBytes(const QUrl& name)
{
    // mid(5) drops "data:". The encoded form is split at the first comma; the payload is
    // percent-decoded, then base64-decoded when the media part ends in ";base64". With no comma
    // the bytes are empty and fail to decode later.
    const QString spec = name.toString(QUrl::FullyEncoded).mid(5);
    const qsizetype comma = spec.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QByteArray payload = QByteArray::fromPercentEncoding(spec.mid(comma + 1).toLatin1());
    return spec.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive) ? QByteArray::fromBase64(payload)
                                                                                       : payload;
}

bool isData(const QUrl& name) { return name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0; }

// What a file of rapor/ is kept by: its path, size and time.
QString fileKey(const QString& path)
{
    const QFileInfo info(path);
    // A rewritten file changes its size or time and so its key, so a stale decoded image is not
    // taken for it.
    return QStringLiteral("%1\n%2\n%3").arg(path).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Decoded images of rapor/ by fileKey, so that a logo of every print is read once.
QCache<QString, QImage>& recentImages()
{
    // The cost of an entry is its size in bytes, so at most 64 MB of images are held and the least
    // recently used go first; an image costing more than that is not kept.
    static QCache<QString, QImage> cache(64 * 1024 * 1024);
    return cache;
}

QMutex& recentImagesLock()
{
    static QMutex lock;
    return lock;
}

// What an image's header tells: its size, and the bytes it takes decoded (0 when it tells nothing).
struct ImageHeader {
    QSize size;
    qint64 bytes = 0;
};

ImageHeader readHeader(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    ImageHeader h;
    h.size = reader.size();
    if (h.size.isValid()) {
        const QImage::Format format = reader.imageFormat();
        // Bits per pixel are clamped to 8 to 32, an unknown format counting as 32: 1000 × 500 at
        // 24 bits gives 1,500,000 bytes.
        const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
        h.bytes = qint64(h.size.width()) * h.size.height() * std::clamp(depth, 8, 32) / 8;
    }
    return h;
}

QString problemLine(const QString& name, const QString& why)
{
    // The name is cut to 200 characters so a long data: address does not fill the problem list.
    return QStringLiteral("Şablondaki \"%1\" yüklenmedi: %2.").arg(name.left(200), why);
}

// Read only when a PictureBudget is made without a cap, so a change affects budgets made
// afterwards.
qint64 g_defaultPictureBytes = MaxPrintPictureBytes;

QString loadStyleSheet(const QUrl& name)
{
    QString why;
    const QString path = resolve(name, &why);
    QByteArray bytes;
    // A refused or unreadable sheet loads as empty text; its reason reaches the user through
    // ReportResourceProblems.
    if (path.isEmpty() || !readCapped(path, &bytes))
        return QString();
    return QString::fromUtf8(bytes);
}

} // namespace

QString ReportResourceFolder() { return AppPaths::exeFile(QStringLiteral("rapor")); }

qint64 DefaultPrintPictureBytes() { return g_defaultPictureBytes; }

void SetDefaultPrintPictureBytes(qint64 bytes) { g_defaultPictureBytes = bytes; }

PictureBudget::PictureBudget() : m_cap(DefaultPrintPictureBytes()) {}

PictureBudget::PictureBudget(qint64 cap) : m_cap(cap) {}

QImage PictureBudget::picture(const QUrl& name, QString* why)
{
    QByteArray bytes;
    QString key, path;
    // Data addresses are keyed by the SHA-1 of their bytes, so equal payloads share one entry;
    // with no path they never enter the shared cache.
    if (isData(name)) {
        bytes = dataBytes(name);
        key = QStringLiteral("data\n") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    } else {
        path = resolve(name, why);
        if (path.isEmpty())
            return {};
        key = fileKey(path);
    }
    // A name kept before is returned without being counted again; a refused one gives its reason
    // again without a second problem line.
    if (const auto kept = m_kept.constFind(key); kept != m_kept.cend())
        return kept.value();
    if (const auto refused = m_refused.constFind(key); refused != m_refused.cend()) {
        *why = refused.value();
        return {};
    }
    auto leaveOut = [&](const QString& reason) {
        *why = reason;
        m_refused.insert(key, reason);
        return QImage();
    };
    const qint64 mb = 1024 * 1024;
    // The cap shows in whole MB when it is a multiple of 1 MB, else in KB: 3,145,728 reads "3 MB",
    // 1,500,000 reads "1464 KB".
    const QString overCap = QStringLiteral("bir baskının resimleri açıldığında en çok %1 yer tutabilir, bu resim sığmadı")
                                .arg(m_cap % mb == 0 ? QStringLiteral("%1 MB").arg(m_cap / mb) : QStringLiteral("%1 KB").arg(m_cap / 1024));
    // Only going over the cap is added to m_problems; the other refusals reach the caller through
    // *why alone.
    auto overBudget = [&](qint64 more) {
        if (m_bytes + more <= m_cap)
            return false;
        m_problems << problemLine(name.toString(), overCap);
        leaveOut(overCap);
        return true;
    };
    QImage image;
    if (!path.isEmpty()) {
        // An image found in the shared cache still counts against this budget at the check after
        // decoding.
        const QMutexLocker locked(&recentImagesLock());
        if (const QImage* recent = recentImages().object(key))
            image = *recent;
    }
    if (image.isNull()) {
        if (!path.isEmpty() && !readCapped(path, &bytes))
            return leaveOut(QStringLiteral("okunamadı"));
        // Judged from its header first: a picture that does not fit is never decoded.
        const ImageHeader header = readHeader(bytes);
        if (hasTooManyPixels(header.size))
            return leaveOut(tooManyPixels());
        // header.bytes is 0 when the header tells nothing, so this check then passes and the
        // decoded size decides.
        if (overBudget(header.bytes))
            return {};
        image = decode(bytes, why);
        if (image.isNull())
            return leaveOut(*why);
        if (!path.isEmpty()) {
            const QMutexLocker locked(&recentImagesLock());
            // QCache takes an int cost, so the size is clipped to INT_MAX.
            recentImages().insert(key, new QImage(image), int(std::min<qint64>(image.sizeInBytes(), INT_MAX)));
        }
    }
    // The decoded size can differ from the header's estimate, so the budget is checked again
    // before the image is counted.
    if (overBudget(image.sizeInBytes()))
        return {};
    m_bytes += image.sizeInBytes();
    m_kept.insert(key, image);
    return image;
}

QString RefusedReportResource(const QUrl& name, bool image, PictureBudget* budget)
{
    QString why;
    if (image) {
        // Without a given budget a fresh default one judges the image; with one, an image that
        // passes is counted in it.
        PictureBudget own;
        if (!(budget ? budget : &own)->picture(name, &why).isNull())
            return {};
    } else {
        // Style sheets are judged by place and size only; a data: style sheet has no path and is
        // refused.
        resolve(name, &why);
    }
    return why;
}

QStringList ReportResourceProblems(const QString& html, PictureBudget* budget)
{
    // The places Qt's rich text loads from: src and background of a tag, href of a <link>, and
    // url(...) and @import in styles.
    static const QRegularExpression tagRe(QStringLiteral("<(\\w+)(\\s[^>]*)>"));
    static const QRegularExpression attrRe(
        QStringLiteral("\\b(src|background|href|style)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleRe(QStringLiteral("<style\\b[^>]*>(.*?)</style>"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cssRe(
        QStringLiteral("url\\(\\s*(?:\"([^\"]*)\"|'([^']*)'|([^)\\s]*))\\s*\\)|@import\\s+(?:\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);
    // The flag is true for names read as images (src, background, url(...)) and false for style
    // sheets (a <link>'s href, @import).
    QList<QPair<QString, bool>> names; // name, read as an image
    auto fromCss = [&](const QString& css) {
        for (auto it = cssRe.globalMatch(css); it.hasNext();) {
            const auto m = it.next();
            // Groups 4 and 5 belong to @import; the first non-empty group of the five is the name.
            const bool import = m.capturedStart(4) >= 0 || m.capturedStart(5) >= 0;
            QString name;
            for (int i = 1; i <= 5 && name.isEmpty(); ++i)
                name = m.captured(i);
            names << qMakePair(name, !import);
        }
    };
    for (auto t = tagRe.globalMatch(html); t.hasNext();) {
        const auto tag = t.next();
        const bool link = tag.captured(1).compare(QLatin1String("link"), Qt::CaseInsensitive) == 0;
        for (auto a = attrRe.globalMatch(tag.captured(2)); a.hasNext();) {
            const auto m = a.next();
            const QString attr = m.captured(1).toLower();
            // Only one of the three value groups matches, so joining them gives the value;
            // entities are decoded so the name matches the one the document asks for.
            const QString value = ReportHtmlToText(m.captured(2) + m.captured(3) + m.captured(4));
            if (attr == QLatin1String("style"))
                fromCss(value);
            else if (attr != QLatin1String("href"))
                names << qMakePair(value, true);
            else if (link)
                names << qMakePair(value, false);
        }
    }
    for (auto s = styleRe.globalMatch(html); s.hasNext();)
        fromCss(s.next().captured(1));

    QStringList problems;
    QSet<QString> seen;
    // One shared budget when none is given, so the pictures of this HTML count against a single
    // cap together.
    PictureBudget own;
    for (const auto& [name, image] : std::as_const(names)) {
        // Each name is judged once, with the kind it was first met as; empty names are skipped.
        if (name.trimmed().isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        const QString why = RefusedReportResource(QUrl(name), image, budget ? budget : &own);
        if (!why.isEmpty())
            problems << problemLine(name, why);
    }
    return problems;
}

// A null budget is replaced by a fresh one with the default cap.
ReportDocument::ReportDocument(std::shared_ptr<PictureBudget> budget, QObject* parent)
    : QTextDocument(parent), m_pictures(budget ? std::move(budget) : std::make_shared<PictureBudget>())
{
}

QVariant ReportDocument::loadResource(int type, const QUrl& name)
{
    // Never the base loader: it reads any file the name points to, and when an image comes back
    // empty Qt's image handling opens the name itself. A placeholder stands for what is left out.
    QVariant value;
    if (type == QTextDocument::ImageResource) {
        QString why;
        QImage image = m_pictures->picture(name, &why);
        if (image.isNull()) {
            // A 1×1 transparent image stands in for a refused picture, so no empty image is handed
            // back.
            image = QImage(1, 1, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
        }
        value = image;
    } else if (type == QTextDocument::StyleSheetResource) {
        value = loadStyleSheet(name);
    } else {
        // Every other kind of resource loads as empty bytes.
        value = QByteArray();
    }
    // Added to the document so that it is not asked for the same name again.
    addResource(type, name, value);
    return value;
}
