// The program's own LIKE (registered on every SQLite connection): Turkish case folding, % and _,
// an escape character, and a cost that grows with the text, not with the number of "%" or the
// length of a run between them.
#include "core/db/TurkishText.h"
#include <QtTest>

// Data-driven: like_data supplies one row per case and like runs trLike on each, so a new case
// needs only a new row.
class TestTurkishLike : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void like_data();
    void like();
};

void TestTurkishLike::like_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escape");
    QTest::addColumn<bool>("match");
    // Long text for the many-% rows: eight runs of "a" before "x" can be placed in many ways among
    // 420 a's, yet the answer turns only on whether an x is present.
    const QString a420(420, QLatin1Char('a'));
    QTest::newRow("exact") << "abc" << "abc" << "" << true;
    QTest::newRow("exact, longer text") << "abc" << "abcd" << "" << false;
    QTest::newRow("Turkish fold i/İ") << "iz%" << "İZMİR" << "" << true;
    QTest::newRow("Turkish fold I is ı") << "iz%" << "IZMIR" << "" << false;
    QTest::newRow("underscore is one character") << "a_c" << "abc" << "" << true;
    QTest::newRow("underscore needs one") << "a_c" << "ac" << "" << false;
    QTest::newRow("percent alone, empty text") << "%" << "" << "" << true;
    QTest::newRow("percent needs its runs") << "%a%" << "" << "" << false;
    // Each run needs its own characters: "a%a" on "a" fails because head and tail would have to
    // share the one a; on "aa" the % matches nothing.
    QTest::newRow("head and tail may not overlap") << "a%a" << "a" << "" << false;
    QTest::newRow("head and tail meet") << "a%a" << "aa" << "" << true;
    // Trace: with no trailing %, the tail "aab" must end the text "aaab"; a run starting at the
    // first a fails on its third character, and the one at the second a succeeds.
    QTest::newRow("tail found after a false start") << "%aab" << "aaab" << "" << true;
    QTest::newRow("runs in order") << "%ab%cd%" << "xxcdxxabxx" << "" << false;
    QTest::newRow("runs in order, found") << "%ab%cd%" << "xxabxxcdxx" << "" << true;
    QTest::newRow("run with underscore") << "%a_c%" << "xxabdabcx" << "" << true;
    QTest::newRow("escaped percent") << "%50\\%%" << "İndirim 50% ek" << "\\" << true;
    QTest::newRow("escaped percent is literal") << "%50\\%%" << "İndirim 500 ek" << "\\" << false;
    QTest::newRow("escaped underscore") << "a\\_c" << "abc" << "\\" << false;
    // A backslash with nothing after it is compared as a literal backslash.
    QTest::newRow("trailing escape is literal") << "ab\\" << "ab\\" << "\\" << true;
    QTest::newRow("many % over a long note, no match") << "%a%a%a%a%a%a%a%a%x" << a420 << "" << false;
    QTest::newRow("many % over a long note, match") << "%a%a%a%a%a%a%a%a%x" << a420 + QLatin1Char('x') << "" << true;
    QTest::newRow("many % and _ , no match") << "%_%_%_%_%_%_%_%_%_%b" << a420 << "" << false;
    // Runs longer than one word of bits, and one whose masks would be too large (compared place
    // by place).
    const QString a100(100, QLatin1Char('a'));
    QTest::newRow("long run with _, match") << "%" + a100 + "_b%" << a420 + "xb" << "" << true;
    QTest::newRow("long run with _, no match") << "%" + a100 + "_b%" << a420 + "x" << "" << false;
    QTest::newRow("long run, Turkish fold") << "%" + QString(70, QChar(0x130)) + "%" << "x" + QString(70, QLatin1Char('i')) << "" << true;
    QTest::newRow("long run, fold keeps I apart") << "%" + QString(70, QChar(0x130)) << QString(70, QLatin1Char('I')) << "" << false;
    QString distinct;
    for (char16_t c = 0x4E00; c < 0x4E00 + 8000; ++c)
        distinct.append(QChar(c));
    QString changed = distinct;
    // One place changed in the middle: the text then holds no whole copy, since the changed copy
    // fails at 4000 and only ten characters of the run follow it.
    changed[4000] = QLatin1Char('x');
    QTest::newRow("run of 8000 kinds, match") << "%" + distinct + "%" << "ab" + distinct + "cd" << "" << true;
    QTest::newRow("run of 8000 kinds, no match") << "%" + distinct + "%" << "ab" + changed + distinct.left(10) << "" << false;
}

void TestTurkishLike::like()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, escape);
    QFETCH(bool, match);
    // An empty escape column is passed as a null QChar.
    QCOMPARE(trLike(pattern, text, escape.isEmpty() ? QChar() : escape.at(0)), match);
}

QTEST_MAIN(TestTurkishLike)
#include "test_turkish_like.moc"
