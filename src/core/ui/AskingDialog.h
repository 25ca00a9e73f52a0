#pragma once
#include <QDialog>

// A dialog that asks before it closes, however it is closed: its own button, Esc or the window's
// close box. FormCloseQuery answers whether it may close now.
class AskingDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual bool FormCloseQuery() { return true; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closing = false;
};
