/*
 * A dialog for editing a report template's text. A tree of special tokens and of each dataset's
 * fields inserts its token at the editor's cursor on a double-click. A preview beside the editor
 * is rendered again 400 ms after the last edit, with at most kPreviewRows rows per band, and its
 * problems are listed underneath. The editor document's modified flag drives the title's star and
 * the question asked on closing; saving writes the text to the report's file, and print preview
 * renders a separate draft report.
 */
#include "TfrDesigner.h"
#include "TfrPreview.h"
#include "TfrReport.h"
#include "ReportDocumentTools.h"
#include "ReportFonts.h"
#include "ReportResources.h"
#include "core/Prompter.h"
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data holding the text a double-click inserts; items without it, such as the special group's
// header, insert nothing.
constexpr int kTokenRole = Qt::UserRole + 1;
constexpr int kPreviewRows = 200; // rows per band in the live preview

// With a null parent the item stands alone until the caller adds it to the tree; the tooltip falls
// back to the token itself.
QTreeWidgetItem* tokenItem(QTreeWidgetItem* parent, const QString& text, const QString& token, const QString& tip = {})
{
    auto* item = new QTreeWidgetItem(parent, {text});
    item->setData(0, kTokenRole, token);
    item->setToolTip(0, tip.isEmpty() ? token : tip);
    return item;
}

} // namespace

TfrDesigner::TfrDesigner(TfrReport* report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("TfrDesigner"));
    resize(1200, 800);

    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblDosya"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeAlanlar"));
    m_tree->setHeaderLabel(QStringLiteral("Veri kümeleri ve alanlar"));
    m_tree->setToolTip(QStringLiteral("Çift tıklanan alan, yazı imlecinin yerine eklenir."));

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("edtKaynak"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A starter template, titled after the file's base name or just "Rapor", is offered only when
    // no template file exists and the source is empty.
    const bool isNew = !m_report->templateExists() && m_report->source().isEmpty();
    const QString title = m_report->fileName().isEmpty() ? QStringLiteral("Rapor")
                                                         : QFileInfo(m_report->fileName()).completeBaseName();
    m_editor->setPlainText(isNew ? NewReportTemplateSource(QStringLiteral("Rapor ") + title) : m_report->source());
    // The loaded text must not count as an unsaved change, or closing at once would ask to save.
    m_editor->document()->setModified(false);

    m_preview = new QTextBrowser(this);
    m_preview->setObjectName(QStringLiteral("brwOnizleme"));
    m_preview->setOpenLinks(false);
    // Loads what the template names as the pages do, never through the browser's own loader.
    m_preview->setDocument(new ReportDocument(nullptr, m_preview));

    m_problems = new QListWidget(this);
    m_problems->setObjectName(QStringLiteral("lstSorunlar"));
    m_problems->setMaximumHeight(110);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(m_editor);
    split->addWidget(m_preview);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 3);

    auto* btnKaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
    btnKaydet->setObjectName(QStringLiteral("btnKaydet"));
    auto* btnOnizle = new QPushButton(QStringLiteral("&Baskı Önizleme"), this);
    btnOnizle->setObjectName(QStringLiteral("btnOnizle"));
    auto* btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    // None of the buttons becomes a default button that Enter would press.
    btnKaydet->setAutoDefault(false);
    btnOnizle->setAutoDefault(false);
    btnKapat->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_file, 1);
    buttons->addWidget(btnKaydet);
    buttons->addWidget(btnOnizle);
    buttons->addWidget(btnKapat);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(new QLabel(QStringLiteral("Sorunlar:"), this));
    layout->addWidget(m_problems);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &TfrDesigner::refreshPreview);
    // Each edit restarts the single-shot timer, so the preview is rendered only once typing pauses
    // for the interval.
    connect(m_editor, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &TfrDesigner::updateTitle);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { insertItem(item); });
    connect(btnKaydet, &QPushButton::clicked, this, &TfrDesigner::save);
    connect(btnOnizle, &QPushButton::clicked, this, &TfrDesigner::printPreview);
    connect(btnKapat, &QPushButton::clicked, this, &TfrDesigner::reject);

    // The preview is rendered once right away instead of waiting for the first edit.
    fillTree();
    updateTitle();
    refreshPreview();
}

QString TfrDesigner::text() const { return m_editor->toPlainText(); }

