#pragma once
#include "core/ExportTable.h"
#include "core/LoadedRow.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Table reservations (B_MasaRez). Mind the roles: DURUM is the approval ("HAYIR", "EVET", "İPTAL")
// and ONAY the status ("R" live, "I" cancelled), the other way round from the banquet bookings.

// The columns of B_MasaRez in table order.
const QStringList& tableReservationColumns();
// The columns the editor writes (everything but the key and the columns no window fills).
const QStringList& tableReservationEditedColumns();
// The text width of a text column (the editor's box limits); 0 for the others.
int tableReservationWidth(const QString& column);

// The default of every new row: DURUM "HAYIR".
void QMasaRezNewRecord(QVariantMap& row);
// A new row as "Y&eni Kayıt" proposes it: tomorrow, entered today, live ("R"), not approved.
QVariantMap newTableReservation(const QDate& today);

// The warning that refuses a save ("Adını girin"), or empty when the row may be written.
QString tableReservationCheck(const QVariantMap& row);

// Reads one row by RESID; false when it is missing or cannot be read (*error says why). With loaded,
// the row is remembered there for the save's stale-row check.
bool readTableReservation(const QVariant& id, QVariantMap* row, QString* error, LoadedRow* loaded = nullptr);

// Writes the row in one transaction. A new row (RESID empty) is inserted and gets its RESID; an
// existing one is updated by RESID only while the stored row is still the one the edit started
// from (loaded), so that a change made on another workstation meanwhile is not overwritten.
// On failure nothing is written and *error holds the message to show.
bool saveTableReservation(QVariantMap& row, const LoadedRow& loaded, QString* error);

// "Onayla": DURUM "EVET" and the approving user's label; false (with *error) when the row is gone.
bool approveTableReservation(const QVariant& id, const QString& userLabel, QString* error);
bool deleteTableReservation(const QVariant& id, QString* error);

// Rows that carry exactly this guest name (the earlier-guest question); -1 after a database error.
int tableReservationsNamed(const QString& name, QString* error);

// The message of a row that another workstation deleted or changed while it was edited.
extern const QString TableRowChangedMessage;

// The groups (B_MasaGrup): a free list of names that may repeat. A new group (id empty) is inserted,
// an existing one renamed while its stored row is still the loaded one; the name is required
// ("Grup girin"). Deleting a group leaves the reservations that name it as they are.
QString tableGroupCheck(const QString& name);
bool saveTableGroup(QVariant& id, const QString& name, const LoadedRow& loaded, QString* error);
bool deleteTableGroup(const QVariant& id, QString* error);

// The grid kind of a column in the table-reservation grids (dates, counts, the amount as money).
ExportTable::Kind tableReservationKind(const QString& column);

// Shows a failed write: the stale-row texts as a warning, anything else as a database error.
void showTableReservationError(const QString& error);
