// The login window, the start-up sequence and the main window's child-window handling.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/IniFile.h"
#include "core/db/SqliteHandle.h"
#include "core/db/PasswordHash.h"
#include "accounts/RegisterWindows.h"
#include "core/forms/MainForm.h"
#include "core/forms/ZorvDBLogin.h"
#include "core/ui/BoxExit.h"
#include "core/ui/LockKeys.h"
#include "core/ui/WindowRegistry.h"
#include "reservations/RegisterWindows.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <sqlite3.h>
#include <unistd.h>

// Child windows with a close question, standing in for the lists of the program.
class ProbeWindow : public QWidget {
    Q_OBJECT
public:
    // The line edit gives each probe window a child that can take the keyboard focus, which
    // keysReachTheChildThatOpens looks for inside the child that opened.
    ProbeWindow() { new QLineEdit(this); }
    // The value FormCloseQuery returns: false refuses the close, true lets it go ahead. Tests set
    // it before closing to play a window that says no.
    bool answer = true;
    // Counts each call to FormCloseQuery, so a test can tell how many times the window was asked,
    // as closingQuestion does after a refused close.
    int questions = 0;
public Q_SLOTS:
    // Declared as a slot, so it is reachable through the meta-object system as well as from
    // closeEvent. Each call counts one question and returns the scripted answer.
    bool FormCloseQuery()
    {
        ++questions;
        return answer;
    }

protected:
    // A close request goes through FormCloseQuery, so every attempt to close counts as one
    // question. A false answer ignores the event and the window stays open.
    void closeEvent(QCloseEvent* e) override
    {
        if (FormCloseQuery())
            e->accept();
        else
            e->ignore();
    }
};
// Each list is its own Q_OBJECT class, so its meta-object carries its own class name. That lets
// inherits() and a lookup by class name tell TFProbeList and TFOtherList apart although both
// behave the same.
class TFProbeList : public ProbeWindow {
    Q_OBJECT
};
class TFOtherList : public ProbeWindow {
    Q_OBJECT
};
// Derives from TFProbeList, so a lookup by the class TFProbeList also matches it.
// closeMdiChildOfClass relies on this to check that a derived window counts as its base class.
class TFProbeDerived : public TFProbeList {
    Q_OBJECT
};

// A window whose box has an exit check, wired both ways the windows wire theirs; the runs are
// counted outside it, since a run on a probe half torn down must be seen, not read from the probe.
int g_filterExits = 0;
// g_filterExits counts exits seen by the event filter, g_finishedExits those seen through
// onEditingFinished. Both are reset by the test just before the window goes away.
int g_finishedExits = 0;
// A dialog whose first box carries both exit hooks. The second box gives Tab a place to move to,
// so leaving the box by Tab can be told apart from the window being torn down.
class TFExitProbe : public QDialog {
    Q_OBJECT
public:
    QLineEdit* box;
    // The filter is installed on the box and the editing-finished hook is wired to boxExit in the
    // constructor, so both hooks are live before the dialog is shown or added to the frame.
    explicit TFExitProbe(QWidget* parent = nullptr) : QDialog(parent)
    {
        box = new QLineEdit(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(box);
        l->addWidget(new QLineEdit(this));
        // The dialog itself is the filter, so eventFilter below sees the box's events before the
        // box handles them.
        box->installEventFilter(this);
        onEditingFinished(box, this, [this] { boxExit(); });
    }
    // Only counts. The count lives in a global so that a run during destruction is still recorded
    // after the probe is gone.
    void boxExit() { ++g_finishedExits; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // leavesBox decides whether the event ends the user's stay in the box. Only events on box
        // are counted, and every event is still passed on to QDialog unchanged.
        if (watched == box && leavesBox(box, event))
            ++g_filterExits;
        return QDialog::eventFilter(watched, event);
    }
};

// QTest runs these private slots in declaration order. Each slot named with _data fills the rows
// that the slot of the same name without _data runs once each.
class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loginListsCompaniesAndUsers();
    void loginWrongPassword_data();
    void loginWrongPassword();
    void loginQuoteInCode();
    void loginHashedAndPlainPasswords();
    void loginStartsWhereTypingIsLeft_data();
    void loginStartsWhereTypingIsLeft();
    void startUpFillsStatusAndValues();
    void lockKeyPanels();
    void fullDiskNamedAtLogin();
    void diskErrorsToldApart_data();
    void diskErrorsToldApart();
    void damagedCatalogNamedAtLogin_data();
    void damagedCatalogNamedAtLogin();
    void unopenableCatalogNamedAtLogin_data();
    void unopenableCatalogNamedAtLogin();
    void damagedTableNamedAtLogin_data();
    void damagedTableNamedAtLogin();
    void missingTableNamedAtLoginButton();
    void startUpCancelledLogin();
    void startUpTrimsMenusForNonAdministrator();
    void warningOffer_data();
    void warningOffer();
    void oneChildPerKind();
    void closingThroughTabAndExit();
    void frameFreedWithClosedTabs();
    void keysReachTheChildThatOpens();
    void closeMdiChildOfClass();
    void closingQuestion();
    void toolBarWindowStaysATab_data();
    void toolBarWindowStaysATab();
    void noExitCheckOnAWindowGoingAway_data();
    void noExitCheckOnAWindowGoingAway();
    void onlineSupport_data();
    void onlineSupport();
};

// Runs once before every test. It registers factories for the probe classes under their class
// names, so ShowMdiChild can build them by name just as it builds the program's windows.
void TestMainForm::initTestCase()
{
    WindowRegistry::add({QStringLiteral("TFProbeList"), [] { return new TFProbeList; }, {}});
    WindowRegistry::add({QStringLiteral("TFOtherList"), [] { return new TFOtherList; }, {}});
    WindowRegistry::add({QStringLiteral("TFProbeDerived"), [] { return new TFProbeDerived; }, {}});
    WindowRegistry::add({QStringLiteral("TFExitProbe"), [] { return new TFExitProbe; }, {}});
    // The program's own windows are registered too, so the tool-bar buttons used in
    // toolBarWindowStaysATab find the windows they open.
    RegisterReservationWindows();
    RegisterAccountWindows();
}

