#pragma once

// Makes the windows of the core (user reports, log list, settings) known to the main window and
// gives the data module its administrator password prompt.
void RegisterCoreWindows();
