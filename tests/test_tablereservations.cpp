// Table reservations: the editor with its groups window and name picker, and the list with its month
// tabs, date range, filter boxes, approval, deletion, rights, print and export.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/forms/CIKTI.h"
#include "core/forms/MainForm.h"
#include "core/report/TfrPreview.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "reservations/RegisterWindows.h"
#include "reservations/TableReservation.h"
#include "reservations/TableReservationFilters.h"
#include "reservations/forms/MasaGrupIsl.h"
#include "reservations/forms/MasaIsim.h"
#include "reservations/forms/MasaRezIsl.h"
#include "reservations/forms/MasaRezLis.h"
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Warning text that each rights-guarded list button is expected to show in listRights when the
// logged-in user lacks the right.
const QString kNoRight = QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır.");

// A catalog with DMSTOK pointing at it and today pinned, restored when it goes.
struct Catalog {
    // Test database whose dm() becomes DMSTOK; as a member it is built before the constructor
    // body, so c.dm() already exists when DMSTOK is pointed at it.
    TestCatalog c;
    // The default day is a Friday in March 2028, so "tomorrow", the month tab and the dated export
    // names in the list tests all come out the same on every run.
    explicit Catalog(const QDate& today = QDate(2028, 3, 10))
    {
        DMSTOK = &c.dm();
        Clock::setToday(today);
    }
    // Setting a null QDate unpins the clock, so a test that builds no Catalog (such as
    // toolBarOpensOneList) does not inherit this one's day.
    ~Catalog() { Clock::setToday(QDate()); }

    // Inserts one reservation from fixed defaults overlaid with more, and returns its RESID, or 0
    // when the insert fails. ISLEMTARIH defaults to five days before TARIH (29.02.2028 gives
    // 24.02.2028, which the "entry day" filter row relies on). KISI 4, COCUK 1 and TOPLAM 100.5
    // per row give the footer sums 8, 2 and 201.0 for two rows.
    qlonglong add(const QDate& day, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"TARIH", day}, {"ADI", name}, {"ISLEMTARIH", day.addDays(-5)}, {"DURUM", QStringLiteral("HAYIR")},
                        {"ONAY", QStringLiteral("R")}, {"KISI", 4}, {"COCUK", 1}, {"TOPLAM", 100.5}};
        // insert() replaces a default with the same key and adds any other key as an extra column,
        // so callers can set MASANO, DEPT, GRUP and similar columns.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QSqlQuery q(c.Conn().db());
        // Both lists come from the same keys() call in the same order, and %2 follows a colon, so
        // keys {ADI, KISI} give "(ADI,KISI) VALUES (:ADI,:KISI)".
        q.prepare(QStringLiteral("INSERT INTO B_MasaRez (%1) VALUES (:%2)").arg(row.keys().join(','), row.keys().join(",:")));
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            q.bindValue(':' + it.key(), it.value());
        // A failed insert returns 0, so later lookups by that id find nothing and the test's
        // comparisons fail.
        if (!q.exec())
            return 0;
        // The new row is taken to be the one with the highest RESID, so rows added one after
        // another get rising ids (listApproveTwice uses id + 1 for the next row).
        return c.scalar(QStringLiteral("SELECT MAX(RESID) FROM B_MasaRez")).toLongLong();
    }
    // Reads one column of one row as text; callers compare dates in the "2028-02-29" form and
    // numbers as their digits.
    QString value(qlonglong id, const QString& column)
    {
        return c.scalar(QStringLiteral("SELECT %1 FROM B_MasaRez WHERE RESID=%2").arg(column).arg(id)).toString();
    }
    // The condition is pasted after WHERE as given; the default "1=1" counts every reservation.
    qlonglong count(const QString& where = QStringLiteral("1=1"))
    {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM B_MasaRez WHERE ") + where).toLongLong();
    }
};

// The editor as the list opens it (without the list).
std::unique_ptr<TFMasaRezIsl> editor(int tag, const QVariant& id = QVariant())
{
    // A null id opens the editor on a new row. Tag is set before FormShow, and the tests see the
    // results: Tag 1 gives State::Insert, Tag 2 opens the row in edit ("Düzeltme"), and Tag 0 only
    // shows it.
    auto e = std::make_unique<TFMasaRezIsl>(id);
    e->Tag = tag;
    e->FormShow();
    return e;
}

// Finds the button by object name. A missing button fails the running test with the name as the
// message and skips the click.
void click(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Collects one field from every dataset row in dataset order; a grid with no dataset, or a closed
// one, yields an empty list.
QStringList shown(DataGrid* g, const QString& field = QStringLiteral("ADI"))
{
    QStringList r;
    SqlDataset* d = g->dataset();
    for (int i = 0; d && d->isOpen() && i < d->rowCount(); ++i)
        r << d->value(i, field).toString();
    return r;
}

// A list on its own, shown so that it loads its month.
std::unique_ptr<TFMasaRezLis> list()
{
    // The fixed size gives the grid room. Showing the window is what loads the current month's
    // rows.
    auto w = std::make_unique<TFMasaRezLis>();
    w->resize(1200, 700);
    w->show();
    return w;
}

// Records the icons of the Yes/No boxes.
class IconPrompter : public ScriptedPrompter {
public:
    // Icons and captions are recorded before the scripted answer is taken, in call order, so tests
    // can check every Yes/No box shown, including the last one.
    QList<Icon> icons;
    QStringList captions;
    bool yesNo(const QString& text, const QString& caption, Icon icon) override
    {
        icons << icon;
        captions << caption;
        return ScriptedPrompter::yesNo(text, caption, icon);
    }
};

}

// QtTest runs the private slots in declaration order. initTestCase registers the reservation
// windows once before the first test.
class TestTableReservations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { RegisterReservationWindows(); }

    void filterStatements();
    void editorNewRow();
    void editorRefusesEmptyName();
    void editorCancelQuestion_data();
    void editorCancelQuestion();
    void editorLeavingWhileEditing();
    void editorEditAndStaleRow();
    void editorDelete();
    void earlierGuestAndPicker();
    void nameCheckOnlyWhenTheBoxIsLeft_data();
    void nameCheckOnlyWhenTheBoxIsLeft();
    void pickerDoesNothingWhileShowing();
    void pickerTakesTheRowOnEnter();
    void editorEnterMovesOn_data();
    void editorEnterMovesOn();
    void groupsWindow();

    void listMonthTabs();
    void listDateRange();
    void listFilterBoxes_data();
    void listFilterBoxes();
    void listNameMode();
    void listApproveTwice();
    void listDelete();
    void listRights();
    void listOpensEditor();
    void listPrintAndExcel();
    void toolBarOpensOneList();
};

