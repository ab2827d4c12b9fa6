// The editor window: its controls and their places, the skin's look, the hint line, and what
// closing it does. Its rows and checks are in maker_grid.cpp, its file commands in
// maker_files.cpp.

#include "editor/maker.h"

#include "core/line_store.h"
#include "core/numbers.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/steps.h"
#include "core/timing.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"
#include "core/twips.h"
#include "core/window_names.h"
#include "editor/button_art.h"
#include "core/cell_label.h"
#include "puzzle/grid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace kc {

// TCVN3 codes of the hint line; \u00AD is the letter ư.
const QString Maker::kCellHint = QStringLiteral(
    u"NhÊp chuét vµo mét ch÷ c¸i ®Ó t¹o 'ch÷ ®Æc biÖt' ch÷ nµy sÏ cã mµu kh¸c víi c¸c ch÷ cßn "
    u"l¹i.");
const QString Maker::kTopicHint = QStringLiteral(u"NhËp chñ ®Ò cña « ch÷ ®ang so¹n th¶o.");

namespace {

constexpr int kCellSize = 495;
constexpr int kAnswerLeft = 1080;

struct CommandSpec {
  int n;
  int left, top, width, height;
  const char16_t* caption;  // shown until the skin gives the button its picture
  const char16_t* hint;
};

const std::array<CommandSpec, 7> kCommands = {{
    {4, 120, 60, 3315, 675, u"Më « ch÷", u"Chän mét file chøa s½n « ch÷ ®Ó tiÕn hµnh chØnh söa."},
    {8, 3510, 60, 735, 675, u"L\u00ADu",
     u"Nót Save: L\u00ADu v¨n b¶n ®ang so¹n vµo file ®ang bËt, File sÏ cã néi dung cña v¨n b¶n "
     u"®ang so¹n."},
    {3, 4320, 60, 3285, 675, u"L\u00ADu thµnh",
     u"L\u00ADu b¶n th¶o ®ang so¹n thµnh mét file míi cã tªn kh¸c."},
    {1, 7680, 60, 2925, 675, u"Trë l¹i", u"Tho¸t khái giao diÖn so¹n th¶o vµ trë l¹i menu."},
    {7, 11340, 9720, 615, 585, u"...", u"ThiÕt lËp n©ng cao cho bµi gi¶ng."},
    {6, 12060, 9720, 615, 585, u"Video", u"T¹o liªn kÕt víi video clip"},
    {5, 12780, 9720, 2310, 585, u"T¹o ¶nh", u"T¹o ¶nh ®Ó tiÖn in ra giÊy hoÆc chia sÎ."},
}};

void placeWindowCentred(QWidget* w, int width, int height) {
  const QPoint topLeft = twips::centredOnScreen(width, height);
  twips::place(w, topLeft.x(), topLeft.y(), width, height);
}

}  // namespace

QString Maker::questionHint(int row, const QString& question) {
  return QStringLiteral(u"C©u %1 : ").arg(row) + question;
}

QString Maker::hintFor(int command) {
  for (const CommandSpec& c : kCommands)
    if (c.n == command) return QString::fromUtf16(c.hint);
  return {};
}

bool Maker::shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

Maker::Maker(Program& program) : Window(program, windows::kEditor) {
  setWindowTitle(kTitle.toString());
  setFont(makeFont(FontSpec{FontFace::VnTime, 14.25}));
  // The window keeps its size.
  setFixedSize(twips::toPixels(QRect(0, 0, kWidth, kHeight)).size());
  build();
  recoveryTimer_ = new QTimer(this);
  connect(recoveryTimer_, &QTimer::timeout, this, &Maker::recoveryTick);
  recoveryTimer_->start(timing::kRecoveryCopyMs);
}

