// The phones' remote: how soon a tap on the teacher's page acts on the show, and what 40
// connected devices cost the idle show.
//
// --latency[=N]: N actions (1,000 unless told) from a WebSocket client over loopback, each
//   lighting another row as a tap on the page does; for each, the time until the show's game
//   has it and the time until the page is told (target: within 100 ms). Median and worst.
// --idle: the show left alone without the remote, against the same show with the remote on
//   and 40 devices connected (39 groups' phones and the teacher's, in another process, so
//   only the show's own cost is counted). Target: at most 0.5 % of one core more.
//
//   xvfb-run -a -s "-screen 0 1027x768x24" env QT_QPA_PLATFORM=xcb build/benchmarks/remote_benchmark --latency
//   xvfb-run -a -s "-screen 0 1027x768x24" env QT_QPA_PLATFORM=xcb build/benchmarks/remote_benchmark --idle

#include "benchmarks/window_benchmark.h"
#include "core/window_names.h"
#include "remote/remote_service.h"
#include "remote/remote_settings.h"
#include "show/form1.h"
#include "show/game/game.h"
#include "show/remote_link.h"
#include "show/show_windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kDevices = 40;
constexpr int kRounds = 3;
constexpr int kSecondsEach = 8;

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

QString writePuzzle(const QString& folder) {
  QByteArray text = "12\r\n";
  for (int r = 1; r <= 12; ++r) text += "ROW" + QByteArray::number(r) + "ANSWER\r\n";
  for (int r = 1; r <= 12; ++r) text += "Question " + QByteArray::number(r) + "\r\n";
  text += "Topic\r\n";
  for (int r = 1; r <= 12; ++r) text += "2\r\n";
  text += "-\r\n-\r\n0\r\n";
  for (int i = 0; i < 6; ++i) text += "line\r\n";
  text += "Keyword?\r\n";
  const QString path = folder + QStringLiteral("/puzzle.txt");
  writeBytes(path, text);
  return path;
}

quint16 freePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// A copy of the built program with eight teams and buzzers, the fixed window, the remote on or
// off on a free port.
struct Folder {
  QTemporaryDir dir;
  QString program = dir.path() + QStringLiteral("/program");
  QString puzzle;
  bool make() {
    if (!QDir().mkpath(program) || !kc::bench::copyFolder(kc::bench::programFolder(), program)) {
      std::fprintf(stderr, "cannot copy the program folder %s\n", qPrintable(kc::bench::programFolder()));
      return false;
    }
    puzzle = writePuzzle(dir.path());
    writeBytes(program + QStringLiteral("/Data/value/display.txt"), "0\r\n0\r\n0\r\n1\r\n");
    writeBytes(program + QStringLiteral("/Data/value/teams.txt"),
               "1\r\n10\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nH\r\n");
    writeBytes(program + QStringLiteral("/Data/value/team rules.txt"),
               "10\r\n20\r\n0\r\n1\r\nA\r\nS\r\nD\r\nF\r\nG\r\nJ\r\nL\r\nM\r\n");
    return true;
  }
  void remote(bool on) { kc::remote::writeSettings(program, {on, freePort()}); }
};

struct Show {
  kc::bench::QuietServices services;
  kc::QtPlayers players;
  std::unique_ptr<kc::Program> program;
  kc::Form1* form = nullptr;
  Show(const Folder& f) {
    program = std::make_unique<kc::Program>(f.program, services, players);
    kc::registerShowWindows(*program);
    const QString puzzle = f.puzzle;
    program->registerWindow(kc::windows::kMenu, [puzzle](kc::Program& p) -> kc::Window* {
      auto* w = new kc::Window(p, kc::windows::kMenu);
      w->setProperty("path", puzzle);
      return w;
    });
    form = qobject_cast<kc::Form1*>(program->show(kc::windows::kShow));
  }
  ~Show() {
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

QString message(const QJsonObject& m) {
  return QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact));
}

// The value below which `share` of the samples lie (0.5: the median).
double percentile(std::vector<double> v, double share) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(double(v.size()) * share))];
}