// Checks the statement builders alone, with no database and no window.
void TestTableReservations::filterStatements()
{
    // Typed text never reaches the statement: every box is a bound value.
    const BoundSql s = tableListSql(tableListBoxConditions({"S'1", "%_", "EVET", QDate(2028, 2, 29), QDate()}),
                                    tableListRangeConditions(QDate(2028, 1, 1), QDate(2028, 1, 31)));
    // The quoted hall text and the day's digits must appear only among the bindings, never spliced
    // into the SQL.
    QVERIFY(!s.sql.contains("S'1"));
    QVERIFY(!s.sql.contains("29"));
    // The null second date in the boxes adds no binding, so 3 patterns + 2 for the day + 2 for the
    // range = 7.
    QCOMPARE(s.bindings.size(), 7);  // three patterns, the day's two ends and the range's
    QVERIFY(s.sql.startsWith("SELECT * FROM B_MasaRez WHERE 1=1 AND ("));
    QVERIFY(s.sql.endsWith(" ORDER BY TARIH ASC"));
    // With no conditions, only the fixed "1=1" and the date order remain.
    QCOMPARE(tableListSql({}).sql, QStringLiteral("SELECT * FROM B_MasaRez WHERE 1=1 ORDER BY TARIH ASC"));
    // The name condition is returned as literal text: true wraps the name in % on both sides
    // (contains), false puts % after it only (starts with).
    QCOMPARE(tableListNameCondition("AY", true).text(), QStringLiteral("(ADI LIKE '%AY%')"));
    QCOMPARE(tableListNameCondition("AY", false).text(), QStringLiteral("(ADI LIKE 'AY%')"));
}

void TestTableReservations::editorNewRow()
{
    // Today is pinned to 28 Feb 2028, so the editor's default date of tomorrow must be the leap
    // day.
    Catalog t(QDate(2028, 2, 28));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    ScriptedPrompter p;
    auto e = editor(1);
    QCOMPARE(e->windowTitle(), QStringLiteral("Masa Rezervasyon İşlemleri"));
    QCOMPARE(e->state(), TFMasaRezIsl::State::Insert);
    // Tomorrow in a leap year, not approved, live.
    QCOMPARE(e->DBDateEdit1->date(), QDate(2028, 2, 29));
    QCOMPARE(e->dbONAYLA->currentText(), QStringLiteral("HAYIR"));
    QVERIFY(e->cxDBRadioGroup1->button(0)->isChecked());
    // The boxes hold no more than their columns.
    QCOMPARE(e->dbSAAT->maxLength(), 5);
    QCOMPARE(e->dbADISOYADI->maxLength(), 50);
    QCOMPARE(e->dbKISI1->maximum(), 65535);
    QCOMPARE(e->dbCOCUK->minimum(), 0);
    // The note box cuts the 200 typed characters to its 150-character limit.
    e->dbACIKLAMA->setPlainText(QString(200, 'x'));
    QCOMPARE(e->dbACIKLAMA->toPlainText().size(), 150);

    e->dbADISOYADI->setText("AYŞE KAYA");
    e->dbSAAT->setText("19:30");
    e->dbKISI1->setValue(6);
    // The amount is typed in Turkish form, with a dot between thousands and a comma before
    // decimals, and is stored as 1250.5.
    e->dbTOPLAM->setText("1.250,50");
    click(e.get(), "btn_kaydet");
    VERIFY_PROMPTER(p);
    QCOMPARE(e->state(), TFMasaRezIsl::State::Browse);
    // After a successful save the state panel shows a single space and the window is back in
    // Browse.
    QCOMPARE(e->PANELISMI->text(), QStringLiteral(" "));
    const qlonglong id = e->currentId().toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(t.value(id, "TARIH"), QStringLiteral("2028-02-29"));
    // TARIH is the chosen day (the 29th) and ISLEMTARIH is the pinned today (the 28th).
    QCOMPARE(t.value(id, "ISLEMTARIH"), QStringLiteral("2028-02-28"));
    QCOMPARE(t.value(id, "ONAY"), QStringLiteral("R"));
    QCOMPARE(t.value(id, "DURUM"), QStringLiteral("HAYIR"));
    // A new row has no approving user until it is approved in the list.
    QCOMPARE(t.value(id, "KULLANICI"), QString());
    QCOMPARE(t.value(id, "KISI"), QStringLiteral("6"));
    QCOMPARE(t.value(id, "TOPLAM").toDouble(), 1250.5);
    QCOMPARE(t.value(id, "SAAT"), QStringLiteral("19:30"));

    // A second new row while one is open.
    click(e.get(), "btn_yeni");
    p.expectWarning("Açık Kayıt Var !");
    click(e.get(), "btn_yeni");
    VERIFY_PROMPTER(p);
}

void TestTableReservations::editorRefusesEmptyName()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    ScriptedPrompter p;
    auto e = editor(1);
    // Saving with an empty name warns and keeps the row in Insert, with nothing written.
    p.expectWarning("Adını girin");
    click(e.get(), "btn_kaydet");
    VERIFY_PROMPTER(p);
    QCOMPARE(e->state(), TFMasaRezIsl::State::Insert);
    QCOMPARE(t.count(), 0);
    // An amount that is no number is refused, not stored as 0.
    e->dbADISOYADI->setText("ALİ");
    // "1,2,3" is no number in Turkish format, so the save is refused and names the Tutar box.
    e->dbTOPLAM->setText("1,2,3");
    p.expectWarning("Bu alanlara geçerli bir sayı veya tarih girin: Tutar");
    click(e.get(), "btn_kaydet");
    VERIFY_PROMPTER(p);
    QCOMPARE(t.count(), 0);
    // Mended, the same row saves.
    e->dbTOPLAM->setText("12,5");
    click(e.get(), "btn_kaydet");
    VERIFY_PROMPTER(p);
    QCOMPARE(t.count(), 1);
}

void TestTableReservations::editorCancelQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes drops the row") << true;
    QTest::newRow("no keeps it in edit") << false;
}

