/*
 * The core of the script machine. It converts values according to the file version, reads and
 * writes properties on plain objects, clips, arrays and activation records, calls and constructs
 * functions, and enforces per-frame limits. lookup is the main read path: get, callMethod and some
 * hasProperty cases build on it, while set, setElement and deleteProperty handle writes. A clip
 * reference goes through liveClip, which re-finds a dead clip by its saved path through the host.
 * Conversions and accessors that run script go through implicitCall, and work, checkBudget and
 * checkMemory throw LimitError when a frame exceeds its action, time or allocation limits.
 */
#include "swf/avm1/vm.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>

namespace kc::swf::avm1 {

namespace {

// Returned where a conversion has no number: undefined or null from version 7, clips, and objects
// whose valueOf yields an object.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Decrements a counter when a call ends, however it ends.
struct DepthGuard {
  int& d;
  // Raising the counter in the constructor and lowering it in the destructor keeps depth_ and
  // implicitDepth_ correct even when a LimitError or ScriptException unwinds through the call.
  explicit DepthGuard(int& depth) : d(depth) { ++d; }
  ~DepthGuard() { --d; }
};

// These names are interned in this order into n.eventMethod. noteName depends on entries 10 to 16
// being onPress through onDragOut, so the order must not change.
const char* const kEventMethods[19] = {
    "onLoad",      "onEnterFrame", "onUnload",      "onMouseMove", "onMouseDown",
    "onMouseUp",   "onKeyDown",    "onKeyUp",       "onData",      "",
    "onPress",     "onRelease",    "onReleaseOutside", "onRollOver", "onRollOut",
    "onDragOver",  "onDragOut",    "",              ""};

}  // namespace

// This free function is declared here and called by the member of the same name. The avm1::
// qualification is needed because the member would otherwise hide it.
void installBuiltins(Vm& vm);  // builtins.cpp

// Names compare case-sensitively only from version 7. The recursion depth and action budget are
// clamped into the Limits ranges, so an option of 0 still gives 1 and an option above the cap
// gives the cap.
Vm::Vm(Host& host, const VmOptions& options)
    : host_(host),
      version_(options.version),
      caseSensitive_(options.version >= 7),
      hiddenFlags_(hiddenFlagsFor(options.version)),
      maxDepth_(std::clamp(options.maxRecursion, 1, Limits::kMaxRecursion)),
      wallClock_(options.wallClockBudget),
      actionBudget_(std::clamp<std::int64_t>(options.actionBudget, 1, Limits::kMaxActionsPerFrame)) {
  // Grows as needed: calls copy their arguments off the stack, so nothing points into it.
  stack_.reserve(256);
  // A given seed makes randomBits and random01 repeatable. Without one, the current time in
  // milliseconds seeds the generator.
  std::uint64_t seed = options.randomSeed ? *options.randomSeed
                                          : std::uint64_t(QDateTime::currentMSecsSinceEpoch());
  // splitmix64 to spread the seed over the generator's state
  for (auto& word : rng_) {
    seed += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word = z ^ (z >> 31);
  }
  // xorshift128+ stays at zero forever once its whole state is zero, so an all-zero result is
  // nudged to a nonzero state.
  if (!rng_[0] && !rng_[1]) rng_[0] = 1;

  // Each name the machine uses itself is interned once here, so later code compares against and
  // stores these same Str objects.
  n.empty = intern("");
  n.length = intern("length");
  n.prototype = intern("prototype");
  n.proto = intern("__proto__");
  n.constructor = intern("constructor");
  n.ctor2 = intern("__constructor__");
  n.toString = intern("toString");
  n.valueOf = intern("valueOf");
  n.resolve = intern("__resolve");
  n.listeners = intern("_listeners");
  n.callee = intern("callee");
  n.caller = intern("caller");
  n.thisName = intern("this");
  n.global = intern("_global");
  n.root = intern("_root");
  n.parent = intern("_parent");
  n.arguments = intern("arguments");
  n.superName = intern("super");
  n.undefined = intern("undefined");
  n.null = intern("null");
  n.trueName = intern("true");
  n.falseName = intern("false");
  n.nan = intern("NaN");
  n.infinity = intern("Infinity");
  n.negInfinity = intern("-Infinity");
  n.objectObject = intern("[object Object]");
  n.typeObject = intern("[type Object]");
  n.typeFunction = intern("[type Function]");
  n.message = intern("message");
  n.name = intern("name");
  n.enabled = intern("enabled");
  n.hitArea = intern("hitArea");
  n.useHandCursor = intern("useHandCursor");
  n.addListener = intern("addListener");
  n.removeListener = intern("removeListener");
  n.broadcastMessage = intern("broadcastMessage");
  for (int i = 0; i < 19; ++i) n.eventMethod[size_t(i)] = intern(kEventMethods[i]);
  installBuiltins();
  // The frame clock starts only after the builtins are installed, so installation time is not
  // counted from this start.
  frameClock_.start();
}

Vm::~Vm() = default;

void Vm::installBuiltins() { avm1::installBuiltins(*this); }

// A name asked for before returns the Str made the first time. A new name is built by the heap
// from Latin-1 text and recorded in both internMap_ and interned_.
Str* Vm::intern(const char* latin1) {
  auto it = internMap_.find(latin1);
  if (it != internMap_.end()) return it->second;
  Str* s = heap_.latin1(latin1);
  internMap_.emplace(latin1, s);
  interned_.push_back(s);
  return s;
}

Str* Vm::str(QStringView s) {
  // Strings longer than kMaxStringLength throw a memory LimitError before anything is allocated.
  // Strings over 4096 characters also trigger an allocation check right after they are made.
  if (s.size() > Limits::kMaxStringLength) throw LimitError{LimitError::Memory};
  Str* r = heap_.string(s);
  if (s.size() > 4096) checkMemory();
  return r;
}

// ===== Conversions =====

Str* Vm::numberString(double d) {
  // The integers 0 to 9 reuse interned one-digit strings, which saves an allocation for common
  // indexes. For example, 3.0 gives the interned "3", while 3.5 and -1 go through numberToString
  // into a new heap string.
  if (d >= 0 && d < 10 && d == std::trunc(d)) {
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return intern(digits[int(d)]);
  }
  return heap_.string(numberToString(d));
}

// Version 4 turns every object into 0 without calling it. Later versions give NaN for clips and
// otherwise call valueOf, taking NaN when it returns an object. For example, undefined converts to
// 0 in version 6 and to NaN in version 7.
double Vm::toNumber(const Value& v) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null:
      return version_ >= 7 ? kNaN : 0;
    case Type::Boolean:
      return v.asBoolean() ? 1 : 0;
    case Type::Number:
      return v.asNumber();
    case Type::String:
      return stringToNumber(v.asString()->view(), version_);
    case Type::Object: {
      if (version_ <= 4) return 0;
      Object* o = v.asObject();
      if (o->kind == ObjectKind::Clip) return kNaN;
      const Value p = implicitCall(get(v, n.valueOf), v, nullptr, 0);
      if (p.isObject()) return kNaN;
      return toNumber(p);
    }
  }
  return kNaN;
}

