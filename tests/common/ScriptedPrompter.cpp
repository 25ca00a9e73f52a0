/*
 * Installs itself as the program's Prompter while it lives and puts the previous one back when
 * destroyed. A test queues expected steps with the expect builders. Every prompt the program
 * raises goes through take(), which records it in seen() and compares it with the first queued
 * step only. A match removes the step and its scripted answer is returned. A mismatch is recorded
 * in unexpected(), the step stays queued, and the caller gets 0, false or an empty string.
 * verify() then reports both the unexpected prompts and the steps left over.
 */
#include "ScriptedPrompter.h"
#include "core/db/SqlHelpers.h"
#include <QWidget>

namespace {
// Used only to build the texts of unexpected() and verify(); "?" covers a value outside the enum.
const char* kindName(ScriptedPrompter::Kind k)
{
    switch (k) {
    case ScriptedPrompter::Kind::Warning: return "warning";
    case ScriptedPrompter::Kind::Choice: return "choice";
    case ScriptedPrompter::Kind::YesNo: return "yes/no";
    case ScriptedPrompter::Kind::Message: return "message";
    case ScriptedPrompter::Kind::Input: return "input";
    case ScriptedPrompter::Kind::SaveFile: return "save file";
    case ScriptedPrompter::Kind::OpenFile: return "open file";
    case ScriptedPrompter::Kind::Modal: return "modal window";
    }
    return "?";
}
}

// install hands back the prompter it replaces, so prompters created in nested scopes unwind in
// reverse order.
ScriptedPrompter::ScriptedPrompter() { m_previous = Prompter::install(this); }
ScriptedPrompter::~ScriptedPrompter() { Prompter::install(m_previous); }

