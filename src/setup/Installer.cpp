#include "Installer.h"
#include "DemoData.h"
#include "core/db/PasswordHash.h"
#include "core/db/AppPaths.h"
#include "core/db/DbConnection.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {
QString g_schemaDir;
QString g_raporDir;

const QStringList kRightColumns = {QStringLiteral("LISTE"), QStringLiteral("EKLE"), QStringLiteral("YENILE"),
                                   QStringLiteral("SIL"), QStringLiteral("SEC"), QStringLiteral("COGALT"),
                                   QStringLiteral("YAZDIR"), QStringLiteral("DETAY"), QStringLiteral("RAPOR")};

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Opens (creating when missing) a SQLite file under its own connection name.
QSqlDatabase openFile(const QString& connName, const QString& file)
{
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    db.setDatabaseName(file);
    db.open();
    return db;
}

bool insertReportRows(QSqlDatabase db, QString* error)
{
    QSqlQuery count(db);
    if (count.exec(QStringLiteral("SELECT COUNT(*) FROM RAPOR")) && count.next() && count.value(0).toInt() > 0)
        return true;
    QFile f(QDir(Installer::raporDir()).filePath(QStringLiteral("defaults.tsv")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return true; // no shipped templates: nothing to register
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO RAPOR(ID,RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES(:ID,:RAPORADI,:RAPORICERIK,1,:SIRA)"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList p = line.split(QLatin1Char('\t'));
        if (p.size() < 4 || line.startsWith(QLatin1Char('#')))
            continue;
        ins.bindValue(QStringLiteral(":ID"), p[0].trimmed().toInt());
        ins.bindValue(QStringLiteral(":RAPORADI"), p[1]);
        ins.bindValue(QStringLiteral(":RAPORICERIK"), p[2]);
        ins.bindValue(QStringLiteral(":SIRA"), p[3].trimmed().toInt());
        if (!ins.exec())
            return fail(error, ins.lastError().text());
    }
    return true;
}

}

namespace Installer {

QString schemaDir() { return g_schemaDir.isEmpty() ? AppPaths::exeFile(QStringLiteral("schema")) : g_schemaDir; }
void setSchemaDir(const QString& dir) { g_schemaDir = dir; }
QString raporDir() { return g_raporDir.isEmpty() ? AppPaths::exeFile(QStringLiteral("rapor")) : g_raporDir; }
void setRaporDir(const QString& dir) { g_raporDir = dir; }

bool setSettingsPassword(QSqlDatabase company, const QString& password, QString* error)
{
    if (!company.transaction())
        return fail(error, company.lastError().text());
    QSqlQuery q(company);
    q.prepare(QStringLiteral("DELETE FROM AYAR WHERE Modul='VEVOVE' AND Bolum='Sistem' AND Ayar='Yonetici sifresi'"));
    bool ok = q.exec();
    if (ok) {
        q.prepare(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('Sistem','VEVOVE','Yonetici sifresi',:D)"));
        q.bindValue(QStringLiteral(":D"), HashPassword(password));
        ok = q.exec();
    }
    if (!ok) {
        const QString e = q.lastError().text();
        company.rollback();
        return fail(error, e);
    }
    return company.commit() || fail(error, company.lastError().text());
}

QStringList rightForms()
{
    return {QStringLiteral("Rez"),   QStringLiteral("Iptal"),    QStringLiteral("Uyari"), QStringLiteral("Masa"),
            QStringLiteral("Tanim"), QStringLiteral("Tanimlar"), QStringLiteral("Menu"),  QStringLiteral("Cari"),
            QStringLiteral("Kasa"),  QStringLiteral("Rapor")};
}

QStringList scriptStatements(const QString& text)
{
    QStringList out;
    QString statement;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || line.isEmpty())
            continue;
        statement += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            out << statement;
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        out << statement;
    return out;
}

bool runScript(QSqlDatabase db, const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(error, QStringLiteral("Şema dosyası okunamadı: %1").arg(file));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // One transaction for the whole script: one commit instead of one a statement, and a script
    // that stops half way leaves the catalog as it was. (Inside a caller's transaction it simply joins it.)
    const bool own = db.transaction();
    auto failed = [&](const QString& text) {
        q.finish();
        if (own)
            db.rollback();
        return fail(error, text);
    };
    for (const QString& statement : scriptStatements(QString::fromUtf8(f.readAll()))) {
        if (!q.exec(statement))
            return failed(QStringLiteral("%1\n%2").arg(q.lastError().text(), statement));
        q.finish();
    }
    if (own && !db.commit())
        return failed(db.lastError().text());
    return true;
}

bool installSqlite(const InstallOptions& o, QString* error)
{
    const QString centralFile = DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL"));
    const QString companyFile = DbConnection::sqliteFileOf(QStringLiteral("TRUVANEL_") + o.companyCode);
    QDir().mkpath(QFileInfo(centralFile).absolutePath());
    const QString year = o.companyYear.isEmpty() ? QString::number(QDate::currentDate().year()) : o.companyYear;
    const QString sqliteDir = QDir(schemaDir()).filePath(QStringLiteral("sqlite"));
    // New catalogs are readable by their owner alone (SQLite gives its -wal and -shm files the same).
    const bool freshCentral = !QFileInfo::exists(centralFile), freshCompany = !QFileInfo::exists(companyFile);
    auto ownerOnly = [](const QString& file) { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); };
    bool ok = true;
    {
        QSqlDatabase c = openFile(QStringLiteral("installer-central"), centralFile);
        if (!c.isOpen())
            return fail(error, c.lastError().text());
        ok = runScript(c, QDir(sqliteDir).filePath(QStringLiteral("central.sql")), error);
        QSqlQuery q(c);
        if (ok) {
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM SIRKET WHERE KODU=:K"));
            q.bindValue(QStringLiteral(":K"), o.companyCode);
            if (q.exec() && q.next() && q.value(0).toInt() == 0) {
                q.prepare(QStringLiteral("INSERT INTO SIRKET(YILI,KODU,ADI) VALUES(:Y,:K,:A)"));
                q.bindValue(QStringLiteral(":Y"), year);
                q.bindValue(QStringLiteral(":K"), o.companyCode);
                q.bindValue(QStringLiteral(":A"), o.companyName);
                ok = q.exec();
            }
        }
        if (ok) {
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU=:K"));
            q.bindValue(QStringLiteral(":K"), o.adminCode);
            if (q.exec() && q.next() && q.value(0).toInt() == 0) {
                q.prepare(QStringLiteral("INSERT INTO [USER](KODU,ADI,SIFRESI,SYSADMIN) VALUES(:K,:A,:S,1)"));
                q.bindValue(QStringLiteral(":K"), o.adminCode);
                q.bindValue(QStringLiteral(":A"), o.adminName);
                q.bindValue(QStringLiteral(":S"), o.adminPassword.isEmpty() ? QVariant(QString()) : QVariant(HashPassword(o.adminPassword)));
                ok = q.exec();
                for (const QString& form : rightForms()) {
                    if (!ok)
                        break;
                    q.prepare(QStringLiteral("INSERT INTO YETKI(MODUL,KODU,FORM,%1) VALUES('B',:K,:F,1,1,1,1,1,1,1,1,1)")
                                  .arg(kRightColumns.join(QLatin1Char(','))));
                    q.bindValue(QStringLiteral(":K"), o.adminCode);
                    q.bindValue(QStringLiteral(":F"), form);
                    ok = q.exec();
                }
            }
        }
        if (!ok && error && error->isEmpty())
            *error = q.lastError().text();
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("installer-central"));
    if (freshCentral)
        ownerOnly(centralFile);
    if (!ok)
        return false;
    {
        QSqlDatabase d = openFile(QStringLiteral("installer-company"), companyFile);
        if (!d.isOpen())
            return fail(error, d.lastError().text());
        ok = runScript(d, QDir(sqliteDir).filePath(QStringLiteral("company.sql")), error) && insertReportRows(d, error);
        if (ok && o.demo)
            ok = InsertDemoData(d, error);
        if (ok && o.settingsPassword)
            ok = setSettingsPassword(d, *o.settingsPassword, error);
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("installer-company"));
    if (freshCompany)
        ownerOnly(companyFile);
    return ok;
}

}
