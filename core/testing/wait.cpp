#include "core/testing/wait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace kc::testing {

bool waitFor(const std::function<bool()>& done, int ms, int stepMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) {
    QEventLoop loop;
    QTimer::singleShot(stepMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

void pass(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace kc::testing
