/*
 * Runs the booking list window: one SqlDataset feeds the stok grid, and every filter (month tab,
 * name box, date range, week and option-date menu items, the full list) goes through load. load
 * clears the grid filter, swaps the statement and its bound values, and sets the grid conditions
 * before a single open. The editor commands check the right and close any open editor through
 * openEditor before showing TFRezerIsl, then requery. Delete, option removal and the move to
 * cancellations reload near the current row and announce the change on BookingsTopic. FormShow
 * runs once, on the first show or the first LoadSql, whichever comes first.
 */
#include "reservations/forms/RezerLis.h"
#include "core/RecordChanges.h"
#include "core/Clock.h"
#include "reservations/BookingColumns.h"
#include "core/ui/WaitCursor.h"
#include "reservations/BookingListActions.h"
#include "reservations/BookingListQueries.h"
#include "reservations/CancellationMoves.h"
#include "core/forms/ListWindowParts.h"
#include "reservations/forms/RezerIsl.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/forms/MainForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Class name and caption of the reservation editor: openEditor closes an open child of this class,
// and the new and show commands open one by the same name and give it this caption.
const QString kEditorClass = QStringLiteral("TFRezerIsl");
const QString kEditorCaption = QStringLiteral("Rezervasyon İşlemleri");

// Every right in this window is checked under the "Rez" group; a false result ends the command
// that asked.
bool hasRight(const QString& right) { return DMSTOK->HasRightOrWarn(QStringLiteral("Rez"), right); }

const QStringList kColumns = {
    "ONAYLA", "FISNO", "ID", "TARIH|REZ.TARIH", "ISLEMTARIH", "DEPARTMAN|DEPT", "DeptAdi", "ZAMAN", "OPSIYON", "ADISOYADI", "TEL",
    "CEPTEL", "KISI", "MTIPI", "MKODU", "BASSAAT", "BITSAAT", "TIPI", "HESAPLA", "DURUM", "KISI1-4", "MENU1-4", "FIYAT1-4!",
    "EKUCRET", "MUZIKUCRET", "SALONUCRET", "TOPLAM", "ACIKLAMA", "SALONYERLES!", "SUSLEME!", "EKIPMAN!", "YERTOPLAM",
    "HAVAI_ADET!", "HAVAI_TUTAR!", "Y_V_ADET1-3!", "Y_V_TUTAR1-3!", "EKSUSTUTAR", "INDIRIMTUTAR", "INDIRIMYUZDE", "HAVAI!",
    "YERVOLKANI1-3!", "TOP_MENU", "EKINDIRIM", "AYIR!", "ALINAN", "BAKIYE", "KULLANICI", "MUZIK!", "OZELSART2!", "EKSUSLEME!",
    "EKISIM", "ADRES!", "OZELSART1!", "KARTNO!", "INDIRIMACIKLAMA!", "NIKAH", "NIKAHACIKLA!", "GELIN", "DAMAT", "TARIBIKISI",
    "SONKULLANICI"};

}

