// The media panel: its layout, playing a slot's files, the border, Exit, and a real video
// decoded by the real player.

#include "core/players/media_player.h"
#include "core/players/playback.h"
#include "core/display_prefs.h"
#include "core/twips.h"
#include "core/window_names.h"
#include "media/tests/panel_fixture.h"
#include "media/tests/video_fixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace kc::testing {
namespace {

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Records every path handed to a player while it lives.
struct Handed {
  explicit Handed(MediaPlayer* player)
      : connection(QObject::connect(player, &MediaPlayer::urlSet,
                                    [this](const QString& u) { urls << u; })) {}
  ~Handed() { QObject::disconnect(connection); }
  QStringList urls;
  QMetaObject::Connection connection;
};

using Panel = PanelTest;

TEST_F(Panel, OpensBorderlessCentredWithItsButtonsAndAQuietPlayer) {
  Mediaform* p = openPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->size(), QSize(1027, 768));
  EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);
  const QPoint centred = twips::centredOnScreen(15405, 11520);
  EXPECT_EQ(p->pos(), QPoint(twips::toPixels(centred.x()), twips::toPixels(centred.y())));
  EXPECT_TRUE(p->isVisible());
  EXPECT_FALSE(show()->isVisible());

  const struct {
    const char* name;
    QRect twips;
  } places[] = {{"Image1", {30, -15, 870, 705}},  {"Image3", {1035, -15, 900, 705}},
                {"Image4", {2070, 0, 855, 690}},  {"Image5", {3045, 15, 825, 735}},
                {"Image6", {4005, 30, 855, 660}}, {"Image7", {4965, 45, 825, 660}},
                {"Image8", {6000, 30, 810, 690}}, {"Image9", {6930, 30, 795, 645}},
                {"Image2", {14700, 0, 705, 810}}, {"wm1", {30, 690, 15360, 10245}}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    auto* w = p->findChild<QWidget*>(QString::fromLatin1(place.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(twips::rect(w), place.twips);
    EXPECT_EQ(w->geometry(), twips::toPixels(place.twips));
  }
  for (int k = 1; k <= Mediaform::kSlots; ++k) {
    EXPECT_EQ(p->slotButton(k)->objectName(), places[k - 1].name);
    EXPECT_FALSE(p->slotButton(k)->picture().isNull());
  }
  EXPECT_EQ(p->exitButton()->toolTip(), "Click to exit");
  EXPECT_EQ(p->borderedSlot(), 0);
  EXPECT_EQ(p->player()->url(), "");
  EXPECT_TRUE(p->player()->isVisible());

  // The blue picture covers 1024 × 768; the window's colour shows in the last columns.
  EXPECT_EQ(p->backgroundPicture().size(), QSize(1024, 768));
  const QImage shot = p->grab().toImage();
  EXPECT_EQ(shot.pixelColor(1025, 750), QColor(128, 255, 255));
  const QColor blue = shot.pixelColor(500, 750);
  EXPECT_GT(blue.blue(), blue.red() + 40);
  EXPECT_GT(blue.blue(), blue.green() + 20);
}

// Every file of the slot is handed over in the order of the extensions; the last one plays.
// With the display preference on, the panel covers the show's screen by the show's factor:
// every control where its twips say at that factor, black margins, the panel's colours inside.
TEST_F(Panel, FullScreenCoversTheScreenByTheShowsFactor) {
  writeFile(tp.path(kDisplayPrefsFile), eightBit({"1", "0"}));
  Mediaform* p = openPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->isFullScreen());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(p->geometry(), screen);
  const twips::Scale s = twips::scaleOf(p);
  EXPECT_EQ(s, twips::fitScale(screen.size(), Mediaform::kWidth, Mediaform::kHeight));
  // Worked out in floating point apart from the code under test.
  const double perTwip = std::min(screen.width() / 15405.0, screen.height() / 11520.0);
  const double left = (screen.width() - 15405 * perTwip) / 2;
  const double top = (screen.height() - 11520 * perTwip) / 2;
  const struct {
    QWidget* w;
    QRect twips;
  } places[] = {{p->slotButton(1), {30, -15, 870, 705}},
                {p->slotButton(8), {6930, 30, 795, 645}},
                {p->exitButton(), {14700, 0, 705, 810}},
                {p->player(), {30, 690, 15360, 10245}}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.w->objectName().toStdString());
    const QRect px = place.w->geometry();
    EXPECT_LE(std::abs(px.x() - (left + place.twips.x() * perTwip)), 1.0);
    EXPECT_LE(std::abs(px.y() - (top + place.twips.y() * perTwip)), 1.0);
    EXPECT_LE(std::abs(px.width() - place.twips.width() * perTwip), 1.0);
    EXPECT_LE(std::abs(px.height() - place.twips.height() * perTwip), 1.0);
  }
  // The buttons' pictures are drawn at the size they show.
  EXPECT_EQ(p->slotButton(1)->picture().size(), p->slotButton(1)->size());

  const QImage shot = p->grab().toImage();
  const int midY = int(top + 200 * perTwip);
  if (left >= 2) {
    EXPECT_EQ(shot.pixelColor(0, midY), QColor(Qt::black));
  }
  if (top >= 2) {
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 0), QColor(Qt::black));
  }
  // Beyond the 1024-pixel picture but inside the layout: the panel's own colour.
  const int pastPicture = int(left + 15390 * perTwip);
  EXPECT_EQ(shot.pixelColor(pastPicture, int(top + 11000 * perTwip)).rgb(),
            QColor(Mediaform::kBackColour).rgb());
}

