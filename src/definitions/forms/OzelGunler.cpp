/*
 * Builds the special-days window: a grid over the data module's QOzelGunler query, with three
 * editors above it that mirror the grid's current row through Record. While Record is not editing,
 * moving in the grid reloads Record from the row and the editors stay read-only. Btn_yeni and
 * Btn_duzelt first refresh the list, then put Record into append or edit mode and unlock the
 * editors. Btn_kaydet copies the editors into Record and posts it, reporting a changed, vanished
 * or failed row; a successful save requeries and moves to the saved ID. Cancelling, or closing
 * while editing, asks first and then drops the changes with Record.cancel().
 */
#include "definitions/forms/OzelGunler.h"
#include "core/LoadedRow.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asked by FormCloseQuery, and only while an edit is open.
const QString kLeaveQuestion = QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");

// Decides how each list column is drawn: BASLAMA as a date, TATIL as a check flag, ID as a number,
// and anything else (such as ACIKLAMA) as text.
DataGrid::Kind specialDayKind(const QString& field)
{
    if (field == QLatin1String("BASLAMA"))
        return DataGrid::Kind::Date;
    if (field == QLatin1String("TATIL"))
        return DataGrid::Kind::Flag;
    return field == QLatin1String("ID") ? DataGrid::Kind::Number : DataGrid::Kind::Text;
}

// Reads TATIL whichever way the query returns it: "1", or "true" in any letter case, counts as
// set. So "TRUE" gives true, while "0", "yes" or a null value give false.
bool isTrue(const QVariant& v) { return v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

}

