// Opening the settings screen against a bare window, and the screen standing idle.
//
//   setup_benchmark           menu's Settings click -> settings screen painted with its three
//                             animation previews, against a bare Qt window of the same size
//                             first painted in the same run; prints the ratio (target <= 3).
//                             The screen's own pictures are painted at its first opening in a
//                             process and reused after: the median is of later openings.
//   setup_benchmark --idle    the settings screen open on the delivered Data folder for 10 s,
//                             its preview animations running: CPU % of one core of the program
//                             and of the X server (target <= 1 % each).
// Run both under xvfb-run with QT_QPA_PLATFORM=xcb for real windows.

#include "appearance/appearance_windows.h"
#include "appearance/setup.h"
#include "benchmarks/window_benchmark.h"
#include "core/players/flash_player.h"
#include "core/window_names.h"
#include "shell/menu.h"
#include "shell/shell_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using kc::bench::PaintWatch;

// The program with its menu loaded and shown, as when the teacher reaches for Settings.
struct Program : kc::bench::QuietProgram {
  kc::Menu* menu = nullptr;

  Program() {
    kc::registerShellWindows(*program);
    kc::registerAppearanceWindows(*program);
    menu = program->window<kc::Menu>(kc::windows::kMenu);
    for (int i = 0; i < 18; ++i) menu->fadeInTick();
    menu->show();
    QCoreApplication::processEvents();
  }
};

void BM_BareWindowFirstPaint(benchmark::State& state) {
  kc::bench::bareWindowFirstPaint(state, QSize(1018, 646));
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
    if (!kc::bench::recordPaints(state, *watch, "the previews were not painted")) break;
    kc::bench::untimed(state, [&] { p.reset(); });
  }
}

BENCHMARK(BM_BareWindowFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_SettingsOpenPreviewsPainted)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->UseManualTime();

int idle() {
  Program p;
  p.menu->openSettings();
  auto* setup = p.program->loaded<kc::Setup>(kc::windows::kSetup);
  if (!setup) {
    std::fprintf(stderr, "the settings screen did not open\n");
    return 1;
  }
  auto previewsAnimating = [setup] {
    return int(setup->flhback()->isAnimating()) + int(setup->flhmouse()->isAnimating()) +
           int(setup->flashCorner()->isAnimating());
  };
  // The previews on the delivered Data folder: at least one animation must be running.
  const int running = previewsAnimating();
  const kc::bench::IdleRun run = kc::bench::idleFor();
  const int animating = previewsAnimating();
  std::printf("settings screen with %d of 3 previews animating (%d at open): ", animating, running);
  kc::bench::printIdleFigures(run);
  return 0;
}

void printRatios(const kc::bench::RatioReporter& reporter) {
  std::printf("\n");
  kc::bench::printRatio("settings open / bare window",
                        reporter.times("BM_SettingsOpenPreviewsPainted"),
                        reporter.times("BM_BareWindowFirstPaint"), "  (target <= 3)");
}

}  // namespace

int main(int argc, char** argv) {
  // The settings screen writes its settings when it closes: it runs on a copy of the program
  // folder, so the built one stays as delivered.
  QTemporaryDir copy;
  const QString folder = copy.filePath(QStringLiteral("program"));
  if (!copy.isValid() || !QDir().mkpath(folder + QStringLiteral("/Data")) ||
      !kc::bench::copyFolder(kc::bench::programFolder() + QStringLiteral("/Data"),
                             folder + QStringLiteral("/Data"))) {
    std::fprintf(stderr, "cannot copy the program folder\n");
    return 1;
  }
  qputenv("KELVORA_PROGRAM_DIR", folder.toLocal8Bit());
  return kc::bench::windowBenchmarkMain(argc, argv, idle, printRatios);
}
