#pragma once
#include "core/Prompter.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Answers the program's prompts in the order a test scripted them. A prompt that was not
// expected (or of another kind) is recorded in unexpected() and answered "no"/cancel.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind { Warning, Choice, YesNo, Message, Input, SaveFile, OpenFile, Modal };
    struct Seen {
        Kind kind;
        QString text;     // the message, question or prompt
        QString caption;  // caption or window class
        QString suggested; // a save dialog's offered file
        int maxLength = 0;  // a text input's box: how much it takes (0: no limit)
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Each expectation may name a text the prompt must contain (empty: any).
    ScriptedPrompter& expectWarning(const QString& contains = QString());
    ScriptedPrompter& expectChoice(int answer, const QString& contains = QString());
    ScriptedPrompter& expectYesNo(bool answer, const QString& contains = QString());
    ScriptedPrompter& expectMessage(const QString& contains = QString());
    ScriptedPrompter& expectInput(const QString& answer, bool ok = true, const QString& contains = QString());
    ScriptedPrompter& expectSaveFile(const QString& path);
    ScriptedPrompter& expectOpenFile(const QString& path);
    // A modal window: the handler works the window (findChild, clicks) and returns its result.
    ScriptedPrompter& expectModal(std::function<int(QWidget*)> handler, const QString& className = QString());

    // Long work asks for a progress window; from its step-th report on (1-based) the next one
    // asked for answers "Vazgeç". progressUnits() lists the windows asked for, by unit.
    ScriptedPrompter& cancelProgressAt(int step);
    const QStringList& progressUnits() const { return m_progressUnits; }

    const QList<Seen>& seen() const { return m_seen; }
    QStringList texts() const;                  // every prompt's text, in order
    const QStringList& unexpected() const { return m_unexpected; }
    int pending() const { return int(m_steps.size()); }
    // True when every expectation was used and nothing unexpected came; else *why says what.
    bool verify(QString* why = nullptr) const;
    void reset();

    void warning(const QString& text) override;
    int choice(const QString& question, const QString& caption1, const QString& caption2, bool button3Enabled) override;
    bool yesNo(const QString& text, const QString& caption, Icon icon) override;
    void message(const QString& text, const QString& caption, Icon icon) override;
    bool inputText(const QString& caption, const QString& prompt, QString* value, int maxLength = 0) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& suggested = QString()) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    int runModal(QWidget* window) override;
    std::unique_ptr<WorkProgress> progress(const QString& unit) override;

private:
    struct Step {
        Kind kind;
        QString contains;
        int intAnswer = 0;
        bool boolAnswer = false;
        QString textAnswer;
        std::function<int(QWidget*)> modal;
    };
    const Step* take(Kind kind, const QString& text, const QString& caption);

    QList<Step> m_steps;
    Step m_current;
    QList<Seen> m_seen;
    QStringList m_unexpected;
    Prompter* m_previous;
    QStringList m_progressUnits;
    int m_cancelAt = 0;
};

// In a test function: fails the test when the prompter saw something unexpected or was left with expectations.
#define VERIFY_PROMPTER(p)                                                                                             \
    do {                                                                                                               \
        QString _why;                                                                                                  \
        QVERIFY2((p).verify(&_why), qPrintable(_why));                                                                 \
    } while (0)
