#pragma once
#include "TemplateLimits.h"
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

// Report templates ("rapor/<ID>.fr3") are HTML pages in Qt's rich-text subset, edited by hand or in
// the designer. Besides plain HTML they know:
//
//   [DS."FIELD"]             a field of dataset DS: inside a band of DS the band's row, elsewhere
//                            the dataset's current row. Optional format after a colon:
//                            [DS."TOPLAM":money]  money      1.234,50
//                            [DS."KUR":number=4]  number     grouped, 4 decimals (default 2)
//                            [DS."KISI":int]      int        whole number
//                            [DS."TARIH":date]    date       dd.MM.yyyy, or a pattern: date=dd.MM
//                            [DS."TARIH":datetime], :time, :flag (Evet/Hayır), :upper, :text (as stored)
//                            Without a format dates print as dd.MM.yyyy and numbers as they are.
//   [COUNT(DS)]  [COUNT(DS."F")]  [SUM(DS."F"):money]   rows of DS / non-empty values / a total
//   [LINE]  row number inside a band;  [DATE]  [TIME]  today and now;
//   [PAGE]  [PAGES]  page number and page count, only in the page header and footer.
//
// Blocks are HTML comments, so the page still opens in a browser:
//   <!-- band DS --> ... <!-- /band -->          repeated once for every row of DS (usually one <tr>;
//                                               the first band's cells are what CSV/XLSX export)
//   <!-- if DS."F" --> ... <!-- /if -->          kept when the field is not empty and not zero;
//   <!-- if DS."F" = "T" -->, <!-- if DS."F" <> "T" -->   kept when the text equals / differs
//   <!-- pageheader --> ... <!-- /pageheader -->  printed at the top of every page
//   <!-- pagefooter --> ... <!-- /pagefooter -->  printed at the bottom of every page
//   <!-- keep --> right before a <table>            the table is not cut at a page's end: it starts
//                                               the next page instead (unless taller than a page)
//   <!-- page size=A4 orientation=landscape margins=10 font="Arial" fontsize=9 -->
//        paper (A3, A4, A5, Letter, Legal), orientation (portrait, landscape), margins in mm (one
//        value or left,top,right,bottom), default font and size; A4 portrait, 10 mm, Arial 10 when absent.
// Bands do not nest; if blocks nest and may stand inside bands. Any other comment is left alone.
// Images and style sheets are read from the rapor/ folder alone (ReportResources.h).

struct ReportPageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
    QString fontFamily = QStringLiteral("Arial");
    double fontPointSize = 10;

    QPageLayout pageLayout() const;
};

struct TemplateNode {
    enum class Kind { Text, Band, If };
    enum class Test { NotEmpty, Equal, NotEqual };
    Kind kind = Kind::Text;
    QString text;              // Text: the markup
    QString dataset;           // Band, If
    QString field;             // If
    Test test = Test::NotEmpty;
    QString literal;           // If with = or <>
    QList<TemplateNode> children;
    QString raw;               // Band: its markup as written (for the exported cells)
    QStringList captions;      // Band: markup of the header cells of the table row just before it
};

struct ReportTemplate {
    ReportPageSetup page;
    QList<TemplateNode> body, pageHeader, pageFooter;
    QString styles;            // the page's <style> blocks, which the header and footer share

    bool isEmpty() const { return body.isEmpty() && pageHeader.isEmpty() && pageFooter.isEmpty(); }
    // The first band in document order, or null.
    const TemplateNode* firstBand() const;
};

// Parses a template; false and a Turkish message in *error for a damaged one, also one nested
// deeper than Qt lays out in time (TemplateLimits.h).
bool ParseReportTemplate(const QString& source, ReportTemplate* out, QString* error);

// Plain text of a piece of HTML (tags dropped, the common entities decoded, blanks folded).
QString ReportHtmlToText(const QString& html);

// The skeleton a new template starts from: A4, 10 mm margins, Arial.
QString NewReportTemplateSource(const QString& title);
