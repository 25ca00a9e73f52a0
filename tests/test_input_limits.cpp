// What typed text and files may carry: no NUL, texts cut on whole characters (typed, pasted or
// dropped into a box with a limit), a report name of at most 50, templates of a sane depth,
// owner-only catalog and connection files.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/db/ConnectionString.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/RaporDuzenle.h"
#include "core/report/ReportTemplate.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/TypedTextGuard.h"
#include "reservations/BookingColumns.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// UTF-16 sizes matter here because the limits on boxes count units; these three strings sit in
// pasted text whose length is just past a limit, so that cutting at that limit would split them.
const QString Flag = QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7");      // two letters of one flag, four units
const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80");                       // one emoji, two units
const QString Family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"); // eight units

// A styled window with one box of the given limit holding text, the cursor at cursor (-1: all
// of it selected).
struct Box {
    QWidget window;
    // The window owns the box as its parent, so the box is deleted along with the window when a
    // Box goes out of scope.
    QLineEdit* box = new QLineEdit(&window);
    Box(int limit, const QString& text, int cursor)
    {
        box->setMaxLength(limit);
        // The tests expect a box to drop NUL and cut only at whole characters once the style is
        // applied, so apply comes before setText; the starting text then passes through the same
        // rules.
        EditorStyle::apply(&window);
        box->setText(text);
        if (cursor < 0)
            box->selectAll();
        else
            box->setCursorPosition(cursor);
    }
};

}

// Each slot is a test; the ones with a _data twin run once per row, with the QFETCH values taken
// from that row.
class TestInputLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutToWidth_data();
    void cutToWidth();
    void nulNeverReachesSql();
    void typedBoxesDropNul();
    void pasteCutWhole_data();
    void pasteCutWhole();
    void everyWayInCutWhole();
    void noteCutWhole();
    void reportNameAtMost50();
    void deepTemplateRefused();
    void filesReadableByOwnerOnly();
};

void TestInputLimits::cutToWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cut");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one emoji, two UTF-16 units
    QTest::newRow("fits") << "Salon" << 5 << "Salon";
    QTest::newRow("cut") << "Büyük Salon" << 5 << "Büyük";
    QTest::newRow("no width: no cut") << "Büyük Salon" << 0 << "Büyük Salon";
    // "abcd" plus the emoji is 6 units. Cutting at 5 would leave half a surrogate pair, so the
    // whole emoji goes and 4 units remain.
    QTest::newRow("emoji at the cut dropped whole") << QStringLiteral("abcd") + smile << 5 << "abcd";
    QTest::newRow("emoji that fits kept") << QStringLiteral("abc") + smile << 5 << QStringLiteral("abc") + smile;
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB9\xF0\x9F\x87\xB7"); // two letters of one flag, four units
    QTest::newRow("flag at the cut dropped whole") << QStringLiteral("abc") + flag << 5 << "abc";
    // abc, the flag and d make 8 units. The 7 units of abc and the flag fit exactly, and only d is
    // cut.
    QTest::newRow("flag that fits kept") << QStringLiteral("abc") + flag + QStringLiteral("d") << 7 << QStringLiteral("abc") + flag;
    // e sits at unit 5, but its combining accent is unit 6. A cut at 5 would strip the accent, so
    // the e is dropped as well, leaving abcd.
    QTest::newRow("accent goes with its letter") << QStringLiteral("abcde\u0301f") << 5 << "abcd";
    // A 2-unit emoji cannot fit in 1 unit, and no half of it may be kept, so the result is empty.
    QTest::newRow("nothing fits") << smile << 1 << "";
}

void TestInputLimits::cutToWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, cut);
    QCOMPARE(CutToWidth(text, width), cut);
    QVERIFY(!CutToWidth(text, width).toUtf8().contains("\xEF\xBF\xBD")); // never a replacement character
}

void TestInputLimits::nulNeverReachesSql()
{
    const QString typed = QStringLiteral("Ali") + QChar(0) + QStringLiteral("' OR '1'='1");
    // The expected value shows SqlStr dropping the NUL, doubling each single quote and wrapping
    // the text in quotes.
    QCOMPARE(SqlStr(typed), QStringLiteral("'Ali'' OR ''1''=''1'"));
    // A booking's text column stores the typed text without NUL and at its width.
    const BookingColumn* name = findBookingColumn(QStringLiteral("ADISOYADI"));
    QVERIFY(name && name->width > 0);
    // The value is 15 units with the NUL, plus 200, which is well past the column's width. The
    // stored result must both lose the NUL and be cut to exactly that width.
    const QString stored = bookingColumnValue(*name, typed + QString(200, QLatin1Char('x'))).toString();
    QVERIFY(!stored.contains(QChar(0)));
    QCOMPARE(stored.size(), name->width);
    QVERIFY(stored.startsWith(QStringLiteral("Ali' OR")));
}

