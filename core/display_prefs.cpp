#include "core/display_prefs.h"

#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/steps.h"
#include "core/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kc {

DisplayPrefs readDisplayPrefs(const QString& programFolder) {
  DisplayPrefs p;
  const QString file = resolvePath(programFolder, kDisplayPrefsFile);
  step([&] {
    const auto v = parseWhole(GetLine(file, 1));
    if (v && (*v == 0 || *v == 1)) p.fullScreen = *v == 1;
  });
  step([&] {
    const auto v = parseWhole(GetLine(file, 2));
    if (v && *v >= 0) p.screen = *v;
  });
  step([&] {
    const auto v = parseWhole(GetLine(file, 3));
    if (v && (*v == 0 || *v == 1)) p.console = *v == 1;
  });
  return p;
}

QScreen* showScreen(const DisplayPrefs& prefs) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (prefs.screen >= 1 && prefs.screen <= screens.size()) return screens[prefs.screen - 1];
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : screens)
    if (s != primary) return s;
  return primary;
}

QRect takeClassScreen(QWidget* window, const DisplayPrefs& prefs, int widthTwips,
                      int heightTwips) {
  if (!prefs.fullScreen) return {};
  QScreen* screen = showScreen(prefs);
  if (!screen) return {};
  // Separate X screens share coordinates: the screen itself must be named.
  window->setScreen(screen);
  const QRect geometry = screen->geometry();
  twips::setScale(window, twips::fitScale(geometry.size(), widthTwips, heightTwips));
  return geometry;
}

QScreen* consoleScreen(const QScreen* show) {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary && primary != show) return primary;
  for (QScreen* s : QGuiApplication::screens())
    if (s != show) return s;
  return nullptr;
}

ConsoleMove consoleAfterScreenChange(const ConsoleSituation& s) {
  if (!s.open) return s.wanted && s.otherScreen ? ConsoleMove::Open : ConsoleMove::Stay;
  if (!s.beside) return ConsoleMove::Stay;
  return s.otherScreen ? ConsoleMove::Place : ConsoleMove::Close;
}

}  // namespace kc
