#include "remote/remote_service.h"

#include <QDateTime>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>

namespace kc::remote {

namespace {

using Status = QHttpServerResponder::StatusCode;

// How long a device has to say who it is, and how long an HTTP connection may stay open (a
// page loads in well under a second; a connection that trickles bytes must not hold a place).
constexpr int kHelloMs = 5000;
constexpr int kHttpLifeMs = 20000;
// Devices that went away without a word (the Wi-Fi dropped) are found by a ping that gets no
// answer by the next round.
constexpr int kSweepMs = 1000;
constexpr int kPingMs = 15000;
constexpr const char* kOpenedProperty = "kcOpened";
constexpr const char* kUpgradedProperty = "kcWebSocket";

// WebSocket close codes: the application's own range for "not allowed" and "too many".
constexpr int kCloseForbidden = 4403;
constexpr int kCloseTooMany = 4429;
constexpr int kCloseBadMessage = 4400;

struct Page {
  const char* path;
  const char* resource;
  const char* type;
};
constexpr Page kPages[] = {
    {"/", ":/remote/index.html", "text/html; charset=utf-8"},
    {"/teacher", ":/remote/teacher.html", "text/html; charset=utf-8"},
    {"/groups", ":/remote/groups.html", "text/html; charset=utf-8"},
    {"/remote.css", ":/remote/remote.css", "text/css; charset=utf-8"},
    {"/common.js", ":/remote/common.js", "text/javascript; charset=utf-8"},
    {"/teacher.js", ":/remote/teacher.js", "text/javascript; charset=utf-8"},
    {"/groups.js", ":/remote/groups.js", "text/javascript; charset=utf-8"},
    {"/index.js", ":/remote/index.js", "text/javascript; charset=utf-8"},
};

// Keys the automation endpoint takes: the presenter keys by their names in the key table.
bool isKeyName(const QString& name) {
  static const QStringList kNames = {
      QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
      QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
      QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("next"),
      QStringLiteral("previous"), QStringLiteral("enter"), QStringLiteral("k"),
      QStringLiteral("r"), QStringLiteral("w"), QStringLiteral("esc"), QStringLiteral("b"),
      QStringLiteral("undo")};
  return kNames.contains(name);
}

QString randomHex(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
  return QString::fromLatin1(raw.toHex());
}

bool inSubnet(const QHostAddress& a, const char* subnet) {
  return a.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(subnet)));
}

QList<QHostAddress> localAddresses() {
  QList<QHostAddress> out;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      const QHostAddress a = e.ip();
      if (a.protocol() == QAbstractSocket::IPv4Protocol && Service::isLocalNetwork(a) &&
          !a.isLoopback())
        out << a;
    }
  }
  // The school's network before a link-local address a cable without DHCP gives.
  std::stable_sort(out.begin(), out.end(), [](const QHostAddress& x, const QHostAddress& y) {
    return !x.isLinkLocal() && y.isLinkLocal();
  });
  return out;
}

}  // namespace

// One listening address. Each connection is looked at before the HTTP server sees it: devices
// outside the local network and connections past the limit are closed at once, and a request
// that grows past the limit is cut off.
class Service::Listener : public QTcpServer {
 public:
  Listener(Service& service) : QTcpServer(&service), service_(service) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    if (!isLocalNetwork(socket->peerAddress()) ||
        (service_.count(), service_.sockets_ >= service_.options_.maxSockets)) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    service_.acceptSocket(socket);
    addPendingConnection(socket);
  }

 private:
  Service& service_;
};

bool Service::isLocalNetwork(const QHostAddress& address) {
  bool ok = false;
  const quint32 v4 = address.toIPv4Address(&ok);
  if (ok) {
    const QHostAddress a(v4);
    return a.isLoopback() || inSubnet(a, "10.0.0.0/8") || inSubnet(a, "172.16.0.0/12") ||
           inSubnet(a, "192.168.0.0/16") || inSubnet(a, "169.254.0.0/16");
  }
  return address.isLoopback() || inSubnet(address, "fc00::/7") || inSubnet(address, "fe80::/10");
}

