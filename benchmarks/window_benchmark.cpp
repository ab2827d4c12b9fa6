#include "benchmarks/window_benchmark.h"

#include "core/data_folder.h"
#include "core/display_prefs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long peakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

namespace {
int idleSecondsAsked = kIdleSeconds;
int idleRoundsAsked = 3;
}

int idleSeconds() { return idleSecondsAsked; }
int idleRounds() { return idleRoundsAsked; }

long xServerPid() {
  static const long pid = [] {
    // ":99" or ":99.0": the server's lock file names its process.
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    static const QRegularExpression local(QStringLiteral("^(?:unix)?:(\\d+)(?:\\.\\d+)?$"));
    const auto m = local.match(display);
    if (!m.hasMatch()) return -1L;
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(m.captured(1)));
    if (!lock.open(QIODevice::ReadOnly)) return -1L;
    bool ok = false;
    const long found = QString::fromLatin1(lock.readAll()).trimmed().toLong(&ok);
    return ok && QFile::exists(QStringLiteral("/proc/%1/stat").arg(found)) ? found : -1L;
  }();
  return pid;
}

double xServerCpuSeconds() {
  const long pid = xServerPid();
  if (pid < 0) return -1;
  // Each thread's run time in nanoseconds (schedstat's first field): the clock ticks of
  // /proc/PID/stat are too coarse for a server drawing a few milliseconds a second.
  QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
  double total = 0;
  bool any = false;
  while (tasks.hasNext()) {
    QFile stat(tasks.next() + QStringLiteral("/schedstat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    bool ok = false;
    const double ns = QString::fromLatin1(stat.readAll()).section(u' ', 0, 0).toDouble(&ok);
    if (!ok) continue;
    total += ns / 1e9;
    any = true;
  }
  return any ? total : -1;
}

IdleRun idleFor(int seconds) {
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const double cpu0 = cpuSeconds();
  const double x0 = xServerCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  // exit(), not quit(): quit() first asks the windows to close, and some answer with work of
  // their own (the menu fades out).
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  IdleRun run;
  const double cpu = cpuSeconds() - cpu0;
  const double x1 = xServerCpuSeconds();
  run.seconds = wall.elapsed() / 1000.0;
  run.cpuPercent = 100.0 * cpu / run.seconds;
  if (x0 >= 0 && x1 >= 0) run.xServerPercent = 100.0 * (x1 - x0) / run.seconds;
  return run;
}

void printIdleFigures(const IdleRun& run) {
  std::printf("idle %.1f s on %s: CPU %.2f %% of one core, X server %.2f %%, peak RSS %.1f MB\n",
              run.seconds, qPrintable(QGuiApplication::platformName()), run.cpuPercent,
              run.xServerPercent, peakRssKb() / 1024.0);
  std::fflush(stdout);
}

namespace {

IdleFigures runIdleCase(const QString& binary, const QStringList& arguments,
                        const IdleCase& c) {
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("KELVORA_PROGRAM_DIR"), c.programFolder);
  run.setProcessEnvironment(env);
  run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  run.start(binary, arguments);
  if (!run.waitForFinished(300000)) {
    run.kill();
    run.waitForFinished();
    return {};
  }
  const QString out = QString::fromLocal8Bit(run.readAllStandardOutput());
  static const QRegularExpression figures(QStringLiteral(
      "CPU ([0-9.]+) % of one core, X server (-?[0-9.]+) %, peak RSS ([0-9.]+) MB"));
  const auto m = figures.match(out);
  if (!m.hasMatch()) return {};
  return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()};
}

double medianOf(std::vector<double> v) {
  std::erase_if(v, [](double x) { return x < 0; });
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const char* verdict(double value, double target) {
  return value < 0 ? "unknown" : value <= target ? "ok" : "OVER";
}

}  // namespace

std::vector<IdleFigures> compareIdle(const QString& binary, const QStringList& arguments,
                                     const std::vector<IdleCase>& cases) {
  const int rounds = idleRounds();
  std::vector<std::vector<IdleFigures>> runs(cases.size());
  std::printf("%s\n", machineLoad().c_str());
  for (int round = 1; round <= rounds; ++round) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const IdleFigures f = runIdleCase(binary, arguments, cases[i]);
      runs[i].push_back(f);
      if (f.valid())
        std::printf("  round %d  %-40s CPU %5.2f %%  X server %5.2f %%  RSS %6.1f MB\n", round,
                    qPrintable(cases[i].label), f.cpuPercent, f.xServerPercent, f.rssMb);
      else
        std::printf("  round %d  %-40s failed\n", round, qPrintable(cases[i].label));
      std::fflush(stdout);
    }
  }
  std::printf("%s\n\n  medians of %d rounds of %d s (targets: program <= %.1f %%, X server <= "
              "%.1f %% of one core, RSS <= %.0f MB):\n",
              machineLoad().c_str(), rounds, idleSeconds(), kIdleCpuTarget, kIdleXServerTarget,
              kIdleRssTargetMb);
  std::vector<IdleFigures> medians;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<double> cpu, x, rss;
    for (const IdleFigures& f : runs[i]) {
      if (!f.valid()) continue;
      cpu.push_back(f.cpuPercent);
      x.push_back(f.xServerPercent);
      rss.push_back(f.rssMb);
    }
    const IdleFigures m{medianOf(cpu), medianOf(x), medianOf(rss)};
    medians.push_back(m);
    if (!m.valid()) {
      std::printf("  %-40s every run failed\n", qPrintable(cases[i].label));
      continue;
    }
    std::printf("  %-40s program %5.2f %% (%s)  X server %5.2f %% (%s)  RSS %6.1f MB (%s)\n",
                qPrintable(cases[i].label), m.cpuPercent, verdict(m.cpuPercent, kIdleCpuTarget),
                m.xServerPercent, verdict(m.xServerPercent, kIdleXServerTarget), m.rssMb,
                verdict(m.rssMb, kIdleRssTargetMb));
  }
  return medians;
}

bool programWithDisplay(const QString& folder, bool fullScreen) {
  if (!QDir().mkpath(folder + QStringLiteral("/Data")) ||
      !copyFolder(programFolder() + QStringLiteral("/Data"), folder + QStringLiteral("/Data")))
    return false;
  // Only the first line changes; the others keep what the program folder says.
  QFile file(resolvePath(folder, kDisplayPrefsFile));
  QByteArrayList lines;
  if (file.open(QIODevice::ReadOnly)) lines = file.readAll().split('\n');
  file.close();
  if (lines.isEmpty()) lines.append(QByteArray());
  lines[0] = fullScreen ? "1\r" : "0\r";
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(lines.join('\n')) >= 0;
}

std::string machineLoad() {
  std::ifstream in("/proc/loadavg");
  double one = -1, five = -1, fifteen = -1;
  in >> one >> five >> fifteen;
  char line[160];
  std::snprintf(line, sizeof line, "machine: %u cores, load average %.2f %.2f %.2f",
                std::thread::hardware_concurrency(), one, five, fifteen);
  return line;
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
    if (arg.rfind("--idle=", 0) == 0) {
      idleMode = true;
      idleSecondsAsked = std::max(1, std::atoi(arg.c_str() + 7));
    }
    if (arg.rfind("--rounds=", 0) == 0) idleRoundsAsked = std::max(1, std::atoi(arg.c_str() + 9));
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
