#pragma once
// The show: the full-screen window in which the teacher plays one puzzle in front of the
// class. It reads the puzzle file line by line when it needs a value; the game itself (rows,
// verdicts, the lit row, the question asked, undo and log) is the game model it owns, which it
// draws into its controls. The controls carry the names the rest of the program and the tests
// know them by.
//
// Every timer slot only calls the matching public tick method, and every mouse handler only
// calls the matching action, so tests drive the show without waiting for real time.

#include "core/display_prefs.h"
#include "core/program.h"
#include "show/countdown.h"
#include "show/game/game.h"
#include "core/picture_box.h"

#include <QString>
#include <QTime>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QLineEdit;
class QTimer;

namespace kc {

class FlashPlayer;
class KeyChart;
class RankingScreen;
class RemoteLink;
class Scoreboard;
namespace game {
class ResultsFile;
}
class LetterCell;
class MediaPlayer;
class PictureBox;
class PictureButton;
class VnLabel;

class Form1 : public Window {
  Q_OBJECT
  Q_PROPERTY(QString path READ path)
  Q_PROPERTY(QString Label2 READ label2)
  Q_PROPERTY(QString NUMBER READ number)

 public:
  static constexpr int kRows = 12;
  static constexpr int kPositions = 18;
  // Places of the board, in twips.
  static constexpr int kCellTop = 1860;  // row 1's cells
  static constexpr int kRowPitch = 700;  // from one row to the next
  static constexpr int kCellHeight = 630;
  static constexpr int kLabelTop = 1920;    // row 1's number
  static constexpr int kButtonOffset = 67;  // verdict buttons centred on their row
  // The verdict buttons stand clear of a row's 18th cell (its right edge at 13950).
  static constexpr int kRightLeft = 14010;
  static constexpr int kWrongLeft = 14700;
  static constexpr int kSidePanelStrip = 200;        // what shows of the side panel when pulled in
  // The side panel and the close panel lie below row 12 (its cells end at 10190), so that
  // pulled out or opened they hide no row of a twelve-row puzzle.
  static constexpr int kSidePanelTop = 10260;
  static constexpr int kClosePanelTop = 10845;
  // The question strip's text, below the clock when the clock is in use.
  static constexpr int kStripTextTop = 1800;
  static constexpr int kStripTextBottom = 9075;
  static constexpr int kStyleNumbers = 10;           // the style change draws 0..10
  static constexpr std::int32_t kHighlight = 33023;  // orange: the row under the mouse
  // Top of row r's cells.
  static constexpr int rowTop(int row) { return kCellTop + kRowPitch * (row - 1); }

  explicit Form1(Program& program);
  ~Form1() override;
  void load() override;

  // Hidden fields.
  const QString& path() const { return path_; }
  const QString& label2() const { return label2_; }
  const QString& number() const { return number_; }
  const QString& skinName() const { return giaodien_; }
  int sidePanelState() const { return sidePanelState_; }
  int styleNumber() const { return styleNumber_; }
  const QString& label12() const { return countdown_->armed(); }
  const QString& label13() const { return countdown_->running(); }
  QString rowText(int row) const;
  void setRowText(int row, const QString& text);

