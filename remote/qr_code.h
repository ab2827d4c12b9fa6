#pragma once
// QR codes for the phones to join the show: the address of the teacher's page and of the
// groups' page, scanned from the console or the key chart. Written from the public standard's
// description (byte mode, versions 1 to 10, all four error-correction levels, the eight masks
// scored by the standard's penalty rules); addresses of up to about 200 bytes fit.

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

namespace kc::qr {

enum class Level { L, M, Q, H };

class Code {
 public:
  // The smallest symbol that holds the bytes at this level; nothing when none of versions
  // 1 to 10 does.
  static std::optional<Code> encode(const QByteArray& data, Level level = Level::M);

  int version() const { return version_; }
  int size() const { return size_; }
  int mask() const { return mask_; }
  bool dark(int x, int y) const { return modules_[std::size_t(y * size_ + x)]; }

  // Black modules on white with the four-module quiet zone the scanners need, each module
  // `scale` pixels wide.
  QImage image(int scale) const;

 private:
  Code(int version, int size) : version_(version), size_(size) {}
  int version_;
  int size_;
  int mask_ = 0;
  std::vector<bool> modules_;
  friend class Builder;
};

}  // namespace kc::qr
