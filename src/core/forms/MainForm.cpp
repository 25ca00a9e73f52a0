/*
 * Main window of a banquet hall program: a tabbed MDI frame with a command toolbar, menus and a
 * nine-panel status bar. Each command appears only if its window class is registered in
 * WindowRegistry, and checks the user's rights when run. A command then opens its window either as
 * a reused tab (ShowMdiChild, one per class) or as a modal dialog (ShowModalList), after loading a
 * named DMSTOK dataset with its SQL. On first show, FormShow opens the central catalog, runs the
 * login, reads the company row, opens the company connection and disables menus by rights; it
 * reads panels and menus by the names and indices the build methods assign. Closing asks every tab
 * through FormCloseQuery(), then the user, and then frees all sub-windows.
 */
#include "MainForm.h"
#include "ZorvDBLogin.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/forms/ListWindowParts.h"
#include "core/db/ConnectionString.h"
#include "core/db/PlainQuery.h"
#include "core/db/SqlHelpers.h"
#include "core/ui/BoxExit.h"
#include "core/ui/LockKeys.h"
#include "core/ui/WindowRegistry.h"
#include "core/db/BoundQuery.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QSqlError>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// Global handle to the frame. The constructor sets it, and the destructor clears it only if it
// still points at that instance, so the most recently built frame wins.
TfMainForm* fMainForm = nullptr;

TfMainForm::TfMainForm(QWidget* parent) : QMainWindow(parent)
{
    fMainForm = this;
    // Kept as a replaceable function so OnlineDestekClick does not call QDesktopServices directly;
    // it must return whether the address was opened.
    OpenWebAddress = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    setObjectName(QStringLiteral("fMainForm"));
    setWindowTitle(QStringLiteral("Banket Salon Yönetimi"));
    MDITabs = new QMdiArea(this);
    MDITabs->setObjectName(QStringLiteral("MDITabs"));
    // Tabbed view with closable, movable tabs; ShowMdiChild keeps every sub-window maximized so
    // the tab look holds.
    MDITabs->setViewMode(QMdiArea::TabbedView);
    MDITabs->setTabsClosable(true);
    MDITabs->setTabsMovable(true);
    MDITabs->setDocumentMode(true);
    setCentralWidget(MDITabs);
    // Build order matters: FormShow, showLockKeys and the clock timer index m_panels, and FormShow
    // looks menus up by name, so all three builders must run before the window is shown.
    buildToolBar();
    buildMenus();
    buildStatusBar();
    // Both connections stay closed until the start-up builds their strings.
    Conn.close();
    qsirket.close();
}

TfMainForm::~TfMainForm()
{
    // The children are freed while the frame is whole: their bookkeeping here reads the frame. Tabs
    // closed but not yet deleted are out of the tab list and go too.
    m_destroying = true;
    for (QMdiSubWindow* s : MDITabs->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly))
        freeSubWindow(s);
    // Only clears the global if no later frame has replaced it.
    if (fMainForm == this)
        fMainForm = nullptr;
}

// ---------------------------------------------------------------- building

void TfMainForm::buildToolBar()
{
    Ust = addToolBar(QStringLiteral("Ust"));
    Ust->setObjectName(QStringLiteral("Ust"));
    Ust->setMovable(false);
    Ust->setMinimumHeight(48);
    Ust->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each entry carries an object name, a caption, two empty fields, the window class that must
    // be registered, and the click action.
    const QList<Command> commands = {
        {QStringLiteral("baylikoda"), QStringLiteral("&Aylık Liste"), {}, {}, QStringLiteral("TFAylikOda"), [this] { baylikodaClick(); }},
        {QStringLiteral("Btn_RezerLis"), QStringLiteral("Rezer. &Listesi"), {}, {}, QStringLiteral("TFRezerLis"), [this] { Btn_RezerLisClick(); }},
        {QStringLiteral("Btn_KasaLis"), QStringLiteral("&Kasa"), {}, {}, QStringLiteral("TFKasaLis"), [this] { Btn_KasaLisClick(); }},
        {QStringLiteral("BTN_IptalLis"), QStringLiteral("İp&tal Listesi"), {}, {}, QStringLiteral("TfIPTAL_LIS"), [this] { BTN_IptalLisClick(); }},
        {QStringLiteral("Btn_UyariLis"), QStringLiteral("Uyarı Liste&si"), {}, {}, QStringLiteral("TFUYARI"), [this] { Btn_UyariLisClick(); }},
        {QStringLiteral("Btn_MasaRezLis"), QStringLiteral("Masa Rez."), {}, {}, QStringLiteral("TFMasaRezLis"), [this] { Btn_MasaRezLisClick(); }},
        {QStringLiteral("Btn_CariLis"), QStringLiteral("Ca&ri Listesi"), {}, {}, QStringLiteral("TFCARILISTE"), [this] { Btn_CariLisClick(); }},
        {QStringLiteral("Btn_MenuListe"), QStringLiteral("Menü Listesi"), {}, {}, QStringLiteral("TFMenuLis"), [this] { Btn_MenuListeClick(); }},
    };
    // Buttons are stored by object name so toolButton(name) can find them; a skipped command has
    // no entry, and the lookup then returns null.
    for (const Command& c : commands) {
        // A command whose window is not part of the program is left out rather than shown dead.
        if (!WindowRegistry::has(c.className))
            continue;
        auto* b = new QToolButton(Ust);
        b->setObjectName(c.name);
        b->setText(c.caption);
        b->setMinimumHeight(44);
        connect(b, &QToolButton::clicked, this, c.run);
        Ust->addWidget(b);
        m_buttons.insert(c.name, b);
    }
    // The expanding spacer pushes the exit button to the right end of the bar.
    auto* spacer = new QWidget(Ust);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Ust->addWidget(spacer);
    auto* exit = new QToolButton(Ust);
    exit->setObjectName(QStringLiteral("btn_kapat"));
    exit->setText(QStringLiteral("Çıkış"));
    exit->setMinimumHeight(44);
    connect(exit, &QToolButton::clicked, this, &TfMainForm::btn_kapatClick);
    Ust->addWidget(exit);
    // The exit button is not tied to a window class, so it is always present.
    m_buttons.insert(exit->objectName(), exit);
}