void Maker::build() {
  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setScaledContents(true);

  const auto caption = [&](const char* name, const char16_t* codes, QRect place) {
    auto* l = new VnLabel(this, FontSpec{FontFace::VnTime, 14.25});
    l->setObjectName(QString::fromLatin1(name));
    l->setCodes(QString::fromUtf16(codes));
    twips::place(l, place);
    captions_ << l;
    return l;
  };

  for (const CommandSpec& c : kCommands) {
    auto* b = new QPushButton(displayText(QString::fromUtf16(c.caption), FontFace::VnTime), this);
    b->setObjectName(QStringLiteral("Command%1").arg(c.n));
    // Captions stand in for the pictures of buttons the skins do not dress; keep them inside.
    b->setFont(makeFont(FontSpec{FontFace::VnTime, 9}));
    twips::place(b, c.left, c.top, c.width, c.height);
    b->installEventFilter(this);
    commands_[c.n - 1] = b;
  }
  commands_[5]->setToolTip(QStringLiteral("Liên kết video"));
  // "..." alone does not say what it opens.
  commands_[6]->setToolTip(kWelcomeSettingsTip.toString());
  commands_[4]->setToolTip(QStringLiteral("Tạo ảnh ô chữ"));
  connect(commands_[3], &QPushButton::clicked, this, &Maker::open);
  connect(commands_[7], &QPushButton::clicked, this, &Maker::save);
  connect(commands_[2], &QPushButton::clicked, this, &Maker::saveAs);
  connect(commands_[0], &QPushButton::clicked, this, &Maker::leave);
  connect(commands_[6], &QPushButton::clicked, this, &Maker::showWelcomeSettings);
  connect(commands_[5], &QPushButton::clicked, this, &Maker::showMediaCheck);
  connect(commands_[4], &QPushButton::clicked, this, &Maker::showPicture);

  // Our own commands, in Unicode: the keyword column and its undo.
  alignButton_ = new QPushButton(QStringLiteral("Căn hàng dọc"), this);
  alignButton_->setObjectName(QStringLiteral("alignKeyword"));
  alignButton_->setToolTip(QStringLiteral(
      "Thêm dấu cách đầu hàng để mọi chữ đặc biệt thẳng một cột dọc, ô chữ nằm giữa lưới"));
  twips::place(alignButton_, 10680, 60, 2370, 330);
  connect(alignButton_, &QPushButton::clicked, this, &Maker::alignKeyword);
  undoAlignButton_ = new QPushButton(QStringLiteral("Hoàn tác căn hàng"), this);
  undoAlignButton_->setObjectName(QStringLiteral("undoAlign"));
  twips::place(undoAlignButton_, 10680, 405, 2370, 330);
  undoAlignButton_->setEnabled(false);
  connect(undoAlignButton_, &QPushButton::clicked, this, &Maker::undoAlign);
  // A caption like the others, so that it takes the skin's text colour and reads on its
  // background.
  auto* keywordCaption = new VnLabel(this, FontSpec{FontFace::VnTime, 12});
  keywordCaption->setObjectName(QStringLiteral("keywordCaption"));
  keywordCaption->setCodes(tcvn3::encode(u"Từ khóa:"));
  twips::place(keywordCaption, 13140, 60, 2100, 330);
  captions_ << keywordCaption;
  keywordField_ = new QLineEdit(this);
  keywordField_->setObjectName(QStringLiteral("keyword"));
  keywordField_->setToolTip(QStringLiteral(
      "Gõ từ khóa: mỗi hàng được đánh dấu ô đầu tiên có chữ cái tương ứng (không kể dấu thanh)"));
  twips::place(keywordField_, 13140, 405, 2100, 330);
  connect(keywordField_, &QLineEdit::textEdited, this, &Maker::proposeKeyword);
  checkButton_ = new QPushButton(QStringLiteral("Kiểm tra"), this);
  checkButton_->setObjectName(QStringLiteral("checkPuzzle"));
  twips::place(checkButton_, 300, 10440, 1500, 435);
  connect(checkButton_, &QPushButton::clicked, this, &Maker::refreshChecks);
  printButton_ = new QPushButton(QStringLiteral("In bộ ô chữ"), this);
  printButton_->setObjectName(QStringLiteral("printPack"));
  printButton_->setToolTip(
      QStringLiteral("Tệp PDF khổ A4: lưới ô chữ cho học sinh, các câu hỏi và đáp án cho giáo viên"));
  twips::place(printButton_, 300, 10920, 1500, 435);
  connect(printButton_, &QPushButton::clicked, this, &Maker::printPack);
  importButton_ = new QPushButton(QStringLiteral("Nhập từ văn bản"), this);
  importButton_->setObjectName(QStringLiteral("importText"));
  importButton_->setToolTip(QStringLiteral(
      "Mỗi dòng “đáp án | câu hỏi” (hoặc Tab, dấu chấm phẩy, dấu phẩy như tệp CSV của bảng "
      "tính); dòng từ khóa bắt đầu bằng KEY: hoặc là dòng cuối"));
  twips::place(importButton_, 13140, 810, 2100, 330);
  connect(importButton_, &QPushButton::clicked, this, &Maker::importFromFile);
  checks_ = new QListWidget(this);
  checks_->setObjectName(QStringLiteral("checks"));
  twips::place(checks_, 1860, 10440, 13200, 960);
  connect(checks_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { jumpToRow(item->data(Qt::UserRole).toInt()); });

  caption("Label1", u"Sè « ch÷", QRect(360, 810, 1215, 495));
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  combo1_->setEditable(true);
  // A typed count is not added to the list: only the list's own items switch rows.
  combo1_->setInsertPolicy(QComboBox::NoInsert);
  for (int c = 3; c <= kRows; ++c) combo1_->addItem(QString::number(c));
  combo1_->setCurrentText(QStringLiteral("3"));
  twips::place(combo1_, 1560, 810, 855, 435);
  // The row count takes effect when an item of the list is chosen; a typed value is only saved.
  connect(combo1_, &QComboBox::activated, this,
          [this](int index) { chooseRowCount(combo1_->itemText(index)); });

  zoom_ = new VnLabel(this, FontSpec{FontFace::VnTime, 12});
  zoom_->setObjectName(QStringLiteral("zoom"));
  twips::place(zoom_, 2880, 810, 315, 315);
  // The hint line has a backing of its own: a little room at its ends, and nothing to see
  // until there is a hint.
  zoom_->setContentsMargins(4, 0, 4, 0);
  zoom_->setVisible(false);

  // After a Save As: which file was written and which one Save still writes to, with the way
  // to go on in the copy. Above the grid, where no hint replaces it.
  copyStatus_ = new VnLabel(this, FontSpec{FontFace::VnTime, 12});
  copyStatus_->setObjectName(QStringLiteral("copyStatus"));
  copyStatus_->setContentsMargins(4, 0, 4, 0);
  copyStatus_->setShrinkToFit(true);
  twips::place(copyStatus_, 5400, 1440, 7800, 390);
  copyStatus_->setVisible(false);
  openCopyButton_ = new QPushButton(this);
  openCopyButton_->setObjectName(QStringLiteral("openCopy"));
  twips::place(openCopyButton_, 13260, 1440, 1980, 390);
  openCopyButton_->setVisible(false);
  connect(openCopyButton_, &QPushButton::clicked, this, &Maker::openCopy);

  caption("Label3", u"§¸p ¸n", QRect(1110, 1380, 915, 435));
  caption("Label4", u"C©u hái", QRect(2970, 1380, 900, 315));

  for (int r = 1; r <= kRows; ++r) {
    Row& row = rows_[r - 1];
    const int top = kRowTops[r - 1];
    row.caption = new VnLabel(this, FontSpec{FontFace::VnTime, 14.25});
    row.caption->setObjectName(QStringLiteral("Label2"));
    row.caption->setProperty("index", r);
    row.caption->setCodes(QStringLiteral(u"¤ %1 :").arg(r));
    // As wide as the room before the answer box, so that "Ô 10 :" to "Ô 12 :" keep their colon.
    const int captionLeft = r < 10 ? 360 : 300;
    twips::place(row.caption, captionLeft, top, kAnswerLeft - captionLeft, 315);
    captions_ << row.caption;

    row.answer = new VnLineEdit(this, FontSpec{FontFace::VnTime, 12}, VnLineEdit::Encoding::Answer);
    row.answer->setObjectName(QStringLiteral("Text%1").arg(r));
    twips::place(row.answer, kAnswerLeft, top, 1695, 435);
    connect(row.answer, &VnLineEdit::codesChanged, this, [this, r] {
      redrawRow(r);
      markModified();
    });

    row.question = new VnLineEdit(this, FontSpec{FontFace::VnTime, 12});
    row.question->setObjectName(QStringLiteral("cauhoi%1").arg(r));
    twips::place(row.question, 2910, top, 1875, 435);
    // The hint line echoes the question under the mouse and the one being typed.
    const auto echo = [this, r] { setHint(questionHint(r, rows_[r - 1].question->codes())); };
    connect(row.question, &VnLineEdit::hovered, this, echo);
    connect(row.question, &VnLineEdit::codesChanged, this, echo);
    connect(row.question, &VnLineEdit::codesChanged, this, &Maker::markModified);

    row.number = new VnLabel(this, FontSpec{FontFace::VnTime, 14.25});
    row.number->setObjectName(QStringLiteral("c1"));
    row.number->setProperty("index", r - 1);
    row.number->setCodes(QStringLiteral("%1.").arg(r));
    twips::place(row.number, 4920, top, 375, 495);
    captions_ << row.number;

    for (int k = 0; k <= kCells; ++k) {
      auto* c = new CellLabel(this, FontSpec{FontFace::VnTimeH, 20.25, true});
      c->setObjectName(QStringLiteral("o%1").arg(r));
      c->setProperty("index", k);
      // Element 0 lies outside the window and is never shown.
      const int left = k == 0 ? -2 * kCellSize : grid::columnLeft(grid::kEditorView, k);
      twips::place(c, left, top, kCellSize, kCellSize);
      c->setVisible(false);
      if (k > 0) {
        connect(c, &VnLabel::hovered, this, [this] { setHint(kCellHint); });
        connect(c, &VnLabel::clicked, this, [this, r, k] { clickCell(r, k); });
      }
      row.cells[k] = c;
    }

    row.special = new VnLabel(this);
    row.special->setObjectName(QStringLiteral("sp1"));
    row.special->setProperty("index", r);
    row.special->setCodes(QStringLiteral("0"));
    row.special->setVisible(false);
  }

  caption("Label7", u"Chñ ®Ò :", QRect(300, 9870, 975, 315));
  text13_ = new VnLineEdit(this, FontSpec{FontFace::VnTime, 12});
  text13_->setObjectName(QStringLiteral("Text13"));
  text13_->setCodes(puzzle::kDefaultTopic.toString());
  twips::place(text13_, 1380, 9840, 3435, 435);
  connect(text13_, &VnLineEdit::hovered, this, [this] { setHint(kTopicHint); });
  connect(text13_, &VnLineEdit::codesChanged, this, &Maker::markModified);
  // The first click into the topic clears the invitation; a typed topic is left alone.
  connect(text13_, &VnLineEdit::clicked, this, [this] {
    if (text13_->codes() == puzzle::kDefaultTopic) text13_->setCodes(QString());
  });

  caption("Label9", u"C©u hái", QRect(4980, 9870, 1005, 405));
  text14_ = new VnLineEdit(this, FontSpec{FontFace::VnTime, 12});
  text14_->setObjectName(QStringLiteral("Text14"));
  twips::place(text14_, 6030, 9840, 5175, 435);
  connect(text14_, &VnLineEdit::codesChanged, this, &Maker::markModified);
  connect(combo1_, &QComboBox::editTextChanged, this, &Maker::markModified);

  const auto hidden = [&](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setVisible(false);
    return l;
  };
  label5_ = hidden("Label5");
  label6_ = hidden("Label6");
  setOpenFile(QString());
  label8_ = hidden("Label8");
  giaodien_ = hidden("giaodien");
  image1_->lower();
}

