#pragma once
// The show as the phones see it: the web service's view of the show's game, and its hands on
// it. Every action goes where the presenter keys and the console's buttons go, so a phone can
// do nothing the remote in the teacher's hand could not, and the board, the console and the
// phones always tell the same story.

#include "remote/remote_service.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>

namespace kc {

class Form1;

class RemoteLink : public QObject, public remote::Show {
  Q_OBJECT
 public:
  RemoteLink(Form1& show, remote::Options options);
  ~RemoteLink() override;

  // Starts the service in its thread; false (the reason in service().error()) when no
  // address could be opened. The announcement goes to standard output.
  bool start();
  remote::Service& service() const { return *service_; }

  // Called by the service from its thread: each runs on the show's thread, the service's
  // thread waiting for it; once the show is closing they do nothing.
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
  // f() run on the show's thread, or `otherwise` once the show is closing.
  template <class R, class F>
  R onShow(F f, R otherwise) const;
  QJsonObject teacherStateNow() const;
  QJsonObject groupStateNow() const;
  bool buzzNow(int team);
  void pushStates();
  void readPuzzle();
  // Neither black nor the welcome page: the keys would act.
  bool boardActive() const;

  Form1& show_;
  QThread thread_;
  remote::Service* service_ = nullptr;  // lives in thread_, deleted there when it ends
  std::atomic<bool> closing_ = false;
  bool pushPending_ = false;
  QString topic_;
  std::array<QString, 13> questions_{};
  QString keywordQuestion_;
  int buzzed_ = 0;
};

}  // namespace kc
