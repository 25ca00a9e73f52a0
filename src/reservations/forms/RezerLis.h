#pragma once
#include "reservations/ListDateFilters.h"
#include <QWidget>

class DataGrid;
class DateEdit;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class SqlDataset;

// The list of banquet bookings: this month's bookings when opened, narrowed by month tab, name, date
// range, week or option date; opens the reservation editor, deletes bookings without cash movements,
// removes option dates, moves bookings to the cancellation list, prints and exports.
class TFRezerLis : public QWidget {
    Q_OBJECT
public:
    explicit TFRezerLis(QWidget* parent = nullptr);
    ~TFRezerLis() override;

    // The opener's statement (the current month), run after the show step; false after a database
    // error (shown).
    bool LoadSql(const QString& sql);

    // Both date pickers on today, the current month's tab, the stored layout.
    void FormShow();

    // Commands.
    void Btn_YeniClick();
    void Btn_GosterClick();
    void Btn_SilClick();
    void OpsiyonuKaldrClick();
    void ptalEtYaplanleminGeridnyoktur1Click();
    void AdvGlowButton2Click();
    void mListe1Click();
    void opsiyonTarihibuGnkler1Click();
    void RezTarihigelecekehaftakiler1Click();
    void Reztarihigeenhafta1Click();
    void Reztarihibuhaftalkkaytlar1Click();
    void lemTarihibuhaftakikaytlar1Click();
    void btn_TarihListeClick();
    void AdvGlowButton1Click();
    void TabControl1Change();
    void e_adiPropertiesChange();
    void FiltreYenile();
    void Btn_YazdirClick();
    void MenuItem2Click();
    void ListeyiKaydet2Click();
    void ListeGrupGrnm1Click();
    void Btn_kapatClick();

    SqlDataset* QRezListe;
    DataGrid* stok;
    QTabBar* TabControl1;
    QLineEdit* e_adi;
    DateEdit *DateEdit1, *DateEdit2;
    QCheckBox* cxCheckBox1;
    QPushButton *Btn_Yeni, *Btn_Goster, *Btn_Sil, *AdvGlowButton1, *btn_TarihListe, *AdvGlowButton2, *Btn_Yazdir, *Btn_kapat;
    QMenu *GridMenu, *Menu_Filtreler;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void ensureShown();
    void emptyNameBox();
    // Loads a statement with its values and the grid conditions that go with it, after clearing the
    // grid filter; one query, whatever the conditions.
    bool load(const QString& sql, const QVariantMap& binds = {}, const QList<GridCondition>& conditions = {});
    void weekFilter(WeekFilter filter);
    bool openEditor();
    bool m_shown = false;
};
