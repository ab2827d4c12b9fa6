// kelvora-print-pack PUZZLE.txt OUT.pdf: the class pack of one puzzle, without opening the
// program, so that a school can print a whole folder of puzzles from a script.

#include "export/print_pack.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  // Fonts need a GUI application but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fputs("Cách dùng: kelvora-print-pack Ô_CHỮ.txt BỘ_IN.pdf\n", stderr);
    return 2;
  }
  const kc::pack::ReadOutcome read = kc::pack::readPuzzle(args[1]);
  if (!read.puzzle) {
    std::fprintf(stderr, "%s\n", qPrintable(read.error));
    return 1;
  }
  const QString error = kc::pack::writePack(*read.puzzle, args[2]);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
