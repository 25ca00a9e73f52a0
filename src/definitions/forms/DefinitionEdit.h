#pragma once
#include "definitions/DefinitionMembers.h"
#include "core/LoadedRow.h"
#include <QDialog>
#include <QHash>
#include <QVariantMap>

class DateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The edit window of a definition table (see DefinitionMembers.h): one row shown (EditMode 0),
// edited (1) or entered new (2). Its list creates it, calls NewDefinition or ShowDefinition and runs
// it modally. Each member is a class of its own name (TFSusleIsl ...) that only passes its member id.
class DefinitionEdit : public QDialog {
    Q_OBJECT
public:
    DefinitionEdit(const QString& memberId, QWidget* parent = nullptr);

    const DefinitionMember& member() const { return m_member; }

    enum Mode { Show = 0, Edit = 1, New = 2 };
    int EditMode = Show;
    static QString modeWord(int mode);

    void NewDefinition();
    // Loads the row; false when it is not there any more.
    bool ShowDefinition(const QString& id);

    void BTN_YENIClick();
    void BTN_DUZELTClick();
    void BTN_KAYDETClick();
    void BTN_KAPATClick();
    void TXTKODUExit();

    bool CheckDefinitionFields();
    bool CheckDefinitionCodeOnExit();

    // A box by its column (the key, the fields, KULLANICI ...).
    QWidget* box(const QString& column) const { return m_boxes.value(column); }
    QLineEdit* keyBox() const { return m_key; }

    QGroupBox* PANELISMI;
    QLineEdit *TXTID, *TXTKULLANICI;
    DateEdit* TXTTARIH;
    QLineEdit *TXTMODU = nullptr, *txtSonTarihKullanici = nullptr;
    QPushButton *BTN_YENI, *BTN_KAYDET, *BTN_DUZELT, *BTN_KAPAT;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void setMode(int mode);
    QString fieldText(const DefinitionField& f) const;
    void setFieldText(const DefinitionField& f, const QString& text);
    QVariant fieldValue(const DefinitionField& f) const;
    QVariantMap values() const;

    const DefinitionMember& m_member;
    QLineEdit* m_key;
    QHash<QString, QWidget*> m_boxes;
    QList<QWidget*> m_exitBoxes;   // leaving these runs the code check
    LoadedRow m_loaded;            // the row as read, for the save's comparison
    QString m_storedCode;          // its code
    bool m_inExit = false;
};
