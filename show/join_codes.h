#pragma once
// The two QR codes the phones join with: the teacher's page (the address with the show's
// secret) and the groups' page (the address with the room code), each with its caption, drawn
// with whole pixels per module so a phone's camera reads them off a screen or a projector.

#include "remote/qr_code.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace kc {

class JoinCodes : public QWidget {
  Q_OBJECT
 public:
  explicit JoinCodes(QWidget* parent);

  void setLinks(const QString& teacherUrl, const QString& groupsUrl, const QString& roomCode);
  const QString& teacherUrl() const { return teacherUrl_; }
  const QString& groupsUrl() const { return groupsUrl_; }

  // The two codes side by side on white with their captions, as drawn at this size.
  QImage picture(QSize size) const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void paint(QPainter& p, QSize size) const;

  QString teacherUrl_, groupsUrl_, room_;
  std::optional<qr::Code> teacher_, groups_;
};

}  // namespace kc
