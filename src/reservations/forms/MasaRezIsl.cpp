/*
 * Edits one table reservation at a time in a form of boxes rather than a grid. The row lives in
 * m_row as a map of column values: showRow copies it into the boxes, readBoxes copies the boxes
 * back, and the TableReservation helpers read, check, save and delete it. m_original holds the row
 * as last read and m_before the row shown before a new record, so that cancelling and leaving can
 * put back what was there. The editing states enable the boxes; FormShow fills the hall and group
 * lists on the first show and may start a new record or an edit, depending on Tag.
 */
#include "reservations/forms/MasaRezIsl.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxExit.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/TypedTextGuard.h"
#include "reservations/TableReservation.h"
#include "reservations/forms/MasaGrupIsl.h"
#include "reservations/forms/MasaIsim.h"
#include "core/db/SqlHelpers.h"
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("Masa");
// The warning for commands that need a loaded row.
const QString kNoRow = QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");

// The helper shows the warning itself when the right is missing, so callers just return.
bool hasRight(const QString& right) { return DMSTOK->HasRightOrWarn(kForm, right); }

QLineEdit* textBox(QWidget* parent, const char* name, const QString& column)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // Each text box is limited to the width of its column in the table.
    e->setMaxLength(tableReservationWidth(column));
    return e;
}

QSpinBox* countBox(QWidget* parent, const char* name)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 65535);  // the column is a 16-bit unsigned number
    s->setMaximumWidth(90);
    return s;
}

// Selects the item whose data equals value. A value such as "X" that is not in the list is
// appended with "X" as both text and data and then selected; an empty value that is not found
// selects item 0, which in the hall and group lists is the blank entry.
void setComboData(QComboBox* box, const QString& value)
{
    int i = box->findData(value);
    if (i < 0 && !value.isEmpty()) {
        // A value that the list no longer offers stays as it was stored.
        box->addItem(value, value);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i < 0 ? 0 : i);
}

}

TFMasaRezIsl::TFMasaRezIsl(const QVariant& currentId, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMasaRezIsl"));
    setWindowTitle(QStringLiteral("Masa Rezervasyon İşlemleri"));

    PANELISMI = new QLabel(QStringLiteral(" "), this);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    PANELISMI->setAlignment(Qt::AlignCenter);
    PANELISMI->setMinimumHeight(28);

    // The buttons stay enabled in every state; each command checks the state itself.
    btn_yeni = createButton(this, QStringLiteral("btn_yeni"), QStringLiteral("Y&eni Kayıt"), [this] { btn_yeniClick(); });
    btn_kaydet = createButton(this, QStringLiteral("btn_kaydet"), QStringLiteral("K&aydet"), [this] { btn_kaydetClick(); });
    btn_duzelt = createButton(this, QStringLiteral("btn_duzelt"), QStringLiteral("&Düzelt"), [this] { btn_duzeltClick(); });
    btn_sil = createButton(this, QStringLiteral("btn_sil"), QStringLiteral("Sil"), [this] { btn_silClick(); });
    btn_iptal = createButton(this, QStringLiteral("btn_iptal"), QStringLiteral("İptal"), [this] { btn_iptalClick(); });
    btn_kapat = createButton(this, QStringLiteral("btn_kapat"), QStringLiteral("Kapat"), [this] { btn_kapatClick(); });
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {btn_yeni, btn_kaydet, btn_duzelt, btn_sil, btn_iptal})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(btn_kapat);

    QBoxLayout* layout = ScrollingEditBody::install(this);
    layout->addWidget(PANELISMI);
    layout->addWidget(buildFields(), 1);
    ScrollingEditBody::addButtonBar(this, bar);

    EditorStyle::apply(this, QStringLiteral("QLabel#PANELISMI { font-weight: bold; font-size: 12pt; }"));
    resize(620, 560);

    // A null or empty id opens the window on no row; a failed read shows the error and leaves
    // m_original unset.
    if (!currentId.isNull() && !currentId.toString().isEmpty()) {
        QString error;
        if (readTableReservation(currentId, &m_row, &error, &m_loaded))
            m_original = m_row;
        else
            showTableReservationError(error);
    }
    // Browse disables every box until a command starts an edit.
    setState(State::Browse);
}

