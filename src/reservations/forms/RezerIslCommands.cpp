// The reservation editor's helper commands: the customer picker, the menu of "Yardımcı İşl" (the
// date's bookings, a deposit, the customer list, the booking's payments) and the contract print.
#include "reservations/forms/RezerIsl.h"
#include "reservations/EditorCommands.h"
#include "reservations/forms/Liste.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/RecordChanges.h"
#include "reservations/BookingListActions.h"
#include "core/VoucherWindow.h"
#include "core/forms/MainForm.h"
#include "core/ui/AmountBox.h"
#include "core/ui/CustomerPicker.h"
#include "core/ui/DateEdit.h"
#include "core/ui/WaitCursor.h"
#include "core/ui/WindowRegistry.h"
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

namespace {

// Third argument of the voucher preset in YeniTahsilFii1Click, shown on the new cash voucher.
const QString DepositCaption = QStringLiteral("Yeni : Rez. Tahsilat");

}

// Puts the two buttons side by side in the bar, at positions at and at + 1, ahead of whatever
// stood at at before. It builds the helper menu here, where each action carries the name of its
// handler as object name.
void TFRezerIsl::buildCommandButtons(QHBoxLayout* bar, int at)
{
    Btn_Yardimci = new QPushButton(QStringLiteral("Yardımcı İşl"), PANELBUTTON);
    Btn_Yardimci->setObjectName(QStringLiteral("Btn_Yardimci"));
    btn_Yazdir = new QPushButton(QStringLiteral("F12 Yazdır"), PANELBUTTON);
    btn_Yazdir->setObjectName(QStringLiteral("btn_Yazdir"));
    for (QPushButton* b : {Btn_Yardimci, btn_Yazdir}) {
        // Neither button takes part in Enter's default-button handling, and both share the same
        // minimum height.
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
    }
    bar->insertWidget(at, Btn_Yardimci);
    bar->insertWidget(at + 1, btn_Yazdir);

    YardMenu = new QMenu(this);
    YardMenu->setObjectName(QStringLiteral("YardMenu"));
    // Adds one menu action and ties its triggered signal to a member handler of this editor.
    auto item = [this](const char* name, const QString& text, void (TFRezerIsl::*handler)()) {
        QAction* a = YardMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    item("arihndekiRezerIslvasyonlar1", QStringLiteral("Tarihindeki Rezervasyonlar"), &TFRezerIsl::arihndekiRezerIslvasyonlar1Click);
    YardMenu->addSeparator();
    item("YeniTahsilFii1", QStringLiteral("Yeni Tahsil Fişi (Kapora)"), &TFRezerIsl::YeniTahsilFii1Click);
    YardMenu->addSeparator();
    item("Cari1", QStringLiteral("Cari Listesi"), &TFRezerIsl::Cari1Click);
    YardMenu->addSeparator();
    item("AlnandemelerKasa1", QStringLiteral("Rezervasyon Alınan Ödemeler (Kasa)"), &TFRezerIsl::AlnandemelerKasa1Click);
    // With a menu set, pressing the button opens the menu; the button itself runs no command.
    Btn_Yardimci->setMenu(YardMenu);
    connect(btn_Yazdir, &QPushButton::clicked, this, &TFRezerIsl::btn_YazdirClick);
}

// ---------------------------------------------------------------- customer picker

void TFRezerIsl::dbMKODUPropertiesButtonClick()
{
    // The rights check comes first; in show mode no picker opens, yet the focus still moves on to
    // the card number box.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("LISTE")))
        return;
    // Whatever PickCustomer returns replaces the customer code, so a picker closed without a
    // choice can change the box too.
    if (EditMode != Show)
        TXTMKODU->setText(PickCustomer(QStringLiteral("Rez. Cari Sec"), this));
    TXTKARTNO->setFocus();
}

void TFRezerIsl::Cari1Click()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("LISTE")))
        return;
    // The plain list: no select button, no picker caption.
    PickCustomer(QString(), this);
}

// ---------------------------------------------------------------- the date's bookings

