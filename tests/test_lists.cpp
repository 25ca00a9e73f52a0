// The reservation, cancellation and warning lists: their date filters, the deletions with their audit
// texts, the option removal and the moves between B_Rez and B_Iptal.
#include "core/Clock.h"
#include "common/ScriptedPrompter.h"
#include "common/StatementTrace.h"
#include <QRegularExpression>
#include "common/TestCatalog.h"
#include "core/GridFilter.h"
#include "core/SqlDataset.h"
#include "core/db/IniFile.h"
#include "core/forms/CIKTI.h"
#include "core/forms/MainForm.h"
#include "core/forms/ZorvDBLogin.h"
#include "core/report/TfrPreview.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/GridModel.h"
#include "reservations/BookingColumns.h"
#include "reservations/BookingListActions.h"
#include "reservations/BookingListQueries.h"
#include "reservations/CancellationMoves.h"
#include "reservations/DeletionAuditText.h"
#include "reservations/forms/IPTAL_LIS.h"
#include "reservations/forms/Liste.h"
#include "reservations/ListDateFilters.h"
#include "accounts/RegisterWindows.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/RezerIsl.h"
#include "reservations/forms/RezerLis.h"
#include "reservations/forms/UYARI.h"
#include "reservations/forms/MasaIsim.h"
#include "accounts/forms/CARILISTE.h"
#include "accounts/forms/DOVIZ.h"
#include "core/DefinitionPicking.h"
#include "core/UserReports.h"
#include "core/forms/LogListe.h"
#include "core/forms/Raporlar.h"
#include "core/ui/WindowRegistry.h"
#include "definitions/DefinitionMembers.h"
#include "definitions/RegisterWindows.h"
#include "definitions/forms/DefinitionList.h"
#include "definitions/forms/DepartListesi.h"
#include "definitions/forms/OzelGunler.h"
#include "setup/DemoData.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include "core/ui/FilterHeader.h"
#include <QTest>
#include <QToolButton>

namespace {

// The columns of B_Rez in table order, as the deletion text and the moves must list them.
const QStringList kBookingColumns = {
    "ID", "FISNO", "TARIH", "ISLEMTARIH", "OPSIYON", "MKODU", "BASSAAT", "BITSAAT", "ADISOYADI", "TEL", "CEPTEL",
    "ZAMAN", "MTIPI", "DEPARTMAN", "TIPI", "HESAPLA", "DURUM", "KISI1", "KISI2", "KISI3", "KISI4", "KISI", "MENU1",
    "MENU2", "MENU3", "MENU4", "FIYAT1", "FIYAT2", "FIYAT3", "FIYAT4", "EKUCRET", "MUZIKUCRET", "SALONUCRET",
    "TOPLAM", "ACIKLAMA", "SALONYERLES", "SUSLEME", "EKIPMAN", "YERTOPLAM", "HAVAI_ADET", "HAVAI_TUTAR",
    "Y_V_ADET1", "Y_V_ADET2", "Y_V_ADET3", "Y_V_TUTAR1", "Y_V_TUTAR2", "Y_V_TUTAR3", "EKSUSTUTAR",
    "INDIRIMTUTAR", "INDIRIMYUZDE", "HAVAI", "YERVOLKANI1", "YERVOLKANI2", "YERVOLKANI3", "TOP_MENU",
    "EKINDIRIM", "MACIKLAMA1", "MACIKLAMA2", "MACIKLAMA3", "MACIKLAMA4", "AYIR", "ALINAN", "BAKIYE", "KULLANICI",
    "ONAYLA", "MUZIK", "OZELSART1", "OZELSART2", "EKSUSLEME", "EKISIM", "ADRES", "KARTNO", "INDIRIMACIKLAMA",
    "NIKAH", "NIKAHACIKLA", "GELIN", "DAMAT", "TARIBIKISI", "SONKULLANICI", "SONTARIH"};

// A booking with every column filled, so that a copy that drops or shifts a column shows.
demo::Booking fullBooking(const QString& fisno, const QDate& date)
{
    demo::Booking b;
    b.FISNO = fisno;
    b.TARIH = date;
    // The offsets are fixed because later checks count on them. For a date of 5 March 2026,
    // SONTARIH becomes 13 February 2026, which is the last line of the deletion text. For row 200
    // of the cancellation list, dated 12 May 2026, ISLEMTARIH becomes 2 April, the day its e_ISLEM
    // box is set to.
    b.ISLEMTARIH = date.addDays(-40);
    b.OPSIYON = date.addDays(-10);
    b.MKODU = QStringLiteral("C001");
    b.BASSAAT = QStringLiteral("19:00");
    b.BITSAAT = QStringLiteral("23:30");
    b.ADISOYADI = QStringLiteral("AYŞE YILMAZ ") + fisno;
    b.TEL = QStringLiteral("0212 555 11 22");
    b.CEPTEL = QStringLiteral("0532 555 11 22");
    b.ZAMAN = QStringLiteral("AKŞAM");
    b.DEPARTMAN = QStringLiteral("S1");
    b.TIPI = QStringLiteral("DÜĞÜN");
    // KISI1 and FIYAT1 come back in the deletion text as "KISI1:150" and "FIYAT1:450,5". The
    // fractional price shows that a decimal prints with a comma there.
    b.KISI1 = 150;
    b.KISI2 = 20;
    b.MENU1 = QStringLiteral("ET MENÜ");
    b.MENU2 = QStringLiteral("ÇOCUK MENÜ");
    b.FIYAT1 = 450.5;
    b.FIYAT2 = 200;
    b.EKUCRET = 1000;
    b.MUZIKUCRET = 2500;
    b.ACIKLAMA = QStringLiteral("Açıklama ") + fisno;
    b.SALONYERLES = QStringLiteral("U DÜZEN");
    b.SUSLEME = QStringLiteral("GÜL");
    b.EKIPMAN = QStringLiteral("SİS");
    b.HAVAI_ADET = 2;
    b.HAVAI_TUTAR = 300;
    b.Y_V_ADET1 = 1;
    b.Y_V_TUTAR1 = 150;
    b.EKSUSTUTAR = 75.25;
    b.INDIRIMYUZDE = 5;
    b.HAVAI = QStringLiteral("HAVAİ FİŞEK");
    b.YERVOLKANI1 = QStringLiteral("GİRİŞ");
    b.MACIKLAMA1 = QStringLiteral("Çorba, et, tatlı");
    b.MUZIK = QStringLiteral("ORKESTRA");
    b.OZELSART1 = QStringLiteral("Şart 1");
    b.EKSUSLEME = QStringLiteral("BALON");
    // A non-empty value goes into nearly every text column, so a column skipped or shifted by a
    // copy turns up as a mismatch in the column-by-column comparisons.
    b.EKISIM = QStringLiteral("ayse@example.com");
    b.ADRES = QStringLiteral("İstanbul");
    b.KARTNO = QStringLiteral("12345678901");
    b.NIKAH = QStringLiteral("VAR");
    b.GELIN = QStringLiteral("AYŞE");
    b.DAMAT = QStringLiteral("MEHMET");
    b.TARIBIKISI = 180;
    // The moves compare SONKULLANICI apart from every other column. Only a stamped move with a
    // confirmed reason replaces this fixed text with the user's label.
    b.SONKULLANICI = QStringLiteral("2: ESKİ:");
    b.SONTARIH = date.addDays(-20);
    // price() runs before receive(1000). After a restore, moveAndRestore expects ALINAN to be the
    // 500 of the voucher rather than this 1000, so the received amount is worked out again from
    // B_Kasa.
    b.price();
    b.receive(1000);
    return b;
}

qlonglong insertBooking(TestCatalog& c, const demo::Booking& b)
{
    // Inserts into B_Rez through the demo row inserter and returns the generated key. On any
    // failure it prints the error and returns 0, so a QVERIFY around the call fails.
    demo::RowInserter ins(c.Conn().db());
    QString error;
    QVariant id;
    // The || short-circuits: if prepare fails, no insert is tried and error keeps prepare's
    // message.
    if (!ins.prepare(QStringLiteral("B_Rez"), demo::Booking::columns(), &error)
        || !ins.insertReadingKey(b.values(c.Conn().db()), &id, &error)) {
        qWarning("%s", qPrintable(error));
        return 0;
    }
    return id.toLongLong();
}

QSqlRecord readRow(TestCatalog& c, const QString& sql)
{
    // Returns an empty record when the query fails or finds no row. Values read from it are then
    // invalid and compare as empty strings.
    QSqlQuery q(c.Conn().db());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.record();
}

// A failed or empty scalar converts to 0, so a broken count query reads the same as zero rows.
qlonglong count(TestCatalog& c, const QString& sql) { return c.scalar(sql).toLongLong(); }

// FISNO of the rows of B_Rez that pass a grid filter, in FISNO order.
QStringList passing(TestCatalog& c, const QList<GridCondition>& conditions)
{
    // The conditions go under the key "t" and are turned into SQL for the connection's dialect.
    // The WHERE text and its bind values then go onto a throwaway dataset over all of B_Rez.
    GridFilter f;
    f.set(QStringLiteral("t"), conditions);
    SqlDataset d(QStringLiteral("probe"), &c.Conn(), QStringLiteral("SELECT * FROM B_Rez ORDER BY FISNO"));
    const SqlCondition sql = f.toSql(c.Conn().dialect());
    d.setFilter(sql.where, sql.binds);
    QStringList r;
    // On an open failure it returns a one-item list starting "error: ". A QCOMPARE against the
    // expected FISNO list then fails and prints the database's message.
    if (!d.open())
        return {QStringLiteral("error: ") + d.lastError()};
    for (int i = 0; i < d.rowCount(); ++i)
        r << d.value(i, QStringLiteral("FISNO")).toString();
    return r;
}

QStringList fisnosWhere(TestCatalog& c, const QString& where)
{
    // The condition is pasted into the statement as written, so the date-range helpers are run by
    // the database exactly as they return it.
    QSqlQuery q(c.Conn().db());
    QStringList r;
    if (!q.exec(QStringLiteral("SELECT FISNO FROM B_Rez WHERE ") + where + QStringLiteral(" ORDER BY FISNO")))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next())
        r << q.value(0).toString();
    return r;
}

bool addVoucher(TestCatalog& c, qlonglong bookingId)
{
    // Adds a B_Kasa row of 500 whose OZELNO is the booking's ID. deleteBooking expects such a row
    // to block deletion. moveAndRestore expects it to survive a move and follow the booking to its
    // new ID.
    return c.exec(QStringLiteral("INSERT INTO B_Kasa(TARIH,KODU,GC,TAHSIL_TL,C_T_TL,OZELNO) VALUES('2026-01-05','C001','T',500,500,%1)")
                      .arg(bookingId));
}

bool setSetting(TestCatalog& c, const QString& key, const QString& value)
{
    // The value is pasted into the UPDATE text between quotes, so callers pass only plain flags
    // such as "0" and "1".
    c.dm().ReadSetting(QStringLiteral("VEVOVE"), key, value);
    return c.exec(QStringLiteral("UPDATE AYAR SET Deger='%1' WHERE Ayar='%2'").arg(value, key));
}

// Records the icon of each Yes/No box besides answering it.
class IconPrompter : public ScriptedPrompter {
public:
    // One entry per Yes/No box, in the order asked, so icons.first() is the icon of the first
    // confirmation.
    QList<Icon> icons;
    bool yesNo(const QString& text, const QString& caption, Icon icon) override
    {
        icons << icon;
        return ScriptedPrompter::yesNo(text, caption, icon);
    }
};

// Today as the program sees it, for as long as the guard lives.
struct PinnedToday {
    // Sets Clock::today() for the guard's whole scope. Declaring the guard before the window or
    // data that read the date makes them see the pinned day.
    explicit PinnedToday(const QDate& day) { Clock::setToday(day); }
    // Passing a null QDate on destruction ends the pin, so one test's date does not carry into the
    // next.
    ~PinnedToday() { Clock::setToday(QDate()); }
};

// A running main window over a fresh catalog; the lists are registered before the frame builds its tool bar.
struct Frame {
    TestCatalog c;
    TfMainForm f;
    // The catalog is built first, as a member declared before the main form, and DMSTOK then
    // points at its data module.
    explicit Frame(bool demo = false) : c(TestCatalog::Options{.demo = demo})
    {
        // The lists and openRowKeysList reach their datasets through DMSTOK, so it must point at
        // this catalog before any window opens.
        DMSTOK = &c.dm();
        // The frame's own start-up step is turned off. startUpOfferOpensWarningList drives that
        // path by hand through FormShow instead.
        f.StartUpOnShow = false;
    }
    // On screen and active, so that the windows' keys work.
    void show()
    {
        f.show();
        // The short wait lets the window be mapped before it is made active. Key presses in the
        // keyboard tests go only to an active window.
        QTest::qWait(20);
        QApplication::setActiveWindow(&f);
        QTest::qWaitForWindowActive(&f);
    }
    template <class T> T* open(const char* button)
    {
        // The window is looked up by the class name taken from T's meta object. The result is null
        // when no such child exists, so callers QVERIFY it.
        QTest::mouseClick(f.toolButton(QLatin1String(button)), Qt::LeftButton);
        return qobject_cast<T*>(f.findMdiChild(QLatin1String(T::staticMetaObject.className())));
    }
};

// A column of every row the grid shows, in the grid's order.
QStringList shown(DataGrid* g, const QString& field = QStringLiteral("FISNO"))
{
    // Reads the grid's dataset row by row, not the view, so filters applied to the dataset are
    // reflected. An absent or closed dataset gives an empty list.
    QStringList r;
    SqlDataset* d = g->dataset();
    if (!d || !d->isOpen())
        return r;
    for (int i = 0; i < d->rowCount(); ++i)
        r << d->value(i, field).toString();
    return r;
}

// Looks the action up by object name and returns null when it is missing. Callers trigger it
// directly, so a renamed item shows up as a crash rather than a failed check.
QAction* menuItem(QMenu* menu, const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); }

bool addHall(TestCatalog& c, const QString& code, const QString& name)
{
    // VEVOVE is set to '1' because the reservation editor lists only halls with that flag, as
    // reservationListOpensTheEditor checks.
    return c.exec(QStringLiteral("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('%1','%2','1')").arg(code, name));
}

demo::Booking named(const QString& fisno, const QDate& date, const QString& name)
{
    demo::Booking b = fullBooking(fisno, date);
    b.ADISOYADI = name;
    return b;
}

QString monthText(const QString& column, int m, int y)
{
    // The month is not zero-padded but the first day is, and the end day comes from daysInMonth.
    // Example: month 2 of 2028 gives "(TARIH >= '01.2.2028') AND (TARIH <= '29.2.2028')".
    return QStringLiteral("(%1 >= '01.%2.%3') AND (%1 <= '%4.%2.%3')").arg(column).arg(m).arg(y).arg(QDate(y, m, 1).daysInMonth());
}