// What the panel says over the player, empty while it says nothing.
QString said(const Mediaform* p) {
  const auto* message = p->findChild<QLabel*>(QStringLiteral("mediaMessage"));
  return message && message->isVisible() ? message->text() : QString();
}

// Every file of the slot is handed over in the order of the extensions; the last one plays. A
// slot with none stops what played and says why, naming the files meant for it.
TEST_F(Panel, ASlotHandsEveryFileFoundToThePlayer) {
  QStringList all;
  for (QStringView e : Mediaform::kExtensions) all << e.toString();
  // The panel's first eight in their order, then the formats teachers are given by others.
  ASSERT_EQ(all.mid(0, 8), (QStringList{".mp3", ".wav", ".mid", ".avi", ".flv", ".mp4", ".mkv", ".mov"}));
  ASSERT_EQ(all.mid(8), (QStringList{".wmv", ".mpg", ".mpeg", ".webm", ".m4v", ".3gp", ".vob", ".wma",
                                     ".m4a", ".ogg"}));
  struct Case {
    int slot;
    QStringList extensions;  // files "mediavideo<slot>" + these
    QStringList played;      // what reaches the player, in order
    QStringList says;        // in what the panel says (nothing when empty)
  };
  const Case cases[] = {
      {1, {".mp4"}, {".mp4"}, {}},
      {2, {".mp4", ".mp3"}, {".mp3", ".mp4"}, {}},
      {3, all, all, {}},
      {8, {".mov", ".wav"}, {".wav", ".mov"}, {}},
      // An added format after the old ones: an .ogg song over an old lesson's .wmv and a .mov.
      {7, {".ogg", ".wmv", ".mov"}, {".mov", ".wmv", ".ogg"}, {}},
      // Names are matched as the file system matches them: here, case counts.
      {4,
       {".MP4"},
       {},
       {QStringLiteral(u"“mediavideo4.MP4”"), QStringLiteral(u"“mediavideo4.mp4”")}},
      // Other names in the folder are not slot files: their format is not played.
      {5,
       {".mp4.txt", ".rm"},
       {},
       {QStringLiteral(u"“mediavideo5.mp4.txt”, “mediavideo5.rm”"), QStringLiteral(".mkv"),
        QStringLiteral(".ogg")}},
      {6,
       {},
       {},
       {QStringLiteral(u"Nút 6"), QStringLiteral(u"mediavideo6 với đuôi .mp3"),
        QStringLiteral("puzzles")}},
  };
  Mediaform* p = openPanel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    for (const QString& e : c.extensions)
      writeFile(besidePuzzle(QStringLiteral("mediavideo%1%2").arg(c.slot).arg(e)), "x");
    Handed handed(p->player());
    click(p->slotButton(c.slot));
    QStringList expected;
    for (const QString& e : c.played)
      expected << besidePuzzle(QStringLiteral("mediavideo%1%2").arg(c.slot).arg(e));
    if (expected.isEmpty()) expected << "";  // what played before stops
    EXPECT_EQ(handed.urls, expected);
    EXPECT_EQ(p->player()->url(), expected.last());
    EXPECT_EQ(p->borderedSlot(), c.slot);
    const QString text = said(p);
    EXPECT_EQ(text.isEmpty(), c.says.isEmpty()) << text.toStdString();
    for (const QString& part : c.says) EXPECT_TRUE(text.contains(part)) << text.toStdString();
  }
}

