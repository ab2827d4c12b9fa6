// Movies whose scripts steer what is painted: the drawing API's pictures, clips made and moved by
// scripts, dragging after the pointer, buttons under the pointer, and hostile scripts that stop
// while the last picture stays. Checked at the pixels their geometry predicts.

#include "swf/tests/swf_fixtures.h"

#include "swf/player.h"

#include <gtest/gtest.h>

namespace kc::swf::testing {
namespace {

using swfw::MovieWriter;
using swfw::Place;
using swfw::Shape;

// Opaque colours that painted pixels are compared against through near(), not for exact equality.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Passes when the pixel is near the expected colour; on failure it prints the coordinates and both
// colours in hex.
#define EXPECT_PIXEL(img, x, y, rgb)                                                 \
  EXPECT_TRUE(near((img).pixel((x), (y)), (rgb))) << "at (" << (x) << "," << (y) << ") " \
                                                  << hex((img).pixel((x), (y))) << " expected " << hex(rgb)
// Only the alpha is checked, so any pixel with alpha 0 counts as unpainted, whatever its colour
// channels hold.
#define EXPECT_CLEAR(img, x, y) \
  EXPECT_EQ(qAlpha((img).pixel((x), (y))), 0) << "at (" << (x) << "," << (y) << ") " << hex((img).pixel((x), (y)))

// An assembly error fails the current test but the bytes are still returned, so the test goes on
// and reports its other failures too.
QByteArray assemble(const QString& text) {
  QString error;
  const QByteArray code = swfw::assembleActions(text, &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return code;
}

// `target.method(args...)` with its result dropped; args in the assembler's push syntax.
QString call(const QString& target, const QString& method, QStringList args = {}) {
  // Arguments are pushed last-first so the first one ends up nearest the top, under the count. For
  // example, call("c", "lineTo", {"10", "80"}) gives "push 80, 10, 2, \"c\"", then getvariable,
  // push "lineTo", callmethod, pop.
  std::reverse(args.begin(), args.end());
  // The count is read before anything is appended, so it counts only the arguments. The target's
  // name is pushed last so that getvariable can turn it into the object.
  args << QString::number(args.size()) << QStringLiteral("\"%1\"").arg(target);
  return QStringLiteral("push %1\ngetvariable\npush \"%2\"\ncallmethod\npop\n")
      .arg(args.join(QStringLiteral(", ")), method);
}

// The value is in push syntax, so "60" goes in as a number and "false" as a boolean.
QString set(const QString& target, const QString& property, const QString& value) {
  return QStringLiteral("push \"%1\"\ngetvariable\npush \"%2\", %3\nsetmember\n").arg(target, property, value);
}

// A 100 x 100 px movie whose first frame makes an empty clip "c" and runs `script` (one
// frame; a second one so it keeps stepping).
QByteArray drawingMovie(const QString& script) {
  MovieWriter w(QSize(100, 100), 12, 8);
  // The empty clip "c" is made at depth 5 before `script` runs, so scripts can draw into it by
  // name; the closing stop keeps the frame script from running again.
  w.doActionBytes(assemble(call(QStringLiteral("_root"), QStringLiteral("createEmptyMovieClip"),
                                {QStringLiteral("\"c\""), QStringLiteral("5")}) +
                           script + QStringLiteral("stop\n")));
  w.showFrame();
  w.showFrame();
  return w.finish();
}

// Traces a closed outline around the corners and back to the start, in the clip's pixel
// coordinates. For example, square(10, 10, 50, 50) gives moveTo(10,10), then lineTo to (50,10),
// (50,50), (10,50) and (10,10).
QString square(int x0, int y0, int x1, int y1, const QString& clip = QStringLiteral("c")) {
  const auto at = [](int x, int y) { return QStringList{QString::number(x), QString::number(y)}; };
  return call(clip, "moveTo", at(x0, y0)) + call(clip, "lineTo", at(x1, y0)) + call(clip, "lineTo", at(x1, y1)) +
         call(clip, "lineTo", at(x0, y1)) + call(clip, "lineTo", at(x0, y0));
}

TEST(swf_scripted, DrawingApiPaintsWhereTheScriptDrew) {
  // Red at alpha 100, which every fill case expects as kRed.
  const QString redFill = call("c", "beginFill", {"16711680", "100"});
  struct Case {
    const char* what;
    QString script;
    std::vector<std::pair<QPoint, QRgb>> painted;
    std::vector<QPoint> clear;
  };
  // Worked numbers: the 6 px stroke on y = 80 reaches (50,82) but not (50,70) or (95,80), past its
  // end at 90. The curve's control point (50,-70) puts its apex at y = 0.25·90 + 0.5·(−70) +
  // 0.25·90 = 10. At x = 15 the curve is near y = 71, so (15,20) lies outside it. With _x 60 and
  // _xscale 200, the 20 px square spans x 60..100. The open fill is closed back to (10,10), which
  // leaves the triangle above the diagonal. The mask m covers x 30..70 and y 10..50. Its setMask
  // call is written by hand because its argument is an object fetched by getvariable, which call()
  // cannot push.
  const Case cases[] = {
      {"a filled square", redFill + square(10, 10, 50, 50) + call("c", "endFill"),
       {{{30, 30}, kRed}, {{11, 48}, kRed}}, {{60, 60}, {5, 30}}},
      {"a thick stroke", call("c", "lineStyle", {"6", "255", "100"}) + call("c", "moveTo", {"10", "80"}) +
                             call("c", "lineTo", {"90", "80"}),
       {{{50, 80}, kBlue}, {{50, 82}, kBlue}}, {{50, 70}, {95, 80}}},
      {"a curve bounding a fill", redFill + call("c", "moveTo", {"10", "90"}) +
                                      call("c", "curveTo", {"50", "-70", "90", "90"}) +
                                      call("c", "lineTo", {"10", "90"}) + call("c", "endFill"),
       {{{50, 50}, kRed}, {{50, 85}, kRed}}, {{15, 20}, {85, 20}}},
      {"the clip moved and scaled after drawing",
       redFill + square(0, 0, 20, 20) + call("c", "endFill") + set("c", "_x", "60") + set("c", "_xscale", "200"),
       {{{65, 10}, kRed}, {{98, 10}, kRed}}, {{10, 10}, {55, 10}, {65, 30}}},
      {"a fill left open is closed", redFill + call("c", "moveTo", {"10", "10"}) +
                                         call("c", "lineTo", {"90", "10"}) + call("c", "lineTo", {"90", "90"}),
       {{{80, 20}, kRed}}, {{20, 80}}},
      {"clear() takes the picture away", redFill + square(10, 10, 50, 50) + call("c", "endFill") + call("c", "clear"),
       {}, {{30, 30}}},
      {"a clip shown through another's fills (setMask), the mask itself not drawn",
       redFill + square(0, 0, 100, 100) + call("c", "endFill") +
           call("_root", "createEmptyMovieClip", {"\"m\"", "6"}) + call("m", "beginFill", {"255", "100"}) +
           square(10, 10, 50, 50, "m") + call("m", "endFill") + set("m", "_x", "20") +
           "push \"m\"\ngetvariable\npush 1, \"c\"\ngetvariable\npush \"setMask\"\ncallmethod\npop\n",
       {{{45, 30}, kRed}, {{68, 48}, kRed}}, {{20, 30}, {75, 30}, {45, 60}, {5, 5}}},
      {"a hidden clip paints nothing", redFill + square(10, 10, 50, 50) + call("c", "endFill") +
                                           set("c", "_visible", "false"),
       {}, {{30, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case loads its own movie, so nothing drawn in one case carries over to the next.
    Player player(load(drawingMovie(c.script)));
    // An ASSERT ends the whole test, so the remaining cases are skipped if one movie is not
    // scripted.
    ASSERT_TRUE(player.scripted());
    const QImage img = renderFrame(player);
    for (const auto& [at, rgb] : c.painted) EXPECT_PIXEL(img, at.x(), at.y(), rgb);
    for (const QPoint& at : c.clear) EXPECT_CLEAR(img, at.x(), at.y());
  }
}

TEST(swf_scripted, GradientFillRunsBetweenItsColours) {
  // beginGradientFill("linear", [red, blue], [100, 100], [0, 255], box 0,0 100x100), its
  // arguments built in the four registers a frame script has
  const QString script =
      QStringLiteral(
          "push \"h\", 100, \"w\", 100, \"y\", 0, \"x\", 0, \"r\", 0, \"matrixType\", \"box\", 6\n"
          "initobject\nstoreregister 0\npop\n"
          "push 255, 0, 2\ninitarray\nstoreregister 1\npop\n"
          "push 100, 100, 2\ninitarray\nstoreregister 2\npop\n"
          "push 255, 16711680, 2\ninitarray\nstoreregister 3\npop\n"
          "push r:0, r:1, r:2, r:3, \"linear\", 5, \"c\"\ngetvariable\npush \"beginGradientFill\"\n"
          "callmethod\npop\n") +
      square(0, 0, 100, 100) + call("c", "endFill");
  Player player(load(drawingMovie(script)));
  const QImage img = renderFrame(player);
  // The box is 100 px wide and the colour ratios run from 0 to 255. Column 50 should therefore be
  // about half red and half blue (128 ± 12), while columns 2 and 97 sit near the pure ends.
  const QRgb left = img.pixel(2, 50), middle = img.pixel(50, 50), right = img.pixel(97, 50);
  EXPECT_GT(qRed(left), 240);
  EXPECT_LT(qBlue(left), 15);
  EXPECT_GT(qBlue(right), 240);
  EXPECT_LT(qRed(right), 15);
  EXPECT_NEAR(qRed(middle), 128, 12);
  EXPECT_NEAR(qBlue(middle), 128, 12);
}

// A red 20 x 20 px square shape (1) in a sprite (2), placed as "dot" at depth 1 of a 200 x 200
// movie whose first frame runs `script`.
QByteArray dotMovie(const QString& script, int frames = 2) {
  MovieWriter w(QSize(200, 200), 12, 8);
  Shape sq;
  sq.fills = {swfw::FillStyle::solid(Qt::red)};
  // Coordinates are in twips, 20 to a pixel, so 20 * 20 gives a 20 px side with the square's
  // origin at its top left corner.
  sq.rect(QRect(0, 0, 20 * 20, 20 * 20), 1);
  w.defineShape(1, 1, sq);
  swfw::TagStream dot;
  dot.placeObject2(Place::newAt(1, 1));
  dot.showFrame();
  w.defineSprite(2, dot);
  // The name "dot" is how every script in these tests reaches the sprite.
  w.placeObject2(Place::newAt(1, 2).withName("dot"));
  w.doActionBytes(assemble(script));
  for (int i = 0; i < frames; ++i) w.showFrame();
  return w.finish();
}

TEST(swf_scripted, DuplicatesArePaintedWhereScriptsPutThem) {
  QString script;
  for (int i = 1; i <= 3; ++i) {
    const QString name = QStringLiteral("d%1").arg(i);
    // Copy i goes to depth 10 + i and to (50i, 40i). For example, d3 lands at (150,120) and covers
    // 150..170 by 120..140, which holds (160,130).
    script += call("dot", "duplicateMovieClip", {'"' + name + '"', QString::number(10 + i)}) +
              set(name, "_x", QString::number(50 * i)) + set(name, "_y", QString::number(40 * i));
  }
  // d2 would have covered (110,90), so that point must be clear once d2 is removed.
  script += call("d2", "removeMovieClip");
  Player player(load(dotMovie(script)));
  player.advance();
  const QImage img = renderFrame(player);
  EXPECT_PIXEL(img, 10, 10, kRed);   // the original
  EXPECT_PIXEL(img, 60, 50, kRed);   // d1
  EXPECT_CLEAR(img, 110, 90);        // d2, removed
  EXPECT_PIXEL(img, 160, 130, kRed); // d3
  EXPECT_CLEAR(img, 60, 10);
}

TEST(swf_scripted, StartDragFollowsThePointer) {
  // dot.startDrag(true): the square's top left corner (its origin) stays on the pointer.
  Player player(load(dotMovie(call("dot", "startDrag", {"true"}) + "stop\n")));
  struct Step {
    QPointF pointer;
    QPoint inside, outside;
  };
  // Each step's outside point is the previous step's inside point, so a square that stayed behind
  // is caught. For example, with the pointer at (60,70) the square covers 60..80 by 70..90.
  const Step steps[] = {
      {{60, 70}, {70, 80}, {10, 10}},
      {{150, 20}, {165, 35}, {70, 80}},
      {{0, 180}, {5, 190}, {165, 35}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pointer.x());
    player.mouseMove(s.pointer);
    player.advance();
    const QImage img = renderFrame(player);
    EXPECT_PIXEL(img, s.inside.x(), s.inside.y(), kRed);
    EXPECT_CLEAR(img, s.outside.x(), s.outside.y());
  }
  // Shown at twice the size, the same stage point is reached through the placement.
  player.mouseMove(player.stagePoint(QRectF(0, 0, 400, 400), QPointF(200, 200)));
  player.advance();
  const QImage big = renderFrame(player, QSize(400, 400));
  EXPECT_PIXEL(big, 210, 210, kRed);
  EXPECT_CLEAR(big, 190, 190);
}

TEST(swf_scripted, StagePointUndoesTheShowAllPlacement) {
  Player player(load(dotMovie("stop\n")));  // a 200 x 200 stage
  struct Case {
    QRectF target;
    QPointF at, stage;
  };
  // The scale is the smaller of the two target-to-stage ratios, and the stage is centred in the
  // spare room. For example, in 10,20 100x300 the scale is min(0.5, 1.5) = 0.5. That gives a 100
  // px picture whose top is at 20 + (300 − 100) / 2 = 120, so (10,120) maps to (0,0). Points are
  // not clamped to the stage.
  const Case cases[] = {
      {{0, 0, 200, 200}, {37, 41}, {37, 41}},
      {{0, 0, 400, 200}, {100, 0}, {0, 0}},      // letterboxed left and right, scale 1
      {{0, 0, 800, 400}, {400, 200}, {100, 100}}, // scale 2, centred
      {{10, 20, 100, 300}, {10, 120}, {0, 0}},    // scale 0.5, bars above and below
      {{0, 0, 200, 200}, {-30, 250}, {-30, 250}}, // off the stage stays off it
  };
  for (const Case& c : cases) {
    const QPointF got = player.stagePoint(c.target, c.at);
    EXPECT_NEAR(got.x(), c.stage.x(), 1e-9) << c.target.width() << "x" << c.target.height();
    EXPECT_NEAR(got.y(), c.stage.y(), 1e-9) << c.target.width() << "x" << c.target.height();
  }
}

TEST(swf_scripted, ButtonShowsItsStatesAndRunsItsReleaseActions) {
  MovieWriter w(QSize(100, 100), 12, 8);
  for (auto [id, colour] : {std::pair{1, Qt::red}, {2, Qt::green}, {3, Qt::blue}}) {
    Shape sq;
    sq.fills = {swfw::FillStyle::solid(colour)};
    // Each state square covers pixels 20..60 each way, so (40,40) is inside and (90,90) is not.
    sq.rect(QRect(20 * 20, 20 * 20, 40 * 20, 40 * 20), 1);
    w.defineShape(id, 1, sq);
  }
  // The down state is a sprite holding the blue square: shown as its first frame.
  swfw::TagStream blue;
  blue.placeObject2(Place::newAt(1, 3));
  blue.showFrame();
  w.defineSprite(5, blue);
  // The up record also carries bit 0x08, and that same square stands as the area the pointer is
  // tested against.
  swfw::MovieWriter::ButtonRecord up{0x01 | 0x08, 1, 1, {}}, over{0x02, 2, 1, {}}, down{0x04, 5, 1, {}};
  // The actions on condition 0x08 trace "released", which the test expects exactly once, after
  // mouseUp over the button.
  w.defineButton2(4, {up, over, down}, {{0x08, assemble("push \"released\"\ntrace")}});
  w.placeObject2(Place::newAt(1, 4));
  w.showFrame();
  Player player(load(w.finish()));
  ASSERT_TRUE(player.scripted());
  // Renders a new frame on each call, so every check sees the state after the latest advance.
  auto colourAt40 = [&]() { return renderFrame(player).pixel(40, 40); };
  EXPECT_PIXEL(renderFrame(player), 40, 40, kRed);
  player.mouseMove(QPointF(40, 40));
  player.advance();
  EXPECT_TRUE(near(colourAt40(), kGreen)) << hex(colourAt40());
  player.mouseDown();
  player.advance();
  EXPECT_TRUE(near(colourAt40(), kBlue)) << hex(colourAt40());
  player.mouseUp();
  player.advance();
  EXPECT_TRUE(near(colourAt40(), kGreen)) << hex(colourAt40());
  EXPECT_EQ(player.scriptOutput(), QStringList{QStringLiteral("released")});
  // Leaving the 20..60 area takes the button back to its red up state.
  player.mouseMove(QPointF(90, 90));
  player.advance();
  EXPECT_TRUE(near(colourAt40(), kRed)) << hex(colourAt40());
}

TEST(swf_scripted, HostileScriptsStopAndTheLastPictureStays) {
  struct Case {
    const char* what;
    QString script;
  };
  const Case cases[] = {
      {"an endless loop", "loop:\njump loop\n"},
      {"endless recursion", "function f () {\npush 0, \"f\"\ncallfunction\n}\npush 0, \"f\"\ncallfunction\n"},
      {"duplicating without end",
       "push 0\nstoreregister 1\npop\nloop:\npush r:1, 100\nadd2\npush \"d\", r:1\nadd2\n"
       "push 2, \"dot\"\ngetvariable\npush \"duplicateMovieClip\"\ncallmethod\npop\n"
       "push r:1, 1\nadd2\nstoreregister 1\npop\njump loop\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player player(load(dotMovie(c.script)));
    // Several advances give the player room to cut the script by either of its limits.
    for (int i = 0; i < 3; ++i) player.advance();
    // Cut by the count of actions (the scripts stop for good) or by the clock (the rest of
    // that frame's scripts is dropped), whichever comes first on a busy machine.
    const bool cut = player.scriptsStopped() ||
                     player.scriptOutput().join('\n').contains(QStringLiteral("took too long"));
    EXPECT_TRUE(cut) << player.scriptOutput().join('\n').toStdString();
    // However the script was cut, the sprite placed before it ran must still be painted.
    EXPECT_PIXEL(renderFrame(player), 10, 10, kRed);
  }
}

}  // namespace
}  // namespace kc::swf::testing