// A clip prints as its path, or as the empty string when the reference is dead and nothing lives
// at its path now. A String wrapper gives its held string without calling anything.
Str* Vm::toString(const Value& v) {
  switch (v.type()) {
    case Type::Undefined:
      return version_ >= 7 ? n.undefined : n.empty;
    case Type::Null:
      return n.null;
    case Type::Boolean:
      if (version_ <= 4) return intern(v.asBoolean() ? "1" : "0");
      return v.asBoolean() ? n.trueName : n.falseName;
    case Type::Number:
      return numberString(v.asNumber());
    case Type::String:
      return v.asString();
    case Type::Object: {
      Object* o = v.asObject();
      if (o->kind == ObjectKind::Clip) {
        ClipObject* c = liveClip(o);
        return c ? clipPath(c) : n.empty;
      }
      if (o->kind == ObjectKind::String && o->internal.isString()) return o->internal.asString();
      const Value fn = get(v, n.toString);
      // Functions print as [type Function] unless they bring a toString of their own.
      if (o->kind == ObjectKind::Function && fn.isObject()) {
        Object* f = fn.asObject();
        // A native toString found on Object.prototype does not count as the function's own. In
        // that case the result is [type Function] and no call is made.
        if (f->kind == ObjectKind::Function && static_cast<Function*>(f)->native &&
            objectProto && findOwn(objectProto, n.toString) &&
            findOwn(objectProto, n.toString)->value.objectOrNull() == f)
          return n.typeFunction;
      }
      // When toString returns a non-string, or is missing so that implicitCall yields undefined,
      // the result falls back to [type Function] or [type Object] by the object's kind.
      const Value r = implicitCall(fn, v, nullptr, 0);
      if (r.isString()) return r.asString();
      return o->kind == ObjectKind::Function ? n.typeFunction : n.typeObject;
    }
  }
  return n.empty;
}

bool Vm::toBoolean(const Value& v) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null:
      return false;
    case Type::Boolean:
      return v.asBoolean();
    case Type::Number: {
      const double d = v.asNumber();
      return d != 0 && !std::isnan(d);
    }
    case Type::String: {
      // Up to version 6 a string is true only when it reads as a nonzero number, so "abc" and "0"
      // are false and "2" is true. From version 7, any non-empty string is true.
      if (version_ >= 7) return !v.asString()->isEmpty();
      const double d = stringToNumber(v.asString()->view(), version_);
      return d != 0 && !std::isnan(d);
    }
    case Type::Object:
      return true;
  }
  return false;
}

// Dates from version 6 use toString; other objects use valueOf unless stringHint is set. If the
// call yields an object, the original object comes back unchanged, which lets add retry with the
// string hint.
Value Vm::toPrimitive(const Value& v, bool stringHint) {
  if (!v.isObject()) return v;
  Object* o = v.asObject();
  if (o->kind == ObjectKind::Clip) {
    ClipObject* c = liveClip(o);
    return Value::string(c ? clipPath(c) : n.empty);
  }
  const bool useString = stringHint || (o->kind == ObjectKind::Date && version_ >= 6);
  const Value r = implicitCall(get(v, useString ? n.toString : n.valueOf), v, nullptr, 0);
  return r.isObject() ? v : r;
}

// A primitive is wrapped in a new object of the matching kind, with the value held in internal.
// undefined and null have no object and give nullptr, so callers must check the result.
Object* Vm::toObject(const Value& v) {
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null:
      return nullptr;
    case Type::Object:
      return v.asObject();
    case Type::Boolean: {
      Object* o = heap_.make<Object>(ObjectKind::Boolean);
      o->proto = booleanProto;
      o->internal = v;
      return o;
    }
    case Type::Number: {
      Object* o = heap_.make<Object>(ObjectKind::Number);
      o->proto = numberProto;
      o->internal = v;
      return o;
    }
    case Type::String: {
      Object* o = heap_.make<Object>(ObjectKind::String);
      o->proto = stringProto;
      o->internal = v;
      return o;
    }
  }
  return nullptr;
}

Str* Vm::typeOf(const Value& v) {
  switch (v.type()) {
    case Type::Undefined: return intern("undefined");
    case Type::Null: return intern("null");
    case Type::Boolean: return intern("boolean");
    case Type::Number: return intern("number");
    case Type::String: return intern("string");
    case Type::Object: {
      Object* o = v.asObject();
      if (o->kind == ObjectKind::Function) return intern("function");
      // Buttons are clips but report "object"; only clips that are not buttons report "movieclip".
      if (o->kind == ObjectKind::Clip && !static_cast<ClipObject*>(o)->isButton)
        return intern("movieclip");
      return intern("object");
    }
  }
  return intern("undefined");
}