void Maker::load() {
  step([&] { label8_->setText(program().folder()); });
  step([&] { placeWindowCentred(this, kWidth, kHeight); });
  step([&] { twips::place(image1_, 0, 0, kWidth, kHeight); });
  step([&] { applySkin(); });
  step([&] { taoO(); });
  step([&] { reFreshOChu(); });
  // A fresh editor holds nothing of the teacher's yet.
  modified_ = false;
  step([&] { offerRecovery(); });
}

void Maker::applySkin() {
  const Settings settings = program().settings();
  QString skin;
  step([&] { skin = settings.line(settings::kSkin); });
  giaodien_->setText(skin);
  const auto picture = [&](QPushButton* b, QStringView file) {
    step([&] {
      const QPixmap pixmap(settings.skinFile(skin, file));
      if (pixmap.isNull()) return;
      b->setText(QString());
      b->setIcon(QIcon(pixmap));
      b->setIconSize(b->size());
    });
  };
  picture(commands_[0], data::skin::kBack);
  picture(commands_[2], data::skin::kSave);
  picture(commands_[3], data::skin::kEdit);
  picture(commands_[4], data::skin::kPrint);
  // The buttons no skin dresses get pictures drawn in the look of the skin's Save As picture,
  // and the hint line takes its colours so that it reads on the skin's background.
  button_art::Look look = button_art::plainLook();
  step([&] {
    const QImage skinButton(settings.skinFile(skin, data::skin::kSave));
    if (!skinButton.isNull()) look = button_art::lookOf(skinButton);
  });
  for (const auto& [n, icon] : {std::pair{8, button_art::Icon::Save},
                                std::pair{7, button_art::Icon::Settings},
                                std::pair{6, button_art::Icon::Media}}) {
    QPushButton* b = commands_[n - 1];
    b->setText(QString());
    b->setIcon(QIcon(QPixmap::fromImage(button_art::draw(icon, b->size(), look))));
    b->setIconSize(b->size());
  }
  setHintColours(look);
  // The authoring commands keep their captions, on faces of the same look, so they do not
  // stand out as plain grey boxes beside the skin's buttons.
  QColor faded = look.ink;
  faded.setAlphaF(0.45);
  const QString face =
      QStringLiteral(
          "QPushButton { color: %1; border: 1px solid %2; border-radius: 4px; padding: 1px 6px;"
          " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
          " stop:0 %3, stop:0.5 %4, stop:1 %5); }"
          " QPushButton:disabled { color: %6; }")
          .arg(look.ink.name(), look.border.name(), look.top.name(), look.middle.name(),
               look.bottom.name(), faded.name(QColor::HexArgb));
  for (QPushButton* b : {alignButton_, undoAlignButton_, checkButton_, printButton_,
                         importButton_, openCopyButton_}) {
    if (b) b->setStyleSheet(face);
  }
  step([&] {
    const QPixmap pixmap(settings.skinFile(skin, data::skin::kBackground));
    if (!pixmap.isNull()) image1_->setPixmap(pixmap);
  });
  const auto text = settingColour(settings::kCellText);
  const auto back = settingColour(settings::kCellBack);
  if (text)
    for (VnLabel* l : captions_) l->setTextColour(*text);
  for (const Row& row : rows_)
    for (CellLabel* c : row.cells) setCellColours(c, back, text);
}

