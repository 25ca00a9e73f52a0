/*
 * Lists SQL report files from the user's report folder in a tree and runs the chosen one into the
 * data module's shared QSorgu dataset, shown in a DataGrid. Each report gets its own connection
 * from OpenReportConnection and a ReportReader that fetches its rows, can be stopped with "Vazgeç"
 * and reports when a long read starts and ends, which drives the waiting panel. Before a report
 * opens, LoadReportSql clears the grid's filter, sort and grouping and drops the previous report's
 * reader and connection through endReport. BuildResultColumns then sizes the columns from the
 * result fields and notes a TARIH column for the date filter. Closing during a read stops it and
 * closes the window once the read is over.
 */
#include "Raporlar.h"
#include "CIKTI.h"
#include "ListWindowParts.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/ReportRows.h"
#include "core/UserReports.h"
#include "core/db/DbConnection.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/WaitCursor.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Role that holds each report node's file path; the root node has none.
constexpr int kPathRole = Qt::UserRole + 1;

DataGrid::Kind kindOfField(const QSqlField& f)
{
    // A column named TARIH counts as a date whatever its type, so it also feeds the date filter.
    if (f.name().compare(QStringLiteral("TARIH"), Qt::CaseInsensitive) == 0)
        return DataGrid::Kind::Date;
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return DataGrid::Kind::Number;
    case QMetaType::QDate:
        return DataGrid::Kind::Date;
    case QMetaType::QDateTime:
        return DataGrid::Kind::DateTime;
    default:
        return DataGrid::Kind::Text;
    }
}

}

