#pragma once
// Plays a parsed movie: runs the main timeline and every sprite's own timeline, and paints the
// current frame anti-aliased, scaled show-all into any rectangle. A movie with ActionScript 1/2
// scripts is run by the script side (swf/avm1/), which then keeps the display list this player
// paints, the drawing API's pictures included; a movie without scripts plays its timeline here,
// with the frame actions that steer it (stop, play, go to frame or label, next, previous).
//
// Built paths are cached per shape (and per morph ratio) inside the player; outlines of many
// edges are kept drawn, per shape and transform, so a frame that shows them again only copies
// them.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <QImage>
#include <QRect>

#include <atomic>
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

  // ---- Scripts ----
  bool scripted() const;  // the movie has scripts and they run
  // The stage point (pixels) under `at`, for a movie render() places show-all in `target`.
  QPointF stagePoint(const QRectF& target, QPointF at) const;
  // The pointer over the stage (pixels; outside the stage too), the mouse button, keys
  // (Windows virtual-key codes and the character typed): what onMouseMove, _xmouse, startDrag,
  // buttons and Key listeners see from the next advance() on. Nothing for a movie without
  // scripts.
  void mouseMove(QPointF stagePixels);
  void mouseDown();
  void mouseUp();
  void keyDown(int code, int ascii);
  void keyUp(int code, int ascii);
  bool mouseHidden() const;     // the movie called Mouse.hide()
  bool scriptsStopped() const;  // a hostile script made them stop; the last picture stays
  QStringList scriptOutput() const;  // the newest trace() lines and player messages

  // Paints the current frame scaled show-all into target (aspect kept, centred) and clipped to
  // the stage; the stage background colour only when asked (the animation control is
  // transparent). Only the painter's clip is drawn; the frame is drawn with our own
  // rasteriser on a picture of its own and laid over the painter's device.
  void render(QPainter& painter, const QRectF& target, bool paintBackground) const;
  // The same into a premultiplied ARGB32 picture (the whole picture is the target), only inside
  // `part`, straight onto its pixels, which it replaces (clear where the movie draws nothing):
  // what the animation control uses. Returns false, the part half drawn, when `stop` turned
  // true meanwhile (or the picture has another format).
  bool render(QImage& into, const QRect& part, bool paintBackground,
              const std::atomic<bool>* stop = nullptr) const;
  // Bytes the player keeps to draw faster: shapes drawn once and kept, tinted bitmaps,
  // gradient tables, the rasteriser's buffers.
  qint64 cacheBytes() const;
  // Stage area (pixels) whose pixels may differ since the previous advance() or gotoFrame();
  // empty when nothing changed.
  QRectF changedStageRect() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace kc::swf