TFRezerLis::TFRezerLis(QWidget* parent) : QWidget(parent)
{
    // Bookings changed in another window (the editor's save, another list's move) show at once.
    RecordChanges::follow(this, BookingsTopic, [this] { reloadKeepingRow(QRezListe, stok); });
    setObjectName(QStringLiteral("FRezerLis"));
    setWindowTitle(QStringLiteral("Vevove Anlaşmaları Listesi"));

    // ID is the key field, the same column the grid gets as its key and the one the commands read
    // from the current row.
    QRezListe = new SqlDataset(QStringLiteral("QRezListe"), &DMSTOK->Conn(), bookingListSelect(QString()), this);
    QRezListe->setKeyFields({QStringLiteral("ID")});
    stok = createListGrid(this, {QStringLiteral("stok"), kColumns, QStringLiteral("ID"), QStringLiteral("ADISOYADI"), QStringLiteral("Rezer"), true, bookingGridKind},
                          QRezListe);
    // A double click takes the same path as F6 and the Göster button.
    connect(stok, &DataGrid::rowDoubleClicked, this, [this] { Btn_GosterClick(); });

    Btn_Yeni = createButton(this, QStringLiteral("Btn_Yeni"), QStringLiteral("F2 Yeni Kayıt  "), [this] { Btn_YeniClick(); });
    Btn_Goster = createButton(this, QStringLiteral("Btn_Goster"), QStringLiteral("F6 Göster"), [this] { Btn_GosterClick(); });
    Btn_Sil = createButton(this, QStringLiteral("Btn_Sil"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    AdvGlowButton1 = createButton(this, QStringLiteral("AdvGlowButton1"), QStringLiteral("Fitreler"), [this] { AdvGlowButton1Click(); });
    DateEdit1 = new DateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new DateEdit(this);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Opsiyon"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    btn_TarihListe = createButton(this, QStringLiteral("btn_TarihListe"), QStringLiteral("Tarih Aralığı"), [this] { btn_TarihListeClick(); });
    AdvGlowButton2 = createButton(this, QStringLiteral("AdvGlowButton2"), QStringLiteral("Tüm Liste"), [this] { AdvGlowButton2Click(); });
    Btn_Yazdir = createButton(this, QStringLiteral("Btn_Yazdir"), QStringLiteral("F12 Yazdır"), [this] { Btn_YazdirClick(); });
    Btn_kapat = createButton(this, QStringLiteral("Btn_kapat"), QStringLiteral("Kapat"), [this] { Btn_kapatClick(); });

    e_adi = new QLineEdit(this);
    e_adi->setObjectName(QStringLiteral("e_adi"));
    // Every edit of the name box reloads through FiltreYenile. emptyNameBox blocks this signal, so
    // clearing the box from another filter does not start a second load.
    connect(e_adi, &QLineEdit::textChanged, this, [this] { e_adiPropertiesChange(); });

    // Index 0 loads without a month condition, and index m of 1 or more stands for month m of the
    // current year, as TabControl1Change builds it.
    TabControl1 = createMonthTabs(this);
    TabControl1->setToolTip(QStringLiteral("Seçil ay kayıtlarını listeler."));
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });

    buildMenus();

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Btn_Yeni), static_cast<QWidget*>(Btn_Goster), static_cast<QWidget*>(Btn_Sil),
                       static_cast<QWidget*>(AdvGlowButton1)})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Başlama :"), this));
    bar->addWidget(DateEdit1);
    bar->addWidget(new QLabel(QStringLiteral("Bitiş :"), this));
    bar->addWidget(DateEdit2);
    bar->addWidget(cxCheckBox1);
    bar->addWidget(btn_TarihListe);
    bar->addWidget(AdvGlowButton2);
    bar->addStretch(1);
    bar->addWidget(Btn_Yazdir);
    bar->addWidget(Btn_kapat);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Adı Soyadı  (Benzerli)"), this));
    nameRow->addWidget(e_adi, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(nameRow);
    layout->addWidget(stok, 1);
    layout->addWidget(TabControl1);

    auto* enter = new EnterMovesFocus(this);
    for (QWidget* w : {static_cast<QWidget*>(e_adi), static_cast<QWidget*>(DateEdit1), static_cast<QWidget*>(DateEdit2),
                       static_cast<QWidget*>(cxCheckBox1)})
        enter->watch(w);
    // Enter moves on from the rows too; a double click shows the booking.
    enter->watchGrid(stok);
    // F2, F6 and F12 call the same handlers as their buttons and menu items, and Esc closes the
    // window.
    addWindowKey(this, Qt::Key_F2, [this] { Btn_YeniClick(); });
    addWindowKey(this, Qt::Key_F6, [this] { Btn_GosterClick(); });
    addWindowKey(this, Qt::Key_F12, [this] { Btn_YazdirClick(); });
    addWindowKey(this, Qt::Key_Escape, [this] { Btn_kapatClick(); });
}

TFRezerLis::~TFRezerLis()
{
    // The grid filter is cleared before the dataset it reads is closed.
    stok->clearFilter(false);
    QRezListe->close();
}

