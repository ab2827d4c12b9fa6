// The action loop: every action of SWF 3 to 8, calls, scopes, with, try.

#include "swf/avm1/vm.h"

#include <cmath>
#include <limits>

namespace kc::swf::avm1 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Raises a counter for the guard's lifetime and lowers it in the destructor, so depth counts stay
// balanced when a script exception or limit error unwinds through the call.
struct CountGuard {
  int& n;
  explicit CountGuard(int& c) : n(c) { ++n; }
  ~CountGuard() { --n; }
};

// Arguments popped off the operand stack, first popped first, kept off the stack while a call
// runs. Small counts stay on the native stack.
class ArgBuffer {
 public:
  Value* data() { return big_.empty() ? small_ : big_.data(); }
  // big_ grows only for counts above the eight inline slots, so up to eight arguments stay on the
  // native stack; size_ holds the logical count either way.
  void resize(size_t n) {
    if (n > std::size(small_)) big_.resize(n);
    size_ = n;
  }
  size_t size() const { return size_; }

 private:
  Value small_[8];
  std::vector<Value> big_;
  size_t size_ = 0;
};

// The pointer position part of a "path:frame" or a slash/dot path.
int splitAtLastPathSeparator(QStringView s, int version) {
  // Scans from the end for the last ':' or, from SWF 5, '.', and returns its index or -1. For
  // example, "a.b:c" gives 3, and in SWF 4 "a.b" gives -1. A dot preceded by a dot gives -1, so
  // "../x" is left whole for path resolution.
  for (qsizetype i = s.size(); i-- > 0;) {
    if (s[i] == ':' || (version >= 5 && s[i] == '.')) {
      // ".." is a parent step, not a separator before a name
      if (s[i] == '.' && i > 0 && s[i - 1] == '.') return -1;
      return int(i);
    }
  }
  return -1;
}

// Bits: 1 for a colon, 2 for a dot, 4 for a slash; for example, "/a:b" gives 5. The result is
// cached on the Str, where a negative value means not yet scanned, so repeated lookups of the same
// name skip the scan.
int pathInfo(const Str* s) {
  if (s->pathInfo >= 0) return s->pathInfo;
  int info = 0;
  for (std::uint32_t i = 0; i < s->length; ++i) {
    const char16_t c = s->chars()[i];
    if (c == ':') info |= 1;
    else if (c == '.') info |= 2;
    else if (c == '/') info |= 4;
  }
  s->pathInfo = std::int8_t(info);
  return info;
}

}  // namespace

// Built lazily as two links: the clip's timeline link over a link for global, which has no parent,
// so lookups end at global. Later calls return the same scope.
Scope* Vm::timelineScope(ClipObject* clip) {
  if (!clip->scope) clip->scope = heap_.scope(clip, heap_.scope(global, nullptr), true);
  return clip->scope;
}

// Once SetTarget has set a target, a timeline link stands for that target, or for root when the
// target is null, instead of the clip it was built for.
Object* Vm::scopeObject(CallFrame& f, Scope* s) {
  if (s->timeline && f.targetSet) return f.target ? static_cast<Object*>(f.target) : root_;
  return s->obj;
}

// Walks from the innermost link outward, and the first object whose lookup succeeds wins. scopeObj
// receives that object so that CallFunction can choose `this`.
bool Vm::findVariable(CallFrame& f, Str* name, Value* out, Object** scopeObj) {
  for (Scope* s = f.scope; s; s = s->parent) {
    Object* o = scopeObject(f, s);
    if (!o) continue;
    if (lookup(Value::object(o), name, out)) {
      if (scopeObj) *scopeObj = o;
      return true;
    }
  }
  return false;
}

Value Vm::getVariable(CallFrame& f, Str* name) {
  const int info = pathInfo(name);
  // SWF 5+ treats a colon or dot as a "path:var" or "path.var" form; earlier versions treat only
  // colons that way. For example, "_root.a.score" cuts at 7, giving path "_root.a" and variable
  // "score". Each scope link is tried in turn as the start of the path.
  if (info & (version_ >= 5 ? 3 : 1)) {
    const QStringView v = name->view();
    const int cut = splitAtLastPathSeparator(v, version_);
    if (cut >= 0) {
      const QStringView left = v.left(cut);
      Str* var = str(v.mid(cut + 1));
      // A name such as ":x" leaves an empty path part and reads as undefined.
      if (left.isEmpty()) return Value();
      for (Scope* s = f.scope; s; s = s->parent) {
        Object* o = scopeObject(f, s);
        if (!o) continue;
        Object* t = resolvePath(&f, o, left);
        Value out;
        if (t && lookup(Value::object(t), var, &out)) return out;
      }
      return Value();
    }
  }
  if (version_ >= 5) {
    // A name left unsplit that has a slash, or a dot and at least two units (such as ".."), is
    // resolved as a clip path from each link. A slash name that resolves nowhere gives undefined;
    // a dot-only name falls through to ordinary lookup.
    if ((info & 4) || ((info & 2) && name->length >= 2)) {
      // A bare target path ("/a/b", "../c", "_root.a") names the clip itself.
      for (Scope* s = f.scope; s; s = s->parent) {
        Object* o = scopeObject(f, s);
        if (!o) continue;
        if (Object* t = resolvePath(&f, o, name->view())) return Value::object(t);
      }
      if (info & 4) return Value();
    }
    // In SWF 5+ a plain "this" is the frame's self, not a scope variable.
    if (sameName(name, n.thisName, caseSensitive_)) return f.self;
  }
  Value out;
  if (findVariable(f, name, &out, nullptr)) return out;
  return Value();
}

void Vm::setVariable(CallFrame& f, Str* name, const Value& v) {
  const int info = pathInfo(name);
  // With a path, the assignment goes to the first link from which the path resolves; if none
  // resolves, the value is dropped.
  if (info & (version_ >= 5 ? 3 : 1)) {
    const QStringView s = name->view();
    const int cut = splitAtLastPathSeparator(s, version_);
    if (cut >= 0) {
      const QStringView left = s.left(cut);
      Str* var = str(s.mid(cut + 1));
      for (Scope* sc = f.scope; sc; sc = sc->parent) {
        Object* o = scopeObject(f, sc);
        if (!o) continue;
        if (Object* t = resolvePath(&f, o, left)) {
          set(Value::object(t), var, v);
          return;
        }
      }
      return;
    }
  }
  // A plain name: the first object on the chain that has it, but never past the timeline.
  for (Scope* s = f.scope; s; s = s->parent) {
    Object* o = scopeObject(f, s);
    if (!o) continue;
    // A timeline link stops the search even when it lacks the name, so new plain names land on the
    // timeline (or on the SetTarget target, via scopeObject) rather than on global.
    if (s->timeline || hasProperty(o, name)) {
      set(Value::object(o), name, v);
      return;
    }
  }
  // Reached only when no link is a timeline link and none has the name. The value then goes to the
  // current target, or nowhere when there is none.
  if (f.target) set(Value::object(f.target), name, v);
}