  // Controls.
  LetterCell* cell(int row, int position) const { return cells_[row][position]; }
  VnLabel* rowLabel(int row) const { return rowLabels_[row]; }
  PictureButton* rightButton(int row) const { return right_[row]; }
  PictureButton* wrongButton(int row) const { return wrong_[row]; }
  QLineEdit* textBox(int row) const { return texts_[row]; }
  VnLabel* chude() const { return chude_; }
  VnLabel* cauhoi() const { return cauhoi_; }
  VnLabel* cauhoi2() const { return cauhoi2_; }
  VnLabel* seclabel() const { return seclabel_; }
  VnLabel* label3() const { return label3_; }
  VnLabel* label4() const { return label4_; }
  // i = 1..6: Label5 .. Label10.
  VnLabel* welcomeLine(int i) const { return welcome_[i - 1]; }
  QWidget* frame1() const { return frame1_; }
  QWidget* frame2() const { return frame2_; }
  QWidget* frame3() const { return frame3_; }
  PictureBox* image1() const { return image1_; }
  PictureBox* image2() const { return image2_; }
  PictureBox* image3() const { return image3_; }
  PictureBox* image5() const { return image5_; }
  PictureBox* image6() const { return image6_; }
  PictureBox* clock() const { return clock_; }
  PictureButton* exitButton() const { return exitcmd_; }
  PictureButton* command1() const { return command1_; }
  PictureButton* command6() const { return command6_; }
  PictureButton* outcmd1() const { return outcmd1_; }
  PictureButton* outcmd2() const { return outcmd2_; }
  VnLabel* outlabel() const { return outlabel_; }
  VnLabel* label11() const { return label11_; }
  MediaPlayer* media() const { return media_; }
  MediaPlayer* pl1() const { return pl1_; }
  MediaPlayer* pl2() const { return pl2_; }
  MediaPlayer* wm1() const { return wm1_; }
  FlashPlayer* flhback() const { return flhback_; }
  FlashPlayer* mmFlash() const { return mmFlash_; }
  FlashPlayer* flashCorner() const { return flashCorner_; }
  // n = 1..5: Timer1 (strip), Timer2 (panel), Timer3 (clock drop), Timer4 (count), Timer5.
  QTimer* timer(int n) const { return timers_[n - 1]; }

  // The teacher's actions (each bound to its control's mouse event).
  void startShow();
  void chooseRow(int row);
  void chooseKeyword();
  void hideStripQuestion();  // click on Cauhoi, right press on the background
  void hidePanelQuestion();  // click on cauhoi2 or on the panel picture
  void hoverRowLabel(int row);
  void hoverLabel3();
  void hoverLabel4();
  void hoverBackground();
  void hoverTopic();
  void hoverWelcomeLine(int i);
  void rightVerdict(int row);
  void wrongVerdict(int row);
  void revealCell(int row, int position);
  void clickClock();
  void clickSeconds();
  void toggleSidePanel();        // Image6
  void openClosePanel();         // Command1
  void closeClosePanel();        // Image3
  void minimise();               // outcmd1: the small window stands in for the show
  void turnOff();                // outcmd2: ends the program at once
  void showMediaPanel();         // Command6
  void exitShow();               // Exitcmd
  // Command2 ("Ontop"): back on top of the other windows and visible, without taking the
  // focus or moving; how the minimised window brings the show back.
  void stayOnTop();

  // Keys of the keyboard and of a presenter remote, one press (the README lists them). Mouse
  // and keys work side by side: the keys reach the same actions as the clicks. The scan code
  // is the key's place on the keyboard (team play knows Shift+1 by it), 0 when not known.
  void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 scanCode = 0);
  // A key event for the show, from its own window or the console's: false when no key of the
  // show; otherwise it acts (once per press, not on repeats) and the event is taken.
  bool takeKey(QKeyEvent* event);
  // The lit row: the one the keys point at, the mouse last rested on or the question was
  // asked for, lit with the mouse-over highlight; 0 for none. One row is lit at a time.
  int highlightedRow() const { return game_->litRow(); }
  // Points the keys at a row in use, as its number key does.
  void highlightRow(int row);
  // The row whose question was presented last, 0 for none or the keyword question.
  int currentRow() const { return game_->currentRow(); }
  // The keyword question was presented last.
  bool keywordAsked() const { return game_->keywordAsked(); }
  // A question is up and has been neither judged nor hidden.
  bool questionUp() const { return game_->questionUp(); }
  bool isBlanked() const;
  // Filling a screen (the Data folder's display preferences), rather than 1027 × 768.
  bool isFullScreenShow() const { return !screen_.isNull(); }
  // Fills a screen of these pixels: the layout scaled by the largest factor that fits,
  // centred; the letters drawn afresh at that size. Tests give any screen size.
  void fillScreen(const QRect& screenPixels);
  QWidget* blackout() const { return blackout_; }
  KeyChart* keyChart() const { return keyChart_; }
  // Takes back the last verdict or single-letter reveal, as often as there are some; false
  // when nothing is left to take back. Only the board changes: no file is written.
  bool undo();
  // The show receives the keys from the first press on, without a click on it first.
  void takeFocus();

