/*
 * Builds the registered list window, reloads the named data-module query with sql and shows the
 * list modally, reading its chosen code back. The list is freed before the query closes.
 */
#include "core/ui/DefinitionPickers.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/ui/WindowRegistry.h"
#include <QWidget>
#include <memory>

QString RunDefinitionPicker(const QString& listClass, const QString& dataset, const QString& sql,
                            const std::function<void(DefinitionPicker&)>& setup)
{
    const WindowKind* kind = WindowRegistry::find(listClass);
    SqlDataset* data = DMSTOK->dataset(dataset);
    if (!kind || !data)
        return {};
    std::unique_ptr<QWidget> list(kind->create());
    auto* picker = dynamic_cast<DefinitionPicker*>(list.get());
    // A registered window that is not a DefinitionPicker gives an empty code, as a missing kind or
    // dataset does.
    if (!picker)
        return {};
    data->close();
    data->setSql(sql);
    QString code;
    if (!data->open()) {
        DMSTOK->ShowDbError(data->lastError());
    } else {
        picker->ShowSelectButton();
        if (setup)
            setup(*picker);
        Prompter::instance().runModal(list.get());
        code = picker->SelectedCode();
    }
    list.reset();
    data->close();
    return code;
}
