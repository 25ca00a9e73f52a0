/*
 * Tests the pricing and amount-text helpers with Qt Test's data-driven slots. Each `_data` slot
 * fills a table of rows, and its paired slot fetches one row at a time, calls the function and
 * compares the result. computePrice rows start from the shared booking in weddingExample and can
 * be preloaded through withPreviousBoxes, so a row can check which outputs a mode leaves
 * untouched. The amount rows check that parsing, two-decimal rounding and the grouped and plain
 * text forms agree, and that formatted text parses back to the rounded value.
 */
#include "core/Amounts.h"
#include "reservations/Pricing.h"
#include <QtTest>

// Registers PriceInputs with the meta-type system so it can be a QTest data column; without it
// addColumn<PriceInputs> does not compile.
Q_DECLARE_METATYPE(PriceInputs)

namespace {

// The booking of the worked example: two menu groups, fees, a discount, fireworks and volcanoes.
PriceInputs weddingExample(const QString& mode)
{
    // Fields not set here, such as guest groups 2 and 3, keep PriceInputs' defaults.
    PriceInputs in;
    in.priceMode = mode;
    in.guests[0] = 100;
    in.prices[0] = 250;
    in.guests[1] = 20;
    in.prices[1] = 150;
    in.hallFee = 5000;
    in.musicFee = 2000;
    in.serviceCharge = 1000;
    in.discountPercent = 10;
    in.extraDiscount = 500;
    in.fireworksCount = 1;
    in.fireworksPrice = 1500;
    in.volcanoCounts[0] = 2;
    in.volcanoPrices[0] = 300;
    in.extraRequest = 400;
    return in;
}

// Boxes that already hold values: what a mode that does not compute them must leave alone.
PriceInputs withPreviousBoxes(PriceInputs in, double menu, double discount, double total)
{
    // The booking is taken by value, so the caller's copy stays unchanged; rows expect these three
    // fields back untouched when the mode does not compute them.
    in.menuTotal = menu;
    in.discountAmount = discount;
    in.total = total;
    return in;
}

}

class TestPricing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void computePrice_data();
    void computePrice();
    void parsing_data();
    void parsing();
    void roundAmount_data();
    void roundAmount();
    void formattedAmountReadsBack_data();
    void formattedAmountReadsBack();
    void plainAmountText_data();
    void plainAmountText();
};

