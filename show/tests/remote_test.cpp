// The phones' remote against real clients over loopback: a WebSocket client for each phone and
// plain HTTP for the scripts, acting on a real show. What is checked is the game as the show
// holds it, and what each phone was told.

#include "core/testing/wait.h"
#include "core/window_names.h"
#include "core/text/tcvn3.h"
#include "remote/remote_service.h"
#include "remote/remote_settings.h"
#include "show/countdown.h"
#include "show/game/game.h"
#include "show/game/team_settings.h"
#include "show/join_codes.h"
#include "show/key_chart.h"
#include "show/presenter_console.h"
#include "show/remote_link.h"
#include "show/tests/show_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace kc::testing {
namespace {

quint16 freePort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

// A phone: one WebSocket, everything the show sent it, and how it was closed.
class Phone {
 public:
  explicit Phone(quint16 port, const QString& path = QStringLiteral("/ws")) {
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& text) {
      messages.push_back(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QObject::connect(&ws, &QWebSocket::disconnected, [this] {
      closed = true;
      code = int(ws.closeCode());
    });
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
  }
  bool connected() {
    return waitFor([this] { return ws.state() == QAbstractSocket::ConnectedState || closed; }) &&
           !closed;
  }
  // Says who it is; true when the show answered with its state.
  bool hello(const QJsonObject& who) {
    if (!connected()) return false;
    send(who);
    return waitFor([this] { return !messages.empty() || closed; }) && !closed;
  }
  void send(const QJsonObject& m) {
    ws.sendTextMessage(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
  }
  QJsonObject last(QStringView type) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->value(u"type").toString() == type) return *it;
    return {};
  }
  QJsonObject lastState() const { return last(u"state"); }
  QString lastBuzz() const { return last(u"buzz").value(u"result").toString(); }
  // Waits for a state the predicate likes.
  bool sees(const std::function<bool(const QJsonObject&)>& like) {
    return waitFor([&] { return like(lastState()); });
  }
  bool closedWith(int want) {
    return waitFor([this] { return closed; }) && code == want;
  }