// A list under the row keys: its window (owned here when the test made it, else the frame's tab),
// its grid, and for a picker what it handed on and the row's value it should have.
struct RowKeysList {
    // Set only for windows the test builds itself. Tool-bar lists stay owned by the frame, so own
    // stays empty for them.
    std::unique_ptr<QWidget> own;
    // A QPointer, so a window deleted on close reads as null. A picker that only hides keeps it
    // non-null, which the row tests depend on.
    QPointer<QWidget> window;
    DataGrid* grid = nullptr;
    // Left empty for lists that hand nothing on. The row tests call it only when it is set.
    std::function<QString()> taken;
    QString row;
    // The reservation editor as the fireworks and menu pickers see it.
    struct Editor : BookingPickTarget {
        // Holds the name last handed over by pickMenu or pickExtra. The slot, price and other
        // arguments are ignored.
        QString picked;
        void pickMenu(int, const QString& name, double, const QString&) override { picked = name; }
        void pickExtra(int, const QString& name, double, std::optional<int>) override { picked = name; }
        // Recalculation is a no-op here, so picking changes nothing but picked.
        void hesapla() override {}
    } editor;
};

// Notes each window run modally (the row's edit window) and closes it at once.
class ModalsPrompter : public ScriptedPrompter {
public:
    QStringList modals;
    // Records the class of each window that would run modally and returns 0 without showing it. A
    // row's edit window therefore counts as opened but never blocks the test.
    int runModal(QWidget* window) override
    {
        modals << QString::fromLatin1(window->metaObject()->className());
        return 0;
    }
};

QStringList mdiClasses(const TfMainForm& f)
{
    QStringList r;
    // Class names of the frame's MDI children. The row tests take the difference before and after
    // a gesture to find which windows it opened.
    for (QWidget* w : f.mdiChildren())
        r << QString::fromLatin1(w->metaObject()->className());
    return r;
}

bool openSqlDataset(SqlDataset* d, const QString& sql)
{
    // The dataset is closed and given new SQL before it is opened again. The data-module datasets
    // shared with the lists are reloaded this way before the window that shows them is built.
    d->close();
    d->setSql(sql);
    return d->open();
}

// Opens a list with one row at least, as its opener does: the lists of the tool bar in the frame,
// the others as windows of their own. Definition lists are named by their member ("Susle"), with
// " picker" when the reservation editor opened them to pick.
bool openRowKeysList(Frame& r, const QString& list, RowKeysList& l)
{
    TestCatalog& c = r.c;
    // Rows meant to appear today are dated with the system date in ISO form, not with
    // Clock::today().
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Clicks the tool-bar button and finds the list by class name and its first DataGrid. It fails
    // when either is missing.
    auto fromToolBar = [&](const char* button, const char* className) {
        QTest::mouseClick(r.f.toolButton(QLatin1String(button)), Qt::LeftButton);
        l.window = r.f.findMdiChild(QLatin1String(className));
        l.grid = l.window ? l.window->findChild<DataGrid*>() : nullptr;
        return l.grid != nullptr;
    };
    // Takes ownership of a test-built window, shows it and makes it active. The result is whether
    // the window became active in time.
    auto own = [&](QWidget* w, DataGrid* grid) {
        l.own.reset(w);
        l.window = w;
        l.grid = grid;
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    };
    // One booking of today is enough for the lists over B_Rez and B_Iptal. Each branch changes
    // only what its list needs.
    demo::Booking b = named("E1", QDate::currentDate(), "ENTER");
    if (list == "reservations")
        return addHall(c, "S1", "BÜYÜK SALON") && insertBooking(c, b) && fromToolBar("Btn_RezerLis", "TFRezerLis");
    if (list == "cancellations") {
        // Only bookingId is set, so the move is made without a stamp or a reason.
        MoveRequest m;
        m.bookingId = insertBooking(c, b);
        return MoveBookingToCancellations(m).ok && fromToolBar("BTN_IptalLis", "TfIPTAL_LIS");
    }
    if (list == "warnings") {
        // Only rows whose ONAYLA is "HAYIR" appear in the warning list, as warningList shows with
        // its five rows.
        b.ONAYLA = QStringLiteral("HAYIR");
        return insertBooking(c, b) && fromToolBar("Btn_UyariLis", "TFUYARI");
    }
    if (list == "results") {
        auto* w = new TFListe;
        // The result list is filled by OpenList with a plain select over B_Rez. It shows whatever
        // that statement returns.
        return insertBooking(c, b) && own(w, w->UYARGrid) && w->OpenList({QStringLiteral("SELECT * FROM B_Rez"), {}});
    }
    if (list == "table reservations")
        return c.exec(QStringLiteral("INSERT INTO B_MasaRez(TARIH,ADI,DURUM,ONAY) VALUES('%1','ALİ','HAYIR','R')").arg(today))
               && fromToolBar("Btn_MasaRezLis", "TFMasaRezLis");
    if (list == "names") {
        l.row = QStringLiteral("ALİ");
        // The name picker hands the chosen row to the callback below, so what it handed on is read
        // from editor.picked.
        l.taken = [&l] { return l.editor.picked; };
        if (!c.exec(QStringLiteral("INSERT INTO B_MasaRez(TARIH,ADI,DURUM,ONAY) VALUES('%1','ALİ','HAYIR','R')").arg(today)))
            return false;
        // The callback stores the row's ADI and returns true, so the picker accepts the row.
        auto* w = new TFMasaIsim(l.row, [&l](const QVariantMap& row) {
            l.editor.picked = row.value(QStringLiteral("ADI")).toString();
            return true;
        });
        return own(w, w->stok);
    }
    if (list == "cash book")
        return c.exec(QStringLiteral("INSERT INTO B_Kasa(TARIH,FISNO,GC,KODU) VALUES('%1','K1','T','C1')").arg(today))
               && fromToolBar("Btn_KasaLis", "TFKasaLis");
    if (list.startsWith("customers")) {
        // QB_CariKart is reopened with its rows before TFCARILISTE is built, because the window
        // shows that dataset.
        if (!c.exec(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN) VALUES('C1','AHMET')"))
            || !openSqlDataset(DMSTOK->QB_CariKart, QStringLiteral("select * from B_CariKart ORDER BY KODU ASC")))
            return false;
        auto* w = new TFCARILISTE;
        // In RezPicker mode the code handed on is read back with SelectedCode and must be "C1"
        // after a take.
        if (list.endsWith(" picker")) {
            w->setPickerMode(TFCARILISTE::RezPicker);
            l.row = QStringLiteral("C1");
            l.taken = [w] { return w->SelectedCode(); };
        }
        return own(w, w->CxDbGrid);
    }
    if (list == "rates") {
        auto* w = new TFDOVIZ;
        // The B_Doviz row is inserted before QKur is reopened, so the rates window opens with that
        // row.
        return c.exec(QStringLiteral("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES('%1',30,31,32,33)").arg(today))
               && openSqlDataset(DMSTOK->QKur, QStringLiteral("SELECT * FROM B_Doviz ORDER BY TARIH DESC")) && own(w, w->DOVIZGrid);
    }
    if (list == "log") {
        // The LOG row is inserted before the window is shown. oxButton2Click is then run once on
        // the shown window, and its result is not checked.
        auto* w = new TFLogListe;
        if (!c.exec(QStringLiteral("INSERT INTO LOG(TARIH,KULLANICI,TABLO,KAYITNO,DEGISIKLIK) VALUES('%1','1: YÖNETİCİ:','B_Rez','1','ADI')").arg(today))
            || !own(w, w->Grid))
            return false;
        w->oxButton2Click();
        return true;
    }
    if (list == "user reports") {
        // A one-line query file is written into the user report folder. The window then lists it
        // under the node name "Salonlar".
        QFile file(UserReportFolder() + QStringLiteral("/Salonlar.SQL"));
        if (!addHall(c, "S1", "BÜYÜK SALON") || !QDir().mkpath(UserReportFolder()) || !file.open(QIODevice::WriteOnly)
            || file.write("SELECT KODU, ADI FROM DEPARTMAN") < 0)
            return false;
        file.close();
        auto* w = new TFRaporlar;
        if (!own(w, w->cxGrid1))
            return false;
        // Selecting the node by hand runs that report into cxGrid1, so the grid has the hall row.
        w->lstRaporlarChange(TFRaporlar::FindTreeNode(w->lstRaporlar, QStringLiteral("Salonlar"), true));
        return true;
    }
    if (list == "halls") {
        auto* w = new TFDepartListesi;
        return addHall(c, "S1", "BÜYÜK SALON") && openSqlDataset(DMSTOK->QDEPARTMAN, QStringLiteral("SELECT * FROM DEPARTMAN ORDER BY KODU"))
               && own(w, w->GRID);
    }
    if (list == "special days") {
        auto* w = new TFOzelGunler;
        return c.exec(QStringLiteral("INSERT INTO B_OzelGunler(ACIKLAMA,BASLAMA,TATIL) VALUES('BAYRAM','%1',1)").arg(today))
               && openSqlDataset(DMSTOK->QOzelGunler, QStringLiteral("select * from B_OzelGunler")) && own(w, w->stok);
    }
    // The member is found by the first word of the list name, so "Susle picker" and "Susle" reach
    // the same definition. An unknown word makes the open fail.
    const DefinitionMember* m = definitionMember(list.section(QLatin1Char(' '), 0, 0));
    if (!m || !c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES('X')").arg(m->table, m->keyColumn))
        || !openSqlDataset(DMSTOK->dataset(m->dataset), m->listSql()))
        return false;
    // Every remaining definition list is built through the window registry from the member's list
    // class, after its dataset holds the single row "X".
    auto* w = static_cast<DefinitionList*>(WindowRegistry::find(m->listClass)->create());
    l.row = QStringLiteral("X");
    // A picker that hands the row back through SelectedCode is read first. Otherwise the value the
    // editor received through pickMenu or pickExtra is used.
    l.taken = [w, &l] { return w->SelectedCode().isEmpty() ? l.editor.picked : w->SelectedCode(); };
    if (list.endsWith(" picker")) {
        w->ShowSelectButton();
        w->SetCallerEditor(&l.editor);
        w->SetMenuSlot(1);
        // Only members picked into an extra slot get a caption, the first of extraSlotCaptions.
        if (m->pick == DefinitionMember::Pick::ExtraSlot)
            w->SetPickerCaption(extraSlotCaptions().first());
    }
    return own(w, w->Grid);
}

}

// QtTest runs the private slots in declaration order. Each slot ending in _data feeds the slot of
// the same name without it.
class TestLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthTabs_data();
    void monthTabs();
    void weekFilters_data();
    void weekFilters();
    void dateRange_data();
    void dateRange();

    void deletionTexts();
    void deleteBooking_data();
    void deleteBooking();
    void removeOptionDate();

    void moveAndRestore_data();
    void moveAndRestore();
    void moveFromResultList();
    void resultListMoveButton();
    void failureLeavesBothTables_data();
    void failureLeavesBothTables();
    void cancelledRowsActByTheirOwnKey();
    void deleteForGood();

    // Though declared in the middle, initTestCase is run by QtTest before every test function. The
    // pure date, deletion and move tests above do not need its registrations.
    void initTestCase();
    void reservationListOpensOnThisMonth();
    void reservationListFilters();
    void reservationListChanges();
    void reservationListOpensTheEditor();
    void cancellationList();
    void warningList();
    void startUpOfferOpensWarningList();
    void toolBarOpensEachListOnce_data();
    void toolBarListsReadTheirRowsOnce_data();
    void toolBarListsReadTheirRowsOnce();
    void toolBarOpensEachListOnce();
    void keysRightAfterOpening_data();
    void keysRightAfterOpening();
    void printExportAndLayout_data();
    void printExportAndLayout();
    void escapeClosesOnlyTheCalendar_data();
    void escapeClosesOnlyTheCalendar();
    void enterAndDoubleClickInTheRows_data();
    void enterAndDoubleClickInTheRows();
};

// ---------------------------------------------------------------- date filters

void TestLists::monthTabs_data()
{
    // Each row gives a month, its last day, the filter text the month tab should build, and the
    // FISNO of the rows it should let through.
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("February of a leap year") << 2 << 2028 << QDate(2028, 2, 29)
                                             << "(TARIH >= '01.2.2028') AND (TARIH <= '29.2.2028')"
                                             << QStringList{"F1", "F29"};
    QTest::newRow("February of another year") << 2 << 2027 << QDate(2027, 2, 28)
                                              << "(TARIH >= '01.2.2027') AND (TARIH <= '28.2.2027')"
                                              << QStringList{"F27"};
    QTest::newRow("December") << 12 << 2027 << QDate(2027, 12, 31)
                              << "(TARIH >= '01.12.2027') AND (TARIH <= '31.12.2027')" << QStringList{"D31"};
}

void TestLists::monthTabs()
{
    // Checks in three layers: the span from monthSpan, the text GridFilter makes from the tab's
    // conditions, and the rows the same conditions pass in a real B_Rez.
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QDate, last);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    const DateSpan s = monthSpan(month, year);
    QCOMPARE(s.first, QDate(year, month, 1));
    QCOMPARE(s.last, last);
    GridFilter f;
    // The key "ay" is only the filter's name here; the text checked is built from the conditions
    // alone.
    f.set(QStringLiteral("ay"), monthTabConditions(QStringLiteral("TARIH"), month, year));
    QCOMPARE(f.text(), text);

    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // J31 and M1 sit one day either side of February 2028, and J1 and D31 on either side of the
    // year change. A filter one day too wide or too narrow picks one of them up.
    const QList<QPair<QString, QDate>> rows = {{"F1", {2028, 2, 1}},   {"F29", {2028, 2, 29}}, {"M1", {2028, 3, 1}},
                                               {"F27", {2027, 2, 15}}, {"J31", {2028, 1, 31}}, {"D31", {2027, 12, 31}},
                                               {"J1", {2028, 1, 1}}};
    for (const auto& r : rows)
        QVERIFY(insertBooking(c, fullBooking(r.first, r.second)));
    // passing orders by FISNO, and both lists are sorted, so only which rows pass is compared.
    QStringList got = passing(c, monthTabConditions(QStringLiteral("TARIH"), month, year));
    got.sort();
    listed.sort();
    QCOMPARE(got, listed);
}

