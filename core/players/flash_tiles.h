#pragma once
// How the animation control looks at frames: the part of a picture that shows, the place of a
// movie in the control ("show all"), and the tiles a frame is cut into so that only those that
// hold something are kept and only those that changed are repainted.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <algorithm>

namespace kc::flash {

// Frames are looked at in tiles of this many movie pixels: small enough that a few sparkles
// over a full-screen movie stay a few small tiles, large enough that the list of tiles stays
// short (a 512 × 384 movie has 768).
constexpr int kTile = 16;
// Flash movies are compared with what they showed before in tiles of this many control pixels.
constexpr int kStageTile = 16;

// The smallest rectangle holding every pixel that is not fully transparent.
QRect visibleBounds(const QImage& img);
// "Show all": the largest rectangle of the movie's aspect that fits the control, centred.
QRect showAll(const QSize& movie, const QSize& control);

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

// The control area of the tiles of `img` that hold a pixel that shows.
QRegion visibleTiles(const TileMap& map, const QImage& img);
// The control area of the tiles where `a` and `b` differ.
QRegion changedTiles(const TileMap& map, const QImage& a, const QImage& b);

// The changed region as few rectangles: every cluster of changed tiles becomes the rectangle
// round it. A scatter of hundreds of 16-pixel tiles is cheap to paint but dear to hand to the
// window: each repaint clips every control in front of the animation against every rectangle,
// and the show has a board full of them. The result holds everything `tiles` holds.
QRegion fewRectangles(const QRegion& tiles);

}  // namespace kc::flash
