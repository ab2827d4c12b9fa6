#include "core/players/flash_player.h"

#include "core/players/movie_input.h"
#include "core/regular_file.h"
#include "core/timing.h"
#include "swf/movie.h"
#include "swf/movie_data.h"
#include "swf/player.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kc {

namespace {

using Clock = std::chrono::steady_clock;

// After a frame that took the worker long, it rests this many times as long before the next:
// one heavy decoration takes at most half of one core.
constexpr int kSlowStepRest = 1;
// Frames are looked at in tiles of this many movie pixels: small enough that a few sparkles
// over a full-screen movie stay a few small tiles, large enough that the list of tiles stays
// short (a 512 × 384 movie has 768).
constexpr int kTile = 16;
// Flash movies are compared with what they showed before in tiles of this many control pixels.
constexpr int kStageTile = 16;

int frameDelayFrom(int readerDelay) {
  if (readerDelay <= 0) return timing::kAnimationNoDelayMs;
  return std::max(readerDelay, timing::kAnimationMinFrameMs);
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect visibleBounds(const QImage& img) {
  if (!img.hasAlphaChannel()) return img.rect();
  int top = -1, bottom = -1, left = img.width(), right = -1;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    int first = 0;
    while (first < img.width() && qAlpha(line[first]) == 0) ++first;
    if (first == img.width()) continue;
    int last = img.width() - 1;
    while (qAlpha(line[last]) == 0) --last;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// "Show all": the largest rectangle of the movie's aspect that fits the control, centred.
QRect showAll(const QSize& movie, const QSize& control) {
  if (movie.isEmpty() || control.isEmpty()) return {};
  const double scale =
      std::min(double(control.width()) / movie.width(), double(control.height()) / movie.height());
  const int w = std::max(1, qRound(movie.width() * scale));
  const int h = std::max(1, qRound(movie.height() * scale));
  return QRect((control.width() - w) / 2, (control.height() - h) / 2, w, h);
}

// How the movie's tiles lie in the control.
class TileMap {
 public:
  TileMap(const QSize& movie, const QRect& target)
      : movie_(movie),
        target_(target),
        cols_((movie.width() + kTile - 1) / kTile),
        rows_((movie.height() + kTile - 1) / kTile) {
    // A smoothed pixel blends the movie pixels round the point it samples: a tile's pixels in
    // the control depend on the movie's pixels this far outside the tile.
    const int stepX = target.isEmpty() ? 1 : (movie.width() + target.width() - 1) / target.width();
    const int stepY =
        target.isEmpty() ? 1 : (movie.height() + target.height() - 1) / target.height();
    reach_ = 1 + std::max(stepX, stepY);
  }

  int count() const { return cols_ * rows_; }

  // The tile's movie pixels, widened by what smoothing reaches, within the movie.
  QRect reachOf(int tile) const {
    const QRect own((tile % cols_) * kTile, (tile / cols_) * kTile, kTile, kTile);
    return own.adjusted(-reach_, -reach_, reach_, reach_) & QRect(QPoint(), movie_);
  }

  // Where the tile lies in the control (rounded outwards).
  QRect placeOf(int tile) const {
    const int sx0 = (tile % cols_) * kTile, sy0 = (tile / cols_) * kTile;
    const int sx1 = std::min(movie_.width(), sx0 + kTile);
    const int sy1 = std::min(movie_.height(), sy0 + kTile);
    const qint64 w = target_.width(), h = target_.height();
    const int x0 = target_.x() + int(sx0 * w / movie_.width());
    const int y0 = target_.y() + int(sy0 * h / movie_.height());
    const int x1 = target_.x() + int((sx1 * w + movie_.width() - 1) / movie_.width());
    const int y1 = target_.y() + int((sy1 * h + movie_.height() - 1) / movie_.height());
    return QRect(x0, y0, x1 - x0, y1 - y0) & target_;
  }

  // The control area of every tile for which `hit(row, x0, x1)` holds on one of the rows of its
  // reach (x1 exclusive).
  template <class Hit>
  QRegion region(Hit hit) const {
    QRegion r;
    for (int t = 0; t < count(); ++t) {
      const QRect reach = reachOf(t);
      for (int y = reach.top(); y <= reach.bottom(); ++y)
        if (hit(y, reach.left(), reach.right() + 1)) {
          r += placeOf(t);
          break;
        }
    }
    return r;
  }

 private:
  QSize movie_;
  QRect target_;
  int cols_, rows_;
  int reach_ = 2;
};

QRegion visibleTiles(const TileMap& map, const QImage& img) {
  return map.region([&](int y, int x0, int x1) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = x0; x < x1; ++x)
      if (qAlpha(line[x]) != 0) return true;
    return false;
  });
}

QRegion changedTiles(const TileMap& map, const QImage& a, const QImage& b) {
  return map.region([&](int y, int x0, int x1) {
    return std::memcmp(a.constScanLine(y) + x0 * 4, b.constScanLine(y) + x0 * 4,
                       size_t(x1 - x0) * 4) != 0;
  });
}

// Changed tiles lying this close together (control pixels) are repainted as one rectangle.
constexpr int kMergeGap = 24;

// The changed region as few rectangles: every cluster of changed tiles becomes the rectangle
// round it. A scatter of hundreds of 16-pixel tiles is cheap to paint but dear to hand to the
// window: each repaint clips every control in front of the animation against every rectangle,
// and the show has a board full of them. The result holds everything `tiles` holds.
QRegion fewRectangles(const QRegion& tiles) {
  if (tiles.rectCount() <= 1) return tiles;
  std::vector<QRect> boxes(tiles.begin(), tiles.end());
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size();) {
        if (boxes[i].adjusted(-kMergeGap, -kMergeGap, kMergeGap, kMergeGap).intersects(boxes[j])) {
          boxes[i] |= boxes[j];
          boxes[j] = boxes.back();
          boxes.pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
  QRegion out;
  for (const QRect& b : boxes) out += b;
  return out;
}

}  // namespace


// Every animation control steps on one shared beat. A control whose next frame falls due within
// a short window of another's is stepped together with it, so the three decorations over the
// show cost one repaint of the window where they would cost three (a repaint of a window full
// of controls costs the same whatever little it covers). Each control keeps its own schedule:
// its due times advance by its frame delays, not from when it was stepped, so a frame is shown
// at most the window early and the animation's pace does not change.
class FlashBeat {
 public:
  static FlashBeat& instance() {
    static FlashBeat beat;
    return beat;
  }

