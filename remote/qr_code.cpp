#include "remote/qr_code.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace kc::qr {

namespace {

constexpr int kMaxVersion = 10;

// How each version splits its codewords at each level: the error-correction codewords of one
// block, then the blocks of the first group and their data codewords, then those of the second
// group (one data codeword more each).
struct Blocks {
  int ecPerBlock;
  int count1, data1;
  int count2, data2;
  int dataCodewords() const { return count1 * data1 + count2 * data2; }
  int blocks() const { return count1 + count2; }
};

// [version - 1][level L, M, Q, H]
constexpr Blocks kBlocks[kMaxVersion][4] = {
    {{7, 1, 19, 0, 0}, {10, 1, 16, 0, 0}, {13, 1, 13, 0, 0}, {17, 1, 9, 0, 0}},
    {{10, 1, 34, 0, 0}, {16, 1, 28, 0, 0}, {22, 1, 22, 0, 0}, {28, 1, 16, 0, 0}},
    {{15, 1, 55, 0, 0}, {26, 1, 44, 0, 0}, {18, 2, 17, 0, 0}, {22, 2, 13, 0, 0}},
    {{20, 1, 80, 0, 0}, {18, 2, 32, 0, 0}, {26, 2, 24, 0, 0}, {16, 4, 9, 0, 0}},
    {{26, 1, 108, 0, 0}, {24, 2, 43, 0, 0}, {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12}},
    {{18, 2, 68, 0, 0}, {16, 4, 27, 0, 0}, {24, 4, 19, 0, 0}, {28, 4, 15, 0, 0}},
    {{20, 2, 78, 0, 0}, {18, 4, 31, 0, 0}, {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14}},
    {{24, 2, 97, 0, 0}, {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15}},
    {{30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13}},
    {{18, 2, 68, 2, 69}, {26, 4, 43, 1, 44}, {24, 6, 19, 2, 20}, {28, 6, 15, 2, 16}},
};

// Centres of the alignment patterns along each axis (none in version 1).
constexpr std::array<int, 3> kAlignment[kMaxVersion] = {
    {0, 0, 0},  {6, 18, 0}, {6, 22, 0}, {6, 26, 0}, {6, 30, 0},
    {6, 34, 0}, {6, 22, 38}, {6, 24, 42}, {6, 26, 46}, {6, 28, 50},
};

// The level's two bits in the format information.
constexpr int kLevelBits[4] = {1, 0, 3, 2};

// Arithmetic in GF(256) with the standard's polynomial x^8 + x^4 + x^3 + x^2 + 1.
std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b) {
  int product = 0;
  for (int i = 7; i >= 0; --i) {
    product = (product << 1) ^ ((product >> 7) * 0x11D);
    product ^= ((b >> i) & 1) * a;
  }
  return std::uint8_t(product);
}

// The generator of `degree` error-correction codewords: the product of (x - 2^i), i < degree;
// its leading coefficient (1) left out.
std::vector<std::uint8_t> generator(int degree) {
  std::vector<std::uint8_t> g(std::size_t(degree), 0);
  g.back() = 1;
  std::uint8_t root = 1;
  for (int i = 0; i < degree; ++i) {
    for (std::size_t j = 0; j < g.size(); ++j) {
      g[j] = gfMultiply(g[j], root);
      if (j + 1 < g.size()) g[j] ^= g[j + 1];
    }
    root = gfMultiply(root, 2);
  }
  return g;
}

std::vector<std::uint8_t> errorCorrection(const std::vector<std::uint8_t>& data, int degree) {
  const std::vector<std::uint8_t> g = generator(degree);
  std::vector<std::uint8_t> rest(std::size_t(degree), 0);
  for (std::uint8_t b : data) {
    const std::uint8_t factor = b ^ rest.front();
    rest.erase(rest.begin());
    rest.push_back(0);
    for (std::size_t i = 0; i < rest.size(); ++i) rest[i] ^= gfMultiply(g[i], factor);
  }
  return rest;
}

// The remainder of a BCH code's division, for the format and version information.
int bchRemainder(int value, int generatorPoly, int degree) {
  int rest = value << degree;
  for (int bit = 31; bit >= degree; --bit)
    if ((rest >> bit) & 1) rest ^= generatorPoly << (bit - degree);
  return rest;
}

bool maskBit(int mask, int x, int y) {
  switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (x / 3 + y / 2) % 2 == 0;
    case 5: return x * y % 2 + x * y % 3 == 0;
    case 6: return (x * y % 2 + x * y % 3) % 2 == 0;
    default: return ((x + y) % 2 + x * y % 3) % 2 == 0;
  }
}

}  // namespace

