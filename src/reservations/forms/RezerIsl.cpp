/*
 * Edits one banquet booking, a row of B_Rez, in a window of boxes each tied to a booking column by
 * its object name (m_boxes). EditMode steers everything: Show keeps the boxes read only and
 * swallows changes to the drop-down lists and the status, while Edit and New recompute prices and
 * check hall and slot as boxes are left. A booking comes in through ShowReservation or
 * btn_duzeltClick (readBooking, then showBooking, which also remembers the row in m_loaded), or
 * starts through btn_yeniClick with NewReservation, or btn_cogaltClick. btn_kaydetClick checks
 * amounts, hours and unreadable boxes, gathers one value per column and hands them to SaveBooking.
 * The event filter on every child routes F5, F8, F12, Esc and Enter and runs the exit handlers in
 * m_exits when a box loses the focus.
 */
#include "reservations/forms/RezerIsl.h"
#include "core/Clock.h"
#include "core/RecordChanges.h"
#include "core/db/SqlHelpers.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxExit.h"
#include "reservations/BookingColumns.h"
#include "reservations/BookingListActions.h"
#include "reservations/BookingSave.h"
#include "reservations/forms/Liste.h"
#include "reservations/NewBookingDefaults.h"
#include "reservations/Pricing.h"
#include "core/DataModule.h"
#include "core/ui/DateEdit.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/BlankBoxSelect.h"
#include "core/ui/ScrollingEditBody.h"
#include "core/ui/TimeEdit.h"
#include "core/TimeOfDay.h"
#include "core/ui/UnreadableBoxes.h"
#include "core/db/BoundQuery.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <tuple>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

namespace {

// Rights of this window are asked under this form name.
const QString RezForm = QStringLiteral("Rez");
// Asked only when the window closes in edit or new mode.
const QString CloseQuestion = QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
// Tooltip of the code drop-down lists.
const QString CodeHint = QStringLiteral("bir sonraki alana Enter geçiniz");

// Items added only to show a value that is not among a box's items (a price mode stored as "kisi",
// a time slot deleted since); they go again when the box gets another value.
constexpr int ForeignItemRole = Qt::UserRole + 1;

// Runs from the last item down, so a removal leaves the indexes still to visit unchanged.
void dropForeignItems(QComboBox* box)
{
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, ForeignItemRole).toBool())
            box->removeItem(i);
}

// Appends the item, marks it with ForeignItemRole and returns its index.
int addForeignItem(QComboBox* box, const QString& text, const QVariant& data = QVariant())
{
    box->addItem(text, data);
    box->setItemData(box->count() - 1, true, ForeignItemRole);
    return box->count() - 1;
}

// Shows text in a drop-down list, adding it as an item of its own when the list lacks it. No signal is
// sent: callers that watch the box run its change event themselves.
void setComboText(QComboBox* box, const QString& text)
{
    // Blocked for the whole call: the removal and the new index send nothing.
    const QSignalBlocker block(box);
    dropForeignItems(box);
    // Text and case must match exactly. E.g. with items KISI and SALON a stored "kisi" finds
    // nothing, is appended as a foreign item and shown; the next call drops it again. An empty
    // text selects index -1 and adds nothing.
    int i = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0 && !text.isEmpty())
        i = addForeignItem(box, text);
    box->setCurrentIndex(i);
}

// New items for a drop-down list; the text it shows stays.
void refillKeepingText(QComboBox* box, const QStringList& items)
{
    // The text shown before the refill is put back through setComboText, so a value no longer
    // among the new items stays visible as a foreign item.
    const QString keep = box->currentText();
    {
        const QSignalBlocker block(box);
        // No signals while the list is rebuilt; the watched CBZAMAN would otherwise see its index
        // go to -1.
        box->clear();
        box->addItems(items);
    }
    setComboText(box, keep);
}

}

TFRezerIsl::TFRezerIsl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRezerIsl"));
    setWindowTitle(QStringLiteral("Rezervasyon İşlemleri"));
    // Cash vouchers saved anywhere rewrite what a booking received; the save works these out again.
    m_loaded.ignore({QStringLiteral("ALINAN"), QStringLiteral("BAKIYE")});
    buildWindow();
    // Each column with a control name is tied to the child of that object name. This must follow
    // buildWindow, which names the boxes, and come before buildKeys and setMode, which go through
    // m_boxes; a column without a control has no box.
    for (const BookingColumn& c : bookingColumns())
        if (!c.control.isEmpty())
            m_boxes.insert(c.name, findChild<QWidget*>(c.control));
    buildKeys();
    buildPickerButtons();
    // The caption panel's title is shown bold, and dark blue although the panel is disabled.
    EditorStyle::apply(this, QStringLiteral("QGroupBox#PANELISMI { font-weight: bold; font-size: 12pt; }"
                                           "QGroupBox#PANELISMI:disabled { color: rgb(0,0,128); }"));
    // The window starts in show mode, its boxes read only, until a command changes it.
    setMode(Show);
    // The window opens with the focus in the first box of the tab order, whichever booking it shows.
    TXTISLEMTARIH->setFocus();
}

// m_closing stops the exit handlers that focus changes during teardown would start; runExit and
// eventFilter both test it.
TFRezerIsl::~TFRezerIsl() { m_closing = true; }

QString TFRezerIsl::modeWord(int mode)
{
    // Any mode other than Edit and New is titled as show.
    switch (mode) {
    case Edit:
        return QStringLiteral("Duzenle");
    case New:
        return QStringLiteral("Yeni Kayıt");
    default:
        return QStringLiteral("Göster");
    }
}

void TFRezerIsl::setMode(int mode)
{
    // EditMode is what hesapla, the save, the key handling and the close question test.
    EditMode = mode;
    PANELISMI->setTitle(modeWord(mode));
    // A shown booking is read only until F8: only edit and new mode save, so what is typed there
    // would be lost without a word. Drop-down lists and the status take no change (eventFilter).
    const bool locked = mode == Show;
    // Only line edits and note boxes are made read only; drop-down lists and the status are held
    // by eventFilter instead.
    for (QWidget* box : std::as_const(m_boxes)) {
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setReadOnly(locked);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            memo->setReadOnly(locked);
    }
}

bool TFRezerIsl::isChoiceBox(QWidget* w) const
{
    // A drop-down list counts when it is the hall list or one of the column boxes; any other
    // widget counts when its parent is the status group, that is, one of its radio buttons.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c == CBDEPARTMAN || m_boxes.values().contains(c);
    return w->parentWidget() == RDDURUM;
}

