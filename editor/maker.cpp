#include "editor/maker.h"

#include "core/atomic_file.h"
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
#include "editor/cell_label.h"
#include "editor/keyword_match.h"
#include "editor/puzzle_checks.h"
#include "editor/text_import.h"
#include "editor/puzzle_saver.h"
#include "editor/welcome_conf.h"
#include "export/print_pack.h"
#include "media/select_media.h"
#include "puzzle/grid.h"
#include "puzzle/puzzle_shape.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace kc {

// TCVN3 codes of the hint line; \u00AD is the letter ư.
const QString Maker::kCellHint = QStringLiteral(
    u"NhÊp chuét vµo mét ch÷ c¸i ®Ó t¹o 'ch÷ ®Æc biÖt' ch÷ nµy sÏ cã mµu kh¸c víi c¸c ch÷ cßn "
    u"l¹i.");
const QString Maker::kTopicHint = QStringLiteral(u"NhËp chñ ®Ò cña « ch÷ ®ang so¹n th¶o.");

namespace {

constexpr int kCellSize = 495;
constexpr int kAnswerLeft = 1080;
// Where the editor's dialogs open next: the folder of the last file chosen, kept on the
// program object so that it outlives the editor window, which is rebuilt at every entry.
constexpr char kLastFolderProperty[] = "kc.lastPuzzleFolder";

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

QString trimmedRight(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

void placeWindowCentred(QWidget* w, int width, int height) {
  const QPoint topLeft = twips::centredOnScreen(width, height);
  twips::place(w, topLeft.x(), topLeft.y(), width, height);
}

}  // namespace

QString dialogStart(const Program& program, const QString& proposedName) {
  QString folder = program.property(kLastFolderProperty).toString();
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh account may have no documents folder yet; a dialog asked to start in a folder
    // that is not there would fall back to the program folder.
    if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
  }
  return folder.isEmpty() ? proposedName : folder + QLatin1Char('/') + proposedName;
}

void rememberDialogFolder(Program& program, const QString& chosenFile) {
  program.setProperty(kLastFolderProperty, QFileInfo(chosenFile).absolutePath());
}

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

void Maker::redrawRow(int r) {
  Row& row = rows_[r - 1];
  const grid::Row fill = grid::fillRow(row.answer->codes(), kCells);
  // Cells of a row beyond the row count stay hidden with the row's boxes.
  const bool inUse = shown(row.answer);
  for (int k = 1; k <= kCells; ++k) {
    CellLabel* c = row.cells[k];
    if (!fill[k].letter.isNull()) c->setCodes(QString(fill[k].letter));
    c->setVisible(inUse && fill[k].shown);
  }
}

void Maker::taoO() {
  for (Row& row : rows_) {
    row.caption->setVisible(false);
    row.number->setVisible(false);
    for (int k = 1; k <= kCells; ++k) row.cells[k]->setVisible(false);
  }
  const auto c = parseWhole(combo1_->currentText());
  if (!c) return;
  for (int i = 1; i <= std::min(*c, kRows); ++i) {
    rows_[i - 1].caption->setVisible(true);
    rows_[i - 1].number->setVisible(true);
  }
  if (*c < 3 || *c > kRows) return;
  for (int i = 1; i <= kRows; ++i) {
    Row& row = rows_[i - 1];
    const bool inUse = i <= *c;
    row.answer->setVisible(inUse);
    row.question->setVisible(inUse);
    for (int k = 1; k <= kCells; ++k) row.cells[k]->setVisible(inUse);
  }
}

void Maker::reFreshOChu() {
  for (int r = 1; r <= kRows; ++r) {
    VnLineEdit* a = rows_[r - 1].answer;
    const QString codes = a->codes();
    a->setCodes(codes + QLatin1Char(' '));
    a->setCodes(trimmedRight(codes));
    // An answer that was already without trailing spaces emits nothing the second time.
    redrawRow(r);
  }
}

void Maker::chooseRowCount(const QString& item) {
  combo1_->setCurrentText(item);
  taoO();
  reFreshOChu();
}

