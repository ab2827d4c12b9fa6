/*
 * Builds the team-play settings page once in the constructor and then moves settings between its
 * widgets and the program folder's files. `setSettings` pushes a `game::TeamSettings` into the
 * widgets, and `settings()` reads them back into a new one. `load` reads the phone settings and
 * the team file, then calls `setSettings` and shows any corrections from the read. `save` writes
 * the team file and then the phone settings. `showCount` enables only the rows of the teams in use
 * and their key buttons when buzzing is on. Each `BuzzerKeyButton` records a key only while it is
 * listening, and reports a refused key to the notes label.
 */
#include "appearance/team_play_page.h"

#include "core/text/vn_line_edit.h"
#include "remote/remote_settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace kc {

namespace {

// The selectors match the object names set in the constructor ("TeamPlayPage", "TeamNotes"), so
// renaming those objects drops their styling.
const char* kStyle = R"(
  QWidget#TeamPlayPage { background: #2b2118; }
  QLabel { color: white; font-size: 15px; }
  QCheckBox { font-size: 15px; }
  QLabel#TeamNotes { color: #ffd54f; font-size: 14px; }
  QSpinBox { font-size: 15px; min-width: 70px; }
  QPushButton { font-size: 15px; min-width: 90px; }
)";

// Every points box ends at `game::kMaxPoints`; only the lower bound varies, 1 for a right row and
// 0 for the others.
QSpinBox* pointsBox(QWidget* parent, const char* name, int lo) {
  auto* b = new QSpinBox(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setRange(lo, game::kMaxPoints);
  return b;
}

}  // namespace

// A click starts listening; the next key press then decides the key.
BuzzerKeyButton::BuzzerKeyButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &BuzzerKeyButton::listen);
}

// Serves both to assign a key and to cancel listening, since `setKey(key_)` restores the current
// key's name in place of the prompt.
void BuzzerKeyButton::setKey(int key) {
  key_ = key;
  listening_ = false;
  setText(game::keyName(key));
}

// Taking focus makes the next key press reach this button's `keyPressEvent`.
void BuzzerKeyButton::listen() {
  listening_ = true;
  setText(tr("Bấm phím…"));
  setFocus(Qt::OtherFocusReason);
}

// When the button is not listening, keys get the button's normal handling. While it is listening,
// every key is accepted, so none reaches the parent widgets.
void BuzzerKeyButton::keyPressEvent(QKeyEvent* event) {
  if (!listening_) {
    QPushButton::keyPressEvent(event);
    return;
  }
  event->accept();
  const int key = event->key();
  // Escape cancels: the old key stays and its name comes back.
  if (key == Qt::Key_Escape) {
    setKey(key_);
    return;
  }
  if (!game::isBuzzerKey(key)) {
    emit refused(tr("Phím này dùng cho trình chiếu (hoặc không phải chữ cái hay F2…F12): hãy chọn phím khác."));
    return;
  }
  // With no `isFree` set, any buzzer key is taken without a duplicate check.
  if (isFree && !isFree(key)) {
    emit refused(tr("Phím %1 đã là phím của nhóm khác.").arg(game::keyName(key)));
    return;
  }
  setKey(key);
  emit taken();
}

// Leaving the button mid-listen cancels in the same way as Escape, so a half-finished choice never
// sticks.
void BuzzerKeyButton::focusOutEvent(QFocusEvent* event) {
  if (listening_) setKey(key_);
  QPushButton::focusOutEvent(event);
}