void TFRezerIsl::arihndekiRezerIslvasyonlar1Click()
{
    // Without a valid date nothing opens.
    const QDate day = TXTTARIH->date();
    if (!day.isValid())
        return;
    // The count query runs first, so a failed query (no value) or a day with no live bookings
    // opens no empty list.
    const auto count = queryScalar(liveBookingsOfDayCountSql(day));
    if (!count || count->toInt() <= 0)
        return;
    ShowResultList(liveBookingsOfDaySql(day), QStringLiteral("Rezervasyon Listesi"), this);
}

// ---------------------------------------------------------------- deposit

void TFRezerIsl::YeniTahsilFii1Click()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Kasa"), QStringLiteral("EKLE")))
        return;
    // A deposit is only taken for a stored booking in show mode, because the voucher is tied to
    // TXTID.
    if (EditMode != Show || TXTID->text().isEmpty())
        return;
    // The cash voucher window is found by its registered class name; if none is registered,
    // nothing happens.
    const WindowKind* kind = WindowRegistry::find(QStringLiteral("TfKasaIsl"));
    if (!kind)
        return;
    // A customer that cannot be found for the code and name stops the command before any window is
    // created.
    const auto customer = depositCustomer(TXTMKODU->text(), TXTADISOYADI->text());
    if (!customer)
        return;
    bool saved = false;
    {
        // The unique_ptr owns the window, which is destroyed when this block ends, after the modal
        // run and before the amounts are rewritten.
        std::unique_ptr<QWidget> window(kind->create());
        auto* voucher = dynamic_cast<VoucherWindow*>(window.get());
        // A registered window that is not a VoucherWindow is deleted by the unique_ptr on this
        // return.
        if (!voucher)
            return;
        // The voucher is first made new, then preset with the booking's customer code and id, and
        // then with the customer's title, currency and rates.
        voucher->NewVoucher();
        voucher->PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), DepositCaption, QStringLiteral("KASA GİRDİ NO:"),
                               TXTMKODU->text(), TXTID->text());
        voucher->PresetCustomer(customer->unvan, customer->pbirim, customer->rateUsd, customer->rateEuro);
        Prompter::instance().runModal(window.get());
        // Only a saved voucher has an id, so a cancelled run leaves saved false.
        saved = !voucher->voucherId().isEmpty();
    }
    // Saved or cancelled, the booking's received amount follows its vouchers.
    WaitCursor wait;
    const auto amounts = RewriteReceivedAmount(TXTID->text(), TXTMKODU->text());
    // If the rewrite fails, the received and balance boxes keep their old values.
    if (!amounts)
        return;
    TXTALINAN->setValue(amounts->alinan);
    TXTBAKIYE->setValue(amounts->bakiye);
    // The booking lists show what the deposit changed of the booking.
    if (saved)
        RecordChanges::notify(BookingsTopic, this);
}

// ---------------------------------------------------------------- payments

void TFRezerIsl::AlnandemelerKasa1Click()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Kasa"), QStringLiteral("LISTE")))
        return;
    // An open payments list is closed first, even when the checks below then stop the command;
    // with no main form, or a list that will not close, nothing more happens.
    if (!fMainForm || !fMainForm->CloseMdiChildOfClass(QStringLiteral("TFKasaLis"), false))
        return;
    if (EditMode != Show || TXTID->text().isEmpty())
        return;
    // The shared dataset is reset before use: closed, given new SQL, and cleared of old bindings.
    // The booking id is then bound as a number, and the list window is shown before the dataset
    // opens.
    SqlDataset* kasa = DMSTOK->QKasa;
    kasa->close();
    kasa->setSql(QStringLiteral("select * from B_Kasa WHERE OZELNO=:OZELNO"));
    kasa->clearBindings();
    kasa->bindValue(QStringLiteral(":OZELNO"), TXTID->text().toLongLong());
    if (!fMainForm->ShowMdiChild(QStringLiteral("TFKasaLis")))
        return;
    // A failed open still leaves the list window shown, and the database error is reported.
    if (!kasa->open())
        DMSTOK->ShowDbError(kasa->lastError());
}

// ---------------------------------------------------------------- contract print

void TFRezerIsl::btn_YazdirClick()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Rez"), QStringLiteral("YAZDIR")))
        return;
    // Only a stored booking in show mode is printed; the department box's text goes with its id.
    if (EditMode != Show || TXTID->text().isEmpty())
        return;
    PrintBookingContract(TXTID->text(), TXTDEPARTMAN->text());
}
