/*
 * Builds the table of definition members once, on the first call to definitionMembers, and answers
 * lookups over it. codeMember fills in what the code-keyed members share, deriving class and
 * layout names from the id. buildMembers then overrides, member by member, only what differs:
 * button object names, columns, pick mode, sizes, key column, extra fields and pop-up menus. The
 * order of the appends is the order definitionMembers returns. The remaining functions find a
 * member's button, give a command's caption, look up an extra slot by caption and build a member's
 * list SQL.
 */
#include "definitions/DefinitionMembers.h"
#include "core/db/SqlHelpers.h"
#include "core/DefinitionPicking.h"

namespace {

using C = ListCommand;
using M = DefinitionMember;

// The button bar of the decoration list, which most members keep.
QList<ListButton> patternButtons(const QString& pick = QStringLiteral("btn_sec"), const QString& print = QStringLiteral("BTN_YAZDIR"))
{
    // New, Show and AllList always come first, and the pick button follows only when its name is
    // not empty; Excel, Print and Close come last. An empty pick name therefore gives a bar
    // without a select button.
    QList<ListButton> b = {{C::New, QStringLiteral("BTN_YENI")}, {C::Show, QStringLiteral("BTN_GOSTER")},
                           {C::AllList, QStringLiteral("BTN_TUMLISTE")}};
    if (!pick.isEmpty())
        b << ListButton{C::Pick, pick};
    return b << ListButton{C::Excel, QStringLiteral("BTN_EXCEL")} << ListButton{C::Print, print}
             << ListButton{C::Close, QStringLiteral("BTN_KAPAT")};
}


QStringList codeColumns() { return {QStringLiteral("KODU"), QStringLiteral("KULLANICI"), QStringLiteral("TARIH"), QStringLiteral("ID")}; }
// These are the same four columns as codeColumns, with ID moved to the front.
QStringList idFirstColumns() { return {QStringLiteral("ID"), QStringLiteral("KODU"), QStringLiteral("KULLANICI"), QStringLiteral("TARIH")}; }

// The five members of the pattern differ in little more than names.
M codeMember(const QString& id, const QString& listCaption, const QString& editCaption, const QString& table, int width,
             const QString& inUse, const QString& dataset, const QString& group)
{
    // For example, id "Muzik" gives TFMuzikLis, TFMuzikIsl and the layout MuzikListe. Every member
    // starts ordered by KODU, picking by code and with the pattern button bar, until buildMembers
    // overrides these.
    M m;
    m.id = id;
    m.listClass = QStringLiteral("TF%1Lis").arg(id);
    m.listCaption = listCaption;
    m.editClass = QStringLiteral("TF%1Isl").arg(id);
    m.editCaption = editCaption;
    m.table = table;
    m.keyWidth = width;
    m.inUseColumn = inUse;
    m.dataset = dataset;
    m.listOrder = QStringLiteral("KODU");
    m.layout = id + QStringLiteral("Liste");
    m.reportGroup = group;
    m.columns = codeColumns();
    m.buttons = patternButtons();
    m.pick = M::Pick::Code;
    return m;
}

QList<M> buildMembers()
{
    const QString tanimlama = QStringLiteral("Tanımlama İşlemleri");
    QList<M> all;

    M susle = codeMember(QStringLiteral("Susle"), QStringLiteral("Süsleme  Listesi"), QStringLiteral("Süsleme Tanımlama İşlemleri"),
                         QStringLiteral("B_Susle"), 150, QStringLiteral("SUSLEME"), QStringLiteral("QB_Susle"),
                         QStringLiteral("Vevove:SusleListesi"));
    all << susle;

    M muzik = codeMember(QStringLiteral("Muzik"), QStringLiteral("Muzik Listesi"), tanimlama, QStringLiteral("B_Muzik"), 150,
                         QStringLiteral("MUZIK"), QStringLiteral("QB_Muzik"), QStringLiteral("Vevove:MuzikListesi"));
    // This is the same bar with different object names; the edit window's buttons are looked up
    // with the Btn_ prefix instead of BTN_.
    muzik.buttons = patternButtons(QStringLiteral("Btn_sec"), QStringLiteral("Btn_Yazdir"));
    muzik.editButtonPrefix = QStringLiteral("Btn_");
    all << muzik;

    M ekip = codeMember(QStringLiteral("Ekip"), QStringLiteral("Ekip Listesi"), tanimlama, QStringLiteral("B_Ekip"), 150,
                        QStringLiteral("EKIPMAN"), QStringLiteral("QB_Ekip"), QStringLiteral("Vevove:EkipListesi"));
    // For equipment, both a delete and a pick on an empty grid warn.
    ekip.deleteWarnsEmpty = true;
    ekip.pickWarnsEmpty = true;
    all << ekip;

    M tipi = codeMember(QStringLiteral("VevoveTipi"), QStringLiteral("VevoveTipi Listesi"), tanimlama, QStringLiteral("B_VevoveTipi"),
                        50, QStringLiteral("TIPI"), QStringLiteral("QB_VevoveTipi"), QStringLiteral("Vevove:TipiListesi"));
    tipi.pick = M::Pick::None;
    // With pick None, the bar is built with an empty pick name and so has no select button; opened
    // from the menu, the list keeps a 598 by 459 client area instead of filling the work area.
    tipi.buttons = patternButtons(QString());
    tipi.columns = idFirstColumns();
    tipi.doubleClick = M::DoubleClick::Show;
    tipi.deleteWarnsEmpty = true;
    tipi.sizeFromMenu = M::Size::Own;
    tipi.ownSize = {598, 459};
    all << tipi;

    M misafir = codeMember(QStringLiteral("Misafir"), QStringLiteral("Misafir Listesi"), tanimlama, QStringLiteral("B_MisafirTipi"),
                           20, QStringLiteral("MTIPI"), QStringLiteral("QB_MisafirTipi"), QStringLiteral("Vevove:MisafirListesi"));
    misafir.pick = M::Pick::None;
    // The guest-type bar is written out in full, with no pick button and with object names of its
    // own such as Btn_ecxel, which buttonName returns as it stands.
    misafir.buttons = {{C::New, QStringLiteral("Btn_Yeni")},    {C::Show, QStringLiteral("Btn_Goster")},
                       {C::AllList, QStringLiteral("Btn_TumListe")}, {C::Excel, QStringLiteral("Btn_ecxel")},
                       {C::Print, QStringLiteral("Btn_Yazdir")}, {C::Close, QStringLiteral("Btn_Kapat")}};
    misafir.columns = idFirstColumns();
    misafir.doubleClick = M::DoubleClick::Nothing;
    misafir.sizeFromMenu = M::Size::Own;
    misafir.ownSize = {667, 434};
    all << misafir;

    M zaman = codeMember(QStringLiteral("Zaman"), QStringLiteral("Zaman Listesi"), tanimlama, QStringLiteral("B_Zaman"), 20,
                         QStringLiteral("ZAMAN"), QStringLiteral("QB_Zaman"), QStringLiteral("Vevove:ZamanListesi"));
    // Hours are free text; leaving either of them tests the code as leaving the code does.
    zaman.fields = {{QStringLiteral("BASSAAT"), QStringLiteral("TXTBASSAAT"), QStringLiteral("Başlama Saati"), DefinitionField::Kind::Text, 8,
                     QString(), true},
                    {QStringLiteral("BITSAAT"), QStringLiteral("TXTBITSAAT"), QStringLiteral("Bitiş Saati "), DefinitionField::Kind::Text, 8,
                     QString(), true}};
    // ID leads, and the two hour columns stand between KODU and KULLANICI.
    zaman.columns = {QStringLiteral("ID"), QStringLiteral("KODU"), QStringLiteral("BASSAAT"), QStringLiteral("BITSAAT"),
                     QStringLiteral("KULLANICI"), QStringLiteral("TARIH")};
    zaman.pick = M::Pick::None;
    zaman.buttons = {{C::New, QStringLiteral("BTN_YENI")},     {C::Show, QStringLiteral("BTN_GOSTER")},
                     {C::AllList, QStringLiteral("Btn_tumListe")}, {C::Excel, QStringLiteral("BTN_EXCEL")},
                     {C::Print, QStringLiteral("BTN_YAZDIR")}, {C::Close, QStringLiteral("BTN_KAPAT")}};
    zaman.doubleClick = M::DoubleClick::Nothing;
    all << zaman;

    M salon = codeMember(QStringLiteral("SalonDuzen"), QStringLiteral("SalonDuzen Listesi"), tanimlama, QStringLiteral("B_SalonDuzen"),
                         150, QStringLiteral("SALONYERLES"), QStringLiteral("QB_SalonDuzen"),
                         QStringLiteral("Vevove:SalonDuzenListesi"));
    // Index 2 of the pattern bar is AllList (after New and Show), so only that button's object
    // name changes.
    salon.buttons[2].name = QStringLiteral("Btn_TumListe");
    // The two stamp columns are appended after ID, in step with editMarker below.
    salon.columns << QStringLiteral("SonTarihKullanici") << QStringLiteral("MODU");
    salon.selectAlwaysVisible = true;
    salon.popupMenu = QStringLiteral("GridMenu");
    // This pop-up carries Delete, SaveLayout and ClearMarker, commands the member's button bar
    // does not have.
    salon.popupItems = {{C::New, QStringLiteral("YeniKayit1"), QStringLiteral("Yeni Kayıt")},
                        {C::Show, QStringLiteral("Goster1"), QStringLiteral("Göster")},
                        {C::Delete, QStringLiteral("Sil1"), QStringLiteral("Sil")},
                        {C::Print, QStringLiteral("RapoOnizleme1"), QStringLiteral("Rapo Önizleme")},
                        {C::Excel, QStringLiteral("ListeExcel1"), QStringLiteral("Liste >  Excel")},
                        {C::SaveLayout, QStringLiteral("ListeyiKaydet1"), QStringLiteral("Listeyi Kaydet")},
                        {C::ClearMarker, QStringLiteral("KayitModDegistir1"), QStringLiteral("Kayıt Mod Değiştir")}};
    salon.editMarker = true;
    all << salon;

    M havai = codeMember(QStringLiteral("Havai"), QStringLiteral("Havai Listesi"), tanimlama, QStringLiteral("B_Havai"), 150,
                         QStringLiteral("HAVAI"), QStringLiteral("QB_Havai"), QStringLiteral("Vevove:HavaiListesi"));
    // Fireworks are keyed by ACIKLAMA instead of KODU, so the key column, box, label and empty-key
    // text change together, and the list is ordered by the same column.
    havai.keyColumn = QStringLiteral("ACIKLAMA");
    havai.keyBox = QStringLiteral("TXTACIKLAMA");
    havai.keyLabel = QStringLiteral("Açıklama : ");
    havai.emptyKeyText = QStringLiteral("-ACIKLAMA Girin");
    // TUTARI is an amount box that a new record starts at "0"; amountColumn below shows it as
    // money in the grid.
    havai.fields = {{QStringLiteral("TUTARI"), QStringLiteral("TXTTUTARI"), QStringLiteral("Fiyat : "), DefinitionField::Kind::Amount, 0,
                     QStringLiteral("0")}};
    havai.listOrder = QStringLiteral("ACIKLAMA");
    havai.columns = {QStringLiteral("ACIKLAMA"), QStringLiteral("TUTARI"), QStringLiteral("TARIH"), QStringLiteral("KULLANICI"),
                     QStringLiteral("ID")};
    havai.amountColumn = true;
    // An ExtraSlot pick is paired with extraSlotOfCaption, which finds the slot from the list's
    // caption.
    havai.pick = M::Pick::ExtraSlot;
    // Here "F6 Göster" on an empty grid does nothing, while a delete on an empty grid warns.
    havai.showWarnsEmpty = false;
    havai.deleteWarnsEmpty = true;
    havai.sizeFromMenu = M::Size::Maximized;
    all << havai;

    M menu = codeMember(QStringLiteral("Menu"), QStringLiteral("Menu Listesi"), QStringLiteral("Menü Tanımlama İşlemleri"),
                        QStringLiteral("B_Menu"), 100, QStringLiteral("MENU1"), QStringLiteral("QB_Menu"),
                        QStringLiteral("Vevove:MenuListesi"));
    menu.keyColumn = QStringLiteral("MENUADI");
    menu.keyBox = QStringLiteral("TXTMENUADI");
    menu.keyLabel = QStringLiteral("Menü Adı :");
    // For menus, ACIKLAMA is a memo whose new text is " ", while for fireworks the same column is
    // the key.
    menu.fields = {{QStringLiteral("TUTARI"), QStringLiteral("TXTTUTARI"), QStringLiteral("Fiyat :"), DefinitionField::Kind::Amount, 0,
                    QStringLiteral("0")},
                   {QStringLiteral("ACIKLAMA"), QStringLiteral("TXTACIKLAMA"), QStringLiteral("Açıklama :"), DefinitionField::Kind::Memo, 0,
                    QStringLiteral(" ")}};
    // Rights are read from the Menu form instead of Tanim, and showRight below names the right
    // that "F6 Göster" tests there.
    menu.rightForm = QStringLiteral("Menu");
    menu.listOrder = QStringLiteral("MENUADI");
    // The "!" suffix on KULLANICI, TARIH and ID keeps those columns hidden in the grid.
    menu.columns = {QStringLiteral("MENUADI"), QStringLiteral("ACIKLAMA"), QStringLiteral("TUTARI"), QStringLiteral("KULLANICI!"),
                    QStringLiteral("TARIH!"), QStringLiteral("ID!")};
    menu.amountColumn = true;
    // This bar has Delete and no Excel button; Excel is reached only through the pop-up item
    // MenuItem2.
    menu.buttons = {{C::New, QStringLiteral("Btn_Yeni")},     {C::Show, QStringLiteral("Btn_Goster")},
                    {C::AllList, QStringLiteral("Btn_TumListe")}, {C::Pick, QStringLiteral("bsec")},
                    {C::Delete, QStringLiteral("Btn_Sil")},   {C::Print, QStringLiteral("Btn_Yazdir")},
                    {C::Close, QStringLiteral("BTNKAPAT")}};
    menu.popupMenu = QStringLiteral("Adv_Menu");
    menu.popupItems = {{C::New, QStringLiteral("YeniKayit1"), QStringLiteral("Yeni Kayıt")},
                       {C::Show, QStringLiteral("Goster1"), QStringLiteral("Göster")},
                       {C::Delete, QStringLiteral("Sil1"), QStringLiteral("Sil")},
                       {C::AllList, QStringLiteral("TumListe1"), QStringLiteral("Tüm Liste")},
                       {C::Print, QStringLiteral("RaporOnIzleme1"), QStringLiteral("Rapor Ön İzleme")},
                       {C::Excel, QStringLiteral("MenuItem2"), QStringLiteral("Liste >  Excel")},
                       {C::SaveLayout, QStringLiteral("ListeyiKaydet2"), QStringLiteral("Listeyi Kaydet")},
                       {C::ToggleGroups, QStringLiteral("ListeGrupGrnm1"), QStringLiteral("Liste Grup Görünümü")}};
    menu.pick = M::Pick::MenuGroup;
    menu.showRight = QStringLiteral("EKLE");
    menu.deleteWarnsEmpty = true;
    menu.sizeFromMenu = M::Size::Maximized;
    // With codeExitCheck off, leaving the menu-name box raises no early duplicate warning.
    menu.codeExitCheck = false;
    all << menu;

    return all;
}

}

