// The phones' pages in a real browser (headless Chromium from Debian) at a phone's size, against
// the show on a real X server: the teacher's page and a group's page load from the program,
// draw the game, and a tap on them reaches the show. The browser is driven over its DevTools
// WebSocket; the screenshots are kept when KELVORA_SHOTS names a folder.

#include "core/testing/wait.h"
#include "core/text/tcvn3.h"
#include "remote/remote_settings.h"
#include "show/game/game.h"
#include "show/game/team_settings.h"
#include "show/remote_link.h"
#include "show/tests/show_fixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>

#include <memory>

namespace kc::testing {
namespace {

// One headless Chromium showing one page at a phone's size.
class Browser {
 public:
  static QString program() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

  bool open(const QString& url) {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                               QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"),
                               QStringLiteral("--no-first-run"),
                               QStringLiteral("--disable-background-networking"),
                               QStringLiteral("--disable-component-update"),
                               QStringLiteral("--disable-sync"),
                               QStringLiteral("--user-data-dir=") + profile_.path(),
                               QStringLiteral("--remote-debugging-port=0"),
                               QStringLiteral("--window-size=360,740"), QStringLiteral("about:blank")});
    // "DevTools listening on ws://127.0.0.1:PORT/devtools/browser/…"
    QByteArray err;
    const QRegularExpression listening(QStringLiteral("ws://127\\.0\\.0\\.1:(\\d+)/"));
    QRegularExpressionMatch m;
    const bool up = waitFor(
        [&] {
          err += process_.readAllStandardError();
          m = listening.match(QString::fromUtf8(err));
          return m.hasMatch() || process_.state() == QProcess::NotRunning;
        },
        30000);
    if (!up || !m.hasMatch()) {
      ADD_FAILURE() << "Chromium did not start: " << err.toStdString();
      return false;
    }
    const QString debugPort = m.captured(1);
    // The page's own DevTools connection.
    QNetworkAccessManager net;
    std::unique_ptr<QNetworkReply> list(net.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(debugPort)))));
    waitFor([&] { return list->isFinished(); }, 10000);
    QString target;
    for (const QJsonValue& t : QJsonDocument::fromJson(list->readAll()).array())
      if (t[u"type"].toString() == u"page") target = t[u"webSocketDebuggerUrl"].toString();
    if (target.isEmpty()) return false;
    QObject::connect(&devtools_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
      if (m.contains(u"id")) answers_[m[u"id"].toInt()] = m;
    });
    devtools_.open(QUrl(target));
    if (!waitFor([&] { return devtools_.state() == QAbstractSocket::ConnectedState; }, 10000)) return false;
    call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
         {{"width", 360}, {"height", 740}, {"deviceScaleFactor", 2}, {"mobile", true}});
    call(QStringLiteral("Page.navigate"), {{"url", url}});
    return true;
  }

  ~Browser() {
    devtools_.abort();
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  QJsonObject call(const QString& method, const QJsonObject& params = {}) {
    const int id = ++lastId_;
    devtools_.sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
            .toJson(QJsonDocument::Compact)));
    waitFor([&] { return answers_.contains(id); }, 15000);
    return answers_.take(id).value(u"result").toObject();
  }
  // A script's value in the page.
  QJsonValue eval(const QString& expression) {
    return call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}})
        .value(u"result")
        .toObject()
        .value(u"value");
  }
  QString text(const QString& id) {
    return eval(QStringLiteral("(document.getElementById('%1')||{}).textContent||''").arg(id)).toString();
  }
  bool waitForText(const QString& id, const QString& want) {
    return waitFor([&] { return text(id).contains(want); }, 10000);
  }
  // A tap where the element is, as a finger's.
  void tap(const QString& selector) {
    const QJsonObject box = eval(QStringLiteral("(() => { const e = document.querySelector(\"%1\");"
                                                " e.scrollIntoView({block: 'center'});"
                                                " const r = e.getBoundingClientRect();"
                                                " return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()")
                                     .arg(selector))
                                .toObject();
    for (const char* type : {"mousePressed", "mouseReleased"})
      call(QStringLiteral("Input.dispatchMouseEvent"), {{"type", type},
                                                        {"x", box[u"x"].toDouble()},
                                                        {"y", box[u"y"].toDouble()},
                                                        {"button", "left"},
                                                        {"clickCount", 1}});
  }
  QImage screenshot() {
    const QByteArray png = QByteArray::fromBase64(
        call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}).value(u"data").toString().toLatin1());
    return QImage::fromData(png, "PNG");
  }
  void keep(const QImage& shot, const QString& name) {
    const QString folder = qEnvironmentVariable("KELVORA_SHOTS");
    if (!folder.isEmpty()) shot.save(QDir(folder).filePath(name));
  }

 private:
  QTemporaryDir profile_;  // a fresh profile for every run
  QProcess process_;
  QWebSocket devtools_;
  QHash<int, QJsonObject> answers_;
  int lastId_ = 0;
};

