#pragma once
#include "SettingsRows.h"
#include <QAbstractTableModel>

// The editable rows of the settings grid: Bolum, Ayar, Deger. Edits stay on their row until it is
// posted (when the grid leaves the row or the window closes), as a data-aware grid posts.
class SettingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SettingsModel(TDMSTOK& dm, QObject* parent = nullptr);

    bool load(QString* error);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Text columns in Turkish order; unposted rows move with their values.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    static QString field(int column);
    const SettingRow& row(int r) const { return m_rows[r].current; }
    bool isNew(int r) const { return m_rows[r].isNew; }
    bool isDirty(int r) const { return r >= 0 && r < m_rows.size() && (m_rows[r].dirty || m_rows[r].isNew); }

    // A new row at the end (module "VEVOVE"); its index.
    int appendRow();
    // Stores a row's edits. Dropped: a new row is removed, an old one gets its stored values back.
    PostResult post(int r, QString* message);
    // Drops a row's edits (a new row is removed).
    void cancel(int r);
    // Deletes a stored row from the catalog and the grid (a new row only from the grid).
    PostResult remove(int r, QString* message);

private:
    struct Entry {
        SettingRow stored, current;
        bool isNew = false;
        bool dirty = false;
    };
    TDMSTOK& m_dm;
    QList<Entry> m_rows;
};
