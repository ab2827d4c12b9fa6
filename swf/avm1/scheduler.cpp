// When code runs: the action queue and its four buckets, one frame's tick, clip events, the
// mouse and keys, timers, and what happens when a movie hits a limit.

#include "swf/avm1/vm.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kc::swf::avm1 {

namespace {

// Returns the position of the highest set bit, which for a single-bit event is that bit's index:
// 0x8 gives 3. Both 0 and 1 give 0. The result indexes `n.eventMethod`.
int eventBit(std::uint32_t event) {
  int i = 0;
  while (event > 1) {
    event >>= 1;
    ++i;
  }
  return i;
}

// Windows virtual keys to the key codes of on(keyPress ...).
int keyPressCode(int vk, int ascii) {
  // The listed keys map to fixed codes. Any other key counts only if its character is printable
  // ASCII (32 to 126), and 0 means the key fires no keyPress handler.
  switch (vk) {
    case 37: return 1;
    case 39: return 2;
    case 36: return 3;
    case 35: return 4;
    case 45: return 5;
    case 46: return 6;
    case 8: return 8;
    case 13: return 13;
    case 38: return 14;
    case 40: return 15;
    case 33: return 16;
    case 34: return 17;
    case 9: return 18;
    case 27: return 19;
    default: return ascii >= 32 && ascii <= 126 ? ascii : 0;
  }
}

}  // namespace

// ===== What the host reports =====

void Vm::linkClip(ClipObject* c) {
  // Adds the clip at the newest end of the doubly linked list that runs from `newest_` to
  // `oldest_`. `tick` and `markRoots` walk this list starting from `newest_`.
  c->older = newest_;
  c->newer = nullptr;
  if (newest_) newest_->newer = c;
  newest_ = c;
  if (!oldest_) oldest_ = c;
  c->inList = true;
}

void Vm::unlinkClip(ClipObject* c) {
  // Unlinking twice is harmless because `inList` gates the splice.
  if (!c->inList) return;
  if (c->newer) c->newer->older = c->older;
  else newest_ = c->older;
  if (c->older) c->older->newer = c->newer;
  else oldest_ = c->newer;
  c->newer = c->older = nullptr;
  c->inList = false;
}

ClipObject* Vm::clipCreated(HostClip* h, const ClipCreation& info) {
  // Wires the script object to its host clip, picks the prototype by kind, records the clip's
  // event handlers, and queues its startup work in bucket order: initialize, then construct, then
  // load.
  auto* c = heap_.make<ClipObject>();
  c->host = h;
  h->script = c;
  c->isRoot = !info.parent;
  c->isButton = info.isButton;
  c->placedByScript = info.placedByScript;
  c->linkage = info.linkage;
  c->proto = info.isButton ? buttonProto : clipProto;
  c->serial = nextSerial_++;
  // `tick` compares this value against the tick number, so a clip created during a tick gets no
  // enterFrame until the next one.
  c->createdTick = tickNumber_;
  for (const EventActions& e : info.events) {
    // Handlers with no event bits would never match, so they are not stored.
    if (!e.events) continue;
    c->events.push_back({e.events, e.keyCode, program(e.actions)});
    // A button's conditions are another set of bits (0x4 is press there, unload here).
    if (!info.isButton) c->eventMask |= e.events;
  }
  // `updateHover` does nothing until some button or button-style clip has appeared.
  if (c->isButton || (c->eventMask & kButtonEvents)) buttonHandlers_ = true;
  if (c->isRoot) {
    root_ = c;
  } else if (host_.name(h).isEmpty()) {
    host_.setName(h, QStringLiteral("instance%1").arg(++instanceCounter_));
  }
  if (info.placedByScript) ++scriptClips_;
  linkClip(c);
  // Buttons, and every clip created while scripts are disabled, are registered but have no startup
  // events queued.
  if (disabled_ || c->isButton) return c;
  if (c->eventMask & EvInitialize) queueEvent(c, EvInitialize, InitializeBucket);
  // The linkage name is lowercased for the look-up, so keys in `registeredClasses` must be stored
  // in lowercase to match.
  auto cls = c->linkage.isEmpty() ? registeredClasses.end()
                                  : registeredClasses.find(c->linkage.toLower());
  if (cls != registeredClasses.end() || (c->eventMask & EvConstruct)) {
    QueueEntry e;
    e.kind = QueueEntry::Construct;
    e.clip = c;
    if (cls != registeredClasses.end()) e.fn = cls->second;
    queue_[ConstructBucket].push_back(std::move(e));
  }
  queueEvent(c, EvLoad);
  return c;
}

