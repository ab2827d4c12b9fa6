// Movies come from the internet: damaged and hostile files give the frames that could be read
// or an empty movie, never a crash, a hang or unbounded memory.

#include "swf/movie_data.h"
#include "swf/tests/swf_fixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <zlib.h>

namespace kc::swf::testing {
namespace {

using swfw::Actions;
using swfw::FillStyle;
using swfw::MovieWriter;
using swfw::Place;
using swfw::Shape;
using swfw::TagStream;

// Loads whatever the bytes give, plays a few frames and paints them; returns the player's
// frame count (0 when nothing loaded).
int exercise(const QByteArray& bytes) {
  const LoadResult r = loadMovie(bytes);
  if (!r.movie) {
    EXPECT_FALSE(r.error.isEmpty());
    return 0;
  }
  Player p(r.movie);
  for (int i = 0; i < 3; ++i) {
    renderFrame(p, QSize(20, 20), true);
    p.advance();
  }
  return p.frameCount();
}

// Three frames, each adding a square, with a sprite and an action: most tag kinds appear.
MovieWriter richMovie() {
  MovieWriter w = squareMovie();
  TagStream sprite;
  sprite.placeObject2(Place::newAt(1, 1));
  sprite.showFrame();
  sprite.removeObject2(1);
  sprite.showFrame();
  w.defineSprite(2, sprite);
  w.placeObject2(Place::newAt(2, 2));
  w.showFrame();
  w.doAction(Actions().gotoFrame2(1, true));
  w.placeObject2(Place::modify(2).with(swfw::Matrix::translate(100, 100)));
  w.showFrame();
  return w;
}

TEST(swf_bad_input, EveryTruncationLoadsWhatSurvives) {
  const MovieWriter w = richMovie();
  for (auto c : {swfw::Compression::None, swfw::Compression::Zlib, swfw::Compression::Lzma}) {
    SCOPED_TRACE(int(c));
    const QByteArray whole = w.finish(c);
    EXPECT_EQ(exercise(whole), 3);
    for (qsizetype n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_LE(exercise(whole.left(n)), 3);
    }
  }
}

TEST(swf_bad_input, TruncatedAfterTheFirstFramePlaysIt) {
  const QByteArray whole = richMovie().finish();
  // The first ShowFrame tag (code 1, length 0) is the bytes 40 00.
  const qsizetype cut = whole.indexOf(QByteArray("\x40\x00", 2), 20) + 2;
  ASSERT_GT(cut, 2);
  const LoadResult r = loadMovie(whole.left(cut));
  ASSERT_TRUE(r.movie);
  EXPECT_FALSE(r.error.isEmpty());
  Player p(r.movie);
  EXPECT_EQ(p.frameCount(), 1);
  EXPECT_TRUE(near(renderFrame(p).pixel(50, 50), qRgb(255, 0, 0)));
}

// The bytes of the one tag a writer holds, without its header (the writer uses the long form).
QByteArray onlyTagBody(const TagStream& t) { return t.tags().mid(6); }

TEST(swf_bad_input, WrongTagLengths) {
  MovieWriter shapeOnly(QSize(10, 10), 12);
  Shape s;
  s.fills = {FillStyle::solid(Qt::red)};
  s.rect(QRect(0, 0, 200, 200), 1);
  shapeOnly.defineShape(1, 1, s);
  const QByteArray body = onlyTagBody(shapeOnly);
  struct Case {
    const char* name;
    QByteArray body;
    bool drawn;
  } cases[] = {
      {"exact", body, true},
      {"padded", body + QByteArray(50, '\xEE'), true},
      {"short by one", body.left(body.size() - 1), false},
      {"half", body.left(body.size() / 2), false},
      {"id only", body.left(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w(QSize(10, 10), 12);
    w.rawTag(2, c.body, true);
    w.placeObject2(Place::newAt(1, 1));
    w.showFrame();
    const LoadResult r = loadMovie(w.finish());
    ASSERT_TRUE(r.movie);
    EXPECT_EQ(r.error.isEmpty(), c.drawn) << qPrintable(r.error);
    Player p(r.movie);
    EXPECT_EQ(qAlpha(renderFrame(p).pixel(5, 5)) == 255, c.drawn);
  }
  // A length running past the end of the file: the tags before it still count.
  QByteArray bytes = squareMovie().finish();
  bytes.chop(2);  // the End tag
  bytes.append("\x3F\x03\xFF\xFF\xFF\x00", 6);  // a shape claiming 16 MB
  const LoadResult r = loadMovie(bytes);
  ASSERT_TRUE(r.movie);
  EXPECT_EQ(Player(r.movie).frameCount(), 1);
}

TEST(swf_bad_input, InflateBombsAreRefused) {
  // A header claiming a body past 64 MB is refused before anything is inflated.
  QByteArray claim("CWS\x0a\xFF\xFF\xFF\x7F", 8);
  claim.append(squareMovie().finish(swfw::Compression::Zlib).mid(8));
  const LoadResult big = loadMovie(claim);
  EXPECT_FALSE(big.movie);
  EXPECT_FALSE(big.error.isEmpty());

  // A stream inflating to 80 MB behind an honest-looking small header: inflation stops at the
  // declared length and the movie in it still plays.
  const QByteArray plain = squareMovie().finish();
  QByteArray body = plain.mid(8);
  z_stream z{};
  deflateInit(&z, 1);
  QByteArray packed(4 * 1024 * 1024, '\0');
  const QByteArray zeros(1024 * 1024, '\0');
  auto feed = [&](const QByteArray& in, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(packed.data() + z.total_out);
      z.avail_out = uInt(packed.size() - qsizetype(z.total_out));
      deflate(&z, flush);
    } while (z.avail_in > 0);
  };
  feed(body, Z_NO_FLUSH);
  for (int i = 0; i < 80; ++i) feed(zeros, i == 79 ? Z_FINISH : Z_NO_FLUSH);
  packed.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  QByteArray bomb = plain.left(8);
  bomb[0] = 'C';
  bomb.append(packed);
  const LoadResult r = loadMovie(bomb);
  ASSERT_TRUE(r.movie);
  EXPECT_TRUE(near(renderFrame(Player(r.movie)).pixel(50, 50), qRgb(255, 0, 0)));
}

TEST(swf_bad_input, CorruptContainers) {
  QByteArray lzma = squareMovie().finish(swfw::Compression::Lzma);
  QByteArray hugeDictionary = lzma;
  hugeDictionary[13] = hugeDictionary[14] = hugeDictionary[15] = hugeDictionary[16] = char(0xFF);
  QByteArray version0 = squareMovie().finish();
  version0[3] = 0;
  QByteArray shortLength = squareMovie().finish();
  shortLength[4] = 4;
  shortLength[5] = shortLength[6] = shortLength[7] = 0;
  QByteArray badZlib = squareMovie().finish(swfw::Compression::Zlib);
  for (qsizetype i = 12; i < badZlib.size(); i += 7) badZlib[i] = char(badZlib[i] ^ 0x5A);
  for (const QByteArray& b : {hugeDictionary, version0, shortLength, badZlib, QByteArray("FWS"),
                              QByteArray("ZWS\x0d\x20\0\0\0", 8)}) {
    SCOPED_TRACE(b.left(8).toHex().toStdString());
    const LoadResult r = loadMovie(b);
    EXPECT_FALSE(r.error.isEmpty());
    exercise(b);
  }
}

// A lossless bitmap whose header claims 65535 x 65535 pixels, in a few bytes.
QByteArray hugeLossless() {
  QByteArray b("\x09\x00\x05\xFF\xFF\xFF\xFF", 7);
  const QByteArray zeros(4096, '\0');
  uLongf size = compressBound(uLong(zeros.size()));
  QByteArray z(qsizetype(size), '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(zeros.constData()), uLong(zeros.size()));
  z.resize(qsizetype(size));
  return b + z;
}

// A JPEG of 8 x 8 pixels whose frame header claims 60000 x 60000.
QByteArray hugeJpeg() {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::gray);
  QByteArray jpeg;
  QBuffer buf(&jpeg);
  buf.open(QIODevice::WriteOnly);
  QImageWriter(&buf, "jpg").write(img);
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  EXPECT_GT(sof, 0);
  jpeg[sof + 5] = jpeg[sof + 7] = char(0xEA);
  jpeg[sof + 6] = jpeg[sof + 8] = char(0x60);
  return QByteArray("\x09\x00", 2) + jpeg;
}

TEST(swf_bad_input, HugeBitmapsGoMissing) {
  struct Case {
    const char* name;
    int code;
    QByteArray body;
  } cases[] = {
      {"lossless 65535 x 65535", 36, hugeLossless()},
      {"JPEG 60000 x 60000", 21, hugeJpeg()},
      {"lossless with short data", 20, QByteArray("\x09\x00\x05\x10\x00\x10\x00\x78\x9c\x03\x00", 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w(QSize(10, 10), 12);
    w.rawTag(c.code, c.body, true);
    Shape s;
    s.fills = {FillStyle::bitmap(FillStyle::ClippedBitmap, 9, swfw::Matrix::scale(20, 20))};
    s.rect(QRect(0, 0, 200, 200), 1);
    w.defineShape(1, 3, s);
    w.placeObject2(Place::newAt(1, 1));
    w.showFrame();
    const LoadResult r = loadMovie(w.finish());
    ASSERT_TRUE(r.movie);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.movie->character(9), nullptr);
    EXPECT_EQ(qAlpha(renderFrame(Player(r.movie)).pixel(5, 5)), 0);
  }
}

// A shape of 1.5 million one-twip edges written bit by bit (10 bits each).
QByteArray millionsOfEdges() {
  QByteArray b("\x01\x00", 2);   // id 1
  b.append('\0');                 // RECT with 0-bit fields
  b.append("\x01\x00\xFF\x00\x00", 5);  // one solid fill
  b.append('\0');                 // no lines
  b.append('\x10');               // 1 fill bit, 0 line bits
  const int edges = 1'500'000;
  QByteArray bits((qint64(edges) * 10 + 6 + 7) / 8, '\0');
  qint64 bit = 0;
  auto put = [&](int v, int n) {
    for (int i = n - 1; i >= 0; --i, ++bit)
      if ((v >> i) & 1) bits[bit / 8] = char(quint8(bits[bit / 8]) | (0x80 >> (bit % 8)));
  };
  for (int i = 0; i < edges; ++i) put(0b1100000001, 10);  // straight, 2-bit, horizontal, dx 1
  put(0, 6);
  return b + bits;
}

TEST(swf_bad_input, ShapeWithMillionsOfEdgesIsDropped) {
  MovieWriter w(QSize(10, 10), 12);
  w.rawTag(2, millionsOfEdges(), true);
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  const LoadResult r = loadMovie(w.finish());
  ASSERT_TRUE(r.movie);
  EXPECT_TRUE(r.error.contains(QStringLiteral("edges"))) << qPrintable(r.error);
  EXPECT_EQ(r.movie->character(1), nullptr);
  EXPECT_EQ(exercise(w.finish()), 1);
}

TEST(swf_bad_input, HugeStyleCountInATinyTag) {
  MovieWriter w(QSize(10, 10), 12);
  w.rawTag(22, QByteArray("\x01\x00\x00\xFF\x60\xEA\x00\x00", 8), true);  // 60000 fill styles
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  const LoadResult r = loadMovie(w.finish());
  ASSERT_TRUE(r.movie);
  EXPECT_EQ(r.movie->character(1), nullptr);
}

// A sprite that places itself twice on its first frame: a tree that would never end.
TEST(swf_bad_input, EndlesslyNestedSpritesAreCapped) {
  MovieWriter w = squareMovie();
  TagStream sprite;
  sprite.placeObject2(Place::newAt(1, 1));
  sprite.placeObject2(Place::newAt(2, 2));
  sprite.placeObject2(Place::newAt(3, 2));
  sprite.showFrame();
  sprite.showFrame();
  w.defineSprite(2, sprite);
  w.placeObject2(Place::newAt(5, 2));
  w.showFrame();
  Player p(load(w.finish()));
  for (int i = 0; i < 3; ++i) p.advance();
  EXPECT_TRUE(near(renderFrame(p).pixel(50, 50), qRgb(255, 0, 0)));
}

TEST(swf_bad_input, PlaceBeforeDefineIsIgnored) {
  MovieWriter w(QSize(10, 10), 12);
  w.placeObject2(Place::newAt(1, 7));
  w.showFrame();
  Shape s;
  s.fills = {FillStyle::solid(Qt::red)};
  s.rect(QRect(0, 0, 200, 200), 1);
  w.defineShape(7, 1, s);
  w.showFrame();
  w.placeObject2(Place::newAt(2, 7));
  w.showFrame();
  const LoadResult r = loadMovie(w.finish());
  ASSERT_TRUE(r.movie);
  Player p(r.movie);
  EXPECT_EQ(qAlpha(renderFrame(p).pixel(5, 5)), 0);
  p.advance();
  EXPECT_EQ(qAlpha(renderFrame(p).pixel(5, 5)), 0);
  p.advance();
  EXPECT_EQ(qAlpha(renderFrame(p).pixel(5, 5)), 255);
}

TEST(swf_bad_input, HeaderFrameCountIsNotTrusted) {
  for (int declared : {0, 1, 65535}) {
    SCOPED_TRACE(declared);
    MovieWriter w = squareMovie();
    w.removeObject2(1);
    w.showFrame();
    Player p(load(w.finish(swfw::Compression::None, declared)));
    EXPECT_EQ(p.frameCount(), 2);
    p.advance();
    EXPECT_EQ(qAlpha(renderFrame(p).pixel(50, 50)), 0);
    p.advance();
    EXPECT_EQ(p.currentFrame(), 1);
    EXPECT_EQ(qAlpha(renderFrame(p).pixel(50, 50)), 255);
  }
}

// Scripts that never end: gotos bouncing between two frames, a jump to itself.
TEST(swf_bad_input, RunawayActionsAreCut) {
  MovieWriter w = squareMovie();
  w.doAction(Actions().raw(0x99, QByteArray("\xFB\xFF", 2)));  // jump back onto itself
  w.showFrame();
  w.doAction(Actions().gotoFrame(0).play());
  w.showFrame();
  Player p(load(w.finish()));
  for (int i = 0; i < 4; ++i) p.advance();
  EXPECT_TRUE(near(renderFrame(p).pixel(50, 50), qRgb(255, 0, 0)));

  // Every copy of a self-placing sprite bouncing between its two frames.
  MovieWriter nested = squareMovie();
  TagStream sprite;
  sprite.placeObject2(Place::newAt(1, 1));
  sprite.placeObject2(Place::newAt(2, 2));
  sprite.placeObject2(Place::newAt(3, 2));
  sprite.showFrame();
  sprite.doAction(Actions().gotoFrame(0).play().gotoFrame(1).gotoFrame(0).play());
  sprite.removeObject2(3);
  sprite.showFrame();
  nested.defineSprite(2, sprite);
  nested.placeObject2(Place::newAt(5, 2));
  nested.showFrame();
  Player q(load(nested.finish()));
  for (int i = 0; i < 3; ++i) q.advance();
  EXPECT_TRUE(near(renderFrame(q).pixel(50, 50), qRgb(255, 0, 0)));
}

// Coordinates far off the stage, scaled up 30000 times, a stroke as wide as the format allows:
// drawn and clipped to the stage like any other.
TEST(swf_bad_input, HugeCoordinates) {
  MovieWriter w(QSize(100, 100), 12);
  Shape s;
  s.fills = {FillStyle::solid(Qt::red)};
  swfw::LineStyle wide;
  wide.width = 65535;
  s.lines = {wide};
  const int far = 1 << 24;  // edges of 2^25 twips, written in pieces
  s.moveTo(-far, -far).fill1(1).line(1).lineTo(far, -far).curveTo(far, far, far, far)
      .lineTo(-far, far).lineTo(-far, -far);
  w.defineShape(1, 1, s);
  w.placeObject2(Place::newAt(1, 1));
  w.placeObject2(Place::newAt(2, 1).with(swfw::Matrix::scale(30000, 30000)));
  w.showFrame();
  const auto movie = load(w.finish());
  ASSERT_TRUE(movie);
  Player p(movie);
  EXPECT_EQ(qAlpha(renderFrame(p).pixel(50, 50)), 255);
}

// Random damage to a movie using most tag kinds: every variant loads or fails with text.
TEST(swf_bad_input, RandomDamage) {
  const QByteArray whole = richMovie().finish();
  QRandomGenerator rng(9);
  for (int i = 0; i < 300; ++i) {
    QByteArray b = whole;
    const int hits = 1 + int(rng.bounded(6));
    for (int h = 0; h < hits; ++h) b[8 + rng.bounded(int(b.size()) - 8)] = char(rng.bounded(256));
    exercise(b);
  }
}

}  // namespace
}  // namespace kc::swf::testing
