#pragma once
// Pictures the show windows carry themselves rather than take from the Data folder.

#include <QPixmap>
#include <QString>

namespace kc {
class PictureBox;
}

namespace kc::builtin {

// The clock face used when "Clock.gif" cannot be loaded: 134 × 128 pixels.
QPixmap clockFace();
// Puts the clock picture (the file, or the built-in face when it cannot be loaded) into a clock
// control and parks the control just above the window's top edge, at left 10, ready to drop.
void loadClock(PictureBox* clock, const QString& clockFile);
// The side panel's background and handle: 230 × 50 pixels, with a grip at its left edge.
QPixmap sidePanel();
// The close panel's background: 226 × 45 pixels in the side panel's colours, with a small
// cross at its right end telling that a click on it (outside its buttons) closes it.
QPixmap closePanel();

// The commands of the side and close panels draw their own pictures, in the side panel's
// colours, so they read on every skin.
enum class PanelIcon {
  ClosePanel,  // Command1: opens the close panel (a power sign)
  Video,       // Command6: a film frame with a play mark
  Minimise,    // outcmd1: a bar with an arrow down onto it
  TurnOff,     // outcmd2: a red power sign
};
QPixmap panelButton(PanelIcon icon, QSize pixels);

}  // namespace kc::builtin