namespace {

// An installation and a frame that has not started yet: FormShow() runs the start-up.
struct FreshFrame {
    // Members are built in declaration order, so the catalog exists before the frame, and dm is
    // handed the frame's Conn and qsirket after both exist. login=false leaves the catalog without
    // a logged-in user, so FormShow has to run the whole start-up.
    TestCatalog c{[] {
        TestCatalog::Options o;
        o.login = false;
        return o;
    }()};
    TfMainForm f;
    TDMSTOK dm{&f.Conn, &f.qsirket};
};

// Answers the login window: picks the user row starting with userPrefix, types the password, presses "&Giris".
std::function<int(QWidget*)> logIn(const QString& userPrefix, const QString& password, int* result = nullptr)
{
    // The returned closure is suited to expectModal: it gets the login dialog and returns its
    // result code. findText with MatchStartsWith picks the row by its code prefix. If nothing
    // matches, i is -1 and the combo ends up with no current row.
    return [=](QWidget* w) {
        auto* login = qobject_cast<TFZorvDBLogin*>(w);
        auto* user = login->findChild<QComboBox*>(QStringLiteral("TXTUser"));
        const int i = user->findText(userPrefix, Qt::MatchStartsWith);
        user->setCurrentIndex(i);
        login->findChild<QLineEdit*>(QStringLiteral("TXTPass"))->setText(password);
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnYazdir")), Qt::LeftButton);
        // Callers that run the closure directly on a dialog they own read the result through this
        // pointer, since they ignore the return value.
        if (result)
            *result = login->result();
        return login->result();
    };
}

// From now on every read of table on this connection fails with SQLite's result code (by default the
// plain I/O error, as on a full disk): a view of this connection alone stands in front of the table
// (the catalog file stays as it is).
bool failReadsAsFullDisk(const QSqlDatabase& db, const QString& table, int code = SQLITE_IOERR)
{
    // Registers a function on this connection alone that always fails. It takes the result code
    // from its user-data pointer, so each call to failReadsAsFullDisk can choose the code.
    sqlite3* h = SqliteHandle(db);
    auto fail = [](sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error_code(ctx, int(reinterpret_cast<intptr_t>(sqlite3_user_data(ctx))));
    };
    // Returns false when there is no SQLite handle or the function cannot be registered, so
    // callers' QVERIFY stops the test before anything relies on the failure.
    if (!h
        || sqlite3_create_function(h, "disk_io_failure", 0, SQLITE_UTF8, reinterpret_cast<void*>(intptr_t(code)), fail, nullptr, nullptr)
            != SQLITE_OK)
        return false;
    QSqlQuery q(db);
    // SQLite resolves unqualified names in the temp schema first, so the temp view hides the real
    // table for every plain query on this connection. The arg replaces both %1 markers. Example:
    // for USER, "SELECT ... FROM USER" reads the view and fails with the chosen code.
    return q.exec(QStringLiteral("CREATE TEMP VIEW \"%1\" AS SELECT * FROM main.\"%1\" WHERE disk_io_failure()").arg(table));
}

bool insertCompany(TestCatalog& c, const QString& year, const QString& code, const QString& name)
{
    // The values are written into the statement text as they are, so they must hold no single
    // quote. The Turkish names used here have none.
    QSqlQuery q(c.qsirket().db());
    return q.exec(QStringLiteral("INSERT INTO SIRKET(YILI,KODU,ADI) VALUES('%1','%2','%3')").arg(year, code, name));
}

}

// Besides the catalog's own current-year company 01, 02 is added for 2019 and 03 for 2099. The
// list is ordered newest year first, so 03 comes first and 02 last. The user list shows the
// installed administrator and the added user 5.
void TestMainForm::loginListsCompaniesAndUsers()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(insertCompany(c, QStringLiteral("2019"), QStringLiteral("02"), QStringLiteral("ESKİ")));
    QVERIFY(insertCompany(c, QStringLiteral("2099"), QStringLiteral("03"), QStringLiteral("YENİ")));
    QVERIFY(c.addUser(QStringLiteral("5"), QStringLiteral("ALİ"), QString(), false, {}));
    TFZorvDBLogin login(&c.qsirket());
    QCOMPARE(login.windowTitle(), QStringLiteral("Kullanıcı Girişi"));
    // Three companies: the two inserted above plus the one the catalog was created with.
    QCOMPARE(login.TXTSirket->count(), 3);
    QCOMPARE(login.TXTSirket->currentText(), QStringLiteral("03")); // newest year first
    QCOMPARE(login.TXTSirket->itemText(2), QStringLiteral("02"));
    QCOMPARE(login.TXTUser->count(), 2);
    // Each user row is shown as "code: name", which is the form logIn's prefix matching relies on.
    QCOMPARE(login.TXTUser->itemText(0), QStringLiteral("1: YÖNETİCİ"));
    QCOMPARE(login.TXTUser->itemText(1), QStringLiteral("5: ALİ"));
    QCOMPARE(login.TXTUser->currentIndex(), 0);
    QCOMPARE(login.btnYazdir->text(), QStringLiteral("&Giris"));
    QCOMPARE(login.btnKapat->text(), QStringLiteral("&Kapat"));
    QCOMPARE(login.TXTPass->echoMode(), QLineEdit::Password);
}

void TestMainForm::loginWrongPassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("good");
    // A null stored password and an empty one are both tried, so a typed password must be refused
    // in both cases while an empty box passes for a null one.
    QTest::newRow("no password, empty box") << QString() << QString() << true;
    QTest::newRow("no password, typed") << QString() << QStringLiteral("x") << false;
    QTest::newRow("empty password, typed") << QStringLiteral("") << QStringLiteral("x") << false;
    QTest::newRow("plain, right") << QStringLiteral("gizli") << QStringLiteral("gizli") << true;
    QTest::newRow("plain, wrong") << QStringLiteral("gizli") << QStringLiteral("yanlis") << false;
    QTest::newRow("plain, empty box") << QStringLiteral("gizli") << QString() << false;
}

// Adds user 5 with the row's stored password, logs in as that user with the typed text, and
// compares acceptance with the row's expectation.
void TestMainForm::loginWrongPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, good);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.addUser(QStringLiteral("5"), QStringLiteral("ALİ"), stored, false, {}));
    ScriptedPrompter p;
    // The wrong-password message is queued only for rows that must fail. A message on a good row,
    // or none on a bad one, is then reported by VERIFY_PROMPTER.
    if (!good)
        p.expectMessage(QStringLiteral("Yanlis sifre"));
    TFZorvDBLogin login(&c.qsirket());
    int result = -1;
    // The prefix "5:" matches only "5: ALİ", never "1: YÖNETİCİ".
    logIn(QStringLiteral("5:"), typed, &result)(&login);
    VERIFY_PROMPTER(p);
    QCOMPARE(result == QDialog::Accepted, good);
    if (good) {
        QCOMPARE(login.LoginUserCode, QStringLiteral("5"));
        QCOMPARE(login.LoginUserName, QStringLiteral("ALİ"));
        QCOMPARE(login.LoginSysAdmin, false);
        // A good login also fills the company connection string. It must point at the first
        // company's catalog TRUVANEL_01.
        QVERIFY(login.CompanyConnectionString.contains(QStringLiteral("Initial Catalog=TRUVANEL_01;")));
    }
}

// Two codes that do not exist: one carrying a quote and SQL text, one plain unknown code. Each
// must get the plain wrong-password message, one message per press, and no user code may be filled
// in.
void TestMainForm::loginQuoteInCode()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    p.expectMessage(QStringLiteral("Yanlis sifre")).expectMessage(QStringLiteral("Yanlis sifre"));
    TFZorvDBLogin login(&c.qsirket());
    // A code that would end the literal and open every row must not log anybody in.
    login.TXTUser->setEditText(QStringLiteral("1' OR '1'='1: x"));
    // The button's handler is called directly, so the typed edit text is read just as the user
    // left it, with no row chosen from the list.
    login.btnYazdirClick();
    login.TXTUser->setEditText(QStringLiteral("yok"));
    login.btnYazdirClick();
    VERIFY_PROMPTER(p);
    QVERIFY(login.result() != QDialog::Accepted);
    QVERIFY(login.LoginUserCode.isEmpty());
}

void TestMainForm::loginStartsWhereTypingIsLeft_data()
{
    QTest::addColumn<QString>("emptied");   // central table left without rows
    QTest::addColumn<QString>("focus");
    // An empty name deletes nothing. Otherwise all rows of that central table are deleted, and the
    // focus must fall back to the company box.
    QTest::newRow("company and user filled") << QString() << "TXTPass";
    QTest::newRow("no user") << "[USER]" << "TXTSirket";
    QTest::newRow("no company") << "SIRKET" << "TXTSirket";
}

