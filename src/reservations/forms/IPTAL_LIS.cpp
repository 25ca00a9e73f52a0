/*
 * Lists cancelled reservations from the shared QIptal dataset in a grid, with filter boxes, a date
 * range, a full-list command and commands to restore or delete a cancellation. Text boxes set
 * begins-with conditions on a column, while the date boxes and the range button set date
 * conditions under the key "tarih". Restore and delete go through shared command functions. When
 * they succeed, the list reloads near the current row and windows that follow BookingsTopic are
 * told. The destructor removes this window's filter and order but leaves the dataset open.
 */
#include "reservations/forms/IPTAL_LIS.h"
#include "reservations/BookingColumns.h"
#include "reservations/BookingListActions.h"
#include "reservations/CancellationMoves.h"
#include "reservations/DeletionAuditText.h"
#include "reservations/ListDateFilters.h"
#include "core/RecordChanges.h"
#include "core/Clock.h"
#include "core/forms/ListWindowParts.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/ui/DataGrid.h"
#include "core/ui/NamedBoxes.h"
#include "core/ui/DateEdit.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The column list is built in three parts: the fixed specs first, then the table columns after
// ACIKLAMA up to DAMAT that are not already listed, then TARIBIKISI and REZID.
QStringList columnSpecs()
{
    QStringList specs = {"ID", "FISNO", "TARIH", "SONKULLANICI", "IPTALNEDENI|IPTATARIH", "IPTALEDEN|IPTALACIKLAMA", "ADISOYADI",
                         "ISLEMTARIH", "OPSIYON", "MKODU!", "BASSAAT!", "BITSAAT!", "KULLANICI", "TEL", "CEPTEL", "ZAMAN", "MTIPI",
                         "DEPARTMAN", "TIPI", "HESAPLA!", "DURUM!", "KISI1-4!", "KISI!", "MENU1-4!", "FIYAT1-4!", "EKUCRET!",
                         "MUZIKUCRET!", "SALONUCRET!", "TOPLAM", "ALINAN", "BAKIYE", "ACIKLAMA"};
    // Every further column up to DAMAT, hidden, in table order.
    const QStringList table = cancellationCopyColumns();
    // If ACIKLAMA is missing, indexOf gives -1 and the loop starts at the first column. If DAMAT
    // is missing, the loop adds nothing.
    for (int i = table.indexOf(QStringLiteral("ACIKLAMA")) + 1; i <= table.indexOf(QStringLiteral("DAMAT")); ++i)
        if (!specs.contains(table[i]))
            specs << table[i] + QLatin1Char('!');
    return specs << QStringLiteral("TARIBIKISI") << QStringLiteral("REZID");
}

DateEdit* dateBox(QWidget* parent, const char* name)
{
    auto* e = new DateEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}

