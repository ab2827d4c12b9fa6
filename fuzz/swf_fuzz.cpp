// Feeds arbitrary bytes to the Flash movie reader, and whatever it accepts to the player: a
// few steps of the timeline (frame actions, or the movie's scripts with a pointer and a key to
// answer) and a rendered frame. Every outcome must
// be a movie or an error text, never a crash, a hang or runaway memory; a movie that loads must
// describe a usable stage.

#include "fuzz/qt_messages.h"
#include "swf/movie.h"
#include "swf/player.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Small, so that an input is about the reader and the player's work, not about pixels; not
// square, so that show-all scaling and its bands take part.
constexpr int kWidth = 48, kHeight = 32;
constexpr int kSteps = 3;

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "swf_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  application();
  kc::fuzz::dropQtWarnings();  // Qt's readers complain of every damaged bitmap in a movie
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  application();
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                   qsizetype(size));
  const kc::swf::LoadResult loaded = kc::swf::loadMovie(bytes);
  if (!loaded.movie) {
    if (loaded.error.isEmpty()) std::abort();  // a refusal always says why
    return 0;
  }
  kc::swf::Player player(loaded.movie);
  const QSizeF stage = player.stageSize();
  const double rate = player.frameRate();
  if (!(stage.width() >= 0 && stage.height() >= 0) || !std::isfinite(rate) || rate < 1 ||
      rate > 120 || player.frameCount() < 0)
    std::abort();

  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (int step = 0; step < kSteps; ++step) {
    // Scripts hear a pointer that moves, presses and lets go, and a key.
    player.mouseMove(QPointF(step * 40.0 - 20, step * 30.0));
    if (step == 1) {
      player.mouseDown();
      player.keyDown(37, 0);
    } else if (step == 2) {
      player.mouseUp();
      player.keyUp(37, 0);
    }
    if (step > 0) player.advance();
    const QRectF changed = player.changedStageRect();
    if (!changed.isNull() && !(std::isfinite(changed.width()) && std::isfinite(changed.height())))
      std::abort();
  }
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  player.render(p, QRectF(0, 0, kWidth, kHeight), false);
  p.end();
  // The control is transparent: nothing may land in the bands beside a stage that is wider
  // than tall, nor below one that is taller.
  if (stage.width() > 0 && stage.height() > 0) {
    const double s = std::min(kWidth / stage.width(), kHeight / stage.height());
    const double w = stage.width() * s, h = stage.height() * s;
    const int left = int(std::floor((kWidth - w) / 2)) - 1;
    const int top = int(std::floor((kHeight - h) / 2)) - 1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((x < left || x > kWidth - 1 - left || y < top || y > kHeight - 1 - top) &&
            qAlpha(image.pixel(x, y)) != 0)
          std::abort();
  }
  // The animation control draws straight onto its picture, a part at a time: each part must
  // give exactly the whole frame's pixels there.
  QImage parts(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  parts.fill(Qt::red);  // what each part replaces
  if (!player.render(parts, QRect(0, 0, kWidth / 3, kHeight), false) ||
      !player.render(parts, QRect(kWidth / 3, 0, kWidth - kWidth / 3, kHeight / 2), false) ||
      !player.render(parts, QRect(kWidth / 3, kHeight / 2, kWidth - kWidth / 3, kHeight - kHeight / 2), false))
    std::abort();
  if (parts != image) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (parts.pixel(x, y) != image.pixel(x, y))
          std::fprintf(stderr, "swf_fuzz: at %d,%d the part drew %08x, the whole frame %08x\n", x,
                       y, parts.pixel(x, y), image.pixel(x, y));
    std::abort();
  }
  return 0;
}