class RemotePages : public ShowTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (Browser::program().isEmpty()) GTEST_SKIP() << "chromium is not installed";
  }
  Form1* openOn() {
    writeFile(tp.path(game::kTeamsFile),
              eightBit({"1", "10", "A", tcvn3::encode(u"Tổ Hướng Dương"), "C"}));
    writeFile(tp.path(game::kTeamRulesFile),
              eightBit({"10", "20", "0", "1", "A", "S", "D", "F", "G", "J", "L", "M"}));
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    EXPECT_TRUE(remote::writeSettings(tp.folder(), {true, port}));
    Form1* f = open(simplePuzzle(6));
    f->show();
    EXPECT_NE(f->remote(), nullptr);
    return f;
  }
  // The page's address on loopback: the browser runs on this machine.
  QString local(const QString& url) const {
    QUrl u(url);
    u.setHost(QStringLiteral("127.0.0.1"));
    return u.toString();
  }
};

TEST_F(RemotePages, TheTeachersPageOnAPhoneRunsTheShow) {
  Form1* f = openOn();
  ASSERT_NE(f->remote(), nullptr);
  Browser phone;
  ASSERT_TRUE(phone.open(local(f->remote()->service().teacherUrl())));
  ASSERT_TRUE(phone.waitForText(QStringLiteral("status"), QStringLiteral("Đã kết nối")))
      << phone.text(QStringLiteral("status")).toStdString();
  EXPECT_EQ(phone.eval(QStringLiteral("document.querySelectorAll('#rows li').length")).toInt(), 6);
  // Nothing wider than the phone: no sideways scrolling in the classroom.
  EXPECT_LE(phone.eval(QStringLiteral("document.documentElement.scrollWidth")).toInt(), 360);
  // Touch targets a thumb finds: no button smaller than 44 px either way.
  EXPECT_EQ(phone.eval(QStringLiteral(
                "[...document.querySelectorAll('button')].filter(b => b.offsetParent &&"
                " (b.offsetHeight < 44 || b.offsetWidth < 44)).map(b => b.textContent).join('|')"))
                .toString()
                .toStdString(),
            "");
  // The groups' names whole, not cut short beside their buttons.
  EXPECT_EQ(phone.eval(QStringLiteral("[...document.querySelectorAll('#teams .name')]"
                                      ".filter(e => e.scrollWidth > e.clientWidth).length"))
                .toInt(-1),
            0);

  phone.tap(QStringLiteral("#rows li:nth-child(3) button"));
  EXPECT_TRUE(waitFor([&] { return f->game().litRow() == 3; }));
  phone.tap(QStringLiteral("#enter"));
  EXPECT_TRUE(waitFor([&] { return f->game().questionUp() && f->game().currentRow() == 3; }));
  EXPECT_TRUE(phone.waitForText(QStringLiteral("question"), QStringLiteral("Q3")));
  phone.keep(phone.screenshot(), QStringLiteral("teacher-question.png"));
  phone.tap(QStringLiteral("#teams .team:nth-child(2) button.choose"));
  EXPECT_TRUE(waitFor([&] { return f->game().answeringTeam() == 2; }));
  phone.tap(QStringLiteral("#right"));
  EXPECT_TRUE(waitFor([&] { return f->game().team(2).score == 10; }));
  EXPECT_TRUE(waitFor([&] {
    return phone.eval(QStringLiteral("document.querySelector('#teams .team:nth-child(2) .score').textContent"))
               .toString() == u"10";
  }));
  phone.tap(QStringLiteral("#blank"));
  EXPECT_TRUE(waitFor([&] { return f->isBlanked(); }));
  EXPECT_TRUE(phone.waitForText(QStringLiteral("blank"), QStringLiteral("Hiện lại")));
  phone.keep(phone.screenshot(), QStringLiteral("teacher-black.png"));
}

