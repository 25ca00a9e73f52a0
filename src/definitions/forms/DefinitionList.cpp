/*
 * Shows a definition table as a filterable grid over the member's dataset, with buttons and either
 * a menu bar or a context menu built from the member's description. Every button, menu item and
 * window key goes through run, which maps a ListCommand to its handler. When opened as a picker,
 * the list stores the chosen code or hands a menu or extra item to CallerEditor, then closes with
 * accept. Otherwise it opens DefinitionEdit windows through the window registry, deletes rows and
 * clears markers through DefinitionStore, and prints or exports the grid.
 */
#include "definitions/forms/DefinitionList.h"
#include "core/LoadedRow.h"
#include "definitions/DefinitionStore.h"
#include "definitions/forms/DefinitionEdit.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/forms/CIKTI.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowRegistry.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {

// Column types for the grid: TUTARI as money, TARIH as date, ID and MODU as numbers, and every
// other column as text.
DataGrid::Kind columnKind(const QString& field)
{
    if (field == QLatin1String("TUTARI"))
        return DataGrid::Kind::Money;
    if (field == QLatin1String("TARIH"))
        return DataGrid::Kind::Date;
    if (field == QLatin1String("ID") || field == QLatin1String("MODU"))
        return DataGrid::Kind::Number;
    return DataGrid::Kind::Text;
}

// These commands are placed after the stretch, at the right end of the button bar.
bool onTheRight(ListCommand c) { return c == ListCommand::Excel || c == ListCommand::Print || c == ListCommand::Close; }

}

DefinitionList::DefinitionList(const QString& memberId, QWidget* parent)
    : QDialog(parent), m_member(*definitionMember(memberId))
{
    // The dataset is fetched by the member's name, the same way the edit window fetches it after a
    // save. It can be null, which BTN_TUMLISTEClick checks for.
    m_data = DMSTOK->dataset(m_member.dataset);
    setObjectName(m_member.listClass.mid(1));
    setWindowTitle(m_member.listCaption);
    setSizeGripEnabled(true);

    PANELISMI = new QLabel(QStringLiteral("Listesi"), this);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    PANELISMI->setAlignment(Qt::AlignCenter);
    PANELISMI->setFrameShape(QFrame::Panel);
    PANELISMI->setEnabled(false);

    // The grid counts the first column with its '!' marker removed, so !ACIKLAMA gives ACIKLAMA.
    QString countField = m_member.columns.first();
    countField.remove(QLatin1Char('!'));
    Grid = createListGrid(this, {QStringLiteral("Grid"), m_member.columns, QStringLiteral("ID"), countField, m_member.layout, false, columnKind},
                          m_data);
    Grid->setFilterHint(QStringLiteral("Arama için tıklayınız"));
    Grid->setFitColumnsToWidth(true);
    Grid->view()->setObjectName(QStringLiteral("K_"));
    connect(Grid, &DataGrid::rowDoubleClicked, this, [this] { K_DblClick(); });

    PANELBUTTON = new QFrame(this);
    PANELBUTTON->setObjectName(QStringLiteral("PANELBUTTON"));
    auto* bar = new QHBoxLayout(PANELBUTTON);
    bar->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton*> right;
    for (const ListButton& b : m_member.buttons) {
        const ListCommand c = b.command;
        QPushButton* button = createButton(PANELBUTTON, b.name, buttonText(c), [this, c] { run(c); });
        // The pick button shows only when the member wants it always visible or when
        // ShowSelectButton is called.
        if (c == ListCommand::Pick) {
            selectButton = button;
            button->setVisible(m_member.selectAlwaysVisible);
        }
        if (onTheRight(c))
            right.append(button);
        else
            bar->addWidget(button);
    }
    bar->addStretch(1);
    for (QPushButton* b : right)
        bar->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    buildMenus();
    layout->addWidget(PANELISMI);
    layout->addWidget(PANELBUTTON);
    layout->addWidget(Grid, 1);

    // Enter in the rows picks in a picker (the layout list is always one) and moves on elsewhere.
    (new EnterMovesFocus(this))->watchGrid(Grid, [this] { return !isPicker(); }, [this] { btn_secClick(); });
    addWindowKey(this, Qt::Key_F2, [this] { run(ListCommand::New); });
    addWindowKey(this, Qt::Key_F6, [this] { run(ListCommand::Show); });
    addWindowKey(this, Qt::Key_F12, [this] { run(ListCommand::Print); });
    // ownSize is the starting size; sizeForOpening may replace it on the first show.
    resize(m_member.ownSize);
}

