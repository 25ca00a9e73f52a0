/*
 * Tests the Turkish amount-to-words conversion at four levels: whole amounts with lira and kuruş,
 * integers, three-digit groups, and the case change applied to the result. The data rows set the
 * rules. Words run together with no blanks. "bir" is dropped before "bin" only when the thousands
 * group is exactly one. Kuruş are rounded half to even and never carry into lira. Zero, negative,
 * non-finite and 10^15-or-larger inputs give an empty text. With case option 0 the words stay
 * lower case while TL and KR stay upper; option 2 lowers everything; any other value upper-cases
 * everything.
 */
#include "accounts/AmountToWords.h"
#include <QtTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestAmountToWords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountToWords_data();
    void amountToWords();
    void integerToWords_data();
    void integerToWords();
    void groupToWords_data();
    void groupToWords();
    void turkishCase_data();
    void turkishCase();
    void longestTextFitsColumn();
};

void TestAmountToWords::amountToWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("caseOption");
    QTest::addColumn<QString>("words");
    // 56 kuruş follow the lira words and TL. When a part is zero, its words and unit are left out,
    // as the "hundred" and "kuruş only" rows show.
    QTest::newRow("lira and kuruş") << 1234.56 << 0 << u"binikiyüzotuzdört TL ellialtı KR"_s;
    QTest::newRow("upper case") << 1234.56 << 1 << u"BİNİKİYÜZOTUZDÖRT TL ELLİALTI KR"_s;
    QTest::newRow("other option is upper") << 1234.56 << 9 << u"BİNİKİYÜZOTUZDÖRT TL ELLİALTI KR"_s;
    QTest::newRow("lower case") << 1234.56 << 2 << u"binikiyüzotuzdört tl ellialtı kr"_s;
    QTest::newRow("hundred") << 100.0 << 0 << u"yüz TL"_s;
    QTest::newRow("thousand") << 1000.0 << 0 << u"bin TL"_s;
    QTest::newRow("1500") << 1500.0 << 0 << u"binbeşyüz TL"_s;
    QTest::newRow("15") << 15.0 << 0 << u"onbeş TL"_s;
    // One million one shows that "bir" is kept before "milyon", unlike before "bin".
    QTest::newRow("1000001") << 1000001.0 << 0 << u"birmilyonbir TL"_s;
    QTest::newRow("two milliard") << 2000000000.0 << 0 << u"ikimilyar TL"_s;
    QTest::newRow("250.75") << 250.75 << 0 << u"ikiyüzelli TL yetmişbeş KR"_s;
    QTest::newRow("kuruş only") << 0.5 << 0 << u"elli KR"_s;
    // 0.125 and 0.375 are exact in binary, so the kuruş values are exactly 12.5 and 37.5. Half to
    // even gives 12 and 38, where rounding half up would give 13.
    QTest::newRow("half to even down") << 0.125 << 0 << u"oniki KR"_s;
    QTest::newRow("half to even up") << 0.375 << 0 << u"otuzsekiz KR"_s;
    // 0.4 kuruş rounds to 0, and an amount with nothing left in either part gives an empty text,
    // the same as zero.
    QTest::newRow("under a kuruş") << 0.004 << 0 << QString();
    QTest::newRow("zero") << 0.0 << 0 << QString();
    QTest::newRow("negative lira") << -5.0 << 0 << QString();
    QTest::newRow("negative kuruş") << -0.5 << 0 << QString();
    // 1.999 gives 99.9 kuruş, which rounds to 100. The result is "yüz KR" beside one lira, not two
    // lira.
    QTest::newRow("no carry") << 1.999 << 0 << u"bir TL yüz KR"_s;
    QTest::newRow("32-bit top") << 2147483647.0 << 0
                                << u"ikimilyaryüzkırkyedimilyondörtyüzseksenüçbinaltıyüzkırkyedi TL"_s;
    // One past the largest 32-bit integer still converts, so the lira part is not held in a 32-bit
    // int.
    QTest::newRow("past 32 bits") << 2147483648.0 << 0
                                  << u"ikimilyaryüzkırkyedimilyondörtyüzseksenüçbinaltıyüzkırksekiz TL"_s;
    QTest::newRow("trillions") << 5000000000000.0 << 0 << u"beştrilyon TL"_s;
    // The limit is 10^15. integerToWords shows 999999999999999 as the largest number written out.
    QTest::newRow("10^15 out of range") << 1e15 << 0 << QString();
    QTest::newRow("huge") << 1e300 << 0 << QString();
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0 << QString();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0 << QString();
}

void TestAmountToWords::amountToWords()
{
    QFETCH(double, amount);
    QFETCH(int, caseOption);
    QFETCH(QString, words);
    // caseOption goes through unsigned char, the parameter type, so the row value 9 reaches the
    // "any other option" branch unchanged.
    QCOMPARE(AmountToWords(amount, static_cast<unsigned char>(caseOption)), words);
}

