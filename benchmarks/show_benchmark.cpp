// Opening the show against a bare window, and the show standing idle.
//
//   show_benchmark            program start -> 12-row board painted, against a bare Qt window's
//                             first paint in the same run; prints the ratio (target <= 2).
//                             Also a row's question asked by a key press against the same
//                             question asked by a click on the row's number: time until the
//                             question is painted; the difference must stay within one frame.
//   show_benchmark --idle[=S] the show open with the delivered look (three animations) for
//                             10 s (or S): CPU % of one core of the program and of the X server,
//                             and the program's peak RSS (targets <= 1 %, <= 1 %, <= 120 MB).
//                             swf_benchmark --idle runs this in turns over the looks and sizes.
//   show_benchmark --circling the same with the pointer going round over the board for 10 s
//                             (the mouse-move movie's scripts follow it): CPU % and peak RSS
//                             (targets <= 8 %, <= 150 MB).
//   show_benchmark --latency[=N]
//                             the show answering while a heavy decoration plays: a background
//                             outline of 10,000 edges turning every frame at 24 frames a second
//                             (every frame drawn afresh). Row keys posted to the show as the
//                             window system posts them, and the countdown's one-second ticks,
//                             N of each (100 unless told): how long after its posting a key's
//                             effect is in place and painted, and how far each tick strays
//                             from a second after the one before. Worst and median, first with
//                             the delivered look and then with the heavy decoration, in one run,
//                             from the moment the show is on screen (target: within 50 ms,
//                             worst of N).
// Run both under xvfb-run with QT_QPA_PLATFORM=xcb for real windows; the delivered Data folder
// shows the show full screen, so -s "-screen 0 1920x1080x24" measures it at 1920 x 1080.

#include "benchmarks/window_benchmark.h"
#include "core/players/flash_player.h"
#include "core/timing.h"
#include "core/window_names.h"
#include "core/text/vn_label.h"
#include "show/form1.h"
#include "show/letter_cell.h"
#include "show/show_windows.h"
#include "tools/swf_writer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using kc::bench::PaintWatch;

QString writePuzzle(const QTemporaryDir& dir) { return kc::bench::writeTwelveRowPuzzle(dir.path()); }

struct Show : kc::bench::QuietProgram {
  kc::Form1* form = nullptr;

  explicit Show(const QString& puzzle) {
    kc::registerShowWindows(*program);
    program->registerWindow(kc::windows::kMenu, [puzzle](kc::Program& p) -> kc::Window* {
      auto* w = new kc::Window(p, kc::windows::kMenu);
      w->setProperty("path", puzzle);
      return w;
    });
    form = qobject_cast<kc::Form1*>(program->show(kc::windows::kShow));
  }
};

// Like with like: the bare window takes the size, flags and way of showing of the show's own
// window as the Data folder's display settings open it (full screen by default), learnt from one
// show opened before the timing.
void BM_BareWindowFirstPaint(benchmark::State& state) {
  QTemporaryDir dir;
  QSize size;
  Qt::WindowFlags flags;
  bool fullScreen = false;
  {
    Show show(writePuzzle(dir));
    if (!show.form) {
      state.SkipWithError("the show did not open");
      return;
    }
    QWidget* window = show.form->window();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    size = window->size();
    flags = window->windowFlags();
    fullScreen = window->isFullScreen();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  state.SetLabel(QStringLiteral("%1 x %2%3")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(fullScreen ? QStringLiteral(", full screen") : QString())
                     .toStdString());
  kc::bench::bareWindowFirstPaint(state, size, flags, fullScreen);
}

void BM_ShowOpenBoardPainted(benchmark::State& state) {
  QTemporaryDir dir;
  const QString puzzle = writePuzzle(dir);
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto show = std::make_unique<Show>(puzzle);
    if (!show->form) {
      state.SkipWithError("the show did not open");
      break;
    }
    // The last row's last letter is among the last things painted.
    PaintWatch watch({show->form->cell(12, 8)}, clock);
    if (!kc::bench::recordPaints(state, watch, "the board was not painted")) break;
    kc::bench::untimed(state, [&] { show.reset(); });
  }
}

