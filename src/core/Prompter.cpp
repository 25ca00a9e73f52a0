/*
 * Routes every prompt through one global Prompter pointer. Before a windowed prompter is
 * installed, that pointer is a logging fallback that declines every question. install swaps the
 * pointer and hands back the old one, so a caller can restore it. The default progress never
 * cancels.
 */
#include "Prompter.h"
#include <QtGlobal>

namespace {

// Before the windowed prompter is installed (command-line tools), messages go to the log.
class LogPrompter final : public Prompter {
public:
    void warning(const QString& t) override { qWarning("%s", qPrintable(t)); }
    // Logs the question and answers 0, the "closed otherwise" answer, just as yesNo answers no and
    // inputText cancels.
    int choice(const QString& q, const QString&, const QString&, bool) override
    {
        qWarning("%s", qPrintable(q));
        return 0;
    }
    bool yesNo(const QString& t, const QString&, Icon) override
    {
        qWarning("%s", qPrintable(t));
        return false;
    }
    void message(const QString& t, const QString&, Icon) override { qWarning("%s", qPrintable(t)); }
    bool inputText(const QString&, const QString&, QString*, int) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    int runModal(QWidget*) override { return 0; }
};

LogPrompter g_log;
// instance() dereferences this, so it must never be null.
Prompter* g_current = &g_log;

}

namespace {

class SilentProgress final : public WorkProgress {
public:
    bool step(int, int) override { return true; }
};

}

// Reports every step as continuing, so work run without a windowed prompter always finishes.
std::unique_ptr<WorkProgress> Prompter::progress(const QString&) { return std::make_unique<SilentProgress>(); }

QString Prompter::openFileName(const QString&, const QString&) { return {}; }

QString ProgressText(int done, int total, const QString& unit)
{
    return QStringLiteral("Hazırlanıyor… %1 / %2 %3").arg(done).arg(total).arg(unit);
}

Prompter& Prompter::instance() { return *g_current; }

Prompter* Prompter::install(Prompter* p)
{
    Prompter* old = g_current;
    // Installing null restores the logging prompter rather than leaving no prompter.
    g_current = p ? p : &g_log;
    return old;
}
