// The preview's commands on files and on the template: open and save prepared reports, quick
// export, e-mail and the designer.
#include "TfrPreview.h"
#include "PreviewOutline.h"
#include "PreviewPageView.h"
#include "QuickExport.h"
#include "ReportMail.h"
#include "ReportPages.h"
#include "SavedReport.h"
#include "TfrReport.h"
#include "core/DataModule.h"
#include "core/ExportFileName.h"
#include "core/Prompter.h"
#include "core/ui/WaitCursor.h"
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

// The object names given here are looked up again by findChild in updateCommands, so renaming one
// leaves that action's enabled state unmanaged.
void TfrPreview::addFileCommands(QToolBar* bar)
{
    connect(toolAction(bar, QStringLiteral("actAc"), QStringLiteral("Aç"), QStringLiteral("Kayıtlı bir raporu aç"),
                      QKeySequence::Open),
            &QAction::triggered, this, &TfrPreview::openSaved);
    connect(toolAction(bar, QStringLiteral("actKaydet"), QStringLiteral("Kaydet"),
                      QStringLiteral("Raporu sayfalarıyla dosyaya kaydet"), QKeySequence::Save),
            &QAction::triggered, this, &TfrPreview::saveReport);
    bar->addSeparator();
}

void TfrPreview::addReportCommands(QToolBar* bar, QMenu* exportMenu)
{
    connect(toolAction(bar, QStringLiteral("actHizliAktar"), QStringLiteral("Hızlı Aktar"),
                      QStringLiteral("Son kullanılan biçimde, son klasöre sormadan aktar")),
            &QAction::triggered, this, &TfrPreview::quickExport);
    // One QAction sits both on the toolbar and at the end of the export menu, so it is connected
    // and enabled once for both.
    QAction* mail = toolAction(bar, QStringLiteral("actEposta"), QStringLiteral("E-posta"),
                               QStringLiteral("Raporu PDF olarak e-postaya ekle"));
    connect(mail, &QAction::triggered, this, &TfrPreview::mailReport);
    exportMenu->addSeparator();
    exportMenu->addAction(mail);
    connect(toolAction(bar, QStringLiteral("actDuzenle"), QStringLiteral("Düzenle"), QStringLiteral("Rapor şablonunu tasarımda aç")),
            &QAction::triggered, this, &TfrPreview::editTemplate);
    bar->addSeparator();
}

void TfrPreview::updateCommands()
{
    // A non-empty prepared file means the report came from openSaved (loadPrepared) rather than
    // from a template.
    const bool opened = !m_report->preparedFile().isEmpty();
    // A saved report has its pages drawn already and no template behind it.
    if (auto* edit = findChild<QAction*>(QStringLiteral("actDuzenle")))
        edit->setEnabled(!opened && !m_report->fileName().isEmpty());
    if (auto* setup = findChild<QAction*>(QStringLiteral("actSayfaYapisi")))
        setup->setEnabled(!m_pages || !m_pages->fixedPages());
    // Only the file's name goes into the title: for example, a report opened from a folder path
    // ending in "ocak.xyz" shows "Baskı Önizleme - ocak.xyz".
    setWindowTitle(opened ? QStringLiteral("Baskı Önizleme - %1").arg(QFileInfo(m_report->preparedFile()).fileName())
                          : QStringLiteral("Baskı Önizleme"));
}

void TfrPreview::releasePages()
{
    // The counter is stopped and the view and outline let go of the pages before m_pages is
    // cleared; m_pages is only borrowed from the report, which owns the pages.
    m_counter->stop();
    m_view->setPages(nullptr);
    m_outline->setPages(nullptr);
    m_pages = nullptr;
}

void TfrPreview::showReport(TfrReport* report)
{
    m_report = report;
    // The pages may be null; the printer keeps its earlier layout then.
    m_pages = report->pages();
    if (m_pages)
        m_printer.setPageLayout(m_pages->pageLayout());
    // Search state belongs to the pages shown before, so it is emptied before the new pages
    // appear.
    m_searched.clear();
    m_found->clear();
    showPages();
    updateCommands();
}

QString TfrPreview::reportTitle() const
{
    return m_report->title().isEmpty() ? QStringLiteral("Rapor") : m_report->title();
}

