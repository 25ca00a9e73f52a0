#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Number and date boxes whose text cannot be read are marked at once (the editor style's error
// colour, a hint naming the field) and refuse a save by naming the fields' captions.
namespace UnreadableBoxes {

// The caption a message names a box by: its "caption" property, else the text of the label whose
// buddy it is, else its objectName.
QString caption(const QWidget* box);
void setCaption(QWidget* box, const QString& caption);
// Marks or unmarks a box; the style sheet re-reads the mark at once.
void mark(QWidget* box, bool unreadable, const QString& what);
bool isMarked(const QWidget* box);
// The marked, enabled boxes of a window, in the order they were made.
QList<QWidget*> marked(QWidget* window);
// Warns "Bu alanlara geçerli bir sayı veya tarih girin: Fiyat 1, Tarih" and focuses the first one;
// true when there was nothing to warn about.
bool warnAndFocus(QWidget* window);

}
