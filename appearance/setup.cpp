// The settings screen: its pages and controls built in place, the sample board and its colours,
// the combos and check boxes that write at once, and the tabs. Its lists and the skin a new
// style makes are in setup_lists.cpp, its styles and its load and save in setup_store.cpp.

#include "appearance/setup.h"

#include "appearance/setup_shared.h"

#include "appearance/setup_layout.h"
#include "appearance/setup_pictures.h"
#include "appearance/style_name.h"
#include "appearance/team_play_page.h"
#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/players/flash_player.h"
#include "core/players/players.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/steps.h"
#include "core/style_list.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_line_edit.h"
#include "core/twips.h"
#include "core/window_names.h"
#include "shell/drag_mover.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kc {

using namespace setup_shared;

namespace {

using setup_layout::kClientHeight;
using setup_layout::kClientWidth;
using setup_layout::page1ListLeft;
using setup_layout::kPage1ListWidth;

const FontSpec kHeadingFont{FontFace::VnTime, 12, true};
const FontSpec kListFont{FontFace::VnTime, 12};
const FontSpec kSampleFont{FontFace::VnTimeH, 21.75, true};
// Headings and labels sit on the screen's dark background.
constexpr std::int32_t kLabelColour = 0xFFFFFF;

// The sample board: cell numbers of each row, left to right, and the row's first left.
constexpr int kUpperCells[] = {1, 2, 3, 4, 5, 7, 0};
constexpr int kLowerCells[] = {8, 9, 10, 11, 12, 6, 13, 14, 15};
constexpr int kUpperTop = 5280, kLowerTop = 5880, kUpperLeft = 8040, kLowerLeft = 7560;
constexpr int kCellPitch = 480, kCellWidth = 500, kCellHeight = 600;
// The sample title, one capital per cell, each row in its left-to-right order.
constexpr QStringView kUpperTitle = u"KELVORA";
constexpr QStringView kLowerTitle = u"CROSSWORD";

struct ColourButtonInfo {
  const char* name;
  int left;
  int line;
  bool key;   // Text2 and the key cells, else Text1 and the other cells
  bool back;  // background colour, else text colour
  const char* caption;
};
constexpr ColourButtonInfo kColourButtons[] = {
    {"Command6", 120, settings::kCellBack, false, true, "Nền ô chữ"},
    {"Command7", 1680, settings::kCellText, false, false, "Chữ ô chữ"},
    {"Command1", 3840, settings::kKeyBack, true, true, "Nền ô đặc biệt"},
    {"Command2", 5400, settings::kKeyText, true, false, "Chữ ô đặc biệt"},
};

VnLabel* heading(QWidget* parent, QStringView codes, int left, int top, int width,
                 int height = 360) {
  auto* l = new VnLabel(parent, kHeadingFont);
  l->setCodes(codes.toString());
  l->setTextColour(kLabelColour);
  twips::place(l, left, top, width, height);
  // A heading is as wide as its list: a long one is drawn smaller rather than cut off.
  l->setShrinkToFit(true);
  return l;
}

QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(true);
  // Typed text is kept as typed; it never becomes an entry of the list.
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setFont(makeFont(kListFont));
  twips::place(c, left, top, width, 390);
  return c;
}

}  // namespace

// ---- small controls ------------------------------------------------------------------------

ColourCell::ColourCell(QWidget* parent, FontSpec font) : VnLabel(parent, font) {
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::Box);
  setOpaque(true, back_);
}

void ColourCell::setBackColour(std::int32_t value) {
  back_ = value;
  setOpaque(true, value);
}

void FramedPicture::setBorder(bool border) {
  if (border_ == border) return;
  border_ = border;
  update();
}