void Vm::clipRemoved(HostClip* h) {
  ClipObject* c = h ? h->script : nullptr;
  // Only a live clip is processed; a second report for the same clip, or one with no script
  // object, is ignored.
  if (!c || c->state != ClipObject::State::Live) return;
  if (dragged_ == c) dragged_ = nullptr;
  if (hovered_ == c) hovered_ = nullptr;
  if (pressed_ == c) pressed_ = nullptr;
  // The path it had, for references that outlive it, and its looks for its unload code.
  c->removed = {host_.matrix(h),       host_.colorTransform(h), host_.visible(h),
                host_.currentFrame(h), host_.totalFrames(h),    host_.bounds(h, true)};
  c->path.clear();
  // Collects names from the clip up to, but not including, the root, inserting each at the front.
  // For root > a > b this gives ["a", "b"].
  for (HostClip* p = h; p && host_.parent(p); p = host_.parent(p))
    c->path.insert(c->path.begin(), str(host_.name(p)));
  bool unloadCode = (c->eventMask & EvUnload) != 0;
  // From SWF 6 on, an unload method found by look-up also counts as unload code, not just an
  // onClipEvent(unload) handler.
  if (!unloadCode && version_ >= 6 && !disabled_) {
    Value m;
    unloadCode = lookup(Value::object(c), n.eventMethod[2], &m) && m.isObject();
  }
  // An `Unloading` clip is no longer live but can still run its unload entry; `runEntry` marks it
  // `Dead` afterwards.
  c->state = unloadCode && !disabled_ ? ClipObject::State::Unloading : ClipObject::State::Dead;
  if (c->state == ClipObject::State::Unloading) queueEvent(c, EvUnload);
  // Detached from its host and unlinked, so ticks and hit tests no longer reach it.
  c->host = nullptr;
  if (c->placedByScript) --scriptClips_;
  unlinkClip(c);
}

void Vm::frameScript(HostClip* h, const QByteArray& body) {
  ClipObject* c = h ? h->script : nullptr;
  if (!c || c == suppressScriptsOf_ || disabled_ || body.isEmpty()) return;
  QueueEntry e;
  e.kind = QueueEntry::Code;
  e.clip = c;
  e.program = program(body);
  queue_[MainBucket].push_back(std::move(e));
}

void Vm::initAction(HostClip* timeline, int spriteId, const QByteArray& body) {
  ClipObject* c = timeline ? timeline->script : nullptr;
  // `initDone_` makes each sprite id's init actions run at most once for the life of this machine,
  // however many times they are reported.
  if (!c || disabled_ || !initDone_.insert(spriteId).second) return;
  QueueEntry e;
  e.kind = QueueEntry::Code;
  e.clip = c;
  e.program = program(body);
  queue_[InitBucket].push_back(std::move(e));
}

void Vm::queueEvent(ClipObject* c, std::uint32_t event, Bucket bucket, int keyCode) {
  QueueEntry e;
  e.kind = QueueEntry::Event;
  e.clip = c;
  e.event = event;
  e.keyCode = keyCode;
  queue_[bucket].push_back(std::move(e));
}

void Vm::queueCall(Bucket bucket, const Value& fn, const Value& self, std::vector<Value> args,
                   ClipObject* clip) {
  QueueEntry e;
  e.kind = QueueEntry::Call;
  e.fn = fn;
  e.self = self;
  e.args = std::move(args);
  e.clip = clip;
  queue_[bucket].push_back(std::move(e));
}

