// Qt's own file dialog as the player shows it: the list's columns as wide as what they hold, and
// sizes in 字节, KB and MB as the rest of the interface writes them.
#pragma once

#include <QString>

class QFileDialog;

namespace platform {

// Call after the dialog is made and before it is shown. The dialog is Qt's own, not the desktop's,
// so it speaks the interface's language on every desktop.
void PrepareFileDialog(QFileDialog& dialog);

// A file's size as the list shows it: "512 字节", "21.3 KB", "3.0 MB", "1.5 GB".
QString FileSizeText(qint64 bytes);

}  // namespace platform
