// The reservation editor's pickers: the definition lists fill its boxes through BookingPickTarget.
#include "core/db/SqlHelpers.h"
#include "reservations/forms/RezerIsl.h"
#include "core/forms/MainForm.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DefinitionPickers.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

// A box's picker button, as an action inside the box.
QAction* addPickerButton(QLineEdit* box, const QString& caption, const std::function<void()>& run)
{
    // The action is a child of its box, so it is deleted together with the box; its object name is
    // the box's name followed by "_Sec".
    auto* a = new QAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView), caption, box);
    a->setObjectName(box->objectName() + QStringLiteral("_Sec"));
    a->setToolTip(caption);
    box->addAction(a, QLineEdit::TrailingPosition);
    // Because the box is the context object, the connection ends when the box is destroyed; run is
    // copied into the lambda.
    QObject::connect(a, &QAction::triggered, box, [run] { run(); });
    return a;
}


}

void TFRezerIsl::buildPickerButtons()
{
    addPickerButton(TXTMKODU, QStringLiteral("Cari Kodu Seç"), [this] { dbMKODUPropertiesButtonClick(); });
    addPickerButton(TXTSALONYERLES, QStringLiteral("Salon Yerleşimi Seç"), [this] { pickCode(TXTSALONYERLES); });
    addPickerButton(TXTSUSLEME, QStringLiteral("Süsleme Seç"), [this] { pickCode(TXTSUSLEME); });
    addPickerButton(TXTMUZIK, QStringLiteral("Müzik Seçimi Seç"), [this] { pickCode(TXTMUZIK); });
    addPickerButton(TXTEKIPMAN, QStringLiteral("Ekipman Seç"), [this] { pickCode(TXTEKIPMAN); });
    QLineEdit* const menus[] = {TXTMENU1, TXTMENU2, TXTMENU3, TXTMENU4};
    for (int group = 1; group <= 4; ++group)
        addPickerButton(menus[group - 1], QStringLiteral("&Menü %1 Seç").arg(group), [this, group] { TXTMENU1PropertiesButtonClick(group); });
    const QStringList buttons = {QStringLiteral("Ek Ücret Seç"), QStringLiteral("Yer Volkanı Giriş S."), QStringLiteral("Yer Volkanı İlk Dans"),
                                 QStringLiteral("Yer Volkanı Yaş Pasta")};
    // Slot order 0 to 3 matches the box arrays in pickExtraSlot and pickExtra: fireworks first,
    // then the three ground volcanos.
    QLineEdit* const slotBoxes[] = {TXThavai, TXTYERVOLKANI1, TXTyervolkani2, TXTYERVOLKANI3};
    for (int slot = 0; slot < 4; ++slot)
        addPickerButton(slotBoxes[slot], buttons[slot], [this, slot] { pickExtraSlot(slot); });
}

// Example: Enter in TXTFIYAT2 finds it at index 2 and returns group 3; any box not listed gives 0.
int TFRezerIsl::menuGroupOfEnter(QWidget* box) const
{
    const QWidget* const from[] = {TXTDAMAT, TXTFIYAT1, TXTFIYAT2, TXTFIYAT3};
    for (int i = 0; i < 4; ++i)
        if (from[i] == box)
            return i + 1;
    return 0;
}

// A box that is not in the table below is ignored.
void TFRezerIsl::pickCode(QLineEdit* box)
{
    // The list of each code box and where the focus goes afterwards.
    struct Picker {
        QLineEdit* box;
        QString list, dataset, table;
        QWidget* next;
    };
    const Picker pickers[] = {
        {TXTSALONYERLES, QStringLiteral("TFSalonDuzenLis"), QStringLiteral("QB_SalonDuzen"), QStringLiteral("B_SalonDuzen"), nullptr},
        {TXTSUSLEME, QStringLiteral("TFSusleLis"), QStringLiteral("QB_Susle"), QStringLiteral("B_Susle"), TXTEKIPMAN},
        {TXTMUZIK, QStringLiteral("TFMuzikLis"), QStringLiteral("QB_Muzik"), QStringLiteral("B_Muzik"), TXTSUSLEME},
        {TXTEKIPMAN, QStringLiteral("TFEkipLis"), QStringLiteral("QB_Ekip"), QStringLiteral("B_Ekip"), TXTOZELSART1},
    };
    for (const Picker& p : pickers) {
        if (p.box != box)
            continue;
        if (EditMode != Show) {
            // The list is ordered by KODU through SqlOrderText, and its result replaces the box's
            // text.
            box->setText(RunDefinitionPicker(p.list, p.dataset, QStringLiteral("select * from %1 ORDER BY %2 ASC").arg(p.table, SqlOrderText(QStringLiteral("KODU")))));
            if (p.next)
                p.next->setFocus();
        } else if (box == TXTSUSLEME) {
            // The decoration button moves on also when it opens nothing.
            p.next->setFocus();
        }
        return;
    }
}

