/*
 * Edits the group names of table reservations in the data module's QMasaGrup list. A grid shows
 * the groups, and while browsing, the name of the current row is copied into the name box. New and
 * edit switch to an editing state in which the name box is enabled and the grid disabled, so the
 * current row cannot move until a save or a cancel returns to Browse. Saves and deletes go through
 * the table-reservation helpers and then reload QMasaGrup, and leaving during an edit asks first.
 */
#include "reservations/forms/MasaGrupIsl.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/ScrollingEditBody.h"
#include "reservations/TableReservation.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rights are checked under this form name, the same one the reservation editor uses.
const QString kForm = QStringLiteral("Masa");
}

TFMasaGrupIsl::TFMasaGrupIsl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMasaGrupIsl"));
    setWindowTitle(QStringLiteral("Misafir Tip Tanımları"));

    PANELISMI = new QLabel(QStringLiteral(" "), this);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    PANELISMI->setAlignment(Qt::AlignCenter);
    PANELISMI->setMinimumHeight(28);

    cxdetay = createListGrid(this, {QStringLiteral("cxdetay"), {"GRUP", "ID"}, QStringLiteral("ID"), QStringLiteral("GRUP"), QString(), false, {}},
                             DMSTOK->QMasaGrup);
    cxdetay->setFitColumnsToWidth(true);
    // Keeps the name box in step with the grid's current row; showCurrent ignores this while
    // editing.
    connect(cxdetay, &DataGrid::currentRowChanged, this, [this] { showCurrent(); });

    GRUP = new QLineEdit(this);
    GRUP->setObjectName(QStringLiteral("GRUP"));
    // The box accepts no more characters than the GRUP column holds.
    GRUP->setMaxLength(tableReservationWidth(QStringLiteral("GRUP")));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Grup :"), this));
    nameRow->addWidget(GRUP, 1);

    btn_yeni = createButton(this, QStringLiteral("btn_yeni"), QStringLiteral("Y&eni Kayıt"), [this] { btn_yeniClick(); });
    btn_duzelt = createButton(this, QStringLiteral("btn_duzelt"), QStringLiteral("&Düzelt"), [this] { btn_duzeltClick(); });
    btn_sil = createButton(this, QStringLiteral("btn_sil"), QStringLiteral("Sil"), [this] { btn_silClick(); });
    btn_KAYDET = createButton(this, QStringLiteral("btn_KAYDET"), QStringLiteral("K&aydet"), [this] { btn_KAYDETClick(); });
    btn_IPTAL = createButton(this, QStringLiteral("btn_IPTAL"), QStringLiteral("İptal"), [this] { btn_IPTALClick(); });
    btn_EXCEL = createButton(this, QStringLiteral("btn_EXCEL"), QStringLiteral("Excel"), [this] { btn_EXCELClick(); });
    btn_kapat = createButton(this, QStringLiteral("btn_kapat"), QStringLiteral("Kapat"), [this] { btn_kapatClick(); });
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btn_yeni, btn_duzelt, btn_sil, btn_KAYDET, btn_IPTAL, btn_EXCEL})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(btn_kapat);

    QBoxLayout* layout = ScrollingEditBody::install(this);
    layout->addWidget(PANELISMI);
    layout->addWidget(cxdetay, 1);
    layout->addLayout(nameRow);
    ScrollingEditBody::addButtonBar(this, bar);
    EditorStyle::apply(this, QStringLiteral("QLabel#PANELISMI { font-weight: bold; font-size: 12pt; }"));
    resize(520, 440);
    // Starts in Browse with the name box disabled and shows the name of the first row, if there is
    // one.
    setState(State::Browse);
    showCurrent();
}

void TFMasaGrupIsl::setState(State state)
{
    m_state = state;
    GRUP->setEnabled(isEditing());
    // Disabling the grid during an edit keeps m_id and the typed name tied to the same row until
    // the edit ends.
    cxdetay->setEnabled(!isEditing());
}

void TFMasaGrupIsl::showCurrent()
{
    // While editing, the typed name is left alone; an empty grid shows an empty box.
    if (!isEditing())
        GRUP->setText(cxdetay->isEmpty() ? QString() : cxdetay->currentValue(QStringLiteral("GRUP")).toString());
}

