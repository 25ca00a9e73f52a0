/*
 * Shows page thumbnails in a list view backed by OutlineModel, which holds the row count, the
 * thumbnail height and a PageImages store. When the delegate asks for a row's decoration and no
 * kept picture exists, data() reports the row through the wanted callback. PreviewOutline collects
 * these rows in a set, and a zero-delay single-shot timer paints at most one of them per turn, and
 * only if that row is still in the viewport. New page counts add rows at the end. Once every page
 * is counted, the kept pictures are dropped and every row's decoration is reported changed, so all
 * of them are asked for again.
 */
#include "PreviewOutline.h"
#include "PageImages.h"
#include "ReportPages.h"
#include <QAbstractListModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

namespace {
// Thumbnail width in screen pixels; the thumbnail's height follows from the paper's proportions.
constexpr int kThumbWidth = 110;
constexpr int kCaptionHeight = 20;
constexpr int kPad = 6;
} // namespace

class OutlineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setPages(const ReportPages* pages)
    {
        beginResetModel();
        m_images.setPages(pages);
        m_count = pages ? pages->pagesKnown() : 0;
        // Fallback height used when there are no pages or the paper width is zero; the result is
        // truncated to an int (110 × 1.414 gives 155).
        m_thumbHeight = kThumbWidth * 1.414;
        if (pages) {
            const QSize paper = pages->pixelSize(ReportPages::LayoutDpi);
            if (paper.width() > 0)
                m_thumbHeight = kThumbWidth * paper.height() / paper.width();
        }
        endResetModel();
    }
    // More pages counted: their rows come at the end.
    void grow(int count)
    {
        // A count that is equal or lower is ignored, so rows are only ever added here, never
        // removed.
        if (count <= m_count)
            return;
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }
    // Every page counted: the pictures of a page count that read "…" are painted again.
    void repaint()
    {
        // With the kept pictures gone, data() finds none, so each row in view reports itself as
        // wanted again and is painted anew.
        m_images.clear();
        if (m_count > 0)
            emit dataChanged(index(0), index(m_count - 1), {Qt::DecorationRole});
    }
    int thumbHeight() const { return m_thumbHeight; }
    const PageImages& images() const { return m_images; }
    // Told of a row whose picture was asked for and is not painted yet.
    void setWanted(std::function<void(int)> wanted) { m_wanted = std::move(wanted); }
    // Paints the picture of a row.
    void paint(int row)
    {
        if (!m_images.pages() || row < 0 || row >= m_count)
            return;
        // The picture is painted into m_images so that data(), which only reads kept pictures,
        // finds it after the dataChanged below.
        m_images.image(row, dpi(), m_ratio);
        emit dataChanged(index(row), index(row), {Qt::DecorationRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_count)
            return {};
        if (role == Qt::DisplayRole)
            return QStringLiteral("Sayfa %1").arg(index.row() + 1);
        if (role == Qt::DecorationRole && m_images.pages()) {
            // kept only looks a picture up. A miss is passed to m_wanted rather than painted here,
            // since data() is const and is called from the delegate's paint.
            const QImage img = m_images.kept(index.row(), dpi(), m_ratio);
            if (img.isNull() && m_wanted)
                m_wanted(index.row());
            return img;
        }
        return {};
    }
    void setPixelRatio(qreal r) { m_ratio = r; }

private:
    double dpi() const
    {
        const QSize paper = m_images.pages()->pixelSize(ReportPages::LayoutDpi);
        // Resolution at which the paper's width comes out as kThumbWidth pixels; std::max keeps a
        // zero paper width from dividing by zero.
        return ReportPages::LayoutDpi * kThumbWidth / std::max(1, paper.width());
    }

    std::function<void(int)> m_wanted;
    // mutable so that the const data() can look pictures up.
    mutable PageImages m_images{40};
    int m_count = 0;
    int m_thumbHeight = 0;
    qreal m_ratio = 1.0;
};