// A slot with no file moves the border, stops the clip that played and says so; a slot that
// plays takes the message away.
TEST_F(Panel, AnEmptySlotStopsTheClipAndSaysSo) {
  Mediaform* p = openPanel();
  const QString clip = besidePuzzle("mediavideo3.avi");
  writeFile(clip, "x");
  // A folder with a slot's name is no file.
  ASSERT_TRUE(QDir().mkpath(besidePuzzle("mediavideo5.mp4")));
  click(p->slotButton(3));
  ASSERT_EQ(p->player()->url(), clip);
  ASSERT_EQ(p->borderedSlot(), 3);
  Handed handed(p->player());
  click(p->slotButton(5));
  EXPECT_EQ(handed.urls, QStringList{""});
  EXPECT_EQ(p->player()->url(), "");
  EXPECT_TRUE(said(p).startsWith(u"Nút 5: không có tệp để phát")) << said(p).toStdString();
  EXPECT_EQ(p->borderedSlot(), 5);
  EXPECT_TRUE(p->slotButton(5)->isBordered());
  EXPECT_FALSE(p->slotButton(3)->isBordered());
  // The message lies over the player, where the clip was.
  const auto* message = p->findChild<QLabel*>(QStringLiteral("mediaMessage"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->geometry(), p->player()->geometry());
  // The same slot again keeps its border; the exit button never takes one.
  click(p->slotButton(5));
  EXPECT_EQ(p->borderedSlot(), 5);
  EXPECT_FALSE(p->exitButton()->isBordered());
  click(p->slotButton(3));
  EXPECT_EQ(p->player()->url(), clip);
  EXPECT_EQ(said(p), "");
}

// The border is drawn: a bordered button's edge differs from the same button without it.
TEST_F(Panel, TheBorderShowsOnTheButton) {
  Mediaform* p = openPanel();
  Mediaform::Button* b = p->slotButton(3);
  const QImage plain = p->grab(b->geometry()).toImage();
  click(b);
  const QImage bordered = p->grab(b->geometry()).toImage();
  // Round the button's face, the part it draws.
  const QRect face = b->face();
  ASSERT_TRUE(b->rect().contains(face));
  const QPoint top(face.center().x(), face.top());
  EXPECT_NE(plain.pixelColor(top), bordered.pixelColor(top));
  EXPECT_EQ(bordered.pixelColor(top), QColor(Qt::white));
  EXPECT_EQ(plain.pixelColor(face.center()), bordered.pixelColor(face.center()));
}

// Exit and a close from the window manager both bring the show back and silence the player;
// the next panel starts afresh.
TEST_F(Panel, LeavingBringsTheShowBackAndSilencesThePlayer) {
  const struct {
    const char* how;
    void (*leave)(Mediaform*);
  } ways[] = {{"Image2", [](Mediaform* p) { click(p->exitButton()); }},
              {"Alt+F4", [](Mediaform* p) { p->close(); }}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Mediaform* p = openPanel();
    writeFile(besidePuzzle("mediavideo1.mp4"), "x");
    click(p->slotButton(1));
    Handed handed(p->player());
    way.leave(p);
    EXPECT_EQ(handed.urls, QStringList{""});
    EXPECT_TRUE(show()->isVisible());
    EXPECT_FALSE(tp.program->isLoaded(windows::kMediaPanel));
    settle();

    Mediaform* again = qobject_cast<Mediaform*>(tp.program->show(windows::kMediaPanel));
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->borderedSlot(), 0);
    EXPECT_EQ(again->player()->url(), "");
    tp.program->unload(windows::kMediaPanel);
    settle();
  }
}

