/*
 * Builds the customer-card dialog that shows, edits and creates one B_CariKart row, with EditMode
 * (Show, Edit, New) switched through setMode, which makes the boxes read-only or editable.
 * ShowCard loads a row with LoadCard into the boxes, keeps the row as loaded in m_loaded and
 * always returns in Show mode. NewCard clears everything for a new card. Btn_KAYDETClick checks
 * the required fields, unreadable boxes and the code's uniqueness, saves cardValues with m_loaded
 * through SaveCard, then requeries the open list and reloads the card. Leaving in Edit or New asks
 * for confirmation first.
 */
#include "accounts/forms/Carigir.h"
#include "core/ui/NamedBoxes.h"
#include "accounts/CustomerCards.h"
#include "core/Amounts.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/ListWindowParts.h"
#include "core/ui/AmountBox.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include <QFocusEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The save and the leaving of the code box show these two messages, which differ only in wording.
const QString CodeTakenAtSave = QStringLiteral("İşlem Onaylanmadı Nedeni :\nNo Kullanılmış!\nYeni Kodu girin!");
const QString CodeTakenOnExit = QStringLiteral("İşlem Onaylanmadı Nedeni :\nKodu Kullanılmış!\nYeni Kodu girin!");

// TL balances are shown without a suffix; USD and EURO ones carry their currency's name.
QString balanceText(double v, const QString& suffix)
{
    return suffix.isEmpty() ? formatAmount(v) : formatAmount(v) + QLatin1Char(' ') + suffix;
}

}

