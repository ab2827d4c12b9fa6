#pragma once
// The settings screen's own pictures. The screen is not skinned (it shows every skin as a
// choice), so it carries its pictures itself, painted here in the manner of the delivered
// skins: a calm gradient, rounded glossy faces, captions in the program's serif.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kc::setup_pictures {

// The whole window's background: panels behind the tabs, the style panel and the preview.
QPixmap background(QSize size);
// A tab picture with its caption; the current tab is drawn raised.
QPixmap tab(QSize size, const QString& caption, bool current);
// A captioned button face ("Lưu hiệu ứng").
QPixmap captionButton(QSize size, const QString& caption);
// The small Save button at the top right: a tick on green.
QPixmap saveButton(QSize size);
// A colour button: its caption over a swatch of the colour it sets, shown as a cell's
// background (back = true) or as a letter on the cell's background colour.
QPixmap colourButton(QSize size, const QString& caption, const QColor& colour, bool back,
                     const QColor& cellBack);

}  // namespace kc::setup_pictures
