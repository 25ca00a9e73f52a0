#pragma once
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

// Optimistic concurrency for every edit window: the window remembers the row as it loaded it, and
// its save compares that with the stored row inside the save's transaction. When another
// workstation changed or deleted the row meanwhile, the save writes nothing and shows StaleRowMessage.
//
//   LoadedRow m_loaded;                                    // member of the edit window
//   m_loaded.remember("B_Menu", "ID", id);                 // when the window loads the row
//   m_loaded.clear();                                      // when it starts a new row
//   DMSTOK->RunInTransaction([&] {
//       if (!m_loaded.verify(&error)) return false;        // first thing of an edit's save
//       ... checks, UPDATE ...
//       return m_loaded.remember("B_Menu", "ID", id);      // the next save compares with this
//   });                                                    // on false: DMSTOK->ShowDbError(error)
//
// All columns are compared (the row as SELECT * gives it) but those the window ignores. On SQL Server the re-read takes an
// update lock, so a second saver waits for the first and then sees its change.
class LoadedRow {
public:
    // Columns whose changes do not count (balances other saves recompute, a lock the edit itself
    // sets); set before remember().
    void ignore(const QStringList& columns) { m_ignored = columns; }

    // Reads and remembers the stored row now. False when it is gone or cannot be read (error()).
    bool remember(const QString& table, const QString& keyColumn, const QVariant& key);
    // Remembers a row the window has read itself (SELECT * of the same table).
    void remember(const QString& table, const QString& keyColumn, const QVariant& key, const QSqlRecord& row);
    void clear();
    bool isSet() const { return !m_table.isEmpty(); }
    QVariant key() const { return m_key; }

    // Inside the save's transaction: true when the stored row is still the remembered one (or nothing
    // is remembered: a new row). Otherwise *error is StaleRowMessage, or the database error.
    bool verify(QString* error) const;
    // The same, telling a changed row from a deleted one for windows with a message of each.
    enum class Check { Same, Changed, Gone, Failed };
    Check check(QString* error) const;
    // The same against a stored row the save has just read itself inside its transaction.
    bool verify(const QSqlRecord& stored, QString* error) const;

    QString error() const { return m_error; }

private:
    QStringList fingerprint(const QSqlRecord& row) const;

    QString m_table, m_keyColumn;
    QVariant m_key;
    QStringList m_values;
    QStringList m_ignored;
    QString m_error;
};

inline const QString StaleRowMessage =
    QStringLiteral("Kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi. "
                   "Kaydı yeniden açıp değişikliklerinizi tekrar girin.");

// What a window says when its row was deleted on another workstation.
inline const QString RowGoneMessage = QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir.");
