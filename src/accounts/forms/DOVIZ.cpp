/*
 * Runs the exchange-rate window as two pages over two shared DMSTOK datasets. The daily page lists
 * every B_Doviz row, newest first, and lets one row at a time be appended or corrected. The
 * default page shows the b_vdoviz rates and opens them only while it is the current page. m_state
 * (Browse, Append, Edit) decides whether the daily boxes accept typing and whether moving in the
 * list copies the row into them. A correction first remembers the row as loaded, so the save can
 * refuse it when another workstation changed it in the meantime.
 */
#include "accounts/forms/DOVIZ.h"
#include "accounts/ExchangeRates.h"
#include "accounts/forms/RateBoxes.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/AmountBox.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The column order shared by the grids, the box lists and both saves: USD buying and selling, then
// EURO buying and selling. Index i of any four-box list reads and writes column i.
const QStringList RateColumns = {QStringLiteral("DALIS"), QStringLiteral("DSATIS"), QStringLiteral("EALIS"), QStringLiteral("ESATIS")};

// The four boxes in a grid of labels: rows "USD" and "EURO", columns "Alış" and "Satış".
QGridLayout* rateGrid(QWidget* parent, const QList<AmountBox*>& boxes)
{
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Alış"), parent), 0, 1, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Satış"), parent), 0, 2, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("USD"), parent), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("EURO"), parent), 2, 0);
    for (int i = 0; i < 4; ++i) {
        // Box i goes to row 1 + i / 2 and column 1 + i % 2. For example, box 3 lands at row 2,
        // column 2 and is captioned "EURO Satış", which matches ESATIS at index 3 of RateColumns.
        g->addWidget(boxes[i], 1 + i / 2, 1 + i % 2);
        boxes[i]->setCaption(QStringLiteral("%1 %2").arg(i / 2 ? QStringLiteral("EURO") : QStringLiteral("USD"),
                                                         i % 2 ? QStringLiteral("Satış") : QStringLiteral("Alış")));
    }
    return g;
}

DataGrid* rateList(QWidget* parent, const QString& name, SqlDataset* data, bool withDate)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    // Rows are told apart by ID, the same key that rememberCurrent stores and that the daily
    // save's savedId is located by.
    grid->setKeyField(QStringLiteral("ID"));
    // Only the daily list shows a date column; the default-rates list shows just the four rates.
    if (withDate)
        grid->addColumn(QStringLiteral("TARIH"), QString(), DataGrid::Kind::Date);
    for (const QString& c : RateColumns)
        grid->addColumn(c, QString(), DataGrid::Kind::Number);
    grid->setDataset(data);
    return grid;
}

// Remembers the dataset's current row as the list shows it: a change made since is a change.
void rememberCurrent(LoadedRow* loaded, const QString& table, SqlDataset* d)
{
    // Stores the table name, the key column, the current ID and the whole current record. The save
    // can then compare the stored row with what the table holds when it writes.
    loaded->remember(table, QStringLiteral("ID"), d->field(QStringLiteral("ID")), d->model()->record(d->currentRow()));
}

}

