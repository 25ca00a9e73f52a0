#pragma once
#include "core/report/ReportSource.h"
#include "core/ui/DataGrid.h"
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QTabBar;
class QWidget;

// Pieces the list windows of every subsystem are built from.

// The kind of a list column (money, date, number, text) by its field name.
using ColumnKindOf = std::function<DataGrid::Kind(const QString& field)>;

// Grid columns written as "FIELD", "FIELD|Caption", "KISI1-4" for numbered runs, with a trailing "!"
// for a hidden column. Each gets the kind kindOf gives its field (text when there is none).
void addListColumns(DataGrid* grid, const QStringList& specs, const ColumnKindOf& kindOf = {});

// The grid of a list: read-only, with the filter row's hint, the record count in the footer, a key
// field and a layout file "<layout>.grid".
struct ListGridSpec {
    QString name;          // objectName
    QStringList columns;   // as addListColumns reads them
    QString key;
    QString countField;    // the footer's "Kayıt Sayısı"
    QString layout;
    bool approvalIcons = false;  // ONAYLA as an icon with its text ("HAYIR", "EVET", "İPTAL")
    ColumnKindOf kindOf;         // the columns' kinds; text when empty
};
DataGrid* createListGrid(QWidget* parent, const ListGridSpec& spec, SqlDataset* dataset);

// The month tab bar at the bottom of a list: "Tümü" and the twelve months, tabs 60 by 25.
QTabBar* createMonthTabs(QWidget* parent);

QPushButton* createButton(QWidget* parent, const QString& name, const QString& text, const std::function<void()>& run);
QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& run);
// A key of the window (F2, F12, Esc ...) that works wherever the focus is inside it.
void addWindowKey(QWidget* window, const QKeySequence& key, const std::function<void()>& run);

// The last groups of a list's pop-up menu: preview and Excel, then "Listeyi Kaydet" and
// "Liste Grup Görünümü" (objectNames of the handlers: MenuItem2, ListeyiKaydet2, ListeGrupGrnm1).
struct ListMenuTail {
    QString previewName, previewText;
    std::function<void()> print, excel, saveLayout, toggleGroups;
};
void addListMenuTail(QMenu* menu, const ListMenuTail& items);

// The print of a list through the report choice: its right, its group, the grid's filter as the header.
void printList(DataGrid* grid, const QString& group, const QString& form, const ReportSources& extra = {});
// The Excel export of the rows the grid shows, after the right (form, "RAPOR").
void exportList(DataGrid* grid, const QString& form);

// A new list whose opener reads its rows right after showing it: its show step sets the month's
// filters without reading the rows itself, so that the opener's statement reads them once.
void setOpenerReadsRows(QWidget* window);
// Whether the next read of the list's rows is the opener's (true once).
bool takeOpenerReadsRows(QWidget* window);

// Closes a list: its tab in the main window, or the window itself when it stands alone.
void closeListWindow(QWidget* window);
// Reloads a dataset after a row left it, staying near the row that was current.
bool reloadNear(SqlDataset* dataset, DataGrid* grid);
// Reloads an open dataset after another window changed its rows, staying on the row that was
// current (by the grid's key), or near it when that row is gone. A closed dataset is left alone.
bool reloadKeepingRow(SqlDataset* dataset, DataGrid* grid);
// The user's name as the main window's status bar shows it (the name part of the user label
// when there is no status bar).
QString statusBarUserName();

// Enter in one of the watched boxes moves the focus to the next control (a note moves on by Tab,
// see QPlainTextEdit::setTabChangesFocus; Ctrl or Shift with Enter starts a new line in it).
class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;
    void watch(QWidget* box);
    // Enter in the grid's rows (and its group view) moves on while when() holds (always without
    // one); otherwise it runs otherwise() (a picker takes the row, also from an empty grid), or,
    // without one, the grid has it (enterPressed).
    void watchGrid(DataGrid* grid, std::function<bool()> when = {}, std::function<void()> otherwise = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GridEnter {
        std::function<bool()> when;
        std::function<void()> otherwise;
    };
    QHash<QObject*, GridEnter> m_grids;
};