void TestInputLimits::typedBoxesDropNul()
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    box->setMaxLength(5);
    EditorStyle::apply(&window);
    box->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QCOMPARE(box->text(), QStringLiteral("ab"));
    box->clear();
    // abcd plus the emoji is 6 units, one over the limit of 5, so the emoji is refused whole.
    box->insert(QStringLiteral("abcd") + QString::fromUtf8("\xF0\x9F\x98\x80")); // the box keeps 5 units
    QCOMPARE(box->text(), QStringLiteral("abcd"));
    // Half a surrogate pair is no character, wherever it stands.
    box->setText(QStringLiteral("Al") + QChar(0xD83D) + QStringLiteral("i"));
    QCOMPARE(box->text(), QStringLiteral("Ali"));
    box->setText(QChar(0xDE00) + QStringLiteral("Ali"));
    QCOMPARE(box->text(), QStringLiteral("Ali"));
}

void TestInputLimits::pasteCutWhole_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");   // -1: the whole text selected
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    // Bayrak is 6 units, and the 4-unit flag would make 10, over the limit of 8, so the paste adds
    // nothing.
    QTest::newRow("flag: no half of it") << 8 << "Bayrak" << 6 << Flag << "Bayrak";
    // With a limit of 10, only 4 of the two flags' 8 units fit, which is exactly one whole flag.
    QTest::newRow("flag that fits") << 10 << "Bayrak" << 6 << Flag + Flag << "Bayrak" + Flag;
    // The family's 8 units after "Aile " make 13, over 10. Keeping any part of the sequence would
    // lose a member, so none of it is kept.
    QTest::newRow("family: no member lost") << 10 << "Aile " << 5 << Family << "Aile ";
    QTest::newRow("family that fits") << 13 << "Aile " << 5 << Family + "!" << "Aile " + Family;
    QTest::newRow("accent stays with its letter") << 4 << "Caf" << 3 << QStringLiteral("e\u0301 au lait") << "Caf";
    QTest::newRow("accented letter that fits") << 5 << "Caf" << 3 << QStringLiteral("e\u0301 au lait") << QStringLiteral("Cafe\u0301");
    // The cursor is mid-text at 3, and 6 units plus the 2-unit emoji would be 8, over 7, so the
    // emoji is refused rather than half of it kept.
    QTest::newRow("emoji at the limit, mid-text") << 7 << "Alieli" << 3 << Smile << "Alieli";
    // Only 2 units are free here, so x fits and the 2-unit emoji after it does not.
    QTest::newRow("emoji at the limit, at the end") << 5 << "Ali" << 3 << "x" + Smile << "Alix";
    QTest::newRow("Turkish text") << 10 << "" << 0 << "Çağrı Işıklıoğlu" << "Çağrı Işık";
    // The pasted text replaces the whole selection, so the 10-unit limit applies to the pasted
    // text alone.
    QTest::newRow("in place of the selection") << 10 << "Eski metin" << -1 << "Yeni Şükrü Bey" << "Yeni Şükrü";
    QTest::newRow("what fits is pasted whole") << 20 << "Ad" << 2 << " Soyad" << "Ad Soyad";
    QTest::newRow("a NUL is dropped") << 20 << "" << 0 << QStringLiteral("Ali") + QChar(0) + "Veli" << "AliVeli";
}

