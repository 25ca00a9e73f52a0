/*
 * Builds and runs the edit dialog for one definition table, shaped entirely by the
 * DefinitionMember found by id: its key box, field boxes, button names and whether it keeps an
 * edit marker. The list calls NewDefinition or ShowDefinition and then runs the dialog modally. F8
 * reads the row again and enters Edit. F5 passes the values, together with the LoadedRow taken at
 * read time, to DefinitionStore::save. Closing from a mode other than Show asks first and may
 * clear the marker. An event filter on every child turns Enter into moving focus and runs the code
 * check when a listed box is left.
 */
#include "definitions/forms/DefinitionEdit.h"
#include "core/LoadedRow.h"
#include "definitions/DefinitionStore.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxExit.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {

// The music window spells its buttons Btn_Yeni ..., the others BTN_YENI ...
QString editButtonName(const DefinitionMember& m, const QString& word)
{
    // Example: prefix BTN_ with KAYDET gives BTN_KAYDET. Any other prefix keeps the first letter
    // and lowers the rest with Turkish rules, so Btn_ with KAYDET gives Btn_Kaydet.
    if (m.editButtonPrefix == QLatin1String("BTN_"))
        return m.editButtonPrefix + word;
    return m.editButtonPrefix + word.left(1) + QLocale(QLocale::Turkish).toLower(word.mid(1));
}

// Width of the last-edit stamp box, and also the length the stamp text is cut to in
// BTN_DUZELTClick.
constexpr int StampWidth = 70;   // SonTarihKullanici

}

DefinitionEdit::DefinitionEdit(const QString& memberId, QWidget* parent)
    : QDialog(parent), m_member(*definitionMember(memberId))
{
    // The object name drops the first letter of the edit class, so TFSusleIsl gives FSusleIsl.
    setObjectName(m_member.editClass.mid(1));
    setWindowTitle(m_member.editCaption);
    buildWindow();
    EditorStyle::apply(this);
}