// The question of row 3 asked again and again, the question hidden in between (not timed);
// `byKey` presses Enter with row 3 lit, otherwise the number "3" is clicked.
void askRow(benchmark::State& state, bool byKey) {
  QTemporaryDir dir;
  Show show(writePuzzle(dir));
  if (!show.form) {
    state.SkipWithError("the show did not open");
    return;
  }
  kc::Form1* f = show.form;
  f->pressKey(Qt::Key_3);
  QWidget* label = f->rowLabel(3);
  QWidget* question = f->cauhoi();
  for (auto _ : state) {
    kc::bench::untimed(state, [f] { f->pressKey(Qt::Key_Escape); });
    QElapsedTimer clock;
    clock.start();
    PaintWatch watch({question}, clock);
    if (byKey) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(f, &press);
    } else {
      const QPointF at = QPointF(label->rect().center());
      QMouseEvent down(QEvent::MouseButtonPress, at, label->mapToGlobal(at), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
      QMouseEvent up(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(label, &down);
      QCoreApplication::sendEvent(label, &up);
    }
    if (!kc::bench::recordPaints(state, watch, "the question was not painted")) break;
  }
}
void BM_ClickToQuestionPainted(benchmark::State& state) { askRow(state, false); }
void BM_KeyToQuestionPainted(benchmark::State& state) { askRow(state, true); }

BENCHMARK(BM_ClickToQuestionPainted)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_KeyToQuestionPainted)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_BareWindowFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();
BENCHMARK(BM_ShowOpenBoardPainted)->Unit(benchmark::kMillisecond)->Repetitions(7)->UseManualTime();

int idle() {
  QTemporaryDir dir;
  Show show(writePuzzle(dir));
  if (!show.form) {
    std::fprintf(stderr, "the show did not open\n");
    return 1;
  }
  // An animation that failed to load would make any idle figure look good: the three
  // decorations of the look must be there and moving, before and after.
  const auto decorations = [&show] {
    int moving = 0;
    for (kc::FlashPlayer* p : {show.form->flhback(), show.form->mmFlash(), show.form->flashCorner()})
      if (p && !p->isEmpty() && p->isAnimating()) ++moving;
    return moving;
  };
  QElapsedTimer loading;
  loading.start();
  while (decorations() < 3 && loading.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (decorations() < 3) {
    std::fprintf(stderr, "only %d of the look's three decorations are playing\n", decorations());
    return 1;
  }
  // Each repaint of the window costs its clipping and its flush to the X server whatever little
  // it covers: how many there are tells whether the decorations share them.
  struct Repaints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::UpdateRequest) ++count;
      return false;
    }
  } repaints;
  QCoreApplication::processEvents();
  show.form->window()->installEventFilter(&repaints);
  const kc::bench::IdleRun run = kc::bench::idleFor();
  if (decorations() < 3) {
    std::fprintf(stderr, "a decoration stopped while the show stood idle\n");
    return 1;
  }
  std::printf("show (%.1f window repaints a second): ", repaints.count / (run.seconds + 1));
  kc::bench::printIdleFigures(run);
  return 0;
}

// The show with the delivered look while the pointer goes round a circle over the board, once
// every two seconds: the mouse-move movie's scripts follow it all the while.
int circling(const std::string&) {
  QTemporaryDir dir;
  Show show(writePuzzle(dir));
  if (!show.form) {
    std::fprintf(stderr, "the show did not open\n");
    return 1;
  }
  const QRect area = show.form->geometry();
  const QPointF centre = area.center();
  const double radius = std::min(area.width(), area.height()) / 3.0;
  QElapsedTimer clock;
  clock.start();
  QTimer pointer;
  pointer.setInterval(16);  // as often as a mouse reports on a 60 Hz screen
  QObject::connect(&pointer, &QTimer::timeout, [&] {
    const double a = clock.elapsed() / 2000.0 * 2 * 3.14159265358979;
    QCursor::setPos((centre + radius * QPointF(std::cos(a), std::sin(a))).toPoint());
  });
  pointer.start();
  const kc::bench::IdleRun run = kc::bench::idleFor();
  std::printf(
      "show with the pointer circling %.1f s on %s: CPU %.2f %% of one core (target <= 8 %%), "
      "peak RSS %.1f MB (target <= 150 MB); the mouse-move movie %s\n",
      run.seconds, qPrintable(QGuiApplication::platformName()), run.cpuPercent,
      kc::bench::peakRssKb() / 1024.0,
      show.form->mmFlash()->isScripted() ? "scripted" : "NOT scripted (the figures say nothing)");
  return 0;
}