void Vm::queueBroadcast(Object* broadcaster, const char* message, std::vector<Value> args) {
  if (!broadcaster) return;
  std::vector<Value> all;
  all.reserve(args.size() + 1);
  // The message name goes first because the broadcaster's `broadcastMessage` takes it as its first
  // argument.
  all.push_back(Value::string(intern(message)));
  for (const Value& a : args) all.push_back(a);
  // `broadcastMessage` is looked up now, when the call is queued, not when the queue runs.
  queueCall(MainBucket, get(Value::object(broadcaster), n.broadcastMessage),
            Value::object(broadcaster), std::move(all));
}

// ===== Running the queue =====

void Vm::startSlice() {
  // Folds the previous slice's action count into the total and resets every per-frame limit. It
  // records the heap's current allocation count as this frame's baseline.
  totalActions_ += sliceActions_;
  sliceActions_ = 0;
  nextClockCheck_ = Limits::kClockCheckInterval;
  frameAborted_ = false;
  queuedThisFrame_ = 0;
  allocatedThisFrame_ = heap_.allocatedSinceCollect();
  frameClock_.restart();
}

void Vm::handleLimit(const LimitError& e) {
  // Recursion, stack and action-budget errors disable scripts for good. A slow frame only skips
  // the rest of the frame until enough slow frames occur in a row. A memory error only skips the
  // rest of the frame.
  switch (e.kind) {
    case LimitError::Recursion:
    case LimitError::Stack:
      disable(QStringLiteral("%1 levels of recursion were exceeded in one action list. This is "
                             "probably an infinite loop. Further execution of actions has been "
                             "disabled in this movie.")
                  .arg(maxDepth_));
      return;
    case LimitError::Budget:
      disable(QStringLiteral("A script in this movie is causing the player to run slowly "
                             "(more than %1 actions in one frame). Scripts are disabled.")
                  .arg(actionBudget_));
      return;
    case LimitError::Time:
      frameAborted_ = true;
      // `tick` resets `slowFrames_` after any frame that was not aborted, so only consecutive slow
      // frames add up to the limit.
      if (++slowFrames_ >= Limits::kMaxSlowFrames)
        disable(QStringLiteral("Scripts took longer than %1 ms in %2 frames in a row. Scripts "
                               "are disabled.")
                    .arg(Limits::kFrameTimeBudgetMs)
                    .arg(Limits::kMaxSlowFrames));
      else
        host_.log(QStringLiteral("Scripts of this frame took too long; the rest of them was "
                                 "skipped."));
      return;
    case LimitError::Memory:
      frameAborted_ = true;
      host_.log(QStringLiteral("A script asked for too much memory; the rest of this frame's "
                               "scripts was skipped."));
      return;
  }
}

void Vm::disable(const QString& reason) {
  // Only the first call has any effect. It empties all four queues, drops every timer and mouse
  // target, and tells the host once.
  if (disabled_) return;
  disabled_ = true;
  for (auto& q : queue_) q.clear();
  timers_.clear();
  dragged_ = hovered_ = pressed_ = nullptr;
  host_.scriptsDisabled(reason);
}

void Vm::runTopLevel(ClipObject* owner, ClipObject* self, Program* p) {
  runClipCode(owner, p, self);
}