void FramedPicture::paintEvent(QPaintEvent* e) {
  PictureBox::paintEvent(e);
  if (!border_) return;
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- the lists -----------------------------------------------------------------------------

namespace {
// Page 1's lists and their headings, by column.
QRect page1List(int column) { return {page1ListLeft(column), 480, kPage1ListWidth, 1335}; }
QRect page1Heading(int column) { return {page1ListLeft(column), 120, kPage1ListWidth, 360}; }
}  // namespace

const Setup::ListInfo* Setup::info(int n) {
  static const ListInfo lists[] = {
      {kSkinList, u"Giao diÖn", {}, {}, 1, page1List(0), page1Heading(0)},
      {kWallpaperList, u"H×nh nÒn", data::kWallpaperFolder, data::kWallpaperSelected, 1,
       page1List(1), page1Heading(1)},
      {kBackList, u"Trang trÝ giao diÖn", data::kBackgroundFlashFolder,
       data::kBackgroundFlashSelected, 1, page1List(2), page1Heading(2)},
      {kMoveList, u"HiÖu øng di chuét", data::kMouseFlashFolder, data::kMouseFlashSelected, 1,
       page1List(3), page1Heading(3)},
      {kCornerList, u"trang trÝ gãc", data::kCornerFlashFolder, data::kCornerFlashSelected, 1,
       page1List(4), page1Heading(4)},
      {kQuestionList, u"H×nh nÒn c©u hái", data::kQuestionBackgroundFolder,
       data::kQuestionBackgroundSelected, 3, {2280, 390, 2520, 1335}, {2280, 30, 2520, 360}},
      {kStyleList, u"MÉu hiÖu øng", data::kStylesFolder, data::kStyleSelected, 0,
       {120, 360, 3615, 1845}, {120, 30, 3615, 330}},
  };
  for (const ListInfo& l : lists)
    if (l.number == n) return &l;
  return nullptr;
}

// ---- building ------------------------------------------------------------------------------

Setup::Setup(Program& program) : Window(program, windows::kSetup) {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(setup::kCaption.toString());
  setFont(makeFont({FontFace::VnTime, 12}));
  setFixedSize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));
  build();
}

Setup::~Setup() = default;

