/*
 * Reads pieces of an .xlsx file by piping single zip entries through the external unzip tool and
 * scanning the XML with regular expressions. Only the first worksheet and the styles part are
 * read. XlsxCells maps cell references to text, style index and number flag. XlsxStrings lists
 * inline strings in order, and XlsxFormatCodes gives the number format for each cell style index.
 */
#include "XlsxReader.h"
#include <QProcess>
#include <QRegularExpression>

namespace {

QString unescape(QString s)
{
    // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" rather than "<".
    return s.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace

QString UnzipEntry(const QString& file, const QString& entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    // If unzip is missing, the entry does not exist or the minute runs out, the output is empty
    // and every reader returns nothing.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QMap<QString, XlsxCell> XlsxCells(const QString& file)
{
    // Only cells written with an explicit closing tag on one line are found. A self-closing empty
    // cell does not appear in the map.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+\\d+)\"([^>]*)>(.*?)</c>"));
    static const QRegularExpression style(QStringLiteral("\\bs=\"(\\d+)\""));
    static const QRegularExpression inl(QStringLiteral("<is><t[^>]*>([^<]*)</t></is>"));
    static const QRegularExpression val(QStringLiteral("<v>([^<]*)</v>"));
    QMap<QString, XlsxCell> r;
    const QString sheet = UnzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        XlsxCell c;
        const QString attrs = m.captured(2), body = m.captured(3);
        if (const auto s = style.match(attrs); s.hasMatch())
            c.style = s.captured(1).toInt();
        if (const auto t = inl.match(body); t.hasMatch()) {
            c.text = unescape(t.captured(1));
        } else if (const auto v = val.match(body); v.hasMatch()) {
            c.text = v.captured(1);
            // A value cell with any t attribute, such as a shared string index or a boolean, keeps
            // its raw text and is not marked as a number.
            c.number = !attrs.contains(QStringLiteral("t=\""));
        }
        r.insert(m.captured(1), c);
    }
    return r;
}

QStringList XlsxStrings(const QString& file)
{
    QStringList r;
    static const QRegularExpression is(QStringLiteral("<is><t[^>]*>([^<]*)</t></is>"));
    for (auto it = is.globalMatch(UnzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml"))); it.hasNext();)
        r << unescape(it.next().captured(1));
    return r;
}

QStringList XlsxFormatCodes(const QString& file)
{
    const QString styles = UnzipEntry(file, QStringLiteral("xl/styles.xml"));
    QMap<int, QString> codes;
    static const QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\""));
    for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
        const auto m = it.next();
        codes.insert(m.captured(1).toInt(), unescape(m.captured(2)));
    }
    static const QRegularExpression xfs(QStringLiteral("<cellXfs[^>]*>(.*?)</cellXfs>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"(\\d+)\""));
    QStringList r;
    // Position i in the result is style index i of the cells. An id without its own numFmt gives
    // an empty code, except built-in 4, which gives "#,##0.00".
    for (auto it = xf.globalMatch(xfs.match(styles).captured(1)); it.hasNext();) {
        const int id = it.next().captured(1).toInt();
        r << codes.value(id, id == 4 ? QStringLiteral("#,##0.00") : QString());
    }
    return r;
}