void TestTableReservations::editorCancelQuestion()
{
    // true answers the cancel question with yes, false with no.
    QFETCH(bool, answer);
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    const qlonglong id = t.add(QDate(2028, 3, 12), "ESKİ AD");
    IconPrompter p;
    // Tag 2 puts the existing row straight into edit.
    auto e = editor(2, id);
    QCOMPARE(e->PANELISMI->text(), QStringLiteral("Düzeltme"));
    e->dbADISOYADI->setText("YENİ AD");
    p.expectYesNo(answer, "KAYIT İPTAL Ediliyor...! Edilsin mi?");
    click(e.get(), "btn_iptal");
    VERIFY_PROMPTER(p);
    // Exactly one Yes/No box was shown, and it had this caption.
    QCOMPARE(p.captions, QStringList{"KAYIT İPTAL"});
    // Yes leaves edit and puts the stored name back in the box; no keeps edit and the typed name.
    // The database keeps the old name in both cases.
    QCOMPARE(e->isEditing(), !answer);
    QCOMPARE(e->dbADISOYADI->text(), answer ? QStringLiteral("ESKİ AD") : QStringLiteral("YENİ AD"));
    QCOMPARE(t.value(id, "ADI"), QStringLiteral("ESKİ AD"));
    // No transaction waits for the user while the row is open.
    QVERIFY(!t.c.Conn().inTransaction());
}

void TestTableReservations::editorLeavingWhileEditing()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    ScriptedPrompter p;
    auto e = editor(1);
    e->show();
    e->dbADISOYADI->setText("KALAN");
    // Choice 2 refuses to leave: the window stays visible and the typed row stays open.
    p.expectChoice(2, "Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
    click(e.get(), "btn_kapat");
    VERIFY_PROMPTER(p);
    QVERIFY(e->isVisible());
    QVERIFY(e->isEditing());
    // Kept open, it still saves.
    click(e.get(), "btn_kaydet");
    // The row kept open by that refusal still saves normally.
    QCOMPARE(t.count("ADI='KALAN'"), 1);
    // A fresh new row is open when Escape is pressed; choice 1 closes the window and drops that
    // row, so the count stays 1.
    click(e.get(), "btn_yeni");
    p.expectChoice(1, "Değişiklikleri kaydetmeden");
    QTest::keyClick(e.get(), Qt::Key_Escape);
    VERIFY_PROMPTER(p);
    QVERIFY(!e->isVisible());
    QCOMPARE(t.count(), 1);
}

void TestTableReservations::editorEditAndStaleRow()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    // GKODU and EK1 are set only here, to show that saving does not touch columns outside the
    // editor.
    const qlonglong id = t.add(QDate(2028, 3, 12), "AYŞE", {{"MASANO", "5"}, {"GKODU", "G1"}, {"EK1", "E"}});
    ScriptedPrompter p;
    // Tag 0 only shows the row, so its boxes stay disabled until "Düzelt".
    auto e = editor(0, id);
    QVERIFY(!e->isEditing());
    QVERIFY(!e->dbMASANO->isEnabled());
    QCOMPARE(e->dbMASANO->text(), QStringLiteral("5"));
    click(e.get(), "btn_duzelt");
    QCOMPARE(e->PANELISMI->text(), QStringLiteral("Düzeltme"));
    e->dbMASANO->setText("12");
    // The approval combo and the radio group map to two columns: DURUM gets the combo's text, and
    // radio button 1 stores ONAY "I" where the default button 0 stores "R".
    e->dbONAYLA->setCurrentText("İPTAL");
    e->cxDBRadioGroup1->button(1)->setChecked(true);
    click(e.get(), "btn_kaydet");
    VERIFY_PROMPTER(p);
    QCOMPARE(t.value(id, "MASANO"), QStringLiteral("12"));
    QCOMPARE(t.value(id, "DURUM"), QStringLiteral("İPTAL"));
    QCOMPARE(t.value(id, "ONAY"), QStringLiteral("I"));
    // Columns no window writes stay as they were.
    QCOMPARE(t.value(id, "GKODU"), QStringLiteral("G1"));
    QCOMPARE(t.value(id, "EK1"), QStringLiteral("E"));

    // Another workstation changes the row while it is being edited: the save is refused, the row
    // stays in edit and the other change is kept.
    click(e.get(), "btn_duzelt");
    e->dbMASANO->setText("99");
    // A direct UPDATE stands in for another workstation changing the row after the editor loaded
    // it.
    QVERIFY(t.c.exec(QStringLiteral("UPDATE B_MasaRez SET MASANO='7' WHERE RESID=%1").arg(id)));
    p.expectWarning(TableRowChangedMessage);
    click(e.get(), "btn_kaydet");
    VERIFY_PROMPTER(p);
    QVERIFY(e->isEditing());
    // The refused save leaves the other workstation's 7, not the typed 99, and leaves no
    // transaction open.
    QCOMPARE(t.value(id, "MASANO"), QStringLiteral("7"));
    QVERIFY(!t.c.Conn().inTransaction());
}

void TestTableReservations::editorDelete()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    const qlonglong id = t.add(QDate(2028, 3, 12), "SİLİNECEK");
    IconPrompter p;
    auto e = editor(2, id);
    // While editing, "Sil" does nothing.
    click(e.get(), "btn_sil");
    VERIFY_PROMPTER(p);
    // Yes to the cancel question takes the editor out of edit, so "Sil" can act.
    p.expectYesNo(true, "");
    click(e.get(), "btn_iptal");
    // Answering no to the delete question leaves the row in place.
    p.expectYesNo(false, "Kaydı Silmek İstiyormusunuz...! Silinsin mi?");
    click(e.get(), "btn_sil");
    QCOMPARE(t.count(), 1);
    // Yes deletes and then reports the deletion with a warning box.
    p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz...! Silinsin mi?").expectWarning("Evrak Silindi");
    click(e.get(), "btn_sil");
    VERIFY_PROMPTER(p);
    // The editor's delete question uses the Question icon, while the list's uses Error (see
    // listDelete).
    QCOMPARE(p.icons.last(), Prompter::Icon::Question);
    QCOMPARE(p.captions.last(), QStringLiteral("Kaydı Silmek"));
    QCOMPARE(t.count(), 0);
    // After the only row is deleted, the editor has no current id.
    QVERIFY(e->currentId().isNull());
}