void Vm::runEntry(QueueEntry& e) {
  ClipObject* c = e.clip;
  switch (e.kind) {
    case QueueEntry::Code:
      // Frame and init code is skipped if its clip was removed between queuing and running.
      if (!c || !c->live()) return;  // its clip went away meanwhile
      runTopLevel(c, c, e.program);
      return;
    case QueueEntry::Event: {
      if (!c) return;
      const bool unload = e.event == EvUnload;
      // An unload event runs for a clip that is `Unloading`, which is not live; every other event
      // needs a live clip.
      if (unload ? c->state == ClipObject::State::Dead : !c->live()) return;
      // This guard turns an unloading clip `Dead` on every exit from this case, including when a
      // script exception propagates, so unload code cannot run twice.
      struct MarkDead {
        ClipObject* c;
        bool unload;
        ~MarkDead() {
          if (unload) c->state = ClipObject::State::Dead;
        }
      } markDead{c, unload};
      for (size_t i = 0; i < c->events.size(); ++i) {
        const ClipEventCode code = c->events[i];
        if (!(code.events & e.event)) continue;
        if (e.event == EvKeyPress && code.keyCode != e.keyCode) continue;
        // A handler may remove its own clip; the remaining handlers are then skipped, except
        // during unload.
        if (!unload && !c->live()) return;
        if (c->isButton) {
          // A button's code runs on the timeline that holds it.
          HostClip* parent = c->host ? host_.parent(c->host) : nullptr;
          // Both the owner and `this` are the parent timeline; a button with no scripted parent
          // runs nothing.
          if (parent && parent->script) runTopLevel(parent->script, parent->script, code.program);
        } else {
          runTopLevel(c, c, code.program);
        }
      }
      // From SWF 6, method handlers run after the onClipEvent code. Key, initialize and construct
      // events have no method form here.
      if (version_ >= 6 && !c->isButton && e.event != EvKeyDown && e.event != EvKeyUp &&
          e.event != EvKeyPress && e.event != EvInitialize && e.event != EvConstruct) {
        if (!unload && !c->live()) return;
        Str* method = n.eventMethod[size_t(eventBit(e.event))];
        // An event whose method name is empty has no method counterpart.
        if (method->isEmpty()) return;
        Value fn;
        if (lookup(Value::object(c), method, &fn) && fn.isObject() && fn.asObject()->isCallable())
          call(fn, Value::object(c), nullptr, 0);
      }
      return;
    }
    case QueueEntry::Call:
      if (c && !c->live()) return;
      call(e.fn, e.self, e.args.data(), int(e.args.size()));
      return;
    case QueueEntry::Construct: {
      // The `constructed` flag makes this run once per clip. The class prototype is installed
      // before the construct code and before the constructor is called with the clip as `this`.
      if (!c || !c->live() || c->constructed) return;
      c->constructed = true;
      if (e.fn.isObject()) {
        if (Object* proto = get(e.fn, n.prototype).objectOrNull()) c->proto = proto;
      }
      for (const ClipEventCode& code : c->events)
        if (code.events & EvConstruct) runTopLevel(c, c, code.program);
      if (e.fn.isObject() && c->live()) call(e.fn, Value::object(c), nullptr, 0);
      return;
    }
  }
}

void Vm::runQueue() {
  // A nested call returns at once. Work it would have run is picked up by the outer loop, because
  // that loop rescans the buckets after every entry.
  if (draining_) return;  // code that creates clips: they run later in this same drain
  // Anything queued after scripts were disabled, or after the frame was aborted, is discarded
  // without running.
  if (disabled_ || frameAborted_) {
    for (auto& q : queue_) q.clear();
    return;
  }
  draining_ = true;
  struct Done {
    Vm& vm;
    ~Done() { vm.draining_ = false; }
  } done{*this};
  // When no script frame is active, the address of this native frame is recorded as the stack
  // base.
  if (!frame_) nativeStackBase_ = static_cast<const char*>(__builtin_frame_address(0));
  for (;;) {
    int b = 0;
    while (b < 4 && queue_[size_t(b)].empty()) ++b;
    if (b == 4) break;
    // The count spans every drain in the frame and is reset only by `startSlice`.
    if (++queuedThisFrame_ > Limits::kMaxQueuedPerFrame) {
      frameAborted_ = true;
      host_.log(QStringLiteral("Too many scripts were queued in one frame; the rest was "
                               "skipped."));
      break;
    }
    // The entry is moved out before it runs, so code it runs may add to or reorder the queue
    // freely.
    QueueEntry e = std::move(queue_[size_t(b)].front());
    queue_[size_t(b)].pop_front();
    try {
      runEntry(e);
    } catch (const ScriptException& ex) {
      // Uncaught: only this entry ends.
      stack_.clear();
      QString text;
      // Converting the value may run script and throw again. Any such failure is swallowed so the
      // warning is still logged, with empty text.
      try {
        text = ex.value.isUndefined() ? QStringLiteral("undefined") : toQString(ex.value);
      } catch (const ScriptException&) {
      } catch (const LimitError&) {
      }
      host_.log(QStringLiteral("Warning: Uncaught exception, ") + text);
    } catch (const LimitError& le) {
      stack_.clear();
      handleLimit(le);
    }
    if (disabled_ || frameAborted_) break;
  }
  if (disabled_ || frameAborted_)
    for (auto& q : queue_) q.clear();
}