// ---- answering with a heavy decoration --------------------------------------------------------

// The first letter of each row of writePuzzle()'s board (1-based position).
constexpr int kFirstLetter[] = {4, 3, 5, 2, 3, 1, 4, 3, 4, 1, 3, 4};

// A stand-in for traced artwork on the show's background: a star of 10,000 edges over the whole
// window, turning a little every frame, so that no frame can be copied from the one before.
QByteArray heavyDecoration() {
  kc::swfw::MovieWriter w(QSize(1024, 768), 24);
  w.defineShape(1, 3, kc::swfw::spikyStar(QPoint(0, 0), 20 * 20, 370 * 20, 10'000,
                                          kc::swfw::FillStyle::solid(QColor(40, 90, 200, 200))));
  constexpr int kFrames = 48;
  for (int f = 0; f < kFrames; ++f) {
    const double a = 6.283185307179586 * f / kFrames / 10;
    kc::swfw::Place p = f == 0 ? kc::swfw::Place::newAt(1, 1) : kc::swfw::Place::modify(1);
    p.with(kc::swfw::Matrix{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 512 * 20, 384 * 20});
    w.placeObject2(p);
    w.showFrame();
  }
  return w.finish();
}

// Notes when the events posted before it have all been handled.
class Marker : public QObject {
 public:
  explicit Marker(const QElapsedTimer& clock) : clock_(clock) {}
  static constexpr QEvent::Type kType = QEvent::User;
  qint64 at = -1;  // ns on the clock

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kType) return QObject::event(e);
    at = clock_.nsecsElapsed();
    return true;
  }

 private:
  const QElapsedTimer& clock_;
};

struct Answers {
  std::vector<double> keyMs;      // posting -> the effect in place
  std::vector<double> paintedMs;  // posting -> the lit row painted
  std::vector<double> tickMs;     // how far each tick strays from a second after the one before
  // The same for a precise one-second timer of our own beside it: the countdown's timer is a
  // coarse one, which Qt may move by up to 5 % to fire with others; this one shows what the
  // event loop itself adds.
  std::vector<double> preciseMs;
};

// The show on `program` answering `samples` row keys and `samples` countdown ticks.
Answers answer(const QString& puzzle, int samples) {
  Answers out;
  Show show(puzzle);
  kc::Form1* f = show.form;
  if (!f) return out;
  // From the moment the board is on screen: the decorations open right after the show's first
  // paint, and a teacher may press a key at once.
  QElapsedTimer clock;
  clock.start();
  PaintWatch board({f->cell(12, kFirstLetter[11])}, clock);
  while (!board.done() && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  qint64 lastTick = -1;
  QObject::connect(f->timer(4), &QTimer::timeout, f, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (lastTick >= 0 && int(out.tickMs.size()) < samples)
      out.tickMs.push_back(std::abs((now - lastTick) / 1e6 - kc::timing::kCountdownMs));
    lastTick = now;
  });
  QTimer precise;
  precise.setTimerType(Qt::PreciseTimer);
  precise.setInterval(kc::timing::kCountdownMs);
  qint64 lastPrecise = -1;
  QObject::connect(&precise, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (lastPrecise >= 0 && int(out.preciseMs.size()) < samples)
      out.preciseMs.push_back(std::abs((now - lastPrecise) / 1e6 - kc::timing::kCountdownMs));
    lastPrecise = now;
  });
  precise.start();
  Marker marker(clock);
  int row = 2;
  qint64 nextKey = 0;
  while (int(out.keyMs.size()) < samples || int(out.tickMs.size()) < samples) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The countdown: a question, the clock dropping, then its ticks; again when it ends.
    if (!f->timer(4)->isActive() && !f->timer(3)->isActive()) {
      lastTick = -1;
      if (f->countdown().waitingForStart())
        f->clickClock();
      else
        f->chooseRow(1);
    }
    if (int(out.keyMs.size()) >= samples || clock.elapsed() < nextKey) continue;
    // A row key as the window system posts it, and a marker behind it.
    row = (row - 1) % 9 + 2;  // rows 2 to 10: keys 2 to 9, and 0
    QWidget* cell = f->cell(row, kFirstLetter[row - 1]);
    PaintWatch painted({cell}, clock);
    const qint64 posted = clock.nsecsElapsed();
    marker.at = -1;
    QCoreApplication::postEvent(f, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + row % 10,
                                                 Qt::NoModifier, QString::number(row % 10)));
    QCoreApplication::postEvent(&marker, new QEvent(Marker::kType));
    QElapsedTimer wait;
    wait.start();
    while ((marker.at < 0 || !painted.done()) && wait.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (marker.at < 0 || !painted.done() || f->highlightedRow() != row) {
      std::fprintf(stderr, "row %d was not lit\n", row);
      continue;
    }
    out.keyMs.push_back((marker.at - posted) / 1e6);
    out.paintedMs.push_back(painted.seconds * 1e3 - posted / 1e6);
    // Presses a few hundred milliseconds apart, never in step with the decoration.
    nextKey = clock.elapsed() + 300 + (int(out.keyMs.size()) * 37) % 200;
  }
  return out;
}

