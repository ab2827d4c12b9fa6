#pragma once
// The presenter console: the teacher's own view of the game, on the screen the class does not
// see (or, with one screen, in a window over the show for a rehearsal). It lists every row's
// answer with its key letter marked, the keyword and its question, the question on show, the
// clock with start, pause and more time, the verdict buttons, what was judged so far with the
// time, and a small copy of the board.
//
// It keeps no game of its own: every button goes to the show (the verdicts and the undo as
// their keys do), and it reads the show again whenever the show says the game changed.

#include "core/program.h"
#include "show/game/game.h"

#include <QString>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace kc {

class BoardCopy;
class ConsoleTeams;
class JoinCodes;
class Form1;

class PresenterConsole : public Window {
  Q_OBJECT
 public:
  enum class Button { Start, Pause, MoreTime, Right, Wrong, Undo, Hide, Blank, Keyword, Count };
  static constexpr int kMoreSeconds = 10;

  explicit PresenterConsole(Program& program);
  void load() override;

  // Reads the show again.
  void refresh();
  // Puts the console on a screen other than the show's, or over the show when there is none.
  void place();
  // The console stands on a screen other than the show's.
  bool isBeside() const { return beside_; }

  QPushButton* button(Button b) const { return buttons_[std::size_t(b)]; }
  QLabel* questionLabel() const { return question_; }
  QLabel* answerLabel() const { return answer_; }
  QLabel* secondsLabel() const { return seconds_; }
  QLabel* keywordLabel() const { return keyword_; }
  QTableWidget* rows() const { return rows_; }
  QListWidget* log() const { return log_; }
  BoardCopy* board() const { return board_; }
  // Team play's teams, scores and corrections; nullptr without team play.
  ConsoleTeams* teams() const { return teams_; }
  // The phones' QR codes, shown while the phones' remote is on.
  JoinCodes* joinCodes() const { return joinCodes_; }
  // The answer of a row as the console shows it: rich text, the key letter marked.
  QString markedAnswer(int row) const;
  // The keyword: the key letters of the rows in use, in order.
  const QString& keyword() const { return keywordText_; }

  // The table's row of the keyword, after the puzzle's rows.
  int keywordTableRow() const;

 protected:
  // A remote pointed at the teacher's screen works as it does at the show.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Form1* show() const;
  void build();
  void readPuzzle();
  void press(int key);
  void presentTableRow(int tableRow);
  // An answer as the table shows it, over its cell: rich text with room for stacked marks.
  QLabel* answerCell(const QString& name, const QString& html);
  // The puzzle row a table row lists, 0 for the keyword's row.
  int rowAt(int tableRow) const;
  QString rowState(int row) const;
  // One line of the list of what was judged.
  QString logLine(const game::LogEntry& entry) const;

  // The puzzle as the file holds it, read once: the game does not change it.
  struct Row {
    bool used = false;
    QString answer;    // decoded, capitals
    QString question;  // decoded
    int key = 0;       // 1-based letter of the answer in the keyword, 0 for none
  };
  std::array<Row, 13> puzzle_{};
  QString keywordText_;
  QString keywordQuestion_;
  std::array<int, 13> tableRowOf_{};  // puzzle row -> table row, -1 for unused rows

  std::array<QPushButton*, std::size_t(Button::Count)> buttons_{};
  QLabel* title_ = nullptr;
  QLabel* question_ = nullptr;
  QLabel* answer_ = nullptr;
  QLabel* seconds_ = nullptr;
  QLabel* clockState_ = nullptr;
  QLabel* keyword_ = nullptr;
  QTableWidget* rows_ = nullptr;
  QListWidget* log_ = nullptr;
  BoardCopy* board_ = nullptr;
  ConsoleTeams* teams_ = nullptr;
  QVBoxLayout* leftColumn_ = nullptr;
  int teamsPlace_ = 0;  // where in the left column the teams go
  JoinCodes* joinCodes_ = nullptr;
  bool beside_ = false;
  bool readInGame_ = false;
};

}  // namespace kc
