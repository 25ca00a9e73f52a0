/*
 * Shows the unconfirmed bookings held in the data module's shared QUyari dataset in a grid with
 * month tabs, and offers the move to the cancellation list. The window does not own that dataset:
 * it holds it through a QPointer and checks it for null before use. On destruction it clears the
 * dataset's ORDER BY and closes it. Tab 0 reruns the unconfirmed statement, while the other tabs
 * only narrow the rows already loaded.
 */
#include "reservations/forms/UYARI.h"
#include "core/RecordChanges.h"
#include "core/Clock.h"
#include "reservations/BookingColumns.h"
#include "reservations/BookingListActions.h"
#include "reservations/CancellationMoves.h"
#include "reservations/ListDateFilters.h"
#include "core/forms/ListWindowParts.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/ui/DataGrid.h"
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

const QStringList kColumns = {
    "FISNO", "TARIH|REZ.TARIH", "DEPARTMAN|DEPT", "ZAMAN", "OPSIYON", "ADISOYADI", "TEL", "CEPTEL", "KISI", "MTIPI", "MKODU",
    "ISLEMTARIH", "BASSAAT", "BITSAAT", "TIPI", "HESAPLA", "DURUM", "ONAYLA", "KISI1", "ID", "KISI2-4", "MENU1-4", "FIYAT1-4",
    "EKUCRET", "MUZIKUCRET", "SALONUCRET", "TOPLAM", "ACIKLAMA", "SALONYERLES!", "SUSLEME!", "EKIPMAN!", "YERTOPLAM",
    "HAVAI_ADET", "HAVAI_TUTAR", "Y_V_ADET1-3", "Y_V_TUTAR1-3", "EKSUSTUTAR", "INDIRIMTUTAR", "INDIRIMYUZDE", "HAVAI!",
    "YERVOLKANI1-3!", "TOP_MENU", "EKINDIRIM", "AYIR!", "ALINAN", "BAKIYE", "KULLANICI", "MUZIK!", "OZELSART2!", "EKSUSLEME!",
    "EKISIM", "ADRES!", "OZELSART1!", "KARTNO!", "INDIRIMACIKLAMA!", "NIKAH", "NIKAHACIKLA!", "GELIN", "DAMAT", "TARIBIKISI",
    "SONKULLANICI"};

}

// ONAYLA 'HAYIR' is the value the demo data writes for bookings that carry an option date, ordered
// here by booking date, earliest first.
QString TFUYARI::allUnconfirmedSql() { return QStringLiteral("select * from B_Rez WHERE (ONAYLA = 'HAYIR') ORDER BY TARIH ASC"); }