// m_kur and m_default point at the shared DMSTOK datasets, so the queries set and closed here also
// change what other windows see through them.
TFDOVIZ::TFDOVIZ(QWidget* parent) : QDialog(parent), m_kur(DMSTOK->QKur), m_default(DMSTOK->qvsdoviz)
{
    setObjectName(QStringLiteral("FDOVIZ"));
    setWindowTitle(QStringLiteral("Döviz Kurları Girişi / Listesi"));
    // QKur is pointed at every rate row, newest first, for as long as the window lives. A failed
    // open is only reported, so the window still opens, with an empty list and blank boxes.
    m_kur->setSql(QStringLiteral("SELECT * FROM B_Doviz ORDER BY TARIH DESC"));
    if (!m_kur->open())
        DMSTOK->ShowDbError(m_kur->lastError());

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The pages are built before setState and showCurrentRow run, because both of those touch the
    // boxes the pages create.
    P_T = buildDailyPage();
    P_O = buildDefaultPage();
    PageControl->addTab(P_T, QStringLiteral("Günlük Döviz Kurları"));
    PageControl->addTab(P_O, QStringLiteral("Varsayılan Kurlar"));
    // The default dataset is opened and closed only by onPageChanged, so it stays closed until its
    // tab is chosen.
    connect(PageControl, &QTabWidget::currentChanged, this, &TFDOVIZ::onPageChanged);
    btn_kapat = createButton(this, QStringLiteral("btn_kapat"), QStringLiteral("Kapat"), [this] { btn_kapatClick(); });
    // autoDefault is off so that Enter in a box presses no button; eventFilter uses Enter to move
    // between the boxes instead.
    btn_kapat->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btn_kapat);
    ScrollingEditBody::install(this)->addWidget(PageControl, 1);
    ScrollingEditBody::addButtonBar(this, bottom);
    EditorStyle::apply(this);
    resize(640, 520);
    // The window starts in Browse: the boxes are read-only and show the list's current row.
    setState(Browse);
    showCurrentRow();
}

QWidget* TFDOVIZ::buildDailyPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("P_T"));
    L_TARIH = new QLabel(QStringLiteral("Tarih"), page);
    L_TARIH->setObjectName(QStringLiteral("L_TARIH"));
    DBTARIH = new DateEdit(page);
    DBTARIH->setObjectName(QStringLiteral("DBTARIH"));
    L_TARIH->setBuddy(DBTARIH);
    DBDALIS = rateBox(page, QStringLiteral("DBDALIS"));
    DBDALIS->setToolTip(QStringLiteral("USD alış fiyatı"));
    DBDSATIS = rateBox(page, QStringLiteral("DBDSATIS"));
    DBEALIS = rateBox(page, QStringLiteral("DBEALIS"));
    DBESATIS = rateBox(page, QStringLiteral("DBESATIS"));
    // The filter on these five boxes gives Enter its move-to-next behaviour and runs the date
    // box's exit check.
    for (QWidget* w : {static_cast<QWidget*>(DBTARIH), static_cast<QWidget*>(DBDALIS), static_cast<QWidget*>(DBDSATIS),
                       static_cast<QWidget*>(DBEALIS), static_cast<QWidget*>(DBESATIS)})
        w->installEventFilter(this);

    btn_yeni = createButton(page, QStringLiteral("btn_yeni"), QStringLiteral("Yeni Kayıt"), [this] { btn_yeniClick(); });
    btn_KAYDET = createButton(page, QStringLiteral("btn_KAYDET"), QStringLiteral("&Kaydet"), [this] { btn_KAYDETClick(); });
    btn_DUZELT = createButton(page, QStringLiteral("btn_DUZELT"), QStringLiteral("Düzelt"), [this] { btn_DUZELTClick(); });
    btn_IPTAL = createButton(page, QStringLiteral("btn_IPTAL"), QStringLiteral("İptal"), [this] { btn_IPTALClick(); });
    btn_KurGuncelle = createButton(page, QStringLiteral("btn_KurGuncelle"), QStringLiteral("Kur Güncelle"), [this] { btn_KurGuncelleClick(); });
    for (QPushButton* b : {btn_yeni, btn_KAYDET, btn_DUZELT, btn_IPTAL, btn_KurGuncelle})
        b->setAutoDefault(false);

    DOVIZGrid = rateList(page, QStringLiteral("DOVIZGrid"), m_kur, true);
    DOVIZGrid->setSort(QStringLiteral("TARIH"), Qt::DescendingOrder);
    connect(DOVIZGrid, &DataGrid::currentRowChanged, this, [this] {
        // Only in Browse does moving in the list overwrite the boxes. While a row is being typed,
        // the list can be scrolled without losing the typed values.
        if (m_state == Browse)
            showCurrentRow();
    });

    auto* date = new QHBoxLayout;
    date->addWidget(L_TARIH);
    date->addWidget(DBTARIH);
    date->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btn_yeni, btn_KAYDET, btn_DUZELT, btn_IPTAL, btn_KurGuncelle})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(date);
    layout->addLayout(rateGrid(page, {DBDALIS, DBDSATIS, DBEALIS, DBESATIS}));
    layout->addLayout(buttons);
    layout->addWidget(DOVIZGrid, 1);
    return page;
}

