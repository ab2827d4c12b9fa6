// Media player speed: how long a click takes to show a clip's first picture (100 starts over the
// six kinds of clip teachers bring) and to start a show sound, and what playing a 640 × 480
// clip in the media panel's player costs against gst-launch-1.0's playbin playing the same file
// to a window in the same run. Run under an X server with QT_QPA_PLATFORM=xcb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/benchmarks/media_benchmark

#include "core/testing/wait.h"
#include "core/players/media_player.h"
#include "core/players/playback.h"
#include "core/players/players.h"
#include "core/players/tests/clip_fixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using kc::Playback;

using kc::testing::pass;

// Looked at every millisecond: the start times measured are what is waited for.
bool waitFor(const std::function<bool()>& done, int ms) { return kc::testing::waitFor(done, ms, 1); }

struct Figures {
  double median = 0, worst = 0;
  int failed = 0;
};

Figures summarise(std::vector<double> ms, int failed) {
  Figures f;
  f.failed = failed;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.median = ms[ms.size() / 2];
  f.worst = ms.back();
  return f;
}

double selfCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double childCpuSeconds(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // Fields after the command's closing parenthesis; utime and stime are the 14th and 15th.
  const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (f.size() < 13) return -1;
  return (f[11].toDouble() + f[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// CPU seconds per wall second of a gst-launch-1.0 playbin of `file`, from `from` to `to` ms.
double gstLaunchLoad(const QString& file, const QString& videoSink, int from, int to) {
  QProcess gst;
  QStringList args = {QStringLiteral("playbin"), QStringLiteral("uri=file://") + file};
  args << QStringLiteral("video-sink=") + videoSink;
  gst.start(QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0")), args);
  if (!gst.waitForStarted()) return -1;
  pass(from);
  const double start = childCpuSeconds(gst.processId());
  pass(to - from);
  const double end = childCpuSeconds(gst.processId());
  gst.kill();
  gst.waitForFinished();
  return (end - start) / ((to - from) / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  kc::preparePlayers();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString folder = dir.path();

  // --cpu: only the playing clip's load (for a profiler).
  const bool cpuOnly = app.arguments().contains(QStringLiteral("--cpu"));

  // ---- Click → first picture: 100 starts over the six kinds of clip. ----
  const QStringList kinds = kc::testing::commonVideoExtensions();
  QStringList clips;
  for (const QString& kind : kinds) {
    const QString path = folder + QStringLiteral("/clip") + kind;
    if (const QString e = kc::testing::writeClip(path, QColor(30, 160, 220), 10, QSize(640, 480));
        !e.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(e));
      return 1;
    }
    clips << path;
  }
  kc::QtPlayers players;
  QWidget window;
  window.resize(1024, 700);
  // The media panel's player, at its size.
  auto* player = qobject_cast<kc::GstMediaPlayer*>(players.createMediaPlayer(&window, true));
  player->setGeometry(2, 46, 1024, 683);
  window.show();
  pass(300);
  std::vector<double> all;
  std::vector<std::vector<double>> byKind(kinds.size());
  int failed = 0;
  for (int i = 0; i < (cpuOnly ? 0 : 100); ++i) {
    const int k = i % kinds.size();
    QElapsedTimer clock;
    clock.start();
    player->setUrl(clips[k]);
    Playback* e = player->engine();
    if (!waitFor([&] { return !e->picture().isNull() || e->state() == Playback::State::Failed; },
                 5000) ||
        e->picture().isNull()) {
      ++failed;
      continue;
    }
    // Painted, as the teacher sees it.
    player->videoArea()->repaint();
    const double ms = clock.nsecsElapsed() / 1e6;
    all.push_back(ms);
    byKind[k].push_back(ms);
  }
  player->setUrl(QString());
  const Figures starts = summarise(all, failed);
  std::printf("click -> first picture, 100 starts (MP4 AVI MOV FLV MKV WMV, 640x480):\n");
  std::printf("  median %.0f ms, worst %.0f ms, %d without a picture   (aim: median <= 300 ms, "
              "worst <= 1000 ms, none)\n",
              starts.median, starts.worst, starts.failed);
  for (int k = 0; k < kinds.size(); ++k) {
    const Figures f = summarise(byKind[k], 0);
    std::printf("  %-5s median %4.0f ms, worst %4.0f ms\n", qPrintable(kinds[k]), f.median, f.worst);
  }

  // ---- Show sounds (right, wrong, clock): a hidden player, the same measure. ----
  const QString sound = folder + QStringLiteral("/right.mp3");
  kc::testing::writeClip(sound, Qt::black, 1.0);
  kc::MediaPlayer* hidden = players.createMediaPlayer(&window, false);
  auto* hiddenGst = qobject_cast<kc::GstMediaPlayer*>(hidden);
  std::vector<double> soundStarts;
  int soundFailed = 0;
  for (int i = 0; i < (cpuOnly ? 0 : 100); ++i) {
    QElapsedTimer clock;
    clock.start();
    hidden->setUrl(sound);
    Playback* e = hiddenGst->engine();
    if (!waitFor([&] { return e->hasStarted() || e->state() == Playback::State::Failed; }, 5000) ||
        e->state() == Playback::State::Failed) {
      ++soundFailed;
      continue;
    }
    soundStarts.push_back(clock.nsecsElapsed() / 1e6);
  }
  hidden->setUrl(QString());
  const Figures sounds = summarise(soundStarts, soundFailed);
  std::printf("sound set -> playing, 100 starts (MP3):\n  median %.0f ms, worst %.0f ms, %d silent\n",
              sounds.median, sounds.worst, sounds.failed);

  // ---- CPU while a 640 x 480, 25 fps clip plays in the panel's player. ----
  const QString moving = folder + QStringLiteral("/moving.mp4");
  const QString made = kc::testing::runGstLaunch(
      QStringLiteral("videotestsrc num-buffers=500 pattern=smpte horizontal-speed=4 ! "
                     "video/x-raw,width=640,height=480,framerate=25/1 ! videoconvert ! "
                     "x264enc speed-preset=veryfast key-int-max=50 ! mux. "
                     "audiotestsrc num-buffers=900 volume=0.2 ! audioconvert ! avenc_aac ! mux. "
                     "mp4mux name=mux ! filesink location=") +
      moving);
  if (!made.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(made));
    return 1;
  }
  constexpr int kFrom = 2000, kTo = 12000;
  player->setUrl(moving);
  pass(kFrom);
  const double before = selfCpuSeconds();
  const int picturesBefore = player->engine()->pictureCount();
  pass(kTo - kFrom);
  const double ours = (selfCpuSeconds() - before) / ((kTo - kFrom) / 1000.0);
  const int pictures = player->engine()->pictureCount() - picturesBefore;
  player->setUrl(QString());
  // An X window sink named: left to choose, playbin may take a console framebuffer sink that
  // crashes on a machine without one.
  const double plain = gstLaunchLoad(moving, QStringLiteral("ximagesink"), kFrom, kTo);
  // The same file scaled to the player's size, as the panel shows it.
  const double scaled = gstLaunchLoad(
      moving,
      QStringLiteral("videoconvertscale ! video/x-raw,width=1022,height=656 ! ximagesink"),
      kFrom, kTo);
  std::printf("playing 640x480 25 fps in the panel's player (1022 x 656 picture), %.0f s:\n",
              (kTo - kFrom) / 1000.0);
  std::printf("  program: %.1f %% of one core, %.1f pictures a second   (target <= 25 %%)\n",
              ours * 100, pictures / ((kTo - kFrom) / 1000.0));
  std::printf("  gst-launch-1.0 playbin (its own window, clip size): %.1f %% of one core\n",
              plain * 100);
  std::printf("  gst-launch-1.0 playbin scaled to the same size: %.1f %% of one core\n",
              scaled * 100);
  if (plain > 0)
    std::printf("  ratio program / gst-launch playbin = %.2f   (target <= 1.3)\n", ours / plain);
  if (scaled > 0)
    std::printf("  ratio program / gst-launch playbin at the same size = %.2f\n", ours / scaled);
  return 0;
}
