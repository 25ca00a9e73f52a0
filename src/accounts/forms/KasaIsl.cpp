/*
 * Runs one cash voucher, "Kasa İşlemleri", in three modes. New starts an empty voucher with the
 * next number, Show loads a stored one, and Edit reopens the shown one for correction. The opener
 * calls NewVoucher or ShowVoucher, then PresetVoucher and PresetCustomer to fill in the document
 * kind, caption and customer. While editing, the amounts and the two rates feed cari_yaz, which
 * writes the totals in the customer's currency into the disabled totals panel. The lira amount
 * feeds the amount-in-words box. BTNKAYDETClick checks the boxes, recomputes both derived values,
 * and saves values() together with m_loaded, the row remembered when it was read. F5, F8, F12 and
 * Esc run save, correct, print and close from any box.
 */
#include "accounts/forms/KasaIsl.h"
#include "core/LoadedRow.h"
#include "core/ui/NamedBoxes.h"
#include "accounts/AmountToWords.h"
#include "accounts/VoucherRecord.h"
#include "accounts/VoucherSave.h"
#include "accounts/VoucherTotals.h"
#include "accounts/forms/RateBoxes.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/RecordChanges.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/CIKTI.h"
#include "core/ui/AmountBox.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/UnreadableBoxes.h"
#include "core/ui/CustomerPicker.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include "core/db/BoundQuery.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Asked by closeEvent only when the window is closed while editing.
const QString CloseQuestion = QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
// The document kind that marks a collection: a voucher whose TXTEVRAK holds this text uses the
// TAHSIL_ columns, and any other uses the ODE_ columns.
const QString Collection = QStringLiteral("Gelir Cari");

// Gives the caption panel's title for each mode; any value other than New or Edit shows as
// "Göster".
QString modeWord(int mode)
{
    switch (mode) {
    case TfKasaIsl::New:
        return QStringLiteral("Yeni Kayıt");
    case TfKasaIsl::Edit:
        return QStringLiteral("Duzenle");
    default:
        return QStringLiteral("Göster");
    }
}

// An editable combo takes free text, which is used for the currency box. A fixed combo only offers
// its listed items.
QComboBox* comboBox(QWidget* parent, const QString& name, const QStringList& items, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

}

TfKasaIsl::TfKasaIsl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fKasaIsl"));
    setWindowTitle(QStringLiteral("Kasa İşlemleri"));
    setModal(true);
    // The window is built before setMode, which writes its title into the PANELISMI group box.
    buildWindow();
    EditorStyle::apply(this, QStringLiteral("QGroupBox#PANELISMI { font-weight: bold; font-size: 12pt; }"));
    setMode(Show);
}

