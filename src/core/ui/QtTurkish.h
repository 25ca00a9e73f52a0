#pragma once

// Qt's own texts (file, print, input and colour dialogs, the text boxes' right-click menu) in
// Turkish, and Turkish as the default locale. False when Qt's Turkish catalogue is not installed.
bool installQtTurkish();
