// Halls: the record lock across workstations, the save's checks and what an edit keeps, the
// in-use tests of a delete, the audit entries and their transactions, and the list's commands.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/SqlDataset.h"
#include "core/db/ConnectionString.h"
#include "core/forms/MainForm.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "definitions/Halls.h"
#include "definitions/RegisterWindows.h"
#include "definitions/forms/DepartListesi.h"
#include "definitions/forms/DepartmanIsl.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// A hall with every column filled, including those of other modules.
qlonglong addHall(TestCatalog& c, const QString& code, const QString& extra = QString())
{
    // The hall gets a value in every column, including MUHKODU, GRUBU, GELIRGRUBU, TARIH and Y1D,
    // which the hall window does not edit, so the edit tests can check that a save leaves them
    // alone. MODU starts at 0 (no lock) and VEVOVE at 1, so the row appears in the lists that
    // filter on VEVOVE='1'. The code is spliced into the SQL, so a code must not contain a quote.
    c.exec(QStringLiteral("INSERT INTO DEPARTMAN(KODU,ADI,MUHKODU,KULLANICI,TUR,YI,GRUBU,GELIRGRUBU,ISLEMTURU,KDV,ADISYON,VEVOVE,"
                          "Y1S,Y2S,SonTarihKullanici,MODU,TARIH,Y1D) VALUES('%1','SALON %1','600.01','01.01.2026 1: YÖNETİCİ:','B',1,"
                          "'GRP','GELİR',2,18,0,1,3,4,'',0,'2025-05-05',7)").arg(code));
    // The new ID is looked up by code, so each hall within one catalog needs its own code.
    const qlonglong id = c.scalar(QStringLiteral("SELECT ID FROM DEPARTMAN WHERE KODU='%1'").arg(code)).toLongLong();
    // extra is a SET list such as "ISLEMTURU=9, KDV=NULL". It is applied after the insert and
    // overrides the defaults above.
    if (!extra.isEmpty())
        c.exec(QStringLiteral("UPDATE DEPARTMAN SET %1 WHERE ID=%2").arg(extra).arg(id));
    return id;
}

// Reads one stored column straight from the table, bypassing the window and any dataset, so a test
// sees what was really written.
QVariant column(TestCatalog& c, qlonglong id, const QString& col)
{
    return c.scalar(QStringLiteral("SELECT %1 FROM DEPARTMAN WHERE ID=%2").arg(col).arg(id));
}

// Counts the audit rows of DEPARTMAN for one operation. The tests below use 'DUZENLE' for edits
// and 'SIL' for deletes.
qlonglong logCount(TestCatalog& c, const QString& op)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE TABLO='DEPARTMAN' AND ISLEM='%1'").arg(op)).toLongLong();
}

// A second workstation on the same catalog: its own connection and data module.
struct Workstation {
    // The connection has its own name, so it can stay open beside the test catalog's connection.
    DbConnection conn{QStringLiteral("ws2")};
    std::unique_ptr<TDMSTOK> dm;
    // The data module that was global when this object was built. Every DMSTOK switch is undone
    // back to it.
    TDMSTOK* first;
    // DMSTOK is reset to first at the end of construction, so code outside as() keeps acting as
    // the first workstation.
    explicit Workstation(TestCatalog& c) : first(DMSTOK)
    {
        conn.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_01")));
        conn.open();
        dm = std::make_unique<TDMSTOK>(&conn, &c.qsirket());
        // A label of its own, so locks and entries made here can be told apart from the first
        // workstation's.
        dm->UserLabel = QStringLiteral("2: İKİNCİ:");
        DMSTOK = first;
    }
    // Runs f with DMSTOK pointing at this workstation's data module, then points it back and
    // returns f's result. f must return a value, because its result is stored in r.
    template <class F> auto as(F f)
    {
        DMSTOK = dm.get();
        auto r = f();
        DMSTOK = first;
        return r;
    }
};

