#pragma once

#include <QString>

// Makes Qt's own texts Hungarian, whatever the desktop's language: the
// standard buttons of the message boxes and the input dialog ("Igen", "Nem",
// "Mégse") and the text boxes' context menus. Loads Qt's translation of its
// base module, qtbase_hu, from folder (Qt's translations folder unless
// given) and installs it in the running application, which must exist.
//
// Number reading and writing keep following the operator's locale; only
// texts change. When the translation cannot be loaded, Qt's English stays,
// one line on standard error says so, and the result is false.
bool installHungarianTranslation(const QString &folder = QString());
