/*
 * Edits one DEPARTMAN row (a hall) in the modes New, Edit and Show held in EditMode. ShowHall
 * reads a row into the boxes; F8 takes the hall's lock, rereads the row and switches to Edit; F5
 * checks the fields and hands them to SaveHall together with the read state (m_loadedRow) and the
 * kept code (UsedHallCode), then shows the saved row again. Columns whose stored value no box can
 * show are marked in m_untouched and left out of the save until the user changes their box.
 * Closing from New or Edit asks first and clears the lock.
 */
#include "definitions/forms/DepartmanIsl.h"
#include "core/ui/NamedBoxes.h"
#include "definitions/Halls.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/AmountBox.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include "core/ui/EditorStyle.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kLeaveQuestion = QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
// Index and text agree in these lists, so the ISLEMTURU combo's index stands for the stored
// number.
const QStringList kZeroToSix = {"0", "1", "2", "3", "4", "5", "6"};

QComboBox* fixedList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

QCheckBox* flagBox(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Shows a stored text in a fixed list; a text outside the list is added so that it shows as stored.
void showInList(QComboBox* box, const QString& text)
{
    if (text.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // Example: a stored Y1S of "8" is appended after "0" to "6" and selected, so the save gets "8"
    // back unless the user picks another item.
    if (box->findText(text) < 0)
        box->addItem(text);
    box->setCurrentIndex(box->findText(text));
}

// Day.month.year, a space and the user label; goes into the creator box of a new row and the
// last-change box on F8.
QString stamp() { return Clock::today().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + DMSTOK->UserLabel; }

}

TfDepartmanIsl::TfDepartmanIsl(QWidget* parent) : AskingDialog(parent)
{
    setObjectName(QStringLiteral("fDepartmanIsl"));
    setWindowTitle(QStringLiteral("Departman Tanımlama İşlemleri"));

    PANELISMI = new QGroupBox(this);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    TXTID = namedTextBox(PANELISMI, "TXTID");
    TXTKULLANICI = namedTextBox(PANELISMI, "TXTKULLANICI");
    txtSonTarihKullanici = namedTextBox(PANELISMI, "txtSonTarihKullanici");
    auto* caption = new QHBoxLayout(PANELISMI);
    caption->addWidget(TXTID);
    caption->addWidget(TXTKULLANICI, 1);
    caption->addWidget(txtSonTarihKullanici, 1);
    for (QLineEdit* e : {TXTID, TXTKULLANICI, txtSonTarihKullanici})
        e->setReadOnly(true);

    auto* body = new QWidget;
    TXTMODU = namedTextBox(body, "TXTMODU");
    TXTMODU->setReadOnly(true);
    // Display only: a click may select their text, Tab and the window's first focus pass them by.
    for (QLineEdit* e : {TXTID, TXTKULLANICI, txtSonTarihKullanici, TXTMODU})
        e->setFocusPolicy(Qt::ClickFocus);
    TXTKODU = namedTextBox(body, "TXTKODU", 20);
    CBTUR = fixedList(body, "CBTUR", {"B", "A"});
    TXTADI = namedTextBox(body, "TXTADI", 50);
    cbISLEMTURU = fixedList(body, "cbISLEMTURU", kZeroToSix);
    TXTKDV = new AmountBox(AmountBox::Kind::Count, body);
    TXTKDV->setObjectName(QStringLiteral("TXTKDV"));
    TXTKDV->setMaxLength(18);
    CBADISYON = flagBox(body, "CBADISYON", QStringLiteral("Adisyon"));
    CBVEVOVE = flagBox(body, "CBVEVOVE", QStringLiteral("Vevove"));
    CBYI = flagBox(body, "CBYI", QStringLiteral("Y.I."));
    TXTY1S = fixedList(body, "TXTY1S", kZeroToSix);
    TXTY2S = fixedList(body, "TXTY2S", kZeroToSix);

    // A box the user changes no longer keeps the stored value it could not show.
    connect(cbISLEMTURU, &QComboBox::activated, this, [this] { m_untouched.remove(QStringLiteral("ISLEMTURU")); });
    connect(TXTKDV, &QLineEdit::textEdited, this, [this] { m_untouched.remove(QStringLiteral("KDV")); });
    connect(CBADISYON, &QCheckBox::clicked, this, [this] { m_untouched.remove(QStringLiteral("ADISYON")); });
    connect(CBVEVOVE, &QCheckBox::clicked, this, [this] { m_untouched.remove(QStringLiteral("VEVOVE")); });
    connect(CBYI, &QCheckBox::clicked, this, [this] { m_untouched.remove(QStringLiteral("YI")); });

    auto* form = new QFormLayout(body);
    form->addRow(QStringLiteral("Kodu :"), TXTKODU);
    form->addRow(QStringLiteral("TUR"), CBTUR);
    form->addRow(QStringLiteral("Adı :"), TXTADI);
    form->addRow(QStringLiteral("İşlem Türü :"), cbISLEMTURU);
    form->addRow(QStringLiteral("KDV : "), TXTKDV);
    auto* flags = new QHBoxLayout;
    flags->addWidget(CBADISYON);
    flags->addWidget(CBVEVOVE);
    flags->addWidget(CBYI);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    form->addRow(QStringLiteral("Y1S :"), TXTY1S);
    form->addRow(QStringLiteral("Trzm Oran :"), TXTY2S);
    form->addRow(QStringLiteral("Modu :"), TXTMODU);
    BTNYENI = createButton(this, QStringLiteral("BTNYENI"), QStringLiteral("F2 Yeni Kayıt"), [this] { BTNYENIClick(); });
    BTNKAYDET = createButton(this, QStringLiteral("BTNKAYDET"), QStringLiteral("F5 Kaydet"), [this] { BTNKAYDETClick(); });
    BTNDUZELT = createButton(this, QStringLiteral("BTNDUZELT"), QStringLiteral("F8 Düzelt"), [this] { BTNDUZELTClick(); });
    BTNKAPAT = createButton(this, QStringLiteral("BTNKAPAT"), QStringLiteral("İptal Kapat"), [this] { BTNKAPATClick(); });
    // Without autoDefault, Enter presses no button and is left to EnterMovesFocus for stepping
    // between the fields.
    for (QPushButton* b : {BTNYENI, BTNKAYDET, BTNDUZELT, BTNKAPAT})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BTNYENI, BTNKAYDET, BTNDUZELT, BTNKAPAT})
        buttons->addWidget(b);

    QBoxLayout* layout = ScrollingEditBody::install(this);
    layout->addWidget(PANELISMI);
    layout->addWidget(body, 1);
    ScrollingEditBody::addButtonBar(this, buttons);
    resize(520, 420);

    auto* enter = new EnterMovesFocus(this);
    for (QWidget* w : std::initializer_list<QWidget*>{TXTKODU, CBTUR, TXTADI, cbISLEMTURU, TXTKDV, CBADISYON, CBVEVOVE, CBYI, TXTY1S, TXTY2S})
        enter->watch(w);
    addWindowKey(this, Qt::Key_F2, [this] { BTNYENIClick(); });
    addWindowKey(this, Qt::Key_F5, [this] { BTNKAYDETClick(); });
    addWindowKey(this, Qt::Key_F8, [this] { BTNDUZELTClick(); });
    EditorStyle::apply(this);
}