  // `due` on the beat's clock (ms); replaces any step already booked for `player`.
  void book(FlashPlayer* player, qint64 due, int window) {
    cancel(player);
    booked_.push_back({player, due, window});
    rearm();
  }
  void cancel(const FlashPlayer* player) {
    std::erase_if(booked_, [&](const Booking& b) { return b.player == player; });
    if (booked_.empty()) timer_.stop();
  }
  // The control goes (or hides): nothing of it is waited for or repainted any more.
  void forget(const FlashPlayer* player) {
    cancel(player);
    std::erase(drawing_, player);
    std::erase(held_, player);
    if (drawing_.empty()) flushHeld();
  }

  // The worker draws a frame for `player` stepped on this beat.
  void drawingStarted(FlashPlayer* player) {
    if (std::find(drawing_.begin(), drawing_.end(), player) == drawing_.end())
      drawing_.push_back(player);
    if (!flush_.isActive()) flush_.start(timing::kAnimationGatherMs);
  }
  // `player` took a new frame: it repaints now, or, when it was stepped together with others
  // still being drawn, with the last of them, so that the window repaints once for them all.
  // A heavy frame holds the others at most kAnimationGatherMs.
  void drawn(FlashPlayer* player) {
    const auto it = std::find(drawing_.begin(), drawing_.end(), player);
    if (it == drawing_.end()) {
      if (std::find(held_.begin(), held_.end(), player) == held_.end()) player->repaintTaken();
      return;
    }
    drawing_.erase(it);
    held_.push_back(player);
    if (drawing_.empty()) flushHeld();
  }
  bool isBooked(const FlashPlayer* player) const {
    return std::any_of(booked_.begin(), booked_.end(),
                       [&](const Booking& b) { return b.player == player; });
  }
  qint64 now() const { return clock_.elapsed(); }

  // How early a frame of `delay` ms may be shown to share a repaint.
  static int windowFor(int delay) { return std::min(timing::kAnimationGatherMs, delay / 4); }

 private:
  struct Booking {
    FlashPlayer* player;
    qint64 due;
    int window;
  };

  FlashBeat() {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    flush_.setSingleShot(true);
    QObject::connect(&flush_, &QTimer::timeout, [this] { flushHeld(); });
  }

