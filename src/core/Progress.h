#pragma once
#include <QString>
#include <functional>

// Long work (a print's pages, an export's rows) reports how far it is; the answer false means the
// user asked to stop, and the work then leaves nothing half done behind.
using ProgressFn = std::function<bool(int done, int total)>;

// What the user sees of long work: "Hazırlanıyor… n / N sayfa" and a "Vazgeç" button. The prompter
// hands one out (tests script a cancel); it shows only once the work is long.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // False once the user cancelled.
    virtual bool step(int done, int total) = 0;
    ProgressFn fn()
    {
        return [this](int done, int total) { return step(done, total); };
    }
};

// Work shorter than this (rows or pages) finishes without a progress window.
constexpr int kProgressThreshold = 3000;

// "Hazırlanıyor… 12 / 250 sayfa"
QString ProgressText(int done, int total, const QString& unit);