void TestLists::weekFilters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("monday");
    QTest::addColumn<QString>("column");
    using W = WeekFilter;
    // 31 December 2026 is a Thursday, so its week runs from Monday 28 December to Sunday 3 January
    // 2027. Seen from that Sunday it is still the same week, and the next week starts on 4
    // January.
    QTest::newRow("this week crossing the year") << int(W::BookingThisWeek) << QDate(2026, 12, 31) << QDate(2026, 12, 28) << "TARIH";
    QTest::newRow("this week seen on its Sunday") << int(W::BookingThisWeek) << QDate(2027, 1, 3) << QDate(2026, 12, 28) << "TARIH";
    QTest::newRow("next week into the new year") << int(W::BookingNextWeek) << QDate(2026, 12, 31) << QDate(2027, 1, 4) << "TARIH";
    QTest::newRow("last week seen on a Monday") << int(W::BookingLastWeek) << QDate(2027, 1, 4) << QDate(2026, 12, 28) << "TARIH";
    QTest::newRow("next week seen on a Sunday") << int(W::BookingNextWeek) << QDate(2027, 1, 3) << QDate(2027, 1, 4) << "TARIH";
    // The contract filter reads ISLEMTARIH. 29 February 2028 is a Tuesday, so its Monday is 28
    // February.
    QTest::newRow("contract date, leap day") << int(W::ContractThisWeek) << QDate(2028, 2, 29) << QDate(2028, 2, 28) << "ISLEMTARIH";
}

void TestLists::weekFilters()
{
    QFETCH(int, filter);
    QFETCH(QDate, today);
    QFETCH(QDate, monday);
    QFETCH(QString, column);
    // The filter travels as an int in the data table and is cast back to WeekFilter here.
    const auto w = WeekFilter(filter);
    const DateSpan s = weekFilterSpan(w, today);
    QCOMPARE(s.first, monday);
    QCOMPARE(s.last, monday.addDays(6));
    // dayOfWeek() of 1 is Monday in QDate, so every span tried must start on a Monday.
    QCOMPARE(s.first.dayOfWeek(), 1);
    QCOMPARE(weekFilterColumn(w), column);
    GridFilter f;
    f.set(QStringLiteral("w"), weekFilterConditions(w, today));
    // Unlike the month tabs, both ends use zero-padded dd.MM.yyyy. Example: "(TARIH >=
    // '28.12.2026') AND (TARIH <= '03.01.2027')".
    QCOMPARE(f.text(), QStringLiteral("(%1 >= '%2') AND (%1 <= '%3')")
                           .arg(column, monday.toString("dd.MM.yyyy"), monday.addDays(6).toString("dd.MM.yyyy")));

    // The Sunday counts with its whole day; the days around the week do not.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Offsets -1 and 7 are the days just outside the week, and 0 and 6 its first and last days.
    const QList<QPair<QString, int>> offsets = {{"before", -1}, {"monday", 0}, {"sunday", 6}, {"after", 7}};
    for (const auto& o : offsets) {
        demo::Booking b = fullBooking(o.first, monday.addDays(o.second));
        // ISLEMTARIH is set to TARIH so that the contract-date row sees the same four days. Left
        // as fullBooking makes it, 40 days earlier, every row would fall outside.
        b.ISLEMTARIH = b.TARIH;
        QVERIFY(insertBooking(c, b));
    }
    QCOMPARE(passing(c, weekFilterConditions(w, today)), (QStringList{"monday", "sunday"}));
}

void TestLists::dateRange_data()
{
    // The flag, as the list's tick box, chooses TARIH when set and OPSIYON when not.
    QTest::addColumn<bool>("opsiyon");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed");
    // A: booked in March, option in February; B: booked in April, option in March; C: no option date.
    QTest::newRow("ticked: booking date") << true << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{"A", "C"};
    QTest::newRow("unticked: option date") << false << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QStringList{"B"};
    QTest::newRow("one day, last of the range") << true << QDate(2026, 3, 31) << QDate(2026, 3, 31) << QStringList{"C"};
    // With the start after the end no row can satisfy both bounds, so the list is empty rather
    // than swapped.
    QTest::newRow("start after end") << true << QDate(2026, 3, 31) << QDate(2026, 3, 1) << QStringList{};
}

void TestLists::dateRange()
{
    QFETCH(bool, opsiyon);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, listed);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    demo::Booking a = fullBooking("A", {2026, 3, 10});
    a.OPSIYON = {2026, 2, 20};
    demo::Booking b = fullBooking("B", {2026, 4, 10});
    b.OPSIYON = {2026, 3, 5};
    demo::Booking n = fullBooking("C", {2026, 3, 31});
    // C has no option date, so the unticked rows never list it, while its booking date, 31 March,
    // is the one-day row's only hit.
    n.OPSIYON = QDate();
    for (const demo::Booking& x : {a, b, n})
        QVERIFY(insertBooking(c, x));
    QCOMPARE(dateRangeColumn(opsiyon), opsiyon ? QStringLiteral("TARIH") : QStringLiteral("OPSIYON"));
    QCOMPARE(fisnosWhere(c, dateRangeCondition(from, to, opsiyon)), listed);
    // The option-today condition is checked on the same rows. Only B has OPSIYON 5 March 2026.
    QCOMPARE(fisnosWhere(c, optionTodayCondition(QDate(2026, 3, 5))), QStringList(QStringLiteral("B")));
}

// ---------------------------------------------------------------- deletions and option removal

void TestLists::deletionTexts()
{
    // The copy into B_Iptal takes the first 79 B_Rez columns, all but SONTARIH. B_Iptal's own
    // column list appends IPTALNEDENI and IPTALEDEN, giving 81.
    QCOMPARE(cancellationCopyColumns(), kBookingColumns.mid(0, 79));
    QCOMPARE(cancelledBookingColumns(), (kBookingColumns.mid(0, 79) + QStringList{"IPTALNEDENI", "IPTALEDEN"}));

    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    demo::Booking b = fullBooking("0000042", {2026, 3, 5});
    b.OPSIYON = QDate(); // NULL prints as an empty value
    const qlonglong id = insertBooking(c, b);
    QVERIFY(id);
    // Splitting on CR LF gives one more piece than there are lines, because each line, the last
    // included, ends with CR LF. So 80 lines yield 81 pieces, the last one empty.
    const QStringList lines = BookingDeletionText(readRow(c, QStringLiteral("SELECT * FROM B_Rez WHERE ID=%1").arg(id))).split("\r\n");
    QCOMPARE(lines.size(), 81); // 80 lines, each ended by CR LF
    QCOMPARE(lines.last(), QString());
    QStringList expected;
    // Six labels carry padding between the name and the colon. Every other column is written as
    // its name followed directly by a colon.
    const QHash<QString, QString> spaced = {{"ID", "ID       :"}, {"FISNO", "FISNO :"}, {"TARIH", "TARIH :"},
                                            {"OPSIYON", "OPSIYON  :"}, {"MKODU", "MKODU  :"}, {"TEL", "TEL  :"}};
    for (int i = 0; i < 80; ++i) {
        const QString label = spaced.value(kBookingColumns[i], kBookingColumns[i] + ":");
        QVERIFY2(lines[i].startsWith(label), qPrintable(lines[i]));
    }
    // The key prints bare, TARIH prints as dd.MM.yyyy, and a NULL OPSIYON leaves nothing after its
    // label.
    QCOMPARE(lines[0], QStringLiteral("ID       :%1").arg(id));
    QCOMPARE(lines[1], QStringLiteral("FISNO :0000042"));
    QCOMPARE(lines[2], QStringLiteral("TARIH :05.03.2026"));
    QCOMPARE(lines[4], QStringLiteral("OPSIYON  :"));
    // Index 26 is FIYAT1 in the column order. Its 450.5 is written with a comma as the decimal
    // mark.
    QCOMPARE(lines[26], QStringLiteral("FIYAT1:450,5"));
    QCOMPARE(lines[17], QStringLiteral("KISI1:150"));
    QCOMPARE(lines[79], QStringLiteral("SONTARIH:13.02.2026"));
}

void TestLists::deleteBooking_data()
{
    // A voucher blocks the delete whatever the audit setting. The other two rows differ only in
    // whether LogKaydet asks for an audit entry.
    QTest::addColumn<bool>("voucher");
    QTest::addColumn<QString>("logKaydet");
    QTest::newRow("with a voucher") << true << "1";
    QTest::newRow("audited") << false << "1";
    QTest::newRow("not audited") << false << "0";
}

void TestLists::deleteBooking()
{
    QFETCH(bool, voucher);
    QFETCH(QString, logKaydet);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // LogKaydet decides whether a successful delete writes a LOG row. It is set before any booking
    // is touched.
    QVERIFY(setSetting(c, QStringLiteral("LogKaydet"), logKaydet));
    const qlonglong id = insertBooking(c, fullBooking("7", {2026, 5, 1}));
    // A second booking must survive each case, showing that the delete is limited to one ID.
    const qlonglong other = insertBooking(c, fullBooking("8", {2026, 5, 1}));
    if (voucher)
        QVERIFY(addVoucher(c, id));
    IconPrompter p;
    p.expectYesNo(true, QStringLiteral("Kaydı Silmek İstiyormusunuz!  \nSilinsin mi?"));
    if (voucher)
        p.expectMessage(QStringLiteral("HAREKET GÖRMÜŞ SİLİNEMEZ"));
    // The command returns true only when the row was deleted, so a voucher on it gives false.
    QCOMPARE(DeleteBookingCommand(id), !voucher);
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().first().caption, QStringLiteral("Kaydı Silmek"));
    // The first confirmation is the only Yes/No asked, so its icon is the first recorded.
    QCOMPARE(p.icons.first(), Prompter::Icon::Error);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=%1").arg(id)), voucher ? 1 : 0);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=%1").arg(other)), 1);
    // An audit entry exists only after a real delete with LogKaydet "1". With a voucher nothing is
    // deleted, so nothing is logged.
    const bool audited = !voucher && logKaydet == "1";
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM LOG")), audited ? 1 : 0);
    if (audited) {
        const QSqlRecord log = readRow(c, QStringLiteral("SELECT * FROM LOG"));
        QCOMPARE(log.value("ISLEM").toString(), QStringLiteral("SIL"));
        QCOMPARE(log.value("TABLO").toString(), QStringLiteral("B_Rez"));
        QCOMPARE(log.value("KAYITNO").toString(), QString::number(id));
        QCOMPARE(log.value("KULLANICI").toString(), c.dm().UserLabel);
        // The audit text is the deletion text of the whole row, so it holds exactly 80 CR LF
        // pairs.
        QCOMPARE(log.value("DEGISIKLIK").toString().count("\r\n"), 80);
    }

    // Answering No changes nothing; a failing delete leaves no audit entry behind.
    ScriptedPrompter no;
    no.expectYesNo(false);
    QVERIFY(!DeleteBookingCommand(other));
    VERIFY_PROMPTER(no);
    if (logKaydet == "1") {
        // A trigger that aborts every delete on B_Rez makes the delete itself fail after the audit
        // has been asked for.
        QVERIFY(c.exec("CREATE TRIGGER refuse BEFORE DELETE ON B_Rez BEGIN SELECT RAISE(ABORT, 'silinemez'); END"));
        const qlonglong logs = count(c, QStringLiteral("SELECT COUNT(*) FROM LOG"));
        QString error;
        // Called directly with auditing on: the status is Failed and the error carries the
        // trigger's message.
        QCOMPARE(DeleteBooking(other, true, c.dm().UserLabel, &error), BookingDeleteStatus::Failed);
        QVERIFY2(error.contains("silinemez"), qPrintable(error));
        // The LOG count is unchanged, so the audit row is not left behind by a failed delete.
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM LOG")), logs);
        QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=%1").arg(other)), 1);
    }
}

void TestLists::removeOptionDate()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const qlonglong id = insertBooking(c, fullBooking("9", {2026, 6, 1}));
    // Without the right to edit bookings nothing is asked and nothing changes.
    QVERIFY(c.addUser("5", "ALİ", QString(), false, {"Rez:LISTE,SIL"}));
    c.loginAs("5", "ALİ", false);
    {
        ScriptedPrompter p;
        p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
        // Without the right, the command warns and returns false before asking anything.
        QVERIFY(!RemoveOptionDateCommand(id, QStringLiteral("ALİ")));
        VERIFY_PROMPTER(p);
        QVERIFY(!c.scalar(QStringLiteral("SELECT OPSIYON FROM B_Rez WHERE ID=%1").arg(id)).isNull());
    }
    c.loginAs("1", "YÖNETİCİ", true);
    IconPrompter p;
    // The admin is asked to confirm, and a message follows the change.
    p.expectYesNo(true, QStringLiteral("Kaydın Opsiyonu Kaldır...! Opsiyon Kaldrılsın mı?"))
        .expectMessage(QStringLiteral("Rezervasyon Opsiyonu Kaldırıldı"));
    // The name passed in is 36 characters long.
    const QString longName = QStringLiteral("YÖNETİCİ ADI ÇOK UZUN OLAN KULLANICI");
    QVERIFY(RemoveOptionDateCommand(id, longName));
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().first().caption, QStringLiteral("Opsiyonu Kaldırma"));
    QCOMPARE(p.icons.first(), Prompter::Icon::None);
    const QSqlRecord r = readRow(c, QStringLiteral("SELECT * FROM B_Rez WHERE ID=%1").arg(id));
    QVERIFY(r.value("OPSIYON").isNull());
    // KULLANICI keeps its first 20 characters, "YÖNETİCİ ADI ÇOK UZU".
    QCOMPARE(r.value("KULLANICI").toString(), longName.left(20));
    // Removing the option writes no LOG entry, whatever LogKaydet holds.
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM LOG")), 0);
}

// ---------------------------------------------------------------- moves

void TestLists::moveAndRestore_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("silNote");
    QTest::addColumn<bool>("confirmReason");
    QTest::addColumn<bool>("hadLastEdit");
    QTest::addColumn<QString>("reason");  // as typed
    QTest::addColumn<QString>("stored");  // what the box keeps of it
    const QString reason = QStringLiteral("Müşteri düğünü başka salona aldı, iptal");
    // The typed reason is cut to the first 20 characters, so "Müşteri düğünü başka" is what
    // IPTALEDEN keeps. In the emoji row, 19 characters come before a two-unit emoji, and cutting
    // at 20 units would split it, so all 19 are kept and the emoji goes whole.
    const QString kept = QStringLiteral("Müşteri düğünü başka");
    QTest::newRow("reservation list, reason given") << int(MoveOrigin::ReservationList) << "1" << true << true << reason << kept;
    QTest::newRow("reservation list, reason cancelled") << int(MoveOrigin::ReservationList) << "1" << false << true << reason << kept;
    QTest::newRow("warning list, reason given") << int(MoveOrigin::WarningList) << "1" << true << false << reason << kept;
    QTest::newRow("no reason asked") << int(MoveOrigin::ReservationList) << "0" << false << true << reason << kept;
    QTest::newRow("no reason asked, never edited") << int(MoveOrigin::WarningList) << "0" << false << false << reason << kept;
    // The twentieth place holds the first half of an emoji: the emoji goes whole.
    QTest::newRow("reason cut at an emoji") << int(MoveOrigin::ReservationList) << "1" << true << true
                                            << QStringLiteral("Düğün ertelendi abc") + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" yine")
                                            << QStringLiteral("Düğün ertelendi abc");
}

