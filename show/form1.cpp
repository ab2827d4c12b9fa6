#include "show/form1.h"

#include "core/data_folder.h"
#include "core/display_prefs.h"
#include "core/file_paths.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/players/flash_player.h"
#include "core/players/media_player.h"
#include "core/players/players.h"
#include "core/steps.h"
#include "core/text/vn_label.h"
#include "core/timing.h"
#include "core/twips.h"
#include "core/window_names.h"
#include "puzzle/grid.h"
#include "puzzle/puzzle_file.h"
#include "show/builtin_pictures.h"
#include "show/key_chart.h"
#include "show/letter_cell.h"
#include "core/picture_box.h"
#include "show/presentation.h"
#include "show/game/results_file.h"
#include "show/ranking_screen.h"
#include "show/remote_link.h"
#include "show/scoreboard.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kc {

namespace {

constexpr int kWidth = presentation::kWindowWidth;
constexpr int kHeight = presentation::kWindowHeight;

// Row labels: "1".."9" are one digit wide, "10".."12" two.
constexpr int labelLeft(int row) {
  switch (row) {
    case 1:
      return 2940;
    case 10:
    case 12:
      return 2850;
    case 11:
      return 2820;
    default:
      return 2970;
  }
}
constexpr int labelWidth(int row) { return row < 10 ? 270 : 540; }

}  // namespace

Form1::Form1(Program& program) : Window(program, windows::kShow) {
  // Kept above the other windows without taking the focus from them; no border.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Kelvora Crossword"));
  // The background is the largest picture of the look: decode it while the controls are built.
  QStringList early;
  const Settings s = program.settings();
  step([&] { early << s.skinFile(data::skin::kBackground); });
  step([&] {
    const QString wallpaper = s.selection(data::kWallpaperSelected);
    if (wallpaper != data::kDefaultWallpaper)
      early << program.path(data::kWallpaperFolder.toString() + wallpaper);
  });
  prefetch_.start(early);
  // Full screen, the whole layout takes one larger factor before any control is placed, so
  // every place and font is made at the size it is drawn.
  display_ = readDisplayPrefs(program.folder());
  screen_ = takeClassScreen(this, display_, kWidth, kHeight);
  game_ = new game::Game(this);
  connect(game_, &game::Game::rowChanged, this, &Form1::renderRow);
  // The console and the board copy follow the game through the show, which also tells them
  // of the clock.
  connect(game_, &game::Game::changed, this, &Form1::gameChanged);
  build();
  connect(game_, &game::Game::resultsChanged, this, &Form1::writeResults);
  connect(game_, &game::Game::gameOver, this, &Form1::showRankingScreen);
  // A buzzer that locks a team in is heard, as a row chosen is.
  connect(game_, &game::Game::buzzedIn, this,
          [this] { media_->setUrl(this->program().path(data::kChosenSound)); });
  // Queued: the screen list is settled by the time the show looks at it.
  connect(qApp, &QGuiApplication::screenAdded, this, &Form1::followScreens, Qt::QueuedConnection);
  connect(qApp, &QGuiApplication::screenRemoved, this, &Form1::followScreens,
          Qt::QueuedConnection);
}

Form1::~Form1() = default;

std::optional<std::int32_t> Form1::colourSetting(const Settings& s, settings::Line line) {
  std::optional<std::int32_t> v;
  step([&] { v = s.colour(line); });
  return v;
}