// Ctrl+V into a box with a limit keeps whole characters only; the box's own cut would keep half a
// flag, part of a family, a letter without its accent or half an emoji.
void TestInputLimits::pasteCutWhole()
{
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    Box b(limit, before, cursor);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(b.box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(b.box->text(), after);
    // What the box holds is already in the form StorableText gives, so calling it again changes
    // nothing.
    QCOMPARE(b.box->text(), StorableText(b.box->text()));
    // Ctrl+Z takes the paste back whole.
    QTest::keyClick(b.box, Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z must restore the text as it was before, so the cut paste counts as one undo
    // step.
    QCOMPARE(b.box->text(), before);
}

// The menu's paste and an emoji typed at once go through the same cut.
void TestInputLimits::everyWayInCutWhole()
{
    {
        Box b(8, "Bayrak", 6);
        QGuiApplication::clipboard()->setText(Flag + Flag);
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(2, 2), b.box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(b.box, &menuAsked);
        QMenu* menu = nullptr;
        // The context menu may appear as a child of the box or as the active popup, and it may not
        // exist at once, so QTRY_VERIFY polls for either.
        QTRY_VERIFY((menu = b.box->findChild<QMenu*>()) != nullptr || (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QAction* paste = nullptr;
        // The action is found by its English or Turkish label; if more than one matches, the last
        // one wins.
        for (QAction* a : menu->actions())
            if (a->text().contains(QStringLiteral("Paste")) || a->text().contains(QStringLiteral("Yapıştır")))
                paste = a;
        QVERIFY(paste);
        paste->trigger();
        menu->close();
        QCOMPARE(b.box->text(), QStringLiteral("Bayrak"));
    }
    {
        Box b(4, "Ali", 3);
        // A key press with no key code but with the emoji as its text stands for an emoji entered
        // in one keystroke.
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, Smile);
        QApplication::sendEvent(b.box, &typed);
        QCOMPARE(b.box->text(), QStringLiteral("Ali"));
        // Raising the limit to 5 leaves exactly 2 free units, so the same event now inserts the
        // whole emoji.
        b.box->setMaxLength(5);
        QApplication::sendEvent(b.box, &typed);
        QCOMPARE(b.box->text(), QStringLiteral("Ali") + Smile);
    }
}

// A note box with a limit cuts what was pasted, at a whole character, and keeps the rest of the note.
void TestInputLimits::noteCutWhole()
{
    QPlainTextEdit note;
    // The note is capped at 8 units. 6 letters plus two 2-unit emoji would make 10, so only the
    // first emoji fits.
    TypedTextGuard::limitMemo(&note, 8);
    note.setPlainText(QStringLiteral("abcdef"));
    QTextCursor at = note.textCursor();
    at.setPosition(3);
    note.setTextCursor(at);
    QGuiApplication::clipboard()->setText(Smile + Smile);
    note.paste();
    // The emoji goes in at the cursor, and the text that followed the cursor, def, is kept after
    // it.
    QCOMPARE(note.toPlainText(), QStringLiteral("abc") + Smile + QStringLiteral("def"));
    note.setPlainText(QStringLiteral("Not: "));
    note.moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(Flag + Flag);
    note.paste();
    // "Not: " is 5 units, and a 4-unit flag would make 9, over 8, so nothing is pasted.
    QCOMPARE(note.toPlainText(), QStringLiteral("Not: "));
    note.undo();
    // setPlainText clears the undo history, so an unchanged text after undo shows that the refused
    // paste left no step behind.
    QCOMPARE(note.toPlainText(), QStringLiteral("Not: "));
}

void TestInputLimits::reportNameAtMost50()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO RAPOR(ID,RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES (101,'Vevove:Test','Bir',1,1)")));
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    w.setCurrentRow(0);
    // The scripted answer to the name prompt is 67 characters long, which the save must store as
    // 50.
    p.expectInput(QStringLiteral("Vevove:") + QString(60, QLatin1Char('u')), true, QStringLiteral("Adı : "));
    QTest::mouseClick(w.Btn_Kaydet, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    // The form returns to Browse, so the save went through rather than being refused for length.
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    QCOMPARE(c.scalar(QStringLiteral("SELECT LENGTH(RAPORADI) FROM RAPOR WHERE ID=101")).toInt(), 50);
}

void TestInputLimits::deepTemplateRefused()
{
    // Each level wraps the content in one table, row and cell, so the depth equals levels.
    auto nested = [](int levels) {
        return QStringLiteral("<table><tr><td>").repeated(levels) + QStringLiteral("x")
            + QStringLiteral("</td></tr></table>").repeated(levels);
    };
    ReportTemplate t;
    QString error;
    // A template nested exactly to the limit still parses, and the next check shows that a far
    // deeper one is refused with an error.
    QVERIFY2(ParseReportTemplate(nested(MaxTableNesting), &t, &error), qPrintable(error));
    QVERIFY(!ParseReportTemplate(nested(20000), &t, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Rapor şablonu çok derin iç içe geçmiş")), qPrintable(error));
}

void TestInputLimits::filesReadableByOwnerOnly()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Each file must keep owner read and write, and grant no read or write bit to group or others.
    for (const QString& f : {DatabaseIniPath(), DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL")),
                             DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_01"))}) {
        const auto perms = QFile::permissions(f);
        QVERIFY2((perms & ownerOnly) == ownerOnly, qPrintable(f));
        QVERIFY2(!(perms & others), qPrintable(f));
    }
}

// QTEST_MAIN builds a full QApplication, which the widgets, the clipboard and the popup menu above
// need.
QTEST_MAIN(TestInputLimits)
#include "test_input_limits.moc"