// A panel opened without a show finds no files (never in the file system's root) and still
// moves the border.
TEST_F(Panel, WithoutAShowNothingIsFound) {
  EXPECT_EQ(Mediaform::slotPath(QString(), 1, u".mp4"), "");
  EXPECT_EQ(Mediaform::slotPath(QStringLiteral("puzzle.txt"), 1, u".mp4"), "");
  EXPECT_EQ(Mediaform::slotPath(QStringLiteral("/lop 5/o chu.txt"), 7, u".mkv"),
            "/lop 5/mediavideo7.mkv");
  auto* p = qobject_cast<Mediaform*>(tp.program->show(windows::kMediaPanel));
  ASSERT_NE(p, nullptr);
  Handed handed(p->player());
  p->playSlot(4);
  EXPECT_EQ(handed.urls, QStringList{""});
  EXPECT_TRUE(said(p).contains(u"Chưa mở ô chữ nào")) << said(p).toStdString();
  EXPECT_EQ(p->borderedSlot(), 4);
  click(p->exitButton());
  EXPECT_FALSE(tp.program->isLoaded(windows::kMediaPanel));
}

// The real player decodes a real MP4 and shows its frames in the panel's video area.
class PanelVideo : public PanelTest {
 protected:
  PanelVideo() : PanelTest(true) {}
};

TEST_F(PanelVideo, ARealClipReachesTheVideoArea) {
  Mediaform* p = openPanel();
  const QString clip = besidePuzzle("mediavideo2.mp4");
  const QString made = writeMp4(clip, QSize(320, 240), 45);
  ASSERT_TRUE(made.isEmpty()) << made.toStdString();
  writeFile(besidePuzzle("mediavideo2.mp3"), "not really a sound");

  click(p->slotButton(2));
  ASSERT_EQ(p->player()->url(), clip);
  auto* gst = qobject_cast<GstMediaPlayer*>(p->player());
  ASSERT_NE(gst, nullptr);
  Playback* engine = gst->engine();
  ASSERT_NE(engine, nullptr);
  // Opening: the slot shows it is busy until the first picture.
  EXPECT_TRUE(p->slotButton(2)->isBusy());
  ASSERT_TRUE(waitFor([&] { return !engine->picture().isNull(); }, 10000))
      << engine->failure().toStdString();
  EXPECT_FALSE(p->slotButton(2)->isBusy());
  // Made for the video area, 4:3 in it with black bars at the sides.
  const QImage& frame = engine->picture();
  EXPECT_EQ(frame.size(), gst->videoArea()->size());
  const int barWidth = (frame.width() - frame.height() * 4 / 3) / 2;
  ASSERT_GT(barWidth, 10);
  EXPECT_EQ(frame.pixelColor(barWidth / 2, frame.height() / 2), QColor(Qt::black));
  // Colour bars: the first bar is white, the third cyan.
  const int inside = frame.width() - 2 * barWidth;
  const QColor white = frame.pixelColor(barWidth + inside / 14, frame.height() / 4);
  const QColor cyan = frame.pixelColor(barWidth + inside * 5 / 14, frame.height() / 4);
  EXPECT_GT(white.red(), 150);
  EXPECT_GT(white.green(), 150);
  EXPECT_LT(cyan.red(), 80);
  EXPECT_GT(cyan.green(), 150);
  EXPECT_GT(cyan.blue(), 150);

  click(p->exitButton());
  EXPECT_TRUE(show()->isVisible());
  EXPECT_EQ(engine->state(), Playback::State::Stopped) << "the clip goes on after the panel";
}

