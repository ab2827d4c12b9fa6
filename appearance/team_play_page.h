#pragma once
// The settings screen's group for team play: team play on or off, two to eight group names,
// the points for a right row and for the keyword, what a wrong answer costs, the buzzer mode
// with each group's key, and whether the phones (the teacher's remote, the groups' buzzers)
// may drive the show. It reads the files when the screen opens, shows what it had to correct
// in them, and writes them when the teacher saves.

#include "show/game/team_settings.h"

#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;

namespace kc {

class VnLineEdit;

// A button that takes the next key pressed as a group's buzzer key; keys of the show and keys
// another group has are refused.
class BuzzerKeyButton : public QPushButton {
  Q_OBJECT
 public:
  explicit BuzzerKeyButton(QWidget* parent);
  int key() const { return key_; }
  void setKey(int key);
  // Asked before a key is taken: true when no other group has it.
  std::function<bool(int key)> isFree;

 signals:
  void refused(const QString& why);
  void taken();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void listen();
  int key_ = 0;
  bool listening_ = false;
};

class TeamPlayPage : public QWidget {
  Q_OBJECT
 public:
  explicit TeamPlayPage(QWidget* parent);

  // Reads the team files of the program folder; what was corrected shows on the page.
  void load(const QString& programFolder);
  // The settings as the page holds them now.
  game::TeamSettings settings() const;
  void setSettings(const game::TeamSettings& settings);
  WriteOutcome save(const QString& programFolder) const;

  QCheckBox* onBox() const { return on_; }
  QSpinBox* countBox() const { return count_; }
  VnLineEdit* nameEdit(int team) const { return names_[std::size_t(team - 1)]; }
  BuzzerKeyButton* keyButton(int team) const { return keys_[std::size_t(team - 1)]; }
  QSpinBox* rowPointsBox() const { return rowPoints_; }
  QSpinBox* keywordPerRowBox() const { return keywordPerRow_; }
  QSpinBox* keywordBonusBox() const { return keywordBonus_; }
  QSpinBox* penaltyBox() const { return penalty_; }
  QCheckBox* buzzerBox() const { return buzzer_; }
  QLabel* notes() const { return notes_; }
  QCheckBox* remoteBox() const { return remoteOn_; }
  QSpinBox* remotePortBox() const { return remotePort_; }

 private:
  void showCount();
  void showNotes(const QStringList& notes);

  QCheckBox* on_ = nullptr;
  QSpinBox* count_ = nullptr;
  std::array<VnLineEdit*, game::kMaxTeams> names_{};
  std::array<BuzzerKeyButton*, game::kMaxTeams> keys_{};
  std::array<QLabel*, game::kMaxTeams> numbers_{};
  QSpinBox* rowPoints_ = nullptr;
  QSpinBox* keywordPerRow_ = nullptr;
  QSpinBox* keywordBonus_ = nullptr;
  QSpinBox* penalty_ = nullptr;
  QCheckBox* buzzer_ = nullptr;
  QLabel* notes_ = nullptr;
  QCheckBox* remoteOn_ = nullptr;
  QSpinBox* remotePort_ = nullptr;
};

}  // namespace kc