bool Vm::strictEquals(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Undefined:
    case Type::Null:
      return true;
    case Type::Boolean:
      return a.asBoolean() == b.asBoolean();
    case Type::Number: {
      const double x = a.asNumber(), y = b.asNumber();
      return x == y || (std::isnan(x) && std::isnan(y));  // NaN === NaN, as observed
    }
    case Type::String:
      // Strings compare by pointer first and by characters second, so equal text held in two
      // distinct Str objects still matches.
      return a.asString() == b.asString() || a.asString()->view() == b.asString()->view();
    case Type::Object: {
      Object* x = a.asObject();
      Object* y = b.asObject();
      if (x == y) return true;
      if (x->kind == ObjectKind::Clip && y->kind == ObjectKind::Clip) {
        ClipObject* cx = liveClip(x);
        ClipObject* cy = liveClip(y);
        // Each reference is compared by the clip it resolves to now, so a dead reference that is
        // re-found at its path can equal a live one.
        if (cx || cy) return cx == cy;
        // Two dead references are equal when they name the same path.
        auto* px = static_cast<ClipObject*>(x);
        auto* py = static_cast<ClipObject*>(y);
        if (px->path.size() != py->path.size()) return false;
        for (size_t i = 0; i < px->path.size(); ++i)
          if (!sameName(px->path[i], py->path[i], caseSensitive_)) return false;
        return true;
      }
      return false;
    }
  }
  return false;
}

// Version 5 and earlier reduce object operands through valueOf before anything else. The loop then
// applies one coercion per round. For example, true == obj, where obj's valueOf returns true,
// turns true into 1, obj into true, that true into 1, and then compares 1 with 1, using all four
// rounds.
bool Vm::equals(const Value& a0, const Value& b0) {
  Value a = a0, b = b0;
  auto valueOfPrimitive = [&](const Value& v) -> Value {
    if (!v.isObject() || v.asObject()->kind == ObjectKind::Clip) return v;
    const Value r = implicitCall(get(v, n.valueOf), v, nullptr, 0);
    return r.isObject() ? v : r;
  };
  if (version_ <= 5) {
    a = valueOfPrimitive(a);
    b = valueOfPrimitive(b);
  }
  for (int round = 0; round < 4; ++round) {
    // undefined and null equal each other; the remaining branches make either of them unequal to
    // every other value.
    if (a.isNullish() && b.isNullish()) return true;
    if (a.type() == b.type()) return strictEquals(a, b);
    if (a.isBoolean()) {
      a = Value::number(a.asBoolean() ? 1 : 0);
      continue;
    }
    if (b.isBoolean()) {
      b = Value::number(b.asBoolean() ? 1 : 0);
      continue;
    }
    if (a.isNumber() && b.isString())
      return a.asNumber() == stringToNumber(b.asString()->view(), version_);
    if (a.isString() && b.isNumber())
      return b.asNumber() == stringToNumber(a.asString()->view(), version_);
    if (a.isObject() && !b.isNullish()) {
      const Value p = valueOfPrimitive(a);
      if (p.isObject()) return false;
      a = p;
      continue;
    }
    if (b.isObject() && !a.isNullish()) {
      const Value p = valueOfPrimitive(b);
      if (p.isObject()) return false;
      b = p;
      continue;
    }
    return false;
  }
  return false;
}

// The result is undefined, not false, when either side converts to NaN, so callers can tell an
// unordered comparison apart. Two strings compare by UTF-16 code units, and a side whose valueOf
// returns an object makes the result false.
Value Vm::less(const Value& a0, const Value& b0) {
  // a < b
  auto prim = [&](const Value& v) -> Value {
    if (!v.isObject()) return v;
    if (v.asObject()->kind == ObjectKind::Clip) return toPrimitive(v);
    const Value r = implicitCall(get(v, n.valueOf), v, nullptr, 0);
    return r;
  };
  const Value a = prim(a0), b = prim(b0);
  if (a.isObject() || b.isObject()) return Value::boolean(false);
  if (a.isString() && b.isString())
    return Value::boolean(QStringView(a.asString()->view()).compare(b.asString()->view()) < 0);
  const double x = toNumber(a), y = toNumber(b);
  if (std::isnan(x) || std::isnan(y)) return Value();
  return Value::boolean(x < y);
}

Value Vm::add(const Value& a0, const Value& b0) {
  // a + b, ECMA-262's addition: an object whose valueOf gives an object (a plain object, an
  // array) takes part through its toString ("1,2" + 3 is "1,23").
  if (a0.isNumber() && b0.isNumber()) return Value::number(a0.asNumber() + b0.asNumber());
  Value a = toPrimitive(a0), b = toPrimitive(b0);
  if (a.isObject()) a = toPrimitive(a, true);
  if (b.isObject()) b = toPrimitive(b, true);
  if (a.isString() || b.isString()) {
    Str* x = toString(a);
    Str* y = toString(b);
    // The combined length is checked in 64 bits before concatenating, so two strings near the cap
    // throw instead of being joined. When either side is empty, the other Str is returned as is,
    // without a copy.
    if (std::int64_t(x->length) + y->length > Limits::kMaxStringLength)
      throw LimitError{LimitError::Memory};
    if (!y->length) return Value::string(x);
    if (!x->length) return Value::string(y);
    Str* r = heap_.concat(x->view(), y->view());
    if (r->length > 4096) checkMemory();
    return Value::string(r);
  }
  return Value::number(toNumber(a) + toNumber(b));
}

// ===== Objects and properties =====

Object* Vm::newObject(Object* proto) {
  Object* o = heap_.make<Object>(ObjectKind::Plain);
  // A null proto falls back to Object.prototype.
  o->proto = proto ? proto : objectProto;
  return o;
}

ArrayObject* Vm::newArray() {
  auto* a = heap_.make<ArrayObject>();
  a->proto = arrayProto;
  return a;
}

Function* Vm::newNative(NativeFn fn, int magic, int length) {
  auto* f = heap_.make<Function>();
  f->proto = functionProto;
  f->native = fn;
  // magic is stored on the function, where a native can read it back through the callee in its
  // CallInfo.
  f->magic = magic;
  (void)length;
  return f;
}

