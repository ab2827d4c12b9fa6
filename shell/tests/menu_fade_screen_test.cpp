// The menu's fade as the X server sees it. A compositing desktop draws the menu with the
// window's _NET_WM_WINDOW_OPACITY property, so every fade tick's alpha must be on the server
// within that tick, not held back until the next event comes.

#include "core/timing.h"
#include "shell/tests/shell_fixture.h"

#include <QGuiApplication>
#include <QTest>

#ifdef KELVORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace kc::testing {
namespace {

#ifdef KELVORA_HAVE_XCB
// A connection of the test's own, as a compositor has: it sees only what reached the server.
class ServerView {
 public:
  ServerView() : connection_(xcb_connect(nullptr, nullptr), xcb_disconnect) {
    if (ok()) {
      const char name[] = "_NET_WM_WINDOW_OPACITY";
      std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
          xcb_intern_atom_reply(connection_.get(),
                                xcb_intern_atom(connection_.get(), 0, std::strlen(name), name),
                                nullptr),
          std::free);
      if (reply) opacity_ = reply->atom;
    }
  }
  bool ok() const { return connection_ && !xcb_connection_has_error(connection_.get()); }

  // The window's opacity property as an alpha 0..255, or nullopt when it is not set.
  std::optional<int> alpha(WId window) const {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_.get(),
                               xcb_get_property(connection_.get(), 0, xcb_window_t(window),
                                                opacity_, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) return std::nullopt;
    const quint32 value = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return int(qRound(double(value) / 0xFFFFFFFFu * 255));
  }

 private:
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
  xcb_atom_t opacity_ = XCB_ATOM_NONE;
};
#endif

TEST(MenuFadeOnScreen, EveryTicksAlphaReachesTheServerOnThatTick) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X server (run under xvfb-run)";
#ifndef KELVORA_HAVE_XCB
  GTEST_SKIP() << "built without xcb";
#else
  ServerView server;
  ASSERT_TRUE(server.ok());
  TempProgram tp;
  registerShellWindows(*tp.program);
  auto* m = static_cast<Menu*>(tp.program->show(windows::kMenu));
  ASSERT_NE(m, nullptr);
  // The ticks are driven here, from the start; the menu's own timer stays out of the way.
  m->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
  const WId window = m->winId();
  EXPECT_EQ(server.alpha(window), 0) << "the menu starts invisible";

  // Between ticks the event loop does not run: only what the tick itself sent can be there.
  // A tick is 40 ms; the server is asked well within it.
  auto seenAfterTick = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(timing::kMenuFadeMs / 2));
    return server.alpha(window);
  };

  std::vector<int> asked, seen;
  while (m->opacityValue() < 255) {
    m->fadeInTick();
    asked.push_back(m->appliedAlpha());
    seen.push_back(seenAfterTick().value_or(-1));
  }
  ASSERT_EQ(asked.size(), 17u);
  EXPECT_EQ(seen, asked) << "fade-in";

  asked.clear();
  seen.clear();
  // The last fade-out tick ends the program; every one before it must reach the server.
  while (m->opacityValue() >= timing::kMenuFadeStep) {
    m->fadeOutTick();
    asked.push_back(m->appliedAlpha());
    seen.push_back(seenAfterTick().value_or(-1));
  }
  ASSERT_EQ(asked.size(), 17u);
  EXPECT_EQ(seen, asked) << "fade-out";
  EXPECT_EQ(asked.back(), 0);
#endif
}

}  // namespace
}  // namespace kc::testing
