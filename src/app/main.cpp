#include "core/DataModule.h"
#include "core/forms/MainForm.h"
#include "core/ui/WidgetPrompter.h"
#include "reservations/RegisterWindows.h"
#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("banket"));
    QApplication::setApplicationDisplayName(QStringLiteral("Banket Salon Yönetimi"));

    WidgetPrompter prompter;
    Prompter::install(&prompter);
    RegisterReservationWindows();

    TfMainForm mainForm;
    TDMSTOK dataModule(&mainForm.Conn, &mainForm.qsirket);
    mainForm.showMaximized();
    return QApplication::exec();
}