void TestMainForm::loginStartsWhereTypingIsLeft()
{
    QFETCH(QString, emptied);
    QFETCH(QString, focus);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The table name is spliced after DELETE FROM as given; [USER] keeps its brackets.
    if (!emptied.isEmpty())
        QVERIFY(c.execCentral(QStringLiteral("DELETE FROM ") + emptied));
    TFZorvDBLogin login(&c.qsirket());
    // Focus only settles in an active window, so the dialog is shown and activated first.
    // QTRY_VERIFY then waits until some widget holds the focus.
    login.show();
    login.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// The administrator is installed with a password whose stored form must be a hash. The login is
// then tried with a case-wrong and a right password.
void TestMainForm::loginHashedAndPlainPasswords()
{
    TestCatalog::Options o;
    o.adminPassword = QStringLiteral("Yönetici1");
    TestCatalog c(o);
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QSqlQuery q(c.qsirket().db());
    // KODU 1 is the administrator the catalog installs.
    QVERIFY(q.exec(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU=1")) && q.next());
    QVERIFY(IsPasswordHash(q.value(0).toString())); // the installer never stores it in the clear
    ScriptedPrompter p;
    p.expectMessage(QStringLiteral("Yanlis sifre"));
    TFZorvDBLogin login(&c.qsirket());
    int result = -1;
    // Differs from the stored password only in the case of its first letter (y against Y), so the
    // check must be case-sensitive and refuse it with one wrong-password message.
    logIn(QStringLiteral("1:"), QStringLiteral("yönetici1"), &result)(&login);
    QVERIFY(result != QDialog::Accepted);
    logIn(QStringLiteral("1:"), QStringLiteral("Yönetici1"), &result)(&login);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(login.LoginSysAdmin, true);
    VERIFY_PROMPTER(p);
}

// A full start-up through FormShow with the administrator and an empty password. It checks the
// data module's user fields, the status panels, the opened company catalog and the workstation
// setting written on the way.
void TestMainForm::startUpFillsStatusAndValues()
{
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    TestCatalog& c = r.c;
    TfMainForm& f = r.f;
    TDMSTOK& dm = r.dm;
    ScriptedPrompter p;
    // During FormShow the login dialog of class TFZorvDBLogin is shown modally. The prompter hands
    // it to the closure, which logs in as user 1.
    p.expectModal(logIn(QStringLiteral("1:"), QString()), QStringLiteral("TFZorvDBLogin"));
    QVERIFY(f.FormShow());
    VERIFY_PROMPTER(p);
    // The user label ends with a colon after "code: name".
    QCOMPARE(dm.UserLabel, QStringLiteral("1: YÖNETİCİ:"));
    QCOMPARE(dm.UserCode, QStringLiteral("1"));
    QVERIFY(dm.SysAdmin);
    // The catalog's company is created for the current year, so the company year follows the
    // clock.
    QCOMPARE(dm.CompanyYear, QString::number(QDate::currentDate().year()));
    // Even panels hold captions and odd panels their values: 0/1 the company code, 2/3 the user, 5
    // the year.
    QCOMPARE(f.statusPanel(1)->text(), QStringLiteral("01"));
    QCOMPARE(f.statusPanel(3)->text(), QStringLiteral("YÖNETİCİ"));
    QCOMPARE(f.statusPanel(5)->text(), dm.CompanyYear);
    QCOMPARE(f.statusPanel(0)->text(), QStringLiteral("Sirket Kodu"));
    QCOMPARE(f.statusPanel(2)->text(), QStringLiteral("Kullanici"));
    QVERIFY(f.Conn.isOpen());
    QCOMPARE(f.Conn.catalog(), QStringLiteral("TRUVANEL_01"));
    QVERIFY(f.menu(QStringLiteral("Sistemlemleri1"))->isEnabled());
    QVERIFY(f.menu(QStringLiteral("tanmlar2"))->isEnabled());
    QVERIFY(f.menu(QStringLiteral("YAPILACAKLAR1"))->isEnabled());
    // The workstation setting was written with its default.
    QCOMPARE(IniFile(c.path(QStringLiteral("banket.Ini"))).value(QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın")),
             QStringLiteral("1"));
}

// Panels 4 and 6 show the lock keys as read, greyed when off, blank when the platform cannot tell
// (as offscreen); a lock key pressed in the program reads them again.
void TestMainForm::lockKeyPanels()
{
    {
        // A frame built with the default reader. Offscreen the platform cannot tell the lock keys,
        // so both panels stay blank. The block ends the frame before the reader is replaced.
        TfMainForm plain;
        QVERIFY(plain.statusPanel(4)->text().isEmpty());
        QVERIFY(plain.statusPanel(6)->text().isEmpty());
    }

    // The reader captures keys and reads by reference. Assigning keys later changes what the next
    // read returns, and reads counts every call. In {true, false}, Caps Lock is on and Num Lock
    // off.
    LockKeyState keys{true, false};
    int reads = 0;
    LockKeys::setReader([&] {
        ++reads;
        return keys;
    });
    // The guard puts the default reader back on every way out of the test, including a failed
    // QVERIFY that returns early.
    const auto restore = qScopeGuard([] { LockKeys::setReader({}); });
    TfMainForm f;
    // The login must not run when the frame is shown: only its panels are tested.
    f.StartUpOnShow = false;
    QLabel* caps = f.statusPanel(4);
    QLabel* num = f.statusPanel(6);
    QCOMPARE(caps->text(), QStringLiteral("CAPS"));
    QVERIFY(caps->isEnabled());
    QCOMPARE(num->text(), QStringLiteral("NUM"));
    QVERIFY(!num->isEnabled());
    QCOMPARE(num->toolTip(), QStringLiteral("Num Lock kapalı"));

    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Num Lock now unknown: its panel must go blank while Caps shows greyed.
    keys = {false, std::nullopt};
    QTest::keyClick(&f, Qt::Key_CapsLock);
    QCOMPARE(caps->text(), QStringLiteral("CAPS"));
    QVERIFY(!caps->isEnabled());
    QVERIFY(num->text().isEmpty());
    keys = {true, true};
    const int before = reads;
    // Key_A is not a lock key, so the reader must not be called. reads stays where it was.
    QTest::keyClick(&f, Qt::Key_A);
    QCOMPARE(reads, before);   // other keys do not read them
    QTest::keyClick(&f, Qt::Key_NumLock);
    QVERIFY(caps->isEnabled() && num->isEnabled());
    QCOMPARE(num->text(), QStringLiteral("NUM"));
}

// Three stages, each with its own catalog: the read behind the login lists, the read behind the
// password check, and the company read after the login. Each must name the full disk and stop
// there.
void TestMainForm::fullDiskNamedAtLogin()
{
    const QString disk = QStringLiteral("Disk dolu veya diske yazılamıyor");
    // The login window's lists.
    {
        TestCatalog c;
        QVERIFY2(c.ok(), qPrintable(c.error()));
        // The failure is installed before the dialog is built, so the dialog's own read of the
        // users fails while it is constructed and the user list stays empty.
        QVERIFY(failReadsAsFullDisk(c.qsirket().db(), QStringLiteral("USER")));
        ScriptedPrompter p;
        p.expectMessage(disk);
        TFZorvDBLogin login(&c.qsirket());
        VERIFY_PROMPTER(p);
        QCOMPARE(login.TXTUser->count(), 0);
    }
    // The password check.
    {
        TestCatalog c;
        QVERIFY2(c.ok(), qPrintable(c.error()));
        TFZorvDBLogin login(&c.qsirket());
        // Installed after the dialog is built, so the lists are filled and only the password
        // check's read of USER fails. The message must be the disk one and never "Yanlis sifre".
        QVERIFY(failReadsAsFullDisk(c.qsirket().db(), QStringLiteral("USER")));
        ScriptedPrompter p;
        p.expectMessage(disk);
        int result = -1;
        logIn(QStringLiteral("1:"), QString(), &result)(&login);
        VERIFY_PROMPTER(p);
        QVERIFY(result != QDialog::Accepted);
        QVERIFY(!p.texts().join(QString()).contains(QStringLiteral("Yanlis sifre")));
    }
    // The company's row right after the login: the start-up ends there.
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    ScriptedPrompter p;
    bool failing = false;
    // The failure is installed inside the login answer, on the frame's own qsirket, after the
    // start-up has opened the central catalog and before it reads the company row. failing records
    // that the view was really created.
    p.expectModal(
         [&](QWidget* w) {
             failing = failReadsAsFullDisk(r.f.qsirket.db(), QStringLiteral("SIRKET"));
             return logIn(QStringLiteral("1:"), QString())(w);
         },
         QStringLiteral("TFZorvDBLogin"))
        .expectMessage(disk);
    QVERIFY(!r.f.FormShow());
    QVERIFY(failing);
    VERIFY_PROMPTER(p);
    // The start-up stopped before the company catalog was opened.
    QVERIFY(!r.f.Conn.isOpen());
}

// A read that the disk failed is not told as a full disk; a failed write is.
void TestMainForm::diskErrorsToldApart_data()
{
    // Each row's extended result code is passed to the failing view. Both read codes must name a
    // read failure, and both the write and the shared-memory codes must name the full disk.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("first");
    QTest::newRow("read") << int(SQLITE_IOERR_READ) << "Veritabanı dosyası diskten okunamadı: ";
    QTest::newRow("short read") << int(SQLITE_IOERR_SHORT_READ) << "Veritabanı dosyası diskten okunamadı: ";
    QTest::newRow("write") << int(SQLITE_IOERR_WRITE) << "Disk dolu veya diske yazılamıyor";
    QTest::newRow("shared memory grown") << int(SQLITE_IOERR_SHMSIZE) << "Disk dolu veya diske yazılamıyor";
}

void TestMainForm::diskErrorsToldApart()
{
    QFETCH(int, code);
    QFETCH(QString, first);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(failReadsAsFullDisk(c.qsirket().db(), QStringLiteral("USER"), code));
    ScriptedPrompter p;
    p.expectMessage(first);
    TFZorvDBLogin login(&c.qsirket());
    VERIFY_PROMPTER(p);
    const QString shown = p.texts().value(0);
    QVERIFY2(shown.startsWith(first), qPrintable(shown));
    // Read-failure messages must also name the central catalog's file in native separators. The
    // two full-disk rows are not checked for it.
    if (code != SQLITE_IOERR_WRITE && code != SQLITE_IOERR_SHMSIZE)
        QVERIFY2(shown.contains(QDir::toNativeSeparators(DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL")))), qPrintable(shown));
}

namespace {

// An unreadable file gives a marker instead of an empty array, so it can never match the "empty"
// kind's zero bytes by chance.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    // True only when the file opened, was truncated and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What a damaged catalog holds: kind names it; the catalog's own file gives the header where one is kept.
QByteArray damagedBytes(const QString& kind, const QString& file)
{
    // 8192 bytes from a fixed formula, the same on every run, so a damaged file can be compared
    // byte for byte afterwards.
    QByteArray garbage;
    for (int i = 0; i < 8192; ++i)
        garbage += char((i * 7919 + 13) % 251);
    if (kind == QLatin1String("empty"))
        return {};
    if (kind == QLatin1String("garbage"))
        return garbage;
    if (kind == QLatin1String("text"))
        return QStringLiteral("Düğün listesi: Ayşe ve Ömer\n").toUtf8();
    // SQLite's database header is the first 100 bytes of the file. Keeping it makes the file look
    // like a catalog until its pages are read.
    if (kind == QLatin1String("header only")) // the header of a real catalog, the rest lost
        return bytesOf(file).left(100) + garbage;
    if (kind == QLatin1String("WAL header only")) {
        QByteArray b = bytesOf(file).left(100) + garbage;
        // Sets header bytes 18 and 19, SQLite's write and read format versions, to 2, which marks
        // a WAL-mode database.
        b[18] = b[19] = 2;
        return b;
    }
    // "no tables": a database that SQLite made of an empty file.
    const QString scratch = file + QStringLiteral(".bos");
    {
        // A scratch connection under its own name. The block ends db before removeDatabase, since
        // Qt expects no handle to a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bos-katalog"));
        db.setDatabaseName(scratch);
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=1"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bos-katalog"));
    const QByteArray b = bytesOf(scratch);
    // Only the bytes are kept; the scratch file is removed so nothing is left in the data folder.
    QFile::remove(scratch);
    return b;
}

}

void TestMainForm::damagedCatalogNamedAtLogin_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // what the message adds; empty: SQLite's own words follow
    // Every kind is tried on the central catalog and on the company catalog, whose damage is only
    // met after the login.
    for (const char* catalog : {"TRUVANEL", "TRUVANEL_01"}) {
        const QString c = QString::fromLatin1(catalog);
        QTest::addRow("%s, 0 bytes", catalog) << c << "empty" << "(dosya boş)";
        QTest::addRow("%s, garbage", catalog) << c << "garbage" << "(SQLite veritabanı dosyası değil)";
        QTest::addRow("%s, a text", catalog) << c << "text" << "(SQLite veritabanı dosyası değil)";
        // For these kinds the file is recognised as SQLite, so the message adds no reason of its
        // own: the path is followed by a period, then SQLite's words.
        QTest::addRow("%s, header then garbage", catalog) << c << "header only" << "";
        QTest::addRow("%s, WAL header then garbage", catalog) << c << "WAL header only" << "";
        QTest::addRow("%s, no tables", catalog) << c << "no tables" << "(içinde tablo yok)";
    }
}

// A damaged catalog is named as such, in Turkish, and left exactly as it was: nothing is written into
// it and nothing is left beside it; the start-up goes no further.
void TestMainForm::damagedCatalogNamedAtLogin()
{
    QFETCH(QString, catalog);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    const QString file = DbConnection::sqliteFileOf(catalog);
    // The damaged bytes are computed from the intact file before it is overwritten, since the two
    // header kinds copy its first 100 bytes.
    const QByteArray damaged = damagedBytes(kind, file);
    QVERIFY(writeBytes(file, damaged));
    ScriptedPrompter p;
    // Damage to the central catalog stops the start-up before the login window. A company catalog
    // is opened after the login, so that login is answered first.
    const bool company = catalog != QLatin1String("TRUVANEL");
    if (company)
        p.expectModal(logIn(QStringLiteral("1:"), QString()), QStringLiteral("TFZorvDBLogin"));
    p.expectMessage(QStringLiteral("Yedekten geri yükleyin"));
    QVERIFY(!r.f.FormShow());
    VERIFY_PROMPTER(p);
    const QString shown = p.texts().last();
    const QString first = QStringLiteral("Veritabanı dosyası bozuk veya bir veritabanı değil: ") + QDir::toNativeSeparators(file);
    // The message starts with the fixed text and path, then either a period alone or a space, the
    // row's reason and a period.
    QVERIFY2(shown.startsWith(first + (reason.isEmpty() ? QStringLiteral(".") : QLatin1Char(' ') + reason + QLatin1Char('.'))),
             qPrintable(shown));
    QVERIFY(!r.f.Conn.isOpen());
    // Both connections are closed before the file is read back, so any journal or WAL file an open
    // handle might hold would have shown up in the checks below.
    r.f.qsirket.close();
    r.f.Conn.close();
    QCOMPARE(bytesOf(file), damaged);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(file + QLatin1String(suffix)), suffix);
}

void TestMainForm::unopenableCatalogNamedAtLogin_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("said");
    // %1 and %2 are placeholders that the test replaces with the catalog file and its folder in
    // native form.
    const QString central = QStringLiteral("\"TRUVANEL\" veritabanı açılamadı: ");
    QTest::newRow("missing") << "missing" << "\"TRUVANEL\" veritabanı bulunamadı (";
    // Only the -wal row asks the user to move the folder away, so its text is checked further than
    // the others.
    QTest::newRow("-wal is a folder") << "-wal" << central + "\"%1-wal\" bir dosya olmalı, ama bir klasör. Onu oradan başka bir yere taşıyın";
    QTest::newRow("-shm is a folder") << "-shm" << central + "\"%1-shm\" bir dosya olmalı, ama bir klasör.";
    QTest::newRow("catalog is a folder") << "folder" << central + "\"%1\" bir dosya olmalı, ama bir klasör.";
    QTest::newRow("data folder may not be entered") << "folder mode" << central + "\"%2\" klasörüne erişmek için izniniz yok.";
    QTest::newRow("catalog may not be read") << "file mode" << central + "\"%1\" dosyasını okumak için izniniz yok.";
    QTest::newRow("catalog may not be written") << "file read mode" << central + "\"%1\" dosyasına yazmak için izniniz yok.";
    QTest::newRow("data folder may not be written") << "folder read mode" << central + "\"%2\" klasörüne yazmak için izniniz yok.";
    // Left by another user's program (mode 644): readable, and SQLite would open the catalog read-only.
    QTest::newRow("-wal may not be written") << "-wal read mode" << central + "\"%1-wal\" dosyasına yazmak için izniniz yok.";
    QTest::newRow("-shm may not be written") << "-shm read mode" << central + "\"%1-shm\" dosyasına yazmak için izniniz yok.";
}

// What keeps the catalog from being opened is said as it is: not "not found" for a folder that may
// not be entered, not SQLite's English for a folder where its journal belongs.
void TestMainForm::unopenableCatalogNamedAtLogin()
{
    QFETCH(QString, what);
    QFETCH(QString, said);
    // A process with effective user id 0 is not bound by the permission bits, so the mode rows
    // would fail to fail.
    if (what.endsWith(QLatin1String(" mode")) && ::geteuid() == 0)
        QSKIP("Permissions do not bind the superuser: run as another user");
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    const QString file = DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL"));
    const QString folder = QFileInfo(file).absolutePath();
    const QByteArray before = bytesOf(file);
    // Gives the folder owner read, write and execute and the file owner read and write. It runs
    // from the guard on every way out, and directly before the bytes are read back.
    const auto restorePermissions = [&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const auto restore = qScopeGuard(restorePermissions);
    // Each row builds its obstacle before FormShow. Example: "-wal read mode" takes "-wal" as the
    // first space-separated section and creates an empty file readable by all and writable by
    // none.
    if (what == QLatin1String("missing"))
        QVERIFY(QFile::remove(file));
    else if (what == QLatin1String("folder"))
        QVERIFY(QFile::remove(file) && QDir().mkpath(file));
    else if (what.endsWith(QLatin1String(" read mode")) && what.startsWith(QLatin1Char('-'))) {
        QFile journal(file + what.section(QLatin1Char(' '), 0, 0));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.close();
        QVERIFY(journal.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else if (what.startsWith(QLatin1Char('-')))
        QVERIFY(QDir().mkpath(file + what));
    else if (what == QLatin1String("folder mode"))
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    else if (what == QLatin1String("folder read mode"))
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else if (what == QLatin1String("file read mode"))
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    else
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    ScriptedPrompter p;
    // No text is given, so any single message is accepted; the wording is checked from p.texts()
    // below.
    p.expectMessage();
    QVERIFY(!r.f.FormShow());
    VERIFY_PROMPTER(p);
    const QString shown = p.texts().value(0);
    const QString expected =
        QString(said).replace(QLatin1String("%1"), QDir::toNativeSeparators(file)).replace(QLatin1String("%2"), QDir::toNativeSeparators(folder));
    QVERIFY2(shown.startsWith(expected), qPrintable(shown));
    restorePermissions();
    // The file must be unchanged wherever it still exists as a file. The "missing" and "folder"
    // rows removed it.
    if (what.startsWith(QLatin1Char('-')) || what.endsWith(QLatin1String(" mode")))
        QCOMPARE(bytesOf(file), before);
}

void TestMainForm::damagedTableNamedAtLogin_data()
{
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QStringList>("damage"); // statements on the catalog, or "copy:<catalog>" for another's file
    QTest::addColumn<QString>("said");       // empty: the log-in goes through
    QTest::newRow("central, a column of USER renamed")
        << "TRUVANEL" << QStringList{"ALTER TABLE [USER] RENAME COLUMN KODU TO KOD"} << "\"USER\" tablosunda \"KODU\" sütunu yok";
    QTest::newRow("company, B_Rez.TARIH renamed")
        << "TRUVANEL_01" << QStringList{"ALTER TABLE B_Rez RENAME COLUMN TARIH TO TARIH_ESKI"}
        << "\"B_Rez\" tablosunda \"TARIH\" sütunu yok";
    QTest::newRow("company, two columns of two tables")
        << "TRUVANEL_01"
        << QStringList{"ALTER TABLE B_Kasa RENAME COLUMN GC TO G", "ALTER TABLE B_Rez RENAME COLUMN ZAMAN TO Z",
                       "ALTER TABLE B_Rez RENAME COLUMN DEPARTMAN TO D"}
        << "\"B_Rez\" tablosunda \"ZAMAN\", \"DEPARTMAN\" sütunları yok; \"B_Kasa\" tablosunda \"GC\" sütunu yok";
    QTest::newRow("company, a table dropped") << "TRUVANEL_01" << QStringList{"DROP TABLE B_Kasa"} << "\"B_Kasa\" tablosu yok";
    // The central catalog's file copied over the company catalog lacks every company table. The
    // message lists them one per clause and, ending in "ve ", goes on beyond what is checked.
    QTest::newRow("company, the central catalog's file in its place")
        << "TRUVANEL_01" << QStringList{"copy:TRUVANEL"}
        << "\"AYAR\" tablosu yok; \"LOG\" tablosu yok; \"RAPOR\" tablosu yok; \"B_Rez\" tablosu yok; \"B_Iptal\" tablosu yok ve ";
    // Names are not told apart by case on either engine.
    QTest::newRow("company, a column in other letters") << "TRUVANEL_01" << QStringList{"ALTER TABLE B_Rez RENAME COLUMN TARIH TO tarih"}
                                                        << "";
}

// A catalog whose tables are not what the program reads is named at log-in, table by table, in
// Turkish, and left exactly as it was; the start-up goes no further.
void TestMainForm::damagedTableNamedAtLogin()
{
    QFETCH(QString, catalog);
    QFETCH(QStringList, damage);
    QFETCH(QString, said);
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    const QString file = DbConnection::sqliteFileOf(catalog);
    // The damage is done through the test catalog's own connections, or by replacing the file,
    // before FormShow opens anything.
    for (const QString& statement : damage) {
        if (statement.startsWith(QLatin1String("copy:")))
            QVERIFY(QFile::remove(file) && QFile::copy(DbConnection::sqliteFileOf(statement.mid(5)), file));
        else
            QVERIFY(catalog == QLatin1String("TRUVANEL") ? r.c.execCentral(statement) : r.c.exec(statement));
    }
    // Read after the damage, so the check at the end proves the start-up wrote nothing more.
    const QByteArray before = bytesOf(file);
    ScriptedPrompter p;
    if (catalog != QLatin1String("TRUVANEL"))
        p.expectModal(logIn(QStringLiteral("1:"), QString()), QStringLiteral("TFZorvDBLogin"));
    // Rows with no message must log in normally and show no prompt beyond the login.
    if (said.isEmpty()) {
        QVERIFY(r.f.FormShow());
        VERIFY_PROMPTER(p);
        return;
    }
    p.expectMessage(QStringLiteral("beklendiği gibi değil"));
    QVERIFY(!r.f.FormShow());
    VERIFY_PROMPTER(p);
    const QString shown = p.texts().last();
    const QString first = QStringLiteral("\"%1\" veritabanı (%2) beklendiği gibi değil: ").arg(catalog, QDir::toNativeSeparators(file));
    QVERIFY2(shown.startsWith(first + said), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral(". Yedekten geri yükleyin veya sistem yöneticinize başvurun.")), qPrintable(shown));
    QVERIFY(!r.f.Conn.isOpen());
    // Closed before the file is read back and the journal files are looked for.
    r.f.qsirket.close();
    QCOMPARE(bytesOf(file), before);
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(file + QLatin1String(suffix)), suffix);
}

// The password check on a central catalog without its users' table says so in Turkish, not the
// driver's "Parameter count mismatch".
void TestMainForm::missingTableNamedAtLoginButton()
{
    // The table is dropped after the dialog has filled its lists, so only the password check meets
    // the missing table.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    TFZorvDBLogin login(&c.qsirket());
    QVERIFY(QSqlQuery(c.qsirket().db()).exec(QStringLiteral("DROP TABLE [USER]")));
    ScriptedPrompter p;
    p.expectMessage(QStringLiteral("Veritabanında gereken bir tablo yok; kurulum eksik."));
    int result = -1;
    logIn(QStringLiteral("1:"), QString(), &result)(&login);
    VERIFY_PROMPTER(p);
    QVERIFY(result != QDialog::Accepted);
    QVERIFY(!p.texts().join(QString()).contains(QStringLiteral("Parameter count")));
}

// The login is closed with its "Kapat" button. FormShow must report failure without opening the
// company catalog or setting a user in the data module.
void TestMainForm::startUpCancelledLogin()
{
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    TestCatalog& c = r.c;
    TfMainForm& f = r.f;
    TDMSTOK& dm = r.dm;
    ScriptedPrompter p;
    // No class name is given, so the closure answers whichever modal appears first. It returns the
    // dialog's result after the click.
    p.expectModal([](QWidget* w) {
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnKapat")), Qt::LeftButton);
        return qobject_cast<QDialog*>(w)->result();
    });
    QVERIFY(!f.FormShow());
    VERIFY_PROMPTER(p);
    QVERIFY(!f.Conn.isOpen());
    QVERIFY(dm.UserCode.isEmpty());
}

// User 8 is not an administrator and holds only the Tanim:LISTE right. The system, definitions and
// to-do menus must all be disabled while online support stays enabled.
void TestMainForm::startUpTrimsMenusForNonAdministrator()
{
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    TestCatalog& c = r.c;
    TfMainForm& f = r.f;
    // Every right of the definitions, none of the bookings: the menus still follow the flags.
    QVERIFY(c.addUser(QStringLiteral("8"), QStringLiteral("VELİ"), QString(), false, {QStringLiteral("Tanim:LISTE")}));
    ScriptedPrompter p;
    p.expectModal(logIn(QStringLiteral("8:"), QString()));
    QVERIFY(f.FormShow());
    VERIFY_PROMPTER(p);
    QVERIFY(!f.menu(QStringLiteral("Sistemlemleri1"))->menuAction()->isEnabled());
    QVERIFY(!f.menu(QStringLiteral("tanmlar2"))->menuAction()->isEnabled());
    QVERIFY(!f.menu(QStringLiteral("YAPILACAKLAR1"))->menuAction()->isEnabled());
    QVERIFY(f.action(QStringLiteral("OnlineDestek1"))->isEnabled());
    // Menus without any window of the program stay out of sight; the others show.
    for (QMenu* m : {f.menu(QStringLiteral("Sistemlemleri1")), f.menu(QStringLiteral("tanmlar2")), f.menu(QStringLiteral("YAPILACAKLAR1"))})
        QCOMPARE(m->menuAction()->isVisible(), !m->isEmpty());
}

void TestMainForm::warningOffer_data()
{
    QTest::addColumn<QString>("iniValue");
    QTest::addColumn<bool>("hasRight");
    QTest::addColumn<int>("optionDaysFromToday");
    QTest::addColumn<bool>("offered");
    // Only an option date before today counts: -1 is offered, 0 and 1 are not. The setting at "0"
    // or a missing list right suppresses even an overdue one.
    QTest::newRow("overdue") << "1" << true << -1 << true;
    QTest::newRow("option today does not count") << "1" << true << 0 << false;
    QTest::newRow("option tomorrow") << "1" << true << 1 << false;
    QTest::newRow("setting off") << "0" << true << -3 << false;
    QTest::newRow("no right") << "1" << false << -3 << false;
}

void TestMainForm::warningOffer()
{
    QFETCH(QString, iniValue);
    QFETCH(bool, hasRight);
    QFETCH(int, optionDaysFromToday);
    QFETCH(bool, offered);
    FreshFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    TestCatalog& c = r.c;
    TfMainForm& f = r.f;
    // Written before FormShow, since the start-up reads the setting after the login.
    WriteIniValue(c.path(QStringLiteral("banket.Ini")), QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın"), iniValue);
    // An unconfirmed booking in state R whose option date is the row's offset from today.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(FISNO,ONAYLA,OPSIYON,DURUM) VALUES('1','HAYIR','%1','R')")
                       .arg(QDate::currentDate().addDays(optionDaysFromToday).toString(Qt::ISODate))));
    // A confirmed booking with an old option date is never counted.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(FISNO,ONAYLA,OPSIYON,DURUM) VALUES('2','EVET','2000-01-01','R')")));
    if (!hasRight)
        QVERIFY(c.execCentral(QStringLiteral("UPDATE YETKI SET LISTE=0 WHERE FORM='Rez'")));
    ScriptedPrompter p;
    p.expectModal(logIn(QStringLiteral("1:"), QString()));
    if (offered)
        p.expectYesNo(false, QStringLiteral("Listeye Bakmak İstermisiniz?"));
    QVERIFY(f.FormShow());
    VERIFY_PROMPTER(p);
    if (offered)
        QCOMPARE(p.seen().last().caption, QStringLiteral("Günlük Uyarı Listeniz Var"));
}

namespace {
// A frame for the child-window tests: the catalog is already logged in, so the frame never runs
// the start-up.
struct RunningFrame {
    TestCatalog c;
    TfMainForm f;
    RunningFrame()
    {
        // The frame member is built before this body runs, so the global data module is set
        // afterwards but before any test touches the frame.
        DMSTOK = &c.dm();
        f.StartUpOnShow = false;
    }
};
}

// ShowMdiChild returns the new widget only when it creates one. An existing child of that name is
// brought forward and nullptr is returned, and so is an unknown name, which creates nothing.
void TestMainForm::oneChildPerKind()
{
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QWidget* first = r.f.ShowMdiChild(QStringLiteral("TFProbeList"));
    QVERIFY(first);
    QCOMPARE(r.f.ShowMdiChild(QStringLiteral("TFProbeList")), nullptr); // brought forward, not created
    QCOMPARE(r.f.mdiChildren().size(), 1);
    QWidget* other = r.f.ShowMdiChild(QStringLiteral("TFOtherList"));
    QVERIFY(other);
    QCOMPARE(r.f.mdiChildren().size(), 2);
    QCOMPARE(r.f.ShowMdiChild(QStringLiteral("TFProbeList")), nullptr);
    // The second request for TFProbeList made the existing child the active sub-window again.
    QCOMPARE(r.f.mdiArea()->activeSubWindow()->widget(), first);
    QCOMPARE(r.f.ShowMdiChild(QStringLiteral("TFUnknown")), nullptr);
}

void TestMainForm::closingThroughTabAndExit()
{
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    r.f.show();
    auto* a = static_cast<TFProbeList*>(r.f.ShowMdiChild(QStringLiteral("TFProbeList")));
    r.f.ShowMdiChild(QStringLiteral("TFOtherList"));
    // A QPointer goes null when the widget is deleted. QTRY_VERIFY waits, since the sub-window's
    // deletion may be deferred to the event loop.
    QPointer<QWidget> guard(a);
    // Closing through the tab (the sub-window's close) removes it; the next command makes a fresh one.
    for (QMdiSubWindow* s : r.f.mdiArea()->subWindowList())
        if (s->widget() == a)
            s->close();
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(r.f.mdiChildren().size(), 1);
    QVERIFY(r.f.ShowMdiChild(QStringLiteral("TFProbeList")));
    QCOMPARE(r.f.mdiChildren().size(), 2);
    // "Çıkış" closes only the active child.
    r.f.ShowMdiChild(QStringLiteral("TFOtherList"));
    QWidget* active = r.f.mdiArea()->activeSubWindow()->widget();
    QPointer<QWidget> activeGuard(active);
    // The frame's exit button closes only the active child; the frame stays visible and keeps the
    // button's caption.
    QTest::mouseClick(r.f.toolButton(QStringLiteral("btn_kapat")), Qt::LeftButton);
    QTRY_VERIFY(activeGuard.isNull());
    QCOMPARE(r.f.mdiChildren().size(), 1);
    QVERIFY(r.f.isVisible());
    QCOMPARE(r.f.toolButton(QStringLiteral("btn_kapat"))->text(), QStringLiteral("Çıkış"));
}

void TestMainForm::frameFreedWithClosedTabs()
{
    // Tabs closed in the same turn as the frame goes are still waiting for their deletion: the
    // frame frees them while it is whole (the sanitizer run sees any bookkeeping on a frame gone).
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    // Held in a unique_ptr so the test chooses exactly when the frame is destroyed, in the same
    // turn as the tabs are closed.
    auto frame = std::make_unique<TfMainForm>();
    frame->StartUpOnShow = false;
    frame->show();
    QPointer<QWidget> first = frame->ShowMdiChild(QStringLiteral("TFProbeList"));
    QPointer<QWidget> second = frame->ShowMdiChild(QStringLiteral("TFOtherList")); // opened from the first
    QCOMPARE(frame->ShowMdiChild(QStringLiteral("TFProbeList")), nullptr);          // the first brought forward
    // The sub-windows are collected first, because closing them changes subWindowList while it
    // would be walked.
    QList<QPointer<QMdiSubWindow>> tabs;
    for (QMdiSubWindow* s : frame->mdiArea()->subWindowList())
        tabs << s;
    for (QMdiSubWindow* s : tabs)
        s->close();
    // Closing takes the tabs out of the area at once, while their widgets still wait for deferred
    // deletion.
    QVERIFY(frame->mdiArea()->subWindowList().isEmpty());
    QVERIFY(first && second); // not deleted yet
    // No event loop runs between the closes and this reset, so the frame itself must delete the
    // pending children and their sub-windows.
    frame.reset();
    QVERIFY(!first && !second);
    for (const auto& s : tabs)
        QVERIFY(!s);
}

// After each ShowMdiChild the focus must land inside the child that came forward, new or brought
// forward. QTRY_VERIFY waits for the activation to settle.
void TestMainForm::keysReachTheChildThatOpens()
{
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    r.f.show();
    QApplication::setActiveWindow(&r.f);
    QVERIFY(QTest::qWaitForWindowActive(&r.f));
    QWidget* a = r.f.ShowMdiChild(QStringLiteral("TFProbeList"));
    QTRY_VERIFY(a->isAncestorOf(QApplication::focusWidget()));
    QWidget* b = r.f.ShowMdiChild(QStringLiteral("TFOtherList"));
    QTRY_VERIFY(b->isAncestorOf(QApplication::focusWidget()));
    // Brought forward again, the first one has the keys.
    QCOMPARE(r.f.ShowMdiChild(QStringLiteral("TFProbeList")), nullptr);
    QTRY_VERIFY(a->isAncestorOf(QApplication::focusWidget()));
}

// Returns true when no child of the class is open. With one open and silent false, the user is
// asked: choice 2 keeps it and returns false, choice 1 frees it and returns true.
void TestMainForm::closeMdiChildOfClass()
{
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.f.CloseMdiChildOfClass(QStringLiteral("TFProbeList"), false)); // none open
    auto* a = static_cast<TFProbeList*>(r.f.ShowMdiChild(QStringLiteral("TFProbeList")));
    a->setWindowTitle(QStringLiteral("Rezervasyon"));
    // Freeing bypasses the child's own close question, so answer=false must not keep it.
    a->answer = false; // its own question would refuse, but freeing does not ask it
    ScriptedPrompter p;
    p.expectChoice(2, QStringLiteral("Rezervasyon formu arka planda acik gozukuyor. Form kapatilsin mi?")).expectChoice(1);
    QVERIFY(!r.f.CloseMdiChildOfClass(QStringLiteral("TFProbeList"), false));
    QCOMPARE(r.f.mdiChildren().size(), 1);
    QVERIFY(r.f.CloseMdiChildOfClass(QStringLiteral("TFProbeList"), false));
    QCOMPARE(r.f.mdiChildren().size(), 0);
    VERIFY_PROMPTER(p);
    // A derived class counts as the class; silent frees without asking.
    r.f.ShowMdiChild(QStringLiteral("TFProbeDerived"));
    // TFProbeDerived already open counts as a TFProbeList, so the request only brings it forward.
    QCOMPARE(r.f.ShowMdiChild(QStringLiteral("TFProbeList")), nullptr);
    // With silent true nobody is asked and nothing is queued on the prompter, yet the derived
    // child is freed.
    QVERIFY(r.f.CloseMdiChildOfClass(QStringLiteral("TFProbeList"), true));
    QCOMPARE(r.f.mdiChildren().size(), 0);
}

// The frame asks its children first. One refusal stops the close before the frame's own question.
// Then choice 2 keeps the program running and choice 1 closes the frame along with its children.
void TestMainForm::closingQuestion()
{
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    r.f.show();
    auto* a = static_cast<TFProbeList*>(r.f.ShowMdiChild(QStringLiteral("TFProbeList")));
    // A child that refuses keeps everything open, without the frame's question.
    a->answer = false;
    ScriptedPrompter p;
    // No choice is queued, so the frame's question must not appear. The child was asked exactly
    // once.
    QVERIFY(!r.f.close());
    QCOMPARE(a->questions, 1);
    // Then the frame asks; "Hayır" keeps the program running.
    a->answer = true;
    p.expectChoice(2, QStringLiteral("Cikmak istediginizden emin misiniz?"));
    QVERIFY(!r.f.close());
    QCOMPARE(r.f.mdiChildren().size(), 1);
    p.expectChoice(1, QStringLiteral("Cikmak istediginizden emin misiniz?"));
    QVERIFY(r.f.close());
    QCOMPARE(r.f.mdiChildren().size(), 0);
    VERIFY_PROMPTER(p);
}

void TestMainForm::toolBarWindowStaysATab_data()
{
    // The tool-bar buttons opened first, then the one clicked again.
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("window");
    // "in front" clicks the button of the window already active, "behind another" the button of a
    // window behind the active one, "alone" the only window open.
    QTest::newRow("in front") << QStringList{"baylikoda", "Btn_KasaLis"} << "Btn_KasaLis" << "TFKasaLis";
    QTest::newRow("behind another") << QStringList{"baylikoda", "Btn_KasaLis"} << "baylikoda" << "TFAylikOda";
    QTest::newRow("alone") << QStringList{"Btn_KasaLis"} << "Btn_KasaLis" << "TFKasaLis";
}

void TestMainForm::toolBarWindowStaysATab()
{
    QFETCH(QStringList, opened);
    QFETCH(QString, again);
    QFETCH(QString, window);
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // A fixed size gives the area a definite viewport for the geometry checks.
    r.f.resize(1366, 768);
    r.f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.f));
    ScriptedPrompter p;
    for (const QString& b : opened)
        QTest::mouseClick(r.f.toolButton(b), Qt::LeftButton);
    QCOMPARE(r.f.mdiChildren().size(), opened.size());
    // Clicked twice, so a window already in front must also stay a maximized tab.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(r.f.toolButton(again), Qt::LeftButton);
        QMdiArea* area = r.f.mdiArea();
        QCOMPARE(area->viewMode(), QMdiArea::TabbedView);
        QCOMPARE(r.f.mdiChildren().size(), opened.size());
        QVERIFY(area->activeSubWindow()->widget()->inherits(qPrintable(window)));
        auto* tabs = area->findChild<QTabBar*>();
        QVERIFY(tabs && tabs->isVisible());
        QCOMPARE(tabs->count(), opened.size());
        // The tab bar's current tab and the active sub-window must be at the same index in the
        // area's creation order.
        QCOMPARE(area->subWindowList().indexOf(area->activeSubWindow()), tabs->currentIndex());
        // The tab in front fills the area, and so does every other one brought forward by its tab.
        QVERIFY(area->activeSubWindow()->isMaximized());
        // Maximized means filling the viewport exactly, not just carrying the maximized flag.
        QCOMPARE(area->activeSubWindow()->geometry(), area->viewport()->rect());
    }
    QMdiArea* area = r.f.mdiArea();
    // Each tab chosen through the tab bar must become the active sub-window and fill the area as
    // well.
    for (int i = 0; i < opened.size(); ++i) {
        area->findChild<QTabBar*>()->setCurrentIndex(i);
        QCOMPARE(area->activeSubWindow(), area->subWindowList().at(i));
        QVERIFY(area->activeSubWindow()->isMaximized());
        QCOMPARE(area->activeSubWindow()->geometry(), area->viewport()->rect());
    }
    VERIFY_PROMPTER(p);
}

