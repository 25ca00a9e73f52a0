/*
 * Writes an OpenDocument spreadsheet by handing WriteSheetArchive three parts: the media type, a
 * manifest, and content.xml produced by OdsContent. OdsContent's begin writes the styles, one
 * column entry per column kind and the caption row. row writes one table row from a row's values,
 * typed through SheetCellOf. end closes the table and document. Cell text goes through
 * appendParagraphs so that spaces, tabs and line ends survive OpenDocument's whitespace rules.
 */
#include "OdsWriter.h"
#include "SheetArchive.h"
#include "XlsxParts.h"
#include <QDate>

namespace {

// The XML declaration opens both the manifest and content.xml.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Used both as the content of the uncompressed first part and as the root entry's media type in
// the manifest.
const char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";

// The manifest lists the package root with its media type and content.xml. The mimetype part
// itself is not listed.
QByteArray manifest()
{
    return QByteArray(kXmlHead)
           + "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
             "manifest:version=\"1.2\">"
             "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\""
           + kMimeType
           + "\"/><manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
             "</manifest:manifest>";
}

// Text in a paragraph: OpenDocument folds runs of spaces and takes tabs and line ends as markup.
void appendParagraphs(std::string& out, QStringView s)
{
    // Each line end closes one paragraph and opens the next, so a text with two line ends gives
    // three text:p elements.
    out += "<text:p>";
    qsizetype start = 0;
    // Appends the plain text between start and end, escaped, before any markup that replaces a
    // character.
    const auto flush = [&](qsizetype end) { XlsxParts::appendText(out, s.mid(start, end - start), false); };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A space at either end of a line or beside another one is kept only as a counted space.
        const bool keptSpace = c == u' '
                               && (i == 0 || s[i - 1] == u'\n' || i + 1 == s.size() || s[i + 1] == u' ' || s[i + 1] == u'\n');
        // Only a space beside another space or at a line's edge becomes markup. "a  b" writes "a",
        // then a text:s with count 2, then "b", while the single space in "a b" stays plain text.
        if (c == u'\n' || c == u'\t' || keptSpace) {
            flush(i);
            if (c == u'\n') {
                out += "</text:p><text:p>";
            } else if (c == u'\t') {
                out += "<text:tab/>";
            } else {
                // Counts the whole run from this space, and i then skips past it.
                qsizetype n = 1;
                while (i + n < s.size() && s[i + n] == u' ')
                    ++n;
                out += "<text:s text:c=\"" + std::to_string(n) + "\"/>";
                i += n - 1;
            }
            // The next plain stretch starts after the character or run just turned into markup.
            start = i + 1;
        } else if (c == u'\r') {
            flush(i);
            start = i + 1;
        }
    }
    flush(s.size());
    out += "</text:p>";
}

// Builds the ISO date and, with time, adds hh:mm:ss from seconds since midnight. For example,
// 45296 seconds gives 12:34:56.
void appendDate(std::string& out, const QDate& d, int seconds, bool withTime)
{
    QString iso = d.toString(Qt::ISODate);
    if (withTime)
        iso += QStringLiteral("T%1:%2:%3")
                   .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    out += iso.toStdString();
}

// content.xml: the styles of captions, amounts and dates, then the one table.
class OdsContent : public SheetMarkup {
public:
    // kinds has one entry per column and decides both the column widths and the typing of each
    // cell.
    OdsContent(std::vector<ExportTable::Kind> kinds, QString sheetName)
        : m_kinds(std::move(kinds)), m_name(std::move(sheetName))
    {
    }

