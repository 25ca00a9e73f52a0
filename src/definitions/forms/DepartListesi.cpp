/*
 * Lists the rows of the data module's shared QDEPARTMAN query in a grid and runs the hall
 * commands: add, show, delete, print, Excel export, full list and clearing a left-over lock.
 * Adding and showing run TfDepartmanIsl modally and then requery QDEPARTMAN, locating the edited
 * row by ID; deleting reloads the list afterwards. Every command on the current row goes through
 * HallRowSelected, and show and delete also refuse a hall whose lock is not free.
 */
#include "definitions/forms/DepartListesi.h"
#include "core/db/SqlHelpers.h"
#include "definitions/Halls.h"
#include "definitions/forms/DepartmanIsl.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/forms/CIKTI.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WaitCursor.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {

// Flags are tested first, then the numeric list, and any other field, an unknown name included, is
// text: "YI" gives Flag, "KDV" Number and "ADI" Text.
DataGrid::Kind hallColumnKind(const QString& field)
{
    static const QStringList numbers = {"ID", "ISLEMTURU", "KDV", "Y1S", "Y2S", "MODU"};
    static const QStringList flags = {"YI", "ADISYON", "VEVOVE"};
    if (flags.contains(field))
        return DataGrid::Kind::Flag;
    return numbers.contains(field) ? DataGrid::Kind::Number : DataGrid::Kind::Text;
}

}

TFDepartListesi::TFDepartListesi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FDepartListesi"));
    setWindowTitle(QStringLiteral("Departman Listesi"));

    // The grid is bound to QDEPARTMAN itself, so it shows whatever SQL that dataset holds at the
    // time, which BTNTUMLISTEClick relies on when it swaps the SQL.
    GRID = createListGrid(this,
                          {QStringLiteral("GRID"),
                           {"ID", "KODU", "ADI", "MUHKODU", "KULLANICI", "TUR", "YI", "GRUBU", "GELIRGRUBU", "ISLEMTURU", "KDV",
                            "ADISYON", "VEVOVE", "Y1S", "Y2S", "SonTarihKullanici", "MODU"},
                           QStringLiteral("ID"), QStringLiteral("KODU"), QString(), false, hallColumnKind},
                          DMSTOK->QDEPARTMAN);
    GRID->setFilterHint(QStringLiteral("Arama için tıklayınız"));

    BTNYENI = createButton(this, QStringLiteral("BTNYENI"), QStringLiteral("F2 Yeni Kayıt"), [this] { BTNYENIClick(); });
    BTNTUMLISTE = createButton(this, QStringLiteral("BTNTUMLISTE"), QStringLiteral("Tüm Liste"), [this] { BTNTUMLISTEClick(); });
    BTNGOSTER = createButton(this, QStringLiteral("BTNGOSTER"), QStringLiteral("F6 Göster"), [this] { BTNGOSTERClick(); });
    BTNYAZDIR = createButton(this, QStringLiteral("BTNYAZDIR"), QStringLiteral("F12 Yazdır"), [this] { BTNYAZDIRClick(); });
    bkapat = createButton(this, QStringLiteral("bkapat"), QStringLiteral("Kapat"), [this] { bkapatClick(); });

    // Delete, Excel export and the lock clearing are reached only through this context menu; no
    // button or key calls them.
    GridMenu = new QMenu(this);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    addMenuItem(GridMenu, QStringLiteral("Gster1"), QStringLiteral("Göster"), [this] { BTNGOSTERClick(); });
    addMenuItem(GridMenu, QStringLiteral("SeiliKaytSil1"), QStringLiteral("Seçili Kayıtı Sil"), [this] { SeciliKayitiSilClick(); });
    addMenuItem(GridMenu, QStringLiteral("RaporOnizleme1"), QStringLiteral("Rapor Önizleme"), [this] { BTNYAZDIRClick(); });
    addMenuItem(GridMenu, QStringLiteral("ListeEcxelAktar1"), QStringLiteral("Liste > Ecxel Aktar"), [this] { ExcelAktarClick(); });
    QMenu* helpers = GridMenu->addMenu(QStringLiteral("Yardımcı İşlemler"));
    helpers->setObjectName(QStringLiteral("Yardmclemler1"));
    addMenuItem(helpers, QStringLiteral("KaytModDeitir1"), QStringLiteral("Kayıt Mod Değiştir"), [this] { KayitModDegistirClick(); });
    GRID->setContextMenu(GridMenu);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BTNYENI, BTNTUMLISTE, BTNGOSTER, BTNYAZDIR})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(bkapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(GRID, 1);
    // Maximized like the other lists.
    setWindowState(windowState() | Qt::WindowMaximized);

    // The keys call the same handlers as the buttons and menu items, so rights and row checks
    // apply the same way whichever is used; Escape closes like Kapat.
    addWindowKey(this, Qt::Key_F2, [this] { BTNYENIClick(); });
    addWindowKey(this, Qt::Key_F6, [this] { BTNGOSTERClick(); });
    addWindowKey(this, Qt::Key_F12, [this] { BTNYAZDIRClick(); });
    addWindowKey(this, Qt::Key_Escape, [this] { bkapatClick(); });
    // Enter moves on from the grid as from any other control.
    (new EnterMovesFocus(this))->watchGrid(GRID);
}

// Only the grid's filter is cleared; QDEPARTMAN belongs to the data module and is not closed here.
TFDepartListesi::~TFDepartListesi() { GRID->clearFilter(false); }

// An empty ID converts to 0, which is why the row commands call HallRowSelected before using this.
qlonglong TFDepartListesi::currentId() const { return GRID->currentValue(QStringLiteral("ID")).toLongLong(); }

