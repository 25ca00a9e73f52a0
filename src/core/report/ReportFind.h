#pragma once
#include "core/Progress.h"
#include <QString>

class ReportPages;

// The page (0-based) nearest after `from` (forward) or before it that holds text, compared the
// Turkish way without regard to case; the search wraps round the report and ends at `from` itself.
// withFrom: `from` is looked at first (a new search starts on the page shown).
// -1 when no page holds it (or text is blank), or when progress answered that the user cancelled
// (*cancelled then true).
int FindPageWithText(const ReportPages& pages, const QString& text, int from, bool forward,
                     const ProgressFn& progress = {}, bool* cancelled = nullptr, bool withFrom = false);
