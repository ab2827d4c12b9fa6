#pragma once
// The small chart of the show's keys, shown over the board on H or F1 until the next key, so a
// teacher with a remote in hand can look up a key without leaving the show.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

namespace kc {

class JoinCodes;

class KeyChart : public QWidget {
  Q_OBJECT
 public:
  explicit KeyChart(QWidget* parent);

  // Rows of the chart: the keys and what they do, in Vietnamese.
  struct Line {
    const char16_t* keys;
    const char16_t* effect;
  };
  static const Line kLines[];
  static const int kLineCount;

  // Team play's keys below the show's own: choosing the answering team, the ranking and, when
  // not empty, the buzzers' keys ("A S D").
  void setTeamPlay(bool on, const QString& buzzerKeys = {});
  bool teamLinesShown() const { return !teamLines_.empty(); }
  // Every line as shown: the keys, a tab, what they do.
  QStringList shownLines() const;

  // With the phones' remote on: the two QR codes to join it, beside the keys.
  void setJoinLinks(const QString& teacherUrl, const QString& groupsUrl, const QString& roomCode);
  JoinCodes* joinCodes() const { return join_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  std::vector<std::pair<QString, QString>> lines() const;
  // The keys' part of the chart: all of it, or its left part beside the codes.
  int linesWidth() const;
  std::vector<std::pair<QString, QString>> teamLines_;
  JoinCodes* join_ = nullptr;
};

}  // namespace kc