void TestPricing::computePrice_data()
{
    QTest::addColumn<PriceInputs>("in");
    QTest::addColumn<double>("extras");
    QTest::addColumn<int>("guests");
    QTest::addColumn<double>("menu");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("total");

    // Menu is 100×250 + 20×150 = 28000 and extras are 1500 + 2×300 + 400 = 2500. The 10 % discount
    // falls on menu, hall and music (35000), giving 3500. The total is 35000 + 1000 service + 2500
    // extras − 3500 − 500 = 34500.
    QTest::newRow("per guest example") << weddingExample("KISI") << 2500.0 << 120 << 28000.0 << 3500.0 << 34500.0;
    // In SALON mode the 10 % falls only on hall and music (7000 → 700), so the total is 5000 +
    // 2000 + 1000 + 2500 − 700 = 9800; the menu box keeps its preloaded 28000.
    QTest::newRow("per hall example keeps the menu total")
        << withPreviousBoxes(weddingExample("SALON"), 28000, 3500, 34500) << 2500.0 << 120 << 28000.0 << 700.0
        << 9800.0;
    // Only the exact words compute; the discount, menu and total boxes keep what they held (a hand-typed total too).
    QTest::newRow("lower-case mode word") << withPreviousBoxes(weddingExample("kisi"), 11, 22, 12345.67) << 2500.0
                                          << 120 << 11.0 << 22.0 << 12345.67;
    QTest::newRow("empty mode word") << withPreviousBoxes(weddingExample(""), 0, 0, 99) << 2500.0 << 120 << 0.0
                                     << 0.0 << 99.0;
    // The trailing blank is not trimmed, so this word matches no mode.
    QTest::newRow("mode word with a blank") << withPreviousBoxes(weddingExample("SALON "), 1, 2, 3) << 2500.0 << 120
                                            << 1.0 << 2.0 << 3.0;

    // Per hall: the extra discount is not subtracted and the menus do not count.
    PriceInputs hall = withPreviousBoxes(weddingExample("SALON"), 0, 0, 0);
    hall.discountPercent = 0;
    // The same sum as the per-hall example without the 700 discount gives 10500.
    QTest::newRow("per hall without discount") << hall << 2500.0 << 120 << 0.0 << 0.0 << 10500.0;

    // A negative guest total leaves the per-guest amounts as they were.
    PriceInputs negative = withPreviousBoxes(weddingExample("KISI"), 5, 6, 7);
    // 100 − 130 gives a guest total of −30; extras are still computed (2500), while menu, discount
    // and total keep 5, 6 and 7.
    negative.guests[1] = -130;
    QTest::newRow("negative guest total") << negative << 2500.0 << -30 << 5.0 << 6.0 << 7.0;

    PriceInputs none;
    none.priceMode = QStringLiteral("KISI");
    none.hallFee = 3000;
    none.discountPercent = 5;
    // With no guest groups the menu is 0 and the 5 % falls on the 3000 hall fee alone: 150 off,
    // total 2850.
    QTest::newRow("no guests still computes") << none << 0.0 << 0 << 0.0 << 150.0 << 2850.0;

    // Decimal prices and four groups.
    PriceInputs decimals;
    decimals.priceMode = QStringLiteral("KISI");
    decimals.guests[0] = 150;
    decimals.prices[0] = 12.75;
    decimals.guests[1] = 3;
    decimals.prices[1] = 33.33;
    decimals.guests[2] = 1;
    decimals.prices[2] = 0.1;
    decimals.guests[3] = 2;
    decimals.prices[3] = 0.2;
    decimals.fireworksCount = 3;
    decimals.fireworksPrice = 0.1;
    // Menu is 1912,5 + 99,99 + 0,1 + 0,4 = 2012,99; the 3 × 0,1 fireworks give extras of 0,3 and a
    // total of 2013,29.
    QTest::newRow("decimal prices") << decimals << 0.3 << 156 << 2012.99 << 0.0 << 2013.29;

    // The discount box keeps two decimals and the total reads it back: 7 % of 1,50 is 0,105 -> 0,11,
    // so the total is 1,39 and not 1,40 (which rounding 1,395 would give).
    PriceInputs readBack;
    readBack.priceMode = QStringLiteral("KISI");
    readBack.guests[0] = 1;
    readBack.prices[0] = 1.5;
    readBack.discountPercent = 7;
    QTest::newRow("discount read back from its box") << readBack << 0.0 << 1 << 1.5 << 0.11 << 1.39;

    // Copies the row above so the same 7 % on 1,5 now falls on the hall fee; the menu does not
    // count in SALON mode, hence 0, and the read-back discount again gives 1,39.
    PriceInputs hallReadBack = readBack;
    hallReadBack.priceMode = QStringLiteral("SALON");
    hallReadBack.hallFee = 1.5;
    QTest::newRow("per hall discount read back") << hallReadBack << 0.0 << 1 << 0.0 << 0.11 << 1.39;

    // The percent is a real division: 33 % of 10 is 3,30, not 3.
    PriceInputs percent;
    percent.priceMode = QStringLiteral("SALON");
    percent.hallFee = 10;
    percent.discountPercent = 33;
    // 10 − 3,3 leaves a total of 6,7.
    QTest::newRow("real division of the percent") << percent << 0.0 << 0 << 0.0 << 3.3 << 6.7;
}

// Checks every output field, so extras and guest totals are verified even in rows whose mode
// leaves the other boxes alone.
void TestPricing::computePrice()
{
    QFETCH(PriceInputs, in);
    QFETCH(double, extras);
    QFETCH(int, guests);
    QFETCH(double, menu);
    QFETCH(double, discount);
    QFETCH(double, total);

    // The :: selects the free function rather than this slot of the same name.
    const PriceOutputs out = ::computePrice(in);
    QCOMPARE(out.extrasTotal, extras);
    QCOMPARE(out.guestTotal, guests);
    QCOMPARE(out.menuTotal, menu);
    QCOMPARE(out.discountAmount, discount);
    QCOMPARE(out.total, total);
}

