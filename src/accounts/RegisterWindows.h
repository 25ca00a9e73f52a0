#pragma once

// Makes the windows of the accounts known to the main window.
void RegisterAccountWindows();
