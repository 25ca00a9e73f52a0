#pragma once
#include "core/LoadedRow.h"
#include "reservations/Clash.h"
#include "core/DefinitionPicking.h"
#include <QHash>
#include <QWidget>
#include <functional>

class AmountBox;
class DateEdit;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSqlRecord;
class QTabWidget;
class TimeEdit;
struct BookingColumn;

// The reservation editor: one banquet booking shown (EditMode 0), edited (1) or entered new (2).
// Its openers create it as a child of the main window and fill it through SetHall, NewReservation
// and ShowReservation; its boxes carry the names of the booking's columns.
class TFRezerIsl : public QWidget, public BookingPickTarget {
    Q_OBJECT
public:
    explicit TFRezerIsl(QWidget* parent = nullptr);
    ~TFRezerIsl() override;

    enum Mode { Show = 0, Edit = 1, New = 2 };
    int EditMode = Show;

    // Fills the hall names (each with its code) and shows the given hall.
    void SetHall(const QString& hallCode);
    // An empty booking in new mode with the proposed number and the setting defaults; the date, slot and
    // hall are left to the caller.
    void NewReservation();
    // Loads a stored booking in show mode.
    void ShowReservation(const QString& id);

    // The items the openers fill; the text each box shows is kept.
    void FillTimeSlots();
    void FillHalls();
    // Sets the time slot as picking it would (its hours follow in edit and new mode).
    void SetTimeSlot(const QString& slot);

    // The price computation (edit and new mode only).
    void hesapla() override;

    // --- pickers of the definition lists (RezerIslPickers.cpp), only in edit or new mode
    // A code box (layout, decoration, music, equipment) takes the picked code; a closed list empties it.
    void pickCode(QLineEdit* box);
    // The menu list fills group 1 to 4 (the buttons' Tag).
    void TXTMENU1PropertiesButtonClick(int group);
    // The fireworks list fills slot 0 (fireworks) or a ground-volcano slot 1 to 3.
    void pickExtraSlot(int slot);
    void pickMenu(int group, const QString& name, double price, const QString& description) override;
    void pickExtra(int slot, const QString& name, double price, std::optional<int> count) override;
    // The save-time clash test and the live clash warning.
    bool Bosmukaydet();
    void SalonBosmu();

    // Commands of the button bar (F5 saves, F8 edits, Esc closes).
    void btn_yeniClick();
    void btn_kaydetClick();
    void btn_duzeltClick();
    void btn_cogaltClick();
    void btn_kapatClick();

    // --- helper commands (RezerIslCommands.cpp)
    void dbMKODUPropertiesButtonClick();
    void arihndekiRezerIslvasyonlar1Click();
    void YeniTahsilFii1Click();
    void Cari1Click();
    void AlnandemelerKasa1Click();
    void btn_YazdirClick();

