#pragma once
// The animation control that stands in for the Flash player: it shows a looping animation
// from a file (a Flash movie, an animated GIF or WebP, or a still picture) transparently over
// what lies behind it, scaled so the whole movie fits the control with its aspect kept,
// centred, and playing as soon as it is loaded. A missing or unsupported file, or anything
// that is not a regular file (a FIFO, a device, a folder), leaves it empty and transparent.
//
// A file is a Flash movie when it starts with "FWS", "CWS" or "ZWS", whatever its name says:
// teachers' old Data folders hold movies under any extension. Movies are drawn by our own SWF
// player, anti-aliased, without the stage's background colour, at the movie's frame rate.
//
// Decorations never hold the show. The control's window thread only books steps and paints
// the latest frame that is ready; opening the file, stepping the movie, decoding a picture's
// frames and drawing them happen on the decorations' worker threads (at a lower priority than
// the window's). A frame that falls due while the worker is still drawing the one before is
// not drawn: the worker catches up a few steps and drops the rest, so a movie that cannot keep
// its pace shows fewer frames instead of falling behind. A worker that takes long over a frame
// rests as long before it starts the next, so one heavy decoration takes at most half a core.
//
// The show keeps three of these running for a whole lesson over a full-screen board, so they
// are built to cost little:
// - setMovie() only remembers the file. A control on screen has it opened right after its
//   first paint, so the window it decorates shows at once and the animation joins a moment
//   later.
// - A picture's frames are decoded once, at the control's size, and only their visible parts
//   are kept: each frame is cut into small tiles and only tiles holding something are scaled
//   and stored, within a budget of memory; an animation whose frames would not fit is decoded
//   frame by frame as it plays and keeps only the frame it shows.
// - While decoding, each frame is compared with the one before it, tile by tile; a step then
//   repaints only the tiles that changed, not everything the frames cover.
// - All controls step on one shared beat, frames due close together on the same repaint: the
//   controls stepped together repaint when the last of their frames is drawn.
// - A Flash movie is drawn once at the control's size; a step draws again only the part of
//   the stage its player says may have changed, and repaints only the tiles of that part whose
//   pixels really differ, so shapes that move leave the rest of the frame alone.
// - The timer sleeps while the control is hidden.
//
// Questions about the movie (frame count, frame rect, changed region, a tick by hand...) are
// answered there and then: they open the movie and draw its current frame at the control's
// size if that is not done yet, waiting for the worker if it is busy with this control. The
// show asks none of them; tests and benchmarks do.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <memory>

namespace kc {

struct MovieInput;

class FlashPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit FlashPlayer(QWidget* parent = nullptr);
  ~FlashPlayer() override;

  // The most memory one control keeps for the decoded frames of a picture's animation; one
  // whose frames need more decodes them as it plays.
  static constexpr qint64 kFrameBudgetBytes = qint64(32) << 20;
  // Pictures larger than this (their own size, before scaling) are not shown.
  static constexpr qint64 kMaxPicturePixels = qint64(4096) * 4096;
  // Files larger than this are not read.
  static constexpr qint64 kMaxFileBytes = qint64(64) << 20;

  // Loads the movie and plays it from its first frame, as the Flash control does when its
  // movie is set (a control paused by setPlaying(false) plays again).
  void setMovie(const QString& path);
  const QString& movie() const { return movie_; }
  // True when no animation is loaded (missing or unsupported file, or none set).
  bool isEmpty() const;
  int frameCount() const;
  int currentFrame() const;
  // Off: the current frame stays (a preview holds the movie's first frame this way).
  void setPlaying(bool playing);
  bool isPlaying() const { return playing_; }
  // One step of the animation, done now: the next frame is drawn and shown (the timer's steps
  // go to the worker instead). Several steps at once show only the last, as the worker does
  // when it falls behind: a picture's animation jumps that many frames, a Flash movie takes at
  // most kMaxCatchUp of them (its scripts run in each) and drops the rest.
  void tick(int steps = 1);
  static constexpr int kMaxCatchUp = 3;

  // Where the current frame's visible pixels lie in the control (empty when nothing shows).
  QRect frameRect() const;
  // Where the current frame differs from the one before it in the loop: what a tick onto it
  // repaints. The whole control while that is not known yet.
  QRegion changedRegion() const;
  // How long the current frame stays, in milliseconds.
  int frameDelay() const;
  // True while the control's next step is booked: playing, more than one frame, and shown.
  bool isAnimating() const;
  // True while the movie is set but its file has not been opened yet.
  bool isLoadPending() const { return loadPending_; }
  // Frames decoded and scaled since the movie was set (each frame once per control size while
  // they fit the budget). A Flash movie counts the frames drawn whole: once per control size,
  // its steps draw parts. Like cacheBytes(), it waits for the worker but draws nothing.
  int decodeCount() const;
  // Bytes held by the decoded frames: the kept frames of a picture (or, decoded as it plays,
  // the frames it holds at the moment), or a Flash movie's frame, the picture its steps draw in
  // and its player's drawing caches.
  qint64 cacheBytes() const;
  // Steps that fell due while the worker was still busy and were never drawn (as far as the
  // worker has told; this one does not wait).
  int droppedFrames() const;
  // True while the worker is busy with this control (opening, stepping or drawing).
  bool isWorking() const;

  // Input for a movie's scripts (core/players/movie_input.h tells how it gets here): taken by
  // the movie at its next step, in the order given. The pointer is read at each step as well.
  void movieInput(const MovieInput& in);
  // True when the movie has scripts that run (they get the pointer and the keys).
  bool isScripted() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  struct Engine;
  friend class FlashBeat;

  // Waits until the worker is done with this control.
  void waitForWorker() const;
  // Opens the movie and draws its current frame for the control's size now, waiting for the
  // worker if it is busy with this control; then takes what it handed over. False when there
  // is nothing to show.
  bool settle() const;
  // Asks the worker for the next frame (`step`) or for the current one at the control's size;
  // false when the worker is busy with this control or resting (the step waits).
  bool request(bool step);
  // Takes the worker's latest frame; true when it is a new one.
  bool take() const;
  // The worker handed something over: take it and repaint what changed.
  void frameReady();
  // Repaints what the frames taken since the last call changed.
  void repaintTaken();
  // The open after the first paint.
  void loadDeferred();
  // Books the next step, or cancels it when the control should not run.
  void updateTimer() const;
  // What the worker runs for a control: one turn of its engine, then a word to the control.
  static void runJob(const std::shared_ptr<Engine>& e);
  // The step the shared beat takes for the frame that fell due at `due`.
  void beatStep(qint64 due);
  void drop();
  // Reads where the pointer is for a scripted movie, and hides it over the control while the
  // movie asks (Mouse.hide).
  void followPointer();
  void hidePointer(bool hide);

  QString movie_;
  bool playing_ = true;
  mutable bool loadPending_ = false;
  bool loadQueued_ = false;
  std::shared_ptr<Engine> engine_;
  struct Shown;
  std::unique_ptr<Shown> shown_;  // what the control shows: the worker's last handover
  QPoint pointer_{-1000000, -1000000};  // where the movie last heard the pointer was
  bool pointerHidden_ = false;
  struct ToRepaint {
    QRegion region;
    bool all = false;
  };
  mutable ToRepaint toRepaint_;  // what the frames taken call for, not repainted yet
};

}  // namespace kc
