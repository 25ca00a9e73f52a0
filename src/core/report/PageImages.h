#pragma once
#include <QImage>
#include <QList>
#include <list>

class ReportPages;

// Pages of a report painted into images on demand, the last few kept: a preview paints only what it
// shows, so a report of a thousand pages opens as fast as one of a single page.
class PageImages {
public:
    explicit PageImages(int capacity) : m_capacity(capacity) {}

    void setPages(const ReportPages* pages);
    const ReportPages* pages() const { return m_pages; }
    // The page (0-based) at dpi, sharp on a screen of the given pixel ratio; a null image when
    // there is no such page.
    QImage image(int page, double dpi, qreal pixelRatio = 1.0);
    // The same when it is kept; a null image (nothing painted) otherwise.
    QImage kept(int page, double dpi, qreal pixelRatio = 1.0);
    // Forgets the images kept (after a change of paper).
    void clear();
    // Every page painted so far, in order; a page painted again once it left the cache is listed again.
    const QList<int>& painted() const { return m_painted; }

private:
    struct Kept {
        int page;
        double dpi;
        qreal ratio;
        QImage image;
    };
    const ReportPages* m_pages = nullptr;
    int m_capacity;
    std::list<Kept> m_kept; // most recently used first
    QList<int> m_painted;
};
