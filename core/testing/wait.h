#pragma once
// Waiting in tests the way the program waits: the event loop runs (timers fire, windows paint,
// players report) until a condition holds or a deadline passes.

#include <functional>

namespace kc::testing {

// Runs the event loop until done() or `ms` milliseconds have passed, looking every `stepMs`
// (a benchmark timing what it waits for looks more often); done()'s last answer.
bool waitFor(const std::function<bool()>& done, int ms = 5000, int stepMs = 10);
// Runs the event loop for `ms` milliseconds.
void pass(int ms);

}  // namespace kc::testing
