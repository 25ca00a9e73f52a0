/*
 * Presents a dataset as a two-level tree. Each top-level row is one distinct value of the group
 * field with its row count, read in the constructor by a GROUP BY query. The rows under a group
 * are read on demand by fetchMore(). An index's internalId is 0 for a group and n + 1 for a row of
 * group n. Row values are stored in m_fields order: the shown columns first, then the key field if
 * it is not among them. Datasets read through a rows reader load a group all at once; the others
 * read through a per-group forward cursor on one shared long reader, a chunk at a time.
 */
#include "GroupedRowsModel.h"
#include "core/GridFilter.h"
#include "GridModel.h"
#include "core/SqlDataset.h"
#include "core/db/DbConnection.h"
#include <QSqlRecord>

namespace {
// Rows read per fetchMore() call. A group of 600 rows takes three calls (256, 256, 88), and the
// short last chunk marks it done. A group of exactly 512 takes a third, empty call.
constexpr int kChunk = 256;
}

GroupedRowsModel::GroupedRowsModel(SqlDataset* dataset, const QString& groupField, const QString& groupCaption,
                                   ExportTable::Kind groupKind, const QList<Column>& columns, const QString& keyField,
                                   QObject* parent)
    : QAbstractItemModel(parent), m_dataset(dataset), m_groupField(groupField), m_groupCaption(groupCaption),
      m_keyField(keyField), m_groupKind(groupKind), m_columns(columns)
{
    for (const Column& c : columns)
        m_fields << c.field;
    // The key field is stored after the columns so keyOf() can read it; columnCount() still counts
    // only the shown columns.
    if (!keyField.isEmpty() && !m_fields.contains(keyField))
        m_fields << keyField;
    // A closed dataset leaves the model with no groups.
    if (!dataset->isOpen())
        return;
    const QString g = GridQuoteField(groupField);
    const Dialect& dialect = dataset->connection() ? dataset->connection()->dialect() : currentDialect();
    // Text groups are ordered by the dialect's text ordering expression; other kinds by the raw
    // value.
    const QString tail = QStringLiteral("GROUP BY %1 ORDER BY %2").arg(g, groupKind == ExportTable::Kind::Text ? dialect.orderText(g) : g);
    auto add = [this](const QVariant& value, const QVariant& count) {
        auto grp = std::make_unique<Group>();
        grp->value = value;
        grp->count = count.toLongLong();
        m_groups.push_back(std::move(grp));
    };
    if (dataset->readsThroughRowsReader()) {
        // A user report: the grouping is bounded and stoppable as the report's own read is.
        std::vector<QVariantList> rows;
        if (!dataset->readOverRows(g + QStringLiteral(", COUNT(*)"), QString(), {}, tail, &rows, nullptr, &m_error)) {
            // A failed read that reports no error text counts as stopped, not as an error.
            m_stopped = m_error.isEmpty();
            return;
        }
        for (const QVariantList& r : rows)
            add(r.value(0), r.value(1));
        return;
    }
    // The reader stays open for the model's life, because startGroup() opens each group's cursor
    // on it.
    m_reader = dataset->openLongReader();
    QSqlQuery q = dataset->selectOver(g + QStringLiteral(", COUNT(*)"), QString(), {}, tail, &m_error, m_reader.get());
    // A failed query leaves no groups and its message in m_error.
    while (q.isActive() && q.next())
        add(q.value(0), q.value(1));
    q.finish();
    if (!m_error.isEmpty() && dataset->connection())
        m_error = dataset->connection()->translatedError(m_error);
}

GroupedRowsModel::~GroupedRowsModel() = default;

QVariant GroupedRowsModel::groupValue(int group) const
{
    // Out-of-range groups give an invalid value and a count of 0.
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)]->value : QVariant();
}

qint64 GroupedRowsModel::groupRowCount(int group) const
{
    return group >= 0 && group < groupCount() ? m_groups[size_t(group)]->count : 0;
}

QString GroupedRowsModel::groupWhere(const Group& g, QVariantMap* binds) const
{
    const QString col = GridQuoteField(m_groupField);
    // A null group value needs IS NULL, since = NULL matches no row in SQL.
    if (!g.value.isValid() || g.value.isNull())
        return col + QStringLiteral(" IS NULL");
    // binds must not be null when the group has a value.
    binds->insert(QStringLiteral(":grp"), g.value);
    return col + QStringLiteral(" = :grp");
}

void GroupedRowsModel::startGroup(Group& g) const
{
    g.started = true;
    QVariantMap binds;
    const QString where = groupWhere(g, &binds);
    QString error;
    g.cursor = std::make_unique<QSqlQuery>(
        m_dataset->selectOver(QStringLiteral("*"), where, binds, m_dataset->effectiveOrderClause(), &error, m_reader.get()));
    // A failed query marks the group done, so it shows no rows and asks for no more; its error
    // text is dropped.
    if (!g.cursor->isActive())
        g.done = true;
}

