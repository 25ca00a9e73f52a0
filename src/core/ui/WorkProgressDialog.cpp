#include "WorkProgressDialog.h"
#include <QApplication>
#include <QPushButton>

WorkProgressDialog::WorkProgressDialog(const QString& unit, QWidget* parent) : QProgressDialog(parent), m_unit(unit)
{
    setObjectName(QStringLiteral("FProgress"));
    setWindowTitle(QStringLiteral("Lütfen Bekleyiniz"));
    setWindowModality(Qt::ApplicationModal);
    auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
    cancel->setObjectName(QStringLiteral("btn_vazgec"));
    setCancelButton(cancel);
    setAutoClose(false);
    setAutoReset(false);
    // Short work finishes before the window would show.
    setMinimumDuration(400);
    setLabelText(ProgressText(0, 0, m_unit));
}

bool WorkProgressDialog::step(int done, int total)
{
    if (maximum() != total)
        setMaximum(std::max(total, 1));
    setValue(std::min(done, maximum()));
    setLabelText(ProgressText(done, total, m_unit));
    // setValue runs the events of a modal dialog; a window not shown yet still sees its button.
    QApplication::processEvents();
    return !wasCanceled();
}