    // The mode word shown in PANELISMI.
    static QString modeWord(int mode);

public Q_SLOTS:
    // In edit or new mode the window closes only when the user agrees to drop the changes.
    bool FormCloseQuery();

public:
    // --- caption panel
    QGroupBox* PANELISMI;
    QLineEdit *TXTID, *TXTKULLANICI, *TXTSONKULLANICI;
    DateEdit* TXTSONTARIH;
    // --- booking page
    QTabWidget* cxPageControl1;
    DateEdit *TXTISLEMTARIH, *TXTTARIH, *TXTOPSIYON;
    TimeEdit *TXTBASSAAT, *TXTBITSAAT;
    QLineEdit *TXTFISNO, *TXTMKODU, *TXTADISOYADI, *TXTTEL, *TXTCEPTEL, *TXTDEPARTMAN;
    QComboBox *CBZAMAN, *CBMTIPI, *CBTIPI, *CBDEPARTMAN, *CBHESAPLA, *CBNIKAH, *TXTONAYLA;
    QGroupBox* RDDURUM;
    QButtonGroup* RDDURUMItems;
    QLineEdit *TXTNIKAHACIKLA, *TXTKARTNO, *TXTADRES, *TXTEKISIM, *TXTGELIN, *TXTDAMAT;
    QLineEdit *TXTMENU1, *TXTMENU2, *TXTMENU3, *TXTMENU4;
    AmountBox *TXTKISI1, *TXTKISI2, *TXTKISI3, *TXTKISI4, *TXTKISI, *TXTTARIBIKISI;
    AmountBox *TXTFIYAT1, *TXTFIYAT2, *TXTFIYAT3, *TXTFIYAT4, *TXTTOP_MENU;
    QPlainTextEdit* TXTACIKLAMA;
    AmountBox *TXTINDIRIMYUZDE, *TXTSALONUCRET, *TXTMUZIKUCRET, *TXTINDIRIMTUTAR, *TXTEKUCRET, *TXTEKINDIRIM, *TXTTOPLAM;
    AmountBox *TXTALINAN, *TXTBAKIYE;
    QLineEdit* TXTINDIRIMACIKLAMA;
    QLineEdit *TXTSALONYERLES, *TXTMUZIK, *TXTSUSLEME, *TXTEKIPMAN, *TXTOZELSART1, *TXTOZELSART2;
    QLineEdit *TXThavai, *TXTYERVOLKANI1, *TXTyervolkani2, *TXTYERVOLKANI3, *TXTEKSUSLEME;
    AmountBox *TXTHAVAI_ADET, *TXTHAVAI_TUTAR, *TXTY_V_ADET1, *TXTY_V_ADET2, *TXTY_V_ADET3;
    AmountBox *TXTY_V_TUTAR1, *TXTY_V_TUTAR2, *TXTY_V_TUTAR3, *TXTEKSUSTUTAR, *TXTYERTOPLAM;
    // --- menu description pages
    QPlainTextEdit *TXTMACIKLAMA1, *TXTMACIKLAMA2, *TXTMACIKLAMA3, *TXTMACIKLAMA4;
    // --- button bar
    QFrame* PANELBUTTON;
    QPushButton *btn_yeni, *btn_kaydet, *btn_duzelt, *btn_cogalt, *Btn_Yardimci, *btn_Yazdir, *btn_kapat;
    QMenu* YardMenu;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QWidget* buildBookingPage();
    void buildKeys();
    void buildPickerButtons();
    // The menu group whose picker Enter in the box opens (TXTDAMAT 1, TXTFIYAT1 to 3: 2 to 4); 0 for others.
    int menuGroupOfEnter(QWidget* box) const;
    void buildCommandButtons(QHBoxLayout* bar, int at);
    void setMode(int mode);
    bool checkRight(const QString& right);

    // The box of a booking column and the values going in and out of it.
    QWidget* boxOf(const BookingColumn& column) const;
    void setBoxValue(const BookingColumn& column, const QVariant& value);
    QVariant boxValue(const BookingColumn& column) const;
    void loadValues(const QVariantMap& values);
    // The stored booking (an empty record when there is none); false after a database error (shown).
    bool readBooking(const QString& id, QSqlRecord* row);
    // Shows a booking read so in show mode's boxes; an empty record empties them.
    void showBooking(const QSqlRecord& row);
    void fillCodes(QComboBox* box, const QString& table);

    // Field events.
    void CBZAMANPropertiesChange();
    void CBZAMANExit();
    void CBDEPARTMANExit();
    // Fills the hours of the slot shown (edit and new mode); false after a database error (shown).
    bool takeSlotHours();
    // In show mode the drop-down lists and the status take no change: these events would make one.
    bool isChoiceBox(QWidget* w) const;
    static bool changesChoice(const QEvent* event);
    void slotMayHaveChanged();
    void selectHall(const QString& code, const QString& name);

    ClashKey clashKey() const;
    void showClashList(const BoundSql& statement, const QString& caption);

    // The exit handler of the box that has the focus runs before target takes it.
    void leaveFocusedBox(QWidget* target);
    void runExit(QWidget* box);
    void onEnter(QWidget* box);

    QHash<QString, QWidget*> m_boxes;              // column -> box
    QHash<QWidget*, std::function<void()>> m_exits; // box -> what leaving it does
    QHash<QWidget*, QWidget*> m_enterTargets;       // box -> where Enter leads
    QList<QWidget*> m_tabOrder;                     // the booking page in tab order
    QString m_slotText;                             // the slot the change event last saw
    bool m_quiet = false;                           // focus moves that run no exit handler
    bool m_inExit = false;
    bool m_closing = false;
    LoadedRow m_loaded;                             // the booking as shown: an edit's save compares it
};
