// The container and header: what a movie says about itself.

#include "swf/movie_data.h"
#include "swf/tests/swf_fixtures.h"

#include <gtest/gtest.h>

namespace kc::swf::testing {
namespace {

using swfw::MovieWriter;

TEST(swf_reader, RecognisesTheThreeSignatures) {
  EXPECT_TRUE(looksLikeSwf("FWS\x0a"));
  EXPECT_TRUE(looksLikeSwf("CWS"));
  EXPECT_TRUE(looksLikeSwf("ZWS\x0d"));
  EXPECT_FALSE(looksLikeSwf("GIF89a"));
  EXPECT_FALSE(looksLikeSwf("FW"));
  EXPECT_FALSE(looksLikeSwf("fws"));
}

TEST(swf_reader, HeaderStageRateAndBackground) {
  MovieWriter w(QSize(550, 400), 7.5);
  w.setBackground(QColor(10, 20, 30));
  w.showFrame();
  w.showFrame();
  for (auto c : {swfw::Compression::None, swfw::Compression::Zlib, swfw::Compression::Lzma}) {
    SCOPED_TRACE(int(c));
    Player p(load(w.finish(c)));
    EXPECT_EQ(p.stageSize(), QSizeF(550, 400));
    EXPECT_DOUBLE_EQ(p.frameRate(), 7.5);
    EXPECT_EQ(p.backgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(p.frameCount(), 2);
  }
}

// The rate is 8.8 fixed point with the fraction first; 0 and absurd rates are clamped.
TEST(swf_reader, FrameRates) {
  struct Case {
    double written, read;
  } cases[] = {{12, 12}, {24, 24}, {7.5, 7.5}, {0, 1}, {250, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    MovieWriter w(QSize(10, 10), c.written);
    w.showFrame();
    EXPECT_DOUBLE_EQ(Player(load(w.finish())).frameRate(), c.read);
  }
  // The raw bytes: 80 07 is 7.5 fps. A 10 x 10 px stage is a RECT of 9-bit fields, 6 bytes,
  // so the rate sits at offset 14.
  QByteArray b = MovieWriter(QSize(10, 10), 1).finish();
  ASSERT_EQ(b.mid(14, 2), QByteArray("\x00\x01", 2));
  b[14] = char(0x80);
  b[15] = char(0x07);
  EXPECT_DOUBLE_EQ(Player(load(b)).frameRate(), 7.5);
}

// Tools pad tags and use the long header even for tiny ones; reading resumes at the declared
// end either way.
TEST(swf_reader, LongHeadersAndPaddedTags) {
  MovieWriter w(QSize(10, 10), 12);
  w.rawTag(9, QByteArray("\x01\x02\x03\xAA\xBB", 5), true);  // long form, padded
  w.rawTag(1000, QByteArray(100, 'x'));                        // unknown tag
  w.rawTag(14, QByteArray(20, '\0'));                          // a sound
  w.showFrame();
  w.showFrame();
  const auto movie = load(w.finish());
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->background, qRgb(1, 2, 3));
  EXPECT_EQ(movie->root.frames.size(), 2u);
}

TEST(swf_reader, ShapesAndCharactersAreDefined) {
  MovieWriter w = squareMovie();
  const auto movie = load(w.finish());
  ASSERT_TRUE(movie);
  const Character* c = movie->character(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind, CharacterKind::Shape);
  ASSERT_EQ(c->drawing->ops.size(), 1u);
  EXPECT_EQ(c->drawing->ops[0].path.boundingRect(), QRectF(400, 400, 1200, 1200));
  EXPECT_EQ(movie->root.frames.size(), 1u);
}

}  // namespace
}  // namespace kc::swf::testing
