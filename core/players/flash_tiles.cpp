/*
 * Finds where a frame's pixels show and where a movie sits in the control, and turns a TileMap's
 * row tests into control regions. visibleTiles keeps tiles holding any pixel with non-zero alpha,
 * changedTiles keeps tiles whose bytes differ between two frames, and fewRectangles merges such
 * tile regions into a few clustered rectangles for repainting.
 */
#include "core/players/flash_tiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kc::flash {

QRect visibleBounds(const QImage& img) {
  // Without an alpha channel every pixel shows, so the whole image counts.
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

QRect showAll(const QSize& movie, const QSize& control) {
  if (movie.isEmpty() || control.isEmpty()) return {};
  const double scale =
      std::min(double(control.width()) / movie.width(), double(control.height()) / movie.height());
  // E.g. a 512 × 384 movie in a 1000 × 1000 control: scale = min(1.953, 2.604) = 1.953, so 1000 ×
  // 750 at (0, 125).
  const int w = std::max(1, qRound(movie.width() * scale));
  const int h = std::max(1, qRound(movie.height() * scale));
  return QRect((control.width() - w) / 2, (control.height() - h) / 2, w, h);
}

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
    // Pixels are taken as four bytes each, so both images need a 32-bit format and the reach's
    // size.
    return std::memcmp(a.constScanLine(y) + x0 * 4, b.constScanLine(y) + x0 * 4,
                       size_t(x1 - x0) * 4) != 0;
  });
}

// Changed tiles lying this close together (control pixels) are repainted as one rectangle.
constexpr int kMergeGap = 24;

QRegion fewRectangles(const QRegion& tiles) {
  if (tiles.rectCount() <= 1) return tiles;
  std::vector<QRect> boxes(tiles.begin(), tiles.end());
  // Repeats until no pair merges, since a grown box may now reach boxes already passed.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size();) {
        if (boxes[i].adjusted(-kMergeGap, -kMergeGap, kMergeGap, kMergeGap).intersects(boxes[j])) {
          boxes[i] |= boxes[j];
          // Removes j by moving the last box into its place; j stays so that box is tested too.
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

}  // namespace kc::flash