  QWebSocket ws;
  std::vector<QJsonObject> messages;
  bool closed = false;
  int code = 0;
};

// A connection spoken to byte by byte, for what a well-behaved client never sends.
class RawSocket {
 public:
  explicit RawSocket(quint16 port) { s.connectToHost(QHostAddress::LocalHost, port); }
  bool upgrade() {
    if (!s.waitForConnected(3000)) return false;
    s.write(QByteArrayLiteral("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                              "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                              "Sec-WebSocket-Version: 13\r\n\r\n"));
    return waitFor([this] { return buffer().contains("\r\n\r\n"); }) &&
           buffer().startsWith("HTTP/1.1 101");
  }
  // A masked frame, as a client must send them.
  void frame(int opcode, const QByteArray& payload) {
    QByteArray f;
    f += char(0x80 | opcode);
    const qint64 n = payload.size();
    if (n < 126) {
      f += char(0x80 | n);
    } else if (n < 65536) {
      f += char(0x80 | 126);
      f += char(n >> 8);
      f += char(n & 0xff);
    } else {
      f += char(0x80 | 127);
      for (int i = 7; i >= 0; --i) f += char((n >> (8 * i)) & 0xff);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(mask, 4);
    QByteArray body = payload;
    for (qsizetype i = 0; i < body.size(); ++i) body[i] = char(body[i] ^ mask[i % 4]);
    s.write(f + body);
  }
  const QByteArray& buffer() {
    if (s.isOpen()) got_ += s.readAll();
    return got_;
  }
  bool gone() {
    return waitFor([this] {
      buffer();
      return s.state() == QAbstractSocket::UnconnectedState;
    });
  }
  QTcpSocket s;

 private:
  QByteArray got_;
};

// Every QR code a real scanner (zbarimg) finds in the picture.
QString scan(const QImage& picture) {
  const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
  if (zbar.isEmpty()) {
    ADD_FAILURE() << "zbarimg is missing (zbar-tools; scripts/common.sh installs it)";
    return {};
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("codes.png"));
  EXPECT_TRUE(picture.save(file));
  QProcess p;
  p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  EXPECT_TRUE(p.waitForFinished(20000));
  QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  out.sort();
  return out.join(u' ');
}

int post(quint16 port, const QString& key, const QByteArray& authorization,
         const QByteArray& method = "POST") {
  QNetworkAccessManager net;
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/key/%2").arg(port).arg(key)));
  if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
  std::unique_ptr<QNetworkReply> reply(net.sendCustomRequest(request, method));
  waitFor([&] { return reply->isFinished(); });
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

class Remote : public ShowTest {
 protected:
  // The show with the remote on, on a free port, as the settings screen leaves it.
  Form1* openOn(bool teams = false, bool buzzer = false) {
    if (teams)
      writeFile(tp.path(game::kTeamsFile),
                eightBit({"1", "10", "A", tcvn3::encode(u"Tổ Hướng Dương"), "C"}));
    if (buzzer)
      writeFile(tp.path(game::kTeamRulesFile),
                eightBit({"10", "20", "0", "1", "A", "S", "D", "F", "G", "J", "L", "M"}));
    port = freePort();
    EXPECT_TRUE(remote::writeSettings(tp.folder(), {true, port}));
    Form1* f = open(simplePuzzle(4));
    EXPECT_NE(f->remote(), nullptr);
    return f;
  }
  remote::Service& service() { return show()->remote()->service(); }
  QJsonObject teacher() const {
    return {{"hello", "teacher"}, {"secret", show()->remote()->service().secret()}};
  }
  QJsonObject group() const {
    return {{"hello", "group"}, {"room", show()->remote()->service().roomCode()}};
  }
  QByteArray bearer() const { return "Bearer " + show()->remote()->service().secret().toLatin1(); }

  quint16 port = 0;
};

// Off unless the file says so: no file, "0", or anything but "1" opens no port at all.
TEST_F(Remote, OffUnlessTheSettingsSayOn) {
  struct Case {
    const char* name;
    QStringList lines;  // empty: no file
    remote::Settings want;
  };
  const Case cases[] = {
      {"no file", {}, {false, 8765}},
      {"off", {"0", "9000"}, {false, 9000}},
      {"on", {"1", "9000"}, {true, 9000}},
      {"on, no port", {"1"}, {true, 8765}},
      {"port not a number", {"1", "abc"}, {true, 8765}},
      {"port below 1024", {"1", "80"}, {true, 8765}},
      {"port past 65535", {"1", "70000"}, {true, 8765}},
      {"not 0 or 1", {"yes", "9000"}, {false, 9000}},
  };
  const quint16 p = freePort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(tp.path(remote::kRemoteFile));
    if (!c.lines.isEmpty()) writeFile(tp.path(remote::kRemoteFile), eightBit(c.lines));
    EXPECT_EQ(remote::readSettings(tp.folder()), c.want);
    if (c.want.on) continue;
    if (show()) show()->exitShow();
    settle();
    Form1* f = open(simplePuzzle(4));
    EXPECT_EQ(f->remote(), nullptr);
    EXPECT_EQ(f->keyChart()->joinCodes(), nullptr) << "no codes to scan";
  }
  // Written by the settings screen and read back; the show it opens listens on that port.
  ASSERT_TRUE(remote::writeSettings(tp.folder(), {true, p}));
  EXPECT_EQ(remote::readSettings(tp.folder()), (remote::Settings{true, p}));
  if (show()) show()->exitShow();
  settle();
  Form1* f = open(simplePuzzle(4));
  ASSERT_NE(f->remote(), nullptr);
  EXPECT_EQ(f->remote()->service().port(), p);
  EXPECT_TRUE(Phone(p).connected());
}

// Another program holds the port: the teacher is told, and the show goes on without phones.
TEST_F(Remote, APortAlreadyTakenIsToldAndTheShowGoesOn) {
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
  ASSERT_TRUE(remote::writeSettings(tp.folder(), {true, other.serverPort()}));
  // The service listens on loopback and the IPv4 addresses of private networks; here only on
  // loopback, which the other program holds.
  const bool privateAddress = [] {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() &&
          remote::Service::isLocalNetwork(a))
        return true;
    return false;
  }();
  if (privateAddress) GTEST_SKIP() << "the service would still listen on a local network address";
  Form1* f = open(simplePuzzle(4));
  EXPECT_EQ(f->remote(), nullptr);
  ASSERT_EQ(tp.services.messages.size(), 1);
  EXPECT_TRUE(tp.services.messages[0].text.contains(QString::number(other.serverPort())))
      << tp.services.messages[0].text.toStdString();
  f->pressKey(Qt::Key_2);
  EXPECT_EQ(f->game().litRow(), 2);
}

// The joining details: a secret of 128 random bits new for every show, a 6-digit room code,
// and the line a script reads them from.
TEST_F(Remote, EachShowHasItsOwnSecretAndRoomCode) {
  // What the show prints on its standard output when the service starts, caught in a file.
  QTemporaryDir dir;
  const QString printed = dir.filePath(QStringLiteral("stdout.txt"));
  std::fflush(stdout);
  const int saved = ::dup(1);
  {
    QFile out(printed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ::dup2(out.handle(), 1);
    openOn();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
  }
  QFile in(printed);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString line = QString::fromUtf8(in.readAll());
  const QString secret = service().secret(), room = service().roomCode();
  EXPECT_EQ(line, QStringLiteral("Remote: http://%1:%2/ teacher=%3 room=%4\n")
                      .arg(service().address())
                      .arg(port)
                      .arg(secret, room));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(secret).hasMatch()) << secret.toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(room).hasMatch());
  EXPECT_EQ(service().announcement(),
            QStringLiteral("Remote: http://%1:%2/ teacher=%3 room=%4")
                .arg(service().address())
                .arg(port)
                .arg(secret, room));
  EXPECT_TRUE(remote::Service::isLocalNetwork(QHostAddress(service().address())));
  EXPECT_TRUE(service().teacherUrl().endsWith(QStringLiteral("/teacher#") + secret));
  EXPECT_TRUE(service().groupsUrl().endsWith(QStringLiteral("/groups#") + room));
  show()->exitShow();
  settle();
  openOn();
  EXPECT_NE(service().secret(), secret);
}

