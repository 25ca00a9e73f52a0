/*
 * Holds the program's data module: named datasets on the company connection, the user's rights
 * read from the central connection, settings in the AYAR table and in ini files, audit rows,
 * transactions and customer balances. The constructor sets the global DMSTOK, through which other
 * code reaches the module, and registers each dataset by name for dataset() and reportDatasets().
 * On failure most database methods store the driver's text in m_lastError; the Try and Exec forms
 * leave showing it to the caller, while the others show it through ShowDbError. TryRunSql keeps
 * its first result row in q, which RecalcAccountBalances reads back after each of its queries.
 */
#include "DataModule.h"
#include "Amounts.h"
#include "ExportFileName.h"
#include "Prompter.h"
#include "db/AppPaths.h"
#include "db/BoundQuery.h"
#include "db/DbErrorText.h"
#include "db/IniFile.h"
#include "db/InsertKey.h"
#include "db/PlainQuery.h"
#include "db/PasswordHash.h"
#include "db/SqlHelpers.h"
#include <QDate>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>

// Set by the constructor and cleared only by the destructor of that same instance; it is null
// before a module exists.
TDMSTOK* DMSTOK = nullptr;

// Conn carries every dataset and query; qsirket (m_central) is used here to read the rights table.
TDMSTOK::TDMSTOK(DbConnection* Conn, DbConnection* qsirket, QObject* parent)
    : QObject(parent), m_conn(Conn), m_central(qsirket)
{
    setObjectName(QStringLiteral("DMSTOK"));
    DMSTOK = this;
    // Each dataset is registered under its name for dataset(); the third argument becomes its key
    // field.
    QCIKTI = addDataset(QStringLiteral("QCIKTI"), QStringLiteral("SELECT * FROM RAPOR"), QStringLiteral("ID"));
    QLOGLISTE = addDataset(QStringLiteral("QLOGLISTE"), QStringLiteral("SELECT * FROM LOG WHERE /**/ 1=1 /**/"), QStringLiteral("LOGID"));
    // QSorgu gets no SQL and no key field, because addDataset sets a key only when one is given.
    QSorgu = addDataset(QStringLiteral("QSorgu"), QString());
    QB_CariKart = addDataset(QStringLiteral("QB_CariKart"), QStringLiteral("SELECT * FROM  B_CariKart"), QStringLiteral("ID"));
    QKasa = addDataset(QStringLiteral("QKasa"), QStringLiteral("SELECT * FROM B_Kasa"), QStringLiteral("ID"));
    QIptal = addDataset(QStringLiteral("QIptal"), QStringLiteral("SELECT * from B_Iptal"), QStringLiteral("REZID"));
    QUyari = addDataset(QStringLiteral("QUyari"), QStringLiteral("SELECT * from B_Rez"), QStringLiteral("ID"));
    QMasaRez = addDataset(QStringLiteral("QMasaRez"), QStringLiteral("SELECT * from B_MasaRez"), QStringLiteral("RESID"));
    QMasaGrup = addDataset(QStringLiteral("QMasaGrup"), QStringLiteral("SELECT * from B_MasaGrup"), QStringLiteral("ID"));
    // Only departments with VEVOVE=1; QYDEPARTMAN below reads every department.
    QDEPARTMAN = addDataset(QStringLiteral("QDEPARTMAN"), QStringLiteral("SELECT * from DEPARTMAN WHERE VEVOVE=1"), QStringLiteral("ID"));
    QB_Menu = addDataset(QStringLiteral("QB_Menu"), QStringLiteral("SELECT * FROM B_Menu"), QStringLiteral("ID"));
    QB_Zaman = addDataset(QStringLiteral("QB_Zaman"), QStringLiteral("SELECT * FROM B_Zaman"), QStringLiteral("ID"));
    QB_VevoveTipi = addDataset(QStringLiteral("QB_VevoveTipi"), QStringLiteral("SELECT * FROM B_VevoveTipi"), QStringLiteral("ID"));
    QB_MisafirTipi = addDataset(QStringLiteral("QB_MisafirTipi"), QStringLiteral("SELECT * FROM B_MisafirTipi"), QStringLiteral("ID"));
    QB_SalonDuzen = addDataset(QStringLiteral("QB_SalonDuzen"), QStringLiteral("SELECT * FROM B_SalonDuzen"), QStringLiteral("ID"));
    // The ORDER BY text for KODU comes from the connection's dialect, so the ordering is written
    // the way that database needs it.
    QB_Ekip = addDataset(QStringLiteral("QB_Ekip"), QStringLiteral("select * from B_Ekip ORDER BY ") + Conn->dialect().orderText(QStringLiteral("KODU")), QStringLiteral("ID"));
    QB_Susle = addDataset(QStringLiteral("QB_Susle"), QStringLiteral("SELECT * FROM B_Susle"), QStringLiteral("ID"));
    QB_Muzik = addDataset(QStringLiteral("QB_Muzik"), QStringLiteral("SELECT * FROM B_Muzik"), QStringLiteral("ID"));
    QB_Havai = addDataset(QStringLiteral("QB_Havai"), QStringLiteral("SELECT * FROM B_Havai"), QStringLiteral("ID"));
    QOzelGunler = addDataset(QStringLiteral("QOzelGunler"), QStringLiteral("SELECT * from B_OzelGunler"), QStringLiteral("ID"));
    // Reports print the hall's name beside its code.
    QRez = addDataset(QStringLiteral("QRez"),
                      QStringLiteral("SELECT B_Rez.*, (SELECT MAX(ADI) FROM DEPARTMAN WHERE DEPARTMAN.KODU=B_Rez.DEPARTMAN) AS DeptAdi "
                                     "FROM B_Rez"), QStringLiteral("ID"));
    // yQbanket and yQhesap read the same tables as QUyari and QKasa, but they are separate dataset
    // objects with their own rows.
    yQbanket = addDataset(QStringLiteral("yQbanket"), QStringLiteral("SELECT * FROM B_Rez"), QStringLiteral("ID"));
    yQhesap = addDataset(QStringLiteral("yQhesap"), QStringLiteral("SELECT * FROM B_Kasa"), QStringLiteral("ID"));
    QYDEPARTMAN = addDataset(QStringLiteral("QYDEPARTMAN"), QStringLiteral("SELECT * FROM DEPARTMAN"), QStringLiteral("ID"));
    qvsdoviz = addDataset(QStringLiteral("qvsdoviz"), QStringLiteral("SELECT * FROM b_vdoviz"), QStringLiteral("ID"));
    QKur = addDataset(QStringLiteral("QKur"), QStringLiteral("SELECT * FROM B_Doviz"), QStringLiteral("ID"));
    // The administrator password row is left out of this dataset; CheckAdminPassword reads it
    // through ReadSetting instead.
    TAyar = addDataset(QStringLiteral("TAyar"),
                       QStringLiteral("SELECT * FROM AYAR WHERE Ayar<>'Yonetici sifresi' AND Modul='VEVOVE'"), QStringLiteral("ID"));
}

