/*
 * Shows a source model's cells in the same rows and columns, formatted by each column's kind.
 * Field names are the source's horizontal DisplayRole headers. Captions, kinds and icons are
 * stored per field name in m_info. Whenever the fields or their info change, they are flattened
 * into m_columnInfo by column, so data() reads by column index. FormatGridValue is also used by
 * GroupedRowsModel for its cells and group labels. The vertical header marks the current row set
 * with setCurrentRow().
 */
#include "GridModel.h"
#include <QRegularExpression>
#include "core/db/SqlHelpers.h"
#include "core/GridFilter.h"
#include <QDateTime>
#include <QLocale>

namespace {

// A date kept in a text column (a cancellation's date) or a date the engine hands over as a date
// value: shown DD.MM.YYYY like every other date, whatever the engine stores.
QString textOrDate(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    // A date-time at midnight shows without time: 2025-03-05 00:00 becomes "05.03.2025", while
    // 14:30 becomes "05.03.2025 14:30".
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy")) : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    const QString text = value.toString();
    // Most texts are no dates: the pattern is tried only on what starts like one.
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return text;
    // Accepts a date, optionally followed by a space or "T", a time, optional seconds and an
    // optional fraction, with nothing else after it.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})([ T](\\d{2}:\\d{2})(:\\d{2}(\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return text;
    const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
    // A well-formed but impossible date, such as 2025-02-30, stays as its text.
    if (!d.isValid())
        return text;
    const QString time = m.captured(3);
    // Only hours and minutes are kept: "2025-03-05 14:30:15" becomes "05.03.2025 14:30", and a
    // time of "00:00" is dropped.
    return d.toString(QStringLiteral("dd.MM.yyyy")) + (time.isEmpty() || time == QLatin1String("00:00") ? QString() : QLatin1Char(' ') + time);
}

}

QString FormatGridValue(const QVariant& value, ExportTable::Kind kind)
{
    // Null and invalid values show as an empty string whatever the kind.
    if (!value.isValid() || value.isNull())
        return QString();
    // Built once and shared by every call.
    static const QLocale tr = [] {
        QLocale l(QLocale::Turkish);
        return l;
    }();
    switch (kind) {
    case ExportTable::Kind::Money: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Two decimals with Turkish separators: 1234.5 becomes "1.234,50". A value that is not a
        // number shows its raw text.
        return ok ? tr.toString(d, 'f', 2) : value.toString();
    }
    case ExportTable::Kind::Number: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        static const QLocale plain = [] {
            QLocale l = tr;
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            return l;
        }();
        // Up to 15 significant digits with a decimal comma and no grouping: 1234.5 becomes
        // "1234,5".
        return plain.toString(d, 'g', 15);
    }
    case ExportTable::Kind::Date:
        // Dates are stored as "YYYY-MM-DD": shown without a round through date-time parsing,
        // which looks the local time zone up for every cell of every paint.
        if (QDate date; value.metaType().id() == QMetaType::QString) {
            const QString text = value.toString();
            // Only a ten-character string that ParseStoredDate accepts, with a year of 1000 or
            // later, takes this short path; anything else falls through to the date-time
            // conversion.
            if (int seconds = 0; text.size() == 10 && ParseStoredDate(text, &date, &seconds) && date.year() >= 1000)
                return date.toString(QStringLiteral("dd.MM.yyyy"));
        }
        Q_FALLTHROUGH();
    case ExportTable::Kind::DateTime: {
        const QDateTime dt = DateTimeFromValue(value);
        // A value that gives no valid date-time shows its raw text.
        if (!dt.isValid())
            return value.toString();
        return kind == ExportTable::Kind::Date ? dt.date().toString(QStringLiteral("dd.MM.yyyy"))
                                               : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    case ExportTable::Kind::Text:
        return textOrDate(value);
    // Flag cells show a check state in GridModel::data(); here they fall back to the value's text.
    case ExportTable::Kind::Flag:
        break;
    }
    return value.toString();
}