// The window works on the data module's QIptal and does not own it.
TfIPTAL_LIS::TfIPTAL_LIS(QWidget* parent) : QWidget(parent), m_data(DMSTOK->QIptal)
{
    // Bookings changed in another window (the editor's save, another list's move) show at once.
    RecordChanges::follow(this, BookingsTopic, [this] { reloadKeepingRow(m_data, stok); });
    setObjectName(QStringLiteral("fIPTAL_LIS"));
    setWindowTitle(QStringLiteral("Vevove İptal Listesi"));

    stok = createListGrid(this, {QStringLiteral("stok"), columnSpecs(), QStringLiteral("REZID"), QStringLiteral("ID"), QStringLiteral("Iptal"), false, bookingGridKind},
                          m_data);

    e_kodu = namedTextBox(this, "e_kodu");
    e_salon = namedTextBox(this, "e_salon");
    e_adi = namedTextBox(this, "e_adi");
    e_REZ = dateBox(this, "e_REZ");
    e_ISLEM = dateBox(this, "e_ISLEM");
    DateEdit1 = dateBox(this, "DateEdit1");
    DateEdit2 = dateBox(this, "DateEdit2");
    // All four pickers start at today with their signals blocked, so no filter is applied when the
    // window is built.
    setPickersToToday();
    connect(e_kodu, &QLineEdit::textChanged, this, [this] { e_koduPropertiesChange(); });
    connect(e_salon, &QLineEdit::textChanged, this, [this] { e_salonPropertiesChange(); });
    connect(e_adi, &QLineEdit::textChanged, this, [this] { e_adiPropertiesChange(); });
    connect(e_REZ, &DateEdit::dateChanged, this, [this] { e_REZChange(); });
    connect(e_ISLEM, &DateEdit::dateChanged, this, [this] { e_ISLEMChange(); });

    btarih = createButton(this, QStringLiteral("btarih"), QStringLiteral("&Tarih"), [this] { btarihClick(); });
    Btn_Geri = createButton(this, QStringLiteral("Btn_Geri"), QStringLiteral("Rez Geri Al"), [this] { Btn_GeriClick(); });
    Btn_Sil = createButton(this, QStringLiteral("Btn_Sil"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    Btn_TumListe = createButton(this, QStringLiteral("Btn_TumListe"), QStringLiteral("Tüm Liste"), [this] { Btn_TumListeClick(); });
    Btn_Yazdir = createButton(this, QStringLiteral("Btn_Yazdir"), QStringLiteral("F12 Yazdır"), [this] { Btn_YazdirClick(); });
    btn_kapat = createButton(this, QStringLiteral("btn_kapat"), QStringLiteral("Kapat"), [this] { btn_kapatClick(); });

    Adv_Menu = new QMenu(this);
    Adv_Menu->setObjectName(QStringLiteral("Adv_Menu"));
    addMenuItem(Adv_Menu, QStringLiteral("RezervasyonaGerial1"), QStringLiteral("Rezervasyona Geri al"), [this] { Btn_GeriClick(); });
    addMenuItem(Adv_Menu, QStringLiteral("Sil1"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    Adv_Menu->addSeparator();
    addMenuItem(Adv_Menu, QStringLiteral("TmListe1"), QStringLiteral("Tüm Liste"), [this] { Btn_TumListeClick(); });
    addListMenuTail(Adv_Menu, {QStringLiteral("RaporOnIzleme1"), QStringLiteral("Rapor Ön İzleme"), [this] { Btn_YazdirClick(); },
                               [this] { MenuItem2Click(); }, [this] { ListeyiKaydet2Click(); }, [this] { ListeGrupGrnm1Click(); }});
    stok->setContextMenu(Adv_Menu);
    stok->setHeaderHeight(25);

    auto* filters = new QGridLayout;
    const QList<QPair<QString, QWidget*>> boxes = {{QStringLiteral("Fiş &No (Başlayan)"), e_kodu},
                                                  {QStringLiteral("Rez. Tarihi"), e_REZ},
                                                  {QStringLiteral("İşlem Tarihi"), e_ISLEM},
                                                  {QStringLiteral("Salon / Departman"), e_salon},
                                                  {QStringLiteral("&Adı Soyadı"), e_adi}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first, this);
        // The buddy lets a label's mnemonic focus its box; for example, "Fiş &No" moves focus to
        // e_kodu.
        label->setBuddy(boxes[i].second);
        filters->addWidget(label, 0, i);
        // Each label goes in row 0 and its box in row 1 of the same column, in the order of the
        // list above.
        filters->addWidget(boxes[i].second, 1, i);
    }
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Başlama :"), this));
    range->addWidget(DateEdit1);
    range->addWidget(new QLabel(QStringLiteral("Bitiş :"), this));
    range->addWidget(DateEdit2);
    range->addWidget(btarih);
    range->addStretch(1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(Btn_Geri);
    bar->addWidget(Btn_Sil);
    bar->addWidget(Btn_TumListe);
    bar->addStretch(1);
    bar->addWidget(Btn_Yazdir);
    bar->addWidget(btn_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(range);
    layout->addWidget(stok, 1);
    layout->addLayout(bar);

    auto* enter = new EnterMovesFocus(this);
    // Enter moves focus through these boxes in this order, and on into the grid.
    for (QWidget* w : {static_cast<QWidget*>(e_kodu), static_cast<QWidget*>(e_REZ), static_cast<QWidget*>(e_ISLEM),
                       static_cast<QWidget*>(e_salon), static_cast<QWidget*>(e_adi), static_cast<QWidget*>(DateEdit1),
                       static_cast<QWidget*>(DateEdit2)})
        enter->watch(w);
    enter->watchGrid(stok);
    addWindowKey(this, Qt::Key_F12, [this] { Btn_YazdirClick(); });
    addWindowKey(this, Qt::Key_Escape, [this] { btn_kapatClick(); });
}

TfIPTAL_LIS::~TfIPTAL_LIS()
{
    // QIptal stays open with its last statement; only this window's filter and order leave it.
    stok->clearFilter(false);
    if (m_data)
        m_data->setOrderBy(QString());
}

void TfIPTAL_LIS::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfIPTAL_LIS::FormShow()
{
    stok->restoreLayout();
    // The pickers are reset to today on first show, after the saved layout is restored.
    setPickersToToday();
}

void TfIPTAL_LIS::setPickersToToday()
{
    for (DateEdit* d : {e_REZ, e_ISLEM, DateEdit1, DateEdit2}) {
        const QSignalBlocker block(d);
        d->setDate(Clock::today());
    }
}

// ---------------------------------------------------------------- filters

void TfIPTAL_LIS::textFilter(const QString& column, const QString& text)
{
    // An empty box removes the filter. Otherwise the column must begin with the typed text, so
    // this applies to the name and hall boxes as well as the receipt number.
    if (text.isEmpty())
        stok->clearFilter();
    else
        stok->replaceFilter(GridCondition::make(column, GridCondition::Op::BeginsWith, text), text);
}

void TfIPTAL_LIS::dateFilter(const QString& column, const QDate& day)
{
    // A cleared date removes the filter rather than matching no day.
    if (!day.isValid()) {
        stok->clearFilter();
        return;
    }
    stok->clearFilter(false);
    // The day boxes and the range button all set their conditions under the same key, "tarih".
    stok->setCodeConditions(QStringLiteral("tarih"), dayConditions(column, day));
}

void TfIPTAL_LIS::e_koduPropertiesChange() { textFilter(QStringLiteral("FISNO"), e_kodu->text()); }
void TfIPTAL_LIS::e_salonPropertiesChange() { textFilter(QStringLiteral("DEPARTMAN"), e_salon->text()); }
void TfIPTAL_LIS::e_adiPropertiesChange() { textFilter(QStringLiteral("ADISOYADI"), e_adi->text()); }
void TfIPTAL_LIS::e_REZChange() { dateFilter(QStringLiteral("TARIH"), e_REZ->date()); }
void TfIPTAL_LIS::e_ISLEMChange() { dateFilter(QStringLiteral("ISLEMTARIH"), e_ISLEM->date()); }

void TfIPTAL_LIS::btarihClick()
{
    stok->clearFilter(false);
    // The range runs from DateEdit1 to DateEdit2.
    stok->setCodeConditions(QStringLiteral("tarih"), cancellationRangeConditions(DateEdit1->date(), DateEdit2->date()));
}

void TfIPTAL_LIS::Btn_TumListeClick()
{
    if (!m_data)
        return;
    stok->clearFilter(false);
    m_data->close();
    // The full list replaces the shared dataset's statement with all of B_Iptal ordered by TARIH.
    // The destructor clears only the order, so this statement stays on the dataset.
    m_data->setSql(QStringLiteral("select * from B_Iptal ORDER BY TARIH ASC"));
    if (!m_data->open())
        DMSTOK->ShowDbError(m_data->lastError());
}

// ---------------------------------------------------------------- restore and delete

void TfIPTAL_LIS::Btn_GeriClick()
{
    // The command gets whether the grid has rows, plus the current ID and REZID. Only when it
    // reports success does the list reload near the row and the change get announced, with this
    // window as the sender.
    if (RestoreCancelledCommand(!stok->isEmpty(), stok->currentValue(QStringLiteral("ID")), stok->currentValue(QStringLiteral("REZID")))) {
        reloadNear(m_data, stok);
        RecordChanges::notify(BookingsTopic, this);
    }
}

void TfIPTAL_LIS::Btn_SilClick()
{
    // This mirrors the restore command: the same inputs are passed, and a reload and notification
    // follow only a successful delete.
    if (DeleteCancelledCommand(!stok->isEmpty(), stok->currentValue(QStringLiteral("ID")), stok->currentValue(QStringLiteral("REZID")))) {
        reloadNear(m_data, stok);
        RecordChanges::notify(BookingsTopic, this);
    }
}

// ---------------------------------------------------------------- print, export, layout

void TfIPTAL_LIS::Btn_YazdirClick() { printList(stok, QStringLiteral("Vevove:IptalListesi"), QStringLiteral("Iptal")); }

// The list is exported from the grid under the name "Iptal", the same name the print uses.
void TfIPTAL_LIS::MenuItem2Click() { exportList(stok, QStringLiteral("Iptal")); }

void TfIPTAL_LIS::ListeyiKaydet2Click() { stok->saveLayout(); }
void TfIPTAL_LIS::ListeGrupGrnm1Click() { stok->toggleGroupByBox(); }
void TfIPTAL_LIS::btn_kapatClick() { closeListWindow(this); }