// m_data is a QPointer and turns null if the data module's dataset is deleted, which is why
// TabControl1Change and the destructor check it.
TFUYARI::TFUYARI(QWidget* parent) : QWidget(parent), m_data(DMSTOK->QUyari)
{
    // Bookings changed in another window (the editor's save, another list's move) show at once.
    RecordChanges::follow(this, BookingsTopic, [this] { reloadKeepingRow(m_data, UYARGrid); });
    setObjectName(QStringLiteral("FUYARI"));
    setWindowTitle(QStringLiteral("Uyarı Listesi"));

    // No query runs here; the rows come from a tab change or from whatever QUyari already holds.
    UYARGrid = createListGrid(
        this, {QStringLiteral("UYARGrid"), kColumns, QStringLiteral("ID"), QStringLiteral("ADISOYADI"), QStringLiteral("UyariListe"), true, bookingGridKind},
        m_data);

    TabControl1 = createMonthTabs(this);
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });

    Btn_iptal = createButton(this, QStringLiteral("Btn_iptal"), QStringLiteral("Kayıtı İptal Listeine Al"), [this] { Btn_iptalClick(); });
    Btn_Yazdir = createButton(this, QStringLiteral("Btn_Yazdir"), QStringLiteral("F12 Yazdır"), [this] { Btn_YazdirClick(); });
    Btn_kapat = createButton(this, QStringLiteral("Btn_kapat"), QStringLiteral("Kapat"), [this] { Btn_kapatClick(); });

    Adv_Menu = new QMenu(this);
    Adv_Menu->setObjectName(QStringLiteral("Adv_Menu"));
    // The menu item and the button share Btn_iptalClick.
    addMenuItem(Adv_Menu, QStringLiteral("KaytptalListeineAl1"), QStringLiteral("Kayıtı İptal Listeine Al"), [this] { Btn_iptalClick(); });
    Adv_Menu->addSeparator();
    addMenuItem(Adv_Menu, QStringLiteral("mListe1"), QStringLiteral("Tüm Liste"), [this] { mListe1Click(); });
    addListMenuTail(Adv_Menu, {QStringLiteral("RaporOnIzleme1"), QStringLiteral("Rapor Ön İzleme"), [this] { Btn_YazdirClick(); },
                               [this] { MenuItem2Click(); }, [this] { ListeyiKaydet2Click(); }, [this] { ListeGrupGrnm1Click(); }});
    UYARGrid->setContextMenu(Adv_Menu);

    auto* bar = new QHBoxLayout;
    bar->addWidget(Btn_iptal);
    bar->addStretch(1);
    bar->addWidget(Btn_Yazdir);
    bar->addWidget(Btn_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(UYARGrid, 1);
    layout->addWidget(TabControl1);

    // No keys of its own beside the cancel button's Esc.
    addWindowKey(this, Qt::Key_Escape, [this] { Btn_kapatClick(); });
}

TFUYARI::~TFUYARI()
{
    // Leaves QUyari closed and with no ORDER BY for any later user of the shared dataset.
    UYARGrid->clearFilter(false);
    if (m_data) {
        m_data->setOrderBy(QString());
        m_data->close();
    }
}

void TFUYARI::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow, which only restores the layout, runs on the first show alone.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFUYARI::FormShow() { UYARGrid->restoreLayout(); }

void TFUYARI::TabControl1Change()
{
    if (!m_data)
        return;
    const int m = TabControl1->currentIndex();
    // Cleared in both branches, so each month tab replaces the previous month's conditions instead
    // of adding to them.
    UYARGrid->clearFilter(false);
    // Example: tab 5 keeps only the loaded rows whose OPSIYON falls in month 5 of today's year,
    // without querying again.
    if (m >= 1) {
        // The loaded rows stay; the month narrows them by their option date.
        UYARGrid->setCodeConditions(QStringLiteral("ay"), monthTabConditions(QStringLiteral("OPSIYON"), m, Clock::today().year()));
        return;
    }
    // Tab 0 replaces whatever statement QUyari held with the unconfirmed list.
    m_data->close();
    m_data->setSql(allUnconfirmedSql());
    if (!m_data->open())
        DMSTOK->ShowDbError(m_data->lastError());
}

// setCurrentIndex emits currentChanged only when the index changes, so Tüm Liste on tab 0 triggers
// no reload.
void TFUYARI::mListe1Click() { TabControl1->setCurrentIndex(0); }

void TFUYARI::Btn_iptalClick()
{
    // Reload and notification follow only a successful move.
    if (MoveToCancellationsCommand(MoveOrigin::WarningList, UYARGrid->currentValue(QStringLiteral("ID")))) {
        reloadNear(m_data, UYARGrid);
        RecordChanges::notify(BookingsTopic, this);
    }
}

void TFUYARI::Btn_YazdirClick() { printList(UYARGrid, QStringLiteral("Vevove:UyariListesi"), QStringLiteral("Uyari")); }

void TFUYARI::MenuItem2Click() { exportList(UYARGrid, QStringLiteral("Uyari")); }

void TFUYARI::ListeyiKaydet2Click() { UYARGrid->saveLayout(); }
void TFUYARI::ListeGrupGrnm1Click() { UYARGrid->toggleGroupByBox(); }
void TFUYARI::Btn_kapatClick() { closeListWindow(this); }