void Maker::clickCell(int r, int k) {
  Row& row = rows_[r - 1];
  const auto back = settingColour(settings::kCellBack);
  const auto text = settingColour(settings::kCellText);
  for (int i = 1; i <= kCells; ++i) setCellColours(row.cells[i], back, text);
  // A position that is not a number (a hand-edited file) counts as no mark.
  const int p = parseWhole(row.special->codes()).value_or(0);
  if (p != k) {
    setCellColours(row.cells[k], settingColour(settings::kKeyBack),
                   settingColour(settings::kKeyText));
    row.special->setCodes(QString::number(k));
  } else {
    row.special->setCodes(QStringLiteral("0"));
  }
  markModified();
}

QString Maker::readLine(int line) const { return GetLine(label6_->text(), line); }

void Maker::open() {
  const bool hadWork = modified_;
  if (!confirmLeave()) return;
  const auto chosen = program().services().openFile(
      FileDialogRequest{kPuzzleFilter.toString(), kPuzzleDialogTitle.toString(),
                        dialogStart(program(), kPuzzleDialogTitle.toString()),
                        QStringLiteral("txt")});
  if (!chosen) {
    // Discarded work that no other puzzle replaced is still in the fields, still unsaved.
    if (hadWork && !savedNow_) modified_ = true;
    return;
  }
  // A file that is no puzzle would fill the rows with garbage: the teacher decides.
  if (const QStringList problems = puzzle::shapeProblems(*chosen);
      !problems.isEmpty() &&
      !program().services().askYesNo(puzzle::openAnywayQuestion(*chosen, problems))) {
    if (hadWork && !savedNow_) modified_ = true;
    return;
  }
  rememberDialogFolder(program(), *chosen);
  setOpenFile(*chosen);
  readFile();
  markClean();
}

void Maker::openCopy() {
  if (copyPath_.isEmpty() || !confirmLeave()) return;
  rememberDialogFolder(program(), copyPath_);
  setOpenFile(copyPath_);
  readFile();
  markClean();
}

QString Maker::titleFor(const QString& openFile) {
  if (openFile.isEmpty())
    return kTitle.toString() + QStringLiteral(" — ô chữ mới, nút Lưu chưa có tệp để ghi");
  const QFileInfo f(openFile);
  return kTitle.toString() + QStringLiteral(" — nút Lưu ghi vào %1 (%2)")
                      .arg(f.fileName(), QDir::toNativeSeparators(f.absolutePath()));
}

void Maker::setOpenFile(const QString& path) {
  label6_->setText(path);
  setWindowTitle(titleFor(path));
  commands_[7]->setToolTip(
      path.isEmpty() ? QStringLiteral("Lưu: ô chữ mới chưa có tệp, hãy dùng “Lưu thành”")
                     : QStringLiteral("Lưu vào %1").arg(QDir::toNativeSeparators(path)));
  // The notice of the last Save As speaks of the file open then.
  copyPath_.clear();
  copyStatus_->setVisible(false);
  openCopyButton_->setVisible(false);
}

void Maker::showCopyStatus(const QString& copy) {
  copyPath_ = copy;
  const QString open = label6_->text();
  QString copyName = QFileInfo(copy).fileName(), openName = QFileInfo(open).fileName();
  // Two files of one name in different folders are told apart by their folders.
  if (copyName == openName) {
    copyName = QDir::toNativeSeparators(copy);
    openName = QDir::toNativeSeparators(open);
  }
  QString text;
  if (open.isEmpty()) {
    text = QStringLiteral("Đã lưu %1; nút Lưu chỉ ghi vào tệp này sau khi mở nó").arg(copyName);
    openCopyButton_->setText(QStringLiteral("Mở tệp vừa lưu"));
  } else {
    text = QStringLiteral("Đã lưu bản sao %1; nút Lưu vẫn ghi vào %2").arg(copyName, openName);
    openCopyButton_->setText(QStringLiteral("Mở bản sao"));
  }
  copyStatus_->setCodes(tcvn3::encode(text));
  copyStatus_->setToolTip(open.isEmpty()
                              ? QDir::toNativeSeparators(copy)
                              : QStringLiteral("Bản sao: %1\nNút Lưu ghi vào: %2")
                                    .arg(QDir::toNativeSeparators(copy),
                                         QDir::toNativeSeparators(open)));
  openCopyButton_->setToolTip(QStringLiteral("Mở %1 để sửa và lưu tiếp vào đó")
                                  .arg(QDir::toNativeSeparators(copy)));
  copyStatus_->setVisible(true);
  openCopyButton_->setVisible(true);
}

