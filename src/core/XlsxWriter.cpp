#include "ExportTable.h"
#include "db/SqlHelpers.h"
#include <QDate>
#include <QDateTime>
#include <xlsxwriter.h>

bool WriteXlsx(const QString& path, const ExportTable& t, QString* error, const QString& sheetName)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("Dosya oluşturulamadı: %1").arg(path);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm");

    const int cols = t.columnCount();
    for (int c = 0; c < cols; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), t.caption(c).toUtf8().constData(), head);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), t.kind(c) == ExportTable::Kind::Text ? 20 : 14, nullptr);
    }
    const int rows = t.rowCount();
    for (int r = 0; r < rows; ++r) {
        const auto row = lxw_row_t(r + 1);
        for (int c = 0; c < cols; ++c) {
            const QVariant v = t.value(r, c);
            if (v.isNull())
                continue;
            const auto col = lxw_col_t(c);
            switch (t.kind(c)) {
            case ExportTable::Kind::Number:
            case ExportTable::Kind::Money: {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    worksheet_write_number(ws, row, col, d, t.kind(c) == ExportTable::Kind::Money ? money : nullptr);
                else
                    worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
            case ExportTable::Kind::Date:
            case ExportTable::Kind::DateTime: {
                const QDateTime stamp = DateTimeFromValue(v);
                const QDate d = stamp.date();
                if (d.isValid()) {
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    if (t.kind(c) == ExportTable::Kind::DateTime) {
                        const QTime tm = stamp.time();
                        dt.hour = tm.hour();
                        dt.min = tm.minute();
                    }
                    worksheet_write_datetime(ws, row, col, &dt, t.kind(c) == ExportTable::Kind::Date ? date : dateTime);
                } else {
                    worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                }
                break;
            }
            case ExportTable::Kind::Flag:
                worksheet_write_boolean(ws, row, col, v.toBool(), nullptr);
                break;
            case ExportTable::Kind::Text:
                worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
        }
    }
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("Excel dosyası yazılamadı: %1").arg(QString::fromUtf8(lxw_strerror(err)));
        return false;
    }
    return true;
}