void Setup::build() {
  background_ = new PictureBox(this);
  background_->setObjectName(QStringLiteral("background"));
  twips::place(background_, 0, 0, kClientWidth, kClientHeight);
  background_->setPicture(setup_pictures::background(background_->size()));
  drag_ = new DragMover(background_);

  buildPreview();

  for (int i = 0; i < 3; ++i) {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page%1").arg(i + 1));
    // Pages 2 and 3 lie on page 1, all at the same place.
    twips::place(page, setup_layout::kPages);
    pages_[i] = page;
  }
  buildPage1();
  buildPage2();
  buildPage3();
  buildStylePanel();

  // The sample board lies over the preview, outside the pages.
  for (int row = 0; row < 2; ++row) {
    const bool upper = row == 0;
    const int* cells = upper ? kUpperCells : kLowerCells;
    const int count = upper ? int(std::size(kUpperCells)) : int(std::size(kLowerCells));
    const QStringView title = upper ? kUpperTitle : kLowerTitle;
    for (int k = 0; k < count; ++k) {
      const int i = cells[k];
      auto* cell = new ColourCell(this, kSampleFont);
      cell->setObjectName(QStringLiteral("o1"));
      cell->setProperty("index", i);
      cell->setCodes(title.mid(k, 1).toString());
      twips::place(cell, (upper ? kUpperLeft : kLowerLeft) + k * kCellPitch,
                   upper ? kUpperTop : kLowerTop, kCellWidth, kCellHeight);
      cells_[i] = cell;
    }
  }

  image5_ = new PictureBox(this, PictureBox::Fit::Stretch);
  image5_->setObjectName(QStringLiteral("Image5"));
  twips::place(image5_, setup_layout::kQuestionPreview);
  credit_ = new QLabel(QStringLiteral("Xem trước hình nền câu hỏi (kiểu hiện câu hỏi Style2)"),
                       this);
  credit_->setObjectName(QStringLiteral("credit"));
  credit_->setStyleSheet(QStringLiteral("color: white;"));
  twips::place(credit_, setup_layout::kQuestionCaption);

  const QString tabCaptions[3] = {QStringLiteral("Trang trí"), QStringLiteral("Màu ô chữ"),
                                  QStringLiteral("Câu hỏi và đếm ngược")};
  const QRect tabPlaces[3] = {{120, 240, 3060, 510}, {3240, 240, 3000, 450},
                              {6360, 240, 3000, 450}};
  for (int i = 0; i < 3; ++i) {
    auto* t = new FramedPicture(this);
    t->setObjectName(QStringLiteral("Image%1").arg(i + 2));
    twips::place(t, tabPlaces[i]);
    t->setProperty("caption", tabCaptions[i]);
    t->setCursor(Qt::PointingHandCursor);
    connect(t, &PictureBox::clicked, this, [this, i] { showTab(i + 1); });
    tabs_[i] = t;
  }

  // Team play's group: a tab of its own, its page over the lower part of the screen (the
  // previews say nothing about it).
  teamTab_ = new FramedPicture(this);
  teamTab_->setObjectName(QStringLiteral("TeamTab"));
  twips::place(teamTab_, 9480, 240, 3000, 450);
  teamTab_->setCursor(Qt::PointingHandCursor);
  connect(teamTab_, &PictureBox::clicked, this, [this] { showTab(4); });
  teamPage_ = new TeamPlayPage(this);
  twips::place(teamPage_, 60, 780, kClientWidth - 120, kClientHeight - 840);
  teamPage_->hide();

  save_ = new PictureButton(this, QStringLiteral("Lưu"));
  save_->setObjectName(QStringLiteral("Save"));
  twips::place(save_, 14760, 240, 435, 345);
  save_->setPicture(setup_pictures::saveButton(save_->size()));
  save_->setToolTip(QStringLiteral("Lưu cài đặt và trở về menu"));
  connect(save_, &QAbstractButton::clicked, this, &Setup::save);

  // Hidden holders of the chosen colours, written to the settings file by Save.
  text1_ = new ColourCell(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->hide();
  text2_ = new ColourCell(this);
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->hide();

  refreshColourButtons();
  showTab(1);
}

void Setup::buildPreview() {
  image1_ = new PictureBox(this, PictureBox::Fit::Stretch);
  image1_->setObjectName(QStringLiteral("Image1"));
  twips::place(image1_, setup_layout::kPreview);

  Players& players = program().players();
  struct Player {
    FlashPlayer** control;
    const char* name;
    QRect place;
  };
  const Player list[] = {{&flhback_, "Flhback", setup_layout::kPreview},
                         {&flhmouse_, "Flhmouse", setup_layout::kPreview},
                         {&flashCorner_, "FlashCorner", setup_layout::kCornerPreview}};
  for (const Player& p : list) {
    *p.control = players.createFlashPlayer(this);
    (*p.control)->setObjectName(QString::fromLatin1(p.name));
    twips::place(*p.control, p.place);
    // The previews only show; clicks go to the background below (its drag).
    (*p.control)->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The background preview is made holding the arrow movie, standing still, until the stored
  // choice replaces it.
  const QString arrow = program().path(setup::kArrowMovie);
  if (QFileInfo(arrow).isFile()) {
    flhback_->setMovie(arrow);
    flhback_->setPlaying(false);
  }
}

void Setup::buildPage1() {
  for (int n : {kSkinList, kWallpaperList, kBackList, kMoveList, kCornerList}) {
    const ListInfo* l = info(n);
    heading(pages_[0], l->heading, l->headingPlace.left(), l->headingPlace.top(),
            l->headingPlace.width());
    auto* list = new QListWidget(pages_[0]);
    list->setObjectName(QStringLiteral("List%1").arg(n));
    list->setFont(makeFont(kListFont));
    twips::place(list, l->place);
    lists_[n] = list;
  }
}

void Setup::buildPage2() {
  heading(pages_[1], u"Mµu « ch÷", 120, 0, 3000);
  heading(pages_[1], u"Mµu « ch÷ ®Æc biÖt", 3840, 0, 3000);
  for (int i = 0; i < 4; ++i) {
    const ColourButtonInfo& b = kColourButtons[i];
    auto* button = new PictureButton(pages_[1], QString::fromUtf8(b.caption));
    button->setObjectName(QString::fromLatin1(b.name));
    twips::place(button, b.left, 360, 1515, 855);
    button->setToolTip(QString::fromUtf8(b.caption));
    connect(button, &QAbstractButton::clicked, this,
            [this, i] { pickColour(static_cast<ColourTarget>(i)); });
    colourButtons_[i] = button;
  }
}

void Setup::buildPage3() {
  QWidget* page = pages_[2];
  heading(page, u"KiÓu hiÖn c©u hái", 120, 0, 1800);
  combo2_ = makeCombo(page, "Combo2", 120, 480, 1695);
  connect(combo2_, &QComboBox::activated, this, &Setup::combo2Choice);

  const ListInfo* q = info(kQuestionList);
  list8Heading_ = heading(page, q->heading, q->headingPlace.left(), q->headingPlace.top(),
                          q->headingPlace.width());
  auto* list8 = new QListWidget(page);
  list8->setObjectName(QStringLiteral("List8"));
  list8->setFont(makeFont(kListFont));
  twips::place(list8, q->place);
  lists_[kQuestionList] = list8;

  heading(page, u"Thêi gian ®Õm ng\u00ADîc", 4920, 30, 2300);
  combo1_ = makeCombo(page, "Combo1", 4920, 405, 1455);
  connect(combo1_, &QComboBox::activated, this, &Setup::combo1Choice);
  heading(page, u"Gi©y", 6480, 495, 700);

  label14_[0] = heading(page, u"§ång hå ®Òm ng\u00ADîc", 7245, 75, 4000);
  option1_ = new QRadioButton(page);
  option1_->setObjectName(QStringLiteral("Option1"));
  twips::place(option1_, 7230, 450, 300, 300);
  label14_[1] = heading(page, u"Tù ®éng kÝch ho¹t ®Õm ng\u00ADîc", 7545, 435, 4500);
  option2_ = new QRadioButton(page);
  option2_->setObjectName(QStringLiteral("Option2"));
  twips::place(option2_, 7245, 1200, 300, 300);
  label14_[2] = heading(page, u"Click vµo ®ång hå ®Ó kÝch ho¹t", 7545, 1155, 4500);
  for (VnLabel* l : label14_) l->setObjectName(QStringLiteral("Label14"));
  connect(option1_, &QRadioButton::clicked, this, &Setup::option1Click);
  connect(option2_, &QRadioButton::clicked, this, &Setup::option2Click);
}

void Setup::buildStylePanel() {
  stylePanel_ = new QWidget(this);
  stylePanel_->setObjectName(QStringLiteral("Frame1"));
  twips::place(stylePanel_, setup_layout::kStylePanel);
  stylePanel_->setMouseTracking(true);
  stylePanel_->installEventFilter(this);

  const ListInfo* s = info(kStyleList);
  heading(stylePanel_, s->heading, s->headingPlace.left(), s->headingPlace.top(),
          s->headingPlace.width(), s->headingPlace.height());
  auto* list9 = new QListWidget(stylePanel_);
  list9->setObjectName(QStringLiteral("List9"));
  list9->setFont(makeFont(kListFont));
  twips::place(list9, s->place);
  lists_[kStyleList] = list9;

  image6_ = new FramedPicture(stylePanel_);
  image6_->setObjectName(QStringLiteral("Image6"));
  twips::place(image6_, 120, 2400, 3000, 450);
  image6_->setPicture(setup_pictures::captionButton(image6_->size(),
                                                    QStringLiteral("Lưu hiệu ứng")));
  image6_->setCursor(Qt::PointingHandCursor);
  image6_->setMouseTracking(true);
  connect(image6_, &PictureBox::hovered, this, &Setup::hoverImage6);
  connect(image6_, &PictureBox::clicked, this, &Setup::saveStyle);

  heading(stylePanel_, u"NhËp tªn hiÖu øng", 120, 3000, 3000);
  text3_ = new VnLineEdit(stylePanel_, kListFont);
  text3_->setObjectName(QStringLiteral("Text3"));
  twips::place(text3_, 120, 3360, 2415, 495);

  check1_ = new QCheckBox(stylePanel_);
  check1_->setObjectName(QStringLiteral("Check1"));
  twips::place(check1_, 120, 4320, 300, 300);
  connect(check1_, &QCheckBox::clicked, this, &Setup::check1Click);
  // The long caption wraps to stay inside the panel.
  auto* autoLabel = heading(stylePanel_, u"Tù ®éng thay ®æi hiÖu øng khi chiÕu", 420, 4200,
                            3360, 540);
  autoLabel->setWordWrap(true);
  heading(stylePanel_, u"Tù ®éng thay ®æi ngÉu nhiªn sau thêi gian", 120, 4740, 3660, 300);
  combo3_ = makeCombo(stylePanel_, "Combo3", 600, 5040, 855);
  heading(stylePanel_, u"gi©y", 1560, 5085, 900);

  for (int n : {kSkinList, kWallpaperList, kBackList, kMoveList, kCornerList, kQuestionList,
                kStyleList}) {
    // The list's action runs whenever its selected entry changes, by mouse or by keyboard.
    connect(lists_[n], &QListWidget::currentRowChanged, this, [this, n](int row) {
      if (row >= 0) listClick(n);
    });
  }
}

// ---- colours -------------------------------------------------------------------------------

void Setup::setSampleColours(ColourTarget target, std::int32_t value) {
  const ColourButtonInfo& b = kColourButtons[int(target)];
  ColourCell* holder = b.key ? text2_ : text1_;
  auto apply = [&](ColourCell* c) {
    if (b.back)
      c->setBackColour(value);
    else
      c->setTextColour(value);
  };
  apply(holder);
  for (int i = 0; i < setup::kSampleCells; ++i)
    if (isKeyCell(i) == b.key) apply(cells_[i]);
  refreshColourButtons();
}

void Setup::pickColour(ColourTarget target) {
  const ColourButtonInfo& b = kColourButtons[int(target)];
  const ColourCell* holder = b.key ? text2_ : text1_;
  // The dialog opens at the colour the button sets; a cancel changes nothing.
  const std::int32_t current = b.back ? holder->backColour() : holder->textColour();
  const std::optional<std::int32_t> chosen = program().services().chooseColour(current);
  if (!chosen) return;
  setSampleColours(target, *chosen);
  writeAtOnce(b.line, QString::number(*chosen));
}

void Setup::refreshColourButtons() {
  for (int i = 0; i < 4; ++i) {
    const ColourButtonInfo& b = kColourButtons[i];
    const ColourCell* holder = b.key ? text2_ : text1_;
    if (!holder || !colourButtons_[i]) continue;
    const std::int32_t value = b.back ? holder->backColour() : holder->textColour();
    colourButtons_[i]->setPicture(setup_pictures::colourButton(
        colourButtons_[i]->size(), QString::fromUtf8(b.caption), colourFromValue(value), b.back,
        colourFromValue(holder->backColour())));
  }
}

// ---- other controls ------------------------------------------------------------------------

QString Setup::comboCodes(const QComboBox* combo) {
  const QString shown = combo->currentText();
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == shown) return combo->itemData(i).toString();
  return tcvn3::encode(shown);
}

void Setup::combo1Choice(int index) {
  setCountdownStartVisible(combo1_->itemData(index).toString() != settings::kCountdownOff);
}

void Setup::setCountdownStartVisible(bool visible) {
  option1_->setVisible(visible);
  option2_->setVisible(visible);
  for (VnLabel* l : label14_) l->setVisible(visible);
}

void Setup::combo2Choice(int) { updateQuestionBackgroundControls(); }

void Setup::updateQuestionBackgroundControls() {
  // The question background is used only by the second presentation style.
  const bool second = comboCodes(combo2_) == setup::kSecondPresentationStyle;
  list(kQuestionList)->setVisible(second);
  list8Heading_->setVisible(second);
  image5_->setVisible(second && currentTab_ == 3);
  credit_->setVisible(second && currentTab_ == 3);
}

void Setup::check1Click() { combo3_->setEnabled(check1_->isChecked()); }

void Setup::option1Click() { writeAtOnce(settings::kCountdownStart, QStringLiteral("1")); }
void Setup::option2Click() { writeAtOnce(settings::kCountdownStart, QStringLiteral("0")); }

void Setup::showTab(int tab) {
  if (tab < 1 || tab > 4) return;
  currentTab_ = tab;
  teamPage_->setVisible(tab == 4);
  teamTab_->setBorder(tab == 4);
  teamTab_->setPicture(setup_pictures::tab(teamTab_->size(), QStringLiteral("Chơi theo nhóm"), tab == 4));
  if (tab == 4) teamPage_->raise();
  const QString captions[3] = {QStringLiteral("Trang trí"), QStringLiteral("Màu ô chữ"),
                               QStringLiteral("Câu hỏi và đếm ngược")};
  for (int i = 0; i < 3; ++i) {
    pages_[i]->setVisible(i + 1 == tab);
    tabs_[i]->setBorder(i + 1 == tab);
    tabs_[i]->setPicture(setup_pictures::tab(tabs_[i]->size(), captions[i], i + 1 == tab));
  }
  for (ColourCell* c : cells_) c->setVisible(tab == 2);
  if (tab == 2)
    for (ColourCell* c : cells_) c->raise();
  updateQuestionBackgroundControls();
  if (tab == 3) {
    image5_->raise();
    credit_->raise();
  }
}

void Setup::hoverImage6() { image6_->setBorder(true); }
void Setup::hoverStylePanel() { image6_->setBorder(false); }

bool Setup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stylePanel_ && event->type() == QEvent::MouseMove) hoverStylePanel();
  return Window::eventFilter(watched, event);
}

void Setup::writeAtOnce(int line, const QString& text) {
  try {
    program().settings().put(static_cast<settings::Line>(line), text);
  } catch (const LineStoreError& e) {
    if (!loading_)
      report(QStringLiteral("Không lưu được lựa chọn vào tệp cài đặt:\n") + describe(e));
  }
}

void Setup::report(const QString& text) {
  if (loading_) return;
  program().services().message(text, MessageIcon::Warning);
}

}  // namespace kc