// The grid's filter is cleared as the list goes away, while the dataset behind the grid outlives
// the list.
DefinitionList::~DefinitionList() { Grid->clearFilter(false); }

void DefinitionList::buildMenus()
{
    // A member without a popup menu name gets a menu bar with save-layout and delete. One with a
    // name gets a grid context menu of its own items, each routed through run.
    if (m_member.popupMenu.isEmpty()) {
        MainMenu1 = new QMenuBar(this);
        MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
        QMenu* list = MainMenu1->addMenu(QStringLiteral("Liste İşlemleri"));
        addMenuItem(list, QStringLiteral("GridKaydet1"), QStringLiteral("Listeyi Kaydet"), [this] { GridKaydet1Click(); });
        QMenu* del = MainMenu1->addMenu(QStringLiteral("Kayıt Silme İşlemleri"));
        addMenuItem(del, QStringLiteral("BTNSIL"), QStringLiteral("Seçili Kayıtı Sil (geri dönüşü yoktur)"), [this] { BTNSILClick(); });
        // The menu bar is set on the vertical layout created just before this call, so buildMenus
        // must run after that layout exists.
        static_cast<QVBoxLayout*>(layout())->setMenuBar(MainMenu1);
        return;
    }
    popup = new QMenu(this);
    popup->setObjectName(m_member.popupMenu);
    for (const ListMenuItem& item : m_member.popupItems) {
        const ListCommand c = item.command;
        addMenuItem(popup, item.name, item.text, [this, c] { run(c); });
    }
    Grid->setContextMenu(popup);
}

void DefinitionList::run(ListCommand command)
{
    switch (command) {
    case ListCommand::New: BTN_YENIClick(); break;
    case ListCommand::Show: BTN_GOSTERClick(); break;
    case ListCommand::AllList: BTN_TUMLISTEClick(); break;
    case ListCommand::Pick: btn_secClick(); break;
    case ListCommand::Delete: BTNSILClick(); break;
    case ListCommand::Excel: BTN_EXCELClick(); break;
    case ListCommand::Print: BTN_YAZDIRClick(); break;
    case ListCommand::Close: BTN_KAPATClick(); break;
    case ListCommand::SaveLayout: GridKaydet1Click(); break;
    case ListCommand::ClearMarker: KayitModDegistirClick(); break;
    case ListCommand::ToggleGroups: ListeGrupGorunumuClick(); break;
    }
}

// ---------------------------------------------------------------- opening

void DefinitionList::ShowSelectButton()
{
    // This must be called before the window is shown, because sizeForOpening reads the flag on the
    // first show.
    m_openedAsPicker = true;
    if (selectButton)
        selectButton->setVisible(true);
}

// Picker status follows the button's visibility, so a member whose pick button is always visible
// counts as a picker even when opened from the menu.
bool DefinitionList::isPicker() const { return selectButton && !selectButton->isHidden(); }

void DefinitionList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sizing and the layout restore run only on the first show, not each time the window is shown
    // again.
    if (m_shown)
        return;
    m_shown = true;
    sizeForOpening();
    FormShow();
}

