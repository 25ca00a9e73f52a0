#pragma once
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Keeps what is typed, pasted or dropped into the text boxes of a window storable: a NUL and a lone
// half of a surrogate pair are dropped, and text that runs over a box's maximum length is cut at
// the last whole character that fits (a flag, an emoji with its joined members, a letter with its
// accent), never in the middle of one as the box itself would cut it. The limits stay the boxes'
// own (UTF-16 units, as the text columns count). EditorStyle::apply installs it on every edit window.
namespace TypedTextGuard {
void install(QWidget* window);

// What of text the box takes in place of its selection: empty when no whole character fits.
QString fittingPart(const QLineEdit* box, const QString& text);
// Inserts text at the cursor as a paste does, cut to what fits; a text of which nothing fits
// leaves the box as it is.
void insertWhole(QLineEdit* box, const QString& text);

// A note box whose column holds width characters: what is pasted or typed past that is cut at a
// whole character, the rest of the note staying as it was.
void limitMemo(QPlainTextEdit* memo, int width);
}