// The booking is moved with the prompts a user would see. The B_Iptal row is checked column by
// column, then restored, and the new B_Rez row is checked again.
void TestLists::moveAndRestore()
{
    QFETCH(int, origin);
    QFETCH(QString, silNote);
    QFETCH(bool, confirmReason);
    QFETCH(bool, hadLastEdit);
    QFETCH(QString, reason);
    QFETCH(QString, stored);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(setSetting(c, QStringLiteral("SilNote"), silNote));
    demo::Booking b = fullBooking("0000100", {2026, 9, 12});
    // A NULL SONTARIH stands for a booking that was never edited. Unstamped moves copy it into
    // IPTALNEDENI, which then reads empty.
    if (!hadLastEdit)
        b.SONTARIH = QDate();
    const qlonglong id = insertBooking(c, b);
    const qlonglong other = insertBooking(c, fullBooking("0000101", {2026, 9, 12}));
    QVERIFY(addVoucher(c, id)); // vouchers do not stop a move
    // The row is read back before the move, so the comparison uses what the database stored, not
    // the Booking values.
    const QSqlRecord before = readRow(c, QStringLiteral("SELECT * FROM B_Rez WHERE ID=%1").arg(id));

    IconPrompter p;
    // The confirmation comes first. The reason box appears only when SilNote is "1", and the
    // closing message follows either way.
    p.expectYesNo(true, QStringLiteral("Kaydı İptal Ediyorsunuz...!"));
    if (silNote == "1")
        p.expectInput(reason, confirmReason, QStringLiteral("Açıklama : "));
    p.expectMessage(QStringLiteral("İptal Listesine Alındı"));
    // The origin changes nothing in these rows. Reservation and warning list moves behave alike
    // here.
    QVERIFY(MoveToCancellationsCommand(MoveOrigin(origin), id));
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().first().caption, QStringLiteral("İptal Edilsin mi?"));
    QCOMPARE(p.icons.first(), Prompter::Icon::Question);
    if (silNote == "1") {
        QCOMPARE(p.seen().at(1).caption, QStringLiteral("İşlem Nedeni "));
        QCOMPARE(p.seen().at(1).maxLength, CancelReasonWidth);  // the box takes what the column holds
    }

    // The booking leaves B_Rez and its sibling stays. One copy reaches B_Iptal, and the voucher
    // keeps the old ID in OZELNO.
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=%1").arg(id)), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=%1").arg(other)), 1);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Iptal")), 1);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Kasa WHERE OZELNO=%1").arg(id)), 1);
    const QSqlRecord moved = readRow(c, QStringLiteral("SELECT * FROM B_Iptal"));
    // Every copied column must match the row before the move, apart from SONKULLANICI, which the
    // stamp may replace.
    for (const QString& col : cancellationCopyColumns()) {
        if (col == "SONKULLANICI")
            continue;
        QCOMPARE(moved.value(col).toString(), before.value(col).toString());
    }
    // SilNote "1" stamps the move, but the user's label replaces SONKULLANICI only when the reason
    // is also confirmed.
    const bool stamped = silNote == "1";
    QCOMPARE(moved.value("SONKULLANICI").toString(),
             stamped && confirmReason ? c.dm().UserLabel : before.value("SONKULLANICI").toString());
    // A stamped move puts today's ISO date in IPTALNEDENI even when the reason is cancelled.
    // Otherwise IPTALNEDENI takes the booking's SONTARIH.
    const QString note = stamped ? QDate::currentDate().toString(Qt::ISODate) : before.value("SONTARIH").toString();
    QCOMPARE(moved.value("IPTALNEDENI").toString(), note);
    // IPTALEDEN holds the cut reason only when it was confirmed, and stays empty in every other
    // row.
    QCOMPARE(moved.value("IPTALEDEN").toString(), stamped && confirmReason ? stored : QString());

    // Back into the bookings under a new ID, with everything else as it was moved; its voucher follows
    // it to the new ID, and what it received is worked out from the vouchers again.
    IconPrompter back;
    back.expectYesNo(true, QStringLiteral("Kaydı Geri Alıyorsunuz...!")).expectMessage(QStringLiteral("Rezervasyon Listesine Alındı"));
    // The restore is addressed by both the cancelled row's ID and its own REZID key.
    QVERIFY(RestoreCancelledCommand(true, moved.value("ID"), moved.value("REZID")));
    VERIFY_PROMPTER(back);
    QCOMPARE(back.seen().first().caption, QStringLiteral("Rezervasyona Geri Alınsın mı?"));
    QCOMPARE(back.icons.first(), Prompter::Icon::Question);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Iptal")), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez")), 2);
    const QSqlRecord restored = readRow(c, QStringLiteral("SELECT * FROM B_Rez WHERE FISNO='0000100'"));
    // The restored booking gets a fresh key, larger than the sibling's, rather than its old ID.
    QVERIFY(restored.value("ID").toLongLong() > other);
    QVERIFY(restored.value("SONTARIH").isNull());
    // mid(1) skips ID, which is new. ALINAN and BAKIYE are recomputed, so they are checked below.
    for (const QString& col : cancellationCopyColumns().mid(1))
        if (col != "ALINAN" && col != "BAKIYE")
            QCOMPARE(restored.value(col).toString(), moved.value(col).toString());
    // The voucher of the old ID now carries the new one.
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Kasa WHERE OZELNO=%1").arg(restored.value("ID").toLongLong())), 1);
    QCOMPARE(restored.value("ALINAN").toDouble(), 500.0);
    // With the 500 voucher as the only receipt, BAKIYE is TOPLAM less 500. For example, a TOPLAM
    // of 70000 gives 69500.
    QCOMPARE(restored.value("BAKIYE").toDouble(), restored.value("TOPLAM").toDouble() - 500);
}

void TestLists::moveFromResultList()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // SilNote is on, yet no reason box is expected, because the result-list origin skips the
    // reason.
    QVERIFY(setSetting(c, QStringLiteral("SilNote"), "1")); // the result list never asks a reason
    demo::Booking b = fullBooking("0000200", {2026, 10, 3});
    b.ACIKLAMA = QStringLiteral("Gelin tarafı bu açıklamayı çok uzun yazdı, sütuna sığmaz");
    const qlonglong id = insertBooking(c, b);
    const QSqlRecord before = readRow(c, QStringLiteral("SELECT * FROM B_Rez WHERE ID=%1").arg(id));
    ScriptedPrompter p;
    p.expectYesNo(true, QStringLiteral("Kaydı İptal Ediyorsunuz...!")).expectMessage(QStringLiteral("İptal Listesine Alındı"));
    const QDateTime start = QDateTime::currentDateTime();
    QVERIFY(MoveToCancellationsCommand(MoveOrigin::ResultList, id));
    VERIFY_PROMPTER(p);
    const QSqlRecord moved = readRow(c, QStringLiteral("SELECT * FROM B_Iptal"));
    const QString note = moved.value("IPTALNEDENI").toString();
    // The note is the first 30 characters of ACIKLAMA, a space and a 19-character timestamp, 50
    // characters in all. The long ACIKLAMA makes the cut visible.
    QCOMPARE(note.size(), 50);
    QVERIFY2(note.startsWith(b.ACIKLAMA.left(30) + " "), qPrintable(note));
    const QDateTime stamp = QDateTime::fromString(note.right(19), "dd.MM.yyyy HH:mm:ss");
    QVERIFY(stamp.isValid());
    // The stamp is read back from the note's tail and must lie within five seconds of the move.
    QVERIFY(qAbs(stamp.secsTo(start)) < 5);
    QCOMPARE(moved.value("IPTALEDEN").toString(), QString());
    QCOMPARE(moved.value("SONKULLANICI").toString(), before.value("SONKULLANICI").toString());
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez")), 0);

    // For a short text, nothing is cut or padded: "Kısa" and the time are joined by one space.
    QCOMPARE(resultListCancelNote(QStringLiteral("Kısa"), QDateTime({2026, 1, 2}, {3, 4, 5})), QStringLiteral("Kısa 02.01.2026 03:04:05"));
    // An empty text still keeps the separating space, so the note starts with it.
    QCOMPARE(resultListCancelNote(QString(), QDateTime({2026, 1, 2}, {3, 4, 5})), QStringLiteral(" 02.01.2026 03:04:05"));
}

void TestLists::resultListMoveButton()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Two rows, so that the list can be seen to keep the one not moved.
    const qlonglong first = insertBooking(c, fullBooking("0000301", {2026, 10, 3}));
    const qlonglong second = insertBooking(c, fullBooking("0000302", {2026, 10, 3}));
    TFListe list;
    QVERIFY(list.OpenList({QStringLiteral("SELECT * FROM B_Rez ORDER BY FISNO"), {}}));
    QCOMPARE(list.Btn_iptal->text(), QStringLiteral("Kayıtı İptal Listeine Al"));
    // The move acts on the grid's current row, so the second booking is located first.
    QVERIFY(list.UYARGrid->locate(second));
    ScriptedPrompter p;
    p.expectYesNo(true, QStringLiteral("Kaydı İptal Ediyorsunuz...!")).expectMessage(QStringLiteral("İptal Listesine Alındı"));
    QTest::mouseClick(list.Btn_iptal, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    // The moved row leaves the list, the other stays; the window stays open.
    QCOMPARE(list.QListe->rowCount(), 1);
    QCOMPARE(list.QListe->value(0, QStringLiteral("ID")).toLongLong(), first);
    // The copy in B_Iptal keeps the booking's ID in its ID column.
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE ID=%1").arg(second)), 1);
    // Answered "No": nothing moves.
    p.expectYesNo(false, QStringLiteral("Kaydı İptal Ediyorsunuz...!"));
    // The click handler is called directly for the No case; the list still holds the one row.
    list.Btn_iptalClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(list.QListe->rowCount(), 1);
}

void TestLists::failureLeavesBothTables_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("trigger");
    // Each row makes one step fail: the insert into the target table, or the delete from the
    // source after the copy has been made.
    QTest::newRow("move: copy fails") << false << "BEFORE INSERT ON B_Iptal";
    QTest::newRow("move: delete fails after the copy") << false << "BEFORE DELETE ON B_Rez";
    QTest::newRow("restore: copy fails") << true << "BEFORE INSERT ON B_Rez";
    QTest::newRow("restore: delete fails after the copy") << true << "BEFORE DELETE ON B_Iptal";
}

void TestLists::failureLeavesBothTables()
{
    QFETCH(bool, restore);
    QFETCH(QString, trigger);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(setSetting(c, QStringLiteral("SilNote"), "1"));
    const qlonglong id = insertBooking(c, fullBooking("0000300", {2026, 11, 7}));
    qlonglong rezId = 0;
    // To test a restore, the booking is first moved with a default request, and its REZID is kept
    // for the restore call.
    if (restore) {
        MoveRequest r;
        r.bookingId = id;
        QVERIFY(MoveBookingToCancellations(r).ok);
        rezId = c.scalar("SELECT REZID FROM B_Iptal").toLongLong();
    }
    // Both tables are read before the trigger exists, so that failure can be compared against them
    // field by field.
    const QSqlRecord rezBefore = readRow(c, QStringLiteral("SELECT * FROM B_Rez"));
    const QSqlRecord iptalBefore = readRow(c, QStringLiteral("SELECT * FROM B_Iptal"));
    // The trigger aborts with its own message, which the error box must show after "HATA".
    QVERIFY(c.exec(QStringLiteral("CREATE TRIGGER broken %1 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END").arg(trigger)));

    ScriptedPrompter p;
    if (restore) {
        p.expectYesNo(true).expectMessage(QStringLiteral("HATA\ndisk dolu"));
        QVERIFY(!RestoreCancelledCommand(true, iptalBefore.value("ID"), rezId));
        // The last prompt's text ends with the insert statement of the failed restore, as
        // restoreInsertSql builds it for this key.
        QVERIFY(p.seen().last().text.endsWith(restoreInsertSql(rezId)));
    } else {
        p.expectYesNo(true).expectInput(QStringLiteral("vazgeçti")).expectMessage(QStringLiteral("HATA\ndisk dolu"));
        QVERIFY(!MoveToCancellationsCommand(MoveOrigin::ReservationList, id));
        // On the move side, the failing statement shown is the one moveInsertSql builds for this
        // origin and booking.
        QVERIFY(p.seen().last().text.endsWith(moveInsertSql(MoveOrigin::ReservationList, id)));
    }
    VERIFY_PROMPTER(p);
    // Everything is as before, the reason stamp of the booking included.
    QCOMPARE(count(c, "SELECT COUNT(*) FROM B_Rez"), restore ? 0 : 1);
    QCOMPARE(count(c, "SELECT COUNT(*) FROM B_Iptal"), restore ? 1 : 0);
    const QSqlRecord rezAfter = readRow(c, QStringLiteral("SELECT * FROM B_Rez"));
    const QSqlRecord iptalAfter = readRow(c, QStringLiteral("SELECT * FROM B_Iptal"));
    // Fields are compared by position, so even the reason stamps a failed move would write must be
    // absent.
    for (int i = 0; i < rezBefore.count(); ++i)
        QCOMPARE(rezAfter.value(i).toString(), rezBefore.value(i).toString());
    for (int i = 0; i < iptalBefore.count(); ++i)
        QCOMPARE(iptalAfter.value(i).toString(), iptalBefore.value(i).toString());
    // No transaction may remain open after the failure, or later statements on the connection
    // would run inside it.
    QVERIFY(!c.dm().Conn().inTransaction());
}

