#include "appearance/setup.h"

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

// Combo entries, as the settings file holds them.
const QStringList kCountdownEntries = {settings::kCountdownOff.toString(), "15", "30", "45", "60",
                                       "90", "120", "150", "180"};
const QStringList kPresentationEntries = {"Style1", "Style2"};
const QStringList kIntervalEntries = {"60",  "90",  "120", "150", "180", "210", "240",
                                      "270", "300", "360", "420", "480", "540", "600"};

// The sample board: cell numbers of each row, left to right, and the row's first left.
constexpr int kUpperCells[] = {1, 2, 3, 4, 5, 7, 0};
constexpr int kLowerCells[] = {8, 9, 10, 11, 12, 6, 13, 14, 15};
constexpr int kUpperTop = 5280, kLowerTop = 5880, kUpperLeft = 8040, kLowerLeft = 7560;
constexpr int kCellPitch = 480, kCellWidth = 500, kCellHeight = 600;
// Cells 4 and 12 are the sample key column.
bool isKeyCell(int i) { return i == 4 || i == 12; }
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

QString describe(const LineStoreError& e) {
  switch (e.kind()) {
    case LineStoreErrorKind::NotFound:
      return e.path() + QStringLiteral(" (không có tệp)");
    case LineStoreErrorKind::Overflow:
      return e.path() + QStringLiteral(" (tệp quá dài)");
    case LineStoreErrorKind::ReadFailed:
      return e.path() + QStringLiteral(" (không đọc được)");
    case LineStoreErrorKind::WriteFailed:
      return e.path() + QStringLiteral(" (không ghi được)");
  }
  return e.path();
}

QString missingOrUnreadable(const QString& path) {
  return QFileInfo::exists(path) ? path + QStringLiteral(" (không đọc được)")
                                 : path + QStringLiteral(" (không có tệp)");
}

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

void addCodes(QComboBox* combo, const QStringList& codes) {
  for (const QString& c : codes) combo->addItem(displayText(c, FontFace::VnTime), c);
}

