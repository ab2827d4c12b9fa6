// Our QR codes read back by a real scanner (zbarimg), across the versions and levels the
// addresses need, including the versions that carry their number in the symbol (7 and up).

#include "remote/qr_code.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace kc::qr {
namespace {

// What zbarimg reads from the picture, or an empty string when it finds no code.
QByteArray scan(const QImage& picture) {
  const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  if (zbar.isEmpty()) {
    ADD_FAILURE() << "zbarimg is missing (zbar-tools; scripts/common.sh installs it)";
    return {};
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("code.png"));
  EXPECT_TRUE(picture.save(file));
  QProcess p;
  p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                 QStringLiteral("-Sqrcode.enable"), file});
  EXPECT_TRUE(p.waitForFinished(20000));
  QByteArray out = p.readAllStandardOutput();
  while (out.endsWith('\n')) out.chop(1);
  return out;
}

QByteArray text(int length) {
  QByteArray out;
  for (int i = 0; i < length; ++i) out += char('A' + (i * 7) % 26 + (i % 3 == 0 ? 32 : 0));
  return out;
}

TEST(QrCode, ScannerReadsBackEveryVersionAndLevel) {
  struct Case {
    QByteArray data;
    Level level;
    int version;  // the smallest that holds it
  };
  const Case cases[] = {
      {"1", Level::M, 1},
      {text(17), Level::L, 1},
      {text(18), Level::L, 2},
      {text(14), Level::M, 1},
      {text(32), Level::Q, 3},
      {text(33), Level::Q, 4},
      {text(44), Level::H, 5},
      {text(45), Level::H, 6},
      {"http://192.168.1.23:8765/teacher#s=0123456789abcdef0123456789abcdef", Level::M, 5},
      {"http://10.0.0.5:8765/groups#room=123456", Level::M, 3},
      {text(120), Level::M, 7},
      {text(130), Level::Q, 9},
      {text(131), Level::Q, 10},
      {text(213), Level::M, 10},
      {text(98), Level::H, 9},
  };
  for (const Case& c : cases) {
    const auto code = Code::encode(c.data, c.level);
    ASSERT_TRUE(code) << c.data.constData();
    EXPECT_EQ(code->version(), c.version) << c.data.size() << " bytes";
    EXPECT_EQ(code->size(), 17 + 4 * c.version);
    EXPECT_EQ(scan(code->image(4)), c.data) << "version " << code->version();
  }
}

TEST(QrCode, EveryMaskReads) {
  // Different data choose different masks: a wrong mask pattern or a wrong format word would
  // leave some of them unreadable.
  std::array<bool, 8> seen{};
  for (int i = 0; i < 200 && std::count(seen.begin(), seen.end(), true) < 8; ++i) {
    const QByteArray data = "room=" + QByteArray::number(100000 + i * 7919);
    const auto code = Code::encode(data, Level::M);
    ASSERT_TRUE(code);
    if (seen[std::size_t(code->mask())]) continue;
    seen[std::size_t(code->mask())] = true;
    EXPECT_EQ(scan(code->image(3)), data) << "mask " << code->mask();
  }
  EXPECT_GE(std::count(seen.begin(), seen.end(), true), 4);
}

TEST(QrCode, TooLongForVersionTenIsRefused) {
  EXPECT_FALSE(Code::encode(QByteArray(272, 'a'), Level::L));
  EXPECT_TRUE(Code::encode(QByteArray(271, 'a'), Level::L));
  EXPECT_FALSE(Code::encode(QByteArray(120, 'a'), Level::H));
}

TEST(QrCode, PictureHasTheQuietZone) {
  const auto code = Code::encode("x", Level::M);
  ASSERT_TRUE(code);
  const QImage img = code->image(5);
  EXPECT_EQ(img.width(), (21 + 8) * 5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(img.pixel(i, i), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(20, 20), qRgb(0, 0, 0));  // the finder's corner
}

}  // namespace
}  // namespace kc::qr