void TestLists::cancelledRowsActByTheirOwnKey()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Two cancelled rows carrying one booking ID (moved twice over the years).
    const qlonglong id = insertBooking(c, fullBooking("0000400", {2026, 2, 2}));
    // The first move gives the booking its B_Iptal copy. A second row with the same ID is then
    // inserted by hand.
    MoveRequest r;
    r.bookingId = id;
    QVERIFY(MoveBookingToCancellations(r).ok);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Iptal(ID,FISNO,TARIH,IPTALEDEN) VALUES(%1,'0000399','2025-02-02','eski')").arg(id)));
    // The hand-inserted row comes second, so it holds MAX(REZID), while the moved copy holds MIN.
    const qlonglong second = c.scalar("SELECT MAX(REZID) FROM B_Iptal").toLongLong();
    const qlonglong first = c.scalar("SELECT MIN(REZID) FROM B_Iptal").toLongLong();

    // A move of a booking carrying the same ID stamps only its own copy.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(ID,FISNO,TARIH) VALUES(%1,'0000401','2026-02-03')").arg(id)));
    // A booking reusing the ID is moved with a stamp and a confirmed reason. Only the new copy may
    // get IPTALEDEN 'yeni neden'.
    MoveRequest again;
    again.bookingId = id;
    again.stamp = again.reasonConfirmed = true;
    again.reason = QStringLiteral("yeni neden");
    again.today = QDate::currentDate();
    QVERIFY(MoveBookingToCancellations(again).ok);
    // The older hand-inserted row keeps 'eski', showing the stamp did not match rows by ID.
    QCOMPARE(c.scalar(QStringLiteral("SELECT IPTALEDEN FROM B_Iptal WHERE REZID=%1").arg(second)).toString(), QStringLiteral("eski"));
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE IPTALEDEN='yeni neden'")), 1);

    // Restoring by the second REZID brings back 0000399 only. Two rows with that ID stay in
    // B_Iptal, the first REZID among them.
    QVERIFY(RestoreCancelledBooking(second).ok);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE ID=%1").arg(id)), 2);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE REZID=%1").arg(first)), 1);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO='0000399'")), 1);
    QCOMPARE(count(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO='0000400'")), 0);

    // A key that is gone touches nothing and says so.
    const MoveOutcome gone = RestoreCancelledBooking(second);
    // A second restore of the same key finds no row. It fails with "0 kayıt" in the error and
    // leaves B_Rez at one row.
    QVERIFY(!gone.ok);
    QVERIFY2(gone.error.contains("0 kayıt"), qPrintable(gone.error));
    QCOMPARE(count(c, "SELECT COUNT(*) FROM B_Rez"), 1);
}

void TestLists::deleteForGood()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The move is stamped with a fixed day, so IPTALNEDENI in the audit text can be checked
    // exactly.
    const qlonglong id = insertBooking(c, fullBooking("0000500", {2026, 4, 4}));
    MoveRequest r;
    r.bookingId = id;
    r.stamp = r.reasonConfirmed = true;
    r.reason = QStringLiteral("fiyat");
    r.today = QDate(2026, 3, 1);
    r.userLabel = c.dm().UserLabel;
    QVERIFY(MoveBookingToCancellations(r).ok);
    // A second B_Iptal row with the same ID, FISNO 'kopya', must survive deleting the moved one.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Iptal(ID,FISNO) VALUES(%1,'kopya')").arg(id)));
    // The moved row was inserted first, so it holds the smallest REZID.
    const qlonglong rezId = c.scalar("SELECT MIN(REZID) FROM B_Iptal").toLongLong();

    {
        ScriptedPrompter p;
        p.expectWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
        // Without a selected row the command warns and returns false, asking no confirmation.
        QVERIFY(!DeleteCancelledCommand(false, {}, {}));
        VERIFY_PROMPTER(p);
    }
    IconPrompter p;
    p.expectYesNo(true, QStringLiteral("Kaydı Silmek İstiyormusunuz!  \nSilinsin mi?"));
    // Deletion is addressed by REZID, so of the two rows sharing the ID, only the moved one goes.
    QVERIFY(DeleteCancelledCommand(true, id, rezId));
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().first().caption, QStringLiteral("Kaydı Silmek"));
    QCOMPARE(p.icons.first(), Prompter::Icon::Error);
    // One row is left, 'kopya'.
    QCOMPARE(count(c, "SELECT COUNT(*) FROM B_Iptal"), 1);
    QCOMPARE(c.scalar("SELECT FISNO FROM B_Iptal").toString(), QStringLiteral("kopya"));
    const QSqlRecord log = readRow(c, QStringLiteral("SELECT * FROM LOG"));
    QCOMPARE(log.value("TABLO").toString(), QStringLiteral("B_Iptal"));
    QCOMPARE(log.value("ISLEM").toString(), QStringLiteral("SIL"));
    QCOMPARE(log.value("KAYITNO").toString(), QString::number(id));
    const QStringList lines = log.value("DEGISIKLIK").toString().split("\r\n");
    // The B_Iptal text has 81 lines, one per column of B_Iptal, each ended by CR LF, hence 82
    // pieces.
    QCOMPARE(lines.size(), 82);
    QCOMPARE(lines[0], QStringLiteral("ID       :%1").arg(id));
    QCOMPARE(lines[1], QStringLiteral("FISNO :0000500"));
    QCOMPARE(lines[79], QStringLiteral("IPTALNEDENI :2026-03-01"));
    QCOMPARE(lines[80], QStringLiteral("IPTALEDEN :fiyat"));
    // Unlike the B_Rez text, each label after ID here is the column name, a space and a colon.
    // IPTALNEDENI keeps its stored ISO form, "2026-03-01".
    for (int i = 1; i < 81; ++i)
        QVERIFY2(lines[i].startsWith(cancelledBookingColumns()[i] + " :"), qPrintable(lines[i]));
}

// ---------------------------------------------------------------- windows

void TestLists::initTestCase()
{
    // The window classes of the three areas are registered once for every window test that
    // follows.
    RegisterReservationWindows();
    RegisterAccountWindows(); // the cash book of the tool bar
    RegisterDefinitionWindows();
}

void TestLists::reservationListOpensOnThisMonth()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(addHall(r.c, "S1", "BÜYÜK SALON"));
    // The month is the program's, not the database's: a leap February that the machine is not in.
    const PinnedToday pinned(QDate(2028, 2, 29));
    // Rows are built from the pinned date: B1 and B2 on the first and last days of February 2028,
    // B3 a year earlier, B4 in March and B5 in January.
    const QDate today = Clock::today();
    const QDate first(today.year(), today.month(), 1);
    QVERIFY(insertBooking(r.c, named("B2", first.addDays(first.daysInMonth() - 1), "MEHMET YILMAZ")));
    QVERIFY(insertBooking(r.c, named("B1", first, "AYŞE KAYA")));
    QVERIFY(insertBooking(r.c, named("B3", first.addYears(-1), "ALİ VURAL")));
    QVERIFY(insertBooking(r.c, named("B4", first.addMonths(1), "İNDİRİM 50% GRUP")));
    QVERIFY(insertBooking(r.c, named("B5", first.addMonths(-1), "50 KİŞİ O'NEIL")));

    // The Frame was built before the pin, but the list is opened after it, so it opens on February
    // 2028.
    auto* w = r.open<TFRezerLis>("Btn_RezerLis");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Vevove Anlaşmaları Listesi"));
    QCOMPARE(shown(w->stok), (QStringList{"B1", "B2"}));
    // Tab 0 is "Tümü", so a month's tab index is its month number: 2 for February.
    QCOMPARE(w->TabControl1->currentIndex(), today.month());
    QCOMPARE(w->stok->filterText(), monthText("TARIH", today.month(), today.year()));
    QCOMPARE(w->stok->footerText("ADISOYADI"), QStringLiteral("Kayıt Sayısı: 2"));
    QCOMPARE(shown(w->stok, "DeptAdi").first(), QStringLiteral("BÜYÜK SALON"));
    QCOMPARE(w->stok->filterHint(), QStringLiteral("Arama İşlemi için tıklayınız."));
    // The first nine visible fields and the last are fixed, and the price, decoration and note
    // columns are hidden.
    QCOMPARE(w->stok->visibleFields().mid(0, 9),
             (QStringList{"ONAYLA", "FISNO", "ID", "TARIH", "ISLEMTARIH", "DEPARTMAN", "DeptAdi", "ZAMAN", "OPSIYON"}));
    QCOMPARE(w->stok->visibleFields().last(), QStringLiteral("SONKULLANICI"));
    for (const char* hidden : {"FIYAT1", "SUSLEME", "AYIR", "KARTNO", "MACIKLAMA1", "SONTARIH"})
        QVERIFY2(!w->stok->visibleFields().contains(QLatin1String(hidden)), hidden);
    QHash<QString, QString> captions;
    for (const DataGrid::Column& col : w->stok->columns())
        captions.insert(col.field, col.caption);
    QCOMPARE(captions.value("TARIH"), QStringLiteral("REZ.TARIH"));
    QCOMPARE(captions.value("DEPARTMAN"), QStringLiteral("DEPT"));
    QCOMPARE(w->TabControl1->count(), 13);
    QCOMPARE(w->TabControl1->tabText(0), QStringLiteral("Tümü"));
    QCOMPARE(w->TabControl1->tabText(2), QStringLiteral("ŞUBAT"));
    QCOMPARE(w->TabControl1->tabText(12), QStringLiteral("ARALIK"));

    // "Tümü" lists the whole table by date; a month tab belongs to the current year.
    w->TabControl1->setCurrentIndex(0);
    // "Tümü" orders all five by date: B3 in 2027, then B5, B1, B2 and B4 in 2028.
    QCOMPARE(shown(w->stok), (QStringList{"B3", "B5", "B1", "B2", "B4"}));
    QCOMPARE(w->stok->filterText(), QString());
    // The tab of the previous month is opened. Under this pin that is January 2028, the same year,
    // so B5 shows. In a January run the previous month's tab belongs to the current year and shows
    // nothing.
    const QDate last = first.addMonths(-1);
    w->TabControl1->setCurrentIndex(last.month());
    QCOMPARE(shown(w->stok), last.year() == today.year() ? QStringList{"B5"} : QStringList{});

    // The name is searched in the whole table whatever the tab, Turkish case; wildcards and quotes are
    // plain text.
    w->e_adi->setText("kaya");
    // The name search ignores the tab and the grid filter. "kaya" matches B1 in upper case, and
    // filterText stays empty.
    QCOMPARE(shown(w->stok), QStringList{"B1"});
    QCOMPARE(w->stok->filterText(), QString());
    QCOMPARE(w->TabControl1->currentIndex(), last.month());
    w->e_adi->setText("50%");
    // "50%" finds only B4, whose name holds that literal text. B5 starts with "50" but has no
    // percent sign after it, so the percent does not act as a wildcard.
    QCOMPARE(shown(w->stok), QStringList{"B4"});
    w->e_adi->setText("O'NE");
    QCOMPARE(shown(w->stok), QStringList{"B5"});
    w->e_adi->setText("");
    QCOMPARE(shown(w->stok).size(), 5);
    // A tab empties the name box.
    w->e_adi->setText("kaya");
    // Choosing a tab clears the name box and brings back the month's rows.
    w->TabControl1->setCurrentIndex(today.month());
    QCOMPARE(w->e_adi->text(), QString());
    QCOMPARE(shown(w->stok), (QStringList{"B1", "B2"}));

    // The button again brings the list forward as it stands.
    w->e_adi->setText("kaya");
    // The second click returns the same window, with its name search still in force, and adds no
    // second child.
    QCOMPARE(r.open<TFRezerLis>("Btn_RezerLis"), w);
    QCOMPARE(r.f.mdiChildren().size(), 1);
    QCOMPARE(shown(w->stok), QStringList{"B1"});
}

void TestLists::reservationListFilters()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // Today pinned to a Thursday whose week crosses the year: the list's defaults and week filters follow it.
    const QDate today(2026, 12, 31);
    // The pin is set before the Frame opens the list, so the date boxes default to 31 December
    // 2026.
    const PinnedToday pinned(today);
    // T1 sits on the pinned day, T2 a week later, T3 a week earlier, and T4 two years later with
    // ISLEMTARIH on the pinned day.
    demo::Booking t1 = named("T1", today, "BİR");
    t1.OPSIYON = today;
    demo::Booking t2 = named("T2", today.addDays(7), "İKİ");
    t2.OPSIYON = QDate();
    demo::Booking t3 = named("T3", today.addDays(-7), "ÜÇ");
    // The other rows keep ISLEMTARIH 40 days before their dates, so only T4 falls in the contract
    // week.
    demo::Booking t4 = named("T4", today.addYears(2), "DÖRT");
    t4.ISLEMTARIH = today;
    for (const demo::Booking& b : {t1, t2, t3, t4})
        QVERIFY(insertBooking(r.c, b));
    auto* w = r.open<TFRezerLis>("Btn_RezerLis");
    QVERIFY(w);
    QCOMPARE(w->DateEdit1->date(), today);
    QCOMPARE(w->DateEdit2->date(), today);
    QVERIFY(!w->cxCheckBox1->isChecked());
    const int tab = w->TabControl1->currentIndex();

    // Each item is paired with the filter it must apply and the one row that falls in that week.
    const QList<std::tuple<const char*, WeekFilter, QStringList>> weeks = {
        {"Reztarihibuhaftalkkaytlar2", WeekFilter::BookingThisWeek, {"T1"}},
        {"RezTarihigelecekehaftakiler2", WeekFilter::BookingNextWeek, {"T2"}},
        {"Reztarihigeenhafta2", WeekFilter::BookingLastWeek, {"T3"}},
        {"lemTarihibuhaftakikaytlar2", WeekFilter::ContractThisWeek, {"T4"}},
        {"Reztarihigeenhafta1", WeekFilter::BookingLastWeek, {"T3"}},
    };
    for (const auto& [item, filter, rows] : weeks) {
        // A name is typed before each item so that the check below can see the item clear the name
        // box.
        w->e_adi->setText("İ");
        // Object names ending in '2' belong to Menu_Filtreler and the rest to GridMenu. The
        // last-week filter is tried from both menus.
        QMenu* menu = QByteArray(item).endsWith('2') ? w->Menu_Filtreler : w->GridMenu;
        menuItem(menu, item)->trigger();
        QCOMPARE(shown(w->stok), rows);
        GridFilter f;
        f.set("w", weekFilterConditions(filter, today));
        QCOMPARE(w->stok->filterText(), f.text());
        if (filter == WeekFilter::BookingThisWeek)
            QCOMPARE(f.text(), QStringLiteral("(TARIH >= '28.12.2026') AND (TARIH <= '03.01.2027')"));
        QCOMPARE(w->e_adi->text(), QString());
    }
    // The option-today item finds T1, whose OPSIYON is the pinned day, and sets no grid filter
    // text.
    menuItem(w->Menu_Filtreler, "opsiyonTarihibuGnkler2")->trigger();
    QCOMPARE(shown(w->stok), QStringList{"T1"});
    QCOMPARE(w->stok->filterText(), QString());

    // "Opsiyon" ticked filters the booking date, unticked the option date.
    w->DateEdit1->setDate(today.addDays(-7));
    w->cxCheckBox1->setChecked(true);
    QTest::mouseClick(w->btn_TarihListe, Qt::LeftButton);
    // Ticked, the range 24 to 31 December reads TARIH and finds T3 and T1, in date order.
    QCOMPARE(shown(w->stok), (QStringList{"T3", "T1"}));
    w->cxCheckBox1->setChecked(false);
    QTest::mouseClick(w->btn_TarihListe, Qt::LeftButton);
    // Unticked, it reads OPSIYON. Only T1 has an option date in the range: T3's is 14 December,
    // and T2 has none.
    QCOMPARE(shown(w->stok), QStringList{"T1"});
    // A start of 1 January lies after the end of 31 December, so nothing is listed.
    w->DateEdit1->setDate(today.addDays(1));
    QTest::mouseClick(w->btn_TarihListe, Qt::LeftButton);
    QCOMPARE(shown(w->stok), QStringList{});

    // "Tüm Liste" of the button empties the name box, the menu's keeps it; neither changes the tab.
    w->e_adi->setText("BİR");
    // The button lists all four rows and clears the name box.
    QTest::mouseClick(w->AdvGlowButton2, Qt::LeftButton);
    QCOMPARE(shown(w->stok), (QStringList{"T3", "T1", "T2", "T4"}));
    QCOMPARE(w->e_adi->text(), QString());
    w->e_adi->setText("BİR");
    // The menu's "Tüm Liste" also shows all four rows but leaves the typed name in the box.
    menuItem(w->GridMenu, "mListe1")->trigger();
    QCOMPARE(shown(w->stok).size(), 4);
    QCOMPARE(w->e_adi->text(), QStringLiteral("BİR"));
    QCOMPARE(w->TabControl1->currentIndex(), tab);
}