bool TFRezerIsl::changesChoice(const QEvent* event)
{
    // Tells whether an event would alter a choice; in show mode eventFilter swallows these on
    // choice boxes.
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Shift+Tab still move on; the window's own keys are handled before this.
        const int key = static_cast<const QKeyEvent*>(event)->key();
        // Every key but Tab and Shift+Tab, arrows and letters included, counts as a change.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool TFRezerIsl::checkRight(const QString& right) { return DMSTOK->HasRightOrWarn(RezForm, right); }

// ---------------------------------------------------------------- building

void TFRezerIsl::buildWindow()
{
    // The editing body scrolls; its layout takes the caption panel and the tabs, and the button
    // bar goes into the button area it provides.
    QBoxLayout* layout = ScrollingEditBody::install(this);

    PANELISMI = new QGroupBox(this);
    PANELISMI->setObjectName(QStringLiteral("PANELISMI"));
    auto* caption = new QHBoxLayout(PANELISMI);
    TXTID = new QLineEdit(PANELISMI);
    TXTKULLANICI = new QLineEdit(PANELISMI);
    TXTSONKULLANICI = new QLineEdit(PANELISMI);
    TXTSONTARIH = new DateEdit(PANELISMI);
    TXTKULLANICI->setToolTip(QStringLiteral("Kaydı açan kullanıcı"));
    TXTSONKULLANICI->setToolTip(QStringLiteral("Son düzelten kullanıcı"));
    TXTSONTARIH->setToolTip(QStringLiteral("Son düzeltme tarihi"));
    auto* idLabel = new QLabel(QStringLiteral("Id No ......"), PANELISMI);
    idLabel->setBuddy(TXTID);
    caption->addWidget(idLabel);
    for (QWidget* w : {static_cast<QWidget*>(TXTID), static_cast<QWidget*>(TXTKULLANICI),
                       static_cast<QWidget*>(TXTSONKULLANICI), static_cast<QWidget*>(TXTSONTARIH)})
        caption->addWidget(w);
    TXTID->setObjectName(QStringLiteral("TXTID"));
    TXTKULLANICI->setObjectName(QStringLiteral("TXTKULLANICI"));
    TXTSONKULLANICI->setObjectName(QStringLiteral("TXTSONKULLANICI"));
    TXTSONTARIH->setObjectName(QStringLiteral("TXTSONTARIH"));
    caption->addStretch(1);
    // Disabled so the id, the users and the date are shown but never typed; the stylesheet keeps
    // its title readable.
    PANELISMI->setEnabled(false);
    layout->addWidget(PANELISMI);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->addTab(buildBookingPage(), QStringLiteral("Rezervasyon"));
    // Pointers to the four member pointers let one loop create and store the note pages.
    QPlainTextEdit** memos[] = {&TXTMACIKLAMA1, &TXTMACIKLAMA2, &TXTMACIKLAMA3, &TXTMACIKLAMA4};
    for (int i = 0; i < 4; ++i) {
        auto* memo = new QPlainTextEdit(cxPageControl1);
        // Tab moves on from a note instead of typing a tab character.
        memo->setTabChangesFocus(true);
        memo->setObjectName(QStringLiteral("TXTMACIKLAMA%1").arg(i + 1));
        *memos[i] = memo;
        cxPageControl1->addTab(memo, QStringLiteral("Menü Açıklaması - %1").arg(i + 1));
    }
    layout->addWidget(cxPageControl1, 1);

    PANELBUTTON = new QFrame(this);
    PANELBUTTON->setObjectName(QStringLiteral("PANELBUTTON"));
    auto* buttons = new QHBoxLayout(PANELBUTTON);
    // Each button is named, sized and wired to its handler; autoDefault is off, and Enter on a
    // focused button reaches eventFilter, which clicks it.
    auto button = [&](const char* name, const QString& text, void (TFRezerIsl::*handler)()) {
        auto* b = new QPushButton(text, PANELBUTTON);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    btn_yeni = button("btn_yeni", QStringLiteral("Y&eni Kayıt"), &TFRezerIsl::btn_yeniClick);
    btn_kaydet = button("btn_kaydet", QStringLiteral("F5 Kaydet"), &TFRezerIsl::btn_kaydetClick);
    btn_duzelt = button("btn_duzelt", QStringLiteral("F8 Düzelt"), &TFRezerIsl::btn_duzeltClick);
    btn_cogalt = button("btn_cogalt", QStringLiteral("Çoğalt"), &TFRezerIsl::btn_cogaltClick);
    // The shared command buttons go in after Çoğalt, at the bar's present count, before the
    // stretch and the close button.
    buildCommandButtons(buttons, buttons->count());
    buttons->addStretch(1);
    btn_kapat = button("btn_kapat", QStringLiteral("İptal Kapat"), &TFRezerIsl::btn_kapatClick);
    ScrollingEditBody::buttonBarLayout(this)->addWidget(PANELBUTTON);
}

QWidget* TFRezerIsl::buildBookingPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsRezervasyon"));

    // Small makers: each creates a box on the page with the object name that m_boxes and the focus
    // requests of the save look it up by.
    auto text = [&](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto date = [&](const char* name) {
        auto* e = new DateEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(125);
        e->setMaximumWidth(150);
        return e;
    };
    auto timeBox = [&](const char* name, const QString& caption) {
        auto* e = new TimeEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(70);
        // The caption names the time box in messages about boxes that cannot be read.
        UnreadableBoxes::setCaption(e, caption);
        return e;
    };
    auto number = [&](const char* name, AmountBox::Kind kind) {
        auto* e = new AmountBox(kind, page);
        e->setObjectName(QString::fromLatin1(name));
        // Counts get a narrow box, amounts a wider one.
        e->setMaximumWidth(kind == AmountBox::Kind::Count ? 70 : 120);
        return e;
    };
    auto count = [&](const char* name) { return number(name, AmountBox::Kind::Count); };
    auto amount = [&](const char* name) { return number(name, AmountBox::Kind::Amount); };
    auto combo = [&](const char* name, const QStringList& items = {}) {
        auto* c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    auto label = [&](const QString& caption, QWidget* buddy) {
        auto* l = new QLabel(caption, page);
        l->setBuddy(buddy);
        return l;
    };
    // A row of a grid: its caption in the first column, the boxes after it.
    auto row = [&](QGridLayout* g, const QString& caption, QList<QWidget*> boxes) {
        // Each row goes below the last row added to that grid.
        const int r = g->rowCount();
        g->addWidget(label(caption, boxes.first()), r, 0);
        // The last box spans the columns left up to column 3: one box sits in column 1 spanning 3,
        // two boxes take column 1 and columns 2–3, three boxes one column each.
        for (int i = 0; i < boxes.size(); ++i)
            g->addWidget(boxes[i], r, i + 1, 1, i + 1 == boxes.size() ? 4 - boxes.size() : 1);
    };

    // --- who, when, where
    auto* who = new QGroupBox(page);
    auto* g1 = new QGridLayout(who);
    TXTISLEMTARIH = date("TXTISLEMTARIH");
    TXTFISNO = text("TXTFISNO");
    CBZAMAN = combo("CBZAMAN");
    TXTBASSAAT = timeBox("TXTBASSAAT", QStringLiteral("Başlama Saati"));
    TXTBITSAAT = timeBox("TXTBITSAAT", QStringLiteral("Bitiş Saati"));
    TXTTARIH = date("TXTTARIH");
    TXTOPSIYON = date("TXTOPSIYON");
    CBHESAPLA = combo("CBHESAPLA", {QStringLiteral("KISI"), QStringLiteral("SALON")});
    CBMTIPI = combo("CBMTIPI");
    CBTIPI = combo("CBTIPI");
    CBDEPARTMAN = combo("CBDEPARTMAN");
    TXTDEPARTMAN = text("TXTDEPARTMAN");
    CBNIKAH = combo("CBNIKAH", {QStringLiteral("YOK"), QStringLiteral("VAR")});
    TXTNIKAHACIKLA = text("TXTNIKAHACIKLA");
    TXTADISOYADI = text("TXTADISOYADI");
    TXTMKODU = text("TXTMKODU");
    TXTTEL = text("TXTTEL");
    TXTCEPTEL = text("TXTCEPTEL");
    TXTKARTNO = text("TXTKARTNO");
    TXTADRES = text("TXTADRES");
    TXTEKISIM = text("TXTEKISIM");
    TXTGELIN = text("TXTGELIN");
    TXTDAMAT = text("TXTDAMAT");
    TXTONAYLA = combo("TXTONAYLA", {QStringLiteral("HAYIR"), QStringLiteral("EVET"), QStringLiteral("İPTAL")});

    RDDURUM = new QGroupBox(page);
    RDDURUM->setObjectName(QStringLiteral("RDDURUM"));
    RDDURUMItems = new QButtonGroup(RDDURUM);
    auto* durum = new QHBoxLayout(RDDURUM);
    const QStringList durumItems = {QStringLiteral("Rez"), QStringLiteral("İptal")};
    for (int i = 0; i < durumItems.size(); ++i) {
        auto* b = new QRadioButton(durumItems[i], RDDURUM);
        b->setObjectName(QStringLiteral("RDDURUM_%1").arg(i));
        // Button ids 0 (Rez) and 1 (İptal) are what setBoxValue and boxValue map to and from "R"
        // and "I".
        RDDURUMItems->addButton(b, i);
        durum->addWidget(b);
    }
    // A fresh window shows Rez checked.
    RDDURUMItems->button(0)->setChecked(true);

    g1->addWidget(label(QStringLiteral("İşlem Tarih :"), TXTISLEMTARIH), 0, 0);
    g1->addWidget(TXTISLEMTARIH, 0, 1);
    g1->addWidget(label(QStringLiteral("&Fiş  No : "), TXTFISNO), 0, 2);
    g1->addWidget(TXTFISNO, 0, 3);
    auto* hours = new QHBoxLayout;
    hours->addWidget(TXTBASSAAT);
    hours->addWidget(TXTBITSAAT);
    // Slot and hours share one row: the slot in column 1, start and end time side by side in
    // column 3.
    const int slotRow = g1->rowCount();
    g1->addWidget(label(QStringLiteral("Zaman :"), CBZAMAN), slotRow, 0);
    g1->addWidget(CBZAMAN, slotRow, 1);
    g1->addWidget(label(QStringLiteral("Saat : "), TXTBASSAAT), slotRow, 2);
    g1->addLayout(hours, slotRow, 3);
    const int dateRow = g1->rowCount();
    g1->addWidget(label(QStringLiteral("Rez.&Tarihi :"), TXTTARIH), dateRow, 0);
    g1->addWidget(TXTTARIH, dateRow, 1);
    g1->addWidget(label(QStringLiteral("Opsiyon T: "), TXTOPSIYON), dateRow, 2);
    g1->addWidget(TXTOPSIYON, dateRow, 3);
    row(g1, QStringLiteral("&Hesap : "), {CBHESAPLA});
    row(g1, QStringLiteral("Misafir Tipi :"), {CBMTIPI});
    row(g1, QStringLiteral("Vevove Tipi :"), {CBTIPI});
    const int hallRow = g1->rowCount();
    g1->addWidget(label(QStringLiteral("Departman :"), CBDEPARTMAN), hallRow, 0);
    // The hall list spans columns 1–2, the hall code box sits in column 3.
    g1->addWidget(CBDEPARTMAN, hallRow, 1, 1, 2);
    g1->addWidget(TXTDEPARTMAN, hallRow, 3);
    row(g1, QStringLiteral("Nikah :"), {CBNIKAH, TXTNIKAHACIKLA});
    row(g1, QStringLiteral("&Adı Soyadı :"), {TXTADISOYADI});
    row(g1, QStringLiteral("Cari Kodu :"), {TXTMKODU});
    row(g1, QStringLiteral("Tel / Cep :"), {TXTTEL, TXTCEPTEL});
    row(g1, QStringLiteral("TC Kimlik: "), {TXTKARTNO});
    row(g1, QStringLiteral("Adres :"), {TXTADRES});
    // The status buttons have no caption and span columns 1–3.
    g1->addWidget(RDDURUM, g1->rowCount(), 1, 1, 3);
    row(g1, QStringLiteral("Mail :"), {TXTEKISIM});
    row(g1, QStringLiteral("Gelin Adı :"), {TXTGELIN});
    row(g1, QStringLiteral("Damat Adı :"), {TXTDAMAT});
    row(g1, QStringLiteral("Onaylama :"), {TXTONAYLA});
    // Stretch below the last row keeps the rows at the top.
    g1->setRowStretch(g1->rowCount(), 1);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);

    // --- menus and prices
    auto* prices = new QGroupBox(page);
    auto* g2 = new QGridLayout(prices);
    g2->addWidget(new QLabel(QStringLiteral("Menü"), page), 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("Kişi"), page), 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("Fiyat"), page), 0, 3);
    QLineEdit** menus[] = {&TXTMENU1, &TXTMENU2, &TXTMENU3, &TXTMENU4};
    AmountBox** guests[] = {&TXTKISI1, &TXTKISI2, &TXTKISI3, &TXTKISI4};
    AmountBox** perGuest[] = {&TXTFIYAT1, &TXTFIYAT2, &TXTFIYAT3, &TXTFIYAT4};
    for (int i = 0; i < 4; ++i) {
        // The number suffix builds the names TXTMENU1 to TXTMENU4, TXTKISI1 to TXTKISI4 and
        // TXTFIYAT1 to TXTFIYAT4; the captions set below name the count and price boxes in
        // messages.
        const QByteArray n = QByteArray::number(i + 1);
        *menus[i] = text(("TXTMENU" + n).constData());
        *guests[i] = count(("TXTKISI" + n).constData());
        *perGuest[i] = amount(("TXTFIYAT" + n).constData());
        (*guests[i])->setCaption(QStringLiteral("Kişi %1").arg(i + 1));
        (*perGuest[i])->setCaption(QStringLiteral("Fiyat %1").arg(i + 1));
        g2->addWidget(label(QString::number(i + 1), *menus[i]), i + 1, 0);
        g2->addWidget(*menus[i], i + 1, 1);
        g2->addWidget(*guests[i], i + 1, 2);
        g2->addWidget(*perGuest[i], i + 1, 3);
    }
    // TXTKISI holds the guests summed by hesapla; TXTTOP_MENU the menu total, which hesapla
    // overwrites only when the price mode computes another value.
    TXTKISI = count("TXTKISI");
    TXTTOP_MENU = amount("TXTTOP_MENU");
    TXTTARIBIKISI = count("TXTTARIBIKISI");
    g2->addWidget(label(QStringLiteral("Toplam Kişi Sayısı "), TXTKISI), 5, 1);
    g2->addWidget(TXTKISI, 5, 2);
    g2->addWidget(TXTTOP_MENU, 5, 3);
    TXTTOP_MENU->setCaption(QStringLiteral("Menü Toplamı"));
    g2->addWidget(label(QStringLiteral("Takribi Kişi Sayısı "), TXTTARIBIKISI), 6, 1);
    g2->addWidget(TXTTARIBIKISI, 6, 2);
    TXTACIKLAMA = new QPlainTextEdit(page);
    TXTACIKLAMA->setObjectName(QStringLiteral("TXTACIKLAMA"));
    TXTACIKLAMA->setTabChangesFocus(true);
    TXTACIKLAMA->setMaximumHeight(90);
    g2->addWidget(label(QStringLiteral("Açıklama"), TXTACIKLAMA), 7, 0, 1, 2);
    g2->addWidget(TXTACIKLAMA, 8, 0, 1, 4);

    TXTINDIRIMYUZDE = count("TXTINDIRIMYUZDE");
    TXTINDIRIMACIKLAMA = text("TXTINDIRIMACIKLAMA");
    TXTSALONUCRET = amount("TXTSALONUCRET");
    TXTMUZIKUCRET = amount("TXTMUZIKUCRET");
    TXTINDIRIMTUTAR = amount("TXTINDIRIMTUTAR");
    TXTEKUCRET = amount("TXTEKUCRET");
    TXTEKINDIRIM = amount("TXTEKINDIRIM");
    TXTTOPLAM = amount("TXTTOPLAM");
    TXTALINAN = amount("TXTALINAN");
    TXTBAKIYE = amount("TXTBAKIYE");
    auto* totals = new QGridLayout;
    const QList<QPair<QString, QWidget*>> totalRows = {
        {QStringLiteral("Salon Ücreti : "), TXTSALONUCRET}, {QStringLiteral("Müzik Ücreti : "), TXTMUZIKUCRET},
        {QStringLiteral("İndirim % Tutarı : "), TXTINDIRIMTUTAR}, {QStringLiteral("Servis bedeli : "), TXTEKUCRET},
        {QStringLiteral("Ek İndirim : "), TXTEKINDIRIM}, {QStringLiteral("Genel Toplam : "), TXTTOPLAM},
        {QStringLiteral("Alınan Kapora : "), TXTALINAN}, {QStringLiteral("Bakiye : "), TXTBAKIYE}};
    totals->addWidget(label(QStringLiteral("İnd % : "), TXTINDIRIMYUZDE), 0, 0);
    totals->addWidget(TXTINDIRIMYUZDE, 0, 1);
    totals->addWidget(label(QStringLiteral("İndirim Açıklama"), TXTINDIRIMACIKLAMA), 0, 2);
    totals->addWidget(TXTINDIRIMACIKLAMA, 0, 3);
    for (int i = 0; i < totalRows.size(); ++i) {
        totals->addWidget(label(totalRows[i].first, totalRows[i].second), i + 1, 0);
        totals->addWidget(totalRows[i].second, i + 1, 1);
    }
    // The totals grid sits under the note, across all four columns.
    g2->addLayout(totals, 9, 0, 1, 4);
    g2->setRowStretch(10, 1);

    // --- extras
    auto* extras = new QGroupBox(page);
    auto* g3 = new QGridLayout(extras);
    TXTSALONYERLES = text("TXTSALONYERLES");
    TXTMUZIK = text("TXTMUZIK");
    TXTSUSLEME = text("TXTSUSLEME");
    TXTEKIPMAN = text("TXTEKIPMAN");
    TXTOZELSART1 = text("TXTOZELSART1");
    TXTOZELSART2 = text("TXTOZELSART2");
    row(g3, QStringLiteral("Salon Yerleşimi"), {TXTSALONYERLES});
    row(g3, QStringLiteral("Müzik Seçimi"), {TXTMUZIK});
    row(g3, QStringLiteral("Süsleme"), {TXTSUSLEME});
    row(g3, QStringLiteral("Ekipman"), {TXTEKIPMAN});
    row(g3, QStringLiteral("Özel Şartlar : "), {TXTOZELSART1});
    // The second special-terms box has no caption and spans columns 1–3 under the first.
    g3->addWidget(TXTOZELSART2, g3->rowCount(), 1, 1, 3);
    // Headings over the count and price columns of the extras rows that follow.
    const int head = g3->rowCount();
    g3->addWidget(new QLabel(QStringLiteral("Adet"), page), head, 2);
    g3->addWidget(new QLabel(QStringLiteral("Fiyat"), page), head, 3);
    TXThavai = text("TXThavai");
    TXTHAVAI_ADET = count("TXTHAVAI_ADET");
    TXTHAVAI_TUTAR = amount("TXTHAVAI_TUTAR");
    TXTYERVOLKANI1 = text("TXTYERVOLKANI1");
    TXTY_V_ADET1 = count("TXTY_V_ADET1");
    TXTY_V_TUTAR1 = amount("TXTY_V_TUTAR1");
    TXTyervolkani2 = text("TXTyervolkani2");
    TXTY_V_ADET2 = count("TXTY_V_ADET2");
    TXTY_V_TUTAR2 = amount("TXTY_V_TUTAR2");
    TXTYERVOLKANI3 = text("TXTYERVOLKANI3");
    TXTY_V_ADET3 = count("TXTY_V_ADET3");
    TXTY_V_TUTAR3 = amount("TXTY_V_TUTAR3");
    row(g3, QStringLiteral("Ek Ücret"), {TXThavai, TXTHAVAI_ADET, TXTHAVAI_TUTAR});
    row(g3, QStringLiteral("Yer Volkanı Giriş"), {TXTYERVOLKANI1, TXTY_V_ADET1, TXTY_V_TUTAR1});
    row(g3, QStringLiteral("Yer Volkanı İlk Dans"), {TXTyervolkani2, TXTY_V_ADET2, TXTY_V_TUTAR2});
    row(g3, QStringLiteral("Yer Volkanı Yaş Pasta"), {TXTYERVOLKANI3, TXTY_V_ADET3, TXTY_V_TUTAR3});
    const QList<std::tuple<QString, AmountBox*, AmountBox*>> extraCaptions = {
        {QStringLiteral("Ek Ücret"), TXTHAVAI_ADET, TXTHAVAI_TUTAR},
        {QStringLiteral("Yer Volkanı Giriş"), TXTY_V_ADET1, TXTY_V_TUTAR1},
        {QStringLiteral("Yer Volkanı İlk Dans"), TXTY_V_ADET2, TXTY_V_TUTAR2},
        {QStringLiteral("Yer Volkanı Yaş Pasta"), TXTY_V_ADET3, TXTY_V_TUTAR3}};
    // Captions such as "Ek Ücret Adet" and "Ek Ücret Fiyat" tell the count and price boxes of one
    // extra apart in messages.
    for (const auto& [name, countBox, priceBox] : extraCaptions) {
        countBox->setCaption(name + QStringLiteral(" Adet"));
        priceBox->setCaption(name + QStringLiteral(" Fiyat"));
    }
    TXTEKSUSLEME = text("TXTEKSUSLEME");
    TXTEKSUSTUTAR = amount("TXTEKSUSTUTAR");
    TXTYERTOPLAM = amount("TXTYERTOPLAM");
    row(g3, QStringLiteral("Ek İstek : "), {TXTEKSUSLEME});
    const int extraRow = g3->rowCount();
    g3->addWidget(label(QStringLiteral("E.Tutar :"), TXTEKSUSTUTAR), extraRow, 2);
    g3->addWidget(TXTEKSUSTUTAR, extraRow, 3);
    g3->addWidget(label(QStringLiteral("Süsleme Toplam : "), TXTYERTOPLAM), extraRow + 1, 2);
    g3->addWidget(TXTYERTOPLAM, extraRow + 1, 3);
    g3->setRowStretch(g3->rowCount(), 1);

    // Three columns of equal stretch: who and when, menus and prices, extras.
    auto* columns = new QHBoxLayout(page);
    columns->addWidget(who, 4);
    columns->addWidget(prices, 4);
    columns->addWidget(extras, 4);

    // Boxes that only show what the program works out.
    for (QWidget* w : {static_cast<QWidget*>(TXTDEPARTMAN), static_cast<QWidget*>(TXTYERTOPLAM),
                       static_cast<QWidget*>(TXTALINAN), static_cast<QWidget*>(TXTBAKIYE)})
        w->setEnabled(false);
    // The code lists carry the Enter hint and a drop-down view at least 200 pixels wide.
    for (QComboBox* c : {CBZAMAN, CBMTIPI, CBTIPI, CBDEPARTMAN}) {
        c->setToolTip(CodeHint);
        c->view()->setMinimumWidth(200);
    }
    // The fixed lists start on their first item: KISI, YOK and HAYIR.
    for (QComboBox* c : {CBHESAPLA, CBNIKAH, TXTONAYLA})
        c->setCurrentIndex(0);
    // The code lists start with nothing chosen, for a booking or a new proposal to fill.
    for (QComboBox* c : {CBZAMAN, CBMTIPI, CBTIPI, CBDEPARTMAN})
        c->setCurrentIndex(-1);
    return page;
}

