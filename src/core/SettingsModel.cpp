/*
 * Keeps each grid row as two copies: the values last read or stored, and the values being edited.
 * load fills both copies from LoadSettingRows. setData changes only the edited copy and marks the
 * row dirty. post hands both copies to PostSettingRow and adopts the edited values as stored once
 * they are written. cancel copies the stored values back, and remove deletes through
 * DeleteSettingRow before the row leaves the grid. Callers pass post, cancel and remove an index
 * within rowCount.
 */
#include "SettingsModel.h"
#include <QCollator>
#include <QLocale>
#include <algorithm>

SettingsModel::SettingsModel(TDMSTOK& dm, QObject* parent) : QAbstractTableModel(parent), m_dm(dm) {}

bool SettingsModel::load(QString* error)
{
    QString e;
    const QList<SettingRow> rows = LoadSettingRows(m_dm, &e);
    // The model is reset even when the read fails, so a failed load leaves an empty grid rather
    // than the old rows.
    beginResetModel();
    m_rows.clear();
    for (const SettingRow& r : rows)
        m_rows << Entry{r, r, false, false};
    endResetModel();
    if (!e.isEmpty() && error)
        *error = e;
    // Success is judged by the error text alone.
    return e.isEmpty();
}

int SettingsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int SettingsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QString SettingsModel::field(int column)
{
    static const QStringList f = {QStringLiteral("Bolum"), QStringLiteral("Ayar"), QStringLiteral("Deger")};
    return f.value(column);
}

// Column 0 is Bolum and 1 is Ayar; any other column gives Deger. Modul is never a column.
static QString& cell(SettingRow& r, int column)
{
    return column == 0 ? r.bolum : (column == 1 ? r.ayar : r.deger);
}

static const QString& cell(const SettingRow& r, int column)
{
    return column == 0 ? r.bolum : (column == 1 ? r.ayar : r.deger);
}

QVariant SettingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cell(m_rows[index.row()].current, index.column());
}

bool SettingsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    Entry& e = m_rows[index.row()];
    QString& c = cell(e.current, index.column());
    // Typing the same text again returns true without marking the row dirty, so it does not need a
    // post.
    if (c == value.toString())
        return true;
    c = value.toString();
    e.dirty = true;
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant SettingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return field(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SettingsModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void SettingsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column > 2)
        return;
    // Case-insensitive Turkish collation, so letters such as ç, ğ, ı, ö, ş and ü sort in Turkish
    // order rather than by code point.
    QCollator tr{QLocale(QLocale::Turkish, QLocale::Turkey)};
    tr.setCaseSensitivity(Qt::CaseInsensitive);
    Q_EMIT layoutAboutToBeChanged();
    // A stable sort keeps rows with equal values in their previous relative order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Entry& a, const Entry& b) {
        const int c = tr.compare(cell(a.current, column), cell(b.current, column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    Q_EMIT layoutChanged();
}

int SettingsModel::appendRow()
{
    const int r = int(m_rows.size());
    beginInsertRows({}, r, r);
    Entry e;
    // The stored copy equals the new values, but isNew alone makes isDirty true and makes post
    // insert.
    TAyarNewRecord(e.current);
    e.stored = e.current;
    e.isNew = true;
    m_rows << e;
    endInsertRows();
    return r;
}

PostResult SettingsModel::post(int r, QString* message)
{
    Entry& e = m_rows[r];
    // A new row passes no stored copy, so PostSettingRow inserts; otherwise the stored copy is the
    // update's condition.
    const PostResult result = PostSettingRow(m_dm, e.isNew ? nullptr : &e.stored, e.current, message);
    switch (result) {
    case PostResult::Stored:
        e.stored = e.current;
        e.isNew = false;
        e.dirty = false;
        break;
    case PostResult::Dropped:
        // A dropped new row is removed, so r no longer names it afterwards.
        cancel(r);
        break;
    case PostResult::Refused:
    // Refused and Stale keep both the edits and the dirty flag, so the row stays in edit.
    case PostResult::Stale:
        break;
    }
    return result;
}

void SettingsModel::cancel(int r)
{
    Entry& e = m_rows[r];
    if (e.isNew) {
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
        return;
    }
    e.current = e.stored;
    e.dirty = false;
    // All three columns are signalled, since any of them may have been restored.
    Q_EMIT dataChanged(index(r, 0), index(r, 2));
}

PostResult SettingsModel::remove(int r, QString* message)
{
    PostResult result = PostResult::Stored;
    // A new row never reached the database, so it leaves the grid without a query and counts as
    // Stored.
    if (!m_rows[r].isNew)
        result = DeleteSettingRow(m_dm, m_rows[r].stored, message);
    if (result == PostResult::Stored) {
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
    }
    return result;
}