void TestTableReservations::earlierGuestAndPicker()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    const qlonglong id = t.add(QDate(2028, 3, 12), "AYŞE KAYA", {{"ISTEL", "0212"}, {"CEPTEL", "0532"}, {"MAIL", "a@b.c"}});
    // A 2027 row with another name, which only the picker's full list should show.
    t.add(QDate(2027, 1, 5), "BAŞKA");
    ScriptedPrompter p;
    auto e = editor(2, id);
    // Asked even when the only row with the name is the one being edited; "no" shows nothing.
    p.expectChoice(2, "Bu isimde daha önce rezervasyonu olan kişi bulunmaktadır. \r\nGeçmiş kayıtlara bakmak ister misiniz?");
    // The exit handler is called directly, with no focus change needed. Choice 2 declines to look
    // at earlier rows.
    e->dbADISOYADIExit();
    VERIFY_PROMPTER(p);

    // "Yes" opens the picker on the name; "Aktar" copies the contact data and closes it.
    e->dbADISOYADI->setText("AYŞE KAYA");
    e->dbISTEL->clear();
    QStringList rows, all;
    QString title, footer;
    bool closed = false;
    // Choice 1 opens the picker modally; the lambda drives it and gives 0 as its result.
    p.expectChoice(1, "Bu isimde").expectModal([&](QWidget* w) {
        auto* picker = qobject_cast<TFMasaIsim*>(w);
        picker->show();
        title = picker->windowTitle();
        rows = shown(picker->stok);
        // The picker first lists only rows with the typed name: one here.
        footer = picker->stok->footerText("TARIH");
        // "btn_TumListe" widens the picker to every reservation; the expected order puts the 2027
        // row first.
        click(picker, "btn_TumListe");
        all = shown(picker->stok);
        // The cursor is moved back to the row with the contact data before "Aktar" copies from the
        // current row.
        picker->stok->locate(id);
        click(picker, "btn_aktar");
        closed = !picker->isVisible();
        return 0;
    }, "TFMasaIsim");
    e->dbADISOYADIExit();
    VERIFY_PROMPTER(p);
    QCOMPARE(title, QStringLiteral("Masa Rezervasyon İsim Listesi"));
    QCOMPARE(footer, QStringLiteral("Kayıt Sayısı: 1"));
    QCOMPARE(rows, QStringList{"AYŞE KAYA"});
    QCOMPARE(all, (QStringList{"BAŞKA", "AYŞE KAYA"}));
    QVERIFY(closed);
    QCOMPARE(e->dbISTEL->text(), QStringLiteral("0212"));
    QCOMPARE(e->dbCEP->text(), QStringLiteral("0532"));
    QCOMPARE(e->dbMAIL->text(), QStringLiteral("a@b.c"));
}

void TestTableReservations::nameCheckOnlyWhenTheBoxIsLeft_data()
{
    QTest::addColumn<bool>("freed");
    QTest::newRow("left by Tab") << false;
    QTest::newRow("window freed") << true;
}

void TestTableReservations::nameCheckOnlyWhenTheBoxIsLeft()
{
    // false leaves the name box with Tab; true destroys the editor while the box still has focus.
    QFETCH(bool, freed);
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    t.add(QDate(2027, 1, 5), "ALI KAYA");
    ScriptedPrompter p;
    auto e = editor(1);
    e->show();
    // The window must really be active for the box to have focus, so that Tab produces a real
    // focus-out.
    QApplication::setActiveWindow(e.get());
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    e->dbADISOYADI->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), e->dbADISOYADI);
    // Typing the full name key by key must not ask anything; the check runs only when the box is
    // left.
    QTest::keyClicks(e->dbADISOYADI, QStringLiteral("ALI KAYA"));
    if (freed) {
        // Its destructor moves the keys out of the box: no query, no question on a window going away.
        e.reset();
    } else {
        // Tab leaves the box, which asks about the earlier 2027 guest; choice 2 answers no.
        p.expectChoice(2, QStringLiteral("Bu isimde daha önce rezervasyonu olan kişi bulunmaktadır."));
        QTest::keyClick(e->dbADISOYADI, Qt::Key_Tab);
    }
    // In the freed case nothing is scripted, so any query prompt during destruction would fail
    // here.
    VERIFY_PROMPTER(p);
}

void TestTableReservations::pickerDoesNothingWhileShowing()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    const qlonglong id = t.add(QDate(2028, 3, 12), "AYŞE KAYA", {{"ISTEL", "0212"}});
    // Two rows share the name, with different phones, so a copy would be visible in dbISTEL.
    const qlonglong other = t.add(QDate(2028, 3, 13), "AYŞE KAYA", {{"ISTEL", "0999"}});
    ScriptedPrompter p;
    // Tag 0: the editor only shows the second row.
    auto e = editor(0, other);
    // Leaving the name box while only showing asks nothing.
    e->dbADISOYADIExit();
    bool stillOpen = false;
    p.expectModal([&](QWidget* w) {
        auto* picker = qobject_cast<TFMasaIsim*>(w);
        picker->show();
        picker->stok->locate(id);
        click(picker, "btn_aktar");
        stillOpen = picker->isVisible();
        return 0;
    }, "TFMasaIsim");
    // "AdvGlowButton1" opens the picker directly, without the earlier-guest question.
    click(e.get(), "AdvGlowButton1");
    VERIFY_PROMPTER(p);
    // In show-only mode "Aktar" neither closes the picker nor copies, so the phone stays 0999.
    QVERIFY(stillOpen);
    QCOMPARE(e->dbISTEL->text(), QStringLiteral("0999"));
}

void TestTableReservations::pickerTakesTheRowOnEnter()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    t.add(QDate(2028, 3, 12), "AYŞE KAYA", {{"ISTEL", "0212"}, {"MAIL", "a@b.c"}});
    ScriptedPrompter p;
    auto e = editor(1);
    e->dbADISOYADI->setText("AYŞE KAYA");
    bool closed = false;
    p.expectModal([&](QWidget* w) {
        auto* picker = qobject_cast<TFMasaIsim*>(w);
        picker->show();
        // If the picker never becomes active, the lambda returns -1 instead of sending keys to a
        // window without focus.
        picker->activateWindow();
        if (!QTest::qWaitForWindowActive(picker))
            return -1;
        picker->stok->view()->setFocus();
        // Return on the picker's grid acts as "Aktar": it copies phone and mail and closes the
        // window.
        QTest::keyClick(picker->stok->view(), Qt::Key_Return);
        closed = !picker->isVisible();
        return 0;
    }, "TFMasaIsim");
    click(e.get(), "AdvGlowButton1");
    VERIFY_PROMPTER(p);
    QVERIFY(closed);
    QCOMPARE(e->dbISTEL->text(), QStringLiteral("0212"));
    QCOMPARE(e->dbMAIL->text(), QStringLiteral("a@b.c"));
}

void TestTableReservations::editorEnterMovesOn_data()
{
    // Each row names the box that gets Return and the box expected to have focus afterwards.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("date to hall") << "DBDateEdit1" << "dbDEPARTMAN";
    QTest::newRow("hall to group") << "dbDEPARTMAN" << "dbGRUP";
    QTest::newRow("table to name") << "dbMASANO" << "dbADISOYADI";
    QTest::newRow("guests to children") << "dbKISI1" << "dbCOCUK";
    QTest::newRow("amount to work phone") << "dbTOPLAM" << "dbISTEL";
    QTest::newRow("note to mail") << "dbACIKLAMA" << "dbMAIL";
    QTest::newRow("mail to approval") << "dbMAIL" << "dbONAYLA";
}

