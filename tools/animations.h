#pragma once
// The looping animations: sparse drawings on a transparent ground, few frames, so that the
// show can run three of them at once for a whole lesson.

#include <QImage>
#include <QString>

#include <vector>

namespace kc::tools::animations {

struct Animation {
  QString fileName;
  std::vector<QImage> frames;  // ARGB32
  int delayMs;
};

// Full-window background animations (512 x 384, stretched by the show).
std::vector<Animation> backgrounds();
// Second full-window animations ("mouse-move" effects).
std::vector<Animation> overlays();
// Corner animations (350 x 250). The show places them over the bottom-right corner of the
// board, in front of the last welcome lines; everything they draw stays in the bottom quarter
// of their right half (the drawing area below), which lies under the last welcome line and
// the board's last row on the screens the show runs on.
inline constexpr int kCornerWidth = 350, kCornerHeight = 250;
inline constexpr int kCornerDrawLeft = kCornerWidth / 2, kCornerDrawTop = kCornerHeight * 3 / 4;
std::vector<Animation> corners();

}  // namespace kc::tools::animations
