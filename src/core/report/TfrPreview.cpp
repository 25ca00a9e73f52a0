#include "TfrPreview.h"
#include "ReportPages.h"
#include "TfrReport.h"
#include "core/Prompter.h"
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

TfrPreview::TfrPreview(TfrReport* report, QWidget* parent) : QPrintPreviewDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("TfrPreview"));
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    resize(1000, 800);
    if (ReportPages* pages = m_report->pages())
        printer()->setPageLayout(pages->pageLayout());
    printer()->setFullPage(true);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &TfrPreview::paintPages);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuDisaAktar"));
    for (const ReportFormatInfo& f : ReportFormats()) {
        QAction* a = menu->addAction(f.caption + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("actExport_") + f.id);
        const ReportFormat format = f.format;
        connect(a, &QAction::triggered, this, [this, format] { exportAs(format); });
    }
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnDisaAktar"));
    button->setText(QStringLiteral("Dışa Aktar"));
    button->setToolTip(QStringLiteral("Raporu dosyaya aktar"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addWidget(button);
    }
}

void TfrPreview::paintPages(QPrinter* printer)
{
    ReportPages* pages = m_report->pages();
    if (!pages)
        return;
    printer->setFullPage(true);
    pages->setPageLayout(printer->pageLayout());
    QPainter painter;
    if (!painter.begin(printer))
        return;
    int from = 1, to = pages->pageCount();
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(to, std::max(from, printer->toPage()));
    }
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer->newPage();
        pages->paintPage(&painter, page - 1, printer->resolution(), printer->resolution());
    }
}

void TfrPreview::exportAs(ReportFormat format)
{
    const ReportFormatInfo& info = ReportFormatOf(format);
    QString path = Prompter::instance().saveFileName(QStringLiteral("Dışa Aktar"), info.filter, info.suffix);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + info.suffix;
    QStringList written;
    if (!m_report->exportTo(format, path, &written)) {
        if (!m_report->errorText().isEmpty())
            Prompter::instance().warning(m_report->errorText());
        return;
    }
    Prompter::instance().message(QStringLiteral("Rapor dışa aktarıldı:\n%1").arg(written.join(QLatin1Char('\n'))),
                                 QStringLiteral("Dışa Aktar"), Prompter::Icon::Information);
}
