/*
 * Shows which hall and time slot is booked on each day of a period, in a grid with one day per
 * column, and opens the reservation editor from a cell. A month tab or the date pickers set the
 * period. btn_gosterClick then reads special days, builds the rows, reads the bookings, fills the
 * cells and hands the finished grid and colours to OccupancyModel. The model derives each cell's
 * text, hint and background from that grid. OccupancyDayHeader shortens the day titles to the
 * column width. Double-click and the context menu either open the booking under the cursor or
 * start a new one there, and either way the grid reloads afterwards.
 */
#include "reservations/forms/AylikOda.h"
#include "reservations/forms/RezerIsl.h"
#include "reservations/BookingListActions.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/RecordChanges.h"
#include "core/forms/CIKTI.h"
#include "core/forms/ListWindowParts.h"
#include "core/forms/MainForm.h"
#include "core/ui/DateEdit.h"
#include "core/ui/FrozenColumnsTable.h"
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QString kEditorClass = QStringLiteral("TFRezerIsl");
const QString kEditorCaption = QStringLiteral("Rezervasyon İşlemleri- Aylık");
const QColor kHallColumnColour(0xBD, 0xC9, 0xDD);   // $00DDC9BD

// Builds a titled box with one radio button per item, in a horizontal row. Each button's id in the
// returned button group is its index in items, and filter() and RadioGroup3Click rely on those
// ids. The button group is a child of the box, so it is destroyed with it.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QButtonGroup** buttons)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    *buttons = new QButtonGroup(box);
    auto* row = new QHBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        // For example, the first button of "RadioGroup2" is named "RadioGroup2_0".
        b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        (*buttons)->addButton(b, i);
        row->addWidget(b);
    }
    return box;
}

}

// This is only the default until a window's constructor reads the setting. Because the field is
// static, the most recently created window decides it for all of them.
QString TFAylikOda::CellFieldName = QStringLiteral("TIPI");

// ---------------------------------------------------------------- model

void OccupancyModel::setGrid(const OccupancyGrid& grid, const OccupancyColours& colours)
{
    // A full reset is used because both the row count and every cell change at once.
    beginResetModel();
    m_grid = grid;
    m_colours = colours;
    endResetModel();
}

int OccupancyModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_grid.rows.size()); }

// The column count is fixed (two leading columns plus OccupancyDays) and does not depend on how
// many days the grid holds.
int OccupancyModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FirstDayColumn + OccupancyDays; }

QVariant OccupancyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_grid.rows.size())
        return {};
    const OccupancyRow& r = m_grid.rows[index.row()];
    // The day is negative for the two leading columns: column 0 gives -2, column 1 gives -1,
    // column 2 gives day 0.
    const int day = index.column() - FirstDayColumn;
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return r.DEPARTMAN;
        if (index.column() == 1)
            return r.ZAMAN;
        return r.cells[day];
    }
    if (role == Qt::ToolTipRole) {
        if (day < 0)
            return index.column() == 0 ? r.DEPARTMAN : r.ZAMAN;
        QStringList hint;
        // The hint lists the special day's name first, then the cell text, one per line. It is an
        // empty string when neither exists.
        if (day < m_grid.days.size() && !m_grid.days[day].special.isEmpty())
            hint << m_grid.days[day].special;
        if (!r.cells[day].isEmpty())
            hint << r.cells[day];
        return hint.join(QLatin1Char('\n'));
    }
    if (role == Qt::BackgroundRole) {
        if (index.column() == 0)
            return kHallColumnColour;
        // Leading columns other than the hall column, and days past the grid's days, get the
        // view's default background.
        if (day < 0 || day >= m_grid.days.size())
            return {};
        // Only the first booking of a cell decides its colour.
        const QString& cell = r.cells[day];
        // The prefix characters map to colours as follows: '-' is cancelled, '.' is unconfirmed
        // and ':' is confirmed; any other text, or an empty cell, takes the day's colour. For
        // example, a cell reading ":..." is painted in the confirmed colour.
        if (cell.startsWith(QLatin1Char('-')))
            return m_colours.cancelled;
        if (cell.startsWith(QLatin1Char('.')))
            return m_colours.unconfirmed;
        if (cell.startsWith(QLatin1Char(':')))
            return m_colours.confirmed;
        return m_grid.days[day].colour;
    }
    return {};
}

