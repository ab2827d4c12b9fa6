#include "editor/keyword_align.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace kc::align {
namespace {

struct Word {
  bool aligned = false;
  int offset = 0;  // the special letter's place within the word, 1-based
  int length = 0;  // the word without its leading and trailing spaces
  QString text;
  int start = 0;  // fixed rows: where the word starts now (1-based)
};

Word wordOf(const QString& answer, int special) {
  Word w;
  qsizetype lead = 0;
  while (lead < answer.size() && answer.at(lead) == QLatin1Char(' ')) ++lead;
  qsizetype end = answer.size();
  while (end > lead && answer.at(end - 1) == QLatin1Char(' ')) --end;
  w.text = answer.mid(lead, end - lead);
  w.length = int(w.text.size());
  w.start = int(lead) + 1;
  // Only a letter of the answer can carry the keyword: not a space, not past its end.
  w.aligned = special >= 1 && special <= answer.size() && special > lead && special <= end &&
              answer.at(special - 1) != QLatin1Char(' ');
  w.offset = special - int(lead);
  return w;
}

}  // namespace

Outcome alignKeyword(const Rows& rows) {
  Outcome out;
  std::array<Word, kRows> words;
  int low = 1, high = kCells;
  int lowRow = 0, highRow = 0;
  bool any = false;
  for (int r = 1; r <= rows.used && r <= kRows; ++r) {
    Word& w = words[r - 1];
    w = wordOf(rows.answers[r - 1], rows.specials[r - 1]);
    if (!w.aligned) continue;
    any = true;
    if (w.length > kCells) {
      out.row = r;
      out.message = QStringLiteral("Hàng %1 dài hơn 18 ô: hãy rút ngắn đáp án trước khi căn hàng dọc.")
                        .arg(r);
      return out;
    }
    // Column k puts the word at k - offset + 1 .. k - offset + length.
    if (w.offset > low) { low = w.offset; lowRow = r; }
    if (kCells - w.length + w.offset < high) { high = kCells - w.length + w.offset; highRow = r; }
  }
  if (!any) {
    out.message = QStringLiteral("Chưa có hàng nào có chữ đặc biệt để căn hàng dọc.");
    return out;
  }
  if (low > high) {
    // The two rows pull apart; the longer one is the one to shorten.
    const int r = words[lowRow - 1].length >= words[highRow - 1].length ? lowRow : highRow;
    out.row = r;
    out.message = QStringLiteral(
                      "Hàng %1 quá dài: không thể đặt các chữ đặc biệt vào một cột mà mọi hàng "
                      "vẫn nằm trong 18 ô.")
                      .arg(r);
    return out;
  }
  int best = low, bestScore = INT_MAX;
  for (int k = low; k <= high; ++k) {
    int first = kCells + 1, last = 0;
    for (int r = 1; r <= rows.used && r <= kRows; ++r) {
      // The rows that move make the keyword's block; a row still without a letter would pull
      // the block towards wherever it happens to stand.
      const Word& w = words[r - 1];
      if (!w.aligned) continue;
      const int start = k - w.offset + 1;
      first = std::min(first, start);
      last = std::max(last, start + w.length - 1);
    }
    const int score = std::abs((first - 1) - (kCells - last));
    if (score < bestScore) { bestScore = score; best = k; }
  }
  Rows moved = rows;
  for (int r = 1; r <= rows.used && r <= kRows; ++r) {
    const Word& w = words[r - 1];
    if (!w.aligned) continue;
    moved.answers[r - 1] = QString(best - w.offset, QLatin1Char(' ')) + w.text;
    moved.specials[r - 1] = best;
  }
  out.rows = moved;
  out.column = best;
  return out;
}

}  // namespace kc::align