// The codes the phones scan, on the key chart and on the console: both read by a real scanner
// as the two addresses, at the sizes they are drawn.
TEST_F(Remote, TheKeyChartAndTheConsoleShowBothCodes) {
  Form1* f = openOn();
  QStringList urls{service().teacherUrl(), service().groupsUrl()};
  urls.sort();
  const QString want = urls.join(u' ');
  ASSERT_NE(f->keyChart()->joinCodes(), nullptr);
  f->pressKey(Qt::Key_H);
  ASSERT_TRUE(f->keyChart()->isVisible());
  EXPECT_EQ(scan(f->keyChart()->grab().toImage()).toStdString(), want.toStdString());
  f->pressKey(Qt::Key_C);
  auto* console = tp.program->loaded<PresenterConsole>(windows::kConsole);
  ASSERT_NE(console, nullptr);
  ASSERT_FALSE(console->joinCodes()->isHidden());
  EXPECT_EQ(scan(console->joinCodes()->picture(console->joinCodes()->size())).toStdString(),
            want.toStdString());
  for (const QSize size : {QSize(300, 200), QSize(180, 420)})
    EXPECT_EQ(scan(console->joinCodes()->picture(size)).toStdString(), want.toStdString())
        << size.width() << "x" << size.height();
}

// The teacher's page acts as the presenter keys and the console's buttons do, on the show's
// own game, and every page is told the outcome.
TEST_F(Remote, TheTeachersPageRunsTheGame) {
  Form1* f = openOn(true);
  const game::Game& g = f->game();
  Phone phone(port);
  ASSERT_TRUE(phone.hello(teacher()));
  EXPECT_EQ(phone.lastState().value(u"rows").toArray().size(), 4);
  EXPECT_EQ(phone.lastState()["rows"].toArray()[1].toObject()["answer"].toString(), u"ROW2ABC");
  struct Step {
    const char* what;
    QJsonObject message;
    std::function<bool()> game;                     // the show's game after it
    std::function<bool(const QJsonObject&)> page;   // what the page is told
  };
  const Step steps[] = {
      {"row 3 lit", {{"key", "3"}}, [&] { return g.litRow() == 3; },
       [](const QJsonObject& s) { return s["lit"] == 3; }},
      {"next row", {{"key", "next"}}, [&] { return g.litRow() == 4; },
       [](const QJsonObject& s) { return s["lit"] == 4; }},
      {"row 2 touched", {{"light", 2}}, [&] { return g.litRow() == 2; },
       [](const QJsonObject& s) { return s["lit"] == 2; }},
      {"question presented", {{"key", "enter"}}, [&] { return g.questionUp() && g.currentRow() == 2; },
       [](const QJsonObject& s) { return s["question"].toString() == u"Q2" && s["answer"].toString() == u"ROW2ABC"; }},
      {"team 2 answers", {{"team", 2}}, [&] { return g.answeringTeam() == 2; },
       [](const QJsonObject& s) { return s["answering"] == 2; }},
      {"right", {{"key", "r"}}, [&] { return g.team(2).score == 10; },
       [](const QJsonObject& s) {
         return s["rows"].toArray()[1].toObject()["state"].toString() == u"right" &&
                s["teams"].toArray()[1].toObject()["score"] == 10;
       }},
      {"undone", {{"key", "undo"}}, [&] { return g.team(2).score == 0; },
       [](const QJsonObject& s) { return s["rows"].toArray()[1].toObject()["state"].toString() == u"open"; }},
      {"score corrected up", {{"score", 1}, {"delta", 1}}, [&] { return g.team(1).score == 10; },
       [](const QJsonObject& s) { return s["teams"].toArray()[0].toObject()["score"] == 10; }},
      {"and down", {{"score", 1}, {"delta", -1}}, [&] { return g.team(1).score == 0; },
       [](const QJsonObject& s) { return s["teams"].toArray()[0].toObject()["score"] == 0; }},
      {"wrong", {{"key", "1"}}, [&] { return g.litRow() == 1; }, nullptr},
      {"", {{"key", "enter"}}, [&] { return g.currentRow() == 1; }, nullptr},
      {"", {{"key", "w"}}, [&] { return g.row(1).look == game::Look::Black; },
       [](const QJsonObject& s) { return s["rows"].toArray()[0].toObject()["state"].toString() == u"wrong"; }},
      {"keyword asked", {{"key", "k"}}, [&] { return g.keywordAsked(); },
       [](const QJsonObject& s) { return s["keywordAsked"] == true; }},
      {"black screen", {{"key", "b"}}, [&] { return f->isBlanked(); },
       [](const QJsonObject& s) { return s["blanked"] == true; }},
      {"nothing lights behind it", {{"light", 3}}, [&] { return g.litRow() != 3; }, nullptr},
      {"back", {{"key", "b"}}, [&] { return !f->isBlanked(); },
       [](const QJsonObject& s) { return s["blanked"] == false; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    phone.send(s.message);
    EXPECT_TRUE(waitFor(s.game, 2000));
    if (s.page) {
      EXPECT_TRUE(phone.sees(s.page));
    }
  }
  EXPECT_FALSE(phone.closed);
}

TEST_F(Remote, TheClockButtonsActOnTheShowsClock) {
  Form1* f = openOn();
  Phone phone(port);
  ASSERT_TRUE(phone.hello(teacher()));
  phone.send({{"key", "1"}});
  phone.send({{"key", "enter"}});
  ASSERT_TRUE(waitFor([&] { return f->game().questionUp(); }));
  // The clock landed, its number on show.
  for (int i = 0; i < 100 && (f->timer(1)->isActive() || f->timer(3)->isActive()); ++i) {
    if (f->timer(1)->isActive()) f->timer1Tick();
    if (f->timer(3)->isActive()) f->timer3Tick();
  }
  ASSERT_TRUE(waitFor([&] { return f->countdown().isCounting(); }));
  phone.send({{"clock", "pause"}});
  ASSERT_TRUE(waitFor([&] { return !f->countdown().isCounting(); }));
  const int before = f->countdown().secondsLeft().value_or(-1);
  phone.send({{"clock", "more"}});
  EXPECT_TRUE(waitFor([&] { return f->countdown().secondsLeft().value_or(-1) == before + 10; }));
  EXPECT_TRUE(phone.sees([&](const QJsonObject& s) { return s["clock"]["seconds"] == before + 10; }));
  phone.send({{"clock", "start"}});
  EXPECT_TRUE(waitFor([&] { return f->countdown().isCounting(); }));
}

// Two teacher's pages (a phone and a tablet): both act, the last action wins, and both are
// told the same.
TEST_F(Remote, TwoTeachersPagesStayInStep) {
  Form1* f = openOn();
  Phone a(port), b(port);
  ASSERT_TRUE(a.hello(teacher()));
  ASSERT_TRUE(b.hello(teacher()));
  a.send({{"key", "2"}});
  b.send({{"key", "4"}});
  ASSERT_TRUE(waitFor([&] { return f->game().litRow() == 4; }));
  for (Phone* p : {&a, &b}) EXPECT_TRUE(p->sees([](const QJsonObject& s) { return s["lit"] == 4; }));
  EXPECT_EQ(service().teacherCount(), 2);
}

// Scripts and stream-deck style controllers: the presenter keys over HTTP, with the secret.
TEST_F(Remote, TheKeysOverHttpNeedTheSecret) {
  Form1* f = openOn();
  struct Case {
    const char* what;
    QByteArray method;
    QString key;
    QByteArray authorization;
    int status;
    int litAfter;
  };
  const QByteArray good = bearer();
  QByteArray wrong = good;
  wrong[wrong.size() - 1] = wrong.back() == '0' ? '1' : '0';
  const Case cases[] = {
      {"no secret", "POST", "2", {}, 403, 0},
      {"wrong secret", "POST", "2", wrong, 403, 0},
      {"secret cut short", "POST", "2", good.left(good.size() - 1), 403, 0},
      {"secret as a password", "POST", "2", "Basic " + good.mid(7), 403, 0},
      {"not a key", "POST", "x", good, 404, 0},
      {"a GET", "GET", "2", good, 405, 0},
      {"row 2", "POST", "2", good, 204, 2},
      {"next", "POST", "next", good, 204, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(post(port, c.key, c.authorization, c.method), c.status);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->game().litRow(), c.litAfter);
  }
}

// A wrong secret or room code changes nothing: the connection is closed as refused, and a
// group's device that asks for more than a buzz is closed too.
TEST_F(Remote, WrongSecretOrRoomCodeIsRefused) {
  Form1* f = openOn(true, true);
  const QStringList before = QStringList{QString::number(f->game().litRow())};
  struct Case {
    const char* what;
    QJsonObject hello;
    QJsonObject then;
  };
  const QString room = service().roomCode();
  const QString otherRoom = QStringLiteral("%1").arg((room.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
  const Case cases[] = {
      {"wrong secret", {{"hello", "teacher"}, {"secret", QString(32, u'0')}}, {}},
      {"room code for the teacher", {{"hello", "teacher"}, {"secret", room}}, {}},
      {"no secret", {{"hello", "teacher"}}, {}},
      {"wrong room", {{"hello", "group"}, {"room", otherRoom}}, {}},
      {"no hello, a key straight away", {{"key", "2"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Phone p(port);
    ASSERT_TRUE(p.connected());
    p.send(c.hello);
    EXPECT_TRUE(p.closedWith(4403));
    EXPECT_TRUE(p.messages.empty()) << "told nothing of the game";
  }
  // The room code lets a device buzz and nothing else.
  for (const QJsonObject& m : {QJsonObject{{"key", "2"}}, QJsonObject{{"light", 2}},
                               QJsonObject{{"team", 2}}, QJsonObject{{"buzz", 1}, {"key", "2"}}}) {
    Phone p(port);
    ASSERT_TRUE(p.hello(group()));
    EXPECT_FALSE(p.lastState().contains(u"rows")) << "no answers for the groups";
    p.send(m);
    EXPECT_TRUE(p.closedWith(4400));
  }
  EXPECT_EQ(f->game().litRow(), 0);
  EXPECT_EQ(f->game().answeringTeam(), 0);
  EXPECT_EQ(service().deviceCount(), 0);
}

// The groups' buzzers: before a question nothing locks; after it the first press of several
// racing devices locks its team in, the others hear "too late", and the show agrees.
TEST_F(Remote, TheFirstBuzzAfterTheQuestionLocksItsTeamIn) {
  Form1* f = openOn(true, true);
  std::vector<std::unique_ptr<Phone>> groups;
  for (int i = 0; i < 9; ++i) {
    groups.push_back(std::make_unique<Phone>(port));
    ASSERT_TRUE(groups.back()->hello(group()));
  }
  Phone teacherPage(port);
  ASSERT_TRUE(teacherPage.hello(teacher()));
  const auto results = [&] {
    std::vector<QString> out;
    for (auto& p : groups)
      if (!p->lastBuzz().isEmpty()) out.push_back(p->lastBuzz());
    return out;
  };
  const auto answered = [&] { return results().size() == groups.size(); };
  const auto clear = [&] {
    for (auto& p : groups) p->messages.clear();
  };

  groups[0]->send({{"buzz", 1}});
  ASSERT_TRUE(waitFor([&] { return !groups[0]->lastBuzz().isEmpty(); }));
  EXPECT_EQ(groups[0]->lastBuzz(), u"late") << "no question yet";
  EXPECT_EQ(f->game().answeringTeam(), 0);

  teacherPage.send({{"key", "1"}});
  teacherPage.send({{"key", "enter"}});
  ASSERT_TRUE(waitFor([&] { return f->game().buzzersOpen(); }));
  for (auto& p : groups) EXPECT_TRUE(p->sees([](const QJsonObject& s) { return s["open"] == true; }));
  pass(350);  // the first device's press has worn off
  clear();
  // Three devices a team, all pressing at once.
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i]->send({{"buzz", int(i % 3) + 1}});
  ASSERT_TRUE(waitFor(answered));
  const int locked = f->game().answeringTeam();
  ASSERT_GE(locked, 1);
  const std::vector<QString> r = results();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const int team = int(i % 3) + 1;
    if (team != locked) {
      EXPECT_EQ(r[i], u"late") << "device " << i;
    }
  }
  EXPECT_EQ(std::count(r.begin(), r.end(), QStringLiteral("locked")), 1) << "one press locks, the team's other devices come after it";
  for (auto& p : groups)
    EXPECT_TRUE(p->sees([&](const QJsonObject& s) { return s["answering"] == locked; }));
  EXPECT_TRUE(teacherPage.sees([&](const QJsonObject& s) { return s["answering"] == locked; }));

  // Wrong: the buzzers open again for the others.
  teacherPage.send({{"key", "w"}});
  ASSERT_TRUE(waitFor([&] { return f->game().answeringTeam() == 0 && f->game().buzzersOpen(); }));
  const std::size_t other = locked == 1 ? 1 : 0;  // a device of another team
  pass(350);
  groups[other]->send({{"buzz", int(other % 3) + 1}});
  EXPECT_TRUE(waitFor([&] { return f->game().answeringTeam() == int(other % 3) + 1; }));
}

// A device pressing as fast as it can: one press in each gap reaches the show, and a flood
// closes that device only.
TEST_F(Remote, BuzzesAreLimitedPerDevice) {
  Form1* f = openOn(true, true);
  Phone teacherPage(port), hammer(port), calm(port);
  ASSERT_TRUE(teacherPage.hello(teacher()));
  ASSERT_TRUE(hammer.hello(group()));
  ASSERT_TRUE(calm.hello(group()));
  int presses = 0;
  QObject::connect(&f->game(), &game::Game::buzzedIn, [&] { ++presses; });
  hammer.send({{"buzz", 1}});
  hammer.send({{"buzz", 1}});
  ASSERT_TRUE(waitFor([&] { return hammer.lastBuzz() == u"wait"; })) << "pressed again within the gap";
  for (int i = 0; i < 200; ++i) hammer.send({{"buzz", 1}});
  EXPECT_TRUE(hammer.closedWith(4429));
  EXPECT_EQ(presses, 0) << "no question: nothing locked";
  // The teacher's page, holding the secret, goes as fast as the teacher taps.
  for (int i = 0; i < 200; ++i) teacherPage.send({{"light", i % 4 + 1}});
  EXPECT_TRUE(teacherPage.sees([](const QJsonObject& s) { return s["lit"] == 4; }));
  EXPECT_FALSE(teacherPage.closed);
  teacherPage.send({{"key", "1"}});
  teacherPage.send({{"key", "enter"}});
  ASSERT_TRUE(waitFor([&] { return f->game().buzzersOpen(); }));
  calm.send({{"buzz", 2}});
  EXPECT_TRUE(waitFor([&] { return f->game().answeringTeam() == 2; }));
  EXPECT_FALSE(calm.closed);
}

// Bad input closes the connection it came on and nothing else: the teacher's page beside it
// goes on working.
TEST_F(Remote, BadMessagesCloseThatConnectionOnly) {
  Form1* f = openOn();
  Phone teacherPage(port);
  ASSERT_TRUE(teacherPage.hello(teacher()));
  struct Case {
    const char* what;
    int opcode;
    QByteArray payload;
    bool afterHello;
  };
  const QByteArray hello = QJsonDocument(teacher()).toJson(QJsonDocument::Compact);
  const Case cases[] = {
      {"10 MB message", 1, QByteArray(10 * 1024 * 1024, 'x'), false},
      {"10 MB after the hello", 1, QByteArray(10 * 1024 * 1024, ' '), true},
      {"invalid UTF-8", 1, QByteArray("{\"key\":\"\xff\xfe\"}"), true},
      {"not JSON", 1, QByteArray("{key: 2"), true},
      {"JSON but not an object", 1, QByteArray("[\"key\",\"2\"]"), true},
      {"a key that is none", 1, QByteArray("{\"key\":\"F12\"}"), true},
      {"row out of range", 1, QByteArray("{\"light\":99}"), true},
      {"binary", 2, QByteArray("\x01\x02"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawSocket raw(port);
    ASSERT_TRUE(raw.upgrade());
    if (c.afterHello) raw.frame(1, hello);
    raw.frame(c.opcode, c.payload);
    EXPECT_TRUE(raw.gone());
    teacherPage.send({{"light", f->game().litRow() == 2 ? 3 : 2}});
    EXPECT_TRUE(waitFor([&] { return f->game().litRow() != 0 && teacherPage.lastState()["lit"] == f->game().litRow(); }));
    EXPECT_FALSE(teacherPage.closed);
  }
  // A request that never ends, and one of 10 MB, are cut off; the pages still load.
  for (const QByteArray& head : {QByteArray("GET / HTTP/1.1\r\nX-Long: ") + QByteArray(10 * 1024 * 1024, 'a'),
                                 QByteArray("POST /api/key/1 HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n") +
                                     QByteArray(10 * 1024 * 1024, 'a')}) {
    RawSocket raw(port);
    ASSERT_TRUE(raw.s.waitForConnected(3000));
    raw.s.write(head);
    EXPECT_TRUE(raw.gone());
  }
  EXPECT_EQ(post(port, QStringLiteral("4"), bearer()), 204);
  EXPECT_EQ(f->game().litRow(), 4);
}

// Many connections at once: past the limit they are turned away at the door, and the
// devices already there go on.
TEST_F(Remote, ConnectionsPastTheLimitAreTurnedAway) {
  Form1* f = openOn();
  Phone teacherPage(port);
  ASSERT_TRUE(teacherPage.hello(teacher()));
  std::vector<std::unique_ptr<QTcpSocket>> crowd;
  for (int i = 0; i < 10000; ++i) {
    crowd.push_back(std::make_unique<QTcpSocket>());
    crowd.back()->connectToHost(QHostAddress::LocalHost, port);
    if (i % 500 == 0) QCoreApplication::processEvents();
  }
  waitFor([&] { return service().socketCount() >= 95; }, 3000);
  pass(200);
  EXPECT_LE(service().socketCount(), 96);
  teacherPage.send({{"key", "3"}});
  EXPECT_TRUE(waitFor([&] { return f->game().litRow() == 3; }));
  crowd.clear();
  // Once they have gone, there is room again (the service first turns away what is still
  // queued at the door, thousands of connections on a busy machine).
  EXPECT_TRUE(waitFor([&] { return service().socketCount() <= 1; }, 30000));
  Phone late(port);
  EXPECT_TRUE(late.hello(teacher()));
}

// A device that never reads what it is sent is let go before the show's messages to it pile
// up; the page beside it is still told everything.
TEST_F(Remote, ADeviceThatNeverReadsIsLetGo) {
  Form1* f = openOn();
  Phone teacherPage(port);
  ASSERT_TRUE(teacherPage.hello(teacher()));
  RawSocket deaf(port);
  deaf.s.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 2048);
  ASSERT_TRUE(deaf.upgrade());
  // Deaf from here on: the handshake's answer is read whole first (a byte per event on a
  // loaded machine could outlast the wait), then nothing more is taken from the socket.
  deaf.s.setReadBufferSize(1);
  deaf.frame(1, QJsonDocument(teacher()).toJson(QJsonDocument::Compact));
  ASSERT_TRUE(waitFor([&] { return service().teacherCount() == 2; }));
  // Every row lit in turn, each a new state for both pages, until the deaf one is dropped.
  for (int i = 0; i < 20000 && service().teacherCount() == 2; ++i) {
    f->highlightRow(i % 4 + 1);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(service().teacherCount(), 1);
  f->highlightRow(f->game().litRow() == 2 ? 3 : 2);
  EXPECT_TRUE(teacherPage.sees([&](const QJsonObject& s) { return s["lit"] == f->game().litRow(); }));
  EXPECT_FALSE(teacherPage.closed);
}

// The Wi-Fi drops mid-game: the phone comes back and is told the game as it is now.
TEST_F(Remote, APhoneThatComesBackSeesTheCurrentGame) {
  Form1* f = openOn();
  auto phone = std::make_unique<Phone>(port);
  ASSERT_TRUE(phone->hello(teacher()));
  phone->ws.abort();
  phone.reset();
  ASSERT_TRUE(waitFor([&] { return service().deviceCount() == 0; }));
  ASSERT_EQ(post(port, QStringLiteral("3"), bearer()), 204);
  Phone back(port);
  ASSERT_TRUE(back.hello(teacher()));
  EXPECT_EQ(back.lastState()["lit"], 3);
  EXPECT_EQ(f->game().litRow(), 3);
  // WebSockets that came and went leave no place taken.
  EXPECT_TRUE(waitFor([&] { return service().socketCount() == 1; }));
}

// The service goes with the show: its port is closed and its devices let go.
TEST_F(Remote, TheServiceStopsWhenTheShowCloses) {
  openOn();
  Phone phone(port);
  ASSERT_TRUE(phone.hello(teacher()));
  show()->exitShow();
  settle();
  EXPECT_TRUE(waitFor([&] { return phone.closed; }));
  QTcpSocket s;
  s.connectToHost(QHostAddress::LocalHost, port);
  EXPECT_FALSE(s.waitForConnected(1000));
}

// The pages are served from the program itself, with the rules that keep network text text.
TEST_F(Remote, ThePagesAreServedFromTheProgram) {
  openOn();
  QNetworkAccessManager net;
  for (const char* path : {"/", "/teacher", "/groups", "/remote.css", "/common.js", "/teacher.js",
                           "/groups.js", "/nothing", "/../remote_service.cpp"}) {
    SCOPED_TRACE(path);
    std::unique_ptr<QNetworkReply> reply(
        net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)))));
    waitFor([&] { return reply->isFinished(); });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    if (QByteArray(path) == "/nothing" || QByteArray(path).contains("..")) {
      EXPECT_EQ(status, 404);
      continue;
    }
    EXPECT_EQ(status, 200);
    EXPECT_GT(body.size(), 100);
    EXPECT_TRUE(reply->rawHeader("Content-Security-Policy").contains("script-src 'self'"));
  }
}

}  // namespace
}  // namespace kc::testing