void TestTableReservations::editorEnterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    ScriptedPrompter p;
    auto e = editor(1);
    e->show();
    e->activateWindow();
    // Focus, and so Return handling, needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(e.get()));
    QWidget* box = e->findChild<QWidget*>(from);
    QVERIFY(box);
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    VERIFY_PROMPTER(p);
    // Only the note row also checks Shift+Return.
    if (box == e->dbACIKLAMA) {
        // Shift with Enter starts a new line in the note instead.
        e->dbACIKLAMA->setFocus();
        QTest::keyClicks(e->dbACIKLAMA, "bir");
        QTest::keyClick(e->dbACIKLAMA, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(e->dbACIKLAMA, "iki");
        QCOMPARE(e->dbACIKLAMA->toPlainText(), QStringLiteral("bir\niki"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->dbACIKLAMA));
    }
}

void TestTableReservations::groupsWindow()
{
    Catalog t;
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    IconPrompter p;
    auto e = editor(1);
    // A reservation names the group that is deleted later; it is added after the editor was built.
    const qlonglong kept = t.add(QDate(2028, 3, 12), "GRUPLU", {{"GRUP", "SİLİNECEK"}});
    QVERIFY(t.c.exec("INSERT INTO B_MasaGrup (GRUP) VALUES ('SİLİNECEK')"));
    {
        // Parented to the editor and scoped to this block, so the window is destroyed before the
        // modal run below.
        TFMasaGrupIsl win(e.get());
        auto* g = &win;
        g->show();
        QCOMPARE(g->windowTitle(), QStringLiteral("Misafir Tip Tanımları"));
        click(g, "btn_yeni");
        QCOMPARE(g->PANELISMI->text(), QStringLiteral("Yeni"));
        // A second "Yeni" while one is open raises no prompt, since none is scripted for it.
        click(g, "btn_yeni");  // a second "Yeni" is ignored
        p.expectWarning("Grup girin");
        // An empty group name is refused with a warning and the window stays in edit.
        click(g, "btn_KAYDET");
        QVERIFY(g->isEditing());
        g->GRUP->setText("VİP");
        click(g, "btn_KAYDET");
        QCOMPARE(g->PANELISMI->text(), QStringLiteral(" "));
        // Names may repeat.
        click(g, "btn_yeni");
        g->GRUP->setText("VİP");
        click(g, "btn_KAYDET");
        // Renaming the current group.
        g->cxdetay->locate(t.c.scalar("SELECT MAX(ID) FROM B_MasaGrup"));
        click(g, "btn_duzelt");
        QCOMPARE(g->PANELISMI->text(), QStringLiteral("Düzeltme"));
        g->GRUP->setText("AİLE");
        click(g, "btn_KAYDET");
        // Deleting a group leaves the reservations that name it.
        g->cxdetay->locate(t.c.scalar("SELECT MIN(ID) FROM B_MasaGrup"));
        p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz...! Silinsin mi?").expectWarning("Evrak Silindi");
        click(g, "btn_sil");
        QCOMPARE(g->cxdetay->footerText("GRUP"), QStringLiteral("Kayıt Sayısı: 2"));
        // Excel writes the rows shown.
        p.expectSaveFile(t.c.path("gruplar.xlsx")).expectMessage("gruplar.xlsx");
        click(g, "btn_EXCEL");
        // Leaving while typing asks in its own words.
        click(g, "btn_yeni");
        // The group window's exit question is written without Turkish letters, unlike the
        // editor's.
        p.expectChoice(1, "Degisiklikleri kaydetmeden cikmak istediginize emin misiniz?");
        click(g, "btn_kapat");
        QVERIFY(!g->isVisible());
    }
    // "Grup İslemleri" runs the window modally; the editor's list follows its changes.
    p.expectModal([&](QWidget* w) {
        click(w, "btn_yeni");
        w->findChild<QLineEdit*>("GRUP")->setText("DOST");
        click(w, "btn_KAYDET");
        return 0;
    }, "TFMasaGrupIsl");
    click(e.get(), "bgoster");
    VERIFY_PROMPTER(p);
    QCOMPARE(p.icons.last(), Prompter::Icon::Question);
    QVERIFY(QFile::exists(t.c.path("gruplar.xlsx")));
    QCOMPARE(t.c.scalar("SELECT COUNT(*) FROM B_MasaGrup").toInt(), 3);
    QCOMPARE(t.c.scalar("SELECT COUNT(*) FROM B_MasaGrup WHERE GRUP='VİP'").toInt(), 1);
    QCOMPARE(t.c.scalar("SELECT COUNT(*) FROM B_MasaGrup WHERE GRUP='AİLE'").toInt(), 1);
    // Deleting a group does not clear the GRUP text in reservations.
    QCOMPARE(t.value(kept, "GRUP"), QStringLiteral("SİLİNECEK"));
    // The editor's group list follows the window's changes.
    QVERIFY(e->dbGRUP->findData("AİLE") > 0);
    QVERIFY(e->dbGRUP->findData("DOST") > 0);
    QCOMPARE(e->dbGRUP->findData("SİLİNECEK"), -1);
}

// ---------------------------------------------------------------- list