TFCarigir::TFCarigir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCarigir"));
    setWindowTitle(QStringLiteral("Cari Kartı"));

    auto* page = new QWidget;
    PANELISMI = namedTextBox(page, QStringLiteral("PANELISMI"), 0);
    TXTID = namedTextBox(page, QStringLiteral("TXTID"), 0);
    TXTKULLANICI = namedTextBox(page, QStringLiteral("TXTKULLANICI"), 0);
    TXTTARIH = new DateEdit(page);
    TXTTARIH->setObjectName(QStringLiteral("TXTTARIH"));
    // The caption boxes are filled by code only (mode, ID, user, date), and disabling them keeps
    // them out of typing.
    for (QWidget* w : {static_cast<QWidget*>(PANELISMI), static_cast<QWidget*>(TXTID), static_cast<QWidget*>(TXTKULLANICI),
                       static_cast<QWidget*>(TXTTARIH)})
        w->setEnabled(false);
    auto* caption = new QHBoxLayout;
    caption->addWidget(PANELISMI, 1);
    caption->addWidget(TXTID);
    caption->addWidget(TXTKULLANICI, 1);
    caption->addWidget(TXTTARIH);

    // Each box takes at most what its column holds (group and code: 20 characters typed).
    const auto field = [page](const char* column) {
        const QString c = QLatin1String(column);
        return namedTextBox(page, QStringLiteral("TXT") + c, c == QLatin1String("GRUP") ? 20 : CardColumnWidth(c));
    };
    TXTGRUP = field("GRUP");
    TXTKODU = field("KODU");
    TXTUNVAN = field("UNVAN");
    TXTADISOYADI = field("ADISOYADI");
    TXTISTEL = field("ISTEL");
    TXTFAX = field("FAX");
    TXTCEPTEL = field("CEPTEL");
    TXTMAIL = field("MAIL");
    TXTWEBSITE = field("WEBSITE");
    TXTMUHKODU = field("MUHKODU");
    TXTVERGIDAI = field("VERGIDAI");
    TXTVERGINO = field("VERGINO");
    TXTADRES = field("ADRES");
    TXTILILCE = field("ILILCE");
    TXTPOSTA_KO = field("POSTA_KO");
    TXTPBIRIM = new QComboBox(page);
    TXTPBIRIM->setObjectName(QStringLiteral("TXTPBIRIM"));
    TXTPBIRIM->setEditable(true);
    TXTPBIRIM->addItems({QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")});
    TXTPBIRIM->lineEdit()->setMaxLength(CardColumnWidth(QStringLiteral("PBIRIM")));
    TXTVADEGUN = new QSpinBox(page);
    TXTVADEGUN->setObjectName(QStringLiteral("TXTVADEGUN"));
    // The payment term in days, from 0 to 99999; a loaded value is truncated to a whole number.
    TXTVADEGUN->setRange(0, 99999);

    auto* fields = new QGridLayout;
    const QList<QPair<QString, QWidget*>> rows = {
        {QStringLiteral("Grup Kodu : "), TXTGRUP},        {QStringLiteral("&Cari Kodu : "), TXTKODU},
        {QStringLiteral("Ünvanı :"), TXTUNVAN},           {QStringLiteral("Adı / Soyadı : "), TXTADISOYADI},
        {QStringLiteral("İş Tel : "), TXTISTEL},          {QStringLiteral("Fax : "), TXTFAX},
        {QStringLiteral("Cep Tel : "), TXTCEPTEL},        {QStringLiteral("E-Mail : "), TXTMAIL},
        {QStringLiteral("Web Site : "), TXTWEBSITE},      {QStringLiteral("Muhasebe Kodu : "), TXTMUHKODU},
        {QStringLiteral("&Para Birimi :"), TXTPBIRIM},    {QStringLiteral("Vergi Dai : "), TXTVERGIDAI},
        {QStringLiteral("Vergi No : "), TXTVERGINO},      {QStringLiteral("Adres : "), TXTADRES},
        {QStringLiteral("İlçe / İl : "), TXTILILCE},      {QStringLiteral("Posta Kodu : "), TXTPOSTA_KO},
        {QStringLiteral("Vade (Gün) : "), TXTVADEGUN}};
    // Two fields go on each grid row: entry i takes row i / 2, its label column (i % 2) * 2 and
    // its box the column after. Example: i = 5 (Fax) goes to row 2, label in column 2, box in
    // column 3.
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows[i].first, page);
        label->setBuddy(rows[i].second);
        fields->addWidget(label, i / 2, (i % 2) * 2);
        fields->addWidget(rows[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // With 17 entries this lands in row 8, columns 2 to 3, beside the last field (i = 16, row 8,
    // columns 0 to 1).
    fields->addWidget(new QLabel(QStringLiteral("* Cari işlemlerinde Opsiyonu GÜN sayısı."), page), rows.size() / 2, 2, 1, 2);

    TXTD_TAHSIL_TL = namedAmountBox(page, QStringLiteral("TXTD_TAHSIL_TL"));
    TXTD_TAHSIL_USD = namedAmountBox(page, QStringLiteral("TXTD_TAHSIL_USD"));
    TXTD_TAHSIL_EURO = namedAmountBox(page, QStringLiteral("TXTD_TAHSIL_EURO"));
    TXTD_ODEME_TL = namedAmountBox(page, QStringLiteral("TXTD_ODEME_TL"));
    TXTD_ODEME_USD = namedAmountBox(page, QStringLiteral("TXTD_ODEME_USD"));
    TXTD_ODEME_EURO = namedAmountBox(page, QStringLiteral("TXTD_ODEME_EURO"));
    auto* opening = new QGroupBox(QStringLiteral("Açılış Bakiyeleri "), page);
    auto* og = new QGridLayout(opening);
    const QStringList currencies = {QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")};
    for (int c = 0; c < 3; ++c)
        og->addWidget(new QLabel(currencies[c], opening), 0, c + 1, Qt::AlignCenter);
    og->addWidget(new QLabel(QStringLiteral("Borç : "), opening), 1, 0);
    og->addWidget(new QLabel(QStringLiteral("Alacak : "), opening), 2, 0);
    const QList<AmountBox*> debit = {TXTD_TAHSIL_TL, TXTD_TAHSIL_USD, TXTD_TAHSIL_EURO};
    const QList<AmountBox*> credit = {TXTD_ODEME_TL, TXTD_ODEME_USD, TXTD_ODEME_EURO};
    for (int c = 0; c < 3; ++c) {
        og->addWidget(debit[c], 1, c + 1);
        og->addWidget(credit[c], 2, c + 1);
        debit[c]->setCaption(QStringLiteral("Açılış Borç ") + currencies[c]);
        credit[c]->setCaption(QStringLiteral("Açılış Alacak ") + currencies[c]);
    }

    auto* balances = new QGroupBox(QStringLiteral("BAKİYELER"), page);
    // The balance boxes only display what ShowCard or NewCard set; they cannot be typed into.
    balances->setEnabled(false);
    auto* bl = new QHBoxLayout(balances);
    TXTBAKIYE_TL = namedTextBox(balances, QStringLiteral("TXTBAKIYE_TL"), 0);
    TXTBAKIYE_USD = namedTextBox(balances, QStringLiteral("TXTBAKIYE_USD"), 0);
    TXTBAKIYE_EURO = namedTextBox(balances, QStringLiteral("TXTBAKIYE_EURO"), 0);
    for (QLineEdit* e : {TXTBAKIYE_TL, TXTBAKIYE_USD, TXTBAKIYE_EURO}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bl->addWidget(e);
    }

    Btn_YENI = createButton(this, QStringLiteral("Btn_YENI"), QStringLiteral("F2 Yeni Kayıt"), [this] { Btn_YENIClick(); });
    Btn_KAYDET = createButton(this, QStringLiteral("Btn_KAYDET"), QStringLiteral("F5 Kaydet"), [this] { Btn_KAYDETClick(); });
    Btn_DUZELT = createButton(this, QStringLiteral("Btn_DUZELT"), QStringLiteral("F8 Düzelt"), [this] { Btn_DUZELTClick(); });
    Btn_KAPAT = createButton(this, QStringLiteral("Btn_KAPAT"), QStringLiteral("Kapat"), [this] { Btn_KAPATClick(); });
    for (QPushButton* b : {Btn_YENI, Btn_KAYDET, Btn_DUZELT, Btn_KAPAT})
        b->setAutoDefault(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(Btn_YENI);
    bar->addWidget(Btn_KAYDET);
    bar->addWidget(Btn_DUZELT);
    bar->addStretch(1);
    bar->addWidget(Btn_KAPAT);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(caption);
    pageLayout->addLayout(fields);
    pageLayout->addWidget(opening);
    pageLayout->addWidget(balances);
    pageLayout->addStretch(1);
    ScrollingEditBody::install(this)->addWidget(page);
    ScrollingEditBody::addButtonBar(this, bar);
    EditorStyle::apply(this);

    auto* enter = new EnterMovesFocus(this);
    // Enter moves on from each typed box, the currency, the term and the six opening amounts; the
    // caption and balance boxes are not watched.
    for (QLineEdit* e : textBoxes())
        enter->watch(e);
    for (QWidget* w : {static_cast<QWidget*>(TXTPBIRIM), static_cast<QWidget*>(TXTVADEGUN)})
        enter->watch(w);
    for (AmountBox* a : debit + credit)
        enter->watch(a);
    // Leaving either the code box or the accounting-code box runs the same check of TXTKODU's code
    // (eventFilter).
    TXTKODU->installEventFilter(this);
    TXTMUHKODU->installEventFilter(this);
    addWindowKey(this, Qt::Key_F2, [this] { Btn_YENIClick(); });
    addWindowKey(this, Qt::Key_F5, [this] { Btn_KAYDETClick(); });
    addWindowKey(this, Qt::Key_F8, [this] { Btn_DUZELTClick(); });
    resize(760, 620);
    // The window starts in Show mode, so nothing can be typed until NewCard, ShowCard plus
    // "Düzelt", or "Yeni Kayıt".
    setMode(Show);
}

// Returns the fifteen typed text boxes; the caption and balance boxes are left out, so setMode,
// NewCard and the Enter handling leave those boxes alone.
QList<QLineEdit*> TFCarigir::textBoxes() const
{
    return {TXTGRUP, TXTKODU, TXTUNVAN, TXTADISOYADI, TXTISTEL, TXTFAX, TXTCEPTEL, TXTMAIL,
            TXTWEBSITE, TXTMUHKODU, TXTVERGIDAI, TXTVERGINO, TXTADRES, TXTILILCE, TXTPOSTA_KO};
}

// Besides the read-only state, the mode decides what Btn_KAYDETClick saves and whether mayLeave
// asks before closing.
void TFCarigir::setMode(int mode)
{
    EditMode = mode;
    PANELISMI->setText(mode == New ? QStringLiteral("Yeni Kayıt") : mode == Edit ? QStringLiteral("Duzenle") : QStringLiteral("Göster"));
    // A shown card is read only: typing there would be lost, as only edit and new modes save.
    const bool editing = mode != Show;
    for (QLineEdit* e : textBoxes())
        e->setReadOnly(!editing);
    for (AmountBox* a : {TXTD_TAHSIL_TL, TXTD_TAHSIL_USD, TXTD_TAHSIL_EURO, TXTD_ODEME_TL, TXTD_ODEME_USD, TXTD_ODEME_EURO})
        a->setReadOnly(!editing);
    // A combo box has no read-only state, so the currency is disabled instead.
    TXTPBIRIM->setEnabled(editing);
    TXTVADEGUN->setReadOnly(!editing);
}

void TFCarigir::showBalances(double tl, double usd, double euro)
{
    // The numbers are kept because the boxes hold formatted text; cardValues writes these
    // unchanged balances back with the card.
    m_balances[0] = tl;
    m_balances[1] = usd;
    m_balances[2] = euro;
    TXTBAKIYE_TL->setText(balanceText(tl, QString()));
    TXTBAKIYE_USD->setText(balanceText(usd, QStringLiteral("USD")));
    TXTBAKIYE_EURO->setText(balanceText(euro, QStringLiteral("EURO")));
}

void TFCarigir::NewCard()
{
    setMode(New);
    // A new card has no loaded row, which tells the save there is nothing to compare against.
    m_loaded.clear();
    for (QLineEdit* e : textBoxes())
        e->clear();
    TXTPBIRIM->setCurrentText(QStringLiteral("TL"));
    showBalances(0, 0, 0);
    TXTVADEGUN->setValue(0);
    for (AmountBox* a : {TXTD_TAHSIL_TL, TXTD_TAHSIL_USD, TXTD_TAHSIL_EURO, TXTD_ODEME_TL, TXTD_ODEME_USD, TXTD_ODEME_EURO})
        a->setValue(0);
    TXTTARIH->setDate(Clock::today());
    TXTKULLANICI->setText(DMSTOK->UserLabel);
}

bool TFCarigir::ShowCard(const QString& id)
{
    // The mode is set first, so a failed load still leaves the window in Show mode.
    setMode(Show);
    QString error;
    const QVariantMap row = LoadCard(id.toLongLong(), &error, &m_loaded);
    // A read error is shown here, but only the empty row decides the result; a caller that gets
    // false adds its own "not found" warning.
    if (!error.isEmpty())
        DMSTOK->ShowDbError(error);
    if (row.isEmpty())
        return false;
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    TXTID->setText(text("ID"));
    const QList<QPair<QLineEdit*, const char*>> boxes = {
        {TXTGRUP, "GRUP"}, {TXTKODU, "KODU"}, {TXTUNVAN, "UNVAN"}, {TXTADISOYADI, "ADISOYADI"}, {TXTISTEL, "ISTEL"},
        {TXTFAX, "FAX"}, {TXTCEPTEL, "CEPTEL"}, {TXTMAIL, "MAIL"}, {TXTWEBSITE, "WEBSITE"}, {TXTMUHKODU, "MUHKODU"},
        {TXTVERGIDAI, "VERGIDAI"}, {TXTVERGINO, "VERGINO"}, {TXTADRES, "ADRES"}, {TXTILILCE, "ILILCE"},
        {TXTPOSTA_KO, "POSTA_KO"}, {TXTKULLANICI, "KULLANICI"}};
    for (const auto& [e, column] : boxes)
        e->setText(text(column));
    TXTPBIRIM->setCurrentText(text("PBIRIM"));
    // VADEGUN is read as a number and cut to an int for the spin box.
    TXTVADEGUN->setValue(int(row.value(QStringLiteral("VADEGUN")).toDouble()));
    const QList<QPair<AmountBox*, const char*>> amounts = {
        {TXTD_TAHSIL_TL, "D_TAHSIL_TL"}, {TXTD_TAHSIL_USD, "D_TAHSIL_USD"}, {TXTD_TAHSIL_EURO, "D_TAHSIL_EURO"},
        {TXTD_ODEME_TL, "D_ODEME_TL"},   {TXTD_ODEME_USD, "D_ODEME_USD"},   {TXTD_ODEME_EURO, "D_ODEME_EURO"}};
    for (const auto& [a, column] : amounts)
        a->setValue(row.value(QLatin1String(column)).toDouble());
    showBalances(row.value(QStringLiteral("BAKIYE_TL")).toDouble(), row.value(QStringLiteral("BAKIYE_USD")).toDouble(),
                 row.value(QStringLiteral("BAKIYE_EURO")).toDouble());
    TXTTARIH->setDate(DateTimeFromValue(row.value(QStringLiteral("TARIH"))).date());
    // The configured group and currency stand in only where the card has none: a stored currency
    // must survive showing and saving the card.
    if (TXTGRUP->text().isEmpty())
        TXTGRUP->setText(DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("VevoveGrup"), QStringLiteral("MÜNFERİT")));
    if (TXTPBIRIM->currentText().isEmpty())
        TXTPBIRIM->setCurrentText(DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("Vevove Para Birim"), QStringLiteral("TL")));
    return true;
}

QString TFCarigir::CheckCardFields() const { return ::CheckCardFields(TXTKODU->text(), TXTUNVAN->text()); }

bool TFCarigir::CheckCardCodeUnique()
{
    QString error;
    // An edit leaves its own ID out of the count, while a new card passes 0. A negative count
    // means the query failed.
    const int n = CountCardsWithCode(TXTKODU->text(), EditMode == New ? 0 : TXTID->text().toLongLong(), &error);
    if (n < 0) {
        DMSTOK->ShowDbError(error);
        return false;
    }
    if (n > 0) {
        DMSTOK->ShowWarning(CodeTakenAtSave);
        TXTKODU->setFocus();
        return false;
    }
    return true;
}

void TFCarigir::CheckCardCodeOnExit()
{
    // This count leaves no card out. A new card is warned on any match, while an edit allows one
    // match, as its own row may hold the code; two or more warn.
    const int n = CountCardsWithCode(TXTKODU->text());
    if ((EditMode == New && n > 0) || (EditMode == Edit && n >= 2)) {
        Prompter::instance().message(CodeTakenOnExit);
        TXTKODU->setFocus();
    }
}

bool TFCarigir::eventFilter(QObject* watched, QEvent* event)
{
    // m_checking stops a second check from starting while one runs, since its message and setFocus
    // move focus themselves.
    if (event->type() == QEvent::FocusOut && !m_checking && (watched == TXTKODU || watched == TXTMUHKODU)) {
        // Focus lost to another window (a message, a pop-up) is no leaving of the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_checking = true;
            CheckCardCodeOnExit();
            m_checking = false;
        }
    }
    // The event is only watched and always passed on, so the box still loses focus as usual.
    return QDialog::eventFilter(watched, event);
}

// Gathers the row to save: the typed boxes, the currency text, the user label cut to its column
// width, the kept balances, the term, the opening amounts and today as TARIH. ID is not part of
// it; the save gets it separately.
QVariantMap TFCarigir::cardValues() const
{
    QVariantMap v;
    const QList<QPair<const char*, QLineEdit*>> boxes = {
        {"KODU", TXTKODU}, {"UNVAN", TXTUNVAN}, {"MUHKODU", TXTMUHKODU}, {"GRUP", TXTGRUP}, {"ADISOYADI", TXTADISOYADI},
        {"ADRES", TXTADRES}, {"ISTEL", TXTISTEL}, {"CEPTEL", TXTCEPTEL}, {"POSTA_KO", TXTPOSTA_KO}, {"ILILCE", TXTILILCE},
        {"VERGIDAI", TXTVERGIDAI}, {"VERGINO", TXTVERGINO}, {"MAIL", TXTMAIL}, {"FAX", TXTFAX}, {"WEBSITE", TXTWEBSITE}};
    for (const auto& [column, e] : boxes)
        v.insert(QLatin1String(column), e->text());
    v.insert(QStringLiteral("PBIRIM"), TXTPBIRIM->currentText());
    v.insert(QStringLiteral("KULLANICI"), CutToWidth(TXTKULLANICI->text(), TDMSTOK::UserLabelWidth));
    v.insert(QStringLiteral("BAKIYE_TL"), m_balances[0]);
    v.insert(QStringLiteral("BAKIYE_USD"), m_balances[1]);
    v.insert(QStringLiteral("BAKIYE_EURO"), m_balances[2]);
    v.insert(QStringLiteral("VADEGUN"), TXTVADEGUN->value());
    const QList<QPair<const char*, AmountBox*>> amounts = {
        {"D_TAHSIL_TL", TXTD_TAHSIL_TL}, {"D_TAHSIL_USD", TXTD_TAHSIL_USD}, {"D_TAHSIL_EURO", TXTD_TAHSIL_EURO},
        {"D_ODEME_TL", TXTD_ODEME_TL},   {"D_ODEME_USD", TXTD_ODEME_USD},   {"D_ODEME_EURO", TXTD_ODEME_EURO}};
    for (const auto& [column, a] : amounts)
        v.insert(QLatin1String(column), a->value());
    v.insert(QStringLiteral("TARIH"), Clock::today());
    return v;
}

void TFCarigir::Btn_KAYDETClick()
{
    // Show mode saves nothing, so F5 on a shown card is ignored.
    if (EditMode != Edit && EditMode != New)
        return;
    const QString missing = CheckCardFields();
    if (!missing.isEmpty()) {
        DMSTOK->ShowWarning(missing);
        return;
    }
    if (!UnreadableBoxes::warnAndFocus(this))
        return;
    // The code tests run again inside the save's transaction; this one answers before anything is begun.
    if (!CheckCardCodeUnique())
        return;
    CardSave card;
    card.isNew = EditMode == New;
    // For a new card TXTID is empty and this gives 0.
    card.id = TXTID->text().toLongLong();
    card.values = cardValues();
    card.loaded = m_loaded;
    qint64 id = 0;
    QString error;
    // Every refusal returns with the window still in Edit or New mode, so the typed values remain
    // for another try; only a change made meanwhile needs the card reopened.
    switch (SaveCard(card, &id, &error)) {
    case CardSaveResult::Saved:
        break;
    case CardSaveResult::CodeTaken:
        DMSTOK->ShowWarning(CodeTakenAtSave);
        TXTKODU->setFocus();
        return;
    case CardSaveResult::CodeInUse:
        DMSTOK->ShowWarning(QStringLiteral("Bu cari kodu kullanılıyor; kod değiştirilemez."));
        TXTKODU->setFocus();
        return;
    case CardSaveResult::ChangedMeanwhile:
        DMSTOK->ShowWarning(QStringLiteral("Bu kart siz düzenlerken başka bir iş istasyonunda değiştirildi veya silindi; "
                                           "değişiklikleriniz kaydedilmedi. Kartı kapatıp yeniden açın."));
        return;
    case CardSaveResult::Failed:
        DMSTOK->ShowDbError(error);
        return;
    }
    // The new or kept ID is written before the reload, so ShowCard and a later "Düzelt" use the
    // stored row.
    TXTID->setText(QString::number(id));
    // The list is requeried only when it is open, and its current row moves to the saved card.
    if (DMSTOK->QB_CariKart->isOpen())
        DMSTOK->RequeryAndLocate(DMSTOK->QB_CariKart, QStringLiteral("ID"), id);
    // Reloading puts the window back in Show mode with the values as stored, and m_loaded is
    // refreshed for the next edit.
    ShowCard(QString::number(id));
}

void TFCarigir::Btn_DUZELTClick()
{
    // Editing needs the "Cari" / "YENILE" right, and the check warns the user itself.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("YENILE")))
        return;
    if (EditMode != Show || TXTID->text().isEmpty())
        return;
    // The card is read again before editing so that m_loaded holds the row as it is now, which the
    // save compares against.
    if (!ShowCard(TXTID->text())) {
        DMSTOK->ShowWarning(QStringLiteral("Kart bulunamadı; başka bir iş istasyonunda silinmiş olabilir."));
        return;
    }
    setMode(Edit);
    // The date and user boxes change to today and the current user for the edit; the saved TARIH
    // is today in any case.
    TXTTARIH->setDate(Clock::today());
    TXTKULLANICI->setText(DMSTOK->UserLabel);
    TXTGRUP->setFocus();
}

void TFCarigir::Btn_YENIClick()
{
    // This check gives no warning when the right is missing, and it only acts from Show mode, so
    // an unsaved edit is never cleared by F2.
    if (DMSTOK->HasRight(QStringLiteral("Cari"), QStringLiteral("EKLE")) && EditMode == Show) {
        NewCard();
        TXTGRUP->setFocus();
    }
}

void TFCarigir::Btn_KAPATClick() { reject(); }

bool TFCarigir::mayLeave()
{
    // Only Edit and New ask; a shown card closes at once.
    if (EditMode != Edit && EditMode != New)
        return true;
    return DMSTOK->Confirm(QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?"));
}

// Esc, "Kapat" and closing the window all come here.
void TFCarigir::reject()
{
    // When the user answers no, the dialog stays open in its current mode.
    if (mayLeave()) {
        EditMode = Show; // asked once
        QDialog::reject();
    }
}