// Sets lengths, tab order, Enter targets and exit handlers; it runs after m_boxes is filled, since
// the lengths are read through it.
void TFRezerIsl::buildKeys()
{
    // Text boxes take no more than their column holds; the hall code box no more than a code.
    for (const BookingColumn& c : bookingColumns())
        if (auto* e = qobject_cast<QLineEdit*>(m_boxes.value(c.name)); e && c.width > 0)
            e->setMaxLength(c.width);
    // Set after the loop, so 20 is the length the hall code box keeps.
    TXTDEPARTMAN->setMaxLength(20);

    // The order Tab and Enter follow; RDDURUM stands for its two radio buttons.
    m_tabOrder = {TXTISLEMTARIH, TXTFISNO, CBZAMAN, TXTBASSAAT, TXTBITSAAT, TXTTARIH, TXTOPSIYON, CBHESAPLA,
                  CBMTIPI, CBTIPI, CBDEPARTMAN, CBNIKAH, TXTNIKAHACIKLA, TXTADISOYADI, TXTMKODU, TXTTEL,
                  TXTCEPTEL, TXTKARTNO, TXTADRES, RDDURUM, TXTEKISIM, TXTGELIN, TXTDAMAT, TXTONAYLA,
                  TXTMENU1, TXTKISI1, TXTFIYAT1, TXTMENU2, TXTKISI2, TXTFIYAT2, TXTMENU3, TXTKISI3,
                  TXTFIYAT3, TXTMENU4, TXTKISI4, TXTFIYAT4, TXTKISI, TXTTOP_MENU, TXTTARIBIKISI,
                  TXTACIKLAMA, TXTINDIRIMYUZDE, TXTINDIRIMACIKLAMA, TXTSALONUCRET, TXTMUZIKUCRET,
                  TXTINDIRIMTUTAR, TXTEKUCRET, TXTEKINDIRIM, TXTTOPLAM, TXTSALONYERLES, TXTMUZIK,
                  TXTSUSLEME, TXTEKIPMAN, TXTOZELSART1, TXTOZELSART2, TXThavai, TXTHAVAI_ADET,
                  TXTHAVAI_TUTAR, TXTYERVOLKANI1, TXTY_V_ADET1, TXTY_V_TUTAR1, TXTyervolkani2,
                  TXTY_V_ADET2, TXTY_V_TUTAR2, TXTYERVOLKANI3, TXTY_V_ADET3, TXTY_V_TUTAR3,
                  TXTEKSUSLEME, TXTEKSUSTUTAR};
    // Each box is chained to the next; the status group is entered at Rez and left from İptal, so
    // Tab goes TXTADRES, Rez, İptal, TXTEKISIM.
    QWidget* previous = nullptr;
    for (QWidget* w : m_tabOrder) {
        QWidget* focusable = w == RDDURUM ? RDDURUMItems->button(0) : w;
        if (previous)
            setTabOrder(previous, focusable);
        previous = w == RDDURUM ? RDDURUMItems->button(1) : w;
    }

    // Enter leads on to a fixed box from these; from every other box to the next one in tab order. The
    // menu boxes are where Enter in the groom and group prices leads in show mode; in edit and new mode
    // it opens the menu picker of that group instead (onEnter).
    const QList<QPair<QList<QWidget*>, QWidget*>> enter = {
        {{TXTISLEMTARIH, TXTFISNO}, CBZAMAN},
        {{CBZAMAN}, TXTTARIH},
        {{TXTTARIH}, CBMTIPI},
        {{CBMTIPI}, CBTIPI},
        {{CBTIPI}, CBDEPARTMAN},
        {{CBDEPARTMAN, TXTNIKAHACIKLA, TXTEKSUSLEME}, TXTADISOYADI},
        {{TXTOPSIYON}, CBNIKAH},
        {{TXTADISOYADI}, TXTTEL},
        {{TXTTEL}, TXTCEPTEL},
        {{TXTCEPTEL}, TXTKARTNO},
        {{TXTKARTNO}, TXTADRES},
        {{TXTADRES}, TXTEKISIM},
        {{TXTEKISIM}, TXTGELIN},
        {{TXTGELIN}, TXTDAMAT},
        {{TXTDAMAT}, TXTMENU1},
        {{TXTKISI1}, TXTFIYAT1},
        {{TXTKISI2}, TXTFIYAT2},
        {{TXTKISI3}, TXTFIYAT3},
        {{TXTKISI4}, TXTFIYAT4},
        {{TXTFIYAT1}, TXTMENU2},
        {{TXTFIYAT2}, TXTMENU3},
        {{TXTFIYAT3}, TXTMENU4},
        {{TXTFIYAT4}, TXTACIKLAMA},
        {{TXTACIKLAMA}, TXTINDIRIMACIKLAMA},
        {{TXTINDIRIMACIKLAMA}, TXTINDIRIMYUZDE},
        {{TXTINDIRIMYUZDE}, TXTSALONUCRET},
        {{TXTSALONUCRET}, TXTMUZIKUCRET},
        {{TXTMUZIKUCRET, TXTINDIRIMTUTAR}, TXTEKUCRET},
        {{TXTEKUCRET}, TXTEKINDIRIM},
        {{TXTEKINDIRIM}, TXTTOPLAM},
        {{TXTTARIBIKISI}, TXTSALONYERLES},
        {{TXTOZELSART1}, TXTOZELSART2},
        {{TXTOZELSART2}, TXThavai},
        {{TXTY_V_ADET3}, TXTEKSUSLEME},
    };
    // The table is flattened to one target per source box for onEnter and eventFilter.
    for (const auto& [from, to] : enter)
        for (QWidget* w : from)
            m_enterTargets.insert(w, to);

    // What leaving a box does.
    for (QWidget* w : QList<QWidget*>{TXTKISI1, TXTKISI2, TXTKISI3, TXTKISI4, TXTFIYAT1, TXTFIYAT2, TXTFIYAT3,
                                      TXTFIYAT4, TXTINDIRIMYUZDE, TXTSALONUCRET, TXTMUZIKUCRET, TXTEKUCRET,
                                      TXTEKINDIRIM, TXTHAVAI_ADET, TXTHAVAI_TUTAR, TXTY_V_ADET1, TXTY_V_ADET2,
                                      TXTY_V_ADET3, TXTY_V_TUTAR1, TXTY_V_TUTAR2, TXTY_V_TUTAR3, TXTEKSUSTUTAR,
                                      CBHESAPLA})
        m_exits.insert(w, [this] { hesapla(); });
    // Leaving the slot or the hall runs its check; leaving any price, count or extra box, or
    // CBHESAPLA, recomputes the totals (the loop above).
    m_exits.insert(CBZAMAN, [this] { CBZAMANExit(); });
    m_exits.insert(CBDEPARTMAN, [this] { CBDEPARTMANExit(); });
    // The booking date checks the hall both when it is left and on every date change (connected
    // below).
    m_exits.insert(TXTTARIH, [this] { SalonBosmu(); });

    // A slot picked with mouse or keys is handled at once, not only when the list is left;
    // slotMayHaveChanged drops repeats of the same text.
    connect(CBZAMAN, &QComboBox::currentIndexChanged, this, &TFRezerIsl::slotMayHaveChanged);
    connect(TXTTARIH, &DateEdit::dateChanged, this, [this] { SalonBosmu(); });

    // The window sees every key before its boxes, and every box leaving the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The filter loop above reaches the children that exist at this point, which is why it comes
    // after all boxes are built.
    selectBlanksOnFocus(this);
}

