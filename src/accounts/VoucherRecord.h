#pragma once
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class LoadedRow;
struct ColumnChange;
#include <optional>

// A cash voucher as it is stored in B_Kasa: column name -> typed value (dates as QDate, amounts as
// double, CPB as bool, OZELNO as a whole number, NULL where nothing is written).

// The 29 columns of B_Kasa after ID, in table order: the order of the insert, the change text of an
// edit and the deletion text.
const QStringList& voucherColumns();

// A stored or typed value as the audit texts show it: dates "DD.MM.YYYY", numbers with a decimal
// comma and no grouping, CPB "0" or "1", NULL as an empty text.
QString voucherValueText(const QString& column, const QVariant& value);

// One column of the change text: its stored and its new value as the audit texts show them.
ColumnChange DescribeFieldChange(const QString& column, const QVariant& stored, const QVariant& value);
// The change text of an edit: each column whose stored text differs from the new one, as
// "COL: old --> new/ ".
QString BuildVoucherChangeText(const QVariantMap& stored, const QVariantMap& values);

// The deletion text: "ID       :" and the ID, then "COL  :value" for every column, each line ended
// by CR LF (30 lines).
QString VoucherDeletionText(const QVariantMap& stored);

// The stored row of a voucher by its ID (bound); nullopt when it is gone or cannot be read
// (*error empty when it is gone). loaded, when given, remembers the row read (cleared without one).
std::optional<QVariantMap> ReadVoucher(qlonglong id, QString* error, LoadedRow* loaded = nullptr);

// The number of a new voucher: the next code after the number of the voucher with the highest ID,
// "T_00000001" for the first one. What the window shows; the save takes its number itself.
QString NextVoucherNumber(QString* error = nullptr);

// The numbering's statements inside a save's write transaction (update locks on SQL Server, so a
// second workstation's save waits for the first one's number): the count of the other vouchers that
// hold :FISNO (:ID the voucher's own key, 0 for a new one), and the number of the last voucher.
QString voucherNumberCountSql();
QString lastVoucherNumberSql();
// Whether another voucher holds the number; nullopt after a database error (*error).
std::optional<bool> VoucherNumberTaken(const QString& number, qlonglong ownId, QString* error);
// The number a new voucher is stored under, inside the save's transaction: the shown one while no
// voucher holds it, else the next free one after the last voucher's number. nullopt after a
// database error or when no free number follows (*error says which).
std::optional<QString> TakeVoucherNumber(const QString& shown, QString* error);