namespace {

// A picture of the page with its caption under it; every row the same size, so that the list never
// asks for the pictures of rows out of view.
class OutlineDelegate : public QStyledItemDelegate {
public:
    OutlineDelegate(OutlineModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Every row gets the same size, taken from the model's thumbnail height plus the caption
        // and the padding.
        return QSize(kThumbWidth + 2 * kPad, m_model->thumbHeight() + kCaptionHeight + 2 * kPad);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool current = option.state & QStyle::State_Selected;
        if (current)
            p->fillRect(r, option.palette.color(QPalette::Highlight));
        const QImage img = index.data(Qt::DecorationRole).value<QImage>();
        // The frame is centred horizontally and drawn even while the picture is missing, so an
        // unpainted row shows an empty page.
        const QRect thumb(r.left() + (r.width() - kThumbWidth) / 2, r.top() + kPad, kThumbWidth, m_model->thumbHeight());
        if (!img.isNull())
            p->drawImage(thumb, img);
        p->setPen(QColor(120, 120, 120));
        p->drawRect(thumb.adjusted(0, 0, -1, -1));
        p->setPen(option.palette.color(current ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(QRect(r.left(), thumb.bottom() + 2, r.width(), kCaptionHeight), Qt::AlignCenter,
                    index.data(Qt::DisplayRole).toString());
    }

private:
    OutlineModel* m_model;
};

} // namespace

PreviewOutline::PreviewOutline(QWidget* parent)
    : QListView(parent), m_model(new OutlineModel(this)), m_painter(new QTimer(this))
{
    m_painter->setSingleShot(true);
    connect(m_painter, &QTimer::timeout, this, &PreviewOutline::paintWanted);
    // start(0) runs paintWanted only after the pending events, so the window paints what it shows
    // first; a timer that is already running will pick up the new row anyway.
    m_model->setWanted([this](int row) {
        m_wanted.insert(row);
        if (!m_painter->isActive())
            m_painter->start(0);
    });
    setObjectName(QStringLiteral("lstAnahat"));
    setModel(m_model);
    setItemDelegate(new OutlineDelegate(m_model, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Room for the thumbnail and its padding, the frame on both sides, the vertical scroll bar and
    // 4 spare pixels, so the horizontal bar is never needed.
    setFixedWidth(kThumbWidth + 2 * kPad + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& i) { emit pageChosen(i.row()); });
    connect(this, &QListView::activated, this, [this](const QModelIndex& i) { emit pageChosen(i.row()); });
}

PreviewOutline::~PreviewOutline() = default;

void PreviewOutline::paintWanted()
{
    // One picture a turn, so that the window answers between them; rows scrolled away meanwhile
    // are asked for again when they come back into view.
    while (!m_wanted.empty()) {
        // std::set is ordered, so the lowest wanted row is taken first.
        const int row = *m_wanted.begin();
        m_wanted.erase(m_wanted.begin());
        // A row no longer in the viewport is dropped without painting; when it comes back into
        // view, data() asks for it again.
        if (visualRect(m_model->index(row)).intersects(viewport()->rect())) {
            m_model->paint(row);
            break;
        }
    }
    // The timer is restarted only while rows remain, so the loop stops by itself once the set is
    // empty.
    if (!m_wanted.empty())
        m_painter->start(0);
}

void PreviewOutline::setPages(const ReportPages* pages)
{
    // The device pixel ratio is read again at every setPages and used for all thumbnails painted
    // afterwards.
    m_model->setPixelRatio(devicePixelRatioF());
    m_model->setPages(pages);
}

void PreviewOutline::pagesCounted(bool all)
{
    // Without pages the count is 0, which grow ignores.
    m_model->grow(m_model->images().pages() ? m_model->images().pages()->pagesKnown() : 0);
    if (all)
        m_model->repaint();
}

void PreviewOutline::setCurrentPage(int index)
{
    const QModelIndex i = m_model->index(index);
    // Indexes outside the model's rows are invalid and change nothing.
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i);
}

const PageImages& PreviewOutline::images() const
{
    return m_model->images();
}
