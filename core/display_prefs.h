#pragma once
// Where and how large the show-side windows appear: a small line-addressed file of our own in
// the Data folder, kept apart from the settings file so that file keeps its old format.
//   line 1: "1" fills the screen (scaled to fit, centred, black margins), "0" keeps the fixed
//           1027 × 768 window;
//   line 2: which screen shows the show, 1 for the first; 0 chooses: with several screens the
//           first one that is not the primary (the projector beside a laptop's own screen),
//           with one screen that one;
//   line 3: "1" opens the presenter console on another screen when there is one, "0" leaves
//           it closed until asked for.
// A missing file, line or number means the default: full screen, chosen screen, console on.

#include <QString>
#include <QStringView>

class QScreen;

namespace kc {

inline constexpr QStringView kDisplayPrefsFile = u"\\data\\value\\display.txt";

struct DisplayPrefs {
  bool fullScreen = true;
  int screen = 0;
  bool console = true;
};

DisplayPrefs readDisplayPrefs(const QString& programFolder);
// The screen the preferences name; the chosen one for 0 or a screen that is not there.
QScreen* showScreen(const DisplayPrefs& prefs);
// Where the presenter console goes while the show is on `show`: the primary screen when the
// show is elsewhere, else the first other screen; nullptr with a single screen.
QScreen* consoleScreen(const QScreen* show);

}  // namespace kc
