// How the small dialogs sit on the desktop: a fixed size with a title and a close button only,
// and the place their forms ask for at each showing.
#pragma once

class QDialog;
class QWidget;

namespace dialogs {

// A title and a close button, no minimise or maximise, and the size the form has now or, when
// its contents need more, that size: fixed, so no window manager offers to resize or maximise it.
void MakeFixedDialog(QDialog& dialog);

enum class Centre { Screen, Desktop };
// Each showing places the window in the middle of the primary screen, or of all screens
// together, whatever window it belongs to.
void CentreAtEachShow(QWidget& window, Centre where);

}  // namespace dialogs