// The edit window on a stored hall, in edit mode.
std::unique_ptr<TfDepartmanIsl> editHall(qlonglong id)
{
    // ShowHall loads the hall by its ID given as text, and BTNDUZELTClick (F8) asks for edit mode,
    // which takes the lock. If another workstation holds the row, the window stays in Show mode,
    // as lockAcrossWorkstations checks. The caller owns the returned window.
    auto w = std::make_unique<TfDepartmanIsl>();
    w->ShowHall(QString::number(id));
    w->BTNDUZELTClick();
    return w;
}

}

class TestHalls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every other slot, so the list and edit windows are registered before any
    // test opens them.
    void initTestCase() { RegisterDefinitionWindows(); }
    void lockAcrossWorkstations();
    void lockClearedBySaveLeaveAndList();
    void saveChecks_data();
    void saveChecks();
    void newHall();
    void editOfHallInUse();
    void editKeepsWhatItCannotShow();
    void staleAndDeletedRows();
    void renameRefusedWhenRowsArrive_data();
    void renameRefusedWhenRowsArrive();
    void showOfHallDeletedElsewhere();
    void failingWritesLeaveNoAudit();
    void deleteRefusals_data();
    void deleteRefusals();
    void auditedDelete();
    void listCommands();
};

void TestHalls::lockAcrossWorkstations()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    Workstation ws2(c);
    QString error;
    // Both find the row free, then both try: exactly one wins.
    QVERIFY(HallLockFree(id, &error));
    QVERIFY(ws2.as([&] { return HallLockFree(id, &error); }));
    QCOMPARE(ws2.as([&] { return TakeHallLock(id, &error); }), HallLock::Taken);
    QCOMPARE(TakeHallLock(id, &error), HallLock::Locked);
    QVERIFY(!HallLockFree(id, &error));
    // Clearing needs no ownership: the first workstation clears the mark that ws2 took, and then
    // the first one's take succeeds.
    QVERIFY(ClearHallLock(id, &error));
    QCOMPARE(TakeHallLock(id, &error), HallLock::Taken);
    QCOMPARE(ws2.as([&] { return TakeHallLock(id, &error); }), HallLock::Locked);

    // A NULL mark is free; a row that is gone is not taken.
    c.exec(QStringLiteral("UPDATE DEPARTMAN SET MODU=NULL WHERE ID=%1").arg(id));
    // Once MODU is set to NULL, the mark the first workstation took just before is gone, and the
    // row counts as free again.
    QVERIFY(HallLockFree(id, &error));
    QCOMPARE(TakeHallLock(id, &error), HallLock::Taken);
    // An ID with no row gives Missing rather than Locked, so a caller can tell a deleted hall from
    // a held one.
    QCOMPARE(TakeHallLock(id + 99, &error), HallLock::Missing);

    // The window: F8 on a row another workstation holds stays in show mode.
    ScriptedPrompter p;
    // The warning is registered before editHall, because the F8 inside editHall is what shows it.
    p.expectWarning("Kayıt İşlem Modunda");
    auto w = editHall(id);
    VERIFY_PROMPTER(p);
    // EditMode is an int, so the enum value is cast before the comparison.
    QCOMPARE(w->EditMode, int(TfDepartmanIsl::Show));
}

