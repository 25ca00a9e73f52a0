#pragma once
#include "reservations/Clash.h"
#include <QDialog>

class DataGrid;
class QMenu;
class QPushButton;
class SqlDataset;

// The result list: a plain grid of bookings that the reservation editor fills and shows when it has
// bookings to point at (the clashing ones). Its opener sets the statement, the caption and the place.
class TFListe : public QDialog {
    Q_OBJECT
public:
    explicit TFListe(QWidget* parent = nullptr);
    ~TFListe() override;

    // Closes QListe, gives it the statement and opens it; false after a database error (shown).
    bool OpenList(const BoundSql& statement);

    void Btn_iptalClick();
    void ListeyiKaydet2Click();
    void Btn_kapatClick();

    SqlDataset* QListe;
    DataGrid* UYARGrid;
    QPushButton* Btn_iptal;
    QPushButton* Btn_kapat;
    QMenu* Adv_Menu;

    // The grid's columns, in the order the list shows them.
    static QStringList columnOrder();

protected:
    void done(int result) override;
};

// Shows the bookings of statement in a result list beside the editor, modally, and frees it.
void ShowResultList(const BoundSql& statement, const QString& caption, QWidget* editor);