// Builds the grid's pop-up and the Fitreler drop-down. Both filter sets call the same handlers, so
// a filter acts the same whichever menu starts it.
void TFRezerLis::buildMenus()
{
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    addMenuItem(GridMenu, QStringLiteral("YeniKayt1"), QStringLiteral("Yeni Kayıt"), [this] { Btn_YeniClick(); });
    addMenuItem(GridMenu, QStringLiteral("Gster1"), QStringLiteral("Göster"), [this] { Btn_GosterClick(); });
    addMenuItem(GridMenu, QStringLiteral("Sil1"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    GridMenu->addSeparator();
    addMenuItem(GridMenu, QStringLiteral("OpsiyonuKaldr"), QStringLiteral("Opsiyonu kaldır"), [this] { OpsiyonuKaldrClick(); });
    GridMenu->addSeparator();
    addMenuItem(GridMenu, QStringLiteral("ptalEtYaplanleminGeridnyoktur1"), QStringLiteral("Kayıtı İptal Listesine Al"),
                [this] { ptalEtYaplanleminGeridnyoktur1Click(); });
    GridMenu->addSeparator();
    addMenuItem(GridMenu, QStringLiteral("mListe1"), QStringLiteral("Tüm Liste"), [this] { mListe1Click(); });

    Menu_Filtreler = new QMenu(this);
    Menu_Filtreler->setObjectName(QStringLiteral("Menu_Filtreler"));
    // The filters stand in both menus: the pop-up names its items with 1, the drop-down with 2 and
    // groups them with separators.
    auto addFilters = [this](QMenu* menu, const QString& n, bool grouped) {
        addMenuItem(menu, QStringLiteral("opsiyonTarihibuGnkler") + n, QStringLiteral("Opsiyon Tarihi bu Günküler"),
                    [this] { opsiyonTarihibuGnkler1Click(); });
        if (grouped)
            menu->addSeparator();
        addMenuItem(menu, QStringLiteral("RezTarihigelecekehaftakiler") + n, QStringLiteral("Rez Tarihi Gelecek Haftakiler"),
                    [this] { RezTarihigelecekehaftakiler1Click(); });
        addMenuItem(menu, QStringLiteral("Reztarihigeenhafta") + n, QStringLiteral("Rez Tarihi Geçen Hafta"),
                    [this] { Reztarihigeenhafta1Click(); });
        if (grouped)
            menu->addSeparator();
        addMenuItem(menu, QStringLiteral("Reztarihibuhaftalkkaytlar") + n, QStringLiteral("Rez tarihi bu haftalık kayıtlar"),
                    [this] { Reztarihibuhaftalkkaytlar1Click(); });
        addMenuItem(menu, QStringLiteral("lemTarihibuhaftakikaytlar") + n, QStringLiteral("İşlem Tarihi bu haftaki kayıtlar"),
                    [this] { lemTarihibuhaftakikaytlar1Click(); });
    };
    // In the pop-up the filters follow Tüm Liste without separators. addListMenuTail then gives
    // the pop-up alone the print, export, layout-saving and grouping items.
    addFilters(GridMenu, QStringLiteral("1"), false);
    addFilters(Menu_Filtreler, QStringLiteral("2"), true);
    addListMenuTail(GridMenu, {QStringLiteral("RapoOnizleme1"), QStringLiteral("Rapo Önizleme"), [this] { Btn_YazdirClick(); },
                               [this] { MenuItem2Click(); }, [this] { ListeyiKaydet2Click(); }, [this] { ListeGrupGrnm1Click(); }});
    stok->setContextMenu(GridMenu);
}

// ---------------------------------------------------------------- showing and loading

void TFRezerLis::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show; a later hide and show keeps whatever filter is loaded.
    ensureShown();
}

void TFRezerLis::ensureShown()
{
    // m_shown is set before FormShow is called, so a show event raised while FormShow runs returns
    // here instead of running it again.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFRezerLis::FormShow()
{
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    {
        // Signals are blocked while the tab is set, and TabControl1Change is then called directly.
        // The current month therefore loads exactly once, even when the tab already stood on that
        // index and setCurrentIndex would emit nothing. Example: in the fourth month the tab goes
        // to index 4, and every booking is loaded with conditions for month 4 of this year.
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(Clock::today().month());
    }
    TabControl1Change();
    stok->restoreLayout();
}

bool TFRezerLis::LoadSql(const QString& sql)
{
    // FormShow runs first when the window has not been shown yet. Otherwise its month load, done
    // at the later first show, would replace the opener's statement.
    ensureShown();
    // The month's grid conditions stay in force over the opener's statement.
    const SqlDataset::Reload reload(QRezListe);
    QRezListe->close();
    // Unlike load, this leaves the grid filter and conditions in place and binds nothing. The
    // statement passes through withHallName before it is set.
    QRezListe->setSql(withHallName(sql));
    if (QRezListe->open())
        return true;
    // The error is shown here, so callers only need the false result.
    DMSTOK->ShowDbError(QRezListe->lastError());
    return false;
}

bool TFRezerLis::load(const QString& sql, const QVariantMap& binds, const QList<GridCondition>& conditions)
{
    // Clearing first means a call without conditions shows every row the statement returns, with
    // no leftover month or week narrowing.
    stok->clearFilter(false);
    const SqlDataset::Reload reload(QRezListe);
    QRezListe->close();
    QRezListe->setSql(sql);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        QRezListe->bindValue(it.key(), it.value());
    // Set while the query is closed, so that they go into the one statement that opens it.
    if (!conditions.isEmpty())
        stok->setCodeConditions(QStringLiteral("tarih"), conditions);
    // When takeOpenerReadsRows returns true, load reports success without opening the dataset
    // itself.
    if (takeOpenerReadsRows(this))
        return true;
    if (QRezListe->open())
        return true;
    DMSTOK->ShowDbError(QRezListe->lastError());
    return false;
}

void TFRezerLis::emptyNameBox()
{
    // The blocker keeps textChanged from reaching FiltreYenile, which would replace the filter
    // being chosen with a name search.
    const QSignalBlocker block(e_adi);
    e_adi->clear();
}

// ---------------------------------------------------------------- filters

void TFRezerLis::TabControl1Change()
{
    emptyNameBox();
    const int m = TabControl1->currentIndex();
    // Example: tab 3 loads all bookings with TARIH conditions for month 3 of today's year, and tab
    // 0 loads them with none.
    load(allBookingsSql(), {}, m >= 1 ? monthTabConditions(QStringLiteral("TARIH"), m, Clock::today().year()) : QList<GridCondition>{});
}

void TFRezerLis::e_adiPropertiesChange() { FiltreYenile(); }

void TFRezerLis::FiltreYenile()
{
    // The search passes no conditions, so any month, date-range or week narrowing is dropped. It
    // reloads on every keystroke, and an empty box still runs nameSearchSql with empty text.
    const BoundSql s = nameSearchSql(e_adi->text());
    load(s.sql, s.bindings);
}

void TFRezerLis::btn_TarihListeClick()
{
    WaitCursor wait;
    emptyNameBox();
    // Both picker dates and the Opsiyon check box go to dateRangeSql. Focus then moves to the
    // rows, so the keyboard can walk the result at once.
    load(dateRangeSql(DateEdit1->date(), DateEdit2->date(), cxCheckBox1->isChecked()));
    stok->view()->setFocus();
}

void TFRezerLis::AdvGlowButton2Click()
{
    emptyNameBox();
    load(allBookingsSql());
}

// Unlike the Tüm Liste button, this menu item leaves the name box text in place while showing all
// bookings.
void TFRezerLis::mListe1Click() { load(allBookingsSql()); }

void TFRezerLis::opsiyonTarihibuGnkler1Click()
{
    WaitCursor wait;
    emptyNameBox();
    load(optionTodaySql(Clock::today()));
}

void TFRezerLis::weekFilter(WeekFilter filter)
{
    WaitCursor wait;
    emptyNameBox();
    // All four week filters load the full statement and narrow it with grid conditions built from
    // the filter kind and today's date.
    load(allBookingsSql(), {}, weekFilterConditions(filter, Clock::today()));
}

void TFRezerLis::RezTarihigelecekehaftakiler1Click() { weekFilter(WeekFilter::BookingNextWeek); }
void TFRezerLis::Reztarihigeenhafta1Click() { weekFilter(WeekFilter::BookingLastWeek); }
void TFRezerLis::Reztarihibuhaftalkkaytlar1Click() { weekFilter(WeekFilter::BookingThisWeek); }
void TFRezerLis::lemTarihibuhaftakikaytlar1Click() { weekFilter(WeekFilter::ContractThisWeek); }

// The drop-down opens at the button's bottom-left corner, just under it.
void TFRezerLis::AdvGlowButton1Click() { Menu_Filtreler->popup(AdvGlowButton1->mapToGlobal(QPoint(0, AdvGlowButton1->height()))); }

// ---------------------------------------------------------------- editor

bool TFRezerLis::openEditor()
{
    // An editor that is open is offered for closing first; kept, the command ends.
    return fMainForm && fMainForm->CloseMdiChildOfClass(kEditorClass, false);
}

void TFRezerLis::Btn_YeniClick()
{
    // New and show both need the EKLE right. openEditor's false ends the command, whether there is
    // no main form or the open editor was kept.
    if (!hasRight(QStringLiteral("EKLE")) || !openEditor())
        return;
    // qobject_cast gives null when the child shown is not a TFRezerIsl. The editor setup is then
    // skipped, but the list is still requeried.
    if (auto* editor = qobject_cast<TFRezerIsl*>(fMainForm->ShowMdiChild(kEditorClass))) {
        editor->TXTTARIH->setDate(Clock::today());
        editor->FillTimeSlots();
        editor->FillHalls();
        editor->NewReservation();
        editor->setWindowTitle(kEditorCaption);
    }
    QRezListe->requery();
}

void TFRezerLis::Btn_GosterClick()
{
    // An empty grid gets a warning, while a row whose ID is empty ends the command silently.
    if (stok->isEmpty()) {
        DMSTOK->ShowWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
        return;
    }
    const QString id = stok->currentValue(QStringLiteral("ID")).toString();
    if (id.isEmpty() || !hasRight(QStringLiteral("EKLE")) || !openEditor())
        return;
    // The hall is read from the list row and handed to the editor before ShowReservation loads the
    // booking by its ID.
    const QString hall = stok->currentValue(QStringLiteral("DEPARTMAN")).toString();
    if (auto* editor = qobject_cast<TFRezerIsl*>(fMainForm->ShowMdiChild(kEditorClass))) {
        editor->SetHall(hall);
        editor->ShowReservation(id);
        editor->setWindowTitle(kEditorCaption);
    }
    QRezListe->requery();
}

// ---------------------------------------------------------------- changes

void TFRezerLis::Btn_SilClick()
{
    // The list reloads and other windows are notified only when the command reports success; a
    // refused or failed delete leaves the list as it is.
    if (DeleteBookingCommand(stok->currentValue(QStringLiteral("ID")))) {
        reloadNear(QRezListe, stok);
        RecordChanges::notify(BookingsTopic, this);
    }
}

void TFRezerLis::OpsiyonuKaldrClick()
{
    // The status bar's user name goes along with the ID, and the reload follows the same rule as
    // delete.
    if (RemoveOptionDateCommand(stok->currentValue(QStringLiteral("ID")), statusBarUserName())) {
        reloadNear(QRezListe, stok);
        RecordChanges::notify(BookingsTopic, this);
    }
}

void TFRezerLis::ptalEtYaplanleminGeridnyoktur1Click()
{
    // MoveOrigin tells the shared cancellation command which list started the move; TFUYARI passes
    // WarningList to it.
    if (MoveToCancellationsCommand(MoveOrigin::ReservationList, stok->currentValue(QStringLiteral("ID")))) {
        reloadNear(QRezListe, stok);
        RecordChanges::notify(BookingsTopic, this);
    }
}

// ---------------------------------------------------------------- print, export, layout

void TFRezerLis::Btn_YazdirClick()
{
    // The report gets the window's dataset as source "QRezListe" besides the grid; TFUYARI prints
    // from its grid alone.
    printList(stok, QStringLiteral("Vevove:RezListesi"), QStringLiteral("Rez"),
              {{QStringLiteral("QRezListe"), ReportSource::fromDataset(QRezListe)}});
}

void TFRezerLis::MenuItem2Click() { exportList(stok, QStringLiteral("Rez")); }

void TFRezerLis::ListeyiKaydet2Click() { stok->saveLayout(); }
void TFRezerLis::ListeGrupGrnm1Click() { stok->toggleGroupByBox(); }
void TFRezerLis::Btn_kapatClick() { closeListWindow(this); }