Function* Vm::defineNative(Object* on, const char* name, NativeFn fn, int magic,
                           std::uint16_t flags) {
  // This goes through setOwn, so an existing property of that name is replaced, losing any
  // accessor and taking the given flags.
  Function* f = newNative(fn, magic);
  setOwn(on, intern(name), Value::object(f), flags);
  return f;
}

void Vm::defineValue(Object* on, const char* name, const Value& v, std::uint16_t flags) {
  setOwn(on, intern(name), v, flags);
}

Property* Vm::findOwn(Object* o, const Str* name) {
  // A property whose flags share a bit with hiddenFlags_ is treated as absent. hiddenFlags_ is
  // chosen from the file version, so those properties are invisible to that version's scripts.
  Property* p = o->props.find(name, caseSensitive_);
  if (p && (p->flags & hiddenFlags_)) return nullptr;
  return p;
}

void Vm::noteName(const Str* name) {
  // This sets buttonHandlers_ when a name written equals one of onPress to onDragOut. The length
  // range 7 to 16 and the leading 'o' test skip the comparisons for most names, and once the flag
  // is set every call returns at once.
  if (buttonHandlers_ || name->length < 7 || name->length > 16) return;
  const char16_t c0 = name->chars()[0];
  if (c0 != 'o' && c0 != 'O') return;
  for (int i = 10; i <= 16; ++i)  // onPress ... onDragOut
    if (sameName(name, n.eventMethod[size_t(i)], caseSensitive_)) buttonHandlers_ = true;
}

// The property is defined directly on o, with no prototype walk, setter, watcher or ReadOnly
// check. It uses props.find, so even a version-hidden property is overwritten, losing any getter
// or setter and taking the new flags. New properties are charged to the heap.
void Vm::setOwn(Object* o, Str* name, const Value& v, std::uint16_t flags) {
  noteName(name);
  if (Property* p = o->props.find(name, caseSensitive_)) {
    p->value = v;
    p->getter = p->setter = nullptr;
    p->flags = flags;
    return;
  }
  o->props.add(name, v, flags, caseSensitive_);
  heap_.charge(sizeof(Property) + 8);
}

// The caller must pass a clip. A dead clip is re-resolved by walking its saved path, name by name,
// from the root's host clip. The result is the script object of whatever clip sits there now, or
// nullptr when there is no root or any step is missing.
ClipObject* Vm::liveClip(Object* o) {
  auto* c = static_cast<ClipObject*>(o);
  if (c->state != ClipObject::State::Dead) return c;
  // A reference to a clip that went away: whatever lives at its path now.
  if (!root_ || !root_->host || c->path.empty()) return nullptr;
  HostClip* h = root_->host;
  for (Str* part : c->path) {
    h = host_.childNamed(h, part->view(), caseSensitive_);
    if (!h) return nullptr;
  }
  return h->script;
}

