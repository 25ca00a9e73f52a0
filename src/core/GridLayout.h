#pragma once
#include <QList>
#include <QStringList>
#include <QString>
#include <Qt>

// The stored layout of a grid: its columns in their order with widths and visibility, and the
// sort. The filter is never part of it.
struct GridLayout {
    struct Column {
        QString field;
        int width = 0;
        bool visible = true;
        bool operator==(const Column& o) const { return field == o.field && width == o.width && visible == o.visible; }
    };
    QList<Column> columns;
    QString sortField; // empty: the order of the SQL text
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    bool operator==(const GridLayout& o) const
    {
        return columns == o.columns && sortField == o.sortField && (sortField.isEmpty() || sortOrder == o.sortOrder);
    }

    // The file of a layout name: "<name>.grid" by bare name in the current working folder.
    static QString fileOf(const QString& name);
    // Writes the file anew; false and error on failure.
    bool save(const QString& path, QString* error = nullptr) const;
    // False when the file is missing, unreadable, damaged or larger than MaxFileBytes; out is then
    // left untouched.
    static bool load(const QString& path, GridLayout* out, QString* error = nullptr);
    // No list's layout comes near it; a larger file is not even read.
    static constexpr qint64 MaxFileBytes = 1024 * 1024;

    // The layout for a list of these fields: columns and a sort the list does not have dropped.
    GridLayout keptFor(const QStringList& fields) const;
};
