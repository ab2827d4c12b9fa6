#pragma once
// Vietnamese for the standard dialogs (file, colour and message dialogs, the text boxes'
// menu). Qt ships no Vietnamese of its own, so the program carries ours, built into it.
// The program's own texts are not translated: they keep their bytes.

class QCoreApplication;

namespace kc {

// Installs the translation on the application and makes the dialogs Qt's own (a desktop's
// native dialogs would speak the desktop's language instead). False when the translation
// could not be loaded; the dialogs then stay in English.
bool installDialogTranslations(QCoreApplication& app);

}  // namespace kc
