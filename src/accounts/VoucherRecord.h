#pragma once
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class LoadedRow;
#include <optional>

// A cash voucher as it is stored in B_Kasa: column name -> typed value (dates as QDate, amounts as
// double, CPB as bool, OZELNO as a whole number, NULL where nothing is written).

// The 29 columns of B_Kasa after ID, in table order: the order of the insert, the change text of an
// edit and the deletion text.
const QStringList& voucherColumns();

// A stored or typed value as the audit texts show it: dates "DD.MM.YYYY", numbers with a decimal
// comma and no grouping, CPB "0" or "1", NULL as an empty text.
QString voucherValueText(const QString& column, const QVariant& value);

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
// "T_00000001" for the first one.
QString NextVoucherNumber(QString* error = nullptr);