TFRaporlar::TFRaporlar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRaporlar"));
    setWindowTitle(QStringLiteral("Raporlar"));
    setWindowState(Qt::WindowMaximized);

    pnlCapt = new QLabel(QStringLiteral("Raporlar"), this);
    pnlCapt->setObjectName(QStringLiteral("pnlCapt"));
    QFont f = pnlCapt->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    pnlCapt->setFont(f);

    lstRaporlar = new QTreeWidget(this);
    lstRaporlar->setObjectName(QStringLiteral("lstRaporlar"));
    lstRaporlar->setHeaderHidden(true);
    lstRaporlar->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstRaporlar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstRaporlar->setMinimumWidth(160);
    lstRaporlar->resize(233, lstRaporlar->height());
    // Choosing another node runs its report at once.
    connect(lstRaporlar, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { lstRaporlarChange(node); });
    // The chosen report again (after a stop, or for today's rows): a double click or Enter on it.
    connect(lstRaporlar, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* node) {
        // Only the current node runs again here; choosing a different node already ran it through
        // currentItemChanged.
        if (node == lstRaporlar->currentItem())
            lstRaporlarChange(node);
    });

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setFilterHint(QStringLiteral("Arama İşlemi için tıklayınız."));
    cxGrid1->setDataset(DMSTOK->QSorgu);
    // The last grouping's line goes when another one (or none) is asked for.
    connect(cxGrid1, &DataGrid::groupColumnSet, this, [this] { setReadLines(m_rowsLine, QString()); });

    PFiltre = new QFrame(this);
    PFiltre->setObjectName(QStringLiteral("PFiltre"));
    DateEdit1 = new DateEdit(PFiltre);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new DateEdit(PFiltre);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    AdvGlowButton1 = createButton(PFiltre, QStringLiteral("AdvGlowButton1"), QStringLiteral("Uygula"), [this] { AdvGlowButton1Click(); });
    AdvGlowButton2 = createButton(PFiltre, QStringLiteral("AdvGlowButton2"), QStringLiteral("Tüm liste"), [this] { AdvGlowButton2Click(); });
    auto* filter = new QHBoxLayout(PFiltre);
    filter->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(new QLabel(QStringLiteral("Tarih filtresi: "), PFiltre));
    filter->addWidget(DateEdit1);
    filter->addWidget(DateEdit2);
    filter->addWidget(AdvGlowButton1);
    filter->addWidget(AdvGlowButton2);
    filter->addStretch(1);
    // Hidden until a report with a TARIH column is loaded.
    PFiltre->hide();

    BTN_YAZDIR = createButton(this, QStringLiteral("BTN_YAZDIR"), QStringLiteral(" Yazdır"), [this] { BTN_YAZDIRClick(); });
    btn_Excele = createButton(this, QStringLiteral("btn_Excele"), QStringLiteral("Excel'e Aktar"), [this] { btn_ExceleClick(); });
    btn_Kapat = createButton(this, QStringLiteral("btn_Kapat"), QStringLiteral("Kapat"), [this] { btn_KapatClick(); });

    lblRaporDurumu = new QLabel(this);
    lblRaporDurumu->setObjectName(QStringLiteral("lblRaporDurumu"));
    lblRaporDurumu->setWordWrap(true);
    lblRaporDurumu->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    // Hidden until setReadLines has something to show.
    lblRaporDurumu->hide();

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(PFiltre);
    rightLayout->addWidget(cxGrid1, 1);
    rightLayout->addWidget(lblRaporDurumu);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(lstRaporlar);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({233, 800});

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BTN_YAZDIR);
    bottom->addWidget(btn_Excele);
    bottom->addWidget(btn_Kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlCapt);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);

    // An overlay that showWaiting and resizeEvent stretch over the whole window while a report
    // loads.
    PBekleme = new QFrame(this);
    PBekleme->setObjectName(QStringLiteral("PBekleme"));
    PBekleme->setAutoFillBackground(true);
    auto* waiting = new QLabel(QStringLiteral("Sorgulaniyor. Lutfen bekleyin"), PBekleme);
    waiting->setAlignment(Qt::AlignCenter);
    waiting->setStyleSheet(QStringLiteral("QLabel { font-size: 16pt; font-weight: bold; }"));
    // Stops the current reader if there is one; its end then arrives through longRunOver.
    btnVazgec = createButton(PBekleme, QStringLiteral("btnVazgec"), QStringLiteral("Vazgeç"), [this] {
        if (m_reader)
            m_reader->stop();
    });
    // Shown only by longRunStarted, while a read can be stopped.
    btnVazgec->hide();
    auto* waitingLayout = new QVBoxLayout(PBekleme);
    waitingLayout->addStretch(1);
    waitingLayout->addWidget(waiting);
    waitingLayout->addWidget(btnVazgec, 0, Qt::AlignHCenter);
    waitingLayout->addStretch(1);
    PBekleme->hide();

    // Escape closes the window as the Kapat button does.
    addWindowKey(this, Qt::Key_Escape, [this] { btn_KapatClick(); });
}

TFRaporlar::~TFRaporlar()
{
    // QSorgu belongs to the data module; the last report's rows and connection go with the window.
    cxGrid1->setDataset(nullptr);
    // Closed before endReport, so QSorgu no longer holds the report's rows when its connection is
    // freed.
    DMSTOK->QSorgu->close();
    endReport();
}

void TFRaporlar::endReport()
{
    // The rows reader captures this and uses m_reader, so it is removed before the reader goes;
    // QSorgu is moved back to the main connection before the report connection is freed.
    DMSTOK->QSorgu->setRowsReader({});
    DMSTOK->QSorgu->setConnection(&DMSTOK->Conn());
    m_reader.reset();
    m_reportConn.reset();
}

void TFRaporlar::closeEvent(QCloseEvent* event)
{
    // During a read the close waits: the read is stopped, the event ignored, and longRunOver
    // queues the close.
    if (m_reader && m_reader->isReading()) {
        m_closeWhenOver = true;
        m_reader->stop();
        event->ignore();
        return;
    }
    // An allowed close clears a pending request so longRunOver does not close again.
    m_closeWhenOver = false;
    QWidget::closeEvent(event);
}