void Maker::readFile() {
  filling_ = true;
  step([&] { program().unload(windows::kWelcomeConf); });
  step([&] { combo1_->setCurrentText(readLine(puzzle::kRowCount)); });
  step([&] { taoO(); });
  step([&] { text13_->setCodes(readLine(puzzle::kTopic)); });
  for (int r = 1; r <= kRows; ++r)
    step([&] { rows_[r - 1].answer->setCodes(readLine(puzzle::answerLine(r))); });
  step([&] { text14_->setCodes(readLine(puzzle::kKeywordQuestion)); });
  for (int r = 1; r <= kRows; ++r)
    step([&] { rows_[r - 1].question->setCodes(readLine(puzzle::questionLine(r))); });
  for (int r = 4; r <= kRows; ++r) {
    VnLineEdit* a = rows_[r - 1].answer;
    if (a->codes() == puzzle::kUnused) a->setCodes(QStringLiteral(" "));
  }
  // Every row is drawn from what it now holds, also when a box kept the same text.
  for (int r = 1; r <= kRows; ++r) redrawRow(r);
  const auto back = settingColour(settings::kCellBack);
  const auto text = settingColour(settings::kCellText);
  for (Row& row : rows_)
    for (int k = 1; k <= kCells; ++k) setCellColours(row.cells[k], back, text);
  const auto keyBack = settingColour(settings::kKeyBack);
  const auto keyText = settingColour(settings::kKeyText);
  for (int r = 1; r <= kRows; ++r)
    step([&] {
      const int p = toWhole(readLine(puzzle::specialLine(r)));
      if (p >= 0 && p <= kCells) setCellColours(rows_[r - 1].cells[p], keyBack, keyText);
    });
  for (int r = 1; r <= kRows; ++r)
    step([&] { rows_[r - 1].special->setCodes(readLine(puzzle::specialLine(r))); });
  // The media link the puzzle was saved with, so that saving it again keeps it.
  step([&] {
    const QString link = readLine(puzzle::kMediaLink);
    if (auto* media = program().window<SelectMedia>(windows::kSelectMedia))
      media->setLinkName(link);
  });
  // The file has no line for the keyword: the special letters spell it, and the letters
  // marked are the keyword's until the teacher types another.
  step([&] {
    const align::Rows rows = alignRows();
    keywordField_->setText(keyword::fromRows(rows.used, rows.answers, rows.specials));
  });
  typedKeyword_.clear();
  keywordLetters_ = int(keyword::letters(keywordField_->text()).size());
  step([&] { refreshChecks(); });
  filling_ = false;
}

puzzle::PuzzleValues Maker::values() {
  puzzle::PuzzleValues v;
  v.rowCount = combo1_->currentText();
  for (int r = 1; r <= kRows; ++r) {
    v.answers[r - 1] = rows_[r - 1].answer->codes();
    v.questions[r - 1] = rows_[r - 1].question->codes();
    v.specials[r - 1] = rows_[r - 1].special->codes();
  }
  v.topic = text13_->codes();
  v.keywordQuestion = text14_->codes();
  v.mediaLink = puzzle::kDefaultMediaLink.toString();
  if (auto* media = program().window<SelectMedia>(windows::kSelectMedia))
    v.mediaLink = media->linkName();
  v.presentationLink = puzzle::kDefaultPresentationLink.toString();
  v.welcomeSwitch = QStringLiteral("0");
  for (int i = 0; i < 6; ++i) v.welcome[i] = puzzle::kDefaultWelcome[i].toString();
  if (auto* welcome = program().window<WelcomeConf>(windows::kWelcomeConf)) {
    v.presentationLink = welcome->presentationLink();
    v.welcomeSwitch = welcome->welcomeSwitch();
    for (int i = 1; i <= 6; ++i) v.welcome[i - 1] = welcome->welcomeLine(i);
  }
  return v;
}