// Walks a slash, colon or dot path element by element from `from` and returns the object reached,
// or null at the first step that fails. For example, "_root.menu.btn" goes to root, then to its
// child "menu", then to that child's "btn". A leading slash starts at root. Clip objects pass
// through liveClip, and a null result ends the walk.
Object* Vm::resolvePath(CallFrame* f, Object* from, QStringView path) {
  Object* cur = from;
  if (cur && cur->kind == ObjectKind::Clip) cur = liveClip(cur);
  if (!cur) return nullptr;
  if (path.isEmpty()) return cur;
  qsizetype i = 0;
  bool slashSeen = false;
  if (path[0] == '/') {
    cur = root_;
    slashSeen = true;
    i = 1;
  }
  bool first = true;
  while (i < path.size()) {
    const QChar c = path[i];
    if (c == '/' || c == ':') {
      if (c == '/') slashSeen = true;
      ++i;
      continue;
    }
    // After any slash, dots are ordinary name characters, so "/a.b" names a single child "a.b".
    if (c == '.' && !slashSeen && version_ >= 5) {
      if (i + 1 < path.size() && path[i + 1] == '.') {
        // ".." as an element
      } else {
        ++i;
        continue;
      }
    }
    // One element up to the next separator.
    qsizetype j = i;
    // ".." is taken as one two-unit element; the check above left its first dot unskipped for
    // this.
    if (path.mid(i).startsWith(u"..")) {
      j = i + 2;
    } else {
      while (j < path.size()) {
        const QChar d = path[j];
        if (d == '/' || d == ':' || (d == '.' && !slashSeen && version_ >= 5)) break;
        ++j;
      }
    }
    const QStringView elem = path.mid(i, j - i);
    i = j;
    const Qt::CaseSensitivity cs = caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (elem == u".." || elem.compare(u"_parent", cs) == 0) {
      if (cur->kind == ObjectKind::Clip) {
        auto* c = static_cast<ClipObject*>(cur);
        // For a clip the parent comes from the host's tree, and a clip without a parent fails the
        // path. Non-clips follow their n.parent property instead.
        HostClip* p = c->host ? host_.parent(c->host) : nullptr;
        if (!p) return nullptr;
        cur = p->script;
      } else {
        const Value v = get(Value::object(cur), n.parent);
        cur = v.objectOrNull();
      }
      first = false;
      if (!cur) return nullptr;
      continue;
    }
    // Only the first element may be _root, _levelN, _flashN or this; later on these are looked up
    // as ordinary names.
    if (first) {
      first = false;
      if (elem.compare(u"_root", cs) == 0) {
        cur = root_;
        continue;
      }
      if (elem.startsWith(u"_level", cs) || elem.startsWith(u"_flash", cs)) {
        bool ok = false;
        // Takes the digits after the six-unit prefix: "_level0" is root, while "_level1" and
        // "_levelx" fail.
        const int level = elem.mid(6).toInt(&ok);
        if (!ok || level != 0) return nullptr;
        cur = root_;
        continue;
      }
      if (version_ >= 5 && elem.compare(u"this", cs) == 0) {
        cur = f ? f->self.objectOrNull() : cur;
        if (cur && cur->kind == ObjectKind::Clip) cur = liveClip(cur);
        if (!cur) return nullptr;
        continue;
      }
    }
    Object* next = nullptr;
    // A host child with the instance name takes precedence over a property of the same name; a
    // property is used only when no child matches.
    if (cur->kind == ObjectKind::Clip) {
      auto* c = static_cast<ClipObject*>(cur);
      if (c->host)
        if (HostClip* h = host_.childNamed(c->host, elem, caseSensitive_)) next = h->script;
    }
    if (!next) {
      Value v;
      Str* key = str(elem);
      if (lookup(Value::object(cur), key, &v)) next = v.objectOrNull();
      if (next && next->kind == ObjectKind::Clip) next = liveClip(next);
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

// Builds an array of the passed arguments plus non-enumerable callee and caller properties. caller
// is null, not undefined, when no function is calling.
Value Vm::makeArguments(CallFrame& f) {
  ArrayObject* a = newArray();
  for (int i = 0; i < f.argc; ++i) setElement(a, std::uint32_t(i), f.args[i]);
  setOwn(a, n.callee, f.callee ? Value::object(f.callee) : Value(), DontEnum);
  setOwn(a, n.caller, f.caller ? Value::object(f.caller) : Value::null(), DontEnum);
  return Value::object(a);
}

// holder is the prototype the method was found on, or `this`'s prototype when none was given;
// level is one step above it. CallMethod on super reads the constructor from holder and passes
// level as the next holder, so chained super calls climb one prototype each.
Value Vm::makeSuper(CallFrame& f) {
  auto* s = heap_.make<SuperObject>();
  s->self = f.self;
  Object* holder = f.holder;
  if (!holder) {
    Object* self = f.self.objectOrNull();
    holder = self ? self->proto : nullptr;
  }
  s->holder = holder;
  s->level = holder ? holder->proto : nullptr;
  return Value::object(s);
}

void Vm::trace(const Value& v) {
  // Undefined is spelled out here instead of going through toQString.
  const QString text = v.isUndefined() ? QStringLiteral("undefined") : toQString(v);
  // A carriage return or a line feed each break the line, as the reference log shows.
  qsizetype start = 0;
  // Each CR or LF ends a host line. For example, "a\r\nb" traces "a", then "", then "b".
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      host_.trace(text.mid(start, i - start));
      start = i + 1;
    }
  }
  host_.trace(text.mid(start));
}

void Vm::setTarget(CallFrame& f, const Value& t, bool fromString) {
  // An empty string restores the owner and clears targetSet, so timeline links stand for their own
  // clip again. Any other string resolves from the owner, not from the current target. A path that
  // names no clip leaves the target null with targetSet, which makes timeline links read as root.
  if (fromString || t.isString()) {
    const QStringView path = t.isString() ? t.asString()->view() : QStringView();
    if (path.isEmpty()) {
      f.target = f.owner;
      f.targetSet = false;
      return;
    }
    Object* o = resolvePath(&f, f.owner, path);
    f.target = o && o->kind == ObjectKind::Clip ? static_cast<ClipObject*>(o) : nullptr;
    f.targetSet = true;
    return;
  }
  // Undefined resets like an empty string only up to SWF 6; in later versions it falls to the null
  // case below.
  if (t.isUndefined() && version_ <= 6) {
    f.target = f.owner;
    f.targetSet = false;
    return;
  }
  if (t.isObject() && t.asObject()->kind == ObjectKind::Clip) {
    f.target = liveClip(t.asObject());
    f.targetSet = true;
    return;
  }
  if (t.isNullish()) {
    f.target = nullptr;
    f.targetSet = true;
    return;
  }
  // Any other value is converted to a string and handled as a string target.
  setTarget(f, Value::string(toString(t)), true);
}

// Runs a block as timeline code: no activation, the four shared global registers and the clip's
// timeline scope. Restore puts frame_ back and trims leftover operands even when execute throws.
void Vm::runClipCode(ClipObject* clip, Program* p, ClipObject* thisClip) {
  if (!p) return;
  CallFrame f;
  f.program = p;
  f.owner = f.target = clip;
  f.self = Value::object(thisClip ? thisClip : clip);
  f.registers = globalRegisters_;
  f.registerCount = 4;
  // A block starts with the last ConstantPool seen by any block, so a pool stays in effect until
  // another is declared.
  f.pool = lastPool_;
  f.stackBase = stack_.size();
  f.parent = frame_;
  f.scope = timelineScope(clip);
  CallFrame* saved = frame_;
  frame_ = &f;
  struct Restore {
    Vm& vm;
    CallFrame* saved;
    CallFrame& f;
    ~Restore() {
      vm.frame_ = saved;
      if (vm.stack_.size() > f.stackBase) vm.stack_.resize(f.stackBase);
    }
  } restore{*this, saved, f};
  execute(f, 0, p->size());
}

Value Vm::callScript(Function* fn, const Value& self, const Value* args, int argc,
                     Object* holder) {
  // The depth and native stack checks run before anything is allocated. The distance from the
  // recorded native base to this frame's address measures native stack in use.
  CountGuard guard(depth_);
  if (depth_ > maxDepth_) throw LimitError{LimitError::Recursion};
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (nativeStackBase_ && nativeStackBase_ - here > Limits::kMaxNativeStackBytes)
    throw LimitError{LimitError::Stack};
  const FunctionDef& def = *fn->def;
  auto* act = heap_.make<ActivationObject>();
  CallFrame f;
  f.program = fn->program;
  f.pool = fn->pool;
  f.self = self;
  f.activation = act;
  f.callee = fn;
  f.holder = holder;
  f.args = args;
  f.argc = argc;
  // The caller is the calling function, or null when timeline code made the call.
  f.caller = frame_ ? frame_->callee : nullptr;
  f.parent = frame_;
  f.stackBase = stack_.size();
  // The activation points at this frame only while it runs; Restore clears the pointer on every
  // exit.
  act->frame = &f;

  // The timeline the function works on: where it was defined (SWF 6+), else `this` if it is a
  // clip, else the caller's target.
  ClipObject* timeline = nullptr;
  // In SWF 6+ a function with a closure works on the first timeline link of its defining chain and
  // puts a new activation link over that chain. Otherwise it uses `this` when `this` is a clip,
  // then the caller's target or owner, then root. For example, a SWF 5 method called on a clip
  // runs on that clip's timeline.
  if (version_ >= 6 && fn->closure) {
    for (Scope* s = fn->closure; s; s = s->parent)
      if (s->timeline) {
        timeline = static_cast<ClipObject*>(s->obj);
        break;
      }
    f.scope = heap_.scope(act, fn->closure);
  } else {
    Object* selfObj = self.objectOrNull();
    if (selfObj && selfObj->kind == ObjectKind::Clip) timeline = liveClip(selfObj);
    if (!timeline && frame_) timeline = frame_->target ? frame_->target : frame_->owner;
    if (!timeline) timeline = root_;
    f.scope = heap_.scope(act, timelineScope(timeline));
  }
  f.owner = f.target = timeline;

  // Up to 16 registers live in a native array and more go to a vector; both outlive execute below.
  Value localRegs[16];
  std::vector<Value> bigRegs;
  if (def.v2) {
    f.localRegisters = true;
    f.registerCount = def.registerCount;
    if (def.registerCount > 16) {
      bigRegs.resize(size_t(def.registerCount));
      f.registers = bigRegs.data();
    } else {
      f.registers = localRegs;
    }
    // Preloads fill registers from 1 in a fixed order: this, arguments, super, _root, _parent,
    // _global. Each set flag takes the next number; for example, this plus root puts this in 1 and
    // root in 2. A suppressed value still takes its number as undefined, and numbers past
    // registerCount are dropped but still counted.
    int r = 1;
    auto preload = [&](const Value& v) {
      if (r < f.registerCount) f.registers[r] = v;
      ++r;
    };
    const std::uint16_t fl = def.flags;
    if (fl & PreloadThis) preload((fl & SuppressThis) ? Value() : self);
    if (fl & PreloadArguments) preload(makeArguments(f));
    if (fl & PreloadSuper) preload((fl & SuppressSuper) ? Value() : makeSuper(f));
    if (fl & PreloadRoot) preload(Value::object(root_));
    if (fl & PreloadParent) {
      // A root timeline has no parent and takes no register for it.
      HostClip* p = timeline && timeline->host ? host_.parent(timeline->host) : nullptr;
      if (p) preload(Value::object(p->script));
    }
    if (fl & PreloadGlobal) preload(Value::object(global));
    // A parameter with a nonzero register goes there; with register 0 it becomes a property of the
    // activation. Missing arguments are undefined.
    for (size_t i = 0; i < def.params.size(); ++i) {
      const Value v = int(i) < argc ? args[i] : Value();
      const int reg = i < def.paramRegisters.size() ? def.paramRegisters[i] : 0;
      if (reg) {
        if (reg < f.registerCount) f.registers[reg] = v;
      } else {
        setOwn(act, def.params[i], v);
      }
    }
  } else {
    // A DefineFunction (version 1) body shares the four global registers with timeline code, and
    // all its parameters are activation properties.
    f.registers = globalRegisters_;
    f.registerCount = 4;
    for (size_t i = 0; i < def.params.size(); ++i)
      setOwn(act, def.params[i], int(i) < argc ? args[i] : Value());
  }

  CallFrame* saved = frame_;
  frame_ = &f;
  struct Restore {
    Vm& vm;
    CallFrame* saved;
    CallFrame& f;
    ActivationObject* act;
    ~Restore() {
      vm.frame_ = saved;
      act->frame = nullptr;
      if (vm.stack_.size() > f.stackBase) vm.stack_.resize(f.stackBase);
    }
  } restore{*this, saved, f, act};
  const Completion c = execute(f, def.start, def.end);
  // Only an explicit Return yields a value; falling off the end gives undefined.
  return c.kind == Completion::Return ? c.value : Value();
}

// Runs instructions from start until pc leaves [start, end). Exiting at end exactly is Normal; any
// other exit returns a Jump carrying the pc, which an enclosing With or Try continues from if it
// lies in its own range. Pops at the frame's stack base yield undefined instead of taking the
// caller's operands.
Completion Vm::execute(CallFrame& f, std::uint32_t start, std::uint32_t end) {
  Program* prog = f.program;
  std::vector<Value>& st = stack_;
  const std::size_t base = f.stackBase;
  auto pop = [&]() -> Value {
    if (st.size() > base) {
      const Value v = st.back();
      st.pop_back();
      return v;
    }
    return Value();
  };
  auto push = [&](const Value& v) {
    if (st.size() >= Limits::kMaxStack) throw LimitError{LimitError::Stack};
    st.push_back(v);
  };
  auto popNumber = [&]() { return toNumber(pop()); };
  auto reg = [&](int i) -> Value* {
    return i >= 0 && i < f.registerCount ? &f.registers[i] : nullptr;
  };
  // Counts popped off the stack never exceed what the stack holds.
  auto popCount = [&]() -> size_t {
    const double d = toNumber(pop());
    const std::uint32_t n = std::isfinite(d) && d > 0 ? toUint32(d) : 0;
    return std::min<size_t>(n, st.size() - std::min(st.size(), base));
  };
  auto popArgs = [&](ArgBuffer& buf) {
    const size_t count = popCount();
    buf.resize(count);
    for (size_t i = 0; i < count; ++i) buf.data()[i] = pop();
  };
  // Checked after actions that can run other code or change the display list: if the owning clip
  // died, the block stops at once.
  auto ownerGone = [&]() {
    return f.owner && f.owner->state == ClipObject::State::Dead;
  };
  // Timeline actions do nothing unless the target is live and still attached to a host clip.
  auto liveTarget = [&]() -> ClipObject* {
    if (!f.target) return nullptr;
    ClipObject* t = liveClip(f.target);
    return t && t->host ? t : nullptr;
  };
  auto nameOf = [&](const Value& v) -> Str* { return v.isString() ? v.asString() : toString(v); };

  std::uint32_t pc = start;
  for (;;) {
    if (pc >= end || pc < start) {
      Completion c;
      c.kind = pc == end ? Completion::Normal : Completion::Jump;
      c.pc = pc;
      return c;
    }
    // The budget is checked only when the action count reaches nextClockCheck_, not on every
    // action.
    if (++sliceActions_ >= nextClockCheck_) checkBudget();
    const Insn in = prog->at(pc);
    // The decoded instruction already holds the following pc; branches overwrite it.
    std::uint32_t next = in.next;
    switch (in.code) {
      case 0x00: {  // End
        Completion c;
        c.kind = Completion::Return;
        c.pc = pc;
        return c;
      }
      // --- SWF 3 timeline actions ---
      case 0x04:  // NextFrame
      case 0x05:  // PreviousFrame
        if (ClipObject* t = liveTarget()) {
          const int cur = host_.currentFrame(t->host);
          // Stepping past the last frame, or before frame 1, only stops the clip; for example,
          // PreviousFrame on frame 1 stops it without moving.
          const int to = in.code == 0x04 ? cur + 1 : cur - 1;
          if (to >= 1 && to <= host_.totalFrames(t->host)) gotoFrameNumber(t, to, false);
          else host_.setPlaying(t->host, false);
          if (ownerGone()) return {Completion::Return, pc, {}};
        }
        break;
      case 0x06:
      case 0x07:
        if (ClipObject* t = liveTarget()) host_.setPlaying(t->host, in.code == 0x06);
        break;
      case 0x08:
      case 0x09:
        break;  // quality and sounds: nothing to do here
      case 0x81:  // GotoFrame
        if (ClipObject* t = liveTarget()) {
          // The operand is 0-based, while host frames are 1-based.
          gotoFrameNumber(t, in.a + 1, false);
          if (ownerGone()) return {Completion::Return, pc, {}};
        }
        break;
      case 0x83:  // GetURL
        host_.getUrl(prog->string(in.a)->toQString(), prog->string(in.b)->toQString());
        break;
      case 0x8A:  // WaitForFrame: a local movie is always loaded
        break;
      case 0x8B:  // SetTarget
        setTarget(f, Value::string(prog->string(in.a)), true);
        break;
      case 0x8C:  // GotoLabel
        if (ClipObject* t = liveTarget()) {
          const int frame = host_.labelFrame(t->host, prog->string(in.a)->toQString());
          if (frame > 0) gotoFrameNumber(t, frame, false);
          if (ownerGone()) return {Completion::Return, pc, {}};
        }
        break;

      // --- SWF 4 ---
      case 0x96: {  // Push
        // Pushes in.b items from the push table starting at in.a. An out-of-range register, or a
        // pool index beyond the current pool, pushes undefined.
        for (int i = 0; i < in.b; ++i) {
          const PushItem& item = prog->push(in.a + i);
          switch (item.kind) {
            case PushItem::Constant:
              push(item.value);
              break;
            case PushItem::Register: {
              Value* r = reg(item.index);
              push(r ? *r : Value());
              break;
            }
            case PushItem::Pool:
              push(f.pool && item.index < f.pool->size()
                       ? Value::string((*f.pool)[item.index])
                       : Value());
              break;
          }
        }
        break;
      }
      case 0x17:
        pop();
        break;
      case 0x0A: {  // Add
        // The first pop is the right operand: pushing 7 then 2 and subtracting gives 5.
        const double a = popNumber(), b = popNumber();
        push(Value::number(b + a));
        break;
      }
      case 0x0B: {
        const double a = popNumber(), b = popNumber();
        push(Value::number(b - a));
        break;
      }
      case 0x0C: {
        const double a = popNumber(), b = popNumber();
        push(Value::number(b * a));
        break;
      }
      case 0x0D: {  // Divide
        const double a = popNumber(), b = popNumber();
        // In SWF 4, division by zero yields the string "#ERROR#"; later versions give IEEE results
        // such as Infinity or NaN.
        if (a == 0 && version_ <= 4)
          push(Value::string(intern("#ERROR#")));
        else
          push(Value::number(b / a));
        break;
      }
      case 0x0E: {  // Equals (numeric)
        const double a = popNumber(), b = popNumber();
        push(Value::boolean(a == b));
        break;
      }
      case 0x0F: {  // Less (numeric)
        const double a = popNumber(), b = popNumber();
        push(Value::boolean(b < a));
        break;
      }
      case 0x10: {
        const bool a = toBoolean(pop()), b = toBoolean(pop());
        push(Value::boolean(a && b));
        break;
      }
      case 0x11: {
        const bool a = toBoolean(pop()), b = toBoolean(pop());
        push(Value::boolean(a || b));
        break;
      }
      case 0x12:
        push(Value::boolean(!toBoolean(pop())));
        break;
      case 0x13: {  // StringEquals
        Str* a = toString(pop());
        Str* b = toString(pop());
        // Compares UTF-16 units exactly, with no case folding.
        push(Value::boolean(a->view() == b->view()));
        break;
      }
      case 0x14:  // StringLength
      case 0x31:  // MBStringLength
        push(Value::number(toString(pop())->length));
        break;
      case 0x15:    // StringExtract
      case 0x35: {  // MBStringExtract
        const double count = popNumber(), index = popNumber();
        Str* s = toString(pop());
        // The index is 1-based and clamped to 1..length+1, and a negative count means to the end.
        // For example, "hello" with index 2 and count 3 gives "ell", and index 0 acts as 1.
        const qsizetype from = qsizetype(clampToInteger(index, 1, std::int64_t(s->length) + 1)) - 1;
        qsizetype len = s->length - from;
        if (count >= 0) len = std::min<qsizetype>(len, qsizetype(clampToInteger(count, 0, s->length)));
        push(Value::string(str(s->view().mid(from, len))));
        break;
      }
      case 0x29: {  // StringLess
        Str* a = toString(pop());
        Str* b = toString(pop());
        push(Value::boolean(b->view().compare(a->view()) < 0));
        break;
      }
      case 0x68: {  // StringGreater
        Str* a = toString(pop());
        Str* b = toString(pop());
        push(Value::boolean(b->view().compare(a->view()) > 0));
        break;
      }
      case 0x21: {  // StringAdd
        Str* a = toString(pop());
        Str* b = toString(pop());
        // The length is checked before allocating, and results over 4096 units also trigger a
        // memory check.
        if (std::int64_t(a->length) + b->length > Limits::kMaxStringLength)
          throw LimitError{LimitError::Memory};
        Str* r = heap_.concat(b->view(), a->view());
        if (r->length > 4096) checkMemory();
        push(Value::string(r));
        break;
      }
      case 0x18:  // ToInteger
        push(Value::number(avm1::toInt32(popNumber())));
        break;
      case 0x32:    // CharToAscii
      case 0x36: {  // MBCharToAscii
        Str* s = toString(pop());
        // An empty string gives 0. The MB form joins a surrogate pair, so U+1F600 stored as two
        // units gives 128512.
        if (!s->length) {
          push(Value::number(0));
        } else if (in.code == 0x36 && s->length > 1 && QChar::isHighSurrogate(s->chars()[0]) &&
                   QChar::isLowSurrogate(s->chars()[1])) {
          push(Value::number(QChar::surrogateToUcs4(s->chars()[0], s->chars()[1])));
        } else {
          push(Value::number(s->chars()[0]));
        }
        break;
      }
      case 0x33:    // AsciiToChar
      case 0x37: {  // MBAsciiToChar
        const double d = popNumber();
        if (in.code == 0x37) {
          const std::uint32_t cp = toUint32(d);
          // The MB form gives the empty string for 0 and for values past U+10FFFF. The plain form
          // keeps the low 16 bits, and 0 gives the empty string.
          if (!cp || cp > 0x10FFFF) {
            push(Value::string(n.empty));
          } else {
            const char32_t c = cp;
            push(Value::string(str(QString::fromUcs4(&c, 1))));
          }
        } else {
          const char16_t c = toUint16(d);
          push(Value::string(c ? heap_.string(&c, 1) : n.empty));
        }
        break;
      }
      case 0x99:  // Jump
        // A negative target leaves the code entirely: a Jump to 0xFFFFFFFF falls outside the
        // enclosing With and Try ranges, so they return as well.
        next = std::uint32_t(std::max(in.a, -1));
        if (in.a < 0) return {Completion::Jump, 0xFFFFFFFFu, {}};
        break;
      case 0x9D:  // If
        if (toBoolean(pop())) {
          if (in.a < 0) return {Completion::Jump, 0xFFFFFFFFu, {}};
          next = std::uint32_t(in.a);
        }
        break;
      // Runs a frame's DoAction bodies at once on a clip, counted against the recursion depth. A
      // string such as "/menu:intro" splits at the last separator: "/menu" resolves from the
      // target (or the owner) and "intro" is read as a frame number or, failing that, as a label.
      case 0x9E: {  // Call: run a frame's scripts now
        const Value frame = pop();
        ClipObject* clip = liveTarget();
        int number = 0;
        if (frame.isString()) {
          const QStringView s = frame.asString()->view();
          const int cut = splitAtLastPathSeparator(s, version_);
          QStringView part = s;
          if (cut >= 0) {
            Object* t = resolvePath(&f, clip ? clip : f.owner, s.left(cut));
            clip = t && t->kind == ObjectKind::Clip ? liveClip(t) : nullptr;
            part = s.mid(cut + 1);
          }
          if (clip && clip->host) {
            bool ok = false;
            number = part.toInt(&ok);
            if (!ok) number = host_.labelFrame(clip->host, part.toString());
          }
        } else {
          const double d = toNumber(frame);
          // Numeric frames are clamped, so NaN or values below 1 run nothing.
          number = int(clampToInteger(d, -1, 0x7FFFFFFF));
        }
        if (clip && clip->host && number >= 1 && number <= host_.totalFrames(clip->host)) {
          const std::vector<QByteArray> blocks = host_.frameActions(clip->host, number);
          CountGuard guard(depth_);
          if (depth_ > maxDepth_) throw LimitError{LimitError::Recursion};
          for (const QByteArray& b : blocks) runClipCode(clip, program(b));
        }
        if (ownerGone()) return {Completion::Return, pc, {}};
        break;
      }
      case 0x1C: {  // GetVariable
        const Value name = pop();
        push(getVariable(f, nameOf(name)));
        break;
      }
      case 0x1D: {  // SetVariable
        const Value v = pop();
        const Value name = pop();
        setVariable(f, nameOf(name), v);
        break;
      }
      case 0x9A: {  // GetURL2
        const Value target = pop();
        const Value url = pop();
        host_.getUrl(toQString(url), toQString(target));
        break;
      }
      case 0x9F: {  // GotoFrame2
        const Value frame = pop();
        if (ClipObject* t = liveTarget()) {
          // Bit 0 of in.a and the in.b operand are passed on to gotoFrame.
          gotoFrame(t, frame, in.a & 1, in.b);
          if (ownerGone()) return {Completion::Return, pc, {}};
        }
        break;
      }
      case 0x20:  // SetTarget2
        setTarget(f, pop(), false);
        break;
      case 0x22: {  // GetProperty
        const double index = popNumber();
        const Value target = pop();
        ClipObject* c = targetFromValue(f, target);
        // Property indexes must be integers 0 to 21; others read as undefined. SetProperty also
        // needs the clip to still have a host.
        if (c && std::isfinite(index) && index >= 0 && index < 22)
          push(getDisplayProperty(c, int(index)));
        else
          push(Value());
        break;
      }
      case 0x23: {  // SetProperty
        const Value v = pop();
        const double index = popNumber();
        const Value target = pop();
        ClipObject* c = targetFromValue(f, target);
        if (c && c->host && std::isfinite(index) && index >= 0 && index < 22)
          setDisplayProperty(c, int(index), v);
        break;
      }
      case 0x24: {  // CloneSprite
        const double depth = popNumber();
        const Value name = pop();
        const Value source = pop();
        ClipObject* c = targetFromValue(f, source);
        // A NaN depth skips the clone; other depths are clamped to -1..0x7FFFFFFF.
        if (c && std::isfinite(depth))
          duplicateClip(c, toQString(name), int(clampToInteger(depth, -1, 0x7FFFFFFF)));
        break;
      }
      case 0x25: {  // RemoveSprite
        const Value target = pop();
        if (ClipObject* c = targetFromValue(f, target)) {
          removeClip(c);
          // After removing the current target, the target falls back to the owner.
          if (f.target == c) f.target = f.owner;
        }
        if (ownerGone()) return {Completion::Return, pc, {}};
        break;
      }
      case 0x27: {  // StartDrag
        const Value target = pop();
        const bool lock = toBoolean(pop());
        const bool constrain = toNumber(pop()) != 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The rectangle is popped only when constrain is nonzero, in the order y2, x2, y1, x1, so
        // scripts push x1 first.
        if (constrain) {
          y2 = popNumber();
          x2 = popNumber();
          y1 = popNumber();
          x1 = popNumber();
        }
        if (ClipObject* c = targetFromValue(f, target)) startDrag(c, lock, constrain, x1, y1, x2, y2);
        break;
      }
      case 0x28:
        stopDrag();
        break;
      case 0x8D:  // WaitForFrame2
        pop();
        break;
      case 0x26:
        trace(pop());
        break;
      case 0x34:
        push(Value::number(std::floor(host_.nowMs())));
        break;
      case 0x30: {  // RandomNumber
        const std::int32_t max = avm1::toInt32(popNumber());
        // The result lies in 0..max-1, and max of 0 or below gives 0; for example, 6 gives 0 to 5.
        push(Value::number(max <= 0 ? 0 : double(randomBits() % std::uint32_t(max))));
        break;
      }

      // --- SWF 5 ---
      case 0x88:  // ConstantPool
        // The pool also becomes lastPool_ for blocks started afterwards.
        f.pool = &prog->pool(in.a);
        lastPool_ = f.pool;
        break;
      case 0x3D: {  // CallFunction
        const Value nameV = pop();
        ArgBuffer args;
        popArgs(args);
        Str* name = nameOf(nameV);
        Value fn, self;
        Object* holder = nullptr;
        const int info = pathInfo(name);
        const int cut = (info & (version_ >= 5 ? 3 : 1))
                            ? splitAtLastPathSeparator(name->view(), version_) : -1;
        // With a cut after the first unit, as in "a.b.f", "a.b" is evaluated and f is called on it
        // with the prototype it was found on as holder. A plain name, or a cut at 0 such as ":f",
        // is found through the scope chain instead.
        if (cut > 0) {
          // "a.b.f": f called on a.b
          Value objV = getVariable(f, str(name->view().left(cut)));
          Str* method = str(name->view().mid(cut + 1));
          if (objV.isObject()) {
            lookup(objV, method, &fn, &holder);
            self = objV;
          }
        } else {
          Object* where = nullptr;
          if (findVariable(f, name, &fn, &where)) {
            // The object holding the function becomes `this`, unless that object is an activation,
            // in which case a local function is called with undefined `this`.
            if (where && where->kind != ObjectKind::Activation) self = Value::object(where);
          }
        }
        push(call(fn, self, args.data(), int(args.size()), holder));
        if (ownerGone()) return {Completion::Return, pc, {}};
        break;
      }
      case 0x52: {  // CallMethod
        const Value nameV = pop();
        const Value obj = pop();
        ArgBuffer args;
        popArgs(args);
        Value result;
        if (!obj.isNullish()) {
          // An undefined or empty method name means calling the object itself.
          if (nameV.isUndefined() || (nameV.isString() && nameV.asString()->isEmpty())) {
            // Calling the object itself; on super that is the superclass constructor.
            if (obj.isObject() && obj.asObject()->kind == ObjectKind::Super) {
              auto* s = static_cast<SuperObject*>(obj.asObject());
              const Value ctor =
                  s->holder ? get(Value::object(s->holder), n.ctor2) : Value();
              result = call(ctor, s->self, args.data(), int(args.size()), s->level);
            } else {
              result = call(obj, Value(), args.data(), int(args.size()));
            }
          } else {
            result = callMethod(obj, nameOf(nameV), args.data(), int(args.size()));
          }
        }
        push(result);
        if (ownerGone()) return {Completion::Return, pc, {}};
        break;
      }
      case 0x40: {  // NewObject
        const Value nameV = pop();
        ArgBuffer args;
        popArgs(args);
        Value ctor;
        findVariable(f, nameOf(nameV), &ctor, nullptr);
        push(construct(ctor, args.data(), int(args.size())));
        if (ownerGone()) return {Completion::Return, pc, {}};
        break;
      }
      case 0x53: {  // NewMethod
        const Value nameV = pop();
        const Value obj = pop();
        ArgBuffer args;
        popArgs(args);
        Value ctor;
        if (nameV.isUndefined() || (nameV.isString() && nameV.asString()->isEmpty()))
          ctor = obj;
        else if (!obj.isNullish())
          ctor = get(obj, nameOf(nameV));
        push(construct(ctor, args.data(), int(args.size())));
        if (ownerGone()) return {Completion::Return, pc, {}};
        break;
      }
      case 0x3E: {  // Return
        Completion c;
        c.kind = Completion::Return;
        c.value = pop();
        c.pc = pc;
        return c;
      }
      case 0x9B:    // DefineFunction
      // Creates the function with a fresh prototype whose constructor points back to it; in SWF 6+
      // it captures the current scope as its closure. An unnamed function is pushed. A named one
      // is bound in the activation inside a function, otherwise set on the target or owner
      // timeline.
      case 0x8E: {  // DefineFunction2
        const FunctionDef& def = prog->function(in.a);
        auto* fn = heap_.make<Function>();
        fn->proto = functionProto;
        fn->program = prog;
        fn->def = &def;
        fn->pool = f.pool;
        fn->closure = version_ >= 6 ? f.scope : nullptr;
        Object* proto = newObject();
        setOwn(proto, n.constructor, Value::object(fn), DontEnum);
        setOwn(fn, n.prototype, Value::object(proto), DontEnum | DontDelete);
        if (def.name->isEmpty()) {
          push(Value::object(fn));
        } else if (f.activation) {
          setOwn(f.activation, def.name, Value::object(fn));
        } else if (ClipObject* t = f.target ? f.target : f.owner) {
          set(Value::object(t), def.name, Value::object(fn));
        }
        break;
      }
      case 0x3C: {  // DefineLocal
        const Value v = pop();
        Str* name = nameOf(pop());
        // Outside a function, a path name goes through setVariable, and a plain name is set on the
        // target or owner.
        if (f.activation)
          setOwn(f.activation, name, v);
        else if (pathInfo(name) & (version_ >= 5 ? 3 : 1))
          setVariable(f, name, v);  // a path names its own timeline
        else if (ClipObject* t = f.target ? f.target : f.owner)
          set(Value::object(t), name, v);
        break;
      }
      case 0x41: {  // DefineLocal2
        Str* name = nameOf(pop());
        // Declares the name without overwriting an existing value.
        if (f.activation) {
          if (!findOwn(f.activation, name)) setOwn(f.activation, name, Value());
        } else if (f.target && !hasProperty(f.target, name)) {
          set(Value::object(f.target), name, Value());
        }
        break;
      }
      case 0x3A: {  // Delete
        Str* name = nameOf(pop());
        const Value obj = pop();
        Object* o = obj.objectOrNull();
        push(Value::boolean(o && deleteProperty(o, name)));
        break;
      }
      case 0x3B: {  // Delete2
        Str* name = nameOf(pop());
        bool done = false;
        // Deletes from the first scope object that has the name; false when none has it.
        for (Scope* s = f.scope; s && !done; s = s->parent) {
          Object* o = scopeObject(f, s);
          if (o && hasProperty(o, name)) {
            done = true;
            push(Value::boolean(deleteProperty(o, name)));
          }
        }
        if (!done) push(Value::boolean(false));
        break;
      }
      case 0x4E: {  // GetMember
        const Value nameV = pop();
        const Value obj = pop();
        Object* o = obj.objectOrNull();
        // Fast path for arrays: an integer index within elems reads the element directly. For
        // example, a[2] on five elements is read directly, while a[2.5] or a[-1] goes by string
        // name.
        if (o && o->kind == ObjectKind::Array && nameV.isNumber()) {
          const double d = nameV.asNumber();
          auto* a = static_cast<ArrayObject*>(o);
          if (d >= 0 && d < double(a->elems.size()) && d == std::trunc(d)) {
            push(a->elems[size_t(d)]);
            break;
          }
        }
        push(get(obj, nameOf(nameV)));
        break;
      }
      case 0x4F: {  // SetMember
        const Value v = pop();
        const Value nameV = pop();
        const Value obj = pop();
        Object* o = obj.objectOrNull();
        // Arrays with watchers skip the element fast path and go through set.
        if (o && o->kind == ObjectKind::Array && nameV.isNumber() && o->watchers.empty()) {
          const double d = nameV.asNumber();
          if (d >= 0 && d < Limits::kMaxDenseArray && d == std::trunc(d)) {
            setElement(o, std::uint32_t(d), v);
            break;
          }
        }
        set(obj, nameOf(nameV), v);
        break;
      }
      case 0x42: {  // InitArray
        const double d = popNumber();
        ArrayObject* a = newArray();
        const size_t have = st.size() - std::min(st.size(), base);
        // The count must be finite, non-negative and no more than the operands available;
        // otherwise undefined is pushed and the operands are left alone. The first value popped
        // becomes index 0, so pushing 3, 2, 1 and then 3 gives [1, 2, 3].
        if (std::isfinite(d) && d >= 0 && d <= double(have)) {
          const size_t count = size_t(d);
          work(std::int64_t(count));
          a->elems.reserve(count);
          for (size_t i = 0; i < count; ++i) a->elems.push_back(pop());
          a->length = std::uint32_t(count);
          heap_.charge(std::int64_t(count * sizeof(Value)));
          push(Value::object(a));
        } else {
          push(Value());
        }
        break;
      }
      case 0x43: {  // InitObject
        const double d = popNumber();
        const size_t have = st.size() - std::min(st.size(), base);
        // Each pair needs two operands, popped as value then name.
        if (std::isfinite(d) && d >= 0 && d * 2 <= double(have)) {
          const size_t count = size_t(d);
          work(std::int64_t(count));
          Object* o = newObject();
          for (size_t i = 0; i < count; ++i) {
            const Value v = pop();
            Str* name = nameOf(pop());
            set(Value::object(o), name, v);
          }
          push(Value::object(o));
        } else {
          push(Value());
        }
        break;
      }
      case 0x44:
        push(Value::string(typeOf(pop())));
        break;
      case 0x45: {  // TargetPath
        const Value v = pop();
        Object* o = v.objectOrNull();
        ClipObject* c = o && o->kind == ObjectKind::Clip ? liveClip(o) : nullptr;
        push(c ? Value::string(clipPath(c)) : Value());
        break;
      }
      case 0x46:    // Enumerate
      case 0x55: {  // Enumerate2
        const Value v = pop();
        Object* o = nullptr;
        if (in.code == 0x46) {
          o = getVariable(f, nameOf(v)).objectOrNull();
        } else {
          o = v.objectOrNull();
        }
        // The undefined end marker goes first, then the names in reverse, so the first enumerated
        // name is on top.
        push(Value());  // the end marker
        if (o) {
          std::vector<Str*> names;
          enumerate(o, names);
          work(std::int64_t(names.size()));
          for (size_t i = names.size(); i-- > 0;) push(Value::string(names[i]));
        }
        break;
      }
      case 0x47: {  // Add2
        const Value a = pop();
        const Value b = pop();
        push(add(b, a));
        break;
      }
      case 0x48: {  // Less2
        const Value a = pop();
        const Value b = pop();
        push(less(b, a));
        break;
      }
      case 0x67: {  // Greater
        const Value a = pop();
        const Value b = pop();
        // a was popped first and is the right operand, so b > a is computed as less(a, b).
        push(less(a, b));
        break;
      }
      case 0x49: {  // Equals2
        const Value a = pop();
        const Value b = pop();
        push(Value::boolean(equals(b, a)));
        break;
      }
      case 0x66: {  // StrictEquals
        const Value a = pop();
        const Value b = pop();
        push(Value::boolean(strictEquals(b, a)));
        break;
      }
      case 0x4A:
        push(Value::number(popNumber()));
        break;
      case 0x4B:
        push(Value::string(toString(pop())));
        break;
      case 0x4C: {  // PushDuplicate
        const Value v = pop();
        push(v);
        push(v);
        break;
      }
      case 0x4D: {  // StackSwap
        const Value a = pop();
        const Value b = pop();
        push(a);
        push(b);
        break;
      }
      case 0x50:
        push(Value::number(popNumber() + 1));
        break;
      case 0x51:
        push(Value::number(popNumber() - 1));
        break;
      case 0x3F: {  // Modulo
        const double a = popNumber(), b = popNumber();
        push(Value::number(std::fmod(b, a)));
        break;
      }
      case 0x60:
      case 0x61:
      case 0x62: {
        const std::int32_t a = avm1::toInt32(popNumber()), b = avm1::toInt32(popNumber());
        const std::int32_t r = in.code == 0x60 ? (a & b) : in.code == 0x61 ? (a | b) : (a ^ b);
        push(Value::number(r));
        break;
      }
      case 0x63:
      case 0x64:
      case 0x65: {
        // The count is masked to 0..31, so 1 << 33 gives 2. For an unsigned right shift, -1 >>> 0
        // gives 4294967295, but in SWF 8 files it gives -1.
        const std::uint32_t count = toUint32(popNumber()) & 31;
        const std::int32_t v = avm1::toInt32(popNumber());
        double r;
        if (in.code == 0x63)
          r = std::int32_t(std::uint32_t(v) << count);
        else if (in.code == 0x64)
          r = v >> count;
        else if (version_ == 8)
          r = std::int32_t(std::uint32_t(v) >> count);  // signed in SWF 8 files, as observed
        else
          r = std::uint32_t(v) >> count;
        push(Value::number(r));
        break;
      }
      case 0x87: {  // StoreRegister
        // Copies the top value without popping it; with no operands the register gets undefined.
        if (Value* r = reg(in.a)) *r = st.size() > base ? st.back() : Value();
        break;
      }
      case 0x94: {  // With
        const Value v = pop();
        Object* o = toObject(v);
        if (o && o->kind == ObjectKind::Clip) o = liveClip(o);
        // A null object, or reaching the With or block nesting limit, skips the body.
        if (!o || f.withDepth >= Limits::kMaxWithNesting ||
            f.blockDepth >= Limits::kMaxBlockNesting)
          break;  // skip the body
        Scope* saved = f.scope;
        f.scope = heap_.scope(o, saved);
        CountGuard withGuard(f.withDepth);
        CountGuard blockGuard(f.blockDepth);
        struct RestoreScope {
          CallFrame& f;
          Scope* s;
          ~RestoreScope() { f.scope = s; }
        } restoreScope{f, saved};
        // The body is the range in.a..in.b, run in a nested execute. RestoreScope drops the pushed
        // link on every exit. A jump out of the body that lands inside this range continues here;
        // otherwise it propagates.
        const Completion c = execute(f, std::uint32_t(in.a), std::uint32_t(in.b));
        if (c.kind == Completion::Return) return c;
        if (c.kind == Completion::Jump) {
          if (c.pc < start || c.pc > end) return c;
          next = c.pc;
        }
        break;
      }

      // --- SWF 6 and 7 ---
      case 0x54: {  // InstanceOf
        const Value ctor = pop();
        const Value obj = pop();
        push(Value::boolean(instanceOf(obj, ctor)));
        break;
      }
      case 0x69: {  // Extends
        const Value superclass = pop();
        const Value subclass = pop();
        if (subclass.isObject() && superclass.isObject()) {
          // The new prototype inherits from the superclass prototype, or from the object prototype
          // when there is none. Both constructor and n.ctor2 are set non-enumerable to the
          // superclass.
          Object* proto = newObject(get(superclass, n.prototype).objectOrNull());
          if (!proto->proto) proto->proto = objectProto;
          setOwn(proto, n.constructor, superclass, DontEnum);
          setOwn(proto, n.ctor2, superclass, DontEnum);
          set(subclass, n.prototype, Value::object(proto));
        }
        break;
      }
      case 0x2B: {  // CastOp
        const Value obj = pop();
        const Value ctor = pop();
        // Pushes the object itself when it is an instance, otherwise null.
        push(instanceOf(obj, ctor) ? obj : Value::null());
        break;
      }
      case 0x2C: {  // ImplementsOp
        const Value ctor = pop();
        const size_t count = popCount();
        std::vector<Object*> ifaces;
        for (size_t i = 0; i < count; ++i) {
          const Value iface = pop();
          if (Object* p = get(iface, n.prototype).objectOrNull()) ifaces.push_back(p);
        }
        // Replaces the interface list on the constructor's prototype; interfaces without a
        // prototype object are left out.
        if (Object* p = get(ctor, n.prototype).objectOrNull()) p->interfaces = ifaces;
        break;
      }
      case 0x2A:  // Throw
        // Propagates as a C++ exception until a Try action up the native stack catches it.
        throw ScriptException{pop()};
      case 0x8F: {  // Try
        const TryDef& t = prog->tryDef(in.a);
        // At the block nesting limit the whole structure, including catch and finally, is skipped.
        if (f.blockDepth >= Limits::kMaxBlockNesting) break;  // skip the whole structure
        CountGuard blockGuard(f.blockDepth);
        const size_t stackAtTry = st.size();
        Completion c;
        bool pending = false;
        Value pendingValue;
        try {
          c = execute(f, t.tryStart, t.catchStart);
        } catch (const ScriptException& e) {
          // A catch runs only when flag 1 is set and catchStart is no later than finallyStart.
          // Operands are trimmed back to the try entry, and the thrown value goes to a register
          // when flag 4 is set, otherwise to the named variable.
          if ((t.flags & 1) && t.catchStart <= t.finallyStart) {
            if (st.size() > stackAtTry) st.resize(stackAtTry);
            if (t.flags & 4) {
              if (Value* r = reg(t.reg)) *r = e.value;
            } else if (t.name) {
              setVariable(f, t.name, e.value);
            }
            try {
              c = execute(f, t.catchStart, t.finallyStart);
            } catch (const ScriptException& again) {
              pending = true;
              pendingValue = again.value;
            }
          } else {
            // An uncaught exception, or one thrown from the catch body, is held until finally has
            // run and is then rethrown.
            pending = true;
            pendingValue = e.value;
          }
        }
        if ((t.flags & 2) && t.finallyStart < t.end) {
          const Completion fc = execute(f, t.finallyStart, t.end);
          // A return in finally wins over both a pending exception and an earlier return.
          if (fc.kind == Completion::Return) return fc;  // a return in finally wins
        }
        if (pending) throw ScriptException{pendingValue};
        if (c.kind == Completion::Return) return c;
        // A jump from the body to outside the structure continues from here if it lies in this
        // range, otherwise it propagates. Normal completion resumes at t.end.
        if (c.kind == Completion::Jump && (c.pc < t.tryStart || c.pc > t.end)) {
          if (c.pc < start || c.pc > end) return c;
          next = c.pc;
        } else {
          next = t.end;
        }
        break;
      }
      default:
        break;  // unknown, or the mobile player's actions: skipped by their length
    }
    pc = next;
  }
}

}  // namespace kc::swf::avm1
