#pragma once
// The web service the phones talk to while the show is open: it serves the teacher's page and
// the groups' page (built into the program), and speaks with each page over one WebSocket.
//
// Who may do what:
// - the teacher's page proves itself with the show's secret (128 random bits, new for every
//   show) and then acts as the presenter keys do; scripts and stream-deck style controllers
//   send the same keys as POST /api/key/NAME with "Authorization: Bearer SECRET";
// - a group's device proves itself with the 6-digit room code and may only buzz, at most
//   once in kBuzzGapMs;
// - anything else is refused (HTTP 403, the WebSocket closed); a message too long, not text,
//   not UTF-8 or not what the page sends closes that connection only.
// It listens on the machine's loopback and local network addresses only and answers only
// devices of the local network. Nothing that comes from the network is written anywhere; the
// pages put it in text nodes, never in markup.
//
// The service knows nothing of the show's windows: it reaches the game through the Show
// interface below. It runs in a thread of its own (the phones' sockets never weigh on the
// show's event loop), so Show's functions are called from that thread.

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;

namespace kc::remote {

// What the phones can ask of the show.
class Show {
 public:
  virtual ~Show() = default;
  // The whole state the teacher's page draws: rows with their answers, the lit row, the
  // question, the clock, the teams. Asked for only until the show hands its states over with
  // setStates().
  virtual QJsonObject teacherState() const = 0;
  // What a group's device may know: the teams' names and colours, who answers, whether the
  // buzzers are open. Never an answer.
  virtual QJsonObject groupState() const = 0;
  // A presenter key by its name in the key table ("1" … "9", "0", "next", "previous",
  // "enter", "k", "r", "w", "esc", "b", "undo"); false for a name that is none of them.
  virtual bool pressKey(const QString& name) = 0;
  // The teacher's page's own controls, as the presenter console has them.
  enum class Clock { Start, Pause, MoreTime };
  virtual void clock(Clock action) = 0;
  virtual void lightRow(int row) = 0;
  virtual void chooseTeam(int team) = 0;
  // A score corrected by one step (the points of a right row) up (+1) or down (-1).
  virtual void correctScore(int team, int direction) = 0;
  virtual int teamCount() const = 0;
  // A group pressed its buzzer: locked in, or too late (another team answers, or buzzing is
  // not open).
  virtual bool buzz(int team) = 0;
};

struct Options {
  int port = 8765;  // 0: any free port (tests)
  // The addresses to listen on; empty: loopback and every local network address.
  QList<QHostAddress> addresses;
  // Limits, kept here so the tests can reach them with few connections.
  int maxSockets = 96;     // HTTP and WebSocket connections together
  int maxDevices = 48;     // WebSockets that proved themselves (40 groups' devices, teachers)
};

class Service : public QAbstractHttpServer {
  Q_OBJECT
 public:
  // Longest message a page sends (its longest is well under 100 bytes).
  static constexpr int kMaxMessageBytes = 1024;
  // An HTTP request longer than this (the pages send no bodies) closes its connection.
  static constexpr int kMaxRequestBytes = 16 * 1024;
  // A device that keeps more than this unread is dropped.
  static constexpr qint64 kMaxUnsentBytes = 512 * 1024;
  static constexpr int kBuzzGapMs = 300;
  // Messages a group's device may send in a burst, and how fast the allowance comes back.
  static constexpr int kBurstMessages = 20;
  static constexpr int kMessagesPerSecond = 10;

  Service(Show& show, Options options, QObject* parent = nullptr);
  ~Service() override;

  // Starts listening; false with the reason in error() when no address could be opened.
  // start() and stop() run on the service's own thread.
  bool start();
  const QString& error() const { return error_; }
  void stop();
  quint16 port() const { return port_; }

  // The address the phones are told: a local network address, 127.0.0.1 when there is none.
  QString address() const { return address_; }
  QString secret() const { return secret_; }
  QString roomCode() const { return room_; }
  QString teacherUrl() const;
  QString groupsUrl() const;
  // "Remote: http://ADDRESS:PORT/ teacher=SECRET room=CODE"
  QString announcement() const;

  // The show changed: every page is sent its new state, as the show made it. May be called
  // from any thread; the show gathers its changes before it calls.
  void setStates(const QJsonObject& teacher, const QJsonObject& group);

  // Counted in the service's thread, read from any.
  int deviceCount() const { return devices_; }
  int teacherCount() const { return teachers_; }
  int socketCount() const { return sockets_; }

  // Devices of the local network (loopback, private and link-local ranges) may talk to us.
  static bool isLocalNetwork(const QHostAddress& address);

 signals:
  // A device joined or left (the console shows how many are there).
  void devicesChanged();

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  class Listener;
  struct Client {
    std::unique_ptr<QWebSocket> socket;
    enum class Role { Unknown, Teacher, Group } role = Role::Unknown;
    QElapsedTimer since;        // connected, for the hello's deadline
    QElapsedTimer lastBuzz;
    double allowance = kBurstMessages;
    QElapsedTimer allowanceAt;
    bool pongDue = false;
  };
  void takeWebSockets();
  void onMessage(Client* client, const QString& text);
  void drop(Client* client, int code, const QString& why);
  void sendTo(Client* client, const QJsonObject& message);
  void sendText(Client* client, const QString& text);
  void broadcast();
  void sweep();
  void acceptSocket(QTcpSocket* socket);
  // The counts above, after a device or a connection came or went.
  void count();
  bool secretMatches(QByteArrayView given) const;
  void answer(QTcpSocket* socket, const QHttpServerRequest& request, int status,
              const QByteArray& type = {}, const QByteArray& body = {});

  Show& show_;
  Options options_;
  std::vector<QPointer<Listener>> listeners_;
  std::vector<std::unique_ptr<Client>> clients_;
  // The states last handed over, as sent.
  QString teacherText_, groupText_;
  QTimer* sweepTimer_ = nullptr;
  QString error_;
  QString address_;
  QString secret_;
  QString room_;
  quint16 port_ = 0;
  // Every connection taken, page loads and WebSockets; closed ones are null.
  std::vector<QPointer<QTcpSocket>> open_;
  std::atomic<int> devices_ = 0, teachers_ = 0, sockets_ = 0;
};

}  // namespace kc::remote