// Primitives look up names on their prototype while keeping themselves as this; a string's length
// is answered directly instead. The function returns false for undefined, null and names not
// found. When holder is given, it receives the object that owned a stored property.
bool Vm::lookup(const Value& objV, Str* name, Value* out, Object** holder) {
  Object* o = nullptr;
  Value self = objV;
  switch (objV.type()) {
    case Type::Undefined:
    case Type::Null:
      return false;
    case Type::Boolean:
      o = booleanProto;
      break;
    case Type::Number:
      o = numberProto;
      break;
    case Type::String:
      if (sameName(name, n.length, caseSensitive_)) {
        *out = Value::number(objV.asString()->length);
        return true;
      }
      o = stringProto;
      break;
    case Type::Object: {
      o = objV.asObject();
      switch (o->kind) {
        // A clip is searched in this order: its own properties, then _root, _parent, _global and
        // _level0 from version 5, then display properties, then named children, and finally its
        // prototype chain.
        case ObjectKind::Clip: {
          ClipObject* c = liveClip(o);
          if (!c) return false;
          o = c;
          self = Value::object(c);
          if (Property* p = findOwn(c, name)) {
            if (holder) *holder = c;
            if (p->getter) {
              *out = implicitCall(Value::object(p->getter), self, nullptr, 0);
            } else {
              *out = p->value;
            }
            return true;
          }
          if (name->length && name->chars()[0] == '_' && version_ >= 5) {
            if (sameName(name, n.root, caseSensitive_)) {
              *out = Value::object(root_);
              return true;
            }
            if (sameName(name, n.parent, caseSensitive_)) {
              if (!c->host) return false;
              HostClip* p = host_.parent(c->host);
              if (!p) return false;
              *out = Value::object(p->script);
              return true;
            }
            if (sameName(name, n.global, caseSensitive_) && version_ >= 6) {
              *out = Value::object(global);
              return true;
            }
            const QStringView v = name->view();
            // Of the _levelN names only _level0 resolves, to the root. Any other level number, or
            // text after "_level" that is not a number, ends the lookup as not found without
            // trying the prototype chain.
            if (v.size() > 6 && (caseSensitive_ ? v.startsWith(u"_level")
                                                : v.startsWith(u"_level", Qt::CaseInsensitive))) {
              bool ok = false;
              const int level = v.mid(6).toInt(&ok);
              if (ok && level == 0) *out = Value::object(root_);
              return ok && level == 0;
            }
          }
          // The display properties before the children: a child named like one (no movie
          // does that) would be reached only through its parent's path otherwise; looking
          // properties up first spares a child search on every `_x`. A removed clip whose
          // unload code runs still answers from what it was.
          if (const int idx = displayPropertyIndex(name);
              idx >= 0 && (c->host || c->state == ClipObject::State::Unloading)) {
            *out = getDisplayProperty(c, idx);
            return true;
          }
          // A child is found only when it has a script object; a child without one falls through
          // to the prototype chain.
          if (c->host) {
            if (HostClip* child = host_.childNamed(c->host, name->view(), caseSensitive_)) {
              if (child->script) {
                *out = Value::object(child->script);
                return true;
              }
            }
          }
          o = c->proto;
          break;
        }
        // Holes and indexes past elems fall through to the array's own props and then its
        // prototype chain, which is where far-off elements stored as named properties are found.
        case ObjectKind::Array:
          if (sameName(name, n.length, caseSensitive_)) {
            *out = Value::number(static_cast<ArrayObject*>(o)->length);
            return true;
          } else {
            std::uint32_t i;
            auto* a = static_cast<ArrayObject*>(o);
            if (arrayIndexOf(name->view(), &i) && i < a->elems.size()) {
              if (a->isHole(i)) break;
              *out = a->elems[i];
              if (holder) *holder = o;
              return true;
            }
          }
          break;
        case ObjectKind::String:
          // A String wrapper's length comes from its held string unless the wrapper has an own
          // length property.
          if (sameName(name, n.length, caseSensitive_) && o->internal.isString() &&
              !findOwn(o, name)) {
            *out = Value::number(o->internal.asString()->length);
            return true;
          }
          break;
        case ObjectKind::Super: {
          // super reads from the level object's chain, while getters found there run with the real
          // instance as this.
          auto* s = static_cast<SuperObject*>(o);
          self = s->self;
          o = s->level;
          break;
        }
        case ObjectKind::Activation: {
          // arguments and super are built on first read and cached as own properties, unless the
          // function's v2 flags preload or suppress them. An activation object never falls back to
          // a prototype chain.
          if (Property* p = findOwn(o, name)) {
            *out = p->value;
            if (holder) *holder = o;
            return true;
          }
          auto* act = static_cast<ActivationObject*>(o);
          if (act->frame) {
            CallFrame& f = *act->frame;
            const bool v2 = f.callee && f.callee->def && f.callee->def->v2;
            const std::uint16_t flags = v2 ? f.callee->def->flags : 0;
            if (sameName(name, n.arguments, caseSensitive_) &&
                !(flags & (PreloadArguments | SuppressArguments))) {
              *out = makeArguments(f);
              setOwn(o, n.arguments, *out);
              if (holder) *holder = o;
              return true;
            }
            if (sameName(name, n.superName, caseSensitive_) &&
                !(flags & (PreloadSuper | SuppressSuper))) {
              *out = makeSuper(f);
              setOwn(o, n.superName, *out);
              if (holder) *holder = o;
              return true;
            }
          }
          return false;
        }
        default:
          break;
      }
      break;
    }
  }
  // __proto__ is answered from the proto field before the chain is searched. After a delete it
  // reads as absent until it is assigned again, because set clears protoDeleted.
  if (sameName(name, n.proto, caseSensitive_) && objV.isObject()) {
    Object* self0 = objV.asObject();
    if (self0->protoDeleted) return false;
    *out = self0->proto ? Value::object(self0->proto) : Value();
    return true;
  }
  // The walk stops after kMaxPrototypeChain + 1 links, so a cyclic chain ends as not found instead
  // of looping forever.
  for (int links = 0; o && links <= Limits::kMaxPrototypeChain; ++links) {
    if (Property* p = findOwn(o, name)) {
      if (holder) *holder = o;
      if (p->getter) {
        *out = implicitCall(Value::object(p->getter), self, nullptr, 0);
      } else {
        *out = p->value;
      }
      return true;
    }
    o = o->proto;
  }
  return false;
}

Value Vm::get(const Value& obj, Str* name) {
  Value out;
  if (lookup(obj, name, &out)) return out;
  // From version 6, a name not found on an object is passed to __resolve as its one argument.
  // __resolve, valueOf and toString are never resolved this way, so a missing conversion method
  // does not call the resolver.
  if (!obj.isObject() || version_ < 6 || sameName(name, n.resolve, caseSensitive_) ||
      sameName(name, n.valueOf, caseSensitive_) || sameName(name, n.toString, caseSensitive_))
    return Value();
  // __resolve: the object (or a prototype) answers for names it does not have.
  Value resolver;
  if (lookup(obj, n.resolve, &resolver) && resolver.isObject() &&
      resolver.asObject()->isCallable()) {
    const Value arg = Value::string(name);
    return implicitCall(resolver, obj, &arg, 1);
  }
  return Value();
}

bool Vm::hasProperty(Object* o, Str* name) {
  // Like lookup, without running getters.
  if (o->kind == ObjectKind::Clip) {
    ClipObject* c = liveClip(o);
    if (!c) return false;
    if (findOwn(c, name)) return true;
    if (name->length && name->chars()[0] == '_' && version_ >= 5 &&
        (sameName(name, n.root, caseSensitive_) || sameName(name, n.parent, caseSensitive_) ||
         (version_ >= 6 && sameName(name, n.global, caseSensitive_))))
      return true;
    if (c->host) {
      if (displayPropertyIndex(name) >= 0) return true;
      if (host_.childNamed(c->host, name->view(), caseSensitive_)) return true;
    }
    o = c->proto;
  } else if (o->kind == ObjectKind::Array) {
    if (sameName(name, n.length, caseSensitive_)) return true;
    std::uint32_t i;
    auto* a = static_cast<ArrayObject*>(o);
    if (arrayIndexOf(name->view(), &i) && i < a->elems.size() && !a->isHole(i)) return true;
  } else if (o->kind == ObjectKind::Activation) {
    if (findOwn(o, name)) return true;
    auto* act = static_cast<ActivationObject*>(o);
    if (act->frame && (sameName(name, n.arguments, caseSensitive_) ||
                       sameName(name, n.superName, caseSensitive_))) {
      Value dummy;
      return lookup(Value::object(o), name, &dummy);
    }
    return false;
  }
  for (int links = 0; o && links <= Limits::kMaxPrototypeChain; ++links) {
    if (findOwn(o, name)) return true;
    o = o->proto;
  }
  return false;
}

