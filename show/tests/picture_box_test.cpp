// Picture controls: stretched pictures are scaled once, and a picture loaded for later is
// checked at once but decoded only when it is drawn.

#include "core/testing/temp_program.h"
#include "core/testing/watched_fifo.h"
#include "core/twips.h"
#include "core/picture_box.h"
#include "show/tests/show_fixture.h"

#include <QFile>
#include <QTimer>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace kc::testing {
namespace {

TEST(PictureBoxTest, LoadWhenShownReadsTheSizeNowAndDecodesOnFirstUse) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/q.jpg");
  TempProgram::writePicture(path, 30, 20, qRgb(250, 0, 0));
  PictureBox box;
  box.loadWhenShown(path);
  EXPECT_TRUE(box.isDecodePending());
  EXPECT_EQ(box.pictureTwips(), QSize(450, 300));
  EXPECT_EQ(box.file(), path);
  EXPECT_EQ(box.picture().size(), QSize(30, 20));
  EXPECT_FALSE(box.isDecodePending());
  EXPECT_GT(box.picture().toImage().pixelColor(5, 5).red(), 200);
}

TEST(PictureBoxTest, AnUnreadableFileIsRefusedAtOnceAndKeepsTheOldPicture) {
  QTemporaryDir dir;
  const QString good = dir.path() + QStringLiteral("/good.png");
  TempProgram::writePicture(good, 8, 8, qRgb(0, 0, 255));
  const QString bad = dir.path() + QStringLiteral("/bad.jpg");
  writeFile(bad, QByteArray("not a picture"));
  PictureBox box;
  box.load(good);
  for (const QString& path : {bad, dir.path() + QStringLiteral("/missing.jpg")}) {
    EXPECT_THROW(box.loadWhenShown(path), PictureError) << path.toStdString();
    EXPECT_EQ(box.picture().size(), QSize(8, 8));
    EXPECT_EQ(box.file(), good);
  }
}

// Only regular files are opened as pictures, and never in a way that waits: a FIFO opened the
// ordinary way would hang the window until something wrote to it. A header claiming an absurd
// size is refused before anything is decoded.
TEST(PictureBoxTest, OnlyRegularFilesOfASaneSizeAreOpened) {
  QTemporaryDir dir;
  WatchedFifo fifo(dir.path() + QStringLiteral("/image1.jpg"));
  ASSERT_TRUE(fifo.made());
  const QString link = dir.path() + QStringLiteral("/image2.jpg");
  ASSERT_TRUE(QFile::link(fifo.path(), link));
  // A GIF of one pixel on a logical screen of 65,535 × 65,535.
  QByteArray huge("GIF89a\xff\xff\xff\xff\x80\x00\x00\xff\xff\xff\x00\x00\x00", 19);
  huge += QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 17);
  const QString claiming = dir.path() + QStringLiteral("/image3.gif");
  writeFile(claiming, huge);
  const QString paths[] = {fifo.path(), link, QStringLiteral("/dev/null"), dir.path(), claiming};
  for (const QString& path : paths) {
    SCOPED_TRACE(path.toStdString());
    PictureBox box;
    EXPECT_THROW(box.load(path), PictureError);
    PicturePrefetch prefetch;
    prefetch.start({path});
    EXPECT_THROW(loadPicture(path, &prefetch), PictureError);
    if (path == claiming) {
      // Its header gives the size of its one frame: it is refused when it is decoded.
      try {
        box.loadWhenShown(path);
      } catch (const PictureError&) {
      }
      EXPECT_TRUE(box.picture().isNull());
    } else {
      EXPECT_THROW(box.loadWhenShown(path), PictureError);
    }
  }
  EXPECT_FALSE(fifo.rescued()) << "something waited for the FIFO's writer";
}

TEST(PictureBoxTest, APictureSpoiltBeforeItIsDrawnLeavesTheBoxEmpty) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/q.png");
  TempProgram::writePicture(path, 8, 8, qRgb(0, 0, 255));
  PictureBox box;
  box.loadWhenShown(path);
  QFile::remove(path);
  EXPECT_TRUE(box.picture().isNull());
  box.resize(8, 8);
  box.grab();  // drawing an empty box is fine
}

// Windows share a picture decoded once, but a file the teacher changes is read again: written
// over in place (same size, same name) or replaced by another file under its name.
TEST(PictureBoxTest, APictureFileChangedSinceItWasLoadedIsReadAgain) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/image1.png");
  const QString other = dir.path() + QStringLiteral("/other.png");
  struct Case {
    const char* how;
    std::function<void(QRgb)> change;
  };
  const Case cases[] = {
      {"written over", [&](QRgb c) { TempProgram::writePicture(path, 8, 8, c); }},
      {"replaced",
       [&](QRgb c) {
         TempProgram::writePicture(other, 8, 8, c);
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QFile::rename(other, path));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TempProgram::writePicture(path, 8, 8, qRgb(250, 0, 0));
    EXPECT_EQ(loadPicture(path).toImage().pixelColor(4, 4).red(), 250);
    // Loaded again unchanged: the same picture.
    EXPECT_EQ(loadPicture(path).toImage().pixelColor(4, 4).red(), 250);
    c.change(qRgb(0, 0, 250));
    const QColor now = loadPicture(path).toImage().pixelColor(4, 4);
    EXPECT_EQ(now.red(), 0);
    EXPECT_EQ(now.blue(), 250);
  }
}

using QuestionPanel = ShowTest;

TEST_F(QuestionPanel, ItsBackgroundIsSizedAtOpenAndDecodedWhenFirstShown) {
  Form1* show = open(simplePuzzle(3));
  ASSERT_NE(show, nullptr);
  EXPECT_TRUE(show->image5()->isDecodePending()) << "the panel starts hidden";
  EXPECT_EQ(twips::rect(show->image5()).size(), QSize(389 * 15, 389 * 15));
  tp.setSetting(7, QStringLiteral("Style2"));
  show->chooseRow(1);
  for (int i = 0; i < 20 && show->timer(2)->isActive(); ++i) show->timer2Tick();
  show->frame2()->grab();
  EXPECT_FALSE(show->image5()->isDecodePending());
  EXPECT_FALSE(show->image5()->picture().isNull());
}

}  // namespace
}  // namespace kc::testing
