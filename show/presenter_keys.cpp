#include "show/presenter_keys.h"

namespace kc::presenter {

namespace {

// Keys that act whatever Shift says (remotes send Shift+F5; a teacher's Caps Lock or Shift
// must not turn R into nothing). Alt and Ctrl combinations belong to the window system, except
// Ctrl+Z.
struct Entry {
  int key;
  Command command;
};
constexpr Entry kKeys[] = {
    {Qt::Key_PageDown, Command::Next},
    {Qt::Key_Down, Command::NextRow},
    {Qt::Key_Right, Command::NextRow},
    {Qt::Key_PageUp, Command::PreviousRow},
    {Qt::Key_Up, Command::PreviousRow},
    {Qt::Key_Left, Command::PreviousRow},
    {Qt::Key_Return, Command::Present},
    {Qt::Key_Enter, Command::Present},
    {Qt::Key_Space, Command::Present},
    {Qt::Key_K, Command::Keyword},
    {Qt::Key_R, Command::Right},
    {Qt::Key_W, Command::Wrong},
    {Qt::Key_Escape, Command::HideQuestion},
    {Qt::Key_B, Command::Blank},
    {Qt::Key_Period, Command::Blank},
    {Qt::Key_Backspace, Command::Undo},
    {Qt::Key_H, Command::KeyChart},
    {Qt::Key_F1, Command::KeyChart},
    {Qt::Key_C, Command::Console},
    {Qt::Key_F5, Command::Swallow},
};

}  // namespace

Action actionFor(int key, Qt::KeyboardModifiers modifiers) {
  // The number pad's digits are digits.
  modifiers &= ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers == Qt::ControlModifier && key == Qt::Key_Z) return {Command::Undo};
  if (modifiers != Qt::NoModifier) return {};
  if (key >= Qt::Key_1 && key <= Qt::Key_9) return {Command::SelectRow, key - Qt::Key_0};
  if (key == Qt::Key_0) return {Command::SelectRow, 10};
  for (const Entry& e : kKeys)
    if (e.key == key) return {e.command};
  return {};
}

}  // namespace kc::presenter