int latency(const std::string& value) {
  const int actions = value.empty() ? 1000 : std::max(1, std::atoi(value.c_str()));
  Folder folder;
  if (!folder.make()) return 1;
  folder.remote(true);
  Show show(folder);
  if (!show.form || !show.form->remote()) {
    std::fprintf(stderr, "the show did not open with the remote on\n");
    return 1;
  }
  const kc::remote::Service& service = show.form->remote()->service();
  QWebSocket phone;
  int told = 0;
  QObject::connect(&phone, &QWebSocket::textMessageReceived, [&](const QString& text) {
    const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
    if (m[u"type"].toString() == u"state") told = m[u"lit"].toInt();
  });
  phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(service.port())));
  if (!waitFor([&] { return phone.state() == QAbstractSocket::ConnectedState; })) {
    std::fprintf(stderr, "the phone could not connect\n");
    return 1;
  }
  phone.sendTextMessage(message({{"hello", "teacher"}, {"secret", service.secret()}}));
  // The welcome page first: a tap on "Vào trò chơi" opens the game.
  phone.sendTextMessage(message({{"key", "enter"}}));
  waitFor([&] { return show.form->game().started(); });

  QElapsedTimer clock;
  double actedAt = -1;
  int want = 0;
  QObject::connect(show.form, &kc::Form1::gameChanged, [&] {
    if (actedAt < 0 && show.form->game().litRow() == want) actedAt = double(clock.nsecsElapsed()) / 1e6;
  });
  std::vector<double> acted, seen;
  for (int i = 0; i < actions; ++i) {
    want = i % 12 + 1;
    if (want == show.form->game().litRow()) want = want % 12 + 1;
    actedAt = -1;
    clock.start();
    phone.sendTextMessage(message({{"light", want}}));
    if (!waitFor([&] { return told == want && actedAt >= 0; })) {
      std::fprintf(stderr, "action %d never came back\n", i + 1);
      return 1;
    }
    seen.push_back(double(clock.nsecsElapsed()) / 1e6);
    acted.push_back(actedAt);
  }
  const double worst = *std::max_element(acted.begin(), acted.end());
  // Load average at the end: on a shared machine the worst figures are the scheduler's.
  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("remote latency over loopback, %d taps lighting a row (load average %.1f): on the "
              "show median %.2f ms, 99th percentile %.2f ms, worst %.2f ms (target 100 ms: worst "
              "at %.2f of it); back on the phone median %.2f ms, 99th percentile %.2f ms, worst "
              "%.2f ms\n",
              actions, load[0], percentile(acted, 0.5), percentile(acted, 0.99), worst,
              worst / 100.0, percentile(seen, 0.5), percentile(seen, 0.99),
              *std::max_element(seen.begin(), seen.end()));
  return worst <= 100 ? 0 : 2;
}

// The devices, in a process of their own: 39 groups' phones and the teacher's, connected and
// idle (answering the show's pings) until killed.
int devices(const std::string& value) {
  const QStringList parts = QString::fromStdString(value).split(u',');
  if (parts.size() != 3) return 1;
  const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(parts[0]));
  std::vector<std::unique_ptr<QWebSocket>> phones;
  for (int i = 0; i < kDevices; ++i) {
    auto* p = phones.emplace_back(std::make_unique<QWebSocket>()).get();
    const QJsonObject hello = i == 0 ? QJsonObject{{"hello", "teacher"}, {"secret", parts[1]}}
                                     : QJsonObject{{"hello", "group"}, {"room", parts[2]}};
    QObject::connect(p, &QWebSocket::connected, [p, hello] { p->sendTextMessage(message(hello)); });
    p->open(url);
  }
  std::printf("connected\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
}

double cpuPercent(int seconds) {
  const auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  };
  waitFor([] { return false; }, 1000);  // settle
  const double cpu0 = now();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(seconds * 1000, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  return 100.0 * (now() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

int idle() {
  Folder folder;
  if (!folder.make()) return 1;
  double without = 0, with = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const bool on : {false, true}) {
      folder.remote(on);
      Show show(folder);
      if (!show.form || bool(show.form->remote()) != on) return 1;
      QProcess phones;
      if (on) {
        const kc::remote::Service& s = show.form->remote()->service();
        phones.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--devices=%1,%2,%3").arg(s.port()).arg(s.secret(), s.roomCode())});
        if (!waitFor([&] { return s.deviceCount() == kDevices; }, 20000)) {
          std::fprintf(stderr, "only %d of %d devices joined\n", s.deviceCount(), kDevices);
          return 1;
        }
      }
      const double cpu = cpuPercent(kSecondsEach);
      (on ? with : without) += cpu / kRounds;
      if (qEnvironmentVariableIsSet("KELVORA_BENCH_ROUNDS"))
        std::printf("  round %d, remote %s: %.2f %%\n", round + 1, on ? "on" : "off", cpu);
      if (on) {
        phones.kill();
        phones.waitForFinished(5000);
      }
    }
  }
  const double difference = with - without;
  std::printf("show idle, %d x %d s each: remote off %.2f %%, remote on with %d devices %.2f %% of "
              "one core; difference %+.2f %% (target at most 0.5 %%: %.2f of it)\n",
              kRounds, kSecondsEach, without, kDevices, with, difference, difference / 0.5);
  return difference <= 0.5 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  return kc::bench::windowBenchmarkMain(
      argc, argv, idle, [](const kc::bench::RatioReporter&) {},
      {{"latency", latency}, {"devices", devices}});
}
