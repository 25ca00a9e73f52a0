// Special days: new, edit, save, cancel and delete of the row edited in place, their questions,
// rights and the states in which a command does nothing.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/SqlDataset.h"
#include "core/forms/MainForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "definitions/RegisterWindows.h"
#include "definitions/forms/OzelGunler.h"
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each test gets a fresh catalog; the rows are inserted first, then the special-days dataset is
// opened on the whole table, and only after that is the form built. The tests read the current row
// from the form straight away, so the form needs the dataset already open.
struct Window {
    TestCatalog c;
    std::unique_ptr<TFOzelGunler> w;
    // rows is the text placed after "VALUES ", one or more "(name,date,holiday)" tuples. An empty
    // text leaves the table empty, which commandsThatDoNothing relies on.
    explicit Window(const QString& rows = QString())
    {
        if (!rows.isEmpty())
            c.exec("INSERT INTO B_OzelGunler(ACIKLAMA,BASLAMA,TATIL) VALUES " + rows);
        c.dm().QOzelGunler->setSql("select * from B_OzelGunler");
        c.dm().QOzelGunler->open();
        w = std::make_unique<TFOzelGunler>();
    }
    // Counts rows in the database itself, not in the form's dataset, so it shows what was really
    // stored.
    int rows() { return c.scalar("SELECT COUNT(*) FROM B_OzelGunler").toInt(); }
};

}

class TestSpecialDays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function.
    void initTestCase() { RegisterDefinitionWindows(); }
    void newRow();
    void editRow();
    void cancelAsks();
    void deleteRow();
    void commandsThatDoNothing();
    void failedPostStaysInEdit();
    // Each row names one button by its object name; rights runs once for each row.
    void rights_data();
    void rights();
    void closeWhileEditing();
    void openFromMenu();
};

void TestSpecialDays::newRow()
{
    Window t("('YILBAŞI','2026-01-01',1)");
    // Each expected prompt is queued in order, and VERIFY_PROMPTER checks that they all came. With
    // nothing queued, as in commandsThatDoNothing, no prompt may appear.
    ScriptedPrompter p;
    t.w->Btn_yeniClick();
    QVERIFY(t.w->Record.editing());
    QCOMPARE(t.w->eACIKLAMA->text(), QString());
    // A second new row while one is open.
    p.expectWarning("Açık Kayıt Var !");
    // Pressing new while a row is open only warns; no second row is started.
    t.w->Btn_yeniClick();
    // The name is required; the row stays open.
    p.expectWarning("Adını girin");
    // An empty name is refused with a warning, and nothing reaches the table.
    t.w->Btn_kaydetClick();
    QVERIFY(t.w->Record.editing());
    QCOMPARE(t.rows(), 1);
    t.w->eACIKLAMA->setText("BAYRAM ARİFESİ UZUN BİR AD");
    // The text has 26 characters and the field keeps 20, so the name becomes "BAYRAM ARİFESİ UZUN
    // " with its trailing space. The queries below look it up in that form.
    QCOMPARE(t.w->eACIKLAMA->text().size(), 20);
    t.w->eBASLAMA->setDate(QDate(2026, 3, 19));
    t.w->eTATIL->setChecked(true);
    t.w->Btn_kaydetClick();
    VERIFY_PROMPTER(p);
    QVERIFY(!t.w->Record.editing());
    // After a save the panel's title goes back to a single space; while editing it reads
    // "Düzeltme".
    QCOMPARE(t.w->PANELISMI->title(), QStringLiteral(" "));
    QCOMPARE(t.rows(), 2);
    QCOMPARE(t.c.scalar("SELECT BASLAMA FROM B_OzelGunler WHERE ACIKLAMA='BAYRAM ARİFESİ UZUN '").toString(), QStringLiteral("2026-03-19"));
    // The form never sets BITIS, so the new row keeps it NULL.
    QVERIFY(t.c.scalar("SELECT BITIS FROM B_OzelGunler WHERE ACIKLAMA='BAYRAM ARİFESİ UZUN '").isNull());
    QCOMPARE(t.c.scalar("SELECT TATIL FROM B_OzelGunler WHERE ACIKLAMA='BAYRAM ARİFESİ UZUN '").toInt(), 1);
    // After the save the grid's cursor sits on the new row.
    QCOMPARE(t.w->stok->currentValue("ACIKLAMA").toString(), QStringLiteral("BAYRAM ARİFESİ UZUN "));
}

