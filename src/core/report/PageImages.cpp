/*
 * Paints report pages into images when asked and keeps the most recently used few in a list
 * ordered by use, evicting from its back.
 */
#include "PageImages.h"
#include "ReportPages.h"
#include <QPainter>

// Images of the earlier pages no longer belong to anything, so every kept one goes.
void PageImages::setPages(const ReportPages* pages)
{
    m_pages = pages;
    clear();
}

void PageImages::clear()
{
    m_kept.clear();
}

QImage PageImages::kept(int page, double dpi, qreal pixelRatio)
{
    // A hit moves to the front, which leaves the least recently used image at the back for
    // eviction.
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (it->page == page && qFuzzyCompare(it->dpi, dpi) && qFuzzyCompare(it->ratio, pixelRatio)) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return m_kept.front().image;
        }
    return {};
}

QImage PageImages::image(int page, double dpi, qreal pixelRatio)
{
    // Pages past pagesKnown give a null image, even when the report will go on to have them.
    if (!m_pages || page < 0 || page >= m_pages->pagesKnown() || dpi <= 0)
        return {};
    if (const QImage img = kept(page, dpi, pixelRatio); !img.isNull())
        return img;
    // Painted at dpi × pixelRatio (96 × 2 = 192) and then marked with the ratio, so the image
    // shows at its 96-dpi size but stays sharp.
    const QSize size = m_pages->pixelSize(dpi * pixelRatio);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_pages->paintPage(&p, page, dpi * pixelRatio, dpi * pixelRatio);
    }
    img.setDevicePixelRatio(pixelRatio);
    m_painted << page;
    m_kept.push_front(Kept{page, dpi, pixelRatio, img});
    // With a capacity of zero the new image is still returned but is not kept.
    while (int(m_kept.size()) > m_capacity)
        m_kept.pop_back();
    return img;
}
