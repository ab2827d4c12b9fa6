// The global functions and the smaller built-in objects.

#include "swf/avm1/builtins.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <numbers>

namespace kc::swf::avm1 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint16_t kHidden = DontEnum | DontDelete;
constexpr std::uint16_t kHidden6 = DontEnum | DontDelete | OnlySwf6Up;

Value undefinedValue() { return Value(); }

// ---------- global functions ----------

Value g_trace(Vm& vm, CallInfo& c) {
  vm.trace(c.arg(0));
  return Value();
}

Value g_escape(Vm& vm, CallInfo& c) {
  const QString s = vm.toQString(c.arg(0));
  const QByteArray bytes = vm.version() >= 6 ? s.toUtf8() : s.toLatin1();
  QString out;
  out.reserve(bytes.size() * 3);
  static const char hex[] = "0123456789ABCDEF";
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
      out += QChar(b);
    } else {
      out += '%';
      out += QChar(hex[b >> 4]);
      out += QChar(hex[b & 15]);
    }
  }
  vm.work(bytes.size());
  return vm.strValue(out);
}

Value g_unescape(Vm& vm, CallInfo& c) {
  const QString s = vm.toQString(c.arg(0));
  QByteArray bytes;
  auto hexDigit = [](QChar ch) {
    const char16_t u = ch.unicode();
    if (u >= '0' && u <= '9') return int(u - '0');
    if (u >= 'a' && u <= 'f') return int(u - 'a' + 10);
    if (u >= 'A' && u <= 'F') return int(u - 'A' + 10);
    return -1;
  };
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s[i];
    if (ch == '%') {
      const int h = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
      const int l = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
      if (h >= 0 && l >= 0) bytes.append(char(h * 16 + l));
      i += 2;  // a broken sequence is dropped
    } else if (ch == '+') {
      bytes.append(' ');
    } else if (vm.version() >= 6) {
      bytes.append(QString(ch).toUtf8());
    } else {
      bytes.append(char(ch.unicode() & 0xFF));
    }
  }
  vm.work(s.size());
  return vm.strValue(vm.version() >= 6 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
}

Value g_parseInt(Vm& vm, CallInfo& c) {
  int radix = 0;
  if (c.argc > 1 && !c.arg(1).isUndefined()) {
    const double r = vm.toNumber(c.arg(1));
    if (!(r >= 2 && r <= 36)) return Value::number(kNaN);
    radix = int(r);
  }
  return Value::number(parseIntText(vm.toString(c.arg(0))->view(), radix));
}

Value g_parseFloat(Vm& vm, CallInfo& c) {
  return Value::number(parseFloatText(vm.toString(c.arg(0))->view()));
}

Value g_isNaN(Vm& vm, CallInfo& c) {
  if (!c.argc) return Value::boolean(true);
  return Value::boolean(std::isnan(vm.toNumber(c.arg(0))));
}

Value g_isFinite(Vm& vm, CallInfo& c) {
  return Value::boolean(std::isfinite(vm.toNumber(c.arg(0))));
}

// setInterval(f, ms, args...) or setInterval(obj, "name", ms, args...); magic 1 = setTimeout.
Value g_setInterval(Vm& vm, CallInfo& c) {
  const bool repeat = c.callee->magic == 0;
  const Value first = c.arg(0);
  Object* o = first.objectOrNull();
  if (!o) return Value();
  int id = 0;
  if (o->isCallable() && !(c.argc >= 3 && c.arg(1).isString())) {
    std::vector<Value> args(c.argv + std::min(c.argc, 2), c.argv + c.argc);
    id = vm.setTimer(first, Value(), nullptr, vm.toNumber(c.arg(1)), std::move(args), repeat);
  } else {
    if (c.argc < 3) return Value();
    std::vector<Value> args(c.argv + 3 > c.argv + c.argc ? c.argv + c.argc : c.argv + 3,
                            c.argv + c.argc);
    id = vm.setTimer(Value(), first, vm.toString(c.arg(1)), vm.toNumber(c.arg(2)),
                     std::move(args), repeat);
  }
  return id ? Value::number(id) : Value();
}

Value g_clearInterval(Vm& vm, CallInfo& c) {
  const double id = vm.toNumber(c.arg(0));
  if (std::isfinite(id)) vm.clearTimer(int(clampToInteger(id, -1, 0x7FFFFFFF)));
  return Value();
}