void TestTableReservations::listMonthTabs()
{
    // Today is in March 2028, so the list opens on tab 3. Rows from February 2027 and from other
    // months of 2028 test that a tab keeps to one month of the current year.
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    t.add(QDate(2028, 2, 29), "ŞUBAT SONU");
    t.add(QDate(2028, 2, 1), "ŞUBAT BAŞI");
    t.add(QDate(2028, 3, 31), "MART");
    t.add(QDate(2028, 1, 31), "OCAK");
    t.add(QDate(2027, 2, 15), "GEÇEN YIL");
    ScriptedPrompter p;
    auto w = list();
    QCOMPARE(w->windowTitle(), QStringLiteral("Masa rezervasyon listesi"));
    // With today in March the current tab is 3, and tab 2 below lists February, so these tab
    // indexes match the month numbers.
    QCOMPARE(w->TabControl1->currentIndex(), 3);
    QCOMPARE(w->TabControl1->toolTip(), QStringLiteral("Seçil ay kayıtlarını listeler."));
    QCOMPARE(shown(w->stok), QStringList{"MART"});
    QCOMPARE(w->DateEdit1->date(), QDate(2028, 3, 10));
    QCOMPARE(w->stok->visibleFields().first(), QStringLiteral("RESID"));
    QCOMPARE(w->stok->visibleFields().last(), QStringLiteral("ONAY"));
    QCOMPARE(w->stok->layoutName(), QStringLiteral("Masa"));
    w->TabControl1->setCurrentIndex(2);
    QCOMPARE(shown(w->stok), (QStringList{"ŞUBAT BAŞI", "ŞUBAT SONU"}));
    // February's filter ends on its last day, which in 2028 is the 29th.
    QVERIFY2(w->stok->filterText().contains("29.2.2028"), qPrintable(w->stok->filterText()));
    QCOMPARE(w->stok->footerText("TARIH"), QStringLiteral("Kayıt Sayısı: 2"));
    // Two default rows: 4 + 4 guests, 1 + 1 children, 100.5 + 100.5 = 201.0.
    QCOMPARE(w->stok->footerValue("KISI").toInt(), 8);
    QCOMPARE(w->stok->footerValue("COCUK").toInt(), 2);
    QCOMPARE(w->stok->footerValue("TOPLAM").toDouble(), 201.0);
    // Tab 0 shows all five rows, earliest date first.
    w->TabControl1->setCurrentIndex(0);
    QCOMPARE(shown(w->stok).size(), 5);
    QCOMPARE(shown(w->stok).first(), QStringLiteral("GEÇEN YIL"));
    VERIFY_PROMPTER(p);
}

void TestTableReservations::listDateRange()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    // Rows on both sides of the range test that both ends are inclusive: 15 Jan through 5 Mar
    // keeps three rows.
    t.add(QDate(2028, 1, 14), "ÖNCE");
    t.add(QDate(2028, 1, 15), "OCAK");
    t.add(QDate(2028, 2, 29), "ŞUBAT");
    t.add(QDate(2028, 3, 5), "MART");
    t.add(QDate(2028, 3, 6), "SONRA");
    ScriptedPrompter p;
    auto w = list();
    w->DateEdit1->setDate(QDate(2028, 1, 15));
    w->DateEdit2->setDate(QDate(2028, 3, 5));
    click(w.get(), "bfiltrele");
    QCOMPARE(shown(w->stok), (QStringList{"OCAK", "ŞUBAT", "MART"}));
    // The range narrows the query itself, so the grid filter stays empty and the month tab is not
    // changed.
    QCOMPARE(w->stok->filterText(), QString());
    QCOMPARE(w->TabControl1->currentIndex(), 3);
    // "Tüm Liste" clears the filter and keeps the boxes' texts.
    w->e_salon->setText("X");
    click(w.get(), "AdvGlowButton2");
    QCOMPARE(shown(w->stok).size(), 5);
    QCOMPARE(w->e_salon->text(), QStringLiteral("X"));
    // A range without a date is refused in words.
    w->DateEdit1->clear();
    p.expectWarning("Başlama ve bitiş");
    click(w.get(), "bfiltrele");
    VERIFY_PROMPTER(p);
}

void TestTableReservations::listFilterBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Lower-case "ayşe" must match upper-case rows with Turkish case rules.
    QTest::newRow("name, Turkish case") << "e_adi" << "ayşe" << QStringList{"AYŞE KAYA", "AYŞE'NİN"};
    // "nin" must match "NİN", so i must map to dotted capital İ.
    QTest::newRow("name, capital İ from i") << "e_adi" << "nin" << QStringList{"AYŞE'NİN"};
    QTest::newRow("quote") << "e_adi" << "E'N" << QStringList{"AYŞE'NİN"};
    // % and _ are matched as plain characters, so "A_B" keeps AXB out and "50%" matches only its
    // row.
    QTest::newRow("percent is plain") << "e_adi" << "50%" << QStringList{"50% GRUP"};
    QTest::newRow("underscore is plain") << "e_adi" << "A_B" << QStringList{"A_B"};
    QTest::newRow("hall contains") << "e_salon" << "s2" << QStringList{"A_B"};
    QTest::newRow("approval") << "DURUM_ARA" << "EVET" << QStringList{"50% GRUP"};
    QTest::newRow("reservation day") << "E_REZ" << "29.02.2028" << QStringList{"AYŞE KAYA"};
    // AYŞE KAYA's entry day is five days before 29.02.2028, as set by Catalog::add.
    QTest::newRow("entry day") << "E_ISLEM" << "24.02.2028" << QStringList{"AYŞE KAYA"};
}

void TestTableReservations::listFilterBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    t.add(QDate(2028, 2, 29), "AYŞE KAYA", {{"DEPT", "S1"}});
    t.add(QDate(2028, 3, 1), "AYŞE'NİN", {{"DEPT", "S1"}});
    t.add(QDate(2028, 3, 2), "50% GRUP", {{"DURUM", "EVET"}});
    t.add(QDate(2028, 3, 3), "A_B", {{"DEPT", "S2"}});
    t.add(QDate(2028, 3, 4), "AXB");
    ScriptedPrompter p;
    auto w = list();
    // Tab 0 puts every row in reach of the boxes.
    w->TabControl1->setCurrentIndex(0);
    // DURUM_ARA is a combo, so its text is set through setEditText; the other boxes are line
    // edits. Only the text change is made, with no click.
    if (box == "DURUM_ARA")
        w->DURUM_ARA->setEditText(text);
    else
        w->findChild<QLineEdit*>(box)->setText(text);
    QCOMPARE(shown(w->stok), expected);
    VERIFY_PROMPTER(p);
}