TeamPlayPage::TeamPlayPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TeamPlayPage"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QString::fromLatin1(kStyle));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(16, 12, 16, 12);

  on_ = new QCheckBox(tr("Chơi theo nhóm: các nhóm giành điểm, bảng điểm hiện trên màn chiếu"), this);
  on_->setObjectName(QStringLiteral("TeamPlayOn"));
  box->addWidget(on_);

  auto* points = new QGridLayout;
  points->addWidget(new QLabel(tr("Điểm mỗi hàng đúng"), this), 0, 0);
  rowPoints_ = pointsBox(this, "TeamRowPoints", 1);
  points->addWidget(rowPoints_, 0, 1);
  points->addWidget(new QLabel(tr("Trả lời sai bị trừ"), this), 0, 2);
  penalty_ = pointsBox(this, "TeamPenalty", 0);
  points->addWidget(penalty_, 0, 3);
  points->addWidget(new QLabel(tr("Từ khóa: điểm cho mỗi hàng còn ẩn"), this), 1, 0);
  keywordPerRow_ = pointsBox(this, "TeamKeywordPerRow", 0);
  points->addWidget(keywordPerRow_, 1, 1);
  points->addWidget(new QLabel(tr("cộng thêm"), this), 1, 2);
  keywordBonus_ = pointsBox(this, "TeamKeywordBonus", 0);
  points->addWidget(keywordBonus_, 1, 3);
  points->setColumnStretch(4, 1);
  box->addLayout(points);

  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(tr("Số nhóm"), this));
  count_ = new QSpinBox(this);
  count_->setObjectName(QStringLiteral("TeamCount"));
  count_->setRange(game::kMinTeams, game::kMaxTeams);
  countRow->addWidget(count_);
  countRow->addSpacing(30);
  buzzer_ = new QCheckBox(tr("Bấm chuông giành quyền trả lời (mỗi nhóm một phím)"), this);
  buzzer_->setObjectName(QStringLiteral("TeamBuzzer"));
  countRow->addWidget(buzzer_);
  countRow->addStretch();
  box->addLayout(countRow);

  auto* teams = new QGridLayout;
  teams->setHorizontalSpacing(10);
  for (int t = 1; t <= game::kMaxTeams; ++t) {
    // Teams fill two blocks of four rows, three columns each. For example, team 6 gives row
    // (6-1)%4 = 1 and column (6-1)/4*3 = 3, so it sits beside team 2. Name columns 1 and 4 get the
    // stretch below.
    const int row = (t - 1) % 4, column = (t - 1) / 4 * 3;
    auto* number = new QLabel(tr("Nhóm %1").arg(t), this);
    auto* name = new VnLineEdit(this, FontSpec{FontFace::VnTime, 12});
    name->setObjectName(QStringLiteral("TeamName%1").arg(t));
    name->setMaxLength(game::kMaxNameLength);
    auto* key = new BuzzerKeyButton(this);
    key->setObjectName(QStringLiteral("TeamKey%1").arg(t));
    key->setToolTip(tr("Phím bấm chuông của nhóm: nháy vào rồi bấm phím"));
    // This reads `keys_` when a key is pressed, not when the lambda is made, so buttons created
    // later in this loop are seen. It checks every other team, including ones beyond the current
    // count.
    key->isFree = [this, t](int k) {
      for (int o = 1; o <= game::kMaxTeams; ++o)
        if (o != t && keys_[std::size_t(o - 1)]->key() == k) return false;
      return true;
    };
    // A refusal shows its reason, and a taken key clears the notes.
    connect(key, &BuzzerKeyButton::refused, this, [this](const QString& why) { showNotes({why}); });
    connect(key, &BuzzerKeyButton::taken, this, [this] { showNotes({}); });
    teams->addWidget(number, row, column);
    teams->addWidget(name, row, column + 1);
    teams->addWidget(key, row, column + 2);
    numbers_[std::size_t(t - 1)] = number;
    names_[std::size_t(t - 1)] = name;
    keys_[std::size_t(t - 1)] = key;
  }
  teams->setColumnStretch(1, 1);
  teams->setColumnStretch(4, 1);
  box->addLayout(teams);

  auto* help = new QLabel(
      tr("Khi trình chiếu: Shift+1 … Shift+8 chọn nhóm trả lời (hoặc nháy vào điểm của nhóm), "
         "R / W chấm đúng / sai, K rồi R / W cho từ khóa, E kết thúc và xếp hạng. "
         "Kết quả được ghi bên cạnh tệp ô chữ, vào tệp “<tên ô chữ> - kết quả.csv”."),
      this);
  help->setWordWrap(true);
  box->addWidget(help);

  // The phones: off unless the teacher turns it on, for with it off the show opens no port.
  auto* phonesRow = new QHBoxLayout;
  remoteOn_ = new QCheckBox(tr("Điều khiển bằng điện thoại"), this);
  remoteOn_->setObjectName(QStringLiteral("RemoteOn"));
  remoteOn_->setToolTip(tr("Điện thoại của thầy cô điều khiển trò chơi, điện thoại của các nhóm "
                           "làm chuông, qua mạng Wi-Fi của lớp: quét mã QR trên bảng điều khiển "
                           "hoặc bảng phím (phím H)"));
  phonesRow->addWidget(remoteOn_);
  phonesRow->addSpacing(20);
  phonesRow->addWidget(new QLabel(tr("Cổng"), this));
  remotePort_ = new QSpinBox(this);
  remotePort_->setObjectName(QStringLiteral("RemotePort"));
  remotePort_->setRange(remote::kLowestPort, 65535);
  phonesRow->addWidget(remotePort_);
  phonesRow->addStretch();
  box->addLayout(phonesRow);

  notes_ = new QLabel(this);
  notes_->setObjectName(QStringLiteral("TeamNotes"));
  notes_->setWordWrap(true);
  box->addWidget(notes_);
  box->addStretch();

  // Both the team count and the buzzer switch change which rows and key buttons are enabled.
  connect(count_, &QSpinBox::valueChanged, this, &TeamPlayPage::showCount);
  connect(buzzer_, &QCheckBox::toggled, this, &TeamPlayPage::showCount);
  // White captions on the dark page; the boxes keep a dark tick on white.
  for (QCheckBox* box : {on_, buzzer_, remoteOn_}) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    box->setPalette(pal);
  }
  // Starting from default settings gives every widget a value and runs `showCount` once.
  setSettings(game::TeamSettings{});
}

