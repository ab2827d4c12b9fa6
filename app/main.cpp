// Kelvora Crossword: the program starts with its main menu.

#include "core/data_folder.h"
#include "core/heap.h"
#include "core/players/players.h"
#include "core/program.h"
#include "core/qt_services.h"
#include "core/window_names.h"
#include "l10n/translations.h"
#include "app/all_windows.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
  // Before anything is allocated: a lesson's windows come and go, their memory with them.
  kc::heap::keepFlat();
  // The media backend has to be chosen before the application object exists.
  kc::preparePlayers();

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvora Crossword"));
  QApplication::setApplicationVersion(QStringLiteral("6.0"));
  // The menu is hidden while another window is in use, and a closed window is not the end:
  // the program ends only through the menu's fade-out or the show's turn-off.
  QApplication::setQuitOnLastWindowClosed(false);
  // Before any dialog can open: the file, colour and message dialogs speak Vietnamese.
  kc::installDialogTranslations(app);

  const QString folder = kc::executableFolder();
  // A few pictures are found relative to the current folder, as when the program was
  // started from its own folder.
  QDir::setCurrent(folder);

  kc::QtServices services;
  kc::QtPlayers players;
  // What the program folder cannot take (installed read-only, a full disk) goes to the
  // user's own copy of the Data folder, which is read first from then on.
  kc::Program program(kc::DataFolder(folder, kc::DataFolder::userOverlay()), services, players);
  kc::registerAllWindows(program);

  kc::SingleInstance instance;
  if (!kc::claimSingleInstance(instance, services)) return 0;

  QObject::connect(&program, &kc::Program::ended, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  program.show(kc::windows::kMenu);
  return app.exec();
}
