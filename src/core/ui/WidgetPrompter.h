/*
 * Declares the Prompter overrides used by the running program, all built on Qt dialogs parented to
 * the active window. Where a dialog can be cancelled, the cancel comes back as an empty file name,
 * false or, from choice, 0.
 */
#pragma once
#include "core/Prompter.h"

// The prompter of the running program: real message boxes, input and file dialogs.
class WidgetPrompter : public Prompter {
public:
    void warning(const QString& text) override;
    int choice(const QString& question, const QString& caption1, const QString& caption2, bool button3Enabled) override;
    bool yesNo(const QString& text, const QString& caption, Icon icon) override;
    void message(const QString& text, const QString& caption, Icon icon) override;
    // With maxLength 0 the box gets no length limit of its own.
    bool inputText(const QString& caption, const QString& prompt, QString* value, int maxLength = 0) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& suggested = QString()) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    int runModal(QWidget* window) override;
    std::unique_ptr<WorkProgress> progress(const QString& unit) override;
};