QVariant OccupancyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are hidden in the window but still answer through the base class.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int day = section - FirstDayColumn;
    if (role == Qt::DisplayRole) {
        if (section == 0)
            return QStringLiteral("DEPARTMAN");
        if (section == 1)
            return QStringLiteral("ZAMAN");
        // Day sections beyond the grid's days get an empty title.
        return day < m_grid.days.size() ? m_grid.days[day].title : QString();
    }
    // For every role except display, the leading sections and missing days yield nothing, so only
    // real day titles are coloured and dated.
    if (day < 0 || day >= m_grid.days.size())
        return {};
    const OccupancyDay& d = m_grid.days[day];
    switch (role) {
    case Qt::BackgroundRole:
        return d.colour;
    case DateRole:
        return d.date;
    case Qt::ToolTipRole: {
        // The tooltip is the title followed by the Turkish weekday name of the date, then the
        // special day's name on a new line if there is one.
        const QString title = d.title + QLatin1Char(' ') + QLocale(QLocale::Turkish).dayName(d.date.dayOfWeek());
        return d.special.isEmpty() ? title : title + QLatin1Char('\n') + d.special;
    }
    default:
        return {};
    }
}

QString OccupancyDayHeader::shownText(int section) const
{
    if (!model())
        return {};
    const QString title = model()->headerData(section, orientation()).toString();
    const QDate date = model()->headerData(section, orientation(), OccupancyModel::DateRole).toDate();
    if (!date.isValid())
        return title;
    // The usable room is the section width minus the header margin on both sides.
    const int room = sectionSize(section) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // It tries the full title first, then "dd.MM", and returns the first one that fits. For
    // example, if the title is too wide but "05.03" fits, the header shows "05.03".
    for (const QString& text : {title, date.toString(QStringLiteral("dd.MM"))})
        if (fontMetrics().horizontalAdvance(text) <= room)
            return text;
    // The day number is returned even if it does not fit, so every column keeps some label.
    return date.toString(QStringLiteral("dd"));
}

void OccupancyDayHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int section) const
{
    QHeaderView::initStyleOptionForIndex(option, section);
    // The base class fills the option from headerData; only its text is replaced, so the painted
    // title is the shortened one while the colours stay.
    option->text = shownText(section);
}

void SetDayColumnWidth(QTableView* grid, int width)
{
    grid->hide();
    for (int c = OccupancyModel::FirstDayColumn; c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, width);
    grid->show();
}

// ---------------------------------------------------------------- window