void Maker::report(const SaveOutcome& outcome) {
  if (outcome.kind == SaveOutcome::Kind::Saved) {
    setHint(tcvn3::encode(savedHint(outcome.path)));
    return;
  }
  const QString text = failureMessage(outcome);
  if (!text.isEmpty()) program().services().message(text, MessageIcon::Warning);
}

bool Maker::saveAs() {
  refreshChecks();
  const SaveOutcome outcome =
      savePuzzleAs(program().data(), values(), program().services(),
                   dialogStart(program(), kPuzzleDialogTitle.toString()));
  if (!outcome.chosen.isEmpty()) {
    label5_->setText(outcome.chosen);
    rememberDialogFolder(program(), outcome.chosen);
  }
  report(outcome);
  if (outcome.kind != SaveOutcome::Kind::Saved) return false;
  showCopyStatus(outcome.path);
  savedNow_ = true;
  markClean();
  return true;
}

bool Maker::save() {
  refreshChecks();
  const SaveOutcome outcome = savePuzzle(label6_->text(), values());
  report(outcome);
  if (outcome.kind != SaveOutcome::Kind::Saved) return false;
  savedNow_ = true;
  markClean();
  return true;
}

align::Rows Maker::alignRows() const {
  align::Rows rows;
  rows.used = std::clamp(parseWhole(combo1_->currentText()).value_or(kRows), 3, kRows);
  for (int r = 1; r <= kRows; ++r) {
    rows.answers[r - 1] = rows_[r - 1].answer->codes();
    rows.specials[r - 1] = parseWhole(rows_[r - 1].special->codes()).value_or(0);
  }
  return rows;
}

void Maker::setAlignRows(const align::Rows& rows) {
  for (int r = 1; r <= kRows; ++r) {
    rows_[r - 1].answer->setCodes(rows.answers[r - 1]);
    rows_[r - 1].special->setCodes(QString::number(rows.specials[r - 1]));
    redrawRow(r);
    colourRow(r);
  }
  markModified();
}

void Maker::colourRow(int r) {
  Row& row = rows_[r - 1];
  const auto back = settingColour(settings::kCellBack);
  const auto text = settingColour(settings::kCellText);
  for (int i = 1; i <= kCells; ++i) setCellColours(row.cells[i], back, text);
  const int p = parseWhole(row.special->codes()).value_or(0);
  if (p >= 1 && p <= kCells)
    setCellColours(row.cells[p], settingColour(settings::kKeyBack),
                   settingColour(settings::kKeyText));
}

void Maker::proposeKeyword(const QString& keyword) {
  const QStringList wanted = keyword::letters(keyword);
  const int used = std::clamp(parseWhole(combo1_->currentText()).value_or(kRows), 3, kRows);
  QStringList lacking, otherTone;
  for (int r = 1; r <= kRows; ++r) {
    proposals_[r - 1].clear();
    if (r > used) continue;
    Row& row = rows_[r - 1];
    if (r > wanted.size()) {
      // A row the keyword reached before it was shortened: its letter is no longer wanted.
      if (r <= keywordLetters_) {
        row.special->setCodes(QStringLiteral("0"));
        colourRow(r);
      }
      continue;
    }
    const QString& letter = wanted[r - 1];
    const QString& answer = row.answer->codes();
    proposals_[r - 1] = keyword::positionsOf(answer, letter, kCells);
    const int current = parseWhole(row.special->codes()).value_or(0);
    const int mark = keyword::markFor(answer, letter, current, kCells);
    // A row without the letter loses the mark an earlier keyword gave it.
    row.special->setCodes(QString::number(mark));
    colourRow(r);
    if (mark == 0) {
      lacking << QStringLiteral("hàng %1 không có chữ “%2”").arg(r).arg(letter.toUpper());
      continue;
    }
    const QString marked = keyword::letterAt(answer, mark);
    if (keyword::hasTone(letter) && !keyword::sameLetterAndTone(marked, letter))
      otherTone << QStringLiteral("hàng %1 chỉ có “%2”, không có “%3”")
                       .arg(r)
                       .arg(marked.toUpper(), letter.toUpper());
  }
  keywordLetters_ = int(wanted.size());
  typedKeyword_ = keyword;
  QStringList choices;
  for (int r = 1; r <= used && r <= wanted.size(); ++r)
    if (proposals_[r - 1].size() > 1) {
      QStringList cells;
      for (int k : proposals_[r - 1]) cells << QString::number(k);
      choices << QStringLiteral("hàng %1: ô %2").arg(r).arg(cells.join(QStringLiteral(", ")));
    }
  QString hint;
  if (!lacking.isEmpty() || !otherTone.isEmpty())
    hint = QStringLiteral("Từ khóa: ") + (lacking + otherTone).join(QStringLiteral("; ")) +
           QLatin1Char('.');
  else if (choices.isEmpty())
    hint = QStringLiteral("Từ khóa: đã đánh dấu chữ đặc biệt ở mọi hàng.");
  else
    hint = QStringLiteral("Từ khóa: có thể nhấp ô khác để đổi (") +
           choices.join(QStringLiteral("; ")) + QStringLiteral(").");
  setHint(tcvn3::encode(hint));
  markModified();
}