void TestSpecialDays::editRow()
{
    Window t("('YILBAŞI','2026-01-01',1),('SEVGİLİLER','2026-02-14',0)");
    // The ID is read from the table because the engine assigns it on insert.
    const qlonglong id = t.c.scalar("SELECT ID FROM B_OzelGunler WHERE ACIKLAMA='SEVGİLİLER'").toLongLong();
    // Moving the grid's cursor fills the edit fields from that row; outside editing they are
    // read-only.
    QVERIFY(t.w->stok->locate(id));
    QCOMPARE(t.w->eACIKLAMA->text(), QStringLiteral("SEVGİLİLER"));
    QVERIFY(t.w->eACIKLAMA->isReadOnly());
    ScriptedPrompter p;
    t.w->Btn_duzeltClick();
    QVERIFY(t.w->Record.editing());
    QCOMPARE(t.w->PANELISMI->title(), QStringLiteral("Düzeltme"));
    QVERIFY(!t.w->eACIKLAMA->isReadOnly());
    t.w->eACIKLAMA->setText("SEVGİ GÜNÜ");
    t.w->eBASLAMA->setDate(QDate(2026, 2, 15));
    t.w->Btn_kaydetClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(t.c.scalar(QStringLiteral("SELECT ACIKLAMA FROM B_OzelGunler WHERE ID=%1").arg(id)).toString(), QStringLiteral("SEVGİ GÜNÜ"));
    QCOMPARE(t.c.scalar(QStringLiteral("SELECT BASLAMA FROM B_OzelGunler WHERE ID=%1").arg(id)).toString(), QStringLiteral("2026-02-15"));
    // Same ID with new values and an unchanged count: the save updated the row and inserted none.
    QCOMPARE(t.rows(), 2);
}

void TestSpecialDays::cancelAsks()
{
    Window t("('YILBAŞI','2026-01-01',1)");
    ScriptedPrompter p;
    // Asked also when nothing is edited; yes changes nothing.
    p.expectYesNo(true, "KAYIT İPTAL Ediliyor...! Edilsin mi?");
    t.w->Btn_iptalClick();
    t.w->Btn_duzeltClick();
    t.w->eACIKLAMA->setText("DEĞİŞTİ");
    // Answering no keeps the row open along with its unsaved text.
    p.expectYesNo(false, "KAYIT İPTAL");
    t.w->Btn_iptalClick();
    QVERIFY(t.w->Record.editing());
    p.expectYesNo(true, "KAYIT İPTAL");
    t.w->Btn_iptalClick();
    VERIFY_PROMPTER(p);
    QVERIFY(!t.w->Record.editing());
    // Cancelling restores the field from the stored row.
    QCOMPARE(t.w->eACIKLAMA->text(), QStringLiteral("YILBAŞI"));
    QCOMPARE(p.seen().first().caption, QStringLiteral("KAYIT İPTAL"));
    QCOMPARE(t.c.scalar("SELECT ACIKLAMA FROM B_OzelGunler").toString(), QStringLiteral("YILBAŞI"));
}

void TestSpecialDays::deleteRow()
{
    Window t("('YILBAŞI','2026-01-01',1),('23 NİSAN','2026-04-23',1)");
    ScriptedPrompter p;
    // Answering no leaves both rows in place.
    p.expectYesNo(false, "Kaydı Silmek İstiyormusunuz...! Silinsin mi?");
    t.w->Btn_silClick();
    QCOMPARE(t.rows(), 2);
    p.expectYesNo(true).expectWarning("Evrak Silindi");
    t.w->Btn_silClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().first().caption, QStringLiteral("Kaydı Silmek"));
    QCOMPARE(t.rows(), 1);
    // The open dataset drops the row as well as the table, and the fields follow the row the
    // cursor moves to.
    QCOMPARE(t.w->stok->dataset()->rowCount(), 1);
    QCOMPARE(t.w->eACIKLAMA->text(), t.w->stok->currentValue("ACIKLAMA").toString());
}

void TestSpecialDays::commandsThatDoNothing()
{
    // An empty table, so delete and edit have no row to act on.
    Window t;
    ScriptedPrompter p;
    // Empty list: delete and edit do nothing, without a question.
    t.w->Btn_silClick();
    t.w->Btn_duzeltClick();
    // Saving while nothing is being edited is silently ignored.
    t.w->Btn_kaydetClick();   // not editing
    VERIFY_PROMPTER(p);
    QVERIFY(!t.w->Record.editing());
    // While editing, edit and delete do nothing.
    t.w->Btn_yeniClick();
    t.w->Btn_duzeltClick();
    t.w->Btn_silClick();
    VERIFY_PROMPTER(p);
    QVERIFY(t.w->Record.state() == SpecialDayRecord::State::Insert);
}