TFAylikOda::TFAylikOda(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FAylikOda"));
    setWindowTitle(QStringLiteral("Tarih Arası Doluluk"));
    // Read anew on each construction; this overwrites the shared static for every open window.
    CellFieldName = DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("Rack gosterge alani"), QStringLiteral("TIPI"));

    d1 = new DateEdit(this);
    d1->setObjectName(QStringLiteral("d1"));
    d2 = new DateEdit(this);
    d2->setObjectName(QStringLiteral("d2"));
    // The end date is not edited by hand; d1Change sets it from the start date.
    d2->setEnabled(false);
    connect(d1, &DateEdit::dateChanged, this, [this] { d1Change(); });
    connect(d2, &DateEdit::dateChanged, this, [this] { d2Change(); });

    RadioGroup2 = radioGroup(this, "RadioGroup2", QStringLiteral("Ek Filtreleme"),
                             {QStringLiteral("Hepsi"), QStringLiteral("Onaylı"), QStringLiteral("Onaysız")}, &RadioGroup2Items);
    // "Hepsi" starts checked, so filter() returns All until the user picks another option.
    RadioGroup2Items->button(0)->setChecked(true);
    RadioGroup3 = radioGroup(this, "RadioGroup3", QStringLiteral("Gösterge"),
                             {QStringLiteral("Küçük"), QStringLiteral("Büyük"), QStringLiteral("Daha B."), QStringLiteral("En Büyük")},
                             &RadioGroup3Items);
    // No size button is preselected; the day columns keep the width of 100 set below until one is
    // clicked.
    connect(RadioGroup3Items, &QButtonGroup::idClicked, this, [this](int id) { RadioGroup3Click(id); });

    // Alt+I: Alt+L belongs to the tool bar's "Rezer. &Listesi".
    btn_goster = createButton(this, QStringLiteral("btn_goster"), QStringLiteral("L&istele"), [this] { btn_gosterClick(); });
    btn_YENI = createButton(this, QStringLiteral("btn_YENI"), QStringLiteral("Y&eni Kayıt"), [this] { btn_YENIClick(); });
    Btn_Yazdir = createButton(this, QStringLiteral("Btn_Yazdir"), QStringLiteral("&Yazdır"), [this] { Btn_YazdirClick(); });

    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setToolTip(QStringLiteral("Seçili Ay Hareketlerini Listeler."));
    // A tab's index is its month minus one, which TabControl1Change and FormShow rely on.
    for (const char* m : {"OCAK", "ŞUBAT", "MART", "NİSAN", "MAYIS", "HAZİRAN", "TEMMUZ", "AĞUSTOS", "EYLÜL", "EKİM", "KASIM", "ARALIK"})
        TabControl1->addTab(QString::fromUtf8(m));
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int i) { TabControl1Change(i); });

    PYukleniyor = new QLabel(QStringLiteral("HAZIRLANIYOR -  LÜTFEN BEKLEYİN"), this);
    PYukleniyor->setObjectName(QStringLiteral("PYukleniyor"));
    PYukleniyor->setAlignment(Qt::AlignCenter);
    PYukleniyor->setStyleSheet(QStringLiteral("color: green; font-weight: bold; font-size: 16pt;"));
    // Hidden until ShowPreparing swaps it in place of the grid.
    PYukleniyor->hide();

    SQLTBL = new OccupancyModel(this);
    Grid = new FrozenColumnsTable(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    auto* titles = new OccupancyDayHeader(Grid);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(true);
    Grid->setHorizontalHeader(titles);
    Grid->setModel(SQLTBL);
    // The hall and slot columns, everything before the first day column, are the ones kept in
    // place.
    Grid->setFrozenColumnCount(OccupancyModel::FirstDayColumn);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(true);
    Grid->setColumnWidth(0, 126);
    Grid->setColumnWidth(1, 69);
    for (int c = OccupancyModel::FirstDayColumn; c < SQLTBL->columnCount(); ++c)
        Grid->setColumnWidth(c, 100);
    // The cursor stays on a day: a click on the hall or slot moves to that row on the same day.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // This handler only acts when the cursor lands on a hall or slot column. It then
                // jumps to the same row, on the previous day column or else the first day. For
                // example, moving from (row 3, column 10) to (row 5, column 0) ends on (row 5,
                // column 10). The jump raises this signal again, but on a day column, so it
                // returns at once.
                if (!now.isValid() || now.column() >= OccupancyModel::FirstDayColumn)
                    return;
                const int day = before.isValid() && before.column() >= OccupancyModel::FirstDayColumn
                                    ? before.column()
                                    : int(OccupancyModel::FirstDayColumn);
                Grid->setCurrentIndex(SQLTBL->index(now.row(), day));
            });
    connect(Grid, &QTableView::doubleClicked, this, [this] { GridDblClick(); });

    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    addMenuItem(GridMenu, QStringLiteral("Gster1"), QStringLiteral("Göster"), [this] { Gster1Click(); });
    addMenuItem(GridMenu, QStringLiteral("Yenirezervasyon1"), QStringLiteral("Yeni rezervasyon"), [this] { btn_YENIClick(); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { GridMenu->popup(Grid->viewport()->mapToGlobal(p)); });

    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Baş.Tarihi"), this));
    dates->addWidget(d1);
    dates->addWidget(new QLabel(QStringLiteral("Bitiş Tarihi"), this));
    dates->addWidget(d2);
    dates->addWidget(RadioGroup2);
    dates->addWidget(RadioGroup3);
    dates->addWidget(btn_goster);
    dates->addWidget(btn_YENI);
    dates->addWidget(Btn_Yazdir);
    dates->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(TabControl1);
    layout->addWidget(Grid, 1);
    // The grid and the loading label share the space, and ShowPreparing keeps only one of them
    // visible at a time.
    layout->addWidget(PYukleniyor, 1);
    addWindowKey(this, Qt::Key_Escape, [this] { closeListWindow(this); });
    // A booking saved in the editor this grid opened (or saved, moved or deleted elsewhere in the
    // program) shows at once, for the period on screen.
    RecordChanges::follow(this, BookingsTopic, [this] {
        // The reload waits until the window has been shown and both dates exist, so a notification
        // never raises the missing-date warning.
        if (m_shown && d1->hasDate() && d2->hasDate())
            btn_gosterClick();
    });
}

