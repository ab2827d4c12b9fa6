#pragma once
// The puzzle editor: twelve rows of answer and question boxes with their letter cells, the
// topic and the keyword question, the row count, special letters marked by a click on a cell,
// and the commands that open, save and picture the puzzle. The editor's document is its
// fields; a save reads them together with those of the media check and the welcome settings.

#include "core/program.h"
#include "editor/keyword_align.h"
#include "puzzle/puzzle_file.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace kc {

class CellLabel;
class VnLabel;
class VnLineEdit;
struct SaveOutcome;
namespace button_art {
struct Look;
}

// Where the editor's file dialogs (Open, Save As, the crossword picture) start: the folder of
// the last file chosen in one of them, or the teacher's documents folder the first time. The
// name proposed is placed in that folder.
QString dialogStart(const Program& program, const QString& proposedName);
void rememberDialogFolder(Program& program, const QString& chosenFile);

class Maker : public Window {
  Q_OBJECT
 public:
  static constexpr int kWidth = 15360;
  static constexpr int kHeight = 11520;
  static constexpr int kRows = puzzle::kRows;
  static constexpr int kCells = 18;
  // Tops of row r's caption, boxes, number and cells (r = 1..12), twips.
  static constexpr std::array<int, kRows> kRowTops = {2220, 2820, 3450, 4020, 4680, 5340,
                                                      5940, 6600, 7260, 7860, 8520, 9120};

  explicit Maker(Program& program);
  void load() override;

  // Commands. save and saveAs say whether the puzzle reached the disk.
  void open();                 // Command4; asks first about unsaved work
  // The file of the last Save As opened in the editor (the status line's "Mở bản sao"),
  // asking first about unsaved work as Open does.
  void openCopy();
  bool save();                 // Command8
  bool saveAs();               // Command3
  void leave();                // Command1: back to the menu, asking first about unsaved work
  void showWelcomeSettings();  // Command7
  void showMediaCheck();       // Command6
  void showPicture();          // Command5
  // "Căn hàng dọc": leading spaces so that every row's special letter stands in one column;
  // says which row is too long and changes nothing when no column fits.
  void alignKeyword();
  // Puts the rows back as they were before the last alignment.
  void undoAlign();
  QPushButton* alignButton() const { return alignButton_; }
  QPushButton* undoAlignButton() const { return undoAlignButton_; }
  // The keyword field (Unicode, not stored: Open reads it back from the special letters).
  // Typing marks, row by row, a cell holding the keyword's letter for that row: one with the
  // keyword's own tone mark when the row has one, the cell marked before when it still fits.
  // A row without the letter, or one the keyword no longer reaches, loses its mark.
  QLineEdit* keywordField() const { return keywordField_; }
  void proposeKeyword(const QString& keyword);
  // The cells of row r that hold its keyword letter, as last proposed.
  QList<int> proposals(int row) const { return proposals_.at(row - 1); }
  // The checks panel: advice on the puzzle as it stands, refreshed on Open, before each save
  // and by its button; a click on an item goes to its row. It never stops a save.
  QListWidget* checksPanel() const { return checks_; }
  QPushButton* checkButton() const { return checkButton_; }
  void refreshChecks();
  void jumpToRow(int row);  // 0 = the keyword question
  // The class pack (student grid, questions, key) as one PDF where the teacher chooses.
  void printPack();
  QPushButton* printButton() const { return printButton_; }
  // "Nhập từ văn bản": rows from a text file (UTF-8 or UTF-16, bars or tabs) into the fields,
  // the keyword marked and aligned. A text that cannot be imported changes nothing.
  void importFromFile();
  // Its file dialog, which tells the format: one row a line, answer then question.
  static constexpr QStringView kImportTitle =
      u"Nhập từ văn bản — mỗi dòng: đáp án | câu hỏi (hoặc Tab ; ,) — dòng cuối hoặc dòng KEY: "
      u"là từ khóa";
  static constexpr QStringView kImportFilter =
      u"Văn bản, mỗi dòng: đáp án rồi câu hỏi|*.txt;*.tsv;*.csv|Tất cả (*.*)|*.*|";
  bool importText(const QString& text);
  QPushButton* importButton() const { return importButton_; }

  // Loads the puzzle file named by the open-file field into the fields.
  void readFile();
  // Shows the rows within the row count and hides the others.
  void taoO();
  // Redraws every row from its answer, dropping trailing spaces.
  void reFreshOChu();
  // Choosing an item of the row-count list.
  void chooseRowCount(const QString& item);
  // Click on cell k (1..18) of row r: marks, moves or clears the row's special letter.
  void clickCell(int row, int k);
  // The skin of the settings file: toolbar pictures, background, caption and cell colours.
  void applySkin();

  // Everything a save writes, read from this window, the media check and the welcome settings.
  puzzle::PuzzleValues values();

