// Frames painted from fixture movies, checked at the pixels their geometry predicts.

#include "swf/tests/swf_fixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kc::swf::testing {
namespace {

using swfw::ColorTransform;
using swfw::FillStyle;
using swfw::GradientStop;
using swfw::Matrix;
using swfw::MovieWriter;
using swfw::Place;
using swfw::Shape;

constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

#define EXPECT_PIXEL(img, x, y, rgb)                                                 \
  EXPECT_TRUE(near((img).pixel((x), (y)), (rgb))) << "at (" << (x) << "," << (y) << ") " \
                                                  << hex((img).pixel((x), (y))) << " expected " << hex(rgb)
#define EXPECT_CLEAR(img, x, y) \
  EXPECT_EQ(qAlpha((img).pixel((x), (y))), 0) << "at (" << (x) << "," << (y) << ") " << hex((img).pixel((x), (y)))

TEST(swf_render, SquareInsideAndOutside) {
  const QImage img = renderMovie(squareMovie().finish());
  ASSERT_EQ(img.size(), QSize(100, 100));
  EXPECT_PIXEL(img, 50, 50, kRed);
  EXPECT_PIXEL(img, 21, 21, kRed);
  EXPECT_PIXEL(img, 78, 78, kRed);
  EXPECT_CLEAR(img, 10, 10);
  EXPECT_CLEAR(img, 90, 50);
  EXPECT_CLEAR(img, 18, 50);
  EXPECT_CLEAR(img, 50, 82);
}

// The animation control is transparent: the stage colour only when the caller asks for it.
TEST(swf_render, BackgroundOnlyWhenAsked) {
  const QByteArray bytes = squareMovie().finish();
  const QImage plain = renderMovie(bytes, {}, false);
  const QImage filled = renderMovie(bytes, {}, true);
  EXPECT_CLEAR(plain, 5, 5);
  EXPECT_PIXEL(filled, 5, 5, kWhite);
  EXPECT_PIXEL(filled, 50, 50, kRed);
}

// Show-all: the whole stage fits with its aspect, centred; the bands stay untouched even with
// the background painted, and nothing of the movie leaks into them.
TEST(swf_render, ShowAllLetterboxes) {
  MovieWriter w(QSize(100, 100), 12);
  w.setBackground(Qt::white);
  Shape s;
  s.fills = {FillStyle::solid(Qt::red)};
  // Sticks out of the stage on the left and right: clipped to the stage.
  s.rect(QRect(-50 * kPx, 40 * kPx, 200 * kPx, 20 * kPx), 1);
  w.defineShape(1, 1, s);
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  const QByteArray bytes = w.finish();
  const QImage wide = renderMovie(bytes, QSize(300, 100), true);
  EXPECT_CLEAR(wide, 50, 50);    // left band
  EXPECT_CLEAR(wide, 250, 50);   // right band
  EXPECT_PIXEL(wide, 101, 50, kRed);
  EXPECT_PIXEL(wide, 198, 50, kRed);
  EXPECT_PIXEL(wide, 150, 10, kWhite);
  const QImage tall = renderMovie(bytes, QSize(50, 150), false);  // scaled by half, centred
  EXPECT_CLEAR(tall, 25, 20);
  EXPECT_PIXEL(tall, 25, 75, kRed);
  EXPECT_CLEAR(tall, 25, 68);
  EXPECT_CLEAR(tall, 25, 130);
}

TEST(swf_render, CompressedFormsRenderTheSamePixels) {
  const MovieWriter w = squareMovie();
  const QImage plain = renderMovie(w.finish(swfw::Compression::None));
  EXPECT_EQ(renderMovie(w.finish(swfw::Compression::Zlib)), plain);
  EXPECT_EQ(renderMovie(w.finish(swfw::Compression::Lzma)), plain);
  // The LZMA data size field is often wrong in real files and is not needed.
  QByteArray wrongSize = w.finish(swfw::Compression::Lzma);
  wrongSize[8] = wrongSize[9] = char(0x7F);
  EXPECT_EQ(renderMovie(wrongSize), plain);
}

// A 256 x 10 px strip filled with a black-to-white gradient that spans its first `span` px.
QByteArray gradientStrip(FillStyle::Type type, int spread, int interpolation, int span) {
  MovieWriter w(QSize(256, 10), 12);
  FillStyle f = FillStyle::gradient(type, {}, {{0, Qt::black}, {255, Qt::white}});
  f.spread = spread;
  f.interpolation = interpolation;
  const double scale = span * kPx / 32768.0;
  f.matrix = type == FillStyle::Linear ? Matrix::scale(scale, scale, span * kPx / 2, 5 * kPx)
                                       : Matrix::scale(scale * 2, scale * 2, 0, 5 * kPx);
  Shape s;
  s.fills = {f};
  s.rect(QRect(0, 0, 256 * kPx, 10 * kPx), 1);
  w.defineShape(1, 3, s);
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  return w.finish();
}

TEST(swf_render, GradientEndsMiddleAndSpread) {
  // Linear light halfway between black and white is sRGB 188.
  struct Case {
    const char* name;
    FillStyle::Type type;
    int spread, interpolation, span, x, grey;
  } cases[] = {
      {"linear start", FillStyle::Linear, 0, 0, 256, 1, 1},
      {"linear middle", FillStyle::Linear, 0, 0, 256, 128, 128},
      {"linear end", FillStyle::Linear, 0, 0, 256, 254, 254},
      {"linear-RGB middle", FillStyle::Linear, 0, 1, 256, 128, 188},
      {"pad past the end", FillStyle::Linear, 0, 0, 128, 160, 255},
      {"reflect past the end", FillStyle::Linear, 1, 0, 128, 160, 191},
      {"repeat past the end", FillStyle::Linear, 2, 0, 128, 160, 64},
      // Radial from the strip's left edge: t = distance / (span / 2... the radius).
      {"radial centre", FillStyle::Radial, 0, 0, 128, 0, 0},
      {"radial half radius", FillStyle::Radial, 0, 0, 128, 64, 128},
      {"radial beyond", FillStyle::Radial, 0, 0, 128, 200, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage img = renderMovie(gradientStrip(c.type, c.spread, c.interpolation, c.span));
    const QRgb p = img.pixel(c.x, 5);
    EXPECT_NEAR(qRed(p), c.grey, 5) << hex(p);
    EXPECT_EQ(qRed(p), qBlue(p));
    EXPECT_EQ(qAlpha(p), 255);
  }
}

// Edges as an authoring tool writes them: a planar map in no useful order, each region named on
// the side it lies.
TEST(swf_render, Fill0AndFill1SidesMakeHolesAndSharedEdges) {
  MovieWriter w(QSize(100, 100), 12);
  Shape s;
  s.fills = {FillStyle::solid(Qt::red), FillStyle::solid(Qt::blue)};
  const int a = 10 * kPx, m = 50 * kPx, b = 90 * kPx;
  // Red fills the left half, blue the right half. On screen (y down) fill0 lies left of an
  // edge's direction and fill1 right of it.
  s.moveTo(m, a).fill0(0).fill1(2).lineTo(b, a).lineTo(b, b).lineTo(m, b);  // blue's outline
  s.moveTo(a, a).fill0(0).fill1(1).lineTo(m, a);  // red's top, red on the right
  s.moveTo(m, b).fill0(1).fill1(2).lineTo(m, a);  // the shared edge, walked upwards
  // Down the left and along a bottom that sags 4 px: red on the left of these.
  s.moveTo(a, a).fill0(1).fill1(0).lineTo(a, b).curveTo((a + m) / 2, b + 8 * kPx, m, b);
  // A hole in the blue half: walked clockwise, so blue lies on the left (outer) side.
  s.moveTo(60 * kPx, 40 * kPx).fill0(2).fill1(0).lineTo(80 * kPx, 40 * kPx).lineTo(80 * kPx, 60 * kPx)
      .lineTo(60 * kPx, 60 * kPx).lineTo(60 * kPx, 40 * kPx);
  w.defineShape(1, 1, s);
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  const QImage img = renderMovie(w.finish());
  EXPECT_PIXEL(img, 30, 50, kRed);
  EXPECT_PIXEL(img, 12, 88, kRed);
  EXPECT_PIXEL(img, 45, 15, kRed);
  EXPECT_PIXEL(img, 30, 92, kRed);  // inside the sag
  EXPECT_CLEAR(img, 30, 96);
  EXPECT_PIXEL(img, 85, 20, kBlue);
  EXPECT_PIXEL(img, 55, 88, kBlue);
  EXPECT_CLEAR(img, 70, 50);  // the hole
  EXPECT_CLEAR(img, 5, 50);
  // No seam where red meets blue: the column of the shared edge is fully covered.
  EXPECT_EQ(qAlpha(img.pixel(49, 50)), 255);
  EXPECT_EQ(qAlpha(img.pixel(50, 50)), 255);
}

// Two overlapping squares traced the same way round: even-odd leaves their overlap empty,
// the DefineShape4 winding flag fills it.
TEST(swf_render, FillRuleOfOverlappingLoops) {
  for (bool winding : {false, true}) {
    SCOPED_TRACE(winding);
    MovieWriter w(QSize(100, 100), 12);
    Shape s;
    s.fills = {FillStyle::solid(Qt::red)};
    s.rect(QRect(10 * kPx, 10 * kPx, 50 * kPx, 50 * kPx), 1);
    s.rect(QRect(40 * kPx, 40 * kPx, 50 * kPx, 50 * kPx), 1);
    w.defineShape(1, 4, s, winding ? 0x04 : 0);
    w.placeObject2(Place::newAt(1, 1));
    w.showFrame();
    const QImage img = renderMovie(w.finish());
    EXPECT_PIXEL(img, 20, 20, kRed);
    EXPECT_PIXEL(img, 80, 80, kRed);
    EXPECT_EQ(qAlpha(img.pixel(50, 50)), winding ? 255 : 0);
  }
}

// New style arrays start a layer: its fills cover the strokes and fills before it, and a
// layer's strokes cover its own fills.
TEST(swf_render, LayersDrawInFileOrder) {
  MovieWriter w(QSize(100, 100), 12);
  Shape s;
  swfw::LineStyle thick;
  thick.width = 20 * kPx;
  thick.color = Qt::black;
  s.fills = {FillStyle::solid(Qt::red)};
  s.lines = {thick};
  s.rect(QRect(10 * kPx, 10 * kPx, 40 * kPx, 40 * kPx), 1, 1);
  s.newStyles({FillStyle::solid(Qt::blue)}, {});
  s.rect(QRect(45 * kPx, 0, 55 * kPx, 100 * kPx), 1);
  w.defineShape(1, 2, s);
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  const QImage img = renderMovie(w.finish());
  EXPECT_PIXEL(img, 30, 30, kRed);
  EXPECT_PIXEL(img, 30, 12, 0xFF000000);  // the stroke over its own fill's edge
  EXPECT_PIXEL(img, 50, 30, kBlue);       // the later layer over the stroke
}

// Drawing only part of the frame (a step redraws what changed) gives exactly the pixels of the
// whole frame there: shapes are passed over only when none of their pixels can fall in it,
// strokes and a scaled, letterboxed target included.
TEST(swf_render, PartOfTheFrameMatchesTheWholeFrame) {
  MovieWriter w(QSize(100, 100), 12);
  Shape left;
  left.fills = {FillStyle::solid(Qt::red)};
  left.rect(QRect(10 * kPx, 10 * kPx, 20 * kPx, 20 * kPx), 1);
  w.defineShape(1, 2, left);
  Shape right;
  right.fills = {FillStyle::solid(Qt::blue)};
  right.rect(QRect(70 * kPx, 60 * kPx, 20 * kPx, 20 * kPx), 1);
  w.defineShape(2, 2, right);
  Shape framed;  // a 10-pixel stroke reaches 5 pixels past the square's edge
  swfw::LineStyle thick;
  thick.width = 10 * kPx;
  thick.color = Qt::black;
  framed.lines = {thick};
  framed.rect(QRect(40 * kPx, 40 * kPx, 10 * kPx, 10 * kPx), 0, 1);
  w.defineShape(3, 2, framed);
  for (int id = 1; id <= 3; ++id) w.placeObject2(Place::newAt(id, id));
  w.showFrame();
  Player player(load(w.finish()));
  const QSize size(200, 150);  // stage shown at 1.5, 25 pixels in from the left
  const QImage whole = renderFrame(player, size);

  struct Case {
    const char* name;
    QRect part;
    bool ink;  // the whole frame has something there
  };
  const Case cases[] = {
      {"around the red square only", QRect(30, 0, 60, 60), true},
      {"around the blue square only", QRect(120, 80, 80, 70), true},
      {"only the stroke, past its square", QRect(103, 60, 8, 30), true},
      {"nothing at all", QRect(150, 0, 50, 50), false},
      {"everything", QRect(QPoint(), size), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      p.setClipRect(c.part);
      player.render(p, QRectF(QPointF(), QSizeF(size)), false);
    }
    img = img.convertToFormat(QImage::Format_ARGB32);
    int differing = 0, inked = 0;
    for (int y = c.part.top(); y <= c.part.bottom(); ++y)
      for (int x = c.part.left(); x <= c.part.right(); ++x) {
        differing += img.pixel(x, y) != whole.pixel(x, y);
        inked += qAlpha(whole.pixel(x, y)) != 0;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(inked > 0, c.ink);
  }
}

// Strokes that reach well past their outline on the device: a miter's long tip at a sharp
// turn, a wide square cap at 45 degrees, a stroke scaled far more one way than the other (its
// width follows the whole transform, its outline each way apart). A part of the frame holding
// only that reach is drawn as the whole frame draws it.
TEST(swf_render, PartsHoldWhatStrokesReachPastTheirOutline) {
  struct Case {
    const char* name;
    std::function<Shape()> shape;
    Matrix placed;
    QRect part;  // in the 100 x 100 frame, where only the stroke's reach lies
  };
  const auto stroke = [](int width, int join, double limit, int cap) {
    swfw::LineStyle l;
    l.width = width;
    l.color = Qt::black;
    l.join = join;
    l.miterLimit = limit;
    l.startCap = l.endCap = cap;
    return l;
  };
  const Case cases[] = {
      {"miter tip 35 pixels below a sharp turn",
       [&] {
         Shape s;
         s.lines = {stroke(4 * kPx, 2, 10, 0)};
         s.moveTo(48 * kPx, 5 * kPx).line(1).lineTo(50 * kPx, 40 * kPx).lineTo(52 * kPx, 5 * kPx);
         return s;
       },
       Matrix{}, QRect(40, 52, 20, 20)},
      {"square caps of a wide stroke at 45 degrees",
       [&] {
         Shape s;
         s.lines = {stroke(40 * kPx, 0, 3, 2)};
         s.moveTo(30 * kPx, 30 * kPx).line(1).lineTo(50 * kPx, 50 * kPx);
         return s;
       },
       Matrix{}, QRect(45, 76, 10, 3)},
      {"a stroke stretched 40 times one way",
       [&] {
         Shape s;
         s.lines = {stroke(2 * kPx, 0, 3, 0)};
         s.moveTo(40 * kPx, kPx).line(1).lineTo(60 * kPx, kPx);
         return s;
       },
       Matrix::scale(1, 40), QRect(14, 30, 14, 20)},
  };
  const QSize size(100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w(size, 12);
    w.defineShape(1, 4, c.shape());
    w.placeObject2(Place::newAt(1, 1).with(c.placed));
    w.showFrame();
    const QByteArray bytes = w.finish();
    Player player(load(bytes));
    QImage part(size, QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::red);
    ASSERT_TRUE(player.render(part, c.part, false));
    // The whole frame from a player that never drew a part, so nothing kept is shared.
    const QImage whole = renderFrame(Player(load(bytes)), size);
    part = part.convertToFormat(QImage::Format_ARGB32);
    int differing = 0, inked = 0;
    for (int y = c.part.top(); y <= c.part.bottom(); ++y)
      for (int x = c.part.left(); x <= c.part.right(); ++x) {
        differing += part.pixel(x, y) != whole.pixel(x, y);
        inked += qAlpha(whole.pixel(x, y)) != 0;
      }
    EXPECT_GT(inked, 0) << "the stroke does not reach the part: the case shows nothing";
    EXPECT_EQ(differing, 0);
  }
}

// The same for outlines of many edges, which are drawn once into a picture of their own and
// copied from then on: any part, drawn first or after the whole, gives the whole frame's pixels,
// under a mask too.
TEST(swf_render, PartOfAHeavyFrameMatchesTheWholeFrame) {
  MovieWriter w(QSize(200, 150), 12);
  std::vector<FillStyle> fills;
  for (int i = 0; i < 16; ++i) fills.push_back(FillStyle::solid(QColor::fromHsv(i * 22, 200, 220, 200 + i * 3)));
  w.defineShape(1, 3, swfw::tracedMap(QRect(0, 0, 200 * kPx, 150 * kPx), 30, 24, fills, 2 * kPx, 3));
  w.defineShape(2, 3, swfw::spikyStar(QPoint(100 * kPx, 75 * kPx), 4 * kPx, 70 * kPx, 2000,
                                      FillStyle::solid(QColor(0, 0, 120, 180))));
  Shape disc;
  disc.fills = {FillStyle::solid(Qt::white)};
  disc.rect(QRect(30 * kPx, 20 * kPx, 100 * kPx, 100 * kPx), 1);
  w.defineShape(3, 3, disc);
  w.placeObject2(Place::newAt(1, 1));
  w.placeObject2(Place::newAt(3, 2).withClipDepth(3));
  w.placeObject2(Place::newAt(2, 3).with(Matrix{0.9, 0.2, -0.2, 0.9, 12 * kPx, -4 * kPx}));
  w.showFrame();
  const QByteArray bytes = w.finish();
  const QSize size(331, 217);
  const QRect parts[] = {{0, 0, 60, 40}, {150, 90, 33, 71}, {301, 200, 30, 17}, {97, 0, 1, 217},
                         {0, 108, 331, 1}, {40, 30, 200, 150}};
  for (bool wholeFirst : {true, false}) {
    Player player(load(bytes));
    QImage whole;
    if (wholeFirst) whole = renderFrame(player, size);
    for (const QRect& part : parts) {
      SCOPED_TRACE(::testing::Message() << (wholeFirst ? "after" : "before") << " the whole, part "
                                        << part.x() << "," << part.y() << " " << part.width() << "x"
                                        << part.height());
      QImage img(size, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      ASSERT_TRUE(player.render(img, part, false));
      if (whole.isNull()) whole = renderFrame(Player(load(bytes)), size);
      img = img.convertToFormat(QImage::Format_ARGB32);
      int differing = 0;
      for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) differing += img.pixel(x, y) != whole.pixel(x, y);
      EXPECT_EQ(differing, 0);
    }
  }
}

// A shape kept drawn is drawn afresh when it moves, turns or changes colour: each frame shows
// what a player that never drew the movie before shows.
TEST(swf_render, KeptShapesFollowTheirPlacement) {
  MovieWriter w(QSize(200, 150), 12);
  w.defineShape(1, 3, swfw::spikyStar(QPoint(0, 0), 4 * kPx, 50 * kPx, 1500,
                                      FillStyle::solid(QColor(200, 30, 30))));
  const Matrix placements[] = {Matrix::translate(60 * kPx, 60 * kPx), Matrix::translate(61 * kPx, 60 * kPx),
                               Matrix{0.7, 0.7, -0.7, 0.7, 61 * kPx, 60 * kPx},
                               Matrix::translate(60 * kPx, 60 * kPx)};
  w.placeObject2(Place::newAt(1, 1).with(placements[0]));
  w.showFrame();
  for (size_t i = 1; i < std::size(placements); ++i) {
    Place p = Place::modify(1).with(placements[i]);
    if (i == 3) p.with(ColorTransform{256, 256, 256, 256, -200, 200, 0, 0});
    w.placeObject2(p);
    w.showFrame();
  }
  const QByteArray bytes = w.finish();
  Player player(load(bytes));
  for (int frame = 0; frame < int(std::size(placements)); ++frame) {
    SCOPED_TRACE(frame);
    Player fresh(load(bytes));
    for (int k = 0; k < frame; ++k) fresh.advance();
    const QImage expected = renderFrame(fresh);
    EXPECT_EQ(renderFrame(player), expected);
    EXPECT_GT(player.cacheBytes(), 0);
    player.advance();
  }
}

TEST(swf_render, MaskCutsOnlyTheDepthsItCovers) {
  MovieWriter w(QSize(100, 100), 12);
  Shape mask;
  mask.fills = {FillStyle::solid(Qt::green)};
  mask.rect(QRect(0, 0, 50 * kPx, 100 * kPx), 1);  // left half
  Shape red;
  red.fills = {FillStyle::solid(Qt::red)};
  red.rect(QRect(0, 0, 100 * kPx, 50 * kPx), 1);  // top half
  Shape blue;
  blue.fills = {FillStyle::solid(Qt::blue)};
  blue.rect(QRect(0, 50 * kPx, 100 * kPx, 50 * kPx), 1);  // bottom half
  w.defineShape(1, 1, mask);
  w.defineShape(2, 1, red);
  w.defineShape(3, 1, blue);
  w.placeObject2(Place::newAt(1, 1).withClipDepth(2));
  w.placeObject2(Place::newAt(2, 2));
  w.placeObject2(Place::newAt(3, 3));
  w.showFrame();
  const QImage img = renderMovie(w.finish());
  EXPECT_PIXEL(img, 25, 25, kRed);   // masked depth inside the mask
  EXPECT_CLEAR(img, 75, 25);         // masked depth outside the mask
  EXPECT_PIXEL(img, 25, 75, kBlue);  // depth 3 is past the clip depth
  EXPECT_PIXEL(img, 75, 75, kBlue);
  EXPECT_EQ(qGreen(img.pixel(25, 10)), 0) << "the mask itself is not drawn";
}

// Masks nest by intersection: the left-half mask covers depths 2-4, the top-half mask inside
// it only depth 3.
TEST(swf_render, NestedMasksIntersect) {
  MovieWriter w(QSize(100, 100), 12);
  const QRect halves[] = {{0, 0, 50 * kPx, 100 * kPx}, {0, 0, 100 * kPx, 50 * kPx},
                          {0, 0, 100 * kPx, 100 * kPx}, {0, 50 * kPx, 100 * kPx, 50 * kPx}};
  const QColor colours[] = {Qt::green, Qt::green, Qt::red, Qt::blue};
  for (int i = 0; i < 4; ++i) {
    Shape s;
    s.fills = {FillStyle::solid(colours[i])};
    s.rect(halves[i], 1);
    w.defineShape(i + 1, 1, s);
  }
  w.placeObject2(Place::newAt(1, 1).withClipDepth(4));
  w.placeObject2(Place::newAt(2, 2).withClipDepth(3));
  w.placeObject2(Place::newAt(3, 3));
  w.placeObject2(Place::newAt(4, 4));
  w.showFrame();
  const QImage img = renderMovie(w.finish());
  EXPECT_PIXEL(img, 25, 25, kRed);
  EXPECT_CLEAR(img, 75, 25);
  EXPECT_PIXEL(img, 25, 75, kBlue);
  EXPECT_CLEAR(img, 75, 75);
}

TEST(swf_render, ColourTransforms) {
  struct Case {
    const char* name;
    ColorTransform cx;
    QRgb expected;  // of a (200, 100, 50) square
  } cases[] = {
      {"multiply", {128, 256, 512, 256, 0, 0, 0, 0}, qRgb(100, 100, 100)},
      {"add", {256, 256, 256, 256, 55, -100, 10, 0}, qRgb(255, 0, 60)},
      {"both", {0, 0, 0, 256, 10, 20, 30, 0}, qRgb(10, 20, 30)},
      {"negative multiply", {-256, 256, 256, 256, 255, 0, 0, 0}, qRgb(55, 100, 50)},
      {"half alpha", {256, 256, 256, 128, 0, 0, 0, 0}, qRgba(200, 100, 50, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w(QSize(40, 40), 12);
    Shape s;
    s.fills = {FillStyle::solid(QColor(200, 100, 50))};
    s.rect(QRect(0, 0, 40 * kPx, 40 * kPx), 1);
    w.defineShape(1, 3, s);
    w.placeObject2(Place::newAt(1, 1).with(c.cx));
    w.showFrame();
    const QImage img = renderMovie(w.finish());
    EXPECT_PIXEL(img, 20, 20, c.expected);
  }
}

// A sprite's colour transform applies under its children's own.
TEST(swf_render, ColourTransformsCombineDownTheTree) {
  MovieWriter w(QSize(40, 40), 12);
  Shape s;
  s.fills = {FillStyle::solid(QColor(200, 100, 50))};
  s.rect(QRect(0, 0, 40 * kPx, 40 * kPx), 1);
  w.defineShape(1, 3, s);
  swfw::TagStream sprite;
  sprite.placeObject2(Place::newAt(1, 1).with(ColorTransform{128, 128, 128, 256, 0, 0, 0, 0}));
  sprite.showFrame();
  w.defineSprite(2, sprite);
  w.placeObject2(Place::newAt(1, 2).with(ColorTransform{256, 256, 256, 256, 20, 20, 20, 0}));
  w.showFrame();
  const QImage img = renderMovie(w.finish());
  EXPECT_PIXEL(img, 20, 20, qRgb(120, 70, 45));
}

// A square sliding from the left edge to the right edge while turning from red to blue.
TEST(swf_render, MorphByRatio) {
  MovieWriter w(QSize(100, 20), 12);
  swfw::MorphShape m;
  FillStyle red = FillStyle::solid(Qt::red), blue = FillStyle::solid(Qt::blue);
  m.fills = {{red, blue}};
  m.startEdges.rect(QRect(0, 0, 20 * kPx, 20 * kPx), 1);
  m.endEdges.moveTo(80 * kPx, 0).lineTo(100 * kPx, 0).lineTo(100 * kPx, 20 * kPx)
      .lineTo(80 * kPx, 20 * kPx).lineTo(80 * kPx, 0);
  w.defineMorphShape(1, 1, m);
  w.placeObject2(Place::newAt(1, 1).withRatio(0));
  w.showFrame();
  w.placeObject2(Place::modify(1).withRatio(32768));
  w.showFrame();
  w.placeObject2(Place::modify(1).withRatio(65535));
  w.showFrame();
  Player player(load(w.finish()));
  struct Case {
    int ratio, insideX, outsideX;
    QRgb colour;
  } cases[] = {
      {0, 10, 30, kRed},
      {32768, 50, 30, qRgb(127, 0, 128)},
      {65535, 90, 70, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    const QImage img = renderFrame(player);
    EXPECT_TRUE(near(img.pixel(c.insideX, 10), c.colour, 3)) << hex(img.pixel(c.insideX, 10));
    EXPECT_CLEAR(img, c.outsideX, 10);
    player.advance();
  }
}

TEST(swf_render, StrokesKeepAtLeastOnePixel) {
  MovieWriter w(QSize(100, 100), 12);
  Shape s;
  swfw::LineStyle hair;
  hair.width = 0;
  hair.color = Qt::black;
  swfw::LineStyle wide;
  wide.width = 10 * kPx;
  wide.color = Qt::blue;
  s.lines = {hair, wide};
  s.moveTo(10 * kPx, 20 * kPx).line(1).lineTo(90 * kPx, 20 * kPx);
  s.moveTo(10 * kPx, 60 * kPx).line(2).lineTo(90 * kPx, 60 * kPx);
  w.defineShape(1, 1, s);
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  const QByteArray bytes = w.finish();
  for (int size : {25, 100, 400}) {
    SCOPED_TRACE(size);
    const QImage img = renderMovie(bytes, QSize(size, size));
    const double k = size / 100.0;
    // The hairline covers its row at every scale.
    int strongest = 0;
    for (int y = int(20 * k) - 2; y <= int(20 * k) + 2; ++y)
      strongest = std::max(strongest, qAlpha(img.pixel(int(50 * k), y)));
    EXPECT_GE(strongest, 128);
    // The wide line is 10 px scaled.
    EXPECT_PIXEL(img, int(50 * k), int(60 * k + 3 * k), kBlue);
    EXPECT_CLEAR(img, int(50 * k), int(60 * k + 7 * k) + 1);
  }
}

TEST(swf_render, BitmapFillsAndBitmapTags) {
  QImage pic(4, 4, QImage::Format_ARGB32);
  pic.fill(Qt::transparent);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) pic.setPixel(x, y, qRgb(0, 200, 0));
  QImage photo(16, 16, QImage::Format_RGB32);
  photo.fill(QColor(40, 80, 160));
  QImage halfClear = photo.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) halfClear.setPixel(x, y, qRgba(40, 80, 160, 0));

  struct Case {
    const char* name;
    std::function<void(MovieWriter&)> define;
    int width;  // of the bitmap, scaled to 80 px
    QRgb left, right;  // expected at the bitmap's left and right half
  } cases[] = {
      {"lossless2 with alpha", [&](MovieWriter& w) { w.defineBitsLossless(9, pic, true); }, 4,
       qRgb(0, 200, 0), 0},
      {"lossless opaque", [&](MovieWriter& w) { w.defineBitsLossless(9, pic, false); }, 4,
       qRgb(0, 200, 0), qRgb(0, 0, 0)},
      {"colour-mapped", [&](MovieWriter& w) {
         std::vector<quint8> idx(16);
         for (int i = 0; i < 16; ++i) idx[size_t(i)] = (i % 4) < 2 ? 0 : 1;
         w.defineBitsLosslessMapped(9, 4, 4, {qRgb(0, 200, 0), qRgba(0, 0, 0, 0)}, idx, true);
       }, 4, qRgb(0, 200, 0), 0},
      {"JPEG2", [&](MovieWriter& w) { w.defineBitsJpeg2(9, photo); }, 16, qRgb(40, 80, 160), qRgb(40, 80, 160)},
      {"JPEG3 with alpha", [&](MovieWriter& w) { w.defineBitsJpeg3(9, halfClear); }, 16, qRgb(40, 80, 160), 0},
      {"JPEGTables and DefineBits", [&](MovieWriter& w) {
         const swfw::SplitJpeg j = swfw::splitJpeg(photo);
         w.jpegTables(j.tables);
         w.defineBits(9, j.image);
       }, 16, qRgb(40, 80, 160), qRgb(40, 80, 160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w(QSize(80, 80), 12, 8);
    c.define(w);
    // The bitmap scaled to 80 x 80 px, filling a shape of that size.
    const double k = 80.0 / c.width;
    Shape s;
    s.fills = {FillStyle::bitmap(FillStyle::ClippedBitmap, 9, Matrix::scale(k * kPx, k * kPx))};
    s.rect(QRect(0, 0, 80 * kPx, 80 * kPx), 1);
    w.defineShape(1, 3, s);
    w.placeObject2(Place::newAt(1, 1));
    w.showFrame();
    const QImage img = renderMovie(w.finish());
    EXPECT_TRUE(near(img.pixel(15, 40), c.left, 6)) << hex(img.pixel(15, 40));
    EXPECT_TRUE(near(img.pixel(65, 40), c.right, 6)) << hex(img.pixel(65, 40));
  }
}

// Static text: glyph outlines from the font, scaled by the text height, in the record's colour.
TEST(swf_render, TextDrawsGlyphOutlines) {
  for (int fontVersion : {1, 2, 3}) {
    SCOPED_TRACE(fontVersion);
    const int em = fontVersion == 3 ? 20480 : 1024;
    MovieWriter w(QSize(100, 40), 12);
    Shape box;  // a glyph: a square from the baseline up to the cap height
    box.rect(QRect(0, -em * 3 / 4, em / 2, em * 3 / 4), 1);
    w.defineFont(1, fontVersion, {box});
    MovieWriter::TextRecord r;
    r.font = 1;
    r.height = 40 * kPx;  // EM = 40 px: each glyph 20 px wide, 30 px tall
    r.color = QColor(0, 0, 255);
    r.x = 0;
    r.y = 35 * kPx;
    r.glyphs = {{0, 30 * kPx}, {0, 30 * kPx}};
    w.defineText(2, 2, QRect(0, 0, 100 * kPx, 40 * kPx), Matrix::translate(10 * kPx, 0), {r});
    w.placeObject2(Place::newAt(1, 2));
    w.showFrame();
    const QImage img = renderMovie(w.finish());
    EXPECT_PIXEL(img, 20, 20, kBlue);  // first glyph: x 10..30
    EXPECT_CLEAR(img, 35, 20);         // the gap
    EXPECT_PIXEL(img, 50, 20, kBlue);  // second glyph: x 40..60
    EXPECT_CLEAR(img, 20, 38);         // below the baseline
  }
}

}  // namespace
}  // namespace kc::swf::testing