void TestHalls::lockClearedBySaveLeaveAndList()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    ScriptedPrompter p;
    {
        auto w = editHall(id);
        QCOMPARE(w->EditMode, int(TfDepartmanIsl::Edit));
        QCOMPARE(column(c, id, "MODU").toInt(), 1);
        // The lock mark is shown in TXTMODU as well as stored in MODU.
        QCOMPARE(w->TXTMODU->text(), QStringLiteral("1"));
        // F8 again: the window's own mark holds the row.
        p.expectWarning("Kayıt İşlem Modunda");
        // A second F8 on a window that is already editing hits its own mark and warns. The save
        // that follows still clears the mark and returns to Show mode.
        w->BTNDUZELTClick();
        w->BTNKAYDETClick();
        QCOMPARE(w->EditMode, int(TfDepartmanIsl::Show));
        QCOMPARE(column(c, id, "MODU").toInt(), 0);
    }
    {
        auto w = editHall(id);
        // Answer 2 to the leave-without-saving question refuses the close, so the row stays locked
        // at 1.
        p.expectChoice(2, "Değişiklikleri kaydetmeden");
        QVERIFY(!w->FormCloseQuery());
        QCOMPARE(column(c, id, "MODU").toInt(), 1);
        // Answer 1 lets the window close, and leaving clears the mark back to 0.
        p.expectChoice(1, "Değişiklikleri kaydetmeden");
        QVERIFY(w->FormCloseQuery());
        QCOMPARE(column(c, id, "MODU").toInt(), 0);
    }
    VERIFY_PROMPTER(p);
}

void TestHalls::saveChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("y1s");
    QTest::addColumn<int>("y2s");
    QTest::addColumn<QString>("warning");
    // An index of -1 leaves a combo with no selection, which the save treats as an empty Y1S or
    // Y2S. Index 0 counts as filled.
    QTest::newRow("no code") << "" << "SALON" << 0 << 0 << "Kodu boş bırakılamaz Kodu giriniz.";
    QTest::newRow("no name") << "S5" << "" << 0 << 0 << "- Adı Boş bıralakılaz , giriniz";
    QTest::newRow("no Y2S") << "S5" << "SALON" << 0 << -1 << "Y2S boş bırakılamaz, giriniz.";
    // Every failed check goes into one warning, in the order code, name, Y2S, Y1S, with the texts
    // exactly as the window writes them.
    QTest::newRow("all empty") << "" << "" << -1 << -1
                               << "Kodu boş bırakılamaz Kodu giriniz.- Adı Boş bıralakılaz , giriniz"
                                  "Y2S boş bırakılamaz, giriniz.- Y1S Boş bıralakılaz , giriniz";
    // S1 is the code that saveChecks stores before the window opens, so typing it again must be
    // refused.
    QTest::newRow("code taken") << "S1" << "SALON" << 0 << 0 << "İşlem Onaylanmadı Nedeni ?\nNo Kullanılmış!\nYeni Kodu giriniz!";
}

void TestHalls::saveChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(int, y1s);
    QFETCH(int, y2s);
    QFETCH(QString, warning);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addHall(c, "S1");
    TfDepartmanIsl w;
    // NewHall puts the window in New mode with empty fields, and a refused save must leave it in
    // that mode.
    w.NewHall();
    w.TXTKODU->setText(code);
    w.TXTADI->setText(name);
    w.TXTY1S->setCurrentIndex(y1s);
    w.TXTY2S->setCurrentIndex(y2s);
    ScriptedPrompter p;
    p.expectWarning(warning);
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // The whole first text is compared here as well as through expectWarning, so no extra wording
    // passes unnoticed.
    QCOMPARE(p.texts().value(0), warning);
    QCOMPARE(w.EditMode, int(TfDepartmanIsl::New));
    // Only the S1 row from addHall exists: a refused save writes nothing.
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM DEPARTMAN").toInt(), 1);
}