// How many of the process's file descriptors and threads are open now (Linux).
int openFiles() {
  return int(QDir(QStringLiteral("/proc/self/fd"))
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                 .size());
}
int threads() {
  return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::NoDotAndDotDot | QDir::Dirs).size());
}

// Opens the panel, plays `slot` until its first picture and leaves by Exit; the player it had.
GstMediaPlayer* playOnce(Mediaform* p, int slot) {
  click(p->slotButton(slot));
  auto* gst = qobject_cast<GstMediaPlayer*>(p->player());
  if (!gst) return nullptr;
  const bool shown = waitFor([&] { return gst->engine() && gst->engine()->pictureCount() > 0; },
                             10000);
  EXPECT_TRUE(shown) << (gst->engine() ? gst->engine()->failure().toStdString() : "no engine");
  click(p->exitButton());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return gst;
}

// The panel's player (and its engine) is made once and lent to every opening after, looking
// as a new one: a panel built its player again at every opening, and a lesson's memory grew
// with every clip shown.
TEST_F(PanelVideo, EveryOpeningReusesThePlayerAsIfNew) {
  Mediaform* p = openPanel();
  const QString first = besidePuzzle("mediavideo1.mp4");
  const QString second = besidePuzzle("mediavideo2.mp4");
  for (const QString& clip : {first, second}) {
    const QString made = writeMp4(clip, QSize(320, 240), 300);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
  }
  click(p->slotButton(1));
  QPointer<GstMediaPlayer> gst = qobject_cast<GstMediaPlayer*>(p->player());
  ASSERT_NE(gst, nullptr);
  ASSERT_TRUE(waitFor([&] { return gst->engine() && !gst->engine()->picture().isNull(); }, 10000));
  QPointer<Playback> engine = gst->engine();
  // What a teacher leaves behind: the volume turned down, the clip paused on a picture.
  gst->volumeSlider()->setValue(30);
  gst->playPauseButton()->click();
  ASSERT_EQ(engine->state(), Playback::State::Paused);
  click(p->exitButton());
  settle();
  ASSERT_FALSE(gst.isNull()) << "the panel took its player with it";
  EXPECT_TRUE(gst->isHidden());
  EXPECT_EQ(engine->state(), Playback::State::Stopped) << "the clip goes on after the panel";

  Mediaform* again = qobject_cast<Mediaform*>(tp.program->show(windows::kMediaPanel));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->player(), gst.data());
  EXPECT_EQ(gst->engine(), engine.data());
  EXPECT_EQ(gst->parentWidget(), again);
  EXPECT_TRUE(gst->isVisibleTo(again));
  // Where the player of a new panel is: under the message that covers it.
  EXPECT_EQ(gst->geometry(), again->message()->geometry());
  // As a new one: silent, no picture, the volume full, the idle screen, nothing said.
  EXPECT_EQ(gst->url(), "");
  EXPECT_EQ(engine->state(), Playback::State::Stopped);
  EXPECT_TRUE(engine->picture().isNull());
  EXPECT_EQ(gst->volumeSlider()->value(), 100);
  EXPECT_DOUBLE_EQ(engine->volume(), 1.0);
  EXPECT_EQ(gst->screenShown(), gst->musicPanel());
  EXPECT_EQ(gst->timeLabel()->text(), "0:00 / 0:00");
  EXPECT_FALSE(gst->isBusy());
  EXPECT_TRUE(again->message()->isHidden());
  EXPECT_EQ(again->borderedSlot(), 0);

  // The next clip's pictures reach the same player, at its video area's size, in its colours.
  click(again->slotButton(2));
  EXPECT_EQ(gst->url(), second);
  ASSERT_TRUE(waitFor([&] { return !engine->picture().isNull(); }, 10000))
      << engine->failure().toStdString();
  EXPECT_EQ(gst->screenShown(), gst->videoArea());
  const QImage& frame = engine->picture();
  EXPECT_EQ(frame.size(), gst->videoArea()->size());
  const int bar = (frame.width() - frame.height() * 4 / 3) / 2;
  const QColor white = frame.pixelColor(bar + (frame.width() - 2 * bar) / 14, frame.height() / 4);
  EXPECT_GT(white.red(), 150);
  EXPECT_GT(white.green(), 150);
  EXPECT_EQ(tp.players->panelPlayersMade(), 1);
  click(again->exitButton());
}