void TestLists::reservationListChanges()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // SilNote is on, so the cancel action below asks for a reason.
    QVERIFY(setSetting(r.c, "SilNote", "1"));
    const QDate today = QDate::currentDate();
    const qlonglong a = insertBooking(r.c, named("C1", today, "KAPORALI"));
    const qlonglong b = insertBooking(r.c, named("C2", today, "SİLİNECEK"));
    const qlonglong c = insertBooking(r.c, named("C3", today, "OPSİYONLU"));
    const qlonglong d = insertBooking(r.c, named("C4", today, "İPTAL EDİLECEK"));
    // The voucher on C1 makes its delete fail with the "HAREKET GÖRMÜŞ SİLİNEMEZ" message.
    QVERIFY(addVoucher(r.c, a));
    auto* w = r.open<TFRezerLis>("Btn_RezerLis");
    QVERIFY(w);
    auto sortedRows = [w] {
        QStringList l = shown(w->stok);
        l.sort();
        return l;
    };
    QCOMPARE(sortedRows(), (QStringList{"C1", "C2", "C3", "C4"}));

    // One prompter carries the expectations of every action in turn. It is checked once at the
    // end.
    ScriptedPrompter p;
    QVERIFY(w->stok->locate(a));
    p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz!").expectMessage("HAREKET GÖRMÜŞ SİLİNEMEZ");
    QTest::mouseClick(w->Btn_Sil, Qt::LeftButton);
    QVERIFY(w->stok->locate(b));
    p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz!");
    menuItem(w->GridMenu, "Sil1")->trigger();
    QCOMPARE(sortedRows(), (QStringList{"C1", "C3", "C4"}));
    // Only C2 was deleted, so exactly one B_Rez entry is in LOG.
    QCOMPARE(count(r.c, "SELECT COUNT(*) FROM LOG WHERE TABLO='B_Rez'"), 1);

    QVERIFY(w->stok->locate(c));
    p.expectYesNo(true, "Kaydın Opsiyonu Kaldır").expectMessage("Rezervasyon Opsiyonu Kaldırıldı");
    menuItem(w->GridMenu, "OpsiyonuKaldr")->trigger();
    // The list reloads after the change, so C3 is located again before its values are read.
    QVERIFY(w->stok->locate(c));
    QVERIFY(w->stok->currentValue("OPSIYON").isNull());
    // KULLANICI takes the name of the logged-in user.
    QCOMPARE(w->stok->currentValue("KULLANICI").toString(), QStringLiteral("YÖNETİCİ"));

    QVERIFY(w->stok->locate(d));
    p.expectYesNo(true, "Kaydı İptal Ediyorsunuz...!").expectInput("fiyat anlaşılamadı").expectMessage("İptal Listesine Alındı");
    // The reason typed becomes IPTALEDEN of the single B_Iptal row.
    menuItem(w->GridMenu, "ptalEtYaplanleminGeridnyoktur1")->trigger();
    QCOMPARE(sortedRows(), (QStringList{"C1", "C3"}));
    QCOMPARE(r.c.scalar("SELECT IPTALEDEN FROM B_Iptal").toString(), QStringLiteral("fiyat anlaşılamadı"));

    // A name that matches nothing leaves the grid empty. Showing then warns that no record is
    // selected.
    w->e_adi->setText("YOK BÖYLE");
    p.expectWarning("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");
    QTest::mouseClick(w->Btn_Goster, Qt::LeftButton);
    VERIFY_PROMPTER(p);
}

void TestLists::reservationListOpensTheEditor()
{
    // The demo catalog supplies halls and time slots, so the editor's lists can be compared
    // against real rows.
    Frame r(true);
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // The hall chosen is the last VEVOVE '1' hall by name. A row shown later must carry this code.
    const QString hall = r.c.scalar("SELECT KODU FROM DEPARTMAN WHERE VEVOVE='1' ORDER BY ADI DESC").toString();
    demo::Booking e = named("E1", QDate::currentDate(), "EDİTÖR");
    e.DEPARTMAN = hall;
    const qlonglong id = insertBooking(r.c, e);
    QVERIFY(id);
    r.show();
    ScriptedPrompter p;
    auto* w = r.open<TFRezerLis>("Btn_RezerLis");
    QVERIFY(w);
    // Enter in a box moves on to the next control; a double click on a row shows it (below).
    w->e_adi->setFocus();
    QTRY_VERIFY(w->e_adi->hasFocus());
    // Return in the name box moves focus on and opens no editor.
    QTest::keyClick(w->e_adi, Qt::Key_Return);
    QVERIFY(!w->e_adi->hasFocus());
    QVERIFY(r.f.findMdiChild("TFRezerIsl") == nullptr);
    w->stok->view()->setFocus();
    // F2 on the rows opens a new, empty booking in the editor.
    QTest::keyClick(w->stok->view(), Qt::Key_F2);
    QPointer<TFRezerIsl> editor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Rezervasyon İşlemleri"));
    QCOMPARE(editor->EditMode, int(TFRezerIsl::New));
    QCOMPARE(editor->TXTTARIH->date(), QDate::currentDate());
    QStringList timeSlots, halls, expectedSlots, expectedHalls;
    for (int i = 0; i < editor->CBZAMAN->count(); ++i)
        timeSlots << editor->CBZAMAN->itemText(i);
    for (int i = 0; i < editor->CBDEPARTMAN->count(); ++i)
        halls << editor->CBDEPARTMAN->itemText(i);
    // The expected items are read with the TURKISH collation. The editor's combo boxes must list
    // them in that same order.
    QSqlQuery q(r.c.Conn().db());
    QVERIFY(q.exec("SELECT KODU FROM B_Zaman ORDER BY KODU COLLATE TURKISH"));
    while (q.next())
        expectedSlots << q.value(0).toString();
    QVERIFY(q.exec("SELECT ADI FROM DEPARTMAN WHERE VEVOVE='1' ORDER BY ADI COLLATE TURKISH"));
    while (q.next())
        expectedHalls << q.value(0).toString();
    QCOMPARE(timeSlots, expectedSlots);
    QCOMPARE(halls, expectedHalls);
    // The Turkish order: Ö after A and before S.
    QVERIFY(timeSlots.indexOf(QStringLiteral("ÖĞLE")) < timeSlots.indexOf(QStringLiteral("SABAH")));

    // Showing with the editor open asks first; kept, nothing changes.
    QVERIFY(w->stok->locate(id));
    w->stok->view()->setFocus();
    // With the editor open, F6 offers to close it first. Answer 2 keeps it, and it stays in New
    // mode.
    p.expectChoice(2, "Rezervasyon İşlemleri formu arka planda acik gozukuyor. Form kapatilsin mi?");
    QTest::keyClick(w->stok->view(), Qt::Key_F6);
    VERIFY_PROMPTER(p);
    QVERIFY(editor);
    QCOMPARE(editor->EditMode, int(TFRezerIsl::New));

    // A double click on a row shows it, once the open editor may go.
    QVERIFY(w->stok->locate(id));
    // Answer 1 lets the open editor close, so the double click can show the row.
    p.expectChoice(1);
    const QPoint row = w->stok->view()->visualRect(w->stok->view()->currentIndex()).center();
    // A single click first makes the row current, as a user's first click would.
    QTest::mouseClick(w->stok->view()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(w->stok->view()->viewport(), Qt::LeftButton, {}, row);
    VERIFY_PROMPTER(p);
    // The earlier editor is deleted, and a new one shows the row with its ID and hall code.
    QTRY_VERIFY(editor.isNull());
    auto* shownEditor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
    QVERIFY(shownEditor);
    QCOMPARE(shownEditor->EditMode, int(TFRezerIsl::Show));
    QCOMPARE(shownEditor->TXTID->text(), QString::number(id));
    QCOMPARE(shownEditor->TXTDEPARTMAN->text(), hall);
    QCOMPARE(shownEditor->windowTitle(), QStringLiteral("Rezervasyon İşlemleri"));
}

void TestLists::cancellationList()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // Each booking is moved with a default request. Its new REZID is kept by FISNO for locating
    // rows later.
    const QList<std::tuple<const char*, const char*, const char*, QDate>> rows = {
        {"100", "AHMET", "S1", {2026, 5, 10}}, {"101", "AYŞE", "S2", {2026, 5, 11}}, {"200", "BEKİR", "S1", {2026, 5, 12}}};
    QHash<QString, qlonglong> rezIds;
    for (const auto& [fisno, name, hall, date] : rows) {
        demo::Booking b = named(fisno, date, name);
        b.DEPARTMAN = hall;
        MoveRequest m;
        m.bookingId = insertBooking(r.c, b);
        QVERIFY(MoveBookingToCancellations(m).ok);
        rezIds.insert(fisno, r.c.scalar("SELECT MAX(REZID) FROM B_Iptal").toLongLong());
    }
    auto* w = r.open<TfIPTAL_LIS>("BTN_IptalLis");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Vevove İptal Listesi"));
    QCOMPARE(shown(w->stok), (QStringList{"100", "101", "200"}));
    QCOMPARE(w->e_REZ->date(), QDate::currentDate());
    QCOMPARE(w->stok->filterText(), QString());
    QCOMPARE(w->stok->footerText("ID"), QStringLiteral("Kayıt Sayısı: 3"));
    // The count is not cut short under the narrow ID column.
    const int idWidth = w->stok->view()->horizontalHeader()->sectionSize(w->stok->model()->columnOf("ID"));
    QVERIFY(idWidth > w->stok->fontMetrics().horizontalAdvance(QStringLiteral("Kayıt Sayısı: 99999")) + 10);
    QCOMPARE(w->stok->visibleFields().mid(0, 6), (QStringList{"ID", "FISNO", "TARIH", "SONKULLANICI", "IPTALNEDENI", "IPTALEDEN"}));
    QCOMPARE(w->stok->visibleFields().mid(w->stok->visibleFields().size() - 2), (QStringList{"TARIBIKISI", "REZID"}));
    QVERIFY(!w->stok->visibleFields().contains("ONAYLA"));
    QVERIFY(!w->stok->visibleFields().contains("MKODU"));
    QHash<QString, QString> captions;
    for (const DataGrid::Column& col : w->stok->columns())
        captions.insert(col.field, col.caption);
    QCOMPARE(captions.value("IPTALNEDENI"), QStringLiteral("IPTATARIH"));
    QCOMPARE(captions.value("IPTALEDEN"), QStringLiteral("IPTALACIKLAMA"));

    // Each filter replaces the one before; typed wildcards are plain text.
    w->e_adi->setText("A");
    // "A" finds rows 100 and 101, whose names start with A. The filter text shows only the LIKE of
    // the typed value.
    QCOMPARE(shown(w->stok), (QStringList{"100", "101"}));
    QCOMPARE(w->stok->filterText(), QStringLiteral("(ADISOYADI LIKE 'A')"));
    // The number box replaces the name filter rather than adding to it, so only FISNO 200 is left.
    w->e_kodu->setText("2");
    QCOMPARE(shown(w->stok), QStringList{"200"});
    QCOMPARE(w->stok->filterText(), QStringLiteral("(FISNO LIKE '2')"));
    w->e_kodu->setText("");
    QCOMPARE(shown(w->stok).size(), 3);
    w->e_salon->setText("S2");
    QCOMPARE(shown(w->stok), QStringList{"101"});
    // A typed "%" matches no name, so it is taken as plain text.
    w->e_adi->setText("%");
    QCOMPARE(shown(w->stok), QStringList{});
    // The date box replaces that with an exact TARIH match on 11 May 2026, which is row 101.
    w->e_REZ->setDate({2026, 5, 11});
    QCOMPARE(shown(w->stok), QStringList{"101"});
    QCOMPARE(w->stok->filterText(), QStringLiteral("(TARIH = '11.05.2026')"));
    // 12 May less 40 days is 2 April 2026, row 200's ISLEMTARIH from fullBooking.
    w->e_ISLEM->setDate(QDate(2026, 5, 12).addDays(-40));
    QCOMPARE(shown(w->stok), QStringList{"200"});
    w->DateEdit1->setDate({2026, 5, 10});
    w->DateEdit2->setDate({2026, 5, 10});
    // The range includes both ends: 10 to 10 May gives 100, and 10 to 11 gives 100 and 101.
    QTest::mouseClick(w->btarih, Qt::LeftButton);
    QCOMPARE(shown(w->stok), QStringList{"100"});
    w->DateEdit2->setDate({2026, 5, 11});
    QTest::mouseClick(w->btarih, Qt::LeftButton);
    QCOMPARE(shown(w->stok), (QStringList{"100", "101"}));
    // A start of 12 May after the end of 11 May gives no rows.
    w->DateEdit1->setDate({2026, 5, 12});
    QTest::mouseClick(w->btarih, Qt::LeftButton);
    QCOMPARE(shown(w->stok), QStringList{});
    QTest::mouseClick(w->Btn_TumListe, Qt::LeftButton);
    QCOMPARE(shown(w->stok).size(), 3);
    QCOMPARE(w->stok->filterText(), QString());

    ScriptedPrompter p;
    // The restore acts on the current row, located by its REZID.
    QVERIFY(w->stok->locate(rezIds["101"]));
    p.expectYesNo(true, "Kaydı Geri Alıyorsunuz...!").expectMessage("Rezervasyon Listesine Alındı");
    QTest::mouseClick(w->Btn_Geri, Qt::LeftButton);
    QCOMPARE(shown(w->stok), (QStringList{"100", "200"}));
    QCOMPARE(count(r.c, "SELECT COUNT(*) FROM B_Rez WHERE FISNO='101'"), 1);
    // The delete writes one LOG entry for B_Iptal.
    QVERIFY(w->stok->locate(rezIds["200"]));
    p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz!");
    QTest::mouseClick(w->Btn_Sil, Qt::LeftButton);
    QCOMPARE(shown(w->stok), QStringList{"100"});
    QCOMPARE(count(r.c, "SELECT COUNT(*) FROM LOG WHERE TABLO='B_Iptal'"), 1);
    // An empty grid makes the restore warn instead of asking.
    w->e_adi->setText("ZZZ");
    p.expectWarning("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");
    QTest::mouseClick(w->Btn_Geri, Qt::LeftButton);
    VERIFY_PROMPTER(p);

    // Rows moved elsewhere show after "Tüm Liste"; closing leaves QIptal open without the window's filter.
    MoveRequest m;
    // Row 101 is moved again behind the window's back. Only "Tüm Liste" brings it into view.
    m.bookingId = r.c.scalar("SELECT ID FROM B_Rez WHERE FISNO='101'").toLongLong();
    QVERIFY(MoveBookingToCancellations(m).ok);
    QTest::mouseClick(w->Btn_TumListe, Qt::LeftButton);
    QCOMPARE(shown(w->stok), (QStringList{"100", "101"}));
    w->e_adi->setText("A");
    QPointer<QWidget> guard(w);
    QTest::mouseClick(w->btn_kapat, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
    // Closing clears QIptal's filter but leaves the dataset open, unlike the warning list's
    // QUyari.
    QVERIFY(r.c.dm().QIptal->isOpen());
    QVERIFY(r.c.dm().QIptal->filter().isEmpty());
}

void TestLists::warningList()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(setSetting(r.c, "SilNote", "1"));
    // Dates are built from the current year, so the month tab checks work in any year.
    const int y = QDate::currentDate().year();
    const QList<std::tuple<const char*, const char*, QDate, QDate>> rows = {
        {"W1", "HAYIR", {y, 3, 15}, {y + 1, 1, 10}}, {"W2", "HAYIR", {y - 1, 3, 15}, {y + 1, 2, 10}},
        {"W3", "HAYIR", {}, {y + 1, 3, 10}},        {"W4", "EVET", {y, 3, 20}, {y + 1, 1, 1}},
        {"W5", "İPTAL", {y, 3, 21}, {y + 1, 1, 2}}};
    QHash<QString, qlonglong> ids;
    for (const auto& [fisno, approval, option, date] : rows) {
        demo::Booking b = fullBooking(fisno, date);
        b.ONAYLA = approval;
        b.OPSIYON = option;
        ids.insert(fisno, insertBooking(r.c, b));
    }
    auto* w = r.open<TFUYARI>("Btn_UyariLis");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Uyarı Listesi"));
    // Only the three "HAYIR" rows show: W1 with an option this March, W2 with one last March, and
    // W3 with none.
    QCOMPARE(shown(w->UYARGrid), (QStringList{"W1", "W2", "W3"}));
    QCOMPARE(w->TabControl1->currentIndex(), 0);
    QCOMPARE(w->UYARGrid->visibleFields().mid(0, 5), (QStringList{"FISNO", "TARIH", "DEPARTMAN", "ZAMAN", "OPSIYON"}));
    QCOMPARE(w->UYARGrid->footerText("ADISOYADI"), QStringLiteral("Kayıt Sayısı: 3"));

    // Tab 3 filters OPSIYON to March of this year. W2's option is a year older, so only W1 passes.
    w->TabControl1->setCurrentIndex(3);
    QCOMPARE(shown(w->UYARGrid), QStringList{"W1"});
    QCOMPARE(w->UYARGrid->filterText(), monthText("OPSIYON", 3, y));
    // No row has an April option, so the grid is empty.
    w->TabControl1->setCurrentIndex(4);
    QCOMPARE(shown(w->UYARGrid), QStringList{});
    // "Tüm Liste" returns to tab 0 and removes the month filter.
    menuItem(w->Adv_Menu, "mListe1")->trigger();
    QCOMPARE(w->TabControl1->currentIndex(), 0);
    QCOMPARE(shown(w->UYARGrid), (QStringList{"W1", "W2", "W3"}));
    QCOMPARE(w->UYARGrid->filterText(), QString());

    ScriptedPrompter p;
    // Moving from the warning list asks for a reason under SilNote "1", like the reservation list.
    QVERIFY(w->UYARGrid->locate(ids["W1"]));
    p.expectYesNo(true, "Kaydı İptal Ediyorsunuz...!").expectInput("başka salon").expectMessage("İptal Listesine Alındı");
    QTest::mouseClick(w->Btn_iptal, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(shown(w->UYARGrid), (QStringList{"W2", "W3"}));
    QCOMPARE(r.c.scalar("SELECT FISNO FROM B_Iptal").toString(), QStringLiteral("W1"));

    QPointer<QWidget> guard(w);
    QTest::mouseClick(w->Btn_kapat, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
    // Closing the warning list closes QUyari.
    QVERIFY(!r.c.dm().QUyari->isOpen());
}

void TestLists::startUpOfferOpensWarningList()
{
    // The catalog is built without logging in, so the login dialog appears during FormShow.
    TestCatalog c(TestCatalog::Options{.login = false});
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // An unconfirmed booking whose option date passed two days ago is what the start-up check
    // offers to list.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(FISNO,ONAYLA,OPSIYON,TARIH,DURUM) VALUES('G1','HAYIR','%1','%2','R')")
                       .arg(QDate::currentDate().addDays(-2).toString(Qt::ISODate),
                            QDate::currentDate().addDays(30).toString(Qt::ISODate))));
    TfMainForm f;
    // A data module of its own on the form's connection stands in for the one Frame would provide.
    TDMSTOK dm(&f.Conn, &f.qsirket);
    IconPrompter p;
    // The login is answered by choosing the user whose entry starts with "1:" and clicking the
    // dialog's button. The dialog's own result is returned.
    p.expectModal([](QWidget* w) {
        auto* login = qobject_cast<TFZorvDBLogin*>(w);
        auto* user = login->findChild<QComboBox*>(QStringLiteral("TXTUser"));
        user->setCurrentIndex(user->findText(QStringLiteral("1:"), Qt::MatchStartsWith));
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnYazdir")), Qt::LeftButton);
        return login->result();
    });
    // Answering Yes to the offer opens the warning list.
    p.expectYesNo(true, QStringLiteral("Listeye Bakmak İstermisiniz?"));
    QVERIFY(f.FormShow());
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().last().caption, QStringLiteral("Günlük Uyarı Listeniz Var"));
    // The offer is the only Yes/No box, and it shows the Information icon.
    QCOMPARE(p.icons, QList<Prompter::Icon>{Prompter::Icon::Information});
    auto* w = qobject_cast<TFUYARI*>(f.findMdiChild(QStringLiteral("TFUYARI")));
    QVERIFY(w);
    QCOMPARE(shown(w->UYARGrid), QStringList{"G1"});
}