void Vm::runBlockNow(HostClip* clip, const QByteArray& body) {
  if (!clip || !clip->script || disabled_) return;
  // If a drain is already running, `runQueue` returns at once and this block runs later in that
  // same drain.
  frameScript(clip, body);
  runQueue();
}

void Vm::tick() {
  if (disabled_) return;
  const bool wasSlow = frameAborted_;
  startSlice();
  (void)wasSlow;
  ++tickNumber_;
  // The advance pass: newest clips first, the root last; clips made meanwhile wait.
  std::vector<ClipObject*> order;
  // The order is a snapshot, so clips created while frames advance are not visited in this tick.
  for (ClipObject* c = newest_; c; c = c->older) order.push_back(c);
  for (ClipObject* c : order) {
    if (!c->live() || c->isButton) continue;
    if (c->createdTick < tickNumber_) queueEvent(c, EvEnterFrame);
    if (c->live()) host_.advanceFrame(c->host);
  }
  runQueue();
  if (!disabled_) {
    updateDrag();
    updateHover(false);
    // A second drain runs whatever drag and hover updates queued.
    runQueue();
  }
  stack_.clear();
  // Global registers do not carry over from one frame to the next.
  for (Value& r : globalRegisters_) r = Value();
  if (frameAborted_) {
    // slowFrames_ was counted by handleLimit
  } else {
    slowFrames_ = 0;
  }
  // Collection runs last, once no script is running.
  collectIfDue();
}

// ===== Mouse and keys =====

void Vm::broadcastClipEvent(ClipObject* c, std::uint32_t event, bool highestFirst) {
  // Visits children before their parent, depth first, so a parent's event is queued after all of
  // its descendants'. `highestFirst` reverses each child list. Buttons are skipped.
  if (!c || !c->host) return;
  std::vector<HostClip*> kids;
  host_.children(c->host, kids);
  if (highestFirst) std::reverse(kids.begin(), kids.end());
  for (HostClip* k : kids)
    if (k->script && !k->script->isButton) broadcastClipEvent(k->script, event, highestFirst);
  bool wanted = (c->eventMask & event) != 0;
  // From SWF 6, the three mouse events also fire when the clip has a method for the event and no
  // clip handler.
  if (!wanted && version_ >= 6 && (event & (EvMouseMove | EvMouseDown | EvMouseUp))) {
    Value fn;
    wanted = lookup(Value::object(c), n.eventMethod[size_t(eventBit(event))], &fn) &&
             fn.isObject();
  }
  if (wanted) queueEvent(c, event);
}

// Scans children from last to first and returns the first button-mode clip whose hit area contains
// the point. Invisible children are skipped. A child that is not in button mode is searched
// recursively.
ClipObject* Vm::topButtonAt(ClipObject* c, double x, double y) {
  std::vector<HostClip*> kids;
  host_.children(c->host, kids);
  for (size_t k = kids.size(); k-- > 0;) {
    ClipObject* kid = kids[k]->script;
    if (!kid || !kid->host || !host_.visible(kid->host)) continue;
    if (isButtonMode(kid)) {
      // Only an explicit falsy `enabled` disables the button; an absent or undefined value leaves
      // it enabled.
      Value enabled;
      if (lookup(Value::object(kid), n.enabled, &enabled) && !enabled.isUndefined() &&
          !toBoolean(enabled))
        continue;
      HostClip* area = kid->host;
      Value hit;
      // A non-button clip can name another live clip as its hit area; that clip's shape is tested
      // instead.
      if (!kid->isButton && lookup(Value::object(kid), n.hitArea, &hit) && hit.isObject() &&
          hit.asObject()->kind == ObjectKind::Clip) {
        ClipObject* a = liveClip(hit.asObject());
        if (a && a->host) area = a->host;
      }
      if (host_.hitTest(area, x, y)) return kid;
      continue;
    }
    if (ClipObject* inner = topButtonAt(kid, x, y)) return inner;
  }
  return nullptr;
}

