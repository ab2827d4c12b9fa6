#pragma once
// The one beat every animation control steps on, and the repaints of the controls stepped
// together gathered into one.

#include "core/players/flash_player.h"
#include "core/timing.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace kc {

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

}  // namespace kc
