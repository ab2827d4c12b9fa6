#pragma once
// What draws for an animation control: its movie opened, stepped and drawn at the control's
// size on the decorations' worker threads, and handed over to the control under a lock.

#include "core/players/flash_pictures.h"
#include "core/players/flash_player.h"
#include "core/players/movie_input.h"
#include "core/timing.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QThreadPool;

namespace kc {

namespace flash {

using Clock = std::chrono::steady_clock;
struct Stage;

// The decorations' worker threads: at least two, so a heavy decoration does not stop the
// others; they run below the window's priority, so however busy they are the show's window
// thread comes first.
QThreadPool& workers();
// Notes the stop flag of a movie a control holds, so the program's end can stop its drawing
// (window thread).
void watchStop(const std::shared_ptr<std::atomic<bool>>& stop);

}  // namespace flash

using flash::FramePtr;
using flash::Pictures;
using flash::Stage;
using flash::Clock;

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
  explicit Engine(QString file);
  ~Engine();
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
  void load();

  bool empty() const { return !stage && !pictures; }

  // Takes `steps` steps (the last kMaxCatchUp of them really; the others are dropped) and
  // draws the frame for `size`. Under `work`. Returns what to hand over; false when cancelled.
  bool produce(int steps, const QSize& size, Shown& result);
  // produce() for a Flash movie: only what the steps may have changed is drawn again.
  bool produceStage(int steps, const QSize& size, Shown& result);
  // produce() for a picture's animation: its frames as made (or kept) for the size.
  bool producePicture(int steps, const QSize& size, Shown& result);

  // Hands `result` over to the control. Under `pub`.
  void handOver(const Shown& result);

  // One turn: the steps asked for since the last, the frame drawn for the control's size,
  // handed over. `exactSteps` >= 0 takes exactly that many steps instead. Under `work`.
  void turn(int exactSteps);
};

}  // namespace kc