TFOzelGunler::TFOzelGunler(QWidget* parent) : AskingDialog(parent)
{
    setObjectName(QStringLiteral("FOzelGunler"));
    setWindowTitle(QStringLiteral("Ozel Gunler Tanımları"));

    PANELISMI = new QGroupBox(this);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    eACIKLAMA = new QLineEdit(PANELISMI);
    eACIKLAMA->setObjectName(QStringLiteral("eACIKLAMA"));
    eACIKLAMA->setMaxLength(20);
    eBASLAMA = new DateEdit(PANELISMI);
    eBASLAMA->setObjectName(QStringLiteral("eBASLAMA"));
    eTATIL = new QCheckBox(QStringLiteral("Tatil"), PANELISMI);
    eTATIL->setObjectName(QStringLiteral("eTATIL"));
    auto* editors = new QHBoxLayout(PANELISMI);
    auto* textLabel = new QLabel(QStringLiteral("Açıklama"), PANELISMI);
    textLabel->setBuddy(eACIKLAMA);
    editors->addWidget(textLabel);
    editors->addWidget(eACIKLAMA, 1);
    auto* dayLabel = new QLabel(QStringLiteral("Tarih"), PANELISMI);
    dayLabel->setBuddy(eBASLAMA);
    editors->addWidget(dayLabel);
    editors->addWidget(eBASLAMA);
    editors->addWidget(eTATIL);
    // textEdited and clicked fire only for user actions, not for the setText and setChecked calls
    // in showRecord, so loading a row never writes back into Record.
    connect(eACIKLAMA, &QLineEdit::textEdited, this, [this](const QString& t) { Record.ACIKLAMA = t; });
    // Unlike the other two editors, the date reaches Record only while an edit is open, so a date
    // set during browsing leaves Record alone.
    connect(eBASLAMA, &DateEdit::dateChanged, this, [this](const QDate& d) {
        if (Record.editing())
            Record.BASLAMA = d;
    });
    connect(eTATIL, &QCheckBox::clicked, this, [this](bool on) { Record.TATIL = on; });

    Btn_yeni = createButton(this, QStringLiteral("Btn_yeni"), QStringLiteral("Y&eni Kayıt"), [this] { Btn_yeniClick(); });
    Btn_kaydet = createButton(this, QStringLiteral("Btn_kaydet"), QStringLiteral("K&aydet"), [this] { Btn_kaydetClick(); });
    Btn_duzelt = createButton(this, QStringLiteral("Btn_duzelt"), QStringLiteral("&Düzelt"), [this] { Btn_duzeltClick(); });
    Btn_sil = createButton(this, QStringLiteral("Btn_sil"), QStringLiteral("Sil"), [this] { Btn_silClick(); });
    Btn_iptal = createButton(this, QStringLiteral("Btn_iptal"), QStringLiteral("İptal"), [this] { Btn_iptalClick(); });
    Btn_EXCEL = createButton(this, QStringLiteral("Btn_EXCEL"), QStringLiteral(" Excel"), [this] { Btn_EXCELClick(); });
    Btn_kapat = createButton(this, QStringLiteral("Btn_kapat"), QStringLiteral("Kapat"), [this] { Btn_kapatClick(); });
    auto* bar = new QHBoxLayout;
    // Auto-default is off on every button, so that pressing Enter in an editor does not trigger
    // whichever button last had focus.
    for (QPushButton* b : {Btn_yeni, Btn_kaydet, Btn_duzelt, Btn_sil, Btn_iptal, Btn_EXCEL}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    Btn_kapat->setAutoDefault(false);
    bar->addWidget(Btn_kapat);

    // The grid shows the four fields of QOzelGunler, and specialDayKind picks how each column is
    // drawn.
    stok = createListGrid(this, {QStringLiteral("stok"), {"ACIKLAMA", "BASLAMA|TARİH", "TATIL", "ID"}, QStringLiteral("ID"),
                                 QStringLiteral("ACIKLAMA"), QString(), false, specialDayKind},
                          DMSTOK->QOzelGunler);
    // During an open edit, moving in the grid must not overwrite the editors, so the row is
    // reloaded only while browsing.
    connect(stok, &DataGrid::currentRowChanged, this, [this] {
        if (!Record.editing())
            loadCurrentRow();
    });

    QBoxLayout* layout = ScrollingEditBody::install(this);
    layout->addWidget(PANELISMI);
    layout->addWidget(stok, 1);
    ScrollingEditBody::addButtonBar(this, bar);
    resize(640, 480);
    EditorStyle::apply(this);
    // Fills the editors from the row the grid starts on, or blanks them when the list is empty.
    loadCurrentRow();
}

TFOzelGunler::~TFOzelGunler() { stok->clearFilter(false); }

// The text and date boxes stay enabled but become read-only, so their text can still be selected;
// the check box is disabled outright.
void TFOzelGunler::setEditorsEnabled(bool on)
{
    eACIKLAMA->setReadOnly(!on);
    eBASLAMA->setReadOnly(!on);
    eTATIL->setEnabled(on);
}

void TFOzelGunler::showRecord()
{
    eACIKLAMA->setText(Record.ACIKLAMA);
    eBASLAMA->setDate(Record.BASLAMA);
    eTATIL->setChecked(Record.TATIL);
    // The editors can be written only while Record is editing.
    setEditorsEnabled(Record.editing());
}

void TFOzelGunler::loadCurrentRow()
{
    // An empty list loads a blank record with ID 0, which Btn_duzelt and Btn_sil treat as nothing
    // to act on.
    if (stok->isEmpty()) {
        Record.load(0, QString(), QDate(), false);
    } else {
        // BASLAMA goes through DateTimeFromValue and keeps only the date part; TATIL goes through
        // isTrue.
        Record.load(stok->currentValue(QStringLiteral("ID")).toLongLong(), stok->currentValue(QStringLiteral("ACIKLAMA")).toString(),
                    DateTimeFromValue(stok->currentValue(QStringLiteral("BASLAMA"))).date(),
                    isTrue(stok->currentValue(QStringLiteral("TATIL"))));
    }
    showRecord();
}

void TFOzelGunler::reloadAt(qlonglong id)
{
    // A non-zero id requeries the list and moves to that row, as after a save. 0 refreshes the
    // list and keeps the current ID, so other users' changes show before an edit starts. Either
    // way, Record is reloaded from the row the grid ends on.
    if (id)
        DMSTOK->RequeryAndLocate(DMSTOK->QOzelGunler, QStringLiteral("ID"), id);
    else
        DMSTOK->RefreshKeepPosition(DMSTOK->QOzelGunler, QStringLiteral("ID"));
    loadCurrentRow();
}

void TFOzelGunler::Btn_yeniClick()
{
    if (Record.editing()) {
        DMSTOK->ShowWarning(QStringLiteral("Açık Kayıt Var !"));
        return;
    }
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanim"), QStringLiteral("EKLE")))
        return;
    // The refresh also reloads Record from the grid; append() then replaces it with a new record.
    reloadAt(0);
    Record.append();
    showRecord();
    eACIKLAMA->setFocus();
}

void TFOzelGunler::Btn_duzeltClick()
{
    if (Record.editing() || stok->isEmpty())
        return;
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanim"), QStringLiteral("YENILE")))
        return;
    reloadAt(0);
    // If the grid stands on no row after the refresh, Record's ID is 0 and no edit starts.
    if (Record.id() == 0)
        return;
    Record.edit();
    showRecord();
    PANELISMI->setTitle(QStringLiteral("Düzeltme"));
    eACIKLAMA->setFocus();
}

void TFOzelGunler::Btn_kaydetClick()
{
    // Saving needs an open edit and a passing UnreadableBoxes check. When either fails, the save
    // ends before anything is copied.
    if (!Record.editing() || !UnreadableBoxes::warnAndFocus(this))
        return;
    // All three values are read from the editors again here, whatever the change signals already
    // wrote, so Record matches the boxes at the moment of saving.
    Record.ACIKLAMA = eACIKLAMA->text();
    Record.BASLAMA = eBASLAMA->date();
    Record.TATIL = eTATIL->isChecked();
    if (Record.ACIKLAMA.isEmpty()) {
        DMSTOK->ShowWarning(QStringLiteral("Adını girin"));
        return;
    }
    QString error;
    // Every outcome other than Posted warns and returns before the panel title is reset and the
    // list is reloaded.
    switch (Record.post(&error)) {
    case SpecialDayRecord::PostResult::Posted:
        break;
    case SpecialDayRecord::PostResult::Changed:
        DMSTOK->ShowWarning(QStringLiteral("Kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi. "
                                           "Düzeltmeyi iptal edip yeniden deneyin."));
        return;
    case SpecialDayRecord::PostResult::Gone:
        DMSTOK->ShowWarning(RowGoneMessage);
        return;
    case SpecialDayRecord::PostResult::Failed:
        DMSTOK->ShowDbError(error);
        return;
    }
    // Clears the "Düzeltme" title set by Btn_duzelt, then requeries and moves to the row with
    // Record's ID.
    PANELISMI->setTitle(QStringLiteral(" "));
    reloadAt(Record.id());
}

void TFOzelGunler::Btn_iptalClick()
{
    // The question comes before the editing check, so it is asked even when there is nothing to
    // cancel.
    if (!Prompter::instance().yesNo(QStringLiteral("KAYIT İPTAL Ediliyor...! Edilsin mi?"), QStringLiteral("KAYIT İPTAL"),
                                    Prompter::Icon::Question))
        return;
    if (!Record.editing())
        return;
    Record.cancel();
    // After cancelling, the editors show the grid's current row again and lock.
    loadCurrentRow();
}

void TFOzelGunler::Btn_silClick()
{
    // Deletion is refused while editing, and when no row with a non-zero ID is loaded.
    if (Record.editing() || stok->isEmpty() || Record.id() == 0)
        return;
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanim"), QStringLiteral("SIL")))
        return;
    if (!Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz...! Silinsin mi?"), QStringLiteral("Kaydı Silmek"),
                                    Prompter::Icon::Question))
        return;
    QString error;
    if (!SpecialDayRecord::remove(Record.id(), &error)) {
        DMSTOK->ShowDbError(error);
        return;
    }
    // After the delete, the list is requeried through reloadNear and Record is loaded from
    // whatever row the grid then shows.
    reloadNear(DMSTOK->QOzelGunler, stok);
    loadCurrentRow();
    DMSTOK->ShowWarning(QStringLiteral("Evrak Silindi"));
}

void TFOzelGunler::Btn_EXCELClick() { exportList(stok, QStringLiteral("Tanim")); }

// While browsing, the window closes freely. With an edit open, it closes only after the user
// confirms, and the changes are dropped with cancel().
bool TFOzelGunler::FormCloseQuery()
{
    if (!Record.editing())
        return true;
    if (!DMSTOK->Confirm(kLeaveQuestion))
        return false;
    Record.cancel();
    return true;
}

void TFOzelGunler::Btn_kapatClick() { close(); }
