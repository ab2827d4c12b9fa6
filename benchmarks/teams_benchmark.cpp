// The show standing idle with eight teams on the scoreboard against the same show without team
// play, both in one run: what the scoreboard costs when nothing happens (target: within 0.2 % of
// one core). Measured full screen (on a wide screen the scores stand in the margins, on a 4:3
// one they make a strip over the animated background) and in the fixed 1027 x 768 window
// (always the strip), each pair in turns so that a busy machine weighs on both alike.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build/benchmarks/teams_benchmark
//   xvfb-run -a -s "-screen 0 1024x768x24"  env QT_QPA_PLATFORM=xcb build/benchmarks/teams_benchmark

#include "benchmarks/window_benchmark.h"
#include "core/display_prefs.h"
#include "core/window_names.h"
#include "show/form1.h"
#include "show/game/game.h"
#include "show/game/team_settings.h"
#include "show/scoreboard.h"
#include "show/show_windows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRounds = 6;
constexpr int kSecondsEach = 5;

// The idle loop as the shared idleFor() runs it, timed with the process's own CPU clock: the
// tick of the usual one (10 ms) is a fifth of the 0.2 % sought over a few seconds.
double idleCpuPercent(int seconds) {
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  };
  const double cpu0 = now();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  return 100.0 * (now() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

// Counts a widget's paints: the scoreboard's, which after its first must stay none while idle.
class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

// A copy of the built program folder, so its team and display files can be changed.
bool copyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = to + file.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    if (!QFile::copy(file, target)) return false;
  }
  return true;
}


// The show opened on the copy, left alone; CPU % of one core. `paints` counts the scoreboard's.
double idleShow(const QString& folder, const QString& puzzle, bool teams, bool fullScreen,
                int& paints) {
  const QByteArray teamFile =
      teams ? QByteArray("1\r\n10\r\nNh\xE3m 1\r\nNh\xE3m 2\r\nNh\xE3m 3\r\nNh\xE3m 4\r\n"
                         "Nh\xE3m 5\r\nNh\xE3m 6\r\nNh\xE3m 7\r\nNh\xE3m 8\r\n")
            : QByteArray("0\r\n10\r\nNh\xE3m 1\r\nNh\xE3m 2\r\n");
  writeBytes(folder + QStringLiteral("/Data/value/teams.txt"), teamFile);
  writeBytes(folder + QStringLiteral("/Data/value/display.txt"),
             fullScreen ? "1\r\n0\r\n0\r\n1\r\n" : "0\r\n0\r\n0\r\n1\r\n");
  kc::bench::QuietServices services;
  kc::QtPlayers players;
  double cpu = -1;
  {
    kc::Program program(folder, services, players);
    kc::registerShowWindows(program);
    program.registerWindow(kc::windows::kMenu, [puzzle](kc::Program& p) -> kc::Window* {
      auto* w = new kc::Window(p, kc::windows::kMenu);
      w->setProperty("path", puzzle);
      return w;
    });
    auto* show = qobject_cast<kc::Form1*>(program.show(kc::windows::kShow));
    PaintCount count;
    if (show) show->scoreboard(0)->installEventFilter(&count);
    if (show && show->game().teamPlay() == teams && (!teams || show->game().teamCount() == 8))
      cpu = idleCpuPercent(kSecondsEach);
    paints += count.paints;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return cpu;
}

int idle() {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/program");
  if (!copyFolder(kc::bench::programFolder(), folder)) {
    std::fprintf(stderr, "cannot copy the program folder %s\n",
                 qPrintable(kc::bench::programFolder()));
    return 1;
  }
  const QString puzzle = kc::bench::writeTwelveRowPuzzle(dir.path());
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  bool within = true;
  for (const bool fullScreen : {true, false}) {
    double without = 0, with = 0;
    int paints = 0, none = 0;
    for (int round = 0; round < kRounds; ++round) {
      const double a = idleShow(folder, puzzle, false, fullScreen, none);
      const double b = idleShow(folder, puzzle, true, fullScreen, paints);
      if (a < 0 || b < 0) {
        std::fprintf(stderr, "the show did not open as asked\n");
        return 1;
      }
      without += a / kRounds;
      with += b / kRounds;
      if (qEnvironmentVariableIsSet("KELVORA_BENCH_ROUNDS"))
        std::printf("  round %d: without %.2f %%, with %.2f %%\n", round + 1, a, b);
    }
    const double difference = with - without;
    within = within && std::abs(difference) <= 0.2;
    std::printf("show idle %s on %dx%d (%s), %d x %d s each: without teams %.2f %%, with 8 teams "
                "%.2f %% of one core; difference %+.2f %% (target within 0.2 %%); the scoreboard "
                "painted %.1f times a run (its first paint; the animations behind it never "
                "repaint it)\n",
                fullScreen ? "full screen" : "fixed 1027x768 window", screen.width(),
                screen.height(), qPrintable(QGuiApplication::platformName()), kRounds,
                kSecondsEach, without, with, difference, double(paints) / kRounds);
  }
  return within ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the idle pair: there is nothing here to time against a baseline.
  std::vector<char*> args(argv, argv + argc);
  static char idleFlag[] = "--idle";
  args.push_back(idleFlag);
  int n = int(args.size());
  return kc::bench::windowBenchmarkMain(n, args.data(), idle, [](const kc::bench::RatioReporter&) {});
}
