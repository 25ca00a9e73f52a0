/*
 * The cash-book list window. It shows a grid over DMSTOK's kasa dataset, filters that grid from
 * four search boxes, and reloads the dataset for a date range or in full. Its buttons, menu and
 * keys open a modal TfKasaIsl to enter a collection or a payment or to view the current row, and
 * they delete vouchers. Every load goes through reload, which swaps the dataset's SQL and bindings
 * and reopens it. When another window saves a voucher, the list reloads through RecordChanges.
 * showEvent sets both dates to today the first time only, and the destructor closes the dataset.
 */
#include "accounts/forms/KasaLis.h"
#include "accounts/VoucherSave.h"
#include "accounts/forms/KasaIsl.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/RecordChanges.h"
#include "core/SqlDataset.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/WaitCursor.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Shared by Show and Delete when the grid has no rows.
const QString NoRowWarning = QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");

// Picks a grid column's display kind from its field name alone. Date names are tested first, then
// money prefixes, then the two numeric fields. For example, "TAHSIL_TL" and "KUR_EURO" give Money,
// "OZELNO" gives Number, and "KODU" or "PBIRIM" fall through to Text.
DataGrid::Kind voucherGridKind(const QString& field)
{
    if (field == QLatin1String("TARIH") || field == QLatin1String("SONTARIH"))
        return DataGrid::Kind::Date;
    if (field.startsWith(QLatin1String("TAHSIL_")) || field.startsWith(QLatin1String("ODE_")) || field.startsWith(QLatin1String("C_T_"))
        || field.startsWith(QLatin1String("KUR_")))
        return DataGrid::Kind::Money;
    if (field == QLatin1String("ID") || field == QLatin1String("OZELNO"))
        return DataGrid::Kind::Number;
    return DataGrid::Kind::Text;
}

// Each box is parented to the window, so Qt deletes it along with the window.
QLineEdit* searchEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}

