#pragma once
// A small copy of the show's board for the teacher's screen: every cell the class can see, in
// its colours, with its letter or its mask, drawn from the show's own cells whenever the game
// changes. It shows what the class sees, so a masked letter stays masked here too.

#include <QPointer>
#include <QWidget>

namespace kc {

class Form1;

class BoardCopy : public QWidget {
  Q_OBJECT
 public:
  explicit BoardCopy(QWidget* parent = nullptr);
  void setShow(Form1* show);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<Form1> show_;
};

}  // namespace kc