// Controls are made back to front, so each new one lies in front of those made before it.
void Form1::build() {
  twips::place(this, 0, 0, kWidth, kHeight);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  // Full screen, the margins beside the layout are the window's own black.
  setAutoFillBackground(isFullScreenShow());
  setAttribute(Qt::WA_OpaquePaintEvent, !isFullScreenShow());

  image1_ = new PictureBox(this, PictureBox::Fit::Stretch);
  image1_->setObjectName(QStringLiteral("Image1"));
  twips::place(image1_, 0, 0, 15360, kHeight);
  image1_->setAttribute(Qt::WA_OpaquePaintEvent);
  connect(image1_, &PictureBox::pressed, this, [this](Qt::MouseButton b) {
    if (b == Qt::RightButton) hideStripQuestion();
  });
  connect(image1_, &PictureBox::hovered, this, &Form1::hoverBackground);

  flhback_ = program().players().createFlashPlayer(this);
  flhback_->setObjectName(QStringLiteral("Flhback"));
  mmFlash_ = program().players().createFlashPlayer(this);
  mmFlash_->setObjectName(QStringLiteral("MmFlash"));
  // All three animations lie behind every text of the board: a decoration passing over the
  // title or a welcome line would hide it from the class.
  flashCorner_ = program().players().createFlashPlayer(this);
  flashCorner_->setObjectName(QStringLiteral("FlashConrner"));
  // The question strip is the ground of the question's text: in front of the animations too.
  image2_ = new PictureBox(this, PictureBox::Fit::Stretch);
  image2_->setObjectName(QStringLiteral("Image2"));
  twips::place(image2_, 0, 1620, 2655, 7545);
  image2_->hide();

  for (int r = 1; r <= kRows; ++r) {
    auto* l = new VnLabel(this, FontSpec{FontFace::VnTime, 26.25});
    l->setObjectName(r == 2 ? QStringLiteral("C2") : QStringLiteral("c%1").arg(r));
    l->setCodes(QString::number(r));
    l->setCursor(Qt::PointingHandCursor);
    twips::place(l, labelLeft(r), kLabelTop, labelWidth(r), 585);
    l->hide();
    connect(l, &VnLabel::clicked, this, [this, r] { chooseRow(r); });
    connect(l, &VnLabel::hovered, this, [this, r] { hoverRowLabel(r); });
    rowLabels_[r] = l;
  }

  cauhoi_ = new VnLabel(this, FontSpec{FontFace::VnTime, 21.75, true});
  cauhoi_->setObjectName(QStringLiteral("Cauhoi"));
  cauhoi_->setWordWrap(true);
  cauhoi_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The strip is narrow: a long question is drawn smaller rather than cut off at its foot.
  cauhoi_->setShrinkToFit(true);
  twips::place(cauhoi_, -2500, 1800, 2385, 7275);
  cauhoi_->hide();
  connect(cauhoi_, &VnLabel::clicked, this, &Form1::hideStripQuestion);

  label3_ = new VnLabel(this);
  label3_->setObjectName(QStringLiteral("Label3"));
  twips::place(label3_, 2640, 0, 285, 9435);
  connect(label3_, &VnLabel::hovered, this, &Form1::hoverLabel3);
  label4_ = new VnLabel(this);
  label4_->setObjectName(QStringLiteral("Label4"));
  twips::place(label4_, 2760, 0, 225, 12105);
  connect(label4_, &VnLabel::hovered, this, &Form1::hoverLabel4);

  for (int i = 1; i <= 6; ++i) {
    auto* l = new VnLabel(this, FontSpec{FontFace::VnTime, 27.75, true});
    l->setObjectName(QStringLiteral("Label%1").arg(i + 4));
    l->setAlignment((i == 6 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignTop);
    // A long welcome line (the default second one is) is drawn smaller, never cut at its ends.
    l->setShrinkToFit(true);
    l->setCursor(Qt::PointingHandCursor);
    twips::place(l, 0, 0, kWidth - 500, 900);
    connect(l, &VnLabel::clicked, this, &Form1::startShow);
    connect(l, &VnLabel::hovered, this, [this, i] { hoverWelcomeLine(i); });
    welcome_[i - 1] = l;
  }

  chude_ = new VnLabel(this, FontSpec{FontFace::VnTime, 27.75});
  chude_->setObjectName(QStringLiteral("chude"));
  chude_->setCodes(QStringLiteral("-"));
  chude_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  chude_->setCursor(Qt::PointingHandCursor);
  twips::place(chude_, 0, 510, kWidth, 700);
  chude_->hide();
  connect(chude_, &VnLabel::clicked, this, &Form1::chooseKeyword);
  connect(chude_, &VnLabel::hovered, this, &Form1::hoverTopic);

  clock_ = new PictureBox(this);
  clock_->setObjectName(QStringLiteral("clock"));
  twips::place(clock_, 10, -1920, 2010, 1920);
  clock_->hide();
  connect(clock_, &PictureBox::clicked, this, &Form1::clickClock);

  seclabel_ = new VnLabel(this, FontSpec{FontFace::VnTime, 48, true});
  seclabel_->setObjectName(QStringLiteral("Seclabel"));
  seclabel_->setAlignment(Qt::AlignCenter);
  seclabel_->setCodes(QStringLiteral("30"));
  twips::place(seclabel_, 0, 400, 1815, 1065);
  seclabel_->hide();
  connect(seclabel_, &VnLabel::clicked, this, &Form1::clickSeconds);

  wm1_ = program().players().createMediaPlayer(this, true);
  wm1_->setObjectName(QStringLiteral("wm1"));
  twips::place(wm1_, 120, 10380, 4500, 900);
  wm1_->hide();

  for (int r = 1; r <= kRows; ++r) {
    auto* d = new PictureButton(this);
    d->setObjectName(QStringLiteral("D%1").arg(r));
    twips::place(d, kRightLeft, rowTop(r) + kButtonOffset, 615, 495);
    d->hide();
    connect(d, &PictureButton::clicked, this, [this, r] { rightVerdict(r); });
    right_[r] = d;
    auto* s = new PictureButton(this);
    s->setObjectName(QStringLiteral("S%1").arg(r));
    twips::place(s, kWrongLeft, rowTop(r) + kButtonOffset, 615, 495);
    s->hide();
    connect(s, &PictureButton::clicked, this, [this, r] { wrongVerdict(r); });
    wrong_[r] = s;
  }

  for (int r = 1; r <= kRows; ++r) {
    for (int k = 0; k <= kPositions; ++k) {
      auto* c = new LetterCell(this, r, k);
      twips::place(c, grid::columnLeft(grid::kShowView, std::max(k, 1)), kCellTop, 550, 400);
      c->hide();
      connect(c, &LetterCell::clicked, this, [this, r](int k) { revealCell(r, k); });
      cells_[r][k] = c;
    }
  }

  buildClosePanel();

  frame2_ = new QWidget(this);
  frame2_->setObjectName(QStringLiteral("Frame2"));
  frame2_->setAutoFillBackground(true);
  QPalette fp = frame2_->palette();
  fp.setColor(QPalette::Window, QColor(255, 251, 240));
  frame2_->setPalette(fp);
  twips::place(frame2_, 0, 2280, presentation::kPanelFirstWidth, 5835);
  frame2_->hide();
  image5_ = new PictureBox(frame2_);
  image5_->setObjectName(QStringLiteral("Image5"));
  twips::place(image5_, 0, 0, 5835, 5835);
  connect(image5_, &PictureBox::clicked, this, &Form1::hidePanelQuestion);
  image5_->installEventFilter(this);
  cauhoi2_ = new VnLabel(frame2_, FontSpec{FontFace::VnTime, 36, true});
  cauhoi2_->setObjectName(QStringLiteral("cauhoi2"));
  cauhoi2_->setWordWrap(true);
  cauhoi2_->setAlignment(Qt::AlignCenter);
  cauhoi2_->setShrinkToFit(true);
  twips::place(cauhoi2_, 660, 225, kWidth - presentation::kPanelTextMargin, 5595);
  cauhoi2_->hide();
  connect(cauhoi2_, &VnLabel::clicked, this, &Form1::hidePanelQuestion);
  cauhoi2_->installEventFilter(this);

  frame3_ = new QWidget(this);
  frame3_->setObjectName(QStringLiteral("Frame3"));
  twips::place(frame3_, kWidth - kSidePanelStrip, kSidePanelTop, 2895, 735);
  image6_ = new PictureBox(frame3_, PictureBox::Fit::Stretch);
  image6_->setObjectName(QStringLiteral("Image6"));
  image6_->setPicture(builtin::sidePanel());
  image6_->setCursor(Qt::PointingHandCursor);
  twips::place(image6_, 0, 0, 3450, 750);
  connect(image6_, &PictureBox::clicked, this, &Form1::toggleSidePanel);
  command1_ = new PictureButton(frame3_);
  command1_->setObjectName(QStringLiteral("Command1"));
  twips::place(command1_, 360, 120, 615, 525);
  command1_->setPicture(builtin::panelButton(builtin::PanelIcon::ClosePanel, command1_->size()));
  command1_->setToolTip(displayText(u"Thoát", FontFace::System));
  connect(command1_, &PictureButton::clicked, this, &Form1::openClosePanel);
  command6_ = new PictureButton(frame3_);
  command6_->setObjectName(QStringLiteral("Command6"));
  twips::place(command6_, 1080, 120, 615, 495);
  command6_->setPicture(builtin::panelButton(builtin::PanelIcon::Video, command6_->size()));
  command6_->setToolTip(QStringLiteral("Video"));
  connect(command6_, &PictureButton::clicked, this, &Form1::showMediaPanel);
  exitcmd_ = new PictureButton(frame3_);
  exitcmd_->setObjectName(QStringLiteral("Exitcmd"));
  // A system-font text, shown as it stands.
  exitcmd_->setToolTip(displayText(u"Thoát", FontFace::System));
  twips::place(exitcmd_, 1800, 120, 615, 495);
  connect(exitcmd_, &PictureButton::clicked, this, &Form1::exitShow);

  for (int r = 1; r <= kRows; ++r) {
    auto* t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("Text%1").arg(r));
    t->hide();
    connect(t, &QLineEdit::textChanged, this, [this, r] {
      fillRow(r);
      if (game_->started()) game_->setRowCodes(r, texts_[r]->text());
    });
    texts_[r] = t;
  }

  // Team play's scores, in front of the board and behind what covers it.
  for (Scoreboard*& b : scoreboards_) {
    b = new Scoreboard(this, *game_);
    b->hide();
    connect(b, &Scoreboard::teamClicked, this, &Form1::chooseTeam);
  }
  scoreboards_[1]->setObjectName(QStringLiteral("Scoreboard2"));

  // Over everything: the black screen a remote asks for, and the chart of the keys.
  blackout_ = new QWidget(this);
  blackout_->setObjectName(QStringLiteral("Blackout"));
  blackout_->setAutoFillBackground(true);
  QPalette bp = blackout_->palette();
  bp.setColor(QPalette::Window, Qt::black);
  blackout_->setPalette(bp);
  twips::place(blackout_, 0, 0, kWidth, kHeight);
  blackout_->hide();
  keyChart_ = new KeyChart(this);
  twips::place(keyChart_, 2250, 1500, 10905, 8400);
  keyChart_->hide();
  ranking_ = new RankingScreen(this, *game_);
  ranking_->hide();
  connect(ranking_, &RankingScreen::closeRequested, this, &Form1::closeRanking);
  setFocusPolicy(Qt::StrongFocus);

  media_ = program().players().createMediaPlayer(this, false);
  media_->setObjectName(QStringLiteral("media"));
  pl1_ = program().players().createMediaPlayer(this, false);
  pl1_->setObjectName(QStringLiteral("pl1"));
  pl2_ = program().players().createMediaPlayer(this, false);
  pl2_->setObjectName(QStringLiteral("pl2"));

  static constexpr const char* kTimerNames[] = {"Timer1", "Timer2", "Timer3", "Timer4", "Timer5"};
  for (int n = 0; n < 5; ++n) {
    timers_[n] = new QTimer(this);
    timers_[n]->setObjectName(QString::fromLatin1(kTimerNames[n]));
    timers_[n]->setInterval(timing::kFastTickMs);
  }
  timers_[3]->setInterval(timing::kCountdownMs);
  // The seconds are what the class counts: a coarse timer may drift a tick by 5 %.
  timers_[3]->setTimerType(Qt::PreciseTimer);
  connect(timers_[0], &QTimer::timeout, this, &Form1::timer1Tick);
  connect(timers_[1], &QTimer::timeout, this, &Form1::timer2Tick);
  connect(timers_[2], &QTimer::timeout, this, &Form1::timer3Tick);
  connect(timers_[3], &QTimer::timeout, this, &Form1::timer4Tick);
  connect(timers_[4], &QTimer::timeout, this, &Form1::timer5Tick);

  countdown_ = std::make_unique<Countdown>(
      Countdown::Kind::Show, program().settings(),
      Countdown::Parts{clock_, seclabel_, timers_[2], timers_[3], pl1_, pl2_});
  // The console and the picture window show this clock too, whoever started or paused it.
  countdown_->setOnChange([this] { emit gameChanged(); });
}