  // Unsaved work: typed since the last Open, save or recovery.
  bool modified() const { return modified_; }
  // Work the teacher did that the next save writes (here or in the welcome page settings).
  void markModified();
  // Before the teacher's work is left behind (leaving, opening another puzzle, the program
  // closing): with unsaved changes asks save, discard or cancel. True when the caller may go
  // on; a save that fails or a cancel keeps the work and answers false.
  Q_INVOKABLE bool confirmLeave();
  // The recovery timer's tick: with unsaved changes, the fields go to the recovery copy.
  void recoveryTick();
  QTimer* recoveryTimer() const { return recoveryTimer_; }
  // The recovery copy, in the user's data folder: it must survive a crash and must not be
  // mistaken for a puzzle of the class's folder.
  static QString recoveryPath();
  // Questions and hints of unsaved work.
  static constexpr QStringView kSaveQuestion =
      u"Ô chữ đang soạn có thay đổi chưa lưu. Lưu lại trước khi rời đi?";
  static constexpr QStringView kRecoveryQuestion =
      u"Lần trước chương trình đã tắt đột ngột khi ô chữ đang soạn chưa được lưu. "
      u"Khôi phục bản đã giữ lại?";
  static constexpr QStringView kRecoveredHint = u"Đã khôi phục bản soạn chưa lưu.";
  // Said once per editor window when the recovery copy cannot be written (%1: why).
  static constexpr QStringView kRecoveryOff =
      u"Không ghi được bản giữ lại phòng khi chương trình tắt đột ngột, nên nếu máy tắt "
      u"ngang, phần chưa lưu sẽ mất. Hãy bấm Lưu thường xuyên.\n\n%1";

  // Fields (rows are 1..12, cells 0..18).
  QComboBox* rowCountBox() const { return combo1_; }
  VnLineEdit* answerBox(int row) const { return rows_.at(row - 1).answer; }
  VnLineEdit* questionBox(int row) const { return rows_.at(row - 1).question; }
  VnLineEdit* topicBox() const { return text13_; }
  VnLineEdit* keywordBox() const { return text14_; }
  CellLabel* cell(int row, int k) const { return rows_.at(row - 1).cells.at(k); }
  VnLabel* rowCaption(int row) const { return rows_.at(row - 1).caption; }
  VnLabel* rowNumber(int row) const { return rows_.at(row - 1).number; }
  QString special(int row) const;
  VnLabel* hintLine() const { return zoom_; }
  QPushButton* command(int n) const { return commands_.at(n - 1); }
  QLabel* background() const { return image1_; }
  QString openFilePath() const;        // Label6
  // The window's caption: the old program's own, then the file Save writes to.
  static constexpr QStringView kTitle = u"Soan tro choi o chu";
  static QString titleFor(const QString& openFile);
  // The status line after a Save As and its "open the copy" button.
  VnLabel* copyStatus() const { return copyStatus_; }
  QPushButton* openCopyButton() const { return openCopyButton_; }
  QString saveAsTarget() const;        // Label5
  QString programFolderField() const;  // Label8
  QString skinName() const;            // giaodien

  // Whether a control is shown in the window's layout (it would be visible with the window).
  static bool shown(const QWidget* w);

  // Hint texts of the hint line.
  static const QString kCellHint;
  static QString questionHint(int row, const QString& question);
  static QString hintFor(int command);  // Command1..8, empty for those without one
  static const QString kTopicHint;
  // Tool tip of Command7, whose picture alone does not say what it opens.
  static constexpr QStringView kWelcomeSettingsTip =
      u"Thiết lập nâng cao: trang chào mừng và liên kết bài giảng PowerPoint";

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    VnLabel* caption = nullptr;  // Label2(r)
    VnLineEdit* answer = nullptr;
    VnLineEdit* question = nullptr;
    VnLabel* number = nullptr;  // c1(r - 1)
    std::array<CellLabel*, kCells + 1> cells{};
    VnLabel* special = nullptr;  // sp1(r)
  };

  void build();
  void redrawRow(int row);
  void setHint(const QString& codes);
  void setHintColours(const button_art::Look& look);
  void report(const SaveOutcome& outcome);
  std::optional<std::int32_t> settingColour(int line) const;
  void setCellColours(CellLabel* c, std::optional<std::int32_t> back,
                      std::optional<std::int32_t> text);
  QString readLine(int line) const;
  void colourRow(int row);
  align::Rows alignRows() const;
  void setAlignRows(const align::Rows& rows);
  void markClean();
  // The file Save writes to, named in the title and on the Save button.
  void setOpenFile(const QString& path);
  void showCopyStatus(const QString& copy);
  void offerRecovery();

  std::array<Row, kRows> rows_{};
  std::array<QPushButton*, 8> commands_{};
  QComboBox* combo1_ = nullptr;
  VnLineEdit* text13_ = nullptr;
  VnLineEdit* text14_ = nullptr;
  VnLabel* zoom_ = nullptr;
  QLabel* image1_ = nullptr;
  QList<VnLabel*> captions_;  // fixed captions that take the skin's text colour
  QLabel* label5_ = nullptr;
  QLabel* label6_ = nullptr;
  QLabel* label8_ = nullptr;
  QLabel* giaodien_ = nullptr;
  VnLabel* copyStatus_ = nullptr;
  QPushButton* openCopyButton_ = nullptr;
  QString copyPath_;  // the file of the last Save As, while the status line names it
  bool leaving_ = false;
  bool modified_ = false;
  // Fields filled by Open or recovery are not the teacher's typing.
  bool filling_ = false;
  // Whether the last save-or-discard question ended in a save.
  bool savedNow_ = false;
  QTimer* recoveryTimer_ = nullptr;
  // The teacher has been told that the recovery copy cannot be written.
  bool recoveryWarned_ = false;
  QPushButton* alignButton_ = nullptr;
  QPushButton* undoAlignButton_ = nullptr;
  std::optional<align::Rows> beforeAlign_;
  QLineEdit* keywordField_ = nullptr;
  QListWidget* checks_ = nullptr;
  QPushButton* checkButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* importButton_ = nullptr;
  std::array<QList<int>, kRows> proposals_{};
  // The keyword last typed (or imported), for the checks; empty after Open, whose keyword is
  // read from the marks themselves.
  QString typedKeyword_;
  // How many rows the keyword field reached before its last change: rows it no longer reaches
  // lose their mark.
  int keywordLetters_ = 0;
};

}  // namespace kc