  // What the teacher did to the board, in order, with the time of day: verdicts, single
  // letters shown and undos. The presenter console lists it.
  using LogEntry = game::LogEntry;
  const std::vector<LogEntry>& log() const { return game_->log(); }
  // The game the board shows; the console and its board copy read and play the same one.
  game::Game& game() const { return *game_; }
  Countdown& countdown() const { return *countdown_; }
  // Opens the presenter console, or closes it when it is open.
  void toggleConsole();
  // A screen came or went: the full-screen show goes to the screen the preferences now choose
  // and the console follows (see consoleAfterScreenChange).
  void followScreens();

  // ---- Team play (the Data folder's teams.txt); with it off nothing of this shows.
  // The scoreboard: 0 the strip, or the left margin's column on a wide screen; 1 the right
  // margin's column.
  Scoreboard* scoreboard(int i = 0) const { return scoreboards_[std::size_t(i)]; }
  RankingScreen* rankingScreen() const { return ranking_; }
  bool rankingShown() const;
  // The teacher's choice of the answering team: Shift+digit, a click on its card, the console.
  void chooseTeam(int team);
  // The keyword question's verdicts: K, then R or W.
  void keywordVerdict(bool right);
  // E: the teacher ends the game; the ranking shows until the next key.
  void endGame();
  void closeRanking();
  // Where the scores are kept, and why they could not be written the last time (empty when
  // they were).
  QString resultsPath() const;
  const QString& resultsProblem() const { return resultsProblem_; }

  // The phones' remote while it is on in the settings and its service runs; nullptr otherwise.
  RemoteLink* remote() const { return remote_.get(); }

  // Applies the style whose place in the style list is the style number: the three
  // animations and the wallpaper, stopping at the first that cannot be had.
  void applyStyle();
  // The style change's random number x, 0 <= x < 1. By default a generator reseeded from the
  // clock at every draw; tests fix it.
  using StyleDraw = std::function<double()>;
  void setStyleDraw(StyleDraw draw) { styleDraw_ = std::move(draw); }

 signals:
  // The board, the question or the clock changed: what shows it elsewhere looks again.
  void gameChanged();

 protected:
  // Back from being put aside: the question and clock go on where they stopped.
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Clicks on the open question panel where a row's number lies under it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:

  // Timer steps.
  void timer1Tick();
  void timer2Tick();
  void timer3Tick();
  void timer4Tick();
  void timer5Tick();

 private:
  // A colour of the settings file, or nothing when it cannot be read as one.
  static std::optional<std::int32_t> colourSetting(const Settings& s, settings::Line line);
  void build();
  void buildClosePanel();
  void taoGiaoDien();
  void chinhochu();
  void viTri();
  void startStyleTimer();
  void layoutBoard();
  void pullSidePanelIn();
  // Hides the show for the minimised window or the media panel; what moves or counts waits.
  void putAside();
  void readFile();
  void welcome();
  void fillRow(int row);
  void present(int questionLine, const QString& number, bool sound);
  void delay();
  // Draws a row as the game has it: masks, colours, the wrong-verdict button.
  void renderRow(int row);
  // Normal colours on cells 1..18, then the key colours on the row's key cell.
  void restoreRowColours(int row);
  void colourKeyCell(int row);
  // Both verdicts: the sound and the clock stopped.
  void verdictEnd(bool right);
  // Keys: the used rows are those whose label the game showed.
  bool rowUsed(int row) const;
  // Lights one row as the mouse over its number does, letting go of any other lit row.
  void lightRow(int row);
  // Every lit row back in its colours, every row number plain again.
  void unlightRows(int except = 0);
  // The row's number bold and underlined, every other one plain.
  void markRowNumber(int row);
  // The row whose number lies under a point of the window, 0 for none.
  int rowNumberAt(const QPoint& at) const;
  // Before a verdict on the row: what hides the row from the class goes.
  void uncoverRow(int row);
  // Where the question strip's text starts: below the landed clock when there is one.
  int stripTextTop() const;
  // Light text on a light wallpaper (or dark on dark) gets a thin outline of the other kind.
  void outlineLowContrastText();
  // The same for one label standing at labelTwips over a picture stretched over groundTwips
  // (both places of the window's own controls).
  void outlineText(VnLabel* label, const QRect& labelTwips, const QImage& picture,
                   const QRect& groundTwips);
  int neighbourRow(int direction) const;
  void hideQuestion();
  // On opening: the presenter console on the other screen, when there is one and the
  // preferences want it.
  void openConsoleBeside();
  // Team play as the settings have it, at the start of the game.
  void startTeams();
  // The scoreboard in the margins or as a strip, shown while team play is on and the screen
  // is not black.
  void placeScoreboard();
  void showRankingScreen();
  void writeResults();
  // The phones' remote, when the settings have it on: started with the show, stopped with it.
  void startRemote();

