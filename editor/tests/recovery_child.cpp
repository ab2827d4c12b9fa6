// A teacher at work when the machine dies: opens the editor, types a row, lets the recovery
// timer fire, says "ready" and waits to be killed. The recovery test kills it with SIGKILL, so
// nothing of this process gets a chance to clean up or save.

#include "core/testing/temp_program.h"
#include "core/text/vn_line_edit.h"
#include "core/window_names.h"
#include "editor/editor_windows.h"
#include "editor/maker.h"
#include "editor/tests/editor_fixture.h"
#include "media/media_windows.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The same data folder as the program and the tests (it is named after the application).
  QApplication::setApplicationName(QStringLiteral("Kelvora Crossword"));
  kc::testing::TempProgram tp;
  kc::registerEditorWindows(*tp.program);
  kc::registerMediaWindows(*tp.program);
  tp.program->show(kc::windows::kEditor);
  auto* editor = tp.program->window<kc::Maker>(kc::windows::kEditor);
  const QStringList args = app.arguments();
  kc::testing::typeText(editor->answerBox(1), args.value(1));
  kc::testing::typeText(editor->questionBox(1), args.value(2));
  editor->recoveryTick();
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  for (;;) QThread::sleep(1);
}
