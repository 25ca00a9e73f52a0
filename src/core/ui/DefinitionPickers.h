#pragma once
#include "core/DefinitionPicking.h"
#include <QString>
#include <functional>

// Runs a definition list (registered under listClass) modally as a picker: its data-module query is
// loaded with sql, its select button shown, setup prepares the rest (the caller editor, the menu
// group, the slot caption); afterwards the query is closed and the list freed. Returns the list's
// SelectedCode: empty when nothing was picked or the query could not be opened (the error is shown).
QString RunDefinitionPicker(const QString& listClass, const QString& dataset, const QString& sql,
                            const std::function<void(DefinitionPicker&)>& setup = {});