void TestHalls::newHall()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // A fixed day makes the KULLANICI stamp predictable: "04.03.2026 " followed by the user label.
    Clock::setToday(QDate(2026, 3, 4));
    TfDepartmanIsl w;
    w.NewHall();
    QCOMPARE(w.PANELISMI->title(), QStringLiteral("Yeni Kayıt"));
    QCOMPARE(w.TXTKULLANICI->text(), QStringLiteral("04.03.2026 ") + c.dm().UserLabel);
    // Defaults for a new hall: YI is ticked and VEVOVE is not. Both are stored as they stand (YI
    // 1, VEVOVE 0).
    QVERIFY(w.CBYI->isChecked());
    QVERIFY(!w.CBVEVOVE->isChecked());
    w.TXTKODU->setText("YENİ");
    w.TXTADI->setText("YENİ SALON");
    w.TXTKDV->setText("8");
    ScriptedPrompter p;
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // An invalid date removes the fixed day. It is done only after the save, so the save ran under
    // the same day.
    Clock::setToday(QDate());
    QCOMPARE(w.EditMode, int(TfDepartmanIsl::Show));
    // After the save the window shows the new ID in TXTID, which is how the test finds the row.
    const qlonglong id = w.TXTID->text().toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(column(c, id, "KODU").toString(), QStringLiteral("YENİ"));
    QCOMPARE(column(c, id, "KDV").toInt(), 8);
    QCOMPARE(column(c, id, "VEVOVE").toInt(), 0);
    QCOMPARE(column(c, id, "YI").toInt(), 1);
    QCOMPARE(column(c, id, "TUR").toString(), QStringLiteral("B"));
    // Unlike addHall's rows, a hall made in the window has an empty MUHKODU.
    QCOMPARE(column(c, id, "MUHKODU").toString(), QString());
    QCOMPARE(column(c, id, "MODU").toInt(), 0);
    QCOMPARE(logCount(c, "DUZENLE"), 0);   // a new row writes no audit entry

    // A row of another module whose TUR is neither A nor B is refused.
    c.exec(QStringLiteral("UPDATE DEPARTMAN SET TUR='X' WHERE ID=%1").arg(id));
    // The row now has TUR 'X', set by another module, and the window still opens it for editing.
    auto e = editHall(id);
    p.expectWarning("Departman İşlem Türü Borç için B veya  Alacak için A olabilir.");
    e->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // A refused save stays in Edit mode and keeps the lock (MODU 1).
    QCOMPARE(e->EditMode, int(TfDepartmanIsl::Edit));
    QCOMPARE(column(c, id, "MODU").toInt(), 1);
}

void TestHalls::editOfHallInUse()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    addHall(c, "S2");
    // One booking that names S1 makes the hall in use, which the window records in UsedHallCode on
    // F8.
    c.exec("INSERT INTO B_Rez(FISNO,DEPARTMAN,TARIH) VALUES('1','S1','2026-02-02')");
    auto w = editHall(id);
    QCOMPARE(w->UsedHallCode, QStringLiteral("S1"));
    ScriptedPrompter p;
    // The typed code is still tested for uniqueness.
    w->TXTKODU->setText("S2");
    // The code check still runs on a hall in use: S2 belongs to another hall, so the save is
    // refused.
    p.expectWarning("No Kullanılmış!");
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // S9 is free, so this save goes through. Yet KODU stays S1, because the hall is in use; only
    // the name changes.
    w->TXTKODU->setText("S9");
    w->TXTADI->setText("YENİ AD");
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(column(c, id, "KODU").toString(), QStringLiteral("S1"));
    QCOMPARE(column(c, id, "ADI").toString(), QStringLiteral("YENİ AD"));
    QCOMPARE(column(c, id, "MUHKODU").toString(), QStringLiteral("600.01"));
    QCOMPARE(column(c, id, "GRUBU").toString(), QStringLiteral("GRP"));
    QCOMPARE(column(c, id, "GELIRGRUBU").toString(), QStringLiteral("GELİR"));
    QCOMPARE(column(c, id, "TARIH").toString(), QStringLiteral("2025-05-05"));
    QCOMPARE(column(c, id, "Y1D").toInt(), 7);
    // The audit text lists only the fields whose stored value changed, as "old --> new/ ". ADI
    // comes first, KODU is absent because the stored code did not change, and SonTarihKullanici
    // (empty from addHall) is among the changes.
    const QString text = c.scalar("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='DUZENLE' AND TABLO='DEPARTMAN'").toString();
    QVERIFY2(text.startsWith("ADI: SALON S1 --> YENİ AD/ "), qPrintable(text));
    QVERIFY(!text.contains("KODU"));
    QVERIFY(!text.contains("MUHKODU") && !text.contains("GRUBU") && !text.contains("YI:"));
    QVERIFY(text.contains("SonTarihKullanici"));
    // KAYITNO ties the entry to the edited hall's ID.
    QCOMPARE(c.scalar("SELECT KAYITNO FROM LOG WHERE ISLEM='DUZENLE'").toString(), QString::number(id));

    // Logging off: no entry.
    QVERIFY(c.exec("UPDATE AYAR SET Deger='0' WHERE Bolum='Stok' AND Ayar='LogKaydet'"));
    w = editHall(id);
    w->TXTADI->setText("BAŞKA AD");
    w->BTNKAYDETClick();
    // With LogKaydet set to '0' this save adds no entry, so the count stays at the one from the
    // first save.
    QCOMPARE(logCount(c, "DUZENLE"), 1);
    VERIFY_PROMPTER(p);
}