void Vm::set(const Value& objV, Str* name, const Value& v0) {
  // Writes to primitives are dropped, and writes through super go to the instance.
  if (!objV.isObject()) return;
  Object* o = objV.asObject();
  if (o->kind == ObjectKind::Super) o = static_cast<SuperObject*>(o)->self.objectOrNull();
  if (!o) return;
  if (o->kind == ObjectKind::Clip) {
    ClipObject* c = liveClip(o);
    if (!c) return;
    o = c;
    // On a clip, an own property takes the write. Otherwise a display property name sets that
    // display property, or is ignored when the clip is detached, and is never stored as a
    // property.
    if (!o->props.find(name, caseSensitive_)) {
      const int idx = displayPropertyIndex(name);
      if (idx >= 0) {
        if (c->host) setDisplayProperty(c, idx, v0);
        return;
      }
    }
  }
  if (sameName(name, n.proto, caseSensitive_)) {
    // Only an object is stored as the new prototype; any other value clears it.
    o->proto = v0.objectOrNull();
    o->protoDeleted = false;
    return;
  }
  noteName(name);
  Value v = v0;
  // Only the first watcher on the name runs, called with the name, the old value, the new value
  // and its userData. Whatever it returns is the value that gets stored.
  if (!o->watchers.empty()) {
    for (const Watcher& w : o->watchers) {
      if (sameName(w.name, name, caseSensitive_)) {
        const Watcher watcher = w;  // the callback may change the list
        Value old;
        lookup(Value::object(o), name, &old);
        const Value args[4] = {Value::string(watcher.name), old, v, watcher.userData};
        v = implicitCall(watcher.callback, Value::object(o), args, 4);
        break;
      }
    }
  }
  if (o->kind == ObjectKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    // Setting length truncates elems and holes and removes named index properties at or past the
    // new length. A negative, NaN or infinite length becomes 0, and raising the length only
    // changes the field. For example, length = 2 on a three-element array drops the third element.
    if (sameName(name, n.length, caseSensitive_)) {
      const double len = toNumber(v);
      const std::uint32_t newLength = std::isfinite(len) && len >= 0 ? toUint32(len) : 0;
      if (newLength < a->elems.size()) {
        a->elems.resize(newLength);
        if (a->holes.size() > newLength) a->holes.resize(newLength);
      }
      if (newLength < a->length) {
        // Elements past the new length that live as named properties go too.
        auto& list = a->props.list();
        for (size_t k = list.size(); k-- > 0;) {
          std::uint32_t i;
          if (arrayIndexOf(list[k].name->view(), &i) && i >= newLength)
            a->props.remove(list[k].name, caseSensitive_);
        }
      }
      a->length = newLength;
      return;
    }
    std::uint32_t i;
    if (arrayIndexOf(name->view(), &i)) {
      setElement(a, i, v);
      return;
    }
  }
  if (Property* p = o->props.find(name, caseSensitive_)) {
    // For an own accessor, the setter is called when there is one; a getter without a setter makes
    // the write a no-op. ReadOnly plain values keep their old value.
    if (p->getter) {
      if (p->setter) {
        implicitCall(Value::object(p->setter), Value::object(o), &v, 1);
      }
      return;
    }
    if (p->flags & ReadOnly) return;
    p->value = v;
    p->flags &= std::uint16_t(~kVersionBits);  // assigning makes a version-hidden one visible
    return;
  }
  // A virtual property (addProperty) on a prototype takes the assignment.
  Object* p = o->proto;
  for (int links = 0; p && links <= Limits::kMaxPrototypeChain; ++links, p = p->proto) {
    if (Property* prop = findOwn(p, name)) {
      if (prop->getter) {
        if (prop->setter) implicitCall(Value::object(prop->setter), Value::object(o), &v, 1);
        return;
      }
      // A plain value on a prototype does not block the write; the write creates a new own
      // property that shadows it.
      break;
    }
  }
  // New own properties are created without flags.
  o->props.add(name, v, 0, caseSensitive_);
  heap_.charge(sizeof(Property) + 8);
}

// The result is true only when something was removed. Deleting __proto__ a second time gives
// false. An array element becomes a hole, with its slot reset to undefined. DontDelete, missing or
// hidden properties give false.
bool Vm::deleteProperty(Object* o, Str* name) {
  if (o->kind == ObjectKind::Clip) {
    o = liveClip(o);
    if (!o) return false;
  }
  if (sameName(name, n.proto, caseSensitive_)) {
    if (o->protoDeleted) return false;
    o->proto = nullptr;
    o->protoDeleted = true;
    return true;
  }
  if (o->kind == ObjectKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    std::uint32_t i;
    if (arrayIndexOf(name->view(), &i) && i < a->elems.size()) {
      if (a->isHole(i)) return false;
      a->elems[i] = Value();
      // holes may be shorter than elems, so it is grown to the size of elems before this index is
      // marked.
      if (a->holes.size() < a->elems.size()) a->holes.resize(a->elems.size(), false);
      a->holes[i] = true;
      return true;
    }
  }
  Property* p = findOwn(o, name);
  if (!p || (p->flags & DontDelete)) return false;
  return o->props.remove(name, caseSensitive_);
}

// Dense slots come straight from elems, and a hole reads as its stored undefined. Past the dense
// part, an array without named properties gives undefined at once; otherwise the index is looked
// up by name through get.
Value Vm::getElement(Object* o, std::uint32_t i) {
  if (o->kind == ObjectKind::Array) {
    auto* a = static_cast<ArrayObject*>(o);
    if (i < a->elems.size()) return a->elems[i];
    if (a->props.size() == 0) return Value();
  }
  return get(Value::object(o), numberString(double(i)));
}

