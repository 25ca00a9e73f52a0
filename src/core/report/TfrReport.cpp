/*
 * Holds one report's template text and its parsed form, the datasets that fill it, and the
 * rendered result with its pages. Loading or editing the template and changing the datasets call
 * invalidate, so the next prepare, export, paginate or save renders again from scratch. Export,
 * pagination and saving prepare on demand and pass a progress callback only when a window was
 * opened. loadPrepared swaps the template for a saved report; from then on prepare only reports
 * whether pages exist. Catalog fields are read lazily from the catalog database and cached until
 * that database changes.
 */
#include "TfrReport.h"
#include "CompiledMarkup.h"
#include "ReportCatalog.h"
#include "ReportPages.h"
#include "ReportResources.h"
#include "SavedReport.h"
#include "TfrDesigner.h"
#include "TfrPreview.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/FileWriteError.h"
#include "core/db/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextDocument>

TfrReport::TfrReport(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("frReport1")); }

TfrReport::~TfrReport() = default;

QString TfrReport::templatePath(const QString& id)
{
    // An ID is a number; a separator in it must not lead out of the folder.
    QString name = id.trimmed();
    // Slashes of both kinds become underscores, so an ID such as "../5" names the file ".._5.fr3"
    // inside the rapor folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return AppPaths::exeFile(QStringLiteral("rapor/") + name + QStringLiteral(".fr3"));
}

void TfrReport::invalidate()
{
    // Dropping the pages, the rendered result and the prepared file together makes every later
    // user prepare again.
    m_pages.reset();
    m_rendered = RenderedReport();
    m_preparedFile.clear();
}

bool TfrReport::loadFromFile(const QString& path)
{
    m_fileName = path;
    m_error.clear();
    invalidate();
    // A missing file counts as success with an empty source, and m_exists decides whether
    // showPreview calls the template empty or not there yet.
    m_exists = QFileInfo::exists(path);
    if (!m_exists) {
        m_source.clear();
        m_template = ReportTemplate();
        m_parseError.clear();
        return true;
    }
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (!opened || f.size() > MaxTemplateBytes) {
        m_source.clear();
        m_template = ReportTemplate();
        // With MaxTemplateBytes at 2 * 1024 * 1024, the message names 2 MB.
        m_parseError = QStringLiteral("Rapor şablonu okunamadı: %1 (%2)")
                           .arg(path, opened ? QStringLiteral("dosya %1 MB'tan büyük").arg(MaxTemplateBytes / (1024 * 1024))
                                             : f.errorString());
        m_error = m_parseError;
        return false;
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are refused rather than silently repaired.
    if (utf8.hasError()) {
        // Kept as read, so that the designer can still show it.
        m_source = QString::fromLatin1(bytes);
        m_template = ReportTemplate();
        m_parseError = QStringLiteral("Rapor şablonu bozuk: dosya UTF-8 metin değil (%1).").arg(path);
        m_error = m_parseError;
        return false;
    }
    // A leading byte-order mark is removed so that the parser does not see U+FEFF as text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return setSource(text);
}

bool TfrReport::setSource(const QString& source)
{
    invalidate();
    m_source = source;
    m_parseError.clear();
    // The parse error is kept after a failure, and prepare refuses to render for as long as it
    // stays set.
    if (!ParseReportTemplate(source, &m_template, &m_parseError)) {
        m_error = m_parseError;
        return false;
    }
    m_error.clear();
    return true;
}

bool TfrReport::saveToFile(const QString& path)
{
    // An empty path means the file the template was loaded from.
    const QString target = path.isEmpty() ? m_fileName : path;
    if (target.isEmpty()) {
        m_error = QStringLiteral("Şablonun kaydedileceği dosya belli değil.");
        return false;
    }
    // The templates' folder is made when missing; one that cannot be made is told by the write.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QByteArray bytes = m_source.toUtf8();
    QSaveFile f(target);
    // With QSaveFile, the target is replaced only when every byte was written and commit
    // succeeded; otherwise the old file stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        m_error = QStringLiteral("Şablon kaydedilemedi: ") + FileWriteErrorText(target, f);
        return false;
    }
    // The file just written becomes the report's file, so a later saveToFile() with no path writes
    // there.
    m_fileName = target;
    m_exists = true;
    return true;
}

