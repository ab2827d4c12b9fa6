#pragma once
// A picture's animation (an animated GIF or WebP, or a still picture) as the animation control
// shows it: each frame decoded once at the control's size and kept as the visible pieces of its
// tiles, with where it differs from the frame before, within a memory budget; past the budget
// the frames are made as they are shown.

#include "core/players/flash_tiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <memory>
#include <vector>

namespace kc::flash {

// The delay the control keeps for a frame whose file gives `readerDelay` ms.
int frameDelayFrom(int readerDelay);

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

  // Opens a reader on the file from its first frame; false when it reads no picture.
  bool open();
  void close();

  // The next frame as the file holds it, premultiplied; null at the end or on damage. Records
  // its delay the first time round.
  QImage readRaw();

  // Scales the visible tiles of `img` into pieces, each cut down to its visible pixels.
  PictureFrame scale(const QImage& img, const QRect& target, const TileMap& map) const;

  // The frame for `raw`, compared with the frame before it when that is at hand.
  FramePtr make(const QImage& raw);

  // Frames for another control size: everything made before is dropped.
  void restart(const QSize& forSize);

  // Every frame is cached: what the return to the first frame changes is known now.
  void endLoop();

  // Frame `index` at `forSize`; null when the file holds fewer frames than it said (count then
  // says how many it holds) or when nothing can be shown.
  FramePtr frameAt(int index, const QSize& forSize);

  // Bytes of the frames kept and of the raw frames held to compare with.
  qint64 heldBytes() const;
};

}  // namespace kc::flash
