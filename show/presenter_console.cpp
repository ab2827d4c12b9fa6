#include "show/presenter_console.h"

#include "core/display_prefs.h"
#include "core/line_store.h"
#include "core/steps.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/window_names.h"
#include "puzzle/grid.h"
#include "puzzle/puzzle_file.h"
#include "show/board_copy.h"
#include "show/console_teams.h"
#include "show/countdown.h"
#include "show/form1.h"
#include "show/join_codes.h"
#include "show/remote_link.h"
#include "show/presenter_keys.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kc {

namespace {

enum Column { kNumber, kAnswer, kQuestion, kState, kColumns };

// The rehearsal console is at least this wide where the screen allows (pixels).
constexpr int kNarrowest = 920;

// The buttons: caption, and the key that does the same at the show (0 for none).
struct ButtonSpec {
  const char16_t* caption;
  const char* objectName;
  int key;
};
constexpr ButtonSpec kButtons[] = {
    {u"Bắt đầu", "ConsoleStart", 0},
    {u"Tạm dừng", "ConsolePause", 0},
    {u"+10 giây", "ConsoleMoreTime", 0},
    {u"Đúng (R)", "ConsoleRight", Qt::Key_R},
    {u"Sai (W)", "ConsoleWrong", Qt::Key_W},
    {u"Hoàn tác (Ctrl+Z)", "ConsoleUndo", Qt::Key_Backspace},
    {u"Ẩn câu hỏi (Esc)", "ConsoleHide", Qt::Key_Escape},
    {u"Màn đen (B)", "ConsoleBlank", Qt::Key_B},
    {u"Từ khóa (K)", "ConsoleKeyword", Qt::Key_K},
};
static_assert(std::size(kButtons) == std::size_t(PresenterConsole::Button::Count));

const char* kStyle = R"(
  kc--PresenterConsole, QWidget#ConsoleBody { background: #1c2230; color: #e8e8e8; }
  QLabel { color: #e8e8e8; }
  QLabel#ConsoleTitle { font-size: 20px; font-weight: bold; color: #ffc850; }
  QLabel#ConsoleQuestion { font-size: 22px; }
  QLabel#ConsoleAnswer { font-size: 22px; font-weight: bold; color: #9fe29f; }
  QLabel#ConsoleSeconds { font-size: 48px; font-weight: bold; color: #ffc850; }
  QLabel#ConsoleKeyword { font-size: 18px; }
  QPushButton { font-size: 16px; padding: 8px 10px; background: #2f3a50; color: white;
                border: 1px solid #5a6a8a; border-radius: 6px; }
  QPushButton:disabled { color: #777; border-color: #3a4458; }
  QPushButton#ConsoleRight { background: #2e6b34; }
  QPushButton#ConsoleWrong { background: #7a2d2d; }
  QLineEdit { background: #242b3b; color: #e8e8e8; border: 1px solid #5a6a8a;
              border-radius: 4px; padding: 2px 4px; font-size: 15px; }
  QTableWidget, QListWidget { background: #242b3b; color: #e8e8e8; font-size: 17px;
                              gridline-color: #3a4458; }
  QTableWidget QLabel { font-size: 17px; padding: 0 4px; }
  QTableWidget::item:selected { background: #4a5a7a; }
  QHeaderView::section { background: #2f3a50; color: #e8e8e8; }
)";

QString codesAt(const QString& codes, int i) { return codes.mid(i, 1); }

// The Vietnamese capitals whose marks stack highest: a circumflex or a breve with a tone mark
// above it.
constexpr char16_t kStackedCapitals[] = u"ẤẦẨẪẮẰẲẴẾỀỂỄỐỒỔỖ";

// Most fonts draw the stacked marks of a capital (Ế, Ố, Ẵ) above the ascent of the line, where
// a label clips its rich text and a table its cells: HUẾ would read HUÊ. How far above, bold or
// not, with a pixel for the antialiased edge.
int marksOvershoot(const QFont& font) {
  qreal over = 0;
  for (bool bold : {false, true}) {
    QFont f(font);
    f.setBold(bold);
    const QFontMetricsF metrics(f);
    const QRectF ink = metrics.tightBoundingRect(QString::fromUtf16(kStackedCapitals));
    over = std::max(over, -ink.top() - metrics.ascent());
  }
  return int(std::ceil(over)) + 1;
}

// The height a line of this font needs to hold the marks.
int markedLineHeight(const QFont& font) {
  return int(std::ceil(QFontMetricsF(font).height())) + marksOvershoot(font);
}

// Puts rich text into a label with lines that tall. The text itself holds the height (a
// minimum, so a line sets its extra room above its letters), where the label's clipping
// cannot take it away; the first paragraph's top margin would not do, the layout drops it.
void setMarkedText(QLabel* label, const QString& html) {
  label->ensurePolished();
  label->setTextFormat(Qt::RichText);
  label->setText(
      QStringLiteral("<div style='line-height:%1px; -qt-line-height-type:minimum'>%2</div>")
          .arg(QString::number(markedLineHeight(label->font())), html));
}

void setPlainMarkedText(QLabel* label, const QString& text) {
  setMarkedText(label, text.toHtmlEscaped());
}

// The table's own texts (the questions): a row as tall as its text leaves no room above the
// first line, and the cell clips the marks there. Asking for the marks' height above and below
// keeps the centred text clear of the edge.
class MarkedItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2 * marksOvershoot(option.font));
  }
};

}  // namespace

PresenterConsole::PresenterConsole(Program& program) : Window(program, windows::kConsole) {
  setWindowTitle(QStringLiteral(u"Bảng điều khiển — Kelvora Crossword"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QString::fromLatin1(kStyle));
  build();
}

Form1* PresenterConsole::show() const { return program().loaded<Form1>(windows::kShow); }

void PresenterConsole::build() {
  auto* grid = new QGridLayout(this);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("ConsoleTitle"));
  grid->addWidget(title_, 0, 0, 1, 2);

  // Left: the question on show, its answer, the clock and the buttons, the board.
  // The two halves keep their share of the width whatever they hold, so nothing moves
  // sideways under the mouse when a question wraps or a result appears.
  const auto half = [this] {
    auto* w = new QWidget(this);
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return w;
  };
  QWidget* leftHalf = half();
  auto* left = new QVBoxLayout(leftHalf);
  left->setContentsMargins(0, 0, 0, 0);
  auto* questionCaption = new QLabel(tr("Câu hỏi đang hỏi"), this);
  left->addWidget(questionCaption);
  question_ = new QLabel(this);
  question_->setObjectName(QStringLiteral("ConsoleQuestion"));
  question_->setWordWrap(true);
  left->addWidget(question_);
  answer_ = new QLabel(this);
  answer_->setObjectName(QStringLiteral("ConsoleAnswer"));
  answer_->setTextFormat(Qt::RichText);
  left->addWidget(answer_);
  // Fixed heights: a longer or shorter question must never move the buttons under the
  // teacher's mouse.
  for (auto [label, lines] : {std::pair{question_, 4}, std::pair{answer_, 1}}) {
    label->ensurePolished();
    label->setFixedHeight(markedLineHeight(label->font()) * lines + 6);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    auto* b = new QPushButton(QString::fromUtf16(kButtons[i].caption), this);
    b->setObjectName(QString::fromLatin1(kButtons[i].objectName));
    // The keys belong to the console window as a whole (a remote's Space must not press
    // whichever button was clicked last).
    b->setFocusPolicy(Qt::NoFocus);
    buttons_[i] = b;
  }
  auto* clockRow = new QHBoxLayout;
  clockRow->addWidget(new QLabel(tr("Đồng hồ"), this));
  seconds_ = new QLabel(this);
  seconds_->setObjectName(QStringLiteral("ConsoleSeconds"));
  seconds_->setMinimumWidth(120);
  clockRow->addWidget(seconds_);
  clockState_ = new QLabel(this);
  clockRow->addWidget(clockState_);
  clockRow->addStretch();
  left->addLayout(clockRow);
  // Three rows of buttons: the clock's, the verdicts, the show's. The left half is never
  // narrower than the widest row, so every caption stays whole on a small console.
  int buttonsWidth = 0;
  for (auto row : {std::array{Button::Start, Button::Pause, Button::MoreTime},
                   std::array{Button::Right, Button::Wrong, Button::Undo},
                   std::array{Button::Hide, Button::Blank, Button::Keyword}}) {
    auto* line = new QHBoxLayout;
    for (Button b : row) line->addWidget(button(b));
    left->addLayout(line);
    buttonsWidth = std::max(buttonsWidth, line->minimumSize().width());
  }
  leftHalf->setMinimumWidth(buttonsWidth);
  // Team play's teams come here once the game has them.
  leftColumn_ = left;
  teamsPlace_ = left->count();
  left->addWidget(new QLabel(tr("Bảng ô chữ (lớp đang thấy)"), this));
  board_ = new BoardCopy(this);
  left->addWidget(board_, 1);
  grid->addWidget(leftHalf, 1, 0);

  // Right: the rows with their answers, the keyword, what was judged.
  QWidget* rightHalf = half();
  auto* right = new QVBoxLayout(rightHalf);
  right->setContentsMargins(0, 0, 0, 0);
  keyword_ = new QLabel(this);
  keyword_->setObjectName(QStringLiteral("ConsoleKeyword"));
  keyword_->setWordWrap(true);
  keyword_->setTextFormat(Qt::RichText);
  right->addWidget(keyword_);
  rows_ = new QTableWidget(0, kColumns, this);
  rows_->setObjectName(QStringLiteral("ConsoleRows"));
  rows_->setHorizontalHeaderLabels({tr("Hàng"), tr("Đáp án"), tr("Câu hỏi"), tr("Kết quả")});
  rows_->verticalHeader()->hide();
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->setFocusPolicy(Qt::NoFocus);
  rows_->setWordWrap(true);
  rows_->setItemDelegate(new MarkedItemDelegate(rows_));
  rows_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  rows_->verticalHeader()->setMinimumSectionSize(36);  // room to aim at with a mouse
  rows_->horizontalHeader()->setSectionResizeMode(kQuestion, QHeaderView::Stretch);
  rows_->setToolTip(tr("Nháy đúp vào một hàng để hiện câu hỏi của hàng đó"));
  right->addWidget(rows_, 3);
  right->addWidget(new QLabel(tr("Đã chấm"), this));
  log_ = new QListWidget(this);
  log_->setObjectName(QStringLiteral("ConsoleLog"));
  log_->setFocusPolicy(Qt::NoFocus);
  right->addWidget(log_, 1);
  // With the phones' remote on: the codes the teacher's phone and the groups' phones scan,
  // here on the screen the class does not see.
  joinCodes_ = new JoinCodes(this);
  joinCodes_->setFixedHeight(230);
  joinCodes_->hide();
  right->addWidget(joinCodes_);
  grid->addWidget(rightHalf, 1, 1);
  grid->setColumnStretch(0, 9);
  grid->setColumnStretch(1, 11);

  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button which = Button(i);
    connect(buttons_[i], &QPushButton::clicked, this, [this, which] {
      Form1* s = show();
      if (!s) return;
      switch (which) {
        case Button::Start: s->countdown().startOrResume(); break;
        case Button::Pause: s->countdown().pause(); break;
        case Button::MoreTime: s->countdown().addSeconds(kMoreSeconds); break;
        default: press(kButtons[std::size_t(which)].key); break;
      }
      refresh();
    });
  }
  connect(rows_, &QTableWidget::cellDoubleClicked, this,
          [this](int tableRow, int) { presentTableRow(tableRow); });
  connect(rows_, &QTableWidget::cellClicked, this, [this](int tableRow, int) {
    // One click points the show's highlight at the row, as its number key does.
    Form1* s = show();
    if (const int r = rowAt(tableRow); s && r) s->highlightRow(r);
  });
}

void PresenterConsole::load() {
  step([&] { readPuzzle(); });
  if (Form1* s = show()) {
    board_->setShow(s);
    if (RemoteLink* r = s->remote()) {
      const remote::Service& service = r->service();
      joinCodes_->setLinks(service.teacherUrl(), service.groupsUrl(), service.roomCode());
      joinCodes_->show();
    }
    // The show passes on every change of its game and of its clock.
    connect(s, &Form1::gameChanged, this, &PresenterConsole::refresh);
  }
  place();
  refresh();
}

void PresenterConsole::readPuzzle() {
  Form1* s = show();
  if (!s) return;
  const QString path = s->path();
  const game::Game& g = s->game();
  // Before the game starts (the welcome page) the show has not filled its rows: read again
  // once it has.
  readInGame_ = g.started();
  keywordText_.clear();
  setPlainMarkedText(
      title_, tr("Bảng điều khiển") + QStringLiteral(u" — ") + tcvn3::decode(s->chude()->codes()));
  int tableRow = 0;
  rows_->setRowCount(0);
  for (int r = 1; r <= Form1::kRows; ++r) {
    Row& row = puzzle_[r];
    tableRowOf_[r] = -1;
    const QString& codes = g.row(r).codes;
    row.used = g.rowUsed(r);
    if (!row.used) continue;
    step([&] { row.question = tcvn3::decode(GetLine(path, puzzle::questionLine(r))); });
    row.key = g.keyLetter(r).isNull() ? 0 : g.row(r).key;
    row.answer.clear();
    for (int i = 0; i < codes.size(); ++i) row.answer += tcvn3::decodeCapitals(codesAt(codes, i));
    if (row.key) keywordText_ += tcvn3::decodeCapitals(codesAt(codes, row.key - 1));

    rows_->insertRow(tableRow);
    tableRowOf_[r] = tableRow;
    rows_->setItem(tableRow, kNumber, new QTableWidgetItem(QString::number(r)));
    rows_->setCellWidget(tableRow, kAnswer,
                         answerCell(QStringLiteral("ConsoleAnswer%1").arg(r), markedAnswer(r)));
    rows_->setItem(tableRow, kQuestion, new QTableWidgetItem(row.question));
    rows_->setItem(tableRow, kState, new QTableWidgetItem);
    ++tableRow;
  }
  step([&] { keywordQuestion_ = tcvn3::decode(GetLine(path, puzzle::kKeywordQuestion)); });
  rows_->insertRow(tableRow);
  rows_->setItem(tableRow, kNumber, new QTableWidgetItem(tr("Từ khóa")));
  rows_->setCellWidget(
      tableRow, kAnswer,
      answerCell(QStringLiteral("ConsoleKeywordAnswer"), keywordText_.toHtmlEscaped()));
  rows_->setItem(tableRow, kQuestion, new QTableWidgetItem(keywordQuestion_));
  rows_->setItem(tableRow, kState, new QTableWidgetItem);
  setMarkedText(keyword_, tr("Từ khóa: <b style='color:#ffc850'>%1</b> — %2")
                              .arg(keywordText_.toHtmlEscaped(), keywordQuestion_.toHtmlEscaped()));
  rows_->resizeColumnToContents(kNumber);
  rows_->resizeColumnToContents(kAnswer);
  // The answers are labels over their cells, which the table does not measure.
  int answerWidth = rows_->columnWidth(kAnswer);
  for (int t = 0; t < rows_->rowCount(); ++t) {
    if (QWidget* w = rows_->cellWidget(t, kAnswer)) {
      w->ensurePolished();
      answerWidth = std::max(answerWidth, w->sizeHint().width() + 12);
    }
  }
  rows_->setColumnWidth(kAnswer, answerWidth);
  // The results as wide as the longest one, from the start: nothing moves when one comes.
  rows_->ensurePolished();
  int longest = rows_->fontMetrics().horizontalAdvance(tr("mở %1 chữ").arg(Form1::kPositions));
  for (int t = 1; t <= g.teamCount(); ++t)
    longest = std::max(longest, rows_->fontMetrics().horizontalAdvance(
                                    tr("đúng") + QStringLiteral(u" — ") + tcvn3::decode(g.team(t).name)));
  rows_->setColumnWidth(kState,
                        std::max(rows_->horizontalHeader()->sectionSizeHint(kState), longest + 12));
}

QLabel* PresenterConsole::answerCell(const QString& name, const QString& html) {
  auto* label = new QLabel(rows_);
  label->setObjectName(name);
  setMarkedText(label, html);
  // The room for the marks lies above the letters: as much below keeps them level with the
  // row's other texts, which the table centres in the row.
  QMargins margins = label->contentsMargins();
  margins.setBottom(margins.bottom() + marksOvershoot(label->font()));
  label->setContentsMargins(margins);
  return label;
}

int PresenterConsole::keywordTableRow() const { return rows_->rowCount() - 1; }

int PresenterConsole::rowAt(int tableRow) const {
  for (int r = 1; r <= Form1::kRows; ++r)
    if (tableRowOf_[r] == tableRow) return r;
  return 0;
}

QString PresenterConsole::markedAnswer(int row) const {
  const Row& r = puzzle_[row];
  QString html;
  for (int i = 0; i < r.answer.size(); ++i) {
    const QString letter = QString(r.answer[i]).toHtmlEscaped();
    if (i + 1 == r.key)
      html += QStringLiteral("<span style='background:#c0392b;color:white'><b>%1</b></span>")
                  .arg(letter);
    else
      html += letter;
  }
  return html;
}

void PresenterConsole::place() {
  Form1* s = show();
  const QScreen* showOn = s ? s->screen() : QGuiApplication::primaryScreen();
  beside_ = false;
  if (QScreen* other = consoleScreen(showOn)) {
    beside_ = true;
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    setScreen(other);
    setGeometry(other->availableGeometry());
    return;
  }
  // One screen: a rehearsal window over the show, which stays on top of everything else.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const QRect area = showOn ? showOn->availableGeometry() : QRect(0, 0, 1024, 768);
  // Seven tenths of the screen, but on a small screen wide enough for the buttons and a
  // readable table beside them.
  const int width = std::max(area.width() * 7 / 10, std::min(area.width() * 9 / 10, kNarrowest));
  const QSize size(width, area.height() * 8 / 10);
  setGeometry(QRect(area.right() - size.width(), area.bottom() - size.height(), size.width(),
                    size.height())
                  .intersected(area));
}

void PresenterConsole::press(int key) {
  if (Form1* s = show(); s && key) s->pressKey(key);
}

void PresenterConsole::presentTableRow(int tableRow) {
  Form1* s = show();
  if (!s) return;
  if (tableRow == keywordTableRow()) {
    s->chooseKeyword();
    return;
  }
  if (const int r = rowAt(tableRow)) {
    s->highlightRow(r);
    s->chooseRow(r);
  }
}

QString PresenterConsole::rowState(int row) const {
  const game::Game& g = show()->game();
  int shown = 0, masked = 0;
  for (int k = 1; k <= Form1::kPositions; ++k)
    if (g.cellShown(row, k)) (g.row(row).masked[k] ? masked : shown) += 1;
  const bool black = g.row(row).look == game::Look::Black;
  // In team play the row says who won it.
  if (masked == 0 && shown > 0 && g.row(row).wonBy != 0)
    return tr("đúng") + QStringLiteral(u" — ") + tcvn3::decode(g.team(g.row(row).wonBy).name);
  if (masked == 0 && shown > 0) return tr("đúng");
  if (black && masked > 0) return tr("sai");
  if (shown > 0) return tr("mở %1 chữ").arg(shown);
  return QString();
}

void PresenterConsole::refresh() {
  Form1* s = show();
  if (!s) return;
  if (!readInGame_ && s->game().started()) readPuzzle();
  for (int r = 1; r <= Form1::kRows; ++r)
    if (tableRowOf_[r] >= 0)
      if (QTableWidgetItem* item = rows_->item(tableRowOf_[r], kState)) item->setText(rowState(r));
  const int current = s->currentRow();
  if (s->keywordAsked()) {
    setPlainMarkedText(question_, tr("Từ khóa: %1").arg(keywordQuestion_));
    setMarkedText(answer_, tr("Đáp án: %1").arg(keywordText_.toHtmlEscaped()));
  } else if (current != 0) {
    setPlainMarkedText(question_, tr("Hàng %1: %2").arg(current).arg(puzzle_[current].question));
    setMarkedText(answer_, tr("Đáp án: %1").arg(markedAnswer(current)));
  } else {
    setPlainMarkedText(question_, tr("(chưa hỏi câu nào)"));
    answer_->clear();
  }
  if (s->questionUp())
    rows_->selectRow(s->keywordAsked() ? keywordTableRow() : tableRowOf_[current]);

  const Countdown& clock = s->countdown();
  const auto left = clock.secondsLeft();
  seconds_->setText(left ? QString::number(*left) : QStringLiteral(u"—"));
  clockState_->setText(!left                      ? QString()
                       : clock.isCounting()       ? tr("đang đếm")
                       : clock.waitingForStart()  ? tr("chờ bắt đầu")
                                                  : tr("tạm dừng"));
  button(Button::Start)->setEnabled(left && !clock.isCounting());
  button(Button::Pause)->setEnabled(left && clock.isCounting());
  button(Button::MoreTime)->setEnabled(left.has_value());
  const game::Game& g = s->game();
  // In team play the keyword question is judged too.
  const bool verdictPossible = (current != 0 && !s->keywordAsked()) ||
                               (g.teamPlay() && s->keywordAsked() && !g.keywordSolved());
  button(Button::Right)->setEnabled(verdictPossible);
  button(Button::Wrong)->setEnabled(verdictPossible);

  board_->update();
  if (!teams_ && g.teamPlay() && g.started()) {
    teams_ = new ConsoleTeams(this, *s);
    leftColumn_->insertWidget(teamsPlace_, teams_);
  }
  if (teams_) teams_->refresh();

  // What was judged, newest first. The show only ever adds to its log (an undo is an entry
  // too), so the list is written again only when the log grew, not on every clock tick.
  const auto& entries = s->log();
  if (qsizetype(entries.size()) == log_->count()) return;
  log_->clear();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    log_->addItem(QStringLiteral("%1   ").arg(it->at.toString(QStringLiteral("HH:mm:ss"))) +
                  logLine(*it));
}

QString PresenterConsole::logLine(const game::LogEntry& e) const {
  using Kind = game::LogEntry::Kind;
  const game::Game& g = show()->game();
  const QString team = e.team >= 1 && e.team <= g.teamCount() ? tcvn3::decode(g.team(e.team).name)
                                                               : QString();
  const QString points = e.points > 0 ? QStringLiteral(" +%1").arg(e.points)
                         : e.points < 0 ? QStringLiteral(u" −%1").arg(-e.points)
                                        : QString();
  if (e.kind == Kind::Correction) return tr("%1: sửa điểm%2").arg(team, points);
  QString what;
  switch (e.kind) {
    case Kind::Right:
    case Kind::KeywordRight: what = tr("đúng"); break;
    case Kind::Wrong:
    case Kind::KeywordWrong: what = tr("sai"); break;
    case Kind::Letter: what = tr("mở chữ thứ %1").arg(e.position); break;
    case Kind::Undone: what = tr("hoàn tác"); break;
    case Kind::Correction: break;
  }
  QString line = e.row == 0 ? tr("Từ khóa — %1").arg(what) : tr("Hàng %1 — %2").arg(e.row).arg(what);
  if (!team.isEmpty()) line += QStringLiteral(u" — ") + team + points;
  return line;
}

void PresenterConsole::keyPressEvent(QKeyEvent* event) {
  Form1* s = show();
  if (!s || !s->takeKey(event)) Window::keyPressEvent(event);
}

}  // namespace kc
