#pragma once
// What a hostile or broken movie may cost. Movies come from the internet: an endless loop, an
// endless recursion or a script that duplicates a clip a million times must end with the
// offending list (or call) failing and the show going on, never with a hang or unbounded
// memory. Every figure here is a hard cap, whatever the movie's own ScriptLimits tag asks for.

#include <cstdint>

namespace kc::swf::avm1 {

struct Limits {
  // Nested script calls. The movie's ScriptLimits tag may lower this (the reference player's
  // default is 256); it can never raise it past kMaxRecursion. Exceeding it aborts the list and
  // disables the movie's scripts, as the reference player does.
  static constexpr int kDefaultRecursion = 256;
  static constexpr int kMaxRecursion = 1000;
  // The native stack a chain of nested calls may use before the list is aborted the same way,
  // whatever the recursion figure (deep natives such as sort with a compare function count).
  static constexpr std::int64_t kMaxNativeStackBytes = 2 * 1024 * 1024;
  // Calls the machine makes on its own (getters, setters, watchers, toString and valueOf
  // during conversions): deeper ones are skipped and give undefined.
  static constexpr int kMaxImplicitCallDepth = 64;
  // Links followed along __proto__ before a look-up gives up (cycles end here too).
  static constexpr int kMaxPrototypeChain = 255;
  // with-bodies nested deeper than this are skipped (the reference player stops at 13).
  static constexpr int kMaxWithNesting = 13;
  // with, try and the bodies inside them nested within one function or list.
  static constexpr int kMaxBlockNesting = 64;

  // Work per frame period: every action counts one, native loops count their elements. All
  // scripts between two frames share it (frame scripts, events, timers, input). Exceeding it
  // aborts the running list and the rest of that period's scripts, and disables the movie's
  // scripts: a million actions in one frame is an endless loop, not a decoration.
  static constexpr std::int64_t kMaxActionsPerFrame = 1'000'000;
  // Wall time per frame period, checked every kClockCheckInterval actions. A breach aborts the
  // period's remaining scripts; kMaxSlowFrames breaches in a row disable the scripts.
  static constexpr int kFrameTimeBudgetMs = 50;
  static constexpr int kClockCheckInterval = 1024;
  static constexpr int kMaxSlowFrames = 3;
  // Queue entries run in one frame period (gotos that queue gotos can go round forever).
  static constexpr int kMaxQueuedPerFrame = 100'000;

  static constexpr int kMaxStack = 100'000;                     // operand stack values
  static constexpr std::int64_t kMaxStringLength = 16 << 20;    // UTF-16 units
  // Arrays keep indexes below this in a dense vector; `new Array(4e9)` only sets length and
  // natives that would walk such a length fail (they count their elements as work).
  static constexpr std::uint32_t kMaxDenseArray = 1 << 20;
  static constexpr int kMaxScriptClips = 10'000;  // clips made by duplicate/attach/createEmpty
  static constexpr int kMaxTimers = 1'000;
  static constexpr int kMinIntervalMs = 10;
  static constexpr int kMaxTimerCatchUp = 5;       // runs of one overdue timer per service
  // Memory: bytes allocated by scripts per frame period (strings, objects, properties,
  // elements); a breach aborts the list. Live script memory after a collection beyond
  // kMaxHeapBytes disables the scripts and frees their objects.
  static constexpr std::int64_t kMaxAllocPerFrame = 64ll << 20;
  static constexpr std::int64_t kMaxHeapBytes = 128ll << 20;
  // A collection runs between frames once this much was allocated since the last one.
  static constexpr std::int64_t kCollectAfterBytes = 8ll << 20;
};

}  // namespace kc::swf::avm1