// An empty windowClass adds the command unconditionally. Otherwise nothing is added and null is
// returned when the class is not registered; the calls below ignore that return value.
QAction* TfMainForm::addMenuCommand(QMenu* m, const QString& name, const QString& caption, const QString& windowClass,
                                    std::function<void()> run)
{
    if (!windowClass.isEmpty() && !WindowRegistry::has(windowClass))
        return nullptr;
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, std::move(run));
    m_actions.insert(name, a);
    return a;
}

void TfMainForm::buildMenus()
{
    AdvMainMenu1 = menuBar();
    AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));
    auto addMenu = [this](const QString& name, const QString& caption) {
        QMenu* m = AdvMainMenu1->addMenu(caption);
        m->setObjectName(name);
        m_menus.insert(name, m);
        return m;
    };
    // Returns a closure that checks the "Tanim"/"LISTE" right when the command is triggered, not
    // when the menu is built, then opens the list modally with the captured class, dataset and
    // SQL.
    auto sharedList = [this](const QString& cls, const QString& dataset, const QString& sql) {
        return [this, cls, dataset, sql] {
            if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanim"), QStringLiteral("LISTE")))
                return;
            ShowModalList(cls, dataset, sql);
        };
    };
    // A separator only between commands that are present.
    auto separate = [](QMenu* m) {
        // Nothing is added to an empty menu or after another separator, so two separate() calls
        // with nothing between them yield one separator.
        if (!m->actions().isEmpty() && !m->actions().last()->isSeparator())
            m->addSeparator();
    };

    QMenu* sys = addMenu(QStringLiteral("Sistemlemleri1"), QStringLiteral("Sistem İşlemleri"));
    // Settings open only after the admin password check, and as a tab rather than a modal dialog.
    addMenuCommand(sys, QStringLiteral("Modulayarlar1"), QStringLiteral("Modul ayarları"), QStringLiteral("TFAyarlar"), [this] {
        if (DMSTOK->CheckAdminPassword())
            ShowMdiChild(QStringLiteral("TFAyarlar"));
    });
    separate(sys);
    addMenuCommand(sys, QStringLiteral("LogListesi1"), QStringLiteral("Log Listesi"), QStringLiteral("TFLogListe"), [this] {
        if (!DMSTOK->HasRightOrWarn(QStringLiteral("Rez"), QStringLiteral("LISTE")))
            return;
        // The action exists only when WindowRegistry::has reported this class, which is what find
        // is relied on here for a non-null result.
        const WindowKind* k = WindowRegistry::find(QStringLiteral("TFLogListe"));
        QWidget* w = k->create();
        Prompter::instance().runModal(w);
        delete w;
        // The log dataset is closed after the dialog ends, so the next opening starts empty until
        // a search or command loads it.
        DMSTOK->QLOGLISTE->close();
    });

    QMenu* def = addMenu(QStringLiteral("tanmlar2"), QStringLiteral("Tanımlar"));
    addMenuCommand(def, QStringLiteral("MenListesi1"), QStringLiteral("Menü Listesi"), QStringLiteral("TFMenuLis"),
                   [this] { Btn_MenuListeClick(); });
    separate(def);
    // Each definition list pairs a registry class with the DMSTOK dataset it shows and the
    // statement that fills it, ordered through SqlOrderText on its key column.
    addMenuCommand(def, QStringLiteral("DepartmanListesi1"), QStringLiteral("Departman Listesi"), QStringLiteral("TFDepartListesi"),
                   sharedList(QStringLiteral("TFDepartListesi"), QStringLiteral("QDEPARTMAN"),
                              QStringLiteral("select * from DEPARTMAN WHERE VEVOVE='1' ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    addMenuCommand(def, QStringLiteral("MisafirTipiListesi1"), QStringLiteral("Misafir Tipi  Listesi"), QStringLiteral("TFMisafirLis"),
                   sharedList(QStringLiteral("TFMisafirLis"), QStringLiteral("QB_MisafirTipi"),
                              QStringLiteral("select * from B_MisafirTipi ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    addMenuCommand(def, QStringLiteral("ZamanListesi1"), QStringLiteral("Zaman  Listesi"), QStringLiteral("TFZamanLis"),
                   sharedList(QStringLiteral("TFZamanLis"), QStringLiteral("QB_Zaman"), QStringLiteral("select * from B_Zaman ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    addMenuCommand(def, QStringLiteral("VevoveTipiListesi1"), QStringLiteral("Vevove Tipi  Listesi"), QStringLiteral("TFVevoveTipiLis"),
                   sharedList(QStringLiteral("TFVevoveTipiLis"), QStringLiteral("QB_VevoveTipi"),
                              QStringLiteral("select * from B_VevoveTipi ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    separate(def);
    addMenuCommand(def, QStringLiteral("SalonDzeniListesi1"), QStringLiteral("Salon Düzeni  Listesi"), QStringLiteral("TFSalonDuzenLis"),
                   sharedList(QStringLiteral("TFSalonDuzenLis"), QStringLiteral("QB_SalonDuzen"),
                              QStringLiteral("select * from B_SalonDuzen ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    addMenuCommand(def, QStringLiteral("EkipmanTanmlarListesi1"), QStringLiteral("Ekipman Tanımları  Listesi"), QStringLiteral("TFEkipLis"),
                   sharedList(QStringLiteral("TFEkipLis"), QStringLiteral("QB_Ekip"), QStringLiteral("select * from B_Ekip ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    addMenuCommand(def, QStringLiteral("SslemeTanmlarListesi1"), QStringLiteral("Süsleme Tanımları  Listesi"), QStringLiteral("TFSusleLis"),
                   sharedList(QStringLiteral("TFSusleLis"), QStringLiteral("QB_Susle"), QStringLiteral("select * from B_Susle ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    addMenuCommand(def, QStringLiteral("MzikListesiListesi1"), QStringLiteral("Müzik Listesi  Listesi"), QStringLiteral("TFMuzikLis"),
                   sharedList(QStringLiteral("TFMuzikLis"), QStringLiteral("QB_Muzik"), QStringLiteral("select * from B_Muzik ORDER BY ") + SqlOrderText(QStringLiteral("KODU"))));
    // This list is ordered by ACIKLAMA rather than KODU.
    addMenuCommand(def, QStringLiteral("YerVolkanHavaiFiekListesi1"), QStringLiteral("Yer Volkanı Havai Fişek  Listesi"),
                   QStringLiteral("TFHavaiLis"),
                   sharedList(QStringLiteral("TFHavaiLis"), QStringLiteral("QB_Havai"), QStringLiteral("select * from B_Havai ORDER BY ") + SqlOrderText(QStringLiteral("ACIKLAMA"))));
    // The special-days list has no ORDER BY, so it comes back in whatever order the database
    // returns.
    addMenuCommand(def, QStringLiteral("zelGnlerListesi1"), QStringLiteral("Özel Günler Listesi "), QStringLiteral("TFOzelGunler"),
                   sharedList(QStringLiteral("TFOzelGunler"), QStringLiteral("QOzelGunler"), QStringLiteral("select * from B_OzelGunler")));

    // A top-level menu-bar action, not part of a menu. All its work is whatever construction does:
    // the created object is deleted as soon as create returns.
    if (const WindowKind* kur = WindowRegistry::find(QStringLiteral("KurGuncelle"))) {
        QAction* a = AdvMainMenu1->addAction(QStringLiteral("Kur Güncelle"));
        a->setObjectName(QStringLiteral("KurGuncelle1"));
        connect(a, &QAction::triggered, this, [kur] { delete kur->create(); });
        m_actions.insert(a->objectName(), a);
    }
    // The currency list opens modally with no rights check.
    if (WindowRegistry::has(QStringLiteral("TFDOVIZ"))) {
        QAction* a = AdvMainMenu1->addAction(QStringLiteral("Döviz Kur Listesi"));
        a->setObjectName(QStringLiteral("DvizKurListesi1"));
        connect(a, &QAction::triggered, this, [] {
            QWidget* w = WindowRegistry::find(QStringLiteral("TFDOVIZ"))->create();
            Prompter::instance().runModal(w);
            delete w;
        });
        m_actions.insert(a->objectName(), a);
    }
    QMenu* reports = addMenu(QStringLiteral("YAPILACAKLAR1"), QStringLiteral("Kullanıcı Raporları"));
    // The reports window checks the "Rapor" right at trigger time, in addition to the menu-wide
    // "Rez" gate FormShow applies.
    addMenuCommand(reports, QStringLiteral("Raporlar1"), QStringLiteral("Raporlar"), QStringLiteral("TFRaporlar"), [] {
        if (!DMSTOK->HasRightOrWarn(QStringLiteral("Rapor"), QStringLiteral("LISTE")))
            return;
        QWidget* w = WindowRegistry::find(QStringLiteral("TFRaporlar"))->create();
        Prompter::instance().runModal(w);
        delete w;
    });
    // Online support is always added; its address is checked only when it is clicked.
    QAction* support = AdvMainMenu1->addAction(QStringLiteral("Online Destek"));
    support->setObjectName(QStringLiteral("OnlineDestek1"));
    connect(support, &QAction::triggered, this, &TfMainForm::OnlineDestekClick);
    m_actions.insert(support->objectName(), support);
    // A menu none of whose windows is part of the program is not shown (it would open empty).
    for (QMenu* m : std::as_const(m_menus))
        m->menuAction()->setVisible(!m->isEmpty());
}

void TfMainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("AdvOfficeStatusBar1"));
    // Panel roles by index: 0 and 2 are labels, 1 gets the company code and 3 the user name from
    // FormShow, 4 is CAPS, 5 starts as today's date and becomes the company year, 6 is NUM, 7 is
    // the clock, 8 is the title.
    const QStringList texts = {QStringLiteral("Sirket Kodu"), QString(), QStringLiteral("Kullanici"), QString(),
                               QString(), Clock::today().toString(QStringLiteral("dd.MM.yyyy")),
                               QString(), QString(), QStringLiteral("Banket Salon Yönetimi")};
    for (int i = 0; i < texts.size(); ++i) {
        auto* l = new QLabel(texts[i], bar);
        l->setObjectName(QStringLiteral("panel%1").arg(i));
        // Panel 8 is wider and is added with stretch factor 1, so it takes all the width the
        // others leave.
        l->setMinimumWidth(i == 8 ? 200 : 60);
        l->setFrameShape(QFrame::StyledPanel);
        if (i == 8)
            bar->addWidget(l, 1);
        else
            bar->addWidget(l);
        m_panels << l;
    }
    // Ticking every second means a new minute appears within one second of the change; the
    // immediate set below keeps the panel from being blank for the first second.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        m_panels[7]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    });
    clock->start(1000);
    m_panels[7]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    showLockKeys();
    // Re-reads the lock keys whenever LockKeys reports a change, so the panels follow the
    // keyboard.
    LockKeys::watch(this, [this] { showLockKeys(); });
}

void TfMainForm::showLockKeys()
{
    const LockKeyState state = LockKeys::read();
    // Three states per key: true shows the name enabled with an "açık" tooltip; false shows the
    // name disabled with "kapalı"; no value leaves the panel blank, disabled and without a
    // tooltip.
    const auto show = [](QLabel* panel, const QString& name, const QString& key, std::optional<bool> on) {
        // Off, the indicator is greyed; unknown, it is blank.
        panel->setText(on ? name : QString());
        panel->setEnabled(on.value_or(false));
        panel->setToolTip(on ? key + (*on ? QStringLiteral(" açık") : QStringLiteral(" kapalı")) : QString());
    };
    show(m_panels[4], QStringLiteral("CAPS"), QStringLiteral("Caps Lock"), state.capsLock);
    show(m_panels[6], QStringLiteral("NUM"), QStringLiteral("Num Lock"), state.numLock);
}

// Each lookup uses value(), so an unknown index or name (for example statusPanel(9)) gives null
// instead of asserting.
QLabel* TfMainForm::statusPanel(int i) const { return m_panels.value(i); }
QAction* TfMainForm::action(const QString& n) const { return m_actions.value(n); }
QToolButton* TfMainForm::toolButton(const QString& n) const { return m_buttons.value(n); }
QMenu* TfMainForm::menu(const QString& n) const { return m_menus.value(n); }

// ---------------------------------------------------------------- start-up

void TfMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // m_started makes start-up run once per frame, even if the window is hidden and shown again;
    // StartUpOnShow lets the frame be shown without it.
    if (m_started || !StartUpOnShow)
        return;
    m_started = true;
    // After the window is on screen, as the original start-up ran from its show event.
    QTimer::singleShot(0, this, [this] {
        // The zero-delay timer runs FormShow after the show event returns; any failed step ends
        // the application with code 1.
        if (!FormShow())
            QApplication::exit(1);
    });
}

bool TfMainForm::FormShow()
{
    // Turkish locale is made the default before any text is formatted below.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));

    qsirket.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    // The expected-table list lets the connection check that the central catalog matches; a
    // collation mismatch only warns and does not stop start-up.
    qsirket.setExpectedTables(&CentralCatalogTables());
    if (!qsirket.open()) {
        Prompter::instance().message(qsirket.errorText(), QStringLiteral("Hata"), Prompter::Icon::Error);
        return false;
    }
    if (!qsirket.collationWarning().isEmpty())
        Prompter::instance().warning(qsirket.collationWarning());
    // The login dialog works on the already open catalog connection and must be accepted; Cancel
    // ends start-up.
    TFZorvDBLogin login(&qsirket, this);
    if (Prompter::instance().runModal(&login) != QDialog::Accepted)
        return false;

    // With user code U01 and name Yonetici the label becomes "U01: Yonetici:".
    DMSTOK->UserLabel = QStringLiteral("%1: %2:").arg(login.LoginUserCode, login.LoginUserName);
    DMSTOK->UserCode = login.LoginUserCode;
    DMSTOK->SysAdmin = login.LoginSysAdmin;

    PlainQuery QSirket(qsirket.db());
    // Columns come back as 0 = YILI, 1 = KODU, 2 = ADI. Panel 1 gets the code and panel 5 and
    // CompanyYear get the year. If no row is found and there is no error, start-up continues and
    // panel 5 keeps today's date.
    if (ExecBound(QSirket, QStringLiteral("SELECT YILI,KODU,ADI FROM SIRKET WHERE  KODU=:KODU"), {{QStringLiteral(":KODU"), login.companyCode()}})
        && QSirket.next()) {
        m_panels[1]->setText(QSirket.value(1).toString());
        m_panels[5]->setText(QSirket.value(0).toString());
        DMSTOK->CompanyYear = QSirket.value(0).toString();
    } else if (QSirket.lastError().isValid()) {
        // A catalog that fails here (a full disk) would fail at every step after it.
        Prompter::instance().message(qsirket.translatedError(QSirket.lastError()), QStringLiteral("Hata"),
                                     Prompter::Icon::Error);
        return false;
    }
    // Finished before the rights are read on the same connection.
    QSirket.finish();
    // The user name is shown even when no company row was found.
    m_panels[3]->setText(login.LoginUserName);

    // The company database comes from the string the login built, and is checked against its own
    // expected tables.
    Conn.setConnectionString(login.CompanyConnectionString);
    Conn.setExpectedTables(&CompanyCatalogTables());
    if (!Conn.open()) {
        Prompter::instance().message(Conn.errorText(), QStringLiteral("Hata"), Prompter::Icon::Error);
        return false;
    }
    if (!Conn.collationWarning().isEmpty())
        Prompter::instance().warning(Conn.collationWarning());
    // From here on the current dialect is the company connection's, before the overdue count below
    // builds its statement.
    setCurrentDialect(Conn.dialect());

    // Missing setting defaults to "1", so the check runs unless it is turned off. It counts
    // unconfirmed reservations whose option date is before today. A failed statement or invalid
    // row counts as 0. For example, a count of 3 with the "Rez"/"LISTE" right asks the question,
    // and Yes opens the warning list tab.
    if (DMSTOK->ReadAppIniSetting(QStringLiteral("VEVOVE"), QStringLiteral("Uyarı Listesi Açılsın"), QStringLiteral("1"))
        == QStringLiteral("1")) {
        const bool counted = DMSTOK->RunSql(QStringLiteral("select count(*) from B_Rez WHERE (ONAYLA = 'HAYIR') AND (OPSIYON <")
                                            + SqlDate(Clock::today()) + QStringLiteral(")"));
        const int overdue = counted && DMSTOK->q.isValid() ? DMSTOK->q.value(0).toInt() : 0;
        if (DMSTOK->HasRight(QStringLiteral("Rez"), QStringLiteral("LISTE")) && overdue > 0
            && Prompter::instance().yesNo(QStringLiteral("Listeye Bakmak İstermisiniz?"), QStringLiteral("Günlük Uyarı Listeniz Var"),
                                          Prompter::Icon::Information))
            Btn_UyariLisClick();
    }
    if (!DMSTOK->SysAdmin) {
        // Both the menu and its bar entry are disabled, so the title is greyed and cannot open.
        // These names must match those given in buildMenus, or the map lookup would hand back a
        // null menu.
        m_menus[QStringLiteral("Sistemlemleri1")]->setEnabled(false);
        m_menus[QStringLiteral("Sistemlemleri1")]->menuAction()->setEnabled(false);
        m_menus[QStringLiteral("tanmlar2")]->setEnabled(false);
        m_menus[QStringLiteral("tanmlar2")]->menuAction()->setEnabled(false);
    }
    if (!DMSTOK->HasRight(QStringLiteral("Rez"), QStringLiteral("LISTE"))) {
        // The reports menu is gated by the reservation list right, not the report right its
        // command checks.
        m_menus[QStringLiteral("YAPILACAKLAR1")]->setEnabled(false);
        m_menus[QStringLiteral("YAPILACAKLAR1")]->menuAction()->setEnabled(false);
    }
    // Dialect-specific session statements run last, on the open company connection; their results
    // are not checked.
    for (const QString& s : Conn.dialect().afterOpen())
        Conn.exec(s);
    return true;
}

// ---------------------------------------------------------------- children

QList<QWidget*> TfMainForm::mdiChildren() const
{
    QList<QWidget*> r;
    // Only listed sub-windows that hold a widget count; closed tabs waiting for deletion have
    // already left the list.
    for (QMdiSubWindow* s : MDITabs->subWindowList())
        if (s->widget())
            r << s->widget();
    return r;
}

QWidget* TfMainForm::findMdiChild(const QString& className) const
{
    // Matching goes through Qt's meta-object, so the class needs Q_OBJECT, and a subclass of the
    // named class matches too; the first match in tab order wins.
    for (QWidget* w : mdiChildren())
        if (w->inherits(className.toLatin1().constData()))
            return w;
    return nullptr;
}

namespace {

// Keys of a child (Esc, F2, F5 ...) reach it only when the focus is inside it.
void focusInside(QWidget* w)
{
    // The child's last focused widget is restored first. Failing that, the first visible, enabled,
    // tab-focusable descendant in the focus chain is used, and finally the child itself.
    if (QWidget* last = w->focusWidget(); last && last->isVisible()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* c = w->nextInFocusChain(); c && c != w; c = c->nextInFocusChain())
        if (w->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)) {
            c->setFocus(Qt::TabFocusReason);
            return;
        }
    w->setFocus(Qt::OtherFocusReason);
}

}

QWidget* TfMainForm::ShowMdiChild(const QString& className, const std::function<void(QWidget*)>& beforeShow)
{
    // Only one window per class: an open one is brought forward and focused, and null is returned,
    // so callers treat null as "no new window to load".
    if (QWidget* existing = findMdiChild(className)) {
        for (QMdiSubWindow* s : MDITabs->subWindowList())
            if (s->widget() == existing) {
                // Every tab stays maximized: one shown normal turns all of them into floating windows.
                if (!s->isMaximized())
                    s->showMaximized();
                MDITabs->setActiveSubWindow(s);
                focusInside(existing);
            }
        return nullptr;
    }
    const WindowKind* kind = WindowRegistry::find(className);
    // An unregistered class opens nothing and also returns null.
    if (!kind)
        return nullptr;
    QWidget* w = kind->create();
    // Runs before the child is added or shown, so it can set the child up before its first show.
    if (beforeShow)
        beforeShow(w);
    // Closing the child brings back the window it was opened from.
    const QPointer<QMdiSubWindow> opener = MDITabs->activeSubWindow();
    QMdiSubWindow* sub = MDITabs->addSubWindow(w);
    // Closing the tab deletes the sub-window and the child with it. The destroyed handler skips
    // reactivation while the frame itself is being torn down, because MDITabs may already be half
    // destroyed.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(sub, &QObject::destroyed, this, [this, opener] {
        if (opener && !m_destroying)
            MDITabs->setActiveSubWindow(opener);
    });
    sub->showMaximized();
    MDITabs->setActiveSubWindow(sub);
    focusInside(w);
    return w;
}

// Returns true when no such window is open or it was freed; false only when the user declines.
// silent skips the question.
bool TfMainForm::CloseMdiChildOfClass(const QString& className, bool silent)
{
    QWidget* w = findMdiChild(className);
    if (!w)
        return true;
    if (!silent
        && !DMSTOK->Confirm(w->windowTitle() + QStringLiteral(" formu arka planda acik gozukuyor. Form kapatilsin mi?")))
        return false;
    // Freed at once (with its sub-window): the child's own close question does not run.
    for (QMdiSubWindow* s : MDITabs->subWindowList())
        if (s->widget() == w) {
            freeSubWindow(s);
            return true;
        }
    // A child not found in the tab list (a tab already closed but not yet deleted) is marked and
    // deleted directly.
    markBeingFreed(w);
    delete w;
    return true;
}

void TfMainForm::freeSubWindow(QMdiSubWindow* s)
{
    // Freeing moves the focus out of the child's boxes: their exit checks must not run on it.
    if (QWidget* w = s->widget())
        markBeingFreed(w);
    // removeSubWindow is called only while the sub-window is still listed. Deleting the sub-window
    // then deletes the child inside it.
    if (MDITabs->subWindowList().contains(s))
        MDITabs->removeSubWindow(s);
    delete s;
}

bool TfMainForm::childWindowCommand(const QString& form, const QString& right, const QString& className,
                                    const std::function<bool(QWidget*)>& load)
{
    // Rights are checked before anything opens; a refusal returns false with the warning already
    // shown.
    if (!DMSTOK->HasRightOrWarn(form, right))
        return false;
    // A new list is read by the opener's statement alone; an existing list keeps its rows and filter.
    QWidget* w = ShowMdiChild(className, load ? setOpenerReadsRows : std::function<void(QWidget*)>());
    // Only a freshly created window is loaded. When an existing tab was brought forward the result
    // is false, and its rows are left alone.
    if (w && load)
        return load(w);
    return w != nullptr;
}

bool TfMainForm::openSharedList(const QString& className, const QString& form, const QString& datasetName, const QString& sql)
{
    // The widget is not used: the load closes the shared DMSTOK dataset, sets the new SQL and
    // reopens it. On failure the error is shown and false is returned, while the new tab stays
    // open.
    return childWindowCommand(form, QStringLiteral("LISTE"), className, [datasetName, sql](QWidget*) {
        SqlDataset* d = DMSTOK->dataset(datasetName);
        d->close();
        d->setSql(sql);
        if (!d->open()) {
            DMSTOK->ShowDbError(d->lastError());
            return false;
        }
        return true;
    });
}

// The window is created before its dataset is filled and deleted after the modal run. An unknown
// class returns false with no message.
bool TfMainForm::ShowModalList(const QString& className, const QString& datasetName, const QString& sql, bool keepOpen)
{
    const WindowKind* kind = WindowRegistry::find(className);
    if (!kind)
        return false;
    QWidget* w = kind->create();
    SqlDataset* d = DMSTOK->dataset(datasetName);
    bool ok = true;
    d->close();
    d->setSql(sql);
    if (d->open()) {
        Prompter::instance().runModal(w);
    } else {
        DMSTOK->ShowDbError(d->lastError());
        ok = false;
    }
    // The dataset is closed after the dialog unless keepOpen was asked and loading worked. For
    // example, the menu list passes true, so QB_Menu stays open afterwards.
    if (!keepOpen || !ok)
        d->close();
    delete w;
    return ok;
}

QString TfMainForm::thisMonthSql(const Dialect& dialect, const QString& table)
{
    // For table B_Kasa this gives "SELECT * FROM B_Kasa WHERE <current-month condition on TARIH>
    // ORDER BY TARIH ASC", with the month taken from Clock::today().
    return QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY TARIH ASC")
        .arg(table, dialect.inMonthOf(QStringLiteral("TARIH"), Clock::today()));
}

void TfMainForm::Btn_RezerLisClick()
{
    const QString sql = thisMonthSql(Conn.dialect(), QStringLiteral("B_Rez"));
    // The reservation list loads through its registry entry's loadSql hook; a class registered
    // without one counts as loaded.
    childWindowCommand(QStringLiteral("Rez"), QStringLiteral("LISTE"), QStringLiteral("TFRezerLis"), [sql](QWidget* w) {
        const WindowKind* k = WindowRegistry::find(QStringLiteral("TFRezerLis"));
        return k->loadSql ? k->loadSql(w, sql) : true;
    });
}

void TfMainForm::Btn_KasaLisClick()
{
    openSharedList(QStringLiteral("TFKasaLis"), QStringLiteral("Kasa"), QStringLiteral("QKasa"),
                   thisMonthSql(Conn.dialect(), QStringLiteral("B_Kasa")));
}

void TfMainForm::BTN_IptalLisClick()
{
    openSharedList(QStringLiteral("TfIPTAL_LIS"), QStringLiteral("Rez"), QStringLiteral("QIptal"),
                   QStringLiteral("SELECT * FROM B_Iptal ORDER BY TARIH ASC"));
}

void TfMainForm::Btn_UyariLisClick()
{
    // Checks the "Uyari" right, while the start-up prompt that can call this checks "Rez".
    openSharedList(QStringLiteral("TFUYARI"), QStringLiteral("Uyari"), QStringLiteral("QUyari"),
                   QStringLiteral("select * from B_Rez WHERE (ONAYLA = 'HAYIR') ORDER BY TARIH ASC"));
}

void TfMainForm::Btn_MasaRezLisClick()
{
    openSharedList(QStringLiteral("TFMasaRezLis"), QStringLiteral("Masa"), QStringLiteral("QMasaRez"),
                   thisMonthSql(Conn.dialect(), QStringLiteral("B_MasaRez")));
}

void TfMainForm::Btn_CariLisClick()
{
    // The customer list is modal, and its dataset is closed when the dialog ends.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Cari"), QStringLiteral("LISTE")))
        return;
    ShowModalList(QStringLiteral("TFCARILISTE"), QStringLiteral("QB_CariKart"), QStringLiteral("select * from B_CariKart ORDER BY ") + SqlOrderText(QStringLiteral("KODU")));
}

void TfMainForm::Btn_MenuListeClick()
{
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Tanim"), QStringLiteral("LISTE")))
        return;
    ShowModalList(QStringLiteral("TFMenuLis"), QStringLiteral("QB_Menu"), QStringLiteral("select * from B_Menu ORDER BY ") + SqlOrderText(QStringLiteral("MENUADI")), true);
}

void TfMainForm::baylikodaClick()
{
    // No load step, so setOpenerReadsRows is not applied and the window fills itself.
    childWindowCommand(QStringLiteral("Rapor"), QStringLiteral("LISTE"), QStringLiteral("TFAylikOda"), {});
}

void TfMainForm::btn_kapatClick()
{
    // Closes the active tab, else the first listed tab, and only with no tabs left the frame. With
    // three tabs open, the fourth click reaches closeEvent. A tab may refuse its own close.
    if (QMdiSubWindow* active = MDITabs->activeSubWindow()) {
        active->close();
        return;
    }
    if (!MDITabs->subWindowList().isEmpty()) {
        MDITabs->subWindowList().first()->close();
        return;
    }
    close();
}

void TfMainForm::OnlineDestekClick()
{
    const QString url = DMSTOK->ReadAppIniSetting(QStringLiteral("VEVOVE"), QStringLiteral("Online Destek Adresi"),
                                                  QStringLiteral("https://destek.example.com/banket"));
    // QUrl::fromUserInput gives a bare host name an http scheme, while a local path becomes a file
    // URL and is refused below.
    const QUrl u = QUrl::fromUserInput(url);
    // Only web addresses are opened: the setting must not start a program.
    if (u.scheme() == QStringLiteral("http") || u.scheme() == QStringLiteral("https")) {
        // A failed open shows the address, so the user can type it into a browser.
        if (!OpenWebAddress(u))
            DMSTOK->ShowWarning(QStringLiteral("Destek adresi açılamadı: %1\nBu bilgisayarda web adreslerini açan bir "
                                               "tarayıcı bulunamadı; adresi bir tarayıcıya kendiniz yazabilirsiniz.")
                                    .arg(u.toString()));
    } else
        DMSTOK->ShowWarning(QStringLiteral("Destek adresi geçerli bir web adresi değil: %1").arg(url));
}

// ---------------------------------------------------------------- closing

bool TfMainForm::childrenAgreeToClose()
{
    for (QWidget* w : mdiChildren()) {
        bool ok = true;
        // Windows with a close question answer it through FormCloseQuery().
        if (w->metaObject()->indexOfMethod("FormCloseQuery()") >= 0)
            QMetaObject::invokeMethod(w, "FormCloseQuery", Qt::DirectConnection, Q_RETURN_ARG(bool, ok));
        if (!ok)
            return false;
    }
    return true;
}

void TfMainForm::closeEvent(QCloseEvent* e)
{
    // Order matters: the tabs are asked before the user is asked. With no DMSTOK the close is
    // refused outright, and any refusal leaves the frame and all tabs open.
    if (!childrenAgreeToClose() || !DMSTOK || !DMSTOK->Confirm(QStringLiteral("Cikmak istediginizden emin misiniz?"))) {
        e->ignore();
        return;
    }
    e->accept();
    // The children are freed with the frame; their own close handlers do not run.
    for (QMdiSubWindow* s : MDITabs->subWindowList())
        freeSubWindow(s);
    QApplication::exit(1);
}