void TFAylikOda::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show, not each time the window reappears.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFAylikOda::FormShow()
{
    // The cell colours and the Friday setting are read at show time, before the first fill uses
    // them.
    ReadCellColours(&Colours);
    ColourFridays = DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("Cuma gunlerini renklendir"), QStringLiteral("0"))
                    == QLatin1String("1");
    const int month = Clock::today().month() - 1;
    // Setting a tab that is already current emits no currentChanged, so that case calls the
    // handler directly. Otherwise the tab change fills the grid, and it is not filled twice.
    if (TabControl1->currentIndex() == month) {
        TabControl1Change(month);
    } else {
        TabControl1->setCurrentIndex(month);   // the tab change fills
    }
}

void TFAylikOda::TabControl1Change(int index)
{
    QDate from, to;
    // Tabs always mean months of the current year; index 0 is January.
    MonthPeriod(index + 1, Clock::today().year(), &from, &to);
    {
        // Signals are blocked so that d1Change and d2Change do not adjust the exact month bounds
        // set here.
        const QSignalBlocker b1(d1), b2(d2);
        d1->setDate(from);
        d2->setDate(to);
    }
    btn_gosterClick();
}

void TFAylikOda::d1Change()
{
    if (!d1->hasDate())
        return;
    const QSignalBlocker block(d2);
    // The end date follows from the start date. d2's signals are blocked so that d2Change does not
    // run on this value.
    d2->setDate(PeriodEndFor(d1->date()));
}

void TFAylikOda::d2Change()
{
    // The end date is written back only when CheckedPeriodEnd corrects it, with signals blocked so
    // this handler does not run again.
    const QDate checked = CheckedPeriodEnd(d1->date(), d2->date());
    if (checked != d2->date()) {
        const QSignalBlocker block(d2);
        d2->setDate(checked);
    }
}

OccupancyFilter TFAylikOda::filter() const
{
    // The ids come from radioGroup's order: 0 is Hepsi, 1 is Onaylı, 2 is Onaysız. With nothing
    // checked (-1) the filter is All.
    switch (RadioGroup2Items->checkedId()) {
    case 1:
        return OccupancyFilter::Confirmed;
    case 2:
        return OccupancyFilter::Unconfirmed;
    default:
        return OccupancyFilter::All;
    }
}

