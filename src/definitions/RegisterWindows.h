#pragma once

// Makes the windows of the definitions known to the main window.
void RegisterDefinitionWindows();