void TestMainForm::noExitCheckOnAWindowGoingAway_data()
{
    // How the window with the focus in its box goes, and the exit checks that run (1 each: the user left the box).
    QTest::addColumn<QString>("how");
    // Only leaving the box by Tab counts as an exit: one run through the filter and one through
    // editing finished. Every way of tearing the window down must run neither.
    QTest::addColumn<int>("runs");
    QTest::newRow("left by Tab") << "tab" << 1;
    QTest::newRow("tab freed by class") << "free" << 0;
    QTest::newRow("frame closed") << "close" << 0;
    QTest::newRow("frame freed") << "delete frame" << 0;
    QTest::newRow("dialog freed while shown") << "delete dialog" << 0;
}

void TestMainForm::noExitCheckOnAWindowGoingAway()
{
    QFETCH(QString, how);
    QFETCH(int, runs);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    auto frame = std::make_unique<TfMainForm>();
    frame->StartUpOnShow = false;
    // The probe is either an MDI child of the frame or, for "delete dialog", a top-level window of
    // its own. top is whichever one is shown and activated.
    TFExitProbe* probe = nullptr;
    QWidget* top = frame.get();
    if (how == QStringLiteral("delete dialog")) {
        // A window of its own, freed while on screen: QDialog hides itself in its destructor.
        probe = new TFExitProbe;
        top = probe;
    }
    top->show();
    QApplication::setActiveWindow(top);
    // The box can only take the focus once its top-level window is active.
    QVERIFY(QTest::qWaitForWindowActive(top));
    if (!probe)
        probe = static_cast<TFExitProbe*>(frame->ShowMdiChild(QStringLiteral("TFExitProbe")));
    probe->box->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), probe->box);
    // Gives the box contents before the exit is tested.
    QTest::keyClicks(probe->box, QStringLiteral("ALI"));
    // Zeroed after the setup, so only the step being tested is counted.
    g_filterExits = g_finishedExits = 0;
    ScriptedPrompter p;
    if (how == QStringLiteral("tab")) {
        QTest::keyClick(probe->box, Qt::Key_Tab);
    } else if (how == QStringLiteral("free")) {
        // With silent true the child is freed without a question, so no prompt is queued.
        QVERIFY(frame->CloseMdiChildOfClass(QStringLiteral("TFExitProbe"), true));
    } else if (how == QStringLiteral("close")) {
        // Choice 1 confirms the frame's exit question, so the frame closes along with its
        // children.
        p.expectChoice(1, QStringLiteral("Cikmak istediginizden emin misiniz?"));
        QVERIFY(frame->close());
    } else if (how == QStringLiteral("delete frame")) {
        frame.reset();
    } else {
        // Deleting the dialog while it is still on screen: its destructor hides it, which moves
        // the focus out of the box.
        delete probe;
    }
    // Both hooks must agree with the row: the filter and the editing-finished signal each ran
    // exactly runs times.
    QCOMPARE(g_filterExits, runs);
    QCOMPARE(g_finishedExits, runs);
    VERIFY_PROMPTER(p);
}