// An empty ID box gives 0; the lock and close paths test the box for text before using this.
qlonglong TfDepartmanIsl::id() const { return TXTID->text().trimmed().toLongLong(); }

void TfDepartmanIsl::setMode(int mode)
{
    EditMode = mode;
    // Any mode other than New and Edit gets the "Göster" title.
    PANELISMI->setTitle(mode == New ? QStringLiteral("Yeni Kayıt") : mode == Edit ? QStringLiteral("Duzenle") : QStringLiteral("Göster"));
}

// Defaults of a new row: TUR B, Y.I. ticked, the other flags clear, KDV 0, the first item of each
// number list, MODU 1 and the stamp as creator.
void TfDepartmanIsl::NewHall()
{
    setMode(New);
    TXTID->clear();
    TXTKULLANICI->setText(stamp());
    TXTKDV->setValue(0);
    cbISLEMTURU->setCurrentIndex(0);
    CBTUR->setCurrentText(QStringLiteral("B"));
    CBADISYON->setChecked(false);
    CBVEVOVE->setChecked(false);
    CBYI->setChecked(true);
    TXTKODU->clear();
    TXTADI->clear();
    TXTY1S->setCurrentIndex(0);
    TXTY2S->setCurrentIndex(0);
    txtSonTarihKullanici->clear();
    TXTMODU->setText(QStringLiteral("1"));
    // With the loaded row, its read state and the marks cleared, the save writes every column from
    // the boxes.
    UsedHallCode.clear();
    m_loaded.clear();
    m_loadedRow.clear();
    m_untouched.clear();
    TXTKODU->setFocus();
}

