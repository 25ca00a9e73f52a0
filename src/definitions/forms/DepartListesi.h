#pragma once
#include <QWidget>

class DataGrid;
class QMenu;
class QPushButton;

// "Departman Listesi": the banquet halls (or, after "Tüm Liste", every department) of the data
// module's QDEPARTMAN; shows, adds and deletes halls and clears a lock left behind.
class TFDepartListesi : public QWidget {
    Q_OBJECT
public:
    explicit TFDepartListesi(QWidget* parent = nullptr);
    ~TFDepartListesi() override;

    void BTNYENIClick();       // F2
    void BTNGOSTERClick();     // F6, menu "Göster"
    void SeciliKayitiSilClick();
    void BTNYAZDIRClick();     // F12, menu "Rapor Önizleme"
    void ExcelAktarClick();
    void BTNTUMLISTEClick();
    void KayitModDegistirClick();
    void bkapatClick();

    DataGrid* GRID;
    QPushButton *BTNYENI, *BTNTUMLISTE, *BTNGOSTER, *BTNYAZDIR, *bkapat;
    QMenu* GridMenu;

private:
    // "Kayıt Yok" when no row is current.
    bool HallRowSelected();
    qlonglong currentId() const;
    void afterEdit(qlonglong id);
};
