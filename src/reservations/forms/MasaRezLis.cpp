/*
 * Lists table reservations from the data module's shared QMasaRez dataset and runs the commands on
 * them. The rows shown come from three restrictions kept apart: m_statement (the filter boxes or
 * the date range), m_datasetFilter (the month tab) and the grid's own filter. load() puts the
 * first two into one bound statement and reopens the dataset. The editor commands prepare the hall
 * list, run TFMasaRezIsl modally with a mode tag and then requery the list onto the row the editor
 * ended on. The first show sets today's dates and month tab and loads that month.
 */
#include "reservations/forms/MasaRezLis.h"
#include "core/db/SqlHelpers.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/WaitCursor.h"
#include "reservations/ListDateFilters.h"
#include "reservations/TableReservation.h"
#include "reservations/TableReservationFilters.h"
#include "reservations/forms/MasaRezIsl.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rights, printing and export all go under this form name.
const QString kForm = QStringLiteral("Masa");

bool hasRight(const QString& right) { return DMSTOK->HasRightOrWarn(kForm, right); }

// The grid's columns; RESID is the key that the editor, delete and approval commands read with
// currentKey.
const QStringList kColumns = {"RESID", "TARIH",     "SAAT",       "DEPT", "ADI",   "KISI", "ACIKLAMA", "MASANO", "GKODU", "ISTEL",
                              "CEPTEL", "KULLANICI", "ISLEMTARIH", "MAIL", "DURUM", "GRUP", "COCUK",    "TOPLAM", "EK1",   "ONAY"};

// Sets the object name and hands the same widget back, so a box is created and named in one
// expression.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}

TFMasaRezLis::TFMasaRezLis(QWidget* parent) : QWidget(parent), m_data(DMSTOK->QMasaRez)
{
    setObjectName(QStringLiteral("FMasaRezLis"));
    setWindowTitle(QStringLiteral("Masa rezervasyon listesi"));

    stok = createListGrid(this, {QStringLiteral("stok"), kColumns, QStringLiteral("RESID"), QStringLiteral("TARIH"), QStringLiteral("Masa"), false,
                                 tableReservationKind},
                          m_data);
    // Footer totals of the KISI, COCUK and TOPLAM columns.
    stok->setFooterSums({QStringLiteral("KISI"), QStringLiteral("COCUK"), QStringLiteral("TOPLAM")});
    // A double click opens the current row the way "Göster" does, with the same checks.
    connect(stok, &DataGrid::rowDoubleClicked, this, [this] { btn_gosterClick(); });

    btn_YENI = createButton(this, QStringLiteral("btn_YENI"), QStringLiteral("Yeni Kayıt"), [this] { btn_YENIClick(); });
    btn_goster = createButton(this, QStringLiteral("btn_goster"), QStringLiteral("&Göster"), [this] { btn_gosterClick(); });
    btn_DUZELT = createButton(this, QStringLiteral("btn_DUZELT"), QStringLiteral("Düzelt"), [this] { btn_DUZELTClick(); });
    btn_sil = createButton(this, QStringLiteral("btn_sil"), QStringLiteral("Sil"), [this] { btn_silClick(); });
    btn_Onayla = createButton(this, QStringLiteral("btn_Onayla"), QStringLiteral("Onayla"), [this] { btn_OnaylaClick(); });
    AdvGlowButton2 = createButton(this, QStringLiteral("AdvGlowButton2"), QStringLiteral("Tüm Liste"), [this] { AdvGlowButton2Click(); });
    btn_EXCEL = createButton(this, QStringLiteral("btn_EXCEL"), QStringLiteral("Excel"), [this] { btn_EXCELClick(); });
    btn_Yazdir = createButton(this, QStringLiteral("btn_Yazdir"), QStringLiteral("&Yazdır"), [this] { btn_YazdirClick(); });
    btn_kapat = createButton(this, QStringLiteral("btn_kapat"), QStringLiteral("Kapat"), [this] { btn_kapatClick(); });

    // Tab indexes are month numbers as FormShow and TabControl1Change use them: index m of 1 or
    // more restricts the rows to month m, index 0 lifts the month restriction.
    TabControl1 = createMonthTabs(this);
    TabControl1->setToolTip(QStringLiteral("Seçil ay kayıtlarını listeler."));
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });

    // Must come after the grid exists, since the menu is set as the grid's context menu.
    buildMenu();

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btn_YENI, btn_goster, btn_DUZELT, btn_sil, btn_Onayla, AdvGlowButton2, btn_EXCEL, btn_Yazdir})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(btn_kapat);

    auto* content = new QWidget;
    content->setMinimumSize(900, 360);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(buildFilters());
    inner->addWidget(stok, 1);
    inner->addWidget(TabControl1);
    inner->addLayout(bar);
    // On a small screen the list scrolls inside its tab instead of squeezing its boxes.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(scroll);

    // Esc closes the window through the same path as "Kapat".
    addWindowKey(this, Qt::Key_Escape, [this] { btn_kapatClick(); });
}