Service::Service(Show& show, Options options, QObject* parent)
    : QAbstractHttpServer(parent), show_(show), options_(std::move(options)) {
  secret_ = randomHex(16);
  room_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                   QLatin1Char('0'));
  sweepTimer_ = new QTimer(this);
  sweepTimer_->setInterval(kSweepMs);
  connect(sweepTimer_, &QTimer::timeout, this, &Service::sweep);
  connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &Service::takeWebSockets);
}

Service::~Service() { stop(); }

bool Service::start() {
  QList<QHostAddress> addresses = options_.addresses;
  const QList<QHostAddress> network = localAddresses();
  if (addresses.isEmpty()) addresses = QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)} + network;
  address_ = network.isEmpty() ? QStringLiteral("127.0.0.1") : network.first().toString();
  if (!options_.addresses.isEmpty()) {
    // Told which addresses to use: the first that is not loopback is the one to scan.
    address_ = options_.addresses.first().toString();
    for (const QHostAddress& a : options_.addresses)
      if (!a.isLoopback()) {
        address_ = a.toString();
        break;
      }
  }
  quint16 port = quint16(options_.port);
  QStringList failures;
  for (const QHostAddress& a : addresses) {
    auto* l = new Listener(*this);
    // Every address on the one port: the first chooses it when any port will do.
    if (!l->listen(a, port)) {
      failures << a.toString() + QStringLiteral(": ") + l->errorString();
      delete l;
      continue;
    }
    port = l->serverPort();
    bind(l);
    listeners_.push_back(l);
  }
  if (listeners_.empty()) {
    error_ = failures.join(QStringLiteral("; "));
    return false;
  }
  port_ = port;
  sweepTimer_->start();
  return true;
}

void Service::stop() {
  sweepTimer_->stop();
  // Told nothing more: the devices go with the service, not one by one.
  for (auto& c : clients_) {
    c->socket->disconnect(this);
    c->socket->abort();
  }
  clients_.clear();
  for (auto& l : listeners_)
    if (l) l->close();
  // Connections still loading a page end with the service.
  for (const QPointer<QTcpSocket>& s : std::vector<QPointer<QTcpSocket>>(open_))
    if (s) s->abort();
  open_.clear();
  listeners_.clear();
  count();
}

QString Service::teacherUrl() const {
  return QStringLiteral("http://%1:%2/teacher#%3").arg(address_).arg(port_).arg(secret_);
}

QString Service::groupsUrl() const {
  return QStringLiteral("http://%1:%2/groups#%3").arg(address_).arg(port_).arg(room_);
}

QString Service::announcement() const {
  return QStringLiteral("Remote: http://%1:%2/ teacher=%3 room=%4")
      .arg(address_)
      .arg(port_)
      .arg(secret_, room_);
}

void Service::count() {
  open_.erase(std::remove_if(open_.begin(), open_.end(), [](const QPointer<QTcpSocket>& s) { return !s; }),
              open_.end());
  sockets_ = int(open_.size());
  devices_ = int(std::count_if(clients_.begin(), clients_.end(),
                               [](const auto& c) { return c->role != Client::Role::Unknown; }));
  teachers_ = int(std::count_if(clients_.begin(), clients_.end(),
                                [](const auto& c) { return c->role == Client::Role::Teacher; }));
}

void Service::acceptSocket(QTcpSocket* socket) {
  socket->setProperty(kOpenedProperty, QDateTime::currentMSecsSinceEpoch());
  open_.emplace_back(socket);
  // Connected before the HTTP server's own reader: a request that grows past the limit is
  // cut off before it is parsed again. (A WebSocket's frames have their own limits.)
  connect(socket, &QTcpSocket::readyRead, socket, [socket] {
    if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
  });
  // A closed connection is let go at once, not when the server is.
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  count();
}