// Amounts and counts typed into the boxes.
void TestPricing::parsing_data()
{
    // count picks parseCount instead of parseAmount; the expected value is a double for both.
    QTest::addColumn<bool>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("grouped with decimals") << false << "1.234,50" << true << 1234.5;
    QTest::newRow("ungrouped comma") << false << "1234,5" << true << 1234.5;
    QTest::newRow("empty counts as 0") << false << "" << true << 0.0;
    QTest::newRow("blanks only") << false << "   " << true << 0.0;
    QTest::newRow("blanks around") << false << " 12,5 " << true << 12.5;
    QTest::newRow("negative") << false << "-1.234,5" << true << -1234.5;
    // A point followed by exactly three digits groups thousands, so "1.234" is 1234.
    QTest::newRow("point groups thousands") << false << "1.234" << true << 1234.0;
    QTest::newRow("millions") << false << "12.345.678,9" << true << 12345678.9;
    QTest::newRow("letters") << false << "abc" << false << 0.0;
    QTest::newRow("digits and letters") << false << "12a" << false << 0.0;
    QTest::newRow("exponent") << false << "1e5" << false << 0.0;
    // A single point followed by one or two digits is read as a decimal point instead.
    QTest::newRow("decimal point, one digit") << false << "350.5" << true << 350.5;
    QTest::newRow("decimal point, two digits") << false << "350.50" << true << 350.5;
    QTest::newRow("decimal point, negative") << false << "-12.5" << true << -12.5;
    QTest::newRow("three digits stay thousands") << false << "1.250" << true << 1250.0;
    QTest::newRow("two points") << false << "1.2.3" << false << 0.0;
    QTest::newRow("points not by thousands") << false << "12.50.0" << false << 0.0;
    QTest::newRow("point and comma swapped") << false << "1,250.75" << false << 0.0;
    QTest::newRow("two commas") << false << "1,2,3" << false << 0.0;
    QTest::newRow("misplaced group") << false << "1.23,4" << false << 0.0;
    QTest::newRow("minus alone") << false << "-" << false << 0.0;

    QTest::newRow("count plain") << true << "120" << true << 120.0;
    QTest::newRow("count grouped") << true << "1.200" << true << 1200.0;
    QTest::newRow("count empty counts as 0") << true << "" << true << 0.0;
    QTest::newRow("count negative") << true << "-3" << true << -3.0;
    // Counts accept grouping points but no fraction in either notation.
    QTest::newRow("count fraction") << true << "12,5" << false << 0.0;
    QTest::newRow("count decimal point") << true << "12.5" << false << 0.0;
    QTest::newRow("count letters") << true << "on iki" << false << 0.0;
    // Well-formed grouping, rejected only because of its size.
    QTest::newRow("count too large") << true << "99.999.999.999" << false << 0.0;
}

void TestPricing::parsing()
{
    QFETCH(bool, count);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // parseAmount runs for every row; in count rows its result is replaced by parseCount's,
    // converted to double, so one comparison serves both.
    std::optional<double> v = ::parseAmount(text);
    if (count) {
        const auto n = ::parseCount(text);
        v = n ? std::optional<double>(*n) : std::nullopt;
    }
    QCOMPARE(v.has_value(), ok);
    // The value column of failing rows is never read.
    if (ok)
        QCOMPARE(*v, value);
}

void TestPricing::roundAmount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // 1.005 is stored slightly below 1.005, yet the row expects rounding as if the written decimal
    // were exact, half away from zero.
    QTest::newRow("binary just below half") << 1.005 << 1.01;
    QTest::newRow("negative half") << -1.005 << -1.01;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("below half") << 6.9993 << 7.0;
    QTest::newRow("large amount") << 12345678.905 << 12345678.91;
    QTest::newRow("eleven digits") << 12345678901.235 << 12345678901.24;
    // At this size and above, rows expect a double to come back unchanged, since it can no longer
    // hold fractions finer than the rounding step.
    QTest::newRow("fourteen digits stay") << 1e13 << 1e13;
    QTest::newRow("fourteen digits and a half") << 12345678901234.565 << 12345678901234.57;
    QTest::newRow("negative thirteen digits") << -9999999999999.99 << -9999999999999.99;
    QTest::newRow("past the fraction of a double") << 99999999999999.98 << 99999999999999.98;
}

// The :: selects the free function rather than this slot of the same name.
void TestPricing::roundAmount()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(::roundAmount(value), rounded);
    QVERIFY(::roundAmount(value) == rounded);   // exactly, not within the compare's fuzz
}

void TestPricing::formattedAmountReadsBack_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("thousands") << 1234.5 << "1.234,50";
    QTest::newRow("millions") << 34500000.0 << "34.500.000,00";
    QTest::newRow("negative") << -0.5 << "-0,50";
    // 6,9993 shows as "7,00" and must read back as roundAmount(6.9993), not as the unrounded
    // value.
    QTest::newRow("rounded to the box") << 6.9993 << "7,00";
}

// What the boxes show must parse back to the amount they hold.
void TestPricing::formattedAmountReadsBack()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    // formatAmount is unqualified here because no slot shares its name.
    QCOMPARE(formatAmount(value), shown);
    const auto back = ::parseAmount(shown);
    QVERIFY(back.has_value());
    QCOMPARE(*back, ::roundAmount(value));
}

void TestPricing::plainAmountText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 250.0 << "250";
    QTest::newRow("one decimal") << 1234.5 << "1234,5";
    QTest::newRow("four decimals") << 3.14159 << "3,1416";
    // A value that rounds to zero shows no minus sign; at most four decimals are kept and trailing
    // zeros are dropped, as in 3,14159 → "3,1416".
    QTest::newRow("negative zero") << -0.00001 << "0";
}

void TestPricing::plainAmountText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The :: selects the free function rather than this slot of the same name.
    QCOMPARE(::plainAmountText(value), text);
}

// Generates a main that runs each private slot without a GUI application; the .moc include
// supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestPricing)
#include "test_pricing.moc"