Value g_updateAfterEvent(Vm& vm, CallInfo&) {
  vm.host().updateAfterEvent();
  return Value();
}

Value g_getTimer(Vm& vm, CallInfo&) { return Value::number(std::floor(vm.host().nowMs())); }

Value g_random(Vm& vm, CallInfo& c) {
  const std::int32_t max = toInt32(vm.toNumber(c.arg(0)));
  return Value::number(max <= 0 ? 0 : double(vm.randomBits() % std::uint32_t(max)));
}

Value g_int(Vm& vm, CallInfo& c) { return Value::number(toInt32(vm.toNumber(c.arg(0)))); }

Value g_ASSetPropFlags(Vm& vm, CallInfo& c) {
  Object* o = c.arg(0).objectOrNull();
  if (!o) return Value();
  if (o->kind == ObjectKind::Clip) o = vm.liveClip(o);
  if (!o) return Value();
  const std::uint16_t setBits = std::uint16_t(toUint32(vm.toNumber(c.arg(2))));
  const std::uint16_t clearBits =
      c.argc > 3 ? std::uint16_t(toUint32(vm.toNumber(c.arg(3)))) : std::uint16_t(0);
  auto apply = [&](Property& p) { p.flags = std::uint16_t((p.flags & ~clearBits) | setBits); };
  if (c.arg(1).isNull()) {
    for (Property& p : o->props.list()) apply(p);
    return Value();
  }
  const QStringList names = vm.toQString(c.arg(1)).split(',');
  for (const QString& name : names) {
    Str* key = vm.str(name);
    if (Property* p = o->props.find(key, vm.caseSensitive())) apply(*p);
  }
  return Value();
}

Value g_ASnative(Vm&, CallInfo&) { return Value(); }

// ---------- Object ----------

Value object_ctor(Vm& vm, CallInfo& c) {
  const Value v = c.arg(0);
  if (Object* o = vm.toObject(v)) return Value::object(o);
  return Value::object(vm.newObject());
}

Value object_toString(Vm& vm, CallInfo&) { return Value::string(vm.n.objectObject); }
Value object_valueOf(Vm&, CallInfo& c) { return c.self; }

Object* selfObject(Vm& vm, CallInfo& c) {
  Object* o = c.self.objectOrNull();
  if (o && o->kind == ObjectKind::Clip) o = vm.liveClip(o);
  return o;
}

Value object_hasOwnProperty(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o || !c.argc) return Value::boolean(false);
  Str* name = vm.toString(c.arg(0));
  if (sameName(name, vm.n.proto, vm.caseSensitive())) return Value::boolean(!o->protoDeleted);
  if (o->kind == ObjectKind::Array) {
    std::uint32_t i;
    auto* a = static_cast<ArrayObject*>(o);
    if (arrayIndexOf(name->view(), &i) && i < a->elems.size()) return Value::boolean(!a->isHole(i));
    if (sameName(name, vm.n.length, vm.caseSensitive())) return Value::boolean(true);
  }
  return Value::boolean(vm.findOwn(o, name) != nullptr);
}

Value object_isPropertyEnumerable(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value::boolean(false);
  Str* name = vm.toString(c.arg(0));
  if (o->kind == ObjectKind::Array) {
    std::uint32_t i;
    auto* a = static_cast<ArrayObject*>(o);
    if (arrayIndexOf(name->view(), &i) && i < a->elems.size()) return Value::boolean(!a->isHole(i));
  }
  Property* p = vm.findOwn(o, name);
  return Value::boolean(p && !(p->flags & DontEnum));
}

Value object_isPrototypeOf(Vm& vm, CallInfo& c) {
  Object* self = selfObject(vm, c);
  Object* o = c.arg(0).objectOrNull();
  if (!self || !o) return Value::boolean(false);
  if (o->kind == ObjectKind::Clip) o = vm.liveClip(o);
  for (int links = 0; o && links <= Limits::kMaxPrototypeChain; ++links) {
    o = o->proto;
    if (o == self) return Value::boolean(true);
  }
  return Value::boolean(false);
}

