/*
 * Spells a positive amount in Turkish words, joined with no blanks, and can change its case.
 * AmountToWords splits the amount into whole lira and rounded kuruş, has IntegerToWords spell each
 * part, appends the translated " TL" and " KR" suffixes and passes the text to TurkishCase.
 * IntegerToWords pads the number to fifteen digits and spells each three-digit slice through
 * GroupToWords, with the scale word added after each slice above the units.
 */
#include "accounts/AmountToWords.h"
#include <QCoreApplication>
#include <cmath>

namespace {

const char16_t* const UnitWords[10] = {u"", u"bir", u"iki", u"üç", u"dört",
                                       u"beş", u"altı", u"yedi", u"sekiz", u"dokuz"};
const char16_t* const TensWords[10] = {u"", u"on", u"yirmi", u"otuz", u"kırk",
                                       u"elli", u"altmış", u"yetmiş", u"seksen", u"doksan"};

// Lower row at offset 0, upper row at offset 7.
const QString CaseTable = QStringLiteral(u"ğüşiıöçĞÜŞİIÖÇ");

constexpr double WordsLimit = 1e15; // fifteen digits

// The digit at a position, or -1 where the text has no digit there.
int digitAt(const QString& text, int pos)
{
    if (pos >= text.size())
        return -1;
    const QChar c = text.at(pos);
    return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : -1;
}

// Position of a character in the case table's row, or -1 for a letter outside the table.
int caseTablePosition(QChar c)
{
    // Each Turkish letter maps to one column for both of its cases, so 'i' pairs with 'İ' and 'ı'
    // pairs with 'I'. The plain ASCII 'i' and 'I' must be caught here, before the a-z shift in
    // TurkishCase.
    switch (c.unicode()) {
    case u'Ğ': case u'ğ': return 0;
    case u'Ü': case u'ü': return 1;
    case u'Ş': case u'ş': return 2;
    case u'i': case u'İ': return 3;
    case u'I': case u'ı': return 4;
    case u'Ö': case u'ö': return 5;
    case u'Ç': case u'ç': return 6;
    default: return -1;
    }
}

// Halves go to the even neighbour.
double roundHalfEven(double x)
{
    const double down = std::floor(x);
    const double rest = x - down;
    if (rest > 0.5)
        return down + 1;
    if (rest < 0.5)
        return down;
    // Exactly half goes to the even neighbour: 12.5 stays 12 and 13.5 becomes 14.
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

}

QString GroupToWords(const QString& threeDigits)
{
    QString units, tens, hundreds;
    // Digits are read from the units leftwards. "105" gives 5 "beş", 0 "" and 1 "yüz", joined as
    // "yüzbeş". "250" gives "ikiyüzelli". A hundreds digit of 1 is plain "yüz", never "biryüz".
    const int u = digitAt(threeDigits, 2);
    if (u >= 0) {
        units = QString::fromUtf16(UnitWords[u]);
        const int t = digitAt(threeDigits, 1);
        if (t >= 0) {
            tens = QString::fromUtf16(TensWords[t]);
            const int h = digitAt(threeDigits, 0);
            if (h == 1)
                hundreds = QStringLiteral(u"yüz");
            else if (h > 1)
                hundreds = QString::fromUtf16(UnitWords[h]) + QStringLiteral(u"yüz");
        }
    }
    return hundreds + tens + units;
}

QString IntegerToWords(double value)
{
    // The negated comparisons also turn away NaN. A value such as 0.5 passes, but it truncates to
    // 0, whose groups all spell as empty.
    if (!(value > 0) || !(value < WordsLimit))
        return {};
    const qint64 whole = static_cast<qint64>(value);
    const QString digits = QString::number(whole).rightJustified(15, u'0');
    QString result = GroupToWords(digits.mid(12, 3));
    const QString thousands = GroupToWords(digits.mid(9, 3));
    if (!thousands.isEmpty())
        result.prepend(digits.mid(9, 3) == u"001" ? QStringLiteral("bin") : thousands + QStringLiteral("bin"));
    const struct { int pos; const char* word; } scales[] = {{6, "milyon"}, {3, "milyar"}, {0, "trilyon"}};
    // Scales are prepended from millions upwards, so each higher scale lands in front of the lower
    // ones.
    for (const auto& scale : scales) {
        const QString words = GroupToWords(digits.mid(scale.pos, 3));
        if (!words.isEmpty())
            result.prepend(words + QLatin1String(scale.word));
    }
    return result;
}

QString TurkishCase(const QString& text, unsigned char offset)
{
    const int row = offset == 0 ? 0 : 7; // any other offset would read past the table
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const int pos = caseTablePosition(c);
        // Letters in the table take the form from the chosen row first. Only after that are ASCII
        // letters shifted: upper case for any nonzero offset, lower case for 0. For example, upper
        // case turns "bir" into "BİR".
        if (pos >= 0)
            result += CaseTable.at(row + pos);
        else if (offset != 0 && c >= u'a' && c <= u'z')
            result += QChar(c.unicode() - u'a' + u'A');
        else if (offset == 0 && c >= u'A' && c <= u'Z')
            result += QChar(c.unicode() - u'A' + u'a');
        else
            result += c;
    }
    return result;
}

QString AmountToWords(double amount, unsigned char caseOption)
{
    if (!std::isfinite(amount) || !(amount > 0) || amount >= WordsLimit)
        return {};
    const double whole = std::trunc(amount);
    const qint64 lira = static_cast<qint64>(whole);
    // The kuruş come from the fraction alone. So 5.999 gives 5 lira and 100 kuruş, "beş TL yüz
    // KR". An amount of 0.004 rounds to 0 kuruş and, with 0 lira, leaves the text empty.
    const qint64 kurus = static_cast<qint64>(roundHalfEven((amount - whole) * 100));
    // The suffixes go through the translator under the "AmountToWords" context, so their text can
    // differ by language.
    const QString tl = QCoreApplication::translate("AmountToWords", " TL");
    const QString kr = QCoreApplication::translate("AmountToWords", " KR");
    QString text;
    if (lira == 0 && kurus > 0)
        text = IntegerToWords(double(kurus)) + kr;
    else if (lira > 0 && kurus == 0)
        text = IntegerToWords(double(lira)) + tl;
    else if (lira > 0 && kurus > 0)
        text = IntegerToWords(double(lira)) + tl + u' ' + IntegerToWords(double(kurus)) + kr;
    if (caseOption == 0 || text.isEmpty())
        return text;
    // Option 2 maps to offset 0 (lower case); every other nonzero option maps to offset 7 (upper
    // case).
    return TurkishCase(text, caseOption == 2 ? 0 : 7);
}
