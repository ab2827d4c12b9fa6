// Our mouse-move movies, played by the player as the show plays them: each goes where the
// pointer goes, and once the pointer rests it settles so that a step changes nothing.

#include "swf/player.h"
#include "swf/tests/swf_fixtures.h"
#include "tools/swf_decorations.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kc::tools::swf_decorations {
namespace {

// True when some pixel within `radius` of `at` shows something.
bool paintedNear(const QImage& img, QPointF at, int radius) {
  for (int y = std::max(0, int(at.y()) - radius); y <= std::min(img.height() - 1, int(at.y()) + radius); ++y)
    for (int x = std::max(0, int(at.x()) - radius); x <= std::min(img.width() - 1, int(at.x()) + radius); ++x)
      if (qAlpha(img.pixel(x, y)) > 40 && std::hypot(x - at.x(), y - at.y()) <= radius) return true;
  return false;
}

// The pointer held at `at` (a one-pixel tremble, as a hand's, so movies that answer moves see
// some) for `frames` frames.
void hover(swf::Player& player, QPointF at, int frames) {
  for (int i = 0; i < frames; ++i) {
    player.mouseMove(at + QPointF(i % 2, 0));
    player.advance();
  }
}

TEST(mouse_decorations, EachFollowsThePointerAndSettlesWhenItRests) {
  int movies = 0;
  for (const Decoration& d : decorations()) {
    if (d.folder != Decoration::MouseMove) continue;
    ++movies;
    SCOPED_TRACE(d.fileName.toStdString());
    swf::Player player(swf::testing::load(d.movie));
    ASSERT_TRUE(player.scripted());
    const QPointF a(100, 90), b(400, 300);
    hover(player, a, 48);
    QImage img = swf::testing::renderFrame(player);
    EXPECT_TRUE(paintedNear(img, a, 60));
    EXPECT_FALSE(paintedNear(img, b, 60));
    hover(player, b, 48);
    img = swf::testing::renderFrame(player);
    EXPECT_TRUE(paintedNear(img, b, 60));
    EXPECT_FALSE(paintedNear(img, a, 60));
    // At rest: within a few seconds nothing changes any more.
    for (int i = 0; i < 120; ++i) player.advance();
    EXPECT_TRUE(player.changedStageRect().isEmpty()) << player.changedStageRect().width();
    EXPECT_FALSE(player.scriptsStopped()) << player.scriptOutput().join('\n').toStdString();
  }
  EXPECT_GE(movies, 3);
}

}  // namespace
}  // namespace kc::tools::swf_decorations
