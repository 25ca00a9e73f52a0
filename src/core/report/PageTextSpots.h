#pragma once
#include <QList>
#include <QRectF>
#include <QString>

class ReportPages;

// Where a text stands on a page (0-based): the boxes of its occurrences, in pixels of the paper at
// ReportPages::LayoutDpi, compared the Turkish way without regard to case. The page is painted
// onto a device that only notes its runs of text, so the boxes are where the page puts them.
// An occurrence split over two runs (two cells, a wrapped line) is not boxed.
QList<QRectF> TextSpotsOnPage(const ReportPages& pages, int page, const QString& text);