QWidget* TFDOVIZ::buildDefaultPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("P_O"));
    DBVDALIS = rateBox(page, QStringLiteral("DBVDALIS"));
    DBVDSATIS = rateBox(page, QStringLiteral("DBVDSATIS"));
    DBVEALIS = rateBox(page, QStringLiteral("DBVEALIS"));
    DBVESATIS = rateBox(page, QStringLiteral("DBVESATIS"));
    vbtn_duzelt = createButton(page, QStringLiteral("vbtn_duzelt"), QStringLiteral("Düzelt"), [this] { vbtn_duzeltClick(); });
    vbtn_kaydet = createButton(page, QStringLiteral("vbtn_kaydet"), QStringLiteral("&Kaydet"), [this] { vbtn_kaydetClick(); });
    for (QPushButton* b : {vbtn_duzelt, vbtn_kaydet})
        b->setAutoDefault(false);
    VDOVIZGrid = rateList(page, QStringLiteral("VDOVIZGrid"), m_default, false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(vbtn_duzelt);
    buttons->addWidget(vbtn_kaydet);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(rateGrid(page, {DBVDALIS, DBVDSATIS, DBVEALIS, DBVESATIS}));
    layout->addLayout(buttons);
    layout->addWidget(VDOVIZGrid, 1);
    // The default rates start read-only; showDefaultRow later sets read-only from m_defaultEditing
    // each time it runs.
    for (AmountBox* b : {DBVDALIS, DBVDSATIS, DBVEALIS, DBVESATIS})
        b->setReadOnly(true);
    return page;
}

TFDOVIZ::~TFDOVIZ()
{
    m_default->close();
    // Back to today's row, for the voucher and the reports.
    LoadTodayRates(m_kur);
}

// ---------------------------------------------------------------- daily rates

void TFDOVIZ::setState(State s)
{
    m_state = s;
    const bool typing = s != Browse;
    DBTARIH->setReadOnly(!typing);
    for (AmountBox* b : {DBDALIS, DBDSATIS, DBEALIS, DBESATIS})
        b->setReadOnly(!typing);
    // The label changes only when typing starts; returning to Browse keeps its last text.
    if (s != Browse)
        L_TARIH->setText(s == Append ? QStringLiteral("Tarih") : QStringLiteral("Tarih :"));
}

void TFDOVIZ::showCurrentRow()
{
    // A closed dataset or one with no current row gives a blank date and four zero rates.
    const bool has = m_kur->isOpen() && m_kur->currentRow() >= 0;
    DBTARIH->setDate(has ? DateTimeFromValue(m_kur->field(QStringLiteral("TARIH"))).date() : QDate());
    const QList<AmountBox*> boxes = {DBDALIS, DBDSATIS, DBEALIS, DBESATIS};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setValue(has ? m_kur->field(RateColumns[i]).toDouble() : 0.0);
}

void TFDOVIZ::btn_yeniClick()
{
    // Ignored while a row is being typed, so a second click cannot wipe the typed values.
    if (m_state != Browse)
        return;
    // An empty remembered row is what marks the coming save as a new row rather than a correction.
    m_loaded.clear();
    setState(Append);
    // A typed row carries the bare day, so that lookups by date find it.
    DBTARIH->setDate(Clock::today());
    for (AmountBox* b : {DBDALIS, DBDSATIS, DBEALIS, DBESATIS})
        b->setValue(0);
    DBTARIH->setFocus();
}

void TFDOVIZ::btn_DUZELTClick()
{
    // Only a current row can be corrected. The boxes are refreshed from that row before it is
    // remembered, so the typed start values and the remembered row agree.
    if (m_state != Browse || !m_kur->isOpen() || m_kur->currentRow() < 0)
        return;
    showCurrentRow();
    rememberCurrent(&m_loaded, QStringLiteral("B_Doviz"), m_kur);
    setState(Edit);
    DBTARIH->setFocus();
}