std::vector<QVariantList> GroupedRowsModel::readGroupWhole(const Group& g)
{
    QVariantMap binds;
    const QString where = groupWhere(g, &binds);
    std::vector<QVariantList> read, rows;
    QSqlRecord rec;
    QString error;
    if (!m_dataset->readOverRows(QStringLiteral("*"), where, binds, m_dataset->effectiveOrderClause(), &read, &rec, &error)) {
        // readFailed is emitted only when there is a message; a stopped read returns no rows
        // quietly.
        if (!error.isEmpty())
            Q_EMIT readFailed(error);
        return rows;
    }
    QList<int> at;
    for (const QString& f : std::as_const(m_fields))
        at << rec.indexOf(f);
    rows.reserve(read.size());
    for (const QVariantList& r : read) {
        QVariantList row;
        row.reserve(at.size());
        for (int i : std::as_const(at))
            row << r.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

QVariant GroupedRowsModel::keyOf(const QModelIndex& index) const
{
    // Group rows have no key.
    if (!index.isValid() || isGroup(index) || m_keyField.isEmpty())
        return {};
    return valueOf(index, m_keyField);
}

QVariant GroupedRowsModel::valueOf(const QModelIndex& index, const QString& field) const
{
    if (!index.isValid())
        return {};
    // A group index answers only for the group field.
    if (isGroup(index))
        return field == m_groupField ? m_groups[size_t(index.row())]->value : QVariant();
    const Group& g = *m_groups[size_t(index.internalId() - 1)];
    const int at = m_fields.indexOf(field);
    return at < 0 ? QVariant() : g.rows[size_t(index.row())].value(at);
}

QModelIndex GroupedRowsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    // Groups carry id 0; a row carries its group's row + 1, which parent() and valueOf() undo.
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupedRowsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // A row's parent is its group at column 0.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int GroupedRowsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return groupCount();
    // Only column 0 of a group has children, and only those fetched so far are counted.
    if (isGroup(parent) && parent.column() == 0)
        return int(m_groups[size_t(parent.row())]->rows.size());
    return 0;
}

int GroupedRowsModel::columnCount(const QModelIndex&) const { return int(m_columns.size()); }

bool GroupedRowsModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return !m_groups.empty();
    // Uses the GROUP BY count, so a group shows as expandable before any of its rows are read.
    return isGroup(parent) && parent.column() == 0 && m_groups[size_t(parent.row())]->count > 0;
}

bool GroupedRowsModel::canFetchMore(const QModelIndex& parent) const
{
    if (!isGroup(parent) || parent.column() != 0)
        return false;
    return !m_groups[size_t(parent.row())]->done;
}

void GroupedRowsModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    Group& g = *m_groups[size_t(parent.row())];
    if (m_dataset->readsThroughRowsReader()) {
        // A report's group is read at once through its reader, its first rows kept.
        g.started = g.done = true;
        std::vector<QVariantList> rows = readGroupWhole(g);
        if (rows.empty())
            return;
        // The group had no rows before this read, so the whole group is inserted from row 0.
        beginInsertRows(parent, 0, int(rows.size()) - 1);
        g.rows = std::move(rows);
        endInsertRows();
        return;
    }
    if (!g.started)
        startGroup(g);
    if (g.done)
        return;
    const QSqlRecord rec = g.cursor->record();
    // Field positions are looked up again for each chunk from the cursor's record.
    QList<int> at;
    for (const QString& f : std::as_const(m_fields))
        at << rec.indexOf(f);
    std::vector<QVariantList> chunk;
    while (int(chunk.size()) < kChunk && g.cursor->next()) {
        QVariantList row;
        row.reserve(at.size());
        for (int i : std::as_const(at))
            row << (i >= 0 ? g.cursor->value(i) : QVariant());
        chunk.push_back(std::move(row));
    }
    // A short chunk means the cursor is exhausted: the group is done and its cursor released.
    if (int(chunk.size()) < kChunk) {
        g.done = true;
        g.cursor.reset();
    }
    if (chunk.empty())
        return;
    // New rows are appended after those already fetched.
    const int first = int(g.rows.size());
    beginInsertRows(parent, first, first + int(chunk.size()) - 1);
    for (auto& r : chunk)
        g.rows.push_back(std::move(r));
    endInsertRows();
}

QVariant GroupedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isGroup(index)) {
        if (index.column() != 0 || role != Qt::DisplayRole)
            return {};
        const Group& g = *m_groups[size_t(index.row())];
        // A null group value shows a fixed placeholder. Example: caption "Hall", value "A" and
        // count 12 show as "Hall: A (12)".
        const QString shown = g.value.isNull() ? QStringLiteral("(Boş)") : FormatGridValue(g.value, m_groupKind);
        return QStringLiteral("%1: %2 (%3)").arg(m_groupCaption, shown).arg(g.count);
    }
    const QVariant v = valueOf(index, m_columns.value(index.column()).field);
    const ExportTable::Kind kind = m_columns.value(index.column()).kind;
    switch (role) {
    case Qt::DisplayRole:
        return FormatGridValue(v, kind);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole:
        // Money and number columns are right-aligned, matching GridModel.
        if (kind == ExportTable::Kind::Money || kind == ExportTable::Kind::Number)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant GroupedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].caption;
    return {};
}

Qt::ItemFlags GroupedRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Groups are selectable like rows; rows declare that they never have children, so views need
    // not ask.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!isGroup(index))
        f |= Qt::ItemNeverHasChildren;
    return f;
}
