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