    void begin(std::string& out, const QStringList& captions, int) const override
    {
        out += kXmlHead;
        out += "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">"
               "<office:automatic-styles>"
               "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
               "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\" number:grouping=\"true\"/>"
               "</number:number-style>"
               "<number:date-style style:name=\"D1\"><number:day number:style=\"long\"/><number:text>.</number:text>"
               "<number:month number:style=\"long\"/><number:text>.</number:text><number:year number:style=\"long\"/>"
               "</number:date-style>"
               "<number:date-style style:name=\"D2\"><number:day number:style=\"long\"/><number:text>.</number:text>"
               "<number:month number:style=\"long\"/><number:text>.</number:text><number:year number:style=\"long\"/>"
               "<number:text> </number:text><number:hours number:style=\"long\"/><number:text>:</number:text>"
               "<number:minutes number:style=\"long\"/></number:date-style>"
               // 20 and 14 characters wide, as the Excel export makes its columns.
               "<style:style style:name=\"coT\" style:family=\"table-column\">"
               "<style:table-column-properties style:column-width=\"3.84cm\"/></style:style>"
               "<style:style style:name=\"coN\" style:family=\"table-column\">"
               "<style:table-column-properties style:column-width=\"2.72cm\"/></style:style>"
               "<style:style style:name=\"ceH\" style:family=\"table-cell\">"
               "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
               "<style:style style:name=\"ceM\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
               "<style:style style:name=\"ceD\" style:family=\"table-cell\" style:data-style-name=\"D1\"/>"
               "<style:style style:name=\"ceDT\" style:family=\"table-cell\" style:data-style-name=\"D2\"/>"
               "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"";
        // The sheet name is made valid and escaped, then its double quotes become &quot; because
        // it sits inside a double-quoted attribute.
        std::string name;
        XlsxParts::appendText(name, XlsxParts::validSheetName(m_name), false);
        for (char c : name)
            out += c == '"' ? std::string("&quot;") : std::string(1, c);
        out += "\">";
        // Text columns get the wider coT width and every other kind gets coN.
        for (ExportTable::Kind k : m_kinds)
            out += k == ExportTable::Kind::Text ? "<table:table-column table:style-name=\"coT\"/>"
                                                : "<table:table-column table:style-name=\"coN\"/>";
        out += "<table:table-row>";
        for (size_t c = 0; c < m_kinds.size(); ++c) {
            out += "<table:table-cell table:style-name=\"ceH\" office:value-type=\"string\">";
            // QStringList::value gives an empty string past the end, so missing captions give
            // empty bold header cells.
            appendParagraphs(out, captions.value(qsizetype(c)));
            out += "</table:table-cell>";
        }
        out += "</table:table-row>";
    }

    // values must hold at least one entry per column kind, since it is read by index up to
    // m_kinds.size().
    void row(std::string& out, int, const QVariant* values) const override
    {
        out += "<table:table-row>";
        for (size_t c = 0; c < m_kinds.size(); ++c) {
            const SheetCell v = SheetCellOf(m_kinds[c], values[c]);
            const auto number = [&](const char* style) {
                out += "<table:table-cell";
                out += style;
                out += " office:value-type=\"float\" office:value=\"";
                XlsxParts::appendNumber(out, v.number);
                out += "\"/>";
            };
            // Numbers go out unstyled, and money uses ceM, which shows two decimals with grouping.
            // Both keep the full value in office:value.
            switch (v.type) {
            case SheetCell::Type::Empty:
                out += "<table:table-cell/>";
                break;
            case SheetCell::Type::Number:
                number("");
                break;
            case SheetCell::Type::Money:
                number(" table:style-name=\"ceM\"");
                break;
            // The cell keeps the full ISO date or date-time, while D1 or D2 shows only
            // day.month.year and, for date-times, hours:minutes.
            case SheetCell::Type::Date:
            case SheetCell::Type::DateTime: {
                const bool withTime = v.type == SheetCell::Type::DateTime;
                out += withTime ? "<table:table-cell table:style-name=\"ceDT\"" : "<table:table-cell table:style-name=\"ceD\"";
                out += " office:value-type=\"date\" office:date-value=\"";
                appendDate(out, v.date, v.seconds, withTime);
                out += "\"/>";
                break;
            }
            // Flags are real boolean cells, not text.
            case SheetCell::Type::Flag:
                out += v.flag ? "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
                              : "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"false\"/>";
                break;
            case SheetCell::Type::Text:
                out += "<table:table-cell office:value-type=\"string\">";
                appendParagraphs(out, v.text);
                out += "</table:table-cell>";
                break;
            }
        }
        out += "</table:table-row>";
    }

    void end(std::string& out) const override
    {
        out += "</table:table></office:spreadsheet></office:body></office:document-content>";
    }

private:
    std::vector<ExportTable::Kind> m_kinds;
    QString m_name;
};

} // namespace

bool WriteOds(const QString& path, const ExportTable& t, QString* error, const QString& sheetName, const ProgressFn& progress)
{
    std::vector<ExportTable::Kind> kinds;
    // Only column kinds reach OdsContent. Rows are read by WriteSheetArchive from t.
    for (int c = 0; c < t.columnCount(); ++c)
        kinds.push_back(t.kind(c));
    const OdsContent content(std::move(kinds), sheetName);
    // The media type comes first and uncompressed: readers recognise the file by it.
    const std::vector<ArchivePart> parts{{"mimetype", kMimeType, true}, {"META-INF/manifest.xml", manifest(), false}};
    return WriteSheetArchive(path, t, parts, "content.xml", content, QStringLiteral("OpenDocument hesap tablosu"), error,
                             progress);
}