// QMasaGrup is the data module's group list that FormShow opened; it is closed again when the
// editor goes.
TFMasaRezIsl::~TFMasaRezIsl() { DMSTOK->QMasaGrup->close(); }

QWidget* TFMasaRezIsl::buildFields()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);

    DBDateEdit1 = new DateEdit(page);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setMaximumWidth(130);
    form->addRow(QStringLiteral("Rez.&Tarihi :"), DBDateEdit1);

    dbDEPARTMAN = new QComboBox(page);
    dbDEPARTMAN->setObjectName(QStringLiteral("dbDEPARTMAN"));
    // The drop-down is widened so that a hall's code and name fit.
    dbDEPARTMAN->view()->setMinimumWidth(350);
    form->addRow(QStringLiteral("Departman :"), dbDEPARTMAN);

    dbGRUP = new QComboBox(page);
    dbGRUP->setObjectName(QStringLiteral("dbGRUP"));
    bgoster = createButton(page, QStringLiteral("bgoster"), QStringLiteral("Grup İslemleri"), [this] { bgosterClick(); });
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(dbGRUP, 1);
    groupRow->addWidget(bgoster);
    form->addRow(QStringLiteral("Grup :"), groupRow);

    dbMASANO = textBox(page, "dbMASANO", QStringLiteral("MASANO"));
    form->addRow(QStringLiteral("MasaNo :"), dbMASANO);

    dbADISOYADI = textBox(page, "dbADISOYADI", QStringLiteral("ADI"));
    AdvGlowButton1 = createButton(page, QStringLiteral("AdvGlowButton1"), QStringLiteral("İsim Listesi"), [this] { AdvGlowButton1Click(); });
    // Leaving the name box runs the check for earlier reservations under that name.
    onEditingFinished(dbADISOYADI, this, [this] { dbADISOYADIExit(); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(dbADISOYADI, 1);
    nameRow->addWidget(AdvGlowButton1);
    form->addRow(QStringLiteral("Adı Soyadı :"), nameRow);

    dbSAAT = textBox(page, "dbSAAT", QStringLiteral("SAAT"));
    dbSAAT->setMaximumWidth(80);
    form->addRow(QStringLiteral("Saat :"), dbSAAT);

    dbKISI1 = countBox(page, "dbKISI1");
    dbCOCUK = countBox(page, "dbCOCUK");
    dbTOPLAM = new AmountBox(AmountBox::Kind::Amount, page);
    dbTOPLAM->setObjectName(QStringLiteral("dbTOPLAM"));
    dbTOPLAM->setMaximumWidth(130);
    dbTOPLAM->setCaption(QStringLiteral("Tutar"));
    auto* counts = new QHBoxLayout;
    counts->addWidget(dbKISI1);
    counts->addWidget(new QLabel(QStringLiteral("Çocuk :"), page));
    counts->addWidget(dbCOCUK);
    counts->addWidget(dbTOPLAM);
    counts->addStretch(1);
    form->addRow(QStringLiteral("Kişi Say:"), counts);

    dbISTEL = textBox(page, "dbISTEL", QStringLiteral("ISTEL"));
    dbCEP = textBox(page, "dbCEP", QStringLiteral("CEPTEL"));
    auto* phones = new QHBoxLayout;
    phones->addWidget(dbISTEL, 1);
    phones->addWidget(new QLabel(QStringLiteral("Cep Tel :"), page));
    phones->addWidget(dbCEP, 1);
    form->addRow(QStringLiteral("İş Tel :"), phones);

    dbACIKLAMA = new QPlainTextEdit(page);
    dbACIKLAMA->setObjectName(QStringLiteral("dbACIKLAMA"));
    dbACIKLAMA->setMaximumHeight(70);
    // Limits the note to the width of the ACIKLAMA column.
    TypedTextGuard::limitMemo(dbACIKLAMA, tableReservationWidth(QStringLiteral("ACIKLAMA")));
    form->addRow(QStringLiteral("Açıklama :"), dbACIKLAMA);

    dbMAIL = textBox(page, "dbMAIL", QStringLiteral("MAIL"));
    form->addRow(QStringLiteral("Mail :"), dbMAIL);

    dbONAYLA = new QComboBox(page);
    dbONAYLA->setObjectName(QStringLiteral("dbONAYLA"));
    // Each approval choice uses its own text as item data, which showRow and readBoxes match
    // against DURUM.
    for (const char* t : {"HAYIR", "EVET", "İPTAL"})
        dbONAYLA->addItem(QString::fromUtf8(t), QString::fromUtf8(t));
    form->addRow(QStringLiteral("Onaylama :"), dbONAYLA);

    auto* radio = new QGroupBox(page);
    radio->setObjectName(QStringLiteral("cxDBRadioGroup1"));
    radio->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* radioRow = new QHBoxLayout(radio);
    cxDBRadioGroup1 = new QButtonGroup(radio);
    // Button ids 0 and 1 stand for the stored ONAY values R and I; showRow and readBoxes translate
    // between them.
    const QList<QPair<QString, QString>> states = {{QStringLiteral("Rez"), QStringLiteral("R")}, {QStringLiteral("İptal"), QStringLiteral("I")}};
    for (int i = 0; i < states.size(); ++i) {
        auto* r = new QRadioButton(states[i].first, radio);
        r->setObjectName(QStringLiteral("cxDBRadioGroup1_") + states[i].second);
        cxDBRadioGroup1->addButton(r, i);
        radioRow->addWidget(r);
    }
    form->addRow(QString(), radio);

    // Enter moves on to the next box, as in the other edit windows.
    dbACIKLAMA->setTabChangesFocus(true);
    // The radio buttons are watched too, so Enter also moves on from them.
    auto* enter = new EnterMovesFocus(this);
    for (QWidget* w : typingBoxes())
        enter->watch(w);
    for (QAbstractButton* b : cxDBRadioGroup1->buttons())
        enter->watch(b);
    return page;
}

QList<QWidget*> TFMasaRezIsl::typingBoxes() const
{
    // The boxes that setState enables for an edit and that Enter moves through; the radio buttons
    // are handled separately.
    return {DBDateEdit1, dbDEPARTMAN, dbGRUP, dbMASANO, dbADISOYADI, dbSAAT, dbKISI1,
            dbCOCUK, dbTOPLAM, dbISTEL, dbCEP, dbACIKLAMA, dbMAIL, dbONAYLA};
}

void TFMasaRezIsl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFMasaRezIsl::FormShow()
{
    // Only the first show fills the lists and shows the row; showing the window again after a hide
    // changes nothing.
    if (m_shown)
        return;
    m_shown = true;
    fillHalls();
    // Reopening fetches the groups anew each time the editor is first shown.
    DMSTOK->QMasaGrup->close();
    if (!DMSTOK->QMasaGrup->open())
        DMSTOK->ShowDbError(DMSTOK->QMasaGrup->lastError());
    fillGroups();
    showRow(m_row);
    // Tag 1 starts a new record and Tag 2 an edit of the loaded row, as soon as the window
    // appears.
    if (Tag == 1)
        btn_yeniClick();
    else if (Tag == 2)
        btn_duzeltClick();
}

// The opener loads the data module's halls; a row of another hall keeps its code.
void TFMasaRezIsl::fillHalls()
{
    dbDEPARTMAN->clear();
    // The blank first item stands for no hall, and setComboData falls back to it for an empty
    // code.
    dbDEPARTMAN->addItem(QString(), QString());
    SqlDataset* halls = DMSTOK->QDEPARTMAN;
    // With the halls not open, the list offers only the blank item; a stored code still shows
    // through setComboData.
    if (!halls->isOpen())
        return;
    for (int r = 0; r < halls->rowCount(); ++r) {
        const QString code = halls->value(r, QStringLiteral("KODU")).toString();
        // The text is the code, two spaces and the name; the data is the code alone, which is what
        // DEPT stores.
        dbDEPARTMAN->addItem(code + QStringLiteral("  ") + halls->value(r, QStringLiteral("ADI")).toString(), code);
    }
}

void TFMasaRezIsl::fillGroups()
{
    // The current choice is kept across the refill, and setComboData brings it back even if no
    // group has that name any longer.
    const QString keep = dbGRUP->currentData().toString();
    QStringList names;
    SqlDataset* groups = DMSTOK->QMasaGrup;
    for (int r = 0; groups->isOpen() && r < groups->rowCount(); ++r) {
        const QString g = groups->value(r, QStringLiteral("GRUP")).toString();
        // Empty names and repeats are skipped, so each group name appears once.
        if (!g.isEmpty() && !names.contains(g))
            names << g;
    }
    // Sorted by Turkish letter order, ignoring case.
    QCollator turkish{QLocale(QLocale::Turkish)};
    turkish.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), turkish);
    dbGRUP->clear();
    dbGRUP->addItem(QString(), QString());
    for (const QString& g : names)
        dbGRUP->addItem(g, g);
    setComboData(dbGRUP, keep);
}

