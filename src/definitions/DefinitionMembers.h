#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The definition tables (decorations, music, equipment, banquet and guest types, fireworks, hall
// layouts, menus ...) are all kept through one list window (DefinitionList) and one edit window
// (DefinitionEdit). Each table is one row of definitionMembers(): its windows' classes and captions,
// its table and key, its extra boxes, its in-use column of B_Rez, its rights, list SQL, layout file,
// report group, buttons, menus and the few ways its list behaves differently.
//
// Adding a member: one DefinitionMember row in DefinitionMembers.cpp, plus its two small window
// classes (a list and an edit class, each a constructor calling the generic window with the member's
// id) in definitions/forms/DefinitionWindows.h and their registration in RegisterWindows.cpp. Extra
// columns of the table are DefinitionField rows (text, amount or memo boxes; a box may run the code
// check when it is left). Nothing else is needed unless the member behaves in a way no flag below
// covers; then add a flag here and its hook in the generic window.

// A command of a list window, for its buttons and menus.
enum class ListCommand { New, Show, AllList, Pick, Delete, Excel, Print, Close, SaveLayout, ClearMarker, ToggleGroups };

struct ListButton {
    ListCommand command;
    QString name;         // objectName
};

struct ListMenuItem {
    ListCommand command;
    QString name;         // objectName of the action
    QString text;
};

// An editable column beside the key.
struct DefinitionField {
    enum class Kind { Text, Amount, Memo };
    QString column;       // "TUTARI"
    QString box;          // objectName of the box, "TXTTUTARI"
    QString label;        // "Fiyat : "
    Kind kind = Kind::Text;
    int width = 0;        // most characters of a text box; 0 none
    QString newText;      // what NewDefinition puts in ("0", " ")
    bool exitChecksCode = false;  // leaving the box runs the code check too
};

struct DefinitionMember {
    QString id;                   // "Susle"
    // --- windows
    QString listClass, listCaption;
    QString editClass, editCaption;
    // --- data
    QString table;                // "B_Susle"
    QString keyColumn = QStringLiteral("KODU");
    int keyWidth = 150;
    QString keyBox = QStringLiteral("TXTKODU");
    QString keyLabel = QStringLiteral("Kodu : ");
    QString emptyKeyText = QStringLiteral("-Kodu Girin");
    QList<DefinitionField> fields;
    QString inUseColumn;          // the column of B_Rez that holds the code
    QString rightForm = QStringLiteral("Tanim");
    QString dataset;              // the data module's query, "QB_Susle"
    QString listOrder;            // the text column the list is ordered by
    // The list's statement, ordered the Turkish way on the engine of the open connection.
    QString listSql() const;
    QString layout;               // grid layout file without ".grid"
    QString reportGroup;
    QStringList columns;          // grid columns in their order ("FIELD", "FIELD!" hidden)
    bool amountColumn = false;    // TUTARI shown as money
    // --- list buttons and menus
    QList<ListButton> buttons;        // left to right; Excel, Print and Close stand on the right
    QString popupMenu;                // objectName of the grid's pop-up menu; empty: the main menu
    QList<ListMenuItem> popupItems;
    // --- list behaviour
    enum class Pick { None, Code, MenuGroup, ExtraSlot };
    Pick pick = Pick::None;
    bool selectAlwaysVisible = false; // the select button shows also in a plain list
    enum class DoubleClick { PickOrShow, Show, Nothing };
    DoubleClick doubleClick = DoubleClick::PickOrShow;
    QString showRight;                // a right of rightForm that "F6 Göster" tests (after the row checks)
    bool showWarnsEmpty = true;       // "F6 Göster" on an empty grid warns (else does nothing)
    bool deleteWarnsEmpty = false;    // the delete refuses an empty grid with the warning
    bool pickWarnsEmpty = false;      // a pick on an empty grid warns and keeps the list open
    enum class Size { FillWorkArea, Own, Maximized };
    Size sizeFromMenu = Size::FillWorkArea;
    QSize ownSize{800, 600};          // client area of the list when it keeps its own size
    // --- edit window behaviour
    bool codeExitCheck = true;        // leaving the key box warns of a duplicate early
    bool editMarker = false;          // SonTarihKullanici and MODU stamps, "Kayıt Mod Değiştir"
    QString editButtonPrefix = QStringLiteral("BTN_");  // BTN_YENI or Btn_Yeni ...
};

// Every member, in the order of the "Tanımlar" menu.
const QList<DefinitionMember>& definitionMembers();
// The member by its id; nullptr when there is none.
const DefinitionMember* definitionMember(const QString& id);
// The objectName of a member's button for a command; empty when the list has no such button.
QString buttonName(const DefinitionMember& m, ListCommand command);
// The caption of a command's button.
QString buttonText(ListCommand command);

// The extra slot a fireworks list's caption names (0 fireworks, 1 to 3 ground volcanoes); -1 for any
// other caption.
int extraSlotOfCaption(const QString& caption);

// The messages of the family.
namespace DefinitionTexts {
inline const QString NoRecord = QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");
inline const QString DuplicateCode = QStringLiteral("İşlem Onaylanmadı Nedeni :\nNo Kullanılmış!\nYeni Kodu girin!");
inline const QString DeleteQuestion = QStringLiteral("KAYIT SİLME\nKayıt Silinecek...! SİLİNSİN Mİ");
inline const QString InUse = QStringLiteral("Hareket Görmüş Önce hareketlerini silin");
inline const QString Deleted = QStringLiteral("Evrak Silindi");
inline const QString LeaveQuestion = QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
inline const QString NoRow = QStringLiteral("Kayıt Yok");
}
