#pragma once
#include <QListView>

class ReportPages;
class PageImages;
class OutlineModel;

// The side panel of the preview: "Sayfa 1", "Sayfa 2"... each under a small picture of its page,
// painted only while the row is in view. A click goes to the page.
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
    OutlineModel* m_model;
};