void Vm::buttonTransition(ClipObject* c, std::uint32_t clipEvent, std::uint32_t condition) {
  if (!c || !c->live()) return;
  // A real button changes its visual state and queues each matching condition's code on its parent
  // timeline. A clip in button mode instead gets the clip event and jumps to a labelled frame.
  if (c->isButton) {
    const ButtonState state = clipEvent == EvPress || clipEvent == EvDragOver
                                  ? ButtonState::Down
                              : clipEvent == EvRollOut || clipEvent == EvReleaseOutside ||
                                      clipEvent == EvDragOut
                                  ? ButtonState::Up
                                  : ButtonState::Over;
    c->buttonState = state;
    host_.setButtonState(c->host, state);
    HostClip* parent = host_.parent(c->host);
    for (const ClipEventCode& code : c->events) {
      if (!(code.events & condition)) continue;
      if (parent && parent->script) {
        QueueEntry e;
        e.kind = QueueEntry::Code;
        e.clip = parent->script;
        e.program = code.program;
        queue_[MainBucket].push_back(std::move(e));
      }
    }
    return;
  }
  queueEvent(c, clipEvent);
  // Clips in button mode show their _up, _over and _down frames when they have them.
  const char* label = clipEvent == EvPress || clipEvent == EvDragOver ? "_down"
                      : clipEvent == EvRollOut || clipEvent == EvReleaseOutside ||
                              clipEvent == EvDragOut
                          ? "_up"
                          : "_over";
  const int frame = host_.labelFrame(c->host, QString::fromLatin1(label));
  // The jump happens only when the labelled frame exists, that is, when the frame number is
  // positive.
  if (frame > 0) gotoFrameNumber(c, frame, false);
}

void Vm::updateHover(bool) {
  if (!root_ || !root_->host || disabled_ || !buttonHandlers_) return;
  ClipObject* over = topButtonAt(root_, mouseX, mouseY);
  // While a button is held down, only movement onto or off that button matters. Hover changes are
  // not tracked until the release.
  if (pressed_) {
    if (!pressed_->live()) {
      pressed_ = nullptr;
      return;
    }
    const bool isOver = over == pressed_;
    if (isOver != pressedOver_) {
      pressedOver_ = isOver;
      buttonTransition(pressed_, isOver ? EvDragOver : EvDragOut,
                       isOver ? BcOutDownToOverDown : BcOverDownToOutDown);
    }
    return;
  }
  if (hovered_ && !hovered_->live()) hovered_ = nullptr;
  if (over != hovered_) {
    // The old target's roll-out is queued before the new target's roll-over.
    if (hovered_) buttonTransition(hovered_, EvRollOut, BcOverUpToIdle);
    hovered_ = over;
    if (over) buttonTransition(over, EvRollOver, BcIdleToOverUp);
  }
}

void Vm::mouseMove(double x, double y) {
  mouseX = x;
  mouseY = y;
  if (disabled_ || !root_) return;
  // Clip events and listener broadcasts are drained before hover is updated, so their handlers see
  // the new mouse position first.
  broadcastClipEvent(root_, EvMouseMove, true);
  queueBroadcast(mouseObject, "onMouseMove", {});
  runQueue();
  updateHover(false);
  runQueue();
  updateDrag();
}

void Vm::mouseDown() {
  mouseIsDown = true;
  if (disabled_ || !root_) return;
  broadcastClipEvent(root_, EvMouseDown, true);
  queueBroadcast(mouseObject, "onMouseDown", {});
  runQueue();
  updateHover(false);
  // The press goes to whatever `updateHover` just found under the mouse.
  if (hovered_ && hovered_->live()) {
    pressed_ = hovered_;
    pressedOver_ = true;
    buttonTransition(pressed_, EvPress, BcOverUpToOverDown);
  }
  runQueue();
  updateDrag();
}

void Vm::mouseUp() {
  mouseIsDown = false;
  if (disabled_ || !root_) return;
  broadcastClipEvent(root_, EvMouseUp, true);
  queueBroadcast(mouseObject, "onMouseUp", {});
  runQueue();
  if (pressed_ && pressed_->live()) {
    ClipObject* over = topButtonAt(root_, mouseX, mouseY);
    if (over == pressed_)
      buttonTransition(pressed_, EvRelease, BcOverDownToOverUp);
    else
      buttonTransition(pressed_, EvReleaseOutside, BcOutDownToIdle);
    // After a release outside, `hovered_` is cleared so the next `updateHover` sends a roll-over
    // to whatever is now under the mouse.
    if (over != pressed_) hovered_ = nullptr;
  }
  pressed_ = nullptr;
  runQueue();
  updateHover(false);
  runQueue();
  updateDrag();
}

