#include "core/DataModule.h"
#include "core/forms/MainForm.h"
#include "core/forms/RegisterCoreWindows.h"
#include "core/report/ReportMail.h"
#include "core/ui/QtTurkish.h"
#include "core/ui/WidgetPrompter.h"
#include "accounts/RegisterWindows.h"
#include "definitions/RegisterWindows.h"
#include "reservations/RegisterWindows.h"
#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    const QDateTime started = QDateTime::currentDateTime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("banket"));
    // Reports e-mailed in an earlier run: their mail programs are done with them.
    CleanMailCacheLater(started);
    // No display name: it would be appended to every dialog's caption.
    installQtTurkish();

    WidgetPrompter prompter;
    Prompter::install(&prompter);
    RegisterCoreWindows();
    RegisterReservationWindows();
    RegisterDefinitionWindows();
    RegisterAccountWindows();

    TfMainForm mainForm;
    TDMSTOK dataModule(&mainForm.Conn, &mainForm.qsirket);
    // Without a window manager "maximized" means nothing: take the screen's free area first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return QApplication::exec();
}
