// The animation control itself: what it is asked (a movie, to play or not, a step, questions
// about the frame), what it books on the shared beat, and its paints of the frames its engine
// hands over.

#include "core/players/flash_player.h"

#include "core/players/flash_beat.h"
#include "core/players/flash_engine.h"
#include "core/players/movie_input.h"

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>

namespace kc {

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
    flash::watchStop(engine_->stop);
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
  flash::workers().start([e] { runJob(e); });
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
  return flash::visibleBounds(engine_->frame);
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
    const flash::PictureFrame& fr = *shown_->picture;
    if (!e->region().intersects(fr.bounds)) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the asked-for parts of each piece: an update is a scatter of small changed tiles.
    for (const flash::Piece& pc : fr.pieces)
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
