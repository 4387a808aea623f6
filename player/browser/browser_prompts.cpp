/*
 * Asks the browser's yes/no questions: the text is checked first, then an installed answerer, when
 * there is one, gives the reply instead of a modal Qt question box, which is shown only when none
 * is installed.
 */
#include "player/browser/browser_prompts.h"

#include "platform/message_box.h"

#include <QMessageBox>

namespace browser {

namespace {

Answerer& Installed() {
    static Answerer answerer;
    return answerer;
}

}  // namespace

bool AskYesNo(const QString& text, const QString& caption) {
    platform::CheckMessageText(text, caption);
    if (Installed()) return Installed()(text, caption);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void SetAnswerer(Answerer answerer) { Installed() = std::move(answerer); }

}  // namespace browser
