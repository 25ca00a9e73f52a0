/*
 * Builds the common pieces of list windows and holds the small routines they share. Column specs
 * are expanded by addListColumns and used by createListGrid, which also widens the footer count
 * column and binds the dataset last. Buttons, menu items and window keys each wrap a std::function
 * in a connection whose context is the parent, menu or window. Printing and export test a right
 * before they run; the reload helpers re-run a dataset's query and put the grid back on or near
 * its row; EnterMovesFocus is an event filter that turns Enter into Tab, with per-grid exceptions
 * kept in m_grids.
 */
#include "core/forms/ListWindowParts.h"
#include "core/DataModule.h"
#include "core/forms/CIKTI.h"
#include "core/forms/MainForm.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

namespace {

// Each ONAYLA value is shown with its own standard style icon.
void showApprovalIcons(DataGrid* grid)
{
    QStyle* s = QApplication::style();
    grid->setColumnIcons(QStringLiteral("ONAYLA"), {{QStringLiteral("HAYIR"), s->standardIcon(QStyle::SP_MessageBoxQuestion)},
                                                   {QStringLiteral("EVET"), s->standardIcon(QStyle::SP_DialogApplyButton)},
                                                   {QStringLiteral("İPTAL"), s->standardIcon(QStyle::SP_DialogCancelButton)}});
}

}

void addListColumns(DataGrid* grid, const QStringList& specs, const ColumnKindOf& kindOf)
{
    // The prefix must end in a non-digit, so "KISI1-4" splits into "KISI", 1 and 4; a field
    // without such a tail stays one column.
    static const QRegularExpression run(QStringLiteral("^(.*\\D)(\\d+)-(\\d+)$"));
    for (QString spec : specs) {
        // The "!" is cut before the caption is split off, so "AD|Adı!" is a hidden column
        // captioned "Adı".
        const bool hidden = spec.endsWith(QLatin1Char('!'));
        if (hidden)
            spec.chop(1);
        const QString field = spec.section(QLatin1Char('|'), 0, 0);
        const QString caption = spec.section(QLatin1Char('|'), 1);
        const QRegularExpressionMatch m = run.match(field);
        QStringList fields{field};
        if (m.hasMatch()) {
            fields.clear();
            // "KISI1-4|Kişi" gives KISI1 to KISI4, each captioned "Kişi"; a start above the end,
            // as in "X5-2", gives no columns.
            for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
                fields << m.captured(1) + QString::number(i);
        }
        for (const QString& f : fields)
            grid->addColumn(f, caption.isEmpty() ? f : caption, kindOf ? kindOf(f) : DataGrid::Kind::Text, 0, !hidden);
    }
}


DataGrid* createListGrid(QWidget* parent, const ListGridSpec& spec, SqlDataset* dataset)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(spec.name);
    addListColumns(grid, spec.columns, spec.kindOf);
    if (spec.approvalIcons)
        showApprovalIcons(grid);
    grid->setKeyField(spec.key);
    grid->setFilterHint(QStringLiteral("Arama İşlemi için tıklayınız."));
    grid->setFooterCount(spec.countField, QStringLiteral("Kayıt Sayısı"));
    // The count stands in its column's footer cell: wide enough that it is not cut to "Kayıt ...".
    const int countWidth = grid->fontMetrics().horizontalAdvance(QStringLiteral("Kayıt Sayısı: 000000")) + 12;
    for (const DataGrid::Column& c : grid->columns())
        if (c.field == spec.countField && c.width < countWidth)
            grid->addColumn(c.field, c.caption, c.kind, countWidth, c.visible);
    grid->setLayoutName(spec.layout);
    // The dataset is set after the columns, key, footer and layout name.
    grid->setDataset(dataset);
    return grid;
}

QTabBar* createMonthTabs(QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(QStringLiteral("TabControl1"));
    tabs->setShape(QTabBar::RoundedSouth);
    tabs->setExpanding(false);
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 60px; height: 25px; }"));
    // Tab 0 is "Tümü", so tabs 1 to 12 have the index of their month's number.
    for (const char* t : {"Tümü", "OCAK", "ŞUBAT", "MART", "NİSAN", "MAYIS", "HAZİRAN", "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM",
                          "KASIM", "ARALIK"})
        tabs->addTab(QString::fromUtf8(t));
    return tabs;
}

QPushButton* createButton(QWidget* parent, const QString& name, const QString& text, const std::function<void()>& run)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter in a dialog does not press this button just because it had the focus.
    b->setAutoDefault(false);
    // With parent as context the connection ends when parent is destroyed; run is copied into the
    // lambda, so the caller's function may go out of scope.
    QObject::connect(b, &QPushButton::clicked, parent, [run] { run(); });
    return b;
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& run)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    // The menu is the context, so the handler goes with the menu.
    QObject::connect(a, &QAction::triggered, menu, [run] { run(); });
    return a;
}