  QString path_;
  QString label2_;
  QString number_ = QStringLiteral("Number");
  QString giaodien_;
  int sidePanelState_ = 1;
  int styleNumber_ = 0;
  StyleDraw styleDraw_;
  bool aside_ = false;
  std::array<bool, 4> asideTimers_{};  // Timer1..Timer4 running when the show was put aside
  bool asideTicking_ = false;

  std::array<std::array<LetterCell*, kPositions + 1>, kRows + 1> cells_{};
  std::array<VnLabel*, kRows + 1> rowLabels_{};
  std::array<PictureButton*, kRows + 1> right_{};
  std::array<PictureButton*, kRows + 1> wrong_{};
  std::array<QLineEdit*, kRows + 1> texts_{};
  std::array<VnLabel*, 6> welcome_{};
  std::array<QTimer*, 5> timers_{};
  VnLabel* chude_ = nullptr;
  VnLabel* cauhoi_ = nullptr;
  VnLabel* cauhoi2_ = nullptr;
  VnLabel* seclabel_ = nullptr;
  VnLabel* label3_ = nullptr;
  VnLabel* label4_ = nullptr;
  QWidget* frame1_ = nullptr;
  QWidget* frame2_ = nullptr;
  QWidget* frame3_ = nullptr;
  PictureBox* image1_ = nullptr;
  PictureBox* image2_ = nullptr;
  PictureBox* image3_ = nullptr;
  PictureBox* image5_ = nullptr;
  PictureBox* image6_ = nullptr;
  PictureBox* clock_ = nullptr;
  PictureButton* exitcmd_ = nullptr;
  PictureButton* command1_ = nullptr;
  PictureButton* command6_ = nullptr;
  PictureButton* outcmd1_ = nullptr;
  PictureButton* outcmd2_ = nullptr;
  VnLabel* outlabel_ = nullptr;
  VnLabel* label11_ = nullptr;
  MediaPlayer* media_ = nullptr;
  MediaPlayer* pl1_ = nullptr;
  MediaPlayer* pl2_ = nullptr;
  MediaPlayer* wm1_ = nullptr;
  FlashPlayer* flhback_ = nullptr;
  FlashPlayer* mmFlash_ = nullptr;
  FlashPlayer* flashCorner_ = nullptr;
  std::unique_ptr<Countdown> countdown_;

  game::Game* game_ = nullptr;
  std::array<Scoreboard*, 2> scoreboards_{};
  RankingScreen* ranking_ = nullptr;
  std::unique_ptr<game::ResultsFile> results_;
  QString resultsProblem_;
  // Rows whose cells the board draws with black letters (a wrong verdict), so the light
  // knows when the letters need their own colours back.
  std::array<bool, kRows + 1> darkShown_{};
  DisplayPrefs display_;  // as read when the show opened or the screens last changed
  QRect screen_;  // the screen the show fills; empty for the fixed window
  ScreenMargins margins_;  // black bands beside the layout on a full screen
  QWidget* blackout_ = nullptr;
  KeyChart* keyChart_ = nullptr;
  PicturePrefetch prefetch_;  // the background, decoded while the controls are built
  std::unique_ptr<RemoteLink> remote_;
};

}  // namespace kc
