#pragma once
#include <QString>

// The numbers the price computation reads from the reservation editor. The last four are what the
// output boxes hold before the computation: a mode that does not compute them leaves them as they are.
struct PriceInputs {
    QString priceMode;              // text of CBHESAPLA: "KISI" per guest, "SALON" per hall
    int guests[4] = {0, 0, 0, 0};   // KISI1..KISI4
    double prices[4] = {0, 0, 0, 0}; // FIYAT1..FIYAT4
    double hallFee = 0;             // SALONUCRET
    double musicFee = 0;            // MUZIKUCRET
    double serviceCharge = 0;       // EKUCRET
    int discountPercent = 0;        // INDIRIMYUZDE
    double extraDiscount = 0;       // EKINDIRIM
    int fireworksCount = 0;         // HAVAI_ADET
    double fireworksPrice = 0;      // HAVAI_TUTAR
    int volcanoCounts[3] = {0, 0, 0};    // Y_V_ADET1..3
    double volcanoPrices[3] = {0, 0, 0}; // Y_V_TUTAR1..3
    double extraRequest = 0;        // EKSUSTUTAR

    double menuTotal = 0;           // TOP_MENU as its box stands
    double discountAmount = 0;      // INDIRIMTUTAR as its box stands
    double total = 0;               // TOPLAM as its box stands
};

struct PriceOutputs {
    double extrasTotal = 0;    // YERTOPLAM
    int guestTotal = 0;        // KISI
    double menuTotal = 0;      // TOP_MENU
    double discountAmount = 0; // INDIRIMTUTAR
    double total = 0;          // TOPLAM
};

// Decimals an amount box keeps; a computed amount is rounded to them as it is written, and the
// following steps read the rounded value back.
inline constexpr int AmountBoxDecimals = 2;

// The booking's price: the extras total and the guest total always; then, by the exact price mode
// word, the hall price ("SALON": hall and music fees less the discount) or the per-guest price
// ("KISI": the menus as well, less the discount and the extra discount). Any other mode word, "kisi"
// included, leaves the menu total, the discount amount and the total as they were.
PriceOutputs computePrice(const PriceInputs& in);
