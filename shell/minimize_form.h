#pragma once
// The minimised show: a small shaped picture near the bottom-right corner of the screen that
// stays above every other window while the show is put aside. The teacher drags it by its
// picture and double-clicks it to bring the show back just as it was left; closing it any
// other way brings the show back too, so the program is never left without a window.

#include "core/program.h"

#include <QPixmap>
#include <QRegion>

class QTimer;

namespace kc {

class DragMover;
class PictureBox;

namespace minimised {
// Pixels of exactly this colour are see-through and let clicks through (colour key).
inline constexpr QRgb kColourKey = 0xFFCCCCFF;  // RGB(204, 204, 255)
}  // namespace minimised

class MinimizeForm : public Window {
  Q_OBJECT
 public:
  explicit MinimizeForm(Program& program);
  void load() override;

  PictureBox* image1() const { return image1_; }
  QTimer* timer1() const { return timer1_; }

  // Timer1: above the other windows and visible, without moving or taking the focus.
  void timer1Tick();
  // Double-click on Image1: the show comes back on top and this window is unloaded.
  void restoreShow();

  // The part of a picture that shows: every pixel that is neither the colour key nor fully
  // transparent.
  static QRegion visibleRegion(const QImage& picture);
  // The picture used when "Data\Value\c.gif" is missing, cannot be read or shows nothing:
  // 47 × 48 pixels on the colour key.
  static QPixmap builtinPicture();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PictureBox* image1_ = nullptr;
  QTimer* timer1_ = nullptr;
  DragMover* drag_ = nullptr;
  bool leaving_ = false;
};

}  // namespace kc