void TFAylikOda::btn_gosterClick()
{
    if (!d1->hasDate() || !d2->hasDate()) {
        DMSTOK->ShowWarning(QStringLiteral("Başlangıç ve bitiş tarihini giriniz."));
        return;
    }
    const QDate from = d1->date(), to = d2->date();
    // The day-column colours are read again on every load, before the rows that use them are
    // built.
    ReadDayColumnColours(&Colours);
    QString error;
    QList<SpecialDay> special;
    OccupancyGrid grid;
    QList<OccupancyBooking> bookings;
    // The three reads stop at the first failure and show its error. In that case the model keeps
    // the grid it already had.
    if (!ReadSpecialDays(from, to, &special, &error)
        || !FillOccupancyRows(&grid, from, to, special, ColourFridays, Colours, &error)
        || !ReadOccupancyBookings(from, to, filter(), &bookings, &error)) {
        DMSTOK->ShowDbError(error);
        return;
    }
    // The cursor is remembered so that it can be put back after the model reset clears it.
    const QModelIndex was = Grid->currentIndex();
    // The loading label is painted before the cells are filled; user input is not handled in the
    // meantime.
    ShowPreparing(true);
    if (!FillOccupancyCells(&grid, bookings, CellFieldName))
        Prompter::instance().message(QStringLiteral("Hata oluştu"));
    SQLTBL->setGrid(grid, Colours);
    ShowPreparing(false);
    // The cursor is put back with its row clamped to the new row count and its column at least the
    // first day. For example, row 12 with only 8 rows becomes row 7. An invalid earlier index (-1,
    // -1) becomes row 0 on the first day column.
    if (SQLTBL->rowCount() > 0)
        Grid->setCurrentIndex(SQLTBL->index(qBound(0, was.row(), SQLTBL->rowCount() - 1),
                                            qMax(was.column(), int(OccupancyModel::FirstDayColumn))));
}

