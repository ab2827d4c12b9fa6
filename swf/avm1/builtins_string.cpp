// String: the methods decorations use, with the reference player's index rules.

#include "swf/avm1/builtins.h"

#include <cmath>
#include <limits>

namespace kc::swf::avm1 {

namespace {

// A primitive string is used directly and a String wrapper gives its stored string. Any other
// receiver is converted with vm.toString.
Str* selfString(Vm& vm, CallInfo& c) {
  if (c.self.isString()) return c.self.asString();
  Object* o = c.self.objectOrNull();
  if (o && o->kind == ObjectKind::String && o->internal.isString()) return o->internal.asString();
  return vm.toString(c.self);
}

// Converts through toInt32 and widens to int64 for the index arithmetic in the methods below.
std::int64_t intArg(Vm& vm, const Value& v) { return toInt32(vm.toNumber(v)); }

Value string_ctor(Vm& vm, CallInfo& c) {
  // With no arguments the value is the empty string.
  const Value v = Value::string(c.argc ? vm.toString(c.arg(0)) : vm.n.empty);
  if (!c.construct) return v;
  // With new, the primitive is wrapped through toObject.
  return Value::object(vm.toObject(v));
}

Value string_fromCharCode(Vm& vm, CallInfo& c) {
  QString out;
  for (int i = 0; i < c.argc; ++i) {
    const char16_t u = toUint16(vm.toNumber(c.argv[i]));
    // Each argument is cut to a 16-bit code unit. A code of 0 ends the string and drops the
    // remaining arguments: fromCharCode(65, 0, 66) gives "A".
    if (!u) break;
    out += QChar(u);
  }
  return vm.strValue(out);
}

Value string_toString(Vm& vm, CallInfo& c) {
  if (c.self.isString()) return c.self;
  Object* o = c.self.objectOrNull();
  // Shared by valueOf. Any receiver other than a string or String wrapper gives undefined.
  if (o && o->kind == ObjectKind::String) return o->internal;
  (void)vm;
  return Value();
}

Value string_charAt(Vm& vm, CallInfo& c) {
  Str* s = selfString(vm, c);
  const std::int64_t i = intArg(vm, c.arg(0));
  // An index outside 0..length-1 gives the empty string.
  if (i < 0 || i >= s->length) return Value::string(vm.n.empty);
  return Value::string(vm.heap().string(s->chars() + i, 1));
}

Value string_charCodeAt(Vm& vm, CallInfo& c) {
  Str* s = selfString(vm, c);
  const std::int64_t i = intArg(vm, c.arg(0));
  if (i < 0 || i >= s->length)
    return Value::number(vm.version() <= 5 ? 0 : std::numeric_limits<double>::quiet_NaN());
  return Value::number(s->chars()[i]);
}

Value string_indexOf(Vm& vm, CallInfo& c) {
  Str* s = selfString(vm, c);
  Str* what = vm.toString(c.arg(0));
  std::int64_t from = c.argc > 1 ? intArg(vm, c.arg(1)) : 0;
  // A negative start searches from 0, and a start past the end is capped at length.
  from = std::clamp<std::int64_t>(from, 0, s->length);
  // Charges work in proportion to the string length.
  vm.work(s->length / 16);
  return Value::number(double(s->view().indexOf(what->view(), qsizetype(from))));
}

Value string_lastIndexOf(Vm& vm, CallInfo& c) {
  Str* s = selfString(vm, c);
  Str* what = vm.toString(c.arg(0));
  std::int64_t from = s->length;
  if (c.argc > 1) {
    from = intArg(vm, c.arg(1));
    // A negative start returns -1 without searching.
    if (from < 0) return Value::number(-1);
  }
  // The backward search begins at from, which is capped at length.
  from = std::min<std::int64_t>(from, s->length);
  vm.work(s->length / 16);
  return Value::number(double(s->view().lastIndexOf(what->view(), qsizetype(from))));
}

Value sub(Vm& vm, Str* s, std::int64_t from, std::int64_t to) {
  from = std::clamp<std::int64_t>(from, 0, s->length);
  to = std::clamp<std::int64_t>(to, from, s->length);
  // The whole range returns the same Str without making a copy.
  if (from == 0 && to == s->length) return Value::string(s);
  return Value::string(vm.heap().string(s->chars() + from, size_t(to - from)));
}

Value string_substr(Vm& vm, CallInfo& c) {
  // With no arguments the result is undefined.
  if (!c.argc) return Value();
  Str* s = selfString(vm, c);
  const std::int64_t len = s->length;
  std::int64_t start = intArg(vm, c.arg(0));
  // A negative start counts from the end: length 5 and start -2 give 3.
  if (start < 0) start = std::max<std::int64_t>(0, len + start);
  std::int64_t count = len;
  // A missing or undefined count means the rest of the string.
  if (c.argc > 1 && !c.arg(1).isUndefined()) count = intArg(vm, c.arg(1));
  if (count <= 0) return Value::string(vm.n.empty);
  // "abcdef".substr(1, 3): start 1, end min(6, 4) = 4, result "bcd".
  return sub(vm, s, start, std::min(len, start + count));
}

Value string_substring(Vm& vm, CallInfo& c) {
  if (!c.argc) return Value();
  Str* s = selfString(vm, c);
  // Negative indices become 0.
  std::int64_t a = std::max<std::int64_t>(0, intArg(vm, c.arg(0)));
  std::int64_t b = c.argc > 1 && !c.arg(1).isUndefined()
                       ? std::max<std::int64_t>(0, intArg(vm, c.arg(1)))
                       : s->length;
  // Reversed bounds are swapped, so substring(4, 1) equals substring(1, 4).
  if (b < a) std::swap(a, b);
  return sub(vm, s, a, b);
}

Value string_slice(Vm& vm, CallInfo& c) {
  if (!c.argc) return Value();
  Str* s = selfString(vm, c);
  const std::int64_t len = s->length;
  // Negative indices count from the end, and large ones are capped at length: "abcdef".slice(-3)
  // gives a = 3, b = 6, "def".
  auto rel = [&](std::int64_t i) { return i < 0 ? std::max<std::int64_t>(0, len + i) : std::min(i, len); };
  const std::int64_t a = rel(intArg(vm, c.arg(0)));
  const std::int64_t b = c.argc > 1 && !c.arg(1).isUndefined() ? rel(intArg(vm, c.arg(1))) : len;
  // Unlike substring, reversed bounds give the empty string instead of being swapped.
  if (b <= a) return Value::string(vm.n.empty);
  return sub(vm, s, a, b);
}

Value string_split(Vm& vm, CallInfo& c) {
  Str* s = selfString(vm, c);
  ArrayObject* out = vm.newArray();
  std::uint32_t limit = 0xFFFFFFFFu;
  if (c.argc > 1 && !c.arg(1).isUndefined()) {
    const double l = vm.toNumber(c.arg(1));
    // A limit that is non-finite or not positive becomes 0, which leaves the array empty.
    limit = std::isfinite(l) && l > 0 ? toUint32(l) : 0;
  }
  Value sepV = c.arg(0);
  // Version 5 and earlier split on a comma when no separator is given. An empty separator there
  // returns the whole string as a single element.
  if (vm.version() <= 5) {
    if (sepV.isUndefined()) sepV = vm.strValue(u",");
    else if (sepV.isString() && sepV.asString()->isEmpty()) sepV = Value();
  }
  auto add = [&](Value v) {
    // Elements past the limit are dropped.
    if (out->length < limit) vm.setElement(out, out->length, v);
  };
  if (sepV.isUndefined()) {
    add(Value::string(s));
    return Value::object(out);
  }
  Str* sep = vm.toString(sepV);
  vm.work(s->length);
  // An empty separator gives one element per code unit, up to the limit.
  if (sep->isEmpty()) {
    for (std::uint32_t i = 0; i < s->length && out->length < limit; ++i)
      add(Value::string(vm.heap().string(s->chars() + i, 1)));
    return Value::object(out);
  }
  const QStringView text = s->view(), sv = sep->view();
  qsizetype from = 0;
  // Each separator found ends a piece, and the text after the last one is added as the final
  // piece: "a,,b" split on "," gives "a", "", "b".
  while (out->length < limit) {
    const qsizetype at = text.indexOf(sv, from);
    if (at < 0) {
      add(vm.strValue(text.mid(from)));
      break;
    }
    add(vm.strValue(text.mid(from, at - from)));
    from = at + sv.size();
  }
  return Value::object(out);
}

Value string_case(Vm& vm, CallInfo& c) {
  Str* s = selfString(vm, c);
  vm.work(s->length / 16);
  // Magic 1 upper-cases and magic 0 lower-cases, using Qt's case mapping.
  return vm.strValue(c.callee->magic ? s->view().toString().toUpper() : s->view().toString().toLower());
}

Value string_concat(Vm& vm, CallInfo& c) {
  Value r = Value::string(selfString(vm, c));
  // Each argument is converted to a string and appended through vm.add.
  for (int i = 0; i < c.argc; ++i) r = vm.add(r, Value::string(vm.toString(c.argv[i])));
  return r;
}

}  // namespace

void installString(Vm& vm) {
  vm.stringProto = vm.newObject();
  Function* ctor = defineClass(vm, vm.global, "String", string_ctor, vm.stringProto, true);
  vm.defineNative(ctor, "fromCharCode", string_fromCharCode);
  const std::pair<const char*, NativeFn> methods[] = {
      {"toString", string_toString},   {"valueOf", string_toString},
      {"charAt", string_charAt},       {"charCodeAt", string_charCodeAt},
      {"indexOf", string_indexOf},     {"lastIndexOf", string_lastIndexOf},
      {"substr", string_substr},       {"substring", string_substring},
      {"slice", string_slice},         {"split", string_split},
      {"concat", string_concat}};
  for (const auto& [name, fn] : methods) vm.defineNative(vm.stringProto, name, fn);
  // The magic value selects the case direction in string_case.
  vm.defineNative(vm.stringProto, "toLowerCase", string_case, 0);
  vm.defineNative(vm.stringProto, "toUpperCase", string_case, 1);
}

}  // namespace kc::swf::avm1