void TestLists::toolBarOpensEachListOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("className");
    QTest::newRow("reservations") << "Btn_RezerLis" << "TFRezerLis";
    QTest::newRow("cancellations") << "BTN_IptalLis" << "TfIPTAL_LIS";
    QTest::newRow("warnings") << "Btn_UyariLis" << "TFUYARI";
}

void TestLists::toolBarOpensEachListOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, className);
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QToolButton* b = r.f.toolButton(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QWidget* first = r.f.findMdiChild(className);
    QVERIFY(first);
    // Another list is opened in between, so the third click must bring the first one back rather
    // than find it already active.
    QTest::mouseClick(r.f.toolButton(button == "Btn_UyariLis" ? "Btn_RezerLis" : "Btn_UyariLis"), Qt::LeftButton);
    QTest::mouseClick(b, Qt::LeftButton);
    // Two children remain, and the first window is reused and made active.
    QCOMPARE(r.f.mdiChildren().size(), 2);
    QCOMPARE(r.f.findMdiChild(className), first);
    QCOMPARE(r.f.mdiArea()->activeSubWindow()->widget(), first);
}

void TestLists::toolBarListsReadTheirRowsOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("table");
    QTest::newRow("reservations") << "Btn_RezerLis" << "TFRezerLis" << "B_Rez";
    QTest::newRow("table reservations") << "Btn_MasaRezLis" << "TFMasaRezLis" << "B_MasaRez";
    QTest::newRow("cash book") << "Btn_KasaLis" << "TFKasaLis" << "B_Kasa";
    QTest::newRow("cancellations") << "BTN_IptalLis" << "TfIPTAL_LIS" << "B_Iptal";
    QTest::newRow("warnings") << "Btn_UyariLis" << "TFUYARI" << "B_Rez";
}

void TestLists::toolBarListsReadTheirRowsOnce()
{
    // More rows of this month than a grid's first page: a list opens with one statement of its
    // rows and one count of them, whatever its show step and its opener each set.
    QFETCH(QString, button);
    QFETCH(QString, className);
    QFETCH(QString, table);
    // The pin is set before the Frame, so the lists open on March 2025, the month every inserted
    // row falls in.
    PinnedToday today(QDate(2025, 3, 10));
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // A recursive CTE yields the numbers 1 to 300, more rows per table than one grid page.
    const QString n = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) ");
    // The day is 1 + i % 28. For example, i = 1 gives 2 March, i = 27 gives 28 March and i = 28
    // gives 1 March.
    const QString day = QStringLiteral("printf('2025-03-%02d', 1 + i % 28)");
    QVERIFY(r.c.exec(n + QStringLiteral("INSERT INTO B_Rez(FISNO,TARIH,DURUM,ONAYLA,ADISOYADI) "
                                        "SELECT printf('R%04d', i), %1, 'R', 'HAYIR', 'Ad ' || i FROM n").arg(day)));
    QVERIFY(r.c.exec(n + QStringLiteral("INSERT INTO B_Iptal(ID,FISNO,TARIH,DURUM,ADISOYADI) "
                                        "SELECT i, printf('I%04d', i), %1, 'R', 'Ad ' || i FROM n").arg(day)));
    QVERIFY(r.c.exec(n + QStringLiteral("INSERT INTO B_MasaRez(TARIH,ADI,DURUM,ONAY) SELECT %1, 'Ad ' || i, 'HAYIR', 'R' FROM n").arg(day)));
    QVERIFY(r.c.exec(n + QStringLiteral("INSERT INTO B_Kasa(TARIH,FISNO,GC,KODU) SELECT %1, printf('K%04d', i), 'T', '120' FROM n").arg(day)));
    // The table name must stand as a whole word, so statements on other tables are not counted.
    const QRegularExpression names(QStringLiteral("\\b%1\\b").arg(table));
    // The trace watches both the main and the reader connection, so a read made on either one is
    // seen.
    StatementTrace trace({r.c.Conn().db(), r.c.Conn().readerDb()}, r.c.Conn().readerDb());
    QTest::mouseClick(r.f.toolButton(button), Qt::LeftButton);
    QVERIFY(r.f.findMdiChild(className));
    QStringList reads, counts;
    // Statements with "COUNT(" are counts, and every other statement naming the table is a read of
    // its rows.
    for (const StatementTrace::Statement& s : trace.statements())
        if (s.sql.contains(names))
            (s.sql.contains(QStringLiteral("COUNT(")) ? counts : reads) << s.sql;
    QVERIFY2(reads.size() == 1, qPrintable(reads.join(QLatin1Char('\n'))));
    QVERIFY2(counts.size() == 1, qPrintable(counts.join(QLatin1Char('\n'))));
}

void TestLists::keysRightAfterOpening_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("keys"); // the window keys besides Esc
    QTest::newRow("reservations") << "Btn_RezerLis" << "TFRezerLis" << "F2 F6 F12";
    QTest::newRow("cancellations") << "BTN_IptalLis" << "TfIPTAL_LIS" << "F12";
    QTest::newRow("warnings") << "Btn_UyariLis" << "TFUYARI" << "";
}

void TestLists::keysRightAfterOpening()
{
    QFETCH(QString, button);
    QFETCH(QString, className);
    QFETCH(QString, keys);
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // K1 is unconfirmed and dated today, so it shows in both the reservation list's month and the
    // warning list.
    demo::Booking b = named("K1", QDate::currentDate(), "TUŞ");
    b.ONAYLA = QStringLiteral("HAYIR");
    const qlonglong id = insertBooking(r.c, b);
    // K2 is moved straight away, so each of the three lists opens with exactly one row.
    MoveRequest m;
    m.bookingId = insertBooking(r.c, named("K2", QDate::currentDate(), "İPTAL"));
    QVERIFY(MoveBookingToCancellations(m).ok);
    r.show();
    ScriptedPrompter p;
    // Opened from the tool bar, the keys go to the grid at once, without a click into the window.
    QTest::mouseClick(r.f.toolButton(button), Qt::LeftButton);
    QPointer<QWidget> w = r.f.findMdiChild(className);
    QVERIFY(w);
    auto* grid = w->findChild<DataGrid*>();
    // Focus must reach the grid's view by itself after the tool-bar click.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid->view()));
    QCOMPARE(grid->dataset()->rowCount(), 1);

    auto press = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // F12 opens the print choice with a non-empty header. After the choice closes, focus returns
    // to the grid.
    if (keys.contains("F12")) {
        QString header;
        p.expectModal([&](QWidget* d) {
            header = qobject_cast<TFCIKTI*>(d)->P_BASLIK->text();
            return 0;
        }, "TFCIKTI");
        press(Qt::Key_F12);
        VERIFY_PROMPTER(p);
        QVERIFY(!header.isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid->view()));
    } else {
        // The warning list has no F12 of its own, so no modal may appear.
        press(Qt::Key_F12); // no key of its own: nothing opens
        VERIFY_PROMPTER(p);
    }
    if (keys.contains("F6")) {
        press(Qt::Key_F6);
        auto* editor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
        QVERIFY(editor);
        QCOMPARE(editor->TXTID->text(), QString::number(id));
        // Back in the list (the tab, as the user would), F2 offers to close that editor first.
        QVERIFY(r.f.ShowMdiChild(className) == nullptr);
        QTRY_VERIFY(w->isAncestorOf(QApplication::focusWidget()));
        // Answer 1 closes the open editor, and F2 then opens a new one in New mode.
        p.expectChoice(1, "formu arka planda acik gozukuyor");
        press(Qt::Key_F2);
        VERIFY_PROMPTER(p);
        editor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
        QVERIFY(editor);
        QCOMPARE(editor->EditMode, int(TFRezerIsl::New));
        QVERIFY(r.f.ShowMdiChild(className) == nullptr);
        QTRY_VERIFY(w->isAncestorOf(QApplication::focusWidget()));
    }
    // Esc in a filled filter cell clears the cell and keeps the list open.
    auto* hint = grid->findChild<QLabel*>(QStringLiteral("filterHint"));
    // The second visible field is used. Its filter cell opens when the hint label is clicked over
    // that column.
    const QString field = grid->visibleFields().value(1);
    // The x position is the column's left edge in the viewport plus 5 pixels, inside its header
    // section.
    const int x = grid->filterHeader()->sectionViewportPosition(grid->model()->columnOf(field)) + 5;
    QTest::mouseClick(hint, Qt::LeftButton, {}, QPoint(x, hint->height() / 2));
    auto* cell = grid->findChild<QLineEdit*>(QStringLiteral("filter_") + field);
    QTRY_VERIFY(cell && cell->hasFocus());
    QTest::keyClicks(cell, QStringLiteral("zz"));
    // Esc in a filled filter cell clears the cell and leaves the window open.
    QTest::keyClick(cell, Qt::Key_Escape);
    QVERIFY(!w.isNull());
    QCOMPARE(cell->text(), QString());
    // With focus back in the grid, Esc closes the window.
    grid->view()->setFocus();
    press(Qt::Key_Escape);
    QTRY_VERIFY(w.isNull());
    VERIFY_PROMPTER(p);
}

