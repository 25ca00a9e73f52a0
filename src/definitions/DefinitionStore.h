#pragma once
#include "definitions/DefinitionMembers.h"
#include "core/LoadedRow.h"
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The database side of the definition windows: counts, load, save and delete of one member's rows.
// Every value reaches SQL bound; saves and deletes run their deciding checks inside their
// transaction and report what stopped them, so that the windows show their messages after it ended.
namespace DefinitionStore {

// Rows holding the code (all rows in new mode; exceptId excludes the edited row). -1 on a database error.
int codeCount(const DefinitionMember& m, const QString& code, const QVariant& exceptId = QVariant());
// Bookings of B_Rez holding the code in the member's column. -1 on a database error.
int inUseCount(const DefinitionMember& m, const QString& code);

// The two counts' statements (the code bound as :KODU, the edited row as :ID). forUpdate: inside a
// write's transaction, on SQL Server with update locks, so that a second workstation's write of the
// same code, or a booking of it, waits for this one's commit.
QString codeCountSql(const DefinitionMember& m, bool exceptId, bool forUpdate);
QString inUseSql(const DefinitionMember& m, bool forUpdate);

// The row by its ID; false when it is not there (error empty) or the database failed (error set).
bool load(const DefinitionMember& m, const QVariant& id, QSqlRecord* row, QString* error = nullptr);

enum class Result { Done, Duplicate, InUse, Gone, Changed, Failed };

// The save's checks, run inside its transaction. CheckDefinitionCodeUnique: Duplicate when another
// row (any row for a new one, id empty) holds the code. CheckRenamedCodeUnused: InUse when the code
// changes while bookings hold the stored one.
Result CheckDefinitionCodeUnique(const DefinitionMember& m, const QString& code, const QVariant& id, QString* error);
Result CheckRenamedCodeUnused(const DefinitionMember& m, const QString& storedCode, const QString& newCode, QString* error);

// Saves a new row (id empty) or the row id. values holds the key, the member's fields, KULLANICI and,
// with the edit marker, SonTarihKullanici; TARIH is today and MODU 0. An edit compares loaded, the row
// as the window read it, with the stored row: Gone when another workstation deleted it, Changed when it
// changed it; InUse when it changes the code of a definition that bookings hold. A new row's key
// comes back in *id.
Result save(const DefinitionMember& m, QVariant* id, const QVariantMap& values, const LoadedRow& loaded,
            QString* error = nullptr);

// Deletes the row id unless bookings use code.
Result remove(const DefinitionMember& m, const QVariant& id, const QString& code, QString* error = nullptr);

// Sets the edit marker MODU of the row back to 0.
bool clearEditMarker(const DefinitionMember& m, const QVariant& id, QString* error = nullptr);

}