void Vm::keyPressEvent(int code, int ascii) {
  const int key = keyPressCode(code, ascii);
  if (!key) return;
  // The first clip or button (in display order) with a matching on(keyPress) takes the key.
  std::function<bool(ClipObject*)> visit = [&](ClipObject* c) -> bool {
    if (!c || !c->host) return false;
    for (const ClipEventCode& e : c->events) {
      if (c->isButton) {
        if (((e.events >> 9) & 0x7F) == std::uint32_t(key)) {
          HostClip* parent = host_.parent(c->host);
          if (parent && parent->script) {
            QueueEntry q;
            q.kind = QueueEntry::Code;
            q.clip = parent->script;
            q.program = e.program;
            queue_[MainBucket].push_back(std::move(q));
          }
          return true;
        }
      } else if ((e.events & EvKeyPress) && e.keyCode == key) {
        queueEvent(c, EvKeyPress, MainBucket, key);
        return true;
      }
    }
    std::vector<HostClip*> kids;
    host_.children(c->host, kids);
    for (HostClip* k : kids)
      if (visit(k->script)) return true;
    return false;
  };
  visit(root_);
}

void Vm::keyDown(int code, int ascii) {
  keysDown.insert(code);
  lastKeyCode = code;
  lastAscii = ascii;
  // These two keys toggle their lock state on every key-down.
  if (code == 20) capsLock = !capsLock;
  if (code == 144) numLock = !numLock;
  if (disabled_ || !root_) return;
  broadcastClipEvent(root_, EvKeyDown, false);
  queueBroadcast(keyObject, "onKeyDown", {});
  // The keyPress handlers are queued after the keyDown broadcasts, and one drain then runs them
  // all in bucket order.
  keyPressEvent(code, ascii);
  runQueue();
}

void Vm::keyUp(int code, int ascii) {
  keysDown.erase(code);
  lastKeyCode = code;
  lastAscii = ascii;
  if (disabled_ || !root_) return;
  broadcastClipEvent(root_, EvKeyUp, false);
  queueBroadcast(keyObject, "onKeyUp", {});
  runQueue();
}

// ===== Timers =====

int Vm::setTimer(const Value& fn, const Value& self, Str* method, double ms,
                 std::vector<Value> args, bool repeat) {
  // Returns 0, with no timer created, once `kMaxTimers` timers exist.
  if (timers_.size() >= size_t(Limits::kMaxTimers)) return 0;
  Timer t;
  t.id = nextTimerId_++;
  t.fn = fn;
  t.self = self;
  t.method = method;
  // Intervals below the minimum are raised to it, and a non-finite interval uses the minimum.
  t.interval = std::isfinite(ms) ? std::max<double>(ms, Limits::kMinIntervalMs)
                                 : Limits::kMinIntervalMs;
  t.due = host_.nowMs() + t.interval;
  t.args = std::move(args);
  t.repeat = repeat;
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

void Vm::clearTimer(int id) {
  // An unknown id changes nothing.
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                               [id](const Timer& t) { return t.id == id; }),
                timers_.end());
}