Value object_addProperty(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  Str* name = vm.toString(c.arg(0));
  Object* getter = c.arg(1).objectOrNull();
  const Value setterV = c.arg(2);
  if (!o || name->isEmpty() || !getter || !getter->isCallable()) return Value::boolean(false);
  Object* setter = setterV.objectOrNull();
  if (setter && !setter->isCallable()) return Value::boolean(false);
  if (!setter && !setterV.isNull() && !setterV.isUndefined()) return Value::boolean(false);
  vm.setOwn(o, name, Value());
  Property* p = o->props.find(name, vm.caseSensitive());
  p->getter = getter;
  p->setter = setter;
  return Value::boolean(true);
}

Value object_watch(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  Object* cb = c.arg(1).objectOrNull();
  if (!o || !cb || !cb->isCallable() || !c.argc) return Value::boolean(false);
  Str* name = vm.toString(c.arg(0));
  for (Watcher& w : o->watchers)
    if (sameName(w.name, name, vm.caseSensitive())) {
      w.callback = c.arg(1);
      w.userData = c.arg(2);
      return Value::boolean(true);
    }
  o->watchers.push_back({name, c.arg(1), c.arg(2)});
  return Value::boolean(true);
}

Value object_unwatch(Vm& vm, CallInfo& c) {
  Object* o = selfObject(vm, c);
  if (!o) return Value::boolean(false);
  Str* name = vm.toString(c.arg(0));
  for (size_t i = 0; i < o->watchers.size(); ++i)
    if (sameName(o->watchers[i].name, name, vm.caseSensitive())) {
      o->watchers.erase(o->watchers.begin() + std::ptrdiff_t(i));
      return Value::boolean(true);
    }
  return Value::boolean(false);
}

Value object_registerClass(Vm& vm, CallInfo& c) {
  const QString linkage = vm.toQString(c.arg(0)).toLower();
  if (linkage.isEmpty()) return Value::boolean(false);
  if (c.arg(1).isObject() && c.arg(1).asObject()->isCallable())
    vm.registeredClasses[linkage] = c.arg(1);
  else
    vm.registeredClasses.erase(linkage);
  return Value::boolean(true);
}

// ---------- Function ----------

Value function_ctor(Vm& vm, CallInfo& c) {
  (void)c;
  return Value::object(vm.newObject());
}

Value function_call(Vm& vm, CallInfo& c) {
  const int argc = std::max(0, c.argc - 1);
  return vm.call(c.self, c.arg(0), c.argc > 1 ? c.argv + 1 : nullptr, argc);
}

Value function_apply(Vm& vm, CallInfo& c) {
  std::vector<Value> args;
  if (Object* a = c.arg(1).objectOrNull()) {
    const std::uint32_t len = vm.lengthOf(a);
    vm.work(len);
    args.reserve(len);
    for (std::uint32_t i = 0; i < len; ++i) args.push_back(vm.getElement(a, i));
  }
  return vm.call(c.self, c.arg(0), args.data(), int(args.size()));
}

// ---------- Boolean and Number ----------

Value boolean_ctor(Vm& vm, CallInfo& c) {
  const Value v = Value::boolean(c.argc ? vm.toBoolean(c.arg(0)) : false);
  return c.construct ? Value::object(vm.toObject(v)) : v;
}

Value primitiveOf(const CallInfo& c, ObjectKind kind, Type type) {
  if (c.self.type() == type) return c.self;
  Object* o = c.self.objectOrNull();
  if (o && o->kind == kind) return o->internal;
  return Value();
}

Value boolean_toString(Vm& vm, CallInfo& c) {
  const Value v = primitiveOf(c, ObjectKind::Boolean, Type::Boolean);
  if (!v.isBoolean()) return Value();
  return Value::string(v.asBoolean() ? vm.n.trueName : vm.n.falseName);
}
Value boolean_valueOf(Vm&, CallInfo& c) { return primitiveOf(c, ObjectKind::Boolean, Type::Boolean); }

Value number_ctor(Vm& vm, CallInfo& c) {
  const Value v = Value::number(c.argc ? vm.toNumber(c.arg(0)) : 0);
  return c.construct ? Value::object(vm.toObject(v)) : v;
}

