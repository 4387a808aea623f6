// Qt's own texts (standard buttons, the file, colour and font dialogs) in the interface's
// language, whatever the desktop's locale is.
#pragma once

#include <QString>

namespace platform {

// Installs Qt's Chinese translation into the running application, with the few texts of the file
// dialog that it lacks. False, with nothing changed,
// when the translation file is missing or unreadable: the program then runs with Qt's English.
// Call after the application object is made.
bool InstallQtTranslation();

// Makes Qt's system locale Chinese (China), whatever the desktop's, so the file dialog's sizes
// and dates read in Chinese; the environment is left as it was. Call before the application
// object is made and before any other thread starts.
void UseChineseLocale();

// Maps the interface's face, "宋体", to the installed Song face and makes it the application's
// font at 9 pt, so Latin and Chinese text in a box are drawn in one face. Call after the
// application object is made.
void UseInterfaceFont();

// Where the translation is looked for (Qt's translations folder, unless a test names another).
void SetQtTranslationFolder(const QString& folder);

}  // namespace platform