  void rearm() {
    if (booked_.empty()) return;
    qint64 first = booked_.front().due;
    for (const Booking& b : booked_) first = std::min(first, b.due);
    timer_.start(int(std::clamp<qint64>(first - now(), 0, 1 << 30)));
  }

  void fire() {
    const qint64 t = now();
    std::vector<Booking> due;
    std::vector<Booking> later;
    for (const Booking& b : booked_) (b.due - t <= b.window ? due : later).push_back(b);
    booked_ = std::move(later);
    // A step books the control's next one (or not, if it stopped meanwhile).
    for (const Booking& b : due) b.player->beatStep(b.due);
    if (booked_.empty())
      timer_.stop();
    else
      rearm();
  }

  void flushHeld() {
    flush_.stop();
    drawing_.clear();
    const std::vector<FlashPlayer*> held = std::move(held_);
    held_.clear();
    for (FlashPlayer* p : held) p->repaintTaken();
  }

  QElapsedTimer clock_;
  QTimer timer_;
  std::vector<Booking> booked_;
  std::vector<const FlashPlayer*> drawing_;  // stepped on a beat, their frames not taken yet
  std::vector<FlashPlayer*> held_;           // took theirs, repaint with the last of them
  QTimer flush_;
};

namespace {

// The decorations' worker threads: at least two, so a heavy decoration does not stop the
// others; they run below the window's priority, so however busy they are the show's window
// thread comes first.
QThreadPool& workers();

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

// A picture's frame as the control shows it.
struct Piece {
  QImage image;  // visible pixels at the control's scale
  QPoint at;     // where they lie in the control
  QRect rect() const { return QRect(at, image.size()); }
};
struct PictureFrame {
  std::vector<Piece> pieces;  // empty when nothing shows
  QRect bounds;               // round all the pieces
  QRegion covered;            // the pieces' rectangles
  QRegion changed;            // where it differs from the frame before it in the loop
  bool changedKnown = false;
  qint64 bytes = 0;           // of its own pieces (a frame equal to the one before shares them)
};
using FramePtr = std::shared_ptr<const PictureFrame>;

// A picture's animation, on the worker: its file, its reader, and the frames made for the
// control's size.
struct Pictures {
  QByteArray file;
  QSize source;  // the picture's own size
  int count = 0;
  std::vector<int> delays;  // per frame, known once the frame has been read
  QSize size;               // the control size frames are made for
  std::vector<FramePtr> cached;
  qint64 cachedBytes = 0;
  bool streaming = false;  // the frames did not fit the budget: made as they are shown
  QBuffer buffer;
  std::unique_ptr<QImageReader> reader;
  int nextRead = 0;     // the frame the reader gives next
  QImage previousRaw;   // the frame before it, to find what the next one changes
  QImage firstRaw;      // frame 0, to find what the loop's return to it changes
  FramePtr last;        // the frame made last
  int lastIndex = -1;
  int decodes = 0;

  bool open() {
    reader.reset();
    buffer.close();
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    reader = std::make_unique<QImageReader>(&buffer);
    reader->setDecideFormatFromContent(true);
    nextRead = 0;
    if (!reader->canRead()) {
      reader.reset();
      return false;
    }
    return true;
  }

  void close() {
    reader.reset();
    buffer.close();
  }

