// The pointer and the keys reach a scripted movie in the animation control, through the control's
// show-all placement, while the window the control lies over keeps every click and key.

#include "core/players/flash_player.h"
#include "core/players/movie_input.h"
#include "tools/swf_writer.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace kc {
namespace {

QByteArray assemble(const QString& text) {
  QString error;
  const QByteArray code = swfw::assembleActions(text, &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return code;
}

// A 200 x 200 movie with a red 20 x 20 square sprite "dot" at depth 1; the root runs `script` in
// its first frame, and the dot's clip actions `events` (bits of onClipEvent) run `onEvent`.
QString writeMovie(const QTemporaryDir& dir, const QString& script, quint32 events = 0,
                   const QString& onEvent = {}) {
  swfw::MovieWriter w(QSize(200, 200), 24, 8);
  swfw::Shape sq;
  sq.fills = {swfw::FillStyle::solid(Qt::red)};
  sq.rect(QRect(0, 0, 20 * 20, 20 * 20), 1);
  w.defineShape(1, 1, sq);
  swfw::TagStream dot;
  dot.placeObject2(swfw::Place::newAt(1, 1));
  dot.showFrame();
  w.defineSprite(2, dot);
  swfw::Place p = swfw::Place::newAt(1, 2).withName("dot");
  if (events) p.clipActions.push_back({events, 0, assemble(onEvent)});
  w.placeObject2(p);
  w.doActionBytes(assemble(script + "\nstop"));
  w.showFrame();
  const QString path = dir.filePath(QStringLiteral("m%1.swf").arg(qHash(script) ^ events));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(w.finish());
  return path;
}

TEST(MovieInputTest, DragFollowsThePointerThroughTheShowAllPlacement) {
  QTemporaryDir dir;
  // dot.startDrag(true)
  const QString movie = writeMovie(dir, "push true, 1, \"dot\"\ngetvariable\npush \"startDrag\"\ncallmethod\npop");
  FlashPlayer control;
  control.resize(600, 400);  // the stage shown at twice its size, 100 px bars left and right
  control.setMovie(movie);
  ASSERT_TRUE(control.isScripted());
  struct Case {
    QPoint pointer;  // control pixels
    QRect square;    // where the dot then shows in the control
  };
  const Case cases[] = {
      {{300, 200}, {300, 200, 40, 40}},
      {{100, 0}, {100, 0, 40, 40}},
      {{440, 330}, {440, 330, 40, 40}},
  };
  for (const Case& c : cases) {
    control.movieInput({MovieInput::Move, QPointF(c.pointer)});
    control.tick();
    const QRect shown = control.frameRect();
    EXPECT_LE((shown.topLeft() - c.square.topLeft()).manhattanLength(), 2) << c.pointer.x() << "," << c.pointer.y();
    EXPECT_LE(std::abs(shown.width() - c.square.width()), 2);
  }
}

TEST(MovieInputTest, ClicksAndKeysReachTheMovieAndStillTheWindow) {
  QTemporaryDir dir;
  // onClipEvent(mouseDown): _x = 100; onClipEvent(keyDown): _y = Key.getCode()
  const QString clicks = writeMovie(dir, "", 0x10, "push \"_x\", 100\nsetvariable");
  const QString keys = writeMovie(
      dir, "", 0x40, "push \"_y\", 0, \"Key\"\ngetvariable\npush \"getCode\"\ncallmethod\nsetvariable");
  struct Case {
    QString movie;
    std::function<void(QWidget*)> input;
    QPoint dot;  // where the dot's top left then shows
  };
  const Case cases[] = {
      {clicks, [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }, {100, 0}},
      {keys, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, {0, 40}},
      {keys, [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }, {0, 65}},
  };
  for (const Case& c : cases) {
    QWidget window;
    window.resize(200, 200);
    auto* button = new QPushButton(QStringLiteral("ô"), &window);
    button->setGeometry(150, 150, 40, 40);
    auto* control = new FlashPlayer(&window);
    control->setGeometry(0, 0, 200, 200);  // over the button: every click goes through
    int clicked = 0, keysSeen = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
    struct KeyCounter : QObject {
      int* seen;
      explicit KeyCounter(int* s) : seen(s) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++*seen;
        return false;
      }
    } counter(&keysSeen);
    button->installEventFilter(&counter);
    control->setMovie(c.movie);
    window.show();
    ASSERT_TRUE(control->isScripted());
    button->setFocus();
    c.input(button);
    control->tick();
    EXPECT_LE((control->frameRect().topLeft() - c.dot).manhattanLength(), 2)
        << control->frameRect().x() << "," << control->frameRect().y();
    // The window's own widget took the event as ever.
    EXPECT_EQ(clicked + keysSeen, 1);
  }
}

TEST(MovieInputTest, MouseHideActsOnlyWhileThePointerIsOverTheMovie) {
  QTemporaryDir dir;
  const QString movie = writeMovie(dir, "push 0, \"Mouse\"\ngetvariable\npush \"hide\"\ncallmethod\npop");
  QWidget window;
  window.resize(400, 200);
  auto* control = new FlashPlayer(&window);
  control->setGeometry(0, 0, 200, 200);
  control->setMovie(movie);
  window.show();
  ASSERT_TRUE(control->isScripted());
  auto hidden = [] {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor;
  };
  auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
    return done();
  };
  QCursor::setPos(window.mapToGlobal(QPoint(100, 100)));
  EXPECT_TRUE(waitFor(hidden));
  QCursor::setPos(window.mapToGlobal(QPoint(300, 100)));  // beside the movie
  EXPECT_TRUE(waitFor([&] { return !hidden(); }));
  QCursor::setPos(window.mapToGlobal(QPoint(50, 150)));
  EXPECT_TRUE(waitFor(hidden));
  window.hide();  // a hidden movie hides nothing
  EXPECT_FALSE(hidden());
}

TEST(MovieInputTest, KeyCodesAreTheOnesMoviesKnow) {
  struct Case {
    int qt, code;
  };
  for (const Case& c : {Case{Qt::Key_Left, 37}, Case{Qt::Key_Down, 40}, Case{Qt::Key_Space, 32},
                        Case{Qt::Key_Return, 13}, Case{Qt::Key_Enter, 13}, Case{Qt::Key_Escape, 27},
                        Case{Qt::Key_A, 65}, Case{Qt::Key_7, 55}, Case{Qt::Key_F5, 116},
                        Case{Qt::Key_PageDown, 34}, Case{Qt::Key_MediaPlay, 0}})
    EXPECT_EQ(movieKeyCode(c.qt), c.code) << c.qt;
}

}  // namespace
}  // namespace kc
