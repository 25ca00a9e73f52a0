#pragma once
#include "Progress.h"
#include <QString>
#include <memory>

class QWidget;

// Every message, question, text prompt and file dialog of the program goes through the prompter.
// The program installs the one with real dialogs; tests install a scripted one.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Question, Error };
    virtual ~Prompter() = default;

    // The data module's warning dialog: caption "Uyarı", one button "Tamam".
    virtual void warning(const QString& text) = 0;
    // Three-button choice ("Evet"/"Hayır"/"Vazgec" by default captions): 1, 2, 3, or 0 when closed otherwise.
    virtual int choice(const QString& question, const QString& caption1, const QString& caption2, bool button3Enabled) = 0;
    // The system's Yes/No message box.
    virtual bool yesNo(const QString& text, const QString& caption, Icon icon) = 0;
    // The system's plain message box with one OK button.
    virtual void message(const QString& text, const QString& caption = QString(), Icon icon = Icon::None) = 0;
    // A text input box; false when cancelled.
    // A text prompt; maxLength > 0 limits what can be typed (the answer is never longer).
    virtual bool inputText(const QString& caption, const QString& prompt, QString* value, int maxLength = 0) = 0;
    // A file to save to; empty when cancelled. filter as "Excel Dosyasi (*.xlsx)"; suggested: the
    // folder and name offered first (empty: the dialog's own choice).
    virtual QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                                 const QString& suggested = QString()) = 0;
    // An existing file to open; empty when cancelled. filter as "Kayıtlı Rapor (*.bnr)".
    virtual QString openFileName(const QString& caption, const QString& filter);
    // Runs a window modally and returns its result (QDialog::Accepted/Rejected or the window's own code).
    virtual int runModal(QWidget* window) = 0;
    // The progress of long work counted in unit ("sayfa", "satır"); by default nothing is shown
    // and the work is never cancelled.
    virtual std::unique_ptr<WorkProgress> progress(const QString& unit);

    static Prompter& instance();
    // Installs p (not owned); returns the previous one.
    static Prompter* install(Prompter* p);
};