Value number_toString(Vm& vm, CallInfo& c) {
  const Value v = primitiveOf(c, ObjectKind::Number, Type::Number);
  if (!v.isNumber()) return Value();
  const double r = c.argc ? vm.toNumber(c.arg(0)) : 10;
  const int radix = int(clampToInteger(r, 0, 99));
  if (radix < 2 || radix > 36 || radix == 10) return Value::string(vm.numberString(v.asNumber()));
  return vm.strValue(numberToRadixString(v.asNumber(), radix));
}
Value number_valueOf(Vm&, CallInfo& c) { return primitiveOf(c, ObjectKind::Number, Type::Number); }

// ---------- Math ----------

Value math_fn(Vm& vm, CallInfo& c) {
  const double x = vm.toNumber(c.arg(0));
  switch (c.callee->magic) {
    case 0: return Value::number(std::fabs(x));
    case 1: return Value::number(std::acos(x));
    case 2: return Value::number(std::asin(x));
    case 3: return Value::number(std::atan(x));
    case 4: return Value::number(std::ceil(x));
    case 5: return Value::number(std::cos(x));
    case 6: return Value::number(std::exp(x));
    case 7: return Value::number(std::floor(x));
    case 8: return Value::number(std::log(x));
    case 9: return Value::number(std::floor(x + 0.5));  // round: -2.5 gives -2
    case 10: return Value::number(std::sin(x));
    case 11: return Value::number(std::sqrt(x));
    case 12: return Value::number(std::tan(x));
    case 13: return Value::number(std::atan2(x, vm.toNumber(c.arg(1))));
    case 14: return Value::number(std::pow(x, vm.toNumber(c.arg(1))));
    case 15:
    case 16: {
      const bool isMax = c.callee->magic == 15;
      if (c.argc < 2) {
        if (vm.version() <= 6 || c.argc == 1) return Value::number(kNaN);
        return Value::number(isMax ? -kInf : kInf);
      }
      const double y = vm.toNumber(c.arg(1));
      if (std::isnan(x) || std::isnan(y)) return Value::number(kNaN);
      return Value::number(isMax ? std::max(x, y) : std::min(x, y));
    }
    case 17: return Value::number(vm.random01());
  }
  return Value();
}

// ---------- Error ----------

Value error_ctor(Vm& vm, CallInfo& c) {
  if (c.argc && c.self.isObject()) vm.set(c.self, vm.n.message, c.arg(0));
  return Value();
}

Value error_toString(Vm& vm, CallInfo& c) { return Value::string(vm.toString(vm.get(c.self, vm.n.message))); }

// ---------- AsBroadcaster ----------

Value broadcaster_add(Vm& vm, CallInfo& c) {
  Object* list = vm.get(c.self, vm.n.listeners).objectOrNull();
  if (!list) return Value::boolean(false);
  const std::uint32_t len = vm.lengthOf(list);
  vm.work(len);
  for (std::uint32_t i = 0; i < len; ++i)
    if (vm.equals(vm.getElement(list, i), c.arg(0))) {
      vm.setElement(list, i, c.arg(0));
      return Value::boolean(true);
    }
  vm.setElement(list, len, c.arg(0));
  return Value::boolean(true);
}

Value broadcaster_remove(Vm& vm, CallInfo& c) {
  Object* list = vm.get(c.self, vm.n.listeners).objectOrNull();
  if (!list) return Value::boolean(false);
  const std::uint32_t len = vm.lengthOf(list);
  vm.work(len);
  for (std::uint32_t i = 0; i < len; ++i) {
    if (!vm.equals(vm.getElement(list, i), c.arg(0))) continue;
    for (std::uint32_t k = i; k + 1 < len; ++k) vm.setElement(list, k, vm.getElement(list, k + 1));
    vm.set(Value::object(list), vm.n.length, Value::number(len - 1));
    return Value::boolean(true);
  }
  return Value::boolean(false);
}

Value broadcaster_broadcast(Vm& vm, CallInfo& c) {
  Object* list = vm.get(c.self, vm.n.listeners).objectOrNull();
  if (!list || !c.argc) return Value();
  Str* message = vm.toString(c.arg(0));
  const std::uint32_t len = vm.lengthOf(list);
  vm.work(len);
  for (std::uint32_t i = 0; i < len; ++i) {
    const Value l = vm.getElement(list, i);
    vm.callMethod(l, message, c.argc > 1 ? c.argv + 1 : nullptr, c.argc - 1);
  }
  return Value::boolean(true);
}

