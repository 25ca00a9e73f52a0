#pragma once
#include "core/DataModule.h"
#include "core/db/DbConnection.h"
#include <QTemporaryDir>
#include <memory>

// A fresh embedded installation in a temporary folder (which is also the executable's folder and the
// current folder while it lives): central and company catalogs built from schema/, an administrator
// "1: YÖNETİCİ" with every right, company "01" of this year, both connections open, DMSTOK logged in.
class TestCatalog {
public:
    struct Options {
        bool demo = false;
        bool login = true;          // open the connections and create DMSTOK
        QString adminPassword;
    };
    TestCatalog();
    explicit TestCatalog(const Options& o);
    ~TestCatalog();

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString dir() const { return m_dir.path(); }
    QString path(const QString& relative) const;

    DbConnection& Conn() { return *m_conn; }
    DbConnection& qsirket() { return *m_central; }
    TDMSTOK& dm() { return *m_dm; }

    // Runs a statement on the company catalog (the test fails loudly through error()); works before login too.
    bool exec(const QString& sql);
    bool execCentral(const QString& sql);
    QSqlDatabase companyDb();
    QSqlDatabase centralDb();
    // First value of a query on the company catalog.
    QVariant scalar(const QString& sql);
    // Adds a user with rights: each entry "FORM:LISTE,EKLE".
    bool addUser(const QString& code, const QString& name, const QString& password, bool sysAdmin,
                 const QStringList& rights);
    // Logs DMSTOK in as another user (rights are read again).
    void loginAs(const QString& code, const QString& name, bool sysAdmin);

private:
    void build(const Options& o);
    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<DbConnection> m_conn, m_central;
    std::unique_ptr<TDMSTOK> m_dm;
    bool m_ok = false;
    QString m_error;
};
