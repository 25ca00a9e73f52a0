#pragma once
#include <QString>

class QWidget;

// The customer list as a picker, for windows outside the accounts (the reservation editor) and
// inside them (the cash voucher). The accounts register the list under "TFCARILISTE"; its
// window implements this interface.
class CustomerPickerWindow {
public:
    virtual ~CustomerPickerWindow() = default;
    // Shows the select button and the mode in its panel ("Kasa Cari Sec", "Rez. Cari Sec").
    virtual void setPickerMode(const QString& mode) = 0;
    // The code the user picked; empty when the list was closed without a pick.
    virtual QString SelectedCode() const = 0;
};

// Runs the customer list modally as a picker over every card (ordered by code) and returns the
// picked code, empty when nothing was picked or the list could not be opened (said).
QString PickCustomer(const QString& mode, QWidget* parent = nullptr);
