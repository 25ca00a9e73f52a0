#pragma once
#include "core/LoadedRow.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Halls are the rows of DEPARTMAN, a table shared with other modules of the business; the hall
// windows guard an edit with the record lock MODU, test the tables that refer to a hall by code
// before a delete and write audit entries under the setting ("Stok", "LogKaydet").

// The values the hall window saves. A column left empty (nullopt) keeps what is stored: the window
// cannot show it (a NULL flag, an ISLEMTURU outside "0"-"6", a NULL KDV) and the user did not touch it.
struct HallValues {
    QString KODU, ADI, KULLANICI, TUR, Y1S, Y2S, SonTarihKullanici;
    std::optional<bool> YI, ADISYON, VEVOVE;
    std::optional<int> ISLEMTURU;
    std::optional<qlonglong> KDV;
};

// The columns the change text compares, in its order.
const QStringList& HallChangeColumns();

enum class HallLock { Taken, Locked, Missing, Failed };
// Marks the row as being edited in one statement: only a row whose MODU is not 1 (NULL is free)
// is taken, so of two workstations exactly one wins.
HallLock TakeHallLock(qlonglong id, QString* error);
// The read-only test before showing: false when the row carries the mark.
bool HallLockFree(qlonglong id, QString* error);
// Clears the mark (leaving the window with "Evet", "Kayıt Mod Değiştir").
bool ClearHallLock(qlonglong id, QString* error);

// Rows of other tables that name the hall's code: URUNHAR, B_Rez, ADISYON, B_MasaRez. forUpdate:
// inside a write's transaction, on SQL Server with update locks, so that a row naming the hall
// saved meanwhile on another workstation waits for the write's commit.
struct HallUse { qlonglong products = 0, bookings = 0, bills = 0, tableBookings = 0; };
std::optional<HallUse> CountHallUse(const QString& code, QString* error, bool forUpdate = false);
// Their four statements, in that order, the code bound as :KODU.
QStringList HallUseSql(bool forUpdate);
// The stored code when other rows refer to it (an edit must keep it), else empty.
QString RememberUsedHallCode(const QString& storedCode, QString* error);
// The parts of the delete refusal, joined without separators; empty when nothing refers to the hall.
QString HallDeletable(const HallUse& use);

// The collected texts of the required fields; empty when all are given.
QString CheckHallFields(const QString& code, const QString& name, const QString& y2s, const QString& y1s);
// True when no other row has the code (in new mode id is 0).
std::optional<bool> CheckHallCodeUnique(const QString& code, qlonglong id, QString* error);
// "COL: old --> new/ " for each changed column of the stored row; kept columns never show.
QString BuildHallChangeText(const QVariantMap& stored, const HallValues& v);
// The audit text of a delete: sixteen lines, "ID       :" ... "SonTarihKul.".
QString HallDeleteText(const QVariantMap& stored);

// The stored row (empty when there is none). With loaded, the row is remembered there for the
// save's stale-row check (the lock and the last-edit stamp left out).
std::optional<QVariantMap> ReadHall(qlonglong id, QString* error, LoadedRow* loaded = nullptr);

struct HallSaveResult {
    enum Status { Saved, CodeTaken, InUse, Changed, Gone, Failed } status = Failed;
    qlonglong id = 0;
    QString error;
    QString message;   // InUse: the parts of HallDeletable
};
// Saves a new hall (id 0) or an edit in one transaction: the code test, the stale-row test against
// loaded, for an edit that changes the stored code the in-use test again (InUse when rows name the
// hall now), the statement (which clears the lock) and, for an edit that changed something, the
// audit entry. A failure leaves nothing behind.
HallSaveResult SaveHall(qlonglong id, const HallValues& v, const QString& usedCode, const LoadedRow& loaded);

struct HallDeleteResult {
    enum Status { Deleted, InUse, Locked, Failed } status = Failed;
    QString message;
};
// Deletes the hall in one transaction: the in-use test again, the row only while it is unlocked,
// the audit entry only when the row went.
HallDeleteResult DeleteHall(qlonglong id);
