#pragma once
// Where and how large the show-side windows appear: a small line-addressed file of our own in
// the Data folder, kept apart from the settings file so that file keeps its old format.
//   line 1: "1" fills the screen (scaled to fit, centred, black margins), "0" keeps the fixed
//           1027 × 768 window;
//   line 2: which screen shows the show, 1 for the first; 0 chooses: with several screens the
//           first one that is not the primary (the projector beside a laptop's own screen),
//           with one screen that one;
//   line 3: "1" opens the presenter console on another screen when there is one, "0" leaves
//           it closed until asked for;
//   line 4: "1" shows a question's picture whole above the question band, centred (a larger
//           one made smaller to fit, never a smaller one larger), "0" at its own size from the
//           window's top-left corner, cut off at the window's edges, as the old program did.
// A missing file, line or number means the default: full screen, chosen screen, console on,
// pictures fitted.

#include <QRect>
#include <QString>
#include <QStringView>

#include <array>

class QScreen;
class QWidget;

namespace kc {

inline constexpr QStringView kDisplayPrefsFile = u"\\data\\value\\display.txt";

struct DisplayPrefs {
  bool fullScreen = true;
  int screen = 0;
  bool console = true;
  bool fitPictures = true;
};

// The overlay's file first (DataFolder::of): a teacher who cannot edit the installed program
// folder keeps the preferences there.
DisplayPrefs readDisplayPrefs(const QString& programFolder);
// The screen the preferences name; the chosen one for 0 or a screen that is not there.
QScreen* showScreen(const DisplayPrefs& prefs);
// For a window that shows to the class (the show, its picture window, the media panel): with
// full screen on, puts the window on the class's screen and gives it the factor by which its
// layout of widthTwips x heightTwips fills that screen. Call before any control is placed, so
// every place and font is made at the size it is drawn. Returns the screen's geometry, or an
// empty rectangle for the fixed window.
QRect takeClassScreen(QWidget* window, const DisplayPrefs& prefs, int widthTwips,
                      int heightTwips);

// Black bands over the parts of a full-screen window outside its scaled layout, in front of
// every control: what reaches past the layout's edges (the pulled-in side panel, a picture
// larger than the window) is cut there, as the fixed window's own edges cut it.
class ScreenMargins {
 public:
  // Covers the window around its layout of widthTwips x heightTwips at the window's factor;
  // bands of no size are hidden.
  void cover(QWidget* window, int widthTwips, int heightTwips);
  // Back in front: controls that get a native window later stack above the bands.
  void raise();

 private:
  std::array<QWidget*, 4> bands_{};
};

// Where the presenter console goes while the show is on `show`: the primary screen when the
// show is elsewhere, else the first other screen; nullptr with a single screen.
QScreen* consoleScreen(const QScreen* show);

// What becomes of the presenter console when a screen comes or goes during the show. A console
// that stood beside the show is closed when no other screen is left (a projector unplugged, or
// plugged back in to mirror the teacher's screen): on the only screen the class would read the
// answers. A rehearsal console, opened on the show's own screen, stays where the teacher put it.
enum class ConsoleMove { Stay, Place, Close, Open };
struct ConsoleSituation {
  bool open = false;         // the console is open
  bool beside = false;       // ... on a screen other than the show's
  bool otherScreen = false;  // there is now a screen other than the show's
  bool wanted = true;        // the preferences open it beside the show
};
ConsoleMove consoleAfterScreenChange(const ConsoleSituation& s);

}  // namespace kc
