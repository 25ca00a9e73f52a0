/*
 * Searches the report's pages in a ring from a starting page, comparing blank-collapsed,
 * Turkish-lowercased text, and reports progress per page looked at.
 */
#include "ReportFind.h"
#include "ReportPages.h"
#include "core/db/TurkishText.h"

int FindPageWithText(const ReportPages& pages, const QString& text, int from, bool forward, const ProgressFn& progress,
                     bool* cancelled, bool withFrom)
{
    if (cancelled)
        *cancelled = false;
    const QString wanted = trLower(text.simplified());
    const int count = pages.pageCount();
    if (wanted.isEmpty() || count <= 0)
        return -1;
    from = std::clamp(from, 0, count - 1);
    const int first = withFrom ? 0 : 1;
    for (int step = first; step < first + count; ++step) {
        // Wraps both ways, e.g. count 5, from 1, backward, step 2: (1 - 2) % 5 = -1, +5 = 4, so
        // page 4.
        const int page = ((forward ? from + step : from - step) % count + count) % count;
        // Cells of a row are joined by tabs and long texts wrap; compare on single blanks.
        if (trLower(pages.pageText(page).simplified()).contains(wanted))
            return page;
        // Progress counts pages looked at, 1 up to count.
        if (progress && !progress(step - first + 1, count)) {
            if (cancelled)
                *cancelled = true;
            return -1;
        }
    }
    return -1;
}
