// Opening the show against a bare window, and the show standing idle.
//
//   show_benchmark            program start -> 12-row board painted, against a bare Qt window's
//                             first paint in the same run; prints the ratio (target <= 2).
//                             Also a row's question asked by a key press against the same
//                             question asked by a click on the row's number: time until the
//                             question is painted; the difference must stay within one frame.
//   show_benchmark --idle     the show open with the delivered look (three animations) for
//                             10 s: CPU % of one core and peak RSS (targets <= 3 %, <= 150 MB).
// Run both under xvfb-run with QT_QPA_PLATFORM=xcb for real windows; the delivered Data folder
// shows the show full screen, so -s "-screen 0 1920x1080x24" measures it at 1920 x 1080.

#include "benchmarks/window_benchmark.h"
#include "core/window_names.h"
#include "core/text/vn_label.h"
#include "show/form1.h"
#include "show/letter_cell.h"
#include "show/show_windows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using kc::bench::PaintWatch;

// A full puzzle: twelve rows of up to 14 letters, every row with its key cell.
QString writePuzzle(const QTemporaryDir& dir) {
  const char* answers[] = {"   MATTROI",   "  SAOTHUY", "    TRAIDAT",   " SAOHOA",
                           "  MOCTINH",    "THOTINH",   "   THIENVUONG", "  HAIVUONG",
                           "   DIEMVUONG", "SAOCHOI",   "  THIENHA",     "   VUTRU"};
  QByteArray text = "12\r\n";
  for (const char* a : answers) text += QByteArray(a) + "\r\n";
  for (int r = 1; r <= 12; ++r) text += "Question " + QByteArray::number(r) + "\r\n";
  text += "He Mat Troi\r\n";
  for (int r = 1; r <= 12; ++r) text += "5\r\n";
  text += "-\r\n-\r\n0\r\n";
  for (int i = 0; i < 6; ++i) text += "line\r\n";
  text += "Keyword?\r\n";
  const QString path = dir.filePath(QStringLiteral("puzzle.txt"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) std::abort();
  return path;
}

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

void BM_BareWindowFirstPaint(benchmark::State& state) {
  kc::bench::bareWindowFirstPaint(state, QSize(1027, 768), Qt::Window | Qt::FramelessWindowHint);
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
  const kc::bench::IdleRun run = kc::bench::idleFor();
  std::printf(
      "show idle %.1f s on %s: CPU %.2f %% of one core (target <= 3 %%), "
      "peak RSS %.1f MB (target <= 150 MB)\n",
      run.seconds, qPrintable(QGuiApplication::platformName()), run.cpuPercent,
      kc::bench::peakRssKb() / 1024.0);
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
  return kc::bench::windowBenchmarkMain(argc, argv, idle, printRatios);
}
