#pragma once
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QAbstractItemModel;
class DatasetRows;
class SqlDataset;
class TDMSTOK;

// The rows a template reads under one dataset name: a query of the program, an item model
// (memory tables of a window) or a few fixed rows (the print header row).
class ReportSource {
public:
    ReportSource() = default;
    static ReportSource fromDataset(SqlDataset* dataset);
    // Field names are the model's horizontal header texts.
    static ReportSource fromModel(const QAbstractItemModel* model);
    static ReportSource fromRows(const QStringList& fields, const QList<QVariantList>& rows);
    // The one-row print header ("DMTBLBASLIK"): fields secenek and secenek2.
    static ReportSource headerRow(const QString& secenek, const QString& secenek2 = QString());

    bool isNull() const { return m_kind == Kind::None; }
    QStringList fieldNames() const;
    // A query's rows beyond those its model fetched are read a stretch at a time on their own
    // (DatasetRows), so that a long print neither fetches the whole model nor keeps its rows.
    int rowCount() const;
    // The row a field outside a band reads: the dataset's current row, else the first.
    int currentRow() const;
    // Index of a field (exact name first, then ignoring ASCII case); -1 when unknown.
    int fieldIndex(const QString& field) const;
    QVariant value(int row, int fieldIndex) const;
    QVariant value(int row, const QString& field) const { return value(row, fieldIndex(field)); }

    // Sums and counts of every row ("COUNT(*)", "SUM([TOPLAM])") in one statement, for a query whose
    // rows are not all at hand; empty otherwise or when the statement fails (the rows are then gone
    // through). A COUNT(*) among them is the row count too.
    QVariantList aggregate(const QStringList& expressions) const;
    // Hints from the pages, for a query read a stretch at a time: the rows [first, end) come next;
    // a row where a page starts is kept findable.
    void readAhead(int first, int end) const;
    void keepPlace(int row) const;
    // The fields a report reads: a query read a stretch at a time reads these alone.
    void readFields(const QStringList& fields) const;

private:
    enum class Kind { None, Dataset, Model, Rows };
    struct Rows {
        QStringList fields;
        QList<QVariantList> rows;
    };
    Kind m_kind = Kind::None;
    QPointer<SqlDataset> m_dataset;
    QPointer<const QAbstractItemModel> m_model;
    std::shared_ptr<const Rows> m_rows;
    std::shared_ptr<DatasetRows> m_reader;

    // A query whose rows are read on their own rather than from its model.
    bool readApart() const;
};

using ReportSources = QMap<QString, ReportSource>;

// The report datasets of the data module under the names templates use, with the print header
// row "DMTBLBASLIK" (one row while the header is open, none otherwise).
ReportSources DataModuleReportSources(const TDMSTOK& dm);