  // The next frame as the file holds it, premultiplied; null at the end or on damage. Records
  // its delay the first time round.
  QImage readRaw() {
    if (!reader) return {};
    QImage img = reader->read();
    if (img.isNull()) return {};
    // Every frame of an animation has the first one's size.
    if (source.isEmpty())
      source = img.size();
    else if (img.size() != source)
      return {};
    if (size_t(nextRead) >= delays.size()) delays.push_back(frameDelayFrom(reader->nextImageDelay()));
    ++nextRead;
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  // Scales the visible tiles of `img` into pieces, each cut down to its visible pixels.
  PictureFrame scale(const QImage& img, const QRect& target, const TileMap& map) const {
    PictureFrame f;
    const bool smooth = target.size() != img.size();
    for (const QRect& r : visibleTiles(map, img)) {
      QImage piece(r.size(), QImage::Format_ARGB32_Premultiplied);
      piece.fill(Qt::transparent);
      {
        QPainter p(&piece);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.translate(-r.topLeft());
        p.drawImage(target, img);
      }
      const QRect bounds = visibleBounds(piece);
      if (bounds.isEmpty()) continue;
      Piece pc{bounds == piece.rect() ? piece : piece.copy(bounds), r.topLeft() + bounds.topLeft()};
      f.bounds |= pc.rect();
      f.covered += pc.rect();
      f.bytes += pc.image.sizeInBytes();
      f.pieces.push_back(std::move(pc));
    }
    return f;
  }

  // The frame for `raw`, compared with the frame before it when that is at hand.
  FramePtr make(const QImage& raw) {
    const QRect target = showAll(source, size);
    const TileMap map(raw.size(), target);
    const bool comparable = !previousRaw.isNull() && previousRaw.size() == raw.size();
    const QRegion changed = comparable ? changedTiles(map, previousRaw, raw) : QRegion();
    PictureFrame f;
    if (comparable && changed.isEmpty() && last) {
      // Decorations often hold still for several frames: such a frame shares the pictures.
      f = *last;
      f.bytes = 0;
    } else {
      f = scale(raw, target, map);
    }
    f.changedKnown = comparable && last;
    f.changed = f.changedKnown ? fewRectangles(changed & (f.covered + last->covered)) : QRegion();
    previousRaw = raw;
    ++decodes;
    return std::make_shared<const PictureFrame>(std::move(f));
  }

  void restart(const QSize& forSize) {
    size = forSize;
    cached.clear();
    cachedBytes = 0;
    streaming = false;
    previousRaw = QImage();
    firstRaw = QImage();
    last.reset();
    lastIndex = -1;
    close();
  }

  // Every frame is cached: what the return to the first frame changes is known now.
  void endLoop() {
    if (cached.size() > 1 && !firstRaw.isNull() && previousRaw.size() == firstRaw.size()) {
      const TileMap map(firstRaw.size(), showAll(source, size));
      PictureFrame f0 = *cached.front();
      f0.changed = fewRectangles(changedTiles(map, previousRaw, firstRaw) &
                                 (f0.covered + cached.back()->covered));
      f0.changedKnown = true;
      cached.front() = std::make_shared<const PictureFrame>(std::move(f0));
    }
    previousRaw = QImage();
    firstRaw = QImage();
    close();
  }

  // Frame `index` at `forSize`; null when the file holds fewer frames than it said (count then
  // says how many it holds) or when nothing can be shown.
  FramePtr frameAt(int index, const QSize& forSize) {
    if (forSize != size) restart(forSize);
    if (size.isEmpty() || count == 0) return nullptr;
    if (!streaming && size_t(index) < cached.size()) return cached[size_t(index)];
    if (index == lastIndex && last) return last;
    if (!reader || index < nextRead) {
      // Back to the file's start: the first time, after the loop wrapped (the last frame read
      // stays the one the first is compared with), or for a jump back.
      const bool wrapped = index == 0 && nextRead == count;
      QImage keep = wrapped ? previousRaw : QImage();
      if (!open()) return nullptr;
      previousRaw = keep;
      if (!wrapped) last.reset();
    }
    while (nextRead <= index) {
      const QImage raw = readRaw();
      if (raw.isNull()) {
        // The file held fewer frames than it announced (or broke off): loop over those it had.
        count = nextRead;
        if (!streaming && int(cached.size()) == count) endLoop();
        return nullptr;
      }
      if (nextRead == 1 && !streaming) firstRaw = raw;
      if (streaming && nextRead <= index) {
        // Passed over on the way to a later frame (a late step): read, not scaled.
        previousRaw = raw;
        last.reset();
        lastIndex = -1;
        continue;
      }
      FramePtr f = make(raw);
      last = f;
      lastIndex = nextRead - 1;
      if (streaming) continue;
      cached.push_back(f);
      cachedBytes += f->bytes;
      if (cachedBytes > FlashPlayer::kFrameBudgetBytes) {
        // Too many frames to keep: from now on each is made as it is shown.
        streaming = true;
        cached.clear();
        cachedBytes = 0;
        firstRaw = QImage();
      } else if (int(cached.size()) == count) {
        endLoop();
      }
    }
    return last;
  }

  qint64 heldBytes() const {
    qint64 n = cachedBytes + previousRaw.sizeInBytes() + firstRaw.sizeInBytes();
    if (streaming && last) n += last->bytes;
    return n;
  }
};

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

}  // namespace

// What the worker hands over to the control, and what the control shows.
struct FlashPlayer::Shown {
  bool loaded = false;  // the file was opened (or found wanting)
  bool empty = true;
  bool flash = false;   // a Flash movie (it steps even with one frame: its sprites move)
  bool scripted = false;      // a movie whose scripts run
  bool hidesPointer = false;  // its scripts called Mouse.hide()
  int frameCount = 0;
  int current = 0;  // 0-based
  int delay = timing::kAnimationNoDelayMs;
  QSize size;          // the control size the shown frame was drawn for; empty: none drawn
  FramePtr picture;    // a picture's frame (a Flash movie's frame is the engine's `frame`)
  QRegion changed;     // where the current frame differs from the one before it in the loop
  bool changedKnown = false;
  QRegion repaint;     // what the control must repaint since the last handover it took
  bool repaintAll = false;
  int decodes = 0;
  int dropped = 0;
  qint64 bytes = 0;
  quint64 serial = 0;  // counts the handovers
};

// One control's movie. The control and the job drawing for it share it; whoever holds `work`
// opens, steps and draws (the worker, or the control answering a question), and hands the
// result over under `pub`.
struct FlashPlayer::Engine {
  explicit Engine(QString file) : path(std::move(file)) {}
  const QString path;
  FlashPlayer* owner = nullptr;  // the control's thread only; null once the control let go
  // Set when the control lets go or the program ends: a frame being drawn is cut short.
  const std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  bool cancelled() const { return stop->load(std::memory_order_relaxed); }

