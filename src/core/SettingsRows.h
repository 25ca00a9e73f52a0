#pragma once
#include <QString>
#include <QVariant>

class TDMSTOK;

// The company settings ("VEVOVE" rows of AYAR) as the settings grid edits them.
struct SettingRow {
    QVariant id;  // null for a row not stored yet
    QString bolum, modul, ayar, deger;
};

// The administrator password's place in AYAR; the grid never shows or stores it.
inline QString AdminPasswordSection() { return QStringLiteral("Sistem"); }
inline QString AdminPasswordKey() { return QStringLiteral("Yonetici sifresi"); }
// Whether a key may name the password row as a catalog compares keys (SQL Server ignores case and
// trailing blanks).
bool IsAdminPasswordKey(const QString& ayar);

// The rows the grid shows: module "VEVOVE" without the password row, in table order.
QList<SettingRow> LoadSettingRows(TDMSTOK& dm, QString* error);

// A new row belongs to the company settings before the user types.
void TAyarNewRecord(SettingRow& row);
// A row without a key is not stored.
bool TAyarBeforePost(const SettingRow& row);

enum class PostResult {
    Stored,   // written; a new row has its id
    Dropped,  // no key: not stored, the edit is to be cancelled without a message
    Refused,  // a rule or the database refused it; *message says why, the row stays in edit
    Stale,    // another workstation changed or deleted the row meanwhile; *message says so
};
// Stores row (inserted when stored is null, else updated where the catalog still holds stored).
// The checks and the write run in one transaction.
PostResult PostSettingRow(TDMSTOK& dm, const SettingRow* stored, SettingRow& row, QString* message);
// Deletes the row when the catalog still holds it as stored.
PostResult DeleteSettingRow(TDMSTOK& dm, const SettingRow& stored, QString* message);