void TestMainForm::onlineSupport_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("warning");
    QTest::newRow("opened") << "https://destek.example.com/banket" << true << "https://destek.example.com/banket" << "";
    QTest::newRow("no browser") << "https://destek.example.com/banket" << false << "https://destek.example.com/banket"
                                << "Destek adresi açılamadı: https://destek.example.com/banket";
    QTest::newRow("host alone") << "destek.example.com" << false << "http://destek.example.com"
                                << "Destek adresi açılamadı: http://destek.example.com";
    QTest::newRow("not a web address") << "file:///bin/sh" << true << ""
                                       << "Destek adresi geçerli bir web adresi değil: file:///bin/sh";
}

void TestMainForm::onlineSupport()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QFETCH(QString, opened);
    QFETCH(QString, warning);
    RunningFrame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    WriteIniValue(r.c.path(QStringLiteral("banket.Ini")), QStringLiteral("VEVOVE"), QStringLiteral("Online Destek Adresi"), address);
    QStringList asked;
    // Replaces the real opener, so no browser is started. It records each address handed over and
    // returns the row's success.
    r.f.OpenWebAddress = [&](const QUrl& u) {
        asked << u.toString();
        return opens;
    };
    ScriptedPrompter p;
    if (!warning.isEmpty())
        p.expectWarning(warning);
    // The menu action reads the address from the workstation setting written above, so the ini
    // value is the input.
    r.f.action(QStringLiteral("OnlineDestek1"))->trigger();
    VERIFY_PROMPTER(p);
    // An empty expected address means the opener must not have been called at all.
    QCOMPARE(asked, opened.isEmpty() ? QStringList() : QStringList{opened});
}

// Creates the application object that the widgets need and runs the test slots in order.
QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
