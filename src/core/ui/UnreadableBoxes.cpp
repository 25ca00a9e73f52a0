/*
 * Keeps an unreadable mark and a caption as dynamic properties on each box, so no state lives
 * outside the widgets. mark sets the hint and re-polishes the box so style-sheet selectors on the
 * property apply at once. warnAndFocus gathers the enabled marked boxes of a window and names them
 * by caption in one warning.
 */
#include "UnreadableBoxes.h"
#include "core/Prompter.h"
#include <QLabel>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace UnreadableBoxes {

namespace {
const char* const CaptionProperty = "caption";
const char* const MarkProperty = "unreadable";

// Strips mnemonic ampersands, outer spaces and one trailing colon: "&Fiyat 1 :" loses the
// ampersand, keeps "Fiyat 1 " after the chop and trims to "Fiyat 1".
QString cleaned(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}
}

QString caption(const QWidget* box)
{
    const QString own = box->property(CaptionProperty).toString();
    if (!own.isEmpty())
        return own;
    // A buddy label whose cleaned text is empty is passed over, so the search goes on to the next
    // label and finally to the objectName.
    if (const QWidget* window = box->window())
        for (const QLabel* l : window->findChildren<QLabel*>())
            if (l->buddy() == box && !cleaned(l->text()).isEmpty())
                return cleaned(l->text());
    return box->objectName();
}

void setCaption(QWidget* box, const QString& caption) { box->setProperty(CaptionProperty, caption); }

void mark(QWidget* box, bool unreadable, const QString& what)
{
    // Returning when nothing changes skips the re-polish and leaves the box's tooltip untouched;
    // the tooltip is cleared only on a change from marked to unmarked.
    if (isMarked(box) == unreadable)
        return;
    box->setProperty(MarkProperty, unreadable);
    box->setToolTip(unreadable ? QStringLiteral("%1: %2").arg(caption(box), what) : QString());
    // Unpolish then polish makes the style evaluate the property selector again; without it the
    // error colour would wait for some later repolish.
    box->style()->unpolish(box);
    box->style()->polish(box);
    box->update();
}

bool isMarked(const QWidget* box) { return box->property(MarkProperty).toBool(); }

QList<QWidget*> marked(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (isMarked(c) && c->isEnabled())
            out << c;
    return out;
}

bool warnAndFocus(QWidget* window)
{
    const QList<QWidget*> boxes = marked(window);
    if (boxes.isEmpty())
        return true;
    QStringList names;
    for (const QWidget* b : boxes)
        names << caption(b);
    Prompter::instance().warning(QStringLiteral("Bu alanlara geçerli bir sayı veya tarih girin: ") + names.join(QStringLiteral(", ")));
    boxes.first()->setFocus();
    return false;
}

}
