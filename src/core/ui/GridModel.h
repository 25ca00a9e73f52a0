#pragma once
#include "core/ExportTable.h"
#include <QHash>
#include <QIcon>
#include <QIdentityProxyModel>

// A cell value as the grid shows it: money ",0.00" the Turkish way (1.234,50), dates without
// time (05.03.2025), date-times with minutes, numbers with a decimal comma.
QString FormatGridValue(const QVariant& value, ExportTable::Kind kind);

// What the grid's view shows of its dataset's model: captions, value formats per column kind,
// icons of a column's texts and the row indicator of the current row. Rows and columns are the
// dataset's own, so that lazy fetching and the header's order stay with the source.
class GridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using Kind = ExportTable::Kind;
    explicit GridModel(QObject* parent = nullptr);

    void setColumnInfo(const QString& field, const QString& caption, Kind kind);
    QString caption(const QString& field) const;
    Kind kind(const QString& field) const;
    void setIcons(const QString& field, const QHash<QString, QIcon>& icons);

    QString fieldOf(int column) const;
    int columnOf(const QString& field) const;

    // The row the indicator points at.
    void setCurrentRow(int row);
    int currentRow() const { return m_current; }

    void setSourceModel(QAbstractItemModel* source) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Info {
        QString caption;
        Kind kind = Kind::Text;
        QHash<QString, QIcon> icons;
    };
    void refreshFields();
    void refreshColumnInfo();

    QHash<QString, Info> m_info;
    QStringList m_fields; // field name of each source column
    // Per source column, what data() asks at every cell of every paint: looked up once per change
    // of the fields or their info instead of by name per cell.
    struct ColumnInfo {
        Kind kind = Kind::Text;
        bool icons = false;
    };
    QList<ColumnInfo> m_columnInfo;
    int m_current = -1;
};
