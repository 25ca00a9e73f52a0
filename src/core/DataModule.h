#pragma once
#include "ExportTable.h"
#include "SqlDataset.h"
#include "db/DbConnection.h"
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <memory>

// The data module: the one place of shared services (rights, settings, audit log, transactions,
// messages, SQL on a scratch query, requery-and-locate, Excel export, customer balances, next code)
// and of the shared datasets that list and edit windows work on.
class TDMSTOK : public QObject {
    Q_OBJECT
public:
    // Conn is the company catalog, qsirket the central one; neither is owned.
    TDMSTOK(DbConnection* Conn, DbConnection* qsirket, QObject* parent = nullptr);
    ~TDMSTOK() override;

    DbConnection& Conn() const { return *m_conn; }
    DbConnection& qsirket() const { return *m_central; }

    // Values kept after login.
    QString UserLabel;
    QString UserCode;
    bool SysAdmin = false;
    QString CompanyYear;
    double BalanceTL = 0, BalanceUSD = 0, BalanceEURO = 0;

    static constexpr int UserLabelWidth = 20; // KULLANICI / SONKULLANICI columns
    // UserLabel cut to the width of the columns it is written into.
    QString UserLabelForColumn() const { return UserLabel.left(UserLabelWidth); }

    // --- services ---
    bool HasRight(const QString& formName, const QString& rightName);
    // The right test of a user command: a refusal shows "Bu işlem için yetkiniz bulunmamaktadır.".
    bool HasRightOrWarn(const QString& formName, const QString& rightName);
    // The stored value of a setting; a missing key is stored with the default. On a database error
    // the error is shown, *ok is false and the default comes back only as a placeholder.
    QString ReadSetting(const QString& bolum, const QString& ayar, const QString& def, bool* ok = nullptr);
    QString ReadIniSetting(const QString& baseName, const QString& section, const QString& key, const QString& def);
    QString ReadAppIniSetting(const QString& section, const QString& key, const QString& def);
    bool WriteLog(const QString& kayitNo, const QString& islem, const QString& tablo, const QString& kullanici,
                  const QString& degisiklik);

    // Runs Sql: a text starting with SELECT is opened and its first row kept in q, anything else
    // executed. The statement is finished before this returns. A failure shows the database error
    // and returns false.
    bool RunSql(const QString& sql);
    // The same without showing the error (callers with a message of their own); binds are the
    // values of the statement's placeholders.
    bool TryRunSql(const QString& sql, const QVariantMap& binds = {});
    // The first row of the last SELECT that RunSql opened; invalid when it had no row (or was no SELECT).
    class FirstRow {
    public:
        bool isValid() const { return m_valid; }
        QVariant value(int i) const { return m_record.value(i); }
        QVariant value(const QString& name) const { return m_record.value(name); }
        void set(const QSqlRecord& r, bool valid) { m_record = r; m_valid = valid; }
    private:
        QSqlRecord m_record;
        bool m_valid = false;
    };
    FirstRow q;
    QString lastError() const { return m_lastError; }
    // The standard error box of the program for a database error, in Turkish (TranslateDbError):
    // busy, read-only, disk full, damaged catalog, missing table; the driver's text on a second line.
    void ShowDbError(const QString& error) const;
    // The Turkish text ShowDbError shows.
    QString DbErrorText(const QString& error) const;

    // The values of placeholders in where are bound, never pasted.
    bool OpenTableQuery(SqlDataset* query, const QString& table, const QString& where, const QString& orderBy,
                        const QVariantMap& binds = {});
    // 0 begins (unless one is open), 1 commits, 2 rolls back. False when the step failed (a busy
    // catalog at the begin, a failed commit, which rolls back): lastError() says why; callers show it
    // with ShowDbError and keep their window as it was.
    bool TransactionStep(int step);
    // Runs body inside one write transaction: commits when it returns true, rolls back at once otherwise.
    // The checks that decide the write (number in use, clash, in-use, LoadedRow::verify) belong in body.
    // Joins a transaction that is already open and then rolls that back on failure too, so that a
    // failed save never leaves half its rows behind. A transaction of its own that the server undid
    // as a deadlock victim runs body once more; a second deadlock fails (shown as busy).
    bool RunInTransaction(const std::function<bool()>& body);
    bool RequeryAndLocate(SqlDataset* dataset, const QString& keyField, const QVariant& keyValue);
    bool RefreshKeepPosition(SqlDataset* dataset, const QString& keyField);
    bool FillListFromTable(QStringList& items, const QString& table, const QString& field, const QString& orderBy);