TEST_F(RemotePages, AGroupsPhoneBuzzes) {
  Form1* f = openOn();
  ASSERT_NE(f->remote(), nullptr);
  Browser phone;
  ASSERT_TRUE(phone.open(local(f->remote()->service().groupsUrl())));
  ASSERT_TRUE(phone.waitForText(QStringLiteral("status"), QStringLiteral("Đã kết nối")));
  EXPECT_TRUE(waitFor([&] {
    return phone.eval(QStringLiteral("document.querySelectorAll('#teamList button').length")).toInt() == 3;
  }));
  EXPECT_EQ(phone.eval(QStringLiteral("document.querySelector('#teamList button:nth-child(2)').textContent"))
                .toString(),
            QStringLiteral(u"Tổ Hướng Dương"));
  phone.keep(phone.screenshot(), QStringLiteral("groups-choose.png"));
  phone.tap(QStringLiteral("#teamList button:nth-child(2)"));
  EXPECT_TRUE(phone.waitForText(QStringLiteral("message"), QStringLiteral("Chờ câu hỏi")));
  // The buzzer and "Đổi nhóm" are targets a finger finds, and nothing is wider than the phone.
  EXPECT_EQ(phone.eval(QStringLiteral(
                "[...document.querySelectorAll('button')].filter(b => b.offsetParent &&"
                " (b.offsetHeight < 44 || b.offsetWidth < 44)).map(b => b.textContent).join('|')"))
                .toString()
                .toStdString(),
            "");
  EXPECT_LE(phone.eval(QStringLiteral("document.documentElement.scrollWidth")).toInt(), 360);
  f->pressKey(Qt::Key_1);
  f->pressKey(Qt::Key_Return);
  EXPECT_TRUE(phone.waitForText(QStringLiteral("message"), QStringLiteral("Bấm ngay")));
  phone.tap(QStringLiteral("#buzzer"));
  EXPECT_TRUE(waitFor([&] { return f->game().answeringTeam() == 2; }));
  EXPECT_TRUE(phone.waitForText(QStringLiteral("message"), QStringLiteral("Nhóm em được trả lời")));
  phone.keep(phone.screenshot(), QStringLiteral("groups-locked.png"));
}

// The wrong room code: the page says so and the show is untouched.
TEST_F(RemotePages, AWrongRoomCodeIsToldAndChangesNothing) {
  Form1* f = openOn();
  ASSERT_NE(f->remote(), nullptr);
  QUrl url(local(f->remote()->service().groupsUrl()));
  url.setFragment(QStringLiteral("000000") == f->remote()->service().roomCode() ? QStringLiteral("000001")
                                                                                 : QStringLiteral("000000"));
  Browser phone;
  ASSERT_TRUE(phone.open(url.toString()));
  EXPECT_TRUE(phone.waitForText(QStringLiteral("status"), QStringLiteral("Mã phòng không đúng")));
  EXPECT_EQ(phone.eval(QStringLiteral("document.querySelectorAll('#teamList button').length")).toInt(), 0);
  EXPECT_EQ(f->remote()->service().deviceCount(), 0);
}

}  // namespace
}  // namespace kc::testing