void TestSpecialDays::failedPostStaysInEdit()
{
    Window t("('YILBAŞI','2026-01-01',1)");
    // The trigger makes every insert fail, and the engine's message 'eklenemedi' must reach the
    // user.
    QVERIFY(t.c.exec("CREATE TRIGGER no_insert BEFORE INSERT ON B_OzelGunler BEGIN SELECT RAISE(ABORT, 'eklenemedi'); END"));
    ScriptedPrompter p;
    t.w->Btn_yeniClick();
    t.w->eACIKLAMA->setText("YENİ");
    p.expectMessage("eklenemedi");
    t.w->Btn_kaydetClick();
    VERIFY_PROMPTER(p);
    QVERIFY(t.w->Record.editing());
    // The failed save leaves no transaction open on the connection.
    QVERIFY(!t.c.Conn().inTransaction());   // rolled back at once
    QCOMPARE(t.rows(), 1);

    // A row another workstation changed meanwhile is not overwritten.
    t.c.exec("DROP TRIGGER no_insert");
    p.expectYesNo(true);
    // This yes answers the cancel of the insert that is still open after the failed save.
    t.w->Btn_iptalClick();
    t.w->Btn_duzeltClick();
    // The row is changed behind the form after edit has begun, as another workstation would change
    // it.
    t.c.exec("UPDATE B_OzelGunler SET ACIKLAMA='BAŞKASI'");
    t.w->eACIKLAMA->setText("BENİM");
    p.expectWarning("başka bir kullanıcı");
    // The save is refused with a warning, and the other change stays in the table.
    t.w->Btn_kaydetClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(t.c.scalar("SELECT ACIKLAMA FROM B_OzelGunler").toString(), QStringLiteral("BAŞKASI"));
}

void TestSpecialDays::rights_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("new") << "Btn_yeni";
    QTest::newRow("edit") << "Btn_duzelt";
    QTest::newRow("delete") << "Btn_sil";
    QTest::newRow("excel") << "Btn_EXCEL";
}

void TestSpecialDays::rights()
{
    QFETCH(QString, button);
    Window t("('YILBAŞI','2026-01-01',1)");
    // A user who holds only the "Tanim:LISTE" right is logged in. The dataset is reopened and the
    // form rebuilt, so that both are set up under that user.
    QVERIFY(t.c.addUser("6", "OKUR", "", false, {"Tanim:LISTE"}));
    t.c.loginAs("6", "OKUR", false);
    t.c.dm().QOzelGunler->setSql("select * from B_OzelGunler");
    QVERIFY(t.c.dm().QOzelGunler->open());
    t.w = std::make_unique<TFOzelGunler>();
    ScriptedPrompter p;
    p.expectWarning("Bu işlem için yetkiniz bulunmamaktadır.");
    // The real button is clicked by its object name, so the path from the button to its handler is
    // tested, not only the handler.
    QTest::mouseClick(t.w->findChild<QPushButton*>(button), Qt::LeftButton);
    VERIFY_PROMPTER(p);
    // After the refusal no edit is open and the table is unchanged.
    QVERIFY(!t.w->Record.editing());
    QCOMPARE(t.rows(), 1);
}

void TestSpecialDays::closeWhileEditing()
{
    Window t("('YILBAŞI','2026-01-01',1)");
    ScriptedPrompter p;
    // The window is shown so that the effect of the close on its visibility can be checked.
    t.w->show();
    t.w->Btn_duzeltClick();
    // Choice 2 keeps the window open and the edit still running.
    p.expectChoice(2, "Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
    t.w->Btn_kapatClick();
    QVERIFY(t.w->isVisible());
    // Choice 1 closes the window and ends the edit.
    p.expectChoice(1);
    t.w->Btn_kapatClick();
    VERIFY_PROMPTER(p);
    QVERIFY(!t.w->isVisible());
    QVERIFY(!t.w->Record.editing());
}

void TestSpecialDays::openFromMenu()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    c.exec("INSERT INTO B_OzelGunler(ACIKLAMA,BASLAMA,TATIL) VALUES ('YILBAŞI','2026-01-01',1)");
    TfMainForm f;
    // The main form's start-up work on show is turned off.
    f.StartUpOnShow = false;
    ScriptedPrompter p;
    int rows = -1;
    // The callback runs while the TFOzelGunler window is shown modally. It records the rows the
    // window sees and returns 0 as the dialog's result.
    p.expectModal([&](QWidget* w) {
        auto* days = qobject_cast<TFOzelGunler*>(w);
        rows = days->stok->dataset()->rowCount();
        return 0;
    }, "TFOzelGunler");
    f.action("zelGnlerListesi1")->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(rows, 1);
    // Once the window is gone, the shared special-days dataset is closed again.
    QVERIFY(!c.dm().QOzelGunler->isOpen());
}

QTEST_MAIN(TestSpecialDays)
#include "test_specialdays.moc"