// ---------------------------------------------------------------- boxes and values

QWidget* TFRezerIsl::boxOf(const BookingColumn& column) const { return m_boxes.value(column.name); }

// Writes one stored value into the column's box by the column's kind; a column without a box is
// skipped.
void TFRezerIsl::setBoxValue(const BookingColumn& column, const QVariant& value)
{
    QWidget* box = boxOf(column);
    if (!box)
        return;
    switch (column.kind) {
    case BookingColumnKind::Date:
    case BookingColumnKind::NullableDate:
        static_cast<DateEdit*>(box)->setDate(bookingDateFrom(value));
        return;
    case BookingColumnKind::Integer:
    case BookingColumnKind::Decimal:
        // A null or empty number clears the box rather than showing 0.
        if (value.isNull() || value.toString().isEmpty())
            static_cast<AmountBox*>(box)->clear();
        else
            static_cast<AmountBox*>(box)->setValue(value.toDouble());
        return;
    case BookingColumnKind::Flag:
        // Only "R" checks Rez; any other value, null or empty included, checks İptal.
        RDDURUMItems->button(value.toString() == QLatin1String("R") ? 0 : 1)->setChecked(true);
        return;
    case BookingColumnKind::Combo:
        // The slot goes through SetTimeSlot so its change handling runs; other lists only show the
        // text.
        if (box == CBZAMAN)
            SetTimeSlot(value.toString());
        else
            setComboText(static_cast<QComboBox*>(box), value.toString());
        return;
    case BookingColumnKind::Memo:
        static_cast<QPlainTextEdit*>(box)->setPlainText(value.toString());
        return;
    case BookingColumnKind::Time:
        // Hours stored before they were checked are shown as they stand.
        static_cast<TimeEdit*>(box)->setStoredText(value.toString());
        return;
    case BookingColumnKind::Key:
    case BookingColumnKind::Text:
        // A null value shows as empty text.
        static_cast<QLineEdit*>(box)->setText(value.isNull() ? QString() : value.toString());
        return;
    }
}