void TestLists::printExportAndLayout_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("layoutFile");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("dropped");
    QTest::newRow("reservations") << "Btn_RezerLis" << "TFRezerLis" << "Vevove:RezListesi" << "Rezer.grid" << "BASILAN" << "ELENEN";
    QTest::newRow("cancellations") << "BTN_IptalLis" << "TfIPTAL_LIS" << "Vevove:IptalListesi" << "Iptal.grid" << "İPTAL BASILAN"
                                   << "İPTAL ELENEN";
    QTest::newRow("warnings") << "Btn_UyariLis" << "TFUYARI" << "Vevove:UyariListesi" << "UyariListe.grid" << "BASILAN" << "ELENEN";
}

void TestLists::printExportAndLayout()
{
    QFETCH(QString, button);
    QFETCH(QString, className);
    QFETCH(QString, group);
    QFETCH(QString, layoutFile);
    QFETCH(QString, kept);
    QFETCH(QString, dropped);
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    const QDate today = QDate::currentDate();
    // The B_Rez rows get FISNO "BAS" and "ELE" and are dated today, so this month's tab lists
    // them.
    for (const QString& name : {QStringLiteral("BASILAN"), QStringLiteral("ELENEN")})
        QVERIFY(insertBooking(r.c, named(name.left(3), today, name)));
    for (const QString& name : {QStringLiteral("İPTAL BASILAN"), QStringLiteral("İPTAL ELENEN")}) {
        MoveRequest m;
        // mid(6, 2) skips the six characters "İPTAL " and takes two more, so the cancelled rows
        // get FISNO "IBA" and "IEL".
        m.bookingId = insertBooking(r.c, named("I" + name.mid(6, 2), today, name));
        QVERIFY(MoveBookingToCancellations(m).ok);
    }
    QVERIFY(QDir().mkpath(r.c.path("rapor")));
    // The report templates are copied into the catalog's rapor folder, where printing finds them.
    for (const QString& f : QDir(QStringLiteral(BANKET_RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}))
        QVERIFY(QFile::copy(QStringLiteral(BANKET_RAPOR_DIR "/") + f, r.c.path("rapor/" + f)));
    r.show();
    ScriptedPrompter p;
    QTest::mouseClick(r.f.toolButton(button), Qt::LeftButton);
    QWidget* w = r.f.findMdiChild(className);
    QVERIFY(w);
    auto* grid = w->findChild<DataGrid*>();
    // The filter row keeps only the kept name, so the printed and exported rows can be checked
    // against it.
    grid->setFilterRowText("ADISOYADI", kept);
    QCOMPARE(shown(grid, "ADISOYADI"), QStringList{kept});

    // Print: the group's definitions, the filter as the header, the rows the grid shows.
    const QString text = r.c.path("rapor.txt");
    QString header, secenek;
    QStringList items;
    // The print choice reports its header, its items and the header text it passes on, then
    // prints. The preview exports as text, the save box returns the path, and a message names the
    // file.
    p.expectModal([&](QWidget* d) {
         auto* choice = qobject_cast<TFCIKTI*>(d);
         header = choice->P_BASLIK->text();
         items = choice->items();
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
    // The warning list prints from its Btn_Yazdir button, while the other two print on F12 in the
    // grid.
    if (className == "TFUYARI") {
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_Yazdir"), Qt::LeftButton);
    } else {
        grid->view()->setFocus();
        QTest::keyClick(grid->view(), Qt::Key_F12);
    }
    VERIFY_PROMPTER(p);
    QCOMPARE(header, group);
    QCOMPARE(items.size(), 1);
    // The text passed to the report header is the grid's filter text, so it names the kept row.
    QCOMPARE(secenek, grid->filterText());
    QVERIFY(secenek.contains(kept));
    QFile printed(text);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(printed.readAll());
    QVERIFY2(report.contains(kept), qPrintable(report));
    // The printed file holds only the rows the grid shows, never the one filtered away.
    QVERIFY(!report.contains(dropped));

    // Excel: the rows shown.
    const QString xlsx = r.c.path("liste.xlsx");
    p.expectSaveFile(xlsx).expectMessage(xlsx);
    // The reservation list keeps its export and layout items in GridMenu, and the other two in
    // Adv_Menu.
    QMenu* menu = w->findChild<QMenu*>(className == "TFRezerLis" ? "GridMenu" : "Adv_Menu");
    menuItem(menu, "MenuItem2")->trigger();
    VERIFY_PROMPTER(p);
    QVERIFY(QFile::exists(xlsx));

    // The layout file keeps a hidden column for the next window of the kind.
    grid->setColumnVisible("TEL", false);
    // The layout is saved with TEL hidden, so the next window of this kind must open without TEL.
    menuItem(menu, "ListeyiKaydet2")->trigger();
    QVERIFY(QFile::exists(r.c.path(layoutFile)));
    QPointer<QWidget> guard(w);
    // The close button is named btn_kapat in the cancellation list and Btn_kapat in the others.
    auto* close = w->findChild<QPushButton*>(className == "TfIPTAL_LIS" ? "btn_kapat" : "Btn_kapat");
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
    // The list is closed and opened again, so the column state can only come from the saved file.
    QTest::mouseClick(r.f.toolButton(button), Qt::LeftButton);
    w = r.f.findMdiChild(className);
    QVERIFY(w);
    QVERIFY(!w->findChild<DataGrid*>()->visibleFields().contains("TEL"));
    QVERIFY(w->findChild<DataGrid*>()->visibleFields().contains("ADISOYADI"));
}


void TestLists::escapeClosesOnlyTheCalendar_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dateBox");
    QTest::newRow("reservation list") << "Btn_RezerLis" << "DateEdit1";
    QTest::newRow("cancellation list") << "BTN_IptalLis" << "e_REZ";
}

void TestLists::escapeClosesOnlyTheCalendar()
{
    QFETCH(QString, button);
    QFETCH(QString, dateBox);
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    r.show();
    QTest::mouseClick(r.f.toolButton(button), Qt::LeftButton);
    QMdiSubWindow* sub = r.f.mdiArea()->activeSubWindow();
    QVERIFY(sub);
    QPointer<QWidget> list = sub->widget();
    auto* box = list->findChild<DateEdit*>(dateBox);
    QVERIFY(box);
    box->setFocus();
    // F4 opens the date box's calendar as the active popup.
    QTest::keyClick(box, Qt::Key_F4);
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QPointer<QWidget> open = popup;
    // Esc goes to whatever has focus inside the popup.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The popup may be deleted or only hidden. Either counts as closed, provided the list itself
    // stays.
    QTRY_VERIFY(open.isNull() || !open->isVisible());
    QVERIFY(!list.isNull());
    QVERIFY(list->isVisible());
    // A second Esc, now outside the calendar, is the list's own again.
    QCOMPARE(r.f.mdiArea()->subWindowList().size(), 1);
}

void TestLists::enterAndDoubleClickInTheRows_data()
{
    // "moves on" to the next control, "opens" the row's window (the class in opens), "takes" the row
    // (a picker, which then closes) or "nothing".
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("enter");
    QTest::addColumn<QString>("doubleClick");
    QTest::addColumn<QString>("opens");
    QTest::newRow("reservation list") << "reservations" << "moves on" << "opens" << "TFRezerIsl";
    QTest::newRow("cancellation list") << "cancellations" << "moves on" << "nothing" << "";
    QTest::newRow("warning list") << "warnings" << "nothing" << "nothing" << "";
    QTest::newRow("result list") << "results" << "nothing" << "nothing" << "";
    QTest::newRow("table reservation list") << "table reservations" << "nothing" << "opens" << "TFMasaRezIsl";
    QTest::newRow("name picker") << "names" << "takes" << "takes" << "";
    QTest::newRow("customer list") << "customers" << "moves on" << "opens" << "TFCarigir";
    QTest::newRow("customer picker") << "customers picker" << "takes" << "takes" << "";
    QTest::newRow("cash book") << "cash book" << "moves on" << "opens" << "TfKasaIsl";
    QTest::newRow("rates") << "rates" << "nothing" << "nothing" << "";
    QTest::newRow("log list") << "log" << "nothing" << "nothing" << "";
    QTest::newRow("user reports") << "user reports" << "nothing" << "nothing" << "";
    QTest::newRow("halls") << "halls" << "moves on" << "nothing" << "";
    QTest::newRow("special days") << "special days" << "nothing" << "nothing" << "";
    QTest::newRow("decorations") << "Susle" << "moves on" << "opens" << "TFSusleIsl";
    QTest::newRow("decoration picker") << "Susle picker" << "takes" << "takes" << "";
    QTest::newRow("music") << "Muzik" << "moves on" << "opens" << "TFMuzikIsl";
    QTest::newRow("music picker") << "Muzik picker" << "takes" << "takes" << "";
    QTest::newRow("equipment") << "Ekip" << "moves on" << "opens" << "TFEkipIsl";
    QTest::newRow("equipment picker") << "Ekip picker" << "takes" << "takes" << "";
    QTest::newRow("banquet types") << "VevoveTipi" << "moves on" << "opens" << "TFVevoveTipiIsl";
    QTest::newRow("guest types") << "Misafir" << "moves on" << "nothing" << "";
    QTest::newRow("time slots") << "Zaman" << "moves on" << "nothing" << "";
    QTest::newRow("hall layouts") << "SalonDuzen" << "takes" << "takes" << "";
    QTest::newRow("hall layout picker") << "SalonDuzen picker" << "takes" << "takes" << "";
    QTest::newRow("fireworks") << "Havai" << "moves on" << "opens" << "TFHavaiIsl";
    QTest::newRow("fireworks picker") << "Havai picker" << "takes" << "takes" << "";
    QTest::newRow("menus") << "Menu" << "moves on" << "opens" << "TFMenuIsl";
    QTest::newRow("menu picker") << "Menu picker" << "takes" << "takes" << "";
}

// Enter in a list's rows (also grouped by a column) and a double click on a row, each in a list of
// its own.
void TestLists::enterAndDoubleClickInTheRows()
{
    QFETCH(QString, list);
    QFETCH(QString, enter);
    QFETCH(QString, doubleClick);
    QFETCH(QString, opens);
    // Two kinds of Enter and a double click, tried in turn.
    enum Gesture { EnterInRows, EnterInGroups, DoubleClick };
    for (const Gesture gesture : {EnterInRows, EnterInGroups, DoubleClick}) {
        const QString expected = gesture == DoubleClick ? doubleClick : enter;
        const QString what = QStringList{"Enter", "Enter in groups", "double click"}.at(gesture) + QStringLiteral(": ") + expected;
        // Each gesture gets a fresh frame, catalog and list, so what one gesture opens or takes
        // cannot affect the next.
        Frame r;
        QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
        r.show();
        ModalsPrompter p;
        RowKeysList l;
        QVERIFY2(openRowKeysList(r, list, l), qPrintable(r.c.error()));
        // Rows may load after the window shows, so the test waits until the grid is no longer
        // empty.
        QTRY_VERIFY(!l.grid->isEmpty());
        l.grid->setCurrentRow(0);
        QAbstractItemView* rows = l.grid->view();
        const QStringList before = mdiClasses(r.f);
        if (gesture == DoubleClick) {
            // The first visible column is used, so the double click lands on a cell the view
            // draws.
            int column = 0;
            while (l.grid->view()->isColumnHidden(column))
                ++column;
            const QPoint at = rows->visualRect(rows->model()->index(0, column)).center();
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        } else {
            if (gesture == EnterInGroups) {
                // Grouping by the first visible field moves the rows into a group view. Enter then
                // goes to the first child of the first group.
                l.grid->setGroupColumn(l.grid->visibleFields().first());
                rows = l.grid->groupView();
                QAbstractItemModel* groups = rows->model();
                const QModelIndex group = groups->index(0, 0);
                // The first group's children are fetched before the first of them is made current.
                if (groups->canFetchMore(group))
                    groups->fetchMore(group);
                rows->setCurrentIndex(groups->index(0, 0, group));
                QVERIFY(rows->currentIndex().isValid());
            }
            rows->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rows));
            QTest::keyClick(rows, Qt::Key_Return);
        }
        VERIFY_PROMPTER(p);
        // What opened is every window run modally plus every new MDI child, compared by class
        // name.
        QStringList opened = p.modals;
        for (const QString& c : mdiClasses(r.f))
            if (!before.contains(c))
                opened << c;
        // An "opens" row expects exactly its class and nothing more; every other expectation
        // expects nothing opened.
        QVERIFY2(opened == (expected == QLatin1String("opens") ? QStringList{opens} : QStringList()),
                 qPrintable(what + QStringLiteral(", opened: ") + opened.join(QLatin1Char(' '))));
        // A list that takes its row is hidden but not deleted. Every other list stays visible.
        QVERIFY2(l.window && l.window->isVisible() == (expected != QLatin1String("takes")), qPrintable(what));
        // After a take, what the list handed on equals the row's value. Otherwise a picker must
        // have handed on nothing.
        if (expected == QLatin1String("takes"))
            QCOMPARE(l.taken(), l.row);
        else if (l.taken)
            QCOMPARE(l.taken(), QString());
        // "moves on" means focus left the rows for another control in the same window, while
        // "nothing" leaves focus on the rows.
        if (gesture != DoubleClick && expected == QLatin1String("moves on"))
            QVERIFY2(QApplication::focusWidget() != rows && l.window->isAncestorOf(QApplication::focusWidget()), qPrintable(what));
        if (gesture != DoubleClick && expected == QLatin1String("nothing"))
            QVERIFY2(QApplication::focusWidget() == rows, qPrintable(what));
    }
}

// QTEST_MAIN supplies the application object these widget tests need and runs the slots of
// TestLists.
QTEST_MAIN(TestLists)
#include "test_lists.moc"
