#include "AskingDialog.h"
#include <QCloseEvent>

// Esc goes through the same question as the close box.
void AskingDialog::reject() { close(); }

void AskingDialog::closeEvent(QCloseEvent* event)
{
    if (!m_closing && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->accept();
    done(QDialog::Rejected);
}
