#pragma once
#include <QListView>
#include <set>

class ReportPages;
class PageImages;
class OutlineModel;

// The side panel of the preview: "Sayfa 1", "Sayfa 2"... each under a small picture of its page,
// painted only while the row is in view, and only after the window has painted what it shows (a
// row first shows its empty page, its picture comes in a turn of its own). A click goes to the page.
class PreviewOutline : public QListView {
    Q_OBJECT
public:
    explicit PreviewOutline(QWidget* parent = nullptr);
    ~PreviewOutline() override;

    void setPages(const ReportPages* pages);
    // More of the pages were counted (all: every one, so the pictures are painted again).
    void pagesCounted(bool all);
    // Marks the page shown in the preview (and brings its row into view).
    void setCurrentPage(int index);
    const PageImages& images() const;

signals:
    void pageChosen(int index);

private:
    // Paints the picture of one page asked for that is still in view; again later while more are.
    void paintWanted();

    OutlineModel* m_model;
    class QTimer* m_painter;
    std::set<int> m_wanted; // rows whose pictures were asked for
};
