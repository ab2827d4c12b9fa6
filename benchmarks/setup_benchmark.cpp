// Opening the settings screen against a bare window, and the screen standing idle.
//
//   setup_benchmark           menu's Settings click -> settings screen painted with its three
//                             animation previews, against a bare Qt window of the same size
//                             first painted in the same run; prints the ratio (target <= 2).
//   setup_benchmark --idle    the settings screen open on the delivered Data folder for 10 s,
//                             its preview animations running: CPU % of one core (target <= 3 %).
// Run both under xvfb-run with QT_QPA_PLATFORM=xcb for real windows.

#include "appearance/appearance_windows.h"
#include "appearance/setup.h"
#include "benchmarks/ratio_reporter.h"
#include "core/players/flash_player.h"
#include "core/players/players.h"
#include "core/program.h"
#include "core/services.h"
#include "core/window_names.h"
#include "shell/menu.h"
#include "shell/shell_windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class QuietServices : public kc::Services {
 public:
  void message(const QString&, kc::MessageIcon) override {}
  std::optional<QString> openFile(const kc::FileDialogRequest&) override { return {}; }
  std::optional<QString> saveFile(const kc::FileDialogRequest&) override { return {}; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return {}; }
};

QString programFolder() {
  const QByteArray env = qgetenv("KELVORA_PROGRAM_DIR");
  return env.isEmpty() ? QStringLiteral(KELVORA_PROGRAM_DIR) : QString::fromLocal8Bit(env);
}

// Counts the watched widgets' first paints and notes when the last of them came.
class PaintWatch : public QObject {
 public:
  PaintWatch(std::initializer_list<QWidget*> widgets, const QElapsedTimer& clock)
      : clock_(clock), left_(int(widgets.size())) {
    for (QWidget* w : widgets) w->installEventFilter(this);
  }
  bool done() const { return left_ == 0; }
  double seconds = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      o->removeEventFilter(this);
      if (--left_ == 0) seconds = clock_.nsecsElapsed() / 1e9;
    }
    return false;
  }

 private:
  const QElapsedTimer& clock_;
  int left_;
};

bool waitFor(const PaintWatch& watch) {
  QElapsedTimer t;
  t.start();
  while (!watch.done() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return watch.done();
}

// The program with its menu loaded and shown, as when the teacher reaches for Settings.
struct Program {
  QuietServices services;
  kc::QtPlayers players;
  std::unique_ptr<kc::Program> program;
  kc::Menu* menu = nullptr;

  Program() {
    program = std::make_unique<kc::Program>(programFolder(), services, players);
    kc::registerShellWindows(*program);
    kc::registerAppearanceWindows(*program);
    menu = program->window<kc::Menu>(kc::windows::kMenu);
    for (int i = 0; i < 18; ++i) menu->fadeInTick();
    menu->show();
    QCoreApplication::processEvents();
  }
  ~Program() {
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

void BM_BareWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto w = std::make_unique<QWidget>();
    w->resize(1018, 646);
    PaintWatch watch({w.get()}, clock);
    w->show();
    if (!waitFor(watch)) {
      state.SkipWithError("no paint");
      break;
    }
    state.SetIterationTime(watch.seconds);
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_SettingsOpenPreviewsPainted(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<Program>();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    p->menu->openSettings();
    auto* setup = p->program->loaded<kc::Setup>(kc::windows::kSetup);
    if (!setup) {
      state.SkipWithError("the settings screen did not open");
      break;
    }
    // Showing only posts the paints: the watch is on before the first one arrives.
    auto watch = std::make_unique<PaintWatch>(
        std::initializer_list<QWidget*>{setup->flhback(), setup->flhmouse(),
                                        setup->flashCorner()},
        clock);
    if (!waitFor(*watch)) {
      state.SkipWithError("the previews were not painted");
      break;
    }
    state.SetIterationTime(watch->seconds);
    state.PauseTiming();
    p.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BareWindowFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_SettingsOpenPreviewsPainted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->UseManualTime();

// utime + stime of this process, in seconds.
double cpuSeconds() {
  std::ifstream in("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string f;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::stoull(f);
    if (i == 15) {
      stime = std::stoull(f);
      break;
    }
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

int idle(int seconds) {
  Program p;
  p.menu->openSettings();
  auto* setup = p.program->loaded<kc::Setup>(kc::windows::kSetup);
  if (!setup) {
    std::fprintf(stderr, "the settings screen did not open\n");
    return 1;
  }
  // The previews on the delivered Data folder: at least one animation must be running.
  const int running = int(setup->flhback()->isAnimating()) +
                      int(setup->flhmouse()->isAnimating()) +
                      int(setup->flashCorner()->isAnimating());
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  // exit(), not quit(): quit() first asks the windows to close, and the menu answers a close
  // request with its fade-out.
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  const double cpu = cpuSeconds() - cpu0;
  const double elapsed = wall.elapsed() / 1000.0;
  const int animating = int(setup->flhback()->isAnimating()) +
                        int(setup->flhmouse()->isAnimating()) +
                        int(setup->flashCorner()->isAnimating());
  std::printf("settings screen idle %.1f s on %s with %d of 3 previews animating "
              "(%d at open): CPU %.2f %% of one core (target <= 3 %%)\n",
              elapsed, qPrintable(QGuiApplication::platformName()), animating, running,
              100.0 * cpu / elapsed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_MEDIA_BACKEND", "gstreamer", 0);
  bool idleMode = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--idle") == 0) idleMode = true;
  QApplication app(argc, argv);
  if (idleMode) return idle(10);

  benchmark::Initialize(&argc, argv);
  kc::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  kc::bench::printRatio("settings open / bare window", reporter.times("BM_SettingsOpenPreviewsPainted"),
                        reporter.times("BM_BareWindowFirstPaint"), "  (target <= 2)");
  benchmark::Shutdown();
  return 0;
}
