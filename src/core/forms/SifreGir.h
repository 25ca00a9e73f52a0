#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The administrator password prompt: "Onayla" accepts, "Vazgec" or the close box cancels.
class TFSifreGir : public QDialog {
    Q_OBJECT
public:
    explicit TFSifreGir(QWidget* parent = nullptr);

    QLineEdit* txtPass;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// Shows the prompt modally; false when it was cancelled, else the typed text in *typed.
bool AskAdminPasswordWindow(QString* typed);
