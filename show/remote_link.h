#pragma once
// The show as the phones see it: the web service's view of the show's game, and its hands on
// it. Every action goes where the presenter keys and the console's buttons go, so a phone can
// do nothing the remote in the teacher's hand could not, and the board, the console and the
// phones always tell the same story.

#include "remote/remote_service.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace kc {

class Form1;

class RemoteLink : public QObject, public remote::Show {
  Q_OBJECT
 public:
  RemoteLink(Form1& show, remote::Options options);
  ~RemoteLink() override;

  // Starts the service; false (the reason in service().error()) when no address could be
  // opened. The announcement goes to standard output.
  bool start();
  remote::Service& service() const { return *service_; }

  QJsonObject teacherState() const override;
  QJsonObject groupState() const override;
  bool pressKey(const QString& name) override;
  void clock(Clock action) override;
  void lightRow(int row) override;
  void chooseTeam(int team) override;
  void correctScore(int team, int direction) override;
  int teamCount() const override;
  bool buzz(int team) override;

  // The Qt key a key name of the key table stands for, 0 for none.
  static int keyFor(const QString& name);

 private:
  void readPuzzle();
  // Neither black nor the welcome page: the keys would act.
  bool boardActive() const;

  Form1& show_;
  std::unique_ptr<remote::Service> service_;
  QString topic_;
  std::array<QString, 13> questions_{};
  QString keywordQuestion_;
  int buzzed_ = 0;
};

}  // namespace kc