QVariant TFRezerIsl::boxValue(const BookingColumn& column) const
{
    QWidget* box = boxOf(column);
    // A column without a box has no typed value: AYIR carries BookingKindMarker, every other such
    // column goes as null.
    if (!box)
        return column.name == QLatin1String("AYIR") ? QVariant(BookingKindMarker) : QVariant();
    switch (column.kind) {
    case BookingColumnKind::Flag:
        // Rez gives "R"; İptal, or no checked button (id -1), gives "I".
        return RDDURUMItems->checkedId() == 0 ? QStringLiteral("R") : QStringLiteral("I");
    case BookingColumnKind::Combo:
        return static_cast<QComboBox*>(box)->currentText();
    case BookingColumnKind::Memo:
        return static_cast<QPlainTextEdit*>(box)->toPlainText();
    default:
        // Dates, numbers and texts go as typed: the save reads them and refuses what it cannot read.
        return static_cast<QLineEdit*>(box)->text();
    }
}

void TFRezerIsl::loadValues(const QVariantMap& values)
{
    // Only the columns present in values are touched; the other boxes keep what they show.
    for (const BookingColumn& c : bookingColumns())
        if (values.contains(c.name))
            setBoxValue(c, values.value(c.name));
}

// The items come from DefinitionCodes(table); the text shown stays.
void TFRezerIsl::fillCodes(QComboBox* box, const QString& table) { refillKeepingText(box, DefinitionCodes(table)); }

