#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringConverter>
#include <QStringList>
#include <optional>

// A report page's text in fixed columns of characters, for a printer that prints characters on a
// line of a given width. A table row (cells separated by tabs) is set in columns measured where
// rows of that many cells first appear and kept for the rest of the report, so that a list's
// columns stand the same on every page; a number is set to the right of its column, a cell longer
// than its column is cut. Any other line is folded at a space to the width.
class PageColumns {
public:
    explicit PageColumns(int width);
    int width() const { return m_width; }
    // Measures the shapes (counts of cells) of these rows not met before.
    void measure(const QList<QStringList>& rows);
    // The columns' widths for rows of that many cells (measured before), without the one space
    // between two columns.
    QList<int> widths(int cells) const { return m_widths.value(cells); }
    // The page's lines laid out, none longer than the width.
    QStringList layOut(const QStringList& lines);

    static bool isNumber(const QString& cell);

private:
    int m_width;
    QMap<int, QList<int>> m_widths;
};

// The code pages a dot-matrix printer is offered.
struct PrinterCodePage {
    QString id;       // as the workstation file keeps it, and the converter's name
    QString caption;
};
const QList<PrinterCodePage>& PrinterCodePages();

// Text in a printer's code page. A character the page lacks is printed as its letter without marks
// where that is ASCII ("ā" as "a", "ı" as "i"), else as "?"; control characters other than line and
// page ends are left out.
class PrinterEncoder {
public:
    explicit PrinterEncoder(const QString& codePage);
    // False where this computer's Qt does not know the code page.
    bool isValid() const;
    QByteArray encode(QStringView text);

private:
    QByteArray encodeOne(char16_t c);
    bool m_ascii = false;
    std::optional<QStringEncoder> m_encoder;
    QHash<char16_t, QByteArray> m_known;
};