void TFAylikOda::ShowPreparing(bool on)
{
    Grid->setVisible(!on);
    PYukleniyor->setVisible(on);
    if (on)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFAylikOda::RadioGroup3Click(int id)
{
    // The width follows the size buttons' order: Küçük 34, Büyük 70, Daha B. 120, En Büyük 200.
    // Other ids change nothing.
    static const int widths[] = {34, 70, 120, 200};
    if (id >= 0 && id < 4)
        SetDayColumnWidth(Grid, widths[id]);
}

bool TFAylikOda::currentCell(int* row, int* day) const
{
    const QModelIndex i = Grid->currentIndex();
    // It returns false when there is no cursor, the cursor is on the hall or slot column, or the
    // row lies beyond the model.
    if (!i.isValid() || i.column() < OccupancyModel::FirstDayColumn || i.row() >= SQLTBL->rowCount())
        return false;
    *row = i.row();
    *day = i.column() - OccupancyModel::FirstDayColumn;
    return true;
}

void TFAylikOda::GridDblClick()
{
    int row = 0, day = 0;
    if (!currentCell(&row, &day))
        return;
    // An empty cell starts a new booking there; a filled one opens the booking that is there.
    if (SQLTBL->grid().rows[row].cells[day].isEmpty())
        btn_YENIClick();
    else
        Gster1Click();
}

// ---------------------------------------------------------------- editor

void TFAylikOda::Gster1Click()
{
    int row = 0, day = 0;
    if (!currentCell(&row, &day)) {
        DMSTOK->ShowWarning(QStringLiteral("Kayıt bulunamadı."));
        return;
    }
    const OccupancyRow r = SQLTBL->grid().rows[row];
    const QDate date = SQLTBL->grid().days[day].date;
    // A cell starting with '-' is a cancelled booking; it is refused here and must be handled from
    // the cancellation list.
    if (r.cells[day].startsWith(QLatin1Char('-'))) {
        DMSTOK->ShowWarning(QStringLiteral("Seçili rezervasyon iptal listesindedir. Rezervasyonda işlem yapmak için İptal listesini kullanınız."));
        return;
    }
    QString error;
    // The booking is looked up by hall name, slot and day. A negative id means the lookup failed,
    // and 0 means nothing matched.
    const qlonglong id = OccupancyBookingId(r.SALONADI, r.ZAMAN, date, &error);
    if (id < 0) {
        DMSTOK->ShowDbError(error);
        return;
    }
    if (id == 0) {
        DMSTOK->ShowWarning(QStringLiteral("Kayıt bulunamadı."));
        return;
    }
    // Any open editor of this class has to close first; if that fails, or there is no main form,
    // nothing opens.
    if (!fMainForm || !fMainForm->CloseMdiChildOfClass(kEditorClass, false))
        return;
    if (auto* editor = qobject_cast<TFRezerIsl*>(fMainForm->ShowMdiChild(kEditorClass))) {
        editor->setWindowTitle(kEditorCaption);
        editor->ShowReservation(QString::number(id));
        editor->SetHall(r.SALONADI);
    }
    // The grid reloads even when the editor could not be cast.
    btn_gosterClick();
}

void TFAylikOda::btn_YENIClick()
{
    // Creating a booking needs the "EKLE" right on "Rez"; HasRightOrWarn handles the warning.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Rez"), QStringLiteral("EKLE")))
        return;
    int row = 0, day = 0;
    if (!currentCell(&row, &day)) {
        DMSTOK->ShowWarning(QStringLiteral("Önce salon, zaman ve gün seçiniz."));
        return;
    }
    const OccupancyRow r = SQLTBL->grid().rows[row];
    const QDate date = SQLTBL->grid().days[day].date;
    if (!fMainForm || !fMainForm->CloseMdiChildOfClass(kEditorClass, false))
        return;
    auto* editor = qobject_cast<TFRezerIsl*>(fMainForm->ShowMdiChild(kEditorClass));
    if (!editor)
        return;
    editor->setWindowTitle(kEditorCaption);
    editor->NewReservation();
    editor->TXTTARIH->setDate(date);
    // The order matters: the date is set first, then the slots are filled for it, then the row's
    // slot is chosen, and the hall is set last.
    editor->FillTimeSlots();
    editor->SetTimeSlot(r.ZAMAN);   // its hours follow, as picking the slot fills them
    editor->SetHall(r.SALONADI);
    btn_gosterClick();
}

// ---------------------------------------------------------------- print

QStringList TFAylikOda::sqlTblFields() const
{
    // The field order is SALONADI, ZAMAN, A1 to A{OccupancyDays}, Id, DEPARTMAN, and sqlTblRows
    // must build each row in the same order.
    QStringList f = {QStringLiteral("SALONADI"), QStringLiteral("ZAMAN")};
    for (int k = 1; k <= OccupancyDays; ++k)
        f << QStringLiteral("A%1").arg(k);
    return f << QStringLiteral("Id") << QStringLiteral("DEPARTMAN");
}

QList<QVariantList> TFAylikOda::sqlTblRows() const
{
    QList<QVariantList> rows;
    int id = 0;
    for (const OccupancyRow& r : SQLTBL->grid().rows) {
        QVariantList v = {r.SALONADI, r.ZAMAN};
        for (const QString& c : r.cells)
            v << c;
        // Id is a running row number starting at 1, not a booking id.
        rows << (v << ++id << r.DEPARTMAN);
    }
    return rows;
}

QList<QVariantList> TFAylikOda::headerRow() const
{
    QVariantList dates;
    // A single row holding OccupancyDays consecutive dates from the start date; Btn_YazdirClick
    // names its fields "1" to "N".
    for (int k = 0; k < OccupancyDays; ++k)
        dates << d1->date().addDays(k);
    return {dates};
}

void TFAylikOda::Btn_YazdirClick()
{
    QStringList dayFields;
    for (int k = 1; k <= OccupancyDays; ++k)
        dayFields << QString::number(k);
    PrintRequest request;
    request.group = QStringLiteral("Vevove:AylikListesi");
    request.form = QStringLiteral("Rapor");
    request.layout = 45;
    // Both in-memory datasets are passed to the report under the names the layout expects, next to
    // its own sources.
    request.extraSources = {{QStringLiteral("SQLTBL"), ReportSource::fromRows(sqlTblFields(), sqlTblRows())},
                            {QStringLiteral("TBLBASLIK"), ReportSource::fromRows(dayFields, headerRow())}};
    PrintThroughReportChoice(request);
}