void setComboCodes(QComboBox* combo, const QString& codes) {
  combo->setEditText(displayText(codes, FontFace::VnTime));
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

struct Setup::ListInfo {
  int number;
  QStringView heading;    // TCVN3 codes
  QStringView folder;     // the folder it lists; empty for the skin list
  QStringView selection;  // the folder's selection file
  int page;               // 1 or 3; 0 = the style panel
  QRect place;            // in its page or panel
  QRect headingPlace;
};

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

// ---- lists ---------------------------------------------------------------------------------

QListWidget* Setup::list(int n) const {
  return n >= 0 && n < int(lists_.size()) ? lists_[n] : nullptr;
}

QString Setup::selectedEntry(int n) const {
  const QListWidgetItem* item = list(n) ? list(n)->currentItem() : nullptr;
  return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList Setup::entries(int n) const {
  QStringList out;
  if (QListWidget* l = list(n))
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->data(Qt::UserRole).toString();
  return out;
}

void Setup::setEntries(int n, const QStringList& entries) {
  QListWidget* l = list(n);
  const QSignalBlocker quiet(l);
  for (const QString& e : entries) {
    auto* item = new QListWidgetItem(displayText(e, FontFace::VnTime), l);
    item->setData(Qt::UserRole, e);
    // A teacher's own file may have a name longer than the list is wide.
    item->setToolTip(item->text());
  }
}

void Setup::fillFolderList(int n) {
  const ListInfo* l = info(n);
  setEntries(n, dataFolderList(program().data(), l->folder, l->selection));
}

void Setup::selectRow(int n, int row) {
  {
    const QSignalBlocker quiet(list(n));
    list(n)->setCurrentRow(row);
  }
  listClick(n);
}

bool Setup::selectEntry(int n, const QString& entry) {
  // Comparisons are exact: letter case and every character count.
  const int row = int(entries(n).indexOf(entry));
  if (row < 0) return false;
  selectRow(n, row);
  return true;
}

void Setup::listClick(int n) {
  const QString entry = selectedEntry(n);
  auto movie = [&](FlashPlayer* player, QStringView folder) {
    player->setMovie(program().path(folder.toString() + entry));
  };
  switch (n) {
    case kSkinList: {
      giaodien_ = entry;
      const std::optional<QString> problem = taoGiaoDien();
      if (problem)
        report(QStringLiteral("Giao diện “%1” thiếu tệp; màn hình cài đặt và menu chỉ nhận "
                              "phần nạp được trước tệp này:\n%2")
                   .arg(displayText(giaodien_, FontFace::VnTime), *problem));
      break;
    }
    case kWallpaperList:
      step([&] {
        if (entry != data::kDefaultWallpaper) {
          image1_->show();
          image1_->loadWhenShown(program().path(data::kWallpaperFolder.toString() + entry));
        } else {
          // The skin's own background, from the skin selected in the skin list.
          image1_->loadWhenShown(program().path(data::kThemesFolder.toString() +
                                       selectedEntry(kSkinList) +
                                       data::skin::kBackground.toString()));
        }
      });
      break;
    case kBackList:
      movie(flhback_, data::kBackgroundFlashFolder);
      break;
    case kMoveList:
      movie(flhmouse_, data::kMouseFlashFolder);
      break;
    case kCornerList:
      movie(flashCorner_, data::kCornerFlashFolder);
      break;
    case kQuestionList:
      step([&] {
        image5_->loadWhenShown(
            program().path(data::kQuestionBackgroundFolder.toString() + entry));
      });
      break;
    case kStyleList:
      applyStyle();
      break;
    default:
      break;
  }
}

void Setup::applyStyle() {
  const QString file =
      program().path(data::kStylesFolder.toString() + selectedEntry(kStyleList));
  // The style file's lines, in the order the lists take them.
  const std::pair<int, int> lines[] = {{kSkinList, 1},
                                       {kWallpaperList, 2},
                                       {kBackList, 3},
                                       {kMoveList, 4},
                                       {kCornerList, 5}};
  for (const auto& entry : lines)
    step([&] { selectEntry(entry.first, GetLine(file, entry.second)); });
}

// ---- skin ----------------------------------------------------------------------------------

std::optional<QString> Setup::taoGiaoDien() {
  const Settings settings = program().settings();
  const QString colours = settings.skinFile(giaodien_, data::skin::kColours);
  try {
    auto colour = [&](int line) {
      try {
        return toWhole(GetLine(colours, line));
      } catch (const ConversionError&) {
        throw std::runtime_error(
            (colours + QStringLiteral(" (dòng %1 không phải là một màu)").arg(line))
                .toStdString());
      }
    };
    const std::int32_t cellBack = colour(1);
    text1_->setBackColour(cellBack);
    const std::int32_t cellText = colour(2);
    text1_->setTextColour(cellText);
    const std::int32_t keyBack = colour(4);
    text2_->setBackColour(keyBack);
    const std::int32_t keyText = colour(5);
    text2_->setTextColour(keyText);
    for (int i = 0; i < setup::kSampleCells; ++i) {
      cells_[i]->setBackColour(isKeyCell(i) ? keyBack : cellBack);
      cells_[i]->setTextColour(isKeyCell(i) ? keyText : cellText);
    }
    refreshColourButtons();

    // The hidden menu takes the skin at once, so it is already there when the menu shows.
    Window* menu = program().loaded(windows::kMenu);
    // The load and a stored style can pick the same skin several times over: the menu
    // already wearing it whole is not painted again.
    if (!menu || menuSkin_ == giaodien_) return std::nullopt;
    menuSkin_.clear();
    auto picture = [&](QStringView file) {
      const QString path = settings.skinFile(giaodien_, file);
      QPixmap px;
      if (!px.load(path)) throw std::runtime_error(missingOrUnreadable(path).toStdString());
      return px;
    };
    const std::pair<const char*, QStringView> buttons[] = {
        {"Command1", data::skin::kOpen},  {"Command2", data::skin::kNew},
        {"Command3", data::skin::kSetup}, {"Command4", data::skin::kAbout},
        {"Command5", data::skin::kOut}};
    for (const auto& [name, file] : buttons)
      if (auto* b = menu->findChild<PictureButton*>(QString::fromLatin1(name)))
        b->setPicture(picture(file));
    const std::int32_t titleColour = colour(2);
    for (const char* name : {"title", "label"})
      if (auto* l = menu->findChild<VnLabel*>(QString::fromLatin1(name)))
        l->setTextColour(titleColour);
    // The background last, as the menu's routine has it when the settings screen runs it.
    if (auto* image = menu->findChild<QLabel*>(QStringLiteral("Image1")))
      image->setPixmap(picture(data::skin::kMenu));
    menuSkin_ = giaodien_;
  } catch (const LineStoreError& e) {
    return describe(e);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return std::nullopt;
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

// ---- styles --------------------------------------------------------------------------------

void Setup::saveStyle() {
  const QString name = text3_->codes();
  if (name.isEmpty()) {
    program().services().message(setup::kEnterStyleName.toString());
    return;
  }
  // The name becomes part of a path: nothing is written for a name that would leave the
  // styles folder or that the folder cannot hold.
  if (const std::optional<QString> problem = styleNameProblem(name)) {
    program().services().message(*problem, MessageIcon::Warning);
    return;
  }
  const DataFolder& data = program().data();
  const std::pair<int, int> lines[] = {{1, kSkinList},
                                       {2, kWallpaperList},
                                       {3, kBackList},
                                       {4, kMoveList},
                                       {5, kCornerList}};
  for (const auto& entry : lines)
    step([&] { data.putLine(data::kTempStyle, entry.first, selectedEntry(entry.second)); });

  const WriteOutcome copied =
      data.copyFile(data.path(data::kTempStyle),
                    data::kStylesFolder.toString() + name + QStringLiteral(".txt"));
  if (copied)
    program().services().message(setup::kStyleSaved.toString() +
                                 displayText(name, FontFace::VnTime) + QStringLiteral(".txt"));
  else
    program().services().message(copied.message, MessageIcon::Warning);

  QListWidget* styles = list(kStyleList);
  {
    const QSignalBlocker quiet(styles);
    styles->clear();
  }
  fillFolderList(kStyleList);
  text3_->setCodes(QString());
}

// ---- load, save, close ---------------------------------------------------------------------

void Setup::load() {
  loading_ = true;
  const Settings settings = program().settings();
  // 1. Centred on the screen.
  step([&] {
    const QPoint centre = twips::centredOnScreen(kClientWidth, kClientHeight);
    move(twips::toPixels(centre.x()), twips::toPixels(centre.y()));
  });
  // 2. The fixed entries.
  setEntries(kWallpaperList, {data::kDefaultWallpaper.toString()});
  addCodes(combo2_, kPresentationEntries);
  addCodes(combo3_, kIntervalEntries);
  // 3.
  label2_ = program().folder();
  // 5. The animation previews from the stored choices.
  step([&] {
    const QString back = settings.selection(data::kBackgroundFlashSelected);
    flhback_->setMovie(program().path(data::kBackgroundFlashFolder.toString() + back));
  });
  step([&] {
    const QString move = settings.selection(data::kMouseFlashSelected);
    flhmouse_->setMovie(program().path(data::kMouseFlashFolder.toString() + move));
  });
  // 6.
  QStringList skins;
  for (QStringView s : data::kSkins) skins << s.toString();
  setEntries(kSkinList, skins);
  addCodes(combo1_, kCountdownEntries);
  // 7. The stored settings, one step each.
  step([&] { giaodien_ = settings.line(settings::kSkin); });
  step([&] { setComboCodes(combo1_, settings.line(settings::kCountdown)); });
  step([&] { setComboCodes(combo2_, settings.line(settings::kPresentation)); });
  step([&] {
    const std::int32_t ticked = toWhole(settings.line(settings::kAutoStyle));
    if (ticked != 0 && ticked != 1) throw ConversionError(QString::number(ticked));
    check1_->setChecked(ticked == 1);
  });
  check1Click();
  step([&] { setComboCodes(combo3_, settings.line(settings::kAutoStyleInterval)); });
  updateQuestionBackgroundControls();
  // 8.
  if (comboCodes(combo1_) == settings::kCountdownOff) setCountdownStartVisible(false);
  // 9. Selecting an option writes its line, as its click does.
  step([&] {
    if (settings.real(settings::kCountdownStart) == 1) {
      option1_->setChecked(true);
      option1Click();
    } else {
      option2_->setChecked(true);
      option2Click();
    }
  });
  // 10, 11. The folder lists (without Thumbs.db and selection files), then the skin.
  for (int n : {kBackList, kMoveList, kWallpaperList, kCornerList, kQuestionList, kStyleList})
    fillFolderList(n);
  taoGiaoDien();
  // 12. The style selected last, which selects its five choices first...
  step([&] { selectEntry(kStyleList, settings.selection(data::kStyleSelected)); });
  // 13. ...then each stored choice, overriding the style where both exist.
  step([&] { selectEntry(kSkinList, settings.line(settings::kSkin)); });
  const std::pair<int, QStringView> stored[] = {
      {kBackList, data::kBackgroundFlashSelected},   {kMoveList, data::kMouseFlashSelected},
      {kWallpaperList, data::kWallpaperSelected},    {kCornerList, data::kCornerFlashSelected},
      {kQuestionList, data::kQuestionBackgroundSelected}};
  for (const auto& entry : stored)
    step([&] { selectEntry(entry.first, settings.selection(entry.second)); });
  keepStoredSkinAndColours(settings);
  // Team play's group, with what reading its files corrected.
  step([&] { teamPage_->load(program().folder()); });
  // 14. The wallpaper preview.
  step([&] {
    const QString wallpaper = settings.selection(data::kWallpaperSelected);
    if (wallpaper != data::kDefaultWallpaper)
      image1_->loadWhenShown(program().path(data::kWallpaperFolder.toString() + wallpaper));
    else
      image1_->hide();
  });
  loading_ = false;
}

void Setup::keepStoredSkinAndColours(const Settings& settings) {
  // Selecting the stored style and skin above puts the skin's suggested colours on the
  // samples, and a style can even change the skin when the stored one is not in the list (a
  // skin folder of the teacher's own). What the teacher saved last must stand until she
  // chooses otherwise, or a Save without any change would replace her colours and skin.
  step([&] {
    const QString skin = settings.line(settings::kSkin);
    if (skin == giaodien_) return;
    giaodien_ = skin;
    // The menu goes back to the skin it wore before this screen was opened.
    taoGiaoDien();
  });
  const std::pair<ColourTarget, settings::Line> colours[] = {
      {ColourTarget::CellBack, settings::kCellBack},
      {ColourTarget::CellText, settings::kCellText},
      {ColourTarget::KeyBack, settings::kKeyBack},
      {ColourTarget::KeyText, settings::kKeyText}};
  // A line that holds no colour keeps the skin's suggestion.
  for (const auto& entry : colours)
    step([&] { setSampleColours(entry.first, settings.colour(entry.second)); });
}

void Setup::save() {
  hide();
  program().show(windows::kMenu);

  const QStringView settingsFile = data::kSettingsFile;
  struct Write {
    QStringView file;
    int line;
    QString text;
  };
  auto selectionFile = [](QStringView file) { return file; };
  const Write writes[] = {
      {settingsFile, settings::kSkin, giaodien_},
      {settingsFile, settings::kCellBack, QString::number(text1_->backColour())},
      {settingsFile, settings::kCellText, QString::number(text1_->textColour())},
      {settingsFile, settings::kKeyBack, QString::number(text2_->backColour())},
      {settingsFile, settings::kKeyText, QString::number(text2_->textColour())},
      {settingsFile, settings::kCountdown, comboCodes(combo1_)},
      {settingsFile, settings::kPresentation, comboCodes(combo2_)},
      {settingsFile, settings::kAutoStyle, check1_->isChecked() ? "1" : "0"},
      {settingsFile, settings::kAutoStyleInterval, comboCodes(combo3_)},
      {selectionFile(data::kBackgroundFlashSelected), 1, selectedEntry(kBackList)},
      {selectionFile(data::kMouseFlashSelected), 1, selectedEntry(kMoveList)},
      {selectionFile(data::kCornerFlashSelected), 1, selectedEntry(kCornerList)},
      {selectionFile(data::kWallpaperSelected), 1, selectedEntry(kWallpaperList)},
      {selectionFile(data::kQuestionBackgroundSelected), 1, selectedEntry(kQuestionList)},
      {selectionFile(data::kStyleSelected), 1, selectedEntry(kStyleList)},
  };
  for (const Write& w : writes) {
    try {
      program().data().putLine(w.file, w.line, w.text);
    } catch (const LineStoreError& e) {
      // The writes before this one stay done; the teacher learns which file stopped the rest.
      report(QStringLiteral("Không lưu hết được cài đặt: việc ghi dừng ở tệp\n") + describe(e) +
             QStringLiteral("\nCác mục ghi trước tệp này đã được lưu."));
      return;
    }
  }
  // Team play's files are written whole (their number of lines follows the groups).
  if (const WriteOutcome out = teamPage_->save(program().folder()); !out)
    report(QStringLiteral("Không lưu được cài đặt chơi theo nhóm:\n") + out.message);
}

void Setup::closeEvent(QCloseEvent* event) {
  if (program().hasEnded()) {
    event->accept();
    return;
  }
  // Closed by the window manager (Alt+F4): back to the menu without saving the lists; the
  // colour buttons and countdown options have already written their lines.
  event->ignore();
  hide();
  program().show(windows::kMenu);
}

}  // namespace kc
