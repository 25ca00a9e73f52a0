#pragma once
#include "core/ExportTable.h"
#include <QAbstractItemModel>
#include <QSqlQuery>
#include <memory>
#include <vector>

class ReaderConnection;
class SqlDataset;

// The rows of a dataset grouped by one column, for the grid's group view: one top-level row per
// value of the column (with its row count), the rows of a group below it. Groups come from one
// GROUP BY query over the filtered rows; a group's rows are read when it is expanded, a chunk at
// a time, so that large groups stay cheap. The model reads on a connection of its own. Over a
// dataset read through a rows reader (a user report) every statement runs through that reader,
// bounded and stoppable, and a group's rows come whole, their first ones kept.
class GroupedRowsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        ExportTable::Kind kind = ExportTable::Kind::Text;
    };

    // keyField is read with every row, shown or not.
    GroupedRowsModel(SqlDataset* dataset, const QString& groupField, const QString& groupCaption,
                     ExportTable::Kind groupKind, const QList<Column>& columns, const QString& keyField,
                     QObject* parent = nullptr);
    ~GroupedRowsModel() override;

    // Why the groups could not be read; empty when they were, or when the user stopped the read
    // (stopped()).
    QString error() const { return m_error; }
    bool stopped() const { return m_stopped; }
    int groupCount() const { return int(m_groups.size()); }
    QVariant groupValue(int group) const;
    qint64 groupRowCount(int group) const;
    bool isGroup(const QModelIndex& index) const { return index.isValid() && index.internalId() == 0; }
    // The key of a row under a group; invalid for a group row.
    QVariant keyOf(const QModelIndex& index) const;
    QVariant valueOf(const QModelIndex& index, const QString& field) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A group's rows could not be read (error says why, in Turkish).
    void readFailed(const QString& error);

private:
    struct Group {
        QVariant value;
        qint64 count = 0;
        std::vector<QVariantList> rows; // values of m_fields
        std::unique_ptr<QSqlQuery> cursor;
        bool started = false;
        bool done = false;
    };
    QString groupWhere(const Group& g, QVariantMap* binds) const;
    void startGroup(Group& g) const;
    std::vector<QVariantList> readGroupWhole(const Group& g);

    SqlDataset* m_dataset;
    std::unique_ptr<ReaderConnection> m_reader; // declared before the groups, whose cursors use it
    QString m_groupField, m_groupCaption, m_keyField;
    ExportTable::Kind m_groupKind;
    QList<Column> m_columns;
    QStringList m_fields; // shown columns, then the key
    std::vector<std::unique_ptr<Group>> m_groups;
    QString m_error;
    bool m_stopped = false;
};