bool TFDOVIZ::readRates(const QList<AmountBox*>& boxes, QList<double>* rates)
{
    // The whole page holding the boxes is checked; a box that cannot be read gets a warning and
    // the focus, and nothing is read.
    if (!UnreadableBoxes::warnAndFocus(boxes.first()->parentWidget()))
        return false;
    // Dollar buying and selling, then euro buying and selling.
    const auto accepted = AcceptRateBoxes({{boxes[0], RateCurrency::Usd},
                                           {boxes[1], RateCurrency::Usd},
                                           {boxes[2], RateCurrency::Euro},
                                           {boxes[3], RateCurrency::Euro}});
    // When AcceptRateBoxes refuses the rates, *rates is left untouched and the save stops.
    if (!accepted)
        return false;
    *rates = *accepted;
    return true;
}

void TFDOVIZ::btn_KAYDETClick()
{
    if (m_state == Browse)
        return;
    if (!UnreadableBoxes::warnAndFocus(P_T))
        return;
    // A row without a valid date is never saved; the focus goes back to the date box.
    if (!DBTARIH->hasDate()) {
        DMSTOK->ShowWarning(QStringLiteral("Geçerli bir tarih girin."));
        DBTARIH->setFocus();
        return;
    }
    QList<double> r;
    if (!readRates({DBDALIS, DBDSATIS, DBEALIS, DBESATIS}, &r))
        return;
    // Only a correction carries the remembered row. An appended row is saved with a cleared one,
    // even if an earlier correction left something behind.
    if (m_state != Edit)
        m_loaded.clear();
    qint64 savedId = 0;
    QString error;
    switch (SaveDailyRate(m_loaded, DBTARIH->date(), {r[0], r[1], r[2], r[3]}, &savedId, &error)) {
    case RateSaveResult::Saved:
        break;
    // The state stays Edit and the typed values stay in the boxes; as the message says, the user
    // must cancel and correct the row again.
    case RateSaveResult::ChangedMeanwhile:
        DMSTOK->ShowWarning(QStringLiteral("Bu kur satırı başka bir iş istasyonunda değiştirildi veya silindi; "
                                           "değişiklik kaydedilmedi. İptal edip yeniden düzeltin."));
        return;
    case RateSaveResult::Failed:
        DMSTOK->ShowDbError(error);
        return;
    }
    // Browse is set first, so list moves made by the reload are copied into the boxes.
    // showCurrentRow then shows the saved row, which RequeryAndLocate finds by savedId.
    setState(Browse);
    DMSTOK->RequeryAndLocate(m_kur, QStringLiteral("ID"), savedId);
    showCurrentRow();
}

void TFDOVIZ::btn_IPTALClick()
{
    // Drops the typed values and shows the list's current row again; reject uses this as well.
    setState(Browse);
    showCurrentRow();
}

void TFDOVIZ::DBTARIHExit()
{
    // Runs only while a row is being typed and the box holds a date.
    if (m_state == Browse || !DBTARIH->hasDate())
        return;
    // The second argument tells RateDateExists whether the row is a correction. The focus is
    // restored through a zero timer, because setting it inside the FocusOut would be undone by the
    // focus change still under way.
    if (RateDateExists(DBTARIH->date(), m_state == Edit))
        QTimer::singleShot(0, DBTARIH, [this] { DBTARIH->setFocus(); });
}

void TFDOVIZ::btn_KurGuncelleClick()
{
    // The list keeps the rows as loaded; the menu's update reloads today's row.
    UpdateTodayRates();
}

