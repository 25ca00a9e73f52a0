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
// first of its rows there.
QString ReportDocumentText(QTextDocument* doc, int page = -1, double pageHeight = 0);
