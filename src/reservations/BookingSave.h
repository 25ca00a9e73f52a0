#pragma once
#include "core/ReceivedAmounts.h"
#include "reservations/Clash.h"
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class LoadedRow;

// What the reservation editor hands to the save.
struct BookingSaveRequest {
    // Column of B_Rez -> the value of its box (a typed value or the box's text; see bookingColumnValue).
    // An edit carries the booking's ID; KULLANICI is the creator's label, which the audit entry names.
    QVariantMap values;
    QString hallName;   // text of CBDEPARTMAN: the required-field test looks at the name box
    int editMode = 0;   // 1 edit, 2 new; anything else saves nothing
    // The row as the editor loaded it: an edit is refused when another workstation changed it since.
    // After a save it holds the row as written. May be null (no comparison).
    LoadedRow* loaded = nullptr;
    // Runs inside the save's transaction once the deciding checks passed, before the row is written
    // (tests step a second workstation here).
    std::function<void()> afterChecks;
    // Column -> the caption its box goes by ("Genel Toplam"), for amounts named in a refusal.
    QMap<QString, QString> captions;
    // Hour columns (BASSAAT, BITSAAT) whose boxes still show the stored booking's own text: an edit
    // that leaves them alone is not refused for hours stored before they were checked.
    QStringList hoursAsStored;
};

struct BookingSaveResult {
    enum class Status { NotEditing, Saved, Refused, DatabaseError };
    enum class Refusal { None, RequiredFields, InvalidHours, InvalidValues, AmountPastColumn, NumberInUse, Clash, ForeignYear, ChangedMeanwhile };
    Status status = Status::NotEditing;
    Refusal refusal = Refusal::None;
    QString message;        // the text shown to the user (refusal or database error)
    QString focusControl;   // control the editor should focus afterwards ("TXTFISNO"), if any
    // The values as written (ID of a new booking included) once the received amount was worked out;
    // the editor copies ALINAN, BAKIYE and ID back into its boxes when amountsComputed is set.
    QVariantMap values;
    bool amountsComputed = false;
};

// Saves a booking in the order the editor's save runs: required fields, hours that are times (written
// "HH:MM"), readable numbers and dates; then, inside one write transaction, the row as loaded (an edit), the booking number, the
// clash setting, the working-year setting, the received amount and balance, the audit entry of an
// edit, the row and the balances of its customer (and of the former one when an edit changed the
// customer). The checks that decide the write run in its transaction, so two workstations never
// store one number or one slot twice; a balance that cannot be recomputed stores nothing. Every
// refusal and error is shown through the data module (after the rollback) before this returns.
BookingSaveResult SaveBooking(const BookingSaveRequest& request, const ShowClashList& showList = {});

// A required box of the save: its column, the name the warning gives it and the editor's control.
struct RequiredBox {
    QString column, name, control;
};
// The empty required boxes, in the order the warning names them. A blank counts as filled.
QList<RequiredBox> missingRequiredBoxes(const QVariantMap& values, const QString& hallName);
// The warning for empty required boxes, or an empty text when all are filled.
QString requiredFieldsMessage(const QVariantMap& values, const QString& hallName);
// The warning for hour boxes that hold no time of day (empty ones included), each named by its
// caption, with the control of the first in *focus; an empty text when both hold times. The hours
// in asStored are left unchecked.
QString hoursMessage(const QVariantMap& values, const QStringList& asStored, QString* focus = nullptr);
// The warning for amounts (column -> number) that no amount column holds, each named by its caption
// (the column's name when it has none) with its value; an empty text when all fit. A total that the
// counts and prices make too large is refused with it before anything is written.
QString amountsPastColumnMessage(const QVariantMap& amounts, const QMap<QString, QString>& captions);
// The warning for a booking number that another booking holds.
QString numberInUseMessage();
inline const QString ForeignYearMessage = QStringLiteral("Çalışma yılı farklı kayıt yapılamaz.");
// The parameterised statements of the save, over bookingDataColumns().
QString bookingInsertSql();
QString bookingUpdateSql();

// The change description of an edit: the stored row read (inside the caller's transaction) against the
// new values (as the save writes them). nullopt when the row cannot be read; *error says why.
std::optional<QString> BuildBookingChangeText(qlonglong id, const QVariantMap& newValues, QString* error = nullptr);