void DefinitionList::sizeForOpening()
{
    // A picker keeps its own size; from the menu most lists take the whole work area.
    if (m_openedAsPicker || m_member.sizeFromMenu == DefinitionMember::Size::Own)
        return;
    // Otherwise the window covers its screen's available area, falling back to the primary screen
    // when it has none yet.
    if (m_member.sizeFromMenu == DefinitionMember::Size::Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
}

void DefinitionList::FormShow()
{
    Grid->restoreLayout();
    Grid->setFocus();
}

void DefinitionList::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next control (the grid's rows have their own handling).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// An empty grid gives a null id, which callers treat like an empty string.
QVariant DefinitionList::currentId() const { return Grid->isEmpty() ? QVariant() : Grid->currentValue(QStringLiteral("ID")); }

// ---------------------------------------------------------------- new, show, edit window

void DefinitionList::openEditWindow(const QVariant& id)
{
    const WindowKind* kind = WindowRegistry::find(m_member.editClass);
    if (!kind)
        return;
    // The window is owned here and deleted once the modal run returns, or at once when the row
    // could not be read.
    std::unique_ptr<DefinitionEdit> edit(static_cast<DefinitionEdit*>(kind->create()));
    // A row deleted on another workstation is said so (ShowDefinition), never shown as an empty window.
    if (id.isNull())
        edit->NewDefinition();
    else if (!edit->ShowDefinition(id.toString()))
        edit.reset();
    if (edit)
        Prompter::instance().runModal(edit.get());
    Grid->setFocus();
}

void DefinitionList::BTN_YENIClick()
{
    if (DMSTOK->HasRightOrWarn(m_member.rightForm, QStringLiteral("EKLE")))
        openEditWindow(QVariant());
}

void DefinitionList::BTN_GOSTERClick()
{
    if (Grid->isEmpty()) {
        if (m_member.showWarnsEmpty)
            DMSTOK->ShowWarning(DefinitionTexts::NoRecord);
        return;
    }
    const QVariant id = currentId();
    // A row without an ID does nothing.
    if (id.toString().isEmpty())
        return;
    // An empty showRight means that showing a row needs no right.
    if (!m_member.showRight.isEmpty() && !DMSTOK->HasRightOrWarn(m_member.rightForm, m_member.showRight))
        return;
    openEditWindow(id);
}

void DefinitionList::K_DblClick()
{
    switch (m_member.doubleClick) {
    case DefinitionMember::DoubleClick::PickOrShow:
        // PickOrShow picks inside a picker and opens the row in any other list.
        if (isPicker())
            btn_secClick();
        else
            BTN_GOSTERClick();
        break;
    case DefinitionMember::DoubleClick::Show:
        BTN_GOSTERClick();
        break;
    case DefinitionMember::DoubleClick::Nothing:
        break;
    }
}

// ---------------------------------------------------------------- pick

void DefinitionList::btn_secClick()
{
    if (!isPicker())
        return;
    // Code stores the current code, which is empty on an empty grid unless the member warns
    // instead. MenuGroup and ExtraSlot hand the row to CallerEditor and then call its hesapla.
    const bool empty = Grid->isEmpty();
    switch (m_member.pick) {
    case DefinitionMember::Pick::None:
        return;
    case DefinitionMember::Pick::Code:
        if (empty && m_member.pickWarnsEmpty) {
            DMSTOK->ShowWarning(DefinitionTexts::NoRecord);
            return;
        }
        m_selectedCode = empty ? QString() : Grid->currentValue(m_member.keyColumn).toString();
        break;
    case DefinitionMember::Pick::MenuGroup:
        // The list closes also for a group outside 1 to 4, which then stays as it was.
        if (!empty && CallerEditor && MenuSlot >= 1 && MenuSlot <= 4) {
            CallerEditor->pickMenu(MenuSlot, Grid->currentValue(m_member.keyColumn).toString(),
                                   Grid->currentValue(QStringLiteral("TUTARI")).toDouble(),
                                   Grid->currentValue(QStringLiteral("ACIKLAMA")).toString());
            CallerEditor->hesapla();
        }
        break;
    case DefinitionMember::Pick::ExtraSlot: {
        // The caption names the slot; any other caption leaves the list open.
        const int slot = extraSlotOfCaption(windowTitle());
        if (slot < 0)
            return;
        if (!empty && CallerEditor) {
            // The fireworks slot counts one item; a ground volcano keeps its count.
            CallerEditor->pickExtra(slot, Grid->currentValue(m_member.keyColumn).toString(),
                                    Grid->currentValue(QStringLiteral("TUTARI")).toDouble(),
                                    slot == 0 ? std::optional<int>(1) : std::nullopt);
            CallerEditor->hesapla();
        }
        break;
    }
    }
    // Every path that reaches this point closes the list as accepted; only None and an unknown
    // extra caption return before it.
    accept();
}

// ---------------------------------------------------------------- delete

void DefinitionList::BTNSILClick()
{
    if (!DMSTOK->HasRightOrWarn(m_member.rightForm, QStringLiteral("SIL")))
        return;
    // A member that does not warn on an empty grid falls through to the empty-id check and returns
    // quietly.
    if (Grid->isEmpty() && m_member.deleteWarnsEmpty) {
        DMSTOK->ShowWarning(DefinitionTexts::NoRecord);
        return;
    }
    const QVariant id = currentId();
    if (id.toString().isEmpty())
        return;
    if (!DMSTOK->Confirm(DefinitionTexts::DeleteQuestion))
        return;
    QString error;
    // Done and Gone both reload the grid near the old position, since the row is no longer there
    // in either case; InUse leaves the grid unchanged.
    switch (DefinitionStore::remove(m_member, id, Grid->currentValue(m_member.keyColumn).toString(), &error)) {
    case DefinitionStore::Result::Done:
        reloadNear(m_data, Grid);
        DMSTOK->ShowWarning(DefinitionTexts::Deleted);
        break;
    case DefinitionStore::Result::InUse:
        PANELISMI->clear();
        DMSTOK->ShowWarning(DefinitionTexts::InUse);
        break;
    case DefinitionStore::Result::Gone:
        reloadNear(m_data, Grid);
        DMSTOK->ShowWarning(RowGoneMessage);
        break;
    default:
        DMSTOK->ShowDbError(error);
        break;
    }
}

// ---------------------------------------------------------------- list, print, export, layout

void DefinitionList::BTN_TUMLISTEClick()
{
    if (!m_data)
        return;
    WaitCursor wait;
    Grid->clearFilter(false);
    // The grid is hidden while the dataset closes and reopens with the member's full list SQL; a
    // failed open is reported.
    Grid->hide();
    m_data->close();
    m_data->setSql(m_member.listSql());
    if (!m_data->open())
        DMSTOK->ShowDbError(m_data->lastError());
    Grid->show();
    Grid->setFocus();
}

void DefinitionList::BTN_YAZDIRClick()
{
    PrintRequest r;
    r.group = m_member.reportGroup;
    r.form = m_member.rightForm;
    r.layout = 50;
    r.grid = Grid;
    PrintThroughReportChoice(r);
}

void DefinitionList::BTN_EXCELClick() { exportList(Grid, m_member.rightForm); }
void DefinitionList::BTN_KAPATClick() { reject(); }
void DefinitionList::GridKaydet1Click() { Grid->saveLayout(); }
void DefinitionList::ListeGrupGorunumuClick() { Grid->toggleGroupByBox(); }

bool DefinitionList::LayoutRowSelected()
{
    // Both an empty grid and a row without an id give the NoRow warning.
    if (Grid->isEmpty() || currentId().toString().isEmpty()) {
        DMSTOK->ShowWarning(DefinitionTexts::NoRow);
        return false;
    }
    return true;
}

void DefinitionList::KayitModDegistirClick()
{
    if (!DMSTOK->HasRightOrWarn(m_member.rightForm, QStringLiteral("YENILE")) || !LayoutRowSelected())
        return;
    const QVariant id = currentId();
    QString error;
    if (!DefinitionStore::clearEditMarker(m_member, id, &error)) {
        DMSTOK->ShowDbError(error);
        return;
    }
    // Once the marker is cleared, the list requeries and stays on the same row so that row's
    // changed values show.
    DMSTOK->RequeryAndLocate(m_data, QStringLiteral("ID"), id);
}