// Fifty openings with a clip each: the files and threads the process holds stay where the
// first few left them.
TEST_F(PanelVideo, OpeningsWithAClipEachHoldNoMoreFilesOrThreads) {
  Mediaform* p = openPanel();
  const QString made = writeMp4(besidePuzzle("mediavideo3.mp4"), QSize(160, 120), 60);
  ASSERT_TRUE(made.isEmpty()) << made.toStdString();
  // The first openings load GStreamer's plugins and start its pools.
  ASSERT_NE(playOnce(p, 3), nullptr);
  for (int k = 0; k < 2; ++k) ASSERT_NE(playOnce(openPanel(), 3), nullptr);
  const int files = openFiles(), running = threads();
  for (int k = 0; k < 50; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(playOnce(openPanel(), 3), nullptr);
  }
  // A little room for a pool thread still winding down; one pipeline each would be far more.
  EXPECT_LE(openFiles(), files + 2);
  EXPECT_LE(threads(), running + 2);
  EXPECT_EQ(tp.players->panelPlayersMade(), 1);
}

// With the real player: whatever a slot click fails to play, the clip before it leaves the
// screen and the panel says why, naming the file (a teacher otherwise sees the last clip's
// picture, hears nothing and cannot tell what went wrong).
TEST_F(PanelVideo, ASlotThatPlaysNothingSaysWhyAndClearsTheClip) {
  Mediaform* p = openPanel();
  const QString clip = besidePuzzle("mediavideo1.mp4");
  const QString made = writeMp4(clip, QSize(160, 120), 300);
  ASSERT_TRUE(made.isEmpty()) << made.toStdString();
  QFile::copy(clip, besidePuzzle("mediavideo2.rm"));    // a format the panel does not try
  QFile::copy(clip, besidePuzzle("mediavideo3.MP4"));   // the right format, named in capitals
  QFile broken(besidePuzzle("mediavideo4.mp4"));        // a file that cannot play
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(QByteArray(6000, '\x55'));
  broken.close();

  struct Case {
    int slot;
    QString says;  // a part of what the panel says
  };
  const Case cases[] = {
      {2, QStringLiteral(u"Nút 2: tệp “mediavideo2.rm” có định dạng mà bảng này không phát")},
      {3, QStringLiteral(u"hãy đổi tên thành “mediavideo3.mp4”")},
      {4, QStringLiteral(u"Nút 4: không phát được tệp “mediavideo4.mp4”: không nhận ra định dạng")},
      {5, QStringLiteral(u"Nút 5: không có tệp để phát")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    click(p->slotButton(1));
    auto* gst = qobject_cast<GstMediaPlayer*>(p->player());
    ASSERT_NE(gst, nullptr);
    ASSERT_TRUE(waitFor([&] {
      return gst->engine() && gst->engine()->state() == Playback::State::Playing;
    })) << gst->engine()->failure().toStdString();
    EXPECT_EQ(said(p), "") << "a slot that plays says nothing";
    EXPECT_EQ(gst->screenShown(), gst->videoArea());

    click(p->slotButton(c.slot));
    // A broken file is found out by the engine, a moment later.
    EXPECT_TRUE(waitFor([&] { return !said(p).isEmpty(); }, 10000));
    EXPECT_TRUE(said(p).contains(c.says)) << said(p).toStdString();
    EXPECT_EQ(gst->engine()->state(), Playback::State::Stopped);
    EXPECT_TRUE(gst->engine()->picture().isNull()) << "the clip's picture stays on screen";
    EXPECT_FALSE(p->slotButton(c.slot)->isBusy());
    // The panel stays usable: the next click plays again.
    EXPECT_EQ(p->borderedSlot(), c.slot);
  }
}

}  // namespace
}  // namespace kc::testing