void TFMasaGrupIsl::btn_yeniClick()
{
    // Without the EKLE right a warning is shown; a click during an edit does nothing.
    if (!DMSTOK->HasRightOrWarn(kForm, QStringLiteral("EKLE")) || isEditing())
        return;
    // No id and no loaded row, so the save receives a null id and nothing to compare against.
    m_id = QVariant();
    m_loaded.clear();
    setState(State::Insert);
    GRUP->clear();
    GRUP->setFocus();
    PANELISMI->setText(QStringLiteral("Yeni"));
}

void TFMasaGrupIsl::btn_duzeltClick()
{
    if (!DMSTOK->HasRightOrWarn(kForm, QStringLiteral("YENILE")) || isEditing())
        return;
    if (cxdetay->isEmpty()) {
        DMSTOK->ShowWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
        return;
    }
    m_id = cxdetay->currentValue(QStringLiteral("ID"));
    // The save compares the stored row with the one the list shows.
    SqlDataset* groups = DMSTOK->QMasaGrup;
    // The row is remembered under B_MasaGrup and its ID, taken from the dataset's current row.
    m_loaded.remember(QStringLiteral("B_MasaGrup"), QStringLiteral("ID"), m_id, groups->model()->record(groups->currentRow()));
    setState(State::Edit);
    GRUP->setText(cxdetay->currentValue(QStringLiteral("GRUP")).toString());
    GRUP->setFocus();
    PANELISMI->setText(QStringLiteral("Düzeltme"));
}

void TFMasaGrupIsl::btn_KAYDETClick()
{
    if (!isEditing())
        return;
    // An empty result means the name passed the check; otherwise it is the message to show, and
    // the edit stays open.
    const QString refusal = tableGroupCheck(GRUP->text());
    if (!refusal.isEmpty()) {
        DMSTOK->ShowWarning(refusal);
        return;
    }
    QString error;
    // On failure the state stays Edit or Insert, so the name can be corrected and saved again.
    if (!saveTableGroup(m_id, GRUP->text(), m_loaded, &error)) {
        showTableReservationError(error);
        return;
    }
    setState(State::Browse);
    // Reloads QMasaGrup and moves to the row with m_id, so the grid shows the saved name.
    DMSTOK->RequeryAndLocate(DMSTOK->QMasaGrup, QStringLiteral("ID"), m_id);
    showCurrent();
    PANELISMI->setText(QStringLiteral(" "));
}

void TFMasaGrupIsl::btn_IPTALClick()
{
    // The question is asked even while browsing; No keeps the edit and the typed name.
    if (!Prompter::instance().yesNo(QStringLiteral("KAYIT İPTAL Ediliyor...! Edilsin mi?"), QStringLiteral("KAYIT İPTAL"),
                                    Prompter::Icon::Question))
        return;
    setState(State::Browse);
    // Back in Browse, showCurrent puts back the name of the grid's current row and drops the typed
    // one.
    showCurrent();
}

void TFMasaGrupIsl::btn_silClick()
{
    // Deleting needs the SIL right and Browse; an empty grid is refused below with a warning.
    if (!DMSTOK->HasRightOrWarn(kForm, QStringLiteral("SIL")) || isEditing())
        return;
    if (cxdetay->isEmpty()) {
        DMSTOK->ShowWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
        return;
    }
    if (!Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz...! Silinsin mi?"), QStringLiteral("Kaydı Silmek"),
                                    Prompter::Icon::Question))
        return;
    QString error;
    if (!deleteTableGroup(cxdetay->currentValue(QStringLiteral("ID")), &error)) {
        showTableReservationError(error);
        return;
    }
    // Reloads near the deleted row and shows the name of the row that becomes current.
    reloadNear(DMSTOK->QMasaGrup, cxdetay);
    showCurrent();
    DMSTOK->ShowWarning(QStringLiteral("Evrak Silindi"));
}

void TFMasaGrupIsl::btn_EXCELClick() { exportList(cxdetay, kForm); }

bool TFMasaGrupIsl::canClose()
{
    if (!isEditing())
        return true;
    // Only an edit in progress asks; No keeps the window open.
    if (!DMSTOK->Confirm(QStringLiteral("Degisiklikleri kaydetmeden cikmak istediginize emin misiniz?")))
        return false;
    // Dropping to Browse makes any second call during the same close, such as the reject that
    // QDialog::closeEvent makes, return true without asking again.
    setState(State::Browse);
    return true;
}

// close() goes through closeEvent, so Kapat asks the same question as Esc.
void TFMasaGrupIsl::btn_kapatClick() { close(); }

void TFMasaGrupIsl::reject()
{
    if (canClose())
        QDialog::reject();
}

void TFMasaGrupIsl::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        // Ignoring the event keeps the window open with the edit as typed.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
