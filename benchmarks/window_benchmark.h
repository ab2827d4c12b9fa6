#pragma once
// What the benchmarks of the program's windows share: the program opened on the built folder
// with nobody to answer its dialogs, a watch on the windows' first paints, a bare window as the
// baseline, the idle measurement, and their main().

#include "benchmarks/ratio_reporter.h"
#include "core/players/players.h"
#include "core/program.h"
#include "core/services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace kc::bench {

// Every dialog answered with nothing: a benchmark has no one to click.
class QuietServices : public Services {
 public:
  void message(const QString&, MessageIcon) override {}
  std::optional<QString> openFile(const FileDialogRequest&) override { return {}; }
  std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
  std::optional<std::int32_t> chooseColour(std::int32_t) override { return {}; }
};

// The built program folder, or KELVORA_PROGRAM_DIR when set (swf_benchmark runs the show on
// program folders of its own that way).
QString programFolder();

// The benchmarks' full puzzle: twelve rows of up to 14 letters, every row with its key cell,
// written as "puzzle.txt" in `folder`; its path (the run is stopped if it cannot be written).
QString writeTwelveRowPuzzle(const QString& folder);

// Copies the folder `from` with everything in it to `to`; false if anything failed.
bool copyFolder(const QString& from, const QString& to);
// A copy of the built program folder in `folder` whose background animation (and, when given,
// mouse-move and corner animations) are these movies; false if it could not be written.
bool programWithAnimations(const QString& folder, const QByteArray& background,
                           const QByteArray& mouseMove = {}, const QByteArray& corner = {});

// The program on programFolder() with real players; the benchmark registers its windows.
struct QuietProgram {
  QuietServices services;
  QtPlayers players;
  std::unique_ptr<Program> program;

  QuietProgram();
  // Runs the windows' deferred deletions too, so the next run starts from a clean slate.
  ~QuietProgram();
};

// Counts the watched widgets' first paints and notes when the last of them came (on `clock`):
// the polling loop that waits for it may go on to run later work (decorations loading after the
// board is painted) before it looks, which is not part of the time to the paint.
class PaintWatch : public QObject {
 public:
  PaintWatch(std::initializer_list<QWidget*> widgets, const QElapsedTimer& clock);
  bool done() const { return left_ == 0; }
  double seconds = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  const QElapsedTimer& clock_;
  int left_;
};

// Waits for the watched paints (10 s at the most) and makes their time the iteration's; false,
// with the run marked failed with `failure`, if they never came.
bool recordPaints(benchmark::State& state, const PaintWatch& watch, const char* failure);

// Runs `work` and the events it posts outside the iteration's time: the clearing up after a
// measured step, or the setting up before one.
template <class Work>
void untimed(benchmark::State& state, Work work) {
  state.PauseTiming();
  work();
  QCoreApplication::processEvents();
  state.ResumeTiming();
}

// The baseline of a window's time to its first paint: a bare Qt window of the same size and
// flags, shown the same way (full screen or not), from its creation to its first paint.
void bareWindowFirstPaint(benchmark::State& state, QSize size, Qt::WindowFlags flags = Qt::Window,
                          bool fullScreen = false);

// CPU time of this process, all its threads, in seconds (the kernel's own count, not ticks: an
// idle show uses a few milliseconds a second).
double cpuSeconds();
// The most resident memory this process has had, in kB (-1 if unknown).
long peakRssKb();
// The X server the windows are shown on, found from $DISPLAY's lock file on this machine
// (-1 when not known: offscreen, or a server elsewhere).
long xServerPid();
// CPU time the X server has used so far, all its threads, in seconds (-1 if unknown). It draws
// what the program sends, so an idle show's cost is the program's and this together.
double xServerCpuSeconds();

struct IdleRun {
  double seconds = 0;         // how long the event loop ran
  double cpuPercent = 0;      // of one core, meanwhile
  double xServerPercent = -1; // the X server's, of one core, meanwhile (-1 if unknown)
};
// How long --idle leaves the windows alone unless told otherwise (--idle=SECONDS: a profiler
// wants longer).
inline constexpr int kIdleSeconds = 10;
int idleSeconds();
// The open windows left alone: a second to settle first (the first paints and the animations'
// first decode are not idling), then the event loop for `seconds`.
IdleRun idleFor(int seconds = idleSeconds());

// Targets of an idle show, whatever its look and size: a lesson on a laptop on battery.
inline constexpr double kIdleCpuTarget = 1.0;      // % of one core, the program
inline constexpr double kIdleXServerTarget = 1.0;  // % of one core, the X server
inline constexpr double kIdleRssTargetMb = 120;

// What an idle run in a process of its own reports: one line its parent reads.
struct IdleFigures {
  double cpuPercent = -1, xServerPercent = -1, rssMb = -1;
  bool valid() const { return cpuPercent >= 0; }
};
// Prints the line for this process's idle run (with its peak RSS).
void printIdleFigures(const IdleRun& run);

// One way of running the idle show: a program folder of its own, measured by `binary`
// `arguments` in a process of its own (so its peak RSS is its own).
struct IdleCase {
  QString label;
  QString programFolder;
};
// Runs every case `rounds` times, in turns, so that a machine busy with other work weighs on
// all alike; prints each round and then each case's medians against the targets, and returns
// the medians (invalid where every run failed).
std::vector<IdleFigures> compareIdle(const QString& binary, const QStringList& arguments,
                                     const std::vector<IdleCase>& cases);
// Rounds of compareIdle(): --rounds=N, 3 unless told.
int idleRounds();
// A copy of the built program folder in `folder` with the show in the fixed 1027 × 768 window
// (`fullScreen` false) or full screen; false if it could not be written.
bool programWithDisplay(const QString& folder, bool fullScreen);
// One line saying how busy the machine is (load averages, cores), to print beside the figures.
std::string machineLoad();

// A mode of its own a benchmark offers besides the benchmarks: "--name" or "--name=value"
// runs `run(value)` alone (its result is the exit code).
struct Mode {
  std::string name;
  std::function<int(const std::string& value)> run;
};

// main() of a window benchmark: offscreen and GStreamer unless the environment says otherwise,
// and a QApplication; with --idle only `idle` runs (its result is the exit code), with one of
// `modes` only that mode, otherwise the benchmarks, after which `ratios` prints the ratios of
// their medians.
int windowBenchmarkMain(int argc, char** argv, const std::function<int()>& idle,
                        const std::function<void(const RatioReporter&)>& ratios,
                        const std::vector<Mode>& modes = {});

}  // namespace kc::bench
