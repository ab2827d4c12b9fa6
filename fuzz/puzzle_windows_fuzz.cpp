// Feeds arbitrary bytes to the program as a puzzle file, the way a teacher's damaged or foreign
// file reaches it: the show opens it (board, rows, key cells, one question with its clock and
// a verdict, then the exit), and the editor's Open command loads it. Nothing may crash, hang
// or leak, whatever the file holds.
//
// The application, a program folder with a small Data tree and the program object are made
// once; each input builds and unloads the windows, as the menu does for every puzzle.

#include "core/picture_box.h"
#include "core/players/players.h"
#include "core/program.h"
#include "core/services.h"
#include "core/text/vn_label.h"
#include "core/window_names.h"
#include "editor/editor_windows.h"
#include "editor/maker.h"
#include "fuzz/scratch.h"
#include "media/media_windows.h"
#include "show/form1.h"
#include "show/picshow.h"
#include "show/show_windows.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace kc;

// Dialogs answered without a screen: Open picks the fuzzed file, everything else is cancelled.
class FuzzServices : public Services {
 public:
  void message(const QString&, MessageIcon) override {}
  std::optional<QString> openFile(const FileDialogRequest&) override { return openPath; }
  std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return std::nullopt; }

  QString openPath;
};

void writeText(const QString& path, const QStringList& lines) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray bytes;
  for (const QString& l : lines) bytes += l.toLatin1() + "\r\n";
  kc::fuzz::writeBytes(path, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       std::size_t(bytes.size()));
}

// The Data files the show and the editor read while they load. Pictures and sounds are left
// out (each load step copes with a missing one), so an input costs little more than the code
// that reads the puzzle; one small question picture lies beside the puzzle so that row 1's
// question also opens the picture window.
void makeProgramFolder(const QString& folder) {
  const QString d = folder + QStringLiteral("/Data/");
  writeText(d + "value/value.txt", {"16777215", "0", "Brown", "255", "16777215", "30", "Style1",
                                    "0", "60", "1"});
  const QStringList blank = {"3", "A", "B", "C", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                             "QA", "QB", "QC", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                             "Topic", "1", "1", "1", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                             "-", "Link", "0", "W1", "W2", "W3", "W4", "W5", "W6", "Keyword?"};
  writeText(d + "temp/db.db", blank);
  writeText(d + "temp/temp.txt", blank);
  const QStringList style = {"Brown", QStringLiteral("MÆc ®Þnh"), "back.gif", "move.gif",
                             "corner.gif"};
  writeText(d + "temp/TempStyle.txt", style);
  writeText(d + "Themes/Brown/value.txt", {"16777215", "255", "0", "65535", "0"});
  writeText(d + "Styles/Style selected.txt", {"Lop hoc.txt"});
  writeText(d + "Styles/Lop hoc.txt", style);
  writeText(d + "wallpaper/wallpaper selected.txt", {QStringLiteral("MÆc ®Þnh")});
  writeText(d + "BackGround Flash/BackSelected.txt", {"back.gif"});
  writeText(d + "Mousemove Flash/MoveFlashSelected.txt", {"move.gif"});
  writeText(d + "Flash Corner/FlashCorner.txt", {"corner.gif"});
  writeText(d + "BackGround Ques/backgroundQ.txt", {"q.jpg"});
  QDir().mkpath(folder + QStringLiteral("/puzzles"));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(qRgb(200, 120, 40));
  if (!picture.save(folder + QStringLiteral("/puzzles/image1.jpg"), "JPG")) std::abort();
}

struct World {
  FuzzServices services;
  SilentPlayers players;
  std::unique_ptr<Program> program;
  Window* menu = nullptr;
  QString puzzle;
};

World* world = nullptr;

