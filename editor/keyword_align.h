#pragma once
// Lining the special letters up in one column, so that the keyword reads downwards without the
// teacher counting leading spaces. Plain functions on the editor's row texts (TCVN3 codes).

#include <QString>

#include <array>
#include <optional>

namespace kc::align {

inline constexpr int kRows = 12;
inline constexpr int kCells = 18;

struct Rows {
  int used = 3;  // rows 1..used take part
  std::array<QString, kRows> answers;
  std::array<int, kRows> specials{};  // 0 = none
  bool operator==(const Rows&) const = default;
};

struct Outcome {
  // Set when every row fits: the rows moved, and the column their letters now stand in.
  std::optional<Rows> rows;
  int column = 0;
  // Otherwise why not, naming the row that does not fit (Unicode).
  QString message;
  int row = 0;
};

// Each used row whose special letter is a letter of its answer gets leading spaces so that
// the letter stands in one common column; its position follows. The column keeps every row
// within 18 cells and the grid as centred as it can be. A row without a special letter (none,
// on a space, past the end) keeps its text. Nothing changes when no column fits.
Outcome alignKeyword(const Rows& rows);

}  // namespace kc::align
