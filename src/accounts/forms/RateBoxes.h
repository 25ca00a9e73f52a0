#pragma once
#include "accounts/RateInput.h"
#include "core/ui/NamedBoxes.h"
#include <QList>
#include <optional>

// The boxes a rate is typed into: the voucher's rates and the rate window's daily and default rates.

// A rate box named after its component: four decimals kept and shown, a lone point read as the
// decimal point.
inline AmountBox* rateBox(QWidget* parent, const QString& name) { return namedAmountBox(parent, name, AmountBox::Kind::Rate); }

struct RateBox {
    AmountBox* box;
    RateCurrency currency;
};
// Before a save: a rate out of range is refused with a warning and its box takes the focus; a rate
// typed far from the last stored one of its currency asks FarRateQuestion. The rates in the boxes'
// order when the save may go on.
std::optional<QList<double>> AcceptRateBoxes(const QList<RateBox>& boxes);
