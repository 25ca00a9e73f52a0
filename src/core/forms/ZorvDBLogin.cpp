/*
 * Runs the login dialog against the central catalog. FormShow, called from the constructor, fills
 * the user list from USER as "code: name" entries and the company list from SIRKET, newest year
 * first, and reports any database error instead of leaving the lists empty. btnYazdirClick takes
 * the code before the colon of the chosen user, checks the typed password against that user's
 * rows, and on a match stores the user's code, name and admin flag. It then stores the connection
 * string built from the company code and accepts the dialog. Enter moves focus from field to
 * field, and Enter in the password field presses "Giris".
 */
#include "ZorvDBLogin.h"
#include "core/Prompter.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/PasswordHash.h"
#include "core/db/BoundQuery.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

// m_qsirket is not owned; it must outlive the dialog, because every query here runs on it.
TFZorvDBLogin::TFZorvDBLogin(DbConnection* qsirket, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_qsirket(qsirket), m_companies(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("FZorvDBLogin"));
    setWindowTitle(QStringLiteral("Kullanıcı Girişi"));
    auto* caption = new QLabel(QStringLiteral("Kullanıcı Girişi"), this);
    caption->setObjectName(QStringLiteral("captionBar"));
    caption->setStyleSheet(QStringLiteral("QLabel{font-weight:bold;font-size:14pt;color:white;padding:6px;"
                                          "background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #1f3b73,stop:1 #5b7fc4);}"));

    TXTSirket = new QComboBox(this);
    TXTSirket->setObjectName(QStringLiteral("TXTSirket"));
    // The drop-down is a tree view with headers, so each company shows its code, name and year as
    // columns.
    auto* view = new QTreeView(TXTSirket);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(false);
    TXTSirket->setModel(m_companies);
    TXTSirket->setView(view);
    // Column 0 is KODU, so currentText(), and with it companyCode(), is the company code rather
    // than its name.
    TXTSirket->setModelColumn(0);
    TXTSirket->setMinimumWidth(220);

    TXTUser = new QComboBox(this);
    TXTUser->setObjectName(QStringLiteral("TXTUser"));
    TXTUser->setEditable(true);
    TXTUser->setInsertPolicy(QComboBox::NoInsert);

    TXTPass = new QLineEdit(this);
    TXTPass->setObjectName(QStringLiteral("TXTPass"));
    TXTPass->setEchoMode(QLineEdit::Password);

    // Neither button may be the default: Enter is handled by keyPressEvent and eventFilter, not by
    // pressing a default button.
    btnYazdir = new QPushButton(QStringLiteral("&Giris"), this);
    btnYazdir->setObjectName(QStringLiteral("btnYazdir"));
    btnYazdir->setAutoDefault(false);
    btnKapat = new QPushButton(QStringLiteral("&Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sirket : "), TXTSirket);
    form->addRow(QStringLiteral("Kullanici Adi : "), TXTUser);
    form->addRow(QStringLiteral("Sifre : "), TXTPass);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYazdir);
    buttons->addWidget(btnKapat);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 8);
    top->addWidget(caption);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 0);
    body->addLayout(form);
    body->addLayout(buttons);
    top->addLayout(body);

    connect(btnYazdir, &QPushButton::clicked, this, &TFZorvDBLogin::btnYazdirClick);
    connect(btnKapat, &QPushButton::clicked, this, &TFZorvDBLogin::btnKapatClick);
    // Key preview: Enter in any child reaches the window first.
    for (QWidget* w : {static_cast<QWidget*>(TXTSirket), static_cast<QWidget*>(TXTUser), static_cast<QWidget*>(TXTPass)})
        w->installEventFilter(this);
    if (TXTUser->lineEdit())
        TXTUser->lineEdit()->installEventFilter(this);
    // The lists are filled at construction, so m_qsirket must already be open when the dialog is
    // created.
    FormShow();
}

QString TFZorvDBLogin::companyCode() const { return TXTSirket->currentText(); }