const QList<DefinitionMember>& definitionMembers()
{
    // As a function-local static, the list is built once on first use, and that initialisation is
    // thread-safe in C++11 and later. Since the list never changes afterwards, the references and
    // pointers handed out stay valid for the rest of the run.
    static const QList<DefinitionMember> members = buildMembers();
    return members;
}

const DefinitionMember* definitionMember(const QString& id)
{
    // This is a linear search, and the first member with a matching id is returned.
    for (const DefinitionMember& m : definitionMembers())
        if (m.id == id)
            return &m;
    return nullptr;
}

QString buttonName(const DefinitionMember& m, ListCommand command)
{
    // The first button with the command wins; a member whose bar comes from patternButtons has no
    // Delete button and so gives an empty name for Delete.
    for (const ListButton& b : m.buttons)
        if (b.command == command)
            return b.name;
    return {};
}

QString buttonText(ListCommand command)
{
    // The ampersand in the Pick caption marks its mnemonic.
    switch (command) {
    case C::New: return QStringLiteral("F2 Yeni Kayıt");
    case C::Show: return QStringLiteral("F6 Göster");
    case C::AllList: return QStringLiteral("Tüm Liste");
    case C::Pick: return QStringLiteral("&Seç Kapat");
    case C::Delete: return QStringLiteral("Sil");
    case C::Excel: return QStringLiteral("Excel");
    case C::Print: return QStringLiteral("F12 Yazdır");
    case C::Close: return QStringLiteral("Kapat");
    // SaveLayout, ClearMarker and ToggleGroups have no button caption, so they give an empty
    // string.
    default: return {};
    }
}

// indexOf gives the caption's position in extraSlotCaptions, or -1 when the caption is not in it.
int extraSlotOfCaption(const QString& caption) { return int(extraSlotCaptions().indexOf(caption)); }

QString DefinitionMember::listSql() const
{
    // listOrder goes through SqlOrderText before it is placed after ORDER BY, so for table B_Susle
    // the result is "select * from B_Susle ORDER BY " followed by SqlOrderText("KODU") and " ASC".
    return QStringLiteral("select * from %1 ORDER BY %2 ASC").arg(table, SqlOrderText(listOrder));
}
