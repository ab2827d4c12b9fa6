#pragma once
// What each key of the keyboard or of a presenter remote asks of the show. A USB remote is a
// small keyboard: its "next" and "previous" send PageDown and PageUp, its "black screen" B or
// ".", its "start presentation" F5 or Shift+F5. This table only names the request; the show
// decides what it means in the state it is in (the same "next" moves the highlight or, while a
// row's question is up, gives the right verdict).

#include <Qt>

namespace kc::presenter {

enum class Command {
  None,          // not a key of the show: left alone
  Swallow,       // sent by remotes, means nothing here: taken so nothing else acts on it
  SelectRow,     // a digit: highlight that row
  Next,          // PageDown: the remote's "next"
  NextRow,       // arrows down and right
  PreviousRow,   // PageUp, arrows up and left
  Present,       // Enter or Space
  Keyword,       // K
  Right,         // R
  Wrong,         // W
  HideQuestion,  // Escape
  Blank,         // B or "."
  Undo,          // Ctrl+Z or Backspace
  KeyChart,      // H or F1
  Console,       // C: the presenter console opens or closes
};

struct Action {
  Command command = Command::None;
  int row = 0;  // SelectRow only
};

Action actionFor(int key, Qt::KeyboardModifiers modifiers);

}  // namespace kc::presenter