// Deletes the windows unloaded by the last steps, as the event loop would between two clicks.
void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Steps a timer-driven animation the way its timer would, until it stops itself. One that
// never stops would keep a window animating for ever: that is a fault, not a slow input.
template <class Tick>
void runUntilStopped(QTimer* timer, Tick tick, int limit) {
  for (int i = 0; timer->isActive(); ++i) {
    if (i == limit) {
      std::fprintf(stderr, "animation did not stop after %d ticks\n", limit);
      std::abort();
    }
    tick();
  }
}

void playInShow(bool rightAnswer) {
  world->menu->setProperty("path", world->puzzle);
  auto* show = qobject_cast<Form1*>(world->program->show(windows::kShow));
  if (!show) std::abort();
  // A welcome page waits for a click on one of its lines.
  if (!show->chude()->isVisibleTo(show)) show->startShow();

  int row = 0;
  for (int r = 1; r <= Form1::kRows && row == 0; ++r)
    if (show->rightButton(r)->isVisibleTo(show)) row = r;
  if (row != 0) {
    show->chooseRow(row);
  } else {
    show->chooseKeyword();
  }
  runUntilStopped(show->timer(1), [&] { show->timer1Tick(); }, 1000);
  runUntilStopped(show->timer(2), [&] { show->timer2Tick(); }, 1000);
  show->timer3Tick();
  show->timer4Tick();
  // The question and the topic as the class sees them: their text is the file's.
  show->cauhoi()->grab();
  show->chude()->grab();
  if (row != 0) {
    if (rightAnswer)
      show->rightVerdict(row);
    else
      show->wrongVerdict(row);
  }
  show->exitShow();
  settle();
}

void openInEditor() {
  world->services.openPath = world->puzzle;
  auto* maker = qobject_cast<Maker*>(world->program->show(windows::kEditor));
  if (!maker) std::abort();
  maker->open();
  maker->leave();
  settle();
}

}  // namespace

// Fontconfig's own caches, which grow as Qt asks it for fallback fonts for new characters, are
// not ours to free and would hide the leaks that are.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const QString folder = kc::fuzz::scratchFolder("puzzle");
  // Qt's runtime files go beside the scratch files, not into the user's home.
  setenv("XDG_RUNTIME_DIR", QFile::encodeName(folder).constData(), 0);
  preparePlayers();
  // Qt takes the options it knows out of its arguments; libFuzzer reads its own after this
  // call, so Qt gets a copy holding only the program name.
  static int qtArgc = 1;
  static char* qtArgv[] = {(*argv)[0], nullptr};
  // Never destroyed: at exit Qt's own thread storage may already be gone, and the windows the
  // application would close belong to the program object, which lives as long as the process.
  new QApplication(qtArgc, qtArgv);
  makeProgramFolder(folder);

  world = new World;
  world->program = std::make_unique<Program>(folder, world->services, world->players);
  registerShowWindows(*world->program);
  registerEditorWindows(*world->program);
  registerMediaWindows(*world->program);
  // The menu as far as the show and the editor use it: the chosen puzzle's path.
  world->program->registerWindow(windows::kMenu, [](Program& p) -> Window* {
    auto* w = new Window(p, windows::kMenu);
    w->setProperty("path", QString());
    return w;
  });
  world->menu = world->program->window(windows::kMenu);
  world->puzzle = folder + QStringLiteral("/puzzles/p.txt");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kc::fuzz::writeBytes(world->puzzle, data, size);
  playInShow(size % 2 == 0);
  openInEditor();
  // Every window the input opened is gone again: the menu stays, and whatever the first input
  // left loaded for good (the picture window's neighbours, the media check) is the baseline.
  static qsizetype baseline = -1;
  const qsizetype windowsNow = QApplication::topLevelWidgets().size();
  if (world->program->isLoaded(windows::kShow) || world->program->isLoaded(windows::kEditor) ||
      (baseline >= 0 && windowsNow > baseline)) {
    std::fprintf(stderr, "windows left behind: %lld top-level widgets, %lld before\n",
                 static_cast<long long>(windowsNow), static_cast<long long>(baseline));
    std::abort();
  }
  if (baseline < 0) baseline = windowsNow;
  return 0;
}