void TfKasaIsl::buildWindow()
{
    auto* content = new QWidget;
    auto* form = new QVBoxLayout(content);

    // The caption panel: the mode word and what the user may not change.
    PANELISMI = new QGroupBox(content);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    TXTID = namedTextBox(PANELISMI, QStringLiteral("TXTID"), 0);
    TXTEVRAK = namedTextBox(PANELISMI, QStringLiteral("TXTEVRAK"), 15);
    TXTGC = namedTextBox(PANELISMI, QStringLiteral("TXTGC"), 1);
    TXTAYIR = namedTextBox(PANELISMI, QStringLiteral("TXTAYIR"), 1);
    TXTKULLANICI = namedTextBox(PANELISMI, QStringLiteral("TXTKULLANICI"), 20);
    TXTSONKULLANICI = namedTextBox(PANELISMI, QStringLiteral("TXTSONKULLANICI"), 20);
    TXTSONTARIH = new DateEdit(PANELISMI);
    TXTSONTARIH->setObjectName(QStringLiteral("TXTSONTARIH"));
    // TXTGC and TXTAYIR are hidden, but they are still filled by the openers and saved by
    // values().
    TXTGC->hide();
    TXTAYIR->hide();
    auto* caption = new QHBoxLayout(PANELISMI);
    caption->addWidget(new QLabel(QStringLiteral("Id No ......"), PANELISMI));
    for (QWidget* w : {static_cast<QWidget*>(TXTID), static_cast<QWidget*>(TXTEVRAK), static_cast<QWidget*>(TXTGC),
                       static_cast<QWidget*>(TXTAYIR), static_cast<QWidget*>(TXTKULLANICI),
                       static_cast<QWidget*>(TXTSONKULLANICI), static_cast<QWidget*>(TXTSONTARIH)})
        caption->addWidget(w);
    // The caption panel is disabled, so ID, document kind, users and last date can be seen but not
    // typed.
    PANELISMI->setEnabled(false);
    form->addWidget(PANELISMI);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each label is made the buddy of its box, so the "&" mnemonics in the labels, as in "Cari
    // &Kodu", move the focus to that box.
    auto addRow = [&](const QString& label, QWidget* box, QWidget* extra = nullptr) {
        auto* l = new QLabel(label, content);
        l->setBuddy(box);
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    TXTKODU = namedTextBox(content, QStringLiteral("TXTKODU"), 20);
    btncarilis = new QPushButton(QStringLiteral("Cari Listesi"), content);
    btncarilis->setObjectName(QStringLiteral("btncarilis"));
    addRow(QStringLiteral("Cari &Kodu : "), TXTKODU, btncarilis);
    TXTOZELNO = namedTextBox(content, QStringLiteral("TXTOZELNO"), 10);
    // Only digits are accepted, so the later toLongLong reads in values() and yazdirClick get a
    // number; an empty box reads as 0 there.
    TXTOZELNO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TXTOZELNO));
    addRow(QStringLiteral("R.No"), TXTOZELNO);
    TXTUNVAN = namedTextBox(content, QStringLiteral("TXTUNVAN"), 50);
    addRow(QStringLiteral("Ünvanı : "), TXTUNVAN);
    TXTCPB = new QCheckBox(QStringLiteral("Cari Para Birimi Seç"), content);
    TXTCPB->setObjectName(QStringLiteral("TXTCPB"));
    TXTPbirim = comboBox(content, QStringLiteral("TXTPbirim"), {QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")}, true);
    // The currency is free text, cut to five characters.
    TXTPbirim->lineEdit()->setMaxLength(5);
    addRow(QString(), TXTCPB, TXTPbirim);
    TXTFISNO = namedTextBox(content, QStringLiteral("TXTFISNO"), 20);
    addRow(QStringLiteral("&Fiş No : "), TXTFISNO);
    TXTTARIH = new DateEdit(content);
    TXTTARIH->setObjectName(QStringLiteral("TXTTARIH"));
    addRow(QStringLiteral("Tarih : "), TXTTARIH);
    TXTKASAKODU = comboBox(content, QStringLiteral("TXTKASAKODU"),
                           {QStringLiteral("NAKİT"), QStringLiteral("KREDİKARTI"), QStringLiteral("BANKA EFTHAVALE")}, false);
    addRow(QStringLiteral("Kasa Kodu :"), TXTKASAKODU);
    TXTACIKLAMA = namedTextBox(content, QStringLiteral("TXTACIKLAMA"), 50);
    addRow(QStringLiteral("Açıklama : "), TXTACIKLAMA);
    TXTGrup = comboBox(content, QStringLiteral("TXTGrup"),
                       {QString(), QStringLiteral("PEŞİNAT"), QStringLiteral("ARA ÖDEME"), QStringLiteral("HESAP KAPAMA")}, false);
    addRow(QStringLiteral("Grubu : "), TXTGrup);
    TXTTAHSIL_TL = namedAmountBox(content, QStringLiteral("TXTTAHSIL_TL"));
    addRow(QStringLiteral("&Tutar TL :"), TXTTAHSIL_TL);
    TXTTAHSIL_USD = namedAmountBox(content, QStringLiteral("TXTTAHSIL_USD"));
    addRow(QStringLiteral("Tutar USD :"), TXTTAHSIL_USD);
    TXTTAHSIL_EURO = namedAmountBox(content, QStringLiteral("TXTTAHSIL_EURO"));
    addRow(QStringLiteral("Tutar EURO :"), TXTTAHSIL_EURO);
    TXTYAZI = namedTextBox(content, QStringLiteral("TXTYAZI"), 150);
    // The words are never typed; they come only from the lira amount.
    TXTYAZI->setReadOnly(true);
    addRow(QStringLiteral("Yazı ile : "), TXTYAZI);
    form->addLayout(grid);

    auto* rates = new QGroupBox(QStringLiteral(" Fiş İçin Kurlar "), content);
    auto* ratesLayout = new QHBoxLayout(rates);
    TXTKUR_USD = rateBox(rates, QStringLiteral("TXTKUR_USD"));
    TXTKUR_EURO = rateBox(rates, QStringLiteral("TXTKUR_EURO"));
    TXTKUR_USD->setCaption(QStringLiteral("Kur USD"));
    TXTKUR_EURO->setCaption(QStringLiteral("Kur EURO"));
    GKur = new QPushButton(QStringLiteral("Varsa."), rates);
    GKur->setObjectName(QStringLiteral("GKur"));
    btnTarKur = new QPushButton(QStringLiteral("Tar.Kur"), rates);
    btnTarKur->setObjectName(QStringLiteral("btnTarKur"));
    ratesLayout->addWidget(new QLabel(QStringLiteral("USD : "), rates));
    ratesLayout->addWidget(TXTKUR_USD);
    ratesLayout->addWidget(new QLabel(QStringLiteral("EURO : "), rates));
    ratesLayout->addWidget(TXTKUR_EURO);
    ratesLayout->addWidget(GKur);
    ratesLayout->addWidget(btnTarKur);
    form->addWidget(rates);

    auto* totals = new QGroupBox(QStringLiteral("Cari Hesaba Yazılan Tutar"), content);
    auto* totalsLayout = new QHBoxLayout(totals);
    TXTC_T_TL = namedAmountBox(totals, QStringLiteral("TXTC_T_TL"));
    TXTC_T_USD = namedAmountBox(totals, QStringLiteral("TXTC_T_USD"));
    TXTC_T_EURO = namedAmountBox(totals, QStringLiteral("TXTC_T_EURO"));
    // Each total is shown after its currency label, in the order TL, USD, EURO.
    for (auto [label, box] : {std::pair{"TL", TXTC_T_TL}, {"USD", TXTC_T_USD}, {"EURO", TXTC_T_EURO}}) {
        totalsLayout->addWidget(new QLabel(QLatin1String(label), totals));
        totalsLayout->addWidget(box);
    }
    for (AmountBox* a : {TXTTAHSIL_TL, TXTTAHSIL_USD, TXTTAHSIL_EURO, TXTC_T_TL, TXTC_T_USD, TXTC_T_EURO})
        a->setDecimals(4, 2);
    // The totals are computed by cari_yaz and cannot be typed.
    totals->setEnabled(false);
    form->addWidget(totals);
    form->addStretch(1);

    BTNKAYDET = new QPushButton(QStringLiteral("F5 Kaydet"), this);
    BTNDUZELT = new QPushButton(QStringLiteral("F8 Düzelt"), this);
    yazdir = new QPushButton(QStringLiteral("F12 Yazdır"), this);
    BTNKAPAT = new QPushButton(QStringLiteral("İptal Kapat"), this);
    BTNKAYDET->setObjectName(QStringLiteral("BTNKAYDET"));
    BTNDUZELT->setObjectName(QStringLiteral("BTNDUZELT"));
    yazdir->setObjectName(QStringLiteral("yazdir"));
    BTNKAPAT->setObjectName(QStringLiteral("BTNKAPAT"));
    // Enter in a box must move the focus on, not press a button.
    for (QPushButton* b : {BTNKAYDET, BTNDUZELT, yazdir, BTNKAPAT, GKur, btnTarKur, btncarilis})
        b->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(BTNKAYDET);
    bar->addWidget(BTNDUZELT);
    bar->addWidget(yazdir);
    bar->addStretch(1);
    bar->addWidget(BTNKAPAT);
    ScrollingEditBody::install(this)->addWidget(content);
    ScrollingEditBody::addButtonBar(this, bar);
    resize(620, 640);

    connect(BTNKAYDET, &QPushButton::clicked, this, [this] { BTNKAYDETClick(); });
    connect(BTNDUZELT, &QPushButton::clicked, this, [this] { BTNDUZELTClick(); });
    connect(yazdir, &QPushButton::clicked, this, [this] { yazdirClick(); });
    connect(BTNKAPAT, &QPushButton::clicked, this, [this] { BTNKAPATClick(); });
    connect(GKur, &QPushButton::clicked, this, [this] { GKurClick(); });
    connect(btnTarKur, &QPushButton::clicked, this, [this] { btnTarKurClick(); });
    connect(btncarilis, &QPushButton::clicked, this, [this] { btncarilisClick(); });
    // Every change to the lira amount rewrites the words at once.
    connect(TXTTAHSIL_TL, &QLineEdit::textChanged, this, [this] { TXTTAHSIL_TLPropertiesChange(); });
    // Ticking or clearing the box recomputes the totals; the openers block this signal while they
    // set it.
    connect(TXTCPB, &QCheckBox::toggled, this, [this] { cari_yaz(); });

    // Leaving these boxes runs their exit events; Enter moves on, F5/F8/F12 act from anywhere.
    for (QWidget* w : content->findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

// ---------------------------------------------------------------- openers

void TfKasaIsl::setMode(int mode)
{
    // EditMode is what editing(), the save request and BTNDUZELTClick's test read.
    EditMode = mode;
    PANELISMI->setTitle(modeWord(mode));
}

void TfKasaIsl::NewVoucher()
{
    setMode(New);
    // With no remembered row, the save treats the voucher as new.
    m_loaded.clear();
    TXTFISNO->setText(NextVoucherNumber());
    // The blocker holds until the method ends, so zeroing the lira amount does not rewrite the
    // words; the words are cleared directly below instead.
    const QSignalBlocker block(TXTTAHSIL_TL);
    TXTID->clear();
    TXTTARIH->setDate(Clock::today());
    for (QLineEdit* e : {TXTACIKLAMA, TXTSONKULLANICI, TXTUNVAN, TXTYAZI, TXTOZELNO})
        e->clear();
    TXTKUR_USD->setValue(0);
    TXTKUR_EURO->setValue(0);
    TXTPbirim->setCurrentText(QString());
    {
        const QSignalBlocker cpb(TXTCPB);
        // Blocked so that ticking the box does not run cari_yaz on an empty voucher.
        TXTCPB->setChecked(true);
    }
    // A new voucher is written with AYIR "N".
    TXTAYIR->setText(QStringLiteral("N"));
    TXTKASAKODU->setCurrentText(QStringLiteral("NAKİT"));
    for (AmountBox* a : {TXTTAHSIL_TL, TXTTAHSIL_USD, TXTTAHSIL_EURO, TXTC_T_TL, TXTC_T_USD, TXTC_T_EURO})
        a->setValue(0);
    TXTSONTARIH->setDate(Clock::today());
    TXTGrup->setCurrentIndex(0);
    // The creating user is filled in here; the last-change user is left empty until a correction.
    TXTKULLANICI->setText(DMSTOK->UserLabelForColumn());
}

void TfKasaIsl::PresetVoucher(const QString& evrak, const QString& gc, const QString& caption, const QString& aciklama,
                              const QString& kodu, const QString& ozelNo)
{
    // The caption chosen here is compared with DepositCaption when saving, to decide whether the
    // cash book is reread.
    setWindowTitle(caption);
    TXTEVRAK->setText(evrak);
    TXTGC->setText(gc);
    TXTACIKLAMA->setText(aciklama);
    TXTKODU->setText(kodu);
    TXTOZELNO->setText(ozelNo);
}

void TfKasaIsl::PresetCustomer(const QString& unvan, const QString& pbirim, double rateUsd, double rateEuro)
{
    {
        const QSignalBlocker block(TXTCPB);
        TXTCPB->setChecked(true);
    }
    TXTUNVAN->setText(unvan);
    TXTPbirim->setCurrentText(pbirim);
    // A zero rate leaves the box as it is, so the rates set by NewVoucher (zero) or by earlier
    // buttons stay.
    if (rateUsd != 0)
        TXTKUR_USD->setValue(rateUsd);
    if (rateEuro != 0)
        TXTKUR_EURO->setValue(rateEuro);
}

void TfKasaIsl::ShowVoucher(const QString& id)
{
    setMode(Show);
    QString error;
    // ReadVoucher also fills m_loaded, which the later correction and save use to detect a change
    // made elsewhere.
    const auto row = ReadVoucher(id.toLongLong(), &error, &m_loaded);
    if (!row) {
        // No row and no error means the voucher no longer exists; either way the boxes keep what
        // they showed before.
        if (!error.isEmpty())
            DMSTOK->ShowDbError(error);
        else
            DMSTOK->ShowWarning(RowGoneMessage);
        return;
    }
    loadValues(*row);
}

QString TfKasaIsl::voucherId() const { return TXTID->text(); }

void TfKasaIsl::loadValues(const QVariantMap& row)
{
    // Missing columns read as empty text or 0.
    auto text = [&row](const char* c) { return row.value(QLatin1String(c)).toString(); };
    auto number = [&row](const QString& c) { return row.value(c).toDouble(); };
    TXTTARIH->setDate(DateTimeFromValue(row.value(QStringLiteral("TARIH"))).date());
    TXTKODU->setText(text("KODU"));
    TXTACIKLAMA->setText(text("ACIKLAMA"));
    TXTFISNO->setText(text("FISNO"));
    TXTKUR_USD->setValue(number(QStringLiteral("KUR_USD")));
    TXTKUR_EURO->setValue(number(QStringLiteral("KUR_EURO")));
    TXTUNVAN->setText(text("UNVAN"));
    TXTPbirim->setCurrentText(text("PBIRIM"));
    {
        const QSignalBlocker block(TXTCPB);
        // The box is ticked only when the stored CPB reads as the text "1"; blocked so that
        // loading does not recompute the totals.
        TXTCPB->setChecked(voucherValueText(QStringLiteral("CPB"), row.value(QStringLiteral("CPB"))) == QLatin1String("1"));
    }
    TXTAYIR->setText(text("AYIR"));
    TXTGC->setText(text("GC"));
    TXTEVRAK->setText(text("EVRAK"));
    TXTKASAKODU->setCurrentText(text("KASAKODU"));
    // The stored words stand, whatever the amount's change would write.
    const QSignalBlocker block(TXTTAHSIL_TL);
    // For example, a row with EVRAK "Gelir Cari" fills the amount boxes from TAHSIL_TL, TAHSIL_USD
    // and TAHSIL_EURO; any other kind reads ODE_TL and so on.
    const QString prefix = text("EVRAK") == Collection ? QStringLiteral("TAHSIL_") : QStringLiteral("ODE_");
    TXTTAHSIL_TL->setValue(number(prefix + QStringLiteral("TL")));
    TXTTAHSIL_USD->setValue(number(prefix + QStringLiteral("USD")));
    TXTTAHSIL_EURO->setValue(number(prefix + QStringLiteral("EURO")));
    TXTC_T_TL->setValue(number(QStringLiteral("C_T_TL")));
    TXTC_T_USD->setValue(number(QStringLiteral("C_T_USD")));
    TXTC_T_EURO->setValue(number(QStringLiteral("C_T_EURO")));
    TXTYAZI->setText(text("Yazi"));
    TXTSONTARIH->setDate(DateTimeFromValue(row.value(QStringLiteral("SONTARIH"))).date());
    TXTOZELNO->setText(text("OZELNO"));
    TXTGrup->setCurrentText(text("GRUP"));
    TXTKULLANICI->setText(text("KULLANICI"));
    TXTSONKULLANICI->setText(text("SONKULLANICI"));
    TXTID->setText(text("ID"));
}

QVariantMap TfKasaIsl::values() const
{
    QVariantMap v;
    // Empty text becomes a typed NULL string, so an empty group is stored as NULL rather than as
    // an empty string.
    auto textOrNull = [](const QString& t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); };
    auto dateOrNull = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
    v.insert(QStringLiteral("TARIH"), dateOrNull(TXTTARIH->date()));
    v.insert(QStringLiteral("KODU"), TXTKODU->text());
    v.insert(QStringLiteral("ACIKLAMA"), TXTACIKLAMA->text());
    v.insert(QStringLiteral("FISNO"), TXTFISNO->text());
    v.insert(QStringLiteral("KUR_USD"), roundToColumn(TXTKUR_USD->value()));
    v.insert(QStringLiteral("KUR_EURO"), roundToColumn(TXTKUR_EURO->value()));
    v.insert(QStringLiteral("UNVAN"), TXTUNVAN->text());
    v.insert(QStringLiteral("PBIRIM"), TXTPbirim->currentText());
    // CPB is written as 1 or 0, the values that loadValues compares with "1".
    v.insert(QStringLiteral("CPB"), TXTCPB->isChecked() ? 1 : 0);
    v.insert(QStringLiteral("AYIR"), TXTAYIR->text());
    v.insert(QStringLiteral("GC"), TXTGC->text());
    v.insert(QStringLiteral("EVRAK"), TXTEVRAK->text());
    v.insert(QStringLiteral("KASAKODU"), TXTKASAKODU->currentText());
    // A collection fills the TAHSIL_ columns, a payment the ODE_ ones; the others stay NULL.
    const bool collection = TXTEVRAK->text() == Collection;
    // A typed NULL double for the unused column set: with kind "Gelir Cari" and 100 lira,
    // TAHSIL_TL is 100 and ODE_TL is NULL.
    const QVariant none(QMetaType(QMetaType::Double));
    const QList<QPair<QString, AmountBox*>> amounts = {
        {QStringLiteral("TL"), TXTTAHSIL_TL}, {QStringLiteral("USD"), TXTTAHSIL_USD}, {QStringLiteral("EURO"), TXTTAHSIL_EURO}};
    for (const auto& [currency, box] : amounts) {
        v.insert(QStringLiteral("TAHSIL_") + currency, collection ? QVariant(roundToColumn(box->value())) : none);
        v.insert(QStringLiteral("ODE_") + currency, collection ? none : QVariant(roundToColumn(box->value())));
    }
    v.insert(QStringLiteral("C_T_TL"), roundToColumn(TXTC_T_TL->value()));
    v.insert(QStringLiteral("C_T_USD"), roundToColumn(TXTC_T_USD->value()));
    v.insert(QStringLiteral("C_T_EURO"), roundToColumn(TXTC_T_EURO->value()));
    v.insert(QStringLiteral("Yazi"), TXTYAZI->text());
    v.insert(QStringLiteral("SONTARIH"), dateOrNull(TXTSONTARIH->date()));
    // VADE is always written as a NULL date by this window.
    v.insert(QStringLiteral("VADE"), QVariant(QMetaType(QMetaType::QDate)));
    v.insert(QStringLiteral("OZELNO"), TXTOZELNO->text().isEmpty() ? QVariant(QMetaType(QMetaType::LongLong))
                                                                    : QVariant(TXTOZELNO->text().toLongLong()));
    v.insert(QStringLiteral("GRUP"), textOrNull(TXTGrup->currentText()));
    v.insert(QStringLiteral("KULLANICI"), TXTKULLANICI->text());
    v.insert(QStringLiteral("SONKULLANICI"), TXTSONKULLANICI->text());
    // A new voucher carries no ID key, so the save can tell it apart from a stored one.
    if (!TXTID->text().isEmpty())
        v.insert(QStringLiteral("ID"), TXTID->text().toLongLong());
    return v;
}

// ---------------------------------------------------------------- field events

void TfKasaIsl::cari_yaz()
{
    // Nothing is computed unless editing() holds, so a shown voucher keeps its stored totals.
    if (!editing())
        return;
    const auto totals = ::cari_yaz(TXTPbirim->currentText(),
                                   {TXTTAHSIL_TL->value(), TXTTAHSIL_USD->value(), TXTTAHSIL_EURO->value()},
                                   {TXTKUR_USD->value(), TXTKUR_EURO->value()});
    // When the free function gives no result, the totals already shown stay as they were.
    if (!totals)
        return;
    TXTC_T_TL->setValue(totals->tl);
    TXTC_T_USD->setValue(totals->usd);
    TXTC_T_EURO->setValue(totals->euro);
}

void TfKasaIsl::TXTTAHSIL_TLPropertiesChange()
{
    // The words follow the lira amount; a receipt never carries the words of an earlier amount.
    const double tl = roundToColumn(TXTTAHSIL_TL->value());
    // The amount is rounded before the test, so an amount that rounds to zero leaves the words
    // empty.
    TXTYAZI->setText(tl == 0 ? QString() : AmountToWords(tl, 0));
}

void TfKasaIsl::fillCustomer(const QString& code)
{
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    // A failed query is reported and leaves the name and the currency as they were.
    if (!ExecBound(q, QStringLiteral("SELECT UNVAN, PBIRIM FROM B_CariKart WHERE KODU=:KODU"), {{QStringLiteral(":KODU"), code}})) {
        DMSTOK->ShowDbError(q.lastError().text());
        return;
    }
    const bool found = q.next();
    // An unknown code clears the name and the currency rather than keeping the previous
    // customer's.
    TXTUNVAN->setText(found ? q.value(0).toString() : QString());
    TXTPbirim->setCurrentText(found ? q.value(1).toString() : QString());
    // Not blocked: when this changes the tick, the toggled signal recomputes the totals.
    TXTCPB->setChecked(true);
}

void TfKasaIsl::TXTKODUExit()
{
    // The customer is looked up only while editing; the current code is used even when empty.
    if (editing())
        fillCustomer(TXTKODU->text());
}

// ---------------------------------------------------------------- commands

void TfKasaIsl::GKurClick()
{
    if (!editing())
        return;
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    // Only the first default-rate row by ID is read: DALIS goes to the USD box and EALIS to the
    // EURO box.
    if (!q.exec(QStringLiteral("SELECT DALIS, EALIS FROM b_vdoviz ORDER BY ID"))) {
        DMSTOK->ShowDbError(q.lastError().text());
        return;
    }
    // No default-rate row, or empty rates: the boxes stay as they are.
    if (!q.next())
        return;
    // A NULL rate leaves its box unchanged rather than setting it to zero.
    if (!q.value(0).isNull())
        TXTKUR_USD->setValue(q.value(0).toDouble());
    if (!q.value(1).isNull())
        TXTKUR_EURO->setValue(q.value(1).toDouble());
}

void TfKasaIsl::btnTarKurClick()
{
    if (!editing())
        return;
    double usd = 0, euro = 0;
    const QDate day = TXTTARIH->date();
    // The day is matched from its start up to the next day's start, so a stored TARIH with a time
    // part is still found; the latest row of that day wins.
    if (day.isValid()) {
        QSqlQuery q = DMSTOK->newQuery();
        q.setForwardOnly(true);
        if (!ExecBound(q, QStringLiteral("SELECT DSATIS, ESATIS FROM B_Doviz WHERE TARIH>=:D1 AND TARIH<:D2 ORDER BY TARIH DESC"),
                       {{QStringLiteral(":D1"), day}, {QStringLiteral(":D2"), day.addDays(1)}})) {
            DMSTOK->ShowDbError(q.lastError().text());
            return;
        }
        if (q.next()) {
            usd = q.value(0).toDouble();
            euro = q.value(1).toDouble();
        }
    }
    // Both boxes are always set: an invalid date or a day with no row gives zeros.
    TXTKUR_USD->setValue(usd);
    TXTKUR_EURO->setValue(euro);
}

void TfKasaIsl::btncarilisClick()
{
    const QString code = PickCustomer(QStringLiteral("Kasa Cari Sec"), this);
    // An empty code means the picker was closed without a choice, and nothing changes.
    if (code.isEmpty())
        return;
    TXTKODU->setText(code);
    fillCustomer(code);
    cari_yaz();
}

void TfKasaIsl::BTNKAYDETClick()
{
    if (!editing())
        return;
    // The amounts and rates are read before any check, because CheckVoucherFields tests them.
    const VoucherAmounts amounts{TXTTAHSIL_TL->value(), TXTTAHSIL_USD->value(), TXTTAHSIL_EURO->value()};
    const VoucherRates rates{TXTKUR_USD->value(), TXTKUR_EURO->value()};
    // A box that cannot be read gets a warning and the focus, and nothing is saved.
    if (!UnreadableBoxes::warnAndFocus(this))
        return;
    // The field test returns the warning text, empty when the voucher may be saved.
    const QString missing = CheckVoucherFields(TXTKODU->text(), TXTOZELNO->text(), TXTPbirim->currentText(), amounts, rates);
    if (!missing.isEmpty()) {
        DMSTOK->ShowWarning(missing);
        return;
    }
    if (!AcceptRateBoxes({{TXTKUR_USD, RateCurrency::Usd}, {TXTKUR_EURO, RateCurrency::Euro}}))
        return;
    // The totals and the words are recomputed from the boxes as they are now, so the saved row
    // matches the amounts even if no focus change ran the exit events.
    cari_yaz();
    TXTTAHSIL_TLPropertiesChange();

    VoucherSaveRequest request;
    request.editMode = EditMode;
    request.values = values();
    request.loaded = &m_loaded;
    const VoucherSaveResult result = SaveVoucher(request);
    // On any other status nothing changes here and the window stays in its mode.
    if (result.status != VoucherSaveResult::Status::Saved)
        return;
    // The stored ID and number come from the save, and the number may differ from the one
    // NewVoucher showed.
    TXTID->setText(result.id.toString());
    TXTFISNO->setText(result.number);
    // The cash book is reread and placed on the saved row only when it is open and the window is
    // not the deposit form.
    const bool requeried = windowTitle() != DepositCaption && DMSTOK->QKasa->isOpen();
    if (requeried)
        DMSTOK->RequeryAndLocate(DMSTOK->QKasa, QStringLiteral("ID"), result.id);
    // The other views of the vouchers read them again; the cash book that opened this window and
    // whose rows were just read on the saved row is not asked twice.
    RecordChanges::notify(VouchersTopic, requeried ? parentWidget() : nullptr);
    // Back to Show, so closing no longer asks and F8 can reopen the voucher for correction.
    setMode(Show);
}

void TfKasaIsl::BTNDUZELTClick()
{
    // The right is checked before anything else, and a missing right stops the correction with its
    // warning.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Kasa"), QStringLiteral("YENILE")))
        return;
    // Only a stored voucher that is being shown can be corrected.
    if (TXTID->text().isEmpty() || EditMode != Show)
        return;
    // The voucher is read again so the correction starts from the stored values, and m_loaded is
    // taken from that fresh read.
    ShowVoucher(TXTID->text());
    // The correction goes on only when the read left a remembered row.
    if (!m_loaded.isSet())
        return;
    // The last-change user and date are set to the current user and today.
    setMode(Edit);
    TXTSONKULLANICI->setText(DMSTOK->UserLabelForColumn());
    TXTSONTARIH->setDate(Clock::today());
    TXTTARIH->setFocus();
}

void TfKasaIsl::yazdirClick()
{
    // Only a stored voucher in Show mode is printed; otherwise the print right is checked, which
    // may show its warning, and nothing is printed.
    if (EditMode != Show || TXTID->text().isEmpty()) {
        DMSTOK->HasRightOrWarn(QStringLiteral("Kasa"), QStringLiteral("YAZDIR"));
        return;
    }
    SqlDataset* hesap = DMSTOK->yQhesap;
    SqlDataset* banket = DMSTOK->yQbanket;
    hesap->close();
    // hesap gets the voucher row by its ID, and banket the B_Rez row whose ID equals R.No.
    hesap->setSql(QStringLiteral("SELECT * FROM B_Kasa WHERE ID = :ID ORDER BY TARIH ASC"));
    hesap->clearBindings();
    hesap->bindValue(QStringLiteral(":ID"), TXTID->text().toLongLong());
    banket->close();
    banket->setSql(QStringLiteral("SELECT * FROM B_Rez WHERE ID = :ID"));
    banket->clearBindings();
    banket->bindValue(QStringLiteral(":ID"), TXTOZELNO->text().toLongLong());
    // A failed open reports the error of whichever dataset failed, and nothing is printed.
    if (!hesap->open() || !banket->open()) {
        DMSTOK->ShowDbError(hesap->isOpen() ? banket->lastError() : hesap->lastError());
    } else {
        PrintRequest r;
        r.group = QStringLiteral("Vevove:KasaMakbuzu");
        r.form = QStringLiteral("Kasa");
        r.layout = 45;
        PrintThroughReportChoice(r);
    }
    // Whatever the outcome, these datasets are closed and their bindings cleared.
    for (SqlDataset* d : {banket, DMSTOK->QYDEPARTMAN, hesap}) {
        d->close();
        d->clearBindings();
    }
}

// Closing runs closeEvent, which asks first while editing.
void TfKasaIsl::BTNKAPATClick() { close(); }

// ---------------------------------------------------------------- leaving and keys

void TfKasaIsl::closeEvent(QCloseEvent* event)
{
    // Only an unsaved edit asks; a refusal keeps the window open.
    if (editing() && !DMSTOK->Confirm(CloseQuestion)) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::closeEvent(event);
}

bool TfKasaIsl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving the code box fills in the customer, and leaving an amount or a rate recomputes
        // the totals.
        if (watched == TXTKODU)
            TXTKODUExit();
        else if (watched == TXTKUR_USD || watched == TXTKUR_EURO || watched == TXTTAHSIL_TL || watched == TXTTAHSIL_USD
                 || watched == TXTTAHSIL_EURO)
            cari_yaz();
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // On a button, Enter is passed on to the button itself.
            if (qobject_cast<QPushButton*>(watched))
                return false;
            // Enter in any other box moves to the next box, the way Tab would.
            focusNextChild();
            return true;
        case Qt::Key_F5:
            BTNKAYDETClick();
            return true;
        case Qt::Key_F8:
            BTNDUZELTClick();
            return true;
        case Qt::Key_F12:
            yazdirClick();
            return true;
        // Esc goes through the same close path as "İptal Kapat", so an unsaved edit is asked
        // about.
        case Qt::Key_Escape:
            BTNKAPATClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