void TFMasaRezIsl::showRow(const QVariantMap& row)
{
    // Missing columns read as empty text, so an empty map clears every text box.
    auto text = [&row](const char* c) { return row.value(QLatin1String(c)).toString(); };
    DBDateEdit1->setDate(row.value(QStringLiteral("TARIH")).toDate());
    setComboData(dbDEPARTMAN, text("DEPT"));
    setComboData(dbGRUP, text("GRUP"));
    dbMASANO->setText(text("MASANO"));
    {
        // Blocking signals keeps the loading of a row from reaching the name box's handlers.
        const QSignalBlocker block(dbADISOYADI);
        dbADISOYADI->setText(text("ADI"));
    }
    dbSAAT->setText(text("SAAT"));
    // Missing numbers read as 0; a missing TARIH gives an invalid date.
    dbKISI1->setValue(row.value(QStringLiteral("KISI")).toInt());
    dbCOCUK->setValue(row.value(QStringLiteral("COCUK")).toInt());
    dbTOPLAM->setValue(row.value(QStringLiteral("TOPLAM")).toDouble());
    dbISTEL->setText(text("ISTEL"));
    dbCEP->setText(text("CEPTEL"));
    dbACIKLAMA->setPlainText(text("ACIKLAMA"));
    dbMAIL->setText(text("MAIL"));
    const int approval = dbONAYLA->findData(text("DURUM"));
    dbONAYLA->setCurrentIndex(approval);
    const QString status = text("ONAY");
    for (QAbstractButton* b : cxDBRadioGroup1->buttons())
        b->setChecked(false);
    cxDBRadioGroup1->setExclusive(false);
    if (status == QLatin1String("R") || status == QLatin1String("I"))
        cxDBRadioGroup1->button(status == QLatin1String("R") ? 0 : 1)->setChecked(true);
    cxDBRadioGroup1->setExclusive(true);
}

