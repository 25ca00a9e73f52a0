#pragma once
#include "core/Progress.h"
#include <QFile>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <memory>

class QImage;
class QPainter;
class ReportBandTable;
class ReportPages;
struct RenderedReport;

// A prepared report kept in a file of the program's own kind (".bnr"): its pages as they were
// drawn with the text of each (what find reads), the rows of its body and of its first band and
// its page header and footer (what the exports of text and cells carry), its paper and its title. Opened again it is shown, found
// in, printed and exported as the report was, without the catalog and without its template.
//
// The file: a header (a magic and a version), records (each its kind, sizes and CRC-32, then its
// bytes deflated), an index of the records and a trailer pointing at it. A file is outside input:
// it is refused unless it is whole and within the limits below, and nothing is made of its bytes
// that they were not checked for first.
namespace SavedReportLimits {
constexpr qint64 FileBytes = 512LL * 1024 * 1024;
constexpr int Pages = 100000;
constexpr int RecordBytes = 32 * 1024 * 1024;   // one record, inflated
constexpr int Rows = 5000000;
constexpr int Columns = 1000;
constexpr int Images = 4096;
// What the check of a file may inflate altogether (a record of zeros deflates a thousandfold).
constexpr qint64 PlainBytes = 4LL * 1024 * 1024 * 1024;
constexpr qint64 Cells = 20000000; // the band's rows times its columns
} // namespace SavedReportLimits

// "bnr", and the file dialogs' filter.
QString SavedReportSuffix();
QString SavedReportFilter();

// Writes the report, its pages counted first, through a side file that takes the name only once
// whole. False with a Turkish *error when it cannot be written; false with *error empty when
// progress answered that the user cancelled (counting the pages or writing them). Pages are drawn
// into the file one at a time, never all held.
bool SaveReportFile(const ReportPages& pages, const RenderedReport& report, const QString& title, const QString& path,
                    QString* error, const ProgressFn& progress = {});

class SavedReport : public std::enable_shared_from_this<SavedReport> {
public:
    // Opens a saved report and checks every record of it (reporting each page checked). Null with a
    // Turkish *error for a file that is none, is damaged, or is larger than the limits; null with
    // *error empty when progress answered that the user cancelled.
    static std::shared_ptr<SavedReport> open(const QString& path, QString* error, const ProgressFn& progress = {});
    ~SavedReport();

    QString title() const { return m_title; }
    QPageLayout pageLayout() const { return m_layout; }
    int pageCount() const { return int(m_pages.size()); }
    // The report as it was rendered: its paper and font, its body's rows read from the file.
    RenderedReport rendered();
    // Paints a page (0-based) in layout units, the painter's origin at the paper's top-left.
    void paintPage(QPainter* painter, int index) const;
    QString pageText(int index) const;

    QString rowHtml(int row) const;
    ReportBandTable bandTable() const;

private:
    struct Entry {
        quint64 offset = 0;
        quint32 stored = 0;
    };
    SavedReport() = default;
    // Reads every record once; false for a damaged file (or, with *cancelled, a cancel).
    bool check(const ProgressFn& progress, bool* cancelled);
    bool readRecord(const Entry& e, char kind, QByteArray* plain) const;
    bool readRows(int chunk, QStringList* rows) const;
    bool readBandRows(int chunk, ReportBandTable* band) const;
    QImage picture(quint32 id) const;

    mutable QFile m_file;
    qint64 m_size = 0;
    QString m_title;
    QPageLayout m_layout;
    QString m_fontFamily;
    double m_fontPointSize = 10;
    bool m_hasBody = false;
    QString m_lead, m_tail;
    QString m_header, m_footer; // with their page number marks, for the exports of each page's text
    int m_rows = 0, m_rowsPerChunk = 1;
    QStringList m_captions;
    QList<int> m_kinds;
    int m_bandRows = 0, m_bandRowsPerChunk = 1;
    QList<Entry> m_pages, m_images, m_rowChunks, m_bandChunks;
    mutable qint64 m_inflated = 0; // bytes inflated so far
    mutable int m_cachedChunk = -1;
    mutable QStringList m_cachedRows;
    mutable QList<std::pair<quint32, QImage>> m_pictures; // the pictures used last
};