TFMasaRezLis::~TFMasaRezLis()
{
    // The grid filter is dropped and the shared dataset closed as the window goes; m_data is a
    // QPointer, so a dataset already deleted is null here and the close is skipped.
    stok->clearFilter(false);
    if (m_data)
        m_data->close();
}

QWidget* TFMasaRezLis::buildFilters()
{
    auto* box = new QWidget;
    DateEdit1 = named(new DateEdit(box), "DateEdit1");
    DateEdit2 = named(new DateEdit(box), "DateEdit2");
    bfiltrele = createButton(box, QStringLiteral("bfiltrele"), QStringLiteral("Filtrele"), [this] { bfiltreleClick(); });
    // The caption starts in its unchecked form; CBUNVANClick keeps it in step with the check box.
    CBUNVAN = named(new QCheckBox(tableListNameCaption(false), box), "CBUNVAN");
    connect(CBUNVAN, &QCheckBox::clicked, this, [this] { CBUNVANClick(); });
    e_adi = named(new QLineEdit(box), "e_adi");
    E_REZ = named(new DateEdit(box), "E_REZ");
    E_ISLEM = named(new DateEdit(box), "E_ISLEM");
    e_salon = named(new QLineEdit(box), "e_salon");
    DURUM_ARA = named(new QComboBox(box), "DURUM_ARA");
    DURUM_ARA->setEditable(true);
    DURUM_ARA->addItems({QStringLiteral("EVET"), QStringLiteral("HAYIR")});
    // No approval filter at first: index -1 leaves the text empty. The box is editable, so the
    // watched editTextChanged fires both for a picked item and for typed text.
    DURUM_ARA->setCurrentIndex(-1);
    DURUM_ARA->setMinimumWidth(90);

    // Every change of a box, each typed character included, reloads the rows.
    connect(e_adi, &QLineEdit::textChanged, this, [this] { FiltreYenile(); });
    connect(e_salon, &QLineEdit::textChanged, this, [this] { FiltreYenile(); });
    connect(DURUM_ARA, &QComboBox::editTextChanged, this, [this] { FiltreYenile(); });
    connect(E_REZ, &DateEdit::dateChanged, this, [this] { FiltreYenile(); });
    connect(E_ISLEM, &DateEdit::dateChanged, this, [this] { FiltreYenile(); });

    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QWidget*, QWidget*>> columns = {{CBUNVAN, e_adi},
                                                      {new QLabel(QStringLiteral("Rez. Tarihi"), box), E_REZ},
                                                      {new QLabel(QStringLiteral("İşlem Tarihi"), box), E_ISLEM},
                                                      {new QLabel(QStringLiteral("Salon "), box), e_salon},
                                                      {new QLabel(QStringLiteral("Onay"), box), DURUM_ARA}};
    // Each pair is one column: caption or check box in row 0, its box in row 1; e.g. pair 2 puts
    // "İşlem Tarihi" over E_ISLEM in column 2.
    for (int i = 0; i < columns.size(); ++i) {
        grid->addWidget(columns[i].first, 0, i);
        grid->addWidget(columns[i].second, 1, i);
    }
    grid->setColumnStretch(0, 2);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Başlama :"), box));
    range->addWidget(DateEdit1);
    range->addWidget(new QLabel(QStringLiteral("Bitiş :"), box));
    range->addWidget(DateEdit2);
    range->addWidget(bfiltrele);
    range->addStretch(1);
    // The date range line takes row 2 across all five columns.
    grid->addLayout(range, 2, 0, 1, columns.size());
    return box;
}