void TFRezerIsl::FillTimeSlots() { fillCodes(CBZAMAN, QStringLiteral("B_Zaman")); }

void TFRezerIsl::FillHalls()
{
    // The code is taken only when an item is selected; with nothing selected the text alone is
    // kept.
    const QString code = CBDEPARTMAN->currentIndex() >= 0 ? CBDEPARTMAN->currentData().toString() : QString();
    const QString name = CBDEPARTMAN->currentText();
    {
        const QSignalBlocker block(CBDEPARTMAN);
        // The list is cleared before the query, so a failing query leaves it empty with nothing
        // selected.
        CBDEPARTMAN->clear();
        QSqlQuery q = DMSTOK->newQuery();
        if (!q.exec(QStringLiteral("SELECT KODU, ADI FROM DEPARTMAN WHERE (VEVOVE = '1') ORDER BY ") + SqlOrderText(QStringLiteral("ADI")))) {
            DMSTOK->ShowDbError(q.lastError().text());
            return;
        }
        // The hall is known by its code: two halls may carry one name.
        while (q.next())
            CBDEPARTMAN->addItem(q.value(1).toString(), q.value(0).toString());
    }
    // The hall shown before the refill is selected again by code, or by name when it had no code.
    selectHall(code, name);
}

void TFRezerIsl::selectHall(const QString& code, const QString& name)
{
    // By its code; a hall that is not a banquet hall is shown as an item of its own.
    const QSignalBlocker block(CBDEPARTMAN);
    dropForeignItems(CBDEPARTMAN);
    // A code finds the item by its data, an empty code by exact text. E.g. the code of a hall
    // whose VEVOVE is not '1' finds nothing and, when a name is known, is added as a foreign item
    // holding that code.
    int i = code.isEmpty() ? CBDEPARTMAN->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive)
                           : CBDEPARTMAN->findData(code);
    if (i < 0 && !name.isEmpty())
        i = addForeignItem(CBDEPARTMAN, name, code);
    // Both empty shows nothing; a code not found and no name also leave index -1.
    CBDEPARTMAN->setCurrentIndex(name.isEmpty() && code.isEmpty() ? -1 : i);
}

void TFRezerIsl::SetTimeSlot(const QString& slot)
{
    // setComboText sends no signal, so the change handling is called here.
    setComboText(CBZAMAN, slot);
    slotMayHaveChanged();
}

// ---------------------------------------------------------------- public operations

void TFRezerIsl::SetHall(const QString& hallCode)
{
    // The list is refilled first, so the hall chosen below is picked among fresh items.
    FillHalls();
    QString name;
    QSqlQuery q = DMSTOK->newQuery();
    // The name is read by code without the VEVOVE restriction; a failed query shows the error and
    // stops before the code box and the selection are set.
    if (!ExecBound(q, QStringLiteral("SELECT ADI FROM DEPARTMAN WHERE KODU=:KODU"), {{QStringLiteral(":KODU"), hallCode}})) {
        DMSTOK->ShowDbError(q.lastError().text());
        return;
    }
    if (q.next())
        name = q.value(0).toString();
    // The code box shows the code even when no hall carries it; the list then selects nothing,
    // since neither code nor name is found.
    TXTDEPARTMAN->setText(hallCode);
    selectHall(hallCode, name);
}

void TFRezerIsl::NewReservation()
{
    setMode(New);
    // The remembered row is dropped: a new booking has no stored row to compare with.
    m_loaded.clear();
    const NewBookingProposal p = ProposeNewBooking();
    // The guest and banquet type lists take the proposal's items with the shown text kept; then
    // the proposal's values fill the boxes of the columns it names.
    refillKeepingText(CBMTIPI, p.guestTypes);
    refillKeepingText(CBTIPI, p.banquetTypes);
    loadValues(p.values);
    // The slot shown stays: its hours, not the empty booking's 00:00, go with it.
    takeSlotHours();
}

void TFRezerIsl::ShowReservation(const QString& id)
{
    // Show mode is set first; a failed read leaves the boxes as they were.
    setMode(Show);
    QSqlRecord row;
    if (readBooking(id, &row))
        showBooking(row);   // no such booking: every box is emptied, as an empty record would show
}

bool TFRezerIsl::readBooking(const QString& id, QSqlRecord* row)
{
    QSqlQuery q = DMSTOK->newQuery();
    // The id is trimmed and read as a whole number; text that is no number reads as 0.
    if (!ExecBound(q, QStringLiteral("SELECT * FROM B_Rez WHERE ID=:ID"), {{QStringLiteral(":ID"), id.trimmed().toLongLong()}})) {
        DMSTOK->ShowDbError(q.lastError().text());
        return false;
    }
    *row = q.next() ? q.record() : QSqlRecord();
    q.finish(); // the code lists and settings that follow read on this connection
    // True also when no row matched: the caller gets an empty record and tells the two cases apart
    // by it.
    return true;
}

void TFRezerIsl::showBooking(const QSqlRecord& row)
{
    const bool found = !row.isEmpty();
    // The row is remembered under table B_Rez and key ID for the save's stale-row check; with no
    // row there is nothing to compare with.
    if (found)
        m_loaded.remember(QStringLiteral("B_Rez"), QStringLiteral("ID"), row.value(QStringLiteral("ID")), row);
    else
        m_loaded.clear();
    QVariantMap values;
    for (const BookingColumn& c : bookingColumns())
        values.insert(c.name, found ? row.value(c.name) : QVariant());
    // The code lists are refilled before the values go in, so stored slot and type texts find
    // their items or are shown as foreign ones.
    fillCodes(CBZAMAN, QStringLiteral("B_Zaman"));
    fillCodes(CBMTIPI, QStringLiteral("B_MisafirTipi"));
    fillCodes(CBTIPI, QStringLiteral("B_VevoveTipi"));
    loadValues(values);

    // Under the per-booking rule the received amount is brought up to date as the booking is shown.
    const QString rule = DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("RezFisHesap"), QStringLiteral("1"));
    // Only the setting value "0" (its default is "1") recomputes the received amount, and only for
    // a booking found.
    if (rule != QLatin1String("0") || !found)
        return;
    WaitCursor wait;
    const auto received = ReceivedAmount(rule, TXTMKODU->text(), TXTID->text());
    // With no value from ReceivedAmount the boxes and the row keep the stored ALINAN and BAKIYE.
    if (received) {
        TXTBAKIYE->setValue(0);
        TXTALINAN->setValue(*received);
        // Balance is total minus received: a total of 1000 with 300 received gives 700, and both
        // amounts are written back to the row.
        TXTBAKIYE->setValue(TXTTOPLAM->value() - TXTALINAN->value());
        QSqlQuery u = DMSTOK->newQuery();
        // A failed update shows its error while the boxes keep the new amounts; on success the row
        // is remembered again, by ID alone, after this write.
        if (!ExecBound(u, QStringLiteral("UPDATE B_Rez SET ALINAN=:ALINAN, BAKIYE=:BAKIYE WHERE ID=:ID"),
                       {{QStringLiteral(":ALINAN"), TXTALINAN->value()},
                        {QStringLiteral(":BAKIYE"), TXTBAKIYE->value()},
                        {QStringLiteral(":ID"), TXTID->text().toLongLong()}}))
            DMSTOK->ShowDbError(u.lastError().text());
        else
            m_loaded.remember(QStringLiteral("B_Rez"), QStringLiteral("ID"), TXTID->text().toLongLong());
    }
}

