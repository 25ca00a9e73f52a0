#include "ExportTable.h"
#include "db/SqlHelpers.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

int digits(const QString& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "2025-03-05", "2025-03-05 18:30", "2025-03-05T18:30:00.000": the way dates are stored, read
// straight from the characters (parsing through QDateTime looks the time zone up for every cell).
bool parseStoredDate(const QString& s, QDate* date, int* seconds)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    *date = QDate(y, m, d);
    if (y < 0 || m < 0 || d < 0 || !date->isValid())
        return false;
    *seconds = 0;
    if (s.size() == 10)
        return true;
    if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':')
        return false;
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2);
    const int sec = s.size() >= 19 && s[16] == u':' ? digits(s, 17, 2) : 0;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return false;
    *seconds = h * 3600 + mi * 60 + sec;
    return true;
}

const qint64 kExcelEpoch = QDate(1899, 12, 30).toJulianDay();

} // namespace

QString SideFileName(const QString& path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/.~") + fi.fileName() + QStringLiteral(".part");
}

bool ExcelDateSerial(const QVariant& v, double* serial)
{
    QDate date;
    int seconds = 0;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        date = v.toDate();
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        date = dt.date();
        seconds = dt.time().msecsSinceStartOfDay() / 1000;
        break;
    }
    default:
        if (!parseStoredDate(v.toString().trimmed(), &date, &seconds)) {
            const QDateTime dt = DateTimeFromValue(v);
            if (!dt.isValid())
                return false;
            date = dt.date();
            seconds = dt.time().msecsSinceStartOfDay() / 1000;
        }
    }
    // Excel's day numbers count a 29 February 1900 that never was: earlier dates stay text.
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return false;
    *serial = double(date.toJulianDay() - kExcelEpoch) + seconds / 86400.0;
    return true;
}

bool WriteXlsx(const QString& path, const ExportTable& t, QString* error, const QString& sheetName,
               const ProgressFn& progress)
{
    const QString side = SideFileName(path);
    QFile::remove(side);
    const QByteArray file = side.toUtf8();
    // Rows go to disk as they are written, so a long list needs no more memory than a short one.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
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
    QList<ExportTable::Kind> kinds;
    for (int c = 0; c < cols; ++c) {
        kinds << t.kind(c);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), kinds[c] == ExportTable::Kind::Text ? 20 : 14, nullptr);
    }
    for (int c = 0; c < cols; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), t.caption(c).toUtf8().constData(), head);
    const int rows = t.rowCount();
    bool cancelled = false;
    for (int r = 0; r < rows && !cancelled; ++r) {
        const auto row = lxw_row_t(r + 1);
        for (int c = 0; c < cols; ++c) {
            const QVariant v = t.value(r, c);
            if (v.isNull())
                continue;
            const auto col = lxw_col_t(c);
            switch (kinds[c]) {
            case ExportTable::Kind::Number:
            case ExportTable::Kind::Money: {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    worksheet_write_number(ws, row, col, d, kinds[c] == ExportTable::Kind::Money ? money : nullptr);
                else
                    worksheet_write_string(ws, row, col, v.toString().toUtf8().constData(), nullptr);
                break;
            }
            case ExportTable::Kind::Date:
            case ExportTable::Kind::DateTime: {
                double serial = 0;
                if (ExcelDateSerial(v, &serial)) {
                    // A date column shows the day alone, whatever time the value carries.
                    if (kinds[c] == ExportTable::Kind::Date)
                        serial = double(qint64(serial));
                    worksheet_write_number(ws, row, col, serial, kinds[c] == ExportTable::Kind::Date ? date : dateTime);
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
        if (progress && (r % 500 == 499 || r == rows - 1))
            cancelled = !progress(r + 1, rows);
    }
    const lxw_error err = workbook_close(wb);
    if (cancelled) {
        QFile::remove(side);
        if (error)
            error->clear();
        return false;
    }
    if (err != LXW_NO_ERROR) {
        QFile::remove(side);
        if (error)
            *error = QStringLiteral("Excel dosyası yazılamadı: %1").arg(QString::fromUtf8(lxw_strerror(err)));
        return false;
    }
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(side, path)) {
        QFile::remove(side);
        if (error)
            *error = QStringLiteral("Excel dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}