void initializeBroadcaster(Vm& vm, Object* o, Object* asb) {
  vm.setOwn(o, vm.n.listeners, Value::object(vm.newArray()), DontEnum);
  for (Str* name : {vm.n.addListener, vm.n.removeListener, vm.n.broadcastMessage})
    vm.setOwn(o, name, vm.get(Value::object(asb), name), DontEnum);
}

Value broadcaster_initialize(Vm& vm, CallInfo& c) {
  if (Object* o = c.arg(0).objectOrNull()) {
    Object* asb = vm.get(Value::object(vm.global), "AsBroadcaster").objectOrNull();
    if (asb) initializeBroadcaster(vm, o, asb);
  }
  return Value();
}

// ---------- Key, Mouse, Stage ----------

Value key_fn(Vm& vm, CallInfo& c) {
  switch (c.callee->magic) {
    case 0: {  // isDown
      const double code = vm.toNumber(c.arg(0));
      return Value::boolean(std::isfinite(code) && vm.keysDown.count(int(clampToInteger(code, -1, 65536))));
    }
    case 1: {  // isToggled
      const int code = int(clampToInteger(vm.toNumber(c.arg(0)), -1, 65536));
      return Value::boolean(code == 20 ? vm.capsLock : code == 144 ? vm.numLock : false);
    }
    case 2: return Value::number(vm.lastKeyCode);
    case 3: return Value::number(vm.lastAscii);
  }
  return Value();
}

Value mouse_fn(Vm& vm, CallInfo& c) {
  const bool wasHidden = vm.mouseHidden_;
  vm.mouseHidden_ = c.callee->magic == 0;
  vm.host().setMouseVisible(!vm.mouseHidden_);
  return Value::number(wasHidden ? 1 : 0);
}

Value stage_get(Vm& vm, CallInfo& c) {
  switch (c.callee->magic) {
    case 0: return Value::number(vm.host().stageWidth());
    case 1: return Value::number(vm.host().stageHeight());
    case 2: return vm.strValue(vm.scaleMode);
    case 3: return vm.strValue(vm.align);
    case 4: return Value::boolean(vm.showMenu);
  }
  return Value();
}