ScriptedPrompter& ScriptedPrompter::expectWarning(const QString& c)
{
    m_steps << Step{Kind::Warning, c};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectChoice(int answer, const QString& c)
{
    Step s{Kind::Choice, c};
    s.intAnswer = answer;
    m_steps << s;
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectYesNo(bool answer, const QString& c)
{
    Step s{Kind::YesNo, c};
    s.boolAnswer = answer;
    m_steps << s;
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectMessage(const QString& c)
{
    m_steps << Step{Kind::Message, c};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectInput(const QString& answer, bool ok, const QString& c)
{
    Step s{Kind::Input, c};
    s.textAnswer = answer;
    s.boolAnswer = ok;
    m_steps << s;
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectSaveFile(const QString& path)
{
    // File steps carry no text to look for, so they accept any prompt of their kind.
    Step s{Kind::SaveFile, QString()};
    s.textAnswer = path;
    m_steps << s;
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectOpenFile(const QString& path)
{
    Step s{Kind::OpenFile, QString()};
    s.textAnswer = path;
    m_steps << s;
    return *this;
}
ScriptedPrompter& ScriptedPrompter::expectModal(std::function<int(QWidget*)> handler, const QString& className)
{
    Step s{Kind::Modal, className};
    s.modal = std::move(handler);
    m_steps << s;
    return *this;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList r;
    for (const Seen& s : m_seen)
        r << s.text;
    return r;
}

// A step skipped because a mismatched prompt left it at the front is also reported here as never
// having come.
bool ScriptedPrompter::verify(QString* why) const
{
    QStringList problems = m_unexpected;
    for (const Step& s : m_steps)
        problems << QStringLiteral("expected %1 \"%2\" never came").arg(QLatin1String(kindName(s.kind)), s.contains);
    if (why)
        *why = problems.join(QStringLiteral("; "));
    return problems.isEmpty();
}

// Leaves the progress units, the pending cancel step and the installation untouched.
void ScriptedPrompter::reset()
{
    m_steps.clear();
    m_seen.clear();
    m_unexpected.clear();
}

const ScriptedPrompter::Step* ScriptedPrompter::take(Kind kind, const QString& text, const QString& caption)
{
    m_seen << Seen{kind, text, caption};
    if (m_steps.isEmpty()) {
        m_unexpected << QStringLiteral("unexpected %1: \"%2\"").arg(QLatin1String(kindName(kind)), text);
        return nullptr;
    }
    const Step& s = m_steps.first();
    // For example, a step expectYesNo(true, "sil") accepts yesNo("Kayıt silinsin mi?", "Onay"). A
    // message() arriving at that point instead records "got message ... while expecting yes/no
    // "sil"" and keeps the step. The match is case-sensitive and may hit either the text or the
    // caption.
    if (s.kind != kind || (!s.contains.isEmpty() && !text.contains(s.contains) && !caption.contains(s.contains))) {
        m_unexpected << QStringLiteral("got %1 \"%2\" while expecting %3 \"%4\"")
                            .arg(QLatin1String(kindName(kind)), text, QLatin1String(kindName(s.kind)), s.contains);
        return nullptr;
    }
    // The step is copied out before it leaves the list. The returned pointer therefore stays valid
    // only until the next take().
    m_current = m_steps.takeFirst();
    return &m_current;
}

// The fixed caption lets an expectWarning text match "Uyarı" as well as the message itself.
void ScriptedPrompter::warning(const QString& text) { take(Kind::Warning, text, QStringLiteral("Uyarı")); }

int ScriptedPrompter::choice(const QString& question, const QString&, const QString&, bool)
{
    const Step* s = take(Kind::Choice, question, QString());
    return s ? s->intAnswer : 0;
}

bool ScriptedPrompter::yesNo(const QString& text, const QString& caption, Icon)
{
    const Step* s = take(Kind::YesNo, text, caption);
    return s ? s->boolAnswer : false;
}

void ScriptedPrompter::message(const QString& text, const QString& caption, Icon) { take(Kind::Message, text, caption); }

bool ScriptedPrompter::inputText(const QString& caption, const QString& prompt, QString* value, int maxLength)
{
    const Step* s = take(Kind::Input, prompt, caption);
    // last() is the entry take() just appended, so the box's limit is recorded even for an
    // unexpected prompt.
    m_seen.last().maxLength = maxLength;
    // An expectation with ok false answers as a cancel and leaves *value untouched.
    if (!s || !s->boolAnswer)
        return false;
    // As the real box: what does not fit cannot be typed, and no character is kept in half.
    *value = CutToWidth(s->textAnswer, maxLength);
    return true;
}

QString ScriptedPrompter::saveFileName(const QString& caption, const QString& filter, const QString&, const QString& suggested)
{
    const Step* s = take(Kind::SaveFile, filter, caption);
    m_seen.last().suggested = suggested;
    return s ? s->textAnswer : QString();
}

QString ScriptedPrompter::openFileName(const QString& caption, const QString& filter)
{
    const Step* s = take(Kind::OpenFile, filter, caption);
    return s ? s->textAnswer : QString();
}

int ScriptedPrompter::runModal(QWidget* window)
{
    // A null window gives an empty class name, which only a step with no class name accepts.
    const QString cls = window ? QString::fromLatin1(window->metaObject()->className()) : QString();
    const Step* s = take(Kind::Modal, cls, cls);
    if (!s || !s->modal)
        return 0;
    // A prompt the window shows while the handler works it takes the next step in place of this one.
    const std::function<int(QWidget*)> handler = s->modal;
    return handler(window);
}

namespace {

// Answers false to cancel. With cancelAt 3, reports 1 and 2 return true, while report 3 and every
// later one return false (3 < 3 fails). A cancelAt of zero or less never cancels.
class CountingProgress final : public WorkProgress {
public:
    explicit CountingProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    bool step(int, int) override { return m_cancelAt <= 0 || ++m_steps < m_cancelAt; }

private:
    int m_cancelAt;
    int m_steps = 0;
};

}

ScriptedPrompter& ScriptedPrompter::cancelProgressAt(int step)
{
    m_cancelAt = step;
    return *this;
}

std::unique_ptr<WorkProgress> ScriptedPrompter::progress(const QString& unit)
{
    m_progressUnits << unit;
    // The cancel step is consumed by the next progress window only; windows asked for after it
    // never cancel.
    const int cancelAt = m_cancelAt;
    m_cancelAt = 0;
    return std::make_unique<CountingProgress>(cancelAt);
}
