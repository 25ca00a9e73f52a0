#pragma once
#include <QObject>
#include <functional>

class QLineEdit;

// What a box does with its text as it takes the focus: entered afresh (by Tab, a click or the
// program's own focus move, a window opening on it included) it selects its whole text, so that
// typing replaces it; the focus coming back from a popup or another window leaves the cursor where
// it was. A click that drags a selection of its own keeps it.
class EntrySelection : public QObject {
public:
    // selectOnClick, when given, tells at each entry by a click whether the click selects too (else
    // it places the cursor as usual).
    static EntrySelection* install(QLineEdit* box, std::function<bool()> selectOnClick = {});
    // Left for a popup or another window, not for another box.
    bool awayInAnotherWindow() const { return m_away; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EntrySelection(QLineEdit* box, std::function<bool()> selectOnClick);
    QLineEdit* m_box;
    std::function<bool()> m_selectOnClick;
    bool m_selectOnRelease = false;
    bool m_away = false;
};
