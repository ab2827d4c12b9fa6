#include "core/players/flash_engine.h"

#include "core/regular_file.h"
#include "swf/movie.h"
#include "swf/movie_data.h"
#include "swf/player.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kc {

namespace flash {

namespace {

// After a frame that took the worker long, it rests this many times as long before the next:
// one heavy decoration takes at most half of one core.
constexpr int kSlowStepRest = 1;

// Every movie a control holds, so the program's end can stop their drawing (window thread).
std::vector<std::weak_ptr<std::atomic<bool>>>& liveStops() {
  static std::vector<std::weak_ptr<std::atomic<bool>>> stops;
  return stops;
}

// The program ends: frames being drawn are cut short and the workers joined, before the
// application object they report to goes.
void stopAllWorkers() {
  for (const auto& weak : liveStops())
    if (auto stop = weak.lock()) *stop = true;
  liveStops().clear();
  workers().waitForDone();
}

}  // namespace

QThreadPool& workers() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 2, 3));
    p->setExpiryTimeout(10000);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &stopAllWorkers);
    qAddPostRoutine(&stopAllWorkers);
    return p;
  }();
  return *pool;
}

void watchStop(const std::shared_ptr<std::atomic<bool>>& stop) {
  auto& stops = liveStops();
  std::erase_if(stops, [](const auto& w) { return w.expired(); });
  stops.push_back(stop);
}

namespace {

// Worker threads yield to the window's thread: on a busy machine the clock and the keys come
// first, the decorations get what is left.
void lowerThisThread() {
#ifdef Q_OS_LINUX
  thread_local bool lowered = false;
  if (!lowered) {
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
    lowered = true;
  }
#endif
}

}  // namespace

// A Flash movie, on the worker: its player and the pictures its frames are drawn in.
struct Stage {
  std::unique_ptr<swf::Player> player;
  int delay = timing::kAnimationNoDelayMs;
  // Where a step draws the part that may have changed, at the same places as in the shown
  // frame. Kept from step to step: a fresh picture each step would cost the system fresh pages
  // each time.
  QImage scratch;
  int decodes = 0;

  // Where the stage lies in a control of `size`: the largest rectangle of its aspect, centred.
  QRectF placeIn(const QSize& size) const {
    const QSizeF stage = player->stageSize();
    if (stage.isEmpty() || size.isEmpty()) return {};
    const double s = std::min(size.width() / stage.width(), size.height() / stage.height());
    const QSizeF shown = stage * s;
    return QRectF(QPointF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2),
                  shown);
  }
};

}  // namespace flash

using namespace flash;

FlashPlayer::Engine::Engine(QString file) : path(std::move(file)) {}
FlashPlayer::Engine::~Engine() = default;

void FlashPlayer::Engine::load() {
  loadTried = true;
  const std::optional<QByteArray> bytes = readRegularFile(path, kMaxFileBytes);
  if (!bytes) return;
  if (swf::looksLikeSwf(bytes->left(3))) {
    const swf::LoadResult loaded = swf::loadMovie(*bytes);
    // Nothing on its timeline (garbage after the signature, mostly): nothing to show.
    if (!loaded.movie || loaded.movie->root.frames.empty()) return;
    auto s = std::make_unique<Stage>();
    s->player = std::make_unique<swf::Player>(loaded.movie);
    if (s->player->stageSize().isEmpty()) return;
    s->delay = std::max(timing::kAnimationMinFrameMs,
                        int(std::lround(1000.0 / s->player->frameRate())));
    stage = std::move(s);
    return;
  }
  auto p = std::make_unique<Pictures>();
  p->file = *bytes;
  if (!p->open()) return;
  const QSize declared = p->reader->size();
  // A picture claiming more pixels than any screen shows (a damaged or hostile header) is
  // refused before a frame is decoded.
  if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPicturePixels)
    return;
  p->count = std::max(1, p->reader->imageCount());
  // The first frame proves the file is really one (a damaged file is empty here rather than
  // at the first paint) and tells its size.
  const QImage first = p->readRaw();
  if (first.isNull() || qint64(first.width()) * first.height() > kMaxPicturePixels) return;
  p->close();
  pictures = std::move(p);
}