void TestHalls::editKeepsWhatItCannotShow()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // ISLEMTURU 9 is not among the combo's choices, and KDV, YI and ADISYON are NULL.
    const qlonglong id = addHall(c, "S1", "ISLEMTURU=9, KDV=NULL, YI=NULL, ADISYON=NULL");
    ScriptedPrompter p;
    auto w = editHall(id);
    // A value with no matching choice leaves the combo unselected (-1). Saving must not turn that
    // into a stored value.
    QCOMPARE(w->cbISLEMTURU->currentIndex(), -1);
    w->TXTADI->setText("YENİ");
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // After a save that changed only the name, the values the window could not show are written
    // back untouched.
    QCOMPARE(column(c, id, "ISLEMTURU").toInt(), 9);
    QVERIFY(column(c, id, "KDV").isNull());
    QVERIFY(column(c, id, "YI").isNull());
    QVERIFY(column(c, id, "ADISYON").isNull());
    const QString text = c.scalar("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='DUZENLE'").toString();
    QVERIFY2(!text.contains("ISLEMTURU") && !text.contains("KDV") && !text.contains("YI:"), qPrintable(text));

    // Boxes the user changes are written.
    w = editHall(id);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. The
    // signal is emitted by hand so the window treats the change as the user's.
    w->cbISLEMTURU->setCurrentIndex(3);
    emit w->cbISLEMTURU->activated(3);
    w->CBYI->click();
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(column(c, id, "ISLEMTURU").toInt(), 3);
    // The click ticks the box, which was shown unticked for NULL, and 1 is stored.
    QCOMPARE(column(c, id, "YI").toInt(), 1);
    QVERIFY(column(c, id, "KDV").isNull());
}

void TestHalls::staleAndDeletedRows()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    ScriptedPrompter p;
    auto w = editHall(id);
    // Another workstation changed the row (after clearing the lock) meanwhile.
    c.exec(QStringLiteral("UPDATE DEPARTMAN SET ADI='BAŞKASI' WHERE ID=%1").arg(id));
    // The name was changed in the table after the window loaded it, while the window still holds
    // the lock.
    w->TXTADI->setText("BENİM");
    // The save notices the change made behind its back, writes nothing and stays in Edit mode, so
    // the other user's name is kept.
    p.expectWarning("başka bir kullanıcı tarafından değiştirildi");
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(column(c, id, "ADI").toString(), QStringLiteral("BAŞKASI"));
    QCOMPARE(w->EditMode, int(TfDepartmanIsl::Edit));

    // With the row deleted under the open window, the next save says so, and no audit entry is
    // left behind.
    c.exec(QStringLiteral("DELETE FROM DEPARTMAN WHERE ID=%1").arg(id));
    p.expectWarning("silmiş olabilir");
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(logCount(c, "DUZENLE"), 0);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM DEPARTMAN").toInt(), 0);
}

