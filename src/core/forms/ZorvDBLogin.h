#pragma once
#include <QDialog>

class QSqlError;

class DbConnection;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

// The login window: the user picks a company and identifies himself.
class TFZorvDBLogin : public QDialog {
    Q_OBJECT
public:
    // Its queries run on the central connection qsirket.
    explicit TFZorvDBLogin(DbConnection* qsirket, QWidget* parent = nullptr);

    // Handed back to the start-up after a good login.
    QString CompanyConnectionString;
    QString LoginUserCode;
    QString LoginUserName;
    bool LoginSysAdmin = false;

    QComboBox* TXTSirket;
    QComboBox* TXTUser;
    QLineEdit* TXTPass;
    QPushButton* btnYazdir;
    QPushButton* btnKapat;

    // The chosen company's code (the text of TXTSirket).
    QString companyCode() const;

public Q_SLOTS:
    void FormShow();
    void btnYazdirClick();
    void btnKapatClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // A failed read of the central catalog, in the program's Turkish words.
    void showDbError(const QSqlError& error) const;

    DbConnection* m_qsirket;
    QStandardItemModel* m_companies;
};