Value stage_set(Vm& vm, CallInfo& c) {
  switch (c.callee->magic) {
    case 2: {
      const QString mode = vm.toQString(c.arg(0));
      for (const char* known : {"showAll", "noBorder", "exactFit", "noScale"})
        if (mode.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
          vm.scaleMode = QLatin1String(known);
      break;
    }
    case 3: {
      const QString a = vm.toQString(c.arg(0)).toUpper();
      QString out;
      if (a.contains('L')) out += 'L';
      if (a.contains('T')) out += 'T';
      if (a.contains('R') && !a.contains('L')) out += 'R';
      if (a.contains('B') && !a.contains('T')) out += 'B';
      vm.align = out;
      break;
    }
    case 4:
      vm.showMenu = vm.toBoolean(c.arg(0));
      break;
  }
  return Value();
}

// ---------- Color ----------

ClipObject* colorTarget(Vm& vm, CallInfo& c) {
  Object* self = c.self.objectOrNull();
  if (!self) return nullptr;
  const Value t = self->internal;
  if (t.isObject() && t.asObject()->kind == ObjectKind::Clip) {
    ClipObject* clip = vm.liveClip(t.asObject());
    return clip && clip->host ? clip : nullptr;
  }
  if (!vm.frame_) return nullptr;
  return vm.targetFromValue(*vm.frame_, t.isUndefined() ? Value::string(vm.n.empty) : t);
}

Value color_ctor(Vm&, CallInfo& c) {
  if (Object* self = c.self.objectOrNull()) self->internal = c.arg(0);
  return Value();
}

Value color_fn(Vm& vm, CallInfo& c) {
  ClipObject* clip = colorTarget(vm, c);
  if (!clip) return Value();
  Host& host = vm.host();
  ColorTransform ct = host.colorTransform(clip->host);
  switch (c.callee->magic) {
    case 0: {  // setRGB
      const std::uint32_t rgb = toUint32(vm.toNumber(c.arg(0)));
      for (int i = 0; i < 3; ++i) {
        ct.mul[i] = 0;
        ct.add[i] = std::int16_t((rgb >> (16 - 8 * i)) & 0xFF);
      }
      host.setColorTransform(clip->host, ct);
      return Value();
    }
    case 1:  // getRGB
      return Value::number((ct.add[0] & 0xFF) << 16 | (ct.add[1] & 0xFF) << 8 | (ct.add[2] & 0xFF));
    case 2: {  // setTransform
      Object* t = c.arg(0).objectOrNull();
      if (!t) return Value();
      static const char* const mulNames[] = {"ra", "ga", "ba", "aa"};
      static const char* const addNames[] = {"rb", "gb", "bb", "ab"};
      for (int i = 0; i < 4; ++i) {
        if (Property* p = vm.findOwn(t, vm.intern(mulNames[i]))) {
          const double v = vm.toNumber(p->value);
          if (std::isfinite(v)) ct.mul[i] = std::int16_t(clampToInteger(v * 2.56, -32768, 32767));
        }
        if (Property* p = vm.findOwn(t, vm.intern(addNames[i]))) {
          const double v = vm.toNumber(p->value);
          if (std::isfinite(v)) ct.add[i] = std::int16_t(std::clamp(std::trunc(v), -255.0, 255.0));
        }
      }
      host.setColorTransform(clip->host, ct);
      return Value();
    }
    case 3: {  // getTransform
      Object* t = vm.newObject();
      static const char* const mulNames[] = {"ra", "ga", "ba", "aa"};
      static const char* const addNames[] = {"rb", "gb", "bb", "ab"};
      for (int i = 0; i < 4; ++i) {
        vm.set(Value::object(t), mulNames[i], Value::number(ct.mul[i] / 2.56));
        vm.set(Value::object(t), addNames[i], Value::number(ct.add[i]));
      }
      return Value::object(t);
    }
  }
  return Value();
}

// ---------- Sound: accepted, silent (the decoration player plays no script sound) ----------

Value sound_ctor(Vm&, CallInfo&) { return Value(); }
Value sound_fn(Vm& vm, CallInfo& c) {
  Object* self = c.self.objectOrNull();
  switch (c.callee->magic) {
    case 1:  // setVolume
      if (self) vm.set(c.self, "__volume", c.arg(0));
      return Value();
    case 2: {  // getVolume
      const Value v = self ? vm.get(c.self, "__volume") : Value();
      return v.isUndefined() ? Value::number(100) : v;
    }
    case 3:  // getPan
      return Value::number(0);
    case 4:  // bytes
      return Value::number(0);
  }
  return Value();
}

}  // namespace

Function* defineClass(Vm& vm, Object* on, const char* name, NativeFn ctor, Object* proto,
                      bool nativeConstructs) {
  Function* f = vm.defineNative(on, name, ctor, 0, kHidden);
  f->nativeConstructs = nativeConstructs;
  vm.setOwn(f, vm.n.prototype, Value::object(proto), kHidden);
  vm.setOwn(proto, vm.n.constructor, Value::object(f), kHidden);
  return f;
}