// An index inside elems overwrites its slot. An index up to 4096 past the end, and below
// kMaxDenseArray, extends elems and marks the gap as holes. Anything farther away becomes a named
// property. For example, on a ten-element array index 12 marks 10 and 11 as holes and grows elems
// to 13, while index 10000 is stored under "10000".
void Vm::setElement(Object* o, std::uint32_t i, const Value& v) {
  if (o->kind != ObjectKind::Array) {
    set(Value::object(o), numberString(double(i)), v);
    return;
  }
  auto* a = static_cast<ArrayObject*>(o);
  const std::size_t size = a->elems.size();
  if (i < size) {
    a->elems[i] = v;
    if (i < a->holes.size()) a->holes[i] = false;
  } else if (i < Limits::kMaxDenseArray && i <= size + 4096) {
    if (i > size) {
      a->holes.resize(i + 1, false);
      for (std::size_t k = size; k < i; ++k) a->holes[k] = true;
    }
    a->elems.resize(std::size_t(i) + 1);
    a->elems[i] = v;
    // Only the added slots are charged to the heap.
    heap_.charge(std::int64_t(i + 1 - size) * std::int64_t(sizeof(Value)));
    if (i < a->holes.size()) a->holes[i] = false;
  } else {
    // Far beyond the dense part: a named property (a sparse array never allocates its gap).
    Str* key = numberString(double(i));
    if (Property* p = a->props.find(key, caseSensitive_))
      p->value = v;
    else
      a->props.add(key, v, 0, caseSensitive_);
  }
  // length follows the highest index written, whether that element is dense or named.
  if (i >= a->length) a->length = i + 1;
}

std::uint32_t Vm::lengthOf(Object* o) {
  if (o->kind == ObjectKind::Array) return static_cast<ArrayObject*>(o)->length;
  // Non-arrays read length through get, so getters and __resolve can run. A NaN, infinite,
  // negative or zero length gives 0.
  const double d = toNumber(get(Value::object(o), n.length));
  return std::isfinite(d) && d > 0 ? toUint32(d) : 0;
}

void Vm::enumerate(Object* o0, std::vector<Str*>& out) {
  Object* o = o0;
  if (o->kind == ObjectKind::Clip) {
    o = liveClip(o);
    if (!o) return;
  }
  // The chain from the object outwards; names come farthest prototype first.
  std::vector<Object*> chain;
  for (Object* p = o; p && int(chain.size()) <= Limits::kMaxPrototypeChain; p = p->proto) {
    // The walk stops at an object already seen, so a prototype cycle is listed only once.
    if (std::find(chain.begin(), chain.end(), p) != chain.end()) break;
    chain.push_back(p);
  }
  auto shadowedBelow = [&](size_t level, const Str* name) {
    for (size_t k = 0; k < level; ++k)
      if (chain[k]->props.find(name, caseSensitive_)) return true;
    return false;
  };
  auto seen = [&](const Str* name) {
    for (Str* s : out)
      if (sameName(s, name, caseSensitive_)) return true;
    return false;
  };
  for (size_t level = chain.size(); level-- > 0;) {
    Object* p = chain[level];
    const auto& list = p->props.list();
    for (size_t k = list.size(); k-- > 0;) {
      const Property& prop = list[k];
      if (prop.flags & (DontEnum | hiddenFlags_)) continue;
      // A name is skipped when an object nearer the start also holds it, or when it is already
      // listed. Shadowing uses props.find, so a DontEnum or hidden own property still hides an
      // enumerable one on a prototype.
      if (shadowedBelow(level, prop.name) || seen(prop.name)) continue;
      out.push_back(prop.name);
    }
    // Dense array elements follow their level's named properties, highest index first, with holes
    // left out.
    if (p->kind == ObjectKind::Array) {
      auto* a = static_cast<ArrayObject*>(p);
      for (size_t i = a->elems.size(); i-- > 0;)
        if (!a->isHole(std::uint32_t(i))) out.push_back(numberString(double(i)));
    }
  }
  // A clip's named children come after all properties. A child with an empty name is left out.
  if (o->kind == ObjectKind::Clip) {
    auto* c = static_cast<ClipObject*>(o);
    if (c->host) {
      std::vector<HostClip*> kids;
      host_.children(c->host, kids);
      for (size_t k = kids.size(); k-- > 0;) {
        const QString name = host_.name(kids[k]);
        if (!name.isEmpty()) out.push_back(str(name));
      }
    }
  }
}

// The walk starts at the object's prototype, not the object itself. A level matches when it is the
// constructor's prototype object or has that object in its interfaces list. A constructor whose
// prototype is not an object matches nothing.
bool Vm::instanceOf(const Value& obj, const Value& ctor) {
  if (!obj.isObject() || !ctor.isObject()) return false;
  const Value protoV = get(ctor, n.prototype);
  Object* target = protoV.objectOrNull();
  if (!target) return false;
  Object* p = obj.asObject();
  if (p->kind == ObjectKind::Clip) p = liveClip(p);
  if (!p) return false;
  p = p->proto;
  for (int links = 0; p && links <= Limits::kMaxPrototypeChain; ++links, p = p->proto) {
    if (p == target) return true;
    for (Object* i : p->interfaces)
      if (i == target) return true;
  }
  return false;
}

// ===== Calls =====

Value Vm::call(const Value& fnV, const Value& self, const Value* args, int argc,
               Object* holder) {
  // Anything that is not a function gives undefined without an error. A native receives a CallInfo
  // whose argv points at the caller's array. A script function needs both a program and a def, and
  // goes through callScript with the holder passed on.
  Object* o = fnV.objectOrNull();
  if (!o || o->kind != ObjectKind::Function) return Value();
  auto* fn = static_cast<Function*>(o);
  if (fn->native) {
    CallInfo ci;
    ci.self = self;
    ci.argv = args;
    ci.argc = argc;
    ci.callee = fn;
    return fn->native(*this, ci);
  }
  if (!fn->program || !fn->def) return Value();
  return callScript(fn, self, args, argc, holder);
}

Value Vm::callMethod(const Value& obj, Str* name, const Value* args, int argc) {
  Value fn;
  Object* holder = nullptr;
  // The method is looked up together with the object that holds it; a miss retries through get, so
  // __resolve can supply the method. When called through super, this stays the real instance.
  if (!lookup(obj, name, &fn, &holder)) fn = get(obj, name);
  Value self = obj;
  if (obj.isObject() && obj.asObject()->kind == ObjectKind::Super)
    self = static_cast<SuperObject*>(obj.asObject())->self;
  return call(fn, self, args, argc, holder);
}