void TestHalls::renameRefusedWhenRowsArrive_data()
{
    QTest::addColumn<QString>("arrives");   // on the second workstation between F8 and F5
    QTest::addColumn<QString>("message");   // empty: the new code is stored
    // The trailing spaces belong to the message and are compared exactly.
    QTest::newRow("booking") << "INSERT INTO B_Rez(FISNO,DEPARTMAN,TARIH) VALUES('1','S1','2026-02-02')"
                             << "-Vevove Hareketi Var Hareketlerini Silin /  ";
    QTest::newRow("table reservation") << "INSERT INTO B_MasaRez(ADI,DEPT,TARIH) VALUES('ALİ','S1','2026-02-02')"
                                       << "-Masa Rezervasyon Hareketi Var Hareketlerini Silin /  ";
    QTest::newRow("nothing") << QString() << QString();
}

// F8 found the hall unused, so its code may change; rows naming it that another workstation saved
// before F5 make the save refuse, and from then on the edit keeps the stored code.
void TestHalls::renameRefusedWhenRowsArrive()
{
    QFETCH(QString, arrives);
    QFETCH(QString, message);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    auto w = editHall(id);
    // Nothing names S1 at F8, so UsedHallCode is empty and the code may still change.
    QVERIFY(w->UsedHallCode.isEmpty());
    w->TXTKODU->setText("S9");
    // The other workstation writes through its own connection. Its insert lands between F8 and the
    // save.
    Workstation other(c);
    if (!arrives.isEmpty())
        QVERIFY(other.as([&] { return DMSTOK->newQuery().exec(arrives); }));
    ScriptedPrompter p;
    if (message.isEmpty()) {
        w->BTNKAYDETClick();
        VERIFY_PROMPTER(p);
        QCOMPARE(column(c, id, "KODU").toString(), QStringLiteral("S9"));
        return;
    }
    p.expectWarning(message);
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // The first message is compared whole, trailing spaces included.
    QCOMPARE(p.seen().first().text, message);
    QCOMPARE(w->EditMode, int(TfDepartmanIsl::Edit));
    QCOMPARE(column(c, id, "KODU").toString(), QStringLiteral("S1"));
    // After the refusal the window treats the hall as in use: UsedHallCode and the code box both
    // return to the stored S1.
    QCOMPARE(w->UsedHallCode, QStringLiteral("S1"));
    QCOMPARE(w->TXTKODU->text(), QStringLiteral("S1"));
    w->TXTADI->setText("YENİ AD");
    // The next save keeps S1, stores the new name and returns to Show mode.
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w->EditMode, int(TfDepartmanIsl::Show));
    QCOMPARE(column(c, id, "KODU").toString(), QStringLiteral("S1"));
    QCOMPARE(column(c, id, "ADI").toString(), QStringLiteral("YENİ AD"));
}

// "F6 Göster" on a hall the list still shows but another workstation deleted says so and opens no
// window (the scripted prompter fails on any modal window).
void TestHalls::showOfHallDeletedElsewhere()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    addHall(c, "S2");
    SqlDataset* halls = DMSTOK->QDEPARTMAN;
    // Both halls from addHall have VEVOVE 1, so the list starts with two rows.
    halls->setSql(QStringLiteral("SELECT * FROM DEPARTMAN WHERE VEVOVE='1' ORDER BY KODU ASC"));
    QVERIFY(halls->open());
    TFDepartListesi list;
    // The list's current row is the hall that the other workstation is about to delete.
    QVERIFY(list.GRID->locate(id));
    Workstation other(c);
    QVERIFY(other.as([&] { return DMSTOK->newQuery().exec(QStringLiteral("DELETE FROM DEPARTMAN WHERE ID=%1").arg(id)); }));
    ScriptedPrompter p;
    p.expectWarning(QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
    list.BTNGOSTERClick();
    VERIFY_PROMPTER(p);
    // The list no longer shows it.
    QCOMPARE(halls->rowCount(), 1);
    // QDEPARTMAN belongs to the data module rather than to this test, so it is closed before
    // returning.
    halls->close();
}