void TeamPlayPage::showCount() {
  for (int t = 1; t <= game::kMaxTeams; ++t) {
    const bool used = t <= count_->value();
    numbers_[std::size_t(t - 1)]->setEnabled(used);
    names_[std::size_t(t - 1)]->setEnabled(used);
    keys_[std::size_t(t - 1)]->setEnabled(used && buzzer_->isChecked());
  }
}

void TeamPlayPage::showNotes(const QStringList& notes) { notes_->setText(notes.join(u' ')); }

void TeamPlayPage::setSettings(const game::TeamSettings& s) {
  on_->setChecked(s.on);
  rowPoints_->setValue(s.rowPoints);
  keywordPerRow_->setValue(s.keywordPerRow);
  keywordBonus_->setValue(s.keywordBonus);
  penalty_->setValue(s.wrongPenalty);
  buzzer_->setChecked(s.buzzer);
  // The name list's length decides the count, within the allowed range. For example, if the range
  // is 2 to 8, one name gives 2 teams and ten names give 8.
  const int count = std::clamp(int(s.names.size()), game::kMinTeams, game::kMaxTeams);
  for (int t = 1; t <= game::kMaxTeams; ++t) {
    // Teams past the stored names get their default name, and every team's key is set whatever the
    // count.
    names_[std::size_t(t - 1)]->setCodes(t <= s.names.size() ? s.names[t - 1]
                                                             : game::defaultTeamName(t));
    keys_[std::size_t(t - 1)]->setKey(s.buzzerKeys[std::size_t(t - 1)]);
  }
  // `setValue` signals only on a change, so `showCount` is called directly to cover an unchanged
  // count.
  count_->setValue(count);
  showCount();
}

void TeamPlayPage::load(const QString& programFolder) {
  const remote::Settings phones = remote::readSettings(programFolder);
  remoteOn_->setChecked(phones.on);
  remotePort_->setValue(phones.port);
  const game::TeamSettingsRead read = game::readTeamSettings(programFolder);
  setSettings(read.settings);
  // An empty correction list clears any earlier note.
  notes_->setText(read.corrections.isEmpty()
                      ? QString()
                      : tr("Đã sửa khi đọc tệp: ") + read.corrections.join(QStringLiteral(" ")));
}

game::TeamSettings TeamPlayPage::settings() const {
  game::TeamSettings s;
  s.on = on_->isChecked();
  s.rowPoints = rowPoints_->value();
  s.keywordPerRow = keywordPerRow_->value();
  s.keywordBonus = keywordBonus_->value();
  s.wrongPenalty = penalty_->value();
  s.buzzer = buzzer_->isChecked();
  // Keys are kept for all teams, but names only for teams in use, so `s.names` holds exactly
  // `count_->value()` entries.
  for (int t = 1; t <= game::kMaxTeams; ++t) {
    s.buzzerKeys[std::size_t(t - 1)] = keys_[std::size_t(t - 1)]->key();
    if (t > count_->value()) continue;
    // A name left empty keeps its number.
    const QString name = game::cleanTeamName(names_[std::size_t(t - 1)]->codes());
    s.names << (name.isEmpty() ? game::defaultTeamName(t) : name);
  }
  return s;
}

WriteOutcome TeamPlayPage::save(const QString& programFolder) const {
  // A failed team-file write returns at once, and the phone settings are then not written.
  if (WriteOutcome out = game::writeTeamSettings(programFolder, settings()); !out) return out;
  return remote::writeSettings(programFolder, {remoteOn_->isChecked(), remotePort_->value()});
}

}  // namespace kc
