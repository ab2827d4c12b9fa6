#include "benchmarks/window_benchmark.h"

#include "core/data_folder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace kc::bench {

QString programFolder() {
  const QByteArray env = qgetenv("KELVORA_PROGRAM_DIR");
  return env.isEmpty() ? QStringLiteral(KELVORA_PROGRAM_DIR) : QString::fromLocal8Bit(env);
}

QString writeTwelveRowPuzzle(const QString& folder) {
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
  const QString path = folder + QStringLiteral("/puzzle.txt");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) std::abort();
  return path;
}

bool copyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(source, target))
      return false;
  }
  return true;
}

bool programWithAnimations(const QString& folder, const QByteArray& background,
                           const QByteArray& mouseMove, const QByteArray& corner) {
  if (!QDir().mkpath(folder + QStringLiteral("/Data")) ||
      !copyFolder(programFolder() + QStringLiteral("/Data"), folder + QStringLiteral("/Data")))
    return false;
  const struct {
    QStringView folder, selection;
    const QByteArray& movie;
  } places[] = {{data::kBackgroundFlashFolder, data::kBackgroundFlashSelected, background},
                {data::kMouseFlashFolder, data::kMouseFlashSelected, mouseMove},
                {data::kCornerFlashFolder, data::kCornerFlashSelected, corner}};
  for (const auto& place : places) {
    if (place.movie.isEmpty()) continue;
    const QString name = QStringLiteral("benchmark.swf");
    QFile movie(resolvePath(folder, place.folder) + u'/' + name);
    if (!movie.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        movie.write(place.movie) != place.movie.size())
      return false;
    QFile selection(resolvePath(folder, place.selection));
    if (!selection.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        selection.write(name.toLatin1() + "\r\n") < 0)
      return false;
  }
  return true;
}

QuietProgram::QuietProgram()
    : program(std::make_unique<Program>(programFolder(), services, players)) {}

QuietProgram::~QuietProgram() {
  program.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PaintWatch::PaintWatch(std::initializer_list<QWidget*> widgets, const QElapsedTimer& clock)
    : clock_(clock), left_(int(widgets.size())) {
  for (QWidget* w : widgets) w->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Paint) {
    o->removeEventFilter(this);
    if (--left_ == 0) seconds = clock_.nsecsElapsed() / 1e9;
  }
  return false;
}

bool recordPaints(benchmark::State& state, const PaintWatch& watch, const char* failure) {
  QElapsedTimer t;
  t.start();
  while (!watch.done() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!watch.done()) {
    state.SkipWithError(failure);
    return false;
  }
  state.SetIterationTime(watch.seconds);
  return true;
}

void bareWindowFirstPaint(benchmark::State& state, QSize size, Qt::WindowFlags flags,
                          bool fullScreen) {
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto w = std::make_unique<QWidget>(nullptr, flags);
    w->resize(size);
    PaintWatch watch({w.get()}, clock);
    if (fullScreen)
      w->showFullScreen();
    else
      w->show();
    if (!recordPaints(state, watch, "no paint")) break;
    untimed(state, [&] { w.reset(); });
  }
}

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

long peakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

IdleRun idleFor(int seconds) {
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  // exit(), not quit(): quit() first asks the windows to close, and some answer with work of
  // their own (the menu fades out).
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  IdleRun run;
  const double cpu = cpuSeconds() - cpu0;
  run.seconds = wall.elapsed() / 1000.0;
  run.cpuPercent = 100.0 * cpu / run.seconds;
  return run;
}

int windowBenchmarkMain(int argc, char** argv, const std::function<int()>& idle,
                        const std::function<void(const RatioReporter&)>& ratios,
                        const std::vector<Mode>& modes) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  bool idleMode = false;
  const Mode* mode = nullptr;
  std::string modeValue;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--idle") idleMode = true;
    for (const Mode& m : modes) {
      const std::string flag = "--" + m.name;
      if (arg == flag || arg.rfind(flag + "=", 0) == 0) {
        mode = &m;
        modeValue = arg.size() > flag.size() ? arg.substr(flag.size() + 1) : std::string();
      }
    }
  }
  QApplication app(argc, argv);
  if (idleMode) return idle();
  if (mode) return mode->run(modeValue);

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  ratios(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace kc::bench