bool TFDepartListesi::HallRowSelected()
{
    if (GRID->isEmpty() || GRID->currentValue(QStringLiteral("ID")).toString().isEmpty()) {
        DMSTOK->ShowWarning(QStringLiteral("Kayıt Yok"));
        return false;
    }
    return true;
}

// Requeries only while QDEPARTMAN is open, so an edit never reopens a closed dataset; locating by
// ID keeps the cursor on the edited row.
void TFDepartListesi::afterEdit(qlonglong id)
{
    // The list shows the lock and the saved values as they are now.
    if (DMSTOK->QDEPARTMAN->isOpen())
        DMSTOK->RequeryAndLocate(DMSTOK->QDEPARTMAN, QStringLiteral("ID"), id);
    GRID->view()->setFocus();
}

void TFDepartListesi::BTNYENIClick()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanimlar"), QStringLiteral("EKLE")))
        return;
    auto* w = new TfDepartmanIsl;
    w->NewHall();
    Prompter::instance().runModal(w);
    // The ID is read before the window is deleted; when nothing was saved the box is empty and id
    // is 0.
    const qlonglong id = w->TXTID->text().toLongLong();
    delete w;
    afterEdit(id);
}

void TFDepartListesi::BTNGOSTERClick()
{
    // The right comes before the row test, so a user without SEC gets the right warning even on an
    // empty list.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanimlar"), QStringLiteral("SEC")) || !HallRowSelected())
        return;
    const qlonglong id = currentId();
    QString error;
    if (!HallLockFree(id, &error)) {
        DMSTOK->ShowWarning(QStringLiteral("Kayıt İşlem Modunda"));
        return;
    }
    // A hall deleted on another workstation is said so, never shown as an empty window.
    auto w = std::make_unique<TfDepartmanIsl>();
    if (w->ShowHall(QString::number(id)))
        Prompter::instance().runModal(w.get());
    // The edit window is destroyed before the requery, and the requery runs even when ShowHall
    // refused, so the grid also catches up with a hall that was gone.
    w.reset();
    afterEdit(id);
}

void TFDepartListesi::SeciliKayitiSilClick()
{
    if (!HallRowSelected())
        return;
    const qlonglong id = currentId();
    QString error;
    if (!HallLockFree(id, &error)) {
        DMSTOK->ShowWarning(QStringLiteral("Kayıt İşlem Modunda"));
        return;
    }
    // The in-use test comes before the right: a user without it still learns why.
    const auto use = CountHallUse(GRID->currentValue(QStringLiteral("KODU")).toString(), &error);
    // A null result means the count itself failed, a database error distinct from a hall that is
    // in use.
    if (!use) {
        DMSTOK->ShowDbError(error);
        return;
    }
    // HallDeletable gives an empty text when the counts allow deleting and the reason otherwise.
    if (const QString refusal = HallDeletable(*use); !refusal.isEmpty()) {
        DMSTOK->ShowWarning(refusal);
        return;
    }
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanimlar"), QStringLiteral("SIL")))
        return;
    if (!DMSTOK->Confirm(QStringLiteral("Kayıt Silme Geri dönüşü yoktur\nSilinsin mi?")))
        return;
    const HallDeleteResult r = DeleteHall(id);
    if (r.status == HallDeleteResult::Failed) {
        DMSTOK->ShowDbError(r.message);
        return;
    }
    // Any status other than Failed and Deleted carries its reason in the message and is shown as a
    // warning, leaving the list as it is.
    if (r.status != HallDeleteResult::Deleted) {
        DMSTOK->ShowWarning(r.message);
        return;
    }
    reloadNear(DMSTOK->QDEPARTMAN, GRID);
    GRID->view()->setFocus();
}

void TFDepartListesi::BTNYAZDIRClick()
{
    if (!HallRowSelected())
        return;
    PrintRequest r;
    r.group = QStringLiteral("DepartmanListesi");
    r.form = QStringLiteral("Tanimlar");
    r.layout = 50;
    r.grid = GRID;
    PrintThroughReportChoice(r);
}

void TFDepartListesi::ExcelAktarClick()
{
    if (HallRowSelected())
        exportList(GRID, QStringLiteral("Tanimlar"));
}

void TFDepartListesi::BTNTUMLISTEClick()
{
    WaitCursor wait;
    SqlDataset* d = DMSTOK->QDEPARTMAN;
    GRID->clearFilter(false);
    d->close();
    // The SQL is set on the shared dataset itself, so the full list replaces the halls-only query,
    // departments that are not halls included, sorted by KODU.
    d->setSql(QStringLiteral("SELECT * FROM DEPARTMAN ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("KODU"))));
    // On a failed open the error is shown and the dataset stays closed, so afterEdit will not
    // requery it later.
    if (!d->open())
        DMSTOK->ShowDbError(d->lastError());
    GRID->view()->setFocus();
}

void TFDepartListesi::KayitModDegistirClick()
{
    // No confirmation is asked, and the code does not check who holds the lock before clearing it.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanimlar"), QStringLiteral("YENILE")) || !HallRowSelected())
        return;
    const qlonglong id = currentId();
    QString error;
    if (!ClearHallLock(id, &error)) {
        DMSTOK->ShowDbError(error);
        return;
    }
    // The requery shows the cleared state; on failure the grid is left as it was.
    DMSTOK->RequeryAndLocate(DMSTOK->QDEPARTMAN, QStringLiteral("ID"), id);
}

void TFDepartListesi::bkapatClick() { closeListWindow(this); }
