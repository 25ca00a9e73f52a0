#pragma once
#include <QDialog>
#include <QVariantMap>
#include <functional>

class DataGrid;
class QPushButton;
class SqlDataset;

// "Masa Rezervasyon İsim Listesi": the earlier table reservations of a guest name, on a query of its
// own. "Aktar" (or a double click) hands the current row to the editor, which copies the contact data
// while it is editing; otherwise nothing happens and the picker stays open.
class TFMasaIsim : public QDialog {
    Q_OBJECT
public:
    // take returns true when the editor took the row.
    TFMasaIsim(const QString& name, std::function<bool(const QVariantMap&)> take, QWidget* parent = nullptr);
    ~TFMasaIsim() override;

    void btn_aktarClick();
    void btn_TumListeClick();

    SqlDataset* QMasaRez;
    DataGrid* stok;
    QPushButton *btn_aktar, *btn_TumListe, *btn_kapat;

private:
    void load(const QString& sql, const QVariantMap& binds = {});
    std::function<bool(const QVariantMap&)> m_take;
};