void TfDepartmanIsl::loadRow(const QVariantMap& row)
{
    // The row is kept as read, so F8 and a refused save can take its KODU again.
    m_loaded = row;
    m_untouched.clear();
    TXTID->setText(row.value(QStringLiteral("ID")).toString());
    TXTKODU->setText(row.value(QStringLiteral("KODU")).toString());
    TXTADI->setText(row.value(QStringLiteral("ADI")).toString());
    TXTKULLANICI->setText(row.value(QStringLiteral("KULLANICI")).toString());
    showInList(CBTUR, row.value(QStringLiteral("TUR")).toString());
    // Example: "3" selects index 3, while "9", "x" or an empty value leaves no selection and marks
    // ISLEMTURU so the save keeps the stored value.
    bool kindOk = false;
    const int kind = row.value(QStringLiteral("ISLEMTURU")).toString().toInt(&kindOk);
    if (kindOk && kind >= 0 && kind <= 6) {
        cbISLEMTURU->setCurrentIndex(kind);
    } else {
        cbISLEMTURU->setCurrentIndex(-1);
        m_untouched.insert(QStringLiteral("ISLEMTURU"));
    }
    const QVariant kdv = row.value(QStringLiteral("KDV"));
    // A null KDV shows as an empty box rather than 0 and is kept as stored.
    if (kdv.isNull()) {
        TXTKDV->clear();
        m_untouched.insert(QStringLiteral("KDV"));
    } else {
        TXTKDV->setValue(kdv.toDouble());
    }
    const QList<QPair<QString, QCheckBox*>> flags = {{"ADISYON", CBADISYON}, {"VEVOVE", CBVEVOVE}, {"YI", CBYI}};
    for (const auto& f : flags) {
        const QVariant v = row.value(f.first);
        // Only "1" or "true" in any case tick the box, so "TRUE" ticks and "0" or "yes" does not;
        // a null value stays clear but is marked, so it is not saved as false.
        f.second->setChecked(v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        if (v.isNull())
            m_untouched.insert(f.first);
    }
    showInList(TXTY1S, row.value(QStringLiteral("Y1S")).toString());
    showInList(TXTY2S, row.value(QStringLiteral("Y2S")).toString());
    txtSonTarihKullanici->setText(row.value(QStringLiteral("SonTarihKullanici")).toString());
    // MODU is only shown; the save builds no value from this box.
    TXTMODU->setText(row.value(QStringLiteral("MODU")).toString());
}

bool TfDepartmanIsl::ShowHall(const QString& hallId)
{
    // The mode is Show even when reading fails, so F5 refuses and closing does not ask.
    setMode(Show);
    QString error;
    // ReadHall fills m_loadedRow for the row it read; SaveHall receives it and can answer Changed
    // when the row differs by then.
    const auto row = ReadHall(hallId.trimmed().toLongLong(), &error, &m_loadedRow);
    // A null result is a read error; an empty row means the hall no longer exists.
    if (!row) {
        DMSTOK->ShowDbError(error);
        return false;
    }
    if (row->isEmpty()) {
        DMSTOK->ShowWarning(RowGoneMessage);
        return false;
    }
    loadRow(*row);
    return true;
}

void TfDepartmanIsl::BTNDUZELTClick()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanimlar"), QStringLiteral("YENILE")))
        return;
    // The window's own mark holds the row as well.
    if (EditMode == Edit) {
        DMSTOK->ShowWarning(QStringLiteral("Kayıt İşlem Modunda"));
        return;
    }
    // Only a shown, stored row can go into Edit; New mode or an empty ID returns without a
    // message.
    if (EditMode != Show || TXTID->text().trimmed().isEmpty())
        return;
    QString error;
    // The row is reread only once the lock is taken, so the edit starts from the stored values of
    // that moment rather than those read when the window opened.
    switch (TakeHallLock(id(), &error)) {
    case HallLock::Locked:
        DMSTOK->ShowWarning(QStringLiteral("Kayıt İşlem Modunda"));
        return;
    case HallLock::Missing:
        DMSTOK->ShowWarning(RowGoneMessage);
        return;
    case HallLock::Failed:
        DMSTOK->ShowDbError(error);
        return;
    case HallLock::Taken:
        break;
    }
    ShowHall(TXTID->text());
    // UsedHallCode takes what RememberUsedHallCode returns for the reread code and goes to
    // SaveHall; an error is shown without stopping the edit.
    UsedHallCode = RememberUsedHallCode(m_loaded.value(QStringLiteral("KODU")).toString(), &error);
    if (!error.isEmpty())
        DMSTOK->ShowDbError(error);
    setMode(Edit);
    // The last-change box is what the save writes, so it gets this edit's stamp at once.
    txtSonTarihKullanici->setText(stamp());
    TXTMODU->setText(QStringLiteral("1"));
    TXTKODU->setFocus();
}

void TfDepartmanIsl::BTNYENIClick()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanimlar"), QStringLiteral("EKLE")))
        return;
    // From New or Edit the button does nothing, so unsaved input is not thrown away.
    if (EditMode == Show)
        NewHall();
}

