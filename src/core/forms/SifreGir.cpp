/*
 * Builds the administrator password dialog and shows it through the program's prompter. The caller
 * gets the typed text only when the dialog was accepted.
 */
#include "SifreGir.h"
#include "core/Prompter.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFSifreGir::TFSifreGir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSifreGir"));
    setWindowTitle(QStringLiteral("Yonetici Sifresi"));
    auto* caption = new QLabel(QStringLiteral("Yonetici Sifresi"), this);
    caption->setObjectName(QStringLiteral("pnlCapt"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setMinimumWidth(220);
    btnOk = new QPushButton(QStringLiteral("Onayla"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Being the default button, "Onayla" is what Enter in the password field presses.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Vazgec"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without this, "Vazgec" could become the default while it has focus, and Enter would cancel.
    btnCancel->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(txtPass);
    layout->addLayout(buttons);
    txtPass->setFocus();
}

bool AskAdminPasswordWindow(QString* typed)
{
    TFSifreGir prompt;
    // On cancel *typed is left as it was; the caller must check the result before reading it.
    if (Prompter::instance().runModal(&prompt) != QDialog::Accepted)
        return false;
    *typed = prompt.txtPass->text();
    return true;
}
