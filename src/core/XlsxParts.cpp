/*
 * Builds the XML parts of a one-sheet .xlsx workbook. fixedParts returns the parts that do not
 * depend on the data: content types, the two relationship parts, the workbook and the styles.
 * SheetXml writes the worksheet part into a caller's std::string in pieces: begin once with the
 * caption row (row 1), then row for each data row, then end. appendText escapes text and encodes
 * it as UTF-8, and appendNumber writes numbers. Cells name their format by its index in the
 * cellXfs list of styles.xml, so the Style values and that list must stay in the same order.
 */
#include "XlsxParts.h"
#include "db/SqlHelpers.h"
#include <algorithm>
#include <charconv>
#include <cmath>

namespace XlsxParts {

namespace {

const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRels[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The cell formats of styles.xml, by their place there.
enum Style { Plain = 0, Caption = 1, Money = 2, Date = 3, DateTime = 4 };

// s escaped and encoded by appendText, returned as a QByteArray. Double quotes are left as they
// are, so a value placed in an attribute needs one more replace, as in workbook.
QByteArray xmlText(const QString& s)
{
    std::string out;
    appendText(out, s);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// The part names given here must match the entries fixedParts returns and kSheetEntry; a part with
// no content type here is not recognised in the package.
QByteArray contentTypes()
{
    return QByteArray(kXmlHead)
           + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "</Types>";
}

QByteArray rootRels()
{
    return QByteArray(kXmlHead)
           + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" + kRels + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>";
}

// The sheet name is first cleaned by validSheetName, then its double quotes become &quot; because
// it sits inside a quoted attribute.
QByteArray workbook(const QString& sheetName)
{
    return QByteArray(kXmlHead) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRels + "\">"
           + "<bookViews><workbookView/></bookViews><sheets><sheet name=\""
           + xmlText(validSheetName(sheetName)).replace("\"", "&quot;")
           + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

QByteArray workbookRels()
{
    return QByteArray(kXmlHead)
           + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"" + kRels + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"" + kRels + "/styles\" Target=\"styles.xml\"/>"
             "</Relationships>";
}

// Order of cellXfs gives the Style values: 0 plain, 1 bold font (captions), 2 built-in format 4, 3
// custom 164, 4 custom 165. Custom format ids start at 164, above the built-in ones.
QByteArray styles()
{
    // Money uses the built-in "#,##0.00" (4), which Excel shows with the reader's own separators.
    return QByteArray(kXmlHead) + "<styleSheet xmlns=\"" + kMain + "\">"
           + "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd.mm.yyyy\"/>"
             "<numFmt numFmtId=\"165\" formatCode=\"dd.mm.yyyy hh:mm\"/></numFmts>"
             "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
             "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
             "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\"5\">"
             "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
             "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
             "<xf numFmtId=\"4\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
             "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
}

// Zero-based column index to letters in bijective base 26. For c=26, n=27 gives 'A', then n=1
// gives 'A', so "AA"; for c=701, n=702 gives 'Z', then n=26 gives 'Z', so "ZZ".
std::string columnLetters(size_t c)
{
    std::string s;
    for (size_t n = c + 1; n; n = (n - 1) / 26)
        s.insert(s.begin(), char('A' + (n - 1) % 26));
    return s;
}

void appendInt(std::string& out, long long v)
{
    // 24 bytes hold any long long (at most 20 characters with the sign), so to_chars always has
    // room here.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, size_t(r.ptr - buf));
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

const QByteArray kSheetEntry = QByteArrayLiteral("xl/worksheets/sheet1.xml");

std::vector<ArchivePart> fixedParts(const QString& sheetName)
{
    return {{"[Content_Types].xml", contentTypes()},
            {"_rels/.rels", rootRels()},
            {"xl/workbook.xml", workbook(sheetName)},
            {"xl/_rels/workbook.xml.rels", workbookRels()},
            {"xl/styles.xml", styles()}};
}

// Characters Excel refuses in a sheet name become '_' ("Ocak/Şubat" gives "Ocak_Şubat"). The name
// is then cut to 31, and leading and trailing apostrophes are stripped after the cut, so the
// result never exceeds 31. An empty result becomes "Sayfa1".
QString validSheetName(const QString& name)
{
    QString s = name;
    for (QChar& c : s)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    s = CutToWidth(s, 31);
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("Sayfa1") : s;
}

void appendText(std::string& out, QStringView s, bool excelEscapes)
{
    // Room for the worst case (every character "_x005F_"), then cut to what was written.
    const size_t start = out.size();
    // No UTF-16 unit writes more than 7 bytes: "_x005F_" is 7, "&amp;" is 5, a BMP character 3,
    // and a surrogate pair 4 for two units.
    out.resize(start + size_t(s.size()) * 7);
    char* p = out.data() + start;
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            switch (c) {
            case u'<': p = std::copy_n("&lt;", 4, p); break;
            case u'>': p = std::copy_n("&gt;", 4, p); break;
            case u'&': p = std::copy_n("&amp;", 5, p); break;
            case u'\t': case u'\n': case u'\r': *p++ = char(c); break;
            case u'_':
                // Excel reads "_xHHHH_" in cell text as an escaped character, so "_x0041_" would
                // show as "A". Writing its underscore as "_x005F_" keeps the text as typed; with
                // excelEscapes false the underscore is copied as is.
                if (excelEscapes && i + 6 < n && u[i + 1] == u'x' && isHex(u[i + 2]) && isHex(u[i + 3]) && isHex(u[i + 4])
                    && isHex(u[i + 5]) && u[i + 6] == u'_')
                    p = std::copy_n("_x005F_", 7, p);
                else
                    *p++ = '_';
                break;
            default:
                if (c >= 0x20)
                    *p++ = char(c);  // other control characters have no place in XML 1.0
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            // A high surrogate with no low surrogate after it is dropped. So are lone low
            // surrogates and U+FFFE/U+FFFF, which XML 1.0 cannot hold.
            if (i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
                const char32_t cp = QChar::surrogateToUcs4(c, u[++i]);
                *p++ = char(0xF0 | (cp >> 18));
                *p++ = char(0x80 | ((cp >> 12) & 0x3F));
                *p++ = char(0x80 | ((cp >> 6) & 0x3F));
                *p++ = char(0x80 | (cp & 0x3F));
            }
        } else if (!QChar::isLowSurrogate(c) && c != 0xFFFE && c != 0xFFFF) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    // Shrinks the buffer from the worst-case size to the bytes actually written.
    out.resize(size_t(p - out.data()));
}

void appendNumber(std::string& out, double v)
{
    // Whole amounts as plain digits ("300000", where the shortest form would be "3e+05").
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        // Below 1e15 a whole double fits a long long exactly. Larger or fractional values take
        // to_chars' shortest round-trip form, with the exponent letter made capital: 1.5e20 is
        // written "1.5E+20".
        appendInt(out, static_cast<long long>(v));
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    for (char* p = buf; p != r.ptr; ++p)
        if (*p == 'e')
            *p = 'E';
    out.append(buf, size_t(r.ptr - buf));
}

// Each column's letters are worked out once here, so begin and cell only look them up.
SheetXml::SheetXml(std::vector<ExportTable::Kind> kinds) : m_kinds(std::move(kinds))
{
    for (size_t c = 0; c < m_kinds.size(); ++c)
        m_letters.push_back(columnLetters(c));
}

void SheetXml::begin(std::string& out, const QStringList& captions, int rows) const
{
    out += kXmlHead;
    out += "<worksheet xmlns=\"";
    out += kMain;
    out += "\" xmlns:r=\"";
    out += kRels;
    out += "\"><dimension ref=\"A1";
    // One column and no rows gives just "A1". Otherwise the range ends at the last column and row
    // rows+1, because the caption row counts: 3 columns and 10 rows give "A1:C11".
    if (!m_letters.empty() && (rows > 0 || m_letters.size() > 1)) {
        out += ':';
        out += m_letters.back();
        appendInt(out, rows + 1LL);
    }
    out += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/>";
    if (!m_kinds.empty()) {
        out += "<cols>";
        for (size_t c = 0; c < m_kinds.size(); ++c) {
            out += "<col min=\"";
            appendInt(out, qint64(c) + 1);
            out += "\" max=\"";
            appendInt(out, qint64(c) + 1);
            // 20 and 14 characters wide, in the units Excel stores (with its cell padding).
            out += m_kinds[c] == ExportTable::Kind::Text ? "\" width=\"20.7109375\"" : "\" width=\"14.7109375\"";
            out += " customWidth=\"1\"/>";
        }
        out += "</cols>";
    }
    out += "<sheetData><row r=\"1\">";
    for (size_t c = 0; c < m_kinds.size(); ++c) {
        out += "<c r=\"";
        out += m_letters[c];
        out += "1\" s=\"1\" t=\"inlineStr\"><is><t";
        // A caption missing from the list gives an empty string, so the header still has one cell
        // per column.
        const QString caption = captions.value(qsizetype(c));
        // xml:space="preserve" is added only when the text begins or ends with a blank; without it
        // those blanks may be trimmed on reading.
        if (!caption.isEmpty() && (isBlank(caption.front().unicode()) || isBlank(caption.back().unicode())))
            out += " xml:space=\"preserve\"";
        out += '>';
        appendText(out, caption);
        out += "</t></is></c>";
    }
    out += "</row>";
}

// values must hold one value per column, m_kinds.size() of them. number is written as the row
// reference as given; 12 digits hold any int with its sign.
void SheetXml::row(std::string& out, int number, const QVariant* values) const
{
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, number);
    const std::string_view ref(digits, size_t(r.ptr - digits));
    out += "<row r=\"";
    out += ref;
    out += "\">";
    for (size_t c = 0; c < m_kinds.size(); ++c) {
        // A value whose SheetCell is Empty writes no <c> element at all, so the row holds only
        // cells with content.
        const SheetCell cell = SheetCellOf(m_kinds[c], values[c]);
        if (cell.type != SheetCell::Type::Empty)
            this->cell(out, c, ref, cell);
    }
    out += "</row>";
}

void SheetXml::cell(std::string& out, size_t column, std::string_view row, const SheetCell& v) const
{
    // Style 0 writes no s attribute, because 0 is the default format. The style is written as one
    // digit, so Style values must stay below 10.
    const auto open = [&](int style, const char* type) {
        out += "<c r=\"";
        out += m_letters[column];
        out += row;
        out += '"';
        if (style) {
            out += " s=\"";
            out += char('0' + style);
            out += '"';
        }
        if (type) {
            out += " t=\"";
            out += type;
            out += '"';
        }
        out += '>';
    };
    const auto number = [&](int style, double d) {
        open(style, nullptr);
        out += "<v>";
        appendNumber(out, d);
        out += "</v></c>";
    };

    switch (v.type) {
    case SheetCell::Type::Empty:
        break;
    case SheetCell::Type::Number:
        number(Plain, v.number);
        break;
    case SheetCell::Type::Money:
        number(Money, v.number);
        break;
    case SheetCell::Type::Date:
        number(Date, v.number);
        break;
    case SheetCell::Type::DateTime:
        number(DateTime, v.number);
        break;
    // Flags are boolean cells (t="b") holding 1 or 0.
    case SheetCell::Type::Flag:
        open(Plain, "b");
        out += v.flag ? "<v>1</v></c>" : "<v>0</v></c>";
        break;
    case SheetCell::Type::Text:
        // Text goes inline (inlineStr) rather than into a shared-strings part, which fixedParts
        // does not produce.
        open(Plain, "inlineStr");
        out += "<is><t";
        if (isBlank(v.text.front().unicode()) || isBlank(v.text.back().unicode()))
            out += " xml:space=\"preserve\"";
        out += '>';
        appendText(out, v.text);
        out += "</t></is></c>";
        break;
    }
}

// Closes sheetData opened by begin. This must come after begin and every row, or the worksheet
// part is not well-formed.
void SheetXml::end(std::string& out) const
{
    out += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
}

} // namespace XlsxParts
