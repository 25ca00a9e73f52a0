/*
 * Marks each table preceded by a keep comment with an invisible named anchor in its first cell
 * while setting a document's HTML, and flags the document with a dynamic property. Later, once
 * pages have a height, the blocks are walked in order; each marked table found through its anchor
 * gets a page break before it when its laid-out box crosses a page's end yet fits on one page.
 * KeepMarkedTablesWhole does nothing for documents SetHtmlKeepingTablesWhole did not flag.
 */
#include "TablesKeptWhole.h"
#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>

namespace {

const QString kAnchor = QStringLiteral("rapor-tek-sayfa");
const char* const kMarked = "tablesKeptWhole";

bool marked(const QTextBlock& b)
{
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().anchorNames().contains(kAnchor))
            return true;
    return false;
}

} // namespace

void SetHtmlKeepingTablesWhole(QTextDocument* doc, const QString& html)
{
    // The mark, the table's tag, whatever stands before its first cell, and that cell's tag.
    static const QRegularExpression keep(
        QStringLiteral("<!--\\s*keep\\s*-->(\\s*<table\\b[^>]*>.*?<t[dh]\\b[^>]*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The plain substring test skips the regular expression for most templates; without a match
    // the document gets no property.
    if (!html.contains(QLatin1String("keep"), Qt::CaseInsensitive) || !keep.match(html).hasMatch()) {
        doc->setHtml(html);
        return;
    }
    // Group 1 (the table's tag up to its first cell's tag) is kept and the anchor is put right
    // after it, so the keep comment itself is dropped.
    doc->setHtml(QString(html).replace(keep, QStringLiteral("\\1<a name=\"%1\"></a>").arg(kAnchor)));
    doc->setProperty(kMarked, true);
}

void KeepMarkedTablesWhole(QTextDocument* doc, double pageHeight)
{
    if (!doc || pageHeight <= 0 || !doc->property(kMarked).toBool())
        return;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextTable* table = marked(b) ? QTextCursor(b).currentTable() : nullptr;
        if (!table)
            continue;
        // Laid out with the marked tables before it already moved.
        const QRectF box = doc->documentLayout()->frameBoundingRect(table);
        // Page indices of top and bottom are compared: with pageHeight 800, a box from 700 to 900
        // gives 0 and 1 and crosses. The 0.5 lets a table ending exactly at 800 count as fitting.
        const bool crosses = std::floor(box.top() / pageHeight) != std::floor((box.bottom() - 0.5) / pageHeight);
        if (crosses && box.height() <= pageHeight) {
            QTextTableFormat f = table->format();
            f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            table->setFormat(f);
        }
        // Jumps to the table's last block so the loop goes on after it; blocks inside the table,
        // including any table nested in it, are not examined.
        b = table->lastCursorPosition().block();
    }
}
