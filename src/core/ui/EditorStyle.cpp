#include "EditorStyle.h"
#include "TypedTextGuard.h"
#include <QWidget>

namespace EditorStyle {

namespace {

QString rgb(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

const char* const Boxes = "QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QAbstractSpinBox";

// Every box selector with a pseudo state: "QLineEdit:focus, QPlainTextEdit:focus, ...".
QString withState(const QString& state)
{
    QStringList parts = QString::fromLatin1(Boxes).split(QStringLiteral(", "));
    for (QString& p : parts)
        p += state;
    return parts.join(QStringLiteral(", "));
}

}

QString styleSheet()
{
    // Later rules win: focus over hover, an unreadable text over both, disabled over all. The focus
    // border takes the box's own colour so that the box does not jump when it gains the focus.
    return QStringLiteral("%1 { background-color: %2; color: black; border: 1px solid %3; }\n"
                          "%4 { background-color: %5; }\n"
                          "%6 { background-color: %7; color: black; border: 1px solid %7; }\n"
                          "%8 { background-color: %9; color: black; border: 1px solid red; }\n"
                          "%10 { background-color: %11; color: %12; border: 1px solid %12; }\n")
        .arg(QString::fromLatin1(Boxes), rgb(Background), rgb(Border), withState(QStringLiteral(":hover")), rgb(Hover),
             withState(QStringLiteral(":focus")), rgb(Focus), withState(QStringLiteral("[unreadable=\"true\"]")), rgb(Error),
             withState(QStringLiteral(":disabled")), rgb(Disabled), rgb(DisabledText));
}

void apply(QWidget* window, const QString& extra)
{
    window->setStyleSheet(styleSheet() + extra);
    TypedTextGuard::install(window);
}

}