void TFMasaRezIsl::readBoxes()
{
    m_row.insert(QStringLiteral("TARIH"), DBDateEdit1->date());
    m_row.insert(QStringLiteral("DEPT"), dbDEPARTMAN->currentData().toString());
    m_row.insert(QStringLiteral("GRUP"), dbGRUP->currentData().toString());
    m_row.insert(QStringLiteral("MASANO"), dbMASANO->text());
    m_row.insert(QStringLiteral("ADI"), dbADISOYADI->text());
    m_row.insert(QStringLiteral("SAAT"), dbSAAT->text());
    // The counts come from the spin boxes, so they are whole numbers from 0 to 65535.
    m_row.insert(QStringLiteral("KISI"), dbKISI1->value());
    m_row.insert(QStringLiteral("COCUK"), dbCOCUK->value());
    m_row.insert(QStringLiteral("TOPLAM"), dbTOPLAM->value());
    m_row.insert(QStringLiteral("ISTEL"), dbISTEL->text());
    m_row.insert(QStringLiteral("CEPTEL"), dbCEP->text());
    m_row.insert(QStringLiteral("ACIKLAMA"), dbACIKLAMA->toPlainText());
    m_row.insert(QStringLiteral("MAIL"), dbMAIL->text());
    m_row.insert(QStringLiteral("DURUM"), dbONAYLA->currentData().toString());
    // With no button checked the id is -1, and ONAY is stored as empty text.
    const int status = cxDBRadioGroup1->checkedId();
    m_row.insert(QStringLiteral("ONAY"), status == 0 ? QStringLiteral("R") : status == 1 ? QStringLiteral("I") : QString());
}