void TfDepartmanIsl::BTNKAYDETClick()
{
    if (EditMode == Show) {
        DMSTOK->ShowWarning(QStringLiteral("Kayitli"));
        return;
    }
    const QString tur = CBTUR->currentText();
    // A TUR that showInList added from the stored row is refused here until the user picks A or B.
    if (tur != QLatin1String("A") && tur != QLatin1String("B")) {
        DMSTOK->ShowWarning(QStringLiteral("Departman İşlem Türü Borç için B veya  Alacak için A olabilir."));
        return;
    }
    // CheckHallFields gives the warning text for a field it rejects, or an empty text when all
    // four pass.
    const QString missing = CheckHallFields(TXTKODU->text(), TXTADI->text(), TXTY2S->currentText(), TXTY1S->currentText());
    if (!missing.isEmpty()) {
        DMSTOK->ShowWarning(missing);
        return;
    }
    if (!UnreadableBoxes::warnAndFocus(this))
        return;
    HallValues v;
    v.KODU = TXTKODU->text();
    v.ADI = TXTADI->text();
    v.KULLANICI = TXTKULLANICI->text();
    v.TUR = tur;
    v.Y1S = TXTY1S->currentText();
    v.Y2S = TXTY2S->currentText();
    v.SonTarihKullanici = txtSonTarihKullanici->text();
    // Still-marked columns stay unset in HallValues, so SaveHall gets no box value for them.
    const auto keep = [this](const char* column) { return m_untouched.contains(QLatin1String(column)); };
    if (!keep("YI"))
        v.YI = CBYI->isChecked();
    if (!keep("ADISYON"))
        v.ADISYON = CBADISYON->isChecked();
    if (!keep("VEVOVE"))
        v.VEVOVE = CBVEVOVE->isChecked();
    // qMax turns an empty selection (-1) into 0.
    if (!keep("ISLEMTURU"))
        v.ISLEMTURU = qMax(0, cbISLEMTURU->currentIndex());
    // The cast drops the fraction toward zero: 18.7 is saved as 18 and -0.5 as 0.
    if (!keep("KDV"))
        v.KDV = qlonglong(TXTKDV->value());

    // A new row goes with id 0; an edit passes its ID, the kept code and the read state for the
    // change test.
    const HallSaveResult r = SaveHall(EditMode == New ? 0 : id(), v, UsedHallCode, m_loadedRow);
    switch (r.status) {
    case HallSaveResult::CodeTaken:
        DMSTOK->ShowWarning(QStringLiteral("İşlem Onaylanmadı Nedeni ?\nNo Kullanılmış!\nYeni Kodu giriniz!"));
        TXTKODU->setFocus();
        return;
    case HallSaveResult::InUse:
        // Rows came to name the hall since F8: from now on the edit keeps its code, as F8 would have.
        DMSTOK->ShowWarning(r.message);
        // The code box and UsedHallCode both return to the loaded code, so the next F5 saves with
        // it.
        UsedHallCode = m_loaded.value(QStringLiteral("KODU")).toString();
        TXTKODU->setText(UsedHallCode);
        return;
    case HallSaveResult::Changed:
        DMSTOK->ShowWarning(QStringLiteral("Kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi. "
                                           "Kaydı yeniden açıp tekrar deneyin."));
        // The window stays in Edit with the user's input, and the lock is left as it is.
        return;
    case HallSaveResult::Gone:
        DMSTOK->ShowWarning(RowGoneMessage);
        return;
    case HallSaveResult::Failed:
        DMSTOK->ShowDbError(r.error);
        return;
    case HallSaveResult::Saved:
        break;
    }
    // The saved ID goes into the box first because ShowHall rereads by it; a new row gets its ID
    // this way, and the list window reads the same box after the modal run.
    TXTID->setText(QString::number(r.id));
    if (DMSTOK->QDEPARTMAN->isOpen())
        DMSTOK->RequeryAndLocate(DMSTOK->QDEPARTMAN, QStringLiteral("ID"), r.id);
    // Back in Show with the stored values, so closing no longer asks.
    ShowHall(TXTID->text());
}

bool TfDepartmanIsl::FormCloseQuery()
{
    if (EditMode != Edit && EditMode != New)
        return true;
    if (!DMSTOK->Confirm(kLeaveQuestion))
        return false;
    QString error;
    // A new row has no ID and so no lock; a failed clear is shown, but the window still closes.
    if (!TXTID->text().trimmed().isEmpty() && !ClearHallLock(id(), &error))
        DMSTOK->ShowDbError(error);
    // Show is set so a repeated close request does not ask again.
    EditMode = Show;
    return true;
}

void TfDepartmanIsl::BTNKAPATClick() { close(); }