// m_data refers to a dataset held by DMSTOK, not owned here. The destructor closes it but never
// deletes it.
TFKasaLis::TFKasaLis(QWidget* parent) : QWidget(parent), m_data(DMSTOK->QKasa)
{
    setObjectName(QStringLiteral("FKasaLis"));
    setWindowTitle(QStringLiteral("Kasa İşlemleri Listesi"));

    const QStringList columns = {"TARIH", "KULLANICI", "KODU|CARİ KODU", "ACIKLAMA", "FISNO", "UNVAN", "KASAKODU",
                                 "TAHSIL_TL|TAHSIL TL", "TAHSIL_USD|TAHSIL USD!", "TAHSIL_EURO|TAHSIL EURO!", "PBIRIM", "KUR_USD!",
                                 "KUR_EURO!", "C_T_TL", "C_T_USD!", "C_T_EURO!", "EVRAK", "ODE_TL|ODE TL", "ODE_USD|ODE USD!",
                                 "ODE_EURO|ODE EURO!", "SONKULLANICI", "SONTARIH", "OZELNO", "GRUP", "ID", "CPB", "AYIR", "GC!"};
    // The grid's current key is what Show and Delete take as the voucher id, so the ID column must
    // stay in the column list.
    cxdetay = createListGrid(this, {QStringLiteral("cxdetay"), columns, QStringLiteral("ID"), QStringLiteral("FISNO"),
                                    QStringLiteral("KasaListe"), false, voucherGridKind},
                             m_data);
    cxdetay->setFilterHint(QStringLiteral("Arama İşlemi için tıklayınız."));
    // A voucher saved elsewhere (a booking's deposit) shows at once, the current row kept.
    RecordChanges::follow(this, VouchersTopic, [this] { reloadKeepingRow(m_data, cxdetay); });
    // A double click shows the voucher; Enter moves on, as in the rest of the window.
    connect(cxdetay, &DataGrid::rowDoubleClicked, this, [this] { Btn_GosterClick(); });

    // The four search boxes have no button: each textChanged re-filters the grid at once through
    // searchBox.
    e_kodu = searchEdit(this, "e_kodu");
    E_UNVAN = searchEdit(this, "E_UNVAN");
    carikodu = searchEdit(this, "carikodu");
    cxOZELNO = searchEdit(this, "cxOZELNO");
    DateEdit1 = new DateEdit(this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new DateEdit(this);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    connect(e_kodu, &QLineEdit::textChanged, this, [this] { e_koduPropertiesChange(); });
    connect(E_UNVAN, &QLineEdit::textChanged, this, [this] { E_UNVANPropertiesChange(); });
    connect(carikodu, &QLineEdit::textChanged, this, [this] { carikoduPropertiesChange(); });
    connect(cxOZELNO, &QLineEdit::textChanged, this, [this] { cxOZELNOPropertiesChange(); });

    // Each button only forwards to its Click method, so the keys and menu items below reach the
    // same code.
    bListele = createButton(this, QStringLiteral("bListele"), QStringLiteral("Listele"), [this] { bListeleClick(); });
    Btn_Yeni = createButton(this, QStringLiteral("Btn_Yeni"), QStringLiteral("F2 Yeni Tahsilat"), [this] { Btn_YeniClick(); });
    Btn_Odeme = createButton(this, QStringLiteral("Btn_Odeme"), QStringLiteral("Yeni Ödeme"), [this] { Btn_OdemeClick(); });
    Btn_Goster = createButton(this, QStringLiteral("Btn_Goster"), QStringLiteral("F6 Göster"), [this] { Btn_GosterClick(); });
    Btn_Sil = createButton(this, QStringLiteral("Btn_Sil"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    Btn_TumListe = createButton(this, QStringLiteral("Btn_TumListe"), QStringLiteral("Tüm Liste"), [this] { Btn_TumListeClick(); });
    Btn_Yazdir = createButton(this, QStringLiteral("Btn_Yazdir"), QStringLiteral("F12 Yazdır"), [this] { Btn_YazdirClick(); });
    Btn_Kapat = createButton(this, QStringLiteral("Btn_Kapat"), QStringLiteral("Kapat"), [this] { Btn_KapatClick(); });

    // The context menu repeats the main buttons. addListMenuTail appends preview, export, layout
    // saving and the group-by toggle.
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    addMenuItem(GridMenu, QStringLiteral("YeniTahsilat1"), QStringLiteral("Yeni Tahsilat"), [this] { Btn_YeniClick(); });
    addMenuItem(GridMenu, QStringLiteral("Goster1"), QStringLiteral("Göster"), [this] { Btn_GosterClick(); });
    GridMenu->addSeparator();
    addMenuItem(GridMenu, QStringLiteral("TmListe1"), QStringLiteral("Tüm Liste"), [this] { Btn_TumListeClick(); });
    GridMenu->addSeparator();
    addMenuItem(GridMenu, QStringLiteral("Sil1"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    addListMenuTail(GridMenu, {QStringLiteral("OnIzleme1"), QStringLiteral("Ön İzleme"), [this] { Btn_YazdirClick(); },
                               [this] { MenuItem2Click(); }, [this] { ListeyiKaydet2Click(); }, [this] { ListeGrupGrnm1Click(); }});
    cxdetay->setContextMenu(GridMenu);

    // Labels go in row 0 and their boxes in row 1. Setting each label's buddy makes its & mnemonic
    // move focus to the box. The list button sits at the end of row 1.
    auto* panel3 = new QGridLayout;
    const QList<QPair<QString, QWidget*>> boxes = {{QStringLiteral("Fiş &No (Başlayan)"), e_kodu},
                                                  {QStringLiteral("&Açıklama (İçinde Geçen)"), E_UNVAN},
                                                  {QStringLiteral("&Cari Kodu"), carikodu},
                                                  {QStringLiteral("&Rez.Kodu"), cxOZELNO},
                                                  {QStringLiteral("Başlama :"), DateEdit1},
                                                  {QStringLiteral("Bitiş :"), DateEdit2}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first, this);
        label->setBuddy(boxes[i].second);
        panel3->addWidget(label, 0, i);
        panel3->addWidget(boxes[i].second, 1, i);
    }
    panel3->addWidget(bListele, 1, int(boxes.size()));
    // Voucher commands sit on the left; the stretch pushes print and close to the right edge.
    auto* panel2 = new QHBoxLayout;
    for (QPushButton* b : {Btn_Yeni, Btn_Odeme, Btn_Goster, Btn_Sil, Btn_TumListe})
        panel2->addWidget(b);
    panel2->addStretch(1);
    panel2->addWidget(Btn_Yazdir);
    panel2->addWidget(Btn_Kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel3);
    layout->addWidget(cxdetay, 1);
    layout->addLayout(panel2);

    // Enter steps through the search boxes and the dates, then into the grid.
    auto* enter = new EnterMovesFocus(this);
    for (QWidget* w : {static_cast<QWidget*>(e_kodu), static_cast<QWidget*>(E_UNVAN), static_cast<QWidget*>(carikodu),
                       static_cast<QWidget*>(cxOZELNO), static_cast<QWidget*>(DateEdit1), static_cast<QWidget*>(DateEdit2)})
        enter->watch(w);
    enter->watchGrid(cxdetay);
    // The keys match the captions: F2 new collection, F6 show, F12 print, Escape close.
    addWindowKey(this, Qt::Key_F2, [this] { Btn_YeniClick(); });
    addWindowKey(this, Qt::Key_F6, [this] { Btn_GosterClick(); });
    addWindowKey(this, Qt::Key_F12, [this] { Btn_YazdirClick(); });
    addWindowKey(this, Qt::Key_Escape, [this] { Btn_KapatClick(); });
}

// The order is cleared and the dataset closed here because the dataset outlives this window.
TFKasaLis::~TFKasaLis()
{
    // Closing the cash book closes its dataset.
    cxdetay->clearFilter(false);
    // m_data is checked because reload also tolerates a null dataset.
    if (m_data) {
        m_data->setOrderBy(QString());
        m_data->close();
    }
}

void TFKasaLis::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show initialises the window; a later re-show keeps the dates the user chose.
    if (m_shown)
        return;
    m_shown = true;
    for (DateEdit* d : {DateEdit1, DateEdit2}) {
        // The blocker keeps today's date from emitting a date-change signal while it is set.
        const QSignalBlocker block(d);
        d->setDate(Clock::today());
    }
    // The saved column layout is restored on first show rather than in the constructor.
    cxdetay->restoreLayout();
}

// ---------------------------------------------------------------- search and lists

void TFKasaLis::searchBox(const QString& column, const QString& text)
{
    // Each box replaces the whole grid filter with "column begins with the text".
    if (text.isEmpty())
        cxdetay->clearFilter();
    else
        cxdetay->replaceFilter(GridCondition::make(column, GridCondition::Op::BeginsWith, text), text);
}

// Each box filters its own column with "begins with", and a new text replaces any filter from
// another box. Typing "12" in carikodu shows rows whose KODU starts with 12 and drops a fiş no
// filter. Emptying a box clears the filter entirely.
void TFKasaLis::e_koduPropertiesChange() { searchBox(QStringLiteral("FISNO"), e_kodu->text()); }
void TFKasaLis::E_UNVANPropertiesChange() { searchBox(QStringLiteral("ACIKLAMA"), E_UNVAN->text()); }
void TFKasaLis::carikoduPropertiesChange() { searchBox(QStringLiteral("KODU"), carikodu->text()); }
void TFKasaLis::cxOZELNOPropertiesChange() { searchBox(QStringLiteral("OZELNO"), cxOZELNO->text()); }

// A null dataset makes every load a silent no-op.
void TFKasaLis::reload(const QString& sql, const QVariantMap& binds)
{
    if (!m_data)
        return;
    // The dataset is closed before its SQL changes. Old bindings are cleared so a full list
    // carries no :D1/:D2 left over from a date list.
    m_data->close();
    m_data->setSql(sql);
    m_data->clearBindings();
    for (auto it = binds.begin(); it != binds.end(); ++it)
        m_data->bindValue(it.key(), it.value());
    // On failure the error is shown and the dataset stays closed, leaving the grid empty.
    if (!m_data->open())
        DMSTOK->ShowDbError(m_data->lastError());
}

// BETWEEN includes both ends, so one day appears when both dates are equal.
void TFKasaLis::bListeleClick()
{
    WaitCursor wait;
    const QDate from = DateEdit1->date();
    const QDate to = DateEdit2->date();
    // The user's grid filter is dropped before loading, so the new rows are not hidden by a stale
    // search.
    cxdetay->clearFilter(false);
    reload(QStringLiteral("SELECT * FROM B_Kasa  WHERE (TARIH BETWEEN :D1 AND :D2) ORDER BY TARIH ASC"),
           {{QStringLiteral(":D1"), from}, {QStringLiteral(":D2"), to}});
    const QString fromText = from.toString(QStringLiteral("dd.MM.yyyy"));
    const QString toText = to.toString(QStringLiteral("dd.MM.yyyy"));
    // The date range is also set on the grid as "tarih" conditions with dd.MM.yyyy text, so the
    // grid carries the range as conditions too.
    cxdetay->setCodeConditions(QStringLiteral("tarih"),
                               {GridCondition::make(QStringLiteral("TARIH"), GridCondition::Op::GreaterOrEqual, from, fromText),
                                GridCondition::make(QStringLiteral("TARIH"), GridCondition::Op::LessOrEqual, to, toText)});
    cxdetay->setFocus();
}

// Loads every voucher with no bindings; reload clears any left from a date list.
void TFKasaLis::Btn_TumListeClick()
{
    WaitCursor wait;
    cxdetay->clearFilter(false);
    reload(QStringLiteral("select * from B_kasa ORDER BY TARIH ASC"), {});
    cxdetay->setFocus();
}

// ---------------------------------------------------------------- vouchers

void TFKasaLis::newVoucher(const QString& evrak, const QString& gc, const QString& caption)
{
    // Adding needs the Kasa/EKLE right; without it the user is warned and no dialog opens.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Kasa"), QStringLiteral("EKLE")))
        return;
    // The dialog lives on the stack. runModal returns only after it closes, so the object is
    // destroyed at the end of this method.
    TfKasaIsl voucher(this);
    voucher.NewVoucher();
    // NewVoucher runs first, then the document type, direction and caption are set; description,
    // code and special number stay empty.
    voucher.PresetVoucher(evrak, gc, caption, QString(), QString(), QString());
    // The list is not reloaded here. Focus simply returns to the grid.
    Prompter::instance().runModal(&voucher);
    cxdetay->setFocus();
}

// A collection is "Gelir Cari" with direction "T"; a payment is "Gider Cari" with "O".
void TFKasaLis::Btn_YeniClick() { newVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), QStringLiteral("Yeni : Cariden Tahsilat")); }
void TFKasaLis::Btn_OdemeClick() { newVoucher(QStringLiteral("Gider Cari"), QStringLiteral("O"), QStringLiteral("Yeni : Cariye Ödeme")); }

// Showing needs no right, unlike adding and deleting.
void TFKasaLis::Btn_GosterClick()
{
    if (cxdetay->isEmpty()) {
        DMSTOK->ShowWarning(NoRowWarning);
        return;
    }
    const QVariant id = cxdetay->currentKey();
    // A row without an id opens nothing and shows no warning.
    if (id.isNull() || id.toString().isEmpty())
        return;
    TfKasaIsl voucher(this);
    // The dialog opens in show mode for this id, and the list is not reloaded after it closes.
    voucher.ShowVoucher(id.toString());
    Prompter::instance().runModal(&voucher);
}

void TFKasaLis::Btn_SilClick()
{
    // The right is checked before the row and the confirmation, so a user without it sees only the
    // right warning.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Kasa"), QStringLiteral("SIL")))
        return;
    if (cxdetay->isEmpty()) {
        DMSTOK->ShowWarning(NoRowWarning);
        return;
    }
    if (!Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz...! \nDevam Etmek İstermisiniz"),
                                    QStringLiteral("Kaydı Silmek"), Prompter::Icon::Question))
        return;
    // The list reloads only when DeleteVoucher reports success; on failure the grid stays as it
    // was.
    if (DeleteVoucher(cxdetay->currentKey().toLongLong()))
        reloadNear(m_data, cxdetay);
}

// ---------------------------------------------------------------- print, export, layout

void TFKasaLis::Btn_YazdirClick() { printList(cxdetay, QStringLiteral("Vevove:Kasa Listesi"), QStringLiteral("Kasa")); }
// Exports the grid's rows under the name "Kasa".
void TFKasaLis::MenuItem2Click() { exportList(cxdetay, QStringLiteral("Kasa")); }
// Saves the current column layout, which showEvent restores on the next first show.
void TFKasaLis::ListeyiKaydet2Click() { cxdetay->saveLayout(); }
// Shows or hides the grid's group-by box.
void TFKasaLis::ListeGrupGrnm1Click() { cxdetay->toggleGroupByBox(); }
// Escape and the Kapat button both close through closeListWindow.
void TFKasaLis::Btn_KapatClick() { closeListWindow(this); }
