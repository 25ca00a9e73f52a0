#pragma once
#include "core/DefinitionPicking.h"
#include "definitions/DefinitionMembers.h"
#include <QDialog>
#include <QPointer>

class DataGrid;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class SqlDataset;

// The list window of a definition table (see DefinitionMembers.h): the member's data-module query in
// a read-only grid, the commands new, show, full list, print, Excel, delete and layout, and as a
// picker the select button. Each member is a class of its own name (TFSusleLis ...) that only passes
// its member id. The opener loads the query before the modal run and closes it afterwards.
class DefinitionList : public QDialog, public DefinitionPicker {
    Q_OBJECT
public:
    DefinitionList(const QString& memberId, QWidget* parent = nullptr);
    ~DefinitionList() override;

    const DefinitionMember& member() const { return m_member; }

    // --- picker (DefinitionPicker)
    void ShowSelectButton() override;
    QString SelectedCode() const override { return m_selectedCode; }
    void SetCallerEditor(BookingPickTarget* editor) override { CallerEditor = editor; }
    void SetMenuSlot(int slot) override { MenuSlot = slot; }
    void SetPickerCaption(const QString& caption) override { setWindowTitle(caption); }
    bool isPicker() const;

    BookingPickTarget* CallerEditor = nullptr;
    int MenuSlot = 0;

    // --- commands
    void FormShow();
    void BTN_YENIClick();
    void BTN_GOSTERClick();
    void BTN_TUMLISTEClick();
    void BTN_YAZDIRClick();
    void BTN_EXCELClick();
    void BTN_KAPATClick();
    void btn_secClick();
    void BTNSILClick();
    void GridKaydet1Click();
    void K_DblClick();
    // Hall layouts: "Kayıt Mod Değiştir" and its row test.
    void KayitModDegistirClick();
    bool LayoutRowSelected();
    void ListeGrupGorunumuClick();
    void run(ListCommand command);

    QLabel* PANELISMI;
    QFrame* PANELBUTTON;
    DataGrid* Grid;
    QPushButton* selectButton = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* popup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void sizeForOpening();
    // Runs the member's edit window modally: a new row, or the row id.
    void openEditWindow(const QVariant& id);
    QVariant currentId() const;

    const DefinitionMember& m_member;
    QPointer<SqlDataset> m_data;
    QString m_selectedCode;
    bool m_openedAsPicker = false;
    bool m_shown = false;
};