// Frame1 offers the two ways out of the show that do not go back to the menu. Its captions
// are TCVN3, light on the panel's dark wood; each stands to the left of its button.
void Form1::buildClosePanel() {
  frame1_ = new QWidget(this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  twips::place(frame1_, 9240, kClosePanelTop, 3435, 675);
  frame1_->hide();
  image3_ = new PictureBox(frame1_, PictureBox::Fit::Stretch);
  image3_->setObjectName(QStringLiteral("Image3"));
  image3_->setPicture(builtin::closePanel());
  twips::place(image3_, 0, 0, 3390, 675);
  connect(image3_, &PictureBox::clicked, this, &Form1::closeClosePanel);

  auto* line1 = new QWidget(frame1_);
  line1->setObjectName(QStringLiteral("Line1"));
  line1->setAutoFillBackground(true);
  QPalette lp = line1->palette();
  lp.setColor(QPalette::Window, QColor(200, 160, 80));
  line1->setPalette(lp);
  twips::place(line1, 1470, 105, 15, 465);

  const struct {
    VnLabel*& label;
    const char* labelName;
    QStringView caption;
    int captionLeft;
    PictureButton*& button;
    const char* buttonName;
    builtin::PanelIcon icon;
    int buttonLeft;
    void (Form1::*action)();
  } commands[] = {
      {outlabel_, "outlabel", u"Thu nhá", 60, outcmd1_, "outcmd1", builtin::PanelIcon::Minimise,
       960, &Form1::minimise},
      {label11_, "Label11", u"T¾t", 1560, outcmd2_, "outcmd2", builtin::PanelIcon::TurnOff, 2640,
       &Form1::turnOff},
  };
  for (const auto& c : commands) {
    c.label = new VnLabel(frame1_, FontSpec{FontFace::VnTime, 12});
    c.label->setObjectName(QString::fromLatin1(c.labelName));
    c.label->setCodes(c.caption.toString());
    c.label->setTextColour(valueFromColour(QColor(255, 240, 200)));
    c.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips::place(c.label, c.captionLeft, 120, c.buttonLeft - c.captionLeft - 60, 435);
    c.button = new PictureButton(frame1_);
    c.button->setObjectName(QString::fromLatin1(c.buttonName));
    twips::place(c.button, c.buttonLeft, 120, 435, 435);
    c.button->setPicture(builtin::panelButton(c.icon, c.button->size()));
    c.button->setToolTip(displayText(c.caption, FontFace::VnTime));
    connect(c.button, &PictureButton::clicked, this, c.action);
  }
}

void Form1::load() {
  step([&] { sidePanelState_ = 1; });
  step([&] {
    Window* menu = program().window(windows::kMenu);
    if (menu) path_ = menu->property("path").toString();
  });
  step([&] { label2_ = program().folder(); });
  step([&] { twips::setLeft(frame3_, kWidth - kSidePanelStrip); });
  step([&] { taoGiaoDien(); });
  step([&] { viTri(); });
  step([&] { startStyleTimer(); });
  step([&] { layoutBoard(); });
  step([&] { readFile(); });
  step([&] { startRemote(); });
}

void Form1::taoGiaoDien() {
  const Settings s = program().settings();
  step([&] {
    image5_->loadWhenShown(program().path(data::kQuestionBackgroundFolder.toString() +
                                          s.selection(data::kQuestionBackgroundSelected)));
    const QSize own = image5_->pictureTwips();
    twips::place(image5_, 0, 0, own.width(), own.height());
  });
  step([&] { giaodien_ = s.line(settings::kSkin); });
  step([&] {
    const QPixmap pic = loadPicture(s.skinFile(giaodien_, data::skin::kRight));
    for (int r = 1; r <= kRows; ++r) right_[r]->setPicture(pic);
  });
  step([&] {
    const QPixmap pic = loadPicture(s.skinFile(giaodien_, data::skin::kWrong));
    for (int r = 1; r <= kRows; ++r) wrong_[r]->setPicture(pic);
  });
  step([&] { exitcmd_->load(s.skinFile(giaodien_, data::skin::kExit)); });
  step([&] { image1_->load(s.skinFile(giaodien_, data::skin::kBackground), &prefetch_); });
  step([&] { image2_->loadWhenShown(s.skinFile(giaodien_, data::skin::kStrip)); });
  step([&] {
    twips::place(flhback_, 0, 0, twips::width(this), twips::height(this));
    flhback_->setMovie(program().path(data::kBackgroundFlashFolder.toString() +
                                      s.selection(data::kBackgroundFlashSelected)));
  });
  step([&] {
    twips::place(mmFlash_, 0, 0, twips::width(this), twips::height(this));
    mmFlash_->setMovie(program().path(data::kMouseFlashFolder.toString() +
                                      s.selection(data::kMouseFlashSelected)));
  });
  step([&] {
    flashCorner_->setMovie(program().path(data::kCornerFlashFolder.toString() +
                                          s.selection(data::kCornerFlashSelected)));
  });
  step([&] {
    twips::place(flashCorner_, twips::width(this) - 7000, twips::height(this) - 5000, 7000, 5000);
  });
  step([&] { builtin::loadClock(clock_, program().path(data::kClockPicture)); });
  step([&] {
    const QString wallpaper = s.selection(data::kWallpaperSelected);
    if (wallpaper != data::kDefaultWallpaper)
      image1_->load(program().path(data::kWallpaperFolder.toString() + wallpaper), &prefetch_);
  });
  step([&] {
    twips::setLeft(chude_, 0);
    twips::setWidth(chude_, twips::width(this));
  });
  step([&] { chinhochu(); });
}

void Form1::chinhochu() {
  for (int r = 1; r <= kRows; ++r)
    for (int k = 1; k <= kPositions; ++k) {
      twips::setHeight(cells_[r][k], 400);
      twips::setWidth(cells_[r][k], 550);
    }
  // Rows are stacked from row 1 down at a fixed pitch, so every row's label and verdict
  // buttons stay beside it once the cells take their full height.
  for (int r = 1; r < kRows; ++r)
    for (int k = 0; k <= kPositions; ++k)
      twips::setTop(cells_[r + 1][k], twips::top(cells_[r][1]) + kRowPitch);
}

void Form1::viTri() {
  if (isFullScreenShow()) {
    fillScreen(screen_);
  } else {
    const QPoint at = twips::centredOnScreen(kWidth, kHeight);
    twips::place(this, at.x(), at.y(), kWidth, kHeight);
  }
  twips::setLeft(image2_, 0);
  twips::setTop(image2_, 1620);
  twips::setLeft(cauhoi_, -2500);
  twips::setLeft(image1_, 0);
  twips::setTop(image1_, 0);
}

void Form1::fillScreen(const QRect& screenPixels) {
  screen_ = screenPixels;
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(true);
  twips::fillScreen(this, screenPixels, kWidth, kHeight);
  for (VnLabel* l : findChildren<VnLabel*>()) l->setFontSpec(l->fontSpec());
  // The fixed window cut off what reaches past its edges (the pulled-in side panel); on a
  // larger screen black margins in front of everything do the same.
  margins_.cover(this, kWidth, kHeight);
  // The margins changed: the scores take theirs, or the strip.
  placeScoreboard();
  update();
}

void Form1::startStyleTimer() {
  timers_[4]->stop();
  const Settings s = program().settings();
  if (s.real(settings::kAutoStyle) != 1) return;
  const double ms = s.real(settings::kAutoStyleInterval) * timing::kMsPerSecond;
  // Below a second (the settings box accepts "0") the animations would be reloaded without
  // pause: no automatic change then, as for a value that is no number.
  if (!(ms >= timing::kStyleChangeMinMs)) return;
  // A period longer than a timer can hold is as good as never.
  timers_[4]->setInterval(int(std::lround(std::min(ms, double(std::numeric_limits<int>::max())))));
  timers_[4]->start();
}

void Form1::layoutBoard() {
  const Settings s = program().settings();
  step([&] {
    for (int k = 2; k <= kPositions; ++k)
      for (int r = 1; r <= kRows; ++r)
        twips::setLeft(cells_[r][k],
                       twips::left(cells_[1][k - 1]) + twips::width(cells_[1][k - 1]));
    for (int r = 1; r <= kRows; ++r) twips::setLeft(cells_[r][1], twips::left(cells_[1][1]));
  });
  step([&] {
    for (int r = 1; r < kRows; ++r)
      twips::setTop(rowLabels_[r + 1], twips::top(rowLabels_[r]) + kRowPitch);
  });
  const auto back = colourSetting(s, settings::kCellBack);
  const auto text = colourSetting(s, settings::kCellText);
  for (int k = 1; k <= kPositions; ++k)
    for (int r = 1; r <= kRows; ++r) {
      twips::setHeight(cells_[r][k], kCellHeight);
      if (back) cells_[r][k]->setBackColour(*back);
      if (text) cells_[r][k]->setTextColour(*text);
    }
  if (text) {
    chude_->setTextColour(*text);
    for (int r = 1; r <= kRows; ++r) rowLabels_[r]->setTextColour(*text);
    cauhoi_->setTextColour(*text);
    for (VnLabel* l : welcome_) l->setTextColour(*text);
  }
}

void Form1::readFile() {
  step([&] { chude_->setCodes(GetLine(path_, puzzle::kTopic)); });
  std::optional<double> welcomeSwitch;
  step([&] { welcomeSwitch = parseReal(GetLine(path_, puzzle::kWelcomeSwitch)); });
  if (!welcomeSwitch || *welcomeSwitch == 0)
    startShow();
  else
    welcome();
}

void Form1::welcome() {
  try {
    for (int i = 1; i <= 6; ++i) welcome_[i - 1]->setCodes(GetLine(path_, puzzle::welcomeLine(i)));
    // Full screen, the window's layout stands for the screen.
    int top = (isFullScreenShow() ? kHeight : twips::screenSize().height()) / 2 - 4000;
    for (VnLabel* l : welcome_) {
      twips::setTop(l, top);
      top += 1200;
    }
    for (VnLabel* l : welcome_) {
      twips::setLeft(l, 0);
      twips::setWidth(l, twips::width(this) - 500);
    }
    outlineLowContrastText();
  } catch (const std::exception&) {
    // The welcome page stops at its first failure; the show goes on as it is.
  }
}

void Form1::startShow() {
  step([&] {
    const QString music = CompanionPath(path_, puzzle::kMusic.toString());
    if (FileExists(music)) {
      wm1_->setUrl(music);
      wm1_->show();
    }
  });
  step([&] {
    chude_->show();
    for (VnLabel* l : welcome_) l->hide();
  });
  for (int r = 1; r <= kRows; ++r)
    step([&] { texts_[r]->setText(GetLine(path_, puzzle::answerLine(r))); });
  for (int r = 1; r <= kRows; ++r) step([&] { colourKeyCell(r); });
  std::array<game::RowSetup, kRows + 1> rows{};
  for (int r = 1; r <= kRows; ++r) {
    if (texts_[r]->text() == puzzle::kUnused) {
      texts_[r]->setText(QStringLiteral(" "));
    } else {
      right_[r]->show();
      wrong_[r]->show();
      rowLabels_[r]->show();
      rows[r].used = true;
    }
    rows[r].codes = texts_[r]->text();
    step([&] { rows[r].key = grid::keyCell(GetLine(path_, puzzle::specialLine(r))).value_or(0); });
  }
  darkShown_ = {};
  startTeams();
  game_->start(rows);
  placeScoreboard();
  step([&] { outlineLowContrastText(); });
  // Loaded now, out of sight, so the first picture question opens at once.
  step([&] { program().window(windows::kPicture); });
  emit gameChanged();
}

}  // namespace kc