void TFMasaRezIsl::setState(State state)
{
    m_state = state;
    // Outside an edit the boxes only show the row, as a data-aware window without automatic editing.
    const bool typing = isEditing();
    for (QWidget* w : typingBoxes())
        w->setEnabled(typing);
    for (QAbstractButton* b : cxDBRadioGroup1->buttons())
        b->setEnabled(typing);
}

bool TFMasaRezIsl::haveRow()
{
    // A row counts as loaded only when its RESID is not empty.
    if (!m_row.value(QStringLiteral("RESID")).toString().isEmpty())
        return true;
    DMSTOK->ShowWarning(kNoRow);
    return false;
}

// ---------------------------------------------------------------- commands

void TFMasaRezIsl::btn_yeniClick()
{
    if (!hasRight(QStringLiteral("EKLE")))
        return;
    if (isEditing()) {
        DMSTOK->ShowWarning(QStringLiteral("Açık Kayıt Var !"));
        return;
    }
    // The shown row is kept so that cancelling the new record goes back to it.
    m_before = m_row;
    // A blank reservation dated today; m_original and m_loaded are cleared, so the save has
    // nothing to compare against.
    m_row = newTableReservation(Clock::today());
    m_original.clear();
    m_loaded.clear();
    setState(State::Insert);
    showRow(m_row);
    DBDateEdit1->setFocus();
}

void TFMasaRezIsl::btn_duzeltClick()
{
    // An edit needs the YENILE right, no edit in progress and a loaded row; the right and the row
    // each warn when missing.
    if (!hasRight(QStringLiteral("YENILE")) || isEditing() || !haveRow())
        return;
    // The edit starts from the row as it is stored now.
    QString error;
    QVariantMap fresh;
    // The same read refreshes m_loaded, so the save compares against this copy; on failure the
    // shown row stays as it was and nothing becomes editable.
    if (!readTableReservation(m_row.value(QStringLiteral("RESID")), &fresh, &error, &m_loaded)) {
        showTableReservationError(error);
        return;
    }
    m_row = m_original = fresh;
    showRow(m_row);
    setState(State::Edit);
    PANELISMI->setText(QStringLiteral("Düzeltme"));
}

void TFMasaRezIsl::btn_kaydetClick()
{
    if (!isEditing())
        return;
    // Moving focus to the mail box first ends any typing still open in the focused box, such as
    // the name box and its exit check, before the boxes are read.
    dbMAIL->setFocus();
    // An amount or a date that does not read is not stored as 0 or as no date.
    if (!UnreadableBoxes::warnAndFocus(this))
        return;
    readBoxes();
    // An empty result means the row passed; otherwise the message is shown and the edit stays
    // open.
    const QString refusal = tableReservationCheck(m_row);
    if (!refusal.isEmpty()) {
        DMSTOK->ShowWarning(refusal);
        return;
    }
    QString error;
    // On failure the state stays editing, with the typed values still in the boxes.
    if (!saveTableReservation(m_row, m_loaded, &error)) {
        showTableReservationError(error);
        return;
    }
    // The row is read again so the boxes show it as stored; if that read fails, m_row keeps the
    // values that were saved.
    if (readTableReservation(m_row.value(QStringLiteral("RESID")), &m_original, &error, &m_loaded))
        m_row = m_original;
    setState(State::Browse);
    showRow(m_row);
    PANELISMI->setText(QStringLiteral(" "));
}

