#pragma once
// Where and how large the show-side windows appear: a small line-addressed file of our own in
// the Data folder, kept apart from the settings file so that file keeps its old format.
//   line 1: "1" fills the screen (scaled to fit, centred, black margins), "0" keeps the fixed
//           1027 × 768 window;
//   line 2: which screen shows the show, 1 for the first; 0 for the primary screen.
// A missing file, line or number means the default: full screen on the primary screen.

#include <QString>
#include <QStringView>

class QScreen;

namespace kc {

inline constexpr QStringView kDisplayPrefsFile = u"\\data\\value\\display.txt";

struct DisplayPrefs {
  bool fullScreen = true;
  int screen = 0;
};

DisplayPrefs readDisplayPrefs(const QString& programFolder);
// The screen the preferences name, or the primary one when there is no such screen.
QScreen* showScreen(const DisplayPrefs& prefs);

}  // namespace kc
