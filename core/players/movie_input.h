#pragma once
// The pointer and the keyboard as a Flash movie's scripts see them (onMouseMove, _xmouse,
// startDrag, buttons, Key listeners).
//
// The animation controls let every mouse event through to the window they decorate, so a cell,
// a verdict button or a presenter key never loses a click or a key to a movie lying over it.
// The movies learn of input another way: a watcher on the whole program sees each press,
// release and key on its way to whatever takes it, tells the controls of that window, and lets
// it go on unchanged; where the pointer is, each control reads when it steps.

#include <QObject>
#include <QPointF>
#include <QSize>

#include <vector>

class QEvent;

namespace kc {

class FlashPlayer;

struct MovieInput {
  enum Kind { Move, Press, Release, KeyDown, KeyUp } kind = Move;
  QPointF at;     // Move: control pixels (outside the control too)
  int code = 0;   // keys: the Windows virtual-key code Key.getCode() gives
  int ascii = 0;  // keys: the character typed, 0 for none
};

// The virtual-key code of a Qt key; 0 for keys movies never see.
int movieKeyCode(int qtKey);

class MovieInputWatch : public QObject {
 public:
  // Controls register while they exist; the watcher is installed with the first one.
  static void attach(FlashPlayer* control);
  static void detach(FlashPlayer* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<FlashPlayer*> controls_;
  // An event climbing from a child to its parents passes here once per widget: told once.
  const QEvent* last_ = nullptr;
  int lastType_ = 0;
  quint64 lastStamp_ = 0;
};

}  // namespace kc
