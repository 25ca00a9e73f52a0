#pragma once
#include "core/LoadedRow.h"
#include <QDate>
#include <QString>
#include <QVariant>

// The row of B_OzelGunler that the special-days window edits in place: browsing, editing the
// current row or inserting a new one. Nothing reaches the table until post().
class SpecialDayRecord {
public:
    enum class State { Browse, Edit, Insert };

    State state() const { return m_state; }
    bool editing() const { return m_state != State::Browse; }

    // The values the editors show and change.
    QString ACIKLAMA;
    QDate BASLAMA;
    bool TATIL = false;
    qlonglong id() const { return m_id; }

    // Shows a stored row (browsing).
    void load(qlonglong id, const QString& text, const QDate& day, bool holiday);
    // An empty new row.
    void append();
    // Puts the loaded row into edit.
    void edit();
    // Drops the edit or the new row; the loaded values come back.
    void cancel();

    enum class PostResult { Posted, Changed, Gone, Failed };
    // Writes the row inside one transaction (an edit first checks that nobody changed the stored
    // row meanwhile); on success the record browses the posted row. On failure it stays in edit.
    PostResult post(QString* error);

    // Deletes a stored row.
    static bool remove(qlonglong id, QString* error);

private:
    State m_state = State::Browse;
    qlonglong m_id = 0;
    QString m_loadedText;
    QDate m_loadedDay;
    bool m_loadedHoliday = false;
    LoadedRow m_stored;   // the stored row an edit started from
};