void installBuiltins(Vm& vm) {
  // The prototypes first: every object made afterwards links to them.
  vm.objectProto = vm.heap().make<Object>(ObjectKind::Plain);
  vm.functionProto = vm.heap().make<Object>(ObjectKind::Plain);
  vm.functionProto->proto = vm.objectProto;
  vm.global = vm.heap().make<Object>(ObjectKind::Global);  // no prototype: [type Object]
  Object* g = vm.global;

  // Object
  Function* objectCtor = defineClass(vm, g, "Object", object_ctor, vm.objectProto, true);
  vm.defineNative(objectCtor, "registerClass", object_registerClass);
  vm.defineNative(vm.objectProto, "toString", object_toString);
  vm.defineNative(vm.objectProto, "valueOf", object_valueOf);
  vm.defineNative(vm.objectProto, "hasOwnProperty", object_hasOwnProperty, 0, kHidden6);
  vm.defineNative(vm.objectProto, "isPropertyEnumerable", object_isPropertyEnumerable, 0, kHidden6);
  vm.defineNative(vm.objectProto, "isPrototypeOf", object_isPrototypeOf, 0, kHidden6);
  vm.defineNative(vm.objectProto, "addProperty", object_addProperty, 0, kHidden6);
  vm.defineNative(vm.objectProto, "watch", object_watch, 0, kHidden6);
  vm.defineNative(vm.objectProto, "unwatch", object_unwatch, 0, kHidden6);

  // Function
  defineClass(vm, g, "Function", function_ctor, vm.functionProto, false);
  vm.defineNative(vm.functionProto, "call", function_call, 0, kHidden6);
  vm.defineNative(vm.functionProto, "apply", function_apply, 0, kHidden6);

  // Global functions
  vm.defineNative(g, "trace", g_trace);
  vm.defineNative(g, "escape", g_escape);
  vm.defineNative(g, "unescape", g_unescape);
  vm.defineNative(g, "parseInt", g_parseInt);
  vm.defineNative(g, "parseFloat", g_parseFloat);
  vm.defineNative(g, "isNaN", g_isNaN);
  vm.defineNative(g, "isFinite", g_isFinite);
  vm.defineNative(g, "setInterval", g_setInterval, 0);
  vm.defineNative(g, "clearInterval", g_clearInterval);
  vm.defineNative(g, "setTimeout", g_setInterval, 1);
  vm.defineNative(g, "clearTimeout", g_clearInterval);
  vm.defineNative(g, "updateAfterEvent", g_updateAfterEvent);
  vm.defineNative(g, "ASSetPropFlags", g_ASSetPropFlags);
  vm.defineNative(g, "ASnative", g_ASnative);
  vm.defineNative(g, "getTimer", g_getTimer);
  vm.defineNative(g, "random", g_random);
  vm.defineNative(g, "int", g_int);
  if (vm.version() >= 5) {
    vm.defineValue(g, "NaN", Value::number(kNaN));
    vm.defineValue(g, "Infinity", Value::number(kInf));
  }
  vm.defineValue(g, "$version", vm.strValue(u"WIN 8,0,22,0"));

  // Boolean, Number
  vm.booleanProto = vm.newObject();
  defineClass(vm, g, "Boolean", boolean_ctor, vm.booleanProto, true);
  vm.defineNative(vm.booleanProto, "toString", boolean_toString);
  vm.defineNative(vm.booleanProto, "valueOf", boolean_valueOf);
  vm.numberProto = vm.newObject();
  Function* numberCtor = defineClass(vm, g, "Number", number_ctor, vm.numberProto, true);
  vm.defineNative(vm.numberProto, "toString", number_toString);
  vm.defineNative(vm.numberProto, "valueOf", number_valueOf);
  constexpr std::uint16_t kConst = DontEnum | DontDelete | ReadOnly;
  vm.defineValue(numberCtor, "MAX_VALUE", Value::number(std::numeric_limits<double>::max()), kConst);
  vm.defineValue(numberCtor, "MIN_VALUE", Value::number(std::numeric_limits<double>::denorm_min()), kConst);
  vm.defineValue(numberCtor, "NaN", Value::number(kNaN), kConst);
  vm.defineValue(numberCtor, "NEGATIVE_INFINITY", Value::number(-kInf), kConst);
  vm.defineValue(numberCtor, "POSITIVE_INFINITY", Value::number(kInf), kConst);

  // Math
  Object* math = vm.newObject();
  vm.defineValue(g, "Math", Value::object(math));
  static const char* const mathNames[] = {"abs", "acos", "asin", "atan", "ceil", "cos",
                                          "exp", "floor", "log", "round", "sin", "sqrt",
                                          "tan", "atan2", "pow", "max", "min", "random"};
  for (int i = 0; i < 18; ++i) vm.defineNative(math, mathNames[i], math_fn, i);
  const std::pair<const char*, double> constants[] = {
      {"E", std::numbers::e},          {"LN10", std::numbers::ln10},
      {"LN2", std::numbers::ln2},      {"LOG10E", std::numbers::log10e},
      {"LOG2E", std::numbers::log2e},  {"PI", std::numbers::pi},
      {"SQRT1_2", 1 / std::numbers::sqrt2}, {"SQRT2", std::numbers::sqrt2}};
  for (const auto& [name, v] : constants) vm.defineValue(math, name, Value::number(v), kConst);

  // Error
  vm.errorProto = vm.newObject();
  defineClass(vm, g, "Error", error_ctor, vm.errorProto, false);
  vm.defineValue(vm.errorProto, "name", vm.strValue(u"Error"), DontEnum);
  vm.defineValue(vm.errorProto, "message", vm.strValue(u"Error"), DontEnum);
  vm.defineNative(vm.errorProto, "toString", error_toString);

  // AsBroadcaster
  Object* asb = vm.newObject();
  vm.defineValue(g, "AsBroadcaster", Value::object(asb));
  vm.defineNative(asb, "initialize", broadcaster_initialize);
  vm.defineNative(asb, "addListener", broadcaster_add);
  vm.defineNative(asb, "removeListener", broadcaster_remove);
  vm.defineNative(asb, "broadcastMessage", broadcaster_broadcast);

  // Key
  vm.keyObject = vm.newObject();
  vm.defineValue(g, "Key", Value::object(vm.keyObject));
  initializeBroadcaster(vm, vm.keyObject, asb);
  static const char* const keyFns[] = {"isDown", "isToggled", "getCode", "getAscii"};
  for (int i = 0; i < 4; ++i) vm.defineNative(vm.keyObject, keyFns[i], key_fn, i);
  const std::pair<const char*, int> keys[] = {
      {"BACKSPACE", 8}, {"TAB", 9},      {"ENTER", 13},  {"SHIFT", 16},    {"CONTROL", 17},
      {"ALT", 18},      {"CAPSLOCK", 20}, {"ESCAPE", 27}, {"SPACE", 32},    {"PGUP", 33},
      {"PGDN", 34},     {"END", 35},     {"HOME", 36},   {"LEFT", 37},     {"UP", 38},
      {"RIGHT", 39},    {"DOWN", 40},    {"INSERT", 45}, {"DELETEKEY", 46}};
  for (const auto& [name, code] : keys) vm.defineValue(vm.keyObject, name, Value::number(code), kConst);

  // Mouse
  vm.mouseObject = vm.newObject();
  vm.defineValue(g, "Mouse", Value::object(vm.mouseObject));
  initializeBroadcaster(vm, vm.mouseObject, asb);
  vm.defineNative(vm.mouseObject, "hide", mouse_fn, 0);
  vm.defineNative(vm.mouseObject, "show", mouse_fn, 1);

  // Stage
  vm.stageObject = vm.newObject();
  vm.defineValue(g, "Stage", Value::object(vm.stageObject));
  initializeBroadcaster(vm, vm.stageObject, asb);
  static const char* const stageProps[] = {"width", "height", "scaleMode", "align", "showMenu"};
  for (int i = 0; i < 5; ++i) {
    Str* name = vm.intern(stageProps[i]);
    vm.setOwn(vm.stageObject, name, Value(), DontDelete);
    Property* p = vm.stageObject->props.find(name, vm.caseSensitive());
    p->getter = vm.newNative(stage_get, i);
    p->setter = i >= 2 ? vm.newNative(stage_set, i) : nullptr;
  }

  // Color
  Object* colorProto = vm.newObject();
  defineClass(vm, g, "Color", color_ctor, colorProto, false);
  static const char* const colorFns[] = {"setRGB", "getRGB", "setTransform", "getTransform"};
  for (int i = 0; i < 4; ++i) vm.defineNative(colorProto, colorFns[i], color_fn, i);

  // Sound (silent)
  Object* soundProto = vm.newObject();
  defineClass(vm, g, "Sound", sound_ctor, soundProto, false);
  const std::pair<const char*, int> soundFns[] = {
      {"attachSound", 0}, {"start", 0},    {"stop", 0},           {"loadSound", 0},
      {"setPan", 0},      {"setTransform", 0}, {"setVolume", 1}, {"getVolume", 2},
      {"getPan", 3},      {"getBytesLoaded", 4}, {"getBytesTotal", 4}};
  for (const auto& [name, magic] : soundFns) vm.defineNative(soundProto, name, sound_fn, magic);

  // System.capabilities, for movies that look before they leap
  Object* system = vm.newObject();
  vm.defineValue(g, "System", Value::object(system));
  Object* caps = vm.newObject();
  vm.defineValue(system, "capabilities", Value::object(caps), 0);
  vm.set(Value::object(caps), "version", vm.strValue(u"WIN 8,0,22,0"));
  vm.set(Value::object(caps), "os", vm.strValue(u"Windows XP"));
  vm.set(Value::object(caps), "language", vm.strValue(u"vi"));
  vm.set(Value::object(caps), "playerType", vm.strValue(u"StandAlone"));

  installArray(vm);
  installString(vm);
  installDate(vm);
  installMovieClip(vm);
  (void)undefinedValue;
}

}  // namespace kc::swf::avm1
