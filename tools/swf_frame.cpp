// kelvora-swf-frame MOVIE FRAME OUT.png [WIDTH HEIGHT]: one frame of a Flash movie as a PNG.
//
// The frame is the one the animation control shows after FRAME - 1 steps from the start (1 is
// the first frame), so frame actions and the sprites' own loops have run as they do in the
// show. It is drawn anti-aliased at the stage size, or show-all into WIDTH × HEIGHT, over the
// movie's background colour; the bands round a stage of another aspect stay transparent. The
// player's tests and anyone looking into a movie use it.

#include "swf/movie.h"
#include "swf/player.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// Bounds that keep a mistyped argument from asking for gigabytes or hours.
constexpr int kMaxSide = 8192;
constexpr int kMaxFrame = 65535;

int usage() {
  std::fprintf(stderr,
               "usage: kelvora-swf-frame MOVIE FRAME OUT.png [WIDTH HEIGHT]\n"
               "  FRAME: 1 for the first frame; WIDTH, HEIGHT: 1 to %d pixels (default: the "
               "stage size)\n",
               kMaxSide);
  return 2;
}

int fail(const QString& message) {
  std::fprintf(stderr, "kelvora-swf-frame: %s\n", qPrintable(message));
  return 1;
}

// A whole number within [low, high], or nothing.
std::optional<int> number(const QString& text, int low, int high) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  // Painting needs a GUI application but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4 && args.size() != 6) return usage();

  const std::optional<int> frame = number(args[2], 1, kMaxFrame);
  if (!frame) {
    std::fprintf(stderr, "kelvora-swf-frame: FRAME must be a whole number from 1 to %d, not \"%s\"\n",
                 kMaxFrame, qPrintable(args[2]));
    return usage();
  }
  std::optional<int> width, height;
  if (args.size() == 6) {
    width = number(args[4], 1, kMaxSide);
    height = number(args[5], 1, kMaxSide);
    if (!width || !height) {
      std::fprintf(stderr, "kelvora-swf-frame: WIDTH and HEIGHT must be whole numbers from 1 to %d\n",
                   kMaxSide);
      return usage();
    }
  }

  const kc::swf::LoadResult loaded = kc::swf::loadMovieFile(args[1]);
  if (!loaded.movie)
    return fail(args[1] + QStringLiteral(": ") +
                (loaded.error.isEmpty() ? QStringLiteral("not a movie") : loaded.error));
  if (!loaded.error.isEmpty())
    std::fprintf(stderr, "kelvora-swf-frame: %s: warning: %s\n", qPrintable(args[1]),
                 qPrintable(loaded.error));

  kc::swf::Player player(loaded.movie);
  const QSizeF stage = player.stageSize();
  if (stage.isEmpty() || player.frameCount() < 1)
    return fail(args[1] + QStringLiteral(": the movie has no frame to show"));
  if (*frame > player.frameCount())
    return fail(args[1] + QStringLiteral(": frame %1 asked for, the movie has %2")
                              .arg(*frame)
                              .arg(player.frameCount()));

  const QSize size = width ? QSize(*width, *height)
                           : QSize(std::max(1, int(std::lround(stage.width()))),
                                   std::max(1, int(std::lround(stage.height()))));
  if (size.width() > kMaxSide || size.height() > kMaxSide)
    return fail(QStringLiteral("the stage is %1 x %2 pixels; give a WIDTH and HEIGHT up to %3")
                    .arg(stage.width())
                    .arg(stage.height())
                    .arg(kMaxSide));
  for (int i = 1; i < *frame; ++i) player.advance();

  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    player.render(p, QRectF(QPointF(), QSizeF(size)), true);
  }
  if (!image.save(args[3], "PNG")) return fail(QStringLiteral("cannot write ") + args[3]);
  return 0;
}
