#include "show/remote_link.h"

#include "core/line_store.h"
#include "core/services.h"
#include "core/steps.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "puzzle/puzzle_file.h"
#include "remote/remote_settings.h"
#include "show/countdown.h"
#include "show/form1.h"
#include "show/key_chart.h"
#include "show/scoreboard.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTimer>

#include <cstdio>

namespace kc {

namespace {

struct KeyName {
  const char16_t* name;
  int key;
};
// The names of the key table, as scripts and the teacher's page send them.
constexpr KeyName kKeyNames[] = {
    {u"1", Qt::Key_1},       {u"2", Qt::Key_2},          {u"3", Qt::Key_3},
    {u"4", Qt::Key_4},       {u"5", Qt::Key_5},          {u"6", Qt::Key_6},
    {u"7", Qt::Key_7},       {u"8", Qt::Key_8},          {u"9", Qt::Key_9},
    {u"0", Qt::Key_0},       {u"next", Qt::Key_PageDown}, {u"previous", Qt::Key_PageUp},
    {u"enter", Qt::Key_Return}, {u"k", Qt::Key_K},        {u"r", Qt::Key_R},
    {u"w", Qt::Key_W},       {u"esc", Qt::Key_Escape},   {u"b", Qt::Key_B},
    {u"undo", Qt::Key_Backspace},
};

QString capitals(const QString& codes) {
  QString out;
  for (int i = 0; i < codes.size(); ++i) out += tcvn3::decodeCapitals(QStringView(codes).mid(i, 1));
  return out;
}

}  // namespace

RemoteLink::RemoteLink(Form1& show, remote::Options options)
    : show_(show) {
  thread_.setObjectName(QStringLiteral("remote"));
  thread_.start();
  // Made in its thread, so that everything the HTTP server holds (its WebSocket server too)
  // belongs to that thread.
  auto* anchor = new QObject;
  anchor->moveToThread(&thread_);
  QMetaObject::invokeMethod(anchor, [&] { service_ = new remote::Service(*this, std::move(options)); },
                            Qt::BlockingQueuedConnection);
  connect(&thread_, &QThread::finished, service_, &QObject::deleteLater);
  connect(&thread_, &QThread::finished, anchor, &QObject::deleteLater);
  readPuzzle();
  // Every change of the game and of the clock reaches the phones: the changes of one turn of
  // the show's event loop gathered into one state, made here and handed to the service.
  connect(&show_, &Form1::gameChanged, this, [this] {
    if (pushPending_) return;
    pushPending_ = true;
    QTimer::singleShot(0, this, &RemoteLink::pushStates);
  });
  connect(&show_.game(), &game::Game::buzzedIn, this, [this](int team) { buzzed_ = team; });
}

RemoteLink::~RemoteLink() {
  closing_ = true;
  QMetaObject::invokeMethod(service_, [s = service_] { s->stop(); }, Qt::QueuedConnection);
  thread_.quit();
  // The service may be waiting on a call to the show: let it through (it does nothing now).
  while (!thread_.wait(5)) QCoreApplication::sendPostedEvents(this);
}

template <class R, class F>
R RemoteLink::onShow(F f, R otherwise) const {
  if (closing_) return otherwise;
  if (QThread::currentThread() == thread()) return f();
  R result = otherwise;
  QMetaObject::invokeMethod(const_cast<RemoteLink*>(this), [&] {
    if (!closing_) result = f();
  }, Qt::BlockingQueuedConnection);
  return result;
}

void RemoteLink::pushStates() {
  pushPending_ = false;
  if (!closing_) service_->setStates(teacherStateNow(), groupStateNow());
}

bool RemoteLink::start() {
  pushStates();
  bool started = false;
  QMetaObject::invokeMethod(service_, [&] { started = service_->start(); }, Qt::BlockingQueuedConnection);
  if (!started) return false;
  const QByteArray line = service_->announcement().toUtf8() + '\n';
  std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
  std::fflush(stdout);
  return true;
}

void RemoteLink::readPuzzle() {
  const QString path = show_.path();
  step([&] { topic_ = tcvn3::decode(GetLine(path, puzzle::kTopic)); });
  for (int r = 1; r <= Form1::kRows; ++r)
    step([&] { questions_[std::size_t(r)] = tcvn3::decode(GetLine(path, puzzle::questionLine(r))); });
  step([&] { keywordQuestion_ = tcvn3::decode(GetLine(path, puzzle::kKeywordQuestion)); });
}

int RemoteLink::keyFor(const QString& name) {
  for (const KeyName& k : kKeyNames)
    if (name == QStringView(k.name)) return k.key;
  return 0;
}

bool RemoteLink::boardActive() const {
  return !show_.isBlanked() && !show_.chude()->isHidden();
}

QJsonObject RemoteLink::teacherState() const {
  return onShow([this] { return teacherStateNow(); }, QJsonObject());
}

QJsonObject RemoteLink::groupState() const {
  return onShow([this] { return groupStateNow(); }, QJsonObject());
}

bool RemoteLink::pressKey(const QString& name) {
  const int key = keyFor(name);
  if (key == 0) return false;
  return onShow([this, key] {
    show_.pressKey(key);
    return true;
  }, true);
}

void RemoteLink::clock(Clock action) {
  onShow([this, action] {
    // As the console's clock buttons.
    Countdown& c = show_.countdown();
    switch (action) {
      case Clock::Start: c.startOrResume(); break;
      case Clock::Pause: c.pause(); break;
      case Clock::MoreTime: c.addSeconds(10); break;
    }
    return true;
  }, false);
}

void RemoteLink::lightRow(int row) {
  onShow([this, row] {
    // As a row number's key, for the rows past 10 too; nothing behind a black screen.
    if (boardActive()) show_.highlightRow(row);
    return true;
  }, false);
}

void RemoteLink::chooseTeam(int team) {
  onShow([this, team] {
    // As the console's button: pressed for the team that answers, it lets go of it.
    show_.chooseTeam(show_.game().answeringTeam() == team ? 0 : team);
    return true;
  }, false);
}

void RemoteLink::correctScore(int team, int direction) {
  onShow([this, team, direction] {
    game::Game& g = show_.game();
    g.correctScore(team, direction * g.teamSettings().rowPoints);
    return true;
  }, false);
}

int RemoteLink::teamCount() const {
  return onShow([this] { return show_.game().teamCount(); }, 0);
}

bool RemoteLink::buzz(int team) {
  return onShow([this, team] { return buzzNow(team); }, false);
}

QJsonObject RemoteLink::teacherStateNow() const {
  const game::Game& g = show_.game();
  QJsonArray rows;
  QString keyword;
  for (int r = 1; r <= Form1::kRows; ++r) {
    if (!g.rowUsed(r)) continue;
    const game::Row& row = g.row(r);
    const int key = g.keyLetter(r).isNull() ? 0 : row.key;
    if (key) keyword += capitals(QString(g.keyLetter(r)));
    bool hidden = false;
    for (int k = 1; k <= Form1::kPositions; ++k) hidden = hidden || (g.cellShown(r, k) && row.masked[k]);
    const char* state = !hidden ? "right" : row.look == game::Look::Black ? "wrong" : "open";
    // The answer as the board lays it out: the key letter's place counts any leading blanks.
    rows.append(QJsonObject{{"n", r},
                            {"answer", capitals(row.codes)},
                            {"key", key},
                            {"state", state},
                            {"question", questions_[std::size_t(r)]}});
  }
  QJsonObject clock;
  if (const auto s = show_.countdown().secondsLeft()) clock["seconds"] = *s;
  clock["counting"] = show_.countdown().isCounting();
  clock["waiting"] = show_.countdown().waitingForStart();
  QJsonArray teams;
  for (int t = 1; t <= g.teamCount(); ++t)
    teams.append(QJsonObject{{"n", t},
                             {"name", tcvn3::decode(g.team(t).name)},
                             {"score", g.team(t).score},
                             {"colour", Scoreboard::teamColour(t).name()}});
  QString question, answer;
  if (g.keywordAsked()) {
    question = keywordQuestion_;
    answer = keyword;
  } else if (g.currentRow() != 0) {
    question = questions_[std::size_t(g.currentRow())];
    answer = capitals(g.row(g.currentRow()).codes).trimmed();
  }
  return {{"type", "state"},
          {"title", topic_},
          {"welcome", show_.chude()->isHidden()},
          {"rows", rows},
          {"keyword", keyword},
          {"keywordQuestion", keywordQuestion_},
          {"keywordSolved", g.keywordSolved()},
          {"lit", g.litRow()},
          {"current", g.currentRow()},
          {"keywordAsked", g.keywordAsked()},
          {"questionUp", g.questionUp()},
          {"question", question},
          {"answer", answer},
          {"clock", clock},
          {"blanked", show_.isBlanked()},
          {"canUndo", g.canUndo()},
          {"teams", teams},
          {"step", g.teamSettings().rowPoints},
          {"answering", g.answeringTeam()},
          {"buzzersOpen", g.buzzersOpen()},
          {"finished", g.finished()}};
}

QJsonObject RemoteLink::groupStateNow() const {
  const game::Game& g = show_.game();
  QJsonArray teams;
  for (int t = 1; t <= g.teamCount(); ++t)
    teams.append(QJsonObject{{"n", t},
                             {"name", tcvn3::decode(g.team(t).name)},
                             {"colour", Scoreboard::teamColour(t).name()}});
  return {{"type", "state"},
          {"teams", teams},
          {"buzzer", g.teamPlay() && g.teamSettings().buzzer},
          {"answering", g.answeringTeam()},
          {"open", g.buzzersOpen() && !show_.isBlanked()}};
}

bool RemoteLink::buzzNow(int team) {
  const game::Game& g = show_.game();
  if (!g.teamPlay() || !g.teamSettings().buzzer || team < 1 || team > g.teamCount()) return false;
  // The team's own buzzer key, so a phone buzzes exactly as the key does.
  buzzed_ = 0;
  show_.pressKey(g.teamSettings().buzzerKeys[std::size_t(team - 1)]);
  return buzzed_ == team;
}

void Form1::startRemote() {
  const remote::Settings s = remote::readSettings(program().folder());
  if (!s.on) return;
  remote_ = std::make_unique<RemoteLink>(*this, remote::Options{s.port, {}});
  if (!remote_->start()) {
    const QString why = remote_->service().error();
    std::fprintf(stderr, "Remote: %s\n", qPrintable(why));
    remote_.reset();
    // The teacher turned the phones on: she is told they will not come, and the game goes on.
    program().services().message(
        QStringLiteral(u"Không mở được cổng %1 để điều khiển bằng điện thoại (%2).\n"
                       u"Trò chơi vẫn chạy bình thường; có thể chọn cổng khác trong Cài đặt, "
                       u"thẻ “Chơi theo nhóm”.")
            .arg(s.port)
            .arg(why),
        MessageIcon::Warning);
    return;
  }
  const remote::Service& service = remote_->service();
  keyChart_->setJoinLinks(service.teacherUrl(), service.groupsUrl(), service.roomCode());
}

}  // namespace kc