bool Service::secretMatches(QByteArrayView given) const {
  // Compared in full whatever the first difference, so the time taken tells nothing.
  const QByteArray want = secret_.toLatin1();
  unsigned diff = unsigned(given.size() ^ want.size());
  for (qsizetype i = 0; i < want.size(); ++i)
    diff |= unsigned(std::uint8_t(i < given.size() ? given[i] : 0) ^ std::uint8_t(want[i]));
  return diff == 0;
}

void Service::answer(QTcpSocket* socket, const QHttpServerRequest& request, int status,
                     const QByteArray& type, const QByteArray& body) {
  QHttpServerResponder r = makeResponder(request, socket);
  // The pages load nothing from elsewhere and run only our own scripts: text that came from
  // the network can never become code, whatever a page does with it.
  r.write(body,
          {{"Content-Type", type.isEmpty() ? QByteArray("text/plain; charset=utf-8") : type},
           {"Cache-Control", "no-store"},
           {"X-Content-Type-Options", "nosniff"},
           {"Referrer-Policy", "no-referrer"},
           {"Content-Security-Policy",
            "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
            "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"}},
          Status(status));
}

bool Service::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const QString path = request.url().path();
  // A page's WebSocket: taken over by the WebSocket server once we say we handle it (the
  // socket's own connections are dropped then, so it is marked as no longer a page load).
  if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
    if (path != u"/ws") return false;
    socket->setProperty(kUpgradedProperty, true);
    return true;
  }
  if (path.startsWith(u"/api/key/")) {
    if (request.method() != QHttpServerRequest::Method::Post) {
      answer(socket, request, int(Status::MethodNotAllowed));
      return true;
    }
    const QByteArray auth = request.value("Authorization");
    if (!auth.startsWith("Bearer ") || !secretMatches(auth.mid(7).trimmed())) {
      answer(socket, request, int(Status::Forbidden), {}, "forbidden\n");
      return true;
    }
    const QString name = path.mid(9);
    if (!isKeyName(name) || !show_.pressKey(name)) {
      answer(socket, request, int(Status::NotFound), {}, "no such key\n");
      return true;
    }
    answer(socket, request, int(Status::NoContent));
    return true;
  }
  for (const Page& p : kPages) {
    if (path != QLatin1String(p.path)) continue;
    if (request.method() != QHttpServerRequest::Method::Get &&
        request.method() != QHttpServerRequest::Method::Head) {
      answer(socket, request, int(Status::MethodNotAllowed));
      return true;
    }
    QFile f(QString::fromLatin1(p.resource));
    f.open(QIODevice::ReadOnly);
    answer(socket, request, int(Status::Ok), p.type, f.readAll());
    return true;
  }
  return false;
}

void Service::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  answer(socket, request, int(Status::NotFound), {}, "not found\n");
}

void Service::takeWebSockets() {
  while (hasPendingWebSocketConnections()) {
    std::unique_ptr<QWebSocket> ws = nextPendingWebSocketConnection();
    if (!ws) continue;
    ws->setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
    ws->setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
    // A page of another site must not speak for a device that happens to have ours open.
    const QUrl url = ws->requestUrl();
    const QString origin = ws->origin();
    const bool sameOrigin =
        origin.isEmpty() || (QUrl(origin).host() == url.host() && QUrl(origin).port(80) == url.port(80));
    const int devices = int(clients_.size());
    if (url.path() != u"/ws" || !sameOrigin || devices >= options_.maxDevices) {
      ws->close(QWebSocketProtocol::CloseCode(devices >= options_.maxDevices ? kCloseTooMany
                                                                             : kCloseForbidden));
      ws.release()->deleteLater();
      continue;
    }
    auto client = std::make_unique<Client>();
    client->socket = std::move(ws);
    client->since.start();
    client->allowanceAt.start();
    Client* c = client.get();
    QWebSocket* s = c->socket.get();
    connect(s, &QWebSocket::textMessageReceived, this,
            [this, c](const QString& text) { onMessage(c, text); });
    connect(s, &QWebSocket::binaryMessageReceived, this,
            [this, c] { drop(c, kCloseBadMessage, QStringLiteral("binary")); });
    connect(s, &QWebSocket::pong, this, [c] { c->pongDue = false; });
    connect(s, &QWebSocket::disconnected, this, [this, c] { drop(c, 0, {}); });
    clients_.push_back(std::move(client));
  }
  count();
}