void TestHalls::failingWritesLeaveNoAudit()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    ScriptedPrompter p;
    auto w = editHall(id);
    // The trigger fires only for updates that set ADI, so the save fails at its write.
    QVERIFY(c.exec("CREATE TRIGGER no_update BEFORE UPDATE OF ADI ON DEPARTMAN BEGIN SELECT RAISE(ABORT, 'yazılamadı'); END"));
    w->TXTADI->setText("YENİ");
    p.expectMessage("yazılamadı");
    w->BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(logCount(c, "DUZENLE"), 0);
    // After the failed write, the lock and the audit table are both as they were before the save.
    QCOMPARE(column(c, id, "MODU").toInt(), 1);   // the lock as it was
    QCOMPARE(w->EditMode, int(TfDepartmanIsl::Edit));

    c.exec("DROP TRIGGER no_update");
    // The failed save left the mark at 1. It is reset so the row is free before the delete.
    c.exec(QStringLiteral("UPDATE DEPARTMAN SET MODU=0 WHERE ID=%1").arg(id));
    QVERIFY(c.exec("CREATE TRIGGER no_delete BEFORE DELETE ON DEPARTMAN BEGIN SELECT RAISE(ABORT, 'silinemedi'); END"));
    // DeleteHall is called directly, without the list window, so its own result and message are
    // checked.
    const HallDeleteResult r = DeleteHall(id);
    QCOMPARE(r.status, HallDeleteResult::Failed);
    QVERIFY(r.message.contains("silinemedi"));
    QCOMPARE(logCount(c, "SIL"), 0);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM DEPARTMAN").toInt(), 1);
}

void TestHalls::deleteRefusals_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("part");
    // Both department columns of URUNHAR count as a use, and each gives the same message.
    QTest::newRow("URUNHAR CDEPART") << "INSERT INTO URUNHAR(CDEPART) VALUES('S1')" << "-Ürün Kart Hareketi Var Hareketlerini Silin /";
    QTest::newRow("URUNHAR sDEPART") << "INSERT INTO URUNHAR(sDEPART) VALUES('S1')" << "-Ürün Kart Hareketi Var Hareketlerini Silin /";
    QTest::newRow("B_Rez") << "INSERT INTO B_Rez(FISNO,DEPARTMAN) VALUES('1','S1')" << "-Vevove Hareketi Var Hareketlerini Silin /  ";
    QTest::newRow("ADISYON") << "INSERT INTO ADISYON(DEPKODU) VALUES('S1')" << "-Adisyon Hareketi Var Hareketlerini Silin /  ";
    QTest::newRow("B_MasaRez") << "INSERT INTO B_MasaRez(DEPT) VALUES('S1')" << "-Masa Rezervasyon Hareketi Var Hareketlerini Silin /  ";
}

void TestHalls::deleteRefusals()
{
    QFETCH(QString, reference);
    QFETCH(QString, part);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addHall(c, "S1");
    QVERIFY(c.exec(reference));
    // A user without the delete right still learns that the hall is in use.
    QVERIFY(c.addUser("5", "SINIRLI", "", false, {"Tanimlar:SEC"}));
    c.loginAs("5", "SINIRLI", false);
    c.dm().QDEPARTMAN->setSql("select * from DEPARTMAN WHERE VEVOVE='1' ORDER BY KODU ASC");
    QVERIFY(c.dm().QDEPARTMAN->open());
    TFDepartListesi list;
    ScriptedPrompter p;
    p.expectWarning(part);
    // S1 is the only hall, so it is the list's current row and the one being deleted.
    list.SeciliKayitiSilClick();
    VERIFY_PROMPTER(p);
    // The whole text is compared, trailing spaces included.
    QCOMPARE(p.texts().value(0), part);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM DEPARTMAN").toInt(), 1);
    // Inside the delete's transaction the test runs again.
    QCOMPARE(DeleteHall(c.scalar("SELECT ID FROM DEPARTMAN").toLongLong()).status, HallDeleteResult::InUse);
}