void TFRezerIsl::hesapla()
{
    // Prices are worked out only while typing in edit or new mode; a shown booking keeps its
    // stored totals.
    if (EditMode != Edit && EditMode != New)
        return;
    PriceInputs in;
    // The price mode text (KISI, SALON or a foreign value) goes to computePrice with every count
    // and price as the boxes hold them.
    in.priceMode = CBHESAPLA->currentText();
    AmountBox* const guests[] = {TXTKISI1, TXTKISI2, TXTKISI3, TXTKISI4};
    AmountBox* const prices[] = {TXTFIYAT1, TXTFIYAT2, TXTFIYAT3, TXTFIYAT4};
    for (int i = 0; i < 4; ++i) {
        in.guests[i] = guests[i]->count();
        in.prices[i] = prices[i]->value();
    }
    in.hallFee = TXTSALONUCRET->value();
    in.musicFee = TXTMUZIKUCRET->value();
    in.serviceCharge = TXTEKUCRET->value();
    in.discountPercent = TXTINDIRIMYUZDE->count();
    in.extraDiscount = TXTEKINDIRIM->value();
    in.fireworksCount = TXTHAVAI_ADET->count();
    in.fireworksPrice = TXTHAVAI_TUTAR->value();
    AmountBox* const volcanoCounts[] = {TXTY_V_ADET1, TXTY_V_ADET2, TXTY_V_ADET3};
    AmountBox* const volcanoPrices[] = {TXTY_V_TUTAR1, TXTY_V_TUTAR2, TXTY_V_TUTAR3};
    for (int i = 0; i < 3; ++i) {
        in.volcanoCounts[i] = volcanoCounts[i]->count();
        in.volcanoPrices[i] = volcanoPrices[i]->value();
    }
    in.extraRequest = TXTEKSUSTUTAR->value();
    in.menuTotal = TXTTOP_MENU->value();
    in.discountAmount = TXTINDIRIMTUTAR->value();
    // The present totals go in too, so computePrice can hand back unchanged those the mode leaves
    // alone.
    in.total = TXTTOPLAM->value();

    const PriceOutputs out = computePrice(in);
    // Extras total and guest total are always written.
    TXTYERTOPLAM->setValue(out.extrasTotal);
    TXTKISI->setValue(out.guestTotal);
    // What the price mode does not compute stays as typed.
    if (out.menuTotal != in.menuTotal)
        TXTTOP_MENU->setValue(out.menuTotal);
    if (out.discountAmount != in.discountAmount)
        TXTINDIRIMTUTAR->setValue(out.discountAmount);
    if (out.total != in.total)
        TXTTOPLAM->setValue(out.total);
}

ClashKey TFRezerIsl::clashKey() const
{
    // The clash checks compare id, hall code, slot text and booking date; the hall comes from the
    // code box, not from the list's text.
    return {TXTID->text(), TXTDEPARTMAN->text(), CBZAMAN->currentText(), TXTTARIH->date()};
}

void TFRezerIsl::showClashList(const BoundSql& statement, const QString& caption)
{
    // Clashing rows are listed with their caption, over this window.
    ShowResultList(statement, caption, this);
}

bool TFRezerIsl::Bosmukaydet()
{
    // The :: prefix calls the free function of the same name, not this member, which would call
    // itself; any clashes are shown through showClashList.
    return ::Bosmukaydet(clashKey(), EditMode,
                         [this](const BoundSql& s, const QString& caption) { showClashList(s, caption); });
}

// Like Bosmukaydet: ::SalonBosmu is the free function, run with this window's key and mode.
void TFRezerIsl::SalonBosmu()
{
    ::SalonBosmu(clashKey(), EditMode, [this](const BoundSql& s, const QString& caption) { showClashList(s, caption); });
}

// ---------------------------------------------------------------- commands

void TFRezerIsl::btn_yeniClick()
{
    // Needs the EKLE right.
    if (!checkRight(QStringLiteral("EKLE")))
        return;
    // Today for booking and entry date; they stay unless the proposal's values name these columns.
    TXTTARIH->setDate(Clock::today());
    TXTISLEMTARIH->setDate(Clock::today());
    // Slots and halls are refilled before NewReservation, so the slot it keeps has current hours
    // to take.
    FillTimeSlots();
    FillHalls();
    NewReservation();
}

void TFRezerIsl::btn_kaydetClick()
{
    // The box being typed in is left first, quietly, and its exit handler run, so a price typed
    // just before F5 is already in the totals read below.
    leaveFocusedBox(TXTDAMAT);
    // Only edit and new mode save; in show mode F5 ends here.
    if (EditMode != Edit && EditMode != New)
        return;
    BookingSaveRequest request;
    request.editMode = EditMode;
    request.hallName = CBDEPARTMAN->currentText();
    // The remembered row goes with the request for its stale-row check.
    request.loaded = &m_loaded;
    // A total the counts and prices made too large shows in its box (marked as unreadable): it is
    // named with its amount, not taken for a number typed wrong.
    QVariantMap amounts;
    // Only Decimal columns held in an amount box take part in the size check; counts are not
    // checked here.
    for (const BookingColumn& c : bookingColumns())
        if (auto* box = qobject_cast<AmountBox*>(boxOf(c)); box && c.kind == BookingColumnKind::Decimal) {
            request.captions.insert(c.name, UnreadableBoxes::caption(box));
            amounts.insert(c.name, box->value());
        }
    // A non-empty message means an amount is too large for its column; it is shown and nothing is
    // saved.
    if (const QString past = amountsPastColumnMessage(amounts, request.captions); !past.isEmpty()) {
        DMSTOK->ShowWarning(past);
        return;
    }
    // Hours are named as hours; an edit's hours left as stored are not checked.
    QVariantMap hourTexts;
    // Every time box gives its text; in edit mode a box still showing its stored text is listed so
    // the check passes it over.
    for (const BookingColumn& c : bookingColumns())
        if (auto* box = qobject_cast<TimeEdit*>(boxOf(c))) {
            hourTexts.insert(c.name, box->text());
            if (EditMode == Edit && box->showsStoredText())
                request.hoursAsStored << c.name;
        }
    QString hourBox;
    if (const QString hours = hoursMessage(hourTexts, request.hoursAsStored, &hourBox); !hours.isEmpty()) {
        DMSTOK->ShowWarning(hours);
        cxPageControl1->setCurrentIndex(0);
        // The box the check names is found by object name and focused on the first tab.
        findChild<QWidget*>(hourBox)->setFocus();
        return;
    }
    // A number or date that cannot be read is named by its caption, never saved as 0 or empty.
    if (!UnreadableBoxes::warnAndFocus(this))
        return;
    // Every column goes into the request, with a box or without (boxValue gives AYIR its marker).
    for (const BookingColumn& c : bookingColumns())
        request.values.insert(c.name, boxValue(c));

    // SaveBooking is given the list display for any rows it has to show.
    const BookingSaveResult r = SaveBooking(request, [this](const BoundSql& s, const QString& caption) {
        showClashList(s, caption);
    });
    // Received and balance are shown whenever the save worked them out, whatever the status.
    if (r.amountsComputed) {
        TXTALINAN->setValue(r.values.value(QStringLiteral("ALINAN")).toDouble());
        TXTBAKIYE->setValue(r.values.value(QStringLiteral("BAKIYE")).toDouble());
    }
    switch (r.status) {
    case BookingSaveResult::Status::Saved:
        // A new booking shows the ID the save returned, so F8 and Çoğalt can use it.
        if (EditMode == New)
            TXTID->setText(r.values.value(QStringLiteral("ID")).toString());
        // Saved: back to show mode, read only, and listeners on BookingsTopic are told.
        setMode(Show);
        RecordChanges::notify(BookingsTopic, this);
        break;
    case BookingSaveResult::Status::Refused:
        // Refused: the box the save names, if it is found, gets the focus on the first tab.
        if (QWidget* w = r.focusControl.isEmpty() ? nullptr : findChild<QWidget*>(r.focusControl)) {
            cxPageControl1->setCurrentIndex(0);
            w->setFocus();
        }
        break;
    case BookingSaveResult::Status::DatabaseError: // shown and rolled back; the editor stays as it was
    case BookingSaveResult::Status::NotEditing:
        break;
    }
}