void TFMasaRezLis::buildMenu()
{
    GridMenu = named(new QMenu(this), "GridMenu");
    addMenuItem(GridMenu, QStringLiteral("YeniKayt1"), QStringLiteral("Yeni Kayıt"), [this] { btn_YENIClick(); });
    addMenuItem(GridMenu, QStringLiteral("Gster1"), QStringLiteral("Göster"), [this] { btn_gosterClick(); });
    addMenuItem(GridMenu, QStringLiteral("Sil1"), QStringLiteral("Sil"), [this] { btn_silClick(); });
    addListMenuTail(GridMenu, {QStringLiteral("RapoOnizleme1"), QStringLiteral("Rapo Önizleme"), [this] { btn_YazdirClick(); },
                               [this] { btn_EXCELClick(); }, [this] { ListeyiKaydet2Click(); }, [this] { ListeGrupGrnm1Click(); }});
    stok->setContextMenu(GridMenu);
}

// ---------------------------------------------------------------- showing and loading

void TFMasaRezLis::showEvent(QShowEvent* event)
{
    // Only the first show sets up and loads; later shows keep the filters and rows as the user
    // left them.
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFMasaRezLis::FormShow()
{
    // Today in both range boxes, so "Filtrele" has a range to use at once.
    DateEdit1->setDate(Clock::today());
    DateEdit2->setDate(Clock::today());
    {
        // Blocked so that setting the tab does not load; the explicit call below loads once, and
        // it also runs when the index already was today's month, where no currentChanged signal
        // would come. E.g. in March the tab index becomes 3.
        const QSignalBlocker block(TabControl1);
        TabControl1->setCurrentIndex(Clock::today().month());
    }
    TabControl1Change();
    // The saved layout is put back after the first load.
    stok->restoreLayout();
}

bool TFMasaRezLis::load()
{
    // Without the dataset nothing can be shown; false reports that nothing was loaded.
    if (!m_data)
        return false;
    // The statement's conditions and the month's dataset filter make one SQL text with its
    // bindings; the grid filter is not part of it.
    const BoundSql s = tableListSql(m_statement, m_datasetFilter);
    // Closed first, so the new text and bindings are the ones the next open runs.
    m_data->close();
    m_data->setSql(s.sql);
    for (auto it = s.bindings.cbegin(); it != s.bindings.cend(); ++it)
        m_data->bindValue(it.key(), it.value());
    // When takeOpenerReadsRows(this) answers true the dataset is left prepared but unopened here,
    // and load still reports success.
    if (takeOpenerReadsRows(this))
        return true;
    if (m_data->open())
        return true;
    // A failed open shows the database error and reports false; the dataset stays closed.
    DMSTOK->ShowDbError(m_data->lastError());
    return false;
}

void TFMasaRezLis::reloadAt(const QVariant& id)
{
    // With the dataset open the rows are requeried and id looked up; a failed requery stops here.
    // With no dataset or a closed one only the grid is asked to locate id.
    if (m_data && m_data->isOpen() && !DMSTOK->RequeryAndLocate(m_data, QStringLiteral("RESID"), id))
        return;
    stok->locate(id);
}

// ---------------------------------------------------------------- filters

void TFMasaRezLis::TabControl1Change()
{
    // A month tab starts afresh: the grid filter and the box conditions go, so only the month (or
    // nothing, on tab 0) restricts the rows.
    stok->clearFilter(false);
    const int m = TabControl1->currentIndex();
    // Set while the query is closed, so that they go into the one statement that opens it.
    if (m_data)
        m_data->close();
    // The month is both the dataset filter and the grid filter.
    m_statement.clear();
    // Month m of the current year; e.g. tab 5 gives TARIH conditions for month 5 of
    // Clock::today().year(), which are also put into the grid filter under the code "tarih".
    m_datasetFilter = m >= 1 ? monthTabConditions(QStringLiteral("TARIH"), m, Clock::today().year()) : QList<GridCondition>{};
    if (m >= 1)
        stok->setCodeConditions(QStringLiteral("tarih"), m_datasetFilter);
    load();
}

// Runs on each change of a filter box. The statement becomes the grid filter's present conditions
// plus the five boxes' conditions, while m_datasetFilter still holds any month, so a name typed
// under tab 5 is searched in month 5 only.
void TFMasaRezLis::FiltreYenile()
{
    // The grid filter in force goes into the statement with the boxes; both filters stay as they are.
    m_statement = stok->filter().conditions()
        + tableListBoxConditions({e_salon->text(), e_adi->text(), DURUM_ARA->currentText(), E_REZ->date(), E_ISLEM->date()});
    load();
}

// Switches the kind of name condition with the check box and replaces the grid filter with it;
// nothing is reloaded here.
void TFMasaRezLis::CBUNVANClick()
{
    const bool contains = CBUNVAN->isChecked();
    CBUNVAN->setText(tableListNameCaption(contains));
    stok->replaceFilter(tableListNameCondition(e_adi->text(), contains));
}

void TFMasaRezLis::bfiltreleClick()
{
    WaitCursor wait;
    // The grid filter is cleared before the date check, so it is gone even when the warning stops
    // the command.
    stok->clearFilter(false);
    if (!DateEdit1->hasDate() || !DateEdit2->hasDate()) {
        DMSTOK->ShowWarning(QStringLiteral("Başlama ve bitiş tarihlerini girin."));
        return;
    }
    // The range replaces every other restriction: the box conditions go with m_statement, the
    // month with m_datasetFilter.
    m_statement = tableListRangeConditions(DateEdit1->date(), DateEdit2->date());
    m_datasetFilter.clear();
    load();
    stok->view()->setFocus();
}

void TFMasaRezLis::AdvGlowButton2Click()
{
    // All three restrictions cleared: the whole table is loaded.
    stok->clearFilter(false);
    m_statement.clear();
    m_datasetFilter.clear();
    load();
}

// ---------------------------------------------------------------- editor

bool TFMasaRezLis::haveRow()
{
    // Used by the commands that need a current row; a warning is shown when the grid is empty.
    if (!stok->isEmpty())
        return true;
    DMSTOK->ShowWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
    return false;
}

void TFMasaRezLis::openEditor(int tag)
{
    // The data module's hall dataset is opened with the banquet halls (VEVOVE='1') ordered by code
    // for as long as the editor runs; an open error is shown but the editor still opens.
    SqlDataset* halls = DMSTOK->QDEPARTMAN;
    halls->close();
    halls->setSql(QStringLiteral("select * from DEPARTMAN WHERE VEVOVE='1' ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("KODU"))));
    if (!halls->open())
        DMSTOK->ShowDbError(halls->lastError());
    QVariant id;
    {
        // The editor lives in this block so it is destroyed before the hall dataset closes. An
        // empty grid gives it no RESID, and Tag picks how it starts (1 new, 2 edit, 0 show).
        TFMasaRezIsl editor(stok->isEmpty() ? QVariant() : stok->currentKey(), this);
        editor.Tag = tag;
        // Run here, before the modal loop, so Tag is in force; the editor runs it only once, so
        // its show does not repeat it.
        editor.FormShow();
        Prompter::instance().runModal(&editor);
        // Read before the editor goes: after a save the saved row's RESID, after a delete an empty
        // value.
        id = editor.currentId();
    }
    halls->close();
    // The list shows what the editor wrote, on the row it ended on.
    reloadAt(id);
    stok->view()->setFocus();
}

void TFMasaRezLis::btn_YENIClick()
{
    // A new row needs only the EKLE right, no current row.
    if (hasRight(QStringLiteral("EKLE")))
        openEditor(1);
}

void TFMasaRezLis::btn_gosterClick()
{
    // Showing needs no right, but a current row with a non-empty key.
    if (haveRow() && !stok->currentKey().toString().isEmpty())
        openEditor(0);
}

void TFMasaRezLis::btn_DUZELTClick()
{
    // Editing needs the YENILE right and a row; the right is asked first.
    if (hasRight(QStringLiteral("YENILE")) && haveRow())
        openEditor(2);
}

// ---------------------------------------------------------------- changes

void TFMasaRezLis::btn_silClick()
{
    if (!hasRight(QStringLiteral("SIL")) || !haveRow())
        return;
    // Deleting needs SIL, a row, a non-empty key and a yes to the question.
    const QVariant id = stok->currentKey();
    if (id.toString().isEmpty()
        || !Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz!  \r\nSilinsin mi?"), QStringLiteral("Kaydı Silmek"),
                                       Prompter::Icon::Error))
        return;
    QString error;
    // A failed delete shows its error; the list is reloaded either way.
    if (!deleteTableReservation(id, &error))
        showTableReservationError(error);
    reloadNear(m_data, stok);
}

void TFMasaRezLis::btn_OnaylaClick()
{
    if (!hasRight(QStringLiteral("YENILE")) || !haveRow())
        return;
    const QVariant id = stok->currentKey();
    if (id.toString().isEmpty())
        return;
    // Guest and date are read from the current row before the reload, for the message shown after
    // it.
    const QString guest = stok->currentValue(QStringLiteral("ADI")).toString();
    const QString day = DateTimeFromValue(stok->currentValue(QStringLiteral("TARIH"))).date().toString(QStringLiteral("dd.MM.yyyy"));
    QString error;
    const bool approved = approveTableReservation(id, DMSTOK->UserLabelForColumn(), &error);
    if (!approved)
        showTableReservationError(error);
    // Reloaded onto the same RESID whether or not the approval went through.
    reloadAt(id);
    // The list shows the approval under the message that names it.
    if (approved)
        Prompter::instance().message(QStringLiteral("Masa rezervasyonu onaylandı: %1, %2").arg(guest, day), QStringLiteral("Onayla"),
                                     Prompter::Icon::Information);
}

// ---------------------------------------------------------------- print, export, layout

void TFMasaRezLis::btn_YazdirClick()
{
    // The right is asked here without a warning, and the list reloads only when a month
    // restriction was in force.
    printList(stok, QStringLiteral("Vevove:MasaRezLis"), kForm);
    // A print leaves the dataset filter off; the grid filter still holds what it held.
    if (DMSTOK->HasRight(kForm, QStringLiteral("YAZDIR")) && !m_datasetFilter.isEmpty()) {
        m_datasetFilter.clear();
        load();
    }
}
void TFMasaRezLis::btn_EXCELClick() { exportList(stok, kForm); }
// Stores the column layout that FormShow restores on the first show.
void TFMasaRezLis::ListeyiKaydet2Click() { stok->saveLayout(); }
void TFMasaRezLis::ListeGrupGrnm1Click() { stok->toggleGroupByBox(); }
void TFMasaRezLis::btn_kapatClick() { closeListWindow(this); }
