#include "TypedTextGuard.h"
#include "core/db/SqlHelpers.h"
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

namespace {

// The first whole characters of text within room units; nothing when room is spent.
QString fitIn(const QString& text, int room) { return room <= 0 ? QString() : CutToWidth(text, room); }

QString clipboardText(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

// Text a key types: the box would insert it whole, or cut it in units when it runs over the limit.
bool typesText(const QKeyEvent* k)
{
    if (k->text().isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    for (QChar c : k->text())
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

// Every way text gets into a line box in one place: the box's own cut would split a character.
class LineGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QLineEdit*>(watched);
        if (box->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) {
                TypedTextGuard::insertWhole(box, clipboardText(QClipboard::Clipboard));
                return true;
            }
            // An emoji typed at once: whole or not at all.
            if (typesText(key) && key->text().size() > 1 && overflows(box, key->text())) {
                TypedTextGuard::insertWhole(box, key->text());
                return true;
            }
            return false;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(event);
            if (overflows(box, im->commitString()))
                im->setCommitString(TypedTextGuard::fittingPart(box, im->commitString()), im->replacementStart(),
                                    im->replacementLength());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // The X11 selection pasted with the middle button.
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            box->deselect();
            TypedTextGuard::insertWhole(box, clipboardText(QClipboard::Selection));
            return true;
        }
        case QEvent::ContextMenu: {
            // The menu's "Yapıştır" pastes through the same cut.
            QMenu* menu = box->createStandardContextMenu();
            for (QAction* a : menu->actions())
                if (QObject::disconnect(a, &QAction::triggered, box, &QLineEdit::paste)
                    || QObject::disconnect(a, SIGNAL(triggered()), box, SLOT(paste())))
                    QObject::connect(a, &QAction::triggered, box,
                                     [box] { TypedTextGuard::insertWhole(box, clipboardText(QClipboard::Clipboard)); });
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        case QEvent::Drop:
            return dropWhole(box, static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

private:
    static bool overflows(const QLineEdit* box, const QString& text)
    {
        return text.size() > box->maxLength() - (box->text().size() - box->selectedText().size());
    }

    // A drop lands at the mouse without replacing the selection; a text from elsewhere that runs
    // over the limit is dropped cut, and as a copy, so that its source keeps what did not fit. A
    // move inside the box keeps its length and is left to the box.
    static bool dropWhole(QLineEdit* box, QDropEvent* drop)
    {
        const QString text = drop->mimeData()->text();
        if (drop->source() == box || text.size() <= box->maxLength() - box->text().size())
            return false;
        const QString part = fitIn(StorableText(text), box->maxLength() - int(box->text().size()));
        if (part.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) {
            drop->ignore();
            return true;
        }
        QMimeData cut;
        cut.setText(part);
        QDropEvent copy(drop->position(), Qt::CopyAction, &cut, drop->buttons(), drop->modifiers());
        static_cast<QObject*>(box)->event(&copy);
        drop->setDropAction(Qt::CopyAction);
        drop->setAccepted(copy.isAccepted());
        return true;
    }
};

// Drops NUL and lone surrogate halves however they got in (a value set by code, an undo).
void guardLine(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& text) {
        const QString fixed = StorableText(text);
        if (fixed == text)
            return;
        const int cursor = int(StorableText(text.left(e->cursorPosition())).size());
        e->setText(fixed);
        e->setCursorPosition(cursor);
    });
}

template <class Edit>
void guardMemo(Edit* e)
{
    QObject::connect(e, &Edit::textChanged, e, [e] {
        const QString text = e->toPlainText();
        const QString fixed = StorableText(text);
        if (fixed != text)
            e->setPlainText(fixed);
    });
}

// A box is guarded once, however often its window is styled.
bool firstTime(QObject* box)
{
    static const char* const Mark = "typedTextGuard";
    if (box->property(Mark).toBool())
        return false;
    box->setProperty(Mark, true);
    return true;
}

}

QString TypedTextGuard::fittingPart(const QLineEdit* box, const QString& text)
{
    return fitIn(StorableText(text), box->maxLength() - int(box->text().size() - box->selectedText().size()));
}

void TypedTextGuard::insertWhole(QLineEdit* box, const QString& text)
{
    const QString part = fittingPart(box, text);
    if (part.isEmpty() && !text.isEmpty())
        return;
    box->insert(part);
}

void TypedTextGuard::limitMemo(QPlainTextEdit* memo, int width)
{
    // Where the last change put its text; the cut happens once the change is complete.
    auto inserted = std::make_shared<QPair<int, int>>(0, 0);
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo,
                     [inserted](int position, int, int added) { *inserted = {position, added}; });
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width, inserted] {
        const QString text = memo->toPlainText();
        const int excess = int(text.size()) - width;
        if (excess <= 0)
            return;
        const int start = qBound(0, inserted->first, int(text.size()));
        const int end = qBound(start, inserted->first + inserted->second, int(text.size()));
        if (end - start < excess) {
            memo->setPlainText(CutToWidth(text, width));
            memo->moveCursor(QTextCursor::End);
            return;
        }
        const int kept = int(fitIn(text.mid(start, end - start), end - start - excess).size());
        QTextCursor cut(memo->document());
        cut.joinPreviousEditBlock();
        cut.setPosition(start + kept);
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.endEditBlock();
        memo->setTextCursor(cut);
    });
}

void TypedTextGuard::install(QWidget* window)
{
    if (!window)
        return;
    const auto lines = window->findChildren<QLineEdit*>();
    for (QLineEdit* e : lines)
        if (firstTime(e)) {
            guardLine(e);
            e->installEventFilter(new LineGuard(e));
        }
    const auto memos = window->findChildren<QPlainTextEdit*>();
    for (QPlainTextEdit* e : memos)
        if (firstTime(e))
            guardMemo(e);
    const auto rich = window->findChildren<QTextEdit*>();
    for (QTextEdit* e : rich)
        if (!e->isReadOnly() && firstTime(e))
            guardMemo(e);
}