void TFRezerIsl::btn_duzeltClick()
{
    // Needs the YENILE right.
    if (!checkRight(QStringLiteral("YENILE")))
        return;
    // Only from show mode, with a booking shown.
    if (EditMode != Show || TXTID->text().isEmpty())
        return;
    // The booking is read again; one cancelled or deleted meanwhile leaves the window as it was.
    QSqlRecord row;
    if (!readBooking(TXTID->text(), &row))
        return;
    if (row.isEmpty()) {
        DMSTOK->ShowWarning(RowGoneMessage);
        return;
    }
    // The fresh row fills the boxes and becomes the row the save compares with; only then is edit
    // mode set.
    showBooking(row);
    setMode(Edit);
    // Last editor and date are set now, over what the row held.
    TXTSONKULLANICI->setText(DMSTOK->UserLabelForColumn());
    TXTSONTARIH->setDate(Clock::today());
    TXTFISNO->setFocus();
}

void TFRezerIsl::btn_cogaltClick()
{
    // Copying needs a shown booking, the EKLE right and show mode, checked in this order, so no
    // right warning comes without a booking.
    if (TXTID->text().isEmpty())
        return;
    if (!checkRight(QStringLiteral("EKLE")))
        return;
    if (EditMode != Show)
        return;
    // Every box keeps the shown booking; a new number, today's entry date and an empty id and last
    // editor mark the copy.
    setMode(New);
    TXTFISNO->setText(NextBookingNumber());
    TXTISLEMTARIH->setDate(Clock::today());
    TXTID->clear();
    TXTSONKULLANICI->clear();
    TXTFISNO->setFocus();
}

void TFRezerIsl::btn_kapatClick()
{
    // As a child of the main window the tab goes with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool TFRezerIsl::FormCloseQuery()
{
    // Only edit and new mode ask before closing; a shown booking closes at once.
    if (EditMode != Edit && EditMode != New)
        return true;
    return DMSTOK->Confirm(CloseQuestion);
}

void TFRezerIsl::closeEvent(QCloseEvent* event)
{
    // A no keeps the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set only once the close is accepted, so exits caused by the focus moving during the close do
    // not run.
    m_closing = true;
    event->accept();
}

// ---------------------------------------------------------------- field events

void TFRezerIsl::slotMayHaveChanged()
{
    // m_slotText is the slot last handled; the same text again, after a refill or SetTimeSlot,
    // does nothing.
    if (CBZAMAN->currentText() == m_slotText)
        return;
    m_slotText = CBZAMAN->currentText();
    CBZAMANPropertiesChange();
}

void TFRezerIsl::CBZAMANPropertiesChange()
{
    // In edit and new mode a chosen slot first brings its hours; an empty slot or a failed read
    // stops before the hall check. In show mode only the hall check runs.
    if (EditMode == Edit || EditMode == New) {
        if (CBZAMAN->currentText().isEmpty())
            return;
        if (!takeSlotHours())
            return;
    }
    SalonBosmu();
}

bool TFRezerIsl::takeSlotHours()
{
    const QString slot = CBZAMAN->currentText();
    // Outside edit and new mode, or with no slot, there is nothing to take and the call counts as
    // done.
    if ((EditMode != Edit && EditMode != New) || slot.isEmpty())
        return true;
    QString start, end, error;
    bool found = false;
    // False only for a database error, which is shown.
    if (!SlotHours(slot, &start, &end, &error, &found)) {
        DMSTOK->ShowDbError(error);
        return false;
    }
    // A slot deleted meanwhile leaves the hours as they are; a slot's text that is no time leaves its
    // box empty for the clerk to fill.
    if (found) {
        TXTBASSAAT->setTime(parseTimeOfDay(start));
        TXTBITSAAT->setTime(parseTimeOfDay(end));
    }
    return true;
}

void TFRezerIsl::CBZAMANExit()
{
    // An empty slot no longer holds the focus: the clerk may take the caller's name first, and the
    // save refuses a booking without one ("Zaman, ").
    SalonBosmu();
}

void TFRezerIsl::CBDEPARTMANExit()
{
    // An empty hall no longer holds the focus (the save names it); a name without a hall behind it
    // is refused at once.
    if ((EditMode == Edit || EditMode == New) && !CBDEPARTMAN->currentText().isEmpty()) {
        // The code is the selected item's data; an item without a code, such as a foreign item
        // added with an empty one, gives none.
        const QString code = CBDEPARTMAN->currentData().toString();
        if (code.isEmpty()) {
            DMSTOK->ShowWarning(QStringLiteral("Departman bulunamadı."));
            CBDEPARTMAN->setFocus();
            return;
        }
        // The code box follows the chosen hall; the clash check below reads it.
        TXTDEPARTMAN->setText(code);
    }
    SalonBosmu();
}

// ---------------------------------------------------------------- keys and focus

void TFRezerIsl::runExit(QWidget* box)
{
    // m_inExit keeps a handler from starting another: a warning or a setFocus inside it moves the
    // focus and would otherwise run the next box's exit.
    const auto handler = m_exits.value(box);
    if (!handler || m_inExit || m_closing)
        return;
    m_inExit = true;
    handler();
    m_inExit = false;
}

void TFRezerIsl::leaveFocusedBox(QWidget* target)
{
    QWidget* box = focusWidget();
    // m_quiet keeps eventFilter from running the exit for this focus change; it is run once below
    // instead, after the focus has moved.
    m_quiet = true;
    target->setFocus();
    m_quiet = false;
    // Nothing runs when no box had the focus or the target itself had it.
    if (box && box != target)
        runExit(box);
}

void TFRezerIsl::onEnter(QWidget* box)
{
    // In edit and new mode Enter in a box of a menu group opens that group's menu picker instead
    // of moving on.
    if (const int group = menuGroupOfEnter(box); group > 0 && EditMode != Show) {
        TXTMENU1PropertiesButtonClick(group);
        return;
    }
    // A fixed target first; otherwise the next enabled box in tab order, wrapping round: from
    // TXTTOPLAM it is TXTSALONYERLES, from TXTEKSUSTUTAR, the last, TXTISLEMTARIH. A box outside
    // the order starts from the first.
    QWidget* target = m_enterTargets.value(box);
    if (!target) {
        const int at = m_tabOrder.indexOf(box);
        for (int i = 1; i < m_tabOrder.size() && !target; ++i) {
            QWidget* next = m_tabOrder.at((at + i) % m_tabOrder.size());
            if (next->isEnabled())
                target = next;
        }
    }
    // The status group is entered at its checked button, or at Rez when none is checked.
    if (target == RDDURUM)
        target = RDDURUMItems->checkedButton() ? RDDURUMItems->checkedButton() : RDDURUMItems->button(0);
    if (target)
        target->setFocus(Qt::TabFocusReason);
}

bool TFRezerIsl::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets are handled; other objects go to the base filter.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return QWidget::eventFilter(watched, event);
    // An open drop-down list keeps its own keys: Esc closes the list, not the window.
    if (event->type() == QEvent::KeyPress && w->window() == window()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_F5:
            btn_kaydetClick();
            return true;
        case Qt::Key_F8:
            btn_duzeltClick();
            return true;
        case Qt::Key_F12:
            btn_YazdirClick();
            return true;
        case Qt::Key_Escape:
            btn_kapatClick();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Ctrl or Shift with Enter starts a new line in a note.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(w);
                memo && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
                memo->insertPlainText(QStringLiteral("\n"));
                return true;
            }
            // A radio button of the status group counts as the group in the Enter tables.
            QWidget* box = w->parentWidget() == RDDURUM ? RDDURUM : w;
            // Boxes in the Enter table or the tab order move on; a focused button is clicked; any
            // other widget gets Enter as usual.
            if (m_enterTargets.contains(box) || m_tabOrder.contains(box)) {
                onEnter(box);
                return true;
            }
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                b->click();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (leavesBox(w, event) && m_exits.contains(w) && !m_quiet && !m_inExit && !m_closing) {
        // Only when the focus stays in this window or goes nowhere; focus going to another window,
        // such as a message box, does not run the exit.
        if (QWidget* now = QApplication::focusWidget(); !now || isAncestorOf(now))
            runExit(w);
    }
    // In show mode a key, click or wheel on a drop-down list or status button is swallowed; a
    // click still moves the focus there, so the clerk can move through the boxes but not change a
    // choice.
    if (EditMode == Show && changesChoice(event) && isChoiceBox(w)) {
        if (event->type() == QEvent::MouseButtonPress)
            w->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