void TestAmountToWords::integerToWords_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("negative") << -12.0 << QString();
    QTest::newRow("one") << 1.0 << u"bir"_s;
    QTest::newRow("thousand alone") << 1000.0 << u"bin"_s;
    // Bare "bin" starts 1999, while 2000 and 101000 keep the word for their thousands group.
    QTest::newRow("1999 starts with bin") << 1999.0 << u"bindokuzyüzdoksandokuz"_s;
    QTest::newRow("2000") << 2000.0 << u"ikibin"_s;
    QTest::newRow("101000") << 101000.0 << u"yüzbirbin"_s;
    // The thousands group 001 gives bare "bin" here too, after "birmilyon".
    QTest::newRow("one million one thousand") << 1001000.0 << u"birmilyonbin"_s;
    QTest::newRow("one milliard") << 1e9 << u"birmilyar"_s;
    QTest::newRow("trillions") << 5000000000000.0 << u"beştrilyon"_s;
    QTest::newRow("largest") << 999999999999999.0
        << u"dokuzyüzdoksandokuztrilyondokuzyüzdoksandokuzmilyardokuzyüzdoksandokuzmilyon"
           u"dokuzyüzdoksandokuzbindokuzyüzdoksandokuz"_s;
    // The fraction is cut, not rounded: 12.9 gives oniki.
    QTest::newRow("fraction cut") << 12.9 << u"oniki"_s;
    QTest::newRow("10^15") << 1e15 << QString();
}

void TestAmountToWords::integerToWords()
{
    QFETCH(double, value);
    QFETCH(QString, words);
    QCOMPARE(IntegerToWords(value), words);
}

void TestAmountToWords::groupToWords_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("words");
    QTest::newRow("000") << u"000"_s << QString();
    QTest::newRow("101") << u"101"_s << u"yüzbir"_s;
    QTest::newRow("110") << u"110"_s << u"yüzon"_s;
    QTest::newRow("235") << u"235"_s << u"ikiyüzotuzbeş"_s;
    QTest::newRow("999") << u"999"_s << u"dokuzyüzdoksandokuz"_s;
    // A non-digit hundreds character is skipped and the tens and units are still written.
    QTest::newRow("non-digit hundreds") << u"x23"_s << u"yirmiüç"_s;
    // A non-digit tens character drops the hundreds as well as the tens, leaving only the units.
    QTest::newRow("non-digit tens") << u"9x5"_s << u"beş"_s;
    // A non-digit units character empties the whole group.
    QTest::newRow("non-digit units") << u"99x"_s << QString();
    // A text shorter than three characters gives nothing.
    QTest::newRow("short text") << u"7"_s << QString();
}

void TestAmountToWords::groupToWords()
{
    QFETCH(QString, digits);
    QFETCH(QString, words);
    QCOMPARE(GroupToWords(digits), words);
}

void TestAmountToWords::turkishCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("result");
    // Offset 7 upper-cases and 0 lower-cases. Dotted i and dotless ı map to İ and I, not to the
    // ASCII I.
    QTest::newRow("upper dotted and dotless") << u"iı ğüşöç"_s << 7 << u"İI ĞÜŞÖÇ"_s;
    QTest::newRow("lower dotted and dotless") << u"İI ĞÜŞÖÇ"_s << 0 << u"iı ğüşöç"_s;
    QTest::newRow("ascii upper") << u"abc xyz 12,5"_s << 7 << u"ABC XYZ 12,5"_s;
    QTest::newRow("ascii lower") << u"ABC XYZ"_s << 0 << u"abc xyz"_s;
    // Letters outside the Turkish mapping, such as â, é and ß, are left exactly as given in both
    // directions.
    QTest::newRow("letters outside the table keep their form") << u"âÂéß"_s << 7 << u"âÂéß"_s;
    QTest::newRow("letters outside the table, lower") << u"ÂÉ"_s << 0 << u"ÂÉ"_s;
    QTest::newRow("empty") << QString() << 7 << QString();
}

void TestAmountToWords::turkishCase()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QString, result);
    QCOMPARE(TurkishCase(text, static_cast<unsigned char>(offset)), result);
}

void TestAmountToWords::longestTextFitsColumn()
{
    // The longest words of the 32-bit lira range with the longest kuruş stay within Yazi's 150.
    const QString longest = AmountToWords(2147483647.0 + 0.77, 0);
    QVERIFY(longest.endsWith(u"yetmişyedi KR"));
    // Strictly under 150, so the text fits the column with room to spare.
    QVERIFY(longest.size() < 150);
}

QTEST_GUILESS_MAIN(TestAmountToWords)
#include "test_amounttowords.moc"