void TFZorvDBLogin::FormShow()
{
    QSqlQuery QUser(m_qsirket->db());
    QUser.setForwardOnly(true);
    const Dialect& d = m_qsirket->dialect();
    // Each entry is the code cast through the dialect's castText with width 11, then ": ", then
    // the name; btnYazdirClick splits on that colon and casts KODU the same way when it compares.
    if (QUser.exec(QStringLiteral("SELECT %1 FROM [USER]")
                       .arg(d.concat({d.castText(QStringLiteral("KODU"), 11), QStringLiteral("': '"), QStringLiteral("ADI")})))) {
        while (QUser.next())
            TXTUser->addItem(QUser.value(0).toString());
    }
    // The first statements after the catalog opened: a full disk or a damaged file is said here,
    // not left as empty lists.
    if (QUser.lastError().isValid()) {
        showDbError(QUser.lastError());
        return;
    }
    QSqlQuery QSirket(m_qsirket->db());
    QSirket.setForwardOnly(true);
    m_companies->clear();
    m_companies->setHorizontalHeaderLabels({QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("YILI")});
    // Newest year first, so index 0, chosen below, is the latest company year.
    if (QSirket.exec(QStringLiteral("SELECT YILI,KODU,ADI FROM SIRKET ORDER BY YILI DESC"))) {
        while (QSirket.next())
            m_companies->appendRow({new QStandardItem(QSirket.value(1).toString()),
                                    new QStandardItem(QSirket.value(2).toString()),
                                    new QStandardItem(QSirket.value(0).toString())});
    }
    if (QSirket.lastError().isValid()) {
        showDbError(QSirket.lastError());
        return;
    }
    if (m_companies->rowCount() > 0)
        TXTSirket->setCurrentIndex(0);
    if (TXTUser->count() > 0)
        TXTUser->setCurrentIndex(0);
    // With the company and the user filled, the password is what is left to type.
    if (!TXTSirket->currentText().isEmpty() && !TXTUser->currentText().isEmpty())
        TXTPass->setFocus();
}

void TFZorvDBLogin::btnYazdirClick()
{
    // A typed text with no colon yields an empty code, which is still looked up and normally
    // matches no row.
    const QString text = TXTUser->currentText();
    const int colon = text.indexOf(QLatin1Char(':'));
    const QString code = colon < 0 ? QString() : text.left(colon);
    const QString pass = TXTPass->text();

    // The typed code is bound, never pasted into the statement.
    QSqlQuery QUser(m_qsirket->db());
    QUser.setForwardOnly(true);
    bool found = false;
    if (ExecBound(QUser,
                  QStringLiteral("SELECT KODU,ADI,SYSADMIN,SIFRESI FROM [USER] WHERE %1=:KODU")
                      .arg(m_qsirket->dialect().castText(QStringLiteral("KODU"), 11)),
                  {{QStringLiteral(":KODU"), code}})) {
        while (QUser.next()) {
            // A NULL SIFRESI counts as an empty password.
            const QVariant stored = QUser.value(3);
            const QString s = stored.isNull() ? QString() : stored.toString();
            bool good;
            // An empty typed password matches only an empty stored one. A stored hash is verified
            // as a hash. Any other stored text must be non-empty and equal to the typed text.
            if (pass.isEmpty())
                good = s.isEmpty();
            else if (IsPasswordHash(s))
                good = VerifyPassword(pass, s);
            else
                good = !s.isEmpty() && s == pass; // a plain password written by another tool
            // Several rows may share a code; the first row whose password matches supplies the
            // login values.
            if (good) {
                found = true;
                LoginUserCode = QUser.value(0).toString();
                LoginUserName = QUser.value(1).toString();
                LoginSysAdmin = QUser.value(2).toBool();
                break;
            }
        }
    }
    // Checked after the loop, so a failed execution or a failed read shows the translated error
    // rather than "Yanlis sifre".
    if (QUser.lastError().isValid()) {
        showDbError(QUser.lastError());
        return;
    }
    if (!found) {
        Prompter::instance().message(QStringLiteral("Yanlis sifre"));
        return;
    }
    // For example, company code "01" gives a connection string built for "TRUVANEL_01".
    CompanyConnectionString = BuildConnectionString(QStringLiteral("TRUVANEL_") + companyCode());
    accept();
}

void TFZorvDBLogin::btnKapatClick() { reject(); }

void TFZorvDBLogin::showDbError(const QSqlError& error) const
{
    Prompter::instance().message(m_qsirket->translatedError(error), QStringLiteral("Hata"), Prompter::Icon::Error);
}

void TFZorvDBLogin::keyPressEvent(QKeyEvent* e)
{
    // Reached only for keys the filtered children do not take, such as Enter on a button; focus
    // moves on instead of the dialog closing.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFZorvDBLogin::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the password field attempts the login. In the company or user box it moves
            // to the next field, and the event is consumed so the combo box does not act on it.
            if (o == TXTPass)
                btnYazdir->click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
