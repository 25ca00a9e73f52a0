// Windows on a small screen (1366×768): every window the program shows on its own opens within the
// screen's free area, and none needs more room than such a screen has.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "accounts/RegisterWindows.h"
#include "accounts/forms/Carigir.h"
#include "core/forms/CIKTI.h"
#include "core/forms/RaporDuzenle.h"
#include "core/forms/RegisterCoreWindows.h"
#include "core/forms/SifreGir.h"
#include "core/report/TfrDesigner.h"
#include "core/report/TfrPreview.h"
#include "core/report/TfrReport.h"
#include "core/ui/ScreenFit.h"
#include "core/ui/WidgetPrompter.h"
#include "core/ui/WindowRegistry.h"
#include "definitions/RegisterWindows.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/Liste.h"
#include "reservations/forms/MasaGrupIsl.h"
#include "reservations/forms/MasaIsim.h"
#include "reservations/forms/MasaRezIsl.h"
#include <QLayout>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// What the program runs on a screen of its own: the registered windows and the dialogs.
std::vector<std::unique_ptr<QWidget>> everyWindow(TfrReport* report)
{
    // Names are looked up in WindowRegistry, which initTestCase fills; a missing name stops the
    // whole run with qFatal rather than skipping the window.
    std::vector<std::unique_ptr<QWidget>> ws;
    for (const char* name : {"TFRezerIsl", "TFRezerLis", "TfIPTAL_LIS", "TFUYARI", "TFMasaRezLis", "TFAylikOda", "TFCARILISTE",
                             "TfKasaIsl", "TFKasaLis", "TFDOVIZ", "TFRaporlar", "TFLogListe", "TFAyarlar", "TFSusleLis",
                             "TFSusleIsl", "TFMuzikIsl", "TFEkipIsl", "TFVevoveTipiIsl", "TFMisafirIsl", "TFSalonDuzenIsl",
                             "TFHavaiLis", "TFHavaiIsl", "TFMenuLis", "TFMenuIsl", "TFZamanLis", "TFZamanIsl", "TFDepartListesi",
                             "TFOzelGunler"}) {
        const WindowKind* kind = WindowRegistry::find(QString::fromLatin1(name));
        if (!kind)
            qFatal("no window %s", name);
        ws.emplace_back(kind->create());
    }
    // The designer and preview are given the caller's report, which in the tests is declared
    // before the list and so outlives these windows.
    ws.emplace_back(new TfrDesigner(report));
    ws.emplace_back(new TfrPreview(report));
    ws.emplace_back(new TFCIKTI);
    ws.emplace_back(new TFRaporDuzenle);
    ws.emplace_back(new TFSifreGir);
    ws.emplace_back(new TFMasaRezIsl);
    ws.emplace_back(new TFMasaGrupIsl);
    ws.emplace_back(new TFListe);
    // TFMasaIsim gets an empty name and a callback that always returns true.
    ws.emplace_back(new TFMasaIsim(QString(), [](const QVariantMap&) { return true; }));
    ws.emplace_back(new TFCarigir);
    return ws;
}

// Runs a window through the program's own prompter and notes where it opened.
QRect openedAt(QWidget* window)
{
    WidgetPrompter real;
    // install hands back the prompter it replaces, here the test's scripted one, which is put back
    // once the window closes.
    Prompter* scripted = Prompter::install(&real);
    QRect at;
    // A zero-delay timer fires inside the modal loop, after the window was shown and placed;
    // closing it there ends runModal. Using the window as context drops the timer if the window
    // goes first.
    QTimer::singleShot(0, window, [&] {
        at = window->frameGeometry();
        window->close();
    });
    real.runModal(window);
    Prompter::install(scripted);
    return at;
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fitWithin_data();
    void fitWithin();
    void everyWindowFitsASmallScreen();
    void modalWindowsOpenWithinTheScreen();
};

void TestWindowFit::initTestCase()
{
    // Registration must precede everyWindow and each WindowRegistry::find call.
    RegisterCoreWindows();
    RegisterReservationWindows();
    RegisterDefinitionWindows();
    RegisterAccountWindows();
}

