// The media panel on a real screen: a real clip played in the panel's video area, its pixels
// read back from the X server; then Exit, and the show is back on screen.

#include "core/players/media_player.h"
#include "media/tests/panel_fixture.h"
#include "media/tests/video_fixture.h"

#include <QGuiApplication>
#include <QMediaPlayer>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace kc::testing {
namespace {

class PanelScreen : public PanelTest {
 protected:
  PanelScreen() : PanelTest(true) {}
};

QImage grab(QWidget* w) {
  QCoreApplication::processEvents();
  QScreen* s = w->screen();
  return s->grabWindow(0, w->x(), w->y(), w->width(), w->height()).toImage();
}

bool near(const QColor& c, int r, int g, int b) {
  return std::abs(c.red() - r) < 50 && std::abs(c.green() - g) < 50 && std::abs(c.blue() - b) < 50;
}

// Pixels of `area` in `shot` near the colour.
int count(const QImage& shot, const QRect& area, int r, int g, int b) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2)
      if (near(shot.pixelColor(x, y), r, g, b)) ++n;
  return n;
}

void keep(const QImage& shot, const char* variable) {
  // For a look by eye: KELVORA_SHOT=/tmp/panel.png KELVORA_SHOT_SHOW=/tmp/back.png.
  if (const QString path = qEnvironmentVariable(variable); !path.isEmpty()) shot.save(path);
}

TEST_F(PanelScreen, AClipPlaysInTheVideoAreaAndExitBringsTheShowBack) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  Mediaform* p = openPanel();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
  const QString clip = besidePuzzle("mediavideo1.mp4");
  // Long enough to be still playing when the screen is read, even when a loaded machine
  // takes seconds to start the pipeline.
  const QString made = writeMp4(clip, QSize(320, 240), 600);
  ASSERT_TRUE(made.isEmpty()) << made.toStdString();

  const auto barsShown = [&](const QImage& shot, const QRect& area) {
    return count(shot, area, 255, 255, 0) > 1000 && count(shot, area, 0, 255, 255) > 1000 &&
           count(shot, area, 255, 0, 255) > 1000;
  };
  const QRect area = p->player()->geometry();
  QImage shot;
  QtMediaPlayer* qt = nullptr;
  // Colour bars in the video area: yellow, cyan and magenta, where the panel had nothing.
  // Qt's GStreamer pipeline now and then never delivers the first picture of a clip (about one
  // start in ten here, whatever the load); a teacher then clicks the slot again, and so does
  // the test, three times at most.
  bool shown = false;
  for (int click = 1; click <= 3 && !shown; ++click) {
    QTest::mouseClick(p->slotButton(1), Qt::LeftButton);
    qt = qobject_cast<QtMediaPlayer*>(p->player());
    ASSERT_NE(qt, nullptr);
    ASSERT_NE(qt->engine(), nullptr);
    shown = waitFor(
        [&] {
          shot = grab(p);
          return barsShown(shot, area);
        },
        10000);
  }
  keep(shot, "KELVORA_SHOT");
  ASSERT_TRUE(shown) << "error \"" << qt->engine()->errorString().toStdString() << "\", status "
                     << int(qt->engine()->mediaStatus()) << ", state "
                     << int(qt->engine()->playbackState()) << ", at "
                     << qt->engine()->position() << " ms";
  EXPECT_EQ(qt->engine()->playbackState(), QMediaPlayer::PlayingState);
  // The bars stay inside the player's area: the button row above keeps the panel's blue.
  const QRect buttonRow(0, 0, p->width(), area.top());
  EXPECT_EQ(count(shot, buttonRow, 0, 255, 255), 0);

  QTest::mouseClick(p->exitButton(), Qt::LeftButton);
  EXPECT_EQ(qt->engine()->playbackState(), QMediaPlayer::StoppedState);
  Window* back = show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(back));
  settle();
  QTest::qWait(200);
  const QImage after = grab(back);
  keep(after, "KELVORA_SHOT_SHOW");
  // The show covers the screen again: no colour bars anywhere.
  EXPECT_EQ(count(after, after.rect(), 255, 0, 255), 0);
}

}  // namespace
}  // namespace kc::testing
