#pragma once
#include "DotMatrixText.h"
#include <QByteArray>
#include <QPageLayout>
#include <QStringList>

// A report's pages as an RTF document, written a page at a time: a page's lines as paragraphs, its
// table rows (cells separated by tabs) as table rows whose columns share the line in proportion to
// their text, every letter beyond ASCII as an RTF Unicode escape, a page break between pages. The
// paper, margins and font are the report's.
class RtfPages {
public:
    RtfPages(const QPageLayout& layout, const QString& fontFamily, double fontPoints);
    QByteArray start() const;
    // A page's lines; a page after the first begins on a new sheet.
    QByteArray page(const QStringList& lines, bool first);
    QByteArray end() const;

    // s as RTF text: \ { } escaped, tabs as \tab, other control characters left out.
    static QByteArray escaped(QStringView s);

private:
    QPageLayout m_layout;
    QString m_font;
    int m_halfPoints;       // the font's size
    int m_columnCharTwips;  // a column's room for a character
    int m_textWidth;        // twips
    PageColumns m_columns;
};