void addWindowKey(QWidget* window, const QKeySequence& key, const std::function<void()>& run)
{
    auto* s = new QShortcut(key, window);
    // Fires when the focus is on the window or on any widget inside it.
    s->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(s, &QShortcut::activated, window, [run] { run(); });
}

void addListMenuTail(QMenu* menu, const ListMenuTail& items)
{
    menu->addSeparator();
    addMenuItem(menu, items.previewName, items.previewText, items.print);
    addMenuItem(menu, QStringLiteral("MenuItem2"), QStringLiteral("Liste >  Excel"), items.excel);
    menu->addSeparator();
    addMenuItem(menu, QStringLiteral("ListeyiKaydet2"), QStringLiteral("Listeyi Kaydet"), items.saveLayout);
    addMenuItem(menu, QStringLiteral("ListeGrupGrnm1"), QStringLiteral("Liste Grup Görünümü"), items.toggleGroups);
}

void printList(DataGrid* grid, const QString& group, const QString& form, const ReportSources& extra)
{
    PrintRequest r;
    r.group = group;
    r.form = form;
    r.grid = grid;
    r.header = true;
    r.extraSources = extra;
    // The result is not used here.
    PrintThroughReportChoice(r);
}

void exportList(DataGrid* grid, const QString& form)
{
    // Without the right the grid is not exported.
    if (DMSTOK->HasRightOrWarn(form, QStringLiteral("RAPOR")))
        grid->exportToExcel();
}

namespace {
const char* const kOpenerReadsRows = "openerReadsRows";
}

void setOpenerReadsRows(QWidget* window) { window->setProperty(kOpenerReadsRows, true); }

bool takeOpenerReadsRows(QWidget* window)
{
    const bool opener = window->property(kOpenerReadsRows).toBool();
    // Setting an invalid QVariant removes the dynamic property, so a second call gives false.
    window->setProperty(kOpenerReadsRows, QVariant());
    return opener;
}

void closeListWindow(QWidget* window)
{
    // Inside the main window the list is the widget of an MDI sub-window, which is closed instead
    // so its tab goes too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

bool reloadNear(SqlDataset* dataset, DataGrid* grid)
{
    // The row number is taken before the query runs again.
    const int row = dataset->currentRow();
    if (!dataset->requery()) {
        DMSTOK->ShowDbError(dataset->lastError());
        return false;
    }
    // Fetches only up to that row; when the last row left, the one before it.
    if (row > 0) {
        grid->setCurrentRow(row);
        if (dataset->currentRow() != row)
            grid->setCurrentRow(row - 1);
    }
    return true;
}

bool reloadKeepingRow(SqlDataset* dataset, DataGrid* grid)
{
    // A closed dataset counts as success and is not opened.
    if (!dataset->isOpen())
        return true;
    const QVariant key = grid->currentKey();
    const int row = dataset->currentRow();
    if (!dataset->requery()) {
        DMSTOK->ShowDbError(dataset->lastError());
        return false;
    }
    // No current row gives an invalid or null key, which skips the search and falls back to the
    // row number.
    if (key.isValid() && !key.isNull() && grid->locate(key))
        return true;
    if (row > 0) {
        grid->setCurrentRow(row);
        if (dataset->currentRow() != row)
            grid->setCurrentRow(row - 1);
    }
    return true;
}

QString statusBarUserName()
{
    // Panel 3's text is used only when the main window exists and the panel has text.
    if (fMainForm && fMainForm->statusPanel(3) && !fMainForm->statusPanel(3)->text().isEmpty())
        return fMainForm->statusPanel(3)->text();
    // The part after the first colon of the user label, trimmed: "X: name" gives "name".
    return DMSTOK->UserLabel.section(QLatin1Char(':'), 1, 1).trimmed();
}

void EnterMovesFocus::watch(QWidget* box) { box->installEventFilter(this); }

void EnterMovesFocus::watchGrid(DataGrid* grid, std::function<bool()> when, std::function<void()> otherwise)
{
    // Installed after the grid's own filter, so this one sees the key first.
    for (QWidget* rows : {static_cast<QWidget*>(grid->view()), static_cast<QWidget*>(grid->groupView())}) {
        // Without when() the views are not entered in m_grids, so Enter in them always moves on as
        // in any watched box.
        if (when)
            m_grids.insert(rows, {when, otherwise});
        watch(rows);
    }
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A grid whose when() fails: with no otherwise() the key goes on to the grid; with
            // one, otherwise() runs and the key stops here.
            if (const auto grid = m_grids.constFind(watched); grid != m_grids.cend() && !grid->when()) {
                if (!grid->otherwise)
                    return QObject::eventFilter(watched, event);
                grid->otherwise();
                return true;
            }
            // Ctrl or Shift with Enter starts a new line in a note.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(watched); memo && (press->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
                memo->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            // As Tab would: the next control in the window's focus order.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // The Tab passes through this filter as well, but it is not Enter, so it goes on to
            // the widget.
            QApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
