#include "FilterHeader.h"
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The logical section an editor stands under; -1 for none (a new editor has no mark yet, and an
// unset property would read as section 0).
int sectionOf(const QLineEdit* e)
{
    bool ok = false;
    const int logical = e->property("logical").toInt(&ok);
    return ok ? logical : -1;
}

} // namespace

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    m_hint = new QLabel(QStringLiteral("Arama için tıklayınız"), this);
    m_hint->setObjectName(QStringLiteral("filterHint"));
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hint->setIndent(6);
    m_hint->setAutoFillBackground(true);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setCursor(Qt::IBeamCursor);
    m_hint->installEventFilter(this);

    setSectionsMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    setSortIndicatorClearable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::rebuildEditors);
}

void FilterHeader::setHint(const QString& hint) { m_hint->setText(hint); }

QString FilterHeader::hint() const { return m_hint->text(); }

int FilterHeader::stripHeight() const { return m_rowVisible ? fontMetrics().height() + 10 : 0; }

void FilterHeader::setFilterRowVisible(bool visible)
{
    m_rowVisible = visible;
    if (!visible)
        m_open = false;
    updateGeometries();
    updateGeometry();
}

void FilterHeader::setCaptionHeight(int height)
{
    m_captionHeight = height;
    updateGeometry();
}

QSize FilterHeader::sizeHint() const
{
    QString key;
    for (int logical = 0; model() && logical < count(); ++logical)
        if (!isSectionHidden(logical))
            key += model()->headerData(logical, orientation()).toString() + QLatin1Char('\n');
    if (key.isEmpty() || key != m_measuredFor) {
        m_measured = QHeaderView::sizeHint();
        m_measuredFor = key;
    }
    QSize s = m_measured;
    s.setHeight((m_captionHeight > 0 ? m_captionHeight : s.height()) + stripHeight());
    return s;
}

void FilterHeader::updateGeometries()
{
    setViewportMargins(0, 0, 0, stripHeight());
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::changeEvent(QEvent* event)
{
    // Captions measure differently in another font or style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measuredFor.clear();
    QHeaderView::changeEvent(event);
}

void FilterHeader::resizeEvent(QResizeEvent* event)
{
    QHeaderView::resizeEvent(event);
    placeEditors();
}

void FilterHeader::reset()
{
    const int before = count();
    QHeaderView::reset();
    // A reset with as many fields keeps the sections (and sends no count change), yet a field may
    // now stand at another logical index than its cell was placed under.
    if (count() == before && before > 0)
        rebuildEditors();
}

void FilterHeader::rebuildEditors()
{
    // Editors are never deleted here: the one being typed in may be the cause of this rebuild
    // (its text reran the query), and it keeps the focus across the model's reset.
    for (QLineEdit* e : std::as_const(m_editors))
        e->setProperty("logical", -1);
    for (int logical = 0; logical < count(); ++logical) {
        const QString field = m_fieldOf ? m_fieldOf(logical) : model()->headerData(logical, Qt::Horizontal).toString();
        if (field.isEmpty())
            continue;
        QLineEdit* e = m_editors.value(field);
        if (!e) {
            e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("filter_") + field);
            e->setFrame(false);
            e->setClearButtonEnabled(true);
            e->installEventFilter(this);
            e->hide();
            connect(e, &QLineEdit::textChanged, this, [this, field](const QString& t) {
                if (m_texts.value(field) == t)
                    return; // set from code
                m_texts.insert(field, t);
                Q_EMIT filterEdited(field, t);
            });
            connect(e, &QLineEdit::returnPressed, this, [this, field] { Q_EMIT filterCommitted(field); });
            e->setText(m_texts.value(field));
            m_editors.insert(field, e);
        }
        if (sectionOf(e) < 0)
            e->setProperty("logical", logical);
    }
    placeEditors();
}

void FilterHeader::placeEditors()
{
    const int strip = stripHeight();
    const int y = height() - strip;
    m_hint->setGeometry(0, y, width(), strip);
    m_hint->setVisible(!m_open && m_rowVisible);
    for (QLineEdit* e : std::as_const(m_editors)) {
        const int logical = sectionOf(e);
        if (count() == 0 && e->hasFocus())
            continue; // the model is being reset under the cell the user types in
        if (!m_open || logical < 0 || logical >= count() || isSectionHidden(logical)) {
            e->hide();
            continue;
        }
        e->setGeometry(sectionViewportPosition(logical) + 1, y + 1, qMax(0, sectionSize(logical) - 2), strip - 2);
        e->show();
    }
}

void FilterHeader::openRow(const QString& field)
{
    if (!m_rowVisible)
        return;
    m_open = true;
    placeEditors();
    QLineEdit* target = m_editors.value(field);
    if (!target) {
        for (int visual = 0; visual < count() && !target; ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            for (QLineEdit* e : std::as_const(m_editors))
                if (sectionOf(e) == logical)
                    target = e;
        }
    }
    if (target)
        target->setFocus(Qt::MouseFocusReason);
}

void FilterHeader::closeRowIfIdle()
{
    if (!m_open)
        return;
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        if (!it.value()->text().isEmpty() || it.value()->hasFocus())
            return;
    m_open = false;
    placeEditors();
}

void FilterHeader::setText(const QString& field, const QString& text)
{
    m_texts.insert(field, text);
    if (QLineEdit* e = m_editors.value(field))
        e->setText(text);
    if (!text.isEmpty()) {
        m_open = true;
        placeEditors();
    } else {
        closeRowIfIdle();
    }
}

void FilterHeader::clearTexts()
{
    m_texts.clear();
    // Only cells that hold something: every list reload clears the row, and a text or style sheet
    // set to what it is still redoes the cell (a style sheet polishes it again).
    for (QLineEdit* e : std::as_const(m_editors)) {
        if (!e->text().isEmpty())
            e->setText(QString());
        if (!e->styleSheet().isEmpty())
            e->setStyleSheet(QString());
    }
    closeRowIfIdle();
}

void FilterHeader::setInvalid(const QString& field, bool invalid, const QString& why)
{
    if (QLineEdit* e = m_editors.value(field)) {
        e->setStyleSheet(invalid ? QStringLiteral("color: #c00000;") : QString());
        e->setToolTip(invalid ? why : QString());
    }
}

bool FilterHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hint && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const int logical = logicalIndexAt(me->position().toPoint().x());
        openRow(logical >= 0 && m_fieldOf ? m_fieldOf(logical) : QString());
        return true;
    }
    if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched))
        QMetaObject::invokeMethod(this, &FilterHeader::closeRowIfIdle, Qt::QueuedConnection);
    // Esc in a filled cell clears the cell; it must not reach a window shortcut (which closes the list).
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Escape && !static_cast<QLineEdit*>(watched)->text().isEmpty()) {
            ke->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Escape) {
            auto* e = static_cast<QLineEdit*>(watched);
            if (!e->text().isEmpty()) {
                e->clear();
                return true;
            }
        }
    }
    return QHeaderView::eventFilter(watched, event);
}
