#pragma once
// A template's fields filled in the plainest way there is: every field found by its pattern in the
// markup and replaced by its formatted value, rows repeated by copying the band's markup. The
// report layer renders faster than this; its pages must not differ from the ones this makes.
#include "core/report/ReportRenderer.h"
#include "core/report/ReportSource.h"
#include "core/report/ReportTemplate.h"
#include <QDateTime>
#include <QImage>
#include <memory>

class ReportPages;

// Rows for every dataset a template names, each with the fields it names: values of the kind the
// field's format asks for, and texts of every shape a cell meets (Turkish letters, blanks to fold,
// line breaks, markup characters, long words, empty and missing values). The same rows every run.
ReportSources SyntheticReportSources(const QString& source, int rows);

// The report as the plain substitution renders it. Its body keeps the page structure the report
// layer found in the markup (where the rows stand in their table), so that the two are laid out by
// the same pages; header and footer hold the page number as a marker, as FillPageNumbers fills it.
RenderedReport PlainRender(const ReportTemplate& tpl, const ReportSources& sources, const QDateTime& now,
                           const RenderedReport& structure);

// The plain header or footer with its page number and count written in.
QString PlainPageFurniture(const ReportTemplate& tpl, bool header, const ReportSources& sources, const QDateTime& now,
                           int page, int pages);

// Every page of a report painted at a resolution.
QList<QImage> PaintedPages(const RenderedReport& report, double dpi);
// One page (0-based) painted at a resolution, as an image export paints it.
QImage PaintedPage(const ReportPages& pages, int page, double dpi);