void TfrDesigner::fillTree()
{
    m_tree->clear();
    auto* special = new QTreeWidgetItem(m_tree, {QStringLiteral("Özel alanlar")});
    tokenItem(special, QStringLiteral("Sıra no (band içinde)"), QStringLiteral("[LINE]"));
    tokenItem(special, QStringLiteral("Bugünün tarihi"), QStringLiteral("[DATE]"));
    tokenItem(special, QStringLiteral("Saat"), QStringLiteral("[TIME]"));
    tokenItem(special, QStringLiteral("Sayfa no (sayfa başı/altı)"), QStringLiteral("[PAGE]"));
    tokenItem(special, QStringLiteral("Sayfa sayısı (sayfa başı/altı)"), QStringLiteral("[PAGES]"));

    const QMap<QString, QStringList> fields = m_report->availableFields();
    QStringList names = fields.keys();
    // Datasets that carry data for this print come first.
    std::stable_sort(names.begin(), names.end(), [this](const QString& a, const QString& b) {
        const bool da = m_report->datasets().contains(a), db = m_report->datasets().contains(b);
        if (da != db)
            return da;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : names) {
        auto* ds = tokenItem(nullptr, name, QStringLiteral("<!-- band %1 -->\n\n<!-- /band -->\n").arg(name),
                             QStringLiteral("Çift tıklama bu veri kümesinin bandını ekler."));
        m_tree->addTopLevelItem(ds);
        if (m_report->datasets().contains(name)) {
            QFont f = ds->font(0);
            f.setBold(true);
            ds->setFont(0, f);
        }
        for (const QString& field : fields.value(name))
            tokenItem(ds, field, QStringLiteral("[%1.\"%2\"]").arg(name, field));
        tokenItem(ds, QStringLiteral("Kayıt sayısı"), QStringLiteral("[COUNT(%1)]").arg(name));
    }
    special->setExpanded(true);
}

void TfrDesigner::insertItem(QTreeWidgetItem* item)
{
    const QString token = item ? item->data(0, kTokenRole).toString() : QString();
    if (token.isEmpty())
        return;
    m_editor->insertPlainText(token);
    m_editor->setFocus();
}

void TfrDesigner::refreshPreview()
{
    // Cancels a pending timeout, so a refresh triggered otherwise does not run a second time.
    m_timer->stop();
    m_problems->clear();
    RenderedReport rendered;
    QString error;
    // On failure the message is listed and shown in red, escaped so that any markup in it shows as
    // text.
    if (!m_report->renderText(text(), &rendered, &error, kPreviewRows)) {
        m_problems->addItem(error);
        m_preview->setHtml(QStringLiteral("<p style=\"color:#b00000\"><b>%1</b></p>").arg(error.toHtmlEscaped()));
        return;
    }
    // The preview is one continuous page, so header and footer get their page numbers as page 1 of
    // 1.
    const QString html = WithBreakChances(FillPageNumbers(rendered.headerHtml, 1, 1) + rendered.bodyHtml()
                                          + FillPageNumbers(rendered.footerHtml, 1, 1));
    // The pictures are checked and shown from one budget: each is decoded once.
    auto pictures = std::make_shared<PictureBudget>();
    // The pictures are checked against the same shared budget the document then shows them from.
    for (const QString& p : rendered.problemsSoFar() + ReportResourceProblems(html, pictures.get()))
        m_problems->addItem(p);
    m_preview->document()->setDefaultFont(ReportDefaultFont(rendered.page));
    // Laid out as wide as the page prints, so a wide table scrolls instead of wrapping letter by letter.
    const QRectF printable = rendered.page.pageLayout().paintRect(QPageLayout::Point);
    m_preview->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // Points are turned into pixels at the widget's DPI: a printable width of 523 pt at 96 DPI
    // gives about 697 px.
    m_preview->setLineWrapColumnOrWidth(qRound(printable.width() * m_preview->logicalDpiX() / 72.0));
    // The reader keeps his place while the text is edited (the new page would scroll to its cursor).
    const int across = m_preview->horizontalScrollBar()->value();
    const int down = m_preview->verticalScrollBar()->value();
    // The pictures of the text before are let go with it.
    m_preview->document()->clear();
    // The cast holds because the constructor installed a ReportDocument as this browser's
    // document.
    static_cast<ReportDocument*>(m_preview->document())->setPictures(pictures);
    m_preview->setHtml(html);
    m_preview->horizontalScrollBar()->setValue(across);
    m_preview->verticalScrollBar()->setValue(down);
}

bool TfrDesigner::save()
{
    QString path = m_report->fileName();
    if (path.isEmpty()) {
        // With no file yet a path is asked for; cancelling returns false, and reject then keeps
        // the dialog open.
        path = Prompter::instance().saveFileName(QStringLiteral("Şablonu Kaydet"), QStringLiteral("Rapor Şablonu (*.fr3)"),
                                                 QStringLiteral("fr3"));
        if (path.isEmpty())
            return false;
    }
    // A damaged text is saved all the same: the work is kept and the problems list says what is wrong.
    m_report->setSource(text());
    // On a failed write the report's error is shown and the modified flag stays set, so closing
    // still asks.
    if (!m_report->saveToFile(path)) {
        Prompter::instance().warning(m_report->errorText());
        return false;
    }
    m_saved = true;
    // The explicit updateTitle call refreshes the title even when the flag was already clear,
    // since no modificationChanged signal fires then.
    m_editor->document()->setModified(false);
    updateTitle();
    return true;
}

void TfrDesigner::printPreview()
{
    // A separate report with the same datasets and catalog database previews the edited text
    // without touching the source of m_report.
    TfrReport draft;
    draft.setDatasets(m_report->datasets());
    draft.setCatalogDatabase(m_report->catalogDatabase());
    if (!draft.setSource(text()) || !draft.prepare()) {
        Prompter::instance().warning(draft.errorText());
        return;
    }
    TfrPreview preview(&draft, this);
    Prompter::instance().runModal(&preview);
}

void TfrDesigner::updateTitle()
{
    // The label shows the full path and the window title only its file name, with " *" while
    // unsaved changes remain.
    const QString file = m_report->fileName().isEmpty() ? QStringLiteral("(yeni şablon)") : m_report->fileName();
    m_file->setText(file);
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1%2")
                       .arg(QFileInfo(file).fileName(), m_editor->document()->isModified() ? QStringLiteral(" *") : QString()));
}

void TfrDesigner::reject()
{
    if (m_editor->document()->isModified()) {
        const int answer = Prompter::instance().choice(
            QStringLiteral("Şablonda kaydedilmemiş değişiklikler var. Kaydedilsin mi?"), QStringLiteral("Kaydet"),
            QStringLiteral("Kaydetme"), true);
        // Answer 1 saves and closes only if the save succeeds; 2 closes without saving; any other
        // answer keeps the dialog open.
        if (answer == 1) {
            if (!save())
                return;
        } else if (answer != 2) {
            return;
        }
    }
    QDialog::reject();
}
