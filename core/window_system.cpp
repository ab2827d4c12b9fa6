#include "core/window_system.h"

#include <QGuiApplication>

#ifdef KELVORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace kc {

void flushWindowSystem() {
#if defined(KELVORA_HAVE_XCB) && QT_CONFIG(xcb)
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
    xcb_flush(x11->connection());
#endif
}

}  // namespace kc