class Builder {
 public:
  Builder(Code& code, Level level)
      : c_(code), level_(level), n_(code.size_), function_(std::size_t(n_ * n_), false) {
    c_.modules_.assign(std::size_t(n_ * n_), false);
  }

  void set(int x, int y, bool dark) {
    c_.modules_[std::size_t(y * n_ + x)] = dark;
    function_[std::size_t(y * n_ + x)] = true;
  }

  void drawFunctionPatterns() {
    for (int i = 0; i < n_; ++i) {
      set(6, i, i % 2 == 0);
      set(i, 6, i % 2 == 0);
    }
    finder(3, 3);
    finder(n_ - 4, 3);
    finder(3, n_ - 4);
    const auto& centres = kAlignment[c_.version_ - 1];
    const int count = c_.version_ == 1 ? 0 : (centres[2] != 0 ? 3 : 2);
    for (int i = 0; i < count; ++i)
      for (int j = 0; j < count; ++j) {
        // The three corners with a finder pattern get no alignment pattern.
        const bool first = i == 0, last = i == count - 1;
        const bool firstJ = j == 0, lastJ = j == count - 1;
        if ((first && firstJ) || (first && lastJ) || (last && firstJ)) continue;
        alignment(centres[std::size_t(i)], centres[std::size_t(j)]);
      }
    // Reserve the format areas (written for real once the mask is chosen) and the version's.
    formatBits(0);
    versionBits();
  }

  // 15 bits: the level and the mask, with their BCH code, masked so they are never all zero.
  void formatBits(int mask) {
    const int data = kLevelBits[int(level_)] << 3 | mask;
    const int bits = (data << 10 | bchRemainder(data, 0x537, 10)) ^ 0x5412;
    const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
    for (int i = 0; i <= 5; ++i) set(8, i, bit(i));
    set(8, 7, bit(6));
    set(8, 8, bit(7));
    set(7, 8, bit(8));
    for (int i = 9; i < 15; ++i) set(14 - i, 8, bit(i));
    for (int i = 0; i < 8; ++i) set(n_ - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; ++i) set(8, n_ - 15 + i, bit(i));
    set(8, n_ - 8, true);  // always dark
  }

  void versionBits() {
    if (c_.version_ < 7) return;
    const int bits = c_.version_ << 12 | bchRemainder(c_.version_, 0x1F25, 12);
    for (int i = 0; i < 18; ++i) {
      const bool dark = ((bits >> i) & 1) != 0;
      const int a = n_ - 11 + i % 3, b = i / 3;
      set(a, b, dark);
      set(b, a, dark);
    }
  }

  // The codewords laid in two-column strips from the bottom right, up and down in turn,
  // around the function patterns; the vertical timing column is stepped over.
  void placeData(const std::vector<std::uint8_t>& codewords) {
    std::size_t i = 0;
    const std::size_t bits = codewords.size() * 8;
    for (int right = n_ - 1; right >= 1; right -= 2) {
      if (right == 6) right = 5;
      const bool upward = ((right + 1) & 2) == 0;
      for (int step = 0; step < n_; ++step) {
        const int y = upward ? n_ - 1 - step : step;
        for (int j = 0; j < 2; ++j) {
          const int x = right - j;
          if (function_[std::size_t(y * n_ + x)]) continue;
          bool dark = false;
          if (i < bits) dark = ((codewords[i / 8] >> (7 - i % 8)) & 1) != 0;
          c_.modules_[std::size_t(y * n_ + x)] = dark;
          ++i;
        }
      }
    }
  }

  void applyMask(int mask) {
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x)
        if (!function_[std::size_t(y * n_ + x)] && maskBit(mask, x, y))
          c_.modules_[std::size_t(y * n_ + x)] = !c_.modules_[std::size_t(y * n_ + x)];
  }

  // The standard's four penalties: long runs, 2 × 2 blocks, finder-like patterns, and a
  // balance of dark and light far from even.
  long penalty() const {
    long score = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (int a = 0; a < n_; ++a) {
        int run = 0;
        bool last = false;
        std::uint32_t window = 0;  // the last 11 modules of the line, newest in bit 0
        for (int b = 0; b < n_; ++b) {
          const bool d = pass == 0 ? c_.dark(b, a) : c_.dark(a, b);
          if (b > 0 && d == last) {
            ++run;
          } else {
            if (run >= 5) score += 3 + run - 5;
            run = 1;
            last = d;
          }
          window = ((window << 1) | (d ? 1u : 0u)) & 0x7FF;
          // 1:1:3:1:1 with four light modules before or after it.
          if (b >= 10 && (window == 0x5D0 || window == 0x05D)) score += 40;
        }
        if (run >= 5) score += 3 + run - 5;
      }
    }
    for (int y = 0; y + 1 < n_; ++y)
      for (int x = 0; x + 1 < n_; ++x) {
        const bool d = c_.dark(x, y);
        if (d == c_.dark(x + 1, y) && d == c_.dark(x, y + 1) && d == c_.dark(x + 1, y + 1))
          score += 3;
      }
    long dark = 0;
    for (bool m : c_.modules_) dark += m ? 1 : 0;
    const long total = long(n_) * n_;
    const long k = std::labs(dark * 20 - total * 10) / total;  // steps of 5 % away from half
    score += k * 10;
    return score;
  }

 private:
  void finder(int cx, int cy) {
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= n_ || y >= n_) continue;
        const int d = std::max(std::abs(dx), std::abs(dy));
        set(x, y, d != 2 && d != 4);
      }
  }
  void alignment(int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        set(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
  }

  Code& c_;
  Level level_;
  int n_;
  std::vector<bool> function_;
};