TDMSTOK::~TDMSTOK()
{
    // Only the registered instance clears the global, so destroying a second module leaves the
    // current one in place.
    if (DMSTOK == this)
        DMSTOK = nullptr;
}

// The dataset is parented to the module; a repeated name replaces the earlier entry in m_byName,
// while both stay in m_datasetList.
SqlDataset* TDMSTOK::addDataset(const QString& name, const QString& sql, const QString& key)
{
    auto* d = new SqlDataset(name, m_conn, sql, this);
    if (!key.isEmpty())
        d->setKeyFields({key});
    m_datasetList << d;
    m_byName.insert(name, d);
    return d;
}

// An unknown name gives a null pointer.
SqlDataset* TDMSTOK::dataset(const QString& name) const { return m_byName.value(name); }

// Maps the data source names that reports use onto the datasets. The keys are matched exactly as
// spelled (DMYQDEPATMAN, DBQLOGLISTE, kur), so changing one changes which name resolves. QSorgu,
// QCIKTI, QMasaGrup and TAyar get no entry.
QMap<QString, SqlDataset*> TDMSTOK::reportDatasets() const
{
    return {
        {QStringLiteral("DMQRez"), QRez},
        {QStringLiteral("DMyQbanket"), yQbanket},
        {QStringLiteral("DMyQhesap"), yQhesap},
        {QStringLiteral("DMYQDEPATMAN"), QYDEPARTMAN},
        {QStringLiteral("DMVdoviz"), qvsdoviz},
        {QStringLiteral("DMQkasa"), QKasa},
        {QStringLiteral("DMQB_CariKart"), QB_CariKart},
        {QStringLiteral("DMIptal"), QIptal},
        {QStringLiteral("DMQUyari"), QUyari},
        {QStringLiteral("DMMasaRez"), QMasaRez},
        {QStringLiteral("DMDEPARTMAN"), QDEPARTMAN},
        {QStringLiteral("DMQB_Menu"), QB_Menu},
        {QStringLiteral("DMQB_Zaman"), QB_Zaman},
        {QStringLiteral("DMQB_VevoveTipi"), QB_VevoveTipi},
        {QStringLiteral("DMQB_MisafirTipi"), QB_MisafirTipi},
        {QStringLiteral("DMqB_SalonDuzen"), QB_SalonDuzen},
        {QStringLiteral("DMQB_Ekip"), QB_Ekip},
        {QStringLiteral("DMQSusle"), QB_Susle},
        {QStringLiteral("DMQB_Muzik"), QB_Muzik},
        {QStringLiteral("DMQB_Havai"), QB_Havai},
        {QStringLiteral("DMQOzelGunler"), QOzelGunler},
        {QStringLiteral("DBQLOGLISTE"), QLOGLISTE},
        {QStringLiteral("kur"), QKur},
    };
}

