/*
 * Creates the list registered as a picker and opens the shared card dataset over all cards,
 * ordered by code. It then runs the list modally and returns the code picked in it. Once the
 * dataset is reached, the list is freed and the dataset closed whether or not it opened.
 */
#include "core/ui/CustomerPicker.h"
#include "core/db/SqlHelpers.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/ui/WindowRegistry.h"
#include <QWidget>
#include <memory>

QString PickCustomer(const QString& mode, QWidget* parent)
{
    const WindowKind* kind = WindowRegistry::find(QStringLiteral("TFCARILISTE"));
    if (!kind)
        return {};
    std::unique_ptr<QWidget> list(kind->create());
    auto* picker = dynamic_cast<CustomerPickerWindow*>(list.get());
    if (!picker)
        return {};
    // The dialog flag keeps the list a top-level window over parent instead of a child widget
    // inside it.
    if (parent)
        list->setParent(parent, list->windowFlags() | Qt::Dialog);
    SqlDataset* cards = DMSTOK->QB_CariKart;
    cards->close();
    cards->setSql(QStringLiteral("select * from B_CariKart ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("KODU"))));
    QString code;
    if (!cards->open()) {
        DMSTOK->ShowDbError(cards->lastError());
    } else {
        picker->setPickerMode(mode);
        Prompter::instance().runModal(list.get());
        code = picker->SelectedCode();
    }
    list.reset();
    cards->close();
    return code;
}