std::optional<Code> Code::encode(const QByteArray& data, Level level) {
  for (int version = 1; version <= kMaxVersion; ++version) {
    const Blocks& b = kBlocks[version - 1][int(level)];
    const int countBits = version < 10 ? 8 : 16;
    const int capacityBits = b.dataCodewords() * 8;
    if (4 + countBits + 8 * int(data.size()) > capacityBits) continue;

    // The bit stream: byte mode, the count, the bytes, a terminator, zeros to a whole byte,
    // then the two pad codewords in turn.
    std::vector<bool> bits;
    const auto put = [&bits](int value, int length) {
      for (int i = length - 1; i >= 0; --i) bits.push_back(((value >> i) & 1) != 0);
    };
    put(0b0100, 4);
    put(int(data.size()), countBits);
    for (char ch : data) put(std::uint8_t(ch), 8);
    put(0, std::min(4, capacityBits - int(bits.size())));
    while (bits.size() % 8 != 0) bits.push_back(false);
    std::vector<std::uint8_t> codewords;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
      int v = 0;
      for (std::size_t j = 0; j < 8; ++j) v = v << 1 | (bits[i + j] ? 1 : 0);
      codewords.push_back(std::uint8_t(v));
    }
    for (bool even = true; int(codewords.size()) < b.dataCodewords(); even = !even)
      codewords.push_back(even ? 0xEC : 0x11);

    // Split into blocks, each with its error correction, then interleaved.
    std::vector<std::vector<std::uint8_t>> dataBlocks, ecBlocks;
    std::size_t at = 0;
    for (int i = 0; i < b.blocks(); ++i) {
      const int length = i < b.count1 ? b.data1 : b.data2;
      dataBlocks.emplace_back(codewords.begin() + long(at), codewords.begin() + long(at + std::size_t(length)));
      at += std::size_t(length);
      ecBlocks.push_back(errorCorrection(dataBlocks.back(), b.ecPerBlock));
    }
    std::vector<std::uint8_t> stream;
    const int longest = std::max(b.data1, b.data2);
    for (int i = 0; i < longest; ++i)
      for (const auto& block : dataBlocks)
        if (i < int(block.size())) stream.push_back(block[std::size_t(i)]);
    for (int i = 0; i < b.ecPerBlock; ++i)
      for (const auto& block : ecBlocks) stream.push_back(block[std::size_t(i)]);

    Code code(version, 17 + 4 * version);
    Builder builder(code, level);
    builder.drawFunctionPatterns();
    builder.placeData(stream);
    // The mask with the smallest penalty; ties go to the lower number.
    long best = -1;
    int bestMask = 0;
    for (int mask = 0; mask < 8; ++mask) {
      builder.applyMask(mask);
      builder.formatBits(mask);
      const long p = builder.penalty();
      if (best < 0 || p < best) {
        best = p;
        bestMask = mask;
      }
      builder.applyMask(mask);  // the same mask again takes it off
    }
    builder.applyMask(bestMask);
    builder.formatBits(bestMask);
    code.mask_ = bestMask;
    return code;
  }
  return std::nullopt;
}

QImage Code::image(int scale) const {
  scale = std::max(1, scale);
  constexpr int kQuiet = 4;
  const int side = (size_ + 2 * kQuiet) * scale;
  QImage img(side, side, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  for (int y = 0; y < size_; ++y)
    for (int x = 0; x < size_; ++x)
      if (dark(x, y)) p.fillRect((x + kQuiet) * scale, (y + kQuiet) * scale, scale, scale, Qt::black);
  return img;
}

}  // namespace kc::qr