void TFRezerIsl::TXTMENU1PropertiesButtonClick(int group)
{
    if (EditMode == Show)
        return;
    // With no main form the picker still opens; an open menu list that will not close stops the
    // command.
    if (fMainForm && !fMainForm->CloseMdiChildOfClass(QStringLiteral("TFMenuLis"), false))
        return;
    RunDefinitionPicker(QStringLiteral("TFMenuLis"), QStringLiteral("QB_Menu"), QStringLiteral("select * from B_Menu ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("MENUADI"))),
                        [this, group](DefinitionPicker& list) {
                            // The list is given the group and this editor; a chosen menu comes
                            // back through pickMenu, not as a return value.
                            list.SetMenuSlot(group);
                            list.SetCallerEditor(this);
                        });
    AmountBox* const guests[] = {TXTKISI1, TXTKISI2, TXTKISI3, TXTKISI4};
    // The focus moves on to the guest count of the same group.
    if (group >= 1 && group <= 4)
        guests[group - 1]->setFocus();
}

void TFRezerIsl::pickExtraSlot(int slot)
{
    // The range check guards both the caption lookup and the counts array below.
    if (EditMode == Show || slot < 0 || slot > 3)
        return;
    RunDefinitionPicker(QStringLiteral("TFHavaiLis"), QStringLiteral("QB_Havai"), QStringLiteral("select * from B_Havai ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("ACIKLAMA"))),
                        [this, slot](DefinitionPicker& list) {
                            list.SetCallerEditor(this);
                            list.SetPickerCaption(extraSlotCaptions().at(slot));
                        });
    AmountBox* const counts[] = {TXTHAVAI_ADET, TXTY_V_ADET1, TXTY_V_ADET2, TXTY_V_ADET3};
    counts[slot]->setFocus();
}

// group is 1-based, and values outside 1 to 4 are ignored; for example group 2 fills TXTMENU2,
// TXTFIYAT2 and TXTMACIKLAMA2.
void TFRezerIsl::pickMenu(int group, const QString& name, double price, const QString& description)
{
    if (group < 1 || group > 4)
        return;
    QLineEdit* const names[] = {TXTMENU1, TXTMENU2, TXTMENU3, TXTMENU4};
    AmountBox* const prices[] = {TXTFIYAT1, TXTFIYAT2, TXTFIYAT3, TXTFIYAT4};
    QPlainTextEdit* const notes[] = {TXTMACIKLAMA1, TXTMACIKLAMA2, TXTMACIKLAMA3, TXTMACIKLAMA4};
    names[group - 1]->setText(name);
    prices[group - 1]->setValue(price);
    notes[group - 1]->setPlainText(description);
}

// slot is 0-based, as in pickExtraSlot; the count is written only when one is given, otherwise the
// slot keeps its current count.
void TFRezerIsl::pickExtra(int slot, const QString& name, double price, std::optional<int> count)
{
    if (slot < 0 || slot > 3)
        return;
    QLineEdit* const names[] = {TXThavai, TXTYERVOLKANI1, TXTyervolkani2, TXTYERVOLKANI3};
    AmountBox* const prices[] = {TXTHAVAI_TUTAR, TXTY_V_TUTAR1, TXTY_V_TUTAR2, TXTY_V_TUTAR3};
    AmountBox* const counts[] = {TXTHAVAI_ADET, TXTY_V_ADET1, TXTY_V_ADET2, TXTY_V_ADET3};
    names[slot]->setText(name);
    prices[slot]->setValue(price);
    if (count)
        counts[slot]->setValue(*count);
}
