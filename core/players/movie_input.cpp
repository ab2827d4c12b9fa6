#include "core/players/movie_input.h"

#include "core/players/flash_player.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace kc {

int movieKeyCode(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // 65..90, as the codes are
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;  // 48..57
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Period: return 190;
    case Qt::Key_Slash: return 191;
    default: return 0;
  }
}

namespace {
MovieInputWatch*& watch() {
  static MovieInputWatch* w = nullptr;
  return w;
}
}  // namespace

void MovieInputWatch::attach(FlashPlayer* control) {
  if (!watch()) {
    if (!qApp) return;
    watch() = new MovieInputWatch;
    watch()->setParent(qApp);
    qApp->installEventFilter(watch());
  }
  watch()->controls_.push_back(control);
}

void MovieInputWatch::detach(FlashPlayer* control) {
  if (watch()) std::erase(watch()->controls_, control);
}

bool MovieInputWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseButtonDblClick;
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  if ((!mouse && !key) || controls_.empty() || !watched->isWidgetType()) return false;
  const auto* input = static_cast<const QInputEvent*>(event);
  if (event == last_ && type == lastType_ && input->timestamp() == lastStamp_) return false;
  last_ = event;
  lastType_ = type;
  lastStamp_ = input->timestamp();
  const QWidget* window = static_cast<QWidget*>(watched)->window();
  for (FlashPlayer* c : std::vector<FlashPlayer*>(controls_)) {
    if (c->window() != window || !c->isVisible()) continue;
    if (mouse) {
      const auto* m = static_cast<const QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) continue;
      // Where the press is, first: the pointer may not have been read since it moved.
      c->movieInput({MovieInput::Move, c->mapFromGlobal(m->globalPosition())});
      c->movieInput({type == QEvent::MouseButtonRelease ? MovieInput::Release : MovieInput::Press, {}});
    } else {
      const auto* k = static_cast<const QKeyEvent*>(event);
      const int code = movieKeyCode(k->key());
      const QString text = k->text();
      const int ascii = text.size() == 1 && text[0].unicode() < 128 ? text[0].unicode() : 0;
      if (!code && !ascii) continue;
      c->movieInput({type == QEvent::KeyPress ? MovieInput::KeyDown : MovieInput::KeyUp, {}, code, ascii});
    }
  }
  return false;  // the window takes the event as if nothing had looked at it
}

}  // namespace kc
