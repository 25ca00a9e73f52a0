#pragma once
#include <QHash>
#include <QWidget>
#include <functional>

class QHeaderView;

// The footer strip under a table: each summary text is drawn under its column and follows the
// column when it moves, resizes or scrolls.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QHeaderView* header, std::function<int(const QString&)> columnOf, QWidget* parent = nullptr);

    // Left edge of the header's first pixel inside this widget (row indicator and frame).
    void setLeftOffset(int x);
    void setText(const QString& field, const QString& text, Qt::Alignment align);
    void clearTexts();
    QString text(const QString& field) const { return m_items.value(field).text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        QString text;
        Qt::Alignment align;
    };
    QHeaderView* m_header;
    std::function<int(const QString&)> m_columnOf;
    QHash<QString, Item> m_items;
    int m_left = 0;
};
