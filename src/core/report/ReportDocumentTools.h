#pragma once
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;
class QTextDocument;
class QTextTable;

// Small pieces the page layout of reports shares.

// A device with a fixed resolution (ReportPages::LayoutDpi), so that font sizes do not depend on
// the screen; every report document and text line is laid out on it.
QPaintDevice* ReportLayoutDevice();

// Draws a laid-out document in black text, only what lies in clip (document coordinates).
void DrawReportDocument(QPainter* painter, QTextDocument* doc, const QRectF& clip);

// The index-th table of a document in document order, or null.
QTextTable* NthTable(QTextDocument* doc, int index);

// The text of a document with table rows on one line each and cells separated by tabs; with a
// page height, only what starts on that page (0-based) of it, and a table's header rows with the
// first of its rows there. Break chances are left out.
QString ReportDocumentText(QTextDocument* doc, int page = -1, double pageHeight = 0);

// Qt lays a word that is longer than its line out in time that grows with the square of its
// length: a template or a value with a word of megabytes would hold a window for hours. A run of
// more than LongWord characters without a place to break gets a zero-width break chance (U+200B)
// after each character, where such a word breaks at a line's end anyway; shorter words are left
// as they are. The markup form touches only text, never a tag or an entity, and reads the inline
// tags (b, i, span ...) as part of the word around them.
constexpr int LongWord = 500;
QString WithBreakChances(const QString& html);
QString PlainWithBreakChances(const QString& text);
