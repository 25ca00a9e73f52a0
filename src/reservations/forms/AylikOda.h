#pragma once
#include "reservations/Occupancy.h"
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QWidget>

class DateEdit;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTableView;
class FrozenColumnsTable;

// The grid's rows as the table shows them: hall name, slot, then the 31 days titled by date and
// coloured by their kind; a day cell takes the colour of its first booking's code. A special day
// names itself in its title's and its cells' hints.
class OccupancyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FirstDayColumn = 2;
    static constexpr int DateRole = Qt::UserRole;   // the date of a day column's title
    using QAbstractTableModel::QAbstractTableModel;
    void setGrid(const OccupancyGrid& grid, const OccupancyColours& colours);
    const OccupancyGrid& grid() const { return m_grid; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    OccupancyGrid m_grid;
    OccupancyColours m_colours;
};

// The day titles: the whole date where it fits, else as much of it as fits, the day number at
// least, so that the narrowest view still tells the days apart.
class OccupancyDayHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit OccupancyDayHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}
    // The text the section shows at its present width.
    QString shownText(int section) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int section) const override;
};

// Gives every day column the width w; the hall and slot columns keep theirs. The grid is hidden
// meanwhile so that it does not repaint per column.
void SetDayColumnWidth(QTableView* grid, int width);

// "Tarih Arası Doluluk": which banquet hall is booked in which slot on each of 31 days; a cell
// opens its booking or a new one in the reservation editor.
class TFAylikOda : public QWidget {
    Q_OBJECT
public:
    explicit TFAylikOda(QWidget* parent = nullptr);

    // The field written after the person count (setting "Rack gosterge alani"); shared by every
    // window of the kind, read when one is created.
    static QString CellFieldName;
    OccupancyColours Colours;
    bool ColourFridays = false;

    void FormShow();
    void TabControl1Change(int index);
    void btn_gosterClick();
    void d1Change();
    void d2Change();
    void RadioGroup3Click(int id);
    void GridDblClick();
    void Gster1Click();
    void btn_YENIClick();
    void Btn_YazdirClick();

    // The report datasets of the print: "SQLTBL" (the rows) and "TBLBASLIK" (the 31 dates).
    QStringList sqlTblFields() const;
    QList<QVariantList> sqlTblRows() const;
    QList<QVariantList> headerRow() const;

    DateEdit *d1, *d2;
    QGroupBox *RadioGroup2, *RadioGroup3;
    QButtonGroup *RadioGroup2Items, *RadioGroup3Items;
    QPushButton *btn_goster, *btn_YENI, *Btn_Yazdir;
    QTabBar* TabControl1;
    QLabel* PYukleniyor;
    // The hall and slot columns stay in place while the days scroll.
    FrozenColumnsTable* Grid;
    QMenu* GridMenu;
    OccupancyModel* SQLTBL;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPreparing(bool on);
    OccupancyFilter filter() const;
    // The current day cell: its row and day (false when the cursor stands on no day).
    bool currentCell(int* row, int* day) const;
    bool m_shown = false;
};