void Maker::refreshChecks() {
  checks::Puzzle p;
  const align::Rows rows = alignRows();
  p.used = rows.used;
  p.answers = rows.answers;
  p.specials = rows.specials;
  for (int r = 1; r <= kRows; ++r) p.questions[r - 1] = rows_[r - 1].question->codes();
  p.keywordQuestion = text14_->codes();
  p.keyword = typedKeyword_;
  if (!label6_->text().isEmpty()) p.folder = QFileInfo(label6_->text()).absolutePath();
  checks_->clear();
  for (const checks::Finding& f : checks::checkPuzzle(p)) {
    auto* item = new QListWidgetItem(f.text, checks_);
    item->setData(Qt::UserRole, f.row);
  }
}

void Maker::printPack() {
  const auto chosen = program().services().saveFile(FileDialogRequest{
      QStringLiteral("PDF (*.pdf)|*.pdf|"), QStringLiteral("In bộ ô chữ"),
      dialogStart(program(), QStringLiteral("bo-o-chu.pdf")), QStringLiteral("pdf")});
  if (!chosen) return;
  rememberDialogFolder(program(), *chosen);
  pack::Puzzle z;
  const align::Rows rows = alignRows();
  z.used = rows.used;
  z.answers = rows.answers;
  for (QString& a : z.answers) a.truncate(kCells);
  z.specials = rows.specials;
  for (int r = 1; r <= kRows; ++r) z.questions[r - 1] = rows_[r - 1].question->codes();
  z.topic = text13_->codes();
  z.keywordQuestion = text14_->codes();
  const QString error = pack::writePack(z, *chosen);
  if (!error.isEmpty()) {
    program().services().message(error, MessageIcon::Warning);
    return;
  }
  setHint(tcvn3::encode(QStringLiteral("Đã tạo bộ in: ") + *chosen));
}

void Maker::importFromFile() {
  // The dialog says what the importer takes: in its title, and in the file type list, which
  // shows inside the dialog whatever the desktop does with titles.
  const auto chosen = program().services().openFile(FileDialogRequest{
      kImportFilter.toString(), kImportTitle.toString(), dialogStart(program(), QString()),
      QString()});
  if (!chosen) return;
  QFile file(*chosen);
  if (!file.open(QIODevice::ReadOnly)) {
    program().services().message(QStringLiteral("Không đọc được tệp %1.").arg(*chosen),
                                 MessageIcon::Warning);
    return;
  }
  importText(textimport::decode(file.readAll()));
}