void TFRaporlar::showWaiting(bool shown)
{
    if (shown) {
        QWidget* focus = QApplication::focusWidget();
        // The focus is remembered only when it is inside this window.
        m_focusBefore = focus && isAncestorOf(focus) ? focus : nullptr;
        m_disabled.clear();
        // Only direct children that were enabled are disabled and remembered, so any child already
        // disabled stays disabled afterwards.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != PBekleme && w->isEnabled()) {
                w->setEnabled(false);
                m_disabled << w;
            }
        PBekleme->setGeometry(rect());
        PBekleme->raise();
        PBekleme->show();
        // Painted now so the overlay shows before the loading work that follows.
        repaint();
        return;
    }
    PBekleme->hide();
    for (QWidget* w : std::as_const(m_disabled))
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
    // Focus goes back only to a widget that is enabled again.
    if (m_focusBefore && m_focusBefore->isEnabled())
        m_focusBefore->setFocus();
}

void TFRaporlar::longRunStarted()
{
    // An overlay already shown (by lstRaporlarChange) is left for its caller to hide; the flag
    // marks one this call showed, as for a read the grid's filter or sort asks for.
    if (PBekleme->isHidden()) {
        m_waitingForRun = true;
        showWaiting(true);
    }
    btnVazgec->show();
    btnVazgec->setFocus();
    // The pointer says "busy but listening": "Vazgeç" can be pressed.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TFRaporlar::longRunOver()
{
    // Pairs with the override cursor set in longRunStarted.
    QApplication::restoreOverrideCursor();
    btnVazgec->hide();
    if (m_waitingForRun) {
        m_waitingForRun = false;
        showWaiting(false);
    }
    // Closed meanwhile: once the report's statement is over, and the call that ran it has returned.
    if (m_closeWhenOver)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFRaporlar::setReadLines(const QString& rows, const QString& over)
{
    // Kept so a later grouping read can repeat the rows line beside its own.
    m_rowsLine = rows;
    QStringList lines{rows, over};
    // For example, rows "A" with an empty second line shows "A"; two empty lines hide the label.
    lines.removeAll(QString());
    lblRaporDurumu->setText(lines.join(QLatin1Char(' ')));
    lblRaporDurumu->setVisible(!lines.isEmpty());
}

void TFRaporlar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show builds the list; later shows keep what is there.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFRaporlar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the overlay covering the window at every size.
    PBekleme->setGeometry(rect());
}

void TFRaporlar::FormShow()
{
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    lstRaporlar->clear();
    m_root = new QTreeWidgetItem(lstRaporlar, {QStringLiteral("Ozel raporlar")});
    const QString folder = UserReportFolder();
    // A folder that cannot be made is warned about, but the scan still runs.
    if (!QDir().mkpath(folder))
        DMSTOK->ShowWarning(QStringLiteral("\"%1\" klasörü oluşturulamadı.").arg(QDir::toNativeSeparators(folder)));
    // Only files matching "*.SQL" directly in the folder are listed, without subfolders.
    ScanReportFiles(folder, QStringLiteral("*.SQL"), false);
    lstRaporlar->expandAll();
}

QTreeWidgetItem* TFRaporlar::FindTreeNode(QTreeWidget* tree, const QString& text, bool makeVisible)
{
    // The first node whose text matches without regard to case, in tree order and root included;
    // nullptr when none matches.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) != 0)
            continue;
        if (makeVisible)
            tree->scrollToItem(*it);
        return *it;
    }
    return nullptr;
}

// Every file becomes a child of the root node, carrying its path in kPathRole; the return value is
// the number of files found.
int TFRaporlar::ScanReportFiles(const QString& folder, const QString& mask, bool recurse)
{
    const QList<ReportFile> files = ListReportFiles(folder, mask, recurse);
    for (const ReportFile& f : files) {
        auto* node = new QTreeWidgetItem(m_root, {f.name});
        node->setData(0, kPathRole, f.path);
        node->setToolTip(0, QFileInfo(f.path).fileName());
    }
    return int(files.size());
}