void TfrReport::setDatasets(const ReportSources& sources)
{
    m_sources = sources;
    invalidate();
}

void TfrReport::addDataset(const QString& name, const ReportSource& source)
{
    m_sources.insert(name, source);
    invalidate();
}

void TfrReport::setCatalogDatabase(const QSqlDatabase& db)
{
    m_catalogDb = db;
    m_catalogDbSet = true;
    // A new database makes the next catalogFields call read again.
    m_catalogRead = false;
}

QSqlDatabase TfrReport::catalogDatabase() const
{
    if (m_catalogDbSet)
        return m_catalogDb;
    return DMSTOK ? DMSTOK->Conn().db() : QSqlDatabase();
}

QMap<QString, QStringList> TfrReport::catalogFields() const
{
    // The fields are read once and kept; setCatalogDatabase is the only thing that clears
    // m_catalogRead.
    if (!m_catalogRead) {
        m_catalogFields = KnownReportDatasetFields(catalogDatabase());
        m_catalogRead = true;
    }
    return m_catalogFields;
}

QMap<QString, QStringList> TfrReport::availableFields() const
{
    QMap<QString, QStringList> r = catalogFields();
    for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it) {
        const QStringList present = it.value().fieldNames();
        // Fields a dataset actually has override the catalog. A set dataset with no fields adds an
        // empty list only when the catalog does not know it: a catalog "Musteri" list survives a
        // closed "Musteri" source, while an unknown "Ek" with no fields is added empty.
        if (!present.isEmpty() || !r.contains(it.key()))
            r.insert(it.key(), present);
    }
    return r;
}

bool TfrReport::renderText(const QString& source, RenderedReport* out, QString* error, int maxBandRows) const
{
    ReportTemplate tpl;
    // The text is parsed into a local template, so the report's own template and parse error stay
    // untouched.
    if (!ParseReportTemplate(source, &tpl, error))
        return false;
    ReportRenderInput in;
    in.sources = m_sources;
    // Unlike prepare, a preview render hands over the whole cached catalog.
    in.declaredFields = catalogFields();
    in.maxBandRows = maxBandRows;
    *out = RenderReport(tpl, in);
    return true;
}

bool TfrReport::prepare()
{
    // A report opened from a file has no template to fill again.
    if (!m_preparedFile.isEmpty())
        return m_pages != nullptr;
    invalidate();
    // The error of the last load or setSource blocks rendering.
    if (!m_parseError.isEmpty()) {
        m_error = m_parseError;
        return false;
    }
    m_error.clear();
    ReportRenderInput in;
    in.sources = m_sources;
    // The catalog is asked only for the fields of the datasets the template names that have none
    // at hand (closed queries, lists that are not open).
    QStringList unread;
    for (const QString& name : ReportTemplateDatasets(m_template)) {
        bool present = false;
        for (auto it = m_sources.cbegin(); it != m_sources.cend() && !present; ++it)
            present = it.key().compare(name, Qt::CaseInsensitive) == 0 && !it.value().fieldNames().isEmpty();
        if (!present)
            unread << name;
    }
    // When every named dataset has fields at hand, the catalog is not queried at all.
    in.declaredFields = unread.isEmpty() ? QMap<QString, QStringList>() : KnownReportDatasetFields(catalogDatabase(), unread);
    m_rendered = RenderReport(m_template, in);
    m_pages = std::make_unique<ReportPages>(m_rendered);
    return true;
}

QStringList TfrReport::problems() const
{
    QStringList all = m_rendered.problemsSoFar();
    if (m_pages)
        all += m_pages->pictures().problems();
    return all;
}

QTextDocument* TfrReport::document() const { return m_pages ? m_pages->body() : nullptr; }

int TfrReport::pageCount() const { return m_pages ? m_pages->pageCount() : 0; }

bool TfrReport::isLong() const
{
    // A rendered result without a body is never long.
    return m_rendered.body && m_rendered.body->rows > kProgressThreshold;
}