double worst(const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void print(const char* what, const Answers& a) {
  std::printf("%s:\n", what);
  std::printf("  key's effect in place: worst %.1f ms, median %.1f ms (%zu keys)\n", worst(a.keyMs),
              median(a.keyMs), a.keyMs.size());
  std::printf("  lit row painted:       worst %.1f ms, median %.1f ms\n", worst(a.paintedMs),
              median(a.paintedMs));
  std::printf("  clock tick off its second: worst %.1f ms, median %.1f ms (%zu ticks)\n",
              worst(a.tickMs), median(a.tickMs), a.tickMs.size());
  std::printf("  precise one-second timer beside it: worst %.1f ms, median %.1f ms\n",
              worst(a.preciseMs), median(a.preciseMs));
}

int latency(const std::string& value) {
  const int samples = value.empty() ? 100 : std::max(1, std::atoi(value.c_str()));
  QTemporaryDir dir;
  const QString puzzle = writePuzzle(dir);
  std::printf("%d keys and %d ticks each, on %s\n", samples, samples,
              qPrintable(QGuiApplication::platformName()));
  const Answers plain = answer(puzzle, samples);
  print("delivered look", plain);
  const QString heavy = dir.filePath(QStringLiteral("program"));
  if (!kc::bench::programWithAnimations(heavy, heavyDecoration())) {
    std::fprintf(stderr, "cannot write the program folder with the heavy decoration\n");
    return 1;
  }
  qputenv("KELVORA_PROGRAM_DIR", heavy.toLocal8Bit());
  const Answers loaded = answer(puzzle, samples);
  print("heavy decoration (10,000 edges turning, full window)", loaded);
  std::printf("\n  worst with the heavy decoration: key %.1f ms, painted %.1f ms, tick %.1f ms, "
              "precise timer %.1f ms (target <= 50 ms each)\n",
              worst(loaded.keyMs), worst(loaded.paintedMs), worst(loaded.tickMs),
              worst(loaded.preciseMs));
  if (worst(plain.keyMs) > 0 && worst(plain.tickMs) > 0)
    std::printf("  ratio heavy / delivered look, worst: key %.2f, painted %.2f, tick %.2f\n",
                worst(loaded.keyMs) / worst(plain.keyMs), worst(loaded.paintedMs) / worst(plain.paintedMs),
                worst(loaded.tickMs) / worst(plain.tickMs));
  return 0;
}

void printRatios(const kc::bench::RatioReporter& reporter) {
  const double bare = reporter.times("BM_BareWindowFirstPaint").real;
  const double show = reporter.times("BM_ShowOpenBoardPainted").real;
  if (bare > 0 && show > 0)
    std::printf("\n  ratio show open / bare window first paint = %.2f  (target <= 2)\n",
                show / bare);
  const double click = reporter.times("BM_ClickToQuestionPainted").real;
  const double key = reporter.times("BM_KeyToQuestionPainted").real;
  if (click > 0 && key > 0)
    std::printf("  ratio key press / click to question painted = %.2f, difference %.1f ms  "
                "(target: within one frame, 16.7 ms)\n",
                key / click, key - click);
}

}  // namespace

int main(int argc, char** argv) {
  return kc::bench::windowBenchmarkMain(argc, argv, idle, printRatios,
                                        {{"latency", latency}, {"circling", circling}});
}
