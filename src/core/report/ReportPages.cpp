#include "ReportPages.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// A device with a fixed resolution, so that font sizes do not depend on the screen.
QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(ReportPages::LayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

constexpr double kGap = 8; // between header, body and footer, in layout units

void drawDocument(QPainter* p, QTextDocument* doc, const QRectF& clip)
{
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(p, ctx);
}

void frameText(QTextFrame* frame, QString* out)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                for (int r = 0; r < table->rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        if (cell.column() != c || cell.row() != r)
                            continue; // covered by a spanning cell
                        QString t;
                        for (auto b = cell.begin(); !b.atEnd(); ++b)
                            if (b.currentBlock().isValid())
                                t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + b.currentBlock().text();
                        cells << t.simplified();
                    }
                    *out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
                }
            } else {
                frameText(child, out);
            }
        } else if (it.currentBlock().isValid()) {
            *out += it.currentBlock().text() + QLatin1Char('\n');
        }
    }
}

} // namespace

ReportPages::ReportPages(const RenderedReport& report) : m_report(report), m_layout(report.page.pageLayout())
{
    m_body = makeDocument(m_report.bodyHtml);
    relayout();
}

ReportPages::~ReportPages() = default;

std::unique_ptr<QTextDocument> ReportPages::makeDocument(const QString& html) const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    QFont font(m_report.page.fontFamily);
    font.setPointSizeF(m_report.page.fontPointSize);
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    return doc;
}

void ReportPages::setPageLayout(const QPageLayout& layout)
{
    if (layout.isEquivalentTo(m_layout) && layout.margins() == m_layout.margins())
        return;
    m_layout = layout;
    relayout();
}

void ReportPages::relayout()
{
    const double scale = LayoutDpi / 72.0;
    const QRectF full = m_layout.fullRect(QPageLayout::Point);
    m_paper = QSizeF(full.width() * scale, full.height() * scale);
    const QMarginsF m = m_layout.margins(QPageLayout::Point);
    m_margins = QMarginsF(m.left() * scale, m.top() * scale, m.right() * scale, m.bottom() * scale);
    const double width = std::max(50.0, m_paper.width() - m_margins.left() - m_margins.right());
    auto height = [&](const QString& html) {
        if (html.isEmpty())
            return 0.0;
        auto doc = makeDocument(FillPageNumbers(html, 999, 999));
        doc->setTextWidth(width);
        return doc->size().height() + kGap;
    };
    m_headerHeight = height(m_report.headerHtml);
    m_footerHeight = height(m_report.footerHtml);
    m_bodyHeight = std::max(50.0, m_paper.height() - m_margins.top() - m_margins.bottom() - m_headerHeight - m_footerHeight);
    m_body->setPageSize(QSizeF(width, m_bodyHeight));
}

int ReportPages::pageCount() const { return std::max(1, m_body->pageCount()); }

QSize ReportPages::pixelSize(double dpi) const
{
    return QSize(qRound(m_paper.width() * dpi / LayoutDpi), qRound(m_paper.height() * dpi / LayoutDpi));
}

void ReportPages::paintPage(QPainter* p, int index, double deviceDpiX, double deviceDpiY) const
{
    const int pages = pageCount();
    const double width = m_body->pageSize().width();
    p->save();
    p->scale(deviceDpiX / LayoutDpi, deviceDpiY / LayoutDpi);
    auto furniture = [&](const QString& html, double top, double height) {
        if (html.isEmpty())
            return;
        auto doc = makeDocument(FillPageNumbers(html, index + 1, pages));
        doc->setTextWidth(width);
        p->save();
        p->translate(m_margins.left(), top);
        drawDocument(p, doc.get(), QRectF(0, 0, width, height));
        p->restore();
    };
    furniture(m_report.headerHtml, m_margins.top(), m_headerHeight);

    p->save();
    p->translate(m_margins.left(), m_margins.top() + m_headerHeight);
    const QRectF area(0, 0, width, m_bodyHeight);
    p->setClipRect(area);
    p->translate(0, -index * m_bodyHeight);
    drawDocument(p, m_body.get(), area.translated(0, index * m_bodyHeight));
    p->restore();

    furniture(m_report.footerHtml, m_paper.height() - m_margins.bottom() - m_footerHeight + kGap, m_footerHeight);
    p->restore();
}

QString DocumentPlainText(const QTextDocument& doc)
{
    QString out;
    frameText(doc.rootFrame(), &out);
    return out;
}