  // ---- under `work` ----
  std::mutex work;
  bool loadTried = false;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<Pictures> pictures;
  int done = 0;     // steps taken
  int current = 0;  // a picture's frame shown
  FramePtr shownPicture;

  // ---- under `pub` ----
  std::mutex pub;
  std::condition_variable idle;  // a job ended
  Shown out;
  QImage frame;  // a Flash movie's current frame at out.size; only `work`'s holder writes it
  int due = 0;   // steps asked for
  QSize wanted;  // the control's size
  std::vector<MovieInput> input;  // for the movie's next step
  bool inFlight = false;
  Clock::time_point restUntil{};

  // Opens the file: a Flash movie, or a picture (animated or not). Under `work`.
  void load() {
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

  bool empty() const { return !stage && !pictures; }

  // Takes `steps` steps (the last kMaxCatchUp of them really; the others are dropped) and
  // draws the frame for `size`. Under `work`. Returns what to hand over; false when cancelled.
  bool produce(int steps, const QSize& size, Shown& result) {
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

  bool produceStage(int steps, const QSize& size, Shown& result) {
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

  bool producePicture(int steps, const QSize& size, Shown& result) {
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

  // Hands `result` over to the control. Under `pub`.
  void handOver(const Shown& result) {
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

  // One turn: the steps asked for since the last, the frame drawn for the control's size,
  // handed over. `exactSteps` >= 0 takes exactly that many steps instead. Under `work`.
  void turn(int exactSteps) {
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
};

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

FlashPlayer::FlashPlayer(QWidget* parent) : QWidget(parent), shown_(std::make_unique<Shown>()) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  MovieInputWatch::attach(this);
}

FlashPlayer::~FlashPlayer() {
  MovieInputWatch::detach(this);
  hidePointer(false);
  FlashBeat::instance().forget(this);
  drop();
}

void FlashPlayer::movieInput(const MovieInput& in) {
  if (!engine_ || !shown_->scripted) return;
  std::lock_guard lock(engine_->pub);
  std::vector<MovieInput>& q = engine_->input;
  // A movie that cannot keep up hears the newest pointer position, and presses and keys up
  // to a bound.
  if (in.kind == MovieInput::Move && !q.empty() && q.back().kind == MovieInput::Move)
    q.back() = in;
  else if (q.size() < 256)
    q.push_back(in);
}

bool FlashPlayer::isScripted() const { return settle() && shown_->scripted; }

void FlashPlayer::followPointer() {
  if (!shown_->scripted) {
    hidePointer(false);
    return;
  }
  const QPoint at = mapFromGlobal(QCursor::pos());
  if (at != pointer_) {
    pointer_ = at;
    movieInput({MovieInput::Move, QPointF(at)});
  }
  hidePointer(shown_->hidesPointer && rect().contains(at) && isVisible());
}

void FlashPlayer::hidePointer(bool hide) {
  if (hide == pointerHidden_ || !qApp) return;
  pointerHidden_ = hide;
  if (hide)
    QApplication::setOverrideCursor(Qt::BlankCursor);
  else
    QApplication::restoreOverrideCursor();
}

void FlashPlayer::drop() {
  if (!engine_) return;
  // A job drawing for the old movie stops at its next check and hands nothing over.
  *engine_->stop = true;
  engine_->owner = nullptr;
  engine_.reset();
}

void FlashPlayer::setMovie(const QString& path) {
  movie_ = path;
  playing_ = true;
  FlashBeat::instance().cancel(this);
  drop();
  *shown_ = Shown();
  hidePointer(false);
  pointer_ = QPoint(-1000000, -1000000);  // the new movie hears where the pointer is
  if (!movie_.isEmpty()) {
    engine_ = std::make_shared<Engine>(movie_);
    engine_->owner = this;
    engine_->wanted = size();
    auto& stops = liveStops();
    std::erase_if(stops, [](const auto& w) { return w.expired(); });
    stops.push_back(engine_->stop);
  }
  loadPending_ = !movie_.isEmpty();
  loadQueued_ = false;
  update();
}

bool FlashPlayer::take() const {
  if (!engine_) return false;
  std::lock_guard lock(engine_->pub);
  Shown& out = engine_->out;
  if (out.serial == shown_->serial) return false;
  // What the frames taken call for is repainted when the beat says (repaintTaken()), whoever
  // took them: a paint or a question may take a frame before its word arrives.
  if (out.repaintAll || out.size != shown_->size)
    toRepaint_.all = true;
  else
    toRepaint_.region += out.repaint;
  *shown_ = out;
  out.repaint = QRegion();
  out.repaintAll = false;
  if (shown_->loaded) loadPending_ = false;
  return true;
}

void FlashPlayer::waitForWorker() const {
  if (!engine_) return;
  std::unique_lock lock(engine_->pub);
  engine_->idle.wait(lock, [this] { return !engine_->inFlight; });
}

bool FlashPlayer::settle() const {
  if (!engine_) {
    loadPending_ = false;
    return false;
  }
  waitForWorker();
  Engine& e = *engine_;
  {
    std::lock_guard lock(e.work);
    bool fresh;
    {
      std::lock_guard p(e.pub);
      e.wanted = size();
      fresh = e.loadTried && (e.empty() || size().isEmpty() || e.out.size == size());
    }
    if (!fresh) e.turn(0);
  }
  const bool wasPending = loadPending_;
  take();
  if (wasPending) updateTimer();
  return !shown_->empty;
}

bool FlashPlayer::request(bool step) {
  if (!engine_) return false;
  const std::shared_ptr<Engine> e = engine_;
  {
    std::lock_guard lock(e->pub);
    if (step) ++e->due;
    e->wanted = size();
    // Busy, or resting after a slow frame: the step waits for the next beat (or the job's end).
    if (e->inFlight || (step && Clock::now() < e->restUntil)) return false;
    e->inFlight = true;
  }
  workers().start([e] { runJob(e); });
  return true;
}

void FlashPlayer::frameReady() {
  const bool wasPending = loadPending_;
  take();
  if (wasPending && !loadPending_) updateTimer();
  FlashBeat::instance().drawn(this);
  // The size changed while the worker drew the frame: draw it again for this one.
  if (!shown_->empty && isVisible() && shown_->size != size() && !size().isEmpty()) request(false);
}

void FlashPlayer::repaintTaken() {
  if (toRepaint_.all)
    update();
  else if (!toRepaint_.region.isEmpty())
    update(toRepaint_.region);
  toRepaint_ = {};
}

void FlashPlayer::loadDeferred() {
  loadQueued_ = false;
  if (loadPending_) request(false);
}

bool FlashPlayer::isEmpty() const { return !settle(); }

int FlashPlayer::frameCount() const { return settle() ? shown_->frameCount : 0; }

int FlashPlayer::currentFrame() const { return settle() ? shown_->current : 0; }

QRect FlashPlayer::frameRect() const {
  if (!settle() || shown_->size != size()) return {};
  if (shown_->picture) return shown_->picture->bounds;
  std::lock_guard lock(engine_->pub);
  return visibleBounds(engine_->frame);
}

QRegion FlashPlayer::changedRegion() const {
  if (!settle() || shown_->size != size()) return {};
  return shown_->changedKnown ? shown_->changed : QRegion(rect());
}

int FlashPlayer::frameDelay() const { return settle() ? shown_->delay : 0; }

bool FlashPlayer::isAnimating() const {
  settle();
  return FlashBeat::instance().isBooked(this);
}

int FlashPlayer::decodeCount() const {
  waitForWorker();
  take();
  return shown_->decodes;
}

qint64 FlashPlayer::cacheBytes() const {
  waitForWorker();
  take();
  return shown_->bytes;
}

int FlashPlayer::droppedFrames() const {
  take();
  return shown_->dropped;
}

bool FlashPlayer::isWorking() const {
  if (!engine_) return false;
  std::lock_guard lock(engine_->pub);
  return engine_->inFlight;
}

void FlashPlayer::setPlaying(bool playing) {
  playing_ = playing;
  updateTimer();
}

void FlashPlayer::tick(int steps) {
  if (!engine_ || steps < 1) return;
  settle();
  if (shown_->empty) return;
  {
    std::lock_guard lock(engine_->work);
    engine_->turn(steps);
  }
  if (!take()) return;
  repaintTaken();
  if (isAnimating() || playing_) updateTimer();
}

void FlashPlayer::beatStep(qint64 due) {
  if (!engine_ || !playing_ || !isVisible()) return;
  take();
  if (shown_->empty) return;
  followPointer();
  if (request(true)) FlashBeat::instance().drawingStarted(this);
  // The next step keeps the movie's pace whether or not this one was drawn in time; after a
  // long stall (a busy machine) the schedule starts afresh rather than rushing.
  FlashBeat& beat = FlashBeat::instance();
  const qint64 now = beat.now();
  const int delay = std::max(timing::kAnimationMinFrameMs, shown_->delay);
  const qint64 next = due + delay < now ? now + delay : due + delay;
  beat.book(this, next, FlashBeat::windowFor(delay));
}

void FlashPlayer::updateTimer() const {
  // A movie not opened yet starts its timer when it is opened.
  const bool run = playing_ && !loadPending_ && isVisible() && !shown_->empty &&
                   (shown_->flash || shown_->frameCount > 1);
  FlashBeat& beat = FlashBeat::instance();
  if (!run) {
    beat.cancel(this);
    return;
  }
  const int delay = std::max(timing::kAnimationMinFrameMs, shown_->delay);
  beat.book(const_cast<FlashPlayer*>(this), beat.now() + delay, FlashBeat::windowFor(delay));
}

void FlashPlayer::paintEvent(QPaintEvent* e) {
  if (loadPending_ && isVisible()) {
    // On screen for the first time: the window around paints now, the movie opens right after.
    if (!loadQueued_) {
      loadQueued_ = true;
      QMetaObject::invokeMethod(this, &FlashPlayer::loadDeferred, Qt::QueuedConnection);
    }
    return;
  }
  if (!engine_) return;
  if (isVisible()) {
    // On screen the latest frame that is ready is shown; a frame for another size is drawn
    // by the worker and shown when it comes.
    take();
    if (shown_->size != size()) {
      if (!shown_->empty && !size().isEmpty()) request(false);
      return;
    }
  } else if (!settle() || shown_->size != size()) {
    // Drawn off screen (grabbed while hidden): the picture is wanted now.
    return;
  }
  if (shown_->picture) {
    const PictureFrame& fr = *shown_->picture;
    if (!e->region().intersects(fr.bounds)) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the asked-for parts of each piece: an update is a scatter of small changed tiles.
    for (const Piece& pc : fr.pieces)
      for (const QRect& r : e->region()) {
        const QRect part = r & pc.rect();
        if (!part.isEmpty()) p.drawImage(part.topLeft(), pc.image, part.translated(-pc.at));
      }
    return;
  }
  QPainter p(this);
  std::lock_guard lock(engine_->pub);
  if (engine_->frame.size() != size()) return;
  for (const QRect& r : e->region() & rect()) p.drawImage(r.topLeft(), engine_->frame, r);
}

void FlashPlayer::resizeEvent(QResizeEvent*) {
  // Nothing is drawn here: a placement resizes several times in a row, and the frame is drawn
  // once, at the size the control has when it is next painted.
  if (engine_) {
    std::lock_guard lock(engine_->pub);
    engine_->wanted = size();
  }
  update();
}

void FlashPlayer::showEvent(QShowEvent*) { updateTimer(); }

void FlashPlayer::hideEvent(QHideEvent*) {
  hidePointer(false);
  FlashBeat::instance().forget(this);
}

}  // namespace kc
