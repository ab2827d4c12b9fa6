#include "core/display_prefs.h"

#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/steps.h"
#include "core/twips.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace kc {

DisplayPrefs readDisplayPrefs(const QString& programFolder) {
  DisplayPrefs p;
  const QString file = DataFolder::of(programFolder).path(kDisplayPrefsFile);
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
  step([&] {
    const auto v = parseWhole(GetLine(file, 4));
    if (v && (*v == 0 || *v == 1)) p.fitPictures = *v == 1;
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

void ScreenMargins::cover(QWidget* window, int widthTwips, int heightTwips) {
  const twips::Scale s = twips::scaleOf(window);
  const QRect layout(s.origin.x(), s.origin.y(), s.edge(widthTwips), s.edge(heightTwips));
  const QSize screen = window->size();
  const QRect bands[] = {
      QRect(0, 0, screen.width(), layout.top()),
      QRect(0, layout.bottom() + 1, screen.width(), screen.height() - layout.bottom() - 1),
      QRect(0, 0, layout.left(), screen.height()),
      QRect(layout.right() + 1, 0, screen.width() - layout.right() - 1, screen.height())};
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    if (!bands_[i]) {
      bands_[i] = new QWidget(window);
      bands_[i]->setObjectName(QStringLiteral("Margin"));
      bands_[i]->setAutoFillBackground(true);
      QPalette pal = bands_[i]->palette();
      pal.setColor(QPalette::Window, Qt::black);
      bands_[i]->setPalette(pal);
    }
    bands_[i]->setGeometry(bands[i]);
    bands_[i]->setVisible(!bands[i].isEmpty());
  }
  raise();
}

void ScreenMargins::raise() {
  for (QWidget* b : bands_)
    if (b) b->raise();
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