Value Vm::construct(const Value& ctorV, const Value* args, int argc) {
  Object* o = ctorV.objectOrNull();
  if (!o || o->kind != ObjectKind::Function) return Value();
  auto* fn = static_cast<Function*>(o);
  const Value protoV = get(ctorV, n.prototype);
  // A native that constructs its own object returns it; that object then gets the constructor's
  // prototype and __constructor__, plus constructor up to version 6. Native constructor calls
  // count toward the recursion depth here.
  if (fn->native && fn->nativeConstructs) {
    DepthGuard guard(depth_);
    if (depth_ > maxDepth_) throw LimitError{LimitError::Recursion};
    CallInfo ci;
    ci.argv = args;
    ci.argc = argc;
    ci.callee = fn;
    ci.construct = true;
    const Value r = fn->native(*this, ci);
    if (Object* made = r.objectOrNull()) {
      if (protoV.isObject()) made->proto = protoV.asObject();
      setOwn(made, n.ctor2, ctorV, DontEnum);
      if (version_ <= 6) setOwn(made, n.constructor, ctorV, DontEnum);
    }
    return r;
  }
  // Otherwise a plain object is made first and passed as this, falling back to Object.prototype
  // when the prototype is not an object. The constructor's own return value is discarded.
  Object* made = newObject(protoV.isObject() ? protoV.asObject() : objectProto);
  setOwn(made, n.ctor2, ctorV, DontEnum);
  if (version_ <= 6) setOwn(made, n.constructor, ctorV, DontEnum);
  if (fn->native) {
    DepthGuard guard(depth_);
    if (depth_ > maxDepth_) throw LimitError{LimitError::Recursion};
    CallInfo ci;
    ci.self = Value::object(made);
    ci.argv = args;
    ci.argc = argc;
    ci.callee = fn;
    ci.construct = true;
    fn->native(*this, ci);
  } else {
    call(ctorV, Value::object(made), args, argc, protoV.objectOrNull());
  }
  return Value::object(made);
}

Value Vm::implicitCall(const Value& fn, const Value& self, const Value* args, int argc) {
  // Calls the script did not write itself come through here. Non-callables give undefined, and
  // past kMaxImplicitCallDepth nested implicit calls the call is skipped and undefined returned
  // instead of throwing.
  if (!fn.isObject() || !fn.asObject()->isCallable()) return Value();
  if (implicitDepth_ >= Limits::kMaxImplicitCallDepth) return Value();
  DepthGuard guard(implicitDepth_);
  return call(fn, self, args, argc);
}

Value Vm::makeError(const QString& message) {
  // The error is an object on Error.prototype with its message set; throwError throws it as a
  // ScriptException.
  Object* e = newObject(errorProto);
  setOwn(e, n.message, strValue(message));
  return Value::object(e);
}

void Vm::throwError(const QString& message) { throw ScriptException{makeError(message)}; }

// ===== Budget =====

void Vm::work(std::int64_t units) {
  // The frame's action count grows by units, and the costlier checkBudget runs only once every
  // kClockCheckInterval units.
  sliceActions_ += units;
  if (sliceActions_ >= nextClockCheck_) checkBudget();
}

void Vm::checkBudget() {
  // The next check point is set before any throw, then actions, wall time and memory are checked
  // in that order. Wall time is checked only when a wall-clock budget is set.
  nextClockCheck_ = sliceActions_ + Limits::kClockCheckInterval;
  if (sliceActions_ > actionBudget_) throw LimitError{LimitError::Budget};
  if (wallClock_ && frameClock_.elapsed() > Limits::kFrameTimeBudgetMs)
    throw LimitError{LimitError::Time};
  checkMemory();
}

void Vm::checkMemory() {
  // The amount counted is the bytes allocated since the last collection minus allocatedThisFrame_.
  if (heap_.allocatedSinceCollect() - allocatedThisFrame_ > Limits::kMaxAllocPerFrame)
    throw LimitError{LimitError::Memory};
}

Program* Vm::program(const QByteArray& body) {
  // Programs are cached by the address of their action bytes and confirmed by comparing the bytes
  // themselves. A mismatch at a known address retires the old program and parses a new one.
  auto it = programs_.find(body.constData());
  if (it != programs_.end()) {
    const QByteArray& known = it->second->bytes();
    if (known.size() == body.size() &&
        std::memcmp(known.constData(), body.constData(), size_t(known.size())) == 0)
      return it->second.get();
    // Other bytes at a recycled address: keep the old program for functions made from it.
    retiredPrograms_.push_back(std::move(it->second));
    programs_.erase(it);
  }
  auto p = std::make_unique<Program>(body, version_, heap_);
  Program* raw = p.get();
  programs_[body.constData()] = std::move(p);
  return raw;
}

// This uses the top 31 bits of a 32-bit draw divided by 2^31, so the result lies in [0, 1). The
// largest possible value is (2^31 − 1) / 2^31.
double Vm::random01() { return double(randomBits() >> 1) / 2147483648.0; }

std::uint32_t Vm::randomBits() {
  // xorshift128+
  std::uint64_t s1 = rng_[0];
  const std::uint64_t s0 = rng_[1];
  rng_[0] = s0;
  s1 ^= s1 << 23;
  rng_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  // The upper 32 bits of the sum are returned; the low bits of xorshift128+ are its weaker ones.
  return std::uint32_t((rng_[1] + s0) >> 32);
}

// This inverts the 2×2 part and applies the inverse to −(tx, ty) for the translation. A zero or
// non-finite determinant returns false and leaves out untouched. For example, a scale by 2 with tx
// 10 inverts to a scale of 0.5 with tx −5.
bool Matrix::invert(Matrix* out) const {
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return false;
  Matrix m;
  m.a = d / det;
  m.b = -b / det;
  m.c = -c / det;
  m.d = a / det;
  m.tx = -(m.a * tx + m.c * ty);
  m.ty = -(m.b * tx + m.d * ty);
  *out = m;
  return true;
}

}  // namespace kc::swf::avm1
