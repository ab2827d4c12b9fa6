// kelvora-swf-trace MOVIE FRAMES [--mouse X,Y[@FRAME] ...] [--down[@FRAME]] [--up[@FRAME]]
//                   [--key CODE[@FRAME]]
// Runs a Flash movie's scripts headless for FRAMES frames (the first frame counts as 1) and
// prints every trace() line the way the reference player's trace log does, one line per call,
// with the player's own warnings ("Warning: Uncaught exception, ...") among them. --mouse
// moves the pointer to stage pixel X,Y before that frame (frame 1 when not given); --down and
// --up press and release the button, --key presses and releases a key (a Windows key code).
// The clock is synthetic (each frame lasts 1000/rate ms) and random() has a fixed seed, so a
// run prints the same every time. An unreadable movie is an error on standard error with exit
// status 1; scripts turned off by a limit print why on standard error with status 2.

#include "swf/avm1/headless.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Input {
  enum Kind { Move, Down, Up, Key } kind = Move;
  double x = 0, y = 0;
  int key = 0;
};

int usage() {
  std::fprintf(stderr,
               "usage: kelvora-swf-trace MOVIE FRAMES [--mouse X,Y[@FRAME] ...] [--down[@FRAME]] "
               "[--up[@FRAME]] [--key CODE[@FRAME]]\n");
  return 1;
}

// "value@frame" into its parts; the frame is 1 when not given.
bool splitAt(const QString& arg, QString* value, int* frame) {
  const qsizetype at = arg.lastIndexOf('@');
  *frame = 1;
  *value = at < 0 ? arg : arg.left(at);
  if (at < 0) return true;
  bool ok = false;
  *frame = arg.mid(at + 1).toInt(&ok);
  return ok && *frame >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const QString path = QString::fromLocal8Bit(argv[1]);
  bool ok = false;
  const int frames = QString::fromLocal8Bit(argv[2]).toInt(&ok);
  if (!ok || frames < 1) return usage();
  std::multimap<int, Input> inputs;
  for (int i = 3; i < argc; ++i) {
    const QString opt = QString::fromLocal8Bit(argv[i]);
    QString value;
    int frame = 1;
    Input in;
    if (opt == "--mouse" || opt == "--key") {
      if (++i >= argc || !splitAt(QString::fromLocal8Bit(argv[i]), &value, &frame)) return usage();
      if (opt == "--key") {
        in.kind = Input::Key;
        in.key = value.toInt(&ok);
        if (!ok) return usage();
      } else {
        const QStringList xy = value.split(',');
        bool okX = false, okY = false;
        if (xy.size() != 2) return usage();
        in.x = xy[0].toDouble(&okX);
        in.y = xy[1].toDouble(&okY);
        if (!okX || !okY) return usage();
      }
    } else if (opt.startsWith("--down") || opt.startsWith("--up")) {
      in.kind = opt.startsWith("--down") ? Input::Down : Input::Up;
      const QString rest = opt.mid(in.kind == Input::Down ? 6 : 4);
      if (!rest.isEmpty() && !splitAt(rest, &value, &frame)) return usage();
    } else {
      return usage();
    }
    inputs.emplace(frame, in);
  }

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "kelvora-swf-trace: cannot read %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return 1;
  }
  using namespace kc::swf::avm1;
  DescriptionResult read = readMovieDescription(file.readAll());
  if (!read.movie) {
    std::fprintf(stderr, "kelvora-swf-trace: %s: %s\n", qPrintable(path), qPrintable(read.error));
    return 1;
  }
  if (!read.error.isEmpty())
    std::fprintf(stderr, "kelvora-swf-trace: %s: %s (played what could be read)\n",
                 qPrintable(path), qPrintable(read.error));
  read.movie->url = QStringLiteral("file://") + QFile(path).fileName();
  HeadlessPlayer player(std::move(*read.movie));
  qsizetype printed = 0;
  auto flush = [&] {
    const QStringList& out = player.output();
    for (; printed < out.size(); ++printed) std::printf("%s\n", out[printed].toUtf8().constData());
  };
  for (int frame = 1; frame <= frames; ++frame) {
    auto range = inputs.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
      const Input& in = it->second;
      switch (in.kind) {
        case Input::Move: player.mouseMove(in.x, in.y); break;
        case Input::Down: player.mouseDown(); break;
        case Input::Up: player.mouseUp(); break;
        case Input::Key:
          player.keyDown(in.key, in.key >= 32 && in.key < 127 ? in.key : 0);
          player.keyUp(in.key, in.key >= 32 && in.key < 127 ? in.key : 0);
          break;
      }
    }
    if (frame == 1)
      player.start();
    else
      player.step();
    flush();
  }
  flush();
  if (!player.disabledReason().isEmpty()) {
    std::fprintf(stderr, "kelvora-swf-trace: %s\n", qPrintable(player.disabledReason()));
    return 2;
  }
  return 0;
}
