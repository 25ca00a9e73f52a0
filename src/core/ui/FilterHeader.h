#pragma once
#include <QHash>
#include <QHeaderView>
#include <functional>

class QLabel;
class QLineEdit;

// A horizontal header with the filter row under its captions: one editor per column, aligned
// with its section. While no cell holds text and none has the focus, the row shows the hint
// instead; a click on the hint opens the cell under the mouse.
class FilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FilterHeader(QWidget* parent = nullptr);

    // Names the field of a logical section (editors keep their text by field across model resets).
    void setFieldResolver(std::function<QString(int)> fieldOf) { m_fieldOf = std::move(fieldOf); }

    // A list without a filter row shows the captions alone.
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_rowVisible; }
    // The captions' height in pixels, without the filter row (0: as the style gives it).
    void setCaptionHeight(int height);

    void setHint(const QString& hint);
    QString hint() const;

    QString text(const QString& field) const { return m_texts.value(field); }
    // Sets a cell's text without emitting filterEdited.
    void setText(const QString& field, const QString& text);
    void clearTexts();
    // A cell whose text cannot be read shows it in red and says why in its hint.
    void setInvalid(const QString& field, bool invalid, const QString& why = QString());
    QLineEdit* editor(const QString& field) const { return m_editors.value(field); }
    // Opens the row for typing and puts the focus into the field's cell.
    void openRow(const QString& field = QString());

    QSize sizeHint() const override;
    void reset() override;
    // Places the editors after a scroll, a move or a resize of the sections.
    void placeEditors();

Q_SIGNALS:
    void filterEdited(const QString& field, const QString& text);
    void filterCommitted(const QString& field);

protected:
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildEditors();
    void closeRowIfIdle();
    int stripHeight() const;

    std::function<QString(int)> m_fieldOf;
    QHash<QString, QLineEdit*> m_editors;
    QHash<QString, QString> m_texts;
    QLabel* m_hint;
    bool m_open = false;
    bool m_rowVisible = true;
    int m_captionHeight = 0;
    // The style's measure of the captions, kept while the captions are the same: a model reset
    // makes the header forget its own, and measuring ~80 captions again is most of a reload's layout.
    mutable QString m_measuredFor;
    mutable QSize m_measured;
};
