#pragma once
// What the class sees of a game in progress, as readable lines, so a test compares the game
// before and after something that must leave it alone (a style change, minimising, the
// media panel) and a difference names the control that moved.

#include "core/picture_box.h"
#include "core/text/vn_label.h"
#include "core/twips.h"
#include "show/form1.h"
#include "show/letter_cell.h"

#include <QStringList>
#include <QTimer>

namespace kc::testing {

inline QStringList gameState(Form1* f) {
  QStringList s;
  const auto rect = [](QWidget* w) {
    const QRect r = twips::rect(w);
    return QStringLiteral("%1,%2 %3x%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
  };
  const auto shown = [f](QWidget* w) { return w->isVisibleTo(f) ? "shown" : "hidden"; };
  const QList<std::pair<const char*, QWidget*>> controls = {
      {"Cauhoi", f->cauhoi()}, {"Image2", f->image2()},    {"Frame2", f->frame2()},
      {"cauhoi2", f->cauhoi2()}, {"clock", f->clock()}, {"Seclabel", f->seclabel()},
      {"chude", f->chude()}};
  for (const auto& [name, w] : controls)
    s << QStringLiteral("%1 %2 %3").arg(QLatin1String(name), QLatin1String(shown(w)), rect(w));
  s << QStringLiteral("question ") + f->cauhoi()->codes() + QStringLiteral(" / ") +
           f->cauhoi2()->codes();
  s << QStringLiteral("seconds ") + f->seclabel()->codes();
  for (int n = 1; n <= 4; ++n)
    s << QStringLiteral("Timer%1 %2").arg(n).arg(f->timer(n)->isActive() ? "on" : "off");
  s << QStringLiteral("armed ") + f->label12() + QStringLiteral(" running ") + f->label13();
  for (int r = 1; r <= Form1::kRows; ++r) {
    QString row = QStringLiteral("row %1:").arg(r);
    for (int k = 1; k <= Form1::kPositions; ++k) {
      LetterCell* c = f->cell(r, k);
      if (!c->isVisibleTo(f)) continue;
      row += QStringLiteral(" %1%2/%3/%4")
                 .arg(c->letter(), c->isMasked() ? QStringLiteral("*") : QString())
                 .arg(c->backColour())
                 .arg(c->textColour());
    }
    row += QStringLiteral(" D ") + shown(f->rightButton(r)) + QStringLiteral(" S ") +
           shown(f->wrongButton(r));
    s << row;
  }
  return s;
}

}  // namespace kc::testing