bool TFDOVIZ::eventFilter(QObject* watched, QEvent* event)
{
    const QList<QWidget*> cycle = {DBTARIH, DBDALIS, DBDSATIS, DBEALIS, DBESATIS};
    // at is -1 for any widget outside the five-box cycle, so only those five get Enter handling.
    const int at = cycle.indexOf(qobject_cast<QWidget*>(watched));
    if (at >= 0 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves forward and wraps around: from DBESATIS, at is 4 and (4 + 1) % 5 gives
            // 0, which is DBTARIH.
            cycle[(at + 1) % cycle.size()]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (watched == DBTARIH && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to another window or to a popup, such as the date box's calendar, is not
        // leaving the box, so the date check does not run then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DBTARIHExit();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- default rates

void TFDOVIZ::onPageChanged(int index)
{
    // Index 1 is P_O, the second tab added; opening its dataset here gives the default list its
    // rows.
    if (index == 1) {
        if (!m_default->open())
            DMSTOK->ShowDbError(m_default->lastError());
        showDefaultRow();
    } else {
        // Leaving the default page drops any unsaved default edit and closes the dataset.
        m_defaultEditing = false;
        m_default->close();
    }
}

void TFDOVIZ::showDefaultRow()
{
    const bool has = m_default->isOpen() && !m_default->isEmpty();
    // The first row is made current when none is, so that field() has a row to read.
    if (has && m_default->currentRow() < 0)
        m_default->setCurrentRow(0);
    const QList<AmountBox*> boxes = {DBVDALIS, DBVDSATIS, DBVEALIS, DBVESATIS};
    for (int i = 0; i < 4; ++i) {
        boxes[i]->setValue(has ? m_default->field(RateColumns[i]).toDouble() : 0.0);
        // The boxes are writable only while a default edit is under way.
        boxes[i]->setReadOnly(!m_defaultEditing);
    }
}

void TFDOVIZ::vbtn_duzeltClick()
{
    // Needs the dataset open; a second click during an edit is ignored.
    if (!m_default->isOpen() || m_defaultEditing)
        return;
    m_defaultEditing = true;
    // The flag is set before the boxes are refreshed, so they turn writable while showing the
    // stored values.
    showDefaultRow();
    m_defaultLoaded.clear();
    // With an empty table, m_defaultLoaded stays cleared and the save has no remembered row to
    // compare.
    if (!m_default->isEmpty())
        rememberCurrent(&m_defaultLoaded, QStringLiteral("b_vdoviz"), m_default);
    DBVDALIS->setFocus();
}

void TFDOVIZ::vbtn_kaydetClick()
{
    if (!m_defaultEditing)
        return;
    QList<double> r;
    if (!readRates({DBVDALIS, DBVDSATIS, DBVEALIS, DBVESATIS}, &r))
        return;
    QString error;
    switch (SaveDefaultRates(m_defaultLoaded, {r[0], r[1], r[2], r[3]}, &error)) {
    case RateSaveResult::Saved:
        break;
    case RateSaveResult::ChangedMeanwhile:
        DMSTOK->ShowWarning(QStringLiteral("Varsayılan kurlar başka bir iş istasyonunda değiştirildi; değişiklik kaydedilmedi."));
        // The edit ends and the list is reread, so the boxes show the other workstation's values
        // instead of the refused ones.
        m_defaultEditing = false;
        m_default->requery();
        showDefaultRow();
        return;
    case RateSaveResult::Failed:
        DMSTOK->ShowDbError(error);
        return;
    }
    // After a save, the reread list and the read-only boxes show the rates as stored.
    m_defaultEditing = false;
    m_default->requery();
    showDefaultRow();
}

// ---------------------------------------------------------------- closing

void TFDOVIZ::btn_kapatClick() { reject(); }

// Esc, "Kapat" and closing the window: a row being typed is dropped after the warning.
void TFDOVIZ::reject()
{
    if (m_state != Browse) {
        // This is only a warning, not a question: a row being typed is always dropped after it.
        Prompter::instance().message(QStringLiteral("Son Değişik. İptal Edilecek ? "), QStringLiteral("Uyarı"),
                                     Prompter::Icon::Warning);
        btn_IPTALClick();
    }
    // An unsaved default-rate edit is dropped along with the window.
    m_defaultEditing = false;
    QDialog::reject();
}