void TestWindowFit::fitWithin_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1366, 768), belowTaskBar(0, 0, 1366, 728);
    // Frame of 4 pixels at the sides and bottom and a 30-pixel title bar; belowTaskBar leaves 40
    // pixels for a task bar.
    const QMargins none, titled(4, 30, 4, 4);
    const QPoint middle(683, 384);
    // Trace: centred on 683,384, the corner lands at 683−310=373 and 384−320=64.
    QTest::newRow("fits, centred") << QSize(620, 640) << QSize(300, 100) << middle << screen << none << QRect(373, 64, 620, 640);
    // Height 800 exceeds 768, so it is cut to the screen and set at y 0; x is 683−600=83.
    QTest::newRow("taller than the screen") << QSize(1200, 800) << QSize(380, 220) << middle << screen << none << QRect(83, 0, 1200, 768);
    // Height becomes 728−30−4=694 and the top moves to 30 so the title bar stays on screen.
    QTest::newRow("title bar and task bar") << QSize(1200, 800) << QSize(380, 220) << middle << belowTaskBar << titled
                                            << QRect(83, 30, 1200, 694);
    // Centring on 1300 would end at 1610, so the window is pushed left to 1366−620=746.
    QTest::newRow("parent near the right edge") << QSize(620, 640) << QSize(300, 100) << QPoint(1300, 384) << screen << none
                                                << QRect(746, 64, 620, 640);
    // Width is cut to 1366−4−4=1358, starting after the left frame at 4.
    QTest::newRow("wider and taller") << QSize(2000, 1000) << QSize(380, 220) << middle << belowTaskBar << titled
                                      << QRect(4, 30, 1358, 694);
    // Placement stays within the second screen's own rectangle: 2049−400=1649, height cut to 768.
    QTest::newRow("second screen") << QSize(800, 900) << QSize(380, 220) << QPoint(2049, 384) << QRect(1366, 0, 1366, 768) << none
                                   << QRect(1649, 0, 800, 768);
    // The minimum height 800 wins over the room of 768, so the window overflows the bottom and is
    // set at y 0.
    QTest::newRow("layout larger than the room") << QSize(500, 900) << QSize(400, 800) << middle << screen << none
                                                 << QRect(433, 0, 500, 800);
}

void TestWindowFit::fitWithin()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QPoint, centre);
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, fitted);
    QCOMPARE(FitWithin(wanted, minimum, centre, available, frame), fitted);
}

void TestWindowFit::everyWindowFitsASmallScreen()
{
    // No window needs more than 1366×768 less a title bar and a task bar: fitted to such a screen,
    // each stays whole within it.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    TfrReport report;
    const QRect small(0, 0, 1366, 728);
    const QMargins titled(4, 30, 4, 4);
    for (const auto& w : everyWindow(&report)) {
        // Activating the layout first makes minimumSizeHint account for the child widgets before
        // the window was ever shown.
        if (w->layout())
            w->layout()->activate();
        // The larger of the explicit minimum and the layout's hint is what the window can really
        // shrink to.
        const QSize minimum = w->minimumSize().expandedTo(w->minimumSizeHint());
        const QRect fitted = FitWithin(w->size(), minimum, small.center(), small, titled);
        // Adding the frame back checks the whole outer rectangle; the message names the class and
        // the size it needs.
        QVERIFY2(small.contains(fitted.marginsAdded(titled)),
                 qPrintable(QStringLiteral("%1 needs %2×%3").arg(w->metaObject()->className()).arg(minimum.width()).arg(minimum.height())));
    }
}

void TestWindowFit::modalWindowsOpenWithinTheScreen()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // This uses the test machine's real primary screen, whose available area leaves out task bars.
    const QRect available = screen->availableGeometry();
    TfrReport report;

    // The designer asks for more than the screen has and gets the screen.
    TfrDesigner designer(&report);
    // Without this precondition the containment check below would pass trivially.
    QVERIFY(designer.width() > available.width() || designer.height() > available.height());
    const QRect designerAt = openedAt(&designer);
    QVERIFY2(available.contains(designerAt), qPrintable(QStringLiteral("%1,%2 %3×%4 in %5×%6").arg(designerAt.x()).arg(designerAt.y()).arg(designerAt.width()).arg(designerAt.height()).arg(available.width()).arg(available.height())));
    // A small dialog keeps the size it asks for.
    TFSifreGir password;
    // The hint is taken before opening, so the comparison shows opening left the size as asked.
    const QSize hint = password.sizeHint();
    const QRect at = openedAt(&password);
    QVERIFY(available.contains(at));
    QCOMPARE(password.size(), hint);
    // The hall list opens maximized like the other lists.
    const std::unique_ptr<QWidget> halls(WindowRegistry::find(QStringLiteral("TFDepartListesi"))->create());
    const QRect hallsAt = openedAt(halls.get());
    QVERIFY(halls->windowState() & Qt::WindowMaximized);
    // It fills the screen, also where nothing maximizes it.
    QCOMPARE(hallsAt, available);
    // No prompt appeared that the scripted prompter was not told to expect.
    QVERIFY(p.unexpected().isEmpty());
}

QTEST_MAIN(TestWindowFit)
#include "test_windowfit.moc"
