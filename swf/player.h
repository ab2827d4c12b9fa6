#pragma once
// Plays a parsed movie: runs the main timeline and every sprite's own timeline, the frame
// actions that steer them (stop, play, go to frame or label, next, previous), and paints the
// current frame anti-aliased, scaled show-all into any rectangle.
//
// Built paths are cached per shape (and per morph ratio) inside the player, so render() only
// transforms and fills them.

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPainter;

namespace kc::swf {

class Movie;

class Player {
 public:
  explicit Player(std::shared_ptr<const Movie> movie);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  QSizeF stageSize() const;       // pixels (20 twips each)
  QColor backgroundColor() const;
  double frameRate() const;       // frames per second, clamped to 1..120
  int frameCount() const;         // main timeline frames actually present
  int currentFrame() const;       // 1-based, main timeline
  bool isPlaying() const;
  void setPlaying(bool playing);
  // One frame: the main timeline (if playing) and every sprite steps; frame actions run.
  void advance();
  void gotoFrame(int frame);  // 1-based; past the end goes to the last frame

  // Paints the current frame scaled show-all into target (aspect kept, centred) and clipped to
  // the stage; the stage background colour only when asked (the animation control is
  // transparent).
  void render(QPainter& painter, const QRectF& target, bool paintBackground) const;
  // Stage area (pixels) whose pixels may differ since the previous advance() or gotoFrame();
  // empty when nothing changed.
  QRectF changedStageRect() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace kc::swf
