/*
 * Builds the modal customer-card list over the data module's shared QB_CariKart dataset: a grid
 * with two begins-with filters, a button bar, a context menu and F2, F6 and F12, which all reach
 * the same handlers. Showing and adding open TFCarigir modally. Deleting goes through
 * DeleteCustomer and reloads the list near the current row. The picker mode is stored as PLN_SEC's
 * window title, and a non-empty mode shows "&Seç". A pick then hands back the current KODU through
 * accept(). The destructor clears the grid's filter and the dataset's order on the shared dataset.
 */
#include "accounts/forms/CARILISTE.h"
#include "core/db/SqlHelpers.h"
#include "accounts/CustomerCards.h"
#include "accounts/forms/Carigir.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used by "Tüm Liste" to load every card, sorted by KODU as SqlOrderText writes it.
QString allCardsSql() { return QStringLiteral("select * from B_CariKart ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("KODU"))); }
const QString NoRecord = QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");

// Picks how the grid shows a column from its field name: balances and opening amounts as money,
// TARIH as a date, VADEGUN and ID as numbers, and every other column as text.
DataGrid::Kind cardColumnKind(const QString& field)
{
    if (field.startsWith(QLatin1String("BAKIYE_")) || field.startsWith(QLatin1String("D_")))
        return DataGrid::Kind::Money;
    if (field == QLatin1String("TARIH"))
        return DataGrid::Kind::Date;
    if (field == QLatin1String("VADEGUN") || field == QLatin1String("ID"))
        return DataGrid::Kind::Number;
    return DataGrid::Kind::Text;
}

// The grid's columns in display order, in the notation createListGrid reads; ID is also handed to
// it separately.
const QStringList Columns = {
    "KODU", "UNVAN", "GRUP", "ISTEL", "CEPTEL", "FAX", "PBIRIM|PARA BIRIM", "ADISOYADI", "BAKIYE_TL|BAKIYE TL",
    "BAKIYE_USD|BAKIYE USD", "BAKIYE_EURO|BAKIYE EURO", "VADEGUN!", "D_TAHSIL_TL!", "D_TAHSIL_USD!", "D_TAHSIL_EURO!",
    "D_ODEME_TL!", "D_ODEME_USD!", "D_ODEME_EURO!", "VERGIDAI|VERGI DAIRESİ", "VERGINO|VERGI NO", "MAIL",
    "WEBSITE|WEB SİTESİ", "TARIH", "MUHKODU", "ADRES", "ILILCE|IL ILCE", "POSTA_KO|POSTA KODU", "ID"};

QLineEdit* filterBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}

// m_data is the data module's QB_CariKart and is not owned by the window, so it is never deleted
// here.
TFCARILISTE::TFCARILISTE(QWidget* parent) : QDialog(parent), m_data(DMSTOK->QB_CariKart)
{
    setObjectName(QStringLiteral("FCARILISTE"));
    setWindowTitle(QStringLiteral("Cari Kartları Listesi / İşlemleri"));
    setWindowState(windowState() | Qt::WindowMaximized);

    CxDbGrid = createListGrid(this, {QStringLiteral("CxDbGrid"), Columns, QStringLiteral("ID"), QStringLiteral("KODU"),
                                     QStringLiteral("CariListe"), false, cardColumnKind},
                              m_data);
    CxDbGrid->setHeaderHeight(35);
    e_kodu = filterBox(this, "e_kodu");
    E_UNVAN = filterBox(this, "E_UNVAN");
    connect(e_kodu, &QLineEdit::textChanged, this, [this] { e_koduPropertiesChange(); });
    connect(E_UNVAN, &QLineEdit::textChanged, this, [this] { E_UNVANPropertiesChange(); });

    PLN_SEC = new QFrame(this);
    PLN_SEC->setObjectName(QStringLiteral("PLN_SEC"));
    Btn_Yeni = createButton(PLN_SEC, QStringLiteral("Btn_Yeni"), QStringLiteral("F2 Yeni Kayıt"), [this] { Btn_YeniClick(); });
    Bsec = createButton(PLN_SEC, QStringLiteral("Bsec"), QStringLiteral("&Seç"), [this] { BsecClick(); });
    Btn_kapat = createButton(PLN_SEC, QStringLiteral("Btn_kapat"), QStringLiteral("Kapat"), [this] { Btn_kapatClick(); });
    Btn_Sil = createButton(PLN_SEC, QStringLiteral("Btn_Sil"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    Btn_Goster = createButton(PLN_SEC, QStringLiteral("Btn_Goster"), QStringLiteral("F6 Göster"), [this] { Btn_GosterClick(); });
    Btn_TumListe = createButton(PLN_SEC, QStringLiteral("Btn_TumListe"), QStringLiteral("Tüm Liste"), [this] { Btn_TumListeClick(); });
    Btn_Yazdir = createButton(PLN_SEC, QStringLiteral("Btn_Yazdir"), QStringLiteral("F12 Yazdır"), [this] { Btn_YazdirClick(); });
    // Without auto-default, Enter in a filter box or the grid does not press a button, which
    // leaves Enter to EnterMovesFocus.
    for (QPushButton* b : {Btn_Yeni, Bsec, Btn_kapat, Btn_Sil, Btn_Goster, Btn_TumListe, Btn_Yazdir})
        b->setAutoDefault(false);
    // Stays hidden until setPickerMode gets a non-empty mode.
    Bsec->setVisible(false);
    auto* bar = new QHBoxLayout(PLN_SEC);
    bar->addWidget(Btn_Yeni);
    bar->addWidget(Btn_Goster);
    bar->addWidget(Btn_Sil);
    bar->addWidget(Btn_TumListe);
    bar->addStretch(1);
    bar->addWidget(Bsec);
    bar->addWidget(Btn_Yazdir);
    bar->addWidget(Btn_kapat);

    Adv_Menu = new QMenu(this);
    Adv_Menu->setObjectName(QStringLiteral("Adv_Menu"));
    addMenuItem(Adv_Menu, QStringLiteral("YeniKayt1"), QStringLiteral("Yeni Kayıt"), [this] { Btn_YeniClick(); });
    addMenuItem(Adv_Menu, QStringLiteral("Gster1"), QStringLiteral("Göster"), [this] { Btn_GosterClick(); });
    addMenuItem(Adv_Menu, QStringLiteral("Sil1"), QStringLiteral("Sil"), [this] { Btn_SilClick(); });
    Adv_Menu->addSeparator();
    addMenuItem(Adv_Menu, QStringLiteral("TmListe1"), QStringLiteral("Tüm Liste"), [this] { Btn_TumListeClick(); });
    addListMenuTail(Adv_Menu, {QStringLiteral("RaporOnIzleme1"), QStringLiteral("Rapor Ön İzleme"), [this] { Btn_YazdirClick(); },
                               [this] { MenuItem2Click(); }, [this] { ListeyiKaydet2Click(); }, [this] { ListeGrupGrnm1Click(); }});
    CxDbGrid->setContextMenu(Adv_Menu);
    // A double-click and Enter both go through onRowChosen, which decides from the picker mode
    // what each one does.
    connect(CxDbGrid, &DataGrid::rowDoubleClicked, this, [this] { onRowChosen(false); });
    connect(CxDbGrid, &DataGrid::enterPressed, this, [this] { onRowChosen(true); });

    auto* filters = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> boxes = {{QStringLiteral("&Cari Kodu (Benzerli)"), e_kodu},
                                                    {QStringLiteral("Ün&vanı  (Benzerli)"), E_UNVAN}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first, this);
        label->setBuddy(boxes[i].second);
        filters->addWidget(label, 0, i);
        filters->addWidget(boxes[i].second, 1, i);
    }
    // The empty third column takes the spare width, so the two filter boxes stay at their own size
    // on the left.
    filters->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(CxDbGrid, 1);
    layout->addWidget(PLN_SEC);

    auto* enter = new EnterMovesFocus(this);
    enter->watch(e_kodu);
    enter->watch(E_UNVAN);
    // A picker takes the row with Enter; a plain list moves on.
    enter->watchGrid(CxDbGrid, [this] { return Bsec->isHidden(); });
    addWindowKey(this, Qt::Key_F2, [this] { Btn_YeniClick(); });
    addWindowKey(this, Qt::Key_F6, [this] { Btn_GosterClick(); });
    addWindowKey(this, Qt::Key_F12, [this] { Btn_YazdirClick(); });
}

TFCARILISTE::~TFCARILISTE()
{
    // QB_CariKart outlives the window; only the window's filter and order leave it.
    CxDbGrid->clearFilter(false);
    // The dataset pointer is checked before use; the grid's filter is cleared whether or not it is
    // set.
    if (m_data)
        m_data->setOrderBy(QString());
}

QString TFCARILISTE::PickerMode() const { return PLN_SEC->windowTitle(); }

void TFCARILISTE::setPickerMode(const QString& mode)
{
    PLN_SEC->setWindowTitle(mode);
    // Any non-empty text shows "&Seç", but BsecClick only accepts KasaPicker and RezPicker.
    Bsec->setVisible(!mode.isEmpty());
}

// ---------------------------------------------------------------- filters

void TFCARILISTE::textFilter(const QString& column, const QString& text)
{
    // An empty box clears the grid's filter. Otherwise a begins-with condition on the column
    // replaces the filter, so typing "AB" in the code box keeps the rows whose KODU starts with
    // "AB".
    if (text.isEmpty())
        CxDbGrid->clearFilter();
    else
        CxDbGrid->replaceFilter(GridCondition::make(column, GridCondition::Op::BeginsWith, text), text);
}

void TFCARILISTE::e_koduPropertiesChange() { textFilter(QStringLiteral("KODU"), e_kodu->text()); }
void TFCARILISTE::E_UNVANPropertiesChange() { textFilter(QStringLiteral("UNVAN"), E_UNVAN->text()); }

void TFCARILISTE::Btn_TumListeClick()
{
    // Replaces the dataset's query with the full, sorted card list; a failed open is shown and
    // leaves no error to the caller.
    m_data->setSql(allCardsSql());
    if (!m_data->open())
        DMSTOK->ShowDbError(m_data->lastError());
}

// ---------------------------------------------------------------- cards

void TFCARILISTE::Btn_YeniClick()
{
    // Needs the "Cari" / "EKLE" right; the check warns the user itself when the right is missing.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("EKLE")))
        return;
    // The card window runs on the stack and blocks until it closes. The list is not requeried
    // here, because the card's save requeries QB_CariKart itself when it is open.
    TFCarigir FCarigir;
    FCarigir.NewCard();
    Prompter::instance().runModal(&FCarigir);
}

void TFCARILISTE::Btn_GosterClick()
{
    if (CxDbGrid->isEmpty()) {
        DMSTOK->ShowWarning(NoRecord);
        return;
    }
    // An empty ID returns without any message, unlike an empty grid.
    const QString id = CxDbGrid->currentValue(QStringLiteral("ID")).toString();
    if (id.isEmpty())
        return;
    TFCarigir FCarigir;
    // ShowCard returns false when no row came back, whether the card was deleted or the read
    // failed. Either way the list is reloaded near the current row so the missing card drops out.
    if (!FCarigir.ShowCard(id)) {
        DMSTOK->ShowWarning(QStringLiteral("Kart bulunamadı; başka bir iş istasyonunda silinmiş olabilir."));
        reloadNear(m_data, CxDbGrid);
        return;
    }
    Prompter::instance().runModal(&FCarigir);
}

void TFCARILISTE::Btn_SilClick()
{
    // The right is checked before the empty-grid test, so a user without the right is warned about
    // the right first.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("SIL")))
        return;
    if (CxDbGrid->isEmpty()) {
        DMSTOK->ShowWarning(NoRecord);
        return;
    }
    if (!Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz...! \nDevam Etmek İstermisiniz"),
                                    QStringLiteral("Kaydı Silmek"), Prompter::Icon::Question))
        return;
    QString error;
    // Only Deleted and Missing fall through to the reload below; InUse and Failed return with the
    // list as it was.
    switch (DeleteCustomer(CxDbGrid->currentValue(QStringLiteral("ID")).toLongLong(), &error)) {
    case CardDeleteResult::Deleted:
        break;
    case CardDeleteResult::InUse:
        Prompter::instance().message(QStringLiteral("İşlem Onaylanmadı \n Nedeni : Kodu Kullanılmış!\nÖnce Hareketlerini Silin!"));
        return;
    case CardDeleteResult::Missing:
        DMSTOK->ShowWarning(QStringLiteral("Kart bulunamadı; başka bir iş istasyonunda silinmiş olabilir."));
        break;
    case CardDeleteResult::Failed:
        DMSTOK->ShowDbError(error);
        return;
    }
    reloadNear(m_data, CxDbGrid);
}

// ---------------------------------------------------------------- picking

void TFCARILISTE::onRowChosen(bool byEnter)
{
    // In a picker, Enter and a double-click both pick the row. In a plain list a double-click
    // shows the card, and Enter does nothing here because EnterMovesFocus moves focus on instead.
    if (!Bsec->isHidden())
        BsecClick();
    else if (!byEnter)
        Btn_GosterClick();
}

void TFCARILISTE::BsecClick()
{
    // Picking needs the "Cari" / "SEC" right even though the list is already open.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("SEC")))
        return;
    const QString mode = PickerMode();
    // A mode other than the two known ones leaves the window open and picks nothing.
    if (mode != KasaPicker && mode != RezPicker)
        return;
    // With no current row the empty code is handed over.
    m_selectedCode = CxDbGrid->currentValue(QStringLiteral("KODU")).toString();
    // accept() ends the modal run as Accepted, and the caller then reads SelectedCode.
    accept();
}

// ---------------------------------------------------------------- print, export, layout

void TFCARILISTE::Btn_YazdirClick() { printList(CxDbGrid, QStringLiteral("Vevove:Cari Listesi"), QStringLiteral("Cari")); }
// Exports the grid's rows through exportList under the "Cari" name.
void TFCARILISTE::MenuItem2Click() { exportList(CxDbGrid, QStringLiteral("Cari")); }
// Saves the grid's column layout.
void TFCARILISTE::ListeyiKaydet2Click() { CxDbGrid->saveLayout(); }
// Shows or hides the grid's group-by box.
void TFCARILISTE::ListeGrupGrnm1Click() { CxDbGrid->toggleGroupByBox(); }
// Closing ends the modal run as Rejected, so a picker hands back no code.
void TFCARILISTE::Btn_kapatClick() { reject(); }