void TfrPreview::openSaved()
{
    const QString path = Prompter::instance().openFileName(QStringLiteral("Kayıtlı Raporu Aç"), SavedReportFilter());
    if (path.isEmpty())
        return;
    // The file is loaded into a separate report, so a refused or cancelled file leaves the report
    // on show untouched.
    auto opened = std::make_unique<TfrReport>();
    {
        WaitCursor wait;
        if (!opened->loadPrepared(path)) {
            // An empty error text means the load was cancelled, and nothing is said.
            if (!opened->errorText().isEmpty())
                Prompter::instance().warning(opened->errorText());
            return;
        }
    }
    // A report opened before goes once nothing shows it.
    releasePages();
    // After the swap, the local holds the previously opened report, which is destroyed when this
    // method returns, after showReport has moved the view to the new one.
    std::swap(m_opened, opened);
    showReport(m_opened.get());
}

void TfrPreview::saveReport()
{
    if (!m_pages)
        return;
    QString path = Prompter::instance().saveFileName(QStringLiteral("Raporu Kaydet"), SavedReportFilter(), SavedReportSuffix(),
                                                     SuggestedExportPath(reportTitle(), SavedReportSuffix()));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets the saved-report suffix, so "Ocak" becomes "Ocak."
    // followed by that suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + SavedReportSuffix();
    bool saved;
    {
        WaitCursor wait;
        saved = m_report->savePrepared(path);
    }
    // Saving counted every page.
    pagesCounted();
    // A failed save with an empty error text was cancelled and is not reported.
    if (!saved) {
        if (!m_report->errorText().isEmpty())
            Prompter::instance().warning(m_report->errorText());
        return;
    }
    Prompter::instance().message(ExportWrittenText(QStringLiteral("Rapor kaydedildi"), {path}), QStringLiteral("Kaydet"),
                                 Prompter::Icon::Information);
}

void TfrPreview::mailReport()
{
    if (!m_pages)
        return;
    // An empty path means no attachment file could be placed, and the warning names the cache
    // folder instead.
    const QString pdf = MailAttachmentPath(reportTitle());
    if (pdf.isEmpty()) {
        Prompter::instance().warning(QStringLiteral("E-posta için rapor dosyası hazırlanamadı: programın geçici klasörü açılamadı (%1).")
                                         .arg(MailCacheFolder()));
        return;
    }
    bool exported;
    {
        WaitCursor wait;
        // The PDF is written before any mail is started, and it is attached only when the export
        // succeeds.
        exported = m_report->exportTo(ReportFormat::Pdf, pdf);
    }
    pagesCounted();
    if (!exported) {
        if (!m_report->errorText().isEmpty())
            Prompter::instance().warning(m_report->errorText());
        return;
    }
    SendMailWithAttachment(pdf, reportTitle());
}

void TfrPreview::quickExport()
{
    if (!m_pages)
        return;
    const ExportChoice choice = LastExportChoice();
    // Nothing is asked: the format and folder come from the last export choice, and the path is
    // built from the title and the page estimate.
    const QString path = QuickExportPath(reportTitle(), choice, m_pages->pagesEstimate());
    QStringList written;
    bool exported;
    {
        WaitCursor wait;
        // The exporter fills written with the files it produced, which can be more than one, and
        // the message lists all of them.
        exported = m_report->exportTo(choice.format, path, &written);
    }
    pagesCounted();
    if (!exported) {
        if (!m_report->errorText().isEmpty())
            Prompter::instance().warning(m_report->errorText());
        return;
    }
    // The choice is remembered only after a successful export, so a failing path is not kept for
    // the next quick export.
    RememberExportChoice(choice.format, path);
    Prompter::instance().message(ExportWrittenText(QStringLiteral("Rapor dışa aktarıldı"), written), QStringLiteral("Hızlı Aktar"),
                                 Prompter::Icon::Information);
}

void TfrPreview::editTemplate()
{
    // These are the same conditions under which updateCommands disables the action.
    if (!m_report->preparedFile().isEmpty() || m_report->fileName().isEmpty())
        return;
    // As "Tasarım Yap": without the right nothing happens.
    if (!m_report->designAllowed() || (DMSTOK && !DMSTOK->HasRight(QStringLiteral("Rapor"), QStringLiteral("LISTE"))))
        return;
    // A saved template is loaded again, which drops the pages shown: the view lets go of them first.
    releasePages();
    // A saved design reloads the template file, which drops the report's pages; an unsaved one
    // leaves the earlier pages in place.
    const bool saved = m_report->design(this);
    // Unsaved designer with pages still present: they are shown again without preparing.
    if (saved || !m_report->pages()) {
        WaitCursor wait;
        if (!m_report->prepare()) {
            Prompter::instance().warning(m_report->errorText());
            reject(); // nothing left to show
            return;
        }
        // As in showPreview, page 1 is laid out before the preview shows the pages.
        m_report->pages()->countThrough(0);
    }
    showReport(m_report);
}