void DefinitionEdit::buildWindow()
{
    // The boxes go into the scrolling page's layout; only the button bar is added outside it, in
    // addButtonBar.
    QBoxLayout* pageLayout = ScrollingEditBody::install(this);
    QWidget* page = pageLayout->parentWidget();

    // The caption panel: the mode word and the boxes the user cannot change.
    PANELISMI = new QGroupBox(page);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    auto* panel = new QFormLayout(PANELISMI);
    // A width of 0 leaves the box without a length limit.
    auto panelBox = [&](const char* name, const QString& label, int width) {
        auto* e = new QLineEdit(PANELISMI);
        e->setObjectName(QLatin1String(name));
        if (width > 0)
            e->setMaxLength(width);
        panel->addRow(label, e);
        return e;
    };
    TXTID = panelBox("TXTID", QStringLiteral("Id No ......"), 0);
    TXTKULLANICI = panelBox("TXTKULLANICI", QStringLiteral("Kullanıcı"), TDMSTOK::UserLabelWidth);
    TXTTARIH = new DateEdit(PANELISMI);
    TXTTARIH->setObjectName(QStringLiteral("TXTTARIH"));
    panel->addRow(QStringLiteral("Tarih"), TXTTARIH);
    // m_boxes maps column names to widgets; values, setFieldText and the box accessor all find
    // boxes through it.
    m_boxes.insert(QStringLiteral("KULLANICI"), TXTKULLANICI);
    if (m_member.editMarker) {
        TXTMODU = panelBox("TXTMODU", QStringLiteral("Mod"), 0);
        txtSonTarihKullanici = panelBox("txtSonTarihKullanici", QStringLiteral("Son Düzenleme"), StampWidth);
        m_boxes.insert(QStringLiteral("SonTarihKullanici"), txtSonTarihKullanici);
    }
    // The whole panel is disabled, so its boxes show values but never take input.
    PANELISMI->setEnabled(false);
    pageLayout->addWidget(PANELISMI);

    // The key and the member's own boxes, in tab order.
    auto* form = new QFormLayout;
    m_key = new QLineEdit(page);
    m_key->setObjectName(m_member.keyBox);
    m_key->setMaxLength(m_member.keyWidth);
    form->addRow(m_member.keyLabel, m_key);
    m_boxes.insert(m_member.keyColumn, m_key);
    // The key box always runs the code check on leaving; a field is added only when its
    // exitChecksCode is set.
    m_exitBoxes << m_key;
    for (const DefinitionField& f : m_member.fields) {
        QWidget* w = nullptr;
        switch (f.kind) {
        case DefinitionField::Kind::Text: {
            auto* e = new QLineEdit(page);
            if (f.width > 0)
                e->setMaxLength(f.width);
            w = e;
            break;
        }
        case DefinitionField::Kind::Amount:
            w = new AmountBox(AmountBox::Kind::Amount, page);
            break;
        case DefinitionField::Kind::Memo: {
            auto* memo = new QPlainTextEdit(page);
            memo->setTabChangesFocus(true);
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);  // both scroll bars
            w = memo;
            break;
        }
        }
        // Fields are found later by column, so two fields naming one column would leave only the
        // last one in m_boxes.
        w->setObjectName(f.box);
        form->addRow(f.label, w);
        m_boxes.insert(f.column, w);
        if (f.exitChecksCode)
            m_exitBoxes << w;
    }
    pageLayout->addLayout(form, 1);

    BTN_YENI = createButton(this, editButtonName(m_member, QStringLiteral("YENI")), QStringLiteral("F2 Yeni Kayıt"), [this] { BTN_YENIClick(); });
    BTN_KAYDET = createButton(this, editButtonName(m_member, QStringLiteral("KAYDET")), QStringLiteral("F5 Kaydet"), [this] { BTN_KAYDETClick(); });
    BTN_DUZELT = createButton(this, editButtonName(m_member, QStringLiteral("DUZELT")), QStringLiteral("F8 Düzelt"), [this] { BTN_DUZELTClick(); });
    BTN_KAPAT = createButton(this, editButtonName(m_member, QStringLiteral("KAPAT")), QStringLiteral("İptal Kapat"), [this] { BTN_KAPATClick(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(BTN_YENI);
    bar->addWidget(BTN_KAYDET);
    bar->addWidget(BTN_DUZELT);
    bar->addStretch(1);
    bar->addWidget(BTN_KAPAT);

    ScrollingEditBody::addButtonBar(this, bar);
    // Example: a member with no fields opens at 520 by 260, any other member at 520 by 380.
    resize(520, m_member.fields.isEmpty() ? 260 : 380);

    addWindowKey(this, Qt::Key_F2, [this] { BTN_YENIClick(); });
    addWindowKey(this, Qt::Key_F5, [this] { BTN_KAYDETClick(); });
    addWindowKey(this, Qt::Key_F8, [this] { BTN_DUZELTClick(); });
    // Every child that exists at this point, buttons included, goes through eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QString DefinitionEdit::modeWord(int mode)
{
    switch (mode) {
    // Any other value, Show included, reads Göster.
    case Edit: return QStringLiteral("Duzenle");
    case New: return QStringLiteral("Yeni Kayıt");
    default: return QStringLiteral("Göster");
    }
}

void DefinitionEdit::setMode(int mode)
{
    EditMode = mode;
    PANELISMI->setTitle(modeWord(mode));
}

// ---------------------------------------------------------------- boxes

QString DefinitionEdit::fieldText(const DefinitionField& f) const
{
    // Every box that is not a memo is read as a QLineEdit; fieldValue reads amount boxes as
    // numbers before it falls back to this.
    QWidget* w = m_boxes.value(f.column);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return static_cast<QLineEdit*>(w)->text();
}

void DefinitionEdit::setFieldText(const DefinitionField& f, const QString& text)
{
    QWidget* w = m_boxes.value(f.column);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setPlainText(text);
    else if (auto* amount = qobject_cast<AmountBox*>(w))
        amount->setValue(text.toDouble());
    else
        static_cast<QLineEdit*>(w)->setText(text);
}

QVariant DefinitionEdit::fieldValue(const DefinitionField& f) const
{
    // Amounts go to the save as numbers, everything else as the box's text.
    if (auto* amount = qobject_cast<AmountBox*>(m_boxes.value(f.column)))
        return amount->value();
    return fieldText(f);
}

QVariantMap DefinitionEdit::values() const
{
    QVariantMap v;
    // The save gets the key, every field, the user label and, when there is a marker, the stamp,
    // all keyed by column name.
    v.insert(m_member.keyColumn, m_key->text());
    for (const DefinitionField& f : m_member.fields)
        v.insert(f.column, fieldValue(f));
    v.insert(QStringLiteral("KULLANICI"), TXTKULLANICI->text());
    if (txtSonTarihKullanici)
        v.insert(QStringLiteral("SonTarihKullanici"), txtSonTarihKullanici->text());
    return v;
}

// ---------------------------------------------------------------- new and show

void DefinitionEdit::NewDefinition()
{
    setMode(New);
    TXTID->clear();
    // A new row shows today and the current user; the ID box stays empty until a save returns the
    // new id.
    TXTTARIH->setDate(Clock::today());
    TXTKULLANICI->setText(DMSTOK->UserLabelForColumn());
    m_key->clear();
    for (const DefinitionField& f : m_member.fields)
        setFieldText(f, f.newText);
    if (m_member.editMarker) {
        txtSonTarihKullanici->clear();
        TXTMODU->setText(QStringLiteral("1"));
    }
    // A new row has no earlier read to compare against, so the loaded row and the stored code are
    // both emptied.
    m_loaded.clear();
    m_storedCode.clear();
}

bool DefinitionEdit::ShowDefinition(const QString& id)
{
    QSqlRecord row;
    QString error;
    if (!DefinitionStore::load(m_member, id, &row, &error)) {
        // A false result with no error text is taken as a missing row and gets the row-gone
        // warning; otherwise the database error is shown.
        if (error.isEmpty())
            DMSTOK->ShowWarning(RowGoneMessage);
        else
            DMSTOK->ShowDbError(error);
        return false;
    }
    setMode(Show);
    // The row as read is kept for the save's comparison, and its code is kept for restoring the
    // key box after an InUse save.
    m_loaded.remember(m_member.table, QStringLiteral("ID"), id, row);
    m_storedCode = row.value(m_member.keyColumn).toString();
    m_key->setText(m_storedCode);
    for (const DefinitionField& f : m_member.fields)
        setFieldText(f, row.value(f.column).toString());
    TXTKULLANICI->setText(row.value(QStringLiteral("KULLANICI")).toString());
    TXTTARIH->setDate(DateTimeFromValue(row.value(QStringLiteral("TARIH"))).date());
    TXTID->setText(row.value(QStringLiteral("ID")).toString());
    if (m_member.editMarker) {
        txtSonTarihKullanici->setText(row.value(QStringLiteral("SonTarihKullanici")).toString());
        TXTMODU->setText(row.value(QStringLiteral("MODU")).toString());
    }
    return true;
}

// ---------------------------------------------------------------- commands

void DefinitionEdit::BTN_YENIClick()
{
    // F2 works only from Show, so it never drops a pending edit or an unsaved new row.
    if (!DMSTOK->HasRightOrWarn(m_member.rightForm, QStringLiteral("EKLE")) || EditMode != Show)
        return;
    m_key->setEnabled(true);
    NewDefinition();
    m_key->setFocus();
}

void DefinitionEdit::BTN_DUZELTClick()
{
    if (!DMSTOK->HasRightOrWarn(m_member.rightForm, QStringLiteral("YENILE")))
        return;
    // Edit needs a stored row: a new, unsaved window has an empty ID and is ignored.
    if (EditMode != Show || TXTID->text().isEmpty())
        return;
    // Reading again refreshes both the boxes and m_loaded, so the save compares against the row as
    // it is now.
    if (!ShowDefinition(TXTID->text()))
        return;
    setMode(Edit);
    TXTTARIH->setDate(Clock::today());
    TXTKULLANICI->setText(DMSTOK->UserLabelForColumn());
    if (m_member.editMarker) {
        // Only in the window: the row gets the stamp with the save.
        txtSonTarihKullanici->setText(CutToWidth(Clock::today().toString(DateEdit::format()) + QLatin1Char(' ') + DMSTOK->UserLabel, StampWidth));
        TXTMODU->setText(QStringLiteral("1"));
    }
    // The code of a definition that bookings hold cannot change.
    const int used = DefinitionStore::inUseCount(m_member, m_key->text());
    // Example: a code that three bookings hold gives used 3, so the key box stays disabled for the
    // whole edit until BTN_YENIClick enables it again.
    if (used > 0)
        m_key->setEnabled(false);
    else
        m_key->setFocus();
}

bool DefinitionEdit::CheckDefinitionFields()
{
    // A code of blanks is a code.
    if (m_key->text().isEmpty()) {
        DMSTOK->ShowWarning(m_member.emptyKeyText);
        m_key->setFocus();
        return false;
    }
    // After the key check, the remaining test is left to UnreadableBoxes, which both warns and
    // moves focus itself.
    return UnreadableBoxes::warnAndFocus(this);
}

void DefinitionEdit::BTN_KAYDETClick()
{
    if (EditMode == Show || !CheckDefinitionFields())
        return;
    // A new row passes a null id, and save fills it with the new row's id, which TXTID then shows.
    QVariant id = EditMode == New ? QVariant() : QVariant(TXTID->text());
    QString error;
    switch (DefinitionStore::save(m_member, &id, values(), m_loaded, &error)) {
    case DefinitionStore::Result::Done:
        break;
    case DefinitionStore::Result::Duplicate:
        DMSTOK->ShowWarning(DefinitionTexts::DuplicateCode);
        m_key->setFocus();
        return;
    case DefinitionStore::Result::InUse:
        // A booking took the code since F8: the code goes back and stays, as F8 would have left it.
        DMSTOK->ShowWarning(DefinitionTexts::InUse);
        m_key->setText(m_storedCode);
        m_key->setEnabled(false);
        return;
    case DefinitionStore::Result::Gone:
        DMSTOK->ShowWarning(RowGoneMessage);
        return;
    case DefinitionStore::Result::Changed:
        DMSTOK->ShowWarning(StaleRowMessage);
        return;
    // Any other result, a database failure among them, shows the error text the save returned.
    default:
        DMSTOK->ShowDbError(error);
        return;
    }
    TXTID->setText(id.toString());
    // A second save in edit mode needs F8 again, which reads the row anew.
    m_loaded.clear();
    // The list's dataset is requeried only when it is open, and the cursor is then put on the
    // saved id.
    if (SqlDataset* list = DMSTOK->dataset(m_member.dataset); list && list->isOpen())
        DMSTOK->RequeryAndLocate(list, QStringLiteral("ID"), id);
    setMode(Show);
}

bool DefinitionEdit::CheckDefinitionCodeOnExit()
{
    // In edit mode the row counts itself: only a second row holding the code warns here.
    const int count = DefinitionStore::codeCount(m_member, m_key->text());
    // Example: a new row whose code already exists once gives count 1 and warns. An edited row
    // that kept its own code also gives 1 and passes, while a second holder of that code makes it
    // 2.
    if ((EditMode == New && count > 0) || (EditMode == Edit && count >= 2)) {
        DMSTOK->ShowWarning(DefinitionTexts::DuplicateCode);
        m_key->setFocus();
        return false;
    }
    return true;
}

void DefinitionEdit::TXTKODUExit()
{
    // m_inExit blocks re-entry, because the warning and setFocus inside the check can move focus
    // and fire the exit check again.
    if (EditMode == Show || !m_member.codeExitCheck || m_inExit)
        return;
    m_inExit = true;
    CheckDefinitionCodeOnExit();
    m_inExit = false;
}

void DefinitionEdit::BTN_KAPATClick() { reject(); }

void DefinitionEdit::reject()
{
    // Leaving a mode other than Show asks first; answering no keeps the dialog open with its
    // edits.
    if (EditMode != Show) {
        if (!DMSTOK->Confirm(DefinitionTexts::LeaveQuestion))
            return;
        // Only a stored row has a marker to clear. A failed clear is reported, but the dialog
        // still closes.
        if (m_member.editMarker && !TXTID->text().isEmpty()) {
            QString error;
            if (!DefinitionStore::clearEditMarker(m_member, TXTID->text(), &error))
                DMSTOK->ShowDbError(error);
        }
    }
    QDialog::reject();
}

bool DefinitionEdit::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ctrl or Shift with Enter in a memo is passed on so it breaks the line; plain Enter
            // in any box moves on like Tab.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
                return QDialog::eventFilter(watched, event);
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                // On a button, Enter clicks it instead of moving focus.
                b->click();
                return true;
            }
            focusNextChild();
            return true;
        }
    } else if (w && leavesBox(w, event) && m_exitBoxes.contains(w)) {
        TXTKODUExit();
    }
    return QDialog::eventFilter(watched, event);
}
