#pragma once
#include <QString>

// Amounts written out in Turkish words, as a cash voucher stores them: the words run together with
// no blank ("binbeşyüz"), blanks only around " TL" and " KR".

// One group of three digits (hundreds, tens, units) in words; empty for "000". A character that is
// not a digit ends the reading there, read from the units towards the hundreds.
QString GroupToWords(const QString& threeDigits);

// A whole number below 10^15 in words; empty for zero, negatives and anything out of range. A
// fraction is cut off.
QString IntegerToWords(double value);

// Lower case (offset 0) or upper case (offset 7) through the fourteen Turkish letters of the case
// table and the letters a-z; every other character keeps its form.
QString TurkishCase(const QString& text, unsigned char offset);

// An amount as lira and kuruş words: "... TL", "... KR" or "... TL ... KR"; empty for zero,
// negatives, NaN, infinity and 10^15 TL or more. The kuruş are the fraction times 100 rounded half
// to even on their own, with no carry into the lira. Case option 0 leaves the text as built, 2
// gives lower case, any other value upper case.
QString AmountToWords(double amount, unsigned char caseOption);