GridModel::GridModel(QObject* parent) : QIdentityProxyModel(parent)
{
    // Connected before any view, so the field names are current when a view asks after a reset.
    connect(this, &QAbstractItemModel::modelReset, this, &GridModel::refreshFields);
    // Inserted or removed columns and changed horizontal headers also re-read the field names.
    connect(this, &QAbstractItemModel::columnsInserted, this, &GridModel::refreshFields);
    connect(this, &QAbstractItemModel::columnsRemoved, this, &GridModel::refreshFields);
    connect(this, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal)
            refreshFields();
    });
}

void GridModel::setColumnInfo(const QString& field, const QString& caption, Kind kind)
{
    // operator[] creates the entry, so info can be set before the field appears among the columns.
    Info& i = m_info[field];
    i.caption = caption;
    i.kind = kind;
    refreshColumnInfo();
    const int c = columnOf(field);
    // A field not yet among the columns emits nothing; its info is stored and used once the field
    // appears.
    if (c >= 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
        // The whole column is reported changed so views repaint the cells in the new format.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0, c), index(rowCount() - 1, c));
    }
}

QString GridModel::caption(const QString& field) const
{
    const auto it = m_info.constFind(field);
    // A field without a caption shows its own name.
    return it == m_info.cend() || it->caption.isEmpty() ? field : it->caption;
}

GridModel::Kind GridModel::kind(const QString& field) const { return m_info.value(field).kind; }

void GridModel::setIcons(const QString& field, const QHash<QString, QIcon>& icons)
{
    m_info[field].icons = icons;
    refreshColumnInfo();
}

void GridModel::setSourceModel(QAbstractItemModel* source)
{
    QIdentityProxyModel::setSourceModel(source);
    refreshFields();
}

void GridModel::refreshFields()
{
    QStringList fields;
    if (sourceModel()) {
        const int n = sourceModel()->columnCount();
        for (int c = 0; c < n; ++c)
            fields << sourceModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // The size check also rebuilds when m_columnInfo is out of step with the current fields.
    if (fields == m_fields && m_columnInfo.size() == m_fields.size())
        return;
    m_fields = fields;
    refreshColumnInfo();
}

void GridModel::refreshColumnInfo()
{
    m_columnInfo.clear();
    for (const QString& f : std::as_const(m_fields)) {
        const auto it = m_info.constFind(f);
        m_columnInfo << (it == m_info.cend() ? ColumnInfo{} : ColumnInfo{it->kind, !it->icons.isEmpty()});
    }
}

QString GridModel::fieldOf(int column) const { return m_fields.value(column); }

int GridModel::columnOf(const QString& field) const { return m_fields.indexOf(field); }

void GridModel::setCurrentRow(int row)
{
    // Only the old and the new rows' header sections are repainted; rows outside the model are not
    // reported.
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    const int n = rowCount();
    if (old >= 0 && old < n)
        Q_EMIT headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < n)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // A column beyond m_columnInfo reads as the default Text kind with no icons.
    const ColumnInfo info = m_columnInfo.value(index.column());
    const Kind k = info.kind;
    switch (role) {
    case Qt::DisplayRole: {
        if (k == Kind::Flag)
            return QVariant();
        return FormatGridValue(QIdentityProxyModel::data(index, Qt::DisplayRole), k);
    }
    case Qt::EditRole:
        // Editing and sorting get the source's raw value, not the formatted text.
        return QIdentityProxyModel::data(index, Qt::DisplayRole);
    case Qt::CheckStateRole:
        if (k == Kind::Flag) {
            const QVariant v = QIdentityProxyModel::data(index, Qt::DisplayRole);
            // A null flag gives no check state, so the cell shows no box.
            return v.isNull() ? QVariant() : QVariant(v.toBool() ? Qt::Checked : Qt::Unchecked);
        }
        return {};
    case Qt::DecorationRole:
        if (info.icons)
            return m_info.value(fieldOf(index.column())).icons.value(QIdentityProxyModel::data(index, Qt::DisplayRole).toString());
        return {};
    case Qt::TextAlignmentRole:
        if (k == Kind::Money || k == Kind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return caption(fieldOf(section));
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == m_current ? QStringLiteral("\u25B6") : QString();
    return QIdentityProxyModel::headerData(section, orientation, role);
}
