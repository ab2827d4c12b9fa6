#pragma once
// The small chart of the show's keys, shown over the board on H or F1 until the next key, so a
// teacher with a remote in hand can look up a key without leaving the show.

#include <QWidget>

namespace kc {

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

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace kc
