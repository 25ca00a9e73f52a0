#pragma once
#include <QString>

class QTextDocument;

// A template writes "<!-- keep -->" right before a table that must not be split over two pages
// (the signatures under a contract, with their names). Such a table that would cross a page's end
// starts on the next page instead; one taller than a page flows over pages as any other.

// Sets a document's markup with each such table marked (a named anchor in its first cell, which
// shows nothing).
void SetHtmlKeepingTablesWhole(QTextDocument* doc, const QString& html);
// After the document's page size is set: moves each marked table that crosses a page's end to the
// start of the next page, in document order.
void KeepMarkedTablesWhole(QTextDocument* doc, double pageHeight);