void TFRaporlar::lstRaporlarChange(QTreeWidgetItem* node)
{
    // The root node, which has no parent, and a null node run nothing.
    if (!node || !node->parent())
        return;
    const QString file = node->data(0, kPathRole).toString();
    // A file removed since the scan gives a warning and leaves the current report as it is.
    if (!QFileInfo::exists(file)) {
        DMSTOK->ShowWarning(node->text(0) + QStringLiteral(" isimli rapor bulunamadi"));
        return;
    }
    pnlCapt->setText(node->text(0));
    showWaiting(true);
    QString error;
    {
        // The wait cursor ends with this block, before the overlay is removed.
        const WaitCursor wait;
        if (LoadReportSql(file, &error)) {
            BuildResultColumns();
            // The date filter row is offered only when the result has a TARIH column.
            PFiltre->setVisible(!m_dateField.isEmpty());
        }
    }
    showWaiting(false);
    // Read over the window as it is again, not over the waiting panel.
    if (!error.isEmpty())
        Prompter::instance().message(error, QStringLiteral("Hata"), Prompter::Icon::Error);
}

bool TFRaporlar::LoadReportSql(const QString& fileName, QString* error)
{
    SqlDataset* QSorgu = DMSTOK->QSorgu;
    QSorgu->close();
    // The previous report's filter and order (its date filter too) do not apply to this one, nor
    // does its connection.
    cxGrid1->clearFilter(false);
    cxGrid1->clearSort();
    cxGrid1->setGroupColumn(QString());
    endReport();
    setReadLines(QString(), QString());
    // Every failure names the report, never the catalog or the installation.
    const QString name = QFileInfo(fileName).fileName();
    QString sql, why;
    // Whether the read was stopped is taken before endReport drops the reader; a stopped read
    // returns false with no error text, so no message follows.
    auto failed = [&] {
        const bool stopped = m_reader && m_reader->lastEnd().stopped;
        endReport();
        if (stopped) {
            // Asked for: an empty report and the line that says so, no message.
            cxGrid1->setColumns({});
            m_dateField.clear();
            PFiltre->hide();
            return false;
        }
        *error = QStringLiteral("Rapor çalıştırılamadı: %1\n%2").arg(name, why);
        return false;
    };
    if (!ReadReportFile(fileName, &sql, &why))
        return failed();
    // An empty file gets its own message; other results of the check go on to run.
    if (CheckReportText(sql, DMSTOK->Conn().dialect().engine(), &why) == ReportText::Empty) {
        *error = QStringLiteral("Rapor dosyası boş: %1").arg(name);
        return false;
    }
    // The report, its filter row, sort and date filter all read on a connection of its own that
    // cannot write, opened now and closed with the next report or the window.
    m_reportConn = OpenReportConnection(DMSTOK->Conn(), &why);
    if (!m_reportConn)
        return failed();
    // From here on QSorgu reads through the report's own connection, until endReport puts the main
    // one back.
    QSorgu->setConnection(m_reportConn.get());
    // Its rows, also those the grid's filter, sort and date filter ask for, through a reader that
    // keeps the first of them and can be stopped.
    m_reader = std::make_unique<ReportReader>(m_reportConn.get());
    m_reader->setWaitHandlers([this] { longRunStarted(); }, [this] { longRunOver(); });
    // Each read updates the status label: a shown read sets the rows line, any other sets the
    // grouping line beside the kept rows line. A read that failed without being stopped clears its
    // line.
    QSorgu->setRowsReader([this](const QString& text, const QVariantMap& binds, SqlDataset::RowsRead what,
                                 std::vector<QVariantList>* rows, QSqlRecord* fields, QString* failure) {
        const bool ok = m_reader->read(text, binds, rows, fields, failure);
        const ReportReadEnd& end = m_reader->lastEnd();
        const bool told = ok || end.stopped;
        if (what == SqlDataset::RowsRead::Shown)
            setReadLines(told ? ReportReadLine(end, m_reader->limits()) : QString(), QString());
        else
            setReadLines(m_rowsLine, told ? ReportGroupingLine(end, m_reader->limits()) : QString());
        return ok;
    });
    // Always false on failure, since failed() returns false.
    return OpenReport(QSorgu, sql, &why) || failed();
}