bool FlashPlayer::Engine::produce(int steps, const QSize& size, Shown& result) {
  if (!loadTried) load();
  result.loaded = true;
  result.empty = empty();
  result.flash = stage != nullptr;
  if (result.empty) return true;
  // A movie stepped late catches up a few steps and drops the rest.
  const int taken = std::min(steps, FlashPlayer::kMaxCatchUp);
  result.dropped = std::max(0, steps - 1);
  if (stage) return produceStage(taken, size, result);
  return producePicture(steps, size, result);
}

bool FlashPlayer::Engine::produceStage(int steps, const QSize& size, Shown& result) {
  Stage& s = *stage;
  std::vector<MovieInput> in;
  QSize control;
  {
    std::lock_guard lock(pub);
    in.swap(input);
    control = wanted;
  }
  for (const MovieInput& i : in) {
    switch (i.kind) {
      case MovieInput::Move:
        s.player->mouseMove(s.player->stagePoint(s.placeIn(control), i.at));
        break;
      case MovieInput::Press: s.player->mouseDown(); break;
      case MovieInput::Release: s.player->mouseUp(); break;
      case MovieInput::KeyDown: s.player->keyDown(i.code, i.ascii); break;
      case MovieInput::KeyUp: s.player->keyUp(i.code, i.ascii); break;
    }
  }
  // Sprites run their own timelines, so even a movie of one frame moves on. What several
  // steps change together is what each of them changed.
  QRectF stageRect;
  for (int i = 0; i < steps; ++i) {
    s.player->advance();
    stageRect |= s.player->changedStageRect();
  }
  result.frameCount = s.player->frameCount();
  result.current = s.player->currentFrame() - 1;
  result.scripted = s.player->scripted() && !s.player->scriptsStopped();
  result.hidesPointer = result.scripted && s.player->mouseHidden();
  result.delay = s.delay;
  if (size.isEmpty()) return true;
  bool drawnForSize;
  {
    std::lock_guard lock(pub);
    drawnForSize = !frame.isNull() && frame.size() == size && out.size == size;
  }
  if (!drawnForSize) {
    // The whole frame, drawn afresh on a new picture and then put in place.
    QImage fresh(size, QImage::Format_ARGB32_Premultiplied);
    if (fresh.isNull()) return true;
    if (!s.player->render(fresh, fresh.rect(), false, stop.get())) return false;
    s.scratch = QImage();
    ++s.decodes;
    std::lock_guard lock(pub);
    frame = std::move(fresh);
    result.size = size;
    result.repaintAll = true;
    result.changedKnown = false;
    result.decodes = s.decodes;
    return true;
  }
  result.size = size;
  result.decodes = s.decodes;
  if (steps == 0) return true;
  // Only the control pixels the steps may have changed are drawn again, and only the tiles
  // whose pixels differ are put in place.
  result.changedKnown = true;
  if (stageRect.isEmpty()) return true;
  const QRectF place = s.placeIn(size);
  const double k = place.width() / s.player->stageSize().width();
  // Anti-aliasing reaches a pixel past an outline; rounding outwards covers the rest.
  const QRect area = QRectF(place.topLeft() + stageRect.topLeft() * k, stageRect.size() * k)
                         .toAlignedRect()
                         .adjusted(-2, -2, 2, 2) &
                     QRect(QPoint(), size);
  if (area.isEmpty()) return true;
  if (s.scratch.size() != size) s.scratch = QImage(size, QImage::Format_ARGB32_Premultiplied);
  if (s.scratch.isNull()) return true;
  if (!s.player->render(s.scratch, area, false, stop.get())) {
    // Cut short: the frame on screen no longer matches the player. Drawn whole next time.
    std::lock_guard lock(pub);
    out.size = QSize();
    return false;
  }
  QRegion differs;
  std::vector<QRect> tiles;
  const int x0 = area.left() / kStageTile * kStageTile;
  const int y0 = area.top() / kStageTile * kStageTile;
  // Only this side writes `frame`: reading it needs no lock.
  for (int ty = y0; ty <= area.bottom(); ty += kStageTile)
    for (int tx = x0; tx <= area.right(); tx += kStageTile) {
      const QRect tile = QRect(tx, ty, kStageTile, kStageTile) & area;
      const size_t bytes = size_t(tile.width()) * 4;
      bool same = true;
      for (int y = tile.top(); y <= tile.bottom() && same; ++y)
        same = std::memcmp(frame.constScanLine(y) + tile.left() * 4,
                           s.scratch.constScanLine(y) + tile.left() * 4, bytes) == 0;
      if (!same) tiles.push_back(tile);
    }
  std::lock_guard lock(pub);
  for (const QRect& tile : tiles) {
    const size_t bytes = size_t(tile.width()) * 4;
    for (int y = tile.top(); y <= tile.bottom(); ++y)
      std::memcpy(frame.scanLine(y) + tile.left() * 4, s.scratch.constScanLine(y) + tile.left() * 4,
                  bytes);
    differs += tile;
  }
  result.changed = fewRectangles(differs);
  result.repaint = result.changed;
  return true;
}