void TestTableReservations::listNameMode()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    t.add(QDate(2028, 3, 1), "KAYA AYŞE");
    t.add(QDate(2028, 3, 2), "AYŞE KAYA");
    t.add(QDate(2027, 3, 2), "KAYALI");
    ScriptedPrompter p;
    auto w = list();
    // The button's caption shows the mode: "(Benzerli)" is starts-with, the other caption is
    // contains.
    QCOMPARE(w->CBUNVAN->text(), QStringLiteral("&Adı Soyadı  (Benzerli)"));
    {
        // The signal blocker keeps setting the text from filtering on its own, so the button click
        // is what applies the name.
        const QSignalBlocker block(w->e_adi);
        w->e_adi->setText("KAYA");
    }
    w->CBUNVAN->click();
    QCOMPARE(w->CBUNVAN->text(), QStringLiteral("&Adı Soyadı İçine Geçen"));
    QCOMPARE(w->stok->filterText(), QStringLiteral("(ADI LIKE '%KAYA%')"));
    // Contains matches both March rows; the 2027 "KAYALI" stays out because the March tab still
    // limits the rows.
    QCOMPARE(shown(w->stok), (QStringList{"KAYA AYŞE", "AYŞE KAYA"}));
    w->CBUNVAN->click();
    QCOMPARE(w->CBUNVAN->text(), QStringLiteral("&Adı Soyadı  (Benzerli)"));
    QCOMPARE(w->stok->filterText(), QStringLiteral("(ADI LIKE 'KAYA%')"));
    // The month's criteria are gone from the grid filter; the tab's restriction of the rows stays.
    QCOMPARE(shown(w->stok), QStringList{"KAYA AYŞE"});
    // After "Tüm Liste" the name looks at the whole table.
    click(w.get(), "AdvGlowButton2");
    w->CBUNVAN->click();
    w->CBUNVAN->click();
    QCOMPARE(shown(w->stok), (QStringList{"KAYALI", "KAYA AYŞE"}));
    VERIFY_PROMPTER(p);
}

void TestTableReservations::listApproveTwice()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    const qlonglong id = t.add(QDate(2028, 3, 12), "ONAYLANACAK");
    t.add(QDate(2028, 3, 13), "DİĞER");
    ScriptedPrompter p;
    auto w = list();
    // The cursor goes to the row to approve, as approval works on the current grid row.
    w->stok->locate(id);
    // It says what it did.
    p.expectMessage("Masa rezervasyonu onaylandı: ONAYLANACAK, 12.03.2028");
    click(w.get(), "btn_Onayla");
    QCOMPARE(t.value(id, "DURUM"), QStringLiteral("EVET"));
    // The approving user's label goes into KULLANICI.
    QCOMPARE(t.value(id, "KULLANICI"), DMSTOK->UserLabelForColumn());
    // The grid keeps the cursor on the row and shows the new DURUM.
    QCOMPARE(w->stok->currentKey().toLongLong(), id);
    QCOMPARE(w->stok->currentValue("DURUM").toString(), QStringLiteral("EVET"));
    // User 5 holds LISTE and YENILE, and with these approval succeeds, unlike user 6 in
    // listRights, who holds only LISTE.
    QVERIFY(t.c.addUser("5", "ALİ VELİOĞLU UZUNİSİMLİ", QString(), false, {"Masa:LISTE,YENILE"}));
    // The old list is destroyed before the login changes, and DMSTOK is set again after it.
    w.reset();
    t.c.loginAs("5", "ALİ VELİOĞLU UZUNİSİMLİ", false);
    DMSTOK = &t.c.dm();
    w = list();
    w->stok->locate(id);
    p.expectMessage("Masa rezervasyonu onaylandı: ONAYLANACAK, 12.03.2028");
    // Approving an already approved row succeeds again and writes the new user into KULLANICI.
    click(w.get(), "btn_Onayla");
    QCOMPARE(t.value(id, "DURUM"), QStringLiteral("EVET"));
    // The stored label is 20 characters long here: "5: " plus the first 17 characters of the name.
    QCOMPARE(t.value(id, "KULLANICI"), QStringLiteral("5: ALİ VELİOĞLU UZUN"));
    // The next row, added right after, stays unapproved.
    QCOMPARE(t.value(id + 1, "DURUM"), QStringLiteral("HAYIR"));
    VERIFY_PROMPTER(p);
}

void TestTableReservations::listDelete()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    const qlonglong id = t.add(QDate(2028, 3, 12), "SİLİNECEK");
    IconPrompter p;
    auto w = list();
    // The list opens on March with the only row current; answering no keeps it.
    p.expectYesNo(false, "Kaydı Silmek İstiyormusunuz!  \r\nSilinsin mi?");
    click(w.get(), "btn_sil");
    QCOMPARE(t.count(), 1);
    // Yes deletes at once, without a message after.
    p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz!  \r\nSilinsin mi?");
    click(w.get(), "btn_sil");
    VERIFY_PROMPTER(p);
    // Both delete questions from the list use the Error icon.
    QCOMPARE(p.icons, (QList<Prompter::Icon>{Prompter::Icon::Error, Prompter::Icon::Error}));
    QCOMPARE(p.captions.last(), QStringLiteral("Kaydı Silmek"));
    QCOMPARE(t.count(QStringLiteral("RESID=%1").arg(id)), 0);
    QVERIFY(shown(w->stok).isEmpty());
    // An empty list asks for a row first.
    for (const char* b : {"btn_sil", "btn_Onayla", "btn_goster", "btn_DUZELT"}) {
        p.expectWarning("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");
        click(w.get(), b);
    }
    VERIFY_PROMPTER(p);
}

void TestTableReservations::listRights()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    t.add(QDate(2028, 3, 12), "AYŞE");
    QVERIFY(t.c.addUser("6", "YETKİSİZ", QString(), false, {"Masa:LISTE"}));
    t.c.loginAs("6", "YETKİSİZ", false);
    DMSTOK = &t.c.dm();
    ScriptedPrompter p;
    auto w = list();
    // Show, the whole list, the range, the tabs and the boxes need no right.
    p.expectModal([](QWidget* e) { return qobject_cast<TFMasaRezIsl*>(e)->state() == TFMasaRezIsl::State::Browse ? 0 : 1; },
                  "TFMasaRezIsl");
    click(w.get(), "btn_goster");
    click(w.get(), "AdvGlowButton2");
    click(w.get(), "bfiltrele");
    w->TabControl1->setCurrentIndex(0);
    w->e_adi->setText("AY");
    w->e_salon->setText("S");
    VERIFY_PROMPTER(p);
    // The others refuse in one sentence and change nothing.
    w->e_salon->clear();
    // Each button is checked alone, so one wrong prompt is reported at its own button.
    for (const char* b : {"btn_YENI", "btn_DUZELT", "btn_sil", "btn_Onayla", "btn_EXCEL", "btn_Yazdir"}) {
        p.expectWarning(kNoRight);
        click(w.get(), b);
        VERIFY_PROMPTER(p);
    }
    // No refused action changed the row's approval.
    QCOMPARE(t.count("DURUM='HAYIR'"), 1);
}

