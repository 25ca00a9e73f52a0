#pragma once
#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TfrReport;

// The template designer: the template's text, the datasets and fields it may use (double-click
// inserts one), a live preview re-rendered while typing, the problems found, and save.
class TfrDesigner : public QDialog {
    Q_OBJECT
public:
    TfrDesigner(TfrReport* report, QWidget* parent = nullptr);

    bool saved() const { return m_saved; }
    QString text() const;
    // Renders the text now (the timer does it shortly after each edit).
    void refreshPreview();
    bool save();

    void reject() override;

private:
    void fillTree();
    void insertItem(QTreeWidgetItem* item);
    void printPreview();
    void updateTitle();

    TfrReport* m_report;
    QLabel* m_file;
    QTreeWidget* m_tree;
    QPlainTextEdit* m_editor;
    QTextBrowser* m_preview;
    QListWidget* m_problems;
    QTimer* m_timer;
    bool m_saved = false;
};