void TFRaporlar::BuildResultColumns()
{
    const QSqlRecord fields = DMSTOK->QSorgu->model()->record();
    QList<DataGrid::Column> columns;
    m_dateField.clear();
    for (int i = 0; i < fields.count(); ++i) {
        const QSqlField f = fields.field(i);
        const int caption = cxGrid1->fontMetrics().horizontalAdvance(f.name());
        // The field's length is capped at 60, and 10 is used when the length is unknown.
        const int display = f.length() > 0 ? int(qMin(f.length(), 60)) : 10;
        const DataGrid::Kind kind = kindOfField(f);
        // A date or a number is never cut to "06.11.2...".
        const int least = cxGrid1->fontMetrics().horizontalAdvance(
                              kind == DataGrid::Kind::Text ? QStringLiteral("MMMMMM") : QStringLiteral("00.00.0000  ")) + 16;
        // Width is twice the larger of caption width and display, but never below the least; for
        // example caption 40 and length 20 give 80 before that floor.
        columns << DataGrid::Column{f.name(), f.name(), kind, qMax(2 * qMax(caption, display), least), true};
        // The first TARIH column, in its returned spelling, becomes the date filter's field.
        if (m_dateField.isEmpty() && f.name().compare(QStringLiteral("TARIH"), Qt::CaseInsensitive) == 0)
            m_dateField = f.name();
    }
    if (!columns.isEmpty()) {
        // The count stands under the first column, which is wide enough to show it whole.
        const int countWidth = cxGrid1->fontMetrics().horizontalAdvance(QStringLiteral("Kayıt Sayısı: 000.000")) + 12;
        columns.first().width = qMax(columns.first().width, countWidth);
    }
    cxGrid1->setColumns(columns);
    if (!columns.isEmpty())
        cxGrid1->setFooterCount(columns.first().field);
}

void TFRaporlar::AdvGlowButton1Click()
{
    const QDate from = DateEdit1->date(), to = DateEdit2->date();
    // A report without a date field has no date filter to apply.
    if (m_dateField.isEmpty())
        return;
    if (!from.isValid() || !to.isValid()) {
        DMSTOK->ShowWarning(QStringLiteral("Lütfen iki tarihi de gün.ay.yıl biçiminde girin."));
        return;
    }
    const QString fmt = DateEdit::format();
    // Both days whole: a time of day on the last day still counts.
    cxGrid1->setCodeConditions(QStringLiteral("tarih"),
                               {GridCondition::make(m_dateField, GridCondition::Op::GreaterOrEqual, from, from.toString(fmt)),
                                GridCondition::make(m_dateField, GridCondition::Op::LessOrEqual, to, to.toString(fmt))});
}

void TFRaporlar::AdvGlowButton2Click() { cxGrid1->removeCodeCondition(QStringLiteral("tarih")); }

void TFRaporlar::btn_ExceleClick() { exportList(cxGrid1, QStringLiteral("Rapor")); }

void TFRaporlar::BTN_YAZDIRClick()
{
    PrintRequest r;
    r.group = pnlCapt->text();
    r.form = QStringLiteral("Rapor");
    r.layout = 45;
    r.grid = cxGrid1;
    r.header = false;
    // The report's rows reach the print layout as the source DMS.
    r.extraSources.insert(QStringLiteral("DMS"), ReportSource::fromDataset(DMSTOK->QSorgu));
    PrintThroughReportChoice(r);
}

void TFRaporlar::btn_KapatClick() { close(); }