// Repeatedly fires the earliest due timer, running the queue after each fire so that later timers
// see its effects. The guard caps the number of fires in one call at `kMaxTimers *
// kMaxTimerCatchUp`.
void Vm::serviceTimers() {
  if (disabled_ || timers_.empty()) return;
  const double now = host_.nowMs();
  std::unordered_map<int, int> runs;
  for (int guard = 0; guard < Limits::kMaxTimers * Limits::kMaxTimerCatchUp; ++guard) {
    if (disabled_ || frameAborted_) return;
    // The earliest due timer.
    size_t best = timers_.size();
    for (size_t i = 0; i < timers_.size(); ++i)
      if (timers_[i].due <= now && (best == timers_.size() || timers_[i].due < timers_[best].due))
        best = i;
    if (best == timers_.size()) return;
    Timer& t = timers_[best];
    const int id = t.id;
    // Copied because `clearTimer` and the queued call can change `timers_` and invalidate `t`.
    Value fn = t.fn, self = t.self;
    const std::vector<Value> args = t.args;
    if (t.method) {
      Object* obj = self.objectOrNull();
      if (obj && obj->kind == ObjectKind::Clip && !liveClip(obj)) {
        clearTimer(id);  // the object form dies with its clip
        continue;
      }
      // The method is looked up on every fire, so reassigning it changes what later fires call.
      fn = get(self, t.method);
    }
    if (t.repeat) {
      t.due += t.interval;
      // A repeating timer steps forward by its interval. After `kMaxTimerCatchUp` fires in one
      // call while still behind, it is rescheduled from `now` and the missed fires are dropped.
      // With interval 10, a due time of 0 and `now` at 100, it fires for due times 0, 10, 20 and
      // so on until that count is reached.
      if (++runs[id] >= Limits::kMaxTimerCatchUp && t.due <= now) t.due = now + t.interval;
    } else {
      clearTimer(id);
    }
    queueCall(MainBucket, fn, self, args);
    runQueue();
  }
}

// ===== Memory =====

void Vm::markRoots(Marker& m) {
  // Roots are the global object, the prototypes, interned and program strings, every listed clip,
  // the mouse targets, queued entries, timers, the operand stack, global registers and registered
  // classes.
  m.mark(global);
  for (Object* o : {objectProto, functionProto, arrayProto, stringProto, numberProto,
                    booleanProto, dateProto, errorProto, clipProto, buttonProto, keyObject,
                    mouseObject, stageObject})
    m.mark(o);
  m.mark(arrayCtor);
  for (Str* s : interned_) m.mark(s);
  for (auto& [key, p] : programs_)
    for (Str* s : p->ownedStrings()) m.mark(s);
  for (auto& p : retiredPrograms_)
    for (Str* s : p->ownedStrings()) m.mark(s);
  for (ClipObject* c = newest_; c; c = c->older) m.mark(c);
  m.mark(root_);
  m.mark(dragged_);
  m.mark(hovered_);
  m.mark(pressed_);
  for (auto& q : queue_)
    for (QueueEntry& e : q) {
      m.mark(e.clip);
      m.mark(e.fn);
      m.mark(e.self);
      for (const Value& a : e.args) m.mark(a);
    }
  for (Timer& t : timers_) {
    m.mark(t.fn);
    m.mark(t.self);
    m.mark(t.method);
    for (const Value& a : t.args) m.mark(a);
  }
  for (const Value& v : stack_) m.mark(v);
  for (const Value& v : globalRegisters_) m.mark(v);
  for (auto& [k, v] : registeredClasses) m.mark(v);
}

void Vm::collectIfDue() {
  // A collection never runs with a script frame active or while the queue is draining.
  if (frame_ || draining_) return;  // only between frames, with no script on the stack
  if (heap_.allocatedSinceCollect() < Limits::kCollectAfterBytes) return;
  const std::int64_t live = heap_.collect([this](Marker& m) { markRoots(m); });
  // If too much is still live after collecting, scripts are disabled and the script-set data on
  // clips, on the global object and in the class registry is dropped. A second collection then
  // frees what is no longer reachable.
  if (live > Limits::kMaxHeapBytes) {
    disable(QStringLiteral("The movie's scripts kept more than %1 MB; scripts are disabled.")
                .arg(Limits::kMaxHeapBytes >> 20));
    // Drop what the scripts kept; the clips' objects stay for the host.
    for (ClipObject* c = newest_; c; c = c->older) {
      c->props = PropertyMap();
      c->watchers.clear();
    }
    global->props = PropertyMap();
    registeredClasses.clear();
    heap_.collect([this](Marker& m) { markRoots(m); });
  }
}

void Vm::collectNow() {
  // Forced collection obeys the same rule: it does nothing while code is running.
  if (frame_ || draining_) return;
  heap_.collect([this](Marker& m) { markRoots(m); });
}

}  // namespace kc::swf::avm1
