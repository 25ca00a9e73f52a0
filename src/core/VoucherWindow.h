#pragma once
#include <QString>

// What an opener asks of the cash-voucher window, which the accounts register under "TfKasaIsl".
// Openers in other subsystems (the reservation editor's deposit) create it through the window
// registry and reach it through this interface, so they do not link the accounts.
class VoucherWindow {
public:
    virtual ~VoucherWindow() = default;

    // A new voucher: number, today, "NAKİT", the creator; kind, direction and customer are left
    // to PresetVoucher.
    virtual void NewVoucher() = 0;
    // Sets the caption, then the kind ("Gelir Cari"), the direction ("T"), the description,
    // the customer code and the booking number.
    virtual void PresetVoucher(const QString& evrak, const QString& gc, const QString& caption, const QString& aciklama,
                               const QString& kodu, const QString& ozelNo) = 0;
    // The customer's title and currency, "Cari Para Birimi Seç" ticked; rates of 0 leave the rate boxes alone.
    virtual void PresetCustomer(const QString& unvan, const QString& pbirim, double rateUsd = 0, double rateEuro = 0) = 0;
    // Loads a stored voucher in show mode.
    virtual void ShowVoucher(const QString& id) = 0;
    // The voucher's ID once saved (empty before).
    virtual QString voucherId() const = 0;
};