void Service::drop(Client* c, int code, const QString& why) {
  const auto it = std::find_if(clients_.begin(), clients_.end(),
                               [c](const auto& p) { return p.get() == c; });
  if (it == clients_.end()) return;
  std::unique_ptr<Client> gone = std::move(*it);
  clients_.erase(it);
  const bool wasDevice = gone->role != Client::Role::Unknown;
  QWebSocket* s = gone->socket.release();
  s->disconnect(this);
  if (code != 0 && s->state() == QAbstractSocket::ConnectedState)
    s->close(QWebSocketProtocol::CloseCode(code), why);
  else
    s->abort();
  s->deleteLater();
  count();
  if (wasDevice) emit devicesChanged();
}

void Service::sendTo(Client* c, const QJsonObject& message) {
  sendText(c, QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void Service::sendText(Client* c, const QString& text) {
  // A device that reads nothing is let go before what waits for it grows without bound.
  if (c->socket->bytesToWrite() > kMaxUnsentBytes) {
    // Later, not while the caller may still be walking the devices; found again by its
    // socket, as the client's memory may hold another device by then.
    QTimer::singleShot(0, this, [this, socket = QPointer<QWebSocket>(c->socket.get())] {
      for (const auto& other : clients_)
        if (socket && other->socket.get() == socket) return drop(other.get(), 0, {});
    });
    return;
  }
  c->socket->sendTextMessage(text);
}

void Service::onMessage(Client* c, const QString& text) {
  // An allowance that comes back with time: a burst of taps is fine, a flood is not. The
  // teacher's page, which proved itself with the secret, may go as fast as the teacher (or a
  // script holding the secret) likes, as the keys over HTTP may.
  if (c->role != Client::Role::Teacher) {
    c->allowance = std::min<double>(kBurstMessages, c->allowance + c->allowanceAt.restart() *
                                                                       kMessagesPerSecond / 1000.0);
    if (c->allowance < 1) {
      drop(c, kCloseTooMany, QStringLiteral("too many messages"));
      return;
    }
    c->allowance -= 1;
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    drop(c, kCloseBadMessage, QStringLiteral("not a message"));
    return;
  }
  const QJsonObject m = doc.object();
  if (c->role == Client::Role::Unknown) {
    const QString hello = m.value(u"hello").toString();
    if (hello == u"teacher" && secretMatches(m.value(u"secret").toString().toLatin1())) {
      c->role = Client::Role::Teacher;
      if (teacherText_.isEmpty()) sendTo(c, show_.teacherState());
      else sendText(c, teacherText_);
    } else if (hello == u"group" && m.value(u"room").toString() == room_) {
      c->role = Client::Role::Group;
      if (groupText_.isEmpty()) sendTo(c, show_.groupState());
      else sendText(c, groupText_);
    } else {
      drop(c, kCloseForbidden, QStringLiteral("forbidden"));
      return;
    }
    count();
    emit devicesChanged();
    return;
  }
  if (c->role == Client::Role::Group) {
    // A group's device buzzes and does nothing else.
    const int team = m.value(u"buzz").toInt(0);
    if (m.size() != 1 || team < 1 || team > show_.teamCount()) {
      drop(c, kCloseBadMessage, QStringLiteral("not a message"));
      return;
    }
    // Pressed again too soon: not passed on, so no device can hammer the lock-out.
    if (c->lastBuzz.isValid() && c->lastBuzz.elapsed() < kBuzzGapMs) {
      sendTo(c, QJsonObject{{"type", "buzz"}, {"team", team}, {"result", "wait"}});
      return;
    }
    c->lastBuzz.start();
    const bool locked = show_.buzz(team);
    sendTo(c, QJsonObject{{"type", "buzz"},
                          {"team", team},
                          {"result", locked ? QStringLiteral("locked") : QStringLiteral("late")}});
    return;
  }
  // The teacher's page.
  bool ok = true;
  if (m.contains(u"key")) {
    const QString key = m.value(u"key").toString();
    ok = isKeyName(key) && show_.pressKey(key);
  } else if (m.contains(u"clock")) {
    const QString what = m.value(u"clock").toString();
    if (what == u"start") show_.clock(Show::Clock::Start);
    else if (what == u"pause") show_.clock(Show::Clock::Pause);
    else if (what == u"more") show_.clock(Show::Clock::MoreTime);
    else ok = false;
  } else if (m.contains(u"light")) {
    const int row = m.value(u"light").toInt(0);
    ok = row >= 1 && row <= 12;
    if (ok) show_.lightRow(row);
  } else if (m.contains(u"team")) {
    const int team = m.value(u"team").toInt(-1);
    ok = team >= 0 && team <= show_.teamCount();
    if (ok) show_.chooseTeam(team);
  } else if (m.contains(u"score")) {
    const int team = m.value(u"score").toInt(0), dir = m.value(u"delta").toInt(0);
    ok = team >= 1 && team <= show_.teamCount() && (dir == 1 || dir == -1);
    if (ok) show_.correctScore(team, dir);
  } else {
    ok = false;
  }
  if (!ok) drop(c, kCloseBadMessage, QStringLiteral("not a message"));
  // Whatever the action changed reaches every page through setStates().
}

void Service::setStates(const QJsonObject& teacher, const QJsonObject& group) {
  // Made into text once for all the devices of a kind, on the caller's thread; sent on ours.
  const QString t = QString::fromUtf8(QJsonDocument(teacher).toJson(QJsonDocument::Compact));
  const QString g = QString::fromUtf8(QJsonDocument(group).toJson(QJsonDocument::Compact));
  QMetaObject::invokeMethod(this, [this, t, g] {
    teacherText_ = t;
    groupText_ = g;
    broadcast();
  }, Qt::QueuedConnection);
}

void Service::broadcast() {
  std::vector<Client*> all;
  for (const auto& c : clients_) all.push_back(c.get());
  for (Client* c : all) {
    if (c->role == Client::Role::Teacher) sendText(c, teacherText_);
    if (c->role == Client::Role::Group) sendText(c, groupText_);
  }
}

void Service::sweep() {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  std::vector<Client*> late, silent;
  for (const auto& c : clients_) {
    if (c->role == Client::Role::Unknown && c->since.elapsed() > kHelloMs) late.push_back(c.get());
  }
  for (Client* c : late) drop(c, kCloseForbidden, QStringLiteral("no hello"));
  // A ping round now and then; whoever did not answer the last one is gone.
  static_assert(kPingMs % kSweepMs == 0);
  // Page loads are timed; sockets that became WebSockets are the devices' own.
  count();
  for (const QPointer<QTcpSocket>& s : std::vector<QPointer<QTcpSocket>>(open_)) {
    if (s && !s->property(kUpgradedProperty).toBool() &&
        now - s->property(kOpenedProperty).toLongLong() > kHttpLifeMs)
      s->abort();
  }
  const qint64 round = now / kSweepMs;
  if (round % (kPingMs / kSweepMs) != 0) return;
  for (const auto& c : clients_)
    if (c->pongDue) silent.push_back(c.get());
  for (Client* c : silent) drop(c, 0, {});
  for (const auto& c : clients_) {
    c->pongDue = true;
    c->socket->ping();
  }
}

}  // namespace kc::remote