bool FlashPlayer::Engine::producePicture(int steps, const QSize& size, Shown& result) {
  Pictures& p = *pictures;
  const FramePtr before = shownPicture;
  const QSize oldSize = p.size;
  int next = p.count > 0 ? (current + steps) % p.count : 0;
  FramePtr f = p.frameAt(next, size);
  if (!f && p.count > 0 && !size.isEmpty()) {
    // Fewer frames than announced: start over.
    next = 0;
    f = p.frameAt(0, size);
  }
  current = next;
  result.frameCount = p.count;
  result.current = current;
  result.delay = size_t(current) < p.delays.size() ? p.delays[size_t(current)]
                                                    : timing::kAnimationNoDelayMs;
  result.decodes = p.decodes;
  result.bytes = p.heldBytes();
  if (!f) {
    result.empty = p.count == 0;
    return true;
  }
  shownPicture = f;
  result.size = size;
  result.picture = f;
  result.changed = f->changed;
  result.changedKnown = f->changedKnown;
  if (oldSize != size || !before) {
    result.repaintAll = true;
  } else if (steps == 1 && f->changedKnown) {
    result.repaint = f->changed;
  } else if (f != before) {
    // A jump elsewhere repaints both frames' places.
    result.repaint = before->covered.united(f->covered);
  }
  return true;
}

void FlashPlayer::Engine::handOver(const Shown& result) {
  const QRegion repaint = out.repaint.united(result.repaint);
  const bool all = out.repaintAll || result.repaintAll;
  const int dropped = out.dropped + result.dropped;
  const quint64 serial = out.serial + 1;
  const FramePtr picture = result.picture ? result.picture : out.picture;
  const QSize size = result.size.isEmpty() && !result.picture && stage ? out.size : result.size;
  out = result;
  out.repaint = repaint;
  out.repaintAll = all;
  out.dropped = dropped;
  out.serial = serial;
  out.picture = pictures ? picture : nullptr;
  out.size = size;
  if (stage) out.bytes = frame.sizeInBytes() + stage->scratch.sizeInBytes() + stage->player->cacheBytes();
}

void FlashPlayer::Engine::turn(int exactSteps) {
  int steps;
  QSize size;
  {
    std::lock_guard lock(pub);
    size = wanted;
    if (exactSteps >= 0) {
      steps = exactSteps;
      due = done + exactSteps;
    } else {
      steps = due - done;
    }
    done = due;
  }
  Shown result;
  const bool finished = produce(steps, size, result);
  std::lock_guard lock(pub);
  if (finished) handOver(result);
}

// The job the worker runs for a control: one turn, then a word to the control.
void FlashPlayer::runJob(const std::shared_ptr<Engine>& e) {
  lowerThisThread();
  auto started = Clock::now();
  {
    std::lock_guard lock(e->work);
    // Opening the file is done once: only the drawing counts towards the rest.
    if (!e->loadTried && !e->cancelled()) {
      e->load();
      started = Clock::now();
    }
    if (!e->cancelled()) e->turn(-1);
  }
  const auto finished = Clock::now();
  {
    std::lock_guard lock(e->pub);
    e->inFlight = false;
    e->restUntil = finished + kSlowStepRest * (finished - started);
  }
  e->idle.notify_all();
  if (e->cancelled() || !qApp) return;
  std::weak_ptr<Engine> weak = e;
  QMetaObject::invokeMethod(
      qApp,
      [weak] {
        if (auto engine = weak.lock(); engine && engine->owner) engine->owner->frameReady();
      },
      Qt::QueuedConnection);
}

}  // namespace kc