// Each call returns a new query on the company connection.
QSqlQuery TDMSTOK::newQuery() const { return PlainQuery(m_conn->db()); }

// ---------------------------------------------------------------- rights

bool TDMSTOK::loadRights()
{
    // Rights are read from YETKI on the central connection, module B only; the name passes through
    // the central dialect's centralTable. Every user's rows come back and rows of other users are
    // skipped below.
    PlainQuery y(m_central->db());
    if (!y.exec(QStringLiteral("SELECT * FROM %1 WHERE MODUL='B'").arg(m_central->dialect().centralTable(QStringLiteral("YETKI"))))) {
        m_lastError = y.lastError().text();
        return false;
    }
    m_rights.clear();
    const QSqlRecord rec = y.record();
    while (y.next()) {
        if (y.value(QStringLiteral("KODU")).toString() != UserCode)
            continue;
        const QString form = y.value(QStringLiteral("FORM")).toString();
        if (m_rights.contains(form))
            continue; // the first row of a form counts, as a locate would find it
        QHash<QString, bool> cols;
        // Every column of the row becomes a flag under its upper-cased name, so HasRight's lookup
        // ignores case. Text columns such as KODU and FORM are turned into booleans too.
        for (int i = 0; i < rec.count(); ++i)
            cols.insert(rec.fieldName(i).toUpper(), y.value(i).toBool());
        m_rights.insert(form, cols);
    }
    // Set only after a complete read: a failed load leaves it false, each HasRight answers false
    // and tries to load again next time.
    m_rightsLoaded = true;
    return true;
}

bool TDMSTOK::HasRight(const QString& formName, const QString& rightName)
{
    // Once a load succeeds, this method does not read YETKI again.
    if (!m_rightsLoaded && !loadRights())
        return false;
    // A form with no row, or a right with no such column, means no right.
    const auto it = m_rights.constFind(formName);
    if (it == m_rights.constEnd())
        return false;
    return it->value(rightName.toUpper(), false);
}

bool TDMSTOK::HasRightOrWarn(const QString& formName, const QString& rightName)
{
    if (HasRight(formName, rightName))
        return true;
    ShowWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    return false;
}

// ---------------------------------------------------------------- settings