bool Maker::importText(const QString& text) {
  const textimport::Outcome in = textimport::parse(text);
  if (!in.ok()) {
    program().services().message(in.error, MessageIcon::Warning);
    return false;
  }
  if (!confirmLeave()) return false;
  chooseRowCount(QString::number(in.rows.size()));
  for (int r = 1; r <= kRows; ++r) {
    const bool used = r <= in.rows.size();
    rows_[r - 1].answer->setCodes(used ? tcvn3::encodeAnswer(in.rows[r - 1].answer) : QString());
    rows_[r - 1].question->setCodes(used ? tcvn3::encode(in.rows[r - 1].question) : QString());
    rows_[r - 1].special->setCodes(QStringLiteral("0"));
    colourRow(r);
  }
  text14_->setCodes(tcvn3::encode(in.keywordQuestion));
  keywordField_->setText(in.keyword);
  proposeKeyword(in.keyword);
  // Lining up may fail for rows too long; the marks stay and the message says which row.
  if (!in.keyword.isEmpty()) alignKeyword();
  refreshChecks();
  markModified();
  return true;
}

void Maker::jumpToRow(int row) {
  QLineEdit* target = row >= 1 && row <= kRows ? rows_[row - 1].answer : text14_;
  target->setFocus(Qt::OtherFocusReason);
}

void Maker::alignKeyword() {
  const align::Rows before = alignRows();
  const align::Outcome out = align::alignKeyword(before);
  if (!out.rows) {
    program().services().message(out.message, MessageIcon::Warning);
    return;
  }
  beforeAlign_ = before;
  undoAlignButton_->setEnabled(true);
  setAlignRows(*out.rows);
}

void Maker::undoAlign() {
  if (!beforeAlign_) return;
  setAlignRows(*beforeAlign_);
  beforeAlign_.reset();
  undoAlignButton_->setEnabled(false);
}

void Maker::markModified() {
  if (!filling_) modified_ = true;
}

void Maker::markClean() {
  modified_ = false;
  QFile::remove(recoveryPath());
}

bool Maker::confirmLeave() {
  if (!modified_) {
    markClean();
    return true;
  }
  savedNow_ = false;
  switch (program().services().askSaveChanges(kSaveQuestion.toString())) {
    case SaveChoice::Save:
      // A puzzle without a file of its own goes through Save As, like a first save.
      return label6_->text().isEmpty() ? saveAs() : save();
    case SaveChoice::Discard:
      markClean();
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

QString Maker::recoveryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/recovery/editor-puzzle.txt");
}

void Maker::recoveryTick() {
  if (!modified_) return;
  // The 48 lines a Save As would write, then the open file's path, so that a recovered puzzle
  // is saved where it came from. Lines after 48 belong to nobody's line map.
  QStringList lines;
  for (int i = 0; i < puzzle::kLineCount; ++i) lines << QString();
  for (const puzzle::LineWrite& w : puzzle::saveAsWrites(values()))
    if (w.line >= 1 && w.line <= puzzle::kLineCount) lines[w.line - 1] = w.text;
  lines << label6_->text();
  QByteArray bytes("\xFF\xFE", 2);
  for (const QString& line : lines) {
    const QString text = line + QStringLiteral("\r\n");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }
  const QString folder = QFileInfo(recoveryPath()).absolutePath();
  WriteOutcome written{false, recoveryPath(),
                       QStringLiteral(u"Không tạo được thư mục %1.").arg(folder)};
  if (QDir().mkpath(folder)) written = writeFileAtomically(recoveryPath(), bytes);
  // A failed copy is tried again at the next tick; the teacher's fields are untouched. The
  // teacher hears of it once: a warning every minute would stop the lesson's preparation.
  if (!written && !recoveryWarned_) {
    recoveryWarned_ = true;
    program().services().message(kRecoveryOff.toString().arg(written.message),
                                 MessageIcon::Warning);
  }
}

void Maker::offerRecovery() {
  const QString copy = recoveryPath();
  if (!QFileInfo(copy).isFile()) return;
  if (!program().services().askYesNo(kRecoveryQuestion.toString())) {
    QFile::remove(copy);
    return;
  }
  const QString origin = GetLine(copy, puzzle::kLineCount + 1);
  label6_->setText(copy);
  readFile();
  setOpenFile(origin);
  // The recovered work is still unsaved: the copy stays until it is saved or discarded.
  modified_ = true;
  setHint(tcvn3::encode(kRecoveredHint.toString()));
}

void Maker::leave() {
  if (!confirmLeave()) return;
  leaving_ = true;
  program().unload(windows::kEditor);
  program().show(windows::kMenu);
  program().unload(windows::kWelcomeConf);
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
