#pragma once
#include "ReportExport.h"
#include "ReportRenderer.h"
#include "ReportSource.h"
#include "ReportTemplate.h"
#include <QObject>
#include <QSqlDatabase>
#include <memory>
#include <optional>

class QTextDocument;
class QWidget;
class ReportPages;

// The report engine: one template, the datasets it reads, the prepared pages, preview, exports and
// the designer. A print loads "rapor/<ID>.fr3", sets the data module's datasets plus its own,
// and shows the preview; the report-definition window opens the designer on a template.
class TfrReport : public QObject {
    Q_OBJECT
public:
    explicit TfrReport(QObject* parent = nullptr);
    ~TfrReport() override;

    // "rapor/<id>.fr3" beside the executable.
    static QString templatePath(const QString& id);

    // Reads a template. A missing file is no error: the report is empty and templateExists() false.
    // False only for a file that cannot be read, is larger than MaxTemplateBytes or is damaged
    // (errorText() says why).
    bool loadFromFile(const QString& path);
    // A template is a page of markup; a file far beyond any is not read at all.
    static constexpr qint64 MaxTemplateBytes = 2 * 1024 * 1024;
    QString fileName() const { return m_fileName; }
    bool templateExists() const { return m_exists; }
    QString source() const { return m_source; }
    // Replaces the template text (the designer's edits); false with errorText() when it is damaged.
    bool setSource(const QString& source);
    // Writes the template text to path (default: fileName()), creating its folder when missing.
    bool saveToFile(const QString& path = QString());

    // What the report is called ("Rezervasyon Sözleşmesi"); it names the files it is exported to.
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }

    void setDatasets(const ReportSources& sources);
    void addDataset(const QString& name, const ReportSource& source);
    const ReportSources& datasets() const { return m_sources; }
    // Where the fields of known datasets without data are read from (default: DMSTOK's company catalog).
    void setCatalogDatabase(const QSqlDatabase& db);
    QSqlDatabase catalogDatabase() const;
    // Every dataset a template may name here, with its fields: the ones set and the known ones.
    QMap<QString, QStringList> availableFields() const;
    // Renders another template text with this report's datasets (the designer's live preview);
    // false and *error for a damaged text. maxBandRows limits each band (-1: all rows).
    bool renderText(const QString& source, RenderedReport* out, QString* error, int maxBandRows = -1) const;

    // Fills the template with the datasets' rows; false for a damaged template (errorText()).
    bool prepare();
    bool isPrepared() const { return m_pages != nullptr; }
    QString errorText() const { return m_error; }
    // Unknown datasets, fields and formats met by the last prepare (they printed empty), values cut
    // short and pictures left out for the cap of a print's pictures, as far as the pages were made.
    QStringList problems() const;
    const RenderedReport& rendered() const { return m_rendered; }
    // The prepared body and its pages; null before a successful prepare.
    QTextDocument* document() const;
    ReportPages* pages() const { return m_pages.get(); }
    int pageCount() const;

    // Exports the prepared report (prepares it first when needed); errorText() on failure. A long
    // report shows the prompter's progress window; false with errorText() empty when it was cancelled.
    bool exportTo(ReportFormat format, const QString& path, QStringList* written = nullptr);
    // The settings of the exports that have any: the workstation's, until set here.
    ReportExportOptions exportOptions() const;
    void setExportOptions(const ReportExportOptions& options) { m_exportOptions = options; }
    // Cuts the prepared report into pages, with the progress window when it is long; false when
    // cancelled (or not prepared: errorText()).
    bool paginate();
    // Whether the prepared report is long work: counting its pages shows a progress window.
    bool isLong() const;

    // Saves the prepared report (prepared first when needed) with its pages as drawn, under the
    // progress window when long; false with errorText(), or with it empty when cancelled.
    bool savePrepared(const QString& path);
    // Opens a saved report in place of this one's template: it pages, prints and exports as the
    // report did, without the catalog. False with errorText() for a file that is refused (or with
    // it empty when cancelled); the report is then as before.
    bool loadPrepared(const QString& path);
    // The file a report was opened from (loadPrepared); empty for a report of a template.
    QString preparedFile() const { return m_preparedFile; }

    // The print preview, modal through the prompter, open as soon as page 1 is laid out (it counts
    // the other pages while it is shown). A missing template offers the designer instead (only when
    // designing is allowed; else it is reported); a damaged one shows why. False when no preview was
    // shown.
    bool showPreview(QWidget* parent = nullptr);
    // Whether the preview may lead to the designer (the print's caller knows the user's right).
    void setDesignAllowed(bool allowed) { m_designAllowed = allowed; }
    bool designAllowed() const { return m_designAllowed; }
    // The designer on this template, modal through the prompter; true when it saved the template
    // (which is then loaded again).
    bool design(QWidget* parent = nullptr);

private:
    QString m_title;
    QString m_fileName;
    QString m_source;
    bool m_exists = false;
    bool m_designAllowed = true;
    ReportTemplate m_template;
    QString m_parseError;
    ReportSources m_sources;
    QSqlDatabase m_catalogDb;
    bool m_catalogDbSet = false;
    mutable QMap<QString, QStringList> m_catalogFields;
    mutable bool m_catalogRead = false;
    RenderedReport m_rendered;
    std::unique_ptr<ReportPages> m_pages;
    QString m_error;
    mutable std::optional<ReportExportOptions> m_exportOptions;
    QString m_preparedFile;

    QMap<QString, QStringList> catalogFields() const;
    void invalidate();
};