QString TDMSTOK::ReadSetting(const QString& bolum, const QString& ayar, const QString& def, bool* ok)
{
    // A database error is shown with the database layer's message and told to the caller, which
    // must not go on as if the default were stored.
    const auto failed = [&](const QSqlQuery& q) {
        // failed stores and shows the query's error, sets *ok false when given and hands back def,
        // so every early return yields the default.
        m_lastError = q.lastError().text();
        ShowDbError(m_lastError);
        if (ok)
            *ok = false;
        return def;
    };
    // *ok is set true first, so only the failed lambda can turn it false.
    if (ok)
        *ok = true;
    PlainQuery Q1(m_conn->db());
    if (!Q1.prepare(QStringLiteral("SELECT Deger FROM AYAR WHERE Bolum= :Bolum AND Modul= :Modul AND Ayar= :Ayar")))
        return failed(Q1);
    Q1.bindValue(QStringLiteral(":Bolum"), bolum);
    Q1.bindValue(QStringLiteral(":Modul"), QStringLiteral("VEVOVE"));
    Q1.bindValue(QStringLiteral(":Ayar"), ayar);
    if (!Q1.exec())
        return failed(Q1);
    // A stored row wins even when its Deger is empty.
    if (Q1.next())
        return Q1.value(0).toString();
    // The select is finished before the insert, so no open result stays on the connection during
    // the write.
    Q1.finish();
    // A missing setting is written with the default, so the row exists for later reads; the
    // default is returned whether or not the insert was needed.
    PlainQuery ins(m_conn->db());
    if (!ins.prepare(QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES(:Bolum,:Modul,:Ayar,:Deger)")))
        return failed(ins);
    ins.bindValue(QStringLiteral(":Bolum"), bolum);
    ins.bindValue(QStringLiteral(":Modul"), QStringLiteral("VEVOVE"));
    ins.bindValue(QStringLiteral(":Ayar"), ayar);
    ins.bindValue(QStringLiteral(":Deger"), def);
    if (!ins.exec())
        return failed(ins);
    return def;
}

QString TDMSTOK::ReadIniSetting(const QString& baseName, const QString& section, const QString& key, const QString& def)
{
    // An empty section or key becomes XXX, so the ini entry always has a name.
    const QString s = section.isEmpty() ? QStringLiteral("XXX") : section;
    const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
    IniFile ini(AppPaths::exeFile(baseName + QStringLiteral(".Ini")));
    QString v = ini.value(s, k, QString());
    // An empty stored value counts as missing: the default is returned and written back, so an
    // empty entry cannot be kept.
    if (v.isEmpty()) {
        v = def;
        ini.setValue(s, k, def);
    }
    // The file is saved on every call, also when nothing changed.
    ini.save();
    return v;
}

QString TDMSTOK::ReadAppIniSetting(const QString& section, const QString& key, const QString& def)
{
    // Uses the ini file named after the executable's base name.
    return ReadIniSetting(AppPaths::exeBaseName(), section, key, def);
}

// ---------------------------------------------------------------- audit

bool TDMSTOK::WriteLog(const QString& kayitNo, const QString& islem, const QString& tablo, const QString& kullanici,
                       const QString& degisiklik)
{
    PlainQuery QLOGEKLE(m_conn->db());
    // Date and time come from QDate and QTime, the workstation clock, not Clock, so a pinned day
    // does not reach audit rows. The user name is cut to UserLabelWidth.
    if (!ExecBound(QLOGEKLE,
                   QStringLiteral("INSERT INTO LOG(TARIH,SAAT,KULLANICI,ISLEM,TABLO,KAYITNO,DEGISIKLIK) "
                                  "VALUES (:TARIH,:SAAT,:KULLANICI,:ISLEM,:TABLO,:KAYITNO,:DEGISIKLIK)"),
                   {{QStringLiteral(":TARIH"), QDate::currentDate()},
                    {QStringLiteral(":SAAT"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))},
                    {QStringLiteral(":KULLANICI"), CutToWidth(kullanici, UserLabelWidth)},
                    {QStringLiteral(":ISLEM"), islem},
                    {QStringLiteral(":TABLO"), tablo},
                    {QStringLiteral(":KAYITNO"), kayitNo},
                    {QStringLiteral(":DEGISIKLIK"), degisiklik}})) {
        // The failure is not shown here; the caller reads m_lastError.
        m_lastError = QLOGEKLE.lastError().text();
        return false;
    }
    return true;
}

QString ChangeDescription(const QList<ColumnChange>& columns)
{
    // Only columns whose text changed appear, each as "column: old --> new/ ". For example {TUTAR,
    // 100, 150} gives "TUTAR: 100 --> 150/ ", and a list with no change gives an empty text.
    QString r;
    for (const ColumnChange& c : columns)
        if (c.oldText != c.newText)
            r += c.column + QStringLiteral(": ") + c.oldText + QStringLiteral(" --> ") + c.newText + QStringLiteral("/ ");
    return r;
}

// ---------------------------------------------------------------- SQL

bool TDMSTOK::TryRunSql(const QString& sql, const QVariantMap& binds)
{
    // q is emptied first, so after a failure, a non-select or an empty result its isValid() is
    // false and no earlier row is read by mistake.
    q.set(QSqlRecord(), false);
    // A text that does not begin with SELECT is executed; its result cannot be read.
    const bool select = sql.left(6).toUpper() == QStringLiteral("SELECT");
    PlainQuery run(m_conn->db());
    bool done = false;
    // Without binds the text runs directly. With binds it is prepared and each key is bound by
    // name; a failed prepare leaves done false.
    if (binds.isEmpty()) {
        done = run.exec(sql);
    } else if (run.prepare(sql)) {
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            run.bindValue(it.key(), it.value());
        done = run.exec();
    }
    if (!done) {
        m_lastError = run.lastError().text();
        return false;
    }
    // The first row is kept and the statement finished at once: an open one would hold a read
    // snapshot here (the next write transaction failing once another workstation wrote) or, on
    // SQL Server, keep the connection busy for the next statement.
    if (select && run.next())
        q.set(run.record(), true);
    run.finish();
    return true;
}

// Runs without binds and shows any error itself.
bool TDMSTOK::RunSql(const QString& sql)
{
    if (TryRunSql(sql))
        return true;
    ShowDbError(m_lastError);
    return false;
}

QString TDMSTOK::DbErrorText(const QString& error) const
{
    // The connection turns the driver's text into the message the clerk sees.
    return m_conn->translatedError(error);
}

void TDMSTOK::ShowDbError(const QString& error) const
{
    Prompter::instance().message(DbErrorText(error), QStringLiteral("Hata"), Prompter::Icon::Error);
}

bool TDMSTOK::OpenTableQuery(SqlDataset* query, const QString& table, const QString& where, const QString& orderBy,
                             const QVariantMap& binds)
{
    // The dataset is closed before its SQL changes. where and orderBy are pasted in as text and
    // only binds are bound: table B_Kasa, where "KODU=:KODU", orderBy "TARIH" give "SELECT * FROM
    // B_Kasa WHERE KODU=:KODU ORDER BY TARIH".
    query->close();
    query->setSql(QStringLiteral("SELECT * FROM %1 %2 %3")
                      .arg(table, where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where,
                           orderBy.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + orderBy));
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query->bindValue(it.key(), it.value());
    if (!query->open()) {
        m_lastError = query->lastError();
        ShowDbError(m_lastError);
        return false;
    }
    return true;
}

// Step 0 begins, 1 commits, 2 rolls back. Each step succeeds without doing anything when the
// connection is already in the state it asks for, so step 0 joins an open transaction. Any other
// number does nothing and answers true.
bool TDMSTOK::TransactionStep(int step)
{
    bool ok = true;
    switch (step) {
    case 0:
        ok = m_conn->inTransaction() || m_conn->beginTransaction();
        break;
    case 1:
        ok = !m_conn->inTransaction() || m_conn->commit();
        break;
    case 2:
        ok = !m_conn->inTransaction() || m_conn->rollback();
        break;
    default:
        break;
    }
    if (!ok)
        m_lastError = m_conn->errorText();
    return ok;
}

bool TDMSTOK::RunInTransaction(const std::function<bool()>& body)
{
    // joined records whether a transaction was already open when the call began; only a
    // transaction begun by this call may be retried.
    const bool joined = m_conn->inTransaction();
    // takeDeadlock is called before the first attempt, so a deadlock reported earlier is not taken
    // for one in this body.
    m_conn->takeDeadlock();
    // The server undoes a deadlock victim's transaction; one that this call began runs once more.
    for (int attempt = 0;; ++attempt) {
        if (!TransactionStep(0))
            return false;
        bool ok = false;
        // An exception from body rolls back and is rethrown unchanged.
        try {
            ok = body();
        } catch (...) {
            TransactionStep(2);
            throw;
        }
        if (ok)
            break;
        TransactionStep(2);
        // At most one retry, and only on the first attempt of a transaction this call began, when
        // the connection reports a deadlock. A plain false from body returns false after the
        // rollback.
        if (joined || attempt > 0 || !m_conn->takeDeadlock())
            return false;
    }
    // The commit goes straight to the connection rather than through TransactionStep.
    if (!m_conn->commit()) {
        m_lastError = m_conn->errorText();
        return false;
    }
    return true;
}

bool TDMSTOK::RequeryAndLocate(SqlDataset* dataset, const QString& keyField, const QVariant& keyValue)
{
    // On an empty result no locate is tried; where the key is not found, the position is whatever
    // the dataset's locate leaves.
    if (!dataset->requery()) {
        m_lastError = dataset->lastError();
        ShowDbError(m_lastError);
        return false;
    }
    if (!dataset->isEmpty())
        dataset->locate(keyField, keyValue);
    return true;
}

bool TDMSTOK::RefreshKeepPosition(SqlDataset* dataset, const QString& keyField)
{
    // The current row's key is read as an int before the requery. A closed dataset or no current
    // row gives 0, and 0 is then located as a key.
    const int key = dataset->isOpen() && dataset->currentRow() >= 0 ? dataset->field(keyField).toInt() : 0;
    if (!dataset->requery()) {
        m_lastError = dataset->lastError();
        ShowDbError(m_lastError);
        return false;
    }
    if (!dataset->isEmpty())
        dataset->locate(keyField, key);
    return true;
}

bool TDMSTOK::FillListFromTable(QStringList& items, const QString& table, const QString& field, const QString& orderBy)
{
    // Values are appended to what items already holds, each read as text. field, table and orderBy
    // are pasted into the SQL as given.
    PlainQuery t(m_conn->db());
    if (!t.exec(QStringLiteral("SELECT %1 FROM %2 %3")
                    .arg(field, table, orderBy.isEmpty() ? QString() : QStringLiteral("ORDER BY ") + orderBy))) {
        m_lastError = t.lastError().text();
        ShowDbError(m_lastError);
        return false;
    }
    while (t.next())
        items << t.value(0).toString();
    return true;
}

bool TDMSTOK::ExecRecord(QSqlQuery& statement, const QString& sql, const QVariantMap& values, QVariant* newId)
{
    // A prepare error is stored but not shown.
    if (!PrepareBound(statement, sql, values)) {
        m_lastError = statement.lastError().text();
        return false;
    }
    return ExecRecord(statement, newId);
}

bool TDMSTOK::ExecRecord(QSqlQuery& statement, QVariant* newId)
{
    // With newId the statement runs through ExecInsertReadingKey, which is given the connection
    // and its dialect to read the new key; without it the statement simply executes.
    if (newId)
        return ExecInsertReadingKey(m_conn->db(), m_conn->dialect(), statement, newId, &m_lastError);
    if (!statement.exec()) {
        m_lastError = statement.lastError().text();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- messages

void TDMSTOK::ShowWarning(const QString& text) const { Prompter::instance().warning(text); }

int TDMSTOK::AskChoice(const QString& question, const QString& caption1, const QString& caption2, bool button3Enabled) const
{
    return Prompter::instance().choice(question, caption1, caption2, button3Enabled);
}

// Only the first button, Evet, which answers 1, confirms; the third button is disabled.
bool TDMSTOK::Confirm(const QString& question) const
{
    return AskChoice(question, QStringLiteral("Evet"), QStringLiteral("Hayır"), false) == 1;
}

bool TDMSTOK::ExportGridToXls(const ExportTable& grid, const QString& caption)
{
    // The workbook is an .xlsx (the writer makes Office Open XML files).
    const QString ext = QStringLiteral("xlsx");
    // The filter is built as "Name|*.ext" and turned into Qt's "Name (*.ext)" form: "XLSX
    // Dosyasi|*.XLSX" becomes "XLSX Dosyasi (*.xlsx)".
    QString filter = QStringLiteral("# Dosyasi|*.#");
    filter.replace(QLatin1Char('#'), ext.toUpper());
    const int bar = filter.indexOf(QLatin1Char('|'));
    const QString qtFilter = filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1).replace(ext.toUpper(), ext) + QLatin1Char(')');
    QString file = Prompter::instance().saveFileName(QStringLiteral("Kaydet"), qtFilter, ext, SuggestedExportPath(caption, ext));
    // An empty file name ends the export with false and no message.
    if (file.isEmpty())
        return false;
    // The extension check ignores case, so "liste.XLSX" is kept as typed and "liste" becomes
    // "liste.xlsx".
    if (!file.endsWith(QStringLiteral(".") + ext, Qt::CaseInsensitive))
        file += QStringLiteral(".") + ext;
    QString error;
    std::unique_ptr<WorkProgress> progress;
    // A progress window appears only above kProgressThreshold rows.
    if (grid.rowCount() > kProgressThreshold)
        progress = Prompter::instance().progress(QStringLiteral("satır"));
    if (!WriteXlsx(file, grid, &error, QStringLiteral("Liste"), progress ? progress->fn() : ProgressFn())) {
        // A failure with an empty error text returns false without a warning.
        if (!error.isEmpty())
            ShowWarning(error);
        return false;
    }
    Prompter::instance().message(ExportWrittenText(QStringLiteral("Liste Excel dosyasına aktarıldı"), {file}),
                                 QStringLiteral("Excel"), Prompter::Icon::Information);
    return true;
}

// ---------------------------------------------------------------- balances

double TDMSTOK::RecalcAccountBalances(const QString& customerCode, bool* ok)
{
    // The code is bound as it is stored: one written by another program may hold any character.
    const QVariantMap code{{QStringLiteral(":KODU"), customerCode}};
    // sum3 zeroes its three outputs, runs the statement with the code bound and copies the first
    // row's three columns. When no row comes back, such as for a code without a card, the zeros
    // stand.
    auto sum3 = [this, &code](const QString& sql, double out[3]) {
        out[0] = out[1] = out[2] = 0;
        if (!TryRunSql(sql, code))
            return false;
        if (q.isValid())
            for (int i = 0; i < 3; ++i)
                out[i] = q.value(i).toDouble();
        return true;
    };
    double col[3], pay[3], openCol[3], openPay[3];
    double bookings = 0;
    auto body = [&] {
        // Collections (GC 'T') and payments (GC 'O') are summed per currency from B_Kasa; the
        // card's D_TAHSIL and D_ODEME columns are added to them.
        if (!sum3(QStringLiteral("SELECT COALESCE(SUM(C_T_TL),0) C_T_TL,COALESCE(SUM(C_T_USD),0) C_T_USD, COALESCE(SUM(C_T_EURO),0) C_T_EURO "
                                 "FROM B_Kasa WHERE (GC= 'T') AND KODU=:KODU"), col)
            || !sum3(QStringLiteral("SELECT COALESCE(SUM(C_T_TL),0) C_T_TL,COALESCE(SUM(C_T_USD),0) C_T_USD, COALESCE(SUM(C_T_EURO),0) C_T_EURO "
                                    "FROM B_Kasa WHERE (GC= 'O') AND KODU=:KODU"), pay)
            || !sum3(QStringLiteral("SELECT COALESCE((D_TAHSIL_TL),0) D_TAHSIL_TL,COALESCE((D_TAHSIL_USD),0) D_TAHSIL_USD, "
                                    "COALESCE((D_TAHSIL_EURO),0) D_TAHSIL_EURO FROM B_CariKart WHERE KODU=:KODU"), openCol)
            || !sum3(QStringLiteral("SELECT COALESCE((D_ODEME_TL),0) D_ODEME_TL,COALESCE((D_ODEME_USD),0) D_ODEME_USD, "
                                    "COALESCE((D_ODEME_EURO),0) D_ODEME_EURO FROM B_CariKart WHERE  KODU=:KODU"), openPay))
            return false;
        // The booking totals, TOPLAM of B_Rez where MKODU is the code, are charged against the TL
        // balance only.
        if (!TryRunSql(QStringLiteral("SELECT COALESCE(SUM(TOPLAM),0) FROM B_Rez WHERE MKODU=:KODU"), code))
            return false;
        bookings = q.isValid() ? q.value(0).toDouble() : 0;
        // For example, collections 1000, D_TAHSIL_TL 200, payments 300, D_ODEME_TL 0 and bookings
        // 500 give 1200 - 800 = 400.
        BalanceTL = (col[0] + openCol[0]) - (pay[0] + openPay[0] + bookings);
        BalanceUSD = (col[1] + openCol[1]) - (pay[1] + openPay[1]);
        BalanceEURO = (col[2] + openCol[2]) - (pay[2] + openPay[2]);
        // Amounts past the columns (written by another program) add up to a balance no column
        // holds, or to no number at all: nothing is written, and the clerk is told why.
        for (const double b : {BalanceTL, BalanceUSD, BalanceEURO})
            if (!fitsAmountColumn(roundAmount(b))) {
                // This message replaces any driver text in m_lastError, so the caller, or
                // ShowDbError below, reports it.
                m_lastError = BalanceTooLargeMessage(customerCode);
                return false;
            }
        // The balances are rounded to two decimals before they are written; the BalanceTL,
        // BalanceUSD and BalanceEURO members keep the unrounded sums.
        QVariantMap values = code;
        values.insert(QStringLiteral(":TL"), roundAmount(BalanceTL));
        values.insert(QStringLiteral(":USD"), roundAmount(BalanceUSD));
        values.insert(QStringLiteral(":EURO"), roundAmount(BalanceEURO));
        return TryRunSql(QStringLiteral("UPDATE B_CariKart SET BAKIYE_TL=:TL, BAKIYE_USD=:USD, BAKIYE_EURO=:EURO WHERE KODU=:KODU"),
                         values);
    };
    // Inside a caller's transaction it is part of that one; alone it is a write transaction of its own.
    const bool done = m_conn->inTransaction() ? body() : RunInTransaction(body);
    // When ok is given, the caller handles the error; without it, a failure is shown here.
    // BalanceTL is returned whether or not the update ran.
    if (ok)
        *ok = done;
    else if (!done)
        ShowDbError(m_lastError);
    return BalanceTL;
}

// ---------------------------------------------------------------- administrator password

bool TDMSTOK::CheckAdminPassword()
{
    QString typed;
    // Without an AskAdminPassword callback, or when it answers false, the check fails without a
    // message.
    if (!AskAdminPassword || !AskAdminPassword(&typed))
        return false;
    // A setting that does not exist yet is created empty by ReadSetting, and the typed text is
    // compared against that empty value.
    if (PasswordMatches(typed, ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Yonetici sifresi"), QString())))
        return true;
    ShowWarning(QStringLiteral("Yanlis sifre"));
    return false;
}

// ---------------------------------------------------------------- codes

QString ReverseStr(const QString& s)
{
    QString r;
    r.reserve(s.size());
    // Works through the UTF-16 code units one by one.
    for (int i = s.size() - 1; i >= 0; --i)
        r += s[i];
    return r;
}

QString NextCode(const QString& code)
{
    // The reversed code lets the loop walk from the last character. '9' wraps to '0' and 'Z' to
    // 'A', carrying on to the next character; a digit 0 to 8 steps up and stops; any other
    // character steps to the next code point and stops. "A19" becomes "A20" and "AZ" becomes "BA".
    // "99" becomes "00", with no character added, and an empty code stays empty.
    QString r = ReverseStr(code);
    for (int i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        if (c == QLatin1Char('9')) {
            r[i] = QLatin1Char('0');
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('8')) {
            r[i] = QChar(c.unicode() + 1);
            break;
        } else if (c == QLatin1Char('Z')) {
            r[i] = QLatin1Char('A');
        } else {
            r[i] = QChar(c.unicode() + 1);
            break;
        }
    }
    return ReverseStr(r);
}