void TFMasaRezIsl::btn_iptalClick()
{
    if (!Prompter::instance().yesNo(QStringLiteral("KAYIT İPTAL Ediliyor...! Edilsin mi?"), QStringLiteral("KAYIT İPTAL"),
                                    Prompter::Icon::Question))
        return;
    // Insert goes back to the row shown before the new one and Edit to the row read when the edit
    // began; in Browse the row is left as it is.
    if (m_state == State::Insert)
        m_row = m_before;
    else if (m_state == State::Edit)
        m_row = m_original;
    setState(State::Browse);
    showRow(m_row);
}

void TFMasaRezIsl::btn_silClick()
{
    if (!hasRight(QStringLiteral("SIL")) || isEditing() || !haveRow())
        return;
    if (!Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz...! Silinsin mi?"), QStringLiteral("Kaydı Silmek"),
                                    Prompter::Icon::Question))
        return;
    QString error;
    if (!deleteTableReservation(m_row.value(QStringLiteral("RESID")), &error)) {
        showTableReservationError(error);
        return;
    }
    // After the delete the window shows an empty row, and the commands that need a row warn until
    // one is loaded again.
    m_row.clear();
    m_original.clear();
    m_loaded.clear();
    showRow(m_row);
    DMSTOK->ShowWarning(QStringLiteral("Evrak Silindi"));
}

void TFMasaRezIsl::dbADISOYADIExit()
{
    // Only during an edit; leaving the box while browsing runs no query.
    if (!isEditing())
        return;
    QString error;
    // A negative result is a database error whose text is in error; a result above zero means the
    // name is already in use, and the user may open the picker.
    const int earlier = tableReservationsNamed(dbADISOYADI->text(), &error);
    if (earlier < 0) {
        DMSTOK->ShowDbError(error);
        return;
    }
    if (earlier > 0
        && DMSTOK->Confirm(QStringLiteral("Bu isimde daha önce rezervasyonu olan kişi bulunmaktadır. \r\n"
                                          "Geçmiş kayıtlara bakmak ister misiniz?")))
        AdvGlowButton1Click();
}

void TFMasaRezIsl::AdvGlowButton1Click()
{
    // The picker lives on the stack for the modal run, and its callback writes straight into this
    // window's boxes.
    TFMasaIsim picker(dbADISOYADI->text(), [this](const QVariantMap& earlier) { return takeContact(earlier); }, this);
    Prompter::instance().runModal(&picker);
}

bool TFMasaRezIsl::takeContact(const QVariantMap& earlier)
{
    // Outside an edit the contact is refused, so the picker stays open and nothing changes.
    if (!isEditing())
        return false;
    // Blocked so the name box emits nothing while its text is set.
    dbADISOYADI->blockSignals(true);
    dbADISOYADI->setText(earlier.value(QStringLiteral("ADI")).toString());
    dbADISOYADI->blockSignals(false);
    dbISTEL->setText(earlier.value(QStringLiteral("ISTEL")).toString());
    dbCEP->setText(earlier.value(QStringLiteral("CEPTEL")).toString());
    dbMAIL->setText(earlier.value(QStringLiteral("MAIL")).toString());
    return true;
}

void TFMasaRezIsl::bgosterClick()
{
    {
        // The scope frees the group window before the groups are refilled from QMasaGrup, which
        // that window reloads after its own saves and deletes.
        TFMasaGrupIsl groups(this);
        Prompter::instance().runModal(&groups);
    }
    // The refill keeps the group currently chosen.
    fillGroups();
}

// ---------------------------------------------------------------- leaving

bool TFMasaRezIsl::canClose()
{
    if (!isEditing())
        return true;
    // Only an edit in progress asks; No keeps both the window and the edit.
    if (!DMSTOK->Confirm(QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?")))
        return false;
    // Yes puts back the row from before the edit: m_before after a new record, m_original after an
    // edit.
    m_row = m_state == State::Insert ? m_before : m_original;
    // In Browse a later call asks nothing, so the reject that closeEvent leads to returns at once.
    setState(State::Browse);
    return true;
}

void TFMasaRezIsl::btn_kapatClick() { close(); }

void TFMasaRezIsl::reject()
{
    // Esc reaches reject and close reaches closeEvent; both ask through canClose.
    if (canClose())
        QDialog::reject();
}

void TFMasaRezIsl::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
