/*
 * Reads the rate boxes into values before a save: CheckTypedRates judges the typed texts, and its
 * verdict becomes a warning or a question, with the box concerned taking the focus.
 */
#include "accounts/forms/RateBoxes.h"
#include "core/DataModule.h"
#include "core/ui/AmountBox.h"
#include "core/ui/UnreadableBoxes.h"

std::optional<QList<double>> AcceptRateBoxes(const QList<RateBox>& boxes)
{
    QList<TypedRate> typed;
    for (const RateBox& r : boxes)
        typed << TypedRate{r.box->text(), UnreadableBoxes::caption(r.box), r.currency, r.box->isTyped()};
    const RateCheck check = CheckTypedRates(typed);
    // What was read shows as the box shows a rate: a typed "38.123" stays in sight as 38,1230.
    for (const RateBox& r : boxes)
        r.box->reformat();
    // A refused rate returns before the far-from-last question, so the clerk is never asked while
    // another rate is refused.
    if (check.refused >= 0) {
        DMSTOK->ShowWarning(check.message);
        boxes[check.refused].box->setFocus();
        return std::nullopt;
    }
    if (check.farFromLast >= 0 && !DMSTOK->Confirm(FarRateQuestion)) {
        boxes[check.farFromLast].box->setFocus();
        return std::nullopt;
    }
    return check.values;
}
