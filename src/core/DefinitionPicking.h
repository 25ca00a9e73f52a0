#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// How the reservation editor and the definition lists meet when a list serves as a picker. The
// lists live in the definitions, the editor in the reservations; neither links the other, so both
// speak through these two interfaces and find each other's windows through the window registry.

// The editor side: what a menu or fireworks pick writes into the booking being edited.
class BookingPickTarget {
public:
    virtual ~BookingPickTarget() = default;
    // Menu group 1 to 4 takes the menu's name, price per guest and description; its guest count stays.
    virtual void pickMenu(int group, const QString& name, double price, const QString& description) = 0;
    // Extra slot 0 (fireworks) or 1 to 3 (ground volcanoes) takes the item's name and unit price, and
    // the count when one is given.
    virtual void pickExtra(int slot, const QString& name, double price, std::optional<int> count) = 0;
    // The editor's price computation.
    virtual void hesapla() = 0;
};

// The list side: a definition list window opened as a picker.
class DefinitionPicker {
public:
    virtual ~DefinitionPicker() = default;
    // Shows the select button; its visibility is what makes the list a picker.
    virtual void ShowSelectButton() = 0;
    // The code of the picked row; empty when the list closed without a pick.
    virtual QString SelectedCode() const = 0;
    virtual void SetCallerEditor(BookingPickTarget* editor) = 0;
    // The menu group a menu pick fills (1 to 4).
    virtual void SetMenuSlot(int slot) = 0;
    // The caption names the extra slot a fireworks pick fills.
    virtual void SetPickerCaption(const QString& caption) = 0;
};

// The captions of the extra slots, index = slot: the fireworks slot and the three ground volcanoes.
inline QStringList extraSlotCaptions()
{
    return {QStringLiteral("Ek Ücret"), QStringLiteral("Yer Volkanı Giriş"), QStringLiteral("Yer Volkanı İlk Dans"),
            QStringLiteral("Yer Volkanı Yaş Pasta")};
}
