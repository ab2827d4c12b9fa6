#pragma once
// The class pack: one A4 PDF with the student grid (empty cells, row numbers, the keyword
// column shaded, the title), the questions, and the teacher's key. Vector drawing with the
// fonts embedded, so it prints sharp and reads the same on any machine.

#include <QString>

#include <array>
#include <optional>

namespace kc::pack {

// A puzzle as the pack needs it; texts are TCVN3 codes, as the file holds them.
struct Puzzle {
  int used = 3;
  std::array<QString, 12> answers;
  std::array<QString, 12> questions;
  std::array<int, 12> specials{};
  QString topic;
  QString keywordQuestion;
};

// Geometry of the grid pages in twips (the PDF is drawn at 1440 dots per inch, one dot a twip).
inline constexpr int kPageWidth = 11906;   // A4
inline constexpr int kPageHeight = 16838;
inline constexpr int kCell = 540;
inline constexpr int kGridLeft = (kPageWidth - 18 * kCell) / 2;
inline constexpr int kGridTop = 2400;
inline constexpr int cellLeft(int k) { return kGridLeft + (k - 1) * kCell; }
inline constexpr int rowTop(int r) { return kGridTop + (r - 1) * kCell; }

// Reads a puzzle file as the show does (8-bit or UTF-16); an error text when it cannot.
struct ReadOutcome {
  std::optional<Puzzle> puzzle;
  QString error;
};
ReadOutcome readPuzzle(const QString& path);

// Writes the pack; an empty string on success, else what went wrong, naming the file.
QString writePack(const Puzzle& puzzle, const QString& pdfPath);

}  // namespace kc::pack