std::optional<std::int32_t> Maker::settingColour(int line) const {
  try {
    return program().settings().colour(settings::Line(line));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void Maker::setCellColours(CellLabel* c, std::optional<std::int32_t> back,
                           std::optional<std::int32_t> text) {
  // A colour the settings file does not hold as a number leaves the cell as it was.
  if (back) c->setBackColour(*back);
  if (text) c->setTextColour(*text);
}

QString Maker::special(int row) const { return rows_.at(row - 1).special->codes(); }
QString Maker::openFilePath() const { return label6_->text(); }
QString Maker::saveAsTarget() const { return label5_->text(); }
QString Maker::programFolderField() const { return label8_->text(); }
QString Maker::skinName() const { return giaodien_->text(); }

void Maker::setHintColours(const button_art::Look& look) {
  // The skin's button colours, the backing shaded just enough for the text to read.
  zoom_->setOpaque(true, valueFromColour(button_art::readableBacking(look.middle, look.ink)));
  zoom_->setTextColour(valueFromColour(look.ink));
  copyStatus_->setOpaque(true, valueFromColour(button_art::readableBacking(look.middle, look.ink)));
  copyStatus_->setTextColour(valueFromColour(look.ink));
}

void Maker::setHint(const QString& codes) {
  zoom_->setCodes(codes);
  zoom_->setVisible(!codes.isEmpty());
  // The hint line is as wide as its text.
  twips::setWidth(zoom_, twips::fromPixels(zoom_->sizeHint().width()));
}

void Maker::showWelcomeSettings() { program().show(windows::kWelcomeConf); }
void Maker::showMediaCheck() { program().show(windows::kSelectMedia); }
void Maker::showPicture() { program().show(windows::kSnapshot); }

void Maker::closeEvent(QCloseEvent* e) {
  // Closed by its title bar: back to the menu; the welcome settings stay until the next Open.
  if (!leaving_ && !program().hasEnded()) {
    if (!confirmLeave()) {
      e->ignore();
      return;
    }
    leaving_ = true;
    program().show(windows::kMenu);
    program().unload(windows::kEditor);
  }
  e->accept();
}

bool Maker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter)
    for (int n = 1; n <= 8; ++n)
      if (watched == commands_[n - 1]) {
        const QString hint = hintFor(n);
        if (!hint.isEmpty()) setHint(hint);
      }
  return Window::eventFilter(watched, event);
}

}  // namespace kc
