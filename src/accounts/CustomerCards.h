#pragma once
#include "core/LoadedRow.h"
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Customer account cards (B_CariKart): the field test, the code tests, load, save and delete.
// Every decision that guards a write runs inside the write's transaction.

// The columns a card's save writes, in the order of the table (ID excluded).
const QStringList& CardColumns();
// Widest text each text column holds; 0 for numbers and dates.
int CardColumnWidth(const QString& column);

// "-Kodu Girin" and "-Ünvan Girin" joined; empty when both are filled.
QString CheckCardFields(const QString& code, const QString& title);

// Cards that carry the code, the card excludeId left out (0: none). -1 on a database error.
int CountCardsWithCode(const QString& code, qint64 excludeId = 0, QString* error = nullptr);

// Rows of bookings (B_Rez.MKODU), account movements (B_CariIsl.CARIID) and, with vouchers,
// cash vouchers (B_Kasa.KODU) that name the code. -1 on a database error.
int CustomerReferences(const QString& code, bool withVouchers, QString* error = nullptr);

// The stored row of a card (column -> value); empty when there is none or on an error. With
// loaded, the row is remembered there for the save's stale-row check (balances left out).
QVariantMap LoadCard(qint64 id, QString* error = nullptr, LoadedRow* loaded = nullptr);

struct CardSave {
    bool isNew = true;
    qint64 id = 0;
    QVariantMap values;   // CardColumns() -> value
    LoadedRow loaded;     // an edit: the row as it was loaded
};
enum class CardSaveResult {
    Saved,
    CodeTaken,        // another card has the code
    CodeInUse,        // the code would change while bookings, vouchers or movements refer to it
    ChangedMeanwhile, // another workstation changed or deleted the card since it was loaded
    Failed            // database error (error text)
};
// Inserts or updates the card in one transaction: code taken, code change of a used card and a
// row changed since it was loaded are refused before anything is written.
CardSaveResult SaveCard(const CardSave& card, qint64* savedId, QString* error);

// Whether nothing refers to the customer: no movement, booking or cash voucher (false on an error).
bool CanDeleteCustomer(const QString& code, QString* error = nullptr);
enum class CardDeleteResult { Deleted, InUse, Missing, Failed };
// Counts the references of the card's stored code and deletes the card in one transaction.
CardDeleteResult DeleteCustomer(qint64 id, QString* error);
