/*
 * Lists the datasets report templates may name and finds the field names of each. The list is
 * built once, on first use. A dataset with a table answers the table's columns, read with a query
 * that returns no rows and cached per connection, followed by its added fields. A dataset with no
 * table answers its fixed list. KnownReportDatasetFields gathers these for the wanted names.
 */
#include "ReportCatalog.h"
#include "core/db/PlainQuery.h"
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Both ends are included: numbered("A", 1, 3) gives A1, A2, A3, and an empty prefix gives bare
// numbers such as 1 … 31.
QStringList numbered(const QString& prefix, int from, int to)
{
    QStringList r;
    for (int i = from; i <= to; ++i)
        r << prefix + QString::number(i);
    return r;
}

QList<ReportDatasetInfo> build()
{
    const QString deptAdi = QStringLiteral("DeptAdi");
    // SQLTBL's fixed list works out to SALONADI, ZAMAN, A1 … A31, Id, DEPARTMAN, which is 35
    // fields. TBLBASLIK is the 31 names 1 … 31.
    QList<ReportDatasetInfo> r{
        {QStringLiteral("DMQRez"), QStringLiteral("B_Rez"), {deptAdi}},
        {QStringLiteral("DMyQbanket"), QStringLiteral("B_Rez"), {}},
        {QStringLiteral("DMyQhesap"), QStringLiteral("B_Kasa"), {}},
        {QStringLiteral("DMYQDEPATMAN"), QStringLiteral("DEPARTMAN"), {}},
        {QStringLiteral("DMVdoviz"), QStringLiteral("b_vdoviz"), {}},
        {QStringLiteral("DMQkasa"), QStringLiteral("B_Kasa"), {}},
        {QStringLiteral("DMQB_CariKart"), QStringLiteral("B_CariKart"), {}},
        {QStringLiteral("DMIptal"), QStringLiteral("B_Iptal"), {}},
        {QStringLiteral("DMQUyari"), QStringLiteral("B_Rez"), {}},
        {QStringLiteral("DMMasaRez"), QStringLiteral("B_MasaRez"), {}},
        {QStringLiteral("DMDEPARTMAN"), QStringLiteral("DEPARTMAN"), {}},
        {QStringLiteral("DMQB_Menu"), QStringLiteral("B_Menu"), {}},
        {QStringLiteral("DMQB_Zaman"), QStringLiteral("B_Zaman"), {}},
        {QStringLiteral("DMQB_VevoveTipi"), QStringLiteral("B_VevoveTipi"), {}},
        {QStringLiteral("DMQB_MisafirTipi"), QStringLiteral("B_MisafirTipi"), {}},
        {QStringLiteral("DMqB_SalonDuzen"), QStringLiteral("B_SalonDuzen"), {}},
        {QStringLiteral("DMQB_Ekip"), QStringLiteral("B_Ekip"), {}},
        {QStringLiteral("DMQSusle"), QStringLiteral("B_Susle"), {}},
        {QStringLiteral("DMQB_Muzik"), QStringLiteral("B_Muzik"), {}},
        {QStringLiteral("DMQB_Havai"), QStringLiteral("B_Havai"), {}},
        {QStringLiteral("DMQOzelGunler"), QStringLiteral("B_OzelGunler"), {}},
        {QStringLiteral("DBQLOGLISTE"), QStringLiteral("LOG"), {}},
        {QStringLiteral("DMTBLBASLIK"), QString(), {QStringLiteral("secenek"), QStringLiteral("secenek2")}},
        // The reservation list's own query, the occupancy grid's two memory tables and the rate query.
        {QStringLiteral("QRezListe"), QStringLiteral("B_Rez"), {deptAdi}},
        {QStringLiteral("SQLTBL"), QString(),
         QStringList{QStringLiteral("SALONADI"), QStringLiteral("ZAMAN")} + numbered(QStringLiteral("A"), 1, 31)
             + QStringList{QStringLiteral("Id"), QStringLiteral("DEPARTMAN")}},
        {QStringLiteral("TBLBASLIK"), QString(), numbered(QString(), 1, 31)},
        {QStringLiteral("kur"), QStringLiteral("B_Doviz"), {}},
    };
    return r;
}

} // namespace

const QList<ReportDatasetInfo>& KnownReportDatasets()
{
    // A function-local static, so it is built on the first call and every later call shares the
    // same list.
    static const QList<ReportDatasetInfo> list = build();
    return list;
}

QStringList ReportDatasetFields(const ReportDatasetInfo& info, const QSqlDatabase& db)
{
    // A fixed list needs no database, so it is answered even when the connection is closed.
    if (info.table.isEmpty())
        return info.fields;
    // Without the table's columns the added fields alone would make every column look unknown.
    if (!db.isOpen())
        return {};
    static QHash<QString, QStringList> read; // by connection and table
    // The parts are joined with U+001F between them, so connection and table names cannot run
    // together into the key of a different pair.
    const QString key = QStringList{db.connectionName(), db.hostName(), db.databaseName(), info.table}.join(QChar(0x1F));
    if (const auto it = read.constFind(key); it != read.cend())
        return it.value() + info.fields;
    // The table name comes from the list above, never from outside.
    PlainQuery q(db);
    // WHERE 1=0 fetches no rows but the query still describes the columns; a failed query gives an
    // empty list, and because nothing is cached the next call tries again.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1=0").arg(info.table)))
        return {};
    QStringList r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r << rec.fieldName(i);
    // A table that reports no columns is not cached and gets no added fields, so a later call
    // reads it again.
    if (r.isEmpty())
        return r;
    read.insert(key, r);
    return r + info.fields;
}

QMap<QString, QStringList> KnownReportDatasetFields(const QSqlDatabase& db, const QStringList& names)
{
    QMap<QString, QStringList> r;
    for (const ReportDatasetInfo& info : KnownReportDatasets())
        if (names.isEmpty() || names.contains(info.name, Qt::CaseInsensitive))
            r.insert(info.name, ReportDatasetFields(info, db));
    return r;
}