bool TfrReport::exportTo(ReportFormat format, const QString& path, QStringList* written)
{
    if (!m_pages && !prepare())
        return false;
    std::unique_ptr<WorkProgress> progress;
    // Going through every page is long work for a report of few rows too (a long text, a large
    // table): those exports always have the window, which shows only once the work takes long.
    const bool byPages = !ExportsRows(format) && format != ReportFormat::Csv && format != ReportFormat::Html
                         && format != ReportFormat::Odt && format != ReportFormat::Text;
    if (byPages || (isLong() && format != ReportFormat::Csv))
        progress = Prompter::instance().progress(ExportsRows(format) ? QStringLiteral("satır") : QStringLiteral("sayfa"));
    QString error;
    if (!ExportReport(*m_pages, m_rendered, format, path, &error, written, progress ? progress->fn() : ProgressFn(),
                      exportOptions())) {
        m_error = error;
        return false;
    }
    return true;
}

ReportExportOptions TfrReport::exportOptions() const
{
    // The workstation's settings are loaded once, on first use, unless setExportOptions has
    // already set them.
    if (!m_exportOptions)
        m_exportOptions = LoadReportExportOptions();
    return *m_exportOptions;
}

bool TfrReport::paginate()
{
    if (!m_pages && !prepare())
        return false;
    std::unique_ptr<WorkProgress> progress;
    if (isLong())
        progress = Prompter::instance().progress(QStringLiteral("sayfa"));
    // With the error cleared, a false result and an empty errorText mean pagination was cancelled.
    m_error.clear();
    return m_pages->paginate(progress ? progress->fn() : ProgressFn());
}

bool TfrReport::savePrepared(const QString& path)
{
    if (!m_pages && !prepare())
        return false;
    std::unique_ptr<WorkProgress> progress;
    if (isLong())
        progress = Prompter::instance().progress(QStringLiteral("sayfa"));
    return SaveReportFile(*m_pages, m_rendered, m_title, path, &m_error, progress ? progress->fn() : ProgressFn());
}

bool TfrReport::loadPrepared(const QString& path)
{
    // Opening a saved report always gets a progress window, whatever its length.
    auto progress = Prompter::instance().progress(QStringLiteral("sayfa"));
    QString error;
    std::shared_ptr<SavedReport> saved = SavedReport::open(path, &error, progress->fn());
    // The error is stored before the check, so a refused file leaves its reason in errorText.
    m_error = error;
    if (!saved)
        return false;
    // The template state is replaced only after the file opened, so a failure leaves the report as
    // it was.
    invalidate();
    m_fileName.clear();
    m_exists = false;
    m_source.clear();
    m_template = ReportTemplate();
    m_parseError.clear();
    m_title = saved->title();
    m_rendered = saved->rendered();
    m_pages = std::make_unique<ReportPages>(m_rendered, saved);
    m_preparedFile = path;
    return true;
}

bool TfrReport::showPreview(QWidget* parent)
{
    // An empty text with no parse error means a missing or blank template; a damaged one has a
    // parse error and goes on to prepare, which reports it.
    if (m_parseError.isEmpty() && m_source.trimmed().isEmpty()) {
        const QString name = m_fileName.isEmpty() ? QStringLiteral("Bu rapor") : QFileInfo(m_fileName).fileName();
        const QString text = m_exists ? QStringLiteral("\"%1\" rapor şablonu boş.").arg(name)
                                      : QStringLiteral("\"%1\" rapor şablonu henüz yok.").arg(name);
        if (!m_designAllowed)
            Prompter::instance().warning(text);
        else if (Prompter::instance().yesNo(text + QStringLiteral("\nŞablonu şimdi tasarlamak ister misiniz?"),
                                            QStringLiteral("Rapor Şablonu"), Prompter::Icon::Question))
            design(parent);
        // The result is false even when the designer was opened, because no preview was shown.
        return false;
    }
    if (!m_pages && !prepare()) {
        Prompter::instance().warning(m_error);
        return false;
    }
    // Page 1 is shown as soon as it is laid out; the preview counts the others while it is open.
    m_pages->countThrough(0);
    TfrPreview preview(this, parent);
    Prompter::instance().runModal(&preview);
    return true;
}

bool TfrReport::design(QWidget* parent)
{
    TfrDesigner designer(this, parent);
    Prompter::instance().runModal(&designer);
    if (!designer.saved())
        return false;
    // Reading the saved file again invalidates the prepared pages, so callers must prepare before
    // showing pages again.
    loadFromFile(m_fileName);
    return true;
}
