#pragma once
#include "core/BoundSql.h"
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The booking whose hall, date and time slot are tested against the other live bookings.
struct ClashKey {
    QString id;        // TXTID: empty for a booking not yet saved
    QString hallCode;  // TXTDEPARTMAN: the hall's KODU
    QString slot;      // CBZAMAN: the time slot's KODU
    QDate date;        // TXTTARIH: null when the box is empty
};

// Counts the other live bookings of the key's hall, slot and date (each condition only when its value
// is given; the key's own ID is left out).
BoundSql clashCountSql(const ClashKey& key);
// The live bookings of the key's hall, date and slot, as the result list shows them (the edited booking
// itself included).
BoundSql clashListSql(const ClashKey& key);

// Opens the result list over a statement with the given caption ("Onaysız Rezervasyon Var",
// "Rezervasyon Var"); the editor passes one that shows TFListe modally.
using ShowClashList = std::function<void(const BoundSql& statement, const QString& caption)>;

// The count of clashing live bookings; nullopt after a database error (shown unless showError is false).
// Inside a save's transaction it takes update locks on SQL Server (Dialect::lockedTable).
std::optional<int> clashCount(const ClashKey& key, QString* error = nullptr, bool showError = true);

// Whether the save-time test applies at all: edit or new mode, with a slot and a hall.
bool clashTestApplies(const ClashKey& key, int editMode);
// After a clash refused a save: asks whether to see the bookings that hold the slot, and shows them.
void OfferSaveClashList(const ClashKey& key, const ShowClashList& showList);

// The save-time test: true when another live booking holds the hall, date and slot (whatever the user
// then answers to the offer of the list); false outside edit and new mode, without a slot or hall and
// when nothing clashes. A database error is shown, goes into *error and gives false.
bool Bosmukaydet(const ClashKey& key, int editMode, const ShowClashList& showList, QString* error = nullptr);

// The live warning while the date, slot or hall is edited: asks whether to see the clashing bookings.
// Never blocks anything; does nothing outside edit and new mode or while a value is missing.
void SalonBosmu(const ClashKey& key, int editMode, const ShowClashList& showList);

// Texts of the two questions.
QString saveClashQuestion();
inline const QString LiveClashText = QStringLiteral("Uyarı !Seçilen tarih saat ve departman a yapılan rezervasyon var.");
inline const QString LiveClashTitle = QStringLiteral(" Kayıdı görüntülemek ister misiniz?");
inline const QString LiveClashCaption = QStringLiteral("Onaysız Rezervasyon Var");
inline const QString SaveClashCaption = QStringLiteral("Rezervasyon Var");