    void ShowWarning(const QString& text) const;
    int AskChoice(const QString& question, const QString& caption1, const QString& caption2, bool button3Enabled) const;
    bool Confirm(const QString& question) const;

    // Asks for a file name and writes the grid's shown rows as an Excel workbook; false when cancelled or failed.
    // Offers "<caption> <today>.xlsx" in the documents folder and says where the workbook went.
    bool ExportGridToXls(const ExportTable& grid, const QString& caption = QString());

    // Recomputes and stores a customer's balances in one write transaction; returns BalanceTL. A failure
    // sets *ok false and leaves the error in lastError(); without ok it is shown. A balance that no
    // amount column holds is a failure (BalanceTooLargeMessage), never written.
    double RecalcAccountBalances(const QString& customerCode, bool* ok = nullptr);

    // The administrator password prompt: true when the typed text matches ("Sistem",
    // "Yonetici sifresi"); a wrong one is told "Yanlis sifre", a cancel nothing.
    bool CheckAdminPassword();
    // Shows the password window and gives the typed text; false when cancelled. Set by the windows.
    static inline std::function<bool(QString* typed)> AskAdminPassword;

    // Executes a prepared statement of the record protocol; with newId it is an INSERT of one row
    // whose key is read back (ExecInsertReadingKey). Errors are left to the caller (lastError()).
    bool ExecRecord(QSqlQuery& statement, QVariant* newId = nullptr);
    // The same, prepared here from sql and its values by name (PrepareBound): a statement that
    // cannot be prepared fails with its own reason.
    bool ExecRecord(QSqlQuery& statement, const QString& sql, const QVariantMap& values, QVariant* newId = nullptr);

    // --- shared datasets ---
    SqlDataset* dataset(const QString& name) const;    // by the name used in the code ("QIptal")
    QList<SqlDataset*> datasets() const { return m_datasetList; }
    // Report datasets by the names templates use ("DMIptal" -> QIptal ...).
    QMap<QString, SqlDataset*> reportDatasets() const;
    SqlDataset *QCIKTI, *QLOGLISTE, *QSorgu, *QB_CariKart, *QKasa, *QIptal, *QUyari, *QMasaRez, *QMasaGrup,
        *QDEPARTMAN, *QB_Menu, *QB_Zaman, *QB_VevoveTipi, *QB_MisafirTipi, *QB_SalonDuzen, *QB_Ekip, *QB_Susle,
        *QB_Muzik, *QB_Havai, *QOzelGunler, *QRez, *yQbanket, *yQhesap, *QYDEPARTMAN, *qvsdoviz, *TAyar;
    // The daily rates (B_Doviz): closed until a rate command loads it, then today's row.
    SqlDataset* QKur;

    // The print header row (report dataset "DMTBLBASLIK").
    struct { QString secenek, secenek2; bool open = false; } TBLBASLIK;

    // A forward-only query on the company catalog (see PlainQuery); every plain statement is made here.
    QSqlQuery newQuery() const;

private:
    // key: the table's unique column, closing every order the dataset runs with; empty for a
    // dataset whose text is any query.
    SqlDataset* addDataset(const QString& name, const QString& sql, const QString& key = QString());
    bool loadRights();

    DbConnection* m_conn;
    DbConnection* m_central;
    QString m_lastError;
    bool m_rightsLoaded = false;
    QHash<QString, QHash<QString, bool>> m_rights; // FORM -> column -> value, for UserCode
    QList<SqlDataset*> m_datasetList;
    QMap<QString, SqlDataset*> m_byName;
};

extern TDMSTOK* DMSTOK;

QString ReverseStr(const QString& s);
QString NextCode(const QString& code);

// The change description of an edit: "COL: old --> new/ " for each column whose text changed.
struct ColumnChange { QString column, oldText, newText; };
QString ChangeDescription(const QList<ColumnChange>& columns);
