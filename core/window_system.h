#pragma once
// What the program asks of the window system outside painting.

namespace kc {

// Sends the requests made so far to the window system now. Qt's X11 connection writes its
// requests out only when it has events to read or waits for an answer, so a window property
// changed on a timer tick (the menu's opacity while it fades) would wait in the buffer until
// the next event and reach the server in one burst. Nothing to do on other platforms.
void flushWindowSystem();

}  // namespace kc
