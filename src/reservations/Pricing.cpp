/*
 * Computes a booking's price from the editor's numbers. The extras total and the guest total are
 * always computed; then the exact mode word picks the hall price or the per-guest price. Each
 * amount that goes into a box is rounded to the box's decimals, and later steps use that rounded
 * value.
 */
#include "reservations/Pricing.h"
#include "core/Amounts.h"

namespace {

// What an amount box holds once a computed value is written into it.
double intoBox(double v) { return roundAmount(v, AmountBoxDecimals); }

}

PriceOutputs computePrice(const PriceInputs& in)
{
    PriceOutputs out;
    out.menuTotal = in.menuTotal;
    out.discountAmount = in.discountAmount;
    out.total = in.total;

    // The sum is rounded once, not per product, so the fractions of the single items add up before
    // rounding.
    out.extrasTotal = intoBox(double(in.fireworksCount) * in.fireworksPrice
                              + double(in.volcanoCounts[0]) * in.volcanoPrices[0]
                              + double(in.volcanoCounts[1]) * in.volcanoPrices[1]
                              + double(in.volcanoCounts[2]) * in.volcanoPrices[2] + in.extraRequest);
    out.guestTotal = in.guests[0] + in.guests[1] + in.guests[2] + in.guests[3];

    if (in.priceMode == QLatin1String("SALON")) {
        out.discountAmount = intoBox((in.hallFee + in.musicFee) * in.discountPercent / 100.0);
        out.total = intoBox(in.hallFee + out.extrasTotal + in.musicFee + in.serviceCharge - out.discountAmount);
    } else if (in.priceMode == QLatin1String("KISI") && out.guestTotal >= 0) {
        // This branch runs only when the guest counts sum to zero or more; a negative sum leaves
        // the menu total, discount and total as they stood.
        double menu = 0;
        for (int i = 0; i < 4; ++i)
            menu += double(in.guests[i]) * in.prices[i];
        out.menuTotal = intoBox(menu);
        // The percentage is taken from the rounded menu total plus the fees, and the extra
        // discount is subtracted after it, outside the percentage's base.
        out.discountAmount = intoBox((out.menuTotal + in.musicFee + in.hallFee) * in.discountPercent / 100.0);
        out.total = intoBox(out.menuTotal + in.hallFee + in.musicFee + in.serviceCharge + out.extrasTotal
                            - (out.discountAmount + in.extraDiscount));
    }
    return out;
}