void TestHalls::auditedDelete()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = addHall(c, "S1");
    addHall(c, "S2");
    c.dm().QDEPARTMAN->setSql("select * from DEPARTMAN WHERE VEVOVE='1' ORDER BY KODU ASC");
    QVERIFY(c.dm().QDEPARTMAN->open());
    TFDepartListesi list;
    QVERIFY(list.GRID->locate(id));
    ScriptedPrompter p;
    // A locked row is refused.
    c.exec(QStringLiteral("UPDATE DEPARTMAN SET MODU=1 WHERE ID=%1").arg(id));
    // A row whose MODU is 1 is refused with the in-edit warning before any confirmation is asked.
    p.expectWarning("Kayıt İşlem Modunda");
    list.SeciliKayitiSilClick();
    // The mark is cleared again so the next attempt reaches the confirmation.
    c.exec(QStringLiteral("UPDATE DEPARTMAN SET MODU=0 WHERE ID=%1").arg(id));
    // Answer 2 to the confirmation keeps both rows.
    p.expectChoice(2, "Kayıt Silme Geri dönüşü yoktur\nSilinsin mi?");
    list.SeciliKayitiSilClick();
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM DEPARTMAN").toInt(), 2);
    p.expectChoice(1);
    list.SeciliKayitiSilClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM DEPARTMAN").toInt(), 1);
    // The list's dataset is reloaded after the delete, so it shows only S2.
    QCOMPARE(c.dm().QDEPARTMAN->rowCount(), 1);
    const QString text = c.scalar("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='SIL' AND TABLO='DEPARTMAN'").toString();
    // SkipEmptyParts drops empty lines, so the 16 counted are the non-empty ones.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines[0], QStringLiteral("ID       :%1").arg(id));
    QCOMPARE(lines[1], QStringLiteral("KODU :S1"));
    QCOMPARE(lines[3], QStringLiteral("MUHKODU:600.01"));
    QCOMPARE(lines[15], QStringLiteral("SonTarihKul."));
    // The entry records the user label of the data module that made the delete.
    QCOMPARE(c.scalar("SELECT KULLANICI FROM LOG WHERE ISLEM='SIL'").toString(), c.dm().UserLabel);
}

void TestHalls::listCommands()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong s1 = addHall(c, "S1");
    // With VEVOVE 0, K1 is left out of the list's starting query but counted by the full list.
    addHall(c, "K1", "VEVOVE=0");
    TfMainForm f;
    f.StartUpOnShow = false;
    ScriptedPrompter p;
    int shown = 0, all = 0;
    QString mode;
    // The callback runs while the list window is open. Values are captured by reference and
    // checked only after trigger() returns.
    p.expectModal([&](QWidget* w) {
        auto* list = qobject_cast<TFDepartListesi*>(w);
        // Only S1 has VEVOVE 1, so the list starts with one row.
        shown = list->GRID->dataset()->rowCount();
        // A lock left behind is cleared from the list.
        c.exec(QStringLiteral("UPDATE DEPARTMAN SET MODU=1 WHERE ID=%1").arg(s1));
        list->GRID->locate(s1);
        // On the located row, this command clears the leftover lock, and MODU reads back as "0".
        list->KayitModDegistirClick();
        mode = column(c, s1, "MODU").toString();
        // The full list adds K1, so the dataset then holds both halls.
        list->BTNTUMLISTEClick();
        all = list->GRID->dataset()->rowCount();
        return 0;
    }, "TFDepartListesi");
    f.action("DepartmanListesi1")->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(shown, 1);
    QCOMPARE(mode, QStringLiteral("0"));
    QCOMPARE(all, 2);
}

QTEST_MAIN(TestHalls)
#include "test_halls.moc"
