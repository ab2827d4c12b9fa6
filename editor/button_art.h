#pragma once
// Pictures for the editor buttons that no skin dresses (Save, the welcome settings "..." and
// Media). They are drawn here in the look of the skin's own buttons, whose colours are read off
// the skin's Save As picture, so the toolbar looks of one piece on every skin. The hint line
// takes the same colours, which the skins chose to read well together.

#include <QColor>
#include <QImage>
#include <QSize>

namespace kc::button_art {

struct Look {
  QColor top;     // face colour at the top edge
  QColor middle;  // face colour halfway down: what the ink is read against
  QColor bottom;  // face colour at the bottom edge
  QColor border;
  QColor ink;     // icon and text colour
  bool operator==(const Look&) const = default;
};

// Read off a skin's button picture (icon at the left, caption in the middle, a plain face at
// the right). A picture too small to read gives the plain look.
Look lookOf(const QImage& skinButton);
// Grey face and black ink, for when no skin picture could be loaded.
Look plainLook();

enum class Icon { Save, Settings, Media };
QImage draw(Icon icon, QSize size, const Look& look);

// WCAG contrast ratio of two colours (1 to 21): 4.5 is the usual floor for small text, 3 for
// icons and large text.
double contrast(const QColor& a, const QColor& b);
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kIconContrast = 3.0;
// A backing for text in ink, as near to back as keeps the text readable: darkened under light
// ink, lightened under dark ink.
QColor readableBacking(const QColor& back, const QColor& ink);

}  // namespace kc::button_art
