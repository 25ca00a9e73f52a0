/*
 * Implements the program's prompts with modal Qt dialogs parented to whichever window is active.
 * Every message box goes through run, which first widens it to fit its caption. Buttons are added
 * with explicit roles and captions, so each answer is read by comparing clickedButton with the
 * buttons kept. Text input is guarded by TypedTextGuard and cut with CutToWidth, and file dialogs
 * and modally run windows are fitted to the screen before they open.
 */
#include "WidgetPrompter.h"
#include "TypedTextGuard.h"
#include "core/db/SqlHelpers.h"
#include "ScreenFit.h"
#include "WorkProgressDialog.h"
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Icon::None falls through to the NoIcon return below the switch.
QMessageBox::Icon toIcon(Prompter::Icon i)
{
    switch (i) {
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Question: return QMessageBox::Question;
    case Prompter::Icon::Error: return QMessageBox::Critical;
    case Prompter::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// QApplication::activeWindow returns null when no window of the program is active; the dialog is
// then a top-level window.
QWidget* parentWindow() { return QApplication::activeWindow(); }

// A box as wide as its caption, so that a question put in the caption is read in full; the
// spacer under the buttons holds the width (a message box keeps no minimum width of its own).
void fitCaption(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    // The caption is measured in bold, so a caption 300 pixels wide gives a 460-pixel spacer,
    // placed in a new last row that spans every column.
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160; // icon and title buttons
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
}

int run(QMessageBox& box)
{
    fitCaption(box);
    return box.exec();
}

}

void WidgetPrompter::warning(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Uyarı"), text, QMessageBox::NoButton, parentWindow());
    // AutoText shows text that looks like markup as rich text and anything else as plain text.
    box.setTextFormat(Qt::AutoText);
    box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    run(box);
}

int WidgetPrompter::choice(const QString& question, const QString& caption1, const QString& caption2, bool button3Enabled)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Onay"), question, QMessageBox::NoButton, parentWindow());
    QPushButton* b1 = box.addButton(caption1, QMessageBox::YesRole);
    QPushButton* b2 = box.addButton(caption2, QMessageBox::NoRole);
    // The third button is always added; when button3Enabled is false it is only shown disabled,
    // and the check below keeps it from counting.
    QPushButton* b3 = box.addButton(QStringLiteral("Vazgec"), QMessageBox::RejectRole);
    b3->setEnabled(button3Enabled);
    box.setDefaultButton(b1);
    run(box);
    QAbstractButton* c = box.clickedButton();
    if (c == b1)
        return 1;
    if (c == b2)
        return 2;
    if (c == b3 && button3Enabled)
        return 3;
    // Any other way out, such as closing the box without a counted button, gives 0.
    return 0;
}

bool WidgetPrompter::yesNo(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(toIcon(icon), caption, text, QMessageBox::NoButton, parentWindow());
    QPushButton* yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    run(box);
    // Any way out other than the yes button, closing the box included, counts as no.
    return box.clickedButton() == yes;
}

void WidgetPrompter::message(const QString& text, const QString& caption, Icon icon)
{
    // An empty caption is replaced with the program's title.
    QMessageBox box(toIcon(icon), caption.isEmpty() ? QStringLiteral("Banket Salon Yönetimi") : caption, text,
                    QMessageBox::NoButton, parentWindow());
    box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    run(box);
}

bool WidgetPrompter::inputText(const QString& caption, const QString& prompt, QString* value, int maxLength)
{
    QInputDialog dlg(parentWindow());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setInputMode(QInputDialog::TextInput);
    // The starting text and the returned text both go through CutToWidth with maxLength; the box
    // gets a limit of its own only for a positive maxLength.
    dlg.setTextValue(CutToWidth(*value, maxLength));
    if (maxLength > 0)
        if (auto* e = dlg.findChild<QLineEdit*>())
            e->setMaxLength(maxLength);
    // The guard is installed on the line edit's parent, so text typed or pasted here is treated as
    // in the edit windows.
    if (auto* e = dlg.findChild<QLineEdit*>())
        TypedTextGuard::install(e->parentWidget());
    // *value is written only on acceptance; a cancel leaves the caller's text as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *value = CutToWidth(WithoutNul(dlg.textValue()), maxLength);
    return true;
}

QString WidgetPrompter::saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                                     const QString& suggested)
{
    QFileDialog dlg(parentWindow(), caption, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    // With a suggested path, the dialog opens in that path's directory with its file name filled
    // in; otherwise it starts in the dialog's own default directory.
    if (!suggested.isEmpty()) {
        const QFileInfo file(suggested);
        dlg.setDirectory(file.absolutePath());
        dlg.selectFile(file.fileName());
    }
    FitToScreen(&dlg);
    // An empty string stands for a cancel, as it does in openFileName.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

QString WidgetPrompter::openFileName(const QString& caption, const QString& filter)
{
    QFileDialog dlg(parentWindow(), caption, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the user pick only a file that already exists.
    dlg.setFileMode(QFileDialog::ExistingFile);
    FitToScreen(&dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

int WidgetPrompter::runModal(QWidget* window)
{
    // Every window run modally opens within the screen, whatever size it asked for.
    if (window && window->isWindow() && !window->isVisible())
        FitToScreen(window);
    // A QDialog returns its own exec result; every other window returns 0.
    if (auto* dlg = qobject_cast<QDialog*>(window))
        return dlg->exec();
    // A plain window shown modally: wait until it is closed.
    QPointer<QWidget> w(window);
    w->setWindowModality(Qt::ApplicationModal);
    // Delete-on-close is switched off so that closing only hides the window and the caller still
    // holds it after the return.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QEventLoop loop;
    // WaitForMoreEvents blocks until an event arrives, so the loop does not spin while the window
    // is open.
    while (w && w->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

std::unique_ptr<WorkProgress> WidgetPrompter::progress(const QString& unit)
{
    // The dialog is parented to the active window, and the returned unique_ptr owns it.
    return std::make_unique<WorkProgressDialog>(unit, parentWindow());
}