void TestTableReservations::listOpensEditor()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    // Halls are flagged VEVOVE '1' or '0'; the editor's hall combo must list only S1 after its
    // empty entry.
    QVERIFY(t.c.exec("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('S1','BÜYÜK SALON','1')"));
    QVERIFY(t.c.exec("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('X9','KAPALI','0')"));
    const qlonglong id = t.add(QDate(2028, 3, 12), "VAR OLAN", {{"DEPT", "S1"}});
    ScriptedPrompter p;
    auto w = list();
    // A new row typed in the editor shows in the list when it closes.
    QStringList halls;
    // "Yeni" opens the editor modally; the lambda records the hall codes and saves a new row in
    // March.
    p.expectModal([&](QWidget* d) {
        auto* e = qobject_cast<TFMasaRezIsl*>(d);
        for (int i = 0; i < e->dbDEPARTMAN->count(); ++i)
            halls << e->dbDEPARTMAN->itemData(i).toString();
        e->DBDateEdit1->setDate(QDate(2028, 3, 20));
        e->dbADISOYADI->setText("YENİ MİSAFİR");
        e->dbDEPARTMAN->setCurrentIndex(e->dbDEPARTMAN->findData("S1"));
        click(e, "btn_kaydet");
        return 0;
    }, "TFMasaRezIsl");
    click(w.get(), "btn_YENI");
    VERIFY_PROMPTER(p);
    QCOMPARE(halls, (QStringList{"", "S1"}));
    // After the editor closes, the list shows the new row in date order and makes it current.
    QCOMPARE(shown(w->stok), (QStringList{"VAR OLAN", "YENİ MİSAFİR"}));
    QCOMPARE(w->stok->currentValue("ADI").toString(), QStringLiteral("YENİ MİSAFİR"));
    QCOMPARE(w->stok->currentValue("DEPT").toString(), QStringLiteral("S1"));
    // The hall query is closed again once the editor is gone.
    QVERIFY(!DMSTOK->QDEPARTMAN->isOpen());
    // "Düzelt" opens the current row for typing.
    w->stok->locate(id);
    p.expectModal([&](QWidget* d) {
        auto* e = qobject_cast<TFMasaRezIsl*>(d);
        if (e->state() != TFMasaRezIsl::State::Edit || e->dbADISOYADI->text() != "VAR OLAN")
            return 1;
        e->dbMASANO->setText("8");
        click(e, "btn_kaydet");
        return 0;
    }, "TFMasaRezIsl");
    click(w.get(), "btn_DUZELT");
    VERIFY_PROMPTER(p);
    QCOMPARE(t.value(id, "MASANO"), QStringLiteral("8"));
    QCOMPARE(w->stok->currentValue("MASANO").toString(), QStringLiteral("8"));
}

void TestTableReservations::listPrintAndExcel()
{
    Catalog t(QDate(2028, 3, 10));
    QVERIFY2(t.c.ok(), qPrintable(t.c.error()));
    // The April row lies outside the March tab and ELENEN is removed by the grid's filter row, so
    // only BASILAN should reach the report.
    t.add(QDate(2028, 3, 12), "BASILAN");
    t.add(QDate(2028, 3, 13), "ELENEN");
    t.add(QDate(2028, 4, 13), "NİSAN");
    // The report templates are copied into the catalog's own "rapor" folder before printing.
    QVERIFY(QDir().mkpath(t.c.path("rapor")));
    for (const QString& f : QDir(QStringLiteral(BANKET_RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}))
        QVERIFY(QFile::copy(QStringLiteral(BANKET_RAPOR_DIR "/") + f, t.c.path("rapor/" + f)));
    ScriptedPrompter p;
    auto w = list();
    // The grid's filter row hides ELENEN without changing the query.
    w->stok->setFilterRowText("ADI", "BAS");
    QCOMPARE(shown(w->stok), QStringList{"BASILAN"});
    const QString text = t.c.path("rapor.txt");
    QString header, secenek;
    // Output goes through a chain: the print choice window (header and TBLBASLIK.secenek are read
    // while it is open), then the preview exported as text, then the save dialog, then a message
    // naming the file.
    p.expectModal([&](QWidget* d) {
         auto* choice = qobject_cast<TFCIKTI*>(d);
         header = choice->P_BASLIK->text();
         secenek = DMSTOK->TBLBASLIK.secenek;
         QTest::mouseClick(choice->btn_yazdir, Qt::LeftButton);
         return 0;
     }, "TFCIKTI")
        .expectModal([](QWidget* d) {
            qobject_cast<TfrPreview*>(d)->exportAs(ReportFormat::Text);
            return 0;
        }, "TfrPreview")
        .expectSaveFile(text)
        .expectMessage(text);
    // Printing starts from the grid's context menu action.
    w->GridMenu->findChild<QAction*>("RapoOnizleme1")->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(header, QStringLiteral("Vevove:MasaRezLis"));
    // The report's options text is the grid's current filter.
    QCOMPARE(secenek, w->stok->filterText());
    QFile printed(text);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(printed.readAll());
    QVERIFY2(report.contains("BASILAN"), qPrintable(report));
    // The printed text holds only the rows the grid shows.
    QVERIFY(!report.contains("ELENEN"));
    QVERIFY(!report.contains("NİSAN"));
    // The rows shown stay as they were.
    QCOMPARE(shown(w->stok), QStringList{"BASILAN"});

    const QString xlsx = t.c.path("masa.xlsx");
    p.expectSaveFile(xlsx).expectMessage(xlsx);
    click(w.get(), "btn_EXCEL");
    VERIFY_PROMPTER(p);
    QVERIFY(QFile::exists(xlsx));

    // Both offered a file named after what was exported and the day, and said where they wrote it.
    QStringList offered;
    for (const ScriptedPrompter::Seen& s : p.seen())
        if (s.kind == ScriptedPrompter::Kind::SaveFile)
            offered << QFileInfo(s.suggested).fileName();
    QCOMPARE(offered, (QStringList{"Masa Rezervasyon Listesi 10.03.2028.txt", "Masa rezervasyon listesi 10.03.2028.xlsx"}));
}

void TestTableReservations::toolBarOpensOneList()
{
    // This test uses its own catalog and no Catalog fixture, so no day is pinned.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    TfMainForm f;
    // StartUpOnShow is turned off before any click.
    f.StartUpOnShow = false;
    QToolButton* b = f.toolButton("Btn_MasaRezLis");
    QVERIFY(b);
    QCOMPARE(b->text(), QStringLiteral("Masa Rez."));
    QTest::mouseClick(b, Qt::LeftButton);
    QWidget* first = f.findMdiChild("TFMasaRezLis");
    QVERIFY(first);
    // A second click on the tool button adds no window: the MDI area still holds one child, the
    // same list.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(f.mdiChildren().size(), 1);
    QCOMPARE(f.findMdiChild("TFMasaRezLis"), first);
}

QTEST_MAIN(TestTableReservations)
#include "test_tablereservations.moc"
